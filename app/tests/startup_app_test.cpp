// The program's start-up and exit, in this process, each test in a program folder of its own.
#include "startup_fixture.h"

#include "app/about_dlg.h"
#include "app/language_choose_dialog.h"
#include "app/language_startup.h"
#include "app/menu_relabel.h"
#include "platform/paths.h"
#include "uibase/autolock_res.h"
#include "uibase/helpers.h"
#include "uibase/resources.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

namespace
{

// Texts come back as QAction::text() holds them, mnemonic marks included, so an expected list has
// to spell "&Status Bar" or "停止播放(&S)" in full.
QStringList captions(const QList<QAction*>& actions)
{
    QStringList out;
    for (QAction* a : qor::menuControls(actions))
        out << a->text();
    return out;
}

QStringList topCaptions(CMainFrame* frame)
{
    return captions(frame->menuBar()->actions());
}

// pos counts in the list that menuControls() returns, the same order topCaptions() shows: 0 is
// File, 3 is View, 5 is Login. It must be in range and name an entry with a popup, because value()
// yields a null action past the end and the call to menu() would then crash.
QStringList popupCaptions(CMainFrame* frame, int pos)
{
    return captions(qor::menuControls(frame->menuBar()->actions()).value(pos)->menu()->actions());
}

using Startup = StartupFixture;

TEST_F(Startup, ChineseCaptionsWhenLanguageIs1)
{
    writeConfig("[Config]\nLanguage=1\nServer=http://127.0.0.1:8090\n");
    ASSERT_TRUE(start());
    CMainFrame* frame = app->mainFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(frame->isMaximized());
    EXPECT_EQ(frame->windowTitle(), QString("Project - ActionStudio"));
    EXPECT_EQ(topCaptions(frame), QStringList({"文件", "设备", "系统", "视图", "帮助", "登录"}));
    EXPECT_EQ(popupCaptions(frame, 0),
              QStringList({"新建", "打开...", "保存", "另存为...", "最近的文件", "退出"}));
    EXPECT_EQ(frame->statusBar()->currentMessage(), QString("就绪"));
    EXPECT_EQ(app->languageId(), 1);
    // A plain start has to finish without a single message box; a box that was raised and answered
    // would still be counted here.
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(Startup, EnglishCaptionsWhenLanguageIs2)
{
    writeConfig("[Config]\nLanguage=2\n");
    ASSERT_TRUE(start());
    CMainFrame* frame = app->mainFrame();
    EXPECT_EQ(topCaptions(frame), QStringList({"File", "Device", "System", "View", "Help", "Login"}));
    EXPECT_EQ(popupCaptions(frame, 0),
              QStringList({"New", "Open...", "Save", "Save As...", "Recent Files", "Exit"}));
    EXPECT_EQ(popupCaptions(frame, 3), QStringList({"Toolbar", "&Status Bar", "Panes"}));
    // Two steps down by position: entry 3 of the bar is View, and entry 2 of its popup is Panes,
    // which has a popup of its own. Adding or moving an entry ahead of either one means changing
    // these indices.
    QMenu* panes =
        qor::menuControls(qor::menuControls(frame->menuBar()->actions())[3]->menu()->actions())[2]->menu();
    EXPECT_EQ(captions(panes->actions()),
              QStringList({"Instruction Boxes", "3D Robot", "Motor Angles", "Online Information"}));
    EXPECT_EQ(popupCaptions(frame, 5), QStringList({"Log In", "Log Out"}));
    EXPECT_EQ(frame->statusBar()->currentMessage(), QString("Ready"));
}

// A language number with no texts is accepted as it stands. The six top-level entries remain but
// their captions turn empty, while the entries inside the Device popup still show Chinese
// captions.
TEST_F(Startup, LanguageWithoutTextsEmptiesTopLevelCaptionsOnly)
{
    writeConfig("[Config]\nLanguage=7\n");
    ASSERT_TRUE(start());
    EXPECT_EQ(app->languageId(), 7);
    // The file is compared byte for byte, so a start that finds a Language value, even an unknown
    // one like 7, must not rewrite or correct it.
    EXPECT_EQ(readFile(configPath()), QByteArray("[Config]\nLanguage=7\n"));
    EXPECT_EQ(topCaptions(app->mainFrame()), QStringList({"", "", "", "", "", ""}));
    EXPECT_EQ(popupCaptions(app->mainFrame(), 1), QStringList({"连接(&C)", "断开(&D)", "停止播放(&S)"}));
}

TEST_F(Startup, MissingConfigTakesTheSystemLanguageAndWritesIt)
{
    // English and Chinese systems map to 2 and 1; Japanese stands for a system language without
    // texts and has to fall back to 2.
    const std::pair<const char*, int> cases[] = {{"en_US", 2}, {"zh_CN", 1}, {"ja_JP", 2}};
    for (const auto& [locale, expected] : cases) {
        // Each start stores its choice, so the file has to go before the next round. Otherwise the
        // zh_CN round would find the 2 left by en_US and never consult the system language.
        QFile::remove(configPath());
        ASSERT_TRUE(start({}, QLocale(locale))) << locale;
        EXPECT_EQ(app->languageId(), expected) << locale;
        // The -5 is what the read returns when the key is missing. No language uses it, so a start
        // that chose a language without writing it fails here.
        EXPECT_EQ(ReadIniInt("Config", "Language", -5, configPath()), expected) << locale;
        // Every system language gets captions (English where it has no texts of its own).
        EXPECT_FALSE(topCaptions(app->mainFrame()).value(0).isEmpty()) << locale;
        // The running program is ended and then destroyed before the loop comes round, so each
        // start() begins without the previous program.
        app->ExitInstance();
        app.reset();
    }
}

// The shipped settings chose Chinese for every user.
TEST_F(Startup, TheShippedConfigStartsInTheSystemLanguageAndKeepsTheSavedChoice_ShippedChineseForAll)
{
    const std::pair<const char*, QStringList> cases[] = {
        {"en_US", {"File", "Device", "System", "View", "Help", "Login"}},
        {"zh_CN", {"文件", "设备", "系统", "视图", "帮助", "登录"}}};
    // Inside this loop "captions" is the expected list and hides the helper function of that name;
    // topCaptions() still calls the helper.
    for (const auto& [locale, captions] : cases) {
        SCOPED_TRACE(locale);
        // QFile::copy() refuses to overwrite, and the previous round left its settings here, so
        // the old file has to be removed first.
        QFile::remove(configPath());
        ASSERT_TRUE(QFile::copy(QStringLiteral(QOR_SOURCE_CONFIG), configPath()));
        // QFile::copy() also carries over the permissions of the source. With a read-only source
        // the copy could not be written, and the chosen language could not be stored in it.
        QFile::setPermissions(configPath(), QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_TRUE(start({}, QLocale(locale)));
        EXPECT_EQ(topCaptions(app->mainFrame()), captions);
        const int chosen = app->languageId();
        EXPECT_EQ(ReadIniInt("Config", "Language", -5, configPath()), chosen) << "written back";
        app->ExitInstance();
        app.reset();

        // A later start keeps it, whatever the system says now.
        ASSERT_TRUE(start({}, QLocale(chosen == qor::kLanguageEnglish ? "zh_CN" : "en_US")));
        // The second start gets the opposite system language: after en_US chose English it runs
        // under zh_CN. Only a value read back from the settings can give the same language again.
        EXPECT_EQ(app->languageId(), chosen);
        EXPECT_EQ(topCaptions(app->mainFrame()), captions);
        app->ExitInstance();
        app.reset();
    }
}

// The blank in "My Actions" is the point of this test: the path has to arrive as one argument and
// stay whole in the document, the window title and the recent file list.
TEST_F(Startup, DocumentPathWithBlanksOpensWholeAndJoinsTheProfile)
{
    writeConfig("[Config]\nLanguage=2\n");
    QDir().mkpath(path("work/My Actions"));
    writeDocument(path("work/My Actions/walk.qor"));
    // A file of the same name in the current folder must not be the one opened.
    QFile decoy(path("work/walk.qor"));
    // Opening for writing is enough to create the decoy, which stays empty.
    ASSERT_TRUE(decoy.open(QIODevice::WriteOnly));
    decoy.close();

    ASSERT_TRUE(start({path("work/My Actions/walk.qor")}));
    EXPECT_EQ(app->document()->GetPathName(), path("work/My Actions/walk.qor"));
    // The title carries the file name without its folder, whereas GetPathName() keeps the full
    // path.
    EXPECT_EQ(app->mainFrame()->windowTitle(), QString("walk.qor - ActionStudio"));

    // The recent file list is looked up in the profile on disk only after ExitInstance() has run,
    // so the check covers what is left once the program has ended.
    app->ExitInstance();
    QSettings profile(environment().profilePath, QSettings::IniFormat);
    EXPECT_EQ(profile.value("Recent File List/File1").toString(), path("work/My Actions/walk.qor"));
    // The profile lives under the organisation's folder, named after the program.
    EXPECT_TRUE(
        environment().profilePath.endsWith("/Local AppWizard-Generated Applications/ActionStudio.ini"));
    EXPECT_EQ(GetLanguageMangr()->m_pStringTable, nullptr); // released at exit
}

TEST_F(Startup, FileOpenAsksForAQorFileAndOpensTheChosenOne)
{
    writeConfig("[Config]\nLanguage=2\n");
    writeDocument(path("work/chosen.qor"));
    ASSERT_TRUE(start());
    // The pointer is kept to compare identity: after a cancelled dialog the very same document
    // object must still be open, not a fresh untitled one.
    COrvelRobotDoc* untitled = app->document();

    // The answer has to be set before OnFileOpen(), since the command asks for the file and acts
    // on the reply within that one call.
    fileDialogs.cancel();
    app->OnFileOpen();
    EXPECT_EQ(app->document(), untitled);

    fileDialogs.answer({path("work/chosen.qor")});
    app->OnFileOpen();
    EXPECT_EQ(app->document()->GetPathName(), path("work/chosen.qor"));
    // The cancelled dialog is recorded too, so the one that opened the file is index 1. The size
    // is asserted first because the next lines index into the list.
    ASSERT_EQ(fileDialogs.dialogs().size(), 2u);
    EXPECT_EQ(fileDialogs.dialogs()[1].kind, qor::FileDialogKind::Open);
    // The filter is in the MFC form: a label and its pattern separated by a bar, with two bars
    // closing the list.
    EXPECT_EQ(fileDialogs.dialogs()[1].options.filter, QString("QOR Files (*.qor)|*.qor||"));
}

// The relative argument must end up as a full path. "sub dir/a.qor" becomes the file under the
// work folder, so the document's path no longer depends on the current folder.
TEST_F(Startup, RelativeDocumentPathIsTakenFromTheCurrentFolder)
{
    writeConfig("[Config]\nLanguage=1\n");
    QDir().mkpath(path("work/sub dir"));
    writeDocument(path("work/sub dir/a.qor"));
    ASSERT_TRUE(start({"sub dir/a.qor"}));
    EXPECT_EQ(app->document()->GetPathName(), path("work/sub dir/a.qor"));
}

// A document that can't be opened makes the whole start fail: start() returns false, one box is
// shown and no main frame is left. The program does not carry on with an untitled document.
TEST_F(Startup, UnreadableDocumentEndsTheStartWithAMessage)
{
    writeConfig("[Config]\nLanguage=2\n");
    EXPECT_FALSE(start({path("work/none.qor")}));
    const auto shown = boxes.boxes();
    ASSERT_EQ(shown.size(), 1u);
    // Only the beginning of the text is fixed; the file's name is checked separately, so the
    // wording between them may change.
    EXPECT_TRUE(shown[0].text.startsWith("Failed to open document.")) << shown[0].text.toStdString();
    EXPECT_TRUE(shown[0].text.contains("none.qor"));
    EXPECT_EQ(shown[0].buttons, MB_OK);
    EXPECT_EQ(shown[0].icon, MB_ICONEXCLAMATION);
    EXPECT_EQ(app->mainFrame(), nullptr);
}

TEST_F(Startup, AssociationIsWrittenAtStart)
{
    writeConfig("[Config]\nLanguage=1\n");
    ASSERT_TRUE(start());
    const QByteArray entry = readFile(path("data/applications/actionstudio-qorfile.desktop"));
    // In a desktop entry the quotes keep a program path with blanks together as one word, and %f
    // is replaced by the file being opened. The quotes must therefore close before %f.
    EXPECT_TRUE(entry.contains("Exec=\"" + (m_realProgramDir + "/ActionStudio").toUtf8() + "\" %f"));
    // The type's icon is the program's icon 80 from the resource library.
    EXPECT_TRUE(
        readFile(path("data/icons/hicolor/64x64/mimetypes/application-x-qorfile.png")).startsWith("\x89PNG"));
}

TEST_F(Startup, FrameRefusesWithoutItsMenu)
{
    writeConfig("[Config]\nLanguage=1\n");
    ASSERT_TRUE(start());
    // Locals are destroyed in reverse order, so the frame declared below the guard is gone before
    // the guard is released. Swapping the two declarations would change that.
    CAutolockRes guard;
    CMainFrame frame(app.get());
    // This is a second frame beside the running program's own. With 4242 as its resource number,
    // Create() has to report failure.
    EXPECT_FALSE(frame.Create(4242));
}

// The first program runs in this process and the second is the real executable in a process of its
// own. The second must hand over its arguments and end, leaving the first one's document and
// recent files as they were.
TEST_F(Startup, SecondStartBringsTheFirstForwardAndOpensNothing)
{
    writeConfig("[Config]\nLanguage=1\n");
    writeDocument(path("work/walk.qor"));
    ASSERT_TRUE(start({path("work/walk.qor")}));
    COrvelRobotDoc* opened = app->document();
    // Minimised on purpose, so that the later checks can tell a window brought forward from one
    // that was never touched.
    app->mainFrame()->showMinimized();
    ASSERT_TRUE(app->mainFrame()->isMinimized());

    QStringList handedOver;
    QObject::connect(app.get(), &COrvelRobotApp::broughtToFront,
                     [&](const QStringList& a) { handedOver = a; });
    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The second process gets the test's own runtime folder, but config and data folders used by
    // nothing else here. Anything it writes for itself would make those folders appear, which the
    // last two checks look for.
    env.insert("XDG_RUNTIME_DIR", path("run"));
    env.insert("XDG_CONFIG_HOME", path("config2"));
    env.insert("XDG_DATA_HOME", path("data2"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    second.setProcessEnvironment(env);
    second.start(QStringLiteral(ACTIONSTUDIO_EXE), {path("work/walk.qor")});
    ASSERT_TRUE(second.waitForStarted());
    // qWaitFor() keeps handling events while it waits, and the first program needs that to receive
    // the hand-over. A blocking wait on the process would stop this event loop, and broughtToFront
    // could not arrive in time.
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);

    EXPECT_EQ(handedOver, QStringList({path("work/walk.qor")}));
    EXPECT_FALSE(app->mainFrame()->isMinimized());
    EXPECT_TRUE(app->mainFrame()->isMaximized());
    // The same pointer means that the document was not loaded again, although the second start
    // named the very file that is already open.
    EXPECT_EQ(app->document(), opened);
    EXPECT_EQ(app->recentFiles().files(), QStringList({path("work/walk.qor")}));
    // The later start wrote nothing of its own: no association files, no profile.
    EXPECT_FALSE(QFileInfo::exists(path("data2")));
    EXPECT_FALSE(QFileInfo::exists(path("config2")));
}

TEST_F(Startup, AboutBoxComesFromTemplate100InTheChosenLanguageWithItsTextWhole_WasChineseAndCut)
{
    const struct {
        int language;
        const char *title, *text, *ok;
    } cases[] = {{1, "关于 ActionStudio", "ActionStudio，1.0 版", "确定"},
                 {2, "About ActionStudio", "ActionStudio, version 1.0", "OK"}};
    // The language is taken from the settings at start, so each case runs a complete start and
    // exit of its own.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        writeConfig("[Config]\nLanguage=" + QByteArray::number(c.language) + "\n");
        ASSERT_TRUE(start());
        auto* about = new CAboutDlg(app->mainFrame()); // the frame's child, ended with it
        ASSERT_TRUE(about->isBuilt());
        // The expected size is 170 by 62 dialog units converted to pixels, so the check follows
        // the conversion instead of fixing a pixel count.
        EXPECT_EQ(about->size(), qor::dluToPixels(QRect(0, 0, 170, 62)).size());
        EXPECT_EQ(about->windowTitle(), QString::fromUtf8(c.title));
        auto* text = qobject_cast<QLabel*>(qor::GetDlgItem(about, CAboutDlg::kVersionText));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text(), QString::fromUtf8(c.text));
        // sizeHint() is the room the text needs and height() the room it was given. Measuring both
        // ways shows whether the label is large enough in each language.
        EXPECT_LE(text->sizeHint().height(), text->height()) << "the text's lower edge is cut";
        EXPECT_LE(text->sizeHint().width(), text->width());
        auto* ok = qobject_cast<QPushButton*>(qor::GetDlgItem(about, 1));
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->text(), QString::fromUtf8(c.ok));
        // exec() does not return until the dialog closes, so the click is queued beforehand. The
        // zero timer fires once the dialog's own event loop is running, and OK then ends it with
        // Accepted.
        QTimer::singleShot(0, ok, &QPushButton::click);
        EXPECT_EQ(about->exec(), QDialog::Accepted);
        app->ExitInstance();
        app.reset();
    }
}

// One round of the dialog test: the settings before it opens, the entry it should show, what the
// user does, and the number left in the file. Cancel is -2 because -1 is already a usable index,
// meaning no entry.
struct LanguageDialogCase {
    const char* config;
    int selected; // index, -1 none
    int choose;   // index chosen before OK; -2: Cancel
    int stored;   // "Language" afterwards
};

// The program is started once, in English, and only the settings file changes between rounds. The
// dialog's selection therefore follows the file while its texts stay English. In the first row
// Language=1 selects index 0; choosing index 1, whose data is 2, stores 2.
TEST_F(Startup, LanguageDialogShowsAndWritesTheChoice)
{
    writeConfig("[Config]\nLanguage=2\n");
    ASSERT_TRUE(start());
    const LanguageDialogCase cases[] = {
        {"[Config]\nLanguage=1\n", 0, 1, 2},
        {"[Config]\nLanguage=2\n", 1, 0, 1},
        {"[Config]\nLanguage=3\n", -1, -1, -1}, // nothing selected: OK writes -1
        {"[Config]\nLanguage=1\n", 0, -2, 1},   // Cancel writes nothing
    };
    for (const LanguageDialogCase& c : cases) {
        writeConfig(c.config);
        // Boxes add up over the rounds, so the count is taken anew each time and compared as a
        // difference.
        const size_t before = boxes.count();
        CAutolockRes guard;
        CLanguageChooseDialog dialog(app->configPath());
        ASSERT_TRUE(dialog.isBuilt());
        EXPECT_EQ(dialog.windowTitle(), QString("Language"));
        auto* label = qobject_cast<QLabel*>(qor::GetDlgItem(&dialog, 1010));
        EXPECT_EQ(label->text(), QString("Interface language:"));
        EXPECT_LE(label->sizeHint().width(), label->width()) << "the label was clipped";
        EXPECT_LE(label->sizeHint().height(), label->height());
        EXPECT_LE(label->geometry().right(), qor::GetDlgItem(&dialog, 1011)->geometry().left());
        EXPECT_EQ(qobject_cast<QPushButton*>(qor::GetDlgItem(&dialog, 1))->text(), QString("OK"));
        EXPECT_EQ(qobject_cast<QPushButton*>(qor::GetDlgItem(&dialog, 2))->text(), QString("Cancel"));
        auto* list = qobject_cast<QComboBox*>(qor::GetDlgItem(&dialog, 1011));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->count(), 2);
        EXPECT_EQ(list->itemText(0), QString("简体中文"));
        // Each entry carries its language number as item data: index 1 stands for language 2.
        // Index and language number are not the same thing.
        EXPECT_EQ(list->itemData(1).toInt(), 2);
        EXPECT_EQ(list->currentIndex(), c.selected) << c.config;
        if (c.choose == -2) {
            qobject_cast<QPushButton*>(qor::GetDlgItem(&dialog, 2))->click();
            EXPECT_EQ(boxes.count(), before);
        } else {
            list->setCurrentIndex(c.choose);
            qobject_cast<QPushButton*>(qor::GetDlgItem(&dialog, 1))->click();
            // click() runs the button's handler before it returns, so the box is already recorded
            // here. It is asserted because the next line takes the last box.
            ASSERT_EQ(boxes.count(), before + 1);
            const qor::testing::RecordedBox box = boxes.boxes().back();
            EXPECT_EQ(box.text, QString("The new language takes effect when the program starts again."));
            EXPECT_EQ(box.caption, QString("ActionStudio"));
            EXPECT_EQ(box.buttons, MB_OK);
            EXPECT_EQ(box.icon, MB_ICONINFORMATION);
        }
        // Here -5 tells a missing key from the -1 that OK stores when nothing is selected.
        EXPECT_EQ(ReadIniInt("Config", "Language", -5, configPath()), c.stored) << c.config;
    }
}

