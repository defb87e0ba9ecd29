#include "login/register/mail_register.h"

#include "actionlib/widgets/color_button.h"
#include "actionlib/widgets/static_ex.h"
#include "login/account_widgets.h"
#include "login/login_rules.h"
#include "login/user_web_api.h"

#include <QLineEdit>

CQORMailRegister::CQORMailRegister() = default;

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
    m_pPasswordLabel = MakeAccountLabel(this, "ID_TEXT_PASSWORD", IDC_STATIC_PASSWORD);
    m_pPassword = MakeAccountEdit(this, IDC_EDIT_PASSWORD);
    m_pPassword->setEchoMode(QLineEdit::Password);
    m_pRepeatLabel = MakeAccountLabel(this, "ID_TEXT_INPUTPWD2", IDC_STATIC_REPEAT);
    m_pRepeat = MakeAccountEdit(this, IDC_EDIT_REPEAT);
    m_pRepeat->setEchoMode(QLineEdit::Password);
    for (QLineEdit* field : {m_pMail, m_pPassword, m_pRepeat})
        WatchFocus(field);
    QObject::connect(m_pPassword, &QLineEdit::textChanged, this, [this] { OnPasswordChanged(); });
    m_pRegister = MakeAccountButton(this, "ID_TEXT_REGISTE", IDC_BTN_REGISTER);
    LayoutControls();
    return 0;
}

void CQORMailRegister::LayoutControls()
{
    const int left = ColumnLeft();
    const int t = rect().top();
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
    if (field == m_pMail)
        CheckMail();
    else if (field == m_pPassword)
        CheckPassword();
    else if (field == m_pRepeat)
        CheckRepeat();
}

void CQORMailRegister::OnPasswordChanged()
{
    m_bPasswordOk = m_bRepeatOk = 0;
    m_pRepeat->clear();
    m_pRepeatLabel->SetText(LoginText("ID_TEXT_INPUTPWD2"));
}

bool CQORMailRegister::CheckMailShape(const QString& address)
{
    if (address.isEmpty()) {
        m_pMailLabel->SetText(LoginText("ID_TEXT_MAILNOEMPTY"));
        return false;
    }
    if (!::CheckMailShape(address)) {
        m_pMailLabel->SetText(LoginText("ID_TEXT_MAILERROR"));
        return false;
    }
    return true;
}

void CQORMailRegister::ShowMailCheck(int result)
{
    switch (result) {
    case kUserCodeFree:
        m_pMailLabel->SetText(LoginText("ID_TEXT_MAILCANUSE"));
        m_bMailOk = 1;
        break;
    case kUserCodeExists:
        m_pMailLabel->SetText(LoginText("ID_TEXT_EMAILEXIST"));
        break;
    case kUserUnreadable:
        m_pMailLabel->SetText(LoginText("ID_TEXT_REQUEST_CONNECT_FAIL"));
        break;
    case kUserNoReply:
        m_pMailLabel->SetText(LoginText("ID_TEXT_REQUEST_NO_RESPONSES"));
        break;
    default:
        m_pMailLabel->SetText(LoginText("ID_TEXT_UNKNOWNERROR"));
        break;
    }
}

void CQORMailRegister::CheckMail()
{
    // A registration out checks the address itself.
    if (m_request.IsOperationOut()) return;
    m_bMailOk = 0;
    const QString address = m_pMail->text();
    if (!CheckMailShape(address)) return;
    m_pMailLabel->SetText(LoginText("ID_TEXT_REQUEST_WAITING"));
    const QString url = UserServiceUrl(kUserPathCheck);
    m_request.Start<int>(
        AccountRequest::Check, nullptr, {}, [url, address](const AbandonFlag&) { return CheckUser(url, address, kCheckUserEmail); },
        [this](const int& result) { ShowMailCheck(result); });
}

void CQORMailRegister::CheckPassword()
{
    m_bPasswordOk = 0;
    m_sPassword = m_pPassword->text();
    if (m_sPassword.isEmpty()) {
        m_pPasswordLabel->SetText(LoginText("ID_TEXT_PWDEMPTY"));
        return;
    }
    switch (CheckPasswordRule(m_sPassword)) {
    case kPasswordLengthError:
        m_pPasswordLabel->SetText(LoginText("ID_TEXT_PWDLENERROR"));
        break;
    case kPasswordFormatError:
        m_pPasswordLabel->SetText(LoginText("ID_TEXT_PWDFMTERROR"));
        break;
    default:
        m_pPasswordLabel->SetText(LoginText("ID_TEXT_PWDCANUSE"));
        m_bPasswordOk = 1;
        break;
    }
}

void CQORMailRegister::CheckRepeat()
{
    if (!m_bPasswordOk) return;
    m_bRepeatOk = 0;
    m_sRepeat = m_pRepeat->text();
    if (m_sRepeat != m_sPassword) {
        m_pRepeatLabel->SetText(LoginText("ID_TEXT_PWD2ERROR"));
        return;
    }
    m_pRepeatLabel->SetText(LoginText("ID_TEXT_PWD2OK"));
    m_bRepeatOk = 1;
}

void CQORMailRegister::Register()
{
    if (m_request.IsOperationOut()) return;
    m_bMailOk = 0;
    const QString address = m_pMail->text();
    const bool shapeOk = CheckMailShape(address);
    CheckPassword();
    CheckRepeat();
    if (!shapeOk) return;
    const bool passwordsOk = m_bPasswordOk && m_bRepeatOk;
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
            if (answer.check == kUserCodeFree && passwordsOk && !*abandoned)
                answer.registered = RegisterByEmail(registerUrl, address, password);
            return answer;
        },
        [this, address, password, passwordsOk](const Answer& answer) {
            ShowMailCheck(answer.check);
            if (!m_bMailOk || !passwordsOk) return;
            switch (answer.registered) {
            case 0:
                ReportSuccess(address, password);
                break;
            case 1003:
                m_pMailLabel->SetText(LoginText("ID_TEXT_EMAILEXIST"));
                break;
            case kUserUnreadable:
                m_pMailLabel->SetText(LoginText("ID_TEXT_REQUEST_CONNECT_FAIL"));
                break;
            case kUserNoReply:
                m_pMailLabel->SetText(LoginText("ID_TEXT_REQUEST_NO_RESPONSES"));
                break;
            default:
                m_pMailLabel->SetText(LoginText("ID_TEXT_UNKNOWNERROR"));
                break;
            }
        });
}
