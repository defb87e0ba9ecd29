/*
 * Builds the panel window from its template and routes buttons, slider and timers to the motor
 * items, which do the turning and reporting. A map keyed by motor id owns the items; a vector of
 * plain pointers beside it serves walks over the whole set. User input acts on the selected motor,
 * whose id SetMotorAngle stores and which is looked up afresh at each use, so an id outside the
 * table finds nothing. Poses ignore the selection: applyPose decodes a frame, drives the named
 * motors and reports one array. LoadMotors expects Create to have run, since it hands the panel's
 * window and notify pointer to the motors.
 */
#include "view3d/robot3dview/robot_view_control_impl.h"

#include "common/motor_angle_frame.h"
#include "common/motor_angle_frame_io.h"
#include "platform/message.h"
#include "uibase/language.h"
#include "uibase/resources.h"
#include "view3d/robot3dview/motor_item_dialog.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>
#include <QWidget>

#include <new>

namespace
{

// The panel's window: lays its controls out whenever it is resized.
class PanelWindow : public QWidget
{
public:
    PanelWindow(CQORRobotViewControlImpl* owner, QWidget* parent) : QWidget(parent), m_owner(owner) {}

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        QWidget::resizeEvent(e);
        m_owner->LayoutControls();
    }

private:
    // Not owned; the owner deletes this window from its destructor body, while its own members
    // still exist.
    CQORRobotViewControlImpl* m_owner;
};

// Both ends are included: (7, 16) gives ten ids, and (1, 0) gives none, which is what read-all
// gets without motors.
std::vector<int> idRange(int first, int last)
{
    std::vector<int> ids;
    for (int id = first; id <= last; ++id)
        ids.push_back(id);
    return ids;
}

// The fallback of 1600 equals the divisor in LayoutControls, so without a screen the widths come
// out unscaled as 78, 26 and 176.
int screenWidth()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 1600;
}

} // namespace

// On failure *out is left as it was. The caller ends the panel with Release, because the
// interface's destructor is protected.
bool CreateRobotViewControl(IQORRobotViewControl** out)
{
    auto* panel = new (std::nothrow) CQORRobotViewControlImpl;
    if (!panel) return false;
    *out = panel;
    return true;
}

// Defined here because the header only forward-declares the motor item, and the map of unique_ptr
// needs the complete type.
CQORRobotViewControlImpl::CQORRobotViewControlImpl() = default;

// The list goes before the map because its pointers refer to the map's items. If a parent has
// already destroyed the window, the QPointer is null and the delete does nothing.
CQORRobotViewControlImpl::~CQORRobotViewControlImpl()
{
    m_itemList.clear();
    m_items.clear(); // the motors' windows first: they are children of the panel's
    delete m_window.data();
}

