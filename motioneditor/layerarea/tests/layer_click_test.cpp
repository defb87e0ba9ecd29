// Clicks in the layer area: which band and cell a point hits, what left, double and right clicks
// do, activating a layer, and a ".bbc" template dropped at a screen point.
#include "layer_area_fixture.h"

#include <QTest>

using namespace qor::motion;
using namespace qor::motion::testing;
using ::testing::_;
using ::testing::InSequence;
using ::testing::SaveArg;

namespace
{

// The x of the middle of a 1-based cell at the default geometry and no scroll.
int middleOf(int cell)
{
    // Columns start one pixel in and are 9 pixels wide, so cell 12 starts at 1 + 11 * 9 = 100 and
    // its middle is 104.
    return 1 + (cell - 1) * 9 + 4;
}

} // namespace

TEST_F(LayerAreaTest, CellsUnderPointsAtTheDefaultGeometry)
{
    EXPECT_EQ(manager->CellAt(5), -1); // no layer yet
    manager->AddLayer(0);
    manager->AddLayer(1);
    struct Row {
        int x;
        int cell;
    };
    // Cell n spans the pixels 1 + (n - 1) * 9 to n * 9, so cell 2 is 10 to 18. With 300 cells the
    // points 2701 to 2709 still give 301, one past the count, and from 2710 on the result is -1.
    const Row rows[] = {{-3, -1}, {0, -1},     {1, 1},      {9, 1},      {10, 2},    {18, 2},
                        {19, 3},  {2700, 300}, {2701, 301}, {2709, 301}, {2710, -1}, {100000, -1}};
    for (const Row& row : rows)
        EXPECT_EQ(manager->CellAt(row.x), row.cell) << "x " << row.x;

    // The bound follows the cell count: x 91 is now the extra cell 11 and x 100 is outside.
    manager->SetCellCount(10);
    EXPECT_EQ(manager->CellAt(1 + 10 * 9), 11);
    EXPECT_EQ(manager->CellAt(1 + 11 * 9), -1);
}

TEST_F(LayerAreaTest, BandsUnderPoints)
{
    EXPECT_EQ(manager->LayerIndexAt(0), -1);
    for (int type : {0, 1, 3})
        manager->AddLayer(type);
    // Bands are 20 pixels high and stacked in the order the layers were added. The result is an
    // index, not a type: y 40 gives 2 for the layer of type 3.
    const std::pair<int, int> rows[] = {{-1, -1}, {0, 0},  {19, 0}, {20, 1},
                                        {39, 1},  {40, 2}, {59, 2}, {60, -1}};
    for (auto [y, index] : rows)
        EXPECT_EQ(manager->LayerIndexAt(y), index) << "y " << y;
}

class LayerClickTest : public LayerAreaTest
{
protected:
    LayerClickTest()
    {
        // Group 1 starts at 0 and is 10 long, which is cells 1 to 10 as clicks count them. Group 2
        // follows directly with cells 11 to 25.
        load(imageBytes(
            {{0, rulerBytes(40, 300)}, {1, groupListBytes({groupBytes(1, 0, 10), groupBytes(2, 10, 15)})}}));
        eyes = new PlacedLayer(2);
        manager->AddLayerUI(eyes);
        ::testing::Mock::VerifyAndClearExpectations(&sink);
    }
    void click(Qt::MouseButton button, int x, int y)
    {
        QTest::mouseClick(window(), button, {}, QPoint(x, y));
    }
    // The cast needs the real motion layer that the load made; it would not hold for the mock eyes
    // layer. The result is -1 while no group is selected.
    int selectedMotionGroup()
    {
        return static_cast<CUILayerCommonImpl*>(manager->GetLayerByType(1))->SelectedGroupId();
    }

    PlacedLayer* eyes = nullptr; // owned by the manager
};

TEST_F(LayerClickTest, ALeftClickOnAGroupShowsItsLayersPanelWithTheGroupAndMovesTheCursor)
{
    // The order is part of the test: the other layer drops its selection, the panel comes up, it
    // gets its group, and the cursor is reported last. Cell 12 lies in group 2.
    InSequence order;
    EXPECT_CALL(*eyes, ClearSelection());
    EXPECT_CALL(sink, ShowOptionHandler(panelOf(1)));
    EXPECT_CALL(sink, SetOptionData(groupsOf(1), 2));
    // The second argument is the 40 ms per cell of the loaded ruler record, not a cell.
    EXPECT_CALL(sink, OnCellChanged(12, 40));
    click(Qt::LeftButton, middleOf(12), 30);
    EXPECT_EQ(manager->LeftClickCell(), 12);
    EXPECT_EQ(manager->GetCurrentCell(), 12);
    EXPECT_EQ(selectedMotionGroup(), 2);
}

