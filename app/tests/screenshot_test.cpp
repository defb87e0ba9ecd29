// Under Xvfb with the xcb platform: the main window as a person sees it after start-up, in
// Chinese (Language 1) and English (Language 2), with its toolbar, its four panes and the real
// 3D view, written as pictures for a person to look at; and the status bar's lock indicators
// against the X server's keyboard.
#include "app/about_dlg.h"
#include "app/actionlist/action_list_dialog.h"
#include "app/connect/connect_dialog.h"
#include "app/connect/frame_connect.h"
#include "app/connect/popup_notifier.h"
#include "app/customize_dialog.h"
#include "app/language_choose_dialog.h"
#include "app/menu_relabel.h"
#include "app/listctrlex/list_ctrl_ex.h"
#include "app/transferqueue/download_list_dlg.h"
#include "common/main_frame.h"
#include "common/testing/fake_robot_session.h"
#include "common/testing/mock_main_program.h"
#include "app/orvel_robot_view.h"
#include "app/pane_layout.h"
#include "app/templatetree/tree_dialogs.h"
#include "common/testing/when_modal.h"
#include "robotaction/testing/fake_editors.h"
#include "robotaction/testing/real_editors.h"
#include "uibase/autolock_res.h"
#include "uibase/file_dialog.h"
#include "uibase/helpers.h"
#include "startup_fixture.h"
#include "common/testing/window_shot.h"
#include "common/robot3d_view.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QDockWidget>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTableWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

// X11 after Qt.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <future>
#include <memory>
#include <mutex>