bool CQORRobotViewControlImpl::Create(QWidget* parent, IQORRobotViewControlNotify* notify)
{
    m_notify = notify;
    auto* w = new PanelWindow(this, parent);
    // On failure the half-built window is deleted before m_window is set, so GetCWnd has no dead
    // window to return.
    if (!qor::buildFromTemplate(w, IDD)) {
        delete w;
        return false;
    }
    // Set before the calls at the end of Create: enableMotorControls and LayoutControls find their
    // controls through m_window.
    m_window = w;
    const struct {
        int id;
        const char* text;
    } texts[] = {
        {IDC_READ_HEAD, "IDC_BTN_3DCONTROL_HEAD_READ"},
        {IDC_READ_ARMS, "IDC_BTN_3DCONTROL_HAND_READ"},
        {IDC_READ_LEGS, "IDC_BTN_3DCONTROL_LEG_READ"},
        {IDC_READ_ALL, "IDC_BTN_3DCONTROL_READ"},
        {IDC_RESET, "IDC_BTN_RESET"},
        {IDC_POWER_DOWN, "IDC_BTN_LOST_POWER"},
    };
    // A control that is absent or of another class gives a null cast and is passed over, so a
    // differing template does not stop the panel.
    for (const auto& t : texts)
        if (auto* b = qobject_cast<QPushButton*>(qor::GetDlgItem(w, t.id)))
            b->setText(language_loadstringa(t.text));
    if (auto* label = qobject_cast<QLabel*>(qor::GetDlgItem(w, IDC_MOTOR_LABEL)))
        label->setText(language_loadstringa("IDC_MOTER_NUM"));
    for (int id : {IDC_MOTOR_ID, IDC_ANGLE})
        if (auto* e = qobject_cast<QLineEdit*>(qor::GetDlgItem(w, id))) {
            e->setReadOnly(true);
            e->setEnabled(false);
        }
    for (int id : kRobotButtons)
        if (QWidget* b = qor::GetDlgItem(w, id)) b->setEnabled(false); // no robot yet
    if (auto* up = qobject_cast<QPushButton*>(qor::GetDlgItem(w, IDC_STEP_UP)))
        up->setText(QStringLiteral("+"));
    if (auto* down = qobject_cast<QPushButton*>(qor::GetDlgItem(w, IDC_STEP_DOWN)))
        down->setText(QStringLiteral("-"));
    if (auto* slider = qobject_cast<QSlider*>(qor::GetDlgItem(w, IDC_SLIDER))) {
        // The range must come before the value: a new QSlider ends at 99 and would clamp 120.
        // Connecting after both keeps this setup from reaching onSliderMoved.
        slider->setRange(0, CQORRobotMotorItemDialog::kMaxAngle);
        slider->setTickInterval(1);
        slider->setValue(120);
        // Programmatic moves block the signal: only the user's moves reach the motor.
        QObject::connect(slider, &QSlider::valueChanged, w, [this](int v) { onSliderMoved(v); });
    }

    // The window is the connection's context object, so the handlers are disconnected when it is
    // destroyed.
    auto onClick = [&](int id, auto fn) {
        if (auto* b = qobject_cast<QPushButton*>(qor::GetDlgItem(w, id)))
            QObject::connect(b, &QPushButton::clicked, w, fn);
    };
    // The id list is built at the click, not here, because the motors are loaded after Create; 20
    // motors ask for ids 1 to 20.
    onClick(IDC_READ_ALL, [this] { readBack(IDC_READ_ALL, TIMER_ALL, idRange(1, int(m_itemList.size()))); });
    // The head, arm and leg lists do not overlap and together cover ids 1 to 20 (2 + 8 + 10).
    onClick(IDC_READ_HEAD, [this] { readBack(IDC_READ_HEAD, TIMER_HEAD, {19, 20}); });
    onClick(IDC_READ_ARMS, [this] { readBack(IDC_READ_ARMS, TIMER_ARMS, {1, 2, 3, 4, 5, 6, 17, 18}); });
    onClick(IDC_READ_LEGS, [this] { readBack(IDC_READ_LEGS, TIMER_LEGS, idRange(7, 16)); });
    onClick(IDC_RESET, [this] { reset(); });
    // These act when the left button goes down, and the step buttons repeat while it is held.
    if (auto* b = qobject_cast<QPushButton*>(qor::GetDlgItem(w, IDC_POWER_DOWN)))
        QObject::connect(b, &QPushButton::pressed, w, [this] {
            // This goes straight to the motor and not through readBack, so power-down never enters
            // m_pausedButtons and has no pause.
            if (CQORRobotMotorItemDialog* it = selectedItem()) it->RequestRead();
        });
    for (bool up : {true, false}) {
        auto* b = qobject_cast<QPushButton*>(qor::GetDlgItem(w, up ? IDC_STEP_UP : IDC_STEP_DOWN));
        if (!b) continue;
        // The direction is captured by value because the loop variable is gone by the time the
        // button is pressed.
        QObject::connect(b, &QPushButton::pressed, w, [this, up] {
            if (CQORRobotMotorItemDialog* it = selectedItem()) it->PressStep(up);
        });
        QObject::connect(b, &QPushButton::released, w, [this, up] {
            if (CQORRobotMotorItemDialog* it = selectedItem()) it->StopRepeat(up);
        });
    }

    // The panel's SetTimer calls use this window's handle, so their ticks arrive at this handler.
    // Returning 0 marks the message as handled.
    qor::MessageWindow* mw = qor::messageWindow(w);
    mw->on(WM_TIMER, [this](WPARAM id, LPARAM) {
        onTimer(id);
        return LRESULT(0);
    });
    m_hwnd = mw->hwnd();
    // With m_selected still -1 this disables the slider and the step buttons.
    enableMotorControls();
    LayoutControls();
    if (parent) w->show();
    return true;
}

