// The main frame's account and remote-robot services: the login and logout commands (the login
// dialog, then the library window), the frame timers that log the user out (120 after a lost
// connection, 140 after a remote robot was chosen, 130 which also drops the robot session), the
// robot presence reports, the requests of the login and library components (a remote robot
// chosen, install or uninstall an app) and a template dropped out of the instruction-box tree.
//
// Rules:
// - User-interface thread, except OnRobotPresence and OnConnectionLost, which the robot session
//   calls on its own threads: they only post to the frame window or set a timer on it, so the
//   work (the login component, the Disconnect command) runs on the user-interface thread.
// - A presence report disconnects only when the robot id before "@" of its address is the
//   selected robot's id as a whole ("12@..." is not robot 1).
// - The app requests' heap strings (QString*) are freed on every path.
// - The remote-control flag of FrameComponents stays false, so app requests never reach the
//   session (an install request tells the user why) and timer 140 always logs out.
#pragma once

#include "common/qor_types.h"

#include <QPoint>
#include <QDialog>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class QDialog;
class FrameComponents;
class IRobotAction;
class QWidget;

class FrameServices
{
public:
    // The second start-control request follows the first after this pause, then timer 140
    // starts (a timer of the frame, so the window keeps working meanwhile).
    static constexpr UINT_PTR kTimerStartControlAgain = 141;
    static constexpr UINT kStartControlPauseMs = 500;

    struct Hooks {
        std::function<void()> disconnect;      // the Disconnect command
        std::function<IRobotAction*()> action; // the active view's action-editing component
        std::function<void()> loginChanged;    // the logged-in flag changed (command states)
    };

    FrameServices(QWidget* frame, FrameComponents& components, Hooks hooks);
    ~FrameServices();
    FrameServices(const FrameServices&) = delete;
    FrameServices& operator=(const FrameServices&) = delete;

    // Takes the registered messages and the presence reports on the frame's message window.
    void takeMessages();

    // Commands 32816 and 32817.
    void OnMenuLogin();
    void OnMenuLogout();
    bool logoutEnabled() const;

    // Timers 120, 130, 140 and the start-control pause; false for other ids.
    bool OnTimer(UINT_PTR id);

    LRESULT OnConnectRobotClicked(WPARAM robotId, LPARAM);
    LRESULT OnDownloadApkClicked(WPARAM, LPARAM url);
    LRESULT OnUninstallAppClicked(WPARAM, LPARAM name);

    // The session's threads: the report goes to the user-interface thread.
    void OnRobotPresence(int presence, const char* address);
    // The session's threads: while logged in, timer 120 starts.
    void OnConnectionLost();
    // ILoginEvent::OnConnectSession: with a session, connects it to the text (in the ANSI code
    // page) and number.
    void OnConnectSession(const QString& text, int number);
    // Hands the four values on to the active view's flow-chart editor; true.
    bool OnTemplateChosen(const char* data, int32_t length, const QPoint* screenPoint, const QString& path);

    // -1 while no remote robot is chosen.
    int selectedRobotId() const { return m_selectedRobotId; }
    // The library window (CDlgActOper) once the login command has made it.
    QDialog* libraryWindow() const { return m_library.get(); }
    // The message that carries a presence report to the user-interface thread.
    static UINT presenceMessage();

private:
    LRESULT onPresenceOnUiThread(WPARAM presence, LPARAM address);
    void runLibraryWindow();
    // As the logout command, then the tip that the connection to the robot is gone.
    void logOutWithTip();

    QWidget* m_frame;
    const HWND m_frameWnd;
    FrameComponents& m_components;
    Hooks m_hooks;
    std::unique_ptr<QDialog> m_library;
    int m_selectedRobotId = -1;
};

// True when the address names the robot: its text before the first "@" (all of it without one)
// is the decimal text of robotId. Never for -1 (no robot chosen).
bool isAddressOfRobot(const QString& address, int robotId);
