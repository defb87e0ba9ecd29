/*
 * Runs the modal login window, from building its controls to storing the account in g_userinfo.
 * OnInitDialog creates and places the controls and then loads the saved user names; OnDestroy
 * deletes them, and a non-null m_pBtnLogin is the sign in between that they can be used. The login
 * button and OnOK lead to DoLogin, which checks the fields and starts a worker request, and
 * OnLoginAnswer stores a success and closes the dialog. Registration and password recovery are
 * dialogs of their own that close this one when they succeed.
 */
#include "login/login_dialog.h"

#include "actionlib/widgets/color_button.h"
#include "actionlib/widgets/img_view_ctrl.h"
#include "actionlib/widgets/static_ex.h"
#include "actionlib/widgets/widget_globals.h"
#include "login/account_widgets.h"
#include "login/login_module.h"
#include "login/login_rules.h"
#include "login/recovery/get_password_dlg.h"
#include "login/register/user_register_dlg.h"
#include "login/user_web_api.h"
#include "platform/ini.h"
#include "platform/message.h"
#include "uibase/helpers.h"
#include "uibase/language.h"
#include "uibase/message_box.h"

#include <QEvent>
#include <QLineEdit>

#include <new>

namespace
{

const QString kSection = QStringLiteral("Config");
const QString kPhoneUserKey = QStringLiteral("phoneUser");
const QString kMailUserKey = QStringLiteral("mailUser");

QString ConfigIniPath()
{
    return GetFileNameFromExePath(QStringLiteral("Robot\\config.ini"));
}

QString Text(const char* name)
{
    return LoginText(name);
}

} // namespace

const QFont& LoginLabelFont()
{
    // Made on the first call and shared afterwards. A global would be built during static
    // initialisation, before a QGuiApplication exists.
    static const QFont font = CreateLogFont(QStringLiteral("Arial"), 16, 400);
    return font;
}

const QFont& LoginEditFont()
{
    static const QFont font = CreateLogFont(QStringLiteral("Arial"), 24, 400);
    return font;
}

// Returns false and leaves *out alone when out is null or memory runs out. The object handed over
// is ended through Release.
extern "C" QOR_CONTRACT_EXPORT bool CreateLoginUI(ILogin** out, QWidget* parent)
{
    if (!out) return false;
    // nothrow turns a failed allocation of the object into a null pointer, so that exception does
    // not cross the C interface.
    auto* login = new (std::nothrow) CQORLoginImpl(parent);
    if (!login) return false;
    *out = login;
    return true;
}

CQORLoginImpl::CQORLoginImpl(QWidget* parent) : CMyColorDialog(parent)
{
    // Registered before any control exists, so OnColorButtonClick has to test m_pBtnLogin itself.
    qor::messageWindow(this)->on(WM_MSG_COLORBTN_CLICK,
                                 [this](WPARAM w, LPARAM l) { return OnColorButtonClick(w, l); });
}

CQORLoginImpl::~CQORLoginImpl()
{
    // Clicks still queued find nobody; the controls go before the base's caption buttons.
    qor::messageWindow(this)->off(WM_MSG_COLORBTN_CLICK);
    // A dialog that was never opened has no controls to take down. In a destructor the call can
    // reach no further than this class, which the qualified name makes plain.
    if (IsInitialized()) CQORLoginImpl::OnDestroy();
}

// The parent argument is ignored; the one given to CreateLoginUI applies. events is only stored,
// may be null, and has to stay alive while the dialog runs. The result is also true when a
// registration or a password recovery closed the dialog.
bool CQORLoginImpl::ShowLoginDlg(QWidget*, ILoginEvent* events)
{
    m_pEvents = events;
    return DoModal() == IDOK;
}

void CQORLoginImpl::Release()
{
    // Works only for an object made with new, as in CreateLoginUI. The caller's pointer is dead
    // afterwards.
    delete this;
}

BOOL CQORLoginImpl::OnInitDialog()
{
    CMyColorDialog::OnInitDialog();
    // Set before the layout, because Place measures every control from the lower edge of the
    // caption.
    SetCaptionHeight(kCaptionHeight);
    update();
    LayoutCaptionButtons();
    m_nLoginMode = kLoginModePhone;
    CreateControls();
    setGeometry(0, 0, kDialogWidth, kDialogHeight);
    CenterWindow();
    // Called outright, since Qt holds back the move and resize events of a hidden window until it
    // is shown.
    LayoutControls();
    // Needs the fields that CreateControls made, as it writes the saved names straight into them.
    LoadSettings();
    // The country code is not among the saved settings, so each opening starts with this one.
    m_pZoneCode->setText(QStringLiteral("86"));
    return TRUE;
}

