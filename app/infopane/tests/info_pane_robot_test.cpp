// The online-info pane in the main window, connected over the USB link's loopback address to the
// robot double on 127.0.0.N:6100 (discovery and the USB/ADB detection are fakes): sending an
// action with its side folder from the queue, exporting an action, a robot that names files it
// should not, firmware from the device information page, an abort on Disconnect.
#include "app/actionlist/action_list_dialog.h"
#include "app/connect/connect_dialog.h"
#include "app/connect/frame_connect.h"
#include "app/deviceinfo/device_info_dlg.h"
#include "app/deviceinfo/update_software_progress_dlg.h"
#include "app/infopane/file_sock_manage_thread.h"
#include "app/infopane/show_orvel_info_impl.h"
#include "app/listctrlex/list_ctrl_ex.h"
#include "app/pane_layout.h"
#include "app/transferqueue/download_list_dlg.h"
#include "app/hub/connection_hub.h"
#include "common/testing/fake_android_tool.h"
#include "common/testing/loopback.h"
#include "common/testing/loopback_ports.h"
#include "common/testing/manual_clock.h"
#include "common/testing/mock_main_program.h"
#include "common/testing/mock_robot_link.h"
#include "common/testing/program_folder.h"
#include "common/testing/when_modal.h"
#include "platform/ini.h"
#include "platform/message.h"
#include "uibase/language.h"
#include "robotsim_driver.h"
#include "session_fakes.h"
#include "app/tests/startup_fixture.h"

#include <QCryptographicHash>
#include <QDockWidget>
#include <QJsonArray>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

#include <map>
#include <thread>

using namespace infopane_testing;
using ::testing::_;
using ::testing::NiceMock;
using ::testing::Return;

namespace
{

// The tests drive the pane through its buttons and compare what the robot double recorded, what
// the queue rows show, how many sessions were opened and released, and what lies on disk. The
// fixture starts the double and hands fakes and counting wrappers to the program's factories; a
// test then sets the double's state, connects, and acts. Waiting is done by pumping messages on
// the test's own thread, because the window and its rows live there and would stand still in a
// blocking wait. The last test swaps the faked USB detection for the real one and goes through a
// lost link and a new login.
QString text(const char* name)
{
    return language_loadstringa(name);
}

// A file that cannot be opened reads as empty, so a missing file shows up as a mismatch against
// the expected bytes.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Lowercase hex text, the form in which the double's record is compared.
QString sha256(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// The double's bytes of a file of `size` in its "files" state.
QByteArray doubleBytes(int size)
{
    // The pattern repeats after 251 bytes, which is not a divisor of the usual block sizes: byte
    // 256 holds 5, not 0. A block written twice or at the wrong offset therefore changes the
    // content even when the length is right.
    QByteArray bytes(size, 0);
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i % 251);
    return bytes;
}

// Only the keys in `match` are compared, so an entry may carry more fields, and an empty `match`
// fits every entry. A key the entry lacks reads as undefined and does not fit.
bool matches(const QJsonObject& entry, const QJsonObject& match)
{
    for (auto it = match.begin(); it != match.end(); ++it)
        if (entry.value(it.key()) != it.value()) return false;
    return true;
}

// The rows' state texts as the user saw them change, by file name.
class RowHistory
{
public:
    // Nothing is read at construction; the history begins with the first change after it. It has
    // to be made before the files are added, or the waiting state would be missed.
    explicit RowHistory(CDownloadListDlg* queue) : m_list(queue->list())
    {
        QObject::connect(m_list->model(), &QAbstractItemModel::dataChanged, m_list, [this] { look(); });
        QObject::connect(m_list->model(), &QAbstractItemModel::rowsInserted, m_list, [this] { look(); });
    }
    // A name that never had a row gives an empty list, which then fails the comparison with the
    // expected states.
    const std::vector<QString>& of(const QString& name) { return m_states[name]; }

private:
    // Each signal leads to a scan of the whole list, so it does not matter which cell changed.
    // States are kept by name, which holds even if a row moves, but two rows of one name would
    // share a history.
    void look()
    {
        for (int r = 0; r < m_list->GetItemCount(); ++r) {
            const QString name = m_list->GetItemText(r, CDownloadListDlg::kColName);
            const QString state = m_list->GetItemText(r, CDownloadListDlg::kColState);
            // A row is inserted before its state is written.
            if (name.isEmpty() || state.isEmpty()) continue;
            // Progress and rate updates fire the same signal while the state text stays the same.
            // Storing only a differing text turns waiting, transferring, transferring, done into
            // three entries.
            auto& seen = m_states[name];
            if (seen.empty() || seen.back() != state) seen.push_back(state);
        }
    }
    ListCtrlEx::CListCtrlEx* m_list;
    std::map<QString, std::vector<QString>> m_states;
};

// `pane` is null until the program calls the online-info factory, and `frame` until
// `startAndConnect` sets it, so the helpers that use them work only after that call.
class PaneAgainstRobot : public StartupFixture
{
protected:
    void SetUp() override
    {
        StartupFixture::SetUp();
        // These defaults stand in for a plugged-in robot: each port forward succeeds and the
        // device state reads 1. Being nice mocks, they accept other calls silently.
        ON_CALL(detection, Forward(_, _)).WillByDefault(Return(kUsbResultOk));
        ON_CALL(detection, GetDeviceState()).WillByDefault(Return(1));
        // The port is fixed at 6100, so it is the address that has to be fresh to keep this double
        // apart from another one listening on the same machine.
        options.host = qor::testing::freshLoopbackAddress();
        options.port = 6100;
        options.state = {{"transfer_ports", "each"}};
        ASSERT_TRUE(sim.start(options)) << sim.lastError().toStdString();
        // The control connection uses the real session factory, so the login and the frames travel
        // over a real socket.
        factories.session = CreateQORSocketSession;
        // The program is handed the address of a fixture member, which the fixture keeps owning.
        // The same goes for the detection below.
        factories.discovery = [this](CIQORBroadcastSocket** out) {
            *out = &discovery;
            return true;
        };
        factories.detection = [this](IQORUsbDetection** out) {
            *out = &detection;
            return true;
        };
        // The real pane is built, but on counting session factories, and its pointer is kept so
        // that the tests can reach it.
        factories.onlineInfo = [this](IShowOrvelInfo** out) {
            pane = new CShowOrvelInfoImpl(sessions.factories());
            *out = pane;
            return true;
        };
        QFile source(QStringLiteral(QOR_SOURCE_CONFIG));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        writeConfig("[Config]\nLanguage=2\n" + source.readAll());
    }
    void TearDown() override
    {
        // The program is shut down first, while the double still answers; stopping the double
        // earlier would add a lost connection to the end of each test.
        StartupFixture::TearDown();
        sim.stop();
    }

