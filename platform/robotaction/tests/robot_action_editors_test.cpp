// The action-editing component with the real flow-chart and event editors: what it holds, a
// command box the user saves from the chart reaching the tree, and drops while a motion box is open.
#include "platform/robotaction/robot_action_host.h"

#include "common/testing/mock_main_program.h"
#include "common/testing/program_folder.h"
#include "platform/robotaction/testing/real_editors.h"

#include <QAbstractButton>
#include <QDialog>
#include <QFile>
#include <QLineEdit>

#include <utility>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace qor::testing;
using ::testing::_;

namespace
{

class RobotActionEditorsTest : public UiTest
{
protected:
    void SetUp() override
    {
        top.resize(1000, 700);
        ASSERT_TRUE(CreateRobotAction(&action));
        host = static_cast<qor::RobotActionHost*>(action);
        ASSERT_TRUE(action->Create(&top));
        action->GetWnd()->setGeometry(top.rect());
        top.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&top));
    }
    void TearDown() override
    {
        if (action) action->Release();
    }
    QByteArray shipped(const QString& relative) const
    {
        QFile f(folder.realProgramDir() + "/" + relative);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void loadWalk()
    {
        const QByteArray doc = qor::actiondoc::write(walkChart(), qor::actiondoc::emptyEventsImage());
        ASSERT_TRUE(action->SetData(doc.constData(), int(doc.size())));
        ASSERT_EQ(action->IsModified(), 0);
        QCoreApplication::processEvents();
    }

    QWidget top;
    IRobotAction* action = nullptr;
    qor::RobotActionHost* host = nullptr;
};

TEST_F(RobotActionEditorsTest, ANewComponentHoldsTheEditorsFreshChartAndNoHandlers)
{
    ASSERT_NE(host->chartEditor(), nullptr);
    ASSERT_NE(host->eventEditor(), nullptr);
    EXPECT_TRUE(host->tabs()->widget(qor::RobotActionHost::ChartTab)->isAncestorOf(host->chartEditor()->GetCWnd()));
    EXPECT_TRUE(host->tabs()->widget(qor::RobotActionHost::EventsTab)->isAncestorOf(host->eventEditor()->GetCWnd()));
    const qor::actiondoc::Parts parts = partsOf(action);
    EXPECT_TRUE(boxNames(parts.chart).empty());
    EXPECT_EQ(parts.events, qor::actiondoc::emptyEventsImage());
    EXPECT_EQ(action->IsModified(), 0);
    EXPECT_EQ(action->IsPlaying(), 0);
    EXPECT_EQ(action->GetFlowControl(), host->chartEditor());
    // The events tab drops onto the selected handler's chart; without a handler, nowhere.
    showTab(host, qor::RobotActionHost::EventsTab);
    EXPECT_EQ(action->GetFlowControl(), host->eventEditor()->GetFlowControl());
}

TEST_F(RobotActionEditorsTest, ACommandBoxSavedFromTheChartReachesTheTreeOnceWithItsBytes)
{
    ::testing::StrictMock<MockITreeNavigation> tree;
    action->SetTreeNavigation(&tree);
    ASSERT_NO_FATAL_FAILURE(loadWalk());
    const qor::records::CBaseBlock walk = boxOf(partsOf(action).chart, 7);
    qor::records::FlowChartRecords records;
    const QByteArray chart = partsOf(action).chart;
    ASSERT_TRUE(records.readImage(chart.constData(), int(chart.size())));
    const QByteArray expected = records.writeCommandBox(0, 7);
    ASSERT_FALSE(expected.isEmpty());

    QByteArray received;
    QString name;
    EXPECT_CALL(tree, SaveCommandBoxFile(_, _, _)).WillOnce([&](char* data, int32_t length, const char16_t* n) {
        received = QByteArray(data, length);
        name = QString::fromUtf16(n);
        delete[] data;
        return true;
    });
    whenModalOpens<QDialog>([](QDialog* dialog) {
        auto* edit = dialog->findChild<QLineEdit*>();
        if (!edit) return dialog->reject();
        edit->setText(QStringLiteral("my walk"));
        dialog->accept();
    });
    EXPECT_TRUE(chooseFromBoxMenu(shownCanvas(host, qor::RobotActionHost::ChartTab), walk, kSaveToCommandBoxCommand));
    ::testing::Mock::VerifyAndClearExpectations(&tree);
    EXPECT_EQ(received.toHex(), expected.toHex());
    EXPECT_EQ(name, QStringLiteral("my walk"));
    // The chart keeps its boxes (the right-clicked one is drawn on top now).
    EXPECT_EQ(boxNames(partsOf(action).chart), (std::vector<QString>{"more", "walk"}));

    // Without a tree the component frees the bytes (AddressSanitizer sees a leak otherwise).
    action->SetTreeNavigation(nullptr);
    whenModalOpens<QDialog>([](QDialog* dialog) {
        auto* edit = dialog->findChild<QLineEdit*>();
        if (!edit) return dialog->reject();
        edit->setText(QStringLiteral("lost"));
        dialog->accept();
    });
    EXPECT_TRUE(chooseFromBoxMenu(shownCanvas(host, qor::RobotActionHost::ChartTab), walk, kSaveToCommandBoxCommand));
}