namespace
{

// Fixture for tests that draw real windows and save them as pictures for a person to look at. Each
// test loops over the two languages, builds or starts what it needs, brings it into a state worth
// seeing, checks what a program can check and saves the rest as a PNG whose name ends in the
// language. The program is closed, exited and destroyed before the next language starts, because
// the texts are chosen at the start.
class Screenshot : public StartupFixture
{
protected:
    void SetUp() override
    {
        // The base is set up before the skip, since TearDown also runs for a skipped test and
        // expects it.
        StartupFixture::SetUp();
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs the xcb platform (run under Xvfb)";
    }
};

// Saves one picture under the screenshot folder and prints its path. The assertions leave only
// this function: a failed picture marks the test as failed, but the calling test goes on with its
// next pictures.
void save(const QPixmap& shot, const QString& name)
{
    const QString dir = QStringLiteral(QOR_SCREENSHOT_DIR);
    // mkpath also succeeds when the folder exists, so any test can be the first to write.
    QDir().mkpath(dir);
    ASSERT_FALSE(shot.isNull());
    ASSERT_TRUE(shot.save(dir + "/" + name));
    std::printf("screenshot: %s\n", qPrintable(dir + "/" + name));
}

void maximised(CMainFrame* frame)
{
    // The frame must be on the screen before its size means anything.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    // A window manager answers the maximise request by giving the window the work area. Xvfb
    // runs none, so when no answer comes the test gives it the work area itself.
    const QRect available = frame->screen()->availableGeometry();
    // Polls for up to a second for the size alone; the position does not count. With a window
    // manager the loop ends early and setGeometry is not used.
    if (!QTest::qWaitFor([&] { return frame->frameGeometry().size() == available.size(); }, 1000))
        frame->setGeometry(available);
}

// The main window and its menus as drawn, with the 3D view's pixels where its OpenGL window
// stands (Qt does not draw that window).
QPixmap withView(CMainFrame* frame)
{
    // Qt's own drawing of the frame comes first; the view and then the menus are painted over it.
    // The order gives the stacking, so a menu that reaches over the view stays on top.
    QPixmap shot = qor::testing::windowShot(frame);
    IQORRobot3dView* view = frame->components().view3d();
    // The pane may have no content yet. The null is handled in the loop below, which then has
    // nothing to search.
    QWidget* pane = frame->pane(qor::kPane3dView)->widget();
    // Qt wraps a foreign window in a widget of a private class, so it can only be recognised by
    // its class name. Its place in the frame tells where the pixels belong.
    QWidget* container = nullptr;
    for (QWidget* w : pane ? pane->findChildren<QWidget*>() : QList<QWidget*>())
        if (QLatin1String(w->metaObject()->className()) == QLatin1String("QWindowContainer")) container = w;
    // Filled in by GetViewportPixels together with the buffer. The unique_ptr for an array frees
    // that buffer with delete[].
    int width = 0, height = 0;
    std::unique_ptr<unsigned char[]> pixels(view && container ? view->GetViewportPixels(&width, &height)
                                                              : nullptr);
    if (!pixels || width <= 0 || height <= 0) {
        // The function returns a value, so it cannot use a fatal assertion. It records the failure
        // and still returns the picture without the view, which helps to see what happened.
        ADD_FAILURE() << "no pixels of the 3D view";
        return shot;
    }
    // Rows from the bottom up.
    const QImage image = QImage(pixels.get(), width, height, QImage::Format_RGBA8888).mirrored();
    QPainter painter(&shot);
    const QRect where(container->mapTo(frame, QPoint(0, 0)), container->size());
    // Drawing into a rectangle scales the image when its size differs from the container's, for
    // instance when the view renders in device pixels.
    painter.drawImage(where, image);
    // The menus (which open inside the window) stay over the view.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowType() == Qt::Popup)
            painter.drawPixmap(w->geometry().topLeft() - frame->geometry().topLeft(), w->grab());
    return shot;
}

// Takes the full series of pictures of one running frame, all named from the same stem: the
// window, the customize sheet, the File and View menus, the about box, the language dialog and the
// save dialog. Each is closed before the next opens, so that none shows up in a later picture.
void shoot(CMainFrame* frame, const QString& name)
{
    maximised(frame);
    // Being exposed does not mean that everything is painted. The short wait runs the event loop,
    // so the view and the panes can draw.
    QTest::qWait(300);
    save(withView(frame), name + ".png");

    // The customize sheet of the bars' context menu.
    std::unique_ptr<QMenu> popup(frame->createPopupMenu());
    // The third entry of the bars' context menu opens the customize sheet, which is not modal and
    // is then found as a child of the frame.
    popup->actions().value(2)->trigger();
    auto* dialog = frame->findChild<CCustomizeDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
    QTest::qWait(300);
    dialog->grab().save(QStringLiteral(QOR_SCREENSHOT_DIR) + "/" + name + "-customize.png");
    // Rejecting leaves the shortcuts as they were for the pictures that follow.
    dialog->reject();

    // The File menu open, to show its items' captions.
    QAction* fileAction = frame->menuBar()->actions().value(0);
    QMenu* file = fileAction->menu();
    // popup returns at once, where exec would block until the menu closes. It takes screen
    // coordinates, hence the mapping from the lower left corner of the menu's title.
    file->popup(frame->menuBar()->mapToGlobal(frame->menuBar()->actionGeometry(fileAction).bottomLeft()));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(file));
    QTest::qWait(300);
    save(withView(frame), name + "-file-menu.png");
    file->close();