    // Starts the program and connects to the double from the connect dialog, as the user does.
    void startAndConnect()
    {
        ASSERT_TRUE(start());
        frame = app->mainFrame();
        // The address and the presence of the robot have to be in place before the connect dialog
        // is used, since the double does not listen on the usual 127.0.0.1.
        frame->components().setLoopbackAddressForTesting(sim.host());
        frame->components().setRobotPresent(true);
        connectRobot();
        // The pane is docked in its pane.
        ASSERT_EQ(frame->pane(qor::kPaneOnlineInfo)->widget(), pane);
    }
    // Kept apart from the program start because a test can come back to it after a Disconnect. The
    // pane must be enabled as soon as the connection is reported.
    void connectRobot()
    {
        frame->connection().OnConnect();
        frame->connection().dialog()->button(CConnectDlg::IDC_CONNECT)->click();
        ASSERT_TRUE(qor::pumpingWait([&] { return frame->components().connected(); }, 20000));
        ASSERT_TRUE(pane->isEnabled());
    }

    // Waits, serving this thread's messages, until the double's record holds count entries
    // matching match; they come back in record order.
    QJsonArray waitRecord(const QJsonObject& match, int count = 1, int timeoutMs = 30000)
    {
        // This lives outside the wait, so after a timeout the caller still gets the matches found
        // so far. The timeout itself is not reported; callers check the size.
        QJsonArray found;
        qor::pumpingWait(
            [&] {
                // Each pass reads the whole record again, so the earlier matches have to go or
                // they would be counted twice.
                found = {};
                for (const auto& e : sim.record())
                    if (matches(e.toObject(), match)) found.append(e);
                return found.size() >= count;
            },
            timeoutMs);
        return found;
    }
    // A count of 0 is met at the first look, so this gives the number at this moment without
    // waiting. It can show that there were no more frames than expected, which a wait for "at
    // least" cannot.
    int framesOfType(int type) { return waitRecord({{"event", "frame"}, {"type", type}}, 0, 0).size(); }

    // The missing folders are made first. The seed shifts the content, for example 1, 8, 15 for
    // seed 1 and 2, 9, 16 for seed 2, so files mixed up on the way would differ in their hashes.
    // The file is closed on return and can be read by the program at once.
    QString file(const QString& relative, int size, char seed)
    {
        const QString p = path(relative);
        QDir().mkpath(QFileInfo(p).absolutePath());
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray bytes(size, 0);
        for (int i = 0; i < size; ++i)
            bytes[i] = char((i * 7 + seed) & 0xff);
        f.write(bytes);
        return p;
    }
    ListCtrlEx::CListCtrlEx* rows() const { return pane->transferQueue()->list(); }
    // The first row of that name counts. The fallback text is not a state, so waiting for a state
    // simply goes on while the row does not exist yet.
    QString stateOf(const QString& name) const
    {
        for (int r = 0; r < rows()->GetItemCount(); ++r)
            if (rows()->GetItemText(r, CDownloadListDlg::kColName) == name)
                return rows()->GetItemText(r, CDownloadListDlg::kColState);
        return QStringLiteral("<no row>");
    }
    bool waitState(const QString& name, const char* stateName, int timeoutMs = 30000)
    {
        return qor::pumpingWait([&] { return stateOf(name) == text(stateName); }, timeoutMs);
    }
    // Adds wave.qor through the queue's add button; the side folder follows.
    void addFromQueue(const QString& document)
    {
        // The answer has to be waiting before the click, because the file dialog is asked for
        // during it.
        fileDialogs.answer({document});
        pane->transferQueue()->button(CDownloadListDlg::IDC_ADD_FILE)->click();
    }
    // Names must match in number and in order. Column 1 holds the name; its item may still be null
    // while a row is being filled, and that counts as not ready.
    bool waitActions(const QStringList& names)
    {
        return qor::pumpingWait(
            [&] {
                QTableWidget* list = pane->actionList()->list();
                if (list->rowCount() != names.size()) return false;
                for (int r = 0; r < list->rowCount(); ++r)
                    if (!list->item(r, 1) || list->item(r, 1)->text() != names[r]) return false;
                return true;
            },
            20000);
    }
    // The tick stays after the export. A second export in the same test has to untick the earlier
    // row first or it would be exported again.
    void exportAction(int row)
    {
        pane->actionList()->list()->item(row, 0)->setCheckState(Qt::Checked);
        pane->actionList()->button(CActionListDialog::IDC_EXPORT)->click();
    }

