/*
 * Keeps one motor's servo angle in an atomic and sends each change two ways: to the hidden
 * widgets, and, where the model should turn, to the notify interface. Button steps change the
 * angle through ApplyAngle first and report it afterwards. Holding a button feeds the same step
 * path from window timers. Create supplies the notify pointer, the window handle and the thread
 * that setCurrent compares against.
 */
#include "view3d/robot3dview/motor_item_dialog.h"

#include "platform/message.h"
#include "uibase/resources.h"
#include "view3d/robot3dview/robot_view_control.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QThread>
#include <QWidget>

namespace
{
// Posted to the item's window when its angle changed on another thread.
constexpr UINT kMsgShowAngle = WM_USER + 1;
} // namespace

// m_current reads m_motor, not the moved-from parameter; this works because m_motor is declared
// before it in the class.
CQORRobotMotorItemDialog::CQORRobotMotorItemDialog(PanelMotor motor)
    : m_motor(std::move(motor)), m_current(m_motor.initAngle)
{
}

// The pointer is already null when the parent has deleted the window, and deleting null does
// nothing.
CQORRobotMotorItemDialog::~CQORRobotMotorItemDialog()
{
    delete m_window.data();
}

bool CQORRobotMotorItemDialog::Create(QWidget* parent, IQORRobotViewControlNotify* notify)
{
    m_notify = notify;
    auto* w = new QWidget(parent);
    if (!qor::buildFromTemplate(w, IDD)) {
        delete w;
        return false;
    }
    w->setAttribute(Qt::WA_NoSystemBackground); // never shown, never painted
    m_window = w;
    m_uiThread = w->thread();
    m_slider = qobject_cast<QSlider*>(qor::GetDlgItem(w, IDC_SLIDER));
    m_angle = qobject_cast<QLineEdit*>(qor::GetDlgItem(w, IDC_ANGLE));
    if (m_slider) {
        // The slider clamps to this range but m_current does not: an angle of 250 leaves the
        // slider at 240 while the text shows 250.
        m_slider->setRange(0, kMaxAngle);
        m_slider->setTickInterval(1);
        m_slider->hide();
    }
    if (m_angle) m_angle->setReadOnly(true);
    for (bool up : {true, false}) {
        auto* b = qobject_cast<QPushButton*>(qor::GetDlgItem(w, up ? IDC_UP : IDC_DOWN));
        if (!b) continue;
        b->setIcon(qor::loadIcon(up ? IDI_UP : IDI_DOWN));
        // With w as context the connection ends with the window, so no button signal outlives it.
        QObject::connect(b, &QPushButton::pressed, w, [this, up] { PressStep(up); });
        QObject::connect(b, &QPushButton::released, w, [this, up] { StopRepeat(up); });
    }
    qor::MessageWindow* mw = qor::messageWindow(w);
    mw->on(WM_TIMER, [this](WPARAM id, LPARAM) {
        onTimer(id);
        return LRESULT(0);
    });
    mw->on(kMsgShowAngle, [this](WPARAM, LPARAM) {
        // Cleared before the angle is read, so a change that comes later posts again; cleared
        // afterwards, a change made in between could stay undisplayed.
        m_showPosted = false;
        showCurrent();
        return LRESULT(0);
    });
    m_hwnd = mw->hwnd();
    showCurrent();
    w->hide();
    return true;
}

void CQORRobotMotorItemDialog::setCurrent(int angle)
{
    m_current = angle;
    if (m_uiThread && QThread::currentThread() == m_uiThread) {
        showCurrent();
    } else if (!m_showPosted.exchange(true)) {
        // One update in flight is enough: it shows the angle current when it runs.
        if (!qor::PostMessage(m_hwnd.load(), kMsgShowAngle, 0, 0)) m_showPosted = false;
    }
}

void CQORRobotMotorItemDialog::showCurrent()
{
    const int angle = m_current.load();
    if (m_slider) m_slider->setValue(angle);
    if (m_angle) m_angle->setText(QString::number(angle));
}

