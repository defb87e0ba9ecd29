// What every embedded settings window keeps without a window: the node id it reports, the page's
// notify and the block it reports as, and how a payload is handed out.
#pragma once

#include "flowchart/flowcontrol/interfaces/logic_block.h"

#include <QByteArray>

namespace qor::flow
{

// Copies bytes into a new[] array for *data (the caller delete[]s it) and its size into *length;
// false when either pointer is null.
bool handOut(const QByteArray& bytes, char** data, int* length);

template <class Block, class Notify> class BlockSettings
{
public:
    // block is the object named in every report; not owned.
    explicit BlockSettings(Block* block) : m_block(block) {}

    int nodeId() const { return m_nodeId; }
    void setNodeId(int nodeId) { m_nodeId = nodeId; }
    Notify* notify() const { return m_notify; }
    void setNotify(Notify* notify) { m_notify = notify; }

protected:
    Block* m_block;
    Notify* m_notify = nullptr;
    int m_nodeId = -1;
};

using LogicSettings = BlockSettings<IQORLogicBlock, IQORLogicBlockNotify>;
using VoiceBlockSettings = BlockSettings<IQORVoiceBlock, IQORVoiceBlockNotify>;

} // namespace qor::flow
