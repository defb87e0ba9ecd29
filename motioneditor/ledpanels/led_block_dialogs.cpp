/*
 * Edits one LED block through controls built from a dialog template, and blinks the same LED
 * buttons as a preview. Values flow from m_values to the controls through RefreshControls and
 * UpdateEdits, and back through ReadControls when Add, Modify or Insert is pressed; the host is
 * called only after CheckValues passes. The preview runs on its own thread, which works from a
 * copy of its settings and touches no control: it posts each paint to the window, where
 * PaintPreview changes the icons. The eyes and ears classes supply ids, captions, colour handling
 * and the record format.
 */
#include "motioneditor/ledpanels/led_block_dialogs.h"

#include "common/motion_editor.h"
#include "common/resource_guard.h"
#include "motioneditor/ledpanels/blink_schedule.h"
#include "motioneditor/records/extension_records.h"
#include "platform/message.h"
#include "uibase/language.h"
#include "uibase/message_box.h"
#include "uibase/resources.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QToolButton>

#include <algorithm>
#include <climits>
#include <cstring>

namespace qor::motion
{

namespace
{

// A preview paint, posted to the dialog's window: wParam 1 lit, 0 dark; lParam the left mask,
// the right mask and the colour in its low three bytes.
constexpr UINT WM_LED_PREVIEW_PAINT = WM_USER + 0x181;
constexpr char kIconProperty[] = "qorIconId";
constexpr int kLedIconSize = 12;

// The integer at the start of a text (0 when there is none), held at INT_MAX.
int leadingInt(const QString& text)
{
    // Reads "12a" as 12, and "" or "-5" as 0. The 64-bit value leaves room for one more digit
    // before the limit is applied: 2147483648 becomes 2147483647 instead of overflowing.
    int64_t value = 0;
    for (QChar c : text) {
        // isDigit also accepts digits of other scripts, which lie above '9' and would break the
        // subtraction below.
        if (!c.isDigit() || c.unicode() > '9') break;
        value = std::min<int64_t>(value * 10 + (c.unicode() - '0'), INT_MAX);
    }
    return int(value);
}

// A null control fails every cast, so a caption whose id is not in the template is passed over.
// Radio buttons and push buttons both take the first branch.
void setCaption(QWidget* control, const QString& text)
{
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(text);
    else if (auto* box = qobject_cast<QGroupBox*>(control))
        box->setTitle(text);
}

// The bytes are copied because the array passed in is a temporary of the caller's statement, while
// the record has to outlive it.
int copyOut(const QByteArray& bytes, char** out)
{
    *out = new char[size_t(bytes.size())];
    std::memcpy(*out, bytes.constData(), size_t(bytes.size()));
    return int(bytes.size());
}

} // namespace

CLedBlockDialog::CLedBlockDialog(const Traits& traits, QWidget* parent, ILedBlockDialogHost* host)
    : m_traits(traits), m_host(host)
{
    CQORDllAutolockRes guard;
    auto* window = new QWidget(parent);
    // On failure m_window and m_hwnd stay null. The constructor cannot return an error, so a null
    // GetCWnd() is how the maker learns of it.
    if (!qor::buildFromTemplate(window, traits.templateId)) {
        delete window;
        return;
    }
    m_window = window;
    // The handle is kept in a member so that the preview thread can post to it without touching
    // the widget.
    m_hwnd = qor::messageWindow(window)->hwnd();
    qor::messageWindow(window)->on(WM_LED_PREVIEW_PAINT, [this](WPARAM lit, LPARAM leds) {
        PaintPreview(lit != 0, BYTE(leds & 0xFF), BYTE((leds >> 8) & 0xFF), BYTE((leds >> 16) & 0xFF));
        return LRESULT(0);
    });
}

CLedBlockDialog::~CLedBlockDialog()
{
    // The thread must have ended before the window and the members used by Run go away.
    StopPreviewThread();
    // m_window is a QPointer: if the parent window has already destroyed this one, it is null and
    // the delete does nothing.
    delete m_window.data();
}

QWidget* CLedBlockDialog::GetCWnd()
{
    return m_window.data();
}

// The dialog must have been created with new, and the caller must not use its pointer afterwards.
void CLedBlockDialog::Release()
{
    StopPreview();
    delete this;
}

QToolButton* CLedBlockDialog::LedButton(bool right, int k) const
{
    // Without the range check an index would run into the other side: k = 9 on the left gives
    // 10040, which is LED 1 on the right.
    if (k < 1 || k > 8) return nullptr;
    return qobject_cast<QToolButton*>(qor::GetDlgItem(m_window, IDC_LED_FIRST - 1 + k + (right ? 8 : 0)));
}

QComboBox* CLedBlockDialog::BrightnessList() const
{
    return qobject_cast<QComboBox*>(qor::GetDlgItem(m_window, IDC_BRIGHTNESS));
}

QLineEdit* CLedBlockDialog::Edit(int id) const
{
    return qobject_cast<QLineEdit*>(qor::GetDlgItem(m_window, id));
}

QPushButton* CLedBlockDialog::Button(int id) const
{
    return qobject_cast<QPushButton*>(qor::GetDlgItem(m_window, id));
}

UINT CLedBlockDialog::IconIdOf(const QWidget* control)
{
    return control ? control->property(kIconProperty).toUInt() : 0;
}

void CLedBlockDialog::SetIcon(QToolButton* button, UINT id)
{
    // Id 0 keeps both the icon and the recorded id. A lit eye button therefore keeps its old icon
    // when the colour is outside 1 to 7.
    if (!button || id == 0) return;
    button->setIcon(qor::loadIcon(id)); // a missing icon leaves the button without one
    // A QIcon does not tell which resource it came from, so the id is stored on the button for
    // IconIdOf to read back.
    button->setProperty(kIconProperty, id);
}

void CLedBlockDialog::ShowLedIcon(QToolButton* button)
{
    SetIcon(button, LitIconId(m_values.leds.colour));
}

// --- opening ---

void CLedBlockDialog::OnInitDialog()
{
    if (!m_window) return;
    for (int i = 0; i < m_traits.textCount; ++i)
        setCaption(qor::GetDlgItem(m_window, m_traits.texts[i].id),
                   language_loadstringa(m_traits.texts[i].name));
    // The pattern also accepts an empty edit, which ReadControls turns into 0. A validator
    // restricts typing only; text put in with setText is not filtered.
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), m_window);
    for (int id : {m_traits.runEdit, m_traits.stopEdit, m_traits.brightEdit, m_traits.darkEdit})
        if (QLineEdit* edit = Edit(id)) edit->setValidator(digits);
    for (bool right : {false, true})
        for (int k = 1; k <= 8; ++k) {
            QToolButton* button = LedButton(right, k);
            if (!button) continue;
            button->setCheckable(true);
            button->setAutoRaise(false);
            button->setToolButtonStyle(Qt::ToolButtonIconOnly);
            button->setIconSize(QSize(kLedIconSize, kLedIconSize));
            button->setToolTip(QString::number(k));
            connect(button, &QToolButton::clicked, this, [this, button] { OnLedClicked(button); });
        }
    if (QComboBox* brightness = BrightnessList())
        for (int i = 0; i <= 9; ++i)
            brightness->addItem(QString::number(i));
    // Adds nothing for the ears, whose class keeps the empty base version.
    OnInitColours();
    // The Add button has its own id in each dialog, while Modify and Insert share theirs.
    if (QPushButton* add = Button(m_traits.addId))
        connect(add, &QPushButton::clicked, this, [this] { OnAdd(); });
    if (QPushButton* modify = Button(IDC_BTN_MODIFY))
        connect(modify, &QPushButton::clicked, this, [this] { OnModify(); });
    if (QPushButton* insert = Button(IDC_BTN_INSERT))
        connect(insert, &QPushButton::clicked, this, [this] { OnInsert(); });
    UpdateEdits();
    RefreshControls();
}

