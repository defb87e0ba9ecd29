// The action-editing component with the real flow-chart and event editors: what it holds, a
// command box the user saves from the chart reaching the tree, and drops while a motion box is open.
#include "robotaction/robot_action_host.h"

#include "common/testing/fake_robot3d_view.h"
#include "common/testing/mock_main_program.h"
#include "common/motor_angle_frame_io.h"
#include "common/testing/program_folder.h"
#include "robotaction/testing/fake_editors.h"
#include "robotaction/testing/real_editors.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>

#include <mutex>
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
    EXPECT_TRUE(
        host->tabs()->widget(qor::RobotActionHost::ChartTab)->isAncestorOf(host->chartEditor()->GetCWnd()));
    EXPECT_TRUE(
        host->tabs()->widget(qor::RobotActionHost::EventsTab)->isAncestorOf(host->eventEditor()->GetCWnd()));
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
    EXPECT_CALL(tree, SaveCommandBoxFile(_, _, _))
        .WillOnce([&](char* data, int32_t length, const char16_t* n) {
            received = QByteArray(data, length);
            name = QString::fromUtf16(n);
            delete[] data;
            return true;
        });
    // The name box is answered with a name.
    const auto answerName = [](const QString& text) {
        whenModalOpens<QDialog>([text](QDialog* dialog) {
            auto* edit = dialog->findChild<QLineEdit*>();
            if (!edit) return dialog->reject();
            edit->setText(text);
            dialog->accept();
        });
    };
    answerName(QStringLiteral("my walk"));
    EXPECT_TRUE(
        chooseFromBoxMenu(shownCanvas(host, qor::RobotActionHost::ChartTab), walk, kSaveToCommandBoxCommand));
    ::testing::Mock::VerifyAndClearExpectations(&tree);
    EXPECT_EQ(received.toHex(), expected.toHex());
    EXPECT_EQ(name, QStringLiteral("my walk"));
    // The chart keeps its boxes (the right-clicked one is drawn on top now).
    EXPECT_EQ(boxNames(partsOf(action).chart), (std::vector<QString>{"more", "walk"}));

    // Without a tree the component frees the bytes (AddressSanitizer sees a leak otherwise).
    action->SetTreeNavigation(nullptr);
    answerName(QStringLiteral("lost"));
    EXPECT_TRUE(
        chooseFromBoxMenu(shownCanvas(host, qor::RobotActionHost::ChartTab), walk, kSaveToCommandBoxCommand));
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
    ASSERT_TRUE(
        action->GetFlowControl()->Drop(salute.constData(), int(salute.size()), &at, "action/Salute.bbc"));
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
    doubleClickBox(shownCanvas(host, eventsTab),
                   firstBox(handlerChart(partsOf(action).events, shownHandler(host))));
    EXPECT_EQ(tree.switches, QStringList{"motion"});
    selectHandler(host, 1);
    EXPECT_EQ(tree.switches, (QStringList{"motion", "flow"}));

    // Open again, then the component goes (a New or an Open): the tree shows the flow set again.
    dropOnCanvas(host, eventsTab, wave, {160, 140}, "basic/Wave.abc");
    doubleClickBox(shownCanvas(host, eventsTab),
                   firstBox(handlerChart(partsOf(action).events, shownHandler(host))));
    EXPECT_EQ(tree.switches, (QStringList{"motion", "flow", "motion"}));
    std::exchange(action, nullptr)->Release();
    EXPECT_EQ(tree.switches, (QStringList{"motion", "flow", "motion", "flow"}));
}

