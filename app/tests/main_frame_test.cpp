// The main window as the start-up makes it, with recording fakes of its components: the
// toolbar, the panes and their contents, the View commands, the saved layout and command bars,
// the service address, the customize dialog and the close.
#include "app/customize_dialog.h"
#include "app/menu_relabel.h"
#include "app/pane_layout.h"
#include "common/login.h"
#include "common/testing/manual_clock.h"
#include "common/testing/when_modal.h"
#include "frame_fakes.h"
#include "robotaction/testing/fake_editors.h"
#include "platform/message.h"
#include "startup_fixture.h"

#include <QComboBox>
#include <QDataStream>
#include <QDockWidget>
#include <QFileDialog>
#include <QKeySequenceEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QSettings>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

namespace
{

using namespace frametest;
using ::testing::NiceMock;
using ::testing::Return;

// Looks the text up by name in the language that is loaded at the moment of the call, so a test
// can compare with the program's own string instead of a literal. Call it after startIn, which
// chooses the language.
QString text(const char* name)
{
    return language_loadstringa(name);
}

// Fixture for the tests of the started main window. SetUp puts recording fakes behind the
// component factories, startIn writes a configuration and starts the program, and closeAndExit
// ends it so that one test can start it several times. What the fakes record (sessions, views,
// release log) belongs to the fixture and not to a start, so it adds up over all starts of one
// test.
class MainFrame : public StartupFixture
{
protected:
    void SetUp() override
    {
        StartupFixture::SetUp();
        // Replaces the whole set of factories, so the single override on the next line has to come
        // after it. The action component is then the real one while the others stay fakes.
        factories = fakes.factories();
        factories.robotAction = CreateRobotAction;
    }
    void TearDown() override
    {
        StartupFixture::TearDown();
        // The service address is a global that a start fills. It is cleared after the base has
        // torn down, so that the next test does not begin with this test's address.
        g_sServer.clear();
    }

    // Starts in a language; the frame is shown and its panes have had their first show.
    CMainFrame* startIn(int language, const QByteArray& more = QByteArray())
    {
        writeConfig("[Config]\nLanguage=" + QByteArray::number(language) + "\n" + more);
        // A refused start gives null, which each caller must check before it uses the frame.
        if (!start()) return nullptr;
        CMainFrame* f = app->mainFrame();
        // EXPECT and not ASSERT, because a fatal assertion can only stand in a function that
        // returns void.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(f));
        return f;
    }
    // Closes the window (saving its layout) and ends the application, ready for another start.
    void closeAndExit()
    {
        // The close comes first because it is what stores the layout and the bars. A fatal failure
        // here leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(app->mainFrame()->close());
        app->ExitInstance();
        // Frame pointers taken before this point are not to be used afterwards; the tests assign f
        // anew from the next startIn.
        app.reset();
    }
    // Takes the first action registered for the command. An id without an action gives null, since
    // QList::value returns a default value when the index is out of range, so callers that use the
    // result directly need an id that has one.
    QAction* menuCommand(UINT id) { return app->mainFrame()->commandActions(id).value(0); }
    QStringList toolbarTexts(CMainFrame* f)
    {
        // Separators are left out, so the nine entries of the toolbar give seven texts.
        QStringList texts;
        for (QAction* a : f->toolbar()->actions())
            if (!a->isSeparator()) texts << a->text();
        return texts;
    }
    QStringList paneTitles(CMainFrame* f)
    {
        // Collected in the order of kPanes, which is the order the expected lists use: 4000, 117,
        // 101, 102.
        QStringList titles;
        for (const qor::PaneSpec& p : qor::kPanes)
            titles << f->pane(p.id)->windowTitle();
        return titles;
    }
    QString paneContent(int id)
    {
        QWidget* w = app->mainFrame()->pane(id)->widget();
        // A pane without content and a widget without an object name both give an empty string.
        // The fakes' windows carry names, so here empty means that nothing was put into the pane.
        return w ? w->objectName() : QString();
    }
    QString loginMenuCaption()
    {
        // Index 5 is the sixth and last menu. Its caption is "Login" when nobody is logged in and
        // the account's name otherwise.
        return qor::menuControls(app->mainFrame()->menuBar()->actions()).value(5)->text();
    }

