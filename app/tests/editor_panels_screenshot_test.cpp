// The option panels of the motion editor in the main window, on a screen of the size this test is
// built for (QOR_SCREEN_TAG), in both languages: a motion box with all five layers opened on the
// chart, and each data layer clicked in turn so that its panel shows below the layers. Every
// button, edit and label of a panel lies inside what the panel shows and holds its whole text.
// The online-info pane's device page shows its buttons whole, also in the narrowest pane.
// Pictures go to build/screenshots/startup/ for a person to look at.
#include "app/infopane/show_orvel_info.h"
#include "app/orvel_robot_view.h"
#include "app/pane_layout.h"
#include "common/flowchart.h"
#include "common/robot_action.h"
#include "common/testing/manual_clock.h"
#include "flowchart/records/flow_chart_records.h"
#include "frame_fakes.h"
#include "common/motor_angle_frame_io.h"
#include "motioneditor/records/timeline_image.h"
#include "robotaction/editor_factories.h"
#include "uibase/resources.h"
#include "startup_fixture.h"
#include "common/testing/window_shot.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <cstdio>
#include <vector>

namespace
{

using namespace frametest;
using qor::records::LayerType;

// A group of blocks, each run ticks long; with a 20-motor pose each when pose is set.
qor::records::CActionBlockGroupManager* group(int id, int start, const QString& name, std::vector<int> runs,
                                              bool pose)
{
    auto* g = new qor::records::CActionBlockGroupManager;
    g->id = id;
    g->startTime = start;
    g->setName(name);
    int blockId = 1;
    for (int run : runs) {
        auto* b = new qor::records::CActionBlockData;
        b->id = blockId++;
        b->runTime = run;
        b->stopTime = 1;
        b->setName(name);
        if (pose) {
            MotorAngleFrame frame;
            for (uint32_t m = 1; m <= 20; ++m)
                frame.pairs.push_back({m, int32_t(90 + 3 * m + 7 * blockId)});
            const QByteArray bytes = qor::records::writeMotorAngleFrame(frame);
            b->SetExtData(bytes.constData(), int(bytes.size()));
        }
        g->AddBlock(b);
    }
    g->RecalcEndTime();
    return g;
}

// A timeline with all five layers, each data layer with a group from cell 2 on.
QByteArray fiveLayerTimeline(const QStringList& names)
{
    qor::records::TimelineImage image;
    for (LayerType type : {LayerType::EyesLed, LayerType::EarsLed, LayerType::Music})
        image.addLayer(type);
    image.layer(LayerType::Motion)->groups->AddGroup(group(1, 1, names[0], {4, 4, 4, 4}, true));
    image.layer(LayerType::Motion)->groups->AddGroup(group(2, 20, names[1], {6, 6}, true));
    image.layer(LayerType::EyesLed)->groups->AddGroup(group(1, 1, names[2], {10, 6}, false));
    image.layer(LayerType::EarsLed)->groups->AddGroup(group(1, 1, names[3], {20}, false));
    image.layer(LayerType::Music)->groups->AddGroup(group(1, 1, names[4], {40}, false));
    return image.toBytes();
}

// The visible widget of that object name inside root, or null.
QWidget* visibleNamed(QWidget* root, const char* name)
{
    for (QWidget* w : root->findChildren<QWidget*>(QLatin1String(name)))
        if (w->isVisible()) return w;
    return nullptr;
}

// The visible controls and lists of a panel that stand partly outside what the panel shows, and
// the controls that got less room than their text needs.
QStringList clippedControls(QWidget* panel)
{
    const QRect shown = panel->visibleRegion().boundingRect();
    QStringList faults;
    for (QWidget* w : panel->findChildren<QWidget*>()) {
        if (!w->isVisible()) continue;
        const auto* button = qobject_cast<QAbstractButton*>(w);
        const auto* label = qobject_cast<QLabel*>(w);
        const bool control = button || label || qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
                             qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QAbstractScrollArea*>(w);
        if (!control || (label && label->text().isEmpty() && label->pixmap().isNull())) continue;
        const QString name = button ? button->text() : label ? label->text() : w->metaObject()->className();
        const QRect r(w->mapTo(panel, QPoint(0, 0)), w->size());
        if (!shown.contains(r))
            faults << QStringLiteral("'%1' at (%2,%3 %4x%5) outside (%6,%7 %8x%9)")
                          .arg(name)
                          .arg(r.x())
                          .arg(r.y())
                          .arg(r.width())
                          .arg(r.height())
                          .arg(shown.x())
                          .arg(shown.y())
                          .arg(shown.width())
                          .arg(shown.height());
        // A push button's text keeps 3 pixels to each side; a check or radio box needs its mark.
        int need = 0;
        if (qobject_cast<QPushButton*>(w) && !button->text().isEmpty())
            need = w->fontMetrics().horizontalAdvance(button->text()) + 6;
        else if (button && !button->text().isEmpty())
            need = w->sizeHint().width();
        else if (label && !label->wordWrap())
            need = w->fontMetrics().horizontalAdvance(label->text());
        if (need > w->width())
            faults << QStringLiteral("'%1' is %2 wide for %3").arg(name).arg(w->width()).arg(need);
    }
    return faults;
}

class EditorPanelsInTheMainWindow : public StartupFixture, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        StartupFixture::SetUp();
        if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs the xcb platform";
        factories = fakes.factories();
        factories.robotAction = CreateRobotAction;
        qor::setRobotActionEditorsForTesting({CreateFlowControl, {}});
    }
    void TearDown() override
    {
        StartupFixture::TearDown();
        qor::setRobotActionEditorsForTesting(qor::defaultRobotActionEditors());
        g_sServer.clear();
    }

    // A document with one motion box "walk" (node 7) holding the timeline.
    void writeWalkDocument(const QByteArray& timeline)
    {
        qor::records::FlowChartRecords chart;
        auto walk = std::make_unique<qor::records::CBaseBlock>();
        walk->nodeId = 7;
        walk->x = 160;
        walk->y = 120;
        walk->type = qor::records::Motion;
        walk->setNameText(QStringLiteral("walk"));
        walk->SetBoxData(timeline);
        chart.addBox(0, std::move(walk));
        QFile doc(path("work/walk.qor"));
        ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
        doc.write(qor::actiondoc::write(chart.writeImage(), qor::actiondoc::emptyEventsImage()));
    }

    void save(const QString& name)
    {
        QTest::qWait(50); // the last repaints reach the screen before it is read
        const QString dir = QStringLiteral(QOR_SCREENSHOT_DIR);
        ASSERT_TRUE(QDir().mkpath(dir));
        ASSERT_TRUE(qor::testing::windowShot(app->mainFrame()).save(dir + "/" + name));
        std::printf("screenshot: %s\n", qPrintable(dir + "/" + name));
    }

    qor::testing::ManualClock clock;
    FakeComponents fakes;
};

