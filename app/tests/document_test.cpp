// The document and the view in the program: Save and Open with the side folder, the working
// folders, the refusals and the save question, with the real action-editing component over fake
// editors.
#include "app/tests/document_fixture.h"

#include "app/side_folder.h"
#include "app/working_folders.h"
#include "common/testing/manual_clock.h"

#include <functional>

using frametest::FakeComponents;

namespace
{

// The tests put the fakes into a state, run a command of the program and compare the component's
// bytes, the document's path, the window title and the files on disk. Giving the fake chart
// another image stands for a user's edit. Answers for file dialogs and message boxes are queued
// before the command that asks for them. On Save, music goes from the program's Music folder to
// the folder beside the document, and on Open it comes back. Several later tests start no program
// and drive COrvelRobotView or qor::copyFolderTree directly.
class Document : public DocumentFixture
{
};

// The side folder is the document's path without its extension, so acts/walk.qor gives acts/walk.
// Saving lays Music over it: song.mp3 turns from "old song" into "new song", more/beat.wav arrives
// with its subfolder, and keep.txt, which Music does not have, stays.
TEST_F(Document, SaveWritesTheComponentsBytesAndCopiesMusicIntoTheSideFolder)
{
    ASSERT_TRUE(startProgram());
    chart()->image = qor::testing::chartWithBoxes(2);
    ASSERT_EQ(action()->IsModified(), 1);
    // The music is written after the program has started, because making the view empties Music.
    writeFile(program("Music/song.mp3"), "new song");
    writeFile(program("Music/more/beat.wav"), "beat");
    // The side folder exists: same names are replaced, the rest stays.
    writeFile(path("acts/walk/song.mp3"), "old song");
    writeFile(path("acts/walk/keep.txt"), "kept");

    fileDialogs.answer({path("acts/walk.qor")});
    ASSERT_TRUE(app->OnFileSaveAs());
    EXPECT_EQ(readFile(path("acts/walk.qor")), actionBytes());
    EXPECT_EQ(filesUnder(path("acts/walk")),
              (std::map<QString, QByteArray>{
                  {"song.mp3", "new song"}, {"more/beat.wav", "beat"}, {"keep.txt", "kept"}}));
    EXPECT_EQ(action()->IsModified(), 0);
    EXPECT_EQ(app->document()->GetPathName(), path("acts/walk.qor"));
    EXPECT_EQ(app->mainFrame()->windowTitle(), QString("walk.qor - ActionStudio"));
    ASSERT_EQ(fileDialogs.dialogs().size(), 1u);
    EXPECT_EQ(fileDialogs.dialogs()[0].options.filter, QString("QOR Files (*.qor)|*.qor||"));
    EXPECT_EQ(fileDialogs.dialogs()[0].options.defaultExtension, QString("qor"));
    EXPECT_EQ(fileDialogs.dialogs()[0].options.rememberAs, QString("Document"));
    // No temporary file is left beside the document.
    EXPECT_EQ(QDir(path("acts")).entryList(QDir::Files), QStringList({"walk.qor"}));

    // Save writes under the same name without asking.
    chart()->image = qor::testing::chartWithBoxes(3);
    // The chart has gone from two boxes to three, so the next comparison fails if this save leaves
    // the first save's bytes in the file.
    ASSERT_TRUE(app->OnFileSave());
    EXPECT_EQ(readFile(path("acts/walk.qor")), actionBytes());
    EXPECT_EQ(fileDialogs.dialogs().size(), 1u);
}

TEST_F(Document, OpenEmptiesTheWorkingFoldersAndFillsMusicFromTheSideFolder)
{
    ASSERT_TRUE(startProgram());
    const QByteArray doc = richDocument();
    writeFile(path("acts/walk.qor"), doc);
    writeFile(path("acts/walk/song.mp3"), "song");
    writeFile(path("acts/walk/sub/drum.wav"), "drum");
    // Leftovers of an earlier action, in the three places that opening a document has to clear.
    writeFile(program("Music/stale.mp3"), "stale");
    writeFile(program("Robot/ActionList/Motion1/Group1/Frame1.bmp"), "frame");
    writeFile(program("actlib/InstalledApk.xml"), "<apps/>");
    writeFile(program("actlib/downloadedinfo.xml"), "<list/>");

    ASSERT_TRUE(app->OpenDocumentFile(path("acts/walk.qor")));
    EXPECT_EQ(actionBytes(), doc);
    EXPECT_EQ(action()->IsModified(), 0);
    EXPECT_EQ(filesUnder(program("Music")),
              (std::map<QString, QByteArray>{{"song.mp3", "song"}, {"sub/drum.wav", "drum"}}));
    EXPECT_TRUE(QDir(program("Robot/ActionList")).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot));
    // The contents go but the ActionList folder itself stays. In actlib the clearing is by name:
    // InstalledApk.xml goes and downloadedinfo.xml beside it is kept.
    EXPECT_TRUE(QFileInfo::exists(program("Robot/ActionList")));
    EXPECT_FALSE(QFileInfo::exists(program("actlib/InstalledApk.xml")));
    EXPECT_TRUE(QFileInfo::exists(program("actlib/downloadedinfo.xml")));
    EXPECT_EQ(app->document()->GetPathName(), path("acts/walk.qor"));
    EXPECT_EQ(app->recentFiles().files().value(0), path("acts/walk.qor"));
}

