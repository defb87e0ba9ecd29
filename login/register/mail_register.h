// CQORMailRegister: the registration page for an e-mail account: the address (at most 32
// characters), the password and its repeat, each checked when the user leaves it, and the
// register button.
//
// Rules: as CRegisterPage. The address check asks the service whether the address is free;
// Register runs all three checks again, the address check with its request, and registers in
// the same request when all passed.
#pragma once

#include "login/register/register_page.h"

class CStaticEx;

class CQORMailRegister : public CRegisterPage
{
    Q_OBJECT

public:
    enum : UINT {
        IDD_PAGE = 1008,
        IDC_EDIT_EMAIL = 1010,
        IDC_EDIT_PASSWORD = 1011,
        IDC_EDIT_REPEAT = 1012,
        IDC_BTN_REGISTER = 1015,
        IDC_STATIC_EMAIL = 1017,
        IDC_STATIC_PASSWORD = 1018,
        IDC_STATIC_REPEAT = 1019,
    };
    static constexpr int kMaxMailChars = 32;

    CQORMailRegister();
    ~CQORMailRegister() override;

    void Register() override;
    void CheckMail();

    bool MailAccepted() const { return m_bMailOk != 0; }

protected:
    int OnCreate() override;
    CColorButton* RegisterButton() const override { return m_pRegister; }
    void LayoutControls() override;
    void OnFieldFocusOut(QLineEdit* field) override;

private:
    // Clears the address flag, reads the field into *address and runs the empty and shape checks
    // with their texts; true when the address may be asked for.
    bool CheckMailShape(QString* address);
    // The text and flag of the service's answer to the address check.
    void ShowMailCheck(int result);

    int m_bMailOk = 0;
    CStaticEx* m_pMailLabel = nullptr;
    QLineEdit* m_pMail = nullptr;
    CColorButton* m_pRegister = nullptr;
};
