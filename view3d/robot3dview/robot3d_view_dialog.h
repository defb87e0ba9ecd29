// The 3D view (QORRobot3DView): a child dialog (template 17000) that shows the renderer window
// of FbxRender, pumps freeglut's event loop on a timer of the user-interface thread, relays the
// renderer's messages, owns the motor-angle panel and reports to the view's event sink.
//
// Rules:
// - The interface's operations run on the user-interface thread, except PlayMotorAngles,
//   StopRobotPlay and ShowMotorAngles, which may run on any thread (the motion editor's tick
//   and picture threads).
// - The sink is called on the user-interface thread only: OnAllMotorAnglesChanged (with a
//   copy of the angles) and OnStopRobotPlay are always posted to it, and so is any event raised
//   on another thread.
// - The object outlives its window: when the window goes with its parent, the renderer is
//   closed with it and the view keeps answering (without a window) until Release.
#pragma once

#include "common/qor_types.h"
#include "common/robot3d_view.h"
#include "view3d/robot3dview/renderer_host.h"
#include "view3d/robot3dview/robot_view_control.h"

#include <QPointer>
#include <QWidget>

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

// Posted once by the pump when the model has loaded; wParam and lParam 0.
constexpr UINT WM_MSG_MODEL_LOADED = 2148; // 0x864

class CQORRobot3dViewDialog final : public IQORRobot3dView, public IQORRobotViewControlNotify
{
public:
    enum { IDD = 17000 };
    // The pump steps freeglut every 10 ms until the model has loaded, then every 100 ms.
    enum { TIMER_PUMP = 1 };
    static constexpr UINT kPumpLoadingMs = 10;
    static constexpr UINT kPumpMs = 100;

    CQORRobot3dViewDialog();

    // IQORRobot3dView
    bool Create(QWidget* parent, IQORRobot3dViewEvent* events) override;
    bool Release() override;
    QWidget* GetCWnd() override;
    QWidget* GetControlPanelWnd() override;
    bool GetMotorAngles(char** data, int* length) override;
    void SetMotorAngles(const char* data, int length, int timeMs) override;
    void ShowMotorAngles(const char* data, int length, int timeMs) override;
    void PlayMotorAngles(const char* data, int length, int timeMs) override;
    void StopRobotPlay() override;
    void SetMotorAngle(int motorId, int angle) override;
    unsigned char* GetViewportPixels(int* width, int* height) override;
    void SetRobotConnected(bool connected) override;

    // IQORRobotViewControlNotify
    void PlayRotation(int axisCode, float angle, const char* motorName, int timeMs) override;
    void Reserved(int, int, int, int, int) override {}
    void OnMotorAngleChanged(int motorId, int angle, int timeMs) override;
    void ManualRotation(int axisCode, float angle, const char* motorName, int timeMs) override;
    void OnReadMotorAngle(int motorId) override;
    void OnAllMotorAnglesChanged(const int* angles, int timeMs) override;

    // The renderer window inside the dialog (for tests, and for input that needs it).
    const RendererHost& renderer() const { return m_renderer; }
    IQORRobotViewControl* panel() const { return m_panel; }
    // The window's message handle (null without a window).
    HWND hwnd() const { return m_hwnd.load(); }

    // The window's resize, destruction (see the window class in the source).
    void OnSize(int width, int height);
    void OnWindowDestroyed();

private:
    ~CQORRobot3dViewDialog();
    bool OnInitDialog();
    void OnPumpTimer();
    void CloseRenderer();
    // Runs event (which calls the sink) on the user-interface thread: at once when called there
    // and not always queued, else queued and posted to the window's thread.
    void Raise(std::function<void()> event, bool alwaysQueued);
    void DeliverQueued();

    QPointer<QWidget> m_window;
    std::atomic<HWND> m_hwnd{nullptr};
    std::string m_modelPath;      // UTF-8, the file system's encoding
    std::string m_motorTablePath; // likewise
    RendererHost m_renderer;
    bool m_ownsRenderer = false; // InitFbxPlay succeeded for this view
    bool m_modelLoaded = false;
    IQORRobotViewControl* m_panel = nullptr;
    IQORRobot3dViewEvent* m_events = nullptr;
    bool m_robotConnected = false; // handed to the panel when it is made

    std::mutex m_queueMutex;
    std::deque<std::function<void()>> m_queue;
};
