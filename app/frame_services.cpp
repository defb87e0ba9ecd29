/*
 * Carries out the frame's login, remote-control and robot-app commands and reacts to session
 * events. Library-window clicks and robot presence arrive as window messages through
 * takeMessages(), delayed work through OnTimer(). Choosing a robot starts a chain: StartControl, a
 * pause, StartControl again, then a wait that ends in a logout unless remote control is on. The
 * selected robot id links that choice to later presence reports. Session callbacks may come on
 * other threads, so they only post a message or set a timer, and the user-interface work follows
 * on the frame's thread.
 */
#include "app/frame_services.h"

#include "actionlib/window/dlg_act_oper.h"
#include "app/frame_components.h"
#include "common/actionlib.h"
#include "common/flowchart.h"
#include "common/login.h"
#include "common/main_frame.h"
#include "common/robot_action.h"
#include "common/robot_session.h"
#include "platform/message.h"
#include "platform/text.h"
#include "uibase/language.h"
#include "uibase/message_box.h"

#include <QByteArray>
#include <QWidget>

namespace
{
// What an app request's status post carries when no remote robot is under control.
constexpr LPARAM kAppStatusNoRemoteRobot = 8;
} // namespace

bool isAddressOfRobot(const QString& address, int robotId)
{
    if (robotId < 0) return false;
    // Compares the whole part before the first '@' as text: for id 12, "12@x" matches, while
    // "123@x" and "012@x" do not. An address without '@' is compared in full.
    return address.section(QLatin1Char('@'), 0, 0) == QString::number(robotId);
}

UINT FrameServices::presenceMessage()
{
    static const UINT id = qor::RegisterWindowMessage(QStringLiteral("ActionStudio.RobotPresence"));
    return id;
}

FrameServices::FrameServices(QWidget* frame, FrameComponents& components, Hooks hooks)
    : m_frame(frame), m_frameWnd(components.frameWindow()), m_components(components),
      m_hooks(std::move(hooks))
{
}

FrameServices::~FrameServices()
{
    // These are the timers this class starts; none may fire once the object is gone.
    for (UINT_PTR id : {kTimerConnectionLost, kTimerRemoteControl, kTimerStartControlAgain})
        qor::KillTimer(m_frameWnd, id);
}

void FrameServices::takeMessages()
{
    qor::MessageWindow* window = qor::messageWindow(m_frame);
    window->on(WM_MSG_CONNECT_ROBOT_CLICKED,
               [this](WPARAM w, LPARAM l) { return OnConnectRobotClicked(w, l); });
    window->on(WM_MSG_DOWNLOAD_APK_CLICKED,
               [this](WPARAM w, LPARAM l) { return OnDownloadApkClicked(w, l); });
    window->on(WM_MSG_UNINSTALL_APP_CLICKED,
               [this](WPARAM w, LPARAM l) { return OnUninstallAppClicked(w, l); });
    window->on(presenceMessage(), [this](WPARAM w, LPARAM l) { return onPresenceOnUiThread(w, l); });
}

void FrameServices::OnMenuLogin()
{
    // One menu command serves both states: logged in it opens the library, otherwise the login
    // dialog, making the login component on first use.
    if (m_components.events().loggedIn()) {
        runLibraryWindow();
        return;
    }
    if (ILogin* login = m_components.ensureLogin()) login->ShowLoginDlg(m_frame, &m_components.events());
}

namespace
{
// The window's bases are hidden inside QORActionLib, so the undefined-behaviour sanitizer's type
// check of this call cannot be linked; the window is used as a QDialog everywhere else.
__attribute__((no_sanitize("vptr"))) QDialog* makeLibraryWindow(QObject* owner)
{
    auto* window = new CDlgActOper;
    window->SetOwner(owner);
    return window;
}
} // namespace

void FrameServices::runLibraryWindow()
{
    // Made on first use and then kept, so reopening shows the same window object. Its owner is the
    // message window on which takeMessages() registers the click handlers.
    if (!m_library) m_library.reset(makeLibraryWindow(qor::messageWindow(m_frame)));
    m_library->exec();
}

bool FrameServices::logoutEnabled() const
{
    return m_components.events().loggedIn();
}

void FrameServices::OnMenuLogout()
{
    CMainFrameEvents& events = m_components.events();
    // Cleared here as well because OnLoginChanged() below runs only if a login component exists.
    events.setLoggedIn(false);
    // Otherwise a wait still running from StartControl could log out again and show the tip after
    // the user has already logged out.
    qor::KillTimer(m_frameWnd, kTimerRemoteControl);
    if (ILogin* login = m_components.login()) {
        login->Logout();
        events.OnLoginChanged(language_loadstringa("ID_MAINMENU_LOGIN"),
                              language_loadstringa("ID_MENU_LOGIN"), FALSE);
    }
    if (m_hooks.loginChanged) m_hooks.loginChanged();
}

void FrameServices::logOutWithTip()
{
    OnMenuLogout();
    qor::AfxMessageBox(language_loadstringa("ID_TEXT_CONNECT_ROBOT_TIP"), MB_OK);
}