// --- values and controls ---

void CLedBlockDialog::SetBlockTimes(int runTime, int stopTime, const QString& description)
{
    // Only the values change here. The window shows them after UpdateEdits, which fills the time
    // edits, and RefreshControls, which leaves those edits alone.
    m_values.runTime = runTime;
    m_values.stopTime = stopTime;
    m_values.description = description;
}

void CLedBlockDialog::UpdateEdits()
{
    const auto put = [this](int id, const QString& text) {
        if (QLineEdit* edit = Edit(id)) edit->setText(text);
    };
    put(m_traits.brightEdit, QString::number(m_values.leds.brightTime));
    put(m_traits.darkEdit, QString::number(m_values.leds.darkTime));
    put(m_traits.runEdit, QString::number(m_values.runTime));
    put(m_traits.stopEdit, QString::number(m_values.stopTime));
    put(m_traits.descriptionEdit, m_values.description);
}

void CLedBlockDialog::RefreshControls()
{
    if (!m_window) return;
    for (bool right : {false, true}) {
        const BYTE mask = right ? m_values.leds.rightMask : m_values.leds.leftMask;
        for (int k = 1; k <= 8; ++k) {
            QToolButton* button = LedButton(right, k);
            if (!button) continue;
            const bool lit = mask & (1u << (k - 1));
            // setChecked does not emit clicked, so OnLedClicked does not run and the icon has to
            // be set here as well.
            button->setChecked(lit);
            if (lit)
                ShowLedIcon(button);
            else
                SetIcon(button, IDI_LED_OFF);
        }
    }
    // A brightness of 10 or more clears the choice in the list. ReadControls turns an empty choice
    // into 255, so that value survives a round trip through the controls.
    if (QComboBox* brightness = BrightnessList())
        brightness->setCurrentIndex(m_values.leds.brightness < 10 ? m_values.leds.brightness : -1);
    RefreshColour();
    if (QLineEdit* edit = Edit(m_traits.descriptionEdit)) edit->setText(m_values.description);
}