void CQORLoginImpl::CreateControls()
{
    auto button = [this](const char* text, UINT id) { return MakeAccountButton(this, text, id); };
    // The phone tab starts pressed and the mail tab released, and the mail field below starts
    // hidden. This has to agree with the phone mode that OnInitDialog sets.
    m_pBtnPhoneLogin = button("ID_TEXT_PHONELOGIN", IDC_BTN_PHONELOGIN);
    m_pBtnPhoneLogin->SetMode(kButtonLatch);
    m_pBtnPhoneLogin->SetChecked(TRUE);
    m_pBtnPhoneLogin->SetState(kButtonPressed);
    m_pBtnMailLogin = button("ID_TEXT_EMAILLOGIN", IDC_BTN_EMAILLOGIN);
    m_pBtnMailLogin->SetMode(kButtonLatch);
    m_pBtnMailLogin->SetChecked(FALSE);
    m_pBtnMailLogin->SetState(kButtonNormal);
    m_pBtnMailLogin->SetArmed(TRUE);
    m_pBtnLogin = button("ID_TEXT_LOGIN", IDC_BTN_LOGIN);
    m_pBtnRegister = button("ID_TEXT_REGISTE", IDC_BTN_REGISTER);
    m_pBtnForgetPwd = button("ID_TEXT_FORGETPWD", IDC_BTN_FORGETPWD);

    m_pZoneCode = MakeAccountEdit(this, IDC_EDIT_ZONECODE, true);
    m_pZoneCode->setText(QStringLiteral("86"));
    m_pPhone = MakeAccountEdit(this, IDC_EDIT_PHONE, true);
    m_pMail = MakeAccountEdit(this, IDC_EDIT_EMAIL, false);
    m_pMail->hide();
    m_pPassword = MakeAccountEdit(this, IDC_EDIT_PASSWORD, false);
    m_pPassword->setEchoMode(QLineEdit::Password);
    // The order Tab walks: country code, phone (or e-mail), password.
    setTabOrder(m_pZoneCode, m_pPhone);
    // The calls form a chain, each starting from the field the last one placed. Tab passes over
    // hidden fields, so one order serves both modes.
    setTabOrder(m_pPhone, m_pMail);
    setTabOrder(m_pMail, m_pPassword);
    for (QLineEdit* edit : {m_pZoneCode, m_pPhone, m_pMail, m_pPassword})
        edit->installEventFilter(this);
    // A length text said of an earlier password would stand beside the new one.
    QObject::connect(m_pPassword, &QLineEdit::textChanged, this, [this] {
        // The label is created further down and set to null again in OnDestroy, so a change of
        // text can find none.
        if (m_pPasswordLabel) m_pPasswordLabel->SetText(Text("ID_TEXT_PASSWORD"));
    });

    auto label = [this](const char* text, UINT id) { return MakeAccountLabel(this, text, id); };
    m_pUserNameLabel = label("ID_TEXT_USERNAME", IDC_STATIC_USERNAME);
    m_pAddSymbol = label("ID_TEXT_ADDSYMBOL", IDC_STATIC_ADDSYMBOL);
    m_pPasswordLabel = label("ID_TEXT_PASSWORD", IDC_STATIC_PASSWORD);

    m_pLogo = MakeAccountLogo(this, IDC_IMG_LOGO);
}

// Fills both user name fields, whichever mode is shown, and cuts overlong entries to
// kMaxUserChars.
void CQORLoginImpl::LoadSettings()
{
    const QString ini = ConfigIniPath();
    m_pPhone->setText(
        qor::GetPrivateProfileString(kSection, kPhoneUserKey, QString(), ini).left(kMaxUserChars));
    m_pMail->setText(
        qor::GetPrivateProfileString(kSection, kMailUserKey, QString(), ini).left(kMaxUserChars));
    // A missing setting leaves -1 in m_nLanguage, which can be told from the 0 it has before the
    // dialog first opened.
    m_nLanguage = ReadIniInt(kSection, QStringLiteral("Language"), -1, ini);
}