    // The View menu with its Panes submenu, whose items name the panes as their titles do.
    QAction* viewAction = qor::menuControls(frame->menuBar()->actions()).value(3);
    QMenu* view = viewAction->menu();
    view->popup(frame->menuBar()->mapToGlobal(frame->menuBar()->actionGeometry(viewAction).bottomLeft()));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    QAction* panesAction = qor::menuControls(view->actions()).value(2);
    ASSERT_NE(panesAction->menu(), nullptr);
    // Marks the entry as the current one, so the picture looks as if the mouse had opened the
    // submenu. It is opened by hand at the entry's upper right corner.
    view->setActiveAction(panesAction);
    panesAction->menu()->popup(view->mapToGlobal(view->actionGeometry(panesAction).topRight()));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panesAction->menu()));
    QTest::qWait(300);
    save(withView(frame), name + "-view-menu.png");
    // The inner menu is closed before the one it hangs on.
    panesAction->menu()->close();
    view->close();

    // The about box and the language dialog.
    const QString dir = QStringLiteral(QOR_SCREENSHOT_DIR) + "/";
    {
        CAboutDlg about(frame);
        // show keeps the dialog modeless, so the function can go on and grab it. It is destroyed
        // at the end of the block.
        about.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
        QTest::qWait(200);
        EXPECT_TRUE(about.grab().save(dir + name + "-about.png"));
    }
    {
        CAutolockRes guard;
        // Reads the same Config.ini, below the program's folder, that the test wrote before the
        // start.
        CLanguageChooseDialog language(GetFileNameFromExePath(QStringLiteral("Robot/Config.ini")), frame);
        language.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&language));
        QTest::qWait(200);
        EXPECT_TRUE(language.grab().save(dir + name + "-language.png"));
    }

    // The save dialog as the user meets it, with its file type.
    qor::setFileDialogHandlerForTesting({});
    // Set only inside the callback. If the dialog never opens, it stays false and the check at the
    // end fails.
    bool saveShown = false;
    // Has to be registered before the command, which returns only after the dialog is closed. The
    // callback waits, takes the picture and then rejects the dialog.
    qor::testing::whenModalOpens<QFileDialog>([&](QFileDialog* dialog) {
        saveShown = QTest::qWaitForWindowExposed(dialog);
        QTest::qWait(300);
        dialog->grab().save(dir + name + "-save-dialog.png");
        dialog->reject();
    });
    frame->onCommand(CMainFrame::ID_FILE_SAVE_AS);
    EXPECT_TRUE(saveShown);
}

TEST_F(Screenshot, MainWindowInChineseAndEnglish)
{
    // The robot model for the 3D view; the session and the view are the real ones.
    for (const char* f : {"orvel2.fbx", "orvel2.xml", "orvel2_shell.tga", "orvel2_face.tga"})
        ASSERT_TRUE(QFile::copy(m_realProgramDir + "/Robot/" + f, m_folder.path(QString("Robot/") + f)));
    // Only these two factories are replaced, and that must happen before the start. The model
    // files are copied first, because the real view needs them in this test's program folder.
    factories.session = CreateQORSocketSession;
    factories.view3d = CreateQORRobot3dView;
    const std::tuple<const char*, const char*, const char*, const char*> cases[] = {
        {"[Config]\nLanguage=1\n", "文件", "新建", "main-window-chs"},
        {"[Config]\nLanguage=2\n", "File", "New", "main-window-eng"},
    };
    // The first menu and the first button stand for the language as a whole: if both carry the
    // expected text, the pictures are worth taking.
    for (const auto& [config, firstMenu, firstButton, file] : cases) {
        writeConfig(config);
        ASSERT_TRUE(start());
        CMainFrame* frame = app->mainFrame();
        EXPECT_TRUE(frame->isMaximized());
        EXPECT_EQ(frame->menuBar()->actions().value(0)->text(), QString(firstMenu));
        EXPECT_EQ(frame->toolbar()->actions().value(0)->text(), QString(firstButton));
        shoot(frame, file);
        // Checked after the pictures, so that opening all those dialogs and menus has not changed
        // the window's width.
        EXPECT_EQ(frame->size().width(), frame->screen()->availableGeometry().width());
        for (const qor::PaneSpec& p : qor::kPanes)
            EXPECT_TRUE(frame->pane(p.id)->isVisible()) << p.id;
        // The 3D view and its motor panel sit in their panes.
        EXPECT_NE(frame->pane(qor::kPane3dView)->widget(), nullptr);
        EXPECT_NE(frame->pane(qor::kPaneMotorPanel)->widget(), nullptr);
        // On a 1280 pixel screen the panes start at 160 and 288 pixels; the motor panel needs
        // its template's 300.
        EXPECT_EQ(frame->pane(qor::kPaneTemplateTree)->width(), 160);
        QWidget* panel = frame->pane(qor::kPaneMotorPanel)->widget();
        // The panel's minimum of 300 is above the pane's starting width of 288, so the whole right
        // column has to grow.
        EXPECT_GE(panel->width(), 300);
        // Both panes share the right dock area, so the 3D view above is widened together with the
        // panel.
        EXPECT_EQ(frame->pane(qor::kPane3dView)->width(), frame->pane(qor::kPaneMotorPanel)->width());
        ASSERT_TRUE(frame->close());
        app->ExitInstance();
        app.reset();
    }
}