    RobotSim sim;
    RobotSim::Options options;
    NiceMock<qor::testing::MockCIQORBroadcastSocket> discovery;
    NiceMock<qor::testing::MockIQORUsbDetection> detection;
    CountingSessions sessions;
    CShowOrvelInfoImpl* pane = nullptr;
    CMainFrame* frame = nullptr;
};

// One document, work/wave.qor, is picked; the two files in work/wave must follow without being
// picked.
TEST_F(PaneAgainstRobot, SendingAnActionWithItsSideFolderPushesEachFileAndAsksTheListAfterEach)
{
    const QString qor = file("work/wave.qor", 150000, 1);
    const QString mp3 = file("work/wave/hello.mp3", 250000, 2);
    const QString eyes = file("work/wave/eyes.bin", 120000, 3);
    startAndConnect();
    ASSERT_EQ(waitRecord({{"event", "frame"}, {"type", RMT_ACTION_LIST}}).size(), 1); // the login's
    // Attached before the first row exists, so that the waiting state is seen too.
    RowHistory history(pane->transferQueue());

    pane->actionList()->button(CActionListDialog::IDC_SHOW_TRANSFERS)->click();
    EXPECT_TRUE(pane->transferQueue()->isVisible());
    addFromQueue(qor);

    // Three announcements, three pushes that bring each file whole.
    EXPECT_EQ(waitRecord({{"event", "frame"}, {"type", RMT_SEND_ACTION_FILE}}).size(), 1);
    // The side files are announced with a frame type of their own, which is why one announcement
    // is expected above and two here.
    EXPECT_EQ(waitRecord({{"event", "frame"}, {"type", RMT_SEND_ATTACHED_FILE}}, 2).size(), 2);
    const QJsonArray pushes = waitRecord({{"channel", "push"}, {"event", "file"}}, 3);
    ASSERT_EQ(pushes.size(), 3);
    std::map<QString, QString> arrived;
    for (const auto& p : pushes) {
        const QJsonObject o = p.toObject();
        EXPECT_TRUE(o.value("complete").toBool());
        // The key is the folder and name as the double received them, joined. It must equal the
        // local path; a file that arrived under another path leaves an empty hash in the check
        // below.
        arrived[o.value("folder").toString() + o.value("name").toString()] = o.value("sha256").toString();
    }
    for (const QString& local : {qor, mp3, eyes})
        EXPECT_EQ(arrived[local], sha256(readAll(local))) << qPrintable(local);

    // Each row went waiting, transferring, done, with its rate.
    const std::vector<QString> states{text("IDS_LIBSHOW_DOWNLOADLISTDLG_TOBEDOWNLOAD"),
                                      text("IDS_LIBSHOW_DOWNLOADLISTDLG_TRANSFERING"),
                                      text("IDS_LIBSHOW_DOWNLOADLISTDLG_SUCESS")};
    for (const QString& local : {qor, mp3, eyes}) {
        SCOPED_TRACE(qPrintable(local));
        ASSERT_TRUE(waitState(local, "IDS_LIBSHOW_DOWNLOADLISTDLG_SUCESS"));
        // The whole history is compared, so a skipped state, a repeated one or a detour through
        // failed would show, not just a wrong end.
        EXPECT_EQ(history.of(local), states);
        for (int r = 0; r < rows()->GetItemCount(); ++r)
            if (rows()->GetItemText(r, CDownloadListDlg::kColName) == local) {
                // The rate has two decimals and no space before the unit, as in "812.50kB/s".
                EXPECT_TRUE(QRegularExpression("^\\d+\\.\\d\\dkB/s$")
                                .match(rows()->GetItemText(r, CDownloadListDlg::kColRate))
                                .hasMatch());
            }
    }

    // One list request after each completed push: three more than the login's.
    ASSERT_TRUE(qor::pumpingWait([&] { return pane->sessionCount() == 0; }, 10000));
    // Read after the last session is gone, so the list requests that follow the pushes have been
    // triggered. The login's request is the first of the four.
    const QJsonArray lists = waitRecord({{"event", "frame"}, {"type", RMT_ACTION_LIST}}, 4);
    ASSERT_EQ(lists.size(), 4);
    // Index 0 is the login's request. For the second request after a push, k = 2, at least two
    // pushes must have a lower sequence number. More are allowed, as the next file may finish
    // before the request is recorded.
    for (int k = 1; k < 4; ++k) {
        int before = 0;
        for (const auto& p : pushes)
            before += p.toObject().value("seq").toInt() < lists[k].toObject().value("seq").toInt();
        EXPECT_GE(before, k);
    }
    EXPECT_TRUE(sessions.eachReleasedOnce());
    EXPECT_EQ(sessions.pushCount(), 3);
    // The wait above was content with four or more; this shows that there was no fifth.
    EXPECT_EQ(framesOfType(RMT_ACTION_LIST), 4);
}

TEST_F(PaneAgainstRobot, ExportingAnActionFetchesEachOfItsFilesIntoActionsWithEveryFolderLevel)
{
    // With the prefix emptied, the double names its files by relative paths, so they land directly
    // below the actions folder. The nested "a/b/c.mp3" needs two folder levels that do not exist
    // yet.
    ASSERT_TRUE(sim.set({{"actions", QJsonArray{"wave"}},
                         {"action_files", QJsonObject{{"wave.qor", QJsonArray{"wave.qor", "a/b/c.mp3"}}}},
                         {"files", QJsonObject{{"wave.qor", QJsonObject{{"size", 30000}}},
                                               {"a/b/c.mp3", QJsonObject{{"size", 130000}}}}},
                         {"fetch_path_prefix", ""}}));
    startAndConnect();
    const QString actions = pane->actionsFolder();
    // Checked beforehand so that the folder found at the end can only come from the export.
    ASSERT_FALSE(QFileInfo::exists(actions + "a"));
    ASSERT_TRUE(waitActions({"wave"}));
    exportAction(0);

    const QJsonArray listRequest = waitRecord({{"event", "frame"}, {"type", RMT_ACTION_FILE_LIST}});
    ASSERT_EQ(listRequest.size(), 1);
    // The list shows "wave", but the robot is asked by the document's file name, "wave.qor".
    EXPECT_TRUE(listRequest[0].toObject().value("fields").toVariant().toStringList().contains("wave.qor"));
    EXPECT_EQ(waitRecord({{"event", "frame"}, {"type", RMT_FETCH_FILE}}, 2).size(), 2);
    for (const auto& [name, size] : {std::pair{QString("wave.qor"), 30000}, {QString("a/b/c.mp3"), 130000}}) {
        SCOPED_TRACE(qPrintable(name));
        ASSERT_TRUE(waitState(actions + name, "IDS_LIBSHOW_DOWNLOADLISTDLG_SUCESS"));
        // The full content is compared, so a file of the right length with misplaced blocks would
        // fail as well.
        EXPECT_EQ(readAll(actions + name), doubleBytes(size));
    }
    EXPECT_TRUE(QFileInfo(actions + "a/b").isDir());
    EXPECT_EQ(waitRecord({{"channel", "fetch"}, {"event", "file"}, {"complete", true}}, 2).size(), 2);
    ASSERT_TRUE(qor::pumpingWait([&] { return pane->sessionCount() == 0; }, 10000));
    // A session released twice, or not at all, would not show in the files, only in these
    // counters.
    EXPECT_TRUE(sessions.eachReleasedOnce());
}

TEST_F(PaneAgainstRobot, MendedExportFromARobotThatNamesItsFilesByAbsolutePathsFetchesThemWhole)
{
    // The double as it starts: wave's files at /sdcard/actions/ on the robot, bow without any.
    startAndConnect();
    const QString actions = pane->actionsFolder();
    ASSERT_TRUE(waitActions({"wave", "bow"}));
    exportAction(0);
    for (const auto& [name, size] : {std::pair{QString("wave.qor"), 25000}, {QString("wave.mp3"), 40000}}) {
        SCOPED_TRACE(qPrintable(name));
        // The robot's leading slash is dropped and its folders are kept:
        // "/sdcard/actions/wave.qor" ends up as "sdcard/actions/wave.qor" below the actions
        // folder.
        const QString local = actions + "sdcard/actions/" + name;
        ASSERT_TRUE(waitState(local, "IDS_LIBSHOW_DOWNLOADLISTDLG_SUCESS"));
        EXPECT_EQ(readAll(local), doubleBytes(size));
    }
    const QJsonArray fetches = waitRecord({{"event", "frame"}, {"type", RMT_FETCH_FILE}}, 2);
    ASSERT_EQ(fetches.size(), 2);
    // The request carries the name from the robot's list; the absolute path that decides the local
    // place comes with the robot's reply.
    EXPECT_EQ(fetches[0].toObject().value("fields").toVariant().toStringList(), QStringList({"wave.qor"}));
    ASSERT_TRUE(qor::pumpingWait([&] { return pane->sessionCount() == 0; }, 10000));
    // Nothing but the two files, no temporary one left beside them.
    EXPECT_EQ(
        QDir(actions + "sdcard/actions").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList({"wave.mp3", "wave.qor"}));

    // An action the robot holds no files for: the user is told, nothing is fetched.
    boxes.expect(IDOK, text("IDS_STRING_EXPORT_NO_FILES").arg("bow"));
    // Row 0 is still ticked from the first export. Left so, wave would be exported again and the
    // fetch count below would rise.
    pane->actionList()->list()->item(0, 0)->setCheckState(Qt::Unchecked);
    exportAction(1);
    ASSERT_TRUE(boxes.waitForBoxes(1));
    // One file-list request for each of the two exports, while the fetch count stays at wave's
    // two.
    EXPECT_EQ(framesOfType(RMT_ACTION_FILE_LIST), 2);
    EXPECT_EQ(framesOfType(RMT_FETCH_FILE), 2);
}

TEST_F(PaneAgainstRobot, MendedAFetchThatStallsTimesOutOnTheSteppableClockAndLeavesNoFile)
{
    // Made before the program starts, so that the clock is already steppable when the reaper first
    // sleeps on it.
    qor::testing::ManualClock clock;
    ASSERT_TRUE(sim.set({{"actions", QJsonArray{"wave"}},
                         {"files", QJsonObject{{"wave.qor", QJsonObject{{"size", 20000}}}}},
                         {"action_files", QJsonObject{{"wave.qor", QJsonArray{"wave.qor"}}}}}));
    // The double sends 5000 of the 20000 bytes and then falls silent with the connection open, so
    // no socket error ends the fetch; only the stall time can.
    ASSERT_TRUE(sim.misbehave("stall_transfer", {{"after", 5000}}));
    startAndConnect();
    const QString local = pane->actionsFolder() + "sdcard/actions/wave.qor";
    ASSERT_TRUE(waitActions({"wave"}));
    exportAction(0);
    // Stuck at a quarter: "Transferring 25 %" while the robot holds the connection open.
    ASSERT_TRUE(qor::pumpingWait(
        [&] {
            // The progress position counts bytes, so 5000 of 20000 is the quarter. The row may not
            // exist at first, and then the wait goes on.
            for (int r = 0; r < rows()->GetItemCount(); ++r)
                if (rows()->GetItemText(r, CDownloadListDlg::kColName) == local)
                    return rows()->GetCellInfo(r, CDownloadListDlg::kColProgress).progressPos == 5000;
            return false;
        },
        30000));
    EXPECT_EQ(stateOf(local), text("IDS_LIBSHOW_DOWNLOADLISTDLG_TRANSFERING"));
    ASSERT_EQ(sessions.receiveCount(), 1);
    // The counting wrapper is still read after the session was released, which is how the single
    // release can be checked below.
    CountingReceive& receive = sessions.receive(0);
    // Time may only be moved once the reaper is asleep on the clock. An advance made earlier would
    // not wake it, and the step would be lost.
    ASSERT_TRUE(qor::testing::ManualClock::waitForSleepers(1));

    // The reaper's passes, one period of the clock each: the stall time (30 s by default)
    // counts from its first pass that saw the quarter, which comes at most one period later.
    const DWORD start = clock.now();
    // The limit of 40000 ms ends the loop if no release ever comes; the check after it then fails
    // instead of the test hanging.
    while (receive.releases == 0 && clock.now() - start < 40000) {
        // The reaper reads the progress in its pass, so a grown counter proves that the pass for
        // this step took place. Only then, and with the reaper asleep again, may the next step
        // follow; otherwise several periods could fall into one pass.
        const int before = receive.progressReads;
        clock.advance(CFileSockManageThread::kPeriodMs);
        ASSERT_TRUE(qor::pumpingWait([&] { return receive.progressReads > before; }, 20000));
        ASSERT_TRUE(qor::testing::ManualClock::waitForSleepers(1));
        // Guards the lower bound: a transfer that is merely slow must not be given up before the
        // full 30 seconds.
        if (clock.now() - start < 30000) ASSERT_EQ(receive.releases, 0) << clock.now() - start;
    }
    EXPECT_EQ(receive.releases, 1);
    // Up to one period passes until a pass first sees the 5000 bytes, and up to one more until a
    // pass notices that the 30000 ms are over, hence the two periods on top.
    EXPECT_LE(clock.now() - start, 30000u + 2 * CFileSockManageThread::kPeriodMs);
    EXPECT_EQ(stateOf(local), text("IDS_TRANSFER_TIMED_OUT"));
    // Nothing that looks like the file, and no temporary one either.
    EXPECT_FALSE(QFileInfo::exists(local));
    // Hidden entries are listed as well, so a temporary file with a leading dot would be found.
    EXPECT_TRUE(QDir(QFileInfo(local).absolutePath())
                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                    .isEmpty());
    EXPECT_EQ(pane->sessionCount(), 0);
}

TEST_F(PaneAgainstRobot, MendedDisconnectMidFetchEndsItAtOnceAndLeavesNothingThatLooksWhole)
{
    ASSERT_TRUE(sim.set({{"actions", QJsonArray{"wave"}},
                         {"files", QJsonObject{{"wave.qor", QJsonObject{{"size", 20000}}}}},
                         {"action_files", QJsonObject{{"wave.qor", QJsonArray{"wave.qor"}}}}}));
    // The double stops after 8000 of 20000 bytes, which leaves the fetch reliably unfinished when
    // the Disconnect comes.
    ASSERT_TRUE(sim.misbehave("stall_transfer", {{"after", 8000}}));
    startAndConnect();
    const QString local = pane->actionsFolder() + "sdcard/actions/wave.qor";
    // A whole file of that name from an earlier export stays until a whole one replaces it.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(local).absolutePath()));
    {
        // The inner block closes the file, so "older" is on disk before the export starts.
        QFile older(local);
        ASSERT_TRUE(older.open(QIODevice::WriteOnly));
        older.write("older");
    }
    ASSERT_TRUE(waitActions({"wave"}));
    exportAction(0);
    ASSERT_TRUE(waitState(local, "IDS_LIBSHOW_DOWNLOADLISTDLG_TRANSFERING"));
    // Waiting for the recorded 8000 bytes makes sure that the Disconnect meets a fetch that has
    // already received data, not one that is just opening.
    ASSERT_TRUE(waitRecord({{"channel", "fetch"}, {"event", "file"}, {"sent", 8000}}).size() == 1);

    // The checks that follow do not wait. The command must have failed the row and released the
    // session by the time it returns.
    frame->onCommand(kCommandDisconnect);
    EXPECT_EQ(stateOf(local), text("IDS_LIBSHOW_DOWNLOADLISTDLG_FAILED"));
    EXPECT_EQ(pane->sessionCount(), 0);
    EXPECT_TRUE(sessions.eachReleasedOnce());
    // The partial data must never have gone into the final file; had it been opened for writing
    // directly, the older content would be gone.
    EXPECT_EQ(readAll(local), QByteArray("older"));
    EXPECT_EQ(QDir(QFileInfo(local).absolutePath())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"wave.qor"}));
}

