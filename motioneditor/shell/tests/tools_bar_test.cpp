// The layout tools bar: its scroll arithmetic, its texts, the scroll actions of a user and its
// play and stop of all layers.
#include "shell_fixture.h"

#include <QLabel>
#include <QScrollBar>
#include <QToolButton>

using namespace qor::motion;
using namespace qor::motion::testing;
using ::testing::_;
using Action = QAbstractSlider::SliderAction;

namespace
{

// Tests scrolling at three depths: the plain arithmetic of tools_scroll, a bar joined to a real
// layer manager with a mock listener, and a whole editor whose layers must move. The range comes
// from the width of the layer area and the cell count, so it is updated before a user's scroll is
// tried. A scroll action is turned into a cell, clamped into that range, reported through OnScroll
// and shown by the bar. Other tests check the texts, the play position and the placing of the
// controls.
class MockToolsEvent : public ILayoutTools_Event
{
public:
    MOCK_METHOD(void, OnScroll, (int), (override));
};

class ToolsBarTest : public qor::testing::UiTest
{
protected:
    ToolsBarTest()
    {
        host.resize(1000, 200);
        manager = new CUILayerManager;
        EXPECT_TRUE(manager->Create(&host, nullptr));
        manager->GetCWnd()->setGeometry(0, 0, 900, 100); // 100 cells at line 1 + cell 8
        bar = new CUIMainLayerLayoutToolsDlg(&host);
        bar->SetLayerManager(manager);
        EXPECT_TRUE(bar->Create());
        bar->SetEvent(&events);
        bar->setGeometry(0, 100, 1000, 22);
        host.show();
    }
    // Runs before the members are destroyed, so the manager goes while host, the parent given to
    // it, still exists.
    ~ToolsBarTest() override { manager->Release(); }

    QScrollBar* scroll() { return bar->ScrollBar(); }

    QWidget host;
    ::testing::StrictMock<MockToolsEvent> events;
    CUILayerManager* manager = nullptr;
    CUIMainLayerLayoutToolsDlg* bar = nullptr;
};

} // namespace

TEST(ToolsScrollTest, ActionsLeadToACellInsideTheRange)
{
    struct Case {
        Action action;
        int position;
        // Counts for SliderMove; the SliderNoAction row sets it to 77 and still expects no cell.
        int track;
        int maximum;
        std::optional<int> cell;
    };
    // A page is 10 cells: 40 goes to 30 or 50, 4 - 10 stops at 0, and 195 + 10 = 205 stops at 201.
    // With a negative maximum the lower bound wins, so -49 gives 0.
    const Case cases[] = {
        {Action::SliderSingleStepSub, 0, 0, 201, 0}, // line left at 0 stays 0
        {Action::SliderSingleStepSub, 5, 0, 201, 4},
        {Action::SliderSingleStepAdd, 5, 0, 201, 6},
        {Action::SliderSingleStepAdd, 201, 0, 201, 201},
        {Action::SliderPageStepSub, 4, 0, 201, 0},
        {Action::SliderPageStepSub, 40, 0, 201, 30},
        {Action::SliderPageStepAdd, 40, 0, 201, 50},
        {Action::SliderPageStepAdd, 195, 0, 201, 201}, // clamped, as the bar shows it
        {Action::SliderToMinimum, 120, 0, 201, 0},
        {Action::SliderToMaximum, 3, 0, 201, 201}, // the range's end, whatever its size
        {Action::SliderToMaximum, 3, 0, 350, 350},
        {Action::SliderMove, 3, 77, 201, 77},
        {Action::SliderMove, 3, 400, 201, 201},
        {Action::SliderNoAction, 3, 77, 201, std::nullopt},
        {Action::SliderToMaximum, 0, 0, -49, 0}, // a timeline that fits
    };
    for (const Case& c : cases)
        EXPECT_EQ(tools_scroll::targetOf(c.action, c.position, c.track, c.maximum), c.cell)
            << int(c.action) << " from " << c.position;
}

TEST(ToolsScrollTest, VisibleCellsAndMaximum)
{
    // A column takes 1 + 8 = 9 pixels and only whole ones count: 900 / 9 = 100, while 899 gives
    // 99. Columns of no width and a negative area both give 0.
    EXPECT_EQ(tools_scroll::visibleCells(900, 1, 8), 100);
    EXPECT_EQ(tools_scroll::visibleCells(899, 1, 8), 99);
    EXPECT_EQ(tools_scroll::visibleCells(900, 0, 0), 0);
    EXPECT_EQ(tools_scroll::visibleCells(-5, 1, 8), 0);
    // The maximum is cells - visible + 1, so 300 - 100 + 1 = 201. It stays negative here for a
    // timeline that fits; the bar shows that as 0.
    EXPECT_EQ(tools_scroll::maximumFor(300, 100), 201);
    EXPECT_EQ(tools_scroll::maximumFor(50, 100), -49);
}

TEST_F(ToolsBarTest, TheRangeFollowsTheAreaAndATimelineThatFitsScrollsBackToZero)
{
    bar->UpdateScrollRange(manager->GetCWnd(), 300);
    EXPECT_EQ(scroll()->minimum(), 0);
    EXPECT_EQ(scroll()->maximum(), 201);

    // Set only now, because the strict mock must fail if the first update, whose timeline does not
    // fit, reports a scroll. It allows one call, so the null update below must stay silent too.
    EXPECT_CALL(events, OnScroll(0));
    bar->UpdateScrollRange(manager->GetCWnd(), 50);
    EXPECT_EQ(scroll()->maximum(), 0);
    bar->UpdateScrollRange(nullptr, 50); // nothing without the area
}

