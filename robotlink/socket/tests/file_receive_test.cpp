// The file receive session against the robot double: what lands in the local file, the events,
// the refused sizes, pause and resume, and every way a receive can end.
#include "file_transfer_fixture.h"

#include "robotlink/socket/file_receive_session.h"

#include <QFileInfo>
#include <QJsonArray>

#include <QDir>

#include <sys/resource.h>

#include <climits>
#include <csignal>

using namespace filetest;

namespace
{

// Fetches files from the robot double with a receive session and checks the local folder, the
// event stream and the reported progress against each other. A test offers a file on the double,
// starts a session with the expected size, waits for the final event and then compares bytes and
// states. The session reports into the fixture's m_events, so tests that count final events or
// look for leftovers usually destroy the session first, after which nothing more can arrive.
// Received bytes sit in a hidden temporary file until the transfer is whole, which is why folder
// listings matter as much as file contents.
class FileReceive : public FileSessionTest
{
protected:
    // The names in a folder, hidden ones included.
    static QStringList filesIn(const QString& folder)
    {
        // QDir::Hidden is essential: the temporary file's name starts with a dot, so a leftover
        // would go unnoticed without it. Sorting by name keeps list comparisons stable.
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                      QDir::Name);
    }
    // Puts a file of `size` bytes on the double and queues it for its fetch port.
    void offer(const QString& name, int size)
    {
        // An ASSERT in this helper leaves only the helper; the calling test records the failure
        // but carries on.
        ASSERT_TRUE(sim().set({{"files", QJsonObject{{name, QJsonObject{{"size", size}}}}}}));
        const QJsonObject r = sim().command({{"cmd", "offer_fetch"}, {"name", name}});
        ASSERT_TRUE(r.value("ok").toBool()) << r.value("error").toString().toStdString();
        ASSERT_EQ(r.value("size").toInt(), size);
    }
    bool start(CIQORFileUpLoadSession* s, const QString& local, int size, int timeoutTenths = 50)
    {
        return s->Start(kSimHost, sim().fetchPort(), timeoutTenths, &m_events, nullptr,
                        local.toUtf8().constData(), size);
    }
    // Every event but the last is a step of at most one chunk with state 1.
    void expectSteps(const std::vector<TransferEvent>& events, int lastState)
    {
        ASSERT_FALSE(events.empty());
        int previous = 0;
        for (size_t i = 0; i < events.size(); ++i) {
            const TransferEvent& e = events[i];
            EXPECT_FALSE(e.send);
            // Equal counts are allowed, because a turn without new data or a failing end repeats
            // the last byte count. Steps may also be smaller than a chunk, as when a stream stops
            // after 5000 bytes.
            EXPECT_GE(e.bytes, previous) << i;
            EXPECT_LE(e.bytes - previous, 10240) << i;
            EXPECT_EQ(e.state, i + 1 == events.size() ? lastState : int(TRANSFER_RUNNING)) << i;
            previous = e.bytes;
        }
    }
};

// WithParamInterface adds just the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one the fixture already has.
class FileReceiveSizes : public FileReceive, public ::testing::WithParamInterface<int>
{
};

} // namespace

TEST_P(FileReceiveSizes, ArrivesByteIdenticalInTheLocalFile)
{
    const int size = GetParam();
    const QString name = QStringLiteral("fetch-%1.bin").arg(size);
    offer(name, size);
    const QString local = path(name);
    // The old text is 43 bytes, so for sizes 0 and 1 a write that did not drop the old contents
    // would leave a visible tail.
    ASSERT_TRUE(writeFile(local, "old contents, longer than some of the files"));
    auto receive = makeReceive();
    ASSERT_TRUE(start(receive.get(), local, size));
    ASSERT_TRUE(m_events.waitForFinal());

    const auto events = m_events.events();
    expectSteps(events, TRANSFER_DONE);
    EXPECT_EQ(events.back().bytes, size);
    EXPECT_EQ(m_events.finalCount(), 1);
    for (const TransferEvent& e : events) {
        EXPECT_EQ(e.fileName, local);
        EXPECT_EQ(e.fileSize, size);
    }
    EXPECT_EQ(readAll(local), simContent(size));

    float progress = -1, kbps = -1;
    int state = 0;
    receive->GetProgress(&progress, &state, &kbps);
    // This must hold for size 0 too, where dividing received bytes by the size would not give 1.
    EXPECT_EQ(progress, 1.0f);
    EXPECT_EQ(state, TRANSFER_DONE);
    EXPECT_EQ(receive->GetFileSize(), size);
    QString fileName;
    EXPECT_EQ(*receive->GetFileName(&fileName), QFileInfo(local).absoluteFilePath());
}