TEST_P(EditorPanelsInTheMainWindow, EachOptionPanelShowsItsControlsWholeBelowTheLayers)
{
    const int language = GetParam();
    const char* tag = language == 1 ? "zh" : "en";
    const QStringList names = language == 1
                                  ? QStringList{"挥手", "鞠躬", "眨眼", "蓝光", "生日歌"}
                                  : QStringList{"Wave", "Bow", "Blink", "Glow blue", "Birthday song"};
    ASSERT_TRUE(QDir().mkpath(path("work")));
    ASSERT_NO_FATAL_FAILURE(writeWalkDocument(fiveLayerTimeline(names)));
    writeConfig("[Config]\nLanguage=" + QByteArray::number(language) + "\n");
    ASSERT_TRUE(start({path("work/walk.qor")}));
    CMainFrame* frame = app->mainFrame();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    clock.advance(1000); // the view's hand-over of the components
    // The motor panel keeps its template's width, 300 pixels, as the program's own does.
    ASSERT_NE(frame->pane(qor::kPaneMotorPanel)->widget(), nullptr);
    frame->pane(qor::kPaneMotorPanel)->widget()->setMinimumWidth(300);
    const QRect screen = frame->screen()->geometry();
    ASSERT_EQ(QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height()),
              QLatin1String(QOR_SCREEN_TAG));

    // The 3D view has pixels to take pictures of the frames from.
    ASSERT_FALSE(fakes.views.empty());
    fakes.views.back()->setViewportSize(160, 120);

    // The user opens the motion box.
    IRobotAction* action = frame->view()->action();
    ASSERT_NE(action, nullptr);
    IQORFlowControl* flow = action->GetFlowControl();
    ASSERT_NE(flow, nullptr);
    auto* canvas = qobject_cast<QGraphicsView*>(qor::GetDlgItem(flow->GetCWnd(), 100));
    ASSERT_NE(canvas, nullptr);
    const QPoint onWalk = canvas->mapFromScene(QPointF(160 + 20, 120 + 6));
    QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, onWalk);
    QTest::mouseDClick(canvas->viewport(), Qt::LeftButton, {}, onWalk);
    QWidget* editor = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (editor = visibleNamed(flow->GetCWnd(), "motionEditor")); }));
    QWidget* layers = visibleNamed(editor, "layerArea");
    QWidget* column = visibleNamed(editor, "layerControlColumn");
    QWidget* holder = visibleNamed(editor, "optionHolder");
    ASSERT_TRUE(layers && column && holder);

    // Each data layer clicked on its first group, where its row of the column stands; first with
    // the panes as the program starts on this screen, then (on the smaller screen) with the wider
    // panes of a layout kept from a 1920 pixel screen, which leaves the narrowest centre.
    const struct {
        const char* layerName;
        const char* file;
    } kinds[] = {{"ID_TEXT_MOTION_LAYER", "motion"},
                 {"ID_TEXT_EYE_LAYER", "eyes"},
                 {"ID_TEXT_EARS_LAYER", "ears"},
                 {"ID_TEXT_MUSIC_LAYER", "music"}};
    QStringList paneSets{QString()};
    if (screen.width() < 1920) paneSets << QStringLiteral("-1920-panes");
    for (const QString& paneSet : paneSets) {
        SCOPED_TRACE(qPrintable(QStringLiteral("panes") + paneSet));
        if (!paneSet.isEmpty()) {
            const qor::PaneWidths wide = qor::paneWidths(1920);
            frame->resizeDocks({frame->pane(qor::kPaneTemplateTree), frame->pane(qor::kPane3dView)},
                               {wide.narrow, wide.wide}, Qt::Horizontal);
            ASSERT_TRUE(QTest::qWaitFor([&] { return frame->pane(qor::kPane3dView)->width() == wide.wide; }));
        }
        for (const auto& kind : kinds) {
            SCOPED_TRACE(kind.file);
            const QString rowName = language_loadstringa(kind.layerName);
            QLabel* rowLabel = nullptr;
            for (QLabel* label : column->findChildren<QLabel*>())
                if (label->isVisible() && label->text() == rowName) rowLabel = label;
            ASSERT_NE(rowLabel, nullptr) << qPrintable(rowName);
            const int y = layers->mapFromGlobal(rowLabel->mapToGlobal(rowLabel->rect().center())).y();
            QTest::mouseClick(layers, Qt::LeftButton, {}, QPoint(1 + 3 * 9 + 4, y));
            QWidget* panel = nullptr;
            ASSERT_TRUE(QTest::qWaitFor([&] {
                for (QWidget* w : holder->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                    if (w->isVisible()) panel = w;
                return panel != nullptr;
            }));
            EXPECT_EQ(panel->geometry(), holder->rect());
            const bool motion = QLatin1String(kind.file) == QLatin1String("motion");
            // The motion panel in both its modes: the frames as pictures, then as a grid.
            for (const char* mode :
                 motion ? std::vector<const char*>{"image", "grid"} : std::vector<const char*>{""}) {
                SCOPED_TRACE(mode);
                if (QLatin1String(mode) == QLatin1String("grid")) {
                    QPushButton* view = nullptr;
                    for (QPushButton* b : panel->findChildren<QPushButton*>())
                        if (b->text() == language_loadstringa("IDS_STRING_IMAGE_MODE")) view = b;
                    ASSERT_NE(view, nullptr);
                    QTest::mouseClick(view, Qt::LeftButton);
                    ASSERT_EQ(view->text(), language_loadstringa("IDS_STRING_GRID_MODE"));
                }
                const QStringList faults = clippedControls(panel);
                EXPECT_TRUE(faults.isEmpty()) << qPrintable(faults.join(QStringLiteral("\n")));
                ASSERT_NO_FATAL_FAILURE(
                    save(QStringLiteral("main-window-%1%2-panel-%3-%4%5.png")
                             .arg(QLatin1String(kind.file),
                                  *mode ? QLatin1String("-") + QLatin1String(mode) : QString(),
                                  QLatin1String(tag), QLatin1String(QOR_SCREEN_TAG), paneSet)));
            }
            if (motion) { // back to the pictures for the next pane set
                for (QPushButton* b : panel->findChildren<QPushButton*>())
                    if (b->text() == language_loadstringa("IDS_STRING_GRID_MODE"))
                        QTest::mouseClick(b, Qt::LeftButton);
            }
        }
    }
}

