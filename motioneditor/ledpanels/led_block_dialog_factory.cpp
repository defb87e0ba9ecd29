#include "motioneditor/ledpanels/led_block_dialog.h"

#include <utility>

namespace qor::motion
{

namespace
{

// The block dialogs of the two LED panels; none until the dialogs are built in.
LedBlockDialogMaker& maker()
{
    static LedBlockDialogMaker current;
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
    maker() = std::move(m_previous);
}

} // namespace qor::motion
