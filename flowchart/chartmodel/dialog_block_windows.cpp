/*
 * Creates the chart's embedded windows from the box dialogs' classes.
 */
#include "flowchart/chartmodel/dialog_block_windows.h"

#include "flowchart/flowcontrol/boxdialogs/logic_blocks.h"

namespace qor::flow
{

IQORLogicBlock* DialogBlockWindows::newLogicBlock(uint32_t kind)
{
    // Qualified, because the plain name would call this method again.
    return qor::flow::newLogicBlock(kind);
}

IQORVoiceBlock* DialogBlockWindows::newVoiceBlock()
{
    return new CQORVoiceBlockDlgContainer;
}

} // namespace qor::flow