TEST_F(RobotActionEditorsTest, ADropWhileAMotionBoxIsOpenGoesToTheMotionEditor)
{
    ASSERT_NO_FATAL_FAILURE(loadWalk());
    const QByteArray salute = shipped("Layer/motionLayer/action/Salute.bbc");
    const QByteArray wave = shipped("Layer/FlowLayer/basic/Wave.abc");
    ASSERT_FALSE(salute.isEmpty());
    ASSERT_FALSE(wave.isEmpty());
    const QByteArray loaded = documentOf(action);

    // On the chart, a block group is no command box: nothing changes.
    dropOnCanvas(host, qor::RobotActionHost::ChartTab, salute, {300, 300}, "action/Salute.bbc");
    EXPECT_EQ(documentOf(action), loaded);

    QGraphicsView* canvas = shownCanvas(host, qor::RobotActionHost::ChartTab);
    ASSERT_NE(canvas, nullptr);
    doubleClickBox(canvas, boxOf(partsOf(action).chart, 7));
    ASSERT_TRUE(host->chartCallback().IsMotionEditorActive());
    EXPECT_FALSE(host->eventsCallback().IsMotionEditorActive());
    QWidget* layers = nullptr;
    for (auto* w : host->tabs()->widget(qor::RobotActionHost::ChartTab)->findChildren<QWidget*>("layerArea"))
        if (w->isVisible()) layers = w;
    ASSERT_NE(layers, nullptr);
    // Cell 12 of the motion layer, below the time scale.
    QPoint at = layers->mapToGlobal(QPoint(1 + 11 * 9 + 4, 30));

    // A command box goes to the motion editor now, which takes none: no new box on the chart.
    ASSERT_TRUE(action->GetFlowControl()->Drop(wave.constData(), int(wave.size()), &at, "basic/Wave.abc"));
    EXPECT_EQ(boxNames(partsOf(action).chart), (std::vector<QString>{"walk", "more"}));
    EXPECT_EQ(action->IsModified(), 0);

    // The block group lands in the open motion box's timeline.
    ASSERT_TRUE(action->GetFlowControl()->Drop(salute.constData(), int(salute.size()), &at, "action/Salute.bbc"));
    EXPECT_EQ(action->IsModified(), 1);
    const QByteArray timeline = boxOf(partsOf(action).chart, 7).boxData();
    EXPECT_FALSE(timeline.isEmpty());
    EXPECT_NE(timeline, boxOf(walkChart(), 7).boxData());
    EXPECT_EQ(boxNames(partsOf(action).chart), (std::vector<QString>{"walk", "more"}));
}