// A 3D view whose pictures are one colour per pose: the pose GetMotorAngles hands out.
class PoseColouredView : public FakeRobot3dView
{
public:
    PoseColouredView() { setViewportSize(64, 64); }
    static QColor colourOf(const QByteArray& pose)
    {
        const size_t h = qHash(pose);
        return QColor(int(h & 0xff), int((h >> 8) & 0xff), int((h >> 16) & 0xff));
    }
    void show(const QByteArray& pose)
    {
        setPose(pose);
        std::lock_guard lock(m_mutex);
        m_colour = colourOf(pose);
    }
    unsigned char* GetViewportPixels(int* width, int* height) override
    {
        unsigned char* pixels = FakeRobot3dView::GetViewportPixels(width, height);
        std::lock_guard lock(m_mutex);
        for (int i = 0; pixels && i < *width * *height; ++i) {
            pixels[4 * i] = uchar(m_colour.red());
            pixels[4 * i + 1] = uchar(m_colour.green());
            pixels[4 * i + 2] = uchar(m_colour.blue());
        }
        return pixels;
    }

private:
    std::mutex m_mutex;
    QColor m_colour = Qt::black;
};

QByteArray poseOf(int angle)
{
    MotorAngleFrame frame;
    for (uint32_t motor = 1; motor <= 20; ++motor)
        frame.pairs.push_back({motor, int32_t(angle)});
    return qor::records::writeMotorAngleFrame(frame);
}

// A chart of one motion box with an empty timeline.
QByteArray chartOfOneMotionBox(const QString& name)
{
    qor::records::FlowChartRecords chart;
    auto box = std::make_unique<qor::records::CBaseBlock>();
    box->nodeId = 1;
    box->x = 200;
    box->y = 120;
    box->type = qor::records::Motion;
    box->setNameText(name);
    chart.addBox(0, std::move(box));
    return chart.writeImage();
}

// The visible control with a dialog id in a tab.
template <class T> T* shownItem(qor::RobotActionHost* host, int tab, int id)
{
    for (auto* w : host->tabs()->widget(tab)->findChildren<T*>())
        if (qor::GetDlgCtrlID(w) == id && w->isVisible()) return w;
    return nullptr;
}

// The colour in the middle of the first frame picture of the open motion box's first group, which
// a click in the group list shows ("#rrggbb"); empty without a picture.
QString firstPictureColour(qor::RobotActionHost* host, int tab)
{
    auto* groups = shownItem<QTableWidget>(host, tab, 18024);
    if (!groups || groups->rowCount() == 0) return {};
    QTest::mouseClick(groups->viewport(), Qt::LeftButton, {},
                      groups->visualItemRect(groups->item(0, 0)).center());
    auto* pictures = shownItem<QListWidget>(host, tab, 10107);
    if (!pictures || pictures->count() == 0) return {};
    return pictures->item(0)->icon().pixmap(128, 128).toImage().pixelColor(64, 64).name();
}

