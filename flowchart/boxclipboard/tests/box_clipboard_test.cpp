// Copy, save, paste and drop of command boxes, in one process (the clipboard of the platform the
// tests run on).
#include "flowchart/boxclipboard/tests/box_clipboard_support.h"
#include "flowchart/records/tests/flow_hand.h"
#include "uibase/clipboard.h"

#include <QGuiApplication>

using namespace qor::flow;
using namespace qor::flow::testing;
using namespace qor::records;
using qor::getClipboardData;
using qor::setClipboardData;
using qor::records::testing::Hand;

namespace
{

// Gives each test a fresh nested chart. The order of the members matters: the model is built on
// windows and the chart is built in the model, and they are destroyed in reverse.
class BoxClipboardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!QGuiApplication::clipboard()) GTEST_SKIP() << "no clipboard";
    }

    QByteArray clipboard() { return getClipboardData(kPageClipboardFormat).value_or(QByteArray("<none>")); }

    FakeBlockWindows windows;
    ChartModel model{&windows};
    NestedChart chart{model};
};

TEST_F(BoxClipboardTest, SubChartPastedIntoItsOwnChartIsACopyUnderNewIds)
{
    const QString original = describeTree(model, chart.sPage);
    // In this notation "-1.0>A1.0" joins point 0 of the entry terminal (-1) to point 0 of A1, and
    // "B.2>-2.2" joins B to the exit terminal (-2). The text after "#" is the box's data in
    // hexadecimal.
    ASSERT_EQ(original, QStringLiteral("A{A1#%1 -1.0>A1.0} B -1.0>A.0 A.2>B.0 B.2>-2.2")
                            .arg(QString::fromLatin1(QByteArray("timeline of A1").toHex())));
    model.setSelection(0, {ChartElement::node(chart.s)});
    ASSERT_TRUE(copyBox(model, 0));
    // X is selected after the copy, so the paste has a selection to clear and its box S can only
    // have come from the clipboard.
    model.setSelection(0, {ChartElement::node(chart.x)});

    // Read before the paste, because the pasted box itself takes this id.
    const int32_t expectedId = model.records().nextNodeId();
    std::set<int32_t> pagesBefore;
    for (const auto& p : model.pages())
        pagesBefore.insert(p->id());

    const int32_t pasted = pasteBox(model, 0, {300, 200});
    ASSERT_EQ(pasted, expectedId);
    EXPECT_TRUE(model.activePage()->selection().empty());
    const ChartNode* copy = model.activePage()->findNode(pasted);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->caption(), QStringLiteral("S"));
    EXPECT_EQ(copy->location(), QPoint(300, 200));
    // Every pasted page is a new one, and the tree, names and connections are the original's.
    std::vector<int32_t> pasted_pages{copy->subPageId()};
    for (int32_t p : model.records().nestedPages(copy->subPageId()))
        pasted_pages.push_back(p);
    // Two pages: the copy of S's page and, nested in it, the copy of A's page.
    ASSERT_EQ(pasted_pages.size(), 2u);
    for (int32_t p : pasted_pages)
        EXPECT_FALSE(pagesBefore.count(p)) << p;
    EXPECT_EQ(describeTree(model, copy->subPageId()), original);
    // No two boxes share an id, every point exists, and the records agree.
    expectConsistent(model, "pasted");
    EXPECT_EQ(describeTree(model, chart.sPage), original);
}

TEST_F(BoxClipboardTest, PastedIntoAnEmptyChartTheInnerBoxesKeepTheirIds)
{
    model.setSelection(0, {ChartElement::node(chart.s)});
    ASSERT_TRUE(copyBox(model, 0));

    // The windows are declared before the model that points to them, so they outlive it.
    FakeBlockWindows otherWindows;
    ChartModel other(&otherWindows);
    const int32_t pasted = pasteBox(other, 0, {10, 10});
    ASSERT_NE(pasted, 0);
    // The kept inner ids are taken; the pasted box has the smallest id left.
    for (int32_t id : {chart.a, chart.b, chart.a1})
        ASSERT_NE(other.findNode(id), nullptr) << id;
    EXPECT_EQ(other.findNode(chart.a)->caption(), QStringLiteral("A"));
    EXPECT_EQ(other.findNode(chart.b)->caption(), QStringLiteral("B"));
    EXPECT_EQ(other.findNode(chart.a1)->caption(), QStringLiteral("A1"));
    // X is not part of S's image, so its id is free here. With ids given from 1 in the order of
    // adding, X, S, A, B and A1 are 1 to 5; the inner boxes keep 3, 4 and 5, which leaves 1 as the
    // smallest.
    EXPECT_EQ(pasted, 1);
    EXPECT_EQ(describeTree(other, other.findNode(pasted)->subPageId()), describeTree(model, chart.sPage));
    expectConsistent(other, "pasted elsewhere");
}

