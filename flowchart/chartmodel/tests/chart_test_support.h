// Helpers of the chart model's tests: boxes of each kind, a model with fake embedded windows,
// and the invariant every edit must keep.
#pragma once

#include "flowchart/chartmodel/chart_model.h"
#include "flowchart/chartmodel/testing/fake_block_windows.h"
#include "flowchart/records/logic_payloads.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

namespace qor::flow::testing
{

inline std::unique_ptr<records::CBaseBlock> newBox(int32_t type, const QString& name = {}, int32_t nodeId = 0)
{
    auto b = std::make_unique<records::CBaseBlock>();
    b->type = type;
    b->nodeId = nodeId;
    b->setNameText(name);
    return b;
}

// A logic or voice box as a template makes it: 8-byte data with the kind.
inline std::unique_ptr<records::CBaseBlock> templateBox(int32_t type, uint32_t kind)
{
    auto b = newBox(type);
    b->SetBoxData(records::emptyPayload(kind));
    return b;
}

struct PointView {
    int32_t id;
    QString caption;
    int type;
    bool operator==(const PointView& o) const { return id == o.id && caption == o.caption && type == o.type; }
};

inline std::vector<PointView> pointsOf(const ChartNode& n)
{
    std::vector<PointView> v;
    for (const auto& p : n.points())
        v.push_back({p.id, p.caption, p.type});
    return v;
}

inline void PrintTo(const PointView& p, std::ostream* os)
{
    *os << "{" << p.id << " " << p.caption.toStdString() << " " << p.type << "}";
}

// The invariant of a chart model after any edit; failures name `step`.
inline void expectConsistent(ChartModel& model, const std::string& step)
{
    SCOPED_TRACE(step);
    // Node ids are unique over all pages; every page has its two terminals.
    std::set<int32_t> ids;
    std::map<int32_t, int> owners; // sub-page id -> nodes that open it
    for (const auto& page : model.pages()) {
        ASSERT_NE(page->findNode(records::kEntryTerminalId), nullptr);
        ASSERT_NE(page->findNode(records::kExitTerminalId), nullptr);
        for (const auto& n : page->nodes()) {
            if (n->isTerminal()) continue;
            EXPECT_TRUE(ids.insert(n->id()).second) << "node id " << n->id() << " twice";
            EXPECT_EQ(n->box()->nodeId, n->id());
            if (n->subPageId() != 0) {
                ++owners[n->subPageId()];
                EXPECT_NE(model.findPage(n->subPageId()), nullptr)
                    << "node " << n->id() << " opens a missing page";
            }
        }
        // Every connection joins an output point to an input point that exist.
        for (const auto& c : page->connections()) {
            const ChartNode* out = page->findNode(c.outNode);
            const ChartNode* in = page->findNode(c.inNode);
            ASSERT_TRUE(out && in);
            ASSERT_TRUE(out->findPoint(c.outPoint) && in->findPoint(c.inPoint));
            EXPECT_TRUE(out->findPoint(c.outPoint)->isOutput());
            EXPECT_TRUE(in->findPoint(c.inPoint)->isInput());
        }
    }
    // Every page but the root is opened by exactly one node.
    for (const auto& page : model.pages()) {
        if (page->id() != 0) {
            EXPECT_EQ(owners[page->id()], 1) << "page " << page->id();
        }
    }
    for (const auto& [pageId, count] : owners)
        EXPECT_EQ(count, 1) << "page " << pageId;

    // The records agree with the nodes.
    const records::FlowChartRecords& rec = model.records();
    ASSERT_EQ(rec.pages().size(), model.pages().size());
    for (const auto& page : model.pages()) {
        const records::FlowPageRecord* rp = rec.findPage(page->id());
        ASSERT_NE(rp, nullptr);
        std::vector<QByteArray> boxes;
        for (const auto& n : page->nodes())
            if (!n->isTerminal()) boxes.push_back(n->box()->toBytes());
        std::vector<QByteArray> stored;
        for (const auto& b : rp->boxes)
            stored.push_back(b->toBytes());
        EXPECT_EQ(boxes, stored) << "page " << page->id();
        ASSERT_EQ(rp->connections.size(), page->connections().size());
        for (size_t i = 0; i < rp->connections.size(); ++i) {
            const auto& c = page->connections()[i];
            EXPECT_EQ(rp->connections[i],
                      records::CPortConnetMap(c.outNode, c.outPoint, c.inNode, c.inPoint));
        }
    }
    EXPECT_EQ(model.records().nextNodeId(), rec.nextNodeId());

    // Write, read into another model, write again: the same bytes.
    const QByteArray first = model.writeImage();
    FakeBlockWindows windows;
    ChartModel again(&windows);
    ASSERT_TRUE(again.readImage(first.constData(), int(first.size())));
    EXPECT_EQ(again.writeImage(), first);
}

} // namespace qor::flow::testing