TEST_F(RobotActionEditorsTest, MotionBoxesOfTheChartAndOfAHandlerWithOneNodeIdKeepTheirFramePicturesApart)
{
    PoseColouredView view;
    action->Set3dView(&view);
    // The chart's "walk" and the sonar handler's "run": both node 1, both without frames.
    const QByteArray doc = qor::actiondoc::write(
        chartOfOneMotionBox("walk"), eventsWith({qor::events::Sonar}, chartOfOneMotionBox("run")));
    ASSERT_TRUE(action->SetData(doc.constData(), int(doc.size())));
    QCoreApplication::processEvents();
    const int chartTab = qor::RobotActionHost::ChartTab, eventsTab = qor::RobotActionHost::EventsTab;
    const QByteArray walkPose = poseOf(30), runPose = poseOf(-45);
    const qor::records::CBaseBlock walk = boxOf(partsOf(action).chart, 1);

    // A frame for "walk" in one pose, a frame for "run" in another, each through its Add.
    auto addFrame = [&](int tab, const qor::records::CBaseBlock& box, const QByteArray& pose) {
        showTab(host, tab);
        doubleClickBox(shownCanvas(host, tab), box);
        auto* add = shownItem<QPushButton>(host, tab, 10026);
        ASSERT_NE(add, nullptr);
        view.show(pose);
        QTest::mouseClick(add, Qt::LeftButton);
        EXPECT_EQ(firstPictureColour(host, tab), PoseColouredView::colourOf(pose).name());
        QTest::mouseClick(rootCrumb(host, tab), Qt::LeftButton);
    };
    ASSERT_NO_FATAL_FAILURE(addFrame(chartTab, walk, walkPose));
    const qor::records::CBaseBlock run = boxOf(handlerChart(partsOf(action).events, qor::events::Sonar), 1);
    ASSERT_NO_FATAL_FAILURE(addFrame(eventsTab, run, runPose));

    // "walk" opened again shows its own pose.
    showTab(host, chartTab);
    doubleClickBox(shownCanvas(host, chartTab), walk);
    EXPECT_EQ(firstPictureColour(host, chartTab), PoseColouredView::colourOf(walkPose).name());
    QTest::mouseClick(rootCrumb(host, chartTab), Qt::LeftButton);

    // Deleting "run" leaves the pictures of "walk" where they are.
    showTab(host, eventsTab);
    QGraphicsView* canvas = shownCanvas(host, eventsTab);
    QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, onBox(canvas, run));
    QTest::keyClick(canvas, Qt::Key_Delete);
    EXPECT_TRUE(boxNames(handlerChart(partsOf(action).events, qor::events::Sonar)).empty());
    showTab(host, chartTab);
    view.show(runPose); // were its pictures gone, they would be made again in this pose
    doubleClickBox(shownCanvas(host, chartTab), walk);
    EXPECT_EQ(firstPictureColour(host, chartTab), PoseColouredView::colourOf(walkPose).name());
}

TEST_F(RobotActionEditorsTest,
       MotionBoxesOpenInBothTabsAtOnceEachPictureTheirOwnFolder_TheLaterOpenedOneTookBoth)
{
    PoseColouredView view;
    action->Set3dView(&view);
    const QByteArray doc = qor::actiondoc::write(
        chartOfOneMotionBox("walk"), eventsWith({qor::events::Sonar}, chartOfOneMotionBox("run")));
    ASSERT_TRUE(action->SetData(doc.constData(), int(doc.size())));
    QCoreApplication::processEvents();
    const int chartTab = qor::RobotActionHost::ChartTab, eventsTab = qor::RobotActionHost::EventsTab;
    const qor::records::CBaseBlock walk = boxOf(partsOf(action).chart, 1);
    const qor::records::CBaseBlock run = boxOf(handlerChart(partsOf(action).events, qor::events::Sonar), 1);

    // "walk" open in the chart tab, then "run" (node 1 too) in the events tab; "walk" stays open.
    showTab(host, chartTab);
    doubleClickBox(shownCanvas(host, chartTab), walk);
    showTab(host, eventsTab);
    doubleClickBox(shownCanvas(host, eventsTab), run);
    showTab(host, chartTab);
    auto* add = shownItem<QPushButton>(host, chartTab, 10026);
    ASSERT_NE(add, nullptr);
    const QByteArray walkPose = poseOf(30);
    view.show(walkPose);
    QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_EQ(firstPictureColour(host, chartTab), PoseColouredView::colourOf(walkPose).name());

    const auto pictures = [&](const QString& box) {
        QStringList found;
        QDirIterator it(folder.path("Robot/ActionList/" + box), {"*.bmp"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
        return found;
    };
    EXPECT_EQ(pictures("Motion1").size(), 1);
    EXPECT_TRUE(pictures("Event1/Motion1").isEmpty());

    // Opened again in another pose, "walk" shows the picture it took, not one made anew.
    QTest::mouseClick(rootCrumb(host, chartTab), Qt::LeftButton);
    view.show(poseOf(-45));
    doubleClickBox(shownCanvas(host, chartTab), walk);
    EXPECT_EQ(firstPictureColour(host, chartTab), PoseColouredView::colourOf(walkPose).name());
}

} // namespace