// Must be the caller's last use of the pointer, since the object deletes itself.
void CQORRobotViewControlImpl::Release()
{
    delete this;
}

QWidget* CQORRobotViewControlImpl::GetCWnd()
{
    return m_window;
}

bool CQORRobotViewControlImpl::LoadMotors(const QString& path)
{
    std::vector<PanelMotor> motors;
    // A failed read returns before anything is changed, so motors from an earlier load stay.
    if (!ReadPanelMotors(path.toStdString(), &motors)) return false;
    for (PanelMotor& m : motors) {
        if (m_items.count(m.id)) continue; // a motor loaded before keeps its id
        auto item = std::make_unique<CQORRobotMotorItemDialog>(std::move(m));
        // The plain pointer stays valid after the move and as the map grows, because the item
        // itself does not change address.
        CQORRobotMotorItemDialog* it = item.get();
        m_items.emplace(it->id(), std::move(item));
        // A motor whose window cannot be built is still listed below, so poses and resets reach
        // it.
        if (it->Create(m_window, m_notify)) {
            QWidget* iw = it->window();
            // The list does not hold this motor yet, so its size is the motor's index: the third
            // one sits at twice the window width.
            iw->move(int(m_itemList.size()) * iw->width(), 0);
            iw->hide();
        }
        m_itemList.push_back(it);
    }
    // The id selected earlier may have gained its motor through this load.
    enableMotorControls();
    return true;
}

void CQORRobotViewControlImpl::ResetAngles()
{
    for (CQORRobotMotorItemDialog* it : m_itemList)
        it->ResetQuietly();
}

bool CQORRobotViewControlImpl::GetMotorAngles(char** data, int* length)
{
    MotorAngleFrame frame;
    frame.pairs.reserve(m_itemList.size());
    // Each pair takes 8 bytes after a 4-byte length, so 20 motors make 164 bytes.
    for (const CQORRobotMotorItemDialog* it : m_itemList)
        frame.pairs.push_back({uint32_t(it->id()), int32_t(it->currentAngle())});
    try {
        return qor::records::GetMotorAngleFrameData(frame, data, length);
    } catch (const std::bad_alloc&) {
        *data = nullptr;
        *length = 0;
        return false;
    }
}

void CQORRobotViewControlImpl::SetMotorAngles(const char* data, int length, int timeMs)
{
    applyPose(data, length, timeMs, PoseKind::Set);
}

void CQORRobotViewControlImpl::ShowMotorAngles(const char* data, int length, int timeMs)
{
    applyPose(data, length, timeMs, PoseKind::Show);
}

void CQORRobotViewControlImpl::PlayMotorAngles(const char* data, int length, int timeMs)
{
    applyPose(data, length, timeMs, PoseKind::Play);
}

// The reported angles are placed by motor id (id k at position k - 1), so that a pose listing
// fewer motors, or listing them in another order, still reaches the right servos; a motor the
// pose does not name reports its current angle, one without a motor 0.
void CQORRobotViewControlImpl::applyPose(const char* data, int length, int timeMs, PoseKind kind)
{
    MotorAngleFrame frame;
    // An undecodable frame ends here: nothing turns and nothing is reported, not even the current
    // angles.
    if (!qor::records::readMotorAngleFrame(data, length, &frame)) return;
    int reported[kRobotMotorCount] = {};
    // Filled before the pairs are applied, so the pose's angles overwrite the current ones. With
    // motor 6 at 90, the pose {3: 100, 1: 50} reports 50, 100 and 90 at indexes 0, 2 and 5.
    for (int id = 1; id <= kRobotMotorCount; ++id)
        if (const CQORRobotMotorItemDialog* it = item(id)) reported[id - 1] = it->currentAngle();
    for (const MotorAnglePair& p : frame.pairs) {
        // Checked while still unsigned, because a larger id would not fit in the int used as the
        // map's key.
        if (p.motorId > uint32_t(INT32_MAX)) continue;
        const int id = int(p.motorId);
        CQORRobotMotorItemDialog* it = item(id);
        if (!it) continue;
        if (kind == PoseKind::Play)
            it->PlayAngle(p.angle, timeMs);
        else
            it->ApplyAngle(p.angle, timeMs);
        // An id above kRobotMotorCount can turn its motor but has no place in the report. When a
        // pose names a motor twice, the later pair wins.
        if (id >= 1 && id <= kRobotMotorCount) reported[id - 1] = p.angle;
    }
    // Sent once, after the turns have been requested, and also when no pair found a motor. For
    // Play it carries the target angles, not those along the way.
    if (kind != PoseKind::Show && m_notify) m_notify->OnAllMotorAnglesChanged(reported, timeMs);
}

