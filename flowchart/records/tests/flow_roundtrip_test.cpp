// Write, read, write again gives the same bytes, for random valid charts and command boxes (fixed
// seed).
#include "flowchart/records/flow_chart_records.h"
#include "flowchart/records/logic_payloads.h"

#include <gtest/gtest.h>

#include <random>

using namespace qor::records;

namespace
{

// Every value comes from one seeded engine, so a chart reported by its number comes back only if
// the same draws are made in the same order. An added, removed or moved pick changes everything
// generated after it.
class RandomChart
{
public:
    explicit RandomChart(uint32_t seed) : rng_(seed) {}

    // Both ends are included. The standard fixes the sequence of mt19937 but not how
    // uniform_int_distribution maps it, so another standard library may build other charts from
    // the same seed.
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

    // Puts 0 to units random characters in front and zeros behind them. A full field has no
    // terminator, and the values include lone surrogates, so the records must carry raw units
    // rather than well-formed text.
    void fill(char16_t* field, size_t units)
    {
        size_t n = size_t(pick(0, int(units)));
        for (size_t i = 0; i < units; ++i)
            field[i] = i < n ? char16_t(pick(1, 0xFFFF)) : u'\0';
    }

    QByteArray bytes(int maxLen)
    {
        QByteArray b(pick(0, maxLen), '\0');
        for (auto& c : b)
            c = char(pick(0, 255));
        return b;
    }

    void addPorts(CPortInfoManager& ports)
    {
        for (int i = pick(0, 3); i > 0; --i) {
            CPortInfo p(ports.NextPortId(), pick(0, 1) ? Out : In, Named);
            fill(p.name, CPortInfo::kNameUnits);
            // One port in five gets here, and bytes(6) may still give it an empty array.
            if (pick(0, 4) == 0) p.extra = bytes(6); // never written by this system, but kept as read
            ports.AddPort(p);
        }
    }

    std::unique_ptr<CBaseBlock> box()
    {
        static const int32_t types[] = {Motion, FlowChart, Logic, Voice, 3, 9};
        auto b = std::make_unique<CBaseBlock>();
        // The range 0 to 5 has to follow the length of types.
        b->type = types[pick(0, 5)];
        b->x = pick(-500, 3000);
        b->y = pick(-500, 3000);
        fill(b->name, CBaseBlock::kTextUnits);
        fill(b->description, CBaseBlock::kTextUnits);
        // One box in four brings an id of its own, 100 to 200 or -40 to -3; the others keep the
        // one a new CBaseBlock has. Two boxes can draw the same id.
        if (pick(0, 3) == 0) b->nodeId = pick(0, 1) ? pick(100, 200) : pick(-40, -3);
        // Only a Logic box gets a well-formed payload. The others carry up to 64 random bytes that
        // follow no format.
        if (b->type == Logic)
            b->SetBoxData(pick(0, 1) ? IfPayload{}.toBytes()
                                     : SwitchPayload{{QStringLiteral("1")}}.toBytes());
        else
            b->SetBoxData(bytes(64));
        addPorts(b->ports);
        return b;
    }

    // Boxes spread over the pages as they appear; every page gets a few connections.
    void grow(FlowChartRecords& chart, int boxes)
    {
        for (int i = 0; i < boxes; ++i) {
            // Asked again on each turn, so a page that addBox added can be drawn for the next box.
            const auto& pages = chart.pages();
            int32_t pageId = pages[size_t(pick(0, int(pages.size()) - 1))]->id;
            chart.addBox(pageId, box());
        }
        // Connections wait until all boxes are placed, so each page's node list is complete. Both
        // ends are drawn independently, so a node may be joined to itself and a connection may
        // occur twice.
        for (const auto& p : chart.pages()) {
            std::vector<int32_t> nodes = {kEntryTerminalId, kExitTerminalId};
            for (const auto& b : p->boxes)
                nodes.push_back(b->nodeId);
            for (int i = pick(0, 4); i > 0; --i)
                p->connections.push_back(
                    CPortConnetMap(nodes[size_t(pick(0, int(nodes.size()) - 1))], pick(0, 4),
                                   nodes[size_t(pick(0, int(nodes.size()) - 1))], pick(0, 4)));
        }
    }

private:
    std::mt19937 rng_;
};

// Counts the box's own sub page and those nested in it: with two nested pages the result is 3,
// without a sub page 0. The page and the box must exist, as neither pointer is tested.
size_t pagesBelow(const FlowChartRecords& chart, int32_t pageId, int32_t nodeId)
{
    const CBaseBlock* b = chart.findPage(pageId)->findBox(nodeId);
    return b->subPageId == 0 ? 0 : 1 + chart.nestedPages(b->subPageId).size();
}

} // namespace

TEST(FlowRoundTrip, RandomChartsWriteReadWriteToTheSameBytes)
{
    RandomChart gen(5101);
    for (int i = 0; i < 150; ++i) {
        FlowChartRecords chart;
        gen.grow(chart, gen.pick(0, 25));
        QByteArray first = chart.writeImage();
        FlowChartRecords back;
        ASSERT_TRUE(back.readImage(first.constData(), int(first.size()))) << i;
        ASSERT_EQ(back.writeImage(), first) << "chart " << i;
        ASSERT_EQ(back.pages().size(), chart.pages().size());
    }
}

TEST(FlowRoundTrip, RandomCommandBoxesPasteIntoNewChartsAndWriteTheSame)
{
    RandomChart gen(5107);
    int subCharts = 0;
    for (int i = 0; i < 150; ++i) {
        FlowChartRecords chart;
        // At least one box: a new chart has page 0 alone, so the first box goes there and the loop
        // below has something to copy.
        gen.grow(chart, gen.pick(1, 25));
        for (const auto& b : chart.findPage(0)->boxes) {
            QByteArray image = chart.writeCommandBox(0, b->nodeId);
            // Only Motion and FlowChart boxes can be written as command boxes; for the other types
            // the writer must give an empty image.
            if (b->type != Motion && b->type != FlowChart) {
                EXPECT_TRUE(image.isEmpty());
                continue;
            }
            subCharts += b->type == FlowChart;
            FlowChartRecords second;
            int32_t id2 = second.readCommandBox(image.constData(), int(image.size()), 0, b->x, b->y);
            ASSERT_NE(id2, 0) << i;
            EXPECT_EQ(pagesBelow(second, 0, id2), pagesBelow(chart, 0, b->nodeId));
            QByteArray image2 = second.writeCommandBox(0, id2);
            // Against the source chart only the sizes are compared. The bytes must agree from
            // second to third, which both started as new charts and gave the box the same id.
            EXPECT_EQ(image2.size(), image.size());

            FlowChartRecords third;
            int32_t id3 = third.readCommandBox(image2.constData(), int(image2.size()), 0, b->x, b->y);
            ASSERT_EQ(id3, id2);
            ASSERT_EQ(third.writeCommandBox(0, id3), image2) << "chart " << i;
            ASSERT_EQ(third.writeImage(), second.writeImage());
        }
    }
    // Makes sure the seed really produced boxes with sub charts, so the page count comparison
    // above was not made on plain boxes alone.
    EXPECT_GT(subCharts, 20);
}
