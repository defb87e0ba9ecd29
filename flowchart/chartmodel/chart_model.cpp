/*
 * Turns the chart's records into pages of nodes, points and connections, lets edits work on those,
 * and copies them back when the records are needed. Each node owns a copy of its box, so a move, a
 * new caption or new data stays out of the records until synchronise runs. Adding, pasting and
 * removing boxes go through the records first, because these give out the ids and know the page
 * trees; the nodes and pages then follow. Removal therefore needs synchronised records, which
 * deleteSelection sees to. Signals run synchronously inside the operations, so the order of steps
 * decides what a handler finds.
 */
#include "flowchart/chartmodel/chart_model.h"

#include "flowchart/chartmodel/chart_zoom.h"
#include "flowchart/chartmodel/motion_folder.h"
#include "flowchart/records/logic_payloads.h"

#include <algorithm>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace qor::flow
{

using namespace qor::records;

ChartModel::ChartModel(BlockWindowFactory* windows, QObject* parent) : QObject(parent), m_windows(windows)
{
    // Registered so that Qt can carry a ChartConnection as a signal argument by value, as queued
    // connections need.
    qRegisterMetaType<ChartConnection>();
    // The chartReset sent from here reaches nobody, since nothing can be connected yet; an
    // observer has to read pages() when it attaches.
    rebuild();
}

ChartModel::~ChartModel()
{
    // The pages go while the model is still whole, because each was given a pointer to it.
    m_pages.clear();
}

// ---------------------------------------------------------------------------------------------
// the whole chart

void ChartModel::newChart()
{
    m_records.newChart();
    rebuild();
}

// Both outcomes end in a rebuild, so observers get chartReset for a refused image too, and every
// page or node pointer taken earlier is dead.
bool ChartModel::readImage(const char* data, int length)
{
    // A refused image leaves the records with a new chart, which is then what is drawn.
    bool ok = m_records.readImage(data, length);
    rebuild();
    return ok;
}

QByteArray ChartModel::writeImage()
{
    return records().writeImage();
}

// The reference is to the live records, not a snapshot: a later move or rename shows in them only
// after the next synchronise.
const FlowChartRecords& ChartModel::records()
{
    for (const auto& p : m_pages)
        synchronise(p->id());
    return m_records;
}

// Writes both lists anew instead of patching them. Boxes are stored in the order of the nodes,
// which is how the drawing order reaches the records. The old box objects are destroyed, so a
// pointer from findBox must not be kept across this call.
void ChartModel::synchronise(int32_t pageId)
{
    ChartPage* p = page(pageId);
    FlowPageRecord* rec = m_records.findPage(pageId);
    if (!p || !rec) return;
    rec->connections.clear();
    for (const auto& c : p->m_connections)
        rec->connections.emplace_back(c.outNode, c.outPoint, c.inNode, c.inPoint);
    rec->boxes.clear();
    for (const auto& n : p->m_nodes) {
        // Terminals carry no box; buildPage makes them again from the page's ports.
        if (!n->m_box) continue;
        CBaseBlock& box = *n->m_box;
        box.x = n->m_location.x();
        box.y = n->m_location.y();
        // buildNode leaves an unreadable node before its caption and tooltip are set; copying them
        // here would wipe the stored name and description.
        if (!n->m_unreadable) {
            box.setNameText(n->m_caption);
            box.setDescriptionText(n->m_tooltip);
        }
        rec->boxes.push_back(std::make_unique<CBaseBlock>(box));
    }
}

void ChartModel::clearPages()
{
    // Windows go before their pages (they hold the page as notify).
    for (auto& p : m_pages)
        for (auto& n : p->m_nodes)
            n->releaseWindow();
    m_pages.clear();
}

void ChartModel::rebuild()
{
    clearPages();
    for (const auto& rec : m_records.pages())
        addPage(rec->id);
    // The pages were made in the records' order: each one's record is at its own index.
    for (size_t i = 0; i < m_pages.size(); ++i)
        buildPage(*m_pages[i], m_records.pages()[i].get());
    // No activePageChanged is sent here; observers learn of the return to page 0 through
    // chartReset.
    m_active = 0;
    emit chartReset();
}

// ---------------------------------------------------------------------------------------------
// pages

ChartPage* ChartModel::page(int32_t pageId) const
{
    for (const auto& p : m_pages)
        if (p->id() == pageId) return p.get();
    return nullptr;
}

const ChartPage* ChartModel::findPage(int32_t pageId) const
{
    return page(pageId);
}

ChartPage* ChartModel::addPage(int32_t pageId)
{
    // The page starts without nodes, not even terminals, until buildPage runs. Pages are held by
    // pointer, so a ChartPage* taken before stays good when the vector grows; addBox and
    // insertCommandBox rely on this for their target.
    m_pages.push_back(std::make_unique<ChartPage>(this, pageId));
    return m_pages.back().get();
}

bool ChartModel::setActivePage(int32_t pageId)
{
    if (!page(pageId)) return false;
    if (pageId != m_active) {
        m_active = pageId;
        emit activePageChanged(pageId);
    }
    return true;
}

const ChartNode* ChartModel::findNode(int32_t nodeId, const ChartPage** where) const
{
    // An id of 0 skips the lookup on each page, so a terminal's id ends with null for both
    // results.
    if (nodeId == kEntryTerminalId || nodeId == kExitTerminalId) nodeId = 0;
    for (const auto& p : m_pages) {
        if (const ChartNode* n = nodeId != 0 ? p->findNode(nodeId) : nullptr) {
            if (where) *where = p.get();
            return n;
        }
    }
    if (where) *where = nullptr;
    return nullptr;
}

void ChartModel::removePage(int32_t pageId)
{
    auto it = std::find_if(m_pages.begin(), m_pages.end(), [&](const auto& p) { return p->id() == pageId; });
    if (it == m_pages.end()) return;
    emit pageAboutToBeRemoved(pageId);
    for (auto& n : (*it)->m_nodes)
        n->releaseWindow();
    m_pages.erase(it);
    // The active page falls back to the root before pageRemoved is sent, so a handler of that
    // signal does not find the removed page active.
    if (m_active == pageId) {
        m_active = 0;
        emit activePageChanged(0);
    }
    emit pageRemoved(pageId);
}

// ---------------------------------------------------------------------------------------------
// building nodes from the records

QString ChartModel::pointCaption(const CPortInfo& port)
{
    // The three fixed roles win over whatever name the port stores.
    switch (port.role) {
    case OnStart:
        return QStringLiteral("OnStart");
    case OnCancel:
        return QStringLiteral("OnCancel");
    case OnStop:
        return QStringLiteral("OnStop");
    default:
        break;
    }
    QString name = port.nameText();
    return name.isEmpty() ? QStringLiteral("General") : name;
}

// Motion is tested first, so a motion box has its colour whatever its id. An id of 0, a box not
// yet numbered, counts as a box; only negative ids give the terminal colour.
COLORREF ChartModel::nodeColour(const CBaseBlock& box)
{
    if (box.type == Motion) return kMotionNodeColour;
    return box.nodeId >= 0 ? kBoxNodeColour : kTerminalNodeColour;
}

namespace
{

// Packs each end into 64 bits, node id above and point id below; the cast to uint32_t keeps the
// point's bits in the lower half. The second end is mixed with the shifted first hash, so that 1
// -> 2 and 2 -> 1 normally hash differently.
struct ConnectionHash {
    size_t operator()(const ChartConnection& c) const
    {
        size_t h = std::hash<int64_t>()((int64_t(c.outNode) << 32) ^ uint32_t(c.outPoint));
        return h ^ (std::hash<int64_t>()((int64_t(c.inNode) << 32) ^ uint32_t(c.inPoint)) +
                    0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
    }
};

} // namespace

// For pages added after a rebuild, whose record has to be looked up by id.
void ChartModel::buildPage(ChartPage& page)
{
    buildPage(page, m_records.findPage(page.id()));
}

void ChartModel::buildPage(ChartPage& page, const FlowPageRecord* rec)
{
    // Without a record the page stays as it is, and a new one gets no terminals.
    if (!rec) return;
    for (int32_t id : {kEntryTerminalId, kExitTerminalId}) {
        if (page.findNode(id)) continue;
        auto t = std::make_unique<ChartNode>();
        t->m_id = id;
        t->m_colour = kTerminalNodeColour;
        page.m_nodes.push_back(std::move(t));
    }
    // The owning box's ports appear reversed: what comes in starts on the entry terminal, what
    // goes out ends on the exit terminal.
    ChartNode* entry = page.node(kEntryTerminalId);
    ChartNode* exit = page.node(kExitTerminalId);
    for (const auto& port : rec->ports.ports()) {
        // A cancel port gets no point on either terminal.
        if (port.role == OnCancel) continue;
        ChartNode* t = port.direction == Out ? exit : entry;
        // Of several ports with one id the first gives the point. Connections name points by id,
        // so a second one could not be told apart.
        if (t->findPoint(port.id)) continue;
        t->m_points.push_back({port.id, pointCaption(port), port.direction == Out ? kPointIn : kPointOut});
    }
    for (const auto& box : rec->boxes)
        buildNode(page, *box);
    // The nodes by id (the first of an id, as findNode gives it) and the connections present, so
    // that each record is checked without a walk over the page.
    std::unordered_map<int32_t, const ChartNode*> nodes;
    nodes.reserve(page.m_nodes.size());
    for (const auto& n : page.m_nodes)
        nodes.emplace(n->id(), n.get());
    // Starts from the connections the page already has, so building onto them adds no copies.
    std::unordered_set<ChartConnection, ConnectionHash> present(page.m_connections.begin(),
                                                                page.m_connections.end());
    const auto node = [&](int32_t id) -> const ChartNode* {
        const auto it = nodes.find(id);
        return it == nodes.end() ? nullptr : it->second;
    };
    // This is looser than connectPoints: records from node 3 to node 4 through two different pairs
    // of points are both kept, while connectPoints would refuse the second.
    for (const auto& c : rec->connections) {
        ChartConnection cc{c.outNode, c.outPort, c.inNode, c.inPort};
        // A record naming a missing node or point is dropped, and so is a second copy.
        if (validConnection(node(cc.outNode), node(cc.inNode), cc) && present.insert(cc).second)
            page.m_connections.push_back(cc);
    }
}

ChartNode* ChartModel::buildNode(ChartPage& page, const CBaseBlock& source)
{
    auto node = std::make_unique<ChartNode>();
    // A box stored with id 0 gets the next id from the records, and the node's own copy takes it
    // too, so both agree at the next synchronise.
    node->m_id = source.nodeId != 0 ? source.nodeId : m_records.nextNodeId();
    node->m_colour = nodeColour(source);
    node->m_box = std::make_unique<CBaseBlock>(source);
    CBaseBlock& box = *node->m_box;
    box.nodeId = node->m_id;
    node->m_subPageId = box.subPageId;
    node->m_location = QPoint(box.x, box.y);

    ChartNode* n = node.get();
    page.m_nodes.push_back(std::move(node));

    if (box.type == Logic || box.type == Voice) {
        uint32_t kind = 0;
        // When the kind cannot be read, the node is still shown and keeps its box, but gets no
        // caption, points or window. With no points, no connection can attach to it.
        if (!payloadKind(box.boxData(), &kind)) {
            n->m_unreadable = true;
            return n;
        }
        // Default name, the ports of the kind and a first payload, as the records settle them.
        settleLogicBox(box);
        if (box.type == Logic && (kind == If || kind == For || kind == Switch))
            createWindow(page, *n, kind);
        else if (box.type == Voice && kind == Input)
            createWindow(page, *n, kind);
    }

    n->m_caption = box.nameText();
    n->m_tooltip = box.descriptionText();
    // Runs after settleLogicBox, which may have just given the box its ports. Directions are taken
    // as they are here, whereas the terminals of a page show them reversed.
    for (const auto& port : box.ports.ports()) {
        if (n->findPoint(port.id)) continue;
        n->m_points.push_back({port.id, pointCaption(port), port.direction == Out ? kPointOut : kPointIn});
    }
    return n;
}

// A missing factory, a null block or a failed Create leaves the node in place without a window;
// the chart stays usable.
void ChartModel::createWindow(ChartPage& page, ChartNode& node, uint32_t kind)
{
    if (!m_windows) return;
    CBaseBlock& box = *node.m_box;
    const QByteArray& data = box.boxData();
    if (box.type == Logic) {
        IQORLogicBlock* block = m_windows->newLogicBlock(kind);
        if (!block) return;
        if (!block->Create(m_windowParent, &page)) {
            // The node does not hold the block yet, so nothing else would end it.
            block->Release();
            return;
        }
        block->SetId(node.id());
        node.m_logic = block;
        node.m_windowSize = kind == For || kind == If ? QSize(50, 20) : QSize(50, 50);
        // SetData comes last, when the block has its id and the node holds it. A payload without
        // settings is not passed on, and the window keeps the state it had after Create.
        if (payloadHasSettings(data)) block->SetData(data.constData(), int(data.size()));
    } else {
        IQORVoiceBlock* block = m_windows->newVoiceBlock();
        if (!block) return;
        if (!block->Create(m_windowParent, &page)) {
            block->Release();
            return;
        }
        block->SetId(node.id());
        node.m_voice = block;
        node.m_windowSize = QSize(50, 50);
        if (payloadHasSettings(data)) block->SetData(data.constData(), int(data.size()));
    }
}

// ---------------------------------------------------------------------------------------------
// boxes

int32_t ChartModel::addBox(std::unique_ptr<CBaseBlock> box)
{
    ChartPage* target = page(m_active);
    if (!target || !box) return 0;
    const int32_t id = m_records.addBox(m_active, std::move(box));
    if (id == 0) return 0;
    const CBaseBlock* rec = m_records.findBox(id);
    // A sub-chart's page is built and announced before its node, so a handler of nodeAdded can
    // already find the page the node leads to.
    if (rec->subPageId != 0) {
        buildPage(*addPage(rec->subPageId));
        emit pageAdded(rec->subPageId);
    }
    buildNode(*target, *rec);
    emit nodeAdded(m_active, id);
    return id;
}

bool ChartModel::moveNode(int32_t pageId, int32_t nodeId, QPoint location)
{
    ChartPage* p = page(pageId);
    ChartNode* n = p ? p->node(nodeId) : nullptr;
    if (!n) return false;
    if (n->m_location != location) {
        n->m_location = location;
        emit nodeChanged(pageId, nodeId, LocationChanged);
    }
    return true;
}

bool ChartModel::bringToFront(int32_t pageId, int32_t nodeId)
{
    ChartPage* p = page(pageId);
    if (!p) return false;
    auto& nodes = p->m_nodes;
    auto it = std::find_if(nodes.begin(), nodes.end(), [&](const auto& n) { return n->id() == nodeId; });
    if (it == nodes.end()) return false;
    if (it + 1 != nodes.end()) {
        // Moves one node to the end and keeps the order of the others: bringing b forward in a, b,
        // c, d gives a, c, d, b. A node that is already last causes no signal.
        std::rotate(it, it + 1, nodes.end());
        emit nodeOrderChanged(pageId);
    }
    return true;
}

bool ChartModel::setBoxData(int32_t pageId, int32_t nodeId, const QByteArray& data)
{
    ChartPage* p = page(pageId);
    ChartNode* n = p ? p->node(nodeId) : nullptr;
    if (!n || !n->m_box) return false;
    // Only the node's copy of the box changes; the points and an embedded window are left alone.
    // DataChanged is sent even when the bytes are the same.
    n->m_box->SetBoxData(data);
    emit nodeChanged(pageId, nodeId, DataChanged);
    return true;
}

// The records must be synchronised before this is called, because the box and its page tree are
// removed there. A terminal has no box and is left alone.
void ChartModel::removeNode(ChartPage& p, int32_t nodeId)
{
    ChartNode* n = p.node(nodeId);
    if (!n || !n->m_box) return;
    const int32_t type = n->m_box->type;
    // Connections go first, while the node still exists, so a handler of connectionRemoved can
    // still look up both ends.
    dropConnectionsOf(p, nodeId);
    dropFromSelection(p, ChartElement::node(nodeId));
    // The records give the page tree of a sub-chart box and the motion boxes that go with it.
    RemovedBoxTree gone = m_records.removeBox(nodeId);
    if (type == Motion || type == FlowChart)
        for (int32_t motion : gone.motionBoxes)
            emptyMotionFolder(motion, m_motionFolderKey);
    // Sub-pages go before the box that leads to them, so observers see their removal ahead of
    // nodeRemoved.
    for (int32_t sub : gone.pages)
        removePage(sub);
    emit nodeAboutToBeRemoved(p.id(), nodeId);
    auto& nodes = p.m_nodes;
    auto it = std::find_if(nodes.begin(), nodes.end(), [&](const auto& x) { return x->id() == nodeId; });
    // The node is moved out of the list before it is destroyed, so the list never holds a node
    // whose window is being ended.
    std::unique_ptr<ChartNode> owned = std::move(*it);
    nodes.erase(it);
    owned.reset(); // ends the embedded window
    emit nodeRemoved(p.id(), nodeId);
}

// ---------------------------------------------------------------------------------------------
// connections

bool ChartModel::validConnection(const ChartPage& p, const ChartConnection& c) const
{
    return validConnection(p.findNode(c.outNode), p.findNode(c.inNode), c);
}

// Takes the nodes rather than the page, so buildPage can use its map; a null node simply makes the
// connection invalid.
bool ChartModel::validConnection(const ChartNode* out, const ChartNode* in, const ChartConnection& c)
{
    const ChartPoint* op = out ? out->findPoint(c.outPoint) : nullptr;
    const ChartPoint* ip = in ? in->findPoint(c.inPoint) : nullptr;
    return op && ip && op->isOutput() && ip->isInput();
}

// Direction counts: with 3 -> 4 present, 4 -> 3 is still accepted if its points fit.
bool ChartModel::connectPoints(int32_t pageId, const ChartConnection& c)
{
    ChartPage* p = page(pageId);
    if (!p || !validConnection(*p, c)) return false;
    // One connection from a node to another, whatever the points: the newer one goes.
    for (const auto& e : p->m_connections)
        if (e.outNode == c.outNode && e.inNode == c.inNode) return false;
    p->m_connections.push_back(c);
    emit connectionAdded(pageId, c);
    return true;
}

bool ChartModel::removeConnection(int32_t pageId, const ChartConnection& c)
{
    ChartPage* p = page(pageId);
    if (!p) return false;
    auto& conns = p->m_connections;
    auto it = std::find(conns.begin(), conns.end(), c);
    if (it == conns.end()) return false;
    conns.erase(it);
    // The selection is cleaned before connectionRemoved, so its handler does not find the link
    // still selected. As c is used after the erase, it must not refer into the page's own list.
    dropFromSelection(*p, ChartElement::link(c));
    emit connectionRemoved(pageId, c);
    return true;
}

void ChartModel::dropConnectionsOf(ChartPage& p, int32_t nodeId)
{
    // Collected as copies first, since removeConnection erases from the list that is being walked.
    std::vector<ChartConnection> gone;
    for (const auto& c : p.m_connections)
        if (c.touches(nodeId)) gone.push_back(c);
    for (const auto& c : gone)
        removeConnection(p.id(), c);
}

// ---------------------------------------------------------------------------------------------
// selection, delete and rename

void ChartModel::dropFromSelection(ChartPage& p, const ChartElement& e)
{
    auto& sel = p.m_selection;
    auto it = std::remove(sel.begin(), sel.end(), e);
    // An element that was not selected changes nothing and sends no signal.
    if (it == sel.end()) return;
    sel.erase(it, sel.end());
    emit selectionChanged(p.id());
}

void ChartModel::setSelection(int32_t pageId, const std::vector<ChartElement>& elements)
{
    ChartPage* p = page(pageId);
    if (!p) return;
    std::vector<ChartElement> sel;
    for (const auto& e : elements) {
        bool exists = e.kind == ChartElement::Node
                          ? p->findNode(e.nodeId) != nullptr
                          : std::find(p->m_connections.begin(), p->m_connections.end(), e.connection) !=
                                p->m_connections.end();
        if (exists && std::find(sel.begin(), sel.end(), e) == sel.end()) sel.push_back(e);
    }
    // The comparison includes the order: the same elements in another order count as a new
    // selection and are reported.
    if (sel == p->m_selection) return;
    p->m_selection = std::move(sel);
    emit selectionChanged(pageId);
}

void ChartModel::deleteSelection(int32_t pageId)
{
    ChartPage* p = page(pageId);
    if (!p) return;
    // removeNode works on the records, which may lag behind the nodes until this point.
    synchronise(pageId);
    // A copy is needed because each removal takes its element out of m_selection.
    const std::vector<ChartElement> sel = p->m_selection;
    for (const auto& e : sel)
        if (e.kind == ChartElement::Connection) removeConnection(pageId, e.connection);
    for (const auto& e : sel)
        if (e.kind == ChartElement::Node) removeNode(*p, e.nodeId);
}

void ChartModel::renameSelection(int32_t pageId, const QString& text)
{
    ChartPage* p = page(pageId);
    if (!p) return;
    for (const auto& e : p->m_selection) {
        ChartNode* n = e.kind == ChartElement::Node ? p->node(e.nodeId) : nullptr;
        // A node that already has the text is passed over, so it sends no nodeChanged.
        if (!n || n->m_caption == text) continue;
        n->m_caption = text;
        emit nodeChanged(pageId, n->id(), CaptionChanged);
    }
}

// ---------------------------------------------------------------------------------------------
// zoom

bool ChartModel::setZoomPercent(int32_t pageId, int percent)
{
    ChartPage* p = page(pageId);
    if (!p) return false;
    // A value out of range is brought to the nearest limit, not refused, and the result is still
    // true.
    percent = std::clamp(percent, kMinZoomPercent, kMaxZoomPercent);
    if (percent != p->m_zoom) {
        p->m_zoom = percent;
        emit zoomChanged(pageId, percent);
    }
    return true;
}

int ChartModel::wheelZoom(int32_t pageId, int wheelDelta)
{
    ChartPage* p = page(pageId);
    if (!p) return kDefaultZoomPercent;
    setZoomPercent(pageId, wheelZoomPercent(p->m_zoom, wheelDelta));
    // Read back from the page, as setZoomPercent may have limited the step.
    return p->m_zoom;
}

// ---------------------------------------------------------------------------------------------
// command boxes

QByteArray ChartModel::writeCommandBox(int32_t pageId, int32_t nodeId)
{
    if (!page(pageId)) return {};
    // Called for its effect: every page is synchronised, because a sub-chart box takes the pages
    // below it along.
    records();
    return m_records.writeCommandBox(pageId, nodeId);
}

int32_t ChartModel::insertCommandBox(int32_t pageId, const char* data, int length, QPoint location)
{
    ChartPage* target = page(pageId);
    if (!target) return 0;
    // readCommandBox returns only the id of the box, so the pages it brought are found by
    // comparing: with 0, 1, 3 before and 0, 1, 2, 3, 4 after, the new ones are 2 and 4.
    std::set<int32_t> before;
    for (const auto& p : m_records.pages())
        before.insert(p->id);
    const int32_t id = m_records.readCommandBox(data, length, pageId, location.x(), location.y());
    if (id == 0) return 0;
    std::vector<int32_t> added;
    for (const auto& p : m_records.pages())
        if (!before.count(p->id)) added.push_back(p->id);
    // All new pages are made before the first is built and announced, so a handler of pageAdded
    // can find the others too, though some may still be empty.
    for (int32_t a : added)
        addPage(a);
    for (int32_t a : added) {
        buildPage(*page(a));
        emit pageAdded(a);
    }
    buildNode(*target, *m_records.findBox(id));
    emit nodeAdded(pageId, id);
    return id;
}

} // namespace qor::flow