// Each case kills its timer before acting: window timers repeat, and the message box in
// logOutWithTip() runs its own event loop in which the same timer could fire again. False tells
// the caller that the id belongs to someone else.
bool FrameServices::OnTimer(UINT_PTR id)
{
    switch (id) {
    case kTimerConnectionLost:
        qor::KillTimer(m_frameWnd, id);
        logOutWithTip();
        return true;
    case kTimerRemoteControl:
        qor::KillTimer(m_frameWnd, id);
        if (!m_components.remoteControl()) logOutWithTip();
        return true;
    case kTimerReleaseSession:
        qor::KillTimer(m_frameWnd, id);
        // The action component is passed along so that it lets go of the session before the
        // release.
        m_components.releaseSession(m_hooks.action ? m_hooks.action() : nullptr);
        if (ILogin* login = m_components.login()) login->Logout();
        // Also clears the logged-in flag, and unlike OnMenuLogout() does so without a login
        // component too.
        m_components.events().OnLoginChanged(language_loadstringa("ID_MAINMENU_LOGIN"),
                                             language_loadstringa("ID_MENU_LOGIN"), FALSE);
        if (m_hooks.loginChanged) m_hooks.loginChanged();
        return true;
    case kTimerStartControlAgain:
        qor::KillTimer(m_frameWnd, id);
        // Looked up again, since the session may have been released during the pause.
        if (CIQORSocketSession* s = m_components.session()) {
            s->StartControl();
            qor::SetTimer(m_frameWnd, kTimerRemoteControl, kTimerRemoteControlMs);
        }
        return true;
    default:
        return false;
    }
}

LRESULT FrameServices::OnConnectRobotClicked(WPARAM robotId, LPARAM)
{
    // Remembered even without a session, for the offline check in onPresenceOnUiThread().
    m_selectedRobotId = int(robotId);
    if (CIQORSocketSession* s = m_components.session()) {
        s->SetRobotId(m_selectedRobotId);
        s->StartControl();
        qor::SetTimer(m_frameWnd, kTimerStartControlAgain, kStartControlPauseMs);
    }
    return 0;
}

LRESULT FrameServices::OnDownloadApkClicked(WPARAM, LPARAM url)
{
    // The message carries ownership of a heap string. Taking it first frees it on every path,
    // including the refusal; a zero parameter becomes an empty text.
    const std::unique_ptr<QString> text(reinterpret_cast<QString*>(url));
    if (!m_components.remoteControl()) {
        qor::PostMessage(m_frameWnd, WM_MSG_SESSION_STATUS, SESSION_APP_STATUS, kAppStatusNoRemoteRobot);
        // Otherwise the library's download button would do nothing the user can see.
        qor::AfxMessageBox(language_loadstringa("ID_TEXT_APP_NEEDS_REMOTE_ROBOT"),
                           MB_OK | MB_ICONINFORMATION);
    } else if (CIQORSocketSession* s = m_components.session()) {
        s->InstallApp(text ? *text : QString());
    }
    return 0;
}

LRESULT FrameServices::OnUninstallAppClicked(WPARAM, LPARAM name)
{
    const std::unique_ptr<QString> text(reinterpret_cast<QString*>(name));
    if (m_components.remoteControl())
        if (CIQORSocketSession* s = m_components.session()) s->UninstallApp(text ? *text : QString());
    return 0;
}

void FrameServices::OnRobotPresence(int presence, const char* address)
{
    // The login component and the commands belong to the user-interface thread.
    auto* copy = new QByteArray(address ? address : "");
    if (!qor::PostMessage(m_frameWnd, presenceMessage(), WPARAM(presence), reinterpret_cast<LPARAM>(copy)))
        delete copy;
}

LRESULT FrameServices::onPresenceOnUiThread(WPARAM presence, LPARAM address)
{
    const std::unique_ptr<QByteArray> bytes(reinterpret_cast<QByteArray*>(address));
    const int state = int(presence);
    // Uses login(), not ensureLogin(): a presence report alone does not create the login
    // component.
    if (ILogin* login = m_components.login()) login->SetRobotPresence(state, bytes->constData());
    // Only the selected robot going offline disconnects; reports about others just reach the login
    // component. Resetting the id to -1 makes a repeated report harmless, as isAddressOfRobot()
    // rejects negative ids.
    if (state == kRobotPresenceOffline &&
        isAddressOfRobot(qor::fromAnsi(bytes->toStdString()), m_selectedRobotId)) {
        if (m_hooks.disconnect) m_hooks.disconnect();
        m_selectedRobotId = -1;
    }
    return 0;
}

void FrameServices::OnConnectionLost()
{
    if (m_components.events().loggedIn())
        qor::SetTimer(m_frameWnd, kTimerConnectionLost, kTimerConnectionLostMs);
}

void FrameServices::OnConnectSession(const QString& text, int number)
{
    // Does not make a session: without one the request is dropped.
    CIQORSocketSession* s = m_components.session();
    if (!s) return;
    const std::string target = qor::toAnsi(text);
    s->Connect(target.c_str(), number, m_frameWnd, &m_components.events());
}

bool FrameServices::OnTemplateChosen(const char* data, int32_t length, const QPoint* screenPoint,
                                     const QString& path)
{
    IRobotAction* action = m_hooks.action ? m_hooks.action() : nullptr;
    if (IQORFlowControl* chart = action ? action->GetFlowControl() : nullptr)
        chart->Drop(data, length, screenPoint, path);
    // True even when no flow chart took the drop.
    return true;
}