void CQORRobotViewControlImpl::SetMotorAngle(int motorId, int angle)
{
    if (auto* e = qobject_cast<QLineEdit*>(qor::GetDlgItem(m_window, IDC_MOTOR_ID)))
        e->setText(QString::number(motorId));
    // Must precede enableMotorControls, which judges by the selected motor. An id outside the
    // table is kept and shown, but leaves the controls disabled.
    m_selected = motorId;
    enableMotorControls();
    ShowAngle(angle);
    if (CQORRobotMotorItemDialog* it = item(motorId)) it->ApplyAngle(angle);
}

// Changes the display and no motor. The box shows the number as given, while the slider holds it
// within its range.
void CQORRobotViewControlImpl::ShowAngle(int angle)
{
    if (!m_window) return;
    if (auto* e = qobject_cast<QLineEdit*>(qor::GetDlgItem(m_window, IDC_ANGLE)))
        e->setText(QString::number(angle));
    showInSlider(angle);
}

void CQORRobotViewControlImpl::showInSlider(int angle)
{
    if (auto* s = qobject_cast<QSlider*>(qor::GetDlgItem(m_window, IDC_SLIDER))) {
        // Without the blocker setValue would emit valueChanged, and onSliderMoved would treat a
        // mere display as the user's move, turning and reporting the motor.
        const QSignalBlocker quiet(s);
        s->setValue(angle);
    }
}

// Uses find because operator[] would insert an empty entry for an unknown id. Pose operations call
// this on their caller's thread, so it must not alter the map.
CQORRobotMotorItemDialog* CQORRobotViewControlImpl::item(int motorId) const
{
    auto it = m_items.find(motorId);
    return it == m_items.end() ? nullptr : it->second.get();
}

void CQORRobotViewControlImpl::SetRobotConnected(bool connected)
{
    m_robotConnected = connected;
    for (int id : kRobotButtons)
        enableRobotButton(id);
}

// Works the state out anew from the stored conditions instead of toggling it, so connection
// changes, the end of a pause and a new selection may come in any order.
void CQORRobotViewControlImpl::enableRobotButton(int buttonId)
{
    // Power-down reads the chosen motor: without one it would do nothing.
    const bool needsMotor = buttonId == IDC_POWER_DOWN;
    if (QWidget* b = qor::GetDlgItem(m_window, buttonId))
        b->setEnabled(m_robotConnected && !m_pausedButtons.count(buttonId) &&
                      (!needsMotor || selectedItem()));
}

void CQORRobotViewControlImpl::enableMotorControls()
{
    const bool chosen = selectedItem() != nullptr;
    for (int id : {IDC_SLIDER, IDC_STEP_DOWN, IDC_STEP_UP})
        if (QWidget* c = qor::GetDlgItem(m_window, id)) c->setEnabled(chosen);
    enableRobotButton(IDC_POWER_DOWN);
}

void CQORRobotViewControlImpl::readBack(int buttonId, UINT_PTR timerId, const std::vector<int>& motorIds)
{
    // Recorded as well as disabled: SetRobotConnected recomputes the button, and without this
    // entry it would enable it again within the pause.
    m_pausedButtons.insert(buttonId);
    if (QWidget* b = qor::GetDlgItem(m_window, buttonId)) b->setEnabled(false);
    if (m_notify)
        for (int id : motorIds)
            m_notify->OnReadMotorAngle(id);
    qor::SetTimer(m_hwnd, timerId, kButtonPauseMs);
}

