// CQORResetPasswordDlg: the last step of a phone recovery. The user types the new password
// twice; the service sets it for m_ZoneCode followed by the phone number, with the SMS code.
//
// Rules:
// - User-interface thread only. Submit's requests run on a worker that holds g_loginLock
//   throughout, while the button says that it waits.
// - The password check runs when the password field loses the focus, the repeat check when the
//   repeat field does; Submit runs both again. Editing the password empties the repeat field and
//   clears both results.
// - Nothing is sent unless both checks passed. A reset the service confirms sets g_userinfo to
//   {its user id, m_ZoneCode followed by the phone number, the new password, 0} and ends the
//   dialog with IDOK; a refused one shows ID_TEXT_PWDMODFAILED and changes nothing.
#pragma once

#include "login/account_checks.h"
#include "login/recovery/recovery_dialog.h"

class CColorButton;
class CStaticEx;

class CQORResetPasswordDlg : public CRecoveryDialog
{
    Q_OBJECT

public:
    enum : UINT {
        IDC_STATIC_PASSWORD = 1051,
        IDC_STATIC_REPEAT = 1052,
        IDC_EDIT_PASSWORD = 1053,
        IDC_EDIT_REPEAT = 1054,
        IDC_EDIT_PHONE = 1055,
        IDC_BTN_SUBMIT = 1056,
        IDC_IMG_LOGO = 1057,
    };

    CQORResetPasswordDlg();
    ~CQORResetPasswordDlg() override;

    void SetPhoneNumber(const QString& phone) { m_sPhone = phone; }
    void SetCode(const QString& code) { m_sCode = code; }

    void OnOK() override;
    void CheckPassword();
    void CheckRepeat();
    void Submit();

    bool PasswordAccepted() const { return m_passwords.PasswordOk(); }
    bool RepeatMatches() const { return m_passwords.RepeatOk(); }

protected:
    void CreateControls() override;
    void DestroyControls() override;
    void OnFieldFocusOut(QLineEdit* field) override;

private:
    LRESULT OnColorButtonClick(WPARAM wParam, LPARAM lParam);
    void OnPasswordChanged();

    QString m_sPhone;
    QString m_sCode;
    // An empty password is judged by the length rule; the repeat is checked whatever it says.
    PasswordChecks m_passwords{nullptr, false};
    CStaticEx* m_pPasswordLabel = nullptr;
    CStaticEx* m_pRepeatLabel = nullptr;
    QLineEdit* m_pPassword = nullptr;
    QLineEdit* m_pRepeat = nullptr;
    QLineEdit* m_pPhone = nullptr;
    CColorButton* m_pSubmit = nullptr;
};
