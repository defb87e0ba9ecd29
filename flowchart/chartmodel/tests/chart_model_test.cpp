// The chart model: a new chart, nodes built from boxes, connections and their rule, delete and
// rename, the ids they free, the case ports of switch boxes and the wheel zoom.
#include "flowchart/chartmodel/chart_zoom.h"
#include "flowchart/chartmodel/tests/chart_test_support.h"
#include "flowchart/records/tests/flow_hand.h"

using namespace qor::flow;
using namespace qor::flow::testing;
using namespace qor::records;
using qor::records::testing::handBox;
using qor::records::testing::handChart;
using qor::records::testing::handConnection;
using qor::records::testing::handPage;

namespace
{

const QString kOnStart = QStringLiteral("OnStart");
const QString kOnCancel = QStringLiteral("OnCancel");
const QString kOnStop = QStringLiteral("OnStop");

// Gives each test an empty factory and a model built on it, so node ids, page ids and the count of
// living blocks start afresh.
class ChartModelTest : public ::testing::Test
{
protected:
    // The page must exist, since its pointer is used at once; a node that is missing on it comes
    // back as null.
    const ChartNode* node(int32_t id, int32_t pageId = 0) const
    {
        return model.findPage(pageId)->findNode(id);
    }
    void select(std::vector<ChartElement> e, int32_t pageId = 0) { model.setSelection(pageId, e); }