// Counts how many editors one command makes. A command that built the component twice would still
// show the right document, so the bytes alone cannot tell.
TEST_F(Document, NewAndOpenMakeTheEditorsOnce_TheyWereMadeThriceAndTwice)
{
    ASSERT_TRUE(startProgram());
    writeFile(path("acts/walk.qor"), richDocument());
    const auto made = [this] { return std::pair(editors.log.eventEditorsMade, editors.log.chartsMade); };
    // An event editor and, with it, its handler's chart editor; the chart editor.
    const auto once = [](std::pair<int, int> before) {
        // From counts of (1, 2) one rebuild must lead to exactly (2, 4): one event editor, and two
        // charts, since the event editor brings a chart of its own.
        return std::pair(before.first + 1, before.second + 2);
    };

    auto before = made();
    ASSERT_TRUE(app->OpenDocumentFile(path("acts/walk.qor")));
    EXPECT_EQ(made(), once(before));
    EXPECT_EQ(actionBytes(), richDocument());
    EXPECT_EQ(action()->IsModified(), 0);

    // The counts run on through the whole test, so they are read again before New.
    before = made();
    ASSERT_TRUE(app->OnFileNew());
    EXPECT_EQ(made(), once(before));
    EXPECT_EQ(actionBytes(),
              qor::actiondoc::write(qor::actiondoc::emptyChartImage(), qor::actiondoc::emptyEventsImage()));
    EXPECT_EQ(action()->IsModified(), 0);
}

TEST_F(Document, AChartWithBoxesAndBothHandlersComesBackTheSameInANewProgram)
{
    ASSERT_TRUE(startProgram());
    chart()->image = qor::testing::chartWithBoxes(3);
    events()->image = qor::testing::eventsWith({0, 1}, qor::testing::chartWithBoxes(2));
    const QByteArray saved = actionBytes();
    ASSERT_TRUE(QDir().mkpath(path("acts")));
    fileDialogs.answer({path("acts/both.qor")});
    ASSERT_TRUE(app->OnFileSaveAs());
    // The first program has to be gone completely before the second starts: window closed,
    // ExitInstance run, object deleted. The action was just saved, so no answer to a save question
    // is queued here.
    ASSERT_TRUE(app->mainFrame()->close());
    app->ExitInstance();
    app.reset();

    ASSERT_TRUE(start({path("acts/both.qor")}));
    EXPECT_EQ(actionBytes(), saved);
    EXPECT_EQ(readFile(path("acts/both.qor")), saved);
    // Checks the chart inside the new component too, so that the equal bytes above are known to
    // come from the loaded boxes.
    EXPECT_EQ(chart()->image, qor::testing::chartWithBoxes(3));
    EXPECT_EQ(action()->IsModified(), 0);
}

