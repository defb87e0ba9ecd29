// Port lists, boxes and the chart's page and node id bookkeeping.
#include "flowchart/records/flow_chart_records.h"
#include "flowchart/records/logic_payloads.h"
#include "flowchart/records/tests/flow_hand.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace qor::records;
using namespace qor::records::testing;

namespace
{

// A box record at position 0,0 with the three default ports, no description and no data, named
// after its id, so box(3) is called "b3". A sub-page of 0 is what these tests read as no link.
QByteArray box(int32_t id, int32_t type = Motion, int32_t subPage = 0)
{
    return handBox({defaultPorts(), 0, 0, QStringLiteral("b%1").arg(id), {}, id, type, subPage, {}});
}

// Has the three default ports and no connections; a test that needs connections calls handPage
// directly.
QByteArray page(uint32_t id, const std::vector<QByteArray>& boxes = {})
{
    return handPage(id, defaultPorts(), {}, boxes);
}

// Keeps the order of the boxes, so a comparison checks where each box stands as well as its id.
std::vector<int32_t> nodeIds(const FlowPageRecord& p)
{
    std::vector<int32_t> v;
    for (const auto& b : p.boxes)
        v.push_back(b->nodeId);
    return v;
}

// Folds roles and names into one list of strings: a Named port gives its text, another port gives
// "#" and its role number, so role 2 reads "#2". A table row can then state both sorts of port in
// order.
std::vector<QString> portNames(const CBaseBlock& b)
{
    std::vector<QString> v;
    for (const auto& p : b.ports.ports())
        v.push_back(p.role == Named ? p.nameText() : QStringLiteral("#%1").arg(p.role));
    return v;
}

// The short form of a command box, which carries a type and a kind but no box record. The length
// word counts itself: 4 bytes for the length, 13 for the marker and 4 each for version, type and
// kind make 29.
QByteArray templateImage(int32_t type, uint32_t kind)
{
    return Hand().u32(29).ascii("qor-customize").u32(1).i32(type).u32(kind);
}

} // namespace

// New ids are the smallest free ones, over every page, whatever else the chart holds (gaps, ids
// given twice, ids far beyond the count).
TEST(FlowChartIds, NextIdsAreTheSmallestFree)
{
    struct Case {
        std::vector<uint32_t> pages;
        std::vector<int32_t> boxes; // node ids, spread over the pages in turn
        int32_t nextPage;
        int32_t nextNode;
    };
    // The third row has pages 0, 2 and 3, which leaves page 1 free, and nodes 1, 3 and 5 with 3
    // given twice, which leaves node 2. The fourth holds the largest int32_t, where the highest id
    // plus one would overflow, so the gaps at page 2 and node 1 have to be found instead.
    const std::vector<Case> cases = {
        {{0}, {}, 1, 1},
        {{0, 1, 2}, {1, 2, 3}, 3, 4},
        {{0, 3, 2}, {3, 1, 3, 5}, 1, 2},
        {{0, 1, 2147483647}, {2, 2147483647}, 2, 1},
        {{0, 1}, {1, 2, 2, 4}, 2, 3},
    };
    for (const Case& c : cases) {
        std::vector<std::vector<QByteArray>> boxes(c.pages.size());
        // Deals the boxes out by index modulo the page count. In the second row nodes 1, 2 and 3
        // land on three different pages, so the answer 4 comes out only when the ids of all three
        // pages are looked at together.
        for (size_t i = 0; i < c.boxes.size(); ++i)
            boxes[i % c.pages.size()].push_back(box(c.boxes[i]));
        std::vector<QByteArray> pages;
        for (size_t i = 0; i < c.pages.size(); ++i)
            pages.push_back(page(c.pages[i], boxes[i]));
        const QByteArray image = handChart(pages);
        FlowChartRecords chart;
        ASSERT_TRUE(chart.readImage(image.constData(), int(image.size())));
        EXPECT_EQ(chart.nextPageId(), c.nextPage);
        EXPECT_EQ(chart.nextNodeId(), c.nextNode);
    }
}