void CQORLoginImpl::OnDestroy()
{
    // A login still out is answered to nobody.
    m_request.Abandon();
    // Deleting the field that has the focus makes it lose it. Without the filter, that starts no
    // check on controls that are about to go.
    for (QLineEdit* edit : {m_pZoneCode, m_pPhone, m_pMail, m_pPassword})
        if (edit) edit->removeEventFilter(this);
    // The login button goes first: without it nothing is laid out while the others go.
    delete m_pBtnLogin;
    // The layout, the clicks, the focus checks and a login all test this pointer, so it must be
    // null before the next control is deleted.
    m_pBtnLogin = nullptr;
    QWidget* controls[] = {m_pLogo,         m_pZoneCode,      m_pPhone,        m_pMail,
                           m_pPassword,     m_pBtnPhoneLogin, m_pBtnMailLogin, m_pBtnRegister,
                           m_pBtnForgetPwd, m_pUserNameLabel, m_pAddSymbol,    m_pPasswordLabel};
    for (QWidget* control : controls)
        delete control;
    // Cleared so that Control returns null instead of a deleted widget and a repeated delete does
    // nothing.
    m_pLogo = nullptr;
    m_pZoneCode = m_pPhone = m_pMail = m_pPassword = nullptr;
    m_pBtnPhoneLogin = m_pBtnMailLogin = m_pBtnRegister = m_pBtnForgetPwd = nullptr;
    m_pUserNameLabel = m_pAddSymbol = m_pPasswordLabel = nullptr;
    CMyColorDialog::OnDestroy();
}

// Gives null for an unknown id and, after OnDestroy, for every id.
QWidget* CQORLoginImpl::Control(UINT id) const
{
    switch (id) {
    case IDC_EDIT_ZONECODE:
        return m_pZoneCode;
    case IDC_EDIT_PHONE:
        return m_pPhone;
    case IDC_EDIT_EMAIL:
        return m_pMail;
    case IDC_EDIT_PASSWORD:
        return m_pPassword;
    case IDC_STATIC_USERNAME:
        return m_pUserNameLabel;
    case IDC_STATIC_ADDSYMBOL:
        return m_pAddSymbol;
    case IDC_STATIC_PASSWORD:
        return m_pPasswordLabel;
    case IDC_BTN_PHONELOGIN:
        return m_pBtnPhoneLogin;
    case IDC_BTN_EMAILLOGIN:
        return m_pBtnMailLogin;
    case IDC_BTN_REGISTER:
        return m_pBtnRegister;
    case IDC_BTN_LOGIN:
        return m_pBtnLogin;
    case IDC_BTN_FORGETPWD:
        return m_pBtnForgetPwd;
    case IDC_IMG_LOGO:
        return m_pLogo;
    default:
        return nullptr;
    }
}

// Does not close the dialog: that waits until OnLoginAnswer has a success.
void CQORLoginImpl::OnOK()
{
    DoLogin();
}

// The caption over the user name doubles as the status line. Showing ID_TEXT_USERNAME there
// therefore takes an earlier message away.
void CQORLoginImpl::ShowStatus(const char* name)
{
    m_pUserNameLabel->SetText(Text(name));
}

