/*
 * Makes the main frame's components on demand, keeps the single pointer to each and releases them
 * in a fixed order. Control starts with create() or with a pane's first show through paneWindow();
 * both go through make(), which turns an absent or failed factory into a null member that later
 * steps test. Since the members are raw pointers, a release is at once followed by setting null,
 * and the ensure functions and paneWindow() take null as the sign to make the object. close()
 * first detaches the action component, then shares releaseAll() with the destructor.
 */
#include "app/frame_components.h"

#include "app/infopane/show_orvel_info.h"
#include "app/templatetree/tree_dialogs.h"

#include "app/orvel_robot_app.h"
#include "app/pane_layout.h"

FrameFactories FrameFactories::real()
{
    FrameFactories f;
    f.session = CreateQORSocketSession;
    f.discovery = CreateQORBroadcastSocket;
    f.detection = CreateIQORUsbDetection;
    f.onlineInfo = CreateShowOrvelInfo;
    f.view3d = CreateQORRobot3dView;
    f.tree = CreateTreeNavigation;
    f.login = [](ILogin** out) { return CreateLoginUI(out, nullptr); };
    f.robotAction = CreateRobotAction;
    return f;
}

namespace
{
// Each step runs once.
void runStep(std::function<void()>& step)
{
    if (!step) return;
    auto run = std::move(step);
    step = nullptr;
    run();
}

template <class T> T* make(const std::function<bool(T**)>& factory)
{
    T* made = nullptr;
    // A pointer written by a factory that then returns false is ignored.
    if (!factory || !factory(&made)) return nullptr;
    return made;
}
} // namespace

FrameComponents::FrameComponents(FrameFactories factories) : m_factories(std::move(factories))
{
    m_events.attach(this);
}

FrameComponents::~FrameComponents()
{
    releaseAll();
}

CIQORSocketSession* FrameComponents::ensureSession()
{
    // A failed factory leaves null, so the next call tries again.
    if (!m_session) m_session = make(m_factories.session);
    return m_session;
}

void FrameComponents::releaseSession(IRobotAction* action)
{
    // The action component must drop its pointer first, while the session still exists.
    if (action) action->SetRobotSession(nullptr);
    if (m_session) m_session->Release();
    m_session = nullptr;
}

ILogin* FrameComponents::ensureLogin()
{
    if (!m_login) m_login = make(m_factories.login);
    return m_login;
}

void FrameComponents::create(QWidget* frame, HWND frameWnd)
{
    m_frameWnd = frameWnd;
    ensureSession();
    m_detection = make(m_factories.detection);
    if (m_detection) m_detectionInitialised = m_detection->Init(kUsbDetectionInitMode, &m_events, frameWnd);
    m_discovery = make(m_factories.discovery);
    if (m_discovery) m_discovery->Start(frameWnd, &m_events);
    m_onlineInfo = make(m_factories.onlineInfo);
    if (m_onlineInfo) m_onlineInfo->Create(frame, &m_events);
    m_connected = false;
    if (m_onlineInfo) m_onlineInfo->EnableRobotPanel(false);
}

void FrameComponents::setConnected(bool connected)
{
    m_connected.store(connected);
    // A view made later misses this call; paneWindow() passes it the stored flag instead.
    if (m_view3d) m_view3d->SetRobotConnected(connected);
}

QWidget* FrameComponents::paneWindow(int paneId, QWidget* frame)
{
    switch (paneId) {
    case qor::kPane3dView: {
        // True just when this call has to make the view, so the made handler does not run on later
        // shows.
        const bool fresh = !m_view3d;
        if (fresh) m_view3d = make(m_factories.view3d);
        if (m_view3d && !m_view3d->GetCWnd()) {
            m_view3d->Create(frame, &m_events);
            m_view3d->SetRobotConnected(m_connected);
        }
        // The view's component gets it now, also after its own hand-over time passed.
        if (fresh && m_view3d && m_made) m_made();
        return m_view3d ? m_view3d->GetCWnd() : nullptr;
    }
    case qor::kPaneMotorPanel:
        // If 102 is shown before 101, there is no view yet and the result is null; showing 102
        // again after 101 gets the panel.
        return m_view3d ? m_view3d->GetControlPanelWnd() : nullptr;
    case qor::kPaneOnlineInfo:
        return m_onlineInfo ? m_onlineInfo->GetWnd() : nullptr;
    case qor::kPaneTemplateTree: {
        const bool fresh = !m_tree;
        if (fresh) m_tree = make(m_factories.tree);
        if (m_tree && !m_tree->GetWnd()) m_tree->Create(frame, &m_events);
        if (fresh && m_tree && m_made) m_made();
        return m_tree ? m_tree->GetWnd() : nullptr;
    }
    default:
        return nullptr;
    }
}

bool FrameComponents::monitorRunning() const
{
    std::lock_guard lock(GlobalLock());
    return m_monitorRunning;
}

void FrameComponents::setMonitorRunning(bool running)
{
    std::lock_guard lock(GlobalLock());
    m_monitorRunning = running;
}

void FrameComponents::close(IRobotAction* action)
{
    // Set before the releases, so release steps that ask closing() already get true.
    m_closing = true;
    // The view's component outlives this close: it must not keep the session released below.
    if (action) {
        action->SetRobotSession(nullptr);
        action->Set3dView(nullptr);
        action->SetTreeNavigation(nullptr);
    }
    releaseAll();
}

// Can run twice, from close() and then the destructor: by then the pointers are null and the steps
// used up, so the second run does nothing. The steps rely on their place: afterSession already
// sees a null session() but still has the view, and beforeDetection can still use the detection
// object.
void FrameComponents::releaseAll()
{
    if (m_discovery) m_discovery->Release();
    m_discovery = nullptr;
    if (m_session) m_session->Release();
    m_session = nullptr;
    runStep(m_releaseSteps.afterSession);
    if (m_view3d) m_view3d->Release();
    m_view3d = nullptr;
    if (m_onlineInfo) m_onlineInfo->Release();
    m_onlineInfo = nullptr;
    runStep(m_releaseSteps.beforeDetection);
    if (m_detection) m_detection->Release();
    m_detection = nullptr;
    if (m_tree) m_tree->Release();
    m_tree = nullptr;
    runStep(m_releaseSteps.afterTree);
    if (m_login) m_login->Release();
    m_login = nullptr;
}
