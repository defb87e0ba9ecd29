// Byte images of the flow-chart records, spelled out from the record tables.
#include "flowchart/records/flow_chart_records.h"
#include "flowchart/records/logic_payloads.h"
#include "flowchart/records/tests/flow_hand.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace qor::records;
using namespace qor::records::testing;

TEST(FlowGolden, FreshChartIsOneRootPageWithTheRootPorts)
{
    FlowChartRecords chart;
    // port 62; root port list 8 + 2 x (4 + 62) = 140; page 4 + 4 + (4 + 140) + (4 + 8) + (4 + 8) = 176;
    // image 4 + 4 + (4 + 176) = 188. The root's ports are OnStart in 0 and OnStop out 2.
    QByteArray port0 = QByteArray::fromHex("3e000000"
                                           "00000000"
                                           "00"
                                           "00000000"
                                           "00000000"
                                           "00000000"
                                           "00") +
                       QByteArray(40, '\0');
    // Only three fields differ from the first port: id 2, direction 01 for Out, and role 2 for
    // OnStop. The words are little-endian, so 62 reads 3e000000.
    QByteArray port2 = QByteArray::fromHex("3e000000"
                                           "02000000"
                                           "01"
                                           "00000000"
                                           "02000000"
                                           "00000000"
                                           "00") +
                       QByteArray(40, '\0');
    // Most lengths come in pairs: the first is the entry or part length, the second the record's
    // own total. After the image total 188 and the page count 1 come 176 twice, page id 0, and 140
    // twice for the ports. The closing groups 8, 8, 0 are the empty connection and box lists.
    QByteArray expected = Hand()
                              .u32(188)
                              .u32(1)
                              .u32(176)
                              .u32(176)
                              .u32(0)
                              .u32(140)
                              .u32(140)
                              .u32(2)
                              .u32(62)
                              .raw(port0)
                              .u32(62)
                              .raw(port2)
                              .u32(8)
                              .u32(8)
                              .u32(0)
                              .u32(8)
                              .u32(8)
                              .u32(0);
    // Check the hand-made bytes first, so that a slip in the expected image shows up apart from a
    // fault in the writer.
    ASSERT_EQ(expected.size(), 188);
    // Comparing hex text makes a failure readable, since the images contain many zero bytes.
    EXPECT_EQ(chart.writeImage().toHex(), expected.toHex());
}

TEST(FlowGolden, NewBoxRecordCarriesItsThreeDefaultPorts)
{
    CBaseBlock box;
    box.x = 10;
    box.y = -4;
    box.setNameText(QStringLiteral("walk"));
    // The id is set by hand because this box belongs to no chart that could assign one.
    box.nodeId = 3;
    // port list 8 + 3 x 66 = 206; box 4 + 4 + 206 + 224 = 438
    QByteArray expected = handBox({defaultPorts(), 10, -4, QStringLiteral("walk"), {}, 3, 0, 0, {}});
    ASSERT_EQ(expected.size(), 438);
    EXPECT_EQ(box.toBytes().toHex(), expected.toHex());

    CBaseBlock back;
    // A new box already has three ports. Removing them first proves that the three found
    // afterwards came from the record.
    back.ports.RemoveAll();
    ASSERT_TRUE(back.SetRawData(expected.constData(), int(expected.size())));
    ASSERT_EQ(back.ports.Count(), 3);
    // The default ids run 0, 1, 2 in list order, so this checks the order as well as the values.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(back.ports.At(i).id, i);
    EXPECT_EQ(back.nameText(), QStringLiteral("walk"));
}

TEST(FlowGolden, BoxWithoutPortsStillCarriesAnEightBytePortList)
{
    CBaseBlock box;
    box.ports.RemoveAll();
    QByteArray bytes = box.toBytes();
    // Skipping the box total leaves three words: the part length 8, the list's own total 8 and the
    // count 0. An empty list is therefore still written in full, not as a part of length 0.
    EXPECT_EQ(bytes.mid(4, 12).toHex(), QByteArray("08000000"
                                                   "08000000"
                                                   "00000000"));
    // The result is 240 bytes, 198 fewer than the box with three ports, which is exactly 3 x 66.
    EXPECT_EQ(bytes.size(), 4 + 4 + 8 + 224);
}

