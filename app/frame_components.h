// The long-lived components of the main frame (robot session, discovery, USB/ADB detection,
// online-info pane, 3D view, template tree, login object): made through factory seams, created
// in the frame's order, their windows handed to the panes on first show, released in the close
// order. Also the frame's flags that other threads read (monitor running, under GlobalLock()).
//
// Rules:
// - User-interface thread, except monitorRunning(), which any thread may read.
// - A factory that is empty or fails leaves its member null; every step that needs that member
//   is then skipped.
// - Whatever close() has not released when the object ends is released then, in the same order.
#pragma once

#include "app/frame_events.h"
#include "common/robot_action.h"

#include <QString>

#include <atomic>
#include <functional>
#include <mutex>

class QWidget;

// The robot's command port, reached over USB through an ADB forward of the same local port.
constexpr int kRobotCommandPort = 6100;
// The robot session's time-out in seconds (connect and each frame read).
constexpr int kRobotConnectTimeoutSeconds = 20;
// The link kinds: no link, USB link through the ADB port forward.
constexpr int16_t kLinkKindNone = 0;
constexpr int16_t kLinkKindUsb = 2;

// The factories of the components. real() has the libraries' own; a component whose library is
// not part of the program yet has none (its pane stays empty, as after a failed factory).
struct FrameFactories {
    std::function<bool(CIQORSocketSession**)> session;
    std::function<bool(CIQORBroadcastSocket**)> discovery;
    std::function<bool(IQORUsbDetection**)> detection;
    std::function<bool(IShowOrvelInfo**)> onlineInfo;
    std::function<bool(IQORRobot3dView**)> view3d;
    std::function<bool(ITreeNavigation**)> tree;
    std::function<bool(ILogin**)> login;
    // The view's action-editing component.
    std::function<bool(IRobotAction**)> robotAction;

    static FrameFactories real();
};

class FrameComponents
{
public:
    explicit FrameComponents(FrameFactories factories);
    ~FrameComponents();
    FrameComponents(const FrameComponents&) = delete;
    FrameComponents& operator=(const FrameComponents&) = delete;

    CMainFrameEvents& events() { return m_events; }

    // The frame's creation steps after the panes: the session (unless the view made one), the
    // detection object initialised with kUsbDetectionInitMode, discovery started, the online-info
    // pane created in frame and told that no robot is connected. frameWnd receives the
    // components' messages.
    void create(QWidget* frame, HWND frameWnd);

    // The window a pane shows, made on the pane's first show (null: the pane stays empty for
    // now). 101 creates the 3D view in frame; 102 is the 3D view's motor panel, so it stays empty
    // until 101 was shown; 117 is the online-info pane's window; 4000 creates the template tree.
    QWidget* paneWindow(int paneId, QWidget* frame);
    // Called when paneWindow made the 3D view or the template tree.
    void setMadeHandler(std::function<void()> made) { m_made = std::move(made); }

    // The one robot session: the frame's, the view's or the connect dialog's, whichever made it.
    CIQORSocketSession* session() const { return m_session; }
    CIQORSocketSession* ensureSession();
    // Releases the session and forgets it; the action component first gets a null one. The
    // next ensureSession() makes a new session.
    void releaseSession(IRobotAction* action);
    CIQORBroadcastSocket* discovery() const { return m_discovery; }
    IQORUsbDetection* detection() const { return m_detection; }
    bool detectionInitialised() const { return m_detectionInitialised; }
    IShowOrvelInfo* onlineInfo() const { return m_onlineInfo; }
    IQORRobot3dView* view3d() const { return m_view3d; }
    ITreeNavigation* tree() const { return m_tree; }
    ILogin* login() const { return m_login; }
    // Made once, on the first login command.
    ILogin* ensureLogin();
    // Held while the connect dialog is destroyed.
    std::mutex& frameLock() { return m_frameLock; }

    // The frame window given to create(): the session's status messages and the components'
    // posts go there.
    HWND frameWindow() const { return m_frameWnd; }
    // Where the robot's forwarded port is reached: "127.0.0.1"; tests give a loopback address of
    // their own, where their robot double listens.
    QString loopbackAddress() const { return m_loopbackAddress; }
    void setLoopbackAddressForTesting(const QString& address) { m_loopbackAddress = address; }

    // Read also on the session's thread (its callbacks).
    bool connected() const { return m_connected.load(); }
    // User-interface thread; the 3D view's panel follows it.
    void setConnected(bool connected);
    bool closing() const { return m_closing; }
    // Guards remote-robot operations; nothing in this program sets it.
    bool remoteControl() const { return m_remoteControl; }
    // A robot was seen on USB. Written by the ADB monitor, device notifications and the connect
    // dialog: any thread.
    bool robotPresent() const { return m_robotPresent.load(); }
    void setRobotPresent(bool present) { m_robotPresent.store(present); }
    // Sets the flag and returns what it was.
    bool exchangeRobotPresent(bool present) { return m_robotPresent.exchange(present); }
    // The link the connect dialog made (kLinkKindUsb) or none; its target text.
    // The kind is read also on the session's thread.
    int16_t linkKind() const { return m_linkKind.load(); }
    void setLink(int16_t kind, const QString& target)
    {
        m_linkKind.store(kind);
        m_linkTarget = target;
    }
    QString linkTarget() const { return m_linkTarget; }

    // Steps of the close owned by the frame's helpers, run in their place of the release order:
    // after the session (the connect dialog), before the detection object (the ADB monitor's
    // end), after the template tree (the device popups).
    struct ReleaseSteps {
        std::function<void()> afterSession;
        std::function<void()> beforeDetection;
        std::function<void()> afterTree;
    };
    void setReleaseSteps(ReleaseSteps steps) { m_releaseSteps = std::move(steps); }

    // The ADB monitor runs while this is true; starts true.
    bool monitorRunning() const;
    void setMonitorRunning(bool running);

    // Marks the close irreversible and releases, in this order: the action component's session
    // (it gets a null one), discovery, session, [afterSession], 3D view, online-info pane,
    // [beforeDetection], detection, template tree, [afterTree], login. Each member is null
    // afterwards.
    void close(IRobotAction* action);

private:
    void releaseAll();

    FrameFactories m_factories;
    CMainFrameEvents m_events;
    CIQORSocketSession* m_session = nullptr;
    CIQORBroadcastSocket* m_discovery = nullptr;
    IQORUsbDetection* m_detection = nullptr;
    bool m_detectionInitialised = false;
    IShowOrvelInfo* m_onlineInfo = nullptr;
    IQORRobot3dView* m_view3d = nullptr;
    ITreeNavigation* m_tree = nullptr;
    ILogin* m_login = nullptr;
    std::mutex m_frameLock;
    HWND m_frameWnd = nullptr;
    QString m_loopbackAddress = QStringLiteral("127.0.0.1");
    std::atomic<bool> m_connected{false};
    bool m_closing = false;
    bool m_remoteControl = false;
    std::atomic<bool> m_robotPresent{false};
    std::atomic<int16_t> m_linkKind{kLinkKindNone};
    QString m_linkTarget;
    ReleaseSteps m_releaseSteps;
    std::function<void()> m_made;
    bool m_monitorRunning = true; // under GlobalLock()
};