// With chunks of 10240 bytes: 0 has no data but still a final event, 25000 is two chunks and 4520
// bytes, 102400 is exactly ten chunks, and 204801 is twenty chunks and one byte.
INSTANTIATE_TEST_SUITE_P(Sizes, FileReceiveSizes, ::testing::Values(0, 1, 25000, 102400, 204801));

TEST_F(FileReceive, RealPacingGivesOneChunkPerTurnAndARate)
{
    qorsocket::SetFileSessionTimingForTesting({});
    const int size = 12 * 10240 + 7;
    offer(QStringLiteral("paced.bin"), size);
    const QString local = path(QStringLiteral("paced.bin"));
    // Taken before the session exists, so the time measured from here is at least as long as the
    // session's own, which makes the lower bound on the rate below valid.
    const double beforeCreate = nowMs();
    auto receive = makeReceive();
    ASSERT_TRUE(start(receive.get(), local, size));
    ASSERT_TRUE(m_events.waitForFinal());
    // The double has sent everything long before: each turn takes a whole chunk.
    std::vector<std::pair<int, int>> expected;
    // The size is 122887, so the steps run 10240, 20480 and so on to 122880, and a thirteenth
    // takes the last 7 bytes and carries the done state.
    for (int got = 0; got < size;) {
        got = std::min(size, got + 10240);
        expected.emplace_back(got, got == size ? TRANSFER_DONE : TRANSFER_RUNNING);
    }
    EXPECT_EQ(m_events.steps(), expected);
    const TransferEvent last = m_events.events().back();
    ASSERT_GT(last.kbps, 0.0f) << "13 turns of 100 ms pass the first second";
    // No rate is given in the first 1000 ms, so the highest possible value is 122887 x 8 / 1000,
    // about 983.
    EXPECT_LE(last.kbps, size * 8.0 / 1000.0);
    // If the last event came 1300 ms after beforeCreate, the rate must be at least 122887 x 8 /
    // 1301 x 0.999, about 755. The added millisecond and the factor absorb rounding.
    EXPECT_GE(last.kbps, size * 8.0 / (last.receivedMs - beforeCreate + 1) * 0.999);
    EXPECT_EQ(readAll(local), simContent(size));
}

TEST_F(FileReceive, RefusesANegativeOrAbsurdSizeBeforeTouchingTheFile)
{
    // Mended: the robot's size is checked before it can size a read or a loop.
    const QString local = path(QStringLiteral("keep.bin"));
    ASSERT_TRUE(writeFile(local, "keep"));
    for (int size : {-1, -10240, INT_MIN, CQORFileUpLoadSessionImpl::kMaxFileSize + 1, INT_MAX}) {
        // A new session for each size, so the failed state cannot be carried over from the size
        // before.
        auto receive = makeReceive();
        EXPECT_FALSE(start(receive.get(), local, size)) << size;
        float progress = -1, kbps = -1;
        int state = 0;
        receive->GetProgress(&progress, &state, &kbps);
        // Start returns false and no event is sent, yet the state reads failed rather than not
        // connected.
        EXPECT_EQ(state, TRANSFER_FAILED) << size;
        QString name;
        EXPECT_TRUE(receive->GetFileName(&name)->isEmpty()) << size;
    }
    EXPECT_EQ(readAll(local), QByteArray("keep"));
    EXPECT_TRUE(m_events.events().empty());
}

