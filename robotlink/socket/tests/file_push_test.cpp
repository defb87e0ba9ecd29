// The file push session against the robot double: what arrives, the events, pause and resume,
// and every way a push can end.
#include "file_transfer_fixture.h"

#include "common/testing/recording_message_target.h"

#include <QFileInfo>
#include <QJsonArray>

#include <unistd.h>

using namespace filetest;

namespace
{

class FilePush : public FileSessionTest
{
protected:
    // Writes the file and tells the double to expect it on its push port.
    QString prepare(const QString& name, const QByteArray& content)
    {
        const QString p = path(name);
        EXPECT_TRUE(writeFile(p, content));
        EXPECT_TRUE(sim()
                        .command({{"cmd", "expect_push"}, {"name", name}, {"size", content.size()}})
                        .value("ok")
                        .toBool());
        return p;
    }
    bool start(CIQORFileDownloadSession* s, const QString& file, HWND notify = nullptr)
    {
        return s->Start(kSimHost, sim().pushPort(), 5, &m_events, notify, file.toUtf8().constData());
    }
    // The double's record of the file it was pushed, once it has it.
    QJsonObject arrived(const QString& name)
    {
        const QJsonArray found = sim().waitFor({{"channel", "push"}, {"event", "file"}, {"name", name}});
        return found.isEmpty() ? QJsonObject() : found.first().toObject();
    }
};

class FilePushSizes : public FilePush, public ::testing::WithParamInterface<int>
{
};

} // namespace

TEST_P(FilePushSizes, ArrivesByteIdenticalWithAnEventPerChunk)
{
    qorsocket::SetFileSessionTimingForTesting({}); // the real pacing: one chunk, then 100 ms
    const int size = GetParam();
    const QString name = QStringLiteral("push-%1.bin").arg(size);
    const QByteArray content = pushContent(size);
    const QString file = prepare(name, content);

    const double beforeCreate = nowMs();
    auto push = makePush();
    ASSERT_TRUE(start(push.get(), file));
    ASSERT_TRUE(m_events.waitForFinal());

    // One event per chunk of 102400 bytes; the last one done. An empty file is done at once.
    std::vector<std::pair<int, int>> expected;
    for (int sent = 0; sent < size;) {
        sent = std::min(size, sent + 102400);
        expected.emplace_back(sent, sent == size ? TRANSFER_DONE : TRANSFER_RUNNING);
    }
    if (size == 0) expected.emplace_back(0, TRANSFER_DONE);
    EXPECT_EQ(m_events.steps(), expected);
    for (const TransferEvent& e : m_events.events()) {
        EXPECT_TRUE(e.send);
        EXPECT_EQ(e.fileName, QFileInfo(file).absoluteFilePath());
        EXPECT_EQ(e.fileSize, size);
        if (e.receivedMs - beforeCreate < 999) {
            EXPECT_EQ(e.kbps, 0.0f) << "no rate in the first second after the session was made";
        }
    }

    const QJsonObject got = arrived(name);
    EXPECT_EQ(got.value("received").toInt(), size);
    EXPECT_TRUE(got.value("complete").toBool());
    EXPECT_EQ(readAll(got.value("path").toString()), content);

    float progress = -1, kbps = -1;
    int state = 0;
    push->GetProgress(&progress, &kbps, &state);
    EXPECT_EQ(progress, 1.0f);
    EXPECT_EQ(state, TRANSFER_DONE);
    EXPECT_EQ(push->GetFileSize(), size);
    QString fileName;
    EXPECT_EQ(push->GetFileName(&fileName), &fileName);
    EXPECT_EQ(fileName, QFileInfo(file).absoluteFilePath());
    EXPECT_EQ(push->Pause(), 0) << "a finished push cannot pause";
    EXPECT_FALSE(push->Resume());
}

INSTANTIATE_TEST_SUITE_P(Sizes, FilePushSizes, ::testing::Values(0, 1, 102400, 204801));

