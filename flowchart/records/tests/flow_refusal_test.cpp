// Malformed and truncated flow-chart records and images: refused without reading past the bytes
// given; a refused chart image still leaves a usable chart; a refused command box changes nothing.
#include "flowchart/records/flow_chart_records.h"
#include "flowchart/records/logic_payloads.h"
#include "flowchart/records/tests/flow_hand.h"

#include <gtest/gtest.h>

#include <functional>

using namespace qor::records;
using namespace qor::records::testing;

namespace
{

// Overwrites as many bytes as the replacement holds, so the record keeps its length and the
// offsets behind the edit stay valid. The bytes come in by value, which leaves the caller's record
// intact for the next row.
QByteArray replaced(QByteArray bytes, int at, const QByteArray& with)
{
    return bytes.replace(at, with.size(), with);
}

// Carries two data bytes, "tl", at its very end. The length word of the data therefore starts 6
// bytes before the end, which the offset in the BoxRecords test relies on.
QByteArray box(int32_t id, int32_t type = Motion, int32_t subPage = 0)
{
    return handBox({defaultPorts(), 0, 0, QStringLiteral("b"), {}, id, type, subPage, QByteArray("tl")});
}

// The port list of such a page takes 206 bytes: 4 for its total, 4 for its count and three times 4
// plus 62. The offsets in the page tests are built on that number.
QByteArray page(uint32_t id, const std::vector<QByteArray>& boxes = {},
                const std::vector<QByteArray>& conns = {})
{
    return handPage(id, defaultPorts(), conns, boxes);
}

// True when the chart is a new one: page 0 only, with the root's ports on its terminals.
bool isNewChart(const FlowChartRecords& chart)
{
    // The page count is tested first because pages()[0] may be read only when there is a page.
    // Comparing port bytes with a fresh root box also catches a page 0 left with the ports of the
    // refused image.
    return chart.pages().size() == 1 && chart.pages()[0]->id == 0 && chart.pages()[0]->boxes.empty() &&
           chart.pages()[0]->ports.toBytes() == CBaseBlock::makeRoot().ports.toBytes();
}

// A chart whose pages nest `depth` levels below page 0.
QByteArray chainImage(int depth)
{
    // Depth 2 gives three pages: box 1 on page 0 opens page 1, box 2 there opens page 2, and page
    // 2 is empty. That is why the loop includes depth itself.
    std::vector<QByteArray> pages;
    for (int p = 0; p <= depth; ++p)
        pages.push_back(p < depth ? page(uint32_t(p), {box(p + 1, FlowChart, p + 1)}) : page(uint32_t(p)));
    return handChart(pages);
}

// A sub-chart command box whose pages nest `depth` levels below the box.
QByteArray chainCommandBox(int depth)
{
    // The box record comes first and its pages follow, numbered from 1. Depth 1 is the box and an
    // empty page 1, so the box itself is not counted as a level.
    std::vector<QByteArray> records = {box(1, FlowChart, 1)};
    for (int p = 1; p <= depth; ++p)
        records.push_back(p < depth ? page(uint32_t(p), {box(p + 1, FlowChart, p + 1)}) : page(uint32_t(p)));
    return handCommandBox(FlowChart, records);
}

// One malformed input, with the words printed when its check fails.
struct Row {
    const char* what;
    QByteArray bytes;
};

} // namespace

// The targets start with values that differ from those in the input, id 9 against 4 and connection
// 1, 2, 3, 4 against 5, 6, 7, 8, so a field written before the refusal would show.
TEST(FlowRefusal, PortAndConnectionRecords)
{
    QByteArray port = handPort({4, 1, 3, QStringLiteral("True")});
    // The extra data length stands at offset 17, behind 4 bytes of total, 4 of id, 1 of direction,
    // 4 reserved and 4 of role. A 1 there calls for a 63rd byte. The 50-byte row has a first word
    // that matches its size, so only a check against the fixed part can refuse it.
    const Row rows[] = {
        {"wrong first word", withFirstWord(port, 63)},
        {"shorter than its fixed part", withFirstWord(port.left(50), 50)},
        {"extra data past the end", replaced(port, 17, Hand().u32(1))},
        {"extra data length huge", replaced(port, 17, Hand().u32(0xFFFFFFFF))},
        {"empty", QByteArray()},
    };
    for (const auto& row : rows) {
        CPortInfo p(9, In, OnStart);
        EXPECT_FALSE(p.SetRawData(row.bytes.constData(), int(row.bytes.size()))) << row.what;
        EXPECT_EQ(p.id, 9) << row.what;
    }
    QByteArray conn = handConnection(5, 6, 7, 8);
    // The first record has the right 20 bytes but claims 21. The second states its 16 bytes
    // correctly but lacks the last field.
    for (const auto& bytes : {withFirstWord(conn, 21), withFirstWord(conn.left(16), 16)}) {
        CPortConnetMap c(1, 2, 3, 4);
        EXPECT_FALSE(c.SetRawData(bytes.constData(), int(bytes.size())));
        EXPECT_EQ(c, CPortConnetMap(1, 2, 3, 4));
    }
}