TEST_F(Screenshot, ConnectDialogAndDevicePopupsInChineseAndEnglish)
{
    using ::testing::Return;
    const std::tuple<int, const char*> cases[] = {{1, "chs"}, {2, "eng"}};
    for (const auto& [language, suffix] : cases) {
        // Session and detection are new for each language. They stand on the stack of the loop
        // body, and the program that uses them is destroyed at the end of the round, before they
        // are.
        qor::testing::FakeRobotSession session;
        ::testing::NiceMock<qor::testing::MockIQORUsbDetection> detection;
        std::promise<void> cancelled;
        // A shared future can be copied, so the callback below holds its own copy and can wait on
        // it.
        std::shared_future<void> stop = cancelled.get_future().share();
        ON_CALL(detection, GetDeviceState()).WillByDefault(Return(1));
        // Blocks until Cancel is called, which holds the dialog in its "starting" state for as
        // long as the picture needs. The test clicks and grabs meanwhile, so the call has to run
        // on a thread other than this one.
        ON_CALL(detection, StartRobotService()).WillByDefault([stop] {
            stop.wait();
            return kUsbResultInterrupted;
        });
        // Cancel may be called more than once, and a second set_value on the same promise would
        // throw. The flag lets only the first call through.
        std::once_flag once;
        ON_CALL(detection, Cancel()).WillByDefault([&] {
            std::call_once(once, [&] { cancelled.set_value(); });
        });
        // Hands out the address of the loop's own session and reports success.
        factories.session = [&](CIQORSocketSession** out) {
            *out = &session;
            return true;
        };
        factories.detection = [&](IQORUsbDetection** out) {
            *out = &detection;
            return true;
        };
        writeConfig("[Config]\nLanguage=" + QByteArray::number(language) + "\n");
        ASSERT_TRUE(start());
        CMainFrame* frame = app->mainFrame();
        maximised(frame);
        const QString dir = QStringLiteral(QOR_SCREENSHOT_DIR) + "/";
        QDir().mkpath(dir);

        // Goes through the command, as the menu and the toolbar do, and not straight to the
        // dialog.
        frame->onCommand(kCommandConnect);
        CConnectDlg* dialog = frame->connection().dialog();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        QTest::qWait(300);
        EXPECT_TRUE(dialog->grab().save(dir + "connect-idle-" + suffix + ".png"));

        // After the click the same button offers to stop, and the busy sign is on. Both are
        // checked before the picture is taken.
        dialog->button(CConnectDlg::IDC_START_SERVICE)->click();
        EXPECT_EQ(dialog->button(CConnectDlg::IDC_START_SERVICE)->text(),
                  language_loadstringa("IDS_STRING_ADBSTOPACTION"));
        EXPECT_TRUE(dialog->busyShown());
        QTest::qWait(300);
        EXPECT_TRUE(dialog->grab().save(dir + "connect-starting-service-" + suffix + ".png"));
        // The fixture may already have counted boxes, also from the first language, so the test
        // waits for one more than this number.
        const size_t before = boxes.count();
        // The second click on the button cancels. That releases the waiting call, which returns
        // "interrupted", and the box then reports it.
        dialog->button(CConnectDlg::IDC_START_SERVICE)->click();
        ASSERT_TRUE(boxes.waitForBoxes(before + 1));
        dialog->hide();

        CPopupNotifier* popups = frame->connection().popups();
        // Shown twice on purpose, to see how two popups share the corner of the screen.
        popups->ShowDevicePopup();
        popups->ShowDevicePopup();
        // Gives both popups time to appear and settle before they are drawn.
        QTest::qWait(600);
        const std::vector<CDevicePopup*>& shown = popups->popups();
        // The popups are windows of their own and not part of the frame, so they are passed along
        // to be drawn into its picture.
        save(qor::testing::windowShot(frame, QList<QWidget*>(shown.begin(), shown.end())),
             QStringLiteral("connect-popups-%1.png").arg(suffix));
        // Each popup has to lie completely inside the work area. The check guards the stacking,
        // where the second one could be pushed off the screen.
        const QRect area = frame->screen()->availableGeometry();
        for (const CDevicePopup* p : popups->popups())
            EXPECT_TRUE(area.contains(p->geometry())) << p->geometry().y();

        ASSERT_TRUE(frame->close());
        app->ExitInstance();
        app.reset();
    }
}