// Two directions are tried: a push reply that asks for a local file that was not announced, and
// fetch replies whose paths climb out of the actions folder.
TEST_F(PaneAgainstRobot, AHostileRobotGetsNoFileItWasNotOfferedAndWritesNothingOutsideActions)
{
    const QString qor = file("work/wave.qor", 2000, 1);
    // It lies beside wave.qor but not in the side folder, so adding the document does not announce
    // it.
    const QString secret = file("work/secret.txt", 64, 9);
    startAndConnect();
    const QString actions = pane->actionsFolder();

    // The reply to the announcement of wave.qor names another local file.
    ASSERT_TRUE(sim.set(
        {{"replies",
          QJsonObject{{"2", QString("[%1, b'%2', b'%3']").arg(sim.pushPort()).arg(secret, sim.host())}}}}));
    addFromQueue(qor);
    // Waiting for the answered frame, not just the received one, makes sure that the prepared
    // reply has gone out before the replies are changed below.
    ASSERT_EQ(waitRecord({{"event", "frame"}, {"type", RMT_SEND_ACTION_FILE}, {"answered", true}}).size(), 1);
    // The robot's replies are handled in order: once a later list shows, that reply was handled.
    ASSERT_TRUE(sim.set({{"replies", QJsonObject()}, {"actions", QJsonArray{"after"}}}));
    pane->actionList()->button(CActionListDialog::IDC_REFRESH)->click();
    ASSERT_TRUE(waitActions({"after"}));
    EXPECT_EQ(sessions.pushCount(), 0);
    EXPECT_TRUE(waitRecord({{"channel", "push"}}, 1, 0).isEmpty());
    // The refused reply neither starts nor fails the row: wave.qor is still announced and goes on
    // waiting for a proper request.
    EXPECT_EQ(stateOf(qor), text("IDS_LIBSHOW_DOWNLOADLISTDLG_TOBEDOWNLOAD"));

    // Fetch replies naming paths that leave the actions folder.
    const char* hostile[] = {"../../x", "/sdcard/../../x", "a/../../x"};
    // All three replies are prepared for command 14 together, though the robot's list names a
    // single file.
    QStringList replies;
    for (const char* p : hostile)
        replies << QString("[%1, 5, b'%2', b'%3', True]").arg(sim.fetchPort()).arg(p, sim.host());
    ASSERT_TRUE(sim.set({{"actions", QJsonArray{"wave"}},
                         {"action_files", QJsonObject{{"wave.qor", QJsonArray{"wave.qor"}}}},
                         {"replies", QJsonObject{{"14", QJsonArray::fromStringList(replies)}}}}));
    pane->actionList()->button(CActionListDialog::IDC_REFRESH)->click();
    ASSERT_TRUE(waitActions({"wave"}));
    exportAction(0);
    for (const char* p : hostile) {
        SCOPED_TRACE(p);
        // A refused path still gets a row, so the user sees the failure. The row is named by the
        // path as the robot sent it, parent steps included.
        EXPECT_TRUE(waitState(actions + p, "IDS_LIBSHOW_DOWNLOADLISTDLG_FAILED"));
        // The path is cleaned first to find the place a write would have hit: from the actions
        // folder, "a/../../x" leads to an "x" beside that folder.
        EXPECT_FALSE(QFileInfo::exists(QDir::cleanPath(actions + p)));
    }
    EXPECT_FALSE(QFileInfo::exists("/x/y"));
    // The refusal comes before any connection is made: no receive session was created, and the
    // double saw nothing on its fetch channel.
    EXPECT_EQ(sessions.receiveCount(), 0);
    EXPECT_TRUE(waitRecord({{"channel", "fetch"}}, 1, 0).isEmpty());
}