TEST_F(FilePush, RateCountsFromTheSessionsCreation)
{
    // Twelve chunks at the real pacing take a little over a second.
    qorsocket::SetFileSessionTimingForTesting({});
    const int size = 12 * 102400;
    const QString file = prepare(QStringLiteral("rate.bin"), pushContent(size));
    const double beforeCreate = nowMs();
    auto push = makePush();
    const double afterCreate = nowMs();
    ASSERT_TRUE(start(push.get(), file));
    ASSERT_TRUE(m_events.waitForFinal());
    const auto events = m_events.events();
    ASSERT_EQ(events.size(), 12u);
    bool sawRate = false;
    for (size_t i = 0; i < events.size(); ++i) {
        const TransferEvent& e = events[i];
        // The rate was taken after the previous event came back and before this one arrived.
        const double earliest = i ? events[i - 1].receivedMs : afterCreate;
        if (e.receivedMs - beforeCreate < 999) {
            EXPECT_EQ(e.kbps, 0.0f) << i;
        } else if (earliest - afterCreate > 1001) {
            EXPECT_GT(e.kbps, 0.0f) << i;
        }
        if (e.kbps > 0) {
            sawRate = true;
            // bytes x 8 / ms since creation, with more than 1000 ms passed.
            EXPECT_LE(e.kbps, e.bytes * 8.0 / 1000.0) << i;
            EXPECT_GE(e.kbps, e.bytes * 8.0 / (e.receivedMs - beforeCreate + 1) * 0.999) << i;
        }
    }
    EXPECT_TRUE(sawRate);
}

TEST_F(FilePush, PauseHoldsTheTransferUntilResume)
{
    const int size = 3 * 102400;
    const QByteArray content = pushContent(size);
    const QString file = prepare(QStringLiteral("pause.bin"), content);
    auto push = makePush();
    CIQORFileDownloadSession* session = push.get();
    int pauseResult = -1;
    // Pausing inside the first event makes the next turn find the push paused.
    m_events.hook = [&](const TransferEvent& e) {
        if (e.bytes == 102400) pauseResult = session->Pause();
    };
    ASSERT_TRUE(start(session, file));
    ASSERT_TRUE(m_events.waitForCount(1));
    EXPECT_EQ(pauseResult, 1);
    float progress = 0, kbps = 0;
    int state = 0;
    session->GetProgress(&progress, &kbps, &state);
    EXPECT_EQ(state, TRANSFER_PAUSED);
    EXPECT_EQ(session->Pause(), 0) << "already paused";

    // Many paused turns pass without a byte or an event.
    EXPECT_FALSE(m_events.waitForCount(2, 300));
    session->GetProgress(&progress, &kbps, &state);
    EXPECT_EQ(state, TRANSFER_PAUSED);
    EXPECT_FLOAT_EQ(progress, 1.0f / 3);

    EXPECT_TRUE(session->Resume());
    EXPECT_FALSE(session->Resume()) << "running (or done) again";
    ASSERT_TRUE(m_events.waitForFinal());
    EXPECT_EQ(m_events.steps(),
              (std::vector<std::pair<int, int>>{{102400, 1}, {204800, 1}, {307200, TRANSFER_DONE}}));
    EXPECT_EQ(readAll(arrived(QStringLiteral("pause.bin")).value("path").toString()), content);
}

TEST_F(FilePush, DoubleClosingMidTransferFailsWithOneFinalEvent)
{
    const int after = 102400;
    ASSERT_TRUE(sim().misbehave("close_mid_transfer", {{"side", "push"}, {"after", after}}));
    // Larger than what both loopback buffers can hold past the cut, so chunks are always left to send.
    const int size = (after + loopbackBufferLimit()) / 102400 * 102400 + 2 * 102400;
    const QString file = prepare(QStringLiteral("cut.bin"), pushContent(size));
    auto push = makePush();
    ASSERT_TRUE(start(push.get(), file));
    ASSERT_TRUE(m_events.waitForFinal());
    float progress = 0, kbps = 0;
    int state = 0;
    push->GetProgress(&progress, &kbps, &state);
    EXPECT_EQ(state, TRANSFER_FAILED);
    push.reset(); // Release: the push thread has ended, nothing can follow
    const auto events = m_events.events();
    EXPECT_EQ(m_events.finalCount(), 1);
    EXPECT_EQ(events.back().state, TRANSFER_FAILED);
    EXPECT_LT(events.back().bytes, size);
    for (size_t i = 0; i + 1 < events.size(); ++i)
        EXPECT_EQ(events[i].state, TRANSFER_RUNNING);
    const QJsonObject got = arrived(QStringLiteral("cut.bin"));
    EXPECT_TRUE(got.value("closed_early").toBool());
    EXPECT_EQ(got.value("received").toInt(), after);
}