void CLedBlockDialog::ReadControls()
{
    const auto number = [this](int id) {
        const QLineEdit* edit = Edit(id);
        return edit ? leadingInt(edit->text()) : 0;
    };
    if (const QLineEdit* edit = Edit(m_traits.descriptionEdit)) m_values.description = edit->text();
    m_values.runTime = number(m_traits.runEdit);
    m_values.stopTime = number(m_traits.stopEdit);
    m_values.leds.brightTime = number(m_traits.brightEdit);
    m_values.leds.darkTime = number(m_traits.darkEdit);
    for (bool right : {false, true}) {
        BYTE mask = 0;
        // Builds the mask bit by bit: with only LEDs 1 and 3 checked it becomes 0x04, then 0x05. A
        // missing button counts as dark.
        for (int k = 8; k >= 1; --k) {
            const QToolButton* button = LedButton(right, k);
            if (button && button->isChecked()) mask |= BYTE(1u << (k - 1));
        }
        (right ? m_values.leds.rightMask : m_values.leds.leftMask) = mask;
    }
    const QComboBox* brightness = BrightnessList();
    const int index = brightness ? brightness->currentIndex() : -1;
    m_values.leds.brightness = index < 0 ? BYTE(255) : BYTE(index);
    ReadColour();
}

// The controls are read into m_values before the check, so the values have changed even when it
// fails and the host is not called.
bool CLedBlockDialog::CheckValues()
{
    ReadControls();
    // Only the stored value is limited; the edit keeps the typed number until UpdateEdits runs.
    m_values.runTime = std::min(m_values.runTime, kMaxRunTime);
    // The run time must hold one whole blink: 10 passes with 5 lit and 5 dark, but not with 5 and
    // 6. The sum is taken in 64 bits because each time can be as large as INT_MAX.
    if (int64_t(m_values.runTime) >= int64_t(m_values.leds.brightTime) + m_values.leds.darkTime) return true;
    qor::MessageBox(m_window, language_loadstringa("ID_TEXT_ADD_LED_TIP"), QString(), MB_OK);
    return false;
}

