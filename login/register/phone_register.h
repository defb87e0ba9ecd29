// CQORPhoneRegister: the registration page for a phone account, the one the registration dialog
// opens on. The user picks a country (its dial code fills the read-only dial-code field), types
// the number and the password twice, has the service send an SMS code, types the code and
// registers.
//
// Rules: as CRegisterPage.
// - Every check and request takes the country code from the dial-code field first
//   (UpdateZoneCode): without a country chosen it is 86.
// - After a code went out the get-code button is disabled and shows the seconds left, 59s down
//   to 0s, one a second on window timer 1, and its own text again a second later.
// - SendCode and Register run their checks, then their requests in one go on a worker that
//   holds g_loginLock: the number check (and the code request), or the number check, the code
//   confirmation and the registration, in this order.
#pragma once

#include "login/account_widgets.h"
#include "login/register/register_page.h"

class CStaticEx;
class QComboBox;

class CQORPhoneRegister : public CRegisterPage
{
    Q_OBJECT

public:
    enum : UINT {
        IDD_PAGE = 1007,
        IDC_EDIT_DIALCODE = 5030,
        IDC_EDIT_PHONE = 5031,
        IDC_EDIT_PASSWORD = 5032,
        IDC_EDIT_REPEAT = 5033,
        IDC_EDIT_CODE = 5034,
        IDC_BTN_GETCODE = 5035,
        IDC_BTN_REGISTER = 5036,
        IDC_COMBO_COUNTRY = 5037,
        IDC_STATIC_COUNTRY = 5038,
        IDC_STATIC_MESSAGE = 5039,
        IDC_STATIC_PHONE = 5040,
        IDC_STATIC_PASSWORD = 5041,
        IDC_STATIC_REPEAT = 5042,
    };
    static constexpr int kMaxPhoneChars = 32;

    CQORPhoneRegister();
    ~CQORPhoneRegister() override;

    void Register() override;
    // The chosen country's dial code into the dial-code field.
    void TakeDialCode();
    // m_ZoneCode from the dial-code field: after its "+", or 86 when it is empty.
    void UpdateZoneCode();
    void CheckPhone();
    void SendCode();

    bool PhoneAccepted() const { return m_bPhoneOk != 0; }
    bool CodeVerified() const { return m_bCodeOk != 0; }
    const AccountCountdown& Countdown() const { return m_countdown; }

protected:
    int OnCreate() override;
    CColorButton* RegisterButton() const override { return m_pRegister; }
    void LayoutControls() override;
    void OnButtonClick(CColorButton* button) override;
    void OnFieldFocusOut(QLineEdit* field) override;

private:
    // What the service answered to one run of requests; -1 where nothing was asked.
    struct PhoneAnswer {
        int check = -1;      // the number check (CheckUser)
        int code = -1;       // the code request or the code confirmation
        int registered = -1; // the registration
    };
    void FillCountries();
    // Clears the number flag, reads the field into *phone and the zone code, and runs the empty
    // and shape checks with their texts; true when the number may be asked for.
    bool CheckPhoneShape(QString* phone);
    void ShowPhoneCheck(int result);
    // Clears the code flag; false (with its text) for an empty code.
    bool CodeGiven(const QString& code);
    void ShowCodeCheck(int result);
    LRESULT OnTimer(WPARAM id, LPARAM);

    int m_bPhoneOk = 0;
    int m_bCodeOk = 0;
    AccountCountdown m_countdown;
    CStaticEx* m_pCountryLabel = nullptr;
    QComboBox* m_pCountry = nullptr;
    CStaticEx* m_pPhoneLabel = nullptr;
    QLineEdit* m_pDialCode = nullptr;
    QLineEdit* m_pPhone = nullptr;
    CStaticEx* m_pMessage = nullptr;
    QLineEdit* m_pCode = nullptr;
    CColorButton* m_pGetCode = nullptr;
    CColorButton* m_pRegister = nullptr;
};