TEST(FlowGolden, DefaultLogicAndVoicePayloads)
{
    // The total 0x12 is 18: the 8-byte head and two texts of 4 + 1 bytes. Each text is "0", stored
    // as the single byte 30.
    EXPECT_EQ(IfPayload{}.toBytes().toHex(), QByteArray("12000000"
                                                        "01000000"
                                                        "01000000"
                                                        "30"
                                                        "01000000"
                                                        "30"));
    // Three texts of 5 bytes after the head give 8 + 15 = 23, or 0x17. All three are equal here,
    // so this image does not show their order.
    EXPECT_EQ(ForPayload{}.toBytes().toHex(), QByteArray("17000000"
                                                         "02000000"
                                                         "01000000"
                                                         "30"
                                                         "01000000"
                                                         "30"
                                                         "01000000"
                                                         "30"));
    // The text has 12 characters of one byte each, so the total is 8 + 4 + 12 = 24, or 0x18.
    EXPECT_EQ(VoicePayload{}.toBytes().toHex(), QByteArray("18000000"
                                                           "01000000"
                                                           "0c000000") +
                                                    QByteArray("Hello,friend").toHex());
    // Without cases only the head remains, because a switch payload has no count word that would
    // say zero.
    EXPECT_EQ(SwitchPayload{}.toBytes().toHex(), QByteArray("08000000"
                                                            "03000000"));
    EXPECT_EQ(IfPayload{}.toBytes().size(), 18);
    EXPECT_EQ(ForPayload{}.toBytes().size(), 23);
    EXPECT_EQ(VoicePayload{}.toBytes().size(), 24);
}

TEST(FlowGolden, PayloadTextsAreInTheAnsiCodePage)
{
    SwitchPayload s;
    // One text of a single two-byte character and one of two single-byte characters: both must get
    // the length 2, which a count of characters would get wrong for the first.
    s.cases = {QStringLiteral("左"), QStringLiteral("ab")};
    // "左" is D7 F3 in CP936; 4 + 4 + (4 + 2) + (4 + 2) = 20.
    QByteArray expected = Hand().u32(20).u32(3).u32(2).raw(QByteArray("\xD7\xF3", 2)).u32(2).ascii("ab");
    EXPECT_EQ(s.toBytes().toHex(), expected.toHex());
    SwitchPayload back;
    // The reader has to stop at the end of the record by itself, having no count to go by.
    ASSERT_TRUE(back.read(expected.constData(), int(expected.size())));
    EXPECT_EQ(back.cases, s.cases);

    IfPayload i;
    i.value = QStringLiteral("12");
    i.operatorIndex = QStringLiteral("-1");
    IfPayload ib;
    // The array needs a name of its own, because the pointer passed to read must stay valid during
    // the call. It holds 8 + 6 + 6 = 20 bytes.
    QByteArray ibytes = i.toBytes();
    ASSERT_TRUE(ib.read(ibytes.constData(), int(ibytes.size())));
    EXPECT_EQ(ib.value, QStringLiteral("12"));
    EXPECT_EQ(ib.operatorIndex, QStringLiteral("-1"));
}

// A sub-chart S on page 0 holding two sub-chart boxes T1 and T2; T1 holds a sub-chart U; U's page
// holds a motion box M; T2's page holds a motion box N.
class NestedCommandBox : public ::testing::Test
{
protected:
    // The fixture gives each box a different x and the same y, so a mixed-up box shows in the
    // image bytes.
    static std::unique_ptr<CBaseBlock> box(int type, const QString& name, int x)
    {
        auto b = std::make_unique<CBaseBlock>();
        b->type = type;
        b->setNameText(name);
        b->x = x;
        b->y = 5;
        return b;
    }