void CLedBlockDialog::OnAdd()
{
    if (CheckValues() && m_host) m_host->AddBlockFromDialog();
}

void CLedBlockDialog::OnModify()
{
    if (CheckValues() && m_host) m_host->ModifyBlockFromDialog();
}

void CLedBlockDialog::OnInsert()
{
    if (CheckValues() && m_host) m_host->InsertBlockFromDialog();
}

void CLedBlockDialog::OnLedClicked(QToolButton* button)
{
    // Qt emits clicked after toggling a checkable button, so isChecked() already gives the new
    // state.
    if (button->isChecked())
        ShowLedIcon(button);
    else
        SetIcon(button, IDI_LED_OFF);
}

// --- preview ---

void CLedBlockDialog::StartPreview(BYTE leftMask, BYTE rightMask, BYTE colour, int runTicks, int stopTicks,
                                   int brightTicks, int darkTicks, int msPerTick)
{
    // Held while the old thread is waited for. That cannot deadlock, because Run never takes this
    // mutex.
    std::lock_guard lock(m_previewMutex);
    // The old thread has to end before m_preview is overwritten and m_stop cleared; otherwise it
    // could read half-changed settings or miss its stop request.
    StopPreviewThread();
    m_preview = {runTicks, stopTicks, leftMask, rightMask, colour, brightTicks, darkTicks, msPerTick};
    m_ticksDone = 0;
    // Must come before Start: with the flag still set from the stop above, Run would leave its
    // loop before the first tick.
    m_stop.clear();
    Start();
}

void CLedBlockDialog::StopPreview()
{
    std::lock_guard lock(m_previewMutex);
    StopPreviewThread();
}

// Takes no lock itself, since StartPreview calls it with m_previewMutex held and a std::mutex
// cannot be locked twice by one thread.
void CLedBlockDialog::StopPreviewThread()
{
    // The flag is set first so that Run leaves its loop while Stop waits for the thread.
    m_stop.set();
    Stop();
}

void CLedBlockDialog::Run()
{
    ++m_alive;
    const Preview p = m_preview;
    BlinkSchedule schedule(p.brightTicks, p.darkTicks);
    for (int tick = 0; tick < p.runTicks && !m_stop.isSet(); ++tick) {
        // The wait comes before the tick's paint, so nothing is painted until one tick has passed.
        // Negative lengths are held at 0, as the cast to DWORD would turn -1 into 4294967295 ms. A
        // false result ends the run without counting the tick.
        if (!qor::sleepFor(DWORD(std::max(p.msPerTick, 0)), m_stop)) break;
        const BlinkPaint paint = schedule.Tick();
        if (paint != BlinkPaint::None) {
            const bool lit = paint == BlinkPaint::Light;
            // Packs the paint into one message parameter: left 0x03, right 0x81 and colour 2 give
            // 0x028103. The handler in the constructor unpacks it in the same order. A dark paint
            // needs no masks and sends 0.
            const LPARAM leds = lit ? LPARAM(p.leftMask | (p.rightMask << 8) | (p.colour << 16)) : 0;
            qor::PostMessage(m_hwnd, WM_LED_PREVIEW_PAINT, lit ? 1 : 0, leds);
        }
        ++m_ticksDone;
    }
    --m_alive;
}

// Changes icons only, never check states or m_values, so ReadControls still gives the user's
// choices during a preview. The icons stay as last painted until other code sets them, as
// RefreshControls does.
void CLedBlockDialog::PaintPreview(bool lit, BYTE left, BYTE right, BYTE colour)
{
    for (bool isRight : {false, true}) {
        const BYTE mask = lit ? (isRight ? right : left) : 0;
        for (int k = 1; k <= 8; ++k) {
            QToolButton* button = LedButton(isRight, k);
            if (!button) continue;
            SetIcon(button, mask & (1u << (k - 1)) ? LitIconId(colour) : IDI_LED_OFF);
        }
    }
}