// Two ports share the name "a", so each call by name shows which one it picks. The ids start as 0,
// 2, 3: renaming hits id 2, removing by name then takes id 3, removing by role takes id 0, and id
// 2 is left.
TEST(PortList, OperationsActOnTheFirstMatch)
{
    CPortInfoManager m;
    // An empty list starts at 0, unlike node ids, which start at 1.
    EXPECT_EQ(m.NextPortId(), 0);
    m.AddPort(CPortInfo(0, In, OnStart));
    m.AddPort(CPortInfo(2, Out, Named, QStringLiteral("a")));
    m.AddPort(CPortInfo(3, Out, Named, QStringLiteral("a")));
    // The gap at 1 is filled before 4 is used.
    EXPECT_EQ(m.NextPortId(), 1);
    EXPECT_TRUE(m.HasPortNamed(QStringLiteral("a")));
    EXPECT_FALSE(m.HasPortNamed(QStringLiteral("A")));
    EXPECT_TRUE(m.RenamePort(QStringLiteral("a"), QStringLiteral("b")));
    EXPECT_EQ(m.At(1).nameText(), QStringLiteral("b"));
    EXPECT_EQ(m.At(2).nameText(), QStringLiteral("a"));
    EXPECT_TRUE(m.RemovePortByName(QStringLiteral("a")));
    // The rename left a single "a" and the call before removed it, so the name is no longer found
    // and the answer is false.
    EXPECT_FALSE(m.RemovePortByName(QStringLiteral("a")));
    EXPECT_TRUE(m.RemovePortByRole(OnStart));
    EXPECT_FALSE(m.RemovePortByRole(OnCancel));
    ASSERT_EQ(m.Count(), 1);
    EXPECT_EQ(m.At(0).id, 2);
    m.RemoveAll();
    EXPECT_EQ(m.Count(), 0);
}

// The cut applies both when a port is built and when it is renamed. No place is kept back for a
// terminator: a name of exactly 20 characters fills the field.
TEST(PortList, TwentyOneCharacterNameIsCutToTwenty)
{
    CPortInfo p(0, Out, Named, QStringLiteral("abcdefghijklmnopqrstu"));
    EXPECT_EQ(p.nameText(), QStringLiteral("abcdefghijklmnopqrst"));
    QByteArray bytes = p.toBytes();
    EXPECT_EQ(bytes.size(), 62);
    // The name is the last field, 20 characters of 2 bytes, so the right-hand 40 of the 62 bytes
    // are that field alone.
    EXPECT_EQ(bytes.right(40), Hand().text16(QStringLiteral("abcdefghijklmnopqrst"), 20).bytes());
    CPortInfoManager m;
    m.AddPort(CPortInfo(1, Out, Named, QStringLiteral("x")));
    m.RenamePort(QStringLiteral("x"), QStringLiteral("0123456789012345678901"));
    EXPECT_EQ(m.At(0).nameText(), QStringLiteral("01234567890123456789"));
}

// GetBoxData hands out a buffer that the caller must release with delete[]. With no data it gives
// length 0 and a null pointer, so there is nothing to release.
TEST(BaseBlock, DataIsCopiedInAndOut)
{
    CBaseBlock b;
    b.SetBoxData("abc", 3);
    char* out = nullptr;
    int len = 0;
    b.GetBoxData(&out, &len);
    ASSERT_EQ(len, 3);
    EXPECT_EQ(QByteArray(out, len), QByteArray("abc"));
    delete[] out;
    // A length of 0 clears the stored data even though the pointer is not null.
    b.SetBoxData("abc", 0);
    out = nullptr;
    b.GetBoxData(&out, &len);
    EXPECT_EQ(len, 0);
    EXPECT_EQ(out, nullptr);
}

// Follows the ids of a growing chart: boxes that bring 1, 2 and 4 leave 3 as the first gap, and
// once that is filled the next free id is 5. Adding a FlowChart box also makes the page it opens.
TEST(FlowChart, NewChartAndAddBoxIds)
{
    FlowChartRecords chart;
    ASSERT_EQ(chart.pages().size(), 1u);
    EXPECT_EQ(chart.rootBox().ports.Count(), 2);
    EXPECT_EQ(chart.rootBox().ports.At(0).role, uint32_t(OnStart));
    EXPECT_EQ(chart.rootBox().ports.At(1).role, uint32_t(OnStop));

    for (int32_t id : {1, 2, 4}) {
        auto b = std::make_unique<CBaseBlock>();
        b->nodeId = id;
        chart.addBox(0, std::move(b));
    }
    EXPECT_EQ(chart.addBox(0, std::make_unique<CBaseBlock>()), 3);
    auto sub = std::make_unique<CBaseBlock>();
    sub->type = FlowChart;
    // The extra port makes this list differ from that of a default block, so the byte comparison
    // below shows that the new page took its ports from this very box.
    sub->ports.AddPort(CPortInfo(3, Out, Named, QStringLiteral("extra")));
    int32_t s = chart.addBox(0, std::move(sub));
    EXPECT_EQ(s, 5);
    // addBox took over the block and left the pointer empty, so the box has to be looked up by id
    // to learn which page it was given.
    FlowPageRecord* subPage = chart.findPage(chart.findBox(s)->subPageId);
    ASSERT_NE(subPage, nullptr);
    EXPECT_EQ(subPage->id, 1);
    EXPECT_EQ(subPage->ports.toBytes(), chart.findBox(s)->ports.toBytes());
    // The chart has only pages 0 and 1 by now. addBox answers 0 when the page does not exist,
    // which cannot be mistaken for a new node id, since those start at 1.
    EXPECT_EQ(chart.addBox(7, std::make_unique<CBaseBlock>()), 0);
}