void CQORRobotViewControlImpl::reset()
{
    // Reset is not among kRobotButtons, so no connection change touches it and it needs no entry
    // in m_pausedButtons.
    if (QWidget* b = qor::GetDlgItem(m_window, IDC_RESET)) b->setEnabled(false);
    for (CQORRobotMotorItemDialog* it : m_itemList)
        it->ResetToInitial();
    qor::SetTimer(m_hwnd, TIMER_RESET, kButtonPauseMs);
}

void CQORRobotViewControlImpl::onTimer(UINT_PTR id)
{
    int button = 0;
    switch (id) {
    case TIMER_RESET:
        button = IDC_RESET;
        break;
    case TIMER_HEAD:
        button = IDC_READ_HEAD;
        break;
    case TIMER_ARMS:
        button = IDC_READ_ARMS;
        break;
    case TIMER_LEGS:
        button = IDC_READ_LEGS;
        break;
    case TIMER_ALL:
        button = IDC_READ_ALL;
        break;
    default:
        return;
    }
    // The pause is over at the first tick, so the timer is stopped there. Unknown ids have
    // returned above with their timers untouched.
    qor::KillTimer(m_hwnd, id);
    if (button == IDC_RESET) {
        if (QWidget* b = qor::GetDlgItem(m_window, button)) b->setEnabled(true);
        return;
    }
    // Erase first, since enableRobotButton consults the set. If the robot has gone meanwhile, the
    // button stays disabled until it is connected again.
    m_pausedButtons.erase(button);
    enableRobotButton(button);
}

void CQORRobotViewControlImpl::onSliderMoved(int value)
{
    if (!m_notify) return;
    if (CQORRobotMotorItemDialog* it = selectedItem()) it->SetFromSlider(value);
}

// Positions follow from the screen width and the read-all button's height; the window's own size
// plays no part.
void CQORRobotViewControlImpl::LayoutControls()
{
    QWidget* w = m_window;
    QWidget* readAll = qor::GetDlgItem(w, IDC_READ_ALL);
    if (!readAll) return; // nothing is laid out before the read-all button exists
    const int screen = screenWidth();
    // Multiplying first matters, as 78 / 1600 is 0 in integers. A 1920 pixel screen gives W = 93,
    // S = 31 and L = 211, fractions dropped.
    const int W = screen * 78 / 1600, S = screen * 26 / 1600, L = screen * 176 / 1600;
    const int h = readAll->height();
    // A width or height of -1 keeps the control's present one.
    auto place = [w](int id, int x, int y, int width = -1, int height = -1) {
        if (QWidget* c = qor::GetDlgItem(w, id))
            c->setGeometry(x, y, width < 0 ? c->width() : width, height < 0 ? c->height() : height);
    };
    place(IDC_READ_HEAD, 25, 25, W, h);
    place(IDC_READ_ARMS, W + 55, 25, W, h);
    place(IDC_READ_LEGS, 2 * W + 85, 25, W, h);
    place(IDC_READ_ALL, 25, h + 45, W, h);
    place(IDC_RESET, 2 * W + 85, h + 45, W, h);
    place(IDC_MOTOR_LABEL, 25, 2 * h + 75);
    place(IDC_MOTOR_ID, 90, 2 * h + 75);
    place(IDC_POWER_DOWN, 2 * W + 85, 2 * h + 75, W, 24);
    place(IDC_ANGLE, 25, 2 * h + 115);
    place(IDC_STEP_DOWN, 88, 2 * h + 115, S, 24);
    // One pixel separates the slider from the buttons beside it. At 1920 the minus button spans 88
    // to 119, the slider starts at 120 and the plus button at 332.
    place(IDC_SLIDER, S + 89, 2 * h + 115, L, 24);
    place(IDC_STEP_UP, L + S + 90, 2 * h + 115, S, 24);
}