TEST_F(ToolsBarTest, TheTextsShowCellScaleAndTime)
{
    // The start texts give way to cell 0 at the manager's scale at once.
    EXPECT_EQ(bar->CellText()->text(), QStringLiteral("0"));
    EXPECT_EQ(bar->ScaleText()->text(), QStringLiteral("50 ms"));
    EXPECT_EQ(bar->TimeText()->text(), QStringLiteral("0.00 s"));
    bar->UpdateScaleLabels(30, 50);
    EXPECT_EQ(bar->CellText()->text(), QStringLiteral("30"));
    EXPECT_EQ(bar->ScaleText()->text(), QStringLiteral("50 ms"));
    EXPECT_EQ(bar->TimeText()->text(), QStringLiteral("1.50 s"));
    bar->UpdateScaleLabels(7, 333);
    // 7 cells of 333 ms are 2331 ms, shown with two decimals.
    EXPECT_EQ(bar->TimeText()->text(), QStringLiteral("2.33 s"));
}

TEST_F(ToolsBarTest, AUsersScrollGoesToTheLayersClampedIntoTheRange)
{
    bar->UpdateScrollRange(manager->GetCWnd(), 300);
    // Line left at 0 stays at 0.
    EXPECT_CALL(events, OnScroll(0));
    // triggerAction stands for the user's action, while setValue below only places the bar: the
    // strict mock would fail on a report from it.
    scroll()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(scroll()->value(), 0);

    // Page right from 195: the layers and the bar both go to the maximum.
    scroll()->setValue(195);
    EXPECT_CALL(events, OnScroll(201));
    scroll()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(scroll()->value(), 201);

    scroll()->setValue(10);
    EXPECT_CALL(events, OnScroll(20));
    scroll()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(scroll()->value(), 20);

    // The right end is the range's maximum.
    EXPECT_CALL(events, OnScroll(201));
    scroll()->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(scroll()->value(), 201);
}

TEST_F(ToolsBarTest, ThePlayPositionMovesTheBarWithTheCellCountAsMaximum)
{
    // The maximum here is the full cell count, not the 201 that UpdateScrollRange sets for 300
    // cells, and no OnScroll may follow.
    bar->SetScrollPosition(42, 300);
    EXPECT_EQ(scroll()->maximum(), 300);
    EXPECT_EQ(scroll()->value(), 42);
}

TEST_F(ToolsBarTest, TheControlsLineUpFromTheLeftAndTheScrollBarTakesTheRest)
{
    bar->resize(800, 22);
    EXPECT_EQ(bar->PlayButton()->geometry(), QRect(2, 0, 16, 16));
    EXPECT_EQ(bar->StopButton()->geometry(), QRect(24, 0, 16, 16));
    EXPECT_EQ(bar->CellText()->x(), 24 + 16 + 12);
    // QRect::right() is x + width - 1, the last pixel inside, so + 1 steps just past the control
    // before the gap of 4. For the same reason a bar 800 wide ends at 799.
    EXPECT_EQ(bar->ScaleText()->x(), bar->CellText()->geometry().right() + 1 + 4);
    EXPECT_EQ(bar->TimeText()->x(), bar->ScaleText()->geometry().right() + 1 + 4);
    EXPECT_EQ(bar->ScrollBar()->x(), bar->TimeText()->geometry().right() + 1 + 4);
    EXPECT_EQ(bar->ScrollBar()->geometry().right(), 799);
    EXPECT_EQ(bar->PlayButton()->toolTip(), QStringLiteral("Play all layers"));
    EXPECT_EQ(bar->StopButton()->toolTip(), QStringLiteral("Stop playing"));
    EXPECT_FALSE(bar->PlayButton()->icon().isNull());
}

// Through the editor: a scroll of the bar moves every layer.
TEST_F(EditorTest, ScrollingTheBarScrollsEveryLayer)
{
    load(imageBytes({{0, rulerBytes(50, 300)}, {1, QByteArray()}, {2, QByteArray()}}));
    window()->resize(1000, 500); // a layer area of 900 pixels
    FlowChartDialog::settle();
    ASSERT_EQ(layers()->GetCWnd()->width(), 900);
    editor->UpdateLayout();
    EXPECT_EQ(bar()->ScrollBar()->maximum(), 201);
    bar()->ScrollBar()->setValue(195);
    bar()->ScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    for (int type : {0, 1, 2})
        EXPECT_EQ(layers()->GetLayerByType(type)->GetFirstVisibleCell(), 201) << type;
    // A timeline that fits brings the layers back to the start.
    layers()->SetCellCount(50);
    // The range is worked out anew: 50 - 100 + 1 = -49 means that all cells fit, so the layers go
    // from cell 201 back to 0.
    editor->UpdateLayout();
    for (int type : {0, 1, 2})
        EXPECT_EQ(layers()->GetLayerByType(type)->GetFirstVisibleCell(), 0) << type;
}
