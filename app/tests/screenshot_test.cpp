// Under Xvfb with the xcb platform: the main window as a person sees it after start-up, in
// Chinese (Language 1) and English (Language 2), written as pictures for a person to look at.
#include "startup_fixture.h"

#include <QDir>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>

namespace
{

using Screenshot = StartupFixture;

void save(QScreen* screen, const QString& name)
{
    const QString dir = QStringLiteral(QOR_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    const QPixmap shot = screen->grabWindow(0);
    ASSERT_FALSE(shot.isNull());
    ASSERT_TRUE(shot.save(dir + "/" + name));
    std::printf("screenshot: %s\n", qPrintable(dir + "/" + name));
}

void shoot(CMainFrame* frame, const QString& name)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    // A window manager answers the maximise request by giving the window the work area. Xvfb
    // runs none, so when no answer comes the test gives it the work area itself.
    const QRect available = frame->screen()->availableGeometry();
    if (!QTest::qWaitFor([&] { return frame->frameGeometry().size() == available.size(); }, 1000))
        frame->setGeometry(available);
    QTest::qWait(300);
    save(frame->screen(), name + ".png");

    // The File menu open, to show its items' captions.
    QAction* fileAction = frame->menuBar()->actions().value(0);
    QMenu* file = fileAction->menu();
    file->popup(frame->menuBar()->mapToGlobal(frame->menuBar()->actionGeometry(fileAction).bottomLeft()));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(file));
    QTest::qWait(300);
    save(frame->screen(), name + "-file-menu.png");
    file->close();
}

TEST_F(Screenshot, MainWindowInChineseAndEnglish)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs the xcb platform (run under Xvfb)";
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"[Config]\nLanguage=1\n", "文件", "main-window-chs"},
        {"[Config]\nLanguage=2\n", "File", "main-window-eng"},
    };
    for (const auto& [config, firstMenu, file] : cases) {
        writeConfig(config);
        ASSERT_TRUE(start());
        CMainFrame* frame = app->mainFrame();
        EXPECT_TRUE(frame->isMaximized());
        EXPECT_EQ(frame->menuBar()->actions().value(0)->text(), QString(firstMenu));
        shoot(frame, file);
        EXPECT_EQ(frame->size().width(), frame->screen()->availableGeometry().width());
        app->ExitInstance();
        app.reset();
    }
}

} // namespace