    // Lives as long as the fixture, so its records can still be read after the frame has closed.
    FakeComponents fakes;
    // The view's component has editors that give bytes to save.
    qor::testing::FakeEditorsInForce editors;
};

// Checks the default state of a first start with no saved layout: every later test about layout or
// captions changes something that is fixed here.
TEST_F(MainFrame, ToolbarPanesAndComponentsAtStart)
{
    CMainFrame* f = startIn(2);
    ASSERT_NE(f, nullptr);
    QToolBar* bar = f->toolbar();
    EXPECT_EQ(bar->objectName(), QString("Standard"));
    EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_EQ(bar->iconSize(), QSize(42, 35));
    EXPECT_EQ(f->toolBarArea(bar), Qt::TopToolBarArea);
    QStringList layout;
    // Writes each button as its command id and each separator as a bar, so one comparison covers
    // order, grouping and commands together. Set beside the texts below, 57600 is New, 32773 is
    // Connect and 32778, alone in the last group, is Stop Playing.
    for (QAction* a : bar->actions())
        layout << (a->isSeparator() ? QString("|") : QString::number(a->data().toUInt()));
    EXPECT_EQ(layout, QStringList({"57600", "57601", "57603", "|", "32773", "32775", "32780", "|", "32778"}));
    for (QAction* a : bar->actions())
        if (!a->isSeparator()) EXPECT_FALSE(a->icon().isNull()) << a->data().toUInt();
    EXPECT_EQ(toolbarTexts(f),
              QStringList({"New", "Open...", "Save", "Connect", "Disconnect", "Settings", "Stop Playing"}));

    // Left: the instruction boxes above the online information; right: the 3D robot above the
    // motor angles. Each pane shows its component's window.
    const struct {
        int id;
        Qt::DockWidgetArea area;
        const char* content;
    } panes[] = {{4000, Qt::LeftDockWidgetArea, "tree"},
                 {117, Qt::LeftDockWidgetArea, "onlineInfo"},
                 {101, Qt::RightDockWidgetArea, "3d view"},
                 {102, Qt::RightDockWidgetArea, "motor panel"}};
    for (const auto& p : panes) {
        // The area and the content are checked separately, because a pane can stand in the right
        // place and still be empty until its first show fills it.
        EXPECT_EQ(f->dockWidgetArea(f->pane(p.id)), p.area) << p.id;
        EXPECT_EQ(paneContent(p.id), QString(p.content)) << p.id;
    }
    // Two docks of one area could also be tabbed or side by side. A smaller y proves that the
    // first stands above the second.
    EXPECT_LT(f->pane(4000)->y(), f->pane(117)->y());
    EXPECT_LT(f->pane(101)->y(), f->pane(102)->y());
    EXPECT_EQ(paneTitles(f),
              QStringList({"Instruction Boxes", "Online Information", "3D Robot", "Motor Angles"}));
    // The 3D view's panes are fixed: no caption, not closable, not floatable.
    for (int id : {101, 102}) {
        EXPECT_EQ(f->pane(id)->features(), QDockWidget::NoDockWidgetFeatures) << id;
        // Qt draws its own caption unless a title bar widget is set, so a non-null widget is what
        // takes the caption away.
        EXPECT_NE(f->pane(id)->titleBarWidget(), nullptr) << id;
    }
    EXPECT_NE(f->pane(4000)->features() & QDockWidget::DockWidgetClosable, 0);

    EXPECT_EQ(fakes.detectionInit.mode, kUsbDetectionInitMode);
    // Detection and discovery get the handle of the frame itself. The device tests below send
    // their status messages to this same handle.
    EXPECT_EQ(fakes.detectionInit.window, qor::windowHandle(f));
    EXPECT_EQ(fakes.discoveryStart.window, qor::windowHandle(f));
    EXPECT_EQ(f->components().session(), fakes.sessions.at(0).get());
    // The configuration has no Server key here, and the default address is used. A key that is
    // present but empty is a different case, which refuses the start.
    EXPECT_EQ(g_sServer, QString("http://localhost:8080"));
}

TEST_F(MainFrame, EachPaneIsNamedAsItsViewPanesItem_NamesDiffered)
{
    for (int language : {1, 2}) {
        CMainFrame* f = startIn(language);
        ASSERT_NE(f, nullptr);
        // Title and menu text are compared with each other and not with a literal, so the test
        // holds for any wording as long as both places change together.
        for (const qor::PaneSpec& p : qor::kPanes)
            EXPECT_EQ(f->pane(p.id)->windowTitle(), menuCommand(p.toggleCommand)->text())
                << language << " " << p.id;
        closeAndExit();
    }
}

TEST_F(MainFrame, ToolbarAndPaneCaptionsTakeTheirTextsOrNone)
{
    const struct {
        int language;
        QStringList toolbar, panes;
    } cases[] = {
        {1,
         {"新建", "打开...", "保存", "连接", "断开", "设置", "停止播放"},
         {"指令盒", "在线信息", "3D机器人", "舵机角度"}},
        {7, {"", "", "", "", "", "", ""}, {"", "", "", ""}},
    };
    for (const auto& c : cases) {
        CMainFrame* f = startIn(c.language);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(toolbarTexts(f), c.toolbar) << c.language;
        EXPECT_EQ(paneTitles(f), c.panes) << c.language;
        closeAndExit();
    }
}

TEST_F(MainFrame, ServerSettingReachesTheLoginComponentOrRefusesTheFrame)
{
    ASSERT_NE(startIn(2, "Server=http://h:8080/\n"), nullptr);
    EXPECT_EQ(g_sServer, QString("http://h:8080"));
    closeAndExit();

    writeConfig("[Config]\nLanguage=2\nServer=\n");
    // Calls start directly, since the refusal is the expected result. The user sees one message
    // box, and no frame is left behind.
    EXPECT_FALSE(start());
    EXPECT_EQ(app->mainFrame(), nullptr);
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, QString("Failed to create empty document."));
}

