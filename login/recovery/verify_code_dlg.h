// CQORVerifyCodeDlg: the second step of a phone recovery. It tells the user where the SMS code
// went (the last four digits of the number), takes the code and, once the service confirms it,
// opens the dialog of the new password. The code is confirmed with Enter; there is no button.
//
// Rules:
// - User-interface thread only; no lock. The phone number is set before the dialog runs (as
//   typed, without the country code); requests send m_ZoneCode followed by it. The request runs
//   on a worker while the message line says that it waits; Enter sends nothing meanwhile.
// - An empty code shows ID_TEXT_VERIFYCODEERROR and sends nothing.
// - The dialog ends with IDOK only when the password dialog did.
#pragma once

#include "login/recovery/recovery_dialog.h"

class CStaticEx;

class CQORVerifyCodeDlg : public CRecoveryDialog
{
    Q_OBJECT

public:
    enum : UINT {
        IDC_STATIC_MESSAGE = 1051,
        IDC_EDIT_CODE = 1052,
        IDC_IMG_LOGO = 1053,
    };

    CQORVerifyCodeDlg();
    ~CQORVerifyCodeDlg() override;

    void SetPhoneNumber(const QString& phone) { m_sPhone = phone; }
    QString GetPhoneNumber() const { return m_sPhone; }

    void OnOK() override;
    void Confirm();

protected:
    void CreateControls() override;
    void DestroyControls() override;
    // The password dialog's modal run for the phone number and the confirmed code.
    virtual int RunResetDialog(const QString& phone, const QString& code);

private:
    QString m_sPhone;
    CStaticEx* m_pMessage = nullptr;
    QLineEdit* m_pCode = nullptr;
};