// The online-info pane as the program makes it, with the robot logged in: the user picks the
// device information tab; its board buttons stand whole inside the pane as the program starts on
// this screen, and still when the user drags the pane to its narrowest.
TEST_P(EditorPanelsInTheMainWindow, MendedDevicePageButtonsStandWholeInTheNarrowPane)
{
    const int language = GetParam();
    const char* tag = language == 1 ? "chs" : "eng";
    factories.onlineInfo = CreateShowOrvelInfo;
    writeConfig("[Config]\nLanguage=" + QByteArray::number(language) + "\n");
    ASSERT_TRUE(start());
    CMainFrame* frame = app->mainFrame();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    QDockWidget* dock = frame->pane(qor::kPaneOnlineInfo);
    ASSERT_TRUE(dock && dock->widget());
    frame->components().onlineInfo()->EnableRobotPanel(true);
    auto* tabs = dock->widget()->findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    QTabBar* bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    ASSERT_EQ(tabs->currentIndex(), 1);
    QWidget* page = tabs->currentWidget();
    const QStringList buttons = {
        language_loadstringa("IDC_BUTTON_HEAD_VER"), language_loadstringa("IDC_BUTTON_UPDATE_HEAD_SOFTS"),
        language_loadstringa("IDC_BUTTON_CHES_VER"), language_loadstringa("IDC_BUTTON_UPDATE_CHES_SOFTS")};

    for (const char* width : {"", "-narrowest"}) {
        SCOPED_TRACE(width);
        if (*width) {
            frame->resizeDocks({dock}, {1}, Qt::Horizontal);
            QTest::qWait(50);
            ASSERT_LT(dock->width(), 160);
        }
        QStringList shown;
        for (auto* b : page->findChildren<QPushButton*>())
            if (b->isVisible()) shown << b->text();
        shown.sort();
        QStringList expected = buttons;
        expected.sort();
        EXPECT_EQ(shown, expected);
        const QStringList faults = clippedControls(page);
        EXPECT_TRUE(faults.isEmpty())
            << dock->width() << ": " << qPrintable(faults.join(QStringLiteral("\n")));
        QTest::qWait(50);
        const QString dir = QStringLiteral(QOR_SCREENSHOT_DIR);
        ASSERT_TRUE(QDir().mkpath(dir));
        const QString file =
            QStringLiteral("%1/main-window-online-device-%2-%3%4.png")
                .arg(dir, QLatin1String(tag), QLatin1String(QOR_SCREEN_TAG), QLatin1String(width));
        ASSERT_TRUE(frame->grab().save(file));
        std::printf("screenshot: %s\n", qPrintable(file));
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, EditorPanelsInTheMainWindow, ::testing::Values(2, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == 1 ? "Chinese" : "English");
                         });

} // namespace