TEST_F(RobotActionEditorsTest, ADropOnTheNextHandlersChartAfterOneWasLeftWithAMotionBoxOpenAddsTheBox)
{
    const QByteArray wave = shipped("Layer/FlowLayer/basic/Wave.abc");
    ASSERT_FALSE(wave.isEmpty());
    const int eventsTab = qor::RobotActionHost::EventsTab;
    showTab(host, eventsTab);
    ASSERT_NO_FATAL_FAILURE(enableAllHandlers(host));
    selectHandler(host, 0);
    const uint32_t first = shownHandler(host);
    dropOnCanvas(host, eventsTab, wave, {160, 140}, "basic/Wave.abc");
    const qor::records::CBaseBlock box = firstBox(handlerChart(partsOf(action).events, first));
    doubleClickBox(shownCanvas(host, eventsTab), box);
    ASSERT_TRUE(host->eventsCallback().IsMotionEditorActive());

    // The other handler, with the first one's motion box still open: its chart is a chart again.
    selectHandler(host, 1);
    const uint32_t second = shownHandler(host);
    ASSERT_NE(second, first);
    EXPECT_FALSE(host->eventsCallback().IsMotionEditorActive());
    dropOnCanvas(host, eventsTab, wave, {200, 160}, "basic/Wave.abc");
    const QByteArray events = partsOf(action).events;
    EXPECT_EQ(boxNames(handlerChart(events, second)), std::vector<QString>{"Wave"});
    EXPECT_EQ(boxNames(handlerChart(events, first)), std::vector<QString>{"Wave"});
}

// The set the tree was told to show at each switch: "motion" (SetModeFlag) or "flow".
class RecordingTree : public ::testing::NiceMock<MockITreeNavigation>
{
public:
    RecordingTree()
    {
        ON_CALL(*this, SetModeFlag()).WillByDefault([this] { switches << QStringLiteral("motion"); });
        ON_CALL(*this, ClearModeFlag()).WillByDefault([this] { switches << QStringLiteral("flow"); });
    }
    QStringList switches;
};

// The "ROOT" breadcrumb of a tab.
QAbstractButton* rootCrumb(qor::RobotActionHost* host, int tab)
{
    for (auto* b : host->tabs()->widget(tab)->findChildren<QAbstractButton*>())
        if (b->text() == QLatin1String("ROOT") && b->isVisible()) return b;
    return nullptr;
}

TEST_F(RobotActionEditorsTest, TheTreeShowsTheBlockGroupsWhileTheShownTabHasAMotionBoxOpen)
{
    RecordingTree tree;
    action->SetTreeNavigation(&tree);
    ASSERT_NO_FATAL_FAILURE(loadWalk());
    const int chartTab = qor::RobotActionHost::ChartTab, eventsTab = qor::RobotActionHost::EventsTab;
    EXPECT_EQ(tree.switches, QStringList());

    // The chart tab: open the motion box, look at the events tab and back, leave by "ROOT".
    doubleClickBox(shownCanvas(host, chartTab), boxOf(partsOf(action).chart, 7));
    EXPECT_EQ(tree.switches, QStringList{"motion"});
    showTab(host, eventsTab);
    showTab(host, chartTab);
    QAbstractButton* root = rootCrumb(host, chartTab);
    ASSERT_NE(root, nullptr);
    QTest::mouseClick(root, Qt::LeftButton);
    EXPECT_EQ(tree.switches, (QStringList{"motion", "flow", "motion", "flow"}));

    // A handler's chart: open its motion box, then choose the other handler.
    tree.switches.clear();
    const QByteArray wave = shipped("Layer/FlowLayer/basic/Wave.abc");
    showTab(host, eventsTab);
    ASSERT_NO_FATAL_FAILURE(enableAllHandlers(host));
    selectHandler(host, 0);
    dropOnCanvas(host, eventsTab, wave, {160, 140}, "basic/Wave.abc");
    doubleClickBox(shownCanvas(host, eventsTab), firstBox(handlerChart(partsOf(action).events, shownHandler(host))));
    EXPECT_EQ(tree.switches, QStringList{"motion"});
    selectHandler(host, 1);
    EXPECT_EQ(tree.switches, (QStringList{"motion", "flow"}));

    // Open again, then the component goes (a New or an Open): the tree shows the flow set again.
    dropOnCanvas(host, eventsTab, wave, {160, 140}, "basic/Wave.abc");
    doubleClickBox(shownCanvas(host, eventsTab), firstBox(handlerChart(partsOf(action).events, shownHandler(host))));
    EXPECT_EQ(tree.switches, (QStringList{"motion", "flow", "motion"}));
    std::exchange(action, nullptr)->Release();
    EXPECT_EQ(tree.switches, (QStringList{"motion", "flow", "motion", "flow"}));
}

} // namespace
