// What the embedded logic and voice windows report to their page.
#include "flowchart/chartmodel/chart_model.h"

#include <algorithm>

namespace qor::flow
{

namespace
{

// A name as a port stores it: cut to its 20 characters.
QString storedPortName(const QString& name)
{
    // The round trip through a real port record keeps the cut in one place, so lookups compare
    // exactly what a port holds.
    records::CPortInfo port;
    port.setNameText(name);
    return port.nameText();
}

// The first port with that name, as RemovePortByName and RenamePort take it.
const records::CPortInfo* namedPort(const records::CPortInfoManager& ports, const QString& name)
{
    // Two long names that agree once cut look the same here; the one stored first wins.
    for (const auto& p : ports.ports())
        if (p.nameText() == name) return &p;
    return nullptr;
}

} // namespace

void ChartPage::OnCasePortChanged(int op, int nodeId, QString name, IQORLogicBlock* block)
{
    ChartNode* n = node(nodeId);
    if (!n || !n->m_box) return;
    if (op == 1)
        m_model->casePortAdded(*this, *n, storedPortName(name));
    else if (op == 2)
        m_model->casePortRemoved(*this, *n, storedPortName(name));
    // Runs for an op other than 1 or 2 as well. Coming after the port change, its single
    // nodeChanged reports points and data together, when both are in place.
    m_model->takePayload(*this, *n, block, nullptr, ChartModel::PointsChanged);
}

void ChartPage::OnCasePortTextChanged(QString oldName, int nodeId, QString newName, IQORLogicBlock* block)
{
    ChartNode* n = node(nodeId);
    if (!n || !n->m_box) return;
    m_model->casePortRenamed(*this, *n, storedPortName(oldName), storedPortName(newName));
    m_model->takePayload(*this, *n, block, nullptr, ChartModel::PointsChanged);
}

void ChartPage::OnLogicDataChanged(int nodeId, IQORLogicBlock* block)
{
    if (ChartNode* n = node(nodeId); n && n->m_box) m_model->takePayload(*this, *n, block, nullptr, 0);
}

void ChartPage::OnLogicDataChanged2(int nodeId, IQORLogicBlock* block)
{
    OnLogicDataChanged(nodeId, block);
}

void ChartPage::OnVoiceDataChanged(int nodeId, IQORVoiceBlock* block)
{
    if (ChartNode* n = node(nodeId); n && n->m_box) m_model->takePayload(*this, *n, nullptr, block, 0);
}

void ChartModel::casePortAdded(ChartPage& page, ChartNode& node, const QString& name)
{
    records::CBaseBlock& box = *node.m_box;
    records::CPortInfo port(box.ports.NextPortId(), records::Out, records::Named, name);
    box.ports.AddPort(port);
    // The point takes the port's id, which is how removal and renaming find it again. A node that
    // already has a point with that id gets no second one.
    if (!node.findPoint(port.id)) node.m_points.push_back({port.id, pointCaption(port), kPointOut});
    (void)page;
}

// The point of a named port is found through the port (they share the id), so a case named like
// another point's caption ("OnStart") never takes that point.
void ChartModel::casePortRemoved(ChartPage& page, ChartNode& node, const QString& name)
{
    const records::CPortInfo* port = namedPort(node.m_box->ports, name);
    if (!port) return;
    // Copied out because port points into the box's own port list, which changes below.
    const int32_t pointId = port->id;
    // Collected first, since removeConnection changes the list being walked. Only connections
    // leaving the point count: a case port is an output.
    std::vector<ChartConnection> gone;
    for (const auto& c : page.m_connections)
        if (c.outNode == node.id() && c.outPoint == pointId) gone.push_back(c);
    for (const auto& c : gone)
        removeConnection(page.id(), c);
    auto& pts = node.m_points;
    pts.erase(std::remove_if(pts.begin(), pts.end(), [&](const ChartPoint& p) { return p.id == pointId; }),
              pts.end());
    // The port goes last, after the connections and the point that were found through its id.
    node.m_box->ports.RemovePortByName(name);
}

void ChartModel::casePortRenamed(ChartPage& page, ChartNode& node, const QString& oldName,
                                 const QString& newName)
{
    (void)page;
    const records::CPortInfo* port = namedPort(node.m_box->ports, oldName);
    if (!port) return;
    // The caption is worked out on a renamed copy while the old port can still be read. The id
    // stays the same, so connections from this point survive the rename.
    if (ChartPoint* p = node.point(port->id)) {
        records::CPortInfo renamed = *port;
        renamed.setNameText(newName);
        p->caption = pointCaption(renamed);
    }
    node.m_box->ports.RenamePort(oldName, newName);
}

// Copies the window's current data into the box and emits one nodeChanged with all the change
// bits. Without data the box keeps what it had, and the signal goes out only if the caller passed
// a change of its own.
void ChartModel::takePayload(ChartPage& page, ChartNode& node, IQORLogicBlock* logic, IQORVoiceBlock* voice,
                             int changes)
{
    char* data = nullptr;
    int length = 0;
    bool got = logic ? logic->GetData(&data, &length) : voice ? voice->GetData(&data, &length) : false;
    if (got && data && length > 0) {
        node.m_box->SetBoxData(data, length);
        changes |= DataChanged;
    }
    // The block allocates the buffer and this method frees it, whether or not the data was used.
    delete[] data;
    if (changes) emit nodeChanged(page.id(), node.id(), changes);
}

} // namespace qor::flow