TEST_F(LayerClickTest, ALeftClickOnTheRulerOnlyMovesTheCursor)
{
    // Selected beforehand, so that the -1 at the end proves that the click cleared it.
    static_cast<CUILayerCommonImpl*>(manager->GetLayerByType(1))->SelectGroup(1);
    EXPECT_CALL(sink, ShowOptionHandler(_)).Times(0);
    EXPECT_CALL(sink, SetOptionData(_, _)).Times(0);
    EXPECT_CALL(sink, OnCellChanged(30, 40));
    click(Qt::LeftButton, middleOf(30), 5);
    EXPECT_EQ(manager->GetCurrentCell(), 30);
    EXPECT_EQ(selectedMotionGroup(), -1); // every selection cleared
}

TEST_F(LayerClickTest, ALeftClickBesideTheColumnsKeepsMinusOneAndActivatingThenShowsNoGroup)
{
    EXPECT_CALL(sink, ShowOptionHandler(_)).Times(0);
    EXPECT_CALL(sink, OnCellChanged(_, _)).Times(0);
    EXPECT_CALL(*eyes, ClearSelection()).Times(0);
    // x 0 lies left of column 1. The click is remembered as -1 but leaves the cursor, the
    // selections and the panel alone.
    click(Qt::LeftButton, 0, 30);
    EXPECT_EQ(manager->LeftClickCell(), -1);
    EXPECT_EQ(manager->GetCurrentCell(), 1);
    click(Qt::LeftButton, middleOf(5), 70); // below every band
    EXPECT_EQ(manager->LeftClickCell(), 5);
    ::testing::Mock::VerifyAndClearExpectations(&sink);

    // Puts the remembered cell back to -1. With the 5 of the click before, activating the motion
    // layer would pick group 1.
    click(Qt::LeftButton, 0, 30);
    InSequence order;
    EXPECT_CALL(sink, ShowOptionHandler(panelOf(1)));
    EXPECT_CALL(sink, SetOptionData(groupsOf(1), -1));
    manager->ActivateLayer(1);
    EXPECT_EQ(selectedMotionGroup(), -1);
}

TEST_F(LayerClickTest, ActivatingALayerShowsItsPanelWithTheGroupAtTheLastLeftClick)
{
    click(Qt::LeftButton, middleOf(3), 5); // on the ruler
    EXPECT_CALL(sink, ShowOptionHandler(panelOf(1)));
    EXPECT_CALL(sink, SetOptionData(groupsOf(1), 1));
    manager->ActivateLayer(1);
    EXPECT_CALL(sink, ShowOptionHandler(nullptr)); // the mock layer has no panel
    EXPECT_CALL(*eyes, OnLButtonDown(3));
    manager->ActivateLayer(2);
    manager->ActivateLayer(4); // no music layer: nothing
}

TEST_F(LayerClickTest, ARightClickOnTheRulerHidesThePanelAndMovesTheCursor)
{
    // Leaves 8 as the remembered left click, which the right click on cell 40 must not replace.
    click(Qt::LeftButton, middleOf(8), 30);
    InSequence order;
    EXPECT_CALL(sink, ShowOptionHandler(nullptr));
    EXPECT_CALL(sink, OnCellChanged(40, 40));
    click(Qt::RightButton, middleOf(40), 10);
    EXPECT_EQ(manager->GetCurrentCell(), 40);
    EXPECT_EQ(manager->LeftClickCell(), 8);
}

TEST_F(LayerClickTest, ARightClickOnALayerShowsItsPanelAndRunsItsMenu)
{
    InSequence order;
    EXPECT_CALL(*eyes, ClearSelection());
    EXPECT_CALL(sink, ShowOptionHandler(nullptr)); // the mock layer has no panel
    EXPECT_CALL(sink, OnCellChanged(21, 40));
    EXPECT_CALL(*eyes, OnRButtonDown(21));
    click(Qt::RightButton, middleOf(21), 45);
    // No left click was made in this test, so this is the starting value.
    EXPECT_EQ(manager->LeftClickCell(), 1);
}

TEST_F(LayerClickTest, RightClicksBesideTheColumnsOrBandsDoNothing)
{
    EXPECT_CALL(sink, ShowOptionHandler(_)).Times(0);
    EXPECT_CALL(*eyes, OnRButtonDown(_)).Times(0);
    click(Qt::RightButton, 0, 45);
    click(Qt::RightButton, middleOf(21), 80);
    EXPECT_EQ(manager->GetCurrentCell(), 1);
}