TEST_F(PaneAgainstRobot, FirmwareFromTheDeviceInformationPageReachesTheRobotWhole)
{
    const QString head = file("work/fw/head.bin", 140000, 4);
    const QString chest = file("work/fw/chest.bin", 90000, 5);
    startAndConnect();
    // The device information page sits on the second tab and is only visible once that tab is
    // chosen.
    pane->tabs()->setCurrentIndex(1);
    CDeviceInfoDlg* page = pane->deviceInfo();
    ASSERT_TRUE(page->isVisible());

    // The progress window stays until the page's timer; it fires once the file has arrived.
    const auto pushed = [&](int type, const QString& local) {
        fileDialogs.answer({local});
        // Registered before the click, because the click does not return while the progress window
        // is open. The callback runs after `pushed` has returned, so it needs its own copy of
        // `type`, while `page` belongs to the test and may be held by reference.
        qor::testing::whenModalOpens<CUpdateSoftwareProgressDlg>([&, type](CUpdateSoftwareProgressDlg*) {
            waitRecord({{"channel", "push"}, {"event", "file"}, {"type", type}});
            qor::SendMessage(qor::windowHandle(page), WM_TIMER, CDeviceInfoDlg::kTimerProgress, 0);
        });
    };
    pushed(RMT_SEND_HEAD_FIRMWARE, head);
    page->button(CDeviceInfoDlg::IDC_BUTTON_UPDATE_HEAD_SOFTS)->click();
    pushed(RMT_SEND_CHEST_FIRMWARE, chest);
    page->button(CDeviceInfoDlg::IDC_BUTTON_UPDATE_CHES_SOFTS)->click();

    // Each type must have one announcement and one push with the hash of its own file, so head and
    // chest firmware swapped on the way would fail here.
    for (const auto& [type, local] :
         {std::pair{int(RMT_SEND_HEAD_FIRMWARE), head}, {int(RMT_SEND_CHEST_FIRMWARE), chest}}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(waitRecord({{"event", "frame"}, {"type", type}}).size(), 1);
        const QJsonArray p = waitRecord({{"channel", "push"}, {"event", "file"}, {"type", type}});
        ASSERT_EQ(p.size(), 1);
        EXPECT_TRUE(p[0].toObject().value("complete").toBool());
        EXPECT_EQ(p[0].toObject().value("sha256").toString(), sha256(readAll(local)));
        EXPECT_TRUE(waitState(local, "IDS_LIBSHOW_DOWNLOADLISTDLG_SUCESS"));
    }
}

