// One command box with every page nested under it:
//   u32 total, 13 bytes "qor-customize", u32 version 1, u32 box type, then by type:
//   Motion / FlowChart: u32 length + box record; for FlowChart u32 length + the sub-page record,
//     then for each box of that page that owns a sub-page, in box order, u32 length + that
//     page's record followed at once by the pages nested below it (depth first);
//   Logic / Voice (template form): u32 kind.
#include "flowchart/records/flow_chart_records.h"

#include "flowchart/records/chart_ids.h"
#include "flowchart/records/logic_payloads.h"

#include <cstring>
#include <functional>
#include <map>
#include <set>

namespace qor::records
{

namespace
{

constexpr int kHeadSize = 4 + kCommandBoxMarkerSize + 4 + 4;

// A page read from an image, with the pages of its boxes in the order written.
struct PageTree {
    FlowPageRecord page;
    size_t ownerIndex = 0; // the box of the parent page that owns this page
    std::vector<PageTree> children;
};

// Reads a page and the pages below it; `depth` counts levels below the chart's top page.
bool readPageTree(ByteReader& r, int depth, PageTree& out)
{
    if (depth > kMaxPageNesting) return false;
    ByteReader rec;
    if (!r.nested(rec) || !out.page.SetRawData(rec.cursor(), int(rec.remaining()))) return false;
    for (size_t i = 0; i < out.page.boxes.size(); ++i) {
        if (out.page.boxes[i]->subPageId == 0) continue;
        PageTree child;
        child.ownerIndex = i;
        if (!readPageTree(r, depth + 1, child)) return false;
        out.children.push_back(std::move(child));
    }
    return true;
}

// Inner boxes keep their stored ids where the chart (and the boxes kept before them) leave them
// free; `kept` receives those ids.
void keepFreeIds(const PageTree& t, const std::set<int32_t>& taken, std::set<int32_t>& kept)
{
    for (const auto& b : t.page.boxes)
        if (!needsNewNodeId(b->nodeId) && !taken.count(b->nodeId)) kept.insert(b->nodeId);
    for (const auto& c : t.children)
        keepFreeIds(c, taken, kept);
}

// Gives every inner box that may not keep its id the next free one, and makes the connection
// records of its page follow. Terminal ids in connections stay: they name the page's terminals.
void renumberInnerIds(PageTree& t, std::set<int32_t>& claimable, std::set<int32_t>& used, int32_t& next)
{
    std::map<int32_t, int32_t> moved;
    std::set<int32_t> stayed; // connections naming these mean the box that kept the id
    for (const auto& b : t.page.boxes) {
        const int32_t old = b->nodeId;
        if (!needsNewNodeId(old) && claimable.erase(old)) {
            stayed.insert(old); // the first box with a kept id has it
            continue;
        }
        next = smallestFree(used, next);
        b->nodeId = next;
        used.insert(next);
        if (!needsNewNodeId(old) && !stayed.count(old)) moved.emplace(old, next);
    }
    auto follow = [&](int32_t& node) {
        auto it = moved.find(node);
        if (it != moved.end()) node = it->second;
    };
    for (auto& c : t.page.connections) {
        follow(c.outNode);
        follow(c.inNode);
    }
    for (auto& c : t.children)
        renumberInnerIds(c, claimable, used, next);
}

} // namespace

bool FlowChartRecords::isCommandBoxImage(const char* data, int len)
{
    ByteReader r(data, size_t(len > 0 ? len : 0));
    uint32_t total = 0, version = 0;
    int32_t type = 0;
    QByteArray marker;
    return r.u32(total) && total == uint32_t(len) && r.bytes(marker, kCommandBoxMarkerSize) &&
           std::memcmp(marker.constData(), kCommandBoxMarker, kCommandBoxMarkerSize) == 0 && r.u32(version) &&
           version == kCommandBoxVersion && r.i32(type) && type >= 0;
}

QByteArray FlowChartRecords::writeCommandBox(int32_t pageId, int32_t nodeId) const
{
    const FlowPageRecord* page = findPage(pageId);
    const CBaseBlock* box = page ? page->findBox(nodeId) : nullptr;
    if (!box || (box->type != Motion && box->type != FlowChart)) return {};

    ByteWriter w;
    qsizetype at = w.beginLength();
    w.bytes(kCommandBoxMarker, kCommandBoxMarkerSize);
    w.u32(kCommandBoxVersion);
    w.i32(box->type);
    qsizetype entry = w.beginNested();
    box->write(w);
    w.endNested(entry);

    if (box->type == FlowChart) {
        // The reader takes one page for every box that names a sub-page, so a link that leads
        // nowhere (or too deep) is written as none.
        std::function<void(const FlowPageRecord&, int)> writePage = [&](const FlowPageRecord& p, int depth) {
            FlowPageRecord copy(p);
            std::vector<const FlowPageRecord*> subs;
            for (auto& b : copy.boxes) {
                const FlowPageRecord* sub =
                    b->subPageId != 0 && b->subPageId != p.id ? findPage(b->subPageId) : nullptr;
                if (!sub || depth + 1 > kMaxPageNesting)
                    b->subPageId = 0;
                else
                    subs.push_back(sub);
            }
            qsizetype e = w.beginNested();
            copy.write(w);
            w.endNested(e);
            for (const FlowPageRecord* sub : subs)
                writePage(*sub, depth + 1);
        };
        const FlowPageRecord* sub = box->subPageId != 0 ? findPage(box->subPageId) : nullptr;
        if (sub) {
            writePage(*sub, 1);
        } else {
            // A sub-chart box without its page reads back with an empty one.
            FlowPageRecord empty(0);
            empty.ports = box->ports;
            writePage(empty, 1);
        }
    }
    w.endLength(at);
    return w.take();
}

int32_t FlowChartRecords::readCommandBox(const char* data, int len, int32_t pageId, int32_t x, int32_t y)
{
    FlowPageRecord* target = findPage(pageId);
    if (!target || !isCommandBoxImage(data, len)) return 0;
    ByteReader r(data, size_t(len));
    int32_t type = 0;
    r.skip(kHeadSize - 4);
    r.i32(type);

    if (type == Logic || type == Voice) {
        uint32_t kind = 0;
        if (!r.u32(kind)) return 0;
        auto box = std::make_unique<CBaseBlock>();
        box->type = type;
        box->SetBoxData(emptyPayload(kind));
        box->x = x;
        box->y = y;
        box->nodeId = nextNodeId();
        settleLogicBox(*box);
        int32_t id = box->nodeId;
        target->addBox(std::move(box));
        return id;
    }

    ByteReader rec;
    auto box = std::make_unique<CBaseBlock>();
    if (!r.nested(rec) || !box->SetRawData(rec.cursor(), int(rec.remaining()))) return 0;
    PageTree tree;
    bool hasTree = type == FlowChart;
    if (hasTree && !readPageTree(r, pageDepth(pageId) + 1, tree)) return 0;

    // Everything fitted: from here on the chart changes. Every box id of the chart is taken;
    // an inner box keeps its stored id only when it is free, so a sub-chart pasted into its own
    // chart never gives two boxes one id. The pasted box takes the smallest id left.
    std::set<int32_t> taken;
    for (const auto& p : pages_)
        for (const auto& b : p->boxes)
            taken.insert(b->nodeId);
    std::set<int32_t> kept;
    if (hasTree) keepFreeIds(tree, taken, kept);
    std::set<int32_t> used = usedNodeIds(pages_);
    used.insert(kept.begin(), kept.end());
    int32_t id = smallestFree(used, 1);
    used.insert(id);
    box->nodeId = id;
    box->x = x;
    box->y = y;
    box->subPageId = 0;
    if (hasTree) {
        int32_t next = 1;
        renumberInnerIds(tree, kept, used, next);
        tree.page.ports = box->ports;
        std::function<int32_t(PageTree&)> attach = [&](PageTree& t) {
            auto page = std::make_unique<FlowPageRecord>(std::move(t.page));
            page->id = nextPageId();
            FlowPageRecord* placed = page.get();
            pages_.push_back(std::move(page));
            for (auto& child : t.children)
                placed->boxes[child.ownerIndex]->subPageId = attach(child);
            return placed->id;
        };
        box->subPageId = attach(tree);
    }
    target->addBox(std::move(box));
    return id;
}

} // namespace qor::records