    void SetUp() override
    {
        // The order of these calls decides the ids the tests spell out. T2 is added before U, so
        // T2's page gets 3 and U's page 4, and page id order differs from depth-first order.
        s = chart.addBox(0, box(FlowChart, QStringLiteral("S"), 1));
        // A sub-chart box gets its page when it is added, so the page id can be read only after
        // addBox.
        sPage = chart.findBox(s)->subPageId;
        t1 = chart.addBox(sPage, box(FlowChart, QStringLiteral("T1"), 2));
        t2 = chart.addBox(sPage, box(FlowChart, QStringLiteral("T2"), 3));
        // This connection names T1 by its node id, so it shows whether a paste that renumbers T1
        // also updates the connection.
        chart.findPage(sPage)->connections.push_back(CPortConnetMap(kEntryTerminalId, 0, t1, 0));
        t1Page = chart.findBox(t1)->subPageId;
        t2Page = chart.findBox(t2)->subPageId;
        u = chart.addBox(t1Page, box(FlowChart, QStringLiteral("U"), 4));
        uPage = chart.findBox(u)->subPageId;
        auto motion = box(Motion, QStringLiteral("M"), 5);
        // The length 8 leaves out the terminating zero of the literal.
        motion->SetBoxData("timeline", 8);
        m = chart.addBox(uPage, std::move(motion));
        n = chart.addBox(t2Page, box(Motion, QStringLiteral("N"), 6));
    }

    FlowChartRecords chart;
    int32_t s = 0, t1 = 0, t2 = 0, u = 0, m = 0, n = 0;
    int32_t sPage = 0, t1Page = 0, t2Page = 0, uPage = 0;
};

