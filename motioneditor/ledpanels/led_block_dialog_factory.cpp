/*
 * Makes the block dialog for a layer type through one replaceable function, which starts out as
 * makeDialog. MakeLedBlockDialog calls whichever function is current, and a
 * ScopedLedBlockDialogMaker swaps another in until it is destroyed.
 */
#include "motioneditor/ledpanels/led_block_dialog.h"

#include "common/motion_editor.h"
#include "motioneditor/ledpanels/led_block_dialogs.h"

#include <utility>

namespace qor::motion
{

namespace
{

ILedBlockDialog* makeDialog(int layerType, QWidget* panelWindow, ILedBlockDialogHost* host)
{
    CLedBlockDialog* dialog = nullptr;
    if (layerType == LAYER_EYES_LED)
        dialog = new CQOREyesLayoutAddBlockDialog(panelWindow, host);
    else if (layerType == LAYER_EARS_LED)
        dialog = new CQOREarsLayoutAddBockDialog(panelWindow, host);
    if (dialog && !dialog->GetCWnd()) {
        // The destructor is protected here, so a dialog without a window has to go through
        // Release.
        dialog->Release(); // its template could not be read
        return nullptr;
    }
    return dialog;
}

// The block dialogs of the two LED panels.
LedBlockDialogMaker& maker()
{
    static LedBlockDialogMaker current = makeDialog;
    return current;
}

} // namespace

ILedBlockDialog* MakeLedBlockDialog(int layerType, QWidget* panelWindow, ILedBlockDialogHost* host)
{
    const LedBlockDialogMaker& make = maker();
    return make ? make(layerType, panelWindow, host) : nullptr;
}

ScopedLedBlockDialogMaker::ScopedLedBlockDialogMaker(LedBlockDialogMaker maker_)
    : m_previous(std::exchange(maker(), std::move(maker_)))
{
}

ScopedLedBlockDialogMaker::~ScopedLedBlockDialogMaker()
{
    // Nested scopes must end in reverse order, since each puts back the maker it displaced.
    maker() = std::move(m_previous);
}

} // namespace qor::motion