TEST_F(MainFrame, EachViewCommandTogglesItsPaneAndItsCheck)
{
    CMainFrame* f = startIn(2);
    ASSERT_NE(f, nullptr);
    for (const qor::PaneSpec& p : qor::kPanes) {
        QAction* command = menuCommand(p.toggleCommand);
        ASSERT_NE(command, nullptr);
        EXPECT_TRUE(command->isEnabled());
        // On a first start all panes are open, so the first trigger hides the pane and the second
        // brings it back. The check mark has to follow both times.
        EXPECT_TRUE(command->isChecked()) << p.id;
        command->trigger();
        // isHidden tells whether the pane itself was hidden. isVisible would also depend on the
        // windows around it.
        EXPECT_TRUE(f->pane(p.id)->isHidden()) << p.id;
        EXPECT_FALSE(command->isChecked()) << p.id;
        command->trigger();
        EXPECT_FALSE(f->pane(p.id)->isHidden()) << p.id;
        EXPECT_TRUE(command->isChecked()) << p.id;
    }
}

TEST_F(MainFrame, MotorPanelShownBefore3dViewStaysEmptyUntilTheViewCame)
{
    // A pane gets its content when it is shown, and the motor panel comes from the 3D view. The
    // test shows the two in the unusual order, panel first, to pin what happens while there is no
    // view to ask.
    ASSERT_NE(startIn(2), nullptr);
    menuCommand(32786)->trigger(); // 3D robot off
    menuCommand(32788)->trigger(); // motor angles off
    closeAndExit();
    // The fakes also count the views of the first start, so only a comparison with this number can
    // show that the second start made none.
    const size_t views = fakes.views.size();

    // Restarted with both closed: the motor panel shown first has nothing to show.
    CMainFrame* f = startIn(2);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->pane(101)->isHidden());
    EXPECT_EQ(fakes.views.size(), views);
    // Shows the panel pane while the view does not exist yet. It opens and stays empty, without an
    // error.
    menuCommand(32788)->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->pane(102)->isVisible(); }));
    EXPECT_EQ(paneContent(102), QString());
    // Creates the view, but nothing goes back to the panel pane that is already open. Only another
    // show fills it.
    menuCommand(32786)->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->pane(101)->isVisible(); }));
    EXPECT_EQ(paneContent(101), QString("3d view"));
    EXPECT_EQ(paneContent(102), QString());
    // Shown again after the view came: filled.
    menuCommand(32788)->trigger();
    // The first trigger hides the pane and this one shows it again; that second show is the one
    // that finds the view.
    menuCommand(32788)->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->pane(102)->isVisible(); }));
    EXPECT_EQ(paneContent(102), QString("motor panel"));
}

