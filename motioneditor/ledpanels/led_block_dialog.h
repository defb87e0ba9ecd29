// The block dialog of an LED panel, as the panel holds it: the editor of one eyes or ears block
// on the right of the panel, and the display of that layer's preview while it plays.
//
//     ILedBlockDialog* dialog = MakeLedBlockDialog(LAYER_EYES_LED, panelWindow, panel);
//     dialog->SetBlockTimes(10, 0, "Wave");   // a block is shown
//     dialog->SetLedValues(leds);             // only for a block with a whole LED record
//     dialog->RefreshControls();
//     dialog->UpdateEdits();
//     ...
//     dialog->Release();                      // stops the preview first
//
// Rules:
// - Window thread only, except StartPreview and StopPreview (ILedBlockPreview), which a play
//   thread calls.
// - The values are the dialog's members: what the controls gave at the last Add, Modify or
//   Insert, or what the panel wrote when it showed a block. A preview never changes them.
// - The dialog calls its host (the panel) on Add, Modify and Insert only when its values pass
//   its checks; the host outlives the dialog.
#pragma once

#include "common/qor_types.h"
#include "motioneditor/interfaces/led_preview.h"

#include <QString>

#include <functional>

class QWidget;

namespace qor::motion
{

// The LED part of a block's values. The ears have no colour.
struct LedValues {
    BYTE leftMask = 0; // bit k-1: LED k (1 to 8) lit
    BYTE rightMask = 0;
    BYTE brightness = 9; // 0 to 9
    BYTE colour = 1;     // 1 to 7
    int brightTime = 5;  // ticks lit per blink
    int darkTime = 5;    // ticks dark per blink
    bool operator==(const LedValues&) const = default;
};

// All values of the dialog.
struct LedBlockValues {
    QString description = QStringLiteral("DefaultName");
    int runTime = 10;
    int stopTime = 0;
    LedValues leds;
};

// The panel, as its block dialog calls it.
class ILedBlockDialogHost
{
public:
    virtual void AddBlockFromDialog() = 0;
    virtual void ModifyBlockFromDialog() = 0;
    virtual void InsertBlockFromDialog() = 0;

protected:
    ~ILedBlockDialogHost() = default;
};

class ILedBlockDialog : public ILedBlockPreview
{
public:
    // The dialog's window, a child of the panel window given to the maker.
    virtual QWidget* GetCWnd() = 0;
    virtual LedBlockValues Values() const = 0;
    // Run time, stop time and description of a shown block (the description at most 30 units).
    virtual void SetBlockTimes(int runTime, int stopTime, const QString& description) = 0;
    // The LED values of a shown block.
    virtual void SetLedValues(const LedValues& leds) = 0;
    // The block's LED record in a new[] array that the caller delete[]s; its length (16 for the
    // eyes, 15 for the ears), 0 when there is none.
    virtual int BuildLedRecord(char** out) = 0;
    // The LED buttons, brightness, colour and description controls from the values.
    virtual void RefreshControls() = 0;
    // The time edits and the description edit from the values.
    virtual void UpdateEdits() = 0;
    // Stops the preview, destroys the window and deletes the dialog.
    virtual void Release() = 0;

protected:
    ~ILedBlockDialog() = default;
};

using LedBlockDialogMaker =
    std::function<ILedBlockDialog*(int layerType, QWidget* panelWindow, ILedBlockDialogHost* host)>;

// The block dialog of the eyes (2) or ears (3) panel, made as a child of panelWindow; null for
// another type or when none can be made.
ILedBlockDialog* MakeLedBlockDialog(int layerType, QWidget* panelWindow, ILedBlockDialogHost* host);

// Replaces the maker for its lifetime (tests put a fake dialog in) and puts the one before back.
class ScopedLedBlockDialogMaker
{
public:
    explicit ScopedLedBlockDialogMaker(LedBlockDialogMaker maker);
    ~ScopedLedBlockDialogMaker();
    ScopedLedBlockDialogMaker(const ScopedLedBlockDialogMaker&) = delete;
    ScopedLedBlockDialogMaker& operator=(const ScopedLedBlockDialogMaker&) = delete;

private:
    LedBlockDialogMaker m_previous;
};

} // namespace qor::motion