TEST_F(PaneAgainstRobot, DisconnectMidTransferAbortsFailsTheUnfinishedRowsAndAFreshPushMakesANewReaper)
{
    const QString qor = file("work/wave.qor", 50000, 1);
    // At 4 MiB the side file is still on its way when the Disconnect comes, while the 50000 bytes
    // of the document are through.
    const QString big = file("work/wave/big.mp3", 4 * 1024 * 1024, 2);
    startAndConnect();
    addFromQueue(qor);
    ASSERT_TRUE(waitState(qor, "IDS_LIBSHOW_DOWNLOADLISTDLG_SUCESS"));
    // At this point one row is finished and one is running, the two cases that the Disconnect has
    // to treat differently.
    ASSERT_TRUE(waitState(big, "IDS_LIBSHOW_DOWNLOADLISTDLG_TRANSFERING"));
    ASSERT_TRUE(pane->hasReaper());

    frame->onCommand(kCommandDisconnect);
    // A finished row keeps its success; only the unfinished one below turns to failed.
    EXPECT_EQ(stateOf(qor), text("IDS_LIBSHOW_DOWNLOADLISTDLG_SUCESS"));
    EXPECT_EQ(stateOf(big), text("IDS_LIBSHOW_DOWNLOADLISTDLG_FAILED"));
    EXPECT_EQ(sessions.pushCount(), 2);
    EXPECT_TRUE(sessions.eachReleasedOnce());
    EXPECT_EQ(pane->sessionCount(), 0);
    // The reaper goes with the sessions it watched, so the next connection cannot find one left
    // over.
    EXPECT_FALSE(pane->hasReaper());
    EXPECT_FALSE(pane->transferQueue()->isVisible());
    EXPECT_FALSE(pane->isEnabled());

    connectRobot();
    addFromQueue(qor);
    // The reaper comes with the first session the push starts.
    EXPECT_TRUE(qor::pumpingWait([&] { return pane->hasReaper(); }, 20000));
    // Two pushes came before the Disconnect, so the third is the document sent again. The side
    // file may have started by now as well, hence "at least".
    EXPECT_GE(sessions.pushCount(), 3);
}