// For songs.old/walk.qor the side folder is songs.old/walk. Cutting the whole path at its first
// dot would give songs, which must not appear.
TEST_F(Document, TheSideFolderLosesOnlyTheFileNamesExtension)
{
    ASSERT_TRUE(startProgram());
    writeFile(program("Music/a.mp3"), "a");
    ASSERT_TRUE(QDir().mkpath(path("songs.old")) && QDir().mkpath(path("plain")));
    fileDialogs.answer({path("songs.old/walk.qor")});
    ASSERT_TRUE(app->OnFileSaveAs());
    EXPECT_EQ(readFile(path("songs.old/walk/a.mp3")), QByteArray("a"));
    EXPECT_FALSE(QFileInfo::exists(path("songs")));

    // A document without an extension (named on the command line, say): no side folder either way.
    writeFile(path("plain/walk"), richDocument());
    // Without an extension the side folder's path would be that of the document file itself, so
    // none is used. Music is still emptied on opening: a.mp3 from the first half of the test is
    // gone.
    ASSERT_TRUE(app->OpenDocumentFile(path("plain/walk")));
    EXPECT_TRUE(QDir(program("Music")).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot));
    // Gives the save something to copy. The listing at the end shows that b.mp3 went nowhere and
    // that walk is still a plain file.
    writeFile(program("Music/b.mp3"), "b");
    chart()->image = qor::testing::chartWithBoxes(1);
    ASSERT_TRUE(app->OnFileSave());
    EXPECT_EQ(readFile(path("plain/walk")), actionBytes());
    EXPECT_EQ(QDir(path("plain")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList({"walk"}));
}

// Each target fails for a different reason: its parent is a file, so no folder can be made there;
// the target itself is a folder; or the component hands over no bytes. The last one aims at an
// existing file, whose old bytes must survive.
TEST_F(Document, AFailedSaveKeepsTheOldFileAndTheActionModified)
{
    ASSERT_TRUE(startProgram());
    writeFile(path("acts/walk.qor"), "old bytes");
    writeFile(path("afile"), "a file");
    ASSERT_TRUE(QDir().mkpath(path("folder.qor")));
    chart()->image = qor::testing::chartWithBoxes(1);

    struct Case {
        const char* what;
        QString target;
        bool noBytes;
    };
    const Case cases[] = {
        {"folder is a file", path("afile/walk.qor"), false},
        {"target is a folder", path("folder.qor"), false},
        {"no bytes from the component", path("acts/walk.qor"), true},
    };
    for (const Case& c : cases) {
        editors.log.chartGivesNoBytes = c.noBytes;
        // Counting from here shows that one failed save raises exactly one message.
        const size_t before = boxes.count();
        fileDialogs.answer({c.target});
        EXPECT_FALSE(app->OnFileSaveAs()) << c.what;
        ASSERT_EQ(boxes.count(), before + 1) << c.what;
        const QString text = boxes.boxes().back().text;
        EXPECT_TRUE(text.startsWith("Failed to save document.")) << c.what;
        EXPECT_TRUE(text.contains(QDir::toNativeSeparators(c.target))) << c.what;
        // Cleared before the checks, so that they and the next case work with a chart that gives
        // its bytes again.
        editors.log.chartGivesNoBytes = false;
        EXPECT_EQ(action()->IsModified(), 1) << c.what;
        EXPECT_EQ(readFile(path("acts/walk.qor")), QByteArray("old bytes")) << c.what;
        EXPECT_EQ(readFile(path("afile")), QByteArray("a file")) << c.what;
        // A failed Save As must not adopt the chosen name, or the next Save would go to that
        // target without asking.
        EXPECT_TRUE(app->document()->GetPathName().isEmpty()) << c.what;
    }
    EXPECT_EQ(QDir(path("acts")).entryList(QDir::Files), QStringList({"walk.qor"}));
}