    // Declared before the model so that it is destroyed after it: nodes release their blocks when
    // the model goes, and each release calls back into this factory.
    FakeBlockWindows windows;
    ChartModel model{&windows};
};

TEST_F(ChartModelTest, NewChartHasTheRootPageWithTerminalsCarryingTheRootPortsReversed)
{
    // Added only to be thrown away: the counts of one page and two nodes below show that newChart
    // drops the box and the sub-page it opened.
    model.addBox(newBox(FlowChart));
    model.newChart();
    ASSERT_EQ(model.pages().size(), 1u);
    EXPECT_EQ(model.activePageId(), 0);
    const ChartPage* page = model.activePage();
    ASSERT_EQ(page->nodes().size(), 2u);
    const ChartNode* entry = page->findNode(kEntryTerminalId);
    const ChartNode* exit = page->findNode(kExitTerminalId);
    ASSERT_TRUE(entry && exit);
    EXPECT_TRUE(entry->isTerminal());
    EXPECT_EQ(entry->colour(), kTerminalNodeColour);
    // The root's OnStart comes in, so it leaves the entry terminal; OnStop arrives at the exit.
    EXPECT_EQ(pointsOf(*entry), (std::vector<PointView>{{0, kOnStart, kPointOut}}));
    // Points keep the ids of the root's ports, 0 and 2. The expected lists leave no place for
    // OnCancel, port 1, on either terminal.
    EXPECT_EQ(pointsOf(*exit), (std::vector<PointView>{{2, kOnStop, kPointIn}}));
    expectConsistent(model, "new chart");
}

TEST_F(ChartModelTest, NodesAreBuiltFromTemplateDataByKind)
{
    struct Case {
        const char* what;
        int32_t type;
        uint32_t kind;
        QString caption;
        QSize window; // empty: none
        std::vector<PointView> points;
    };
    // Expected points are listed in the order the node holds them, default ports first and the
    // kind's own named ports, from id 3 on, after them.
    const Case cases[] = {
        {"if",
         Logic,
         If,
         QStringLiteral("If logic"),
         {50, 20},
         {{0, kOnStart, kPointIn},
          {3, QStringLiteral("True"), kPointOut},
          {4, QStringLiteral("False"), kPointOut}}},
        {"for",
         Logic,
         For,
         QStringLiteral("For logic"),
         {50, 20},
         {{0, kOnStart, kPointIn},
          {1, kOnCancel, kPointIn},
          {2, kOnStop, kPointOut},
          {3, QStringLiteral("Next"), kPointIn},
          {4, QStringLiteral("Loop"), kPointOut}}},
        {"switch",
         Logic,
         Switch,
         QStringLiteral("Switch logic"),
         {50, 50},
         {{0, kOnStart, kPointIn}, {3, QStringLiteral("Default"), kPointOut}}},
        {"voice input",
         Voice,
         Input,
         QStringLiteral("Voice input"),
         {50, 50},
         {{0, kOnStart, kPointIn}, {1, kOnCancel, kPointIn}, {2, kOnStop, kPointOut}}},
        {"voice discern",
         Voice,
         Discern,
         QStringLiteral("Voice discern"),
         {},
         {{0, kOnStart, kPointIn}, {1, kOnCancel, kPointIn}, {2, kOnStop, kPointOut}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptying the chart each round frees id 1 again and releases the previous block, so
        // windows.logic(id) can only find the block of this round.
        model.newChart();
        int32_t id = model.addBox(templateBox(c.type, c.kind));
        ASSERT_EQ(id, 1);
        const ChartNode* n = node(id);
        EXPECT_EQ(n->caption(), c.caption);
        EXPECT_EQ(n->windowSize(), c.window);
        EXPECT_EQ(n->logicBlock() != nullptr, c.type == Logic);
        // The two voice cases differ here: input gets a block, while discern is a voice box
        // without a window and so must have none.
        EXPECT_EQ(n->voiceBlock() != nullptr, !c.window.isEmpty() && c.type == Voice);
        EXPECT_EQ(pointsOf(*n), c.points);
        EXPECT_EQ(n->colour(), kBoxNodeColour);
        if (n->logicBlock()) {
            // ChartPage has two notify bases, so the page is cast to the logic one to get the
            // pointer that a logic block was given.
            EXPECT_EQ(windows.logic(id)->notify(),
                      static_cast<IQORLogicBlockNotify*>(const_cast<ChartPage*>(model.activePage())));
            EXPECT_EQ(n->logicBlock()->GetKind(), int(c.kind));
        }
        expectConsistent(model, c.what);
    }
    // The last round's node still holds its block if it had one; a new chart must leave none
    // alive.
    model.newChart();
    EXPECT_EQ(windows.alive(), 0);
}

TEST_F(ChartModelTest, StoredPayloadsGoIntoTheWindowAndPortsAreNotAddedTwice)
{
    ForPayload settings;
    settings.begin = QStringLiteral("3");
    auto box = templateBox(Logic, For);
    box->SetBoxData(settings.toBytes());
    // These are the ports a For node would otherwise be given. With them already in the box the
    // node must still show 0, 1, 2, 3 and 4, five points and not seven.
    box->ports.AddPort(CPortInfo(3, In, Named, QStringLiteral("Next")));
    box->ports.AddPort(CPortInfo(4, Out, Named, QStringLiteral("Loop")));
    int32_t id = model.addBox(std::move(box));
    EXPECT_EQ(node(id)->points().size(), 5u);
    EXPECT_EQ(windows.logic(id)->payload, settings.toBytes());
    // One load shows that the settings went in through SetData, once.
    EXPECT_EQ(windows.logic(id)->loads, 1);
    // A switch without cases has an 8-byte payload, which holds no settings: nothing is loaded.
    int32_t fresh = model.addBox(templateBox(Logic, Switch));
    EXPECT_EQ(windows.logic(fresh)->loads, 0);
}

TEST_F(ChartModelTest, NodeColoursFollowTypeAndStoredId)
{
    model.addBox(newBox(Motion));
    model.addBox(newBox(FlowChart));
    // The third argument is the id stored in the box, which the node keeps. A negative id changes
    // the colour of a FlowChart box to the terminals' colour but leaves a Motion box as it is.
    model.addBox(newBox(Motion, {}, -7));
    model.addBox(newBox(FlowChart, {}, -8));
    EXPECT_EQ(node(1)->colour(), kMotionNodeColour);
    EXPECT_EQ(node(2)->colour(), kBoxNodeColour);
    EXPECT_EQ(node(-7)->colour(), kMotionNodeColour);
    EXPECT_EQ(node(-8)->colour(), kTerminalNodeColour);
    // COLORREF holds red in its lowest byte, so 155, 187, 89 (9B, BB, 59 in hex) reads from the
    // top as 59BB9B.
    EXPECT_EQ(kMotionNodeColour, 0x59BB9Bu);
}

TEST_F(ChartModelTest, UnreadableLogicDataAndStaleConnectionsWhenReading)
{
    auto ports = qor::records::testing::defaultPorts();
    // Logic data that is not a payload, in a box with id 1; the voice box with id 3 below has no
    // data at all. Both must end up as unreadable nodes.
    QByteArray bad = handBox({ports, 40, 50, QStringLiteral("kept"), QStringLiteral("d"), 1, Logic, 0,
                              QByteArray("\x05\x00\x00\x00\x01\x00\x00\x00", 8)});
    QByteArray empty = handBox({ports, 0, 0, {}, {}, 3, Voice, 0, {}});
    QByteArray motion = handBox({ports, 0, 0, QStringLiteral("m"), {}, 2, Motion, 0, {}});
    // Of the six connection records two survive. The third names point 9, which node 2 lacks, the
    // fourth starts at missing node 5, the fifth ends at missing node 4, and the sixth repeats the
    // first.
    QByteArray image = handChart(
        {handPage(0, {{0, 0, 0, {}}, {2, 1, 2, {}}},
                  {handConnection(-1, 0, 2, 0), handConnection(2, 2, -2, 2), handConnection(2, 9, -2, 2),
                   handConnection(5, 2, -2, 2), handConnection(2, 2, 4, 0), handConnection(-1, 0, 2, 0)},
                  {bad, motion, empty})});
    ASSERT_TRUE(model.readImage(image.constData(), int(image.size())));

    for (int32_t id : {1, 3}) {
        const ChartNode* n = node(id);
        ASSERT_NE(n, nullptr);
        EXPECT_TRUE(n->hasUnreadableData());
        EXPECT_TRUE(n->caption().isEmpty());
        EXPECT_TRUE(n->points().empty());
        EXPECT_EQ(n->logicBlock(), nullptr);
        EXPECT_EQ(n->voiceBlock(), nullptr);
    }
    EXPECT_EQ(windows.alive(), 0);
    // Records naming a missing point or node are dropped, and so is a second copy.
    EXPECT_EQ(model.activePage()->connections(),
              (std::vector<ChartConnection>{{-1, 0, 2, 0}, {2, 2, -2, 2}}));
    // The unreadable boxes are written back as they were read, not lost.
    const FlowPageRecord* page = model.records().findPage(0);
    // Boxes keep the order of the image, so the unreadable ones are at 0 and 2 with the motion box
    // between them.
    ASSERT_EQ(page->boxes.size(), 3u);
    EXPECT_EQ(page->boxes[0]->toBytes(), bad.mid(0));
    EXPECT_EQ(page->boxes[2]->toBytes(), empty);
    expectConsistent(model, "read");
}

// Checks that the model allows one connection for each ordered pair of nodes, whichever points it
// uses, and that a refused attempt leaves the list unchanged.
TEST_F(ChartModelTest, ConnectionRuleKeepsOneConnectionBetweenTwoNodes)
{
    int32_t a = model.addBox(templateBox(Logic, For)); // outputs 2 OnStop, 4 Loop
    int32_t b = model.addBox(templateBox(Logic, For)); // inputs 0 OnStart, 3 Next
    int32_t c = model.addBox(newBox(Motion));
    EXPECT_TRUE(model.connectPoints(0, {a, 2, b, 0}));
    // Both points exist and fit, output 4 and input 3; only the existing connection from a to b
    // stands in the way.
    EXPECT_FALSE(model.connectPoints(0, {a, 4, b, 3}));
    EXPECT_EQ(model.activePage()->connections().size(), 1u);
    // Output 4 is still usable towards another node, so the refusal above did not take it.
    EXPECT_TRUE(model.connectPoints(0, {a, 4, c, 0}));
    // The other way round is another pair of nodes.
    EXPECT_TRUE(model.connectPoints(0, {b, 2, a, 0}));
    // Missing nodes and points, and points of the wrong kind, are refused.
    EXPECT_FALSE(model.connectPoints(0, {a, 9, b, 0}));
    // Node 7 does not exist on the page.
    EXPECT_FALSE(model.connectPoints(0, {7, 2, b, 0}));
    // Point 0 of c is an input and cannot start a connection.
    EXPECT_FALSE(model.connectPoints(0, {c, 0, b, 0}));
    // Point 2 of b is an output and cannot end one.
    EXPECT_FALSE(model.connectPoints(0, {c, 2, b, 2}));
    // The points fit, but there is no page 5.
    EXPECT_FALSE(model.connectPoints(5, {c, 2, b, 0}));
    EXPECT_EQ(model.activePage()->connections(),
              (std::vector<ChartConnection>{{a, 2, b, 0}, {a, 4, c, 0}, {b, 2, a, 0}}));
    expectConsistent(model, "connected");
}

TEST_F(ChartModelTest, DeleteAndRenameActOnTheSelection)
{
    int32_t a = model.addBox(newBox(Motion, QStringLiteral("a")));
    int32_t b = model.addBox(newBox(Motion, QStringLiteral("b")));
    int32_t sw = model.addBox(templateBox(Logic, Switch));
    ASSERT_TRUE(model.connectPoints(0, {-1, 0, a, 0}));
    ASSERT_TRUE(model.connectPoints(0, {a, 2, b, 0}));
    ASSERT_TRUE(model.connectPoints(0, {b, 2, -2, 2}));

    // The entry terminal is selected too, so the rename also meets a node that has no box.
    select({ChartElement::node(a), ChartElement::node(b), ChartElement::node(-1)});
    model.renameSelection(0, QStringLiteral("renamed"));
    EXPECT_EQ(node(a)->caption(), QStringLiteral("renamed"));
    // The name must reach the box record as well as the drawn caption, since the record is what
    // gets written.
    EXPECT_EQ(model.records().findBox(b)->nameText(), QStringLiteral("renamed"));

    // A selected connection goes; terminals stay; a logic box ends its window.
    select({ChartElement::link({b, 2, -2, 2}), ChartElement::node(sw), ChartElement::node(-2)});
    // Connections and terminals can be selected like other nodes; it is the delete that passes
    // over the terminal.
    EXPECT_EQ(model.activePage()->selection().size(), 3u);
    model.deleteSelection(0);
    EXPECT_EQ(node(sw), nullptr);
    EXPECT_NE(node(-2), nullptr);
    // The switch was the only node here with a window, so none may be left.
    EXPECT_EQ(windows.alive(), 0);
    // Three connections less the selected one. The two left both touch a, so deleting a empties
    // the list.
    EXPECT_EQ(model.activePage()->connections().size(), 2u);
    // A deleted node takes its connections with it.
    select({ChartElement::node(a)});
    model.deleteSelection(0);
    EXPECT_TRUE(model.activePage()->connections().empty());
    // Deleted elements must leave the selection, or it would name nodes that no longer exist.
    EXPECT_TRUE(model.activePage()->selection().empty());
    expectConsistent(model, "deleted");
}

// Node ids are shared by all pages. Box 1 opens page 1, which holds nodes 2 and 3; node 3 opens
// page 2, which holds node 4; node 5 on the root opens page 3. Deleting box 1 must therefore free
// nodes 1 to 4 and pages 1 and 2.
TEST_F(ChartModelTest, DeletingASubChartBoxFreesItsPageAndNodeIdsSmallestFirst)
{
    int32_t s = model.addBox(newBox(FlowChart, QStringLiteral("S"))); // 1, page 1
    // addBox puts boxes on the active page, so the test switches pages to build the nested charts.
    ASSERT_TRUE(model.setActivePage(1));
    EXPECT_EQ(model.addBox(newBox(Motion)), 2);
    EXPECT_EQ(model.addBox(newBox(FlowChart)), 3); // page 2
    ASSERT_TRUE(model.setActivePage(2));
    EXPECT_EQ(model.addBox(newBox(Motion)), 4);
    ASSERT_TRUE(model.setActivePage(0));
    int32_t other = model.addBox(newBox(FlowChart)); // 5, page 3
    EXPECT_EQ(other, 5);
    EXPECT_EQ(model.pages().size(), 4u);
    // The sub-page's terminals carry the box's ports (OnCancel shows no point).
    EXPECT_EQ(pointsOf(*node(kEntryTerminalId, 1)), (std::vector<PointView>{{0, kOnStart, kPointOut}}));
    EXPECT_EQ(pointsOf(*node(kExitTerminalId, 1)), (std::vector<PointView>{{2, kOnStop, kPointIn}}));

    select({ChartElement::node(s)});
    model.deleteSelection(0);
    EXPECT_EQ(model.findPage(1), nullptr);
    // Page 2 hangs below page 1, so this checks that the delete goes down through nested
    // sub-charts.
    EXPECT_EQ(model.findPage(2), nullptr);
    EXPECT_NE(model.findPage(3), nullptr);
    // Looked up in the whole model, as the page that held node 4 is gone.
    EXPECT_EQ(model.findNode(4), nullptr);
    expectConsistent(model, "sub-chart deleted");

    // Freed ids come back smallest first, for nodes and pages alike. Id 5 still belongs to the
    // surviving box, so after 1, 2, 3 and 4 the next box gets 6.
    EXPECT_EQ(model.addBox(newBox(FlowChart)), 1);
    EXPECT_EQ(model.findNode(1)->subPageId(), 1);
    EXPECT_EQ(model.addBox(newBox(FlowChart)), 2);
    EXPECT_EQ(model.findNode(2)->subPageId(), 2);
    EXPECT_EQ(model.addBox(newBox(Motion)), 3);
    EXPECT_EQ(model.addBox(newBox(Motion)), 4);
    EXPECT_EQ(model.addBox(newBox(Motion)), 6);
    expectConsistent(model, "ids given again");
}

// Plays a user's edits in the switch window and checks that port, point, connections and stored
// data follow each of them.
TEST_F(ChartModelTest, CasePortsFollowTheSwitchWindow)
{
    int32_t sw = model.addBox(templateBox(Logic, Switch));
    int32_t m = model.addBox(newBox(Motion));
    FakeLogicBlock* block = windows.logic(sw);
    ASSERT_NE(block, nullptr);

    block->addCase(QStringLiteral("1"));
    // The switch has ports 0 and 3, so the smallest free id is 1. The new point is still listed
    // last, because points are appended and not sorted by id.
    EXPECT_EQ(pointsOf(*node(sw)), (std::vector<PointView>{{0, kOnStart, kPointIn},
                                                           {3, QStringLiteral("Default"), kPointOut},
                                                           {1, QStringLiteral("1"), kPointOut}}));
    const CPortInfo* port = node(sw)->box()->ports.FindPort(1);
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(port->direction, uint8_t(Out));
    EXPECT_EQ(port->role, uint32_t(Named));
    // The box must hold the payload as it is after the edit, which needs the block to store before
    // it notifies.
    EXPECT_EQ(node(sw)->box()->boxData(), block->payload);

    ASSERT_TRUE(model.connectPoints(0, {sw, 1, m, 0}));
    block->renameCase(QStringLiteral("1"), QStringLiteral("x"));
    EXPECT_EQ(node(sw)->findPoint(1)->caption, QStringLiteral("x"));
    EXPECT_EQ(node(sw)->box()->ports.FindPort(1)->nameText(), QStringLiteral("x"));
    // The rename keeps port id 1, and connections name points by id, so the link to the motion box
    // stays.
    EXPECT_EQ(model.activePage()->connections().size(), 1u);
    expectConsistent(model, "renamed");

    block->deleteCase(QStringLiteral("x"));
    EXPECT_EQ(node(sw)->findPoint(1), nullptr);
    EXPECT_EQ(node(sw)->box()->ports.FindPort(1), nullptr);
    // The link left through the removed point and must go with it.
    EXPECT_TRUE(model.activePage()->connections().empty());
    // With its only case gone the stored data equals that of a switch that never had one.
    EXPECT_EQ(node(sw)->box()->boxData(), SwitchPayload{}.toBytes());
    expectConsistent(model, "removed");
}

TEST_F(ChartModelTest, LongCaseTextsAreMatchedAsTheirPortStoresThem)
{
    // A case of 25 characters, as a stored payload may hold: its port keeps 20.
    const QString longCase = QStringLiteral("abcdefghijklmnopqrstuvwxy");
    int32_t sw = model.addBox(templateBox(Logic, Switch));
    FakeLogicBlock* block = windows.logic(sw);
    block->addCase(longCase);
    // The full text stays in the payload, but the caption comes from the port and ends after 20
    // characters.
    EXPECT_NE(node(sw)->findPointByCaption(longCase.left(20)), nullptr);
    // Old and new text are the same once cut, so the port keeps its stored name. Three ports, 0, 3
    // and the case, show that none was lost or doubled.
    block->renameCase(longCase, longCase + QStringLiteral("z"));
    EXPECT_EQ(node(sw)->box()->ports.Count(), 3);
    // The window reports 26 characters, yet the port is found, because the page cuts the old name
    // before searching.
    block->renameCase(longCase + QStringLiteral("z"), QStringLiteral("short"));
    EXPECT_EQ(node(sw)->findPoint(1)->caption, QStringLiteral("short"));
    // Back to the long text, so that the delete has to match a name longer than its port stores.
    block->renameCase(QStringLiteral("short"), longCase);
    block->deleteCase(longCase);
    EXPECT_EQ(node(sw)->box()->ports.Count(), 2);
    EXPECT_EQ(node(sw)->points().size(), 2u);

    // Nothing comes back on reload.
    QByteArray image = model.writeImage();
    // Shares the factory, so two living blocks now carry the same node id. The check below
    // therefore asks the reloaded model and not windows.logic().
    ChartModel reloaded(&windows);
    ASSERT_TRUE(reloaded.readImage(image.constData(), int(image.size())));
    EXPECT_EQ(reloaded.activePage()->findNode(sw)->points().size(), 2u);
}

// Checks that data changed in a window reaches the box only through the window's report, for logic
// and voice blocks alike.
TEST_F(ChartModelTest, WindowReportsStoreThePayload)
{
    int32_t ifBox = model.addBox(templateBox(Logic, If));
    int32_t voice = model.addBox(templateBox(Voice, Input));
    IfPayload settings;
    settings.value = QStringLiteral("42");
    // Setting the payload tells nobody; the notify call on the next line makes the page fetch it.
    windows.logic(ifBox)->payload = settings.toBytes();
    windows.logic(ifBox)->notify()->OnLogicDataChanged(ifBox, windows.logic(ifBox));
    EXPECT_EQ(node(ifBox)->box()->boxData(), settings.toBytes());

    VoicePayload text;
    text.text = QStringLiteral("bye");
    windows.voice(voice)->payload = text.toBytes();
    windows.voice(voice)->notify()->OnVoiceDataChanged(voice, windows.voice(voice));
    EXPECT_EQ(node(voice)->box()->boxData(), text.toBytes());
    // A report naming no node of the page changes nothing.
    windows.voice(voice)->notify()->OnVoiceDataChanged(99, windows.voice(voice));
    expectConsistent(model, "payloads");
}

// Writes the signals into one log, so the final comparison checks their order and number as well
// as their content.
TEST_F(ChartModelTest, SignalsTellAnObserverWhatChanged)
{
    std::vector<std::string> log;
    auto note = [&](std::string s) { log.push_back(std::move(s)); };
    QObject::connect(&model, &ChartModel::pageAdded, [&](int p) { note("page+" + std::to_string(p)); });
    // The signal comes before the removal, so an observer must still be able to look the page up;
    // the node handlers check the same for nodes.
    QObject::connect(&model, &ChartModel::pageAboutToBeRemoved, [&](int p) {
        EXPECT_NE(model.findPage(p), nullptr);
        note("page-" + std::to_string(p));
    });
    QObject::connect(&model, &ChartModel::nodeAdded, [&](int p, int n) {
        EXPECT_NE(model.findPage(p)->findNode(n), nullptr);
        note("node+" + std::to_string(n));
    });
    QObject::connect(&model, &ChartModel::nodeAboutToBeRemoved, [&](int p, int n) {
        EXPECT_NE(model.findPage(p)->findNode(n), nullptr);
        note("node-" + std::to_string(n));
    });
    QObject::connect(&model, &ChartModel::connectionAdded,
                     [&](int, ChartConnection c) { note("link+" + std::to_string(c.outNode)); });
    QObject::connect(&model, &ChartModel::connectionRemoved,
                     [&](int, ChartConnection c) { note("link-" + std::to_string(c.outNode)); });
    QObject::connect(&model, &ChartModel::nodeChanged, [&](int, int n, int what) {
        note("node~" + std::to_string(n) + ":" + std::to_string(what));
    });
    QObject::connect(&model, &ChartModel::chartReset, [&] { note("reset"); });

    int32_t s = model.addBox(newBox(FlowChart));
    model.connectPoints(0, {-1, 0, s, 0});
    model.moveNode(0, s, {10, 20});
    // The same place again: no second entry may appear in the log.
    model.moveNode(0, s, {10, 20});
    model.setSelection(0, {ChartElement::node(s)});
    model.renameSelection(0, QStringLiteral("n"));
    model.deleteSelection(0);
    // Must be reported by the reset alone, without signals for single pages or nodes.
    model.newChart();
    // In "link--1" the first dash means removed and -1 is the entry terminal. The digit after a
    // colon is the change bit, 2 for the move and 1 for the rename. Deleting the box reports its
    // connection first, then the sub-page, then the node.
    EXPECT_EQ(log, (std::vector<std::string>{"page+1", "node+1", "link+-1", "node~1:2", "node~1:1", "link--1",
                                             "page-1", "node-1", "reset"}));
}

TEST(ChartZoom, WheelStepsAndLimits)
{
    struct Case {
        int from, delta, to;
    };
    // The start value is limited before the step: 1000 counts as 400 and gives 50 * (8 - 1) = 350,
    // and 0 counts as 10 and gives 20. The result is limited as well: 15 steps out to 10 * (1 - 1)
    // = 0 and is raised to 10.
    const Case cases[] = {
        {100, -120, 90},   {100, 120, 150}, {150, -120, 100}, {95, 120, 100}, {95, -120, 80},
        {90, 120, 100},    {400, 120, 400}, {380, 120, 400},  {10, -120, 10}, {15, -120, 10},
        {1000, -120, 350}, {0, 120, 20},    {100, 0, 100},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wheelZoomPercent(c.from, c.delta), c.to) << c.from << " " << c.delta;

    // This test has no fixture, so it makes its own factory, again before the model that uses it.
    FakeBlockWindows windows;
    ChartModel model(&windows);
    int seen = 0;
    QObject::connect(&model, &ChartModel::zoomChanged, [&](int, int percent) { seen = percent; });
    EXPECT_EQ(model.wheelZoom(0, 120), 150);
    // The return value, the signal and the page must agree on the new zoom.
    EXPECT_EQ(seen, 150);
    EXPECT_EQ(model.activePage()->zoomPercent(), 150);
    // A zoom set directly is held to the same limits as a wheel step, so 5000 becomes 400.
    model.setZoomPercent(0, 5000);
    EXPECT_EQ(model.activePage()->zoomPercent(), kMaxZoomPercent);
}

} // namespace