// --- eyes ---

namespace
{

constexpr CLedBlockDialog::Text kEyesTexts[] = {
    {10163, "IDC_EYE_TIME_SETTING"},      {10164, "ID_TEXT_EYE_EXECUTE_TIME"},
    {10165, "ID_TEXT_EYE_PAUSE_TIME"},    {10166, "ID_TEXT_EYE_LED_BRIGHT_TIME"},
    {10167, "ID_TEXT_EYE_LED_DARK_TIME"}, {10168, "ID_TEXT_EYE_FUNCTION_DESCRIPTION"},
    {10169, "ID_TEXT_LEFT_EYE"},          {10170, "ID_TEXT_RIGHT_EYE"},
    {10171, "ID_TEXT_EYE_COLOR"},         {10172, "ID_TEXT_EYE_BRIGHTNESS"},
    {10183, "IDC_BUTTON_EYE_ADD"},        {10026, "IDC_BUTTON_EYE_MODIFY"},
    {10016, "IDC_BUTTON_EYE_INSERT"},     {10048, "IDC_RADIO_RED"},
    {10049, "IDC_RADIO_GREEN"},           {10050, "IDC_RADIO_BLUE"},
    {10211, "IDC_RADIO_YELLOW"},          {10212, "IDC_RADIO_PINK_RED"},
    {10213, "IDC_RADIO_INDIGO"},          {10214, "IDC_RADIO_WHITE"},
};
// The values are matched to the Traits fields by position. The five edits are run, stop, bright,
// dark and description, and their ids do not rise in that order here: run is 10014 but bright is
// 10011.
constexpr CLedBlockDialog::Traits kEyesTraits{CQOREyesLayoutAddBlockDialog::IDD,
                                              CQOREyesLayoutAddBlockDialog::IDC_BTN_ADD,
                                              10014,
                                              10015,
                                              10011,
                                              10012,
                                              10010,
                                              kEyesTexts,
                                              int(std::size(kEyesTexts)),
                                              records::EyesLedRecord::kSize};
// Indexed by colour code minus 1, so colour 1 gives 10076 and colour 3 gives 10075. The order must
// match kColourRadios.
constexpr UINT kColourIcons[7] = {10076, 10078, 10075, 10114, 10115, 10116, 10117};

constexpr CLedBlockDialog::Text kEarsTexts[] = {
    {10155, "IDC_EAR_TIME_SETTING"},      {10153, "ID_TEXT_EAR_EXECUTE_TIME"},
    {10157, "ID_TEXT_EAR_PAUSE_TIME"},    {10161, "ID_TEXT_EAR_LED_BRIGHT_TIME"},
    {10162, "ID_TEXT_EAR_LED_DARK_TIME"}, {10156, "ID_TEXT_EAR_FUNCTION_DESCRIPTION"},
    {10158, "ID_TEXT_LEFT_EAR"},          {10159, "ID_TEXT_RIGHT_EAR"},
    {10160, "ID_TEXT_EAR_BRIGHTNESS"},    {10154, "IDC_BUTTON_EAR_ADD"},
    {10026, "IDC_BUTTON_EAR_MODIFY"},     {10016, "IDC_BUTTON_EAR_INSERT"},
};
constexpr CLedBlockDialog::Traits kEarsTraits{CQOREarsLayoutAddBockDialog::IDD,
                                              CQOREarsLayoutAddBockDialog::IDC_BTN_ADD,
                                              10063,
                                              10064,
                                              10065,
                                              10066,
                                              10067,
                                              kEarsTexts,
                                              int(std::size(kEarsTexts)),
                                              records::EarsLedRecord::kSize};

} // namespace