// The bounds 0 and kMaxAngle are not applied here. With offset -30, angle 120 is stored and shown
// as 120 while the model is turned to 90.
void CQORRobotMotorItemDialog::ApplyAngle(int angle, int timeMs)
{
    setCurrent(angle);
    if (m_notify)
        m_notify->ManualRotation(m_motor.axisCode(), float(angle + m_motor.offset), m_motor.modelName.c_str(),
                                 timeMs);
}

void CQORRobotMotorItemDialog::PlayAngle(int angle, int timeMs)
{
    setCurrent(angle);
    if (m_notify)
        m_notify->PlayRotation(m_motor.axisCode(), float(angle + m_motor.offset), m_motor.modelName.c_str(),
                               timeMs);
}

// The hidden slider mirrors the current angle; the atomic is read so that an update still on
// its way to the window cannot hand back an older angle.
void CQORRobotMotorItemDialog::StepUp()
{
    // Read once, so the angle applied and the angle reported agree even if another thread changes
    // m_current in between.
    const int p = m_current.load();
    if (p >= kMaxAngle) return;
    ApplyAngle(p + 1);
    if (m_notify) m_notify->OnMotorAngleChanged(m_motor.id, p + 1, 0);
}

void CQORRobotMotorItemDialog::StepDown()
{
    const int p = m_current.load();
    if (p < 1) return;
    ApplyAngle(p - 1);
    if (m_notify) m_notify->OnMotorAngleChanged(m_motor.id, p - 1, 0);
}

void CQORRobotMotorItemDialog::SetFromSlider(int angle)
{
    ApplyAngle(angle);
    if (m_notify) m_notify->OnMotorAngleChanged(m_motor.id, angle, 0);
}

// Without a notify interface even the stored angle stays as it is, unlike ResetQuietly. The turn
// itself uses ApplyAngle's default of 200.
void CQORRobotMotorItemDialog::ResetToInitial()
{
    if (!m_notify) return;
    ApplyAngle(m_motor.initAngle);
    m_notify->OnMotorAngleChanged(m_motor.id, m_motor.initAngle, 2000);
}

void CQORRobotMotorItemDialog::RequestRead()
{
    if (m_notify) m_notify->OnReadMotorAngle(m_motor.id);
}

void CQORRobotMotorItemDialog::ResetQuietly()
{
    setCurrent(m_motor.initAngle);
}

void CQORRobotMotorItemDialog::PressStep(bool up)
{
    up ? StepUp() : StepDown();
    StartRepeat(up);
}

void CQORRobotMotorItemDialog::StartRepeat(bool up)
{
    qor::SetTimer(m_hwnd.load(), up ? TIMER_UP_DELAY : TIMER_DOWN_DELAY, kRepeatDelayMs);
}

// Both timers are stopped because the release may come during the delay or during the repeat.
void CQORRobotMotorItemDialog::StopRepeat(bool up)
{
    const HWND hwnd = m_hwnd.load();
    qor::KillTimer(hwnd, up ? TIMER_UP_DELAY : TIMER_DOWN_DELAY);
    qor::KillTimer(hwnd, up ? TIMER_UP_REPEAT : TIMER_DOWN_REPEAT);
}

// The delay timer is left running when it fires; the first repeat tick, 80 ms later, stops it well
// before its next 500 ms are up. A button pressed at 0 thus steps at 0, then at about 580, 660 and
// 740 ms.
void CQORRobotMotorItemDialog::onTimer(UINT_PTR id)
{
    const HWND hwnd = m_hwnd.load();
    switch (id) {
    case TIMER_UP_DELAY:
        qor::SetTimer(hwnd, TIMER_UP_REPEAT, kRepeatMs);
        break;
    case TIMER_DOWN_DELAY:
        qor::SetTimer(hwnd, TIMER_DOWN_REPEAT, kRepeatMs);
        break;
    case TIMER_UP_REPEAT:
        qor::KillTimer(hwnd, TIMER_UP_DELAY);
        StepUp();
        break;
    case TIMER_DOWN_REPEAT:
        qor::KillTimer(hwnd, TIMER_DOWN_DELAY);
        StepDown();
        break;
    default:
        break;
    }
}
