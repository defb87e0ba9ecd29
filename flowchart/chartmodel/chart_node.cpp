/*
 * Looks up points, nodes and selected elements by walking their lists from the front, and ends a
 * node's embedded window together with the node. A lookup that finds nothing gives null or false.
 */
#include "flowchart/chartmodel/chart_node.h"

#include "flowchart/chartmodel/chart_page.h"

namespace qor::flow
{

ChartNode::~ChartNode()
{
    releaseWindow();
}

const ChartPoint* ChartNode::findPoint(int32_t pointId) const
{
    for (const auto& p : m_points)
        if (p.id == pointId) return &p;
    return nullptr;
}

ChartPoint* ChartNode::point(int32_t pointId)
{
    // The cast may drop const because the node itself is non-const here.
    return const_cast<ChartPoint*>(findPoint(pointId));
}

const ChartPoint* ChartNode::findPointByCaption(const QString& caption) const
{
    for (const auto& p : m_points)
        if (p.caption == caption) return &p;
    return nullptr;
}

QWidget* ChartNode::window() const
{
    if (m_logic) return m_logic->GetCWnd();
    if (m_voice) return m_voice->GetCWnd();
    return nullptr;
}

void ChartNode::releaseWindow()
{
    if (m_logic) m_logic->Release();
    if (m_voice) m_voice->Release();
    // Cleared so that a later call, such as the destructor's, does not release the same block
    // twice.
    m_logic = nullptr;
    m_voice = nullptr;
    m_windowSize = {};
}

const ChartNode* ChartPage::findNode(int32_t nodeId) const
{
    for (const auto& n : m_nodes)
        if (n->id() == nodeId) return n.get();
    return nullptr;
}

ChartNode* ChartPage::node(int32_t nodeId)
{
    return const_cast<ChartNode*>(findNode(nodeId));
}

bool ChartPage::isSelected(const ChartElement& e) const
{
    for (const auto& s : m_selection)
        if (s == e) return true;
    return false;
}

} // namespace qor::flow
