// CQORLoginImpl: the login object. A borderless dialog in which the user logs in with a phone
// number and country code or with an e-mail address, and behind it the ILogin interface that
// the main program holds.
//
// Rules:
// - User-interface thread only. Each ShowLoginDlg builds the window and its controls anew and
//   fills the fields from "Robot/Config.ini" (Config: "phoneUser", "mailUser"); nothing of a
//   previous run is kept.
// - A login request runs off the user-interface thread (account_request.h), holding g_loginLock
//   on its worker; meanwhile the dialog repaints, moves and closes, the login button says that
//   it waits, and no second login starts. Closing the dialog drops the answer.
// - Only a successful login writes g_userinfo, calls OnLoginChanged and stores the user name
//   (never the password). Every input error and every failure is shown in the status line and
//   leaves fields, g_userinfo and the configuration file as they were; a reply with an HTTP
//   status other than 200 is shown with its status.
// - The focus-loss checks only show a text; the password's text goes when the password changes.
#pragma once

#include "actionlib/widgets/my_color_dialog.h"
#include "login/account_request.h"
#include "login/login_base.h"

#include <QFont>
#include <QRect>

class CColorButton;
class CIMGViewCtrl;
class CStaticEx;
class QLineEdit;

// The two fonts of the account dialogs: "Arial" 16 pixels (labels) and 24 pixels (edit fields).
// Made on first use (they need the application object) and kept for the process.
const QFont& LoginLabelFont();
const QFont& LoginEditFont();

class CQORLoginImpl : public CMyColorDialog, public CLoginBase
{
    Q_OBJECT

public:
    // Control ids.
    enum : UINT {
        IDC_EDIT_ZONECODE = 1001,
        IDC_EDIT_PHONE = 1002,
        IDC_EDIT_EMAIL = 1003,
        IDC_EDIT_PASSWORD = 1004,
        IDC_STATIC_USERNAME = 1005,
        IDC_STATIC_ADDSYMBOL = 1006,
        IDC_STATIC_PASSWORD = 1007,
        IDC_BTN_PHONELOGIN = 1008,
        IDC_BTN_EMAILLOGIN = 1009,
        IDC_BTN_REGISTER = 1010,
        IDC_BTN_LOGIN = 1011,
        IDC_BTN_FORGETPWD = 1012,
        IDC_IMG_LOGO = 1013,
    };
    static constexpr int kLoginModePhone = 0;
    static constexpr int kLoginModeMail = 1;
    static constexpr int kCaptionHeight = 120;
    static constexpr int kDialogWidth = 460;
    static constexpr int kDialogHeight = 500;
    // Settings are read with a buffer of 260 units: at most 259 characters are taken.
    static constexpr int kMaxUserChars = 259;

    explicit CQORLoginImpl(QWidget* parent = nullptr);
    ~CQORLoginImpl() override;

    // ILogin
    bool ShowLoginDlg(QWidget* parent, ILoginEvent* events) override;
    void Release() override;
    QWidget* GetDialogWnd() override { return this; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnDestroy() override;

    // Checks the fields and sends the login: FALSE when a check failed or a login is out
    // already (nothing sent), TRUE when it went. An accepted login ends the dialog with IDOK.
    BOOL DoLogin();
    // A login is out.
    bool IsBusy() const { return m_request.IsBusy(); }
    BOOL SwitchToPhoneLogin();
    BOOL SwitchToMailLogin();
    // The registration and the password recovery started from the dialog; TRUE when they ended
    // with OK, and then the fields hold the new user name and password.
    virtual BOOL RunRegistration();
    virtual BOOL RunPasswordRecovery();
    void LayoutControls();

    int GetLoginMode() const { return m_nLoginMode; }
    int GetLanguageSetting() const { return m_nLanguage; }
    // A control by its id while the dialog is up (null otherwise). The caption buttons share some
    // numbers with the controls, so this does not search the children.
    QWidget* Control(UINT id) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    // The modal runs of the registration and recovery dialogs (IDOK or IDCANCEL).
    virtual int RunRegisterDialog();
    virtual int RunPasswordDialog();

private:
    struct LoginAnswer {
        int result = 1; // no reply
        int32_t userId = 0;
        int httpStatus = 0;
    };

    LRESULT OnColorButtonClick(WPARAM wParam, LPARAM lParam);
    void CreateControls();
    void LoadSettings();
    // mailMode: the mode the login was sent in; fieldText: its user-name field as sent.
    void OnLoginAnswer(const LoginAnswer& answer, bool mailMode, const QString& userName,
                       const QString& password, const QString& fieldText);
    void SaveUserNames(bool mailMode, const QString& fieldText);
    void ShowStatus(const char* name);
    void SelectTab(CColorButton* selected, CColorButton* other);
    // The fields take the account a registration or a recovery left in g_userinfo.
    void TakeNewAccount();
    void OnZoneCodeKillFocus();
    void OnPhoneKillFocus();
    void OnMailKillFocus();
    void OnPasswordKillFocus();
    // x0 and T of the layout: the client's left edge plus the border, and the caption height.
    int LeftEdge() const;
    QRect Place(int dx, int dy, int width, int height) const;

    ILoginEvent* m_pEvents = nullptr;
    QString m_sUserName;
    QString m_sPassword;
    int m_nLoginMode = kLoginModePhone;

    CIMGViewCtrl* m_pLogo = nullptr;
    QLineEdit* m_pZoneCode = nullptr;
    QLineEdit* m_pPhone = nullptr;
    QLineEdit* m_pMail = nullptr;
    QLineEdit* m_pPassword = nullptr;
    CColorButton* m_pBtnPhoneLogin = nullptr;
    CColorButton* m_pBtnMailLogin = nullptr;
    CColorButton* m_pBtnRegister = nullptr;
    CColorButton* m_pBtnLogin = nullptr;
    CColorButton* m_pBtnForgetPwd = nullptr;
    CStaticEx* m_pUserNameLabel = nullptr;
    CStaticEx* m_pAddSymbol = nullptr;
    CStaticEx* m_pPasswordLabel = nullptr;
    AccountRequest m_request{this};
};