// Ids that are kept count as taken before any new one is given. Here 3, -5 and 1 are kept, so -1
// becomes 2 and not 1, although the box with id 1 comes last. Then -2 becomes 4 and 0 becomes 5.
TEST(FlowChart, BoxesReadWithTerminalIdsOrNoneGetNewIds)
{
    QByteArray image = handChart({page(0, {box(-1), box(3), box(-2)}), page(1, {box(0), box(-5), box(1)})});
    FlowChartRecords chart;
    ASSERT_TRUE(chart.readImage(image.constData(), int(image.size())));
    // Free ids in page order, then box order; other ids, negative ones too, are kept.
    EXPECT_EQ(nodeIds(*chart.findPage(0)), (std::vector<int32_t>{2, 3, 4}));
    EXPECT_EQ(nodeIds(*chart.findPage(1)), (std::vector<int32_t>{5, -5, 1}));
}

// The box itself is numbered afresh, 9 becoming 1 on the empty chart. On its page -1 then gets 2,
// and -2 gets 4, because 3 belongs to the last box there.
TEST(FlowChart, CommandBoxWithTerminalIdsInsideGetsNewIdsThere)
{
    QByteArray image = handCommandBox(FlowChart, {box(9, FlowChart, 1), page(1, {box(-1), box(-2), box(3)})});
    FlowChartRecords chart;
    int32_t id = chart.readCommandBox(image.constData(), int(image.size()), 0, 0, 0);
    ASSERT_EQ(id, 1);
    FlowPageRecord* sub = chart.findPage(chart.findBox(id)->subPageId);
    EXPECT_EQ(nodeIds(*sub), (std::vector<int32_t>{2, 4, 3}));
}

// A dropped link turns into 0 while its box stays and the image is still accepted. Where two boxes
// claim one page, the earlier box keeps it.
TEST(FlowChart, SubPageLinksThatWouldMakeACycleAreDropped)
{
    struct Case {
        const char* what;
        QByteArray image;
        std::vector<int32_t> kept; // sub-page ids of every box, page by page, after reading
    };
    // In the ancestor row the links run from page 0 to 1, to 2 and back to 1, and only the last,
    // which closes the circle, goes. In the ring, page 1 keeps its link to 2 and page 2 loses its
    // link to 1. The last row stores its pages as 0, 2, 1, 3, so a link to a page stored earlier
    // must survive, even on pages that page 0 does not reach.
    const Case cases[] = {
        {"own page", handChart({page(0, {box(1, FlowChart, 0)}), page(1, {box(2, FlowChart, 1)})}), {0, 0}},
        {"page 0", handChart({page(0), page(1, {box(2, FlowChart, 0)})}), {0}},
        {"page already owned",
         handChart({page(0, {box(1, FlowChart, 1), box(2, FlowChart, 1)}), page(1)}),
         {1, 0}},
        {"missing page", handChart({page(0, {box(1, FlowChart, 5)})}), {0}},
        {"ancestor of its own page",
         handChart({page(0, {box(1, FlowChart, 1)}), page(1, {box(2, FlowChart, 2)}),
                    page(2, {box(3, FlowChart, 1)})}),
         {1, 2, 0}},
        {"ring of pages nobody reaches",
         handChart({page(0), page(1, {box(1, FlowChart, 2)}), page(2, {box(2, FlowChart, 1)})}),
         {2, 0}},
        {"unreached chain keeps its links",
         handChart({page(0), page(2, {box(2, FlowChart, 3)}), page(1, {box(1, FlowChart, 2)}), page(3)}),
         {3, 2}},
    };
    for (const auto& c : cases) {
        FlowChartRecords chart;
        ASSERT_TRUE(chart.readImage(c.image.constData(), int(c.image.size()))) << c.what;
        std::vector<int32_t> links;
        for (const auto& p : chart.pages())
            for (const auto& b : p->boxes)
                links.push_back(b->subPageId);
        EXPECT_EQ(links, c.kept) << c.what;
        // Every page is reached at most once from any page: no walk runs forever.
        for (const auto& p : chart.pages()) {
            // Sorting puts equal ids side by side, which adjacent_find needs to spot a page listed
            // twice. The count then rules out a page that lies below itself.
            std::vector<int32_t> below = chart.nestedPages(p->id);
            std::sort(below.begin(), below.end());
            EXPECT_EQ(std::adjacent_find(below.begin(), below.end()), below.end()) << c.what;
            EXPECT_EQ(std::count(below.begin(), below.end(), p->id), 0) << c.what;
        }
    }
}

