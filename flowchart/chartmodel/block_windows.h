// Where the chart model gets the settings windows embedded in logic and voice nodes. The editor
// hands in the factory of the real windows (DialogBlockWindows); tests hand in fakes.
//
// Rules: user-interface thread only. A block comes without a window; the model creates its window
// (IQORLogicBlock::Create with the model's window parent and the page as notify), gives it the node
// id, and ends it with Release when the node goes.
#pragma once

#include "flowchart/flowcontrol/interfaces/logic_block.h"

#include <cstdint>

namespace qor::flow
{

class BlockWindowFactory
{
public:
    virtual ~BlockWindowFactory() = default;
    // A new if, for or switch block (LogicKind); null for another kind.
    virtual IQORLogicBlock* newLogicBlock(uint32_t kind) = 0;
    // A new voice input block.
    virtual IQORVoiceBlock* newVoiceBlock() = 0;
};

} // namespace qor::flow
