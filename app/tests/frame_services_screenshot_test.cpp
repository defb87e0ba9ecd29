// Under Xvfb with the xcb platform: the login menu open while logged out and while logged in,
// and a template dropped onto the main window's flow chart, in Chinese and English, written as
// pictures for a person to look at.
#include "app/menu_relabel.h"
#include "app/orvel_robot_view.h"
#include "common/flowchart.h"
#include "common/main_frame.h"
#include "robotaction/editor_factories.h"
#include "uibase/resources.h"
#include "startup_fixture.h"
#include "common/testing/window_shot.h"

#include <QDir>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>

namespace
{

// Each picture needs a window really drawn on a screen, so the tests skip themselves on other
// platforms.
class FrameServicesScreenshot : public StartupFixture
{
protected:
    void SetUp() override
    {
        // Comes before the skip, because TearDown runs after a skipped SetUp too and calls the
        // base's TearDown.
        StartupFixture::SetUp();
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs the xcb platform (run under Xvfb)";
        // Makes missing parent folders as well and accepts an existing folder; saving a picture
        // into a missing one would fail.
        QDir().mkpath(dir());
    }
    void TearDown() override
    {
        StartupFixture::TearDown();
        // The editors are a setting shared by the whole process. The second test replaces them, so
        // they are put back for the tests that follow.
        qor::setRobotActionEditorsForTesting(qor::defaultRobotActionEditors());
    }

    // The macro must expand to a string literal, as QStringLiteral accepts nothing else.
    static QString dir() { return QStringLiteral(QOR_SCREENSHOT_DIR) + "/"; }

    // Returns null when the start fails, so callers must check before using the frame. The
    // language takes effect through the configuration, which is written before the start.
    CMainFrame* startShown(int language)
    {
        writeConfig("[Config]\nLanguage=" + QByteArray::number(language) + "\n");
        if (!start()) return nullptr;
        CMainFrame* frame = app->mainFrame();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(frame));
        const QRect available = frame->screen()->availableGeometry();
        // Waits up to a second for the window to fill the available screen. Where no window
        // manager does that, the size is set by hand, so the pictures cover the same area either
        // way.
        if (!QTest::qWaitFor([&] { return frame->frameGeometry().size() == available.size(); }, 1000))
            frame->setGeometry(available);
        return frame;
    }
    void closeFrame()
    {
        // If the close is refused, the function returns here and the program object is kept.
        // Otherwise it is ended and destroyed, so that the next language can start a new one.
        ASSERT_TRUE(app->mainFrame()->close());
        app->ExitInstance();
        app.reset();
    }

    // Opens the login menu and saves the screen.
    static void shootLoginMenu(CMainFrame* frame, const QString& file)
    {
        // The login menu is the sixth control of the menu bar. For a shorter bar value() gives
        // null, which the next line reports.
        QAction* login = qor::menuControls(frame->menuBar()->actions()).value(5);
        ASSERT_NE(login, nullptr);
        QMenu* menu = login->menu();
        // popup() returns at once, unlike exec(), so the picture can be taken while the menu is
        // open. The menu goes right below its caption, in screen coordinates.
        menu->popup(frame->menuBar()->mapToGlobal(frame->menuBar()->actionGeometry(login).bottomLeft()));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        // Exposed does not yet mean fully painted; the pause leaves time for the drawing.
        QTest::qWait(300);
        EXPECT_TRUE(qor::testing::windowShot(frame).save(dir() + file)); // the menu over the window
        std::printf("screenshot: %s\n", qPrintable(dir() + file));
        menu->close();
    }
};

TEST_F(FrameServicesScreenshot, LoginMenuLoggedOutAndLoggedInInChineseAndEnglish)
{
    const std::tuple<int, const char*> cases[] = {{1, "chs"}, {2, "eng"}};
    for (const auto& [language, suffix] : cases) {
        CMainFrame* frame = startShown(language);
        ASSERT_NE(frame, nullptr);
        // An ASSERT inside the helper only leaves the helper. This wrapper stops the test as well.
        ASSERT_NO_FATAL_FAILURE(
            shootLoginMenu(frame, QStringLiteral("login-menu-logged-out-%1.png").arg(suffix)));
        // As the login component reports a phone login.
        frame->components().events().OnLoginChanged(QStringLiteral("8613800138000"),
                                                    language_loadstringa("ID_TEXT_ACTDOWNLOAD"), TRUE);
        ASSERT_NO_FATAL_FAILURE(
            shootLoginMenu(frame, QStringLiteral("login-menu-logged-in-%1.png").arg(suffix)));
        EXPECT_TRUE(frame->commandActions(kCommandLogout).value(0)->isEnabled());
        closeFrame();
    }
}

TEST_F(FrameServicesScreenshot, TemplateDroppedOnTheChartInChineseAndEnglish)
{
    // Set before the start, which makes the components: this test needs the real action with a
    // real flow chart, and leaves the other editor empty.
    factories.robotAction = CreateRobotAction;
    qor::setRobotActionEditorsForTesting({CreateFlowControl, {}});
    const QByteArray wave = readFile(m_realProgramDir + "/Layer/FlowLayer/basic/Wave.abc");
    ASSERT_FALSE(wave.isEmpty());
    const std::tuple<int, const char*> cases[] = {{1, "chs"}, {2, "eng"}};
    for (const auto& [language, suffix] : cases) {
        CMainFrame* frame = startShown(language);
        ASSERT_NE(frame, nullptr);
        IQORFlowControl* chart = frame->view()->action()->GetFlowControl();
        ASSERT_NE(chart, nullptr);
        // The drop position is measured on the chart's child control with id 100, not on the
        // chart's whole window.
        QWidget* canvas = qor::GetDlgItem(chart->GetCWnd(), 100);
        ASSERT_NE(canvas, nullptr);
        // The event takes screen coordinates: on a canvas of 900 by 600 this is the point (300,
        // 200), mapped to the screen.
        const QPoint at = canvas->mapToGlobal(QPoint(canvas->width() / 3, canvas->height() / 3));
        ITreeNavigationEvent& tree = frame->components().events();
        EXPECT_TRUE(tree.OnTemplateChosen(wave.constData(), int32_t(wave.size()), &at, "basic/Wave.abc"));
        // The true result above is not enough, since the event also returns true when there is no
        // chart to drop on. The modified flag shows that the template arrived.
        EXPECT_TRUE(chart->IsModified());
        QTest::qWait(300);
        const QString file = QStringLiteral("template-dropped-%1.png").arg(suffix);
        EXPECT_TRUE(qor::testing::windowShot(frame).save(dir() + file));
        std::printf("screenshot: %s\n", qPrintable(dir() + file));
        // Queued before closeFrame, because the save question comes up while the close runs; the
        // answer No lets the close go ahead.
        boxes.expect(IDNO); // the changed action is not saved
        closeFrame();
    }
}

} // namespace