TEST_F(Screenshot, TransferQueueWithRowsInEveryStateInChineseAndEnglish)
{
    const std::tuple<int, const char*> cases[] = {{qor::kLanguageChinese, "chs"},
                                                  {qor::kLanguageEnglish, "eng"}};
    const QString dir = QStringLiteral(QOR_SCREENSHOT_DIR) + "/";
    QDir().mkpath(dir);
    for (const auto& [language, suffix] : cases) {
        // Only the language is switched; no program is started. The dialog takes its texts when it
        // is constructed, so this comes first.
        m_folder.useLanguage(language);
        CDownloadListDlg queue;
        ASSERT_TRUE(queue.hasWindow());
        struct Row {
            const char* name;
            int32_t state, done, size;
            float rate;
            bool fromRobot;
        };
        // One row or more for each state, with files sent to the robot and files coming from it.
        // The first has all of its 52340 bytes and the second has 170000 of 412000, about 41
        // percent, so the progress column shows full, partial and empty values.
        const Row rows[] = {
            {"/home/user/Actions/wave.qor", 2, 52340, 52340, 3200, false},
            {"/home/user/Actions/wave/hello.mp3", 1, 170000, 412000, 2480, false},
            {"/home/user/Actions/dance.qor", 0, 0, 88000, 0, false},
            {"/home/user/Actions/dance/music.mp3", 3, 90000, 300000, 0, false},
            {"/home/user/ActionStudio/Actions/kungfu.qor", 1, 2048, 64000, 816, true},
            {"/home/user/ActionStudio/Actions/bow.qor", -1, 1000, 5000, 0, true},
            {"/home/user/ActionStudio/Actions/sdcard/actions/dance.qor", CDownloadListDlg::kStateTimedOut,
             16000, 60000, 0, true},
        };
        for (const Row& r : rows) {
            TransferRow t;
            t.fileName = QString::fromUtf8(r.name);
            t.fileSize = r.size;
            t.fromRobot = r.fromRobot;
            ASSERT_TRUE(queue.AddRow(t));
            // A row in state 0 keeps the look that AddRow gave it. Any UpdateRow would replace
            // that.
            if (r.state == 0) continue; // a new row: "0.00kB/s"
            t.state = r.state;
            t.bytesDone = r.done;
            t.rateKbps = r.rate;
            ASSERT_TRUE(queue.UpdateRow(t));
        }
        // Rows 1 and 3 are the two music files. Together with the selected row 4, the picture
        // shows checked, plain and selected rows side by side.
        queue.list()->SetCellCheck(1, CDownloadListDlg::kColType, TRUE);
        queue.list()->SetCellCheck(3, CDownloadListDlg::kColType, TRUE);
        queue.list()->selectRow(4);
        queue.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&queue));
        QTest::qWait(300);
        EXPECT_TRUE(queue.grab().save(dir + "transfer-queue-" + suffix + ".png"));
    }
}

