/*
 * Keeps a chart as a flat list of pages, where a box's subPageId is the only link from a page to
 * the one nested below it. Depth, nesting and removal are worked out by following those links, and
 * free ids by scanning the list. Loading builds a separate page list, lets LinkChecker cut it into
 * trees, gives missing node ids and only then swaps it in. Page 0 has to exist after every load,
 * so a refused image ends in newChart.
 */
#include "flowchart/records/flow_chart_records.h"

#include "flowchart/records/chart_ids.h"
#include "flowchart/records/logic_payloads.h"

#include <algorithm>
#include <set>
#include <unordered_map>

namespace qor::records
{

namespace
{

using PageList = std::vector<std::unique_ptr<FlowPageRecord>>;

// Keeps the sub-page links of a page list a forest rooted at page 0 (and at pages nobody owns):
// a link to a missing page, page 0, the box's own page or a page already owned is dropped.
// False when the nesting runs deeper than the bound.
class LinkChecker
{
public:
    // Holds plain pointers into the list, so the pages must outlive the checker. Page ids must
    // already be unique, or a later page would hide an earlier one here.
    explicit LinkChecker(const PageList& pages)
    {
        for (const auto& p : pages)
            byId_[p->id] = p.get();
    }

    bool run(const PageList& pages)
    {
        // Page 0 counts as placed before the walk, which is why any link to it is dropped. The
        // at(0) below throws when there is no page 0, so the caller checks for it first.
        placed_.insert(0);
        if (!walk(byId_.at(0), 0)) return false;
        // Pages no box reaches from page 0: first those no box names at all, then what is left
        // (pages that only name each other in a ring).
        std::set<int32_t> named;
        for (const auto& p : pages)
            for (const auto& b : p->boxes)
                if (b->subPageId != 0 && b->subPageId != p->id) named.insert(b->subPageId);
        // Pass 0 starts only from pages no box names. If page 6 is listed before page 5 and 5 owns
        // 6, starting at 6 would make it a top page and cut the link from 5. Pass 1 breaks rings:
        // of 7 and 8 naming each other, 7 comes first, keeps its link to 8, and the link back is
        // dropped.
        for (int pass = 0; pass < 2; ++pass) {
            for (const auto& p : pages) {
                if (placed_.count(p->id) || (pass == 0 && named.count(p->id))) continue;
                placed_.insert(p->id);
                if (!walk(p.get(), 0)) return false;
            }
        }
        return true;
    }

private:
    bool walk(FlowPageRecord* page, int depth)
    {
        for (const auto& b : page->boxes) {
            int32_t s = b->subPageId;
            if (s == 0) continue;
            auto it = byId_.find(s);
            // The first box to reach a page owns it; later links to the same page are set to 0.
            if (s == page->id || it == byId_.end() || placed_.count(s)) {
                b->subPageId = 0;
                continue;
            }
            // A page at depth 63 may still own one at 64, but a page at 64 with a valid link
            // refuses the whole list.
            if (depth + 1 > kMaxPageNesting) return false;
            // Marked before going down, so a box further below that links back here is cut and the
            // recursion ends.
            placed_.insert(s);
            if (!walk(it->second, depth + 1)) return false;
        }
        return true;
    }