TEST(FlowRefusal, PortListsAndBoxRecordsCutAnywhere)
{
    QByteArray list = handPortList(defaultPorts());
    for (int cut = 0; cut < list.size(); ++cut) {
        // The first word is set to the cut length, so the total agrees with the bytes given and
        // the refusal has to come from the counts and lengths inside.
        QByteArray part = withFirstWord(list.left(cut), uint32_t(cut));
        CPortInfoManager m;
        m.AddPort(CPortInfo(7, In, OnStart));
        EXPECT_FALSE(m.SetRawData(part.constData(), int(part.size()))) << cut;
        EXPECT_EQ(m.Count(), 1);
    }
    QByteArray good = box(3);
    for (int cut = 0; cut < good.size(); ++cut) {
        QByteArray part = withFirstWord(good.left(cut), uint32_t(cut));
        CBaseBlock b;
        b.nodeId = 11;
        EXPECT_FALSE(b.SetRawData(part.constData(), int(part.size()))) << cut;
        EXPECT_EQ(b.nodeId, 11);
        // A new block has three ports of its own; the count shows that the failed read neither
        // emptied that list nor added to it.
        EXPECT_EQ(b.ports.Count(), 3);
    }
}

TEST(FlowRefusal, BoxRecords)
{
    QByteArray good = box(3);
    const int dataLenAt = int(good.size()) - 2 - 4;
    // The port list's length is at offset 4, right behind the total. The value 205 still fits in
    // the box but is one less than the list's real 206 bytes. A data length of 3 asks for one byte
    // more than the two present, and 0xFFFFFFF0 is so near the 32-bit limit that adding an offset
    // to it in 32 bits could wrap round to a small number.
    const Row rows[] = {
        {"wrong first word", withFirstWord(good, uint32_t(good.size() + 1))},
        {"port list length past the end", replaced(good, 4, Hand().u32(100000))},
        {"port list length one short of its record", replaced(good, 4, Hand().u32(205))},
        {"data length past the end", replaced(good, dataLenAt, Hand().u32(3))},
        {"data length huge", replaced(good, dataLenAt, Hand().u32(0xFFFFFFF0))},
    };
    for (const auto& row : rows) {
        CBaseBlock b;
        b.nodeId = 11;
        EXPECT_FALSE(b.SetRawData(row.bytes.constData(), int(row.bytes.size()))) << row.what;
        EXPECT_EQ(b.nodeId, 11) << row.what;
    }
}

TEST(FlowRefusal, PageRecords)
{
    QByteArray good = page(2, {box(1), box(2)}, {handConnection(1, 2, 2, 0)});
    const int connAt = 4 + 4 + 4 + 206; // the connection list's length word
    // The port list's length is at offset 8, behind the total and the id. A page without boxes
    // ends with the count of its box list, hence the edit of its last 4 bytes. In the good page
    // box 2 is the last element, so its length word stands 4 bytes before that record.
    const Row rows[] = {
        {"wrong first word", withFirstWord(good, 9)},
        {"port list length past the end", replaced(good, 8, Hand().u32(0x10000000))},
        {"connection list length past the end", replaced(good, connAt, Hand().u32(0x10000000))},
        {"box list count that does not fit", replaced(page(1), int(page(1).size()) - 4, Hand().u32(9))},
        {"box record refused", page(1, {withFirstWord(box(1), 5)})},
        {"box element length past the list",
         replaced(good, int(good.size()) - int(box(2).size()) - 4, Hand().u32(5000))},
    };
    for (const auto& row : rows) {
        FlowPageRecord p(5);
        EXPECT_FALSE(p.SetRawData(row.bytes.constData(), int(row.bytes.size()))) << row.what;
        EXPECT_EQ(p.id, 5) << row.what;
    }
    for (int cut = 0; cut < good.size(); ++cut) {
        QByteArray part = withFirstWord(good.left(cut), uint32_t(cut));
        FlowPageRecord p(5);
        EXPECT_FALSE(p.SetRawData(part.constData(), int(part.size()))) << cut;
    }
}

// Here the page is accepted. The outer length still says 32, so the box list behind it is found,
// but the list's own first word says 27. The box comes in and the connections are left out,
// whereas an outer length past the end refuses the whole page.
TEST(FlowRefusal, PageWhoseConnectionListDisagreesWithItsLengthIsReadWithoutConnections)
{
    QByteArray good = page(2, {box(1)}, {handConnection(1, 2, 1, 0)});
    const int connAt = 4 + 4 + 4 + 206;
    QByteArray odd = replaced(good, connAt + 4, Hand().u32(27)); // the list's own first word
    FlowPageRecord p;
    ASSERT_TRUE(p.SetRawData(odd.constData(), int(odd.size())));
    EXPECT_TRUE(p.connections.empty());
    EXPECT_EQ(p.boxes.size(), 1u);
}