TEST_F(MainFrame, LayoutAndCommandBarsAreKeptAcrossStarts)
{
    CMainFrame* f = startIn(2);
    ASSERT_NE(f, nullptr);
    // Adding a dock that is already in the window moves it, here from its default left side to the
    // right, as if the user had dragged it.
    f->addDockWidget(Qt::RightDockWidgetArea, f->pane(4000));
    // The toolbar starts visible, so one trigger hides it. The pane's place and the toolbar's
    // state are stored under two keys, and both must come back.
    menuCommand(CMainFrame::ID_VIEW_TOOLBAR)->trigger();
    EXPECT_FALSE(menuCommand(CMainFrame::ID_VIEW_TOOLBAR)->isChecked());
    closeAndExit();

    f = startIn(2);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->dockWidgetArea(f->pane(4000)), Qt::RightDockWidgetArea);
    EXPECT_FALSE(f->toolbar()->isVisible());
    EXPECT_FALSE(menuCommand(CMainFrame::ID_VIEW_TOOLBAR)->isChecked());
    closeAndExit();

    // Damaged: the default layout and bars.
    {
        // The inner block matters: QSettings writes its pending values at the latest when it is
        // destroyed, and that has to happen before the next start reads the file.
        QSettings profile(environment().profilePath, QSettings::IniFormat);
        profile.setValue("NormalLayout", QByteArray("not a layout"));
        // The length is given explicitly. Two bytes are too few even for the first 32-bit number
        // of a stored record, so reading has to give up at once.
        profile.setValue("CommandBars", QByteArray("\x01\x02", 2));
    }
    f = startIn(2);
    ASSERT_NE(f, nullptr);
    // The stored state before the damage was "right side, toolbar hidden". Left and visible
    // therefore prove that the defaults were used and that nothing of the old state remained.
    EXPECT_EQ(f->dockWidgetArea(f->pane(4000)), Qt::LeftDockWidgetArea);
    EXPECT_TRUE(f->toolbar()->isVisible());
    EXPECT_EQ(paneContent(4000), QString("tree"));
}

TEST_F(MainFrame, CustomizedShortcutsApplyAndAreKept)
{
    CMainFrame* f = startIn(2);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(menuCommand(CMainFrame::ID_FILE_NEW)->shortcut(), QKeySequence("Ctrl+N"));
    // createPopupMenu hands its menu to the caller, hence the unique_ptr.
    std::unique_ptr<QMenu> popup(f->createPopupMenu());
    QAction* customize = popup->actions().value(2);
    ASSERT_NE(customize, nullptr);
    EXPECT_EQ(customize->text(), QString("Customize..."));

    customize->trigger();
    // The dialog is not modal: trigger returns while it is open, and it is found as a child of the
    // frame.
    auto* dialog = f->findChild<CCustomizeDialog*>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    EXPECT_EQ(dialog->windowTitle(), QString("Customize"));
    EXPECT_EQ(dialog->commandTree()->topLevelItemCount(), 6);
    QKeySequenceEdit* settings = dialog->editorOf(CMainFrame::ID_SYSTEM_SETTING);
    settings->setFocus();
    QTest::keyClick(settings, Qt::Key_N, Qt::ControlModifier);
    // QKeySequenceEdit waits a short time for further keys of a sequence, so the change may arrive
    // after the key click. The test polls for it.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return dialog->shortcuts().at(CMainFrame::ID_SYSTEM_SETTING) == "Ctrl+N"; }));
    // The key went from New to Settings.
    EXPECT_TRUE(dialog->editorOf(CMainFrame::ID_FILE_NEW)->keySequence().isEmpty());
    // Accepting carries the dialog's table over to the commands. Settings gains Ctrl+N and New is
    // left without a key, so one sequence never triggers two commands.
    dialog->accept();
    EXPECT_EQ(menuCommand(CMainFrame::ID_SYSTEM_SETTING)->shortcut(), QKeySequence("Ctrl+N"));
    EXPECT_TRUE(menuCommand(CMainFrame::ID_FILE_NEW)->shortcut().isEmpty());
    // Freed while the frame still lives. If the menu is the frame's child, closing first would
    // delete it there and then once more here.
    popup.reset();
    closeAndExit();

    f = startIn(2);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(menuCommand(CMainFrame::ID_SYSTEM_SETTING)->shortcut(), QKeySequence("Ctrl+N"));
    // A command that was not touched keeps its default key after the reload.
    EXPECT_EQ(menuCommand(CMainFrame::ID_FILE_OPEN)->shortcut(), QKeySequence("Ctrl+O"));
}