TEST_F(Screenshot, ActionListPageWithChineseAndEnglishNamesInBothLanguages)
{
    const std::tuple<int, const char*> cases[] = {{qor::kLanguageChinese, "chs"},
                                                  {qor::kLanguageEnglish, "eng"}};
    const QString dir = QStringLiteral(QOR_SCREENSHOT_DIR) + "/";
    QDir().mkpath(dir);
    // Latin and Chinese names of different lengths are mixed, so either language shows whether
    // both scripts are drawn and fit the column.
    const std::list<QString> names = {
        "wave", "走路",         "dance_2024", "挥手问好", "kungfu",          "俯卧撑",
        "bow",  "太极拳第一式", "Say hello",  "踢球",     "stand up slowly", "跳舞"};
    for (const auto& [language, suffix] : cases) {
        m_folder.useLanguage(language);
        QWidget pane;
        pane.resize(360, 380);
        // Declared after its parent and therefore destroyed before it, so the parent does not try
        // to delete a child that stands on the stack.
        CActionListDialog page(&pane);
        ASSERT_TRUE(page.hasWindow());
        // No layout manages the page, so the test makes it fill the pane itself.
        page.setGeometry(pane.rect());
        page.ShowActionList(&names);
        for (int row : {1, 2, 5, 9})
            page.list()->item(row, 0)->setCheckState(Qt::Checked);
        // Row 5 is checked as well as selected, while rows 1, 2 and 9 are only checked, which
        // gives each look a place in the picture.
        page.list()->selectRow(5);
        pane.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
        QTest::qWait(300);
        EXPECT_TRUE(pane.grab().save(dir + "action-list-" + suffix + ".png"));
    }
}

TEST_F(Screenshot, TemplatePaneWithTheShippedTemplatesInChineseAndEnglish)
{
    // The built-in templates the build wrote, in this test's program folder.
    const QDir shipped(m_realProgramDir + "/Layer");
    // Walks through all subfolders, since the templates are stored in a tree of folders.
    QDirIterator it(shipped.path(), QDir::Files, QDirIterator::Subdirectories);
    int copied = 0;
    while (it.hasNext()) {
        const QString from = it.next();
        // The path below Layer is kept, so each file arrives in a folder of the same name. Its
        // folder is made first, because QFile::copy does not create one.
        const QString to = m_folder.path("Layer/" + shipped.relativeFilePath(from));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(to).path()));
        ASSERT_TRUE(QFile::copy(from, to)) << from.toStdString();
        ++copied;
    }
    // An empty source folder would pass the loop without an error and give pictures of an empty
    // tree.
    ASSERT_GT(copied, 0);
    // Uses the real tree in place of the fixture's one. It reads the copied templates, so the
    // copying has to be finished before the start.
    factories.tree = CreateTreeNavigation;
    const std::tuple<int, const char*, const char*> cases[] = {{1, "chs", "内置"}, {2, "eng", "Built"}};
    for (const auto& [language, suffix, builtInTab] : cases) {
        writeConfig("[Config]\nLanguage=" + QByteArray::number(language) + "\n");
        ASSERT_TRUE(start());
        CMainFrame* frame = app->mainFrame();
        maximised(frame);
        // The cast gives null if the pane holds another kind of widget, so the assertion also
        // proves that the real tree is there.
        auto* pane = dynamic_cast<CQORTreeCtrlDialog*>(frame->pane(qor::kPaneTemplateTree)->widget());
        ASSERT_NE(pane, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pane));
        // Only the beginning is compared, so the label may carry more text behind the expected
        // word.
        EXPECT_TRUE(pane->tabs()->tabText(0).startsWith(QString::fromUtf8(builtInTab)))
            << pane->tabs()->tabText(0).toStdString();
        // Both tabs whole in the 160-pixel pane.
        const QTabBar* bar = pane->tabs()->tabBar();
        for (int tab : {0, 1})
            EXPECT_GT(bar->tabRect(tab).width(), bar->fontMetrics().horizontalAdvance(bar->tabText(tab)) + 4)
                << bar->tabText(tab).toStdString();
        EXPECT_GE(bar->tabRect(0).left(), 0);
        // With the first tab starting at or after 0 and the second ending inside the bar, neither
        // is scrolled out of sight.
        EXPECT_LE(bar->tabRect(1).right(), bar->width());
        // Puts one template of the user's own into the second tab, so that its picture is not
        // empty.
        ASSERT_TRUE(pane->SaveCommandBoxFile(new char[1]{'x'}, 1, u"my wave"));
        const QString dir = QStringLiteral(QOR_SCREENSHOT_DIR) + "/";
        QDir().mkpath(dir);
        // The built-in flow and motion templates, then the user's own tab, each with the window.
        const std::tuple<int, bool, const char*> shots[] = {
            {0, false, "builtin-flow"}, {0, true, "builtin-motion"}, {1, false, "user-flow"}};
        for (const auto& [tab, motion, name] : shots) {
            // The flag chooses what both tabs list: motion templates when it is set, flow
            // templates when it is cleared. It is set again in each round, because it keeps its
            // value from the round before.
            motion ? pane->SetModeFlag() : pane->ClearModeFlag();
            pane->tabs()->setCurrentIndex(tab);
            // Lets the tab change and the new list be laid out before the picture is taken.
            QCoreApplication::processEvents();
            const QString file = QStringLiteral("template-pane-%1-%2").arg(name, suffix);
            EXPECT_TRUE(frame->grab().save(dir + file + ".png"));
            EXPECT_TRUE(frame->pane(qor::kPaneTemplateTree)->grab().save(dir + file + "-pane.png"));
        }
        // The last picture left the flag cleared, and the count below is for the motion templates.
        pane->SetModeFlag();
        EXPECT_EQ(pane->defPage()->tree()->topLevelItem(0)->childCount(), 3); // action, ear, eye
        ASSERT_TRUE(frame->close());
        app->ExitInstance();
        app.reset();
    }
}