// A file is checked before anything of the current action is given up. The action here is
// modified, yet each bad file raises a single box, the failure message, so the refusal comes
// before the save question.
TEST_F(Document, ARefusedFileLeavesTheActionItsPathAndTheWorkingFolders)
{
    ASSERT_TRUE(startProgram());
    writeFile(path("acts/good.qor"), richDocument());
    ASSERT_TRUE(app->OpenDocumentFile(path("acts/good.qor")));
    chart()->image = qor::testing::chartWithBoxes(4);
    writeFile(program("Music/song.mp3"), "song");
    writeFile(program("Robot/ActionList/Motion1/Frame1.bmp"), "frame");
    writeFile(program("actlib/InstalledApk.xml"), "<apps/>");
    // A QPointer turns null when its widget is deleted, so equality later proves that the same
    // component window is still alive, not a new one at the same address.
    const QPointer<QWidget> before = action()->GetWnd();
    const QByteArray shown = actionBytes();

    // Both copies start as a valid document and differ from it in one byte: byte 0 belongs to the
    // stated length, byte 4 to the tag. The last two cases have a sound outer form around a chart
    // or events part that cannot be read, so the check has to look into the parts as well.
    QByteArray lying = richDocument();
    lying[0] = char(lying[0] + 1);
    QByteArray tagged = richDocument();
    tagged[4] = 'q';
    const std::pair<const char*, QByteArray> cases[] = {
        {"short", "QACT"},
        {"lying length", lying},
        {"wrong tag", tagged},
        {"refused chart", qor::actiondoc::write("chart?", qor::actiondoc::emptyEventsImage())},
        {"refused events", qor::actiondoc::write(qor::actiondoc::emptyChartImage(), "events")},
    };
    for (const auto& [what, bytes] : cases) {
        writeFile(path("acts/bad.qor"), bytes);
        const size_t boxesBefore = boxes.count();
        EXPECT_FALSE(app->OpenDocumentFile(path("acts/bad.qor"))) << what;
        ASSERT_EQ(boxes.count(), boxesBefore + 1) << what;
        EXPECT_TRUE(boxes.boxes().back().text.startsWith("Failed to open document.")) << what;
        EXPECT_EQ(action()->GetWnd(), before) << what;
        EXPECT_EQ(actionBytes(), shown) << what;
        EXPECT_EQ(app->document()->GetPathName(), path("acts/good.qor")) << what;
        EXPECT_EQ(readFile(program("Music/song.mp3")), QByteArray("song")) << what;
        EXPECT_TRUE(QFileInfo::exists(program("Robot/ActionList/Motion1/Frame1.bmp"))) << what;
        EXPECT_TRUE(QFileInfo::exists(program("actlib/InstalledApk.xml"))) << what;
    }
    // A missing file: the same.
    EXPECT_FALSE(app->OpenDocumentFile(path("acts/none.qor")));
    EXPECT_EQ(action()->GetWnd(), before);
}