    std::unordered_map<int32_t, FlowPageRecord*> byId_;
    std::set<int32_t> placed_;
};

} // namespace

FlowChartRecords::FlowChartRecords()
{
    newChart();
}

void FlowChartRecords::newChart()
{
    pages_.clear();
    root_ = CBaseBlock::makeRoot();
    auto page = std::make_unique<FlowPageRecord>(0);
    page->ports = root_.ports;
    pages_.push_back(std::move(page));
}

// The pointer survives growth of pages_, since the vector holds unique_ptr, but not the removal of
// that page, newChart or readImage.
FlowPageRecord* FlowChartRecords::findPage(int32_t pageId) const
{
    for (const auto& p : pages_)
        if (p->id == pageId) return p.get();
    return nullptr;
}

int32_t FlowChartRecords::nextPageId() const
{
    // With page ids 0, 1 and 3 the slots for 0 to 3 are marked except 2, so 2 is returned.
    return smallestUnused(pages_.size(), 0, [this](const auto& take) {
        for (const auto& p : pages_)
            take(p->id);
    });
}

int32_t FlowChartRecords::nextNodeId() const
{
    size_t boxes = 0;
    for (const auto& p : pages_)
        boxes += p->boxes.size();
    // With node ids 1, 2 and 5 only 1 to 4 have slots; 5 falls outside and is ignored, and the
    // result is 3.
    return smallestUnused(boxes, 1, [this](const auto& take) {
        for (const auto& p : pages_)
            for (const auto& b : p->boxes)
                take(b->nodeId);
    });
}

CBaseBlock* FlowChartRecords::findBox(int32_t nodeId, FlowPageRecord** page) const
{
    for (const auto& p : pages_) {
        if (CBaseBlock* b = p->findBox(nodeId)) {
            if (page) *page = p.get();
            return b;
        }
    }
    if (page) *page = nullptr;
    return nullptr;
}

std::vector<int32_t> FlowChartRecords::nestedPages(int32_t pageId) const
{
    std::vector<int32_t> out;
    std::vector<std::pair<const FlowPageRecord*, int>> stack;
    if (const FlowPageRecord* p = findPage(pageId)) stack.push_back({p, 0});
    // Depth first in box order; the depth bound also stops a ring made by hand in memory.
    while (!stack.empty()) {
        auto [page, depth] = stack.back();
        stack.pop_back();
        if (depth > 0) out.push_back(page->id);
        if (depth >= kMaxPageNesting) continue;
        // Boxes are pushed last to first, so the first box's page is popped first and its whole
        // subtree is listed before the next one.
        for (auto it = page->boxes.rbegin(); it != page->boxes.rend(); ++it) {
            int32_t s = (*it)->subPageId;
            if (s == 0 || s == page->id) continue;
            if (const FlowPageRecord* sub = findPage(s)) stack.push_back({sub, depth + 1});
        }
    }
    return out;
}

int FlowChartRecords::pageDepth(int32_t pageId) const
{
    int depth = 0;
    // Each step goes to the page of the box that owns this one; a ring made by hand in memory
    // cannot hold more steps than there are pages.
    for (size_t steps = 0; steps <= pages_.size(); ++steps) {
        // Climbs one owner per step: if page 0 owns page 3 and page 3 owns page 5, page 5 goes to
        // 3, then 0, and the depth is 2.
        FlowPageRecord* owner = nullptr;
        for (const auto& p : pages_) {
            for (const auto& b : p->boxes)
                if (b->subPageId == pageId && p->id != pageId) {
                    owner = p.get();
                    break;
                }
            if (owner) break;
        }
        if (!owner) return depth;
        pageId = owner->id;
        ++depth;
    }
    return depth;
}

int32_t FlowChartRecords::addBox(int32_t pageId, std::unique_ptr<CBaseBlock> box)
{
    FlowPageRecord* page = findPage(pageId);
    if (!page || !box || (box->type == FlowChart && pageDepth(pageId) >= kMaxPageNesting)) return 0;
    // Any other id is kept as given, so the caller must pass one that no box uses.
    if (needsNewNodeId(box->nodeId)) box->nodeId = nextNodeId();
    // A link carried over from another box would give one page two owners.
    box->subPageId = 0;
    if (box->type == FlowChart) {
        auto sub = std::make_unique<FlowPageRecord>(nextPageId());
        sub->ports = box->ports;
        box->subPageId = sub->id;
        pages_.push_back(std::move(sub));
    }
    int32_t id = box->nodeId;
    page->addBox(std::move(box));
    return id;
}

RemovedBoxTree FlowChartRecords::removeBox(int32_t nodeId)
{
    RemovedBoxTree out;
    FlowPageRecord* page = nullptr;
    CBaseBlock* box = findBox(nodeId, &page);
    if (!box) return out;
    out.removed = true;
    if (box->type == Motion) out.motionBoxes.push_back(nodeId);
    // The lookup here and the one in nestedPages make sure that every id in out.pages has a page,
    // so findPage below can be used without a null check.
    if (box->type == FlowChart && box->subPageId != 0 && box->subPageId != page->id &&
        findPage(box->subPageId)) {
        out.pages.push_back(box->subPageId);
        for (int32_t p : nestedPages(box->subPageId))
            out.pages.push_back(p);
    }
    std::set<int32_t> gone(out.pages.begin(), out.pages.end());
    // Collected while the pages still exist, as their boxes go with them.
    for (int32_t p : out.pages)
        for (const auto& b : findPage(p)->boxes)
            if (b->type == Motion) out.motionBoxes.push_back(b->nodeId);

    auto& conns = page->connections;
    conns.erase(
        std::remove_if(conns.begin(), conns.end(),
                       [&](const CPortConnetMap& c) { return c.outNode == nodeId || c.inNode == nodeId; }),
        conns.end());
    auto& boxes = page->boxes;
    // Destroys the box, so its type and sub-page must have been read by now. The search cannot
    // miss, because findBox returned this page along with the box.
    boxes.erase(std::find_if(boxes.begin(), boxes.end(), [&](const auto& b) { return b.get() == box; }));
    pages_.erase(
        std::remove_if(pages_.begin(), pages_.end(), [&](const auto& p) { return gone.count(p->id) > 0; }),
        pages_.end());
    return out;
}

QByteArray FlowChartRecords::writeImage() const
{
    ByteWriter w;
    qsizetype at = w.beginLength();
    w.u32(uint32_t(pages_.size()));
    for (const auto& p : pages_) {
        qsizetype entry = w.beginNested();
        p->write(w);
        w.endNested(entry);
    }
    w.endLength(at);
    return w.take();
}

bool FlowChartRecords::GetData(char** data, int* len) const
{
    *data = newArrayCopy(writeImage(), len);
    return true;
}

bool FlowChartRecords::readImage(const char* data, int len)
{
    PageList read;
    auto refuse = [this] {
        // Never leave the chart without its root page.
        newChart();
        return false;
    };
    ByteReader r(data, size_t(len > 0 ? len : 0));
    uint32_t total = 0, count = 0;
    // Each page needs at least its four-byte length, which bounds the count before the loop: a
    // 40-byte image has 32 bytes left here and can claim at most 8 pages.
    if (!r.u32(total) || total != uint32_t(len) || !r.u32(count) || count == 0 || count > r.remaining() / 4)
        return refuse();
    std::set<int32_t> ids;
    for (uint32_t i = 0; i < count; ++i) {
        ByteReader entry;
        if (!r.nested(entry)) return refuse();
        auto page = std::make_unique<FlowPageRecord>();
        if (!page->SetRawData(entry.cursor(), int(entry.remaining())) || !ids.insert(page->id).second)
            return refuse();
        read.push_back(std::move(page));
    }
    if (!ids.count(0)) return refuse();
    // This changes the boxes in the list just read, setting bad links to 0; only nesting that is
    // too deep refuses the image.
    if (!LinkChecker(read).run(read)) return refuse();

    // The terminals own -1 and -2; a box carrying one of them, or none, gets a free id.
    std::set<int32_t> used = usedNodeIds(read);
    int32_t next = 1; // ids only get taken, so the next free one never moves down
    for (const auto& p : read) {
        for (const auto& b : p->boxes) {
            // The used set covers all pages before any id is given, so ids stored on later pages
            // are respected. Stored ids 1, 0, 2, -1 become 1, 3, 2, 4.
            if (needsNewNodeId(b->nodeId)) {
                next = smallestFree(used, next);
                b->nodeId = next;
                used.insert(next);
            }
        }
    }
    pages_ = std::move(read);
    root_ = CBaseBlock::makeRoot();
    return true;
}

void settleLogicBox(CBaseBlock& box)
{
    uint32_t kind = 0;
    if ((box.type != Logic && box.type != Voice) || !payloadKind(box.boxData(), &kind)) return;
    auto addNamed = [&](PortDirection dir, const char* name) {
        box.ports.AddPort(CPortInfo(box.ports.NextPortId(), dir, Named, QString::fromLatin1(name)));
    };
    if (box.type == Voice) {
        if (kind == Input) {
            box.setNameText(QStringLiteral("Voice input"));
            // Data shorter than 9 bytes is replaced by the default payload; longer data is kept.
            if (box.boxData().size() < 9) box.SetBoxData(VoicePayload{}.toBytes());
        } else if (kind == Discern) {
            box.setNameText(QStringLiteral("Voice discern"));
        }
        return;
    }
    switch (kind) {
    case If:
        box.setNameText(QStringLiteral("If logic"));
        // The True port marks a box that has been completed before: its ports and payload then
        // stay as they are, and only the name is set again. A new box ends with OnStart, True and
        // False.
        if (!box.ports.HasPortNamed(QStringLiteral("True"))) {
            addNamed(Out, "True");
            addNamed(Out, "False");
            box.ports.RemovePortByRole(OnStop);
            box.ports.RemovePortByRole(OnCancel);
            box.SetBoxData(IfPayload{}.toBytes());
        }
        break;
    case For:
        box.setNameText(QStringLiteral("For logic"));
        // Unlike If and Switch, this kind keeps OnCancel and OnStop beside the added Next and Loop
        // ports.
        if (!box.ports.HasPortNamed(QStringLiteral("Loop"))) {
            addNamed(In, "Next");
            addNamed(Out, "Loop");
            box.SetBoxData(ForPayload{}.toBytes());
        }
        break;
    case Switch:
        box.setNameText(QStringLiteral("Switch logic"));
        // Default is the mark here, so running this again does not overwrite a payload already
        // filled in.
        if (!box.ports.HasPortNamed(QStringLiteral("Default"))) {
            addNamed(Out, "Default");
            box.ports.RemovePortByRole(OnCancel);
            box.ports.RemovePortByRole(OnStop);
            box.SetBoxData(SwitchPayload{}.toBytes());
        }
        break;
    default:
        break;
    }
}

} // namespace qor::records