TEST_F(LayerClickTest, ADoubleClickGoesToTheLayerUnderItButNotToTheRuler)
{
    EXPECT_CALL(*eyes, OnLButtonDblClk(6));
    QTest::mouseDClick(window(), Qt::LeftButton, {}, QPoint(middleOf(6), 50));
    // gMock tries the newest matching expectation first, so from here on this one catches a double
    // click that reaches the layer, whatever its cell.
    EXPECT_CALL(*eyes, OnLButtonDblClk(_)).Times(0);
    QTest::mouseDClick(window(), Qt::LeftButton, {}, QPoint(0, 50));
    QTest::mouseDClick(window(), Qt::LeftButton, {}, QPoint(middleOf(6), 5));
}

// A ".bbc" template dropped at a screen point.
class TemplateDropTest : public LayerAreaTest
{
protected:
    TemplateDropTest()
    {
        for (int type : {0, 1, 2})
            manager->AddLayer(type);
    }
    // Drops the template at a point of the layer area, given in screen coordinates.
    QPoint drop(const QString& path, int x, int y)
    {
        // DropFile converts the point through the pointer, so the caller gets it back in window
        // coordinates.
        QPoint point = window()->mapToGlobal(QPoint(x, y));
        manager->DropFile(bbc.constData(), int(bbc.size()), &point, path);
        return point;
    }

    // The start 33 and the name differ from what the drops must give: a dropped group takes its
    // start from the cell and its name from the path, and keeps the length 6.
    QByteArray bbc = groupBytes(7, 33, 6, QStringLiteral("template"));
};

TEST_F(TemplateDropTest, AnEyeTemplateOnAFreeEyesCellBecomesAGroupThere)
{
    EXPECT_CALL(sink, SetOptionData(groupsOf(2), 1));
    EXPECT_CALL(sink, SetOptionData(groupsOf(1), 1));
    const QPoint point = drop(QStringLiteral("eye/blink.bbc"), middleOf(10), 45);
    EXPECT_EQ(point, QPoint(middleOf(10), 45)); // converted in place
    ASSERT_EQ(groupsOf(2)->GroupCount(), 1);
    const CActionBlockGroupManager* g = groupsOf(2)->GroupAt(0);
    EXPECT_EQ(g->name(), QStringLiteral("blink"));
    // Cells count from 1 and start times from 0, so cell 10 gives the start 9 and the end 9 + 6 =
    // 15.
    EXPECT_EQ(g->startTime, 9);
    EXPECT_EQ(g->endTime, 15);

    drop(QStringLiteral("action/wave.x.bbc"), middleOf(4), 25);
    ASSERT_EQ(groupsOf(1)->GroupCount(), 1);
    EXPECT_EQ(groupsOf(1)->GroupAt(0)->name(), QStringLiteral("wave.x"));
}

TEST_F(TemplateDropTest, DropsThatChangeNothing)
{
    drop(QStringLiteral("eye/blink.bbc"), middleOf(10), 45); // a group at cells 10 to 15
    const QByteArray before = written().bytes;
    struct Row {
        const char* what;
        const char* path;
        int x;
        int y;
    };
    // Cell 30 is free, so a row that uses it is refused for the reason it names and not for lack
    // of room. The eyes band is y 40 to 59, the last of three.
    const Row rows[] = {
        {"eye template on the motion layer", "eye/blink.bbc", middleOf(30), 25},
        {"folder with a capital letter", "Eye/x.bbc", middleOf(30), 45},
        {"no folder", "x.bbc", middleOf(30), 45},
        {"folder below another", "layer/eye/x.bbc", middleOf(30), 45},
        {"backslash path", "eye\\x.bbc", middleOf(30), 45},
        {"cell inside a group", "eye/x.bbc", middleOf(12), 45},
        {"beside the columns", "eye/x.bbc", 0, 45},
        {"below every band", "eye/x.bbc", middleOf(30), 70},
        {"on the ruler", "eye/x.bbc", middleOf(30), 5},
    };
    for (const Row& row : rows) {
        drop(QString::fromUtf8(row.path), row.x, row.y);
        EXPECT_EQ(written().bytes.toHex(), before.toHex()) << row.what;
    }
    manager->DropFile(bbc.constData(), int(bbc.size()), nullptr, QStringLiteral("eye/x.bbc"));
    EXPECT_EQ(written().bytes.toHex(), before.toHex()) << "no point";
}