// Here the bytes pass the check and the fake chart then refuses them once while loading. By that
// time the old action has been given up, so the program ends with a fresh untitled one instead of
// going back to good.qor.
TEST_F(Document, AFileTheComponentRefusesAfterTheCheckLeavesANewUntitledAction)
{
    ASSERT_TRUE(startProgram());
    writeFile(path("acts/good.qor"), richDocument());
    writeFile(path("acts/other.qor"),
              qor::actiondoc::write(qor::testing::chartWithBoxes(5), qor::actiondoc::emptyEventsImage()));
    ASSERT_TRUE(app->OpenDocumentFile(path("acts/good.qor")));
    editors.log.chartRefusals = 1;
    const size_t before = boxes.count();
    EXPECT_FALSE(app->OpenDocumentFile(path("acts/other.qor")));
    ASSERT_EQ(boxes.count(), before + 1);
    EXPECT_TRUE(boxes.boxes().back().text.startsWith("Failed to open document."));
    // If the path were still acts/good.qor, a plain Save would write the new, empty action over
    // that file.
    EXPECT_TRUE(app->document()->GetPathName().isEmpty());
    EXPECT_EQ(app->mainFrame()->windowTitle(), QString("Project - ActionStudio"));
    // Save asks for a name: the file of the action that went is not overwritten.
    fileDialogs.cancel();
    EXPECT_FALSE(app->OnFileSave());
    EXPECT_EQ(readFile(path("acts/good.qor")), richDocument());
}

// Playing counts in either place: first the main chart plays and New is refused, then the chart
// inside the event editor plays and Open is refused.
TEST_F(Document, NewAndOpenWhilePlayingAreRefusedWithThePlayingText)
{
    ASSERT_TRUE(startProgram());
    writeFile(path("acts/walk.qor"), richDocument());
    // Gives the document a name, so that the path check at the end can tell a kept document from
    // an untitled one.
    fileDialogs.answer({path("acts/first.qor")});
    ASSERT_TRUE(app->OnFileSaveAs());
    const QPointer<QWidget> before = action()->GetWnd();
    chart()->playing = true;

    boxes.expect(IDOK, "An action is playing. Stop it before closing the program.");
    EXPECT_FALSE(app->OnFileNew());
    events()->chart()->playing = true;
    chart()->playing = false;
    boxes.expect(IDOK, "An action is playing. Stop it before closing the program.");
    EXPECT_FALSE(app->OpenDocumentFile(path("acts/walk.qor")));
    EXPECT_EQ(boxes.count(), 2u);
    EXPECT_EQ(action()->GetWnd(), before);
    EXPECT_EQ(app->document()->GetPathName(), path("acts/first.qor"));
}

// Goes through the three answers in turn. Cancel and a failed save leave the component, its path
// and its changes alone; a save that works, or No, lets the command go on.
TEST_F(Document, TheSaveQuestionOfNewAndOpen)
{
    ASSERT_TRUE(startProgram());
    writeFile(path("acts/walk.qor"), richDocument());
    fileDialogs.answer({path("acts/mine.qor")});
    ASSERT_TRUE(app->OnFileSaveAs());
    chart()->image = qor::testing::chartWithBoxes(2);
    const QPointer<QWidget> before = action()->GetWnd();

    // Cancel: the same component, the same document.
    boxes.expect(IDCANCEL, "The action has changed. Save it?");
    EXPECT_FALSE(app->OnFileNew());
    boxes.expect(IDCANCEL, "The action has changed. Save it?");
    EXPECT_FALSE(app->OpenDocumentFile(path("acts/walk.qor")));
    EXPECT_EQ(action()->GetWnd(), before);
    EXPECT_EQ(app->document()->GetPathName(), path("acts/mine.qor"));
    EXPECT_EQ(boxes.boxes().back().buttons, MB_YESNOCANCEL);
    EXPECT_EQ(boxes.boxes().back().icon, MB_ICONINFORMATION);

    // Yes with a save that fails (a folder stands where the document was): nothing goes on.
    ASSERT_TRUE(QFile::remove(path("acts/mine.qor")) && QDir().mkpath(path("acts/mine.qor")));
    const std::pair<const char*, std::function<bool()>> commands[] = {
        {"New", [&] { return app->OnFileNew(); }},
        {"Open", [&] { return app->OpenDocumentFile(path("acts/walk.qor")); }},
    };
    for (const auto& [what, command] : commands) {
        // Two boxes are due, in this order: the save question answered with Yes, then the message
        // of the save that fails.
        boxes.expect(IDYES);
        boxes.expect(IDOK); // the failed save's message
        EXPECT_FALSE(command()) << what;
        EXPECT_EQ(action()->GetWnd(), before) << what;
        EXPECT_TRUE(boxes.boxes().back().text.startsWith("Failed to save document.")) << what;
        EXPECT_EQ(action()->IsModified(), 1) << what;
        EXPECT_EQ(app->document()->GetPathName(), path("acts/mine.qor")) << what;
    }
    ASSERT_TRUE(QDir(path("acts/mine.qor")).removeRecursively());

    // Yes with a save that works: saved, then opened.
    const QByteArray edited = actionBytes();
    boxes.expect(IDYES);
    ASSERT_TRUE(app->OpenDocumentFile(path("acts/walk.qor")));
    EXPECT_EQ(readFile(path("acts/mine.qor")), edited);
    EXPECT_EQ(actionBytes(), richDocument());
    // The window of the old component has been deleted, so Open did replace it.
    EXPECT_TRUE(before.isNull());

    // No: thrown away, a new untitled action.
    chart()->image = qor::testing::chartWithBoxes(1);
    boxes.expect(IDNO);
    ASSERT_TRUE(app->OnFileNew());
    EXPECT_EQ(action()->IsModified(), 0);
    EXPECT_TRUE(app->document()->GetPathName().isEmpty());
    EXPECT_EQ(app->mainFrame()->windowTitle(), QString("Project - ActionStudio"));
}

