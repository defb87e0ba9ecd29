// The motor-angle control panel (template 17001): the motors of the motor table, one selected
// motor shown with its id, its angle, a slider and step buttons, and the read-back, reset and
// power-down buttons. See robot_view_control.h for the threads.
#pragma once

#include "common/qor_types.h"
#include "view3d/robot3dview/robot_view_control.h"

#include <QPointer>

#include <map>
#include <set>
#include <memory>
#include <vector>

class CQORRobotMotorItemDialog;
class QPushButton;
class QSlider;
class QLineEdit;

class CQORRobotViewControlImpl final : public IQORRobotViewControl
{
public:
    enum {
        IDD = 17001,
        IDC_READ_HEAD = 10090,
        IDC_READ_ARMS = 10030,
        IDC_READ_LEGS = 10079,
        IDC_READ_ALL = 10026,
        IDC_RESET = 10016,
        IDC_POWER_DOWN = 10110,
        IDC_MOTOR_LABEL = 10143,
        IDC_MOTOR_ID = 10113,
        IDC_ANGLE = 10017,
        IDC_SLIDER = 10094,
        IDC_STEP_UP = 10111,
        IDC_STEP_DOWN = 10112,
    };
    // Each button that is disabled for a second has a timer of its own.
    enum { TIMER_RESET = 80, TIMER_HEAD = 90, TIMER_ARMS = 100, TIMER_LEGS = 110, TIMER_ALL = 120 };
    static constexpr int kButtonPauseMs = 1000;
    // The buttons that ask the robot: disabled while no robot is connected.
    static constexpr int kRobotButtons[] = {IDC_READ_HEAD, IDC_READ_ARMS, IDC_READ_LEGS, IDC_READ_ALL,
                                            IDC_POWER_DOWN};

    CQORRobotViewControlImpl();
    ~CQORRobotViewControlImpl();

    bool Create(QWidget* parent, IQORRobotViewControlNotify* notify) override;
    void Release() override;
    QWidget* GetCWnd() override;
    bool LoadMotors(const QString& path) override;
    void ResetAngles() override;
    bool GetMotorAngles(char** data, int* length) override;
    void SetMotorAngles(const char* data, int length, int timeMs) override;
    void SetMotorAngle(int motorId, int angle) override;
    void ShowMotorAngles(const char* data, int length, int timeMs) override;
    void PlayMotorAngles(const char* data, int length, int timeMs) override;
    void ShowAngle(int angle) override;
    void SetRobotConnected(bool connected) override;

    // For tests: the motors in id order, and the selected motor id (-1: none).
    const std::vector<CQORRobotMotorItemDialog*>& motors() const { return m_itemList; }
    int selectedMotor() const { return m_selected; }

    // Lays the controls out for the window's size (the panel does it on every resize).
    void LayoutControls();

private:
    enum class PoseKind { Set, Show, Play };
    void applyPose(const char* data, int length, int timeMs, PoseKind kind);
    CQORRobotMotorItemDialog* item(int motorId) const;
    CQORRobotMotorItemDialog* selectedItem() const { return item(m_selected); }
    void readBack(int buttonId, UINT_PTR timerId, const std::vector<int>& motorIds);
    void reset();
    void onTimer(UINT_PTR id);
    void onSliderMoved(int value);
    void showInSlider(int angle);
    // A button that asks the robot: enabled while a robot is connected and its pause is over
    // (power-down also needs a chosen motor).
    void enableRobotButton(int buttonId);
    // The slider and the step buttons act on the chosen motor: enabled once there is one.
    void enableMotorControls();

    std::map<int, std::unique_ptr<CQORRobotMotorItemDialog>> m_items;
    std::vector<CQORRobotMotorItemDialog*> m_itemList; // ascending id order
    IQORRobotViewControlNotify* m_notify = nullptr;
    int m_selected = -1;
    QPointer<QWidget> m_window;
    HWND m_hwnd = nullptr;
    bool m_robotConnected = false;
    std::set<int> m_pausedButtons; // read buttons within their second of pause
};