TEST_F(FileReceive, AShortStreamFailsAndNoFileIsClaimedDone)
{
    const int size = 102400;
    ASSERT_TRUE(sim().misbehave("close_mid_transfer", {{"side", "fetch"}, {"after", 50000}}));
    offer(QStringLiteral("short.bin"), size);
    const QString local = path(QStringLiteral("short.bin"));
    // A whole file of that name from before stays as it was.
    ASSERT_TRUE(writeFile(local, "older"));
    auto receive = makeReceive();
    ASSERT_TRUE(start(receive.get(), local, size));
    ASSERT_TRUE(m_events.waitForFinal());
    float progress = -1, kbps = -1;
    int state = 0;
    receive->GetProgress(&progress, &state, &kbps);
    EXPECT_EQ(state, TRANSFER_FAILED);
    EXPECT_LT(progress, 1.0f);
    // Once the session is gone no late event can slip in between the checks that follow.
    receive.reset();
    const auto events = m_events.events();
    expectSteps(events, TRANSFER_FAILED);
    EXPECT_EQ(m_events.finalCount(), 1);
    // The double closes after 50000 of 102400 bytes: four chunks of 10240 and 9040 more. The final
    // event must count what did arrive.
    EXPECT_EQ(events.back().bytes, 50000);
    // Mended: the cut file was left under its own name, looking whole.
    EXPECT_EQ(readAll(local), QByteArray("older"));
    // An empty name makes path() give the folder itself. A temporary file left behind would appear
    // as a second entry.
    EXPECT_EQ(filesIn(path(QString())), QStringList({QStringLiteral("short.bin")}));
}

TEST_F(FileReceive, MendedACutTransferLeavesNoFileUnderItsNameWhileAWholeOneReplacesTheOld)
{
    const int size = 30000;
    const QString local = path(QStringLiteral("cut.bin"));
    // While bytes arrive, only a hidden temporary file holds them.
    ASSERT_TRUE(sim().misbehave("stall_transfer", {{"after", 5000}}));
    offer(QStringLiteral("cut.bin"), size);
    auto receive = makeReceive();
    ASSERT_TRUE(start(receive.get(), local, size, 1));
    // The double goes silent after 5000 bytes, so from here the transfer is held midway and the
    // folder can be inspected without racing its end.
    ASSERT_TRUE(m_events.waitFor([](const auto& e) { return !e.empty() && e.back().bytes == 5000; }));
    EXPECT_FALSE(QFileInfo::exists(local));
    const QStringList during = filesIn(path(QString()));
    ASSERT_EQ(during.size(), 1);
    // Only the two ends of the temporary name are checked; the part between them is left open.
    EXPECT_TRUE(during[0].startsWith(QStringLiteral(".cut.bin.")) &&
                during[0].endsWith(QStringLiteral(".part")))
        << during[0].toStdString();
    QString name;
    // Even during the transfer the session reports the final path, not that of the temporary file.
    EXPECT_EQ(*receive->GetFileName(&name), QFileInfo(local).absoluteFilePath());
    // Released mid-transfer (the user's Disconnect): nothing stays.
    receive.reset();
    EXPECT_TRUE(filesIn(path(QString())).isEmpty());

    // A whole transfer takes the name, replacing an older file.
    ASSERT_TRUE(sim().set({{"fetch_stall_after", QJsonValue()}}));
    ASSERT_TRUE(writeFile(local, "older"));
    offer(QStringLiteral("cut.bin"), size);
    auto again = makeReceive();
    ASSERT_TRUE(start(again.get(), local, size));
    // The recorder still holds the first session's events. That session was released without a
    // final one, so the first final event seen here belongs to the second transfer, and only the
    // last entry is examined.
    ASSERT_TRUE(m_events.waitForFinal());
    EXPECT_EQ(m_events.events().back().state, TRANSFER_DONE);
    // Read before the session is released: the finished file must already be under its name when
    // the done event arrives, not only after cleanup.
    EXPECT_EQ(readAll(local), simContent(size)) << "whole when the done state shows";
    again.reset();
    EXPECT_EQ(filesIn(path(QString())), QStringList({QStringLiteral("cut.bin")}));
}

