// CQORGetPasswordDlg: the first step of a password recovery. The user gives a phone number or
// an e-mail address; a known e-mail address gets a reset mail and the dialog stays; a known
// phone number gets an SMS code and the code dialog opens.
//
// Rules:
// - User-interface thread only; the requests run on a worker meanwhile (the button says that
//   it waits). No lock: only the reset itself takes g_loginLock.
// - A phone account is sent as m_ZoneCode followed by the number (the login dialog sets the
//   code before it opens this dialog).
// - After a code or mail went out, the button stays disabled for 61 ticks of window timer 1
//   (once a second) while the countdown label counts 59 down to 0; Enter sends nothing then
//   either. The countdown goes on while the code dialog is open.
// - The dialog ends with IDOK only when the code dialog did (the password was reset).
#pragma once

#include "login/account_widgets.h"
#include "login/recovery/recovery_dialog.h"

class CColorButton;
class CStaticEx;

class CQORGetPasswordDlg : public CRecoveryDialog
{
    Q_OBJECT

public:
    enum : UINT {
        IDC_STATIC_MESSAGE = 1041,
        IDC_EDIT_ACCOUNT = 1042,
        IDC_BTN_SUBMIT = 1043,
        IDC_IMG_LOGO = 1044,
        IDC_STATIC_COUNTDOWN = 1045,
    };

    CQORGetPasswordDlg();
    ~CQORGetPasswordDlg() override;

    void OnOK() override;

    // Checks the account field, asks the service whether it knows the account (the result shows
    // in the message label) and, when it does, asks for the code (phone) or the reset mail
    // (e-mail). Nothing while a request is out.
    void Submit();

    const AccountCountdown& Countdown() const { return m_countdown; }

protected:
    void CreateControls() override;
    void DestroyControls() override;
    // The code dialog's modal run for phone (as typed, without the country code).
    virtual int RunVerifyDialog(const QString& phone);

private:
    LRESULT OnColorButtonClick(WPARAM wParam, LPARAM lParam);
    LRESULT OnTimer(WPARAM id, LPARAM);
    void StartCountdown();
    void ShowMessage(const char* name);
    struct Answer {
        int check = -1; // CheckUser's result
        int sent = 0;   // of the code or mail request; 0 when none went
    };
    void OnAnswer(const Answer& answer, bool mail, const QString& account);

    AccountCountdown m_countdown;
    QString m_sAccount;
    CStaticEx* m_pMessage = nullptr;
    CStaticEx* m_pCountdownLabel = nullptr;
    QLineEdit* m_pAccount = nullptr;
    CColorButton* m_pSubmit = nullptr;
};
