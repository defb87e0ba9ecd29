// The main frame's window-free rules: the service address, the pane widths, the saved command
// bars and shortcuts, the components' creation and the close sequence with recording fakes.
#include "app/close_sequence.h"
#include "app/command_bars.h"
#include "app/pane_layout.h"
#include "app/server_setting.h"
#include "common/testing/program_folder.h"
#include "frame_fakes.h"

#include <QFile>
#include <QWidget>

#include <gtest/gtest.h>

namespace
{

using namespace frametest;
using ::testing::NiceMock;
using ::testing::Return;

// Each test gets a temporary folder of its own, removed together with the fixture.
class ServerSetting : public ::testing::Test
{
protected:
    // Every call overwrites the same Config.ini, so a returned path refers to the latest text
    // only. The file is flushed and closed when f goes out of scope, before the caller reads it.
    QString config(const QByteArray& text)
    {
        QFile f(m_dir.filePath("Config.ini"));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return f.fileName();
    }
    QTemporaryDir m_dir;
};

TEST_F(ServerSetting, TrailingSlashMissingKeyAndEmptyValue)
{
    // A missing Server key falls back to the ActionLibrary host with port 8080, or to localhost
    // without a host. A key that is present but empty stays empty, even beside a host. Spaces and
    // quotes around the value are dropped, and a lone "/" loses its slash and ends up empty too.
    const std::pair<QByteArray, QString> cases[] = {
        {"[Config]\nServer=http://h:8080/\n", "http://h:8080"},
        {"[Config]\nServer=http://h:8080//\n", "http://h:8080/"}, // only one "/" goes
        {"[Config]\nServer=http://h:8080\n", "http://h:8080"},
        {"[Config]\nServer= \"http://q:1/\" \n", "http://q:1"},
        {"[Config]\nLanguage=1\n", "http://localhost:8080"},
        {"[Config]\nLanguage=1\n[ActionLibrary]\nHost=10.1.2.3\n", "http://10.1.2.3:8080"},
        {"[Config]\nServer=\n[ActionLibrary]\nHost=10.1.2.3\n", ""}, // refuses the frame
        {"[Config]\nServer=/\n", ""},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(qor::ReadServerSetting(config(text)), expected) << text.constData();
    // A file that does not exist reads like one without the key.
    EXPECT_EQ(qor::ReadServerSetting(m_dir.filePath("missing.ini")), QString("http://localhost:8080"));
}

TEST_F(ServerSetting, LongValueIsCutTo1023Characters)
{
    const QByteArray value = "http://h/" + QByteArray(2000, 'a');
    // The value has 9 + 2000 = 2009 characters; the first 1023 remain, the 9 of the prefix and
    // 1014 times "a".
    const QString read = qor::ReadServerSetting(config("[Config]\nServer=" + value + "\n"));
    EXPECT_EQ(read, QString::fromLatin1(value.left(1023)));
    // Cut just behind a "/": that one goes too.
    const QByteArray slash = QByteArray(1022, 'b') + "/tail";
    // The cut comes before the slash is removed: 1027 characters become 1023, the last of them the
    // "/", and without it 1022 are left. In the other order the result would end in "/".
    EXPECT_EQ(qor::ReadServerSetting(config("[Config]\nServer=" + slash + "\n")),
              QString::fromLatin1(slash.left(1022)));
}

TEST(PaneLayout, WidthsFollowTheScreen)
{
    // The expected narrow width is an eighth of the screen and the wide one 22.5 percent, both
    // rounded down: 1366 gives 170.75, so 170, and 307.35, so 307. A width of zero gives zero for
    // both.
    const struct {
        int screen, narrow, wide;
    } cases[] = {{1920, 240, 432}, {1280, 160, 288}, {1600, 200, 360}, {1366, 170, 307}, {0, 0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(qor::paneWidths(c.screen).narrow, c.narrow) << c.screen;
        EXPECT_EQ(qor::paneWidths(c.screen).wide, c.wide) << c.screen;
    }
}

TEST(PaneLayout, EachViewCommandTogglesItsPane)
{
    const std::pair<UINT, int> cases[] = {{32784, 4000}, {32786, 101}, {32788, 102}, {32813, 117}};
    for (const auto& [command, pane] : cases) {
        // Must be an ASSERT, since the next line dereferences the pointer.
        ASSERT_NE(qor::paneOfCommand(command), nullptr);
        EXPECT_EQ(qor::paneOfCommand(command)->id, pane);
    }
    // A command that belongs to no pane gets null, so callers have to test the result.
    EXPECT_EQ(qor::paneOfCommand(32780), nullptr);
}

TEST(CommandBars, StateRoundTripsAndGarbageIsRefused)
{
    qor::CommandBarsState state;
    state.toolbarVisible = false;
    // The empty string is a real entry, meaning that the command's key was taken away, and must
    // survive the round trip like the others.
    state.shortcuts = {{57600, ""}, {57601, "Ctrl+Shift+O"}, {32784, "F9"}};
    const QByteArray bytes = qor::encodeCommandBars(state);
    // Checked first because two of the bad inputs below are made from these bytes and prove little
    // unless the bytes themselves decode.
    ASSERT_EQ(qor::decodeCommandBars(bytes), state);

    // Nothing at all, plain text, one byte too few, one byte too many and a run of 0xff. The extra
    // byte shows that data left over at the end is refused as well.
    const QByteArray bad[] = {QByteArray(), QByteArray("garbage"), bytes.left(bytes.size() - 1),
                              bytes + QByteArray("x"), QByteArray(64, '\xff')};
    for (const QByteArray& b : bad)
        EXPECT_FALSE(qor::decodeCommandBars(b).has_value()) << b.toHex().constData();
}

TEST(CommandBars, ShortcutsStartFromTable80AndStayUnique)
{
    qor::CommandBarsState state;
    // With no customized shortcuts in the state, the result is the defaults alone.
    EXPECT_EQ(qor::effectiveShortcuts(state),
              (std::map<UINT, QString>{{57600, "Ctrl+N"}, {57601, "Ctrl+O"}, {57603, "Ctrl+S"}}));

    // A customized key taken by another command leaves the first one without it; an empty one
    // removes the accelerator.
    state.shortcuts = {{32780, "Ctrl+N"}, {57603, ""}};
    // 32780 takes Ctrl+N from 57600, and the empty entry removes Ctrl+S from 57603. Commands left
    // without a key do not appear in the result, so two of the four remain.
    EXPECT_EQ(qor::effectiveShortcuts(state),
              (std::map<UINT, QString>{{57601, "Ctrl+O"}, {32780, "Ctrl+N"}}));

    std::map<UINT, QString> map{{1, "F2"}, {2, "F3"}};
    // The loser keeps an entry with an empty string instead of being erased. Effective shortcuts
    // treat such an entry as a removed key, while a missing one would bring a default back.
    qor::assignShortcut(map, 2, "F2");
    EXPECT_EQ(map, (std::map<UINT, QString>{{1, ""}, {2, "F2"}}));
}

// The components of one frame, with a window standing for the frame.
class Components : public qor::testing::UiTest
{
protected:
    // The factories point into fakes, so fakes must be declared before components. Destruction
    // then runs the other way: components releases what is left while the fakes and their log
    // still exist.
    Components() : components(fakes.factories()) {}

    QWidget frame;
    FakeComponents fakes;
    FrameComponents components;
};

TEST_F(Components, CreationStartsEachComponentWithTheFramesSinks)
{
    // A made-up handle: the fakes only store it, and the test checks that the same value arrives
    // at both.
    const HWND window = reinterpret_cast<HWND>(0x1234);
    components.create(&frame, window);
    ASSERT_EQ(fakes.sessions.size(), 1u);
    EXPECT_EQ(components.session(), fakes.sessions[0].get());
    EXPECT_EQ(fakes.detectionInit.mode, kUsbDetectionInitMode);
    EXPECT_EQ(fakes.detectionInit.events, static_cast<IQORUsbAdbEvent*>(&components.events()));
    EXPECT_EQ(fakes.detectionInit.window, window);
    EXPECT_TRUE(components.detectionInitialised());
    EXPECT_EQ(fakes.discoveryStart.events, static_cast<IQORBroadcastEvent*>(&components.events()));
    EXPECT_EQ(fakes.discoveryStart.window, window);
    ASSERT_EQ(fakes.onlineInfos.size(), 1u);
    EXPECT_EQ(fakes.onlineInfos[0]->parent, &frame);
    EXPECT_EQ(fakes.onlineInfos[0]->events, static_cast<IShowOrvelInfoEvent*>(&components.events()));
    // Exactly one call, with false: the robot panel starts disabled, as no robot is connected yet.
    EXPECT_EQ(fakes.onlineInfos[0]->enabled, std::vector<bool>{false});
    // The 3D view and the tree wait for their panes.
    EXPECT_TRUE(fakes.views.empty());
    EXPECT_TRUE(fakes.trees.empty());
    EXPECT_FALSE(components.connected());
}

TEST_F(Components, ASessionMadeBeforeIsKeptAndFailedFactoriesLeaveGaps)
{
    // Made ahead of create, which must then keep this session; a second one would show in the size
    // of sessions below.
    CIQORSocketSession* made = components.ensureSession();
    FrameFactories none;
    // With default factories no component can be made. The accessors and panes then give null
    // instead of failing.
    FrameComponents empty(none);
    components.create(&frame, nullptr);
    EXPECT_EQ(components.session(), made);
    EXPECT_EQ(fakes.sessions.size(), 1u);

    empty.create(&frame, nullptr);
    EXPECT_EQ(empty.session(), nullptr);
    EXPECT_EQ(empty.paneWindow(qor::kPane3dView, &frame), nullptr);
    EXPECT_EQ(empty.paneWindow(qor::kPaneMotorPanel, &frame), nullptr);
    EXPECT_EQ(empty.paneWindow(qor::kPaneOnlineInfo, &frame), nullptr);
    EXPECT_EQ(empty.paneWindow(qor::kPaneTemplateTree, &frame), nullptr);
    // The hooks are empty as well: without an action there is nothing to ask, and without
    // components nothing to release, yet the close goes ahead.
    EXPECT_EQ(RunCloseSequence(empty, {}), CloseOutcome::GoAhead);
}

TEST_F(Components, MotorPanelComesOnlyWithThe3dView)
{
    components.create(&frame, nullptr);
    // The order matters: the view makes the motor panel in its own Create, so the panel is null
    // until the 3D pane has been asked for.
    EXPECT_EQ(components.paneWindow(qor::kPaneMotorPanel, &frame), nullptr);
    QWidget* view = components.paneWindow(qor::kPane3dView, &frame);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->objectName(), QString("3d view"));
    EXPECT_EQ(components.paneWindow(qor::kPaneMotorPanel, &frame)->objectName(), QString("motor panel"));
    // Shown again: the same view.
    EXPECT_EQ(components.paneWindow(qor::kPane3dView, &frame), view);
    EXPECT_EQ(fakes.views.size(), 1u);
    // Catches a second Create on the same object, which the number of views would not reveal.
    EXPECT_EQ(fakes.views[0]->creates, 1);
    EXPECT_EQ(fakes.views[0]->events(), static_cast<IQORRobot3dViewEvent*>(&components.events()));
    EXPECT_EQ(components.paneWindow(qor::kPaneTemplateTree, &frame)->objectName(), QString("tree"));
    EXPECT_EQ(components.paneWindow(qor::kPaneOnlineInfo, &frame)->objectName(), QString("onlineInfo"));
}

// One path through the close. The field saves matters only when the answer is IDYES, as the save
// hook is not called otherwise.
struct CloseCase {
    const char* name;
    int playing;
    int modified;
    int answer; // the save question's answer; 0 when none is asked
    bool saves; // what the save answers
    bool goesAhead;
    int saveCalls;
};

TEST_F(Components, CloseAsksAndRefusesAsTheActionNeeds)
{
    const QString playingTip = language_loadstringa("IDS_STRING_CLOSE_PLAYING_TIP");
    const QString saveTip = language_loadstringa("IDS_STRING_CLOSE_SAVE_TIP");
    // The "playing" row is also modified: playing is tested first and refuses at once, so the save
    // question never appears. With Yes, the result of the save decides whether the close goes
    // ahead.
    const CloseCase cases[] = {
        {"unchanged", 0, 0, 0, true, true, 0},
        {"playing", 1, 1, 0, true, false, 0},
        {"modified, No", 0, 1, IDNO, true, true, 0},
        {"modified, Cancel", 0, 1, IDCANCEL, true, false, 0},
        {"modified, Yes, saved", 0, 1, IDYES, true, true, 1},
        {"modified, Yes, save failed", 0, 1, IDYES, false, false, 1},
    };
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // New fakes for each row, hiding the fixture's own: a finished close cannot be repeated on
        // the same components, and the log has to start empty.
        FakeComponents fakes;
        FrameComponents frameComponents(fakes.factories());
        frameComponents.create(&frame, nullptr);
        NiceMock<qor::testing::MockIRobotAction> action;
        ON_CALL(action, IsPlaying()).WillByDefault(Return(c.playing));
        ON_CALL(action, IsModified()).WillByDefault(Return(c.modified));
        int saves = 0, logOuts = 0;
        // The comma expression counts the call and then returns the row's answer.
        CloseHooks hooks{&action, [&] { return ++saves, c.saves; }, [&] { ++logOuts; }};
        if (c.playing)
            boxes.expect(IDOK, playingTip);
        else if (c.answer)
            boxes.expect(c.answer, saveTip);
        // The box record runs on through all rows, so only the difference belongs to this one.
        const size_t before = boxes.count();

        const CloseOutcome outcome = RunCloseSequence(frameComponents, hooks);
        EXPECT_EQ(outcome, c.goesAhead ? CloseOutcome::GoAhead : CloseOutcome::Refused);
        EXPECT_EQ(boxes.count() - before, (c.playing || c.answer) ? 1u : 0u);
        if (c.playing) EXPECT_EQ(boxes.boxes().back().buttons, MB_OK);
        if (c.answer) {
            EXPECT_EQ(boxes.boxes().back().buttons, MB_YESNOCANCEL);
            EXPECT_EQ(boxes.boxes().back().icon, MB_ICONINFORMATION);
        }
        EXPECT_EQ(saves, c.saveCalls);
        // Only a close that goes ahead logs out and releases; a refused one lets the monitor run.
        EXPECT_EQ(logOuts, c.goesAhead ? 1 : 0);
        EXPECT_EQ(frameComponents.monitorRunning(), !c.goesAhead);
        EXPECT_EQ(frameComponents.closing(), c.goesAhead);
        // A refused close must not have released anything, not even the first component in the
        // order.
        EXPECT_EQ(fakes.log.empty(), !c.goesAhead);
        // A refusal is not final: the same components accept another attempt. The counters were
        // checked above, since this second close logs out again.
        if (!c.goesAhead) {
            // A later close that the action allows goes ahead.
            ON_CALL(action, IsPlaying()).WillByDefault(Return(0));
            // The latest ON_CALL wins, so these replace the row's values.
            ON_CALL(action, IsModified()).WillByDefault(Return(0));
            EXPECT_EQ(RunCloseSequence(frameComponents, hooks), CloseOutcome::GoAhead);
        }
    }
}

TEST_F(Components, GoAheadReleasesInOrderAfterTheActionDropsTheSession)
{
    components.create(&frame, nullptr);
    // The view, the tree and the login are made on request only; without these three calls they
    // would be absent from the release log.
    components.paneWindow(qor::kPane3dView, &frame);
    components.paneWindow(qor::kPaneTemplateTree, &frame);
    components.ensureLogin();
    NiceMock<qor::testing::MockIRobotAction> action;
    // Writes into the same log as the fakes, which makes its place among the releases visible.
    // WillOnce also fails the test if the second close below calls it again.
    EXPECT_CALL(action, SetRobotSession(nullptr)).WillOnce([&] {
        fakes.log.push_back("action drops session");
    });

    EXPECT_EQ(RunCloseSequence(components, {&action, {}, {}}), CloseOutcome::GoAhead);
    // The action lets go of the session before the session is released, so it is not left with a
    // released one. Discovery ends before the session too.
    EXPECT_EQ(fakes.log, (ReleaseLog{"action drops session", "discovery", "session", "view3d", "onlineInfo",
                                     "detection", "tree", "login"}));
    EXPECT_EQ(components.session(), nullptr);
    EXPECT_EQ(components.view3d(), nullptr);
    EXPECT_EQ(components.login(), nullptr);
    // Closed once: nothing more happens.
    EXPECT_EQ(RunCloseSequence(components, {&action, {}, {}}), CloseOutcome::Ignored);
    // One entry from the action and seven releases, the same as after the first close.
    EXPECT_EQ(fakes.log.size(), 8u);
}

TEST_F(Components, ACloseRequestedDuringTheQuestionIsIgnored)
{
    components.create(&frame, nullptr);
    NiceMock<qor::testing::MockIRobotAction> action;
    // Starts with a value the nested close must not return, so the last check also fails if the
    // nested call never happens.
    CloseOutcome inner = CloseOutcome::GoAhead;
    // Exactly one call: the nested close has to give up before it asks the action anything.
    EXPECT_CALL(action, IsPlaying()).WillOnce(Return(0));
    // Stands for a close request that arrives while the first close is still asking, and so runs
    // the sequence inside itself.
    EXPECT_CALL(action, IsModified()).WillOnce([&] {
        inner = RunCloseSequence(components, {&action, {}, {}});
        return 0;
    });
    EXPECT_EQ(RunCloseSequence(components, {&action, {}, {}}), CloseOutcome::GoAhead);
    EXPECT_EQ(inner, CloseOutcome::Ignored);
}

TEST_F(Components, ComponentsLeftAtTheEndAreReleasedInTheCloseOrder)
{
    {
        // The inner scope ends this object without a close sequence, so its destructor does the
        // releasing before the log is read. The fixture's own components were never created and
        // add no entries.
        FrameComponents ending(fakes.factories());
        ending.create(&frame, nullptr);
        ending.paneWindow(qor::kPane3dView, &frame);
    }
    // The tree and the login were never asked for and are missing; the others keep the order of a
    // normal close.
    EXPECT_EQ(fakes.log, (ReleaseLog{"discovery", "session", "view3d", "onlineInfo", "detection"}));
}

} // namespace