TEST(FlowRefusal, RefusedChartImageLeavesANewChartNotAnEmptyOne)
{
    QByteArray good = handChart({page(0, {box(1, FlowChart, 1)}), page(1, {box(2)})});
    QByteArray twoZeros = handChart({page(0), page(0)});
    // The page count is at offset 4 and the first page's length at offset 8. The last three rows
    // are made of well-formed records and are refused for what these say together: no page 0, id 0
    // given twice, or one level too many.
    const Row rows[] = {
        {"wrong first word", withFirstWord(good, uint32_t(good.size() - 1))},
        {"empty", QByteArray()},
        {"no pages", handChart({})},
        {"page count that does not fit", replaced(good, 4, Hand().u32(300))},
        {"page length past the end", replaced(good, 8, Hand().u32(0x7FFFFFFF))},
        {"page record refused", handChart({withFirstWord(page(0), 3)})},
        {"no page 0", handChart({page(1), page(2)})},
        {"two pages with one id", twoZeros},
        {"nesting deeper than the bound", chainImage(kMaxPageNesting + 1)},
    };
    for (const auto& row : rows) {
        FlowChartRecords chart;
        QByteArray before = good;
        // Loading a good chart first gives the later check its meaning: the refused read has to
        // throw these two pages away and put a new chart in their place.
        ASSERT_TRUE(chart.readImage(before.constData(), int(before.size())));
        EXPECT_FALSE(chart.readImage(row.bytes.constData(), int(row.bytes.size()))) << row.what;
        EXPECT_TRUE(isNewChart(chart)) << row.what;
    }
    for (int cut = 0; cut < good.size(); ++cut) {
        QByteArray part = withFirstWord(good.left(cut), uint32_t(cut));
        FlowChartRecords chart;
        EXPECT_FALSE(chart.readImage(part.constData(), int(part.size()))) << cut;
        EXPECT_TRUE(isNewChart(chart)) << cut;
    }
    // The bound itself is allowed. Page 0 is not counted and each level adds one page, so the
    // pages below it are as many as the bound.
    FlowChartRecords deepest;
    QByteArray atBound = chainImage(kMaxPageNesting);
    EXPECT_TRUE(deepest.readImage(atBound.constData(), int(atBound.size())));
    EXPECT_EQ(deepest.nestedPages(0).size(), size_t(kMaxPageNesting));
}

TEST(FlowRefusal, CommandBoxImages)
{
    // The starting image comes from the writer: a sub-chart box with one box on its page, so
    // cutting it later runs through both a box record and a page record.
    FlowChartRecords source;
    auto sub = std::make_unique<CBaseBlock>();
    sub->type = FlowChart;
    int32_t s = source.addBox(0, std::move(sub));
    source.addBox(source.findBox(s)->subPageId, std::make_unique<CBaseBlock>());
    QByteArray good = source.writeCommandBox(0, s);
    ASSERT_FALSE(good.isEmpty());

    // The head takes 25 bytes, with the length at 0, the marker at 4, the version at 17 and the
    // type at 21; the first record's length follows at 25. In the row with a nested page missing,
    // page 1 is there but not page 2, which its box opens. The template row stops where the kind
    // should follow, 4 bytes short of 29.
    const Row rows[] = {
        {"wrong first word", withFirstWord(good, uint32_t(good.size() + 1))},
        {"bad marker", replaced(good, 4, QByteArray("qor-customise"))},
        {"version 2", replaced(good, 17, Hand().u32(2))},
        {"version 0", replaced(good, 17, Hand().u32(0))},
        {"negative type", replaced(good, 21, Hand().i32(-1))},
        {"empty", QByteArray()},
        {"head only", Hand().u32(25).ascii("qor-customize").u32(1).u32(0)},
        {"box record length past the end", replaced(good, 25, Hand().u32(0x7FFFFFFF))},
        {"sub-chart without its page", handCommandBox(FlowChart, {box(1, FlowChart, 1)})},
        {"nested page missing",
         handCommandBox(FlowChart, {box(1, FlowChart, 1), page(1, {box(2, FlowChart, 2)})})},
        {"nested page refused", handCommandBox(FlowChart, {box(1, FlowChart, 1), withFirstWord(page(1), 7)})},
        {"nesting deeper than the bound", chainCommandBox(kMaxPageNesting + 1)},
        {"template without its kind", Hand().u32(25).ascii("qor-customize").u32(1).i32(Logic)},
    };
    for (const auto& row : rows) {
        FlowChartRecords chart;
        // One box on page 0 makes this chart differ from a new one, so the comparison would also
        // catch a refusal that resets the chart, as readImage does, instead of leaving it alone.
        chart.addBox(0, std::make_unique<CBaseBlock>());
        QByteArray before = chart.writeImage();
        EXPECT_EQ(chart.readCommandBox(row.bytes.constData(), int(row.bytes.size()), 0, 5, 5), 0) << row.what;
        EXPECT_EQ(chart.writeImage(), before) << row.what;
    }
    for (int cut = 0; cut < good.size(); ++cut) {
        QByteArray part = withFirstWord(good.left(cut), uint32_t(cut));
        FlowChartRecords chart;
        EXPECT_EQ(chart.readCommandBox(part.constData(), int(part.size()), 0, 0, 0), 0) << cut;
        EXPECT_TRUE(isNewChart(chart)) << cut;
    }
    FlowChartRecords chart;
    EXPECT_EQ(chart.readCommandBox(good.constData(), int(good.size()), 42, 0, 0), 0) << "no such page";
    QByteArray atBound = chainCommandBox(kMaxPageNesting);
    EXPECT_NE(chart.readCommandBox(atBound.constData(), int(atBound.size()), 0, 0, 0), 0);
    // Below page 0 the bound is already used up.
    int32_t deepestPage = chart.nestedPages(0).back();
    // The pages form a single chain, so the last one listed is the deepest. The image would hang
    // its page one level below that, which is past the bound.
    EXPECT_EQ(chart.readCommandBox(good.constData(), int(good.size()), deepestPage, 0, 0), 0);
}

