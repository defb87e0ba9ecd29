// The factory of the real embedded windows (the if, for, switch and voice windows of the box
// dialogs), for the editor's chart model.
#pragma once

#include "flowchart/chartmodel/block_windows.h"

namespace qor::flow
{

class DialogBlockWindows : public BlockWindowFactory
{
public:
    IQORLogicBlock* newLogicBlock(uint32_t kind) override;
    IQORVoiceBlock* newVoiceBlock() override;
};

} // namespace qor::flow