// TRUE means that a request was started, not that the login succeeded. FALSE means that one is
// already out, that the controls are gone, or that a field check failed and its text is shown.
BOOL CQORLoginImpl::DoLogin()
{
    if (m_request.IsBusy() || !m_pBtnLogin) return FALSE;
    const QString url = UserServiceUrl(kUserPathLogin);
    // Holds the text of the first check that fails, so one message appears at a time: the user
    // name is judged before the password.
    const char* check = nullptr;
    QString userName;
    const QString password = m_pPassword->text();
    if (m_nLoginMode == kLoginModeMail) {
        userName = m_pMail->text();
        if (userName.isEmpty())
            check = "ID_TEXT_USEREMPTY";
        else if (!userName.contains(QLatin1Char('@')))
            check = "ID_TEXT_EMAILFORMATERROR";
        else if (password.isEmpty())
            check = "ID_TEXT_PWDEMPTY";
        if (check) {
            ShowStatus(check);
            return FALSE;
        }
    } else {
        const QString zoneCode = m_pZoneCode->text();
        const QString phone = m_pPhone->text();
        if (phone.isEmpty())
            check = "ID_TEXT_USEREMPTY";
        else if (zoneCode.isEmpty())
            check = "ID_TEXT_AREACODEEMPTY";
        if (!check) {
            // Reached only with a phone number and a country code, since the name sent to the
            // service is made from both.
            m_ZoneCode = zoneCode;
            userName = PhoneUserName(m_ZoneCode, phone);
            if (password.isEmpty()) check = "ID_TEXT_PWDEMPTY";
        }
        if (check) {
            ShowStatus(check);
            return FALSE;
        }
    }
    m_sUserName = userName;
    m_sPassword = password;

    // A failure shown for the last attempt says nothing about this one.
    ShowStatus("ID_TEXT_USERNAME");
    // The request disables buttons but not the fields, so mode and texts are copied now. What is
    // stored later is then what was sent, even if the user types on meanwhile.
    const bool mail = m_nLoginMode == kLoginModeMail;
    const QString countryCode = m_ZoneCode;
    // Kept beside userName because a phone login sends a name that includes the country code,
    // while the settings keep the number as it was typed.
    const QString fieldText = mail ? m_pMail->text() : m_pPhone->text();
    m_request.Start<LoginAnswer>(
        AccountRequest::AccountOperation, m_pBtnLogin,
        {m_pBtnRegister, m_pBtnForgetPwd, m_pBtnPhoneLogin, m_pBtnMailLogin},
        [url, mail, userName, password, countryCode](const AbandonFlag&) {
            // Runs on the worker with copies only and without this, so it touches no widget and
            // does not depend on the dialog being alive.
            LoginAnswer answer;
            answer.result = mail ? LoginByEmail(url, userName, password, &answer.userId)
                                 : LoginByPhone(url, userName, password, &answer.userId, countryCode);
            // Read right after the call and still under the login lock, so no other account
            // operation can come in between.
            answer.httpStatus = LastUserHttpStatus();
            return answer;
        },
        [this, mail, userName, password, fieldText](const LoginAnswer& answer) {
            OnLoginAnswer(answer, mail, userName, password, fieldText);
        });
    return TRUE;
}

// Start's callback has ended the busy state before calling this, so after a failure the user can
// try again at once. A failure leaves g_userinfo as it was and the dialog open.
void CQORLoginImpl::OnLoginAnswer(const LoginAnswer& answer, bool mailMode, const QString& userName,
                                  const QString& password, const QString& fieldText)
{
    if (!m_pBtnLogin) return;
    const int result = answer.result;
    if (result != 0) {
        switch (result) {
        case 1001:
            ShowStatus("ID_TEXT_USERORPWDERROR");
            break;
        // With status 503 the label shows the status text followed by 503. With 0 or 200 it says
        // that there was no response.
        case kUserNoReply:
            // A reply head with another status than 200 is an answer: its status says which.
            if (answer.httpStatus != 0 && answer.httpStatus != 200)
                m_pUserNameLabel->SetText(Text("ID_TEXT_REQUEST_HTTP_STATUS") + QLatin1Char(' ') +
                                          QString::number(answer.httpStatus));
            else
                ShowStatus("ID_TEXT_REQUEST_NO_RESPONSES");
            break;
        case 1002:
            ShowStatus("ID_TEXT_PWDERROR");
            break;
        case kUserUnreadable:
            ShowStatus("ID_TEXT_REQUEST_CONNECT_FAIL");
            break;
        default:
            ShowStatus("ID_TEXT_UNKNOWNERROR");
            break;
        }
        return;
    }

    // Filled before the event is sent, so a listener that reads g_userinfo in OnLoginChanged finds
    // the new account.
    g_userinfo.nUserId = answer.userId;
    g_userinfo.sUserName = userName;
    g_userinfo.sPassword = password;
    g_userinfo.bLogin = 1;
    if (m_pEvents) m_pEvents->OnLoginChanged(userName, Text("ID_TEXT_ACTDOWNLOAD"), TRUE);
    SaveUserNames(mailMode, fieldText);
    EndDialog(IDOK);
}

// Only the kind of name used last is remembered. A mail login stores the address and empties the
// phone entry, and a phone login does the reverse, so the next LoadSettings fills one field.
void CQORLoginImpl::SaveUserNames(bool mailMode, const QString& fieldText)
{
    const QString ini = ConfigIniPath();
    qor::WritePrivateProfileString(kSection, kMailUserKey, mailMode ? fieldText : QString(""), ini);
    qor::WritePrivateProfileString(kSection, kPhoneUserKey, mailMode ? QString("") : fieldText, ini);
}