// A template image holds only a type and a kind, so the name, ports and payload have to be filled
// in by the reader. The expected bytes come from default-made payloads, so a row checks agreement
// with those types and not fixed byte values.
TEST(FlowChart, TemplateFormsMakeFreshLogicAndVoiceBoxes)
{
    struct Case {
        int32_t type;
        uint32_t kind;
        QString name;
        std::vector<QString> ports; // "#role" for unnamed ports
        QByteArray data;
    };
    // Switch and If have role 0 as their one unnamed port and add named exits. For has roles 0, 1
    // and 2 before its two named ports, and the Voice rows have just those three roles.
    const Case cases[] = {
        {Logic,
         Switch,
         QStringLiteral("Switch logic"),
         {QStringLiteral("#0"), QStringLiteral("Default")},
         SwitchPayload{}.toBytes()},
        {Logic,
         If,
         QStringLiteral("If logic"),
         {QStringLiteral("#0"), QStringLiteral("True"), QStringLiteral("False")},
         IfPayload{}.toBytes()},
        {Logic,
         For,
         QStringLiteral("For logic"),
         {QStringLiteral("#0"), QStringLiteral("#1"), QStringLiteral("#2"), QStringLiteral("Next"),
          QStringLiteral("Loop")},
         ForPayload{}.toBytes()},
        {Voice,
         Input,
         QStringLiteral("Voice input"),
         {QStringLiteral("#0"), QStringLiteral("#1"), QStringLiteral("#2")},
         VoicePayload{}.toBytes()},
        {Voice,
         Discern,
         QStringLiteral("Voice discern"),
         {QStringLiteral("#0"), QStringLiteral("#1"), QStringLiteral("#2")},
         emptyPayload(Discern)},
    };
    for (const auto& c : cases) {
        FlowChartRecords chart;
        QByteArray image = templateImage(c.type, c.kind);
        int32_t id = chart.readCommandBox(image.constData(), int(image.size()), 0, 30, 40);
        ASSERT_EQ(id, 1) << c.name.toStdString();
        const CBaseBlock* b = chart.findBox(id);
        EXPECT_EQ(b->type, c.type);
        EXPECT_EQ(b->nameText(), c.name);
        EXPECT_EQ(b->descriptionText(), QString());
        EXPECT_EQ(portNames(*b), c.ports) << c.name.toStdString();
        // Hex keeps a mismatch readable in the test output.
        EXPECT_EQ(b->boxData().toHex(), c.data.toHex()) << c.name.toStdString();
        EXPECT_EQ(b->x, 30);
        EXPECT_EQ(b->subPageId, 0);

        // Settling again (as the node build does) changes nothing.
        CBaseBlock again = *b;
        // Works on a copy so that b still holds the first result. A second pass that added a port
        // twice or rebuilt the payload differently would show in the bytes.
        settleLogicBox(again);
        EXPECT_EQ(again.toBytes(), b->toBytes());
    }
}

// The image links its Motion box to page 3 but brings no page record. The box is taken with the
// link set to 0, whereas a FlowChart box without its page is refused.
TEST(FlowChart, MotionCommandBoxBringsNoPageAndDropsAStaleLink)
{
    QByteArray image = handCommandBox(Motion, {box(4, Motion, 3)});
    FlowChartRecords chart;
    int32_t id = chart.readCommandBox(image.constData(), int(image.size()), 0, 0, 0);
    ASSERT_EQ(id, 1);
    EXPECT_EQ(chart.findBox(id)->subPageId, 0);
    EXPECT_EQ(chart.pages().size(), 1u);
    EXPECT_TRUE(FlowChartRecords::isCommandBoxImage(image.constData(), int(image.size())));
    // No box has id 99, and an empty array is the answer for a box that cannot be written.
    EXPECT_TRUE(chart.writeCommandBox(0, 99).isEmpty());
}