// The file on disk first holds the empty chart and gets the two boxes through the save question.
// Open must load what the file holds after that save; bytes read before the question would bring
// the empty chart back.
TEST_F(Document, OpeningTheOwnFileAfterSavingItLoadsWhatWasJustSaved)
{
    ASSERT_TRUE(startProgram());
    ASSERT_TRUE(QDir().mkpath(path("acts")));
    fileDialogs.answer({path("acts/mine.qor")});
    ASSERT_TRUE(app->OnFileSaveAs());
    chart()->image = qor::testing::chartWithBoxes(2);
    const QByteArray edited = actionBytes();
    boxes.expect(IDYES);
    ASSERT_TRUE(app->OpenDocumentFile(path("acts/mine.qor")));
    EXPECT_EQ(actionBytes(), edited);
}

TEST_F(Document, TheComponentHasTheSessionAtOnceAndTheViewAndTreeAfter300Ms)
{
    // No panes: the 3D view and the tree are made by hand before the hand-over time.
    qor::testing::ManualClock clock;
    // The view is built by hand around its own FrameComponents, with no program running, so the
    // test decides when each pane is made and when time passes.
    FrameComponents components(fakes.factories());
    QWidget frame;
    COrvelRobotView view(&frame, components, CreateRobotAction);
    frame.show();
    view.resize(400, 300);
    view.show();
    view.create();
    auto* host = static_cast<qor::RobotActionHost*>(view.action());
    ASSERT_NE(host, nullptr);
    auto* fakeChart = static_cast<qor::testing::FakeFlowControl*>(host->chartEditor());
    ASSERT_NE(components.session(), nullptr);
    EXPECT_EQ(fakeChart->session, components.session());
    EXPECT_EQ(view.action()->GetWnd()->geometry(), QRect(0, 0, 400, 300));
    view.resize(500, 320);
    EXPECT_EQ(view.action()->GetWnd()->geometry(), QRect(0, 0, 500, 320));

    // No made handler is set in this test, so the view is not told about the new panes and the
    // timer alone can hand them over.
    components.paneWindow(4000, &frame);
    components.paneWindow(101, &frame);
    // The limit is exact: at 299 ms the component has neither object, and one more millisecond
    // makes 300 and brings both.
    clock.advance(299);
    EXPECT_EQ(fakeChart->view3d, nullptr);
    EXPECT_EQ(host->tree(), nullptr);
    clock.advance(1);
    EXPECT_EQ(fakeChart->view3d, components.view3d());
    EXPECT_EQ(host->tree(), components.tree());
    // Timer 100 fires once.
    fakeChart->view3d = nullptr;
    // The pointer was cleared so that a second hand-over would show. 1000 ms would hold three more
    // rounds of 300 ms if the timer repeated.
    clock.advance(1000);
    EXPECT_EQ(fakeChart->view3d, nullptr);
}