TEST_F(MainFrame, SaveDialogShowsItsFilterAsQorFilesStarDotQor_ShownAsQorFilesDotQor)
{
    CMainFrame* f = startIn(2);
    ASSERT_NE(f, nullptr);
    qor::setFileDialogHandlerForTesting({}); // the real dialog, as the user sees it
    QStringList shown;
    // Registered before the command, because OnFileSaveAs does not return until the dialog is
    // closed. The callback reads the file types and rejects the dialog to let it go on.
    qor::testing::whenModalOpens<QFileDialog>([&](QFileDialog* dialog) {
        // This is the object name of the combo box in Qt's own file dialog. If it is not found,
        // the list stays empty and the comparison below fails.
        if (auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
            for (int i = 0; i < types->count(); ++i)
                shown << types->itemText(i);
        dialog->reject();
    });
    // A rejected dialog counts as not saved, so the result is false.
    EXPECT_FALSE(app->OnFileSaveAs());
    EXPECT_EQ(shown, QStringList({"QOR Files (*.qor)"}));
}

TEST_F(MainFrame, ShortcutsSavedBeforeTheBarsLayoutWasKeptStillLoad)
{
    // "CommandBars" as the program wrote it when it kept the toolbar's visibility and the
    // shortcuts only.
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Fixes the encoding of the stream, so the bytes do not change with the Qt version that runs
    // the test.
    out.setVersion(QDataStream::Qt_6_0);
    // After two leading numbers come the toolbar's visibility (false), the number of pairs (2) and
    // the pairs of command id and key text. A QString is stored as a 32-bit byte length and
    // UTF-16, so "Ctrl+N" takes 4 + 12 bytes and the whole record 41.
    out << quint32(0x51434231) << quint32(1) << false << quint32(2) << quint32(CMainFrame::ID_SYSTEM_SETTING)
        << QString("Ctrl+N") << quint32(CMainFrame::ID_FILE_OPEN) << QString("");
    {
        QSettings profile(environment().profilePath, QSettings::IniFormat);
        profile.setValue("CommandBars", bytes);
    }
    CMainFrame* f = startIn(2);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(menuCommand(CMainFrame::ID_SYSTEM_SETTING)->shortcut(), QKeySequence("Ctrl+N"));
    // New is not in the record. It loses Ctrl+N because the record gives that key to Settings.
    EXPECT_TRUE(menuCommand(CMainFrame::ID_FILE_NEW)->shortcut().isEmpty());
    // An empty text in the record means that the user removed the key. It differs from a missing
    // entry, as with Save below, which keeps its default.
    EXPECT_TRUE(menuCommand(CMainFrame::ID_FILE_OPEN)->shortcut().isEmpty());
    EXPECT_EQ(menuCommand(CMainFrame::ID_FILE_SAVE)->shortcut(), QKeySequence("Ctrl+S"));
    EXPECT_FALSE(f->toolbar()->isVisible());
    // The record holds no layout of the bars, so toolbar and menu bar must come up with their
    // complete default content, although the toolbar is hidden.
    EXPECT_EQ(toolbarTexts(f).size(), 7);
    EXPECT_EQ(f->menuBar()->actions().size(), 6);
}

TEST_F(MainFrame, ToolbarSaveNamesAnUntitledDocumentAndWritesIt)
{
    CMainFrame* f = startIn(2);
    ASSERT_NE(f, nullptr);
    QAction* save = nullptr;
    for (QAction* a : f->toolbar()->actions())
        if (a->data().toUInt() == CMainFrame::ID_FILE_SAVE) save = a;
    ASSERT_NE(save, nullptr);
    ASSERT_TRUE(save->isEnabled());

    // Queues the answer before the trigger, as the command asks for the file name at once.
    fileDialogs.answer({path("work/saved.qor")});
    save->trigger();
    ASSERT_EQ(fileDialogs.dialogs().size(), 1u);
    EXPECT_EQ(fileDialogs.dialogs()[0].kind, qor::FileDialogKind::Save);
    EXPECT_EQ(fileDialogs.dialogs()[0].options.filter, QString("QOR Files (*.qor)|*.qor||"));
    EXPECT_TRUE(QFileInfo(path("work/saved.qor")).isFile());
    EXPECT_EQ(f->windowTitle(), QString("saved.qor - ActionStudio"));
    // The newly named file also goes to the head of the recent files.
    EXPECT_EQ(app->recentFiles().files().value(0), path("work/saved.qor"));

    // Named now: Save writes without asking.
    save->trigger();
    EXPECT_EQ(fileDialogs.dialogs().size(), 1u);
}

TEST_F(MainFrame, DeviceCommandsFollowTheLinkAndReachTheSession)
{
    CMainFrame* f = startIn(2);
    ASSERT_NE(f, nullptr);
    auto enabled = [&](UINT id) { return menuCommand(id)->isEnabled(); };
    EXPECT_TRUE(enabled(kCommandConnect));
    EXPECT_FALSE(enabled(kCommandDisconnect));
    EXPECT_FALSE(enabled(kCommandStopPlay));

    LoggedSession& session = *fakes.sessions.at(0);
    // The test plays the session's part and sends the status itself. The checks follow without a
    // wait, so the message has to be handled before the call returns.
    qor::SendMessage(qor::windowHandle(f), WM_MSG_SESSION_STATUS, SESSION_LOGGED_IN, 0);
    EXPECT_TRUE(f->components().connected());
    EXPECT_FALSE(enabled(kCommandConnect));
    EXPECT_TRUE(enabled(kCommandDisconnect));
    EXPECT_TRUE(enabled(kCommandStopPlay));
    // Logging in asks the robot for its list of actions once, without any command from the user.
    EXPECT_EQ(session.callsOf("RequestActionList").size(), 1u);
    EXPECT_EQ(fakes.onlineInfos.at(0)->enabled.back(), true);

    menuCommand(kCommandStopPlay)->trigger();
    EXPECT_EQ(session.callsOf("StopPlay").size(), 1u);
    menuCommand(kCommandDisconnect)->trigger();
    EXPECT_EQ(session.callsOf("Disconnect").size(), 1u);
    // The test sends no status message after the command, so the frame has to give up the link by
    // itself.
    EXPECT_FALSE(f->components().connected());
    EXPECT_EQ(fakes.onlineInfos.at(0)->enabled.back(), false);
    EXPECT_TRUE(enabled(kCommandConnect));
    EXPECT_FALSE(enabled(kCommandDisconnect));
}

TEST_F(MainFrame, MendedDisconnectIsOfferedWhileAFirstConnectKeepsFailingAndStopsTheRetries)
{
    // Made before the start, so that the retry timers run on this clock and move only with
    // advance.
    qor::testing::ManualClock clock;
    CMainFrame* f = startIn(2);
    ASSERT_NE(f, nullptr);
    auto enabled = [&](UINT id) { return menuCommand(id)->isEnabled(); };
    LoggedSession& session = *fakes.sessions.at(0);
    const HWND wnd = qor::windowHandle(f);

    // The connect dialog started a connect over USB; the robot's service never answers.
    f->components().setLink(kLinkKindUsb, QString());
    qor::SendMessage(wnd, WM_MSG_SESSION_STATUS, SESSION_CONNECTING, 0);
    EXPECT_TRUE(enabled(kCommandDisconnect)) << "a connect attempt can be stopped";
    EXPECT_FALSE(enabled(kCommandStopPlay));
    EXPECT_TRUE(
        f->statusBar()->currentMessage().startsWith(text("IDS_STRING_STATUS_CONNECTING").section("%1", 0, 0)))
        << f->statusBar()->currentMessage().toStdString();
    qor::SendMessage(wnd, WM_MSG_SESSION_STATUS, SESSION_DISCONNECTED, DISCONNECT_LOGIN_TIMEOUT);
    EXPECT_FALSE(f->components().connected());
    EXPECT_TRUE(enabled(kCommandDisconnect)) << "a wait for the next attempt can be stopped";
    EXPECT_TRUE(f->statusBar()->currentMessage().startsWith(text("IDS_STRING_LOGIN_NO_ANSWER")));
    clock.advance(1000);
    // The first attempt was only played by messages, so the single recorded call is the retry,
    // made one second after the failure.
    EXPECT_EQ(session.callsOf("Connect").size(), 1u);

    menuCommand(kCommandDisconnect)->trigger();
    EXPECT_EQ(session.callsOf("Disconnect").size(), 1u);
    EXPECT_EQ(f->components().linkKind(), kLinkKindNone);
    EXPECT_FALSE(enabled(kCommandDisconnect));
    EXPECT_EQ(f->statusBar()->currentMessage(), text("AFX_IDS_IDLEMESSAGE"));
    // The attempt's own failure, already on its way, starts nothing again.
    qor::SendMessage(wnd, WM_MSG_SESSION_STATUS, SESSION_DISCONNECTED, DISCONNECT_CONNECT_FAILED);
    // A minute is far more than the one second the first retry took. The count still being 1 shows
    // that no timer was left and that the late message started none.
    clock.advance(60000);
    EXPECT_EQ(session.callsOf("Connect").size(), 1u);
    EXPECT_EQ(f->statusBar()->currentMessage(), text("AFX_IDS_IDLEMESSAGE"));
}

TEST_F(MainFrame, MendedOpenStartsAtHomeThenInTheLastDocumentFolderKeptAcrossStarts)
{
    ASSERT_TRUE(QDir().mkpath(path("docs")));
    writeDocument(path("docs/a.qor"));
    CMainFrame* f = startIn(2);
    ASSERT_NE(f, nullptr);
    fileDialogs.answer({path("docs/a.qor")});
    f->onCommand(CMainFrame::ID_FILE_OPEN);
    ASSERT_EQ(app->document()->GetPathName(), path("docs/a.qor"));
    ASSERT_EQ(fileDialogs.dialogs().size(), 1u);
    // Nothing has been opened yet in this profile, so the dialog starts in the home folder.
    EXPECT_EQ(fileDialogs.dialogs()[0].options.initialFolder, QDir::homePath()) << "not the working folder";
    closeAndExit();

    f = startIn(2);
    ASSERT_NE(f, nullptr);
    fileDialogs.cancel();
    f->onCommand(CMainFrame::ID_FILE_OPEN);
    // The recorder keeps the dialogs of both starts, so the second start's dialog is entry 1. It
    // is cancelled, as only its starting folder matters.
    ASSERT_EQ(fileDialogs.dialogs().size(), 2u);
    EXPECT_EQ(fileDialogs.dialogs()[1].options.initialFolder, path("docs"));
}

// The close, with an action component that the view would host.
class MainFrameClose : public MainFrame
{
protected:
    CMainFrame* startWithAction()
    {
        CMainFrame* f = startIn(2);
        // The source is replaced after the start, so the frame's questions on closing go to the
        // mock. The frame then holds a pointer to a fixture member, which is destroyed after
        // TearDown has ended the program.
        if (f) f->setActionSource([this] { return &action; });
        return f;
    }
    // Calls without a set behaviour return 0, so without further settings the action is neither
    // playing nor modified and the close goes ahead.
    NiceMock<qor::testing::MockIRobotAction> action;
};

TEST_F(MainFrameClose, WhilePlayingTheTipShowsAndTheWindowStays)
{
    CMainFrame* f = startWithAction();
    ASSERT_NE(f, nullptr);
    ON_CALL(action, IsPlaying()).WillByDefault(Return(1));
    boxes.expect(IDOK, "An action is playing. Stop it before closing the program.");
    // Uses the Exit command here and close() further down, as both have to ask the action first.
    menuCommand(CMainFrame::ID_APP_EXIT)->trigger();
    EXPECT_TRUE(f->isVisible());
    // An empty log and a running monitor show that the question comes before anything is released.
    // A close that is turned down must leave a working program.
    EXPECT_TRUE(fakes.log.empty());
    EXPECT_TRUE(f->components().monitorRunning());

    // The newest ON_CALL wins, so the action now counts as stopped and the same window can close.
    ON_CALL(action, IsPlaying()).WillByDefault(Return(0));
    EXPECT_TRUE(f->close());
    EXPECT_FALSE(f->isVisible());
}

TEST_F(MainFrameClose, CancelKeepsTheWindowAndTheLoginMenu)
{
    CMainFrame* f = startWithAction();
    ASSERT_NE(f, nullptr);
    // Puts a logged-in account into the menu, so that a logout done too early, before the user's
    // answer, would be seen.
    f->components().events().OnLoginChanged("me@example.com", "Library", TRUE);
    ON_CALL(action, IsModified()).WillByDefault(Return(1));
    boxes.expect(IDCANCEL, "The action has changed. Save it?");
    EXPECT_FALSE(f->close());
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(loginMenuCaption(), QString("me@example.com"));
    EXPECT_TRUE(f->components().events().loggedIn());
    EXPECT_TRUE(fakes.log.empty());
}

TEST_F(MainFrameClose, YesWithAFailedSaveKeepsTheWindow)
{
    // Untitled, Save As cancelled; then named, in a folder that cannot be written.
    CMainFrame* f = startWithAction();
    ASSERT_NE(f, nullptr);
    ON_CALL(action, IsModified()).WillByDefault(Return(1));
    boxes.expect(IDYES);
    // The document has no name, so Yes leads on to Save As. Cancelling that has to cancel the
    // close as well, or the changes would be lost.
    fileDialogs.cancel();
    EXPECT_FALSE(f->close());
    EXPECT_TRUE(f->isVisible());

    writeDocument(path("work/a.qor"));
    ASSERT_TRUE(app->OpenDocumentFile(path("work/a.qor")));
    // A folder where the file was: no writing there (not even for root).
    ASSERT_TRUE(QFile::remove(path("work/a.qor")) && QDir().mkpath(path("work/a.qor")));
    // Two boxes in the order they appear: the question, then the report of the failed write.
    boxes.expect(IDYES);
    boxes.expect(IDOK); // the failure's own message
    EXPECT_FALSE(f->close());
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(boxes.boxes().back().text.startsWith("Failed to save document."))
        << boxes.boxes().back().text.toStdString();
    EXPECT_TRUE(fakes.log.empty());

    // Saved: the close goes ahead.
    ASSERT_TRUE(QDir(path("work/a.qor")).removeRecursively());
    boxes.expect(IDYES);
    EXPECT_TRUE(f->close());
    EXPECT_FALSE(f->isVisible());
}

TEST_F(MainFrameClose, GoAheadLogsOutAndReleasesInOrder)
{
    CMainFrame* f = startWithAction();
    ASSERT_NE(f, nullptr);
    // The login component is made only when it is needed. Without this call "login" would be
    // missing from the end of the release list.
    f->components().ensureLogin();
    f->components().events().OnLoginChanged("me@example.com", "Library", TRUE);
    EXPECT_CALL(action, SetRobotSession(nullptr)).WillOnce([&] {
        // Writes into the same log as the fakes, so the order across all of them can be compared.
        // The action has to let go of the session before the session is released.
        fakes.log.push_back("action drops session");
    });
    ON_CALL(action, IsModified()).WillByDefault(Return(1));
    // No throws the changes away and lets the close go on.
    boxes.expect(IDNO);
    EXPECT_TRUE(f->close());
    EXPECT_EQ(fakes.log, (ReleaseLog{"action drops session", "discovery", "session", "view3d", "onlineInfo",
                                     "detection", "tree", "login"}));
    EXPECT_FALSE(f->components().events().loggedIn());
    EXPECT_EQ(loginMenuCaption(), QString("Login"));
    // The window is no longer the program's main window.
    EXPECT_FALSE(f->property(CMainFrame::windowMark()).isValid());
}

TEST_F(MainFrameClose, ASecondCloseWhileOneRunsIsIgnored)
{
    CMainFrame* f = startWithAction();
    ASSERT_NE(f, nullptr);
    // The Exit command while the close asks the action: no second question, one release each.
    EXPECT_CALL(action, IsPlaying()).WillOnce(Return(0));
    EXPECT_CALL(action, IsModified()).WillOnce([&] {
        // Closes again from inside the running close, at the moment the action is asked. This
        // inner request has to return without doing anything, and the outer one finishes.
        f->onCommand(CMainFrame::ID_APP_EXIT);
        return 0;
    });
    EXPECT_TRUE(f->close());
    EXPECT_EQ(std::count(fakes.log.begin(), fakes.log.end(), "session"), 1);
    // The six are discovery, session, 3D view, online information, detection and tree. No login
    // was made in this test, and the mock action does not write to the log.
    EXPECT_EQ(fakes.log.size(), 6u);
}

} // namespace