CQOREyesLayoutAddBlockDialog::CQOREyesLayoutAddBlockDialog(QWidget* parent, ILedBlockDialogHost* host)
    : CLedBlockDialog(kEyesTraits, parent, host)
{
    // Called here and not in the base constructor, where virtual calls would not yet reach this
    // class's OnInitColours, RefreshColour and LitIconId.
    OnInitDialog();
}

UINT CQOREyesLayoutAddBlockDialog::ColourIconId(BYTE colour)
{
    return colour >= 1 && colour <= 7 ? kColourIcons[colour - 1] : 0;
}

QRadioButton* CQOREyesLayoutAddBlockDialog::ColourRadio(int colour) const
{
    if (colour < 1 || colour > 7) return nullptr;
    return qobject_cast<QRadioButton*>(qor::GetDlgItem(m_window, kColourRadios[colour - 1]));
}

void CQOREyesLayoutAddBlockDialog::OnInitColours()
{
    for (int c = 1; c <= 7; ++c)
        if (QRadioButton* radio = ColourRadio(c))
            connect(radio, &QRadioButton::clicked, this, [this, c] { OnColourClicked(BYTE(c)); });
}

void CQOREyesLayoutAddBlockDialog::ReadColour()
{
    // Colour 1 is the fallback when no radio button is checked.
    m_values.leds.colour = 1;
    for (int c = 1; c <= 7; ++c)
        if (const QRadioButton* radio = ColourRadio(c); radio && radio->isChecked()) {
            m_values.leds.colour = BYTE(c);
            return;
        }
}

void CQOREyesLayoutAddBlockDialog::RefreshColour()
{
    const int colour = m_values.leds.colour;
    // A colour outside 1 to 7 leaves the radio buttons as they are, so the next ReadColour takes
    // whichever one is still checked.
    if (colour < 1 || colour > 7) return;
    for (int c = 1; c <= 7; ++c)
        if (QRadioButton* radio = ColourRadio(c)) radio->setChecked(c == colour);
}

void CQOREyesLayoutAddBlockDialog::OnColourClicked(BYTE colour)
{
    // Stored at once, without waiting for Add or Modify, because ShowLedIcon takes the colour from
    // m_values. Only checked buttons are repainted; dark ones look the same in every colour.
    m_values.leds.colour = colour;
    for (bool right : {false, true})
        for (int k = 1; k <= 8; ++k)
            if (QToolButton* button = LedButton(right, k); button && button->isChecked()) ShowLedIcon(button);
}

// Builds from m_values, not from the controls. Edits in the window count only once CheckValues has
// read them, which happens before the host is called.
int CQOREyesLayoutAddBlockDialog::BuildLedRecord(char** out)
{
    records::EyesLedRecord record;
    record.leftMask = m_values.leds.leftMask;
    record.rightMask = m_values.leds.rightMask;
    record.brightness = m_values.leds.brightness;
    record.colour = m_values.leds.colour;
    record.brightTime = uint32_t(m_values.leds.brightTime);
    record.darkTime = uint32_t(m_values.leds.darkTime);
    return copyOut(record.toBytes(), out);
}

// --- ears ---

CQOREarsLayoutAddBockDialog::CQOREarsLayoutAddBockDialog(QWidget* parent, ILedBlockDialogHost* host)
    : CLedBlockDialog(kEarsTraits, parent, host)
{
    OnInitDialog();
}

int CQOREarsLayoutAddBockDialog::BuildLedRecord(char** out)
{
    // No colour is copied, as the ears have none; the colour in m_values has no effect on these
    // bytes.
    records::EarsLedRecord record;
    record.leftMask = m_values.leds.leftMask;
    record.rightMask = m_values.leds.rightMask;
    record.brightness = m_values.leds.brightness;
    record.brightTime = uint32_t(m_values.leds.brightTime);
    record.darkTime = uint32_t(m_values.leds.darkTime);
    return copyOut(record.toBytes(), out);
}

} // namespace qor::motion