TEST_F(Document, A3dViewMadeAfterTheHandOverTimeStillReachesTheComponent)
{
    qor::testing::ManualClock clock;
    FrameComponents components(fakes.factories());
    QWidget frame;
    COrvelRobotView view(&frame, components, CreateRobotAction);
    // With this handler the view hears of each object as it is made. That is why the tree is
    // expected at the component just below, before the clock has moved.
    components.setMadeHandler([&] { view.frameComponentsMade(); });
    view.create();
    auto* host = static_cast<qor::RobotActionHost*>(view.action());
    auto* fakeChart = static_cast<qor::testing::FakeFlowControl*>(host->chartEditor());
    components.paneWindow(4000, &frame);
    EXPECT_EQ(host->tree(), components.tree());
    // The hand-over time passes while there is no 3D view yet, so the timer has none to give.
    clock.advance(300);
    EXPECT_EQ(fakeChart->view3d, nullptr);
    // The 3D pane shown later: the component gets the view as it is made.
    components.paneWindow(101, &frame);
    EXPECT_EQ(fakeChart->view3d, components.view3d());
    // And a component made on New gets both after its own 300 ms.
    view.RecreateRobotAction();
    // Recreation ends the old component and its editors, so both pointers have to be fetched again
    // before use.
    host = static_cast<qor::RobotActionHost*>(view.action());
    fakeChart = static_cast<qor::testing::FakeFlowControl*>(host->chartEditor());
    EXPECT_EQ(fakeChart->view3d, nullptr);
    clock.advance(300);
    EXPECT_EQ(fakeChart->view3d, components.view3d());
    EXPECT_EQ(host->tree(), components.tree());
}

// The links point to a folder outside the program folder. Emptying must remove the link itself;
// going through it would delete precious.mp3.
TEST_F(Document, RecreationEmptiesTheWorkingFoldersWithoutFollowingLinks)
{
    FrameComponents components(fakes.factories());
    writeFile(program("Music/song.mp3"), "song");
    writeFile(path("outside/precious.mp3"), "precious");
    ASSERT_TRUE(QFile::link(path("outside"), program("Music/linked")));
    ASSERT_TRUE(QDir().mkpath(program("Robot/ActionList")));
    ASSERT_TRUE(QFile::link(path("outside"), program("Robot/ActionList/linked")));
    writeFile(program("Robot/ActionList/Motion1/Group1/Frame1.bmp"), "frame");
    writeFile(program("actlib/InstalledApk.xml"), "<apps/>");

    QWidget frame;
    // Made: "Music" is emptied at once.
    COrvelRobotView view(&frame, components, CreateRobotAction);
    // QDir::System makes the listing include links whose target is gone, so a link left behind
    // would be noticed. ActionList is still full at this point, as it is emptied in create().
    EXPECT_TRUE(QDir(program("Music")).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System));
    EXPECT_TRUE(QFileInfo::exists(program("Robot/ActionList/Motion1/Group1/Frame1.bmp")));
    view.create();
    EXPECT_TRUE(
        QDir(program("Robot/ActionList")).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System));
    EXPECT_FALSE(QFileInfo::exists(program("actlib/InstalledApk.xml")));
    EXPECT_EQ(readFile(path("outside/precious.mp3")), QByteArray("precious"));
}

