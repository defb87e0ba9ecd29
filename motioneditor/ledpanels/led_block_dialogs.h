// The block dialogs of the eyes and ears LED panels: the editor of one block (times, name, the
// LEDs of each eye or ear, brightness and, for the eyes, colour) and the preview that blinks the
// LED buttons while the layer plays.
//
// Rules:
// - The window and every control live on the window thread. StartPreview and StopPreview may
//   come from a play thread; the preview thread posts its paints to the window thread through
//   the message layer and never waits for it, so a window thread waiting in StopPreview (in
//   QORThread::Stop) cannot block it.
// - A preview paints the LED buttons' icons from its own values: the check states, the colour
//   choice and the dialog's values stay the user's, so Modify after a play stores what the
//   controls were set to.
// - Only one preview thread runs at a time: StartPreview ends the one before, then takes its
//   values. Release stops the preview before the window goes.
#pragma once

#include "platform/threadkit/qor_thread.h"
#include "motioneditor/ledpanels/led_block_dialog.h"
#include "platform/clock.h"

#include <QObject>
#include <QPointer>

#include <atomic>
#include <mutex>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace qor::motion
{

class CLedBlockDialog : public QObject, public ILedBlockDialog, protected QORThread
{
    Q_OBJECT

public:
    static constexpr int IDC_LED_FIRST = 10032; // LED k of the left: 10031 + k; of the right: 10039 + k
    static constexpr int IDC_BRIGHTNESS = 10051;
    static constexpr int IDC_BTN_MODIFY = 10026;
    static constexpr int IDC_BTN_INSERT = 10016;
    static constexpr UINT IDI_LED_OFF = 10069;
    static constexpr UINT IDI_LED_RED = 10076;
    static constexpr int kMaxRunTime = 40000;

    struct Text {
        int id;
        const char* name;
    };
    struct Traits {
        UINT templateId;
        int addId;
        int runEdit, stopEdit, brightEdit, darkEdit, descriptionEdit;
        const Text* texts; // captions of labels, group box, buttons and radios
        int textCount;
        int recordSize; // 16 eyes, 15 ears
    };

    // ILedBlockDialog
    QWidget* GetCWnd() override;
    LedBlockValues Values() const override { return m_values; }
    void SetBlockTimes(int runTime, int stopTime, const QString& description) override;
    void SetLedValues(const LedValues& leds) override { m_values.leds = leds; }
    void RefreshControls() override;
    void UpdateEdits() override;
    void Release() override;
    void StartPreview(BYTE leftMask, BYTE rightMask, BYTE colour, int runTicks, int stopTicks,
                      int brightTicks, int darkTicks, int msPerTick) override;
    void StopPreview() override;

    // The buttons' handlers: read the controls, hold the run time at 40000, and call the panel
    // when the run time holds a whole blink, else show "ID_TEXT_ADD_LED_TIP".
    void OnAdd();
    void OnModify();
    void OnInsert();

    // The controls; null without a window. k is 1 to 8.
    QToolButton* LedButton(bool right, int k) const;
    QComboBox* BrightnessList() const;
    QLineEdit* Edit(int id) const;
    QPushButton* Button(int id) const;
    // The icon id a control shows now (0: none set).
    static UINT IconIdOf(const QWidget* control);
    // Preview threads alive now, and ticks the running preview has done (tests wait on these).
    int PreviewThreadsAlive() const { return m_alive.load(); }
    int PreviewTicksDone() const { return m_ticksDone.load(); }
    bool IsPreviewIdle() const { return IsStoppedSignalled(); }

protected:
    CLedBlockDialog(const Traits& traits, QWidget* parent, ILedBlockDialogHost* host);
    ~CLedBlockDialog() override;

    // The icon of a lit LED; 0 leaves a button's icon as it is.
    virtual UINT LitIconId(BYTE colour) const = 0;
    // The colour controls (eyes only).
    virtual void ReadColour() {}
    virtual void RefreshColour() {}
    virtual void OnInitColours() {}
    // Every button shows its icon.
    void SetIcon(QToolButton* button, UINT id);
    // The icon of the values' colour on a lit button.
    void ShowLedIcon(QToolButton* button);

    void Run() override;

    QPointer<QWidget> m_window;
    LedBlockValues m_values;

    // The captions, the LED buttons and brightness items, then RefreshControls; derived
    // constructors call it once the dialog is whole.
    void OnInitDialog();

private:
    struct Preview {
        int runTicks = 0;
        int stopTicks = 0;
        BYTE leftMask = 0;
        BYTE rightMask = 0;
        BYTE colour = 0;
        int brightTicks = 0;
        int darkTicks = 0;
        int msPerTick = 0;
    };

    void ReadControls();
    bool CheckValues();
    void OnLedClicked(QToolButton* button);
    void PaintPreview(bool lit, BYTE left, BYTE right, BYTE colour);
    void StopPreviewThread();

    Traits m_traits;
    ILedBlockDialogHost* m_host;
    HWND m_hwnd = nullptr;
    std::mutex m_previewMutex; // one Start or Stop at a time
    Preview m_preview;         // written only while no preview thread runs
    qor::StopFlag m_stop;
    std::atomic<int> m_alive{0};
    std::atomic<int> m_ticksDone{0};
};

class CQOREyesLayoutAddBlockDialog final : public CLedBlockDialog
{
    Q_OBJECT

public:
    static constexpr UINT IDD = 10006;
    static constexpr int IDC_BTN_ADD = 10183;
    // Radio buttons of colours 1 to 7.
    static constexpr int kColourRadios[7] = {10048, 10049, 10050, 10211, 10212, 10213, 10214};

    CQOREyesLayoutAddBlockDialog(QWidget* parent, ILedBlockDialogHost* host);
    int BuildLedRecord(char** out) override;
    QRadioButton* ColourRadio(int colour) const;
    // The icon of a colour code 1 to 7; 0 for another.
    static UINT ColourIconId(BYTE colour);

protected:
    UINT LitIconId(BYTE colour) const override { return ColourIconId(colour); }
    void ReadColour() override;
    void RefreshColour() override;
    void OnInitColours() override;

private:
    void OnColourClicked(BYTE colour);
};

class CQOREarsLayoutAddBockDialog final : public CLedBlockDialog
{
    Q_OBJECT

public:
    static constexpr UINT IDD = 19002;
    static constexpr int IDC_BTN_ADD = 10154;

    CQOREarsLayoutAddBockDialog(QWidget* parent, ILedBlockDialogHost* host);
    int BuildLedRecord(char** out) override;

protected:
    UINT LitIconId(BYTE) const override { return IDI_LED_RED; }
};

} // namespace qor::motion
