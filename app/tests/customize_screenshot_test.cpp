// Pictures of the customize sheet for a person to look at, each page in both languages, on a
// screen of the size this test is built for (QOR_SCREEN_TAG); and the main window during a drag
// from the commands page onto the toolbar. Every control of the sheet gets at least the room
// it asks for, and the sheet fits the screen.
#include "app/bar_customizer.h"
#include "app/customize_dialog.h"
#include "app/frame_command_bars.h"
#include "common/testing/x11_input.h"
#include "frame_fakes.h"
#include "robotaction/testing/fake_editors.h"
#include "startup_fixture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <cstdio>

namespace
{

using namespace frametest;

void save(const QPixmap& shot, const QString& name)
{
    const QString dir = QStringLiteral(QOR_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    ASSERT_FALSE(shot.isNull());
    ASSERT_TRUE(shot.save(dir + "/" + name));
    std::printf("screenshot: %s\n", qPrintable(dir + "/" + name));
}

// The visible controls that got less room than they ask for.
QStringList cramped(QWidget* root)
{
    QStringList names;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisible() || !(qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w))) continue;
        const QSize need = w->minimumSizeHint();
        const auto* label = qobject_cast<QLabel*>(w);
        const int height = label && label->wordWrap() ? label->heightForWidth(w->width()) : need.height();
        if (w->width() < need.width() || w->height() < height) {
            const auto* button = qobject_cast<QAbstractButton*>(w);
            names << (label ? label->text() : button ? button->text() : w->objectName());
        }
    }
    return names;
}

class CustomizeScreenshot : public StartupFixture
{
protected:
    void SetUp() override
    {
        StartupFixture::SetUp();
        if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs the xcb platform";
        factories = fakes.factories();
        factories.robotAction = CreateRobotAction;
    }
    void TearDown() override
    {
        if (m_held) input.release(qor::testing::X11Input::Left);
        StartupFixture::TearDown();
        g_sServer.clear();
    }

    qor::testing::X11Input input;
    FakeComponents fakes;
    qor::testing::FakeEditorsInForce editors;
    bool m_held = false;
};

// The name says the screen size: EachPageInChineseAndEnglishAt<W>x<H>.
TEST_F(CustomizeScreenshot, QOR_SCREEN_TEST)
{
    const QString size = QStringLiteral(QOR_SCREEN_TAG);
    const std::tuple<int, const char*, QStringList> cases[] = {
        {1, "chs", {"键盘", "选项", "命令"}},
        {2, "eng", {"Keyboard", "Options", "Commands"}},
    };
    for (const auto& [language, tag, pages] : cases) {
        writeConfig("[Config]\nLanguage=" + QByteArray::number(language) + "\n");
        ASSERT_TRUE(start());
        CMainFrame* frame = app->mainFrame();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
        const QRect screen = frame->screen()->availableGeometry();
        if (!QTest::qWaitFor([&] { return frame->frameGeometry().size() == screen.size(); }, 1000))
            frame->setGeometry(screen);
        auto* bars = frame->findChild<FrameCommandBars*>();
        std::unique_ptr<QMenu> popup(frame->createPopupMenu());
        popup->actions().value(2)->trigger();
        popup.reset();
        CCustomizeDialog* sheet = bars->sheet();
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
        EXPECT_TRUE(screen.contains(sheet->frameGeometry())) << tag;
        for (int page = 0; page < 3; ++page) {
            EXPECT_EQ(sheet->pages()->tabText(page), pages[page]) << tag;
            sheet->pages()->setCurrentIndex(page);
            // The commands page with a menu's commands, their images among them.
            if (page == 2) sheet->commandsPage()->categoryList()->setCurrentRow(0);
            QTest::qWait(200);
            EXPECT_EQ(cramped(sheet), QStringList()) << tag << " page " << page;
            static const char* const names[] = {"keyboard", "options", "commands"};
            save(sheet->grab(), QString("customize-%1-%2-%3.png").arg(tag, names[page], size));
        }

        // The drag of Save As onto the toolbar, before it is let go.
        std::string why;
        ASSERT_TRUE(input.usable(&why)) << why;
        QListWidget* list = sheet->commandsPage()->commandList();
        QListWidgetItem* saveAs = list->item(3);
        ASSERT_NE(saveAs, nullptr);
        input.moveTo(list->viewport()->mapToGlobal(list->visualItemRect(saveAs).center()));
        input.press(qor::testing::X11Input::Left);
        m_held = true;
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->currentItem() == saveAs; }));
        QToolButton* save3 =
            qobject_cast<QToolButton*>(bars->toolbar()->widgetForAction(bars->toolbarControls()[2]));
        input.moveTo(save3->mapToGlobal(QPoint(save3->width() * 4 / 5, save3->height() / 2)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return bars->customizer()->dropPlace().has_value(); }));
        QTest::qWait(200);
        save(frame->screen()->grabWindow(0), QString("customize-%1-drag-%2.png").arg(tag, size));
        input.release(qor::testing::X11Input::Left);
        m_held = false;
        ASSERT_TRUE(QTest::qWaitFor([&] { return bars->toolbarControls().size() == 8; }));
        QTest::qWait(200);
        save(frame->screen()->grabWindow(0), QString("customize-%1-dropped-%2.png").arg(tag, size));

        // Large icons with the text beside them, on the options page.
        sheet->pages()->setCurrentIndex(1);
        sheet->optionsPage()->largeIcons()->click();
        sheet->optionsPage()->textStyle()->setCurrentIndex(int(qor::ToolbarText::BesideIcon));
        EXPECT_EQ(bars->toolbar()->iconSize(), QSize(84, 70));
        QTest::qWait(300);
        save(frame->screen()->grabWindow(0), QString("customize-%1-large-icons-%2.png").arg(tag, size));
        sheet->reject();
        ASSERT_TRUE(frame->close());
        app->ExitInstance();
        app.reset();
    }
}

} // namespace