TEST_F(Document, CopiesLeaveLinksOutAndReplaceLinksWhereTheyGo)
{
    writeFile(path("src/a.mp3"), "a");
    writeFile(path("outside/secret.txt"), "secret");
    ASSERT_TRUE(QFile::link(path("outside"), path("src/dirlink")));
    ASSERT_TRUE(QFile::link(path("outside/secret.txt"), path("src/filelink.txt")));
    // In the destination, a link where a file of the source goes.
    writeFile(path("dst/keep.txt"), "keep");
    ASSERT_TRUE(QFile::link(path("outside/secret.txt"), path("dst/a.mp3")));

    // The result 0 shows that links left out of the copy do not count as failures.
    EXPECT_EQ(qor::copyFolderTree(path("src"), path("dst")), 0);
    EXPECT_EQ(filesUnder(path("dst")), (std::map<QString, QByteArray>{{"a.mp3", "a"}, {"keep.txt", "keep"}}));
    // The link at the destination has to be replaced by a real file. Writing through it would put
    // "a" into secret.txt outside.
    EXPECT_FALSE(QFileInfo(path("dst/a.mp3")).isSymLink());
    EXPECT_EQ(readFile(path("outside/secret.txt")), QByteArray("secret"));
    // A missing source copies nothing and makes nothing.
    EXPECT_EQ(qor::copyFolderTree(path("missing"), path("dst2")), 0);
    EXPECT_FALSE(QFileInfo::exists(path("dst2")));
}

// The destinations are the source in other spellings or places below it: with a trailing slash,
// through a link, through "..", and in a folder that does not exist yet. Comparing the path texts
// alone would miss some of them. Each is refused with the result 1.
TEST_F(Document, ACopyIntoItsOwnSourceOrBelowItCopiesNothing)
{
    writeFile(path("src/a.mp3"), "a");
    writeFile(path("src/sub/b.wav"), "b");
    ASSERT_TRUE(QFile::link(path("src"), path("srclink")));
    const std::map<QString, QByteArray> before = filesUnder(path("src"));
    for (const QString& destination : {path("src"), path("src/"), path("src/sub"), path("src/new/deeper"),
                                       path("srclink/sub"), path("src/../src")}) {
        EXPECT_EQ(qor::copyFolderTree(path("src"), destination), 1) << destination.toStdString();
        EXPECT_EQ(filesUnder(path("src")), before) << destination.toStdString();
    }
    // The refusal comes before any folder is made.
    EXPECT_FALSE(QFileInfo::exists(path("src/new")));
    // A folder beside it whose name starts the same is no part of it.
    EXPECT_EQ(qor::copyFolderTree(path("src"), path("src2")), 0);
    EXPECT_EQ(filesUnder(path("src2")), before);
}

// Music.qor in the program folder has Music itself as its side folder, and Music/inner.qor has
// Music/inner, which lies inside the source. Both copies are refused, yet the document is written,
// Save As succeeds and one box reports the music.
TEST_F(Document, SavingWhereTheSideFolderIsMusicOrInsideItKeepsTheMusic)
{
    ASSERT_TRUE(startProgram());
    writeFile(program("Music/song.mp3"), "song");
    writeFile(program("Music/sub/beat.wav"), "beat");
    chart()->image = qor::testing::chartWithBoxes(1);
    for (const QString& document : {program("Music.qor"), program("Music/inner.qor")}) {
        const size_t before = boxes.count();
        fileDialogs.answer({document});
        ASSERT_TRUE(app->OnFileSaveAs()) << document.toStdString();
        EXPECT_EQ(readFile(document), actionBytes());
        ASSERT_EQ(boxes.count(), before + 1);
        EXPECT_TRUE(boxes.boxes().back().text.startsWith("Some music files could not be copied"));
        // Replacing files of the same name in Music by themselves could lose them, so their
        // contents are checked after each save.
        EXPECT_EQ(readFile(program("Music/song.mp3")), QByteArray("song"));
        EXPECT_EQ(readFile(program("Music/sub/beat.wav")), QByteArray("beat"));
    }
    EXPECT_FALSE(QFileInfo::exists(program("Music/inner")));
}

} // namespace