TEST_F(FileReceive, OnlyARegularFileIsEverReplaced)
{
    // A link or a folder in the file's place: the start is refused and both stay.
    const QString target = path(QStringLiteral("target.bin"));
    ASSERT_TRUE(writeFile(target, "kept"));
    ASSERT_TRUE(QFile::link(target, path(QStringLiteral("link.bin"))));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("folder.bin"))));
    for (const char* name : {"link.bin", "folder.bin"}) {
        auto receive = makeReceive();
        // Size and events are valid here, so what stands in the file's place is the reason for the
        // refusal.
        EXPECT_FALSE(start(receive.get(), path(QString::fromLatin1(name)), 10)) << name;
    }
    // Checks the link itself: a rename onto that name would have left a regular file there. The
    // comparison with "kept" below rules out a write through the link.
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("link.bin"))).isSymLink());
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("folder.bin"))).isDir());
    EXPECT_EQ(readAll(target), QByteArray("kept"));
}

TEST_F(FileReceive, AFailedWriteFails)
{
    // Mended: a write that fails ends in -1 instead of claiming the bytes. Here the process may
    // write no file past 10000 bytes (and is told so by an error, not a signal).
    offer(QStringLiteral("nowhere.bin"), 30000);
    const QString local = path(QStringLiteral("nowhere.bin"));
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    // Copying the old limits keeps the hard limit unchanged, so the soft limit can be raised again
    // afterwards without privileges.
    rlimit small = before;
    // Less than one chunk of 10240 bytes, so even the first full chunk cannot be written whole.
    small.rlim_cur = 10000;
    // By default SIGXFSZ ends the process. When it is ignored, the write returns an error that the
    // session can handle.
    const sighandler_t previous = ::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    auto receive = makeReceive();
    const bool started = start(receive.get(), local, 30000);
    // The outcome is kept in a bool and asserted only after the limit and signal handler are
    // restored. An ASSERT here would return early and leave the limit in force for every later
    // test in the process.
    const bool ended = started && m_events.waitForFinal();
    ::setrlimit(RLIMIT_FSIZE, &before);
    ::signal(SIGXFSZ, previous);
    ASSERT_TRUE(ended);
    receive.reset();
    EXPECT_EQ(m_events.events().back().state, TRANSFER_FAILED);
    EXPECT_LT(m_events.events().back().bytes, 30000);
    EXPECT_EQ(m_events.finalCount(), 1);
    EXPECT_TRUE(filesIn(path(QString())).isEmpty()) << "nothing of the failed file stays";
}

TEST_F(FileReceive, NoRobotFailsWithOneFinalEvent)
{
    // Mended: a receive that never connects no longer stays at 0 without a word.
    auto receive = makeReceive();
    // The refused port means no byte is ever received, so the one final event carries a count of 0
    // although 100 bytes were expected.
    ASSERT_TRUE(receive->Start("127.0.0.1", refusedPort(), 50, &m_events, nullptr,
                               path(QStringLiteral("never.bin")).toUtf8().constData(), 100));
    ASSERT_TRUE(m_events.waitForFinal());
    float progress = -1, kbps = -1;
    int state = 0;
    receive->GetProgress(&progress, &state, &kbps);
    EXPECT_EQ(state, TRANSFER_FAILED);
    receive.reset();
    EXPECT_EQ(m_events.steps(), (std::vector<std::pair<int, int>>{{0, TRANSFER_FAILED}}));
}