// The whole way as a user goes it, in the main window, over the USB link of the program's own
// detection with the adb stand-in of the tests: connect, the robot's list, export, a pushed
// document, the robot gone in the middle of a fetch, and back.
class EndToEnd : public PaneAgainstRobot
{
protected:
    // The base set-up runs first because it writes the configuration that is extended here and
    // sets the faked detection that is replaced here. Both have to happen before the program
    // starts.
    void SetUp() override
    {
        PaneAgainstRobot::SetUp();
        // A free port of its own keeps the test from reaching an adb server that may be running on
        // the machine.
        ASSERT_TRUE(qor::WritePrivateProfileString(
            "Adb", "ServerPort", QString::number(qor::testing::freeLoopbackPort()), configPath()));
        adb = std::make_unique<qor::testing::FakeAndroidTool>(m_folder.path());
        factories.detection = CreateIQORUsbDetection;
    }
    // What comes before "forward" in a call, such as options for the server, is cut off, so the
    // result reads "forward tcp:6100 tcp:6100". Calls without a forward are left out, and the
    // order of the calls is kept.
    QStringList forwards() const
    {
        QStringList out;
        for (const auto& c : adb->calls())
            if (c.args.contains("forward")) out << c.args.mid(c.args.indexOf("forward")).join(' ');
        return out;
    }
    QString statusText() const { return frame->statusBar()->currentMessage(); }

    // Made in `SetUp`, since it needs the program folder that the base prepares.
    std::unique_ptr<qor::testing::FakeAndroidTool> adb;
};