LRESULT CQORLoginImpl::OnColorButtonClick(WPARAM, LPARAM lParam)
{
    // While a login is out the dialog starts nothing else.
    if (!lParam || !m_pBtnLogin || m_request.IsBusy()) return 0;
    // Only compared with the members and not dereferenced; a sender that matches none of them does
    // nothing.
    const auto* sender = reinterpret_cast<CColorButton*>(lParam);
    if (sender == m_pBtnLogin) {
        DoLogin();
    } else if (sender == m_pBtnRegister) {
        // A finished registration counts as a login: the dialog ends with IDOK without passing
        // through DoLogin.
        if (RunRegistration()) EndDialog(IDOK);
    } else if (sender == m_pBtnForgetPwd) {
        if (RunPasswordRecovery()) EndDialog(IDOK);
    } else if (sender == m_pBtnPhoneLogin) {
        SelectTab(m_pBtnPhoneLogin, m_pBtnMailLogin);
        SwitchToPhoneLogin();
    } else if (sender == m_pBtnMailLogin) {
        SelectTab(m_pBtnMailLogin, m_pBtnPhoneLogin);
        SwitchToMailLogin();
    }
    return 0;
}

// Sets both buttons completely instead of relying on their latches, so a click on the tab already
// selected leaves it pressed.
void CQORLoginImpl::SelectTab(CColorButton* selected, CColorButton* other)
{
    selected->SetChecked(TRUE);
    selected->SetState(kButtonPressed);
    other->SetChecked(FALSE);
    other->SetState(kButtonNormal);
    other->SetArmed(TRUE);
    selected->update();
    other->update();
}

// The three rectangles are the same as in LayoutControls, which places the controls again on every
// move or resize. A change has to be made in both. The return value is FALSE in either mode and is
// not used here.
BOOL CQORLoginImpl::SwitchToPhoneLogin()
{
    m_nLoginMode = kLoginModePhone;
    m_pAddSymbol->setGeometry(Place(40, 130, 54, 20));
    m_pZoneCode->setGeometry(Place(90, 120, 68, 40));
    m_pPhone->setGeometry(Place(157, 120, 143, 40));
    m_pAddSymbol->show();
    m_pZoneCode->show();
    m_pPhone->show();
    m_pMail->hide();
    // Takes away a message about the other mode's field; the texts typed into the hidden fields
    // stay.
    ShowStatus("ID_TEXT_USERNAME");
    m_pPasswordLabel->SetText(Text("ID_TEXT_PASSWORD"));
    return FALSE;
}

BOOL CQORLoginImpl::SwitchToMailLogin()
{
    m_nLoginMode = kLoginModeMail;
    m_pAddSymbol->hide();
    m_pZoneCode->hide();
    m_pPhone->hide();
    // Covers the room of the sign, the country code and the phone number together: 40 + 260 = 300,
    // which is also where the phone field ends, 157 + 143.
    m_pMail->setGeometry(Place(40, 120, 260, 40));
    m_pMail->show();
    ShowStatus("ID_TEXT_USERNAME");
    m_pPasswordLabel->SetText(Text("ID_TEXT_PASSWORD"));
    return FALSE;
}

BOOL CQORLoginImpl::RunRegistration()
{
    if (RunRegisterDialog() != IDOK) return FALSE;
    // Relies on the registration dialog having put the new account into g_userinfo before it
    // returned IDOK.
    TakeNewAccount();
    return TRUE;
}

BOOL CQORLoginImpl::RunPasswordRecovery()
{
    // A phone account is recovered with the country code shown here, never as the bare number.
    const QString zoneCode = m_pZoneCode->text();
    // An empty field falls back to the code the dialog opens with. It is set before the recovery
    // dialog runs and stays set if that is cancelled.
    m_ZoneCode = zoneCode.isEmpty() ? QStringLiteral("86") : zoneCode;
    if (RunPasswordDialog() != IDOK) return FALSE;
    TakeNewAccount();
    return TRUE;
}

void CQORLoginImpl::TakeNewAccount()
{
    (m_nLoginMode == kLoginModeMail ? m_pMail : m_pPhone)->setText(g_userinfo.sUserName);
    // When the text differs, this also resets the password label through the textChanged
    // connection.
    m_pPassword->setText(g_userinfo.sPassword);
}

int CQORLoginImpl::RunRegisterDialog()
{
    // Lives only for its modal run, so the account has to come back through g_userinfo and not
    // through the dialog.
    CQORUserRegister dialog;
    return dialog.DoModal();
}

int CQORLoginImpl::RunPasswordDialog()
{
    CQORGetPasswordDlg dialog;
    return dialog.DoModal();
}

int CQORLoginImpl::LeftEdge() const
{
    return rect().left() + GetBorderWidth();
}

