/*
 * Registers an account under an e-mail address. Leaving the address field runs a local shape check
 * and then asks the service whether the address is free. Register repeats this together with the
 * password checks and, if all is well, registers in the same worker run. m_bMailOk is cleared by
 * each shape check and set again only from an answer of the service.
 */
#include "login/register/mail_register.h"

#include "actionlib/widgets/color_button.h"
#include "actionlib/widgets/static_ex.h"
#include "login/account_checks.h"
#include "login/account_widgets.h"
#include "login/login_rules.h"
#include "login/user_web_api.h"

#include <QLineEdit>

namespace
{
const UserNameTexts kMailTexts{"ID_TEXT_MAILNOEMPTY", "ID_TEXT_MAILERROR", "ID_TEXT_MAILCANUSE",
                               "ID_TEXT_EMAILEXIST"};
} // namespace

CQORMailRegister::CQORMailRegister() : CRegisterPage("ID_TEXT_PWDEMPTY") {}

CQORMailRegister::~CQORMailRegister()
{
    // Nothing is laid out or checked while the controls go.
    delete m_pRegister;
    m_pRegister = nullptr;
}

int CQORMailRegister::OnCreate()
{
    m_pMailLabel = MakeAccountLabel(this, "ID_TEXT_EMAIL", IDC_STATIC_EMAIL);
    m_pMail = MakeAccountEdit(this, IDC_EDIT_EMAIL);
    m_pMail->setMaxLength(kMaxMailChars);
    MakePasswordFields(IDC_STATIC_PASSWORD, IDC_EDIT_PASSWORD, IDC_STATIC_REPEAT, IDC_EDIT_REPEAT);
    WatchFocus(m_pMail);
    m_pRegister = MakeAccountButton(this, "ID_TEXT_REGISTE", IDC_BTN_REGISTER);
    // Comes last because LayoutControls uses every control without a null test.
    LayoutControls();
    return 0;
}

void CQORMailRegister::LayoutControls()
{
    const int left = ColumnLeft();
    const int t = rect().top();
    // Rows are 73 apart: label at 10, field at 33, next label at 83. A label is 40 high, so its
    // lower 17 pixels overlap the field.
    m_pMailLabel->setGeometry(left, t + 10, kColumnWidth, 40);
    m_pMail->setGeometry(left, t + 33, kColumnWidth, 40);
    m_pPasswordLabel->setGeometry(left, t + 83, kColumnWidth, 40);
    m_pPassword->setGeometry(left, t + 106, kColumnWidth, 40);
    m_pRepeatLabel->setGeometry(left, t + 156, kColumnWidth, 40);
    m_pRepeat->setGeometry(left, t + 179, kColumnWidth, 40);
    m_pRegister->setGeometry(left, t + 242, kColumnWidth, 40);
}

void CQORMailRegister::OnFieldFocusOut(QLineEdit* field)
{
    if (field == m_pMail) CheckMail();
}

bool CQORMailRegister::CheckMailShape(QString* address)
{
    // Cleared first, so an address that fails the shape check cannot keep an earlier acceptance.
    m_bMailOk = 0;
    *address = m_pMail->text();
    // The leading :: picks the free function; without it the member of the same name would hide
    // it.
    return ShowUserNameShape(m_pMailLabel, *address, ::CheckMailShape(*address), kMailTexts);
}

void CQORMailRegister::ShowMailCheck(int result)
{
    m_bMailOk = ShowUserNameCheck(m_pMailLabel, result, kMailTexts);
}

void CQORMailRegister::CheckMail()
{
    // A registration out checks the address itself.
    if (m_request.IsOperationOut()) return;
    QString address;
    if (!CheckMailShape(&address)) return;
    StartUserNameCheck(m_pMailLabel, address, kCheckUserEmail, [this](int result) { ShowMailCheck(result); });
}

void CQORMailRegister::Register()
{
    if (m_request.IsOperationOut()) return;
    QString address;
    const bool shapeOk = CheckMailShape(&address);
    const bool passwordsOk = CheckPasswords();
    // Only a bad address stops here. With bad passwords the request still goes out, so the user
    // learns whether the address is taken, but nothing is registered.
    if (!shapeOk) return;
    const QString password = m_pPassword->text();
    const QString checkUrl = UserServiceUrl(kUserPathCheck);
    const QString registerUrl = UserServiceUrl(kUserPathRegister);
    struct Answer {
        int check = kUserUnreadable;
        int registered = kUserUnreadable;
    };
    m_request.Start<Answer>(
        AccountRequest::AccountOperation, m_pRegister, {},
        [address, password, passwordsOk, checkUrl, registerUrl](const AbandonFlag& abandoned) {
            Answer answer;
            answer.check = CheckUser(checkUrl, address, kCheckUserEmail);
            // Registering needs a free address, good passwords and a request nobody has abandoned
            // during the check.
            if (answer.check == kUserCodeFree && passwordsOk && !*abandoned)
                answer.registered = RegisterByEmail(registerUrl, address, password);
            return answer;
        },
        [this, address, password, passwordsOk](const Answer& answer) {
            ShowMailCheck(answer.check);
            // Returns before looking at answer.registered, which holds no answer of the service
            // when the registration was not sent.
            if (!m_bMailOk || !passwordsOk) return;
            // Here 0 means success, unlike the SMS calls, which answer 1.
            if (answer.registered == 0)
                ReportSuccess(address, password);
            else
                ShowRegisterFailure(m_pMailLabel, answer.registered, kMailTexts);
        });
}