// The steps build on each other: wave's files must still be there after dance fails, and the
// program that lost the robot is the one that has to log in again.
TEST_F(EndToEnd, ConnectListExportPushLoseTheRobotMidFetchAndLogInAgain)
{
    ASSERT_TRUE(sim.set({{"actions", QJsonArray{"wave", "dance"}},
                         {"action_files", QJsonObject{{"wave.qor", QJsonArray{"wave.qor", "wave.mp3"}},
                                                      {"dance.qor", QJsonArray{"dance.qor"}}}},
                         {"files", QJsonObject{{"wave.qor", QJsonObject{{"size", 25000}}},
                                               {"wave.mp3", QJsonObject{{"size", 40000}}},
                                               {"dance.qor", QJsonObject{{"size", 60000}}}}}}));
    const QString document = file("work/walk.qor", 70000, 4);
    const QString music = file("work/walk/step.mp3", 30000, 5);

    // Connect: the forward of the robot's port goes through adb, the status bar says where to.
    startAndConnect();
    const QString robot = sim.host() + ":6100";
    EXPECT_EQ(statusText(), text("IDS_STRING_STATUS_CONNECTED_USB").arg(robot));
    // `value(0)` gives an empty string when no forward was made, so that case fails the comparison
    // instead of reading past the end.
    EXPECT_EQ(forwards().value(0), "forward tcp:6100 tcp:6100");
    ASSERT_TRUE(waitActions({"wave", "dance"}));

    // Export wave: its files sit at absolute paths on the robot and arrive whole.
    exportAction(0);
    const QString actions = pane->actionsFolder();
    for (const auto& [name, size] : {std::pair{QString("wave.qor"), 25000}, {QString("wave.mp3"), 40000}}) {
        SCOPED_TRACE(qPrintable(name));
        ASSERT_TRUE(waitState(actions + "sdcard/actions/" + name, "IDS_LIBSHOW_DOWNLOADLISTDLG_SUCESS"));
        EXPECT_EQ(readAll(actions + "sdcard/actions/" + name), doubleBytes(size));
    }
    // Each fetch came through a forward of its own port.
    EXPECT_EQ(forwards().size(), 3);

    // Push a document with its side folder from the queue.
    addFromQueue(document);
    const QJsonArray pushes = waitRecord({{"channel", "push"}, {"event", "file"}}, 2);
    ASSERT_EQ(pushes.size(), 2);
    std::map<QString, QString> arrived;
    for (const auto& p : pushes)
        arrived[p.toObject().value("folder").toString() + p.toObject().value("name").toString()] =
            p.toObject().value("sha256").toString();
    // The double's folder and name joined must give the local path, so this checks the announced
    // place as well as the content.
    EXPECT_EQ(arrived[document], sha256(readAll(document)));
    EXPECT_EQ(arrived[music], sha256(readAll(music)));
    ASSERT_TRUE(waitState(document, "IDS_LIBSHOW_DOWNLOADLISTDLG_SUCESS"));
    ASSERT_TRUE(waitState(music, "IDS_LIBSHOW_DOWNLOADLISTDLG_SUCESS"));

    // Export dance; the robot goes away with a sixth of it sent.
    ASSERT_TRUE(sim.misbehave("stall_transfer", {{"after", 10000}}));
    // Wave is still ticked from the first export and would be fetched again along with dance.
    pane->actionList()->list()->item(0, 0)->setCheckState(Qt::Unchecked);
    exportAction(1);
    const QString dance = actions + "sdcard/actions/dance.qor";
    // The double has to have sent its 10000 of 60000 bytes before it is stopped, or the loss would
    // not fall in the middle of the file.
    ASSERT_EQ(waitRecord({{"channel", "fetch"}, {"event", "file"}, {"sent", 10000}}).size(), 1);
    ASSERT_TRUE(waitState(dance, "IDS_LIBSHOW_DOWNLOADLISTDLG_TRANSFERING"));
    sim.stop();
    // Here the broken connection fails the row; nobody pressed Disconnect, and no stall time has
    // to run out.
    ASSERT_TRUE(waitState(dance, "IDS_LIBSHOW_DOWNLOADLISTDLG_FAILED"));
    EXPECT_FALSE(QFileInfo::exists(dance)) << "nothing that looks like the whole file";
    ASSERT_TRUE(qor::pumpingWait([&] { return pane->sessionCount() == 0; }, 10000));
    // Only wave's two files are left, so the failed fetch has removed its temporary file and
    // touched nothing else.
    EXPECT_EQ(
        QDir(actions + "sdcard/actions").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList({"wave.mp3", "wave.qor"}));
    // The link is lost and tried again, and the status bar says so.
    ASSERT_TRUE(qor::pumpingWait(
        [&] { return frame->hub().linkState() == ConnectionHub::LinkState::Retrying; }, 30000));
    // Which text stands there depends on whether a new attempt has failed yet, so either is
    // accepted. Only the beginning is compared, since more may follow it.
    EXPECT_TRUE(statusText().startsWith(text("IDS_STRING_CONNECTIONINTERRUPTTED")) ||
                statusText().startsWith(text("IDS_STRING_CONNECTIONFAILED")))
        << statusText().toStdString();

    // The robot back: logged in again, the list asked again, and the status bar says so.
    ASSERT_TRUE(sim.start(options)) << sim.lastError().toStdString();
    // The double is started with the same options, so it listens at the same address and port, and
    // the running retries find it without any user action.
    ASSERT_TRUE(qor::pumpingWait(
        [&] { return frame->hub().linkState() == ConnectionHub::LinkState::Connected; }, 30000));
    EXPECT_EQ(statusText(), text("IDS_STRING_STATUS_CONNECTED_USB").arg(robot));
    // The record begins anew with the restarted double. Otherwise the requests from the first
    // login and after the two pushes would be counted too.
    EXPECT_EQ(waitRecord({{"event", "frame"}, {"type", RMT_ACTION_LIST}}).size(), 1);
    EXPECT_TRUE(frame->components().connected());
    EXPECT_TRUE(pane->isEnabled());
}

} // namespace