TEST_F(FilePush, AFileShorterThanItsSizeSendsOnlyWhatWasReadAndFails)
{
    // Mended: the push sent a whole chunk (stale buffer bytes included) for a short read and
    // ended in state 1 without a final event.
    const int size = 3 * 102400;
    const int cut = 150000;
    const QByteArray content = pushContent(size);
    const QString file = prepare(QStringLiteral("shrinks.bin"), content);
    m_events.hook = [&](const TransferEvent& e) {
        if (e.bytes == 102400) {
            ASSERT_EQ(::truncate(file.toUtf8().constData(), cut), 0);
        }
    };
    auto push = makePush();
    ASSERT_TRUE(start(push.get(), file));
    ASSERT_TRUE(m_events.waitForFinal());
    EXPECT_EQ(m_events.steps(),
              (std::vector<std::pair<int, int>>{{102400, 1}, {cut, 1}, {cut, TRANSFER_FAILED}}));
    push.reset(); // closing the connection lets the double write what it got
    const QJsonObject got = arrived(QStringLiteral("shrinks.bin"));
    EXPECT_EQ(got.value("received").toInt(), cut);
    EXPECT_EQ(readAll(got.value("path").toString()), content.left(cut));
}

TEST_F(FilePush, NoRobotPostsTheStatusMessageAndFails)
{
    // Mended: a push that never connects also ends in -1 with one final event.
    qor::testing::RecordingMessageTarget target;
    const QString file = path(QStringLiteral("nowhere.bin"));
    ASSERT_TRUE(writeFile(file, pushContent(1000)));
    auto push = makePush();
    ASSERT_TRUE(
        push->Start("127.0.0.1", refusedPort(), 5, &m_events, target.hwnd(), file.toUtf8().constData()));
    ASSERT_TRUE(target.waitFor(WM_MSG_FILE_SOCKET_STATUS, 1, 10000));
    const auto posted = target.messagesOf(WM_MSG_FILE_SOCKET_STATUS);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].wParam, kFileSocketConnectFailed);
    ASSERT_NE(posted[0].lParam, 0);
    EXPECT_TRUE(reinterpret_cast<const QString*>(posted[0].lParam)->isEmpty());
    ASSERT_TRUE(m_events.waitForFinal());
    push.reset();
    EXPECT_EQ(m_events.steps(), (std::vector<std::pair<int, int>>{{0, TRANSFER_FAILED}}));
}

TEST_F(FilePush, StartRefusesMissingEventsAndFiles)
{
    const QString file = path(QStringLiteral("there.bin"));
    ASSERT_TRUE(writeFile(file, pushContent(10)));
    auto push = makePush();
    EXPECT_FALSE(push->Start(kSimHost, sim().pushPort(), 5, nullptr, nullptr, file.toUtf8().constData()));
    EXPECT_FALSE(push->Start(kSimHost, sim().pushPort(), 5, &m_events, nullptr,
                             path(QStringLiteral("missing.bin")).toUtf8().constData()));
    EXPECT_FALSE(
        push->Start(kSimHost, sim().pushPort(), 5, &m_events, nullptr, m_dir.path().toUtf8().constData()))
        << "a folder is no file";
    QString name = QStringLiteral("stale");
    EXPECT_TRUE(push->GetFileName(&name)->isEmpty());
    EXPECT_EQ(push->Pause(), 0);
    EXPECT_FALSE(push->Resume());
    EXPECT_TRUE(m_events.events().empty());
}

TEST(FileSessionRelease, CutsAPendingConnectShort)
{
    // Mended: Release waited out the whole connect phase (up to about 16 s).
    FullListener listener; // its connects stay pending
    const QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("pending.bin"));
    ASSERT_TRUE(writeFile(file, pushContent(10)));
    EventRecorder events;
    auto push = makePush();
    auto receive = makeReceive();
    ASSERT_TRUE(push->Start("127.0.0.1", listener.port(), 5, &events, nullptr, file.toUtf8().constData()));
    ASSERT_TRUE(receive->Start("127.0.0.1", listener.port(), 50, &events, nullptr,
                               dir.filePath(QStringLiteral("fetched.bin")).toUtf8().constData(), 10));
    EXPECT_FALSE(events.waitForCount(1, 300)) << "still connecting";
    float progress = 0, kbps = 0;
    int state = -5;
    push->GetProgress(&progress, &kbps, &state);
    EXPECT_EQ(state, TRANSFER_NOT_CONNECTED);
    const auto before = std::chrono::steady_clock::now();
    push.reset();
    receive.reset();
    // Well inside one 4 s attempt.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2));
    EXPECT_TRUE(events.events().empty()) << "a release ends a transfer without an event";
}