TEST(FlowRefusal, Payloads)
{
    struct PayloadRow {
        const char* what;
        std::function<bool(const QByteArray&)> read;
        QByteArray bytes;
    };
    // Each reader makes a fresh payload object and hides its type behind one signature, so a
    // single table can cover all four payloads.
    auto readIf = [](const QByteArray& b) { return IfPayload().read(b.constData(), int(b.size())); };
    auto readFor = [](const QByteArray& b) { return ForPayload().read(b.constData(), int(b.size())); };
    auto readSwitch = [](const QByteArray& b) { return SwitchPayload().read(b.constData(), int(b.size())); };
    auto readVoice = [](const QByteArray& b) { return VoicePayload().read(b.constData(), int(b.size())); };
    QByteArray ifGood = IfPayload{}.toBytes();
    // The kind is at offset 4 and the first text length of If and Voice at offset 8. The 13 bytes
    // of the first switch row are three words and "a", yet the text length says 2. In the 10-byte
    // row only half of a length word is left.
    const PayloadRow rows[] = {
        {"if: wrong first word", readIf, withFirstWord(ifGood, 17)},
        {"if: text length past the end", readIf, replaced(ifGood, 8, Hand().u32(200))},
        {"if: text length huge", readIf, replaced(ifGood, 8, Hand().u32(0xFFFFFFFF))},
        {"if: kind of a for payload", readIf, replaced(ifGood, 4, Hand().u32(For))},
        {"if: no settings yet", readIf, emptyPayload(If)},
        {"for: third text cut", readFor, withFirstWord(ForPayload{}.toBytes().left(21), 21)},
        {"switch: text length past the end", readSwitch, Hand().u32(13).u32(3).u32(2).ascii("a")},
        {"switch: a cut length word", readSwitch, Hand().u32(10).u32(3).u8(1).u8(0)},
        {"voice: text length past the end", readVoice, replaced(VoicePayload{}.toBytes(), 8, Hand().u32(13))},
        {"voice: shorter than its head", readVoice, withFirstWord(QByteArray(6, '\0'), 6)},
    };
    for (const auto& row : rows)
        EXPECT_FALSE(row.read(row.bytes)) << row.what;

    SwitchPayload s;
    // A length of 0 ends the list of cases. Behind it stands a length of 1 with no text, which
    // would be refused if it were still read as a case. The sizes 4, 4, 4, 1, 4 and 4 add up to
    // 21.
    QByteArray stops = Hand().u32(21).u32(3).u32(1).ascii("a").u32(0).u32(1);
    ASSERT_TRUE(s.read(stops.constData(), int(stops.size())));
    EXPECT_EQ(s.cases, QStringList{QStringLiteral("a")});
    // These 8 bytes are a payload without settings. Switch reads them as no cases, where If
    // refuses the same form, and because the object is used again, the "a" from the read before
    // must be gone.
    ASSERT_TRUE(s.read(emptyPayload(Switch).constData(), 8));
    EXPECT_TRUE(s.cases.isEmpty());
    EXPECT_FALSE(payloadHasSettings(emptyPayload(Switch)));
}