TEST_F(BoxClipboardTest, RefusedPastesAndDropsChangeNothingButThePastesSelection)
{
    model.setSelection(0, {ChartElement::node(chart.s)});
    const QByteArray good = commandBoxOfSelection(model, 0);
    ASSERT_FALSE(good.isEmpty());
    // The whole chart image is the yardstick: equal bytes after a refusal mean that no box,
    // connection or page was left half inserted.
    const QByteArray before = model.writeImage();

    // Another named format: nothing to paste, the selection stays.
    ASSERT_TRUE(setClipboardData("COMMONLAYER_CLIPBOARD", good));
    EXPECT_EQ(pasteBox(model, 0, {1, 1}), 0);
    EXPECT_EQ(model.activePage()->selection().size(), 1u);
    EXPECT_EQ(model.writeImage(), before);

    QByteArray version2 = good;
    // The image starts with a 4-byte length and the 13 letters of "qor-customize", so byte 17 is
    // the first byte of the version number, which is 1 in a good image.
    version2[17] = 2;
    QByteArray cut = good.left(good.size() - 10);
    QByteArray cutWithItsLength = cut;
    const QByteArray total = Hand().u32(uint32_t(cut.size()));
    // The length field now agrees with the shortened bytes, so this case is refused for its
    // missing content, whereas "cut" still carries the old length.
    cutWithItsLength.replace(0, 4, total);
    const struct {
        const char* what;
        QByteArray bytes;
    } refused[] = {{"version 2", version2},
                   {"cut", cut},
                   {"cut, length mended", cutWithItsLength},
                   {"marker", QByteArray(good).replace(4, 3, "QOR")},
                   {"empty", QByteArray()}};
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        // Set again in each round, since the refused paste of the round before has cleared it.
        model.setSelection(0, {ChartElement::node(chart.x)});
        ASSERT_TRUE(setClipboardData(kPageClipboardFormat, r.bytes));
        EXPECT_EQ(pasteBox(model, 0, {1, 1}), 0);
        EXPECT_TRUE(model.activePage()->selection().empty());
        EXPECT_EQ(dropBox(model, 0, r.bytes.constData(), int(r.bytes.size()), {1, 1}), 0);
        EXPECT_EQ(model.writeImage(), before);
        // Page 0, S's page and A's page; a refused image leaves no extra page behind.
        EXPECT_EQ(model.pages().size(), 3u);
    }
}

TEST_F(BoxClipboardTest, TemplateFormDropsMakeFreshLogicAndVoiceNodes)
{
    // The length counts itself: 4 + 13 + 4 + 4 + 4 = 29. The template holds just a kind and a
    // sub-kind, so the id and caption come from the model and the place from the drop point.
    const QByteArray switchTemplate = Hand().u32(29).ascii("qor-customize").u32(1).i32(Logic).u32(Switch);
    const int32_t sw = dropBox(model, 0, switchTemplate.constData(), int(switchTemplate.size()), {40, 60});
    ASSERT_NE(sw, 0);
    const ChartNode* n = model.activePage()->findNode(sw);
    EXPECT_EQ(n->caption(), QStringLiteral("Switch logic"));
    EXPECT_EQ(n->location(), QPoint(40, 60));
    ASSERT_NE(n->logicBlock(), nullptr);
    EXPECT_EQ(windows.logic(sw)->GetKind(), int(Switch));
    // A new switch has no cases yet, only its input and the Default output, whose point id is 3
    // and not 1.
    EXPECT_EQ(pointsOf(*n), (std::vector<PointView>{{0, QStringLiteral("OnStart"), kPointIn},
                                                    {3, QStringLiteral("Default"), kPointOut}}));

    const QByteArray voiceTemplate = Hand().u32(29).ascii("qor-customize").u32(1).i32(Voice).u32(Input);
    const int32_t voice = dropBox(model, 0, voiceTemplate.constData(), int(voiceTemplate.size()), {5, 6});
    ASSERT_NE(voice, 0);
    EXPECT_EQ(model.activePage()->findNode(voice)->caption(), QStringLiteral("Voice input"));
    EXPECT_NE(model.activePage()->findNode(voice)->voiceBlock(), nullptr);
    EXPECT_EQ(windows.voice(voice)->payload, VoicePayload{}.toBytes());
    expectConsistent(model, "dropped");
}

TEST_F(BoxClipboardTest, SaveToCommandBoxHandsOutWhatCopyPutsOnTheClipboard)
{
    // A logic box cannot be written as a command box; it serves as the refused first element in
    // the second half of the test.
    const int32_t logic = model.addBox(templateBox(Logic, If));
    for (int32_t id : {chart.x, chart.s}) {
        SCOPED_TRACE(id);
        model.setSelection(0, {ChartElement::node(id)});
        ASSERT_TRUE(copyBox(model, 0));
        char* data = nullptr;
        int length = 0;
        ASSERT_TRUE(saveToCommandBox(model, 0, &data, &length));
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(QByteArray(data, length), clipboard());
        EXPECT_EQ(FlowChartRecords::isCommandBoxImage(data, length), true);
        // The array belongs to the caller once the call has returned true.
        delete[] data;
    }
    const QByteArray onClipboard = clipboard();
    // Selections that give no image: an empty one, then a logic box, a terminal and a link in
    // front. X behind the logic box or the link could be copied by itself, so these rows show that
    // the search does not go past the first element.
    const std::vector<std::vector<ChartElement>> nothing = {
        {},
        {ChartElement::node(logic), ChartElement::node(chart.x)},
        {ChartElement::node(-1)},
        {ChartElement::link(model.activePage()->connections().front()), ChartElement::node(chart.x)}};
    for (const auto& selection : nothing) {
        model.setSelection(0, selection);
        // Makes sure the model kept every element: if it dropped the logic box, X would move to
        // the front and the case would no longer be a refusal.
        ASSERT_EQ(model.activePage()->selection().size(), selection.size());
        // Both outputs start with wrong values, so the checks below show that the failed call
        // resets them. The made-up pointer is not read through.
        char* data = reinterpret_cast<char*>(1);
        int length = 5;
        EXPECT_FALSE(saveToCommandBox(model, 0, &data, &length));
        EXPECT_EQ(data, nullptr);
        EXPECT_EQ(length, 0);
        EXPECT_FALSE(copyBox(model, 0));
        // The clipboard still holds the image of S from the last round of the loop above.
        EXPECT_EQ(clipboard(), onClipboard);
    }
}

} // namespace
