// The editor window and its shell: what answers before a window exists, the layout of the column,
// the layer layout, the splitter and the option holder, the routes between the parts.
#include "shell_fixture.h"

#include "motioneditor/shell/motion_editor_impl.h"
#include "uibase/splitter_wnd.h"

#include <QMouseEvent>

using namespace qor::motion;
using namespace qor::motion::testing;

namespace
{

QByteArray threeLayerImage()
{
    return imageBytes({{0, rulerBytes(40, 300)},
                       {1, groupListBytes({groupBytes(1, 0, {4, 6}, QStringLiteral("Wave"))})},
                       {3, groupListBytes({groupBytes(1, 2, {5})})}});
}

} // namespace

TEST(MotionEditorShellTest, BeforeCreateEveryOperationAnswersItsFixedValue)
{
    IQORMotionEditor* editor = nullptr;
    ASSERT_TRUE(CreateQORMotionEditor(&editor));
    ASSERT_NE(editor, nullptr);
    char* data = reinterpret_cast<char*>(1);
    int len = -1;
    EXPECT_FALSE(editor->GetData(&data, &len));
    EXPECT_FALSE(editor->IsPlaying());
    EXPECT_EQ(editor->GetCWnd(), nullptr);
    const QByteArray image = threeLayerImage();
    EXPECT_FALSE(editor->SetData(image.constData(), int(image.size())));
    const QPoint at(5, 5);
    editor->DropFile(image.constData(), int(image.size()), &at, QStringLiteral("action/wave.bbc"));
    editor->StopPlay();
    editor->UpdateLayout();
    EXPECT_FALSE(editor->Create(nullptr)); // a child window needs a parent
    EXPECT_EQ(editor->GetCWnd(), nullptr);
    editor->Release();

    // The window's column events before the window: -1 and nothing.
    auto* layout = new CQORMotionEditorLayout;
    ILayerControlEvent* column = layout;
    EXPECT_EQ(column->GetTimeScale(), -1);
    EXPECT_EQ(column->GetLayerName(LAYER_MOTION), QString());
    int* types = reinterpret_cast<int*>(1);
    int count = -1;
    column->GetMissingLayerTypes(&types, &count);
    EXPECT_EQ(types, nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(layout->SetData(image.constData(), int(image.size()))); // without a main layout
    layout->Release();
}

TEST_F(EditorTest, SetDataAnswersFalseAlsoAfterAGoodLoadAndGetDataGivesTheImageBack)
{
    IQORMotionEditor* shell = nullptr;
    ASSERT_TRUE(CreateQORMotionEditor(&shell));
    ASSERT_TRUE(shell->Create(flow.page));
    EXPECT_FALSE(shell->Create(flow.page)); // once
    ASSERT_NE(shell->GetCWnd(), nullptr);
    EXPECT_EQ(shell->GetCWnd()->parentWidget(), flow.page);
    const QByteArray image = threeLayerImage();
    EXPECT_FALSE(shell->SetData(image.constData(), int(image.size())));
    char* data = nullptr;
    int len = 0;
    ASSERT_TRUE(shell->GetData(&data, &len));
    EXPECT_EQ(QByteArray(data, len), image);
    delete[] data;
    QPointer<QWidget> window = shell->GetCWnd();
    shell->Release();
    EXPECT_TRUE(window.isNull());
}

TEST_F(EditorTest, LoadingATimelineListsARowPerLayerAndShowsTheMotionPanel)
{
    load(threeLayerImage());
    std::vector<int> rows;
    for (int i = 0; i < editor->Column()->RowManager()->RowCount(); ++i)
        rows.push_back(editor->Column()->RowManager()->RowAt(i)->GetType());
    EXPECT_EQ(rows, (std::vector<int>{0, 1, 3}));
    ASSERT_NE(panelOf(1), nullptr);
    EXPECT_EQ(editor->OptionHolder()->GetOptionHandler(), panelOf(1));
    FlowChartDialog::settle();
    EXPECT_EQ(panelOf(1)->GetCWnd()->parentWidget(), holder());
    EXPECT_EQ(panelOf(1)->GetCWnd()->geometry(), holder()->rect());
    EXPECT_EQ(editor->GetTimeScale(), 40);
    EXPECT_EQ(bar()->ScaleText()->text(), QStringLiteral("40 ms"));

    // Another timeline: the rows and the panel are the new ones.
    load(imageBytes({{0, rulerBytes(50, 300)}, {1, QByteArray()}, {2, QByteArray()}}));
    rows.clear();
    for (int i = 0; i < editor->Column()->RowManager()->RowCount(); ++i)
        rows.push_back(editor->Column()->RowManager()->RowAt(i)->GetType());
    EXPECT_EQ(rows, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(editor->OptionHolder()->GetOptionHandler(), panelOf(1));

    // A row's activation shows its layer's panel.
    editor->ActivateLayer(LAYER_EYES_LED);
    EXPECT_EQ(editor->OptionHolder()->GetOptionHandler(), panelOf(2));
    editor->AddLayer(LAYER_MUSIC);
    EXPECT_NE(editor->Column()->RowManager()->RowOfType(LAYER_MUSIC), nullptr);
    editor->DeleteLayer(LAYER_EYES_LED);
    EXPECT_EQ(layers()->GetLayerByType(LAYER_EYES_LED), nullptr);
    EXPECT_EQ(editor->OptionHolder()->GetOptionHandler(), nullptr); // its panel went with it
}

TEST_F(EditorTest, TheLayoutKeepsTheColumnLayersSplitterAndHolderInOrder)
{
    load(threeLayerImage());
    upper()->resize(upper()->width(), 250);
    window()->resize(800, 400);
    FlowChartDialog::settle();
    EXPECT_EQ(columnWindow()->geometry(), QRect(0, 0, 100, 250));
    EXPECT_EQ(upper()->geometry(), QRect(100, 0, 700, 250));
    EXPECT_EQ(editor->Splitter()->geometry(), QRect(0, 250, 800, 4));
    EXPECT_EQ(holder()->geometry(), QRect(0, 254, 800, 146));
    // The tools bar lies on the layout's bottom edge, the layer area above it.
    const int th = bar()->height();
    EXPECT_EQ(bar()->geometry(), QRect(0, 250 - th, 700, th));
    EXPECT_EQ(layers()->GetCWnd()->geometry(), QRect(0, 0, 700, 250 - th));

    // Lower than the upper pane: the panes keep their order and the holder has no height.
    window()->resize(800, 200);
    FlowChartDialog::settle();
    EXPECT_EQ(columnWindow()->geometry(), QRect(0, 0, 100, 250));
    EXPECT_EQ(editor->Splitter()->geometry(), QRect(0, 250, 800, 4));
    EXPECT_EQ(holder()->y(), 254);
    EXPECT_LE(holder()->height(), 0);

    // The layout lower than its tools bar: the bar stays on the bottom edge, the area has none.
    upper()->resize(700, 10);
    EXPECT_EQ(bar()->geometry(), QRect(0, 10 - th, 700, th));
    EXPECT_LE(layers()->GetCWnd()->height(), 0);
}

TEST_F(EditorTest, DraggingTheSplitterMovesThePanesAndTheColumnFollows)
{
    load(threeLayerImage());
    upper()->resize(upper()->width(), 250);
    window()->resize(800, 400);
    FlowChartDialog::settle();
    CXSplitterWnd* splitter = editor->Splitter();
    // The pointer at y in the editor window, as the bar under it sees it.
    auto send = [&](QEvent::Type type, int y, Qt::MouseButtons buttons) {
        const QPointF local = splitter->mapFromParent(QPoint(400, y));
        QMouseEvent e(type, local, splitter->mapToGlobal(local), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(splitter, &e);
    };
    send(QEvent::MouseButtonPress, 252, Qt::LeftButton);
    send(QEvent::MouseMove, 252 - 50, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, 252 - 50, Qt::NoButton);
    FlowChartDialog::settle();
    EXPECT_EQ(upper()->geometry(), QRect(100, 0, 700, 200));
    EXPECT_EQ(columnWindow()->geometry(), QRect(0, 0, 100, 200));
    EXPECT_EQ(editor->Splitter()->geometry(), QRect(0, 200, 800, 4));
    EXPECT_EQ(holder()->geometry(), QRect(0, 204, 800, 196));

    // Not below the limit of 10 on either side.
    send(QEvent::MouseButtonPress, 202, Qt::LeftButton);
    send(QEvent::MouseMove, 202 + 1000, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, 202 + 1000, Qt::NoButton);
    FlowChartDialog::settle();
    EXPECT_EQ(holder()->height(), 10);
    EXPECT_EQ(upper()->height(), 400 - 4 - 10);
}

TEST_F(EditorTest, Message2024LaysThePartsOutAgainOnceItsTurnComes)
{
    window()->resize(800, 400);
    FlowChartDialog::settle();
    columnWindow()->setGeometry(30, 30, 10, 10);
    EXPECT_EQ(qor::SendMessage(qor::windowHandle(window()), CQORMotionEditorLayout::kMsgRelayout), 0);
    EXPECT_EQ(columnWindow()->geometry(), QRect(30, 30, 10, 10)); // queued, not done in the send
    FlowChartDialog::settle();
    EXPECT_EQ(columnWindow()->geometry(), QRect(0, 0, 100, upper()->height()));
}

TEST_F(EditorTest, TheTimeScaleGoesToTheLayersAndTheToolsBar)
{
    load(threeLayerImage());
    editor->SetTimeScale(120);
    EXPECT_EQ(editor->GetTimeScale(), 120);
    EXPECT_EQ(layers()->GetMsPerCell(), 120);
    EXPECT_EQ(bar()->ScaleText()->text(), QStringLiteral("120 ms"));
    EXPECT_EQ(editor->Column()->GetTimeScale(), 120);
}

TEST_F(EditorTest, ADropKeepsTheCallersPointAndReachesTheLayerUnderIt)
{
    load(threeLayerImage());
    window()->resize(1000, 500);
    FlowChartDialog::settle();
    QWidget* area = layers()->GetCWnd();
    // Motion band (y 20 to 40), column 40 (cell 41): free.
    const QPoint screen = area->mapToGlobal(QPoint(1 + 40 * 9 + 4, 30));
    const QPoint asGiven = screen;
    const QByteArray bbc = groupBytes(7, 0, {3}, QStringLiteral("wave"));
    editor->DropFile(bbc.constData(), int(bbc.size()), &screen, QStringLiteral("action/wave.bbc"));
    EXPECT_EQ(screen, asGiven);
    EXPECT_EQ(layers()->GetLayerByType(1)->GetBlockDataManager()->GroupCount(), 2);
    // A motion template over the ears band adds nothing.
    const QPoint ears = area->mapToGlobal(QPoint(1 + 60 * 9 + 4, 50));
    editor->DropFile(bbc.constData(), int(bbc.size()), &ears, QStringLiteral("action/wave.bbc"));
    EXPECT_EQ(layers()->GetLayerByType(3)->GetBlockDataManager()->GroupCount(), 1);
}

TEST_F(EditorTest, AClickOnTheLayersShowsItsCellAndTimeInTheToolsBar)
{
    load(threeLayerImage()); // 40 ms a cell
    window()->resize(1000, 500);
    FlowChartDialog::settle();
    QTest::mouseClick(layers()->GetCWnd(), Qt::LeftButton, {}, QPoint(1 + 11 * 9 + 4, 30));
    EXPECT_EQ(layers()->GetCurrentCell(), 12);
    EXPECT_EQ(bar()->CellText()->text(), QStringLiteral("12"));
    EXPECT_EQ(bar()->ScaleText()->text(), QStringLiteral("40 ms"));
    EXPECT_EQ(bar()->TimeText()->text(), QStringLiteral("0.48 s"));
}