// This needs no running program: it reads the string table directly. The list of names is kept by
// hand, so a new text is covered only once its name is added here.
TEST(ShippedStrings, EveryNameHasBothLanguages)
{
    const char* names[] = {"AFX_IDS_APP_TITLE",
                           "AFX_IDS_IDLEMESSAGE",
                           "AFX_IDP_FAILED_TO_OPEN_DOC",
                           "AFX_IDP_FAILED_TO_CREATE_DOC",
                           "AFX_IDP_FAILED_TO_SAVE_DOC",
                           "IDS_CUSTOMIZE_MENU",
                           "IDS_CUSTOMIZE_TITLE",
                           "IDS_CUSTOMIZE_COMMAND",
                           "IDS_CUSTOMIZE_SHORTCUT",
                           "IDS_CUSTOMIZE_CLEAR",
                           "IDS_CUSTOMIZE_PAGE_KEYBOARD",
                           "IDS_CUSTOMIZE_PAGE_OPTIONS",
                           "IDS_CUSTOMIZE_PAGE_COMMANDS",
                           "IDS_CUSTOMIZE_TOOLBAR_GROUP",
                           "IDS_CUSTOMIZE_LARGE_ICONS",
                           "IDS_CUSTOMIZE_SCREEN_TIPS",
                           "IDS_CUSTOMIZE_TIP_SHORTCUTS",
                           "IDS_CUSTOMIZE_TEXT_LABEL",
                           "IDS_CUSTOMIZE_TEXT_BELOW",
                           "IDS_CUSTOMIZE_TEXT_BESIDE",
                           "IDS_CUSTOMIZE_ICONS_ONLY",
                           "IDS_CUSTOMIZE_TEXT_ONLY",
                           "IDS_CUSTOMIZE_CATEGORIES",
                           "IDS_CUSTOMIZE_COMMANDS",
                           "IDS_CUSTOMIZE_COMMANDS_HINT",
                           "IDS_CUSTOMIZE_RESET",
                           "IDS_CUSTOMIZE_RESET_ASK",
                           "IDS_CUSTOMIZE_ALL_COMMANDS",
                           "IDS_CUSTOMIZE_BUILTIN_MENUS",
                           "IDS_CUSTOMIZE_NEW_MENU",
                           "IDS_CUSTOMIZE_RENAME",
                           "IDS_CUSTOMIZE_DELETE",
                           "IDS_CUSTOMIZE_RENAME_TITLE",
                           "IDS_CUSTOMIZE_NAME",
                           "ID_MAINMENU_FILE",
                           "ID_MAINMENU_DEVICE",
                           "ID_MAINMENU_SYSTEM",
                           "ID_MAINMENU_VIEW",
                           "ID_MAINMENU_HELP",
                           "ID_MAINMENU_LOGIN",
                           "ID_FILE_NEW",
                           "ID_FILE_OPEN",
                           "ID_FILE_SAVE",
                           "ID_FILE_SAVE_AS",
                           "ID_APP_EXIT",
                           "ID_FILE_MRU_FILE1",
                           "ID_VIEW_STATUS_BAR",
                           "IDD_ABOUTBOX",
                           "IDS_ABOUT_VERSION",
                           "IDS_STRING_IF_VALUE_NOT_NUMBER",
                           "IDS_STRING_SWITCH_CASE_EXISTS",
                           "IDS_STRING_ROBOT_LOGIN_REFUSED",
                           "ID_DEVICE_CONNECT",
                           "ID_DEVICE_DISCONNECT",
                           "ID_DEVICE_PLAY",
                           "ID_SYSTEM_SETTING",
                           "ID_VIEW_TOOLBAR",
                           "ID_VIEW_SHOWPANEL",
                           "ID_APP_ABOUT",
                           "ID_MENU_LOGIN",
                           "ID_MENU_DOWNLOAD",
                           "ID_PANE_ACTION",
                           "ID_PANE_3D",
                           "ID_PANE_OUTPUT",
                           "ID_PANE_ONLINE",
                           "IDR_PANE_DIRECTIVE",
                           "IDR_PANE_ONLINE",
                           "IDR_PANE_3DVIEWS",
                           "IDR_PANE_INFO",
                           "IDS_STRING_CLOSE_PLAYING_TIP",
                           "IDS_STRING_CLOSE_SAVE_TIP",
                           "IDS_SURE_LANGUAGE",
                           "ID_TEXT_LANGUAGE",
                           "IDOK",
                           "IDCANCEL",
                           "IDS_SURE_CHS",
                           "IDS_SURE_ENG",
                           "IDS_SURE_RESTARTAPPLY"};
    const QString file = qor::programPath("Robot/strings.xml");
    for (int language : {1, 2}) {
        // One table is built per language from the same file. An entry that is present but empty
        // fails just like a missing one, and since EXPECT goes on after a failure, one run reports
        // every gap.
        CLanguageStringTable table(language, file);
        for (const char* name : names)
            EXPECT_FALSE(table.Lookup(name).isEmpty()) << name << " in language " << language;
    }
}

} // namespace
