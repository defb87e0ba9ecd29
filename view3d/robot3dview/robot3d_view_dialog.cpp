/*
 * Joins the renderer, the motor panel and the event sink around one window. Create builds the
 * window, then OnInitDialog starts the renderer, adopts its window and makes the panel, which gets
 * this object as its notify interface. Angle commands go to the panel; rotations arriving through
 * the notify interface go straight to the renderer, while events pass through Raise, which runs
 * them at once or leaves them for DeliverQueued. Release and the destruction of the window both
 * end in CloseRenderer, which therefore has to tolerate a second call.
 */
#include "view3d/robot3dview/robot3d_view_dialog.h"

#include "common/motor_angle_frame.h"
#include "common/resource_guard.h"
#include "platform/message.h"
#include "uibase/autolock_res.h"
#include "uibase/helpers.h"
#include "uibase/resources.h"
#include "view3d/fbxrender/fbxrender.h"

#include <QCoreApplication>
#include <QThread>
#include <QWidget>

#include <array>
#include <new>

namespace
{

// Posted to the dialog when the sink has events waiting (see Raise).
constexpr UINT kMsgSinkEvents = WM_USER + 0x100;

// The dialog's window: reports its resizes and its end to the view object, which outlives it.
class ViewWindow : public QWidget
{
public:
    ViewWindow(CQORRobot3dViewDialog* owner, QWidget* parent) : QWidget(parent), m_owner(owner) {}
    ~ViewWindow() override
    {
        // Before the children go: the renderer's window must leave the dialog first.
        if (m_owner) m_owner->OnWindowDestroyed();
    }
    // Cuts the link when the template fails, so that deleting the half-built window does not
    // report an end to the view.
    void forget() { m_owner = nullptr; }

protected:
    // May run before a renderer window is adopted; SetSize then does nothing.
    void resizeEvent(QResizeEvent* e) override
    {
        QWidget::resizeEvent(e);
        if (m_owner) m_owner->OnSize(width(), height());
    }

private:
    CQORRobot3dViewDialog* m_owner;
};

// False without an application object as well, so Raise then queues and GetViewportPixels returns
// null.
bool onUserInterfaceThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace

// On failure *out is left untouched. The caller ends the object with Release, since the destructor
// is private.
extern "C" bool CreateQORRobot3dView(IQORRobot3dView** out)
{
    auto* view = new (std::nothrow) CQORRobot3dViewDialog;
    if (!view) return false;
    *out = view;
    return true;
}

CQORRobot3dViewDialog::CQORRobot3dViewDialog() = default;

// After Release the window's end calls CloseRenderer again; m_ownsRenderer is false by then, so
// the renderer is not destroyed twice. The members are still alive at that point because the
// window is deleted in the destructor's body.
CQORRobot3dViewDialog::~CQORRobot3dViewDialog()
{
    if (m_panel) m_panel->Release();
    m_panel = nullptr;
    delete m_window.data(); // its end closes the renderer when Release has not
}

bool CQORRobot3dViewDialog::Create(QWidget* parent, IQORRobot3dViewEvent* events)
{
    if (m_window) return false;
    {
        // Holds until the end of this block, so it also covers OnInitDialog, except where that
        // selects the language library.
        CQORDllAutolockRes useOwnResources;
        auto* w = new ViewWindow(this, parent);
        if (!qor::buildFromTemplate(w, IDD)) {
            w->forget();
            delete w;
            return false;
        }
        m_window = w;
        qor::MessageWindow* mw = qor::messageWindow(w);
        mw->on(WM_TIMER, [this](WPARAM id, LPARAM) {
            if (id == TIMER_PUMP) OnPumpTimer();
            return LRESULT(0);
        });
        mw->on(WM_MSG_MODEL_LOADED, [this](WPARAM, LPARAM) {
            if (m_panel) m_panel->ResetAngles();
            return LRESULT(0);
        });
        // The panel takes the dragged angle before the sink hears of it, so a sink that asks for
        // the angles finds the panel already told.
        mw->on(WM_MSG_MOTOR_DRAGGED, [this](WPARAM id, LPARAM angle) {
            if (m_panel) m_panel->SetMotorAngle(int(id), int(angle));
            if (m_events) m_events->OnMotorAngleChanged(int(id), int(angle), 200);
            return LRESULT(0);
        });
        mw->on(WM_MSG_MODEL_REFRESH, [this](WPARAM kind, LPARAM) {
            // A refresh message still waiting when the renderer closes is ignored.
            if (m_ownsRenderer) TriggerModelFreshed(int(kind));
            return LRESULT(0);
        });
        mw->on(kMsgSinkEvents, [this](WPARAM, LPARAM) {
            DeliverQueued();
            return LRESULT(0);
        });
        // Set before OnInitDialog, which hands the handle to the renderer and starts the pump
        // timer on it.
        m_hwnd = mw->hwnd();
        OnInitDialog();
        w->show();
    }
    // Set last: an event run directly during initialisation reaches no sink, while a queued one
    // tests m_events only when it is delivered.
    m_events = events;
    return true;
}

// The result is true even without a renderer or a panel; the other operations test m_ownsRenderer
// or m_panel for that reason.
bool CQORRobot3dViewDialog::OnInitDialog()
{
    m_modelPath = GetFileNameFromExePath(QStringLiteral("Robot/orvel2.fbx")).toStdString();
    m_motorTablePath = GetFileNameFromExePath(QStringLiteral("Robot/orvel2.xml")).toStdString();
    // Without a motor table or a display there is no renderer: the view stays empty.
    m_ownsRenderer = InitFbxPlay(m_modelPath.c_str(), m_motorTablePath.c_str(), m_hwnd.load()) != nullptr;
    if (m_ownsRenderer) {
        // Right after InitFbxPlay its new window's context is the current one.
        m_renderer.AdoptCurrentWindow(m_window);
        qor::SetTimer(m_hwnd.load(), TIMER_PUMP, kPumpLoadingMs);
    }
    {
        CAutolockRes languageResources; // the panel's templates live in the language library
        IQORRobotViewControl* panel = nullptr;
        if (CreateRobotViewControl(&panel)) {
            // The panel gets no parent widget, so it does not go with the dialog's window; the
            // destructor releases it.
            if (panel->Create(nullptr, this)) {
                m_panel = panel;
                m_panel->LoadMotors(QString::fromStdString(m_motorTablePath));
                m_panel->SetRobotConnected(m_robotConnected);
            } else {
                panel->Release();
            }
        }
    }
    return true;
}

void CQORRobot3dViewDialog::OnPumpTimer()
{
    // freeglut's event loop may run only while the renderer is set up.
    if (!m_ownsRenderer) return;
    RendererHost::PumpEvents();
    // The flag makes the loaded message go out once, and arming the same timer id again changes
    // the pump's pace from 10 to 100 ms.
    if (!m_modelLoaded && GetFileLoadStatus()) {
        m_modelLoaded = true;
        qor::PostMessage(m_hwnd.load(), WM_MSG_MODEL_LOADED, 0, 0);
        qor::SetTimer(m_hwnd.load(), TIMER_PUMP, kPumpMs);
    }
}

void CQORRobot3dViewDialog::OnSize(int width, int height)
{
    m_renderer.SetSize(width, height);
}

// The handle is cleared last because CloseRenderer still needs it to stop the timer.
void CQORRobot3dViewDialog::OnWindowDestroyed()
{
    CloseRenderer();
    m_hwnd = nullptr;
}

void CQORRobot3dViewDialog::CloseRenderer()
{
    qor::KillTimer(m_hwnd.load(), TIMER_PUMP);
    // Out of the dialog before the renderer destroys it: the dialog's window must not take it
    // along, nor the renderer pull it from under the dialog.
    m_renderer.Detach();
    if (m_ownsRenderer) DestroyFbxViewWindow();
    m_ownsRenderer = false;
}

bool CQORRobot3dViewDialog::Release()
{
    CloseRenderer();
    delete this;
    return true;
}

QWidget* CQORRobot3dViewDialog::GetCWnd()
{
    return m_window;
}

QWidget* CQORRobot3dViewDialog::GetControlPanelWnd()
{
    return m_panel ? m_panel->GetCWnd() : nullptr;
}

bool CQORRobot3dViewDialog::GetMotorAngles(char** data, int* length)
{
    return m_panel && m_panel->GetMotorAngles(data, length);
}

void CQORRobot3dViewDialog::SetMotorAngles(const char* data, int length, int timeMs)
{
    if (m_panel) m_panel->SetMotorAngles(data, length, timeMs);
}

void CQORRobot3dViewDialog::ShowMotorAngles(const char* data, int length, int timeMs)
{
    if (m_panel) m_panel->ShowMotorAngles(data, length, timeMs);
}

void CQORRobot3dViewDialog::PlayMotorAngles(const char* data, int length, int timeMs)
{
    if (m_panel) m_panel->PlayMotorAngles(data, length, timeMs);
}

// Queued even on the user-interface thread, so it stays behind the OnAllMotorAnglesChanged events
// raised before it.
void CQORRobot3dViewDialog::StopRobotPlay()
{
    Raise(
        [this] {
            if (m_events) m_events->OnStopRobotPlay();
        },
        true);
}

void CQORRobot3dViewDialog::SetMotorAngle(int motorId, int angle)
{
    if (m_panel) m_panel->SetMotorAngle(motorId, angle);
}

void CQORRobot3dViewDialog::SetRobotConnected(bool connected)
{
    m_robotConnected = connected;
    if (m_panel) m_panel->SetRobotConnected(connected);
}

// On failure the sizes are set to 0 along with the null result; either size pointer may be null in
// that case.
unsigned char* CQORRobot3dViewDialog::GetViewportPixels(int* width, int* height)
{
    // OpenGL belongs to the user-interface thread.
    unsigned char* pixels =
        m_ownsRenderer && onUserInterfaceThread() ? GetViewPortDate(width, height) : nullptr;
    if (!pixels) {
        if (width) *width = 0;
        if (height) *height = 0;
    }
    return pixels;
}

void CQORRobot3dViewDialog::PlayRotation(int axisCode, float angle, const char* motorName, int timeMs)
{
    PlaySetRotation1(axisCode, angle, motorName, timeMs);
}

// Called on the caller's thread, without Raise: only events for the sink need the change of
// thread.
void CQORRobot3dViewDialog::ManualRotation(int axisCode, float angle, const char* motorName, int timeMs)
{
    ManualSetRotation1(axisCode, angle, motorName, timeMs);
}

void CQORRobot3dViewDialog::OnMotorAngleChanged(int motorId, int angle, int timeMs)
{
    Raise(
        [this, motorId, angle, timeMs] {
            if (m_events) m_events->OnMotorAngleChanged(motorId, angle, timeMs);
            if (m_panel) m_panel->ShowAngle(angle);
        },
        false);
}

void CQORRobot3dViewDialog::OnReadMotorAngle(int motorId)
{
    Raise(
        [this, motorId] {
            if (m_events) m_events->OnReadMotorAngle(motorId);
        },
        false);
}

void CQORRobot3dViewDialog::OnAllMotorAnglesChanged(const int* angles, int timeMs)
{
    // The event runs after this call has returned, when the caller's array may be gone. The caller
    // must supply kRobotMotorCount angles.
    std::array<int, kRobotMotorCount> copy{};
    std::copy(angles, angles + kRobotMotorCount, copy.begin());
    Raise(
        [this, copy, timeMs] {
            if (m_events) m_events->OnAllMotorAnglesChanged(copy.data(), timeMs);
        },
        true);
}

// An event run at once does not wait for those already queued, so order is kept only among queued
// events.
void CQORRobot3dViewDialog::Raise(std::function<void()> event, bool alwaysQueued)
{
    if (!alwaysQueued && onUserInterfaceThread()) {
        event();
        return;
    }
    {
        std::lock_guard lock(m_queueMutex);
        m_queue.push_back(std::move(event));
    }
    // Each queued event posts its own message, but the first one handled takes the whole queue: of
    // three events raised together, all run on the first message and the other two find nothing.
    if (!qor::PostMessage(m_hwnd.load(), kMsgSinkEvents, 0, 0)) {
        // No window, so nobody to deliver to.
        std::lock_guard lock(m_queueMutex);
        m_queue.clear();
    }
}

void CQORRobot3dViewDialog::DeliverQueued()
{
    std::deque<std::function<void()>> batch;
    {
        // The queue is swapped out so that events run without the lock; an event that calls Raise
        // would otherwise lock the mutex twice. What it queues waits for the next message.
        std::lock_guard lock(m_queueMutex);
        batch.swap(m_queue);
    }
    for (auto& event : batch)
        event();
}
