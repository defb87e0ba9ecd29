// What both pages of the registration dialog share: a white panel whose controls are made when
// it is created and laid out in a column 375 pixels wide whenever it moves or changes size; the
// Tab key walking the page's own fields; the password and repeat fields with their checks; the
// register button and Enter ("WM_MSG_ON_OK") running Register; the success reported to the
// dialog.
//
// Rules:
// - User-interface thread only.
// - The page's requests run on a worker (account_request.h) while the page stays usable: a
//   field check shows that it waits in the field's label, a registration or code request in
//   its button. Register's requests hold g_loginLock on their worker throughout; a check still
//   out is dropped when Register starts, and a registration out takes no second one.
// - A registration the service accepted sets g_userinfo to {0, the user name, the password, 0}
//   and sends "WM_MSG_USER_REGISTER_RESULT" with wParam 1 to the page's owner, else its parent.
// - The field checks run when the user leaves a field inside the window, not when the window
//   as a whole loses the focus or the page is hidden. The repeat check waits for an accepted
//   password; editing the password takes back both checks and empties the repeat field.
#pragma once

#include "actionlib/widgets/color_panel.h"
#include "login/account_checks.h"
#include "login/account_request.h"

class CColorButton;
class CStaticEx;
class QLineEdit;

class CRegisterPage : public CColorPanel
{
    Q_OBJECT

public:
    static constexpr int kColumnWidth = 375;

    ~CRegisterPage() override;

    // Checks every field again and registers the account when all of them passed.
    virtual void Register() = 0;
    void CheckPassword();
    void CheckRepeat();

    bool PasswordAccepted() const { return m_passwords.PasswordOk(); }
    bool RepeatMatches() const { return m_passwords.RepeatOk(); }

protected:
    // emptyPasswordKey: the password label's text for an empty password.
    explicit CRegisterPage(const char* emptyPasswordKey);

    // The register button exists once the controls are made; layout waits for it.
    virtual CColorButton* RegisterButton() const = 0;
    virtual void LayoutControls() = 0;
    // A colour button of the page was clicked (not the register button).
    virtual void OnButtonClick(CColorButton* button) {}
    // The user left a watched field other than the password and its repeat.
    virtual void OnFieldFocusOut(QLineEdit* field) {}
    void WatchFocus(QLineEdit* field);
    // The password field and its repeat with their labels ("ID_TEXT_PASSWORD",
    // "ID_TEXT_INPUTPWD2"), made in this order and watched.
    void MakePasswordFields(UINT passwordLabelId, UINT passwordId, UINT repeatLabelId, UINT repeatId);
    // Both checks again, with their texts; true when both passed.
    bool CheckPasswords();
    // A user-name field's check on leaving it: the waiting text in label, then CheckUser of
    // userName (type kCheckUserEmail or kCheckUserPhone) on a worker; show gets the answer.
    void StartUserNameCheck(CStaticEx* label, const QString& userName, int type,
                            std::function<void(int)> show);
    // g_userinfo = {0, userName, password, 0}, then the dialog is told.
    void ReportSuccess(const QString& userName, const QString& password);
    // The column's left edge.
    int ColumnLeft() const { return rect().left() + (width() - kColumnWidth) / 2; }

    // The page's requests to the user service.
    AccountRequest m_request{this};
    CStaticEx* m_pPasswordLabel = nullptr;
    QLineEdit* m_pPassword = nullptr;
    CStaticEx* m_pRepeatLabel = nullptr;
    QLineEdit* m_pRepeat = nullptr;

    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    LRESULT OnColorButtonClick(WPARAM wParam, LPARAM lParam);
    void OnPasswordChanged();

    PasswordChecks m_passwords;
};