TEST_F(FileReceive, AStalledRobotRepeatsTheEventUntilReleased)
{
    ASSERT_TRUE(sim().misbehave("stall_transfer", {{"after", 5000}}));
    offer(QStringLiteral("stall.bin"), 20000);
    auto receive = makeReceive();
    ASSERT_TRUE(start(receive.get(), path(QStringLiteral("stall.bin")), 20000, 1));
    // Four events at 5000 bytes mean the one that reached that count and at least three repeats
    // without new data.
    const auto repeats = [](const std::vector<TransferEvent>& events) {
        int n = 0;
        for (const auto& e : events)
            n += e.bytes == 5000 ? 1 : 0;
        return n >= 4;
    };
    ASSERT_TRUE(m_events.waitFor(repeats));
    for (const TransferEvent& e : m_events.events()) {
        EXPECT_LE(e.bytes, 5000);
        EXPECT_EQ(e.state, TRANSFER_RUNNING);
    }
    receive.reset();
    EXPECT_EQ(m_events.finalCount(), 0) << "a release ends the transfer without an event";
    EXPECT_TRUE(filesIn(path(QString())).isEmpty());
}

TEST_F(FileReceive, PauseHoldsStateThreeUntilTheNextChunkAfterResume)
{
    qorsocket::FileSessionTiming t = fastTiming();
    // The margin matters: the 200 ms wait below and the Resume after it both fall within one turn
    // of 1000 ms, so the session has not yet taken another chunk when the state is read again.
    t.pausedTurnMs = 1000; // resume lands well inside one paused turn
    qorsocket::SetFileSessionTimingForTesting(t);
    const int size = 5 * 10240;
    offer(QStringLiteral("pause.bin"), size);
    const QString local = path(QStringLiteral("pause.bin"));
    auto receive = makeReceive();
    CIQORFileUpLoadSession* session = receive.get();
    int pauseResult = -1;
    m_events.hook = [&](const TransferEvent&) {
        // Only the first event pauses. Without the check on pauseResult, the events after Resume
        // would pause the session again and the final event would never come.
        if (pauseResult == -1) pauseResult = session->Pause();
    };
    ASSERT_TRUE(start(session, local, size));
    ASSERT_TRUE(m_events.waitForCount(1));
    EXPECT_EQ(pauseResult, 1);
    // No second event within 200 ms shows that the pause holds back data that the double still has
    // to deliver.
    EXPECT_FALSE(m_events.waitForCount(2, 200));
    float progress = -1, kbps = -1;
    int state = 0;
    session->GetProgress(&progress, &state, &kbps);
    EXPECT_EQ(state, TRANSFER_PAUSED);
    EXPECT_TRUE(session->Resume());
    session->GetProgress(&progress, &state, &kbps);
    EXPECT_EQ(state, TRANSFER_PAUSED) << "until the next chunk arrives";
    ASSERT_TRUE(m_events.waitForFinal());
    // The pause must leave no trace in the event stream: byte counts keep rising by at most one
    // chunk, and all events before the last carry the running state.
    expectSteps(m_events.events(), TRANSFER_DONE);
    EXPECT_EQ(readAll(local), simContent(size));
}

TEST_F(FileReceive, StartRefusesMissingEventsAndUncreatableFiles)
{
    auto receive = makeReceive();
    EXPECT_FALSE(receive->Start(kSimHost, sim().fetchPort(), 50, nullptr, nullptr,
                                path(QStringLiteral("a.bin")).toUtf8().constData(), 10));
    // The missing event receiver must be noticed before anything is created on disk.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("a.bin"))));
    EXPECT_FALSE(receive->Start(kSimHost, sim().fetchPort(), 50, &m_events, nullptr,
                                path(QStringLiteral("no/such/folder/a.bin")).toUtf8().constData(), 10));
    // The same session has now refused two starts, so there is no transfer to act on: Pause gives
    // 0 and Resume false.
    EXPECT_EQ(receive->Pause(), 0);
    EXPECT_FALSE(receive->Resume());
    EXPECT_TRUE(m_events.events().empty());
}