// Counts dx from the inner edge of the left border and dy from the bottom of the caption, so
// positions need no change when either gets another size. Width and height are taken as given.
QRect CQORLoginImpl::Place(int dx, int dy, int width, int height) const
{
    return QRect(LeftEdge() + dx, GetCaptionHeight() + dy, width, height);
}

void CQORLoginImpl::LayoutControls()
{
    // Move and resize events can come before the controls exist and while they are being deleted.
    if (!m_pBtnLogin) return;
    const int x0 = LeftEdge();
    // Measured from the top of the window and not with Place, because the logo begins inside the
    // caption band.
    m_pLogo->setGeometry(x0 + 170, rect().top() + GetBorderWidth() + 2, 118, 118);
    // The columns fit by their sums: the first tab ends at 40 + 187 = 227, where the second
    // begins, and the side buttons end at 299 + 116 = 415, as the login button does at 40 + 375.
    m_pBtnPhoneLogin->setGeometry(Place(40, 30, 187, 40));
    m_pBtnMailLogin->setGeometry(Place(227, 30, 187, 40));
    m_pUserNameLabel->setGeometry(Place(40, 90, 280, 20));
    m_pAddSymbol->setGeometry(Place(40, 130, 54, 20));
    m_pZoneCode->setGeometry(Place(90, 120, 68, 40));
    m_pPhone->setGeometry(Place(157, 120, 143, 40));
    m_pMail->setGeometry(Place(40, 120, 260, 40));
    m_pBtnRegister->setGeometry(Place(299, 120, 116, 40));
    m_pPasswordLabel->setGeometry(Place(40, 175, 280, 20));
    m_pPassword->setGeometry(Place(40, 205, 260, 40));
    m_pBtnForgetPwd->setGeometry(Place(299, 205, 116, 40));
    m_pBtnLogin->setGeometry(Place(40, 280, 375, 45));
}

void CQORLoginImpl::moveEvent(QMoveEvent* event)
{
    CMyColorDialog::moveEvent(event);
    // Tested here for the caption buttons only; LayoutControls has its own test.
    if (IsInitialized()) LayoutCaptionButtons();
    LayoutControls();
}

void CQORLoginImpl::resizeEvent(QResizeEvent* event)
{
    CMyColorDialog::resizeEvent(event);
    if (IsInitialized()) LayoutCaptionButtons();
    LayoutControls();
}

bool CQORLoginImpl::eventFilter(QObject* watched, QEvent* event)
{
    // The checks run when a field loses the focus, whatever its validator thinks of the text.
    if (event->type() == QEvent::FocusOut && m_pBtnLogin) {
        if (watched == m_pZoneCode)
            OnZoneCodeKillFocus();
        else if (watched == m_pPhone)
            OnPhoneKillFocus();
        else if (watched == m_pMail)
            OnMailKillFocus();
        else if (watched == m_pPassword)
            OnPasswordKillFocus();
    }
    // The event is passed on and not swallowed, so the field still handles its focus loss. The
    // checks change labels only and do not hold the focus back.
    return CMyColorDialog::eventFilter(watched, event);
}

void CQORLoginImpl::OnZoneCodeKillFocus()
{
    m_ZoneCode = m_pZoneCode->text();
    ShowStatus(m_ZoneCode.isEmpty() ? "ID_TEXT_AREACODEEMPTY" : "ID_TEXT_CODECANUSE");
}

void CQORLoginImpl::OnPhoneKillFocus()
{
    // A hint only: DoLogin refuses an empty number but sends one of any other length.
    ShowStatus(m_pPhone->text().length() == 11 ? "ID_TEXT_USERCANUSE" : "ID_TEXT_USERFMT_ERROR");
}

void CQORLoginImpl::OnMailKillFocus()
{
    // An empty address gets the format text here, while DoLogin reports it as empty.
    ShowStatus(m_pMail->text().contains(QLatin1Char('@')) ? "ID_TEXT_USERCANUSE"
                                                          : "ID_TEXT_EMAILFORMATERROR");
}

void CQORLoginImpl::OnPasswordKillFocus()
{
    // Only the length counts: 5 or 16 characters give the length error, 6 and 15 pass. DoLogin
    // itself refuses just an empty password, and the next edit resets this label.
    const int length = int(m_pPassword->text().length());
    m_pPasswordLabel->SetText(
        Text(length >= 6 && length <= 15 ? "ID_TEXT_PWDCANUSE" : "ID_TEXT_PWDLENERROR"));
}