// A chart of three connected boxes (motion, sub-chart, motion) as a user might have drawn it.
QByteArray chartForTheEye()
{
    qor::records::FlowChartRecords chart;
    // The ids 7, 9 and 11 are names and not positions, so the links below must use the same
    // numbers. The second and third box share x = 380, which puts the third right under the
    // second.
    const std::tuple<int32_t, int, int, int32_t, const char*> boxes[] = {
        {7, 120, 110, qor::records::Motion, "Wave hands"},
        {9, 380, 110, qor::records::FlowChart, "Greeting 问候"},
        {11, 380, 300, qor::records::Motion, "Bow"},
    };
    for (const auto& [id, x, y, type, name] : boxes) {
        // The box is built completely and then moved into the chart, which owns it from then on.
        auto box = std::make_unique<qor::records::CBaseBlock>();
        box->nodeId = id;
        box->x = x, box->y = y;
        box->type = type;
        box->setNameText(QString::fromUtf8(name));
        chart.addBox(0, std::move(box));
    }
    // The two links make a chain from 7 to 9 and from 9 to 11. They refer to boxes by id, so both
    // ends must already be on page 0.
    chart.findPage(0)->connections.push_back(qor::records::CPortConnetMap(7, 2, 9, 0));
    chart.findPage(0)->connections.push_back(qor::records::CPortConnetMap(9, 2, 11, 0));
    return chart.writeImage();
}

