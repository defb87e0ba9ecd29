/*
 * Checks the SMS code with the user service and then runs the password dialog inside its own modal
 * run. Confirm reports each stage on the single message line, and the result of RunResetDialog
 * decides whether this dialog ends as well.
 */
#include "login/recovery/verify_code_dlg.h"

#include "actionlib/widgets/static_ex.h"
#include "common/login.h"
#include "login/account_widgets.h"
#include "login/login_rules.h"
#include "login/recovery/reset_password_dlg.h"
#include "login/user_web_api.h"
#include "uibase/message_box.h"

#include <QLineEdit>

CQORVerifyCodeDlg::CQORVerifyCodeDlg() : CRecoveryDialog(IDC_IMG_LOGO) {}

CQORVerifyCodeDlg::~CQORVerifyCodeDlg()
{
    if (IsInitialized()) CQORVerifyCodeDlg::OnDestroy();
}

void CQORVerifyCodeDlg::CreateControls()
{
    m_pMessage = MakeAccountLabel(this, nullptr, IDC_STATIC_MESSAGE);
    m_pMessage->setGeometry(Place(40, 80, 375, 40));
    // For a number ending in 1234 the text shows "1234"; a number of fewer than four digits is
    // shown whole.
    m_pMessage->SetText(LoginText("ID_TEXT_VERIFYCODE_SMS_HEAD") + QLatin1Char(' ') + m_sPhone.right(4) +
                        QLatin1Char(' ') + LoginText("ID_TEXT_VERIFYCODE_SMS_TAIL"));
    m_pCode = MakeAccountEdit(this, IDC_EDIT_CODE);
    m_pCode->setGeometry(Place(40, 130, 375, 40));
    m_pCode->setFocus();
}

void CQORVerifyCodeDlg::DestroyControls()
{
    delete m_pMessage;
    delete m_pCode;
    m_pMessage = nullptr;
    m_pCode = nullptr;
}

void CQORVerifyCodeDlg::OnOK()
{
    if (m_pCode) Confirm();
}

void CQORVerifyCodeDlg::Confirm()
{
    // A second Enter returns before it can touch the message line of the request still out.
    if (m_request.IsBusy()) return;
    const QString code = m_pCode->text();
    if (code.isEmpty()) {
        m_pMessage->SetText(LoginText("ID_TEXT_VERIFYCODEERROR"));
        return;
    }
    // The dialog has no button: its message line says that it waits.
    m_pMessage->SetText(LoginText("ID_TEXT_REQUEST_WAITING"));
    const QString url = UserServiceUrl(kUserPathVerifySms);
    const QString userName = PhoneUserName(m_ZoneCode, m_sPhone);
    m_request.Start<int>(
        AccountRequest::Check, nullptr, {},
        [url, userName, code](const AbandonFlag&) { return VerifySms(url, userName, code); },
        [this, code](const int& result) {
            if (result != 1) {
                m_pMessage->SetText(LoginText("ID_TEXT_VERIFYCODEERROR"));
                return;
            }
            m_pMessage->SetText(LoginText("ID_TEXT_VERIFYCODEOK"));
            // Passes on the code that was confirmed, not the field's text, which may have been
            // edited since. If the password dialog is cancelled, this one stays open and Enter
            // confirms again.
            if (RunResetDialog(m_sPhone, code) == IDOK) EndDialog(IDOK);
        });
}

int CQORVerifyCodeDlg::RunResetDialog(const QString& phone, const QString& code)
{
    CQORResetPasswordDlg dialog;
    dialog.SetPhoneNumber(phone);
    // Number and code must be set before DoModal, since the dialog shows and sends them.
    dialog.SetCode(code);
    return dialog.DoModal();
}
