/*
 * Builds the form in which the user types a new password twice, and has the user service set it.
 * The focus hook and Submit both run the checks, whose results and password text are kept in
 * m_passwords. Submit copies its input out of the dialog, hands it to a worker, and gets back one
 * int, where 1 means that the password was changed. Only that answer fills g_userinfo and ends the
 * dialog.
 */
#include "login/recovery/reset_password_dlg.h"

#include "actionlib/widgets/color_button.h"
#include "actionlib/widgets/static_ex.h"
#include "actionlib/widgets/widget_globals.h"
#include "common/login.h"
#include "login/account_checks.h"
#include "login/account_widgets.h"
#include "login/login_rules.h"
#include "login/user_web_api.h"
#include "uibase/message_box.h"
#include "platform/message.h"

#include <QLineEdit>

CQORResetPasswordDlg::CQORResetPasswordDlg() : CRecoveryDialog(IDC_IMG_LOGO)
{
    // The handler captures this, so the destructor has to take it off again.
    qor::messageWindow(this)->on(WM_MSG_COLORBTN_CLICK,
                                 [this](WPARAM w, LPARAM l) { return OnColorButtonClick(w, l); });
}

CQORResetPasswordDlg::~CQORResetPasswordDlg()
{
    qor::messageWindow(this)->off(WM_MSG_COLORBTN_CLICK);
    // Done here because the base destructor could no longer reach this class's DestroyControls,
    // which is pure virtual there.
    if (IsInitialized()) CQORResetPasswordDlg::OnDestroy();
}

void CQORResetPasswordDlg::CreateControls()
{
    m_pPhone = MakeAccountEdit(this, IDC_EDIT_PHONE);
    m_pPhone->setGeometry(Place(40, 20, 375, 40));
    m_pPhone->setText(m_sPhone);
    // For display only: Submit builds the user name from m_sPhone, not from this field.
    m_pPhone->setEnabled(false);
    m_pPasswordLabel = MakeAccountLabel(this, "ID_TEXT_INPUTNEWPWD", IDC_STATIC_PASSWORD);
    m_pPasswordLabel->setGeometry(Place(40, 65, 375, 20));
    m_pPassword = MakeAccountEdit(this, IDC_EDIT_PASSWORD);
    m_pPassword->setEchoMode(QLineEdit::Password);
    m_pPassword->setGeometry(Place(40, 90, 375, 40));
    m_pRepeatLabel = MakeAccountLabel(this, "ID_TEXT_INPUTPWD2", IDC_STATIC_REPEAT);
    m_pRepeatLabel->setGeometry(Place(40, 135, 375, 20));
    m_pRepeat = MakeAccountEdit(this, IDC_EDIT_REPEAT);
    m_pRepeat->setEchoMode(QLineEdit::Password);
    m_pRepeat->setGeometry(Place(40, 160, 375, 40));
    m_pSubmit = MakeAccountButton(this, "ID_TEXT_FINISH", IDC_BTN_SUBMIT);
    m_pSubmit->setGeometry(Place(40, 215, 375, 45));
    WatchFocus(m_pPassword);
    WatchFocus(m_pRepeat);
    QObject::connect(m_pPassword, &QLineEdit::textChanged, this, [this] { OnPasswordChanged(); });
    m_pPassword->setFocus();
}

void CQORResetPasswordDlg::DestroyControls()
{
    delete m_pSubmit;
    m_pSubmit = nullptr;
    for (QWidget* control : {static_cast<QWidget*>(m_pPasswordLabel), static_cast<QWidget*>(m_pRepeatLabel),
                             static_cast<QWidget*>(m_pPassword), static_cast<QWidget*>(m_pRepeat),
                             static_cast<QWidget*>(m_pPhone)})
        delete control;
    m_pPasswordLabel = m_pRepeatLabel = nullptr;
    m_pPassword = m_pRepeat = m_pPhone = nullptr;
    // The results outlive the controls, so they are cleared here; otherwise the next modal run
    // would start with the old password accepted.
    m_passwords.Clear();
}

void CQORResetPasswordDlg::OnOK()
{
    // A null m_pSubmit means that the controls do not exist, and the checks would then use null
    // labels and fields.
    if (m_pSubmit) Submit();
}

LRESULT CQORResetPasswordDlg::OnColorButtonClick(WPARAM, LPARAM lParam)
{
    // lParam carries the address of the clicked button, so clicks of other buttons fall through.
    if (m_pSubmit && lParam == reinterpret_cast<LPARAM>(m_pSubmit)) Submit();
    return 0;
}

void CQORResetPasswordDlg::OnFieldFocusOut(QLineEdit* field)
{
    if (field == m_pPassword)
        CheckPassword();
    else if (field == m_pRepeat)
        CheckRepeat();
}

void CQORResetPasswordDlg::OnPasswordChanged()
{
    if (!m_pRepeat) return;
    m_pRepeat->clear();
    m_passwords.Clear();
}

void CQORResetPasswordDlg::CheckPassword()
{
    m_passwords.CheckPassword(m_pPasswordLabel, m_pPassword->text());
}

void CQORResetPasswordDlg::CheckRepeat()
{
    m_passwords.CheckRepeat(m_pRepeatLabel, m_pRepeat->text());
}

void CQORResetPasswordDlg::Submit()
{
    if (m_request.IsBusy()) return;
    // Both checks run before either result is tested, so that both labels are up to date when
    // Submit gives up.
    CheckPassword();
    CheckRepeat();
    if (!m_passwords.PasswordOk() || !m_passwords.RepeatOk()) return;
    // The worker gets copies of everything it needs and touches neither the controls nor the
    // members.
    const QString userName = PhoneUserName(m_ZoneCode, m_sPhone);
    const QString password = m_passwords.Password();
    const QString code = m_sCode;
    const QString verifyUrl = UserServiceUrl(kUserPathVerifySms);
    const QString resetUrl = UserServiceUrl(kUserPathResetByPhone);
    m_request.Start<int>(
        AccountRequest::AccountOperation, m_pSubmit, {},
        [userName, password, code, verifyUrl, resetUrl](const AbandonFlag& abandoned) {
            // The service wants the code confirmed once more before the reset; its answer
            // changes nothing.
            VerifySms(verifyUrl, userName, code);
            // A request abandoned during the confirmation stops here and leaves the password
            // unchanged. The 0 returned is not the 1 that stands for success.
            if (*abandoned) return 0;
            return ResetPasswordByPhone(resetUrl, userName, password, code);
        },
        [this, userName, password](const int& result) {
            // Any answer but 1 leaves the dialog open with its fields as they are, so the user can
            // submit again.
            if (result != 1) {
                m_pPasswordLabel->SetText(LoginText("ID_TEXT_PWDMODFAILED"));
                return;
            }
            g_userinfo.sUserName = userName;
            g_userinfo.sPassword = password;
            g_userinfo.bLogin = 0;
            EndDialog(IDOK);
        });
}