TEST_F(Screenshot, ActionEditingChartAndEventsTabsInTheMainWindowInChineseAndEnglish)
{
    // The real action component is needed, because the pictures show its chart and its events.
    factories.robotAction = CreateRobotAction;
    const QByteArray chart = chartForTheEye();
    const QString document = path("acts/greeting.qor");
    ASSERT_TRUE(QDir().mkpath(path("acts")));
    {
        // The block closes the file, which writes its last bytes to the disk before the program
        // opens it.
        QFile f(document);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Stores the chart and two event handlers, 0 and 1, which both use the same chart. The
        // handler list checked below therefore has two entries.
        f.write(qor::actiondoc::write(chart, qor::testing::eventsWith({0, 1}, chart)));
    }
    const QString dir = QStringLiteral(QOR_SCREENSHOT_DIR) + "/";
    QDir().mkpath(dir);
    const std::tuple<int, const char*, const char*> cases[] = {{1, "chs", "事件"}, {2, "eng", "Events"}};
    for (const auto& [language, suffix, eventsTab] : cases) {
        writeConfig("[Config]\nLanguage=" + QByteArray::number(language) + "\n");
        // The document is given as a start argument, so it is already open when the frame appears.
        ASSERT_TRUE(start({document}));
        CMainFrame* frame = app->mainFrame();
        maximised(frame);
        // The static cast is valid only because the factory set above makes this very class. With
        // another factory the pointer would be wrong and not null.
        auto* host = static_cast<qor::RobotActionHost*>(frame->view()->action());
        ASSERT_NE(host, nullptr);
        ASSERT_EQ(host->tabs()->count(), 2);
        EXPECT_EQ(host->tabs()->tabText(1), QString::fromUtf8(eventsTab));
        // Three boxes, as built above: the chart went through writing, loading and display without
        // losing one.
        EXPECT_EQ(qor::testing::boxNames(qor::testing::partsOf(host).chart).size(), 3u);
        QTest::qWait(300);
        save(qor::testing::windowShot(frame), QStringLiteral("action-chart-%1.png").arg(suffix));

        // The selector belongs to the events tab, so the tab is brought to the front before the
        // selector is looked for.
        qor::testing::showTab(host, qor::RobotActionHost::EventsTab);
        ASSERT_NE(qor::testing::handlerSelector(host), nullptr);
        EXPECT_EQ(qor::testing::handlerSelector(host)->count(), 2);
        QTest::qWait(300);
        save(qor::testing::windowShot(frame), QStringLiteral("action-events-%1.png").arg(suffix));
        ASSERT_TRUE(frame->close());
        app->ExitInstance();
        app.reset();
    }
}

// Sets the Caps Lock state of the X server's keyboard; false without an X display.
bool setCapsLock(bool on)
{
    // Opens a connection of its own to the server named by DISPLAY, so the change reaches the
    // program from outside, as a key press would.
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    // The mask limits the change to Caps Lock, and the last argument gives the new state. Other
    // locks stay as they are.
    XkbLockModifiers(display, XkbUseCoreKbd, LockMask, on ? LockMask : 0);
    // Waits until the server has carried out the request, so the state is already changed when the
    // function returns.
    XSync(display, False);
    XCloseDisplay(display);
    return true;
}

TEST_F(Screenshot, CapsLockIndicatorFollowsTheKeyboard)
{
    writeConfig("[Config]\nLanguage=2\n");
    ASSERT_TRUE(start());
    // The label is found by its object name, as its text is empty while the lock is off.
    auto* caps = app->mainFrame()->statusBar()->findChild<QLabel*>("indicatorCaps");
    ASSERT_NE(caps, nullptr);
    EXPECT_EQ(caps->text(), QString());
    ASSERT_TRUE(setCapsLock(true));
    // The result is kept and checked only after the lock is off again. The keyboard state belongs
    // to the X server, so a lock left on would reach later tests on the same display.
    const bool shown = QTest::qWaitFor([&] { return caps->text() == "CAP"; }, 5000);
    setCapsLock(false);
    EXPECT_TRUE(shown);
    // The indicator also has to go away again. It changes some time after the key, so both
    // directions are polled for up to five seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return caps->text().isEmpty(); }, 5000));
    // Only Caps Lock was changed, so the indicator for Scroll Lock must have stayed empty.
    EXPECT_EQ(app->mainFrame()->statusBar()->findChild<QLabel*>("indicatorScroll")->text(), QString());
}

} // namespace