TEST_F(NestedCommandBox, ImageHoldsTheBoxThenItsPagesDepthFirst)
{
    // The expected image below contains these ids as plain numbers, so stop at once if the fixture
    // assigned others.
    ASSERT_EQ((std::vector<int32_t>{s, t1, t2, u, m, n}), (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
    ASSERT_EQ((std::vector<int32_t>{sPage, t1Page, t2Page, uPage}), (std::vector<int32_t>{1, 2, 3, 4}));
    auto ports = defaultPorts();
    QByteArray boxS = handBox({ports, 1, 5, QStringLiteral("S"), {}, 1, FlowChart, 1, {}});
    QByteArray boxT1 = handBox({ports, 2, 5, QStringLiteral("T1"), {}, 2, FlowChart, 2, {}});
    QByteArray boxT2 = handBox({ports, 3, 5, QStringLiteral("T2"), {}, 3, FlowChart, 3, {}});
    QByteArray boxU = handBox({ports, 4, 5, QStringLiteral("U"), {}, 4, FlowChart, 4, {}});
    // A motion box has no page of its own, so its sub-page id is 0, and it is the one box here
    // that carries data.
    QByteArray boxM = handBox({ports, 5, 5, QStringLiteral("M"), {}, 5, Motion, 0, QByteArray("timeline")});
    QByteArray boxN = handBox({ports, 6, 5, QStringLiteral("N"), {}, 6, Motion, 0, {}});
    // The page order is 1, 2, 4, 3: U's page comes straight after T1's page, which holds U, and
    // T2's page comes last.
    QByteArray expected =
        handCommandBox(FlowChart, {boxS, handPage(1, ports, {handConnection(-1, 0, 2, 0)}, {boxT1, boxT2}),
                                   handPage(2, ports, {}, {boxU}), handPage(4, ports, {}, {boxM}),
                                   handPage(3, ports, {}, {boxN})});
    EXPECT_EQ(chart.writeCommandBox(0, s).toHex(), expected.toHex());
}

TEST_F(NestedCommandBox, ReadIntoAnotherChartGivesNewPageIdsAndTheSameTree)
{
    QByteArray image = chart.writeCommandBox(0, s);

    FlowChartRecords other;
    // Give the other chart pages and node ids of its own first, so that nothing lines up by chance.
    auto filler = std::make_unique<CBaseBlock>();
    filler->type = FlowChart;
    // The filler takes node 1 and page 1, and the box placed inside it brings page 2, so the
    // pasted pages cannot keep their stored ids 1 to 4.
    int32_t fillerId = other.addBox(0, std::move(filler));
    int32_t fillerPage = other.findBox(fillerId)->subPageId;
    auto deep = std::make_unique<CBaseBlock>();
    deep->type = FlowChart;
    deep->nodeId = 2; // the same id as T1, on purpose
    other.addBox(fillerPage, std::move(deep));

    // The last three arguments are the target page and the position, which replaces the stored 1,
    // 5 of S.
    int32_t pasted = other.readCommandBox(image.constData(), int(image.size()), fillerPage, 70, 80);
    ASSERT_NE(pasted, 0);
    FlowPageRecord* onPage = nullptr;
    // The second argument receives the page that holds the box, which tells whether the paste
    // landed on the requested page.
    CBaseBlock* top = other.findBox(pasted, &onPage);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(onPage->id, fillerPage);
    EXPECT_EQ(top->x, 70);
    EXPECT_EQ(top->y, 80);
    EXPECT_EQ(top->nameText(), QStringLiteral("S"));
    // A new node id, free over every page, the incoming ones included (1 to 6 are taken).
    EXPECT_EQ(pasted, 7);

    // The same tree under new page ids: S -> {T1 -> {U -> {M}}, T2 -> {N}}.
    std::vector<int32_t> newIds = other.nestedPages(fillerPage);
    ASSERT_EQ(newIds.size(), 5u); // the deep filler's page and the four pasted ones
    // From here the tree is followed through the sub-page id of each box, so a page id that was
    // not updated would lead to a wrong page or none.
    FlowPageRecord* sNew = other.findPage(top->subPageId);
    ASSERT_NE(sNew, nullptr);
    ASSERT_EQ(sNew->boxes.size(), 2u);
    EXPECT_EQ(sNew->boxes[0]->nameText(), QStringLiteral("T1"));
    EXPECT_EQ(sNew->boxes[1]->nameText(), QStringLiteral("T2"));
    FlowPageRecord* t1New = other.findPage(sNew->boxes[0]->subPageId);
    FlowPageRecord* t2New = other.findPage(sNew->boxes[1]->subPageId);
    ASSERT_TRUE(t1New && t2New);
    ASSERT_EQ(t1New->boxes.size(), 1u);
    EXPECT_EQ(t1New->boxes[0]->nameText(), QStringLiteral("U"));
    FlowPageRecord* uNew = other.findPage(t1New->boxes[0]->subPageId);
    ASSERT_NE(uNew, nullptr);
    ASSERT_EQ(uNew->boxes.size(), 1u);
    EXPECT_EQ(uNew->boxes[0]->nameText(), QStringLiteral("M"));
    // The data lies four levels down, so its arrival shows that the deepest page was read with its
    // box contents.
    EXPECT_EQ(uNew->boxes[0]->boxData(), QByteArray("timeline"));
    EXPECT_EQ(uNew->boxes[0]->subPageId, 0);
    ASSERT_EQ(t2New->boxes.size(), 1u);
    EXPECT_EQ(t2New->boxes[0]->nameText(), QStringLiteral("N"));
    // Pages 0 to 2 were taken; the pasted ones follow depth first.
    EXPECT_EQ((std::vector<int32_t>{sNew->id, t1New->id, uNew->id, t2New->id}),
              (std::vector<int32_t>{3, 4, 5, 6}));
    // Boxes inside the pasted pages keep their stored node ids where they are free; T1's 2 is the
    // deep filler's, so T1 takes the next free id and the connection of its page follows it.
    EXPECT_EQ(sNew->boxes[0]->nodeId, 8);
    // The stored target 2 has become 8, while the entry terminal -1 is no box id and stays as it
    // is.
    EXPECT_EQ(sNew->connections, (std::vector<CPortConnetMap>{CPortConnetMap(-1, 0, 8, 0)}));
    EXPECT_EQ(sNew->boxes[1]->nodeId, 3);
    EXPECT_EQ(t1New->boxes[0]->nodeId, 4);
    EXPECT_EQ(uNew->boxes[0]->nodeId, 5);
    // The pasted sub-page shows the box's own ports on its terminals.
    EXPECT_EQ(sNew->ports.toBytes(), top->ports.toBytes());

    // Written from the other chart, the image has the same shape and bytes but for the ids.
    QByteArray again = other.writeCommandBox(fillerPage, pasted);
    // Only the size is compared, because the ids differ. They are fixed-width words, so new values
    // do not change the length.
    EXPECT_EQ(again.size(), image.size());
}

TEST_F(NestedCommandBox, PastedIntoItsOwnChartNoTwoBoxesShareAnIdAndConnectionsFollow)
{
    // Connections inside the pages: S's page T1 -> T2, U's page entry -> M -> exit.
    chart.findPage(sPage)->connections.push_back(CPortConnetMap(t1, 2, t2, 0));
    // Both terminals are used here, so the paste has to leave -1 and -2 alone while it replaces
    // the id of M on either side.
    chart.findPage(uPage)->connections.push_back(CPortConnetMap(kEntryTerminalId, 0, m, 0));
    chart.findPage(uPage)->connections.push_back(CPortConnetMap(m, 2, kExitTerminalId, 2));
    QByteArray image = chart.writeCommandBox(0, s);

    // In its own chart every stored node id is already taken by the original, so all six boxes
    // must be renumbered, unlike in the paste into another chart.
    int32_t pasted = chart.readCommandBox(image.constData(), int(image.size()), 0, 9, 9);
    EXPECT_EQ(pasted, 7);
    std::set<int32_t> ids;
    std::map<int32_t, QString> names;
    for (const auto& p : chart.pages()) {
        for (const auto& b : p->boxes) {
            // insert reports false for an id already seen on any page, so this catches duplicates
            // across pages as well as within one.
            EXPECT_TRUE(ids.insert(b->nodeId).second) << "id " << b->nodeId << " twice";
            names[b->nodeId] = b->nameText();
        }
    }
    // Six originals and six copies.
    EXPECT_EQ(ids.size(), 12u);
    // The copies take 8 to 12 in the order the image holds them; every connection of a pasted
    // page joins the copies of the boxes the original joined.
    const CBaseBlock* top = chart.findBox(pasted);
    const FlowPageRecord* sNew = chart.findPage(top->subPageId);
    ASSERT_EQ(sNew->boxes.size(), 2u);
    EXPECT_EQ(names[sNew->boxes[0]->nodeId], QStringLiteral("T1"));
    // Connections are described by box names, because a copy has the same names but other ids.
    // Negative ids are terminals without a name and appear as numbers.
    auto describe = [&](const FlowPageRecord& p) {
        std::vector<std::pair<QString, QString>> v;
        for (const auto& c : p.connections)
            v.push_back({c.outNode < 0 ? QString::number(c.outNode) : names[c.outNode],
                         c.inNode < 0 ? QString::number(c.inNode) : names[c.inNode]});
        return v;
    };
    // Page S has two connections by now, entry to T1 and T1 to T2, and the comparison covers their
    // order too.
    EXPECT_EQ(describe(*sNew), describe(*chart.findPage(sPage)));
    const FlowPageRecord* t1New = chart.findPage(sNew->boxes[0]->subPageId);
    const FlowPageRecord* uNew = chart.findPage(t1New->boxes[0]->subPageId);
    EXPECT_EQ(describe(*uNew), describe(*chart.findPage(uPage)));
    // Two pages that had both lost their connections would also compare equal, so the expected
    // list is spelled out once.
    EXPECT_EQ(describe(*uNew), (std::vector<std::pair<QString, QString>>{{"-1", "M"}, {"M", "-2"}}));
    // M and its copy share a name, which the descriptions cannot tell apart; the id shows that the
    // pasted page holds a separate box.
    EXPECT_NE(uNew->boxes[0]->nodeId, m);
}