// A logic box can come in from a template but does not go out again: writeCommandBox gives an
// empty array for it. The default-made block stands for the motion case.
TEST(FlowChart, OnlyMotionAndSubChartBoxesAreWrittenAsCommandBoxes)
{
    FlowChartRecords chart;
    QByteArray image = templateImage(Logic, If);
    int32_t id = chart.readCommandBox(image.constData(), int(image.size()), 0, 0, 0);
    EXPECT_TRUE(chart.writeCommandBox(0, id).isEmpty());
    int32_t motion = chart.addBox(0, std::make_unique<CBaseBlock>());
    EXPECT_FALSE(chart.writeCommandBox(0, motion).isEmpty());
}

// The removal has to follow links two levels down, from box 2 to page 1 and from box 3 there to
// page 2, while page 3 hangs on box 7 and must stay.
TEST(FlowChart, RemovingASubChartBoxTakesItsPageTreeAndFreesTheIds)
{
    // Page 0: X (motion, 1), S (sub-chart, 2, page 1), Y (motion, 6); page 1: A (sub-chart, 3,
    // page 2), B (motion, 4); page 2: A1 (motion, 5); page 3 under Y2 (sub-chart, 7) on page 0.
    QByteArray image = handChart({
        handPage(0, defaultPorts(),
                 {handConnection(-1, 0, 2, 0), handConnection(1, 2, 2, 0), handConnection(2, 2, 6, 0),
                  handConnection(1, 2, 6, 0)},
                 {box(1), box(2, FlowChart, 1), box(6), box(7, FlowChart, 3)}),
        page(1, {box(3, FlowChart, 2), box(4)}),
        page(2, {box(5)}),
        page(3),
    });
    FlowChartRecords chart;
    ASSERT_TRUE(chart.readImage(image.constData(), int(image.size())));

    RemovedBoxTree gone = chart.removeBox(2);
    EXPECT_TRUE(gone.removed);
    EXPECT_EQ(gone.pages, (std::vector<int32_t>{1, 2}));
    // Sorting leaves the order of the motion ids open. The pages are compared as they come, the
    // parent before the page nested in it.
    std::sort(gone.motionBoxes.begin(), gone.motionBoxes.end());
    EXPECT_EQ(gone.motionBoxes, (std::vector<int32_t>{4, 5}));
    EXPECT_EQ(nodeIds(*chart.findPage(0)), (std::vector<int32_t>{1, 6, 7}));
    EXPECT_EQ(chart.findPage(1), nullptr);
    EXPECT_EQ(chart.findPage(2), nullptr);
    ASSERT_NE(chart.findPage(3), nullptr);
    // Only the connection between the boxes that stay is kept.
    EXPECT_EQ(chart.findPage(0)->connections, (std::vector<CPortConnetMap>{{1, 2, 6, 0}}));

    // Freed ids come back smallest first.
    EXPECT_EQ(chart.nextNodeId(), 2);
    EXPECT_EQ(chart.nextPageId(), 1);
    auto sub = std::make_unique<CBaseBlock>();
    sub->type = FlowChart;
    // Boxes 1, 6 and 7 and pages 0 and 3 are left, so the new sub-chart box takes node 2 and page
    // 1 from the tree just removed, and the next box takes 3.
    EXPECT_EQ(chart.addBox(0, std::move(sub)), 2);
    EXPECT_EQ(chart.findBox(2)->subPageId, 1);
    EXPECT_EQ(chart.addBox(1, std::make_unique<CBaseBlock>()), 3);

    // A motion box reports itself; an unknown id changes nothing.
    RemovedBoxTree motion = chart.removeBox(6);
    EXPECT_EQ(motion.motionBoxes, (std::vector<int32_t>{6}));
    EXPECT_TRUE(motion.pages.empty());
    QByteArray before = chart.writeImage();
    // Comparing whole images shows that a removal which finds nothing touches no box, page or
    // connection.
    EXPECT_FALSE(chart.removeBox(99).removed);
    EXPECT_EQ(chart.writeImage(), before);
}
