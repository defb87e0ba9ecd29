// Connecting, logging in, heart-beats, and how a session ends (addresses 127.0.0.100-119).
#include "robotlink/socket/tests/session_fixture.h"

#include "platform/paths.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <thread>

using namespace sessiontest;

namespace
{

using Timing = robotsession::SessionTiming;

// Replaces all three times at once, in milliseconds and in the order of SessionTiming's fields, so
// a test that needs one short time must state the other two as well.
void setTiming(int heartBeatMs, int loginTimeoutMs, int silenceMs)
{
    robotsession::setSessionTimingForTesting(Timing{heartBeatMs, loginTimeoutMs, silenceMs});
}

} // namespace

// The connect time-out is 30 s but the wait ends after 10 s, so the test passes only if the
// refusal itself ends the attempt.
TEST_F(SessionTest, RefusedConnectFailsAtOnceNotAfterTheTimeOut)
{
    session = newSession();
    QElapsedTimer clock;
    clock.start();
    // Nothing listens on this address: the robot's side refuses the connection.
    ASSERT_TRUE(session->Connect("127.0.0.100", 30, status.hwnd(), &events));
    ASSERT_TRUE(status.waitFor(SESSION_DISCONNECTED, 1, 10000)) << "still waiting for the 30 s time-out";
    EXPECT_LT(clock.elapsed(), 10000);
    const auto s = status.statuses();
    // Exactly two statuses: nothing was posted between the start and the failure, or after it so
    // far. ASSERT also guards the indexing below.
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0], std::make_pair(WPARAM(SESSION_CONNECTING), LPARAM(0)));
    EXPECT_EQ(s[1], std::make_pair(WPARAM(SESSION_DISCONNECTED), LPARAM(DISCONNECT_CONNECT_FAILED)));
}

// The counterpart of the refused connect: here the 1 s limit has to end the attempt, and the
// status carries the same DISCONNECT_CONNECT_FAILED.
TEST_F(SessionTest, UnansweredConnectFailsAfterTheTimeOut)
{
    BlackHole hole(loopback(101));
    ASSERT_TRUE(hole.ok());
    session = newSession();
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(session->Connect("127.0.0.101", 1, status.hwnd(), &events));
    ASSERT_TRUE(status.waitFor(SESSION_CONNECTING));
    ASSERT_TRUE(status.waitFor(SESSION_DISCONNECTED, 1, 10000));
    // The lower bound shows that the session really waited; 900 rather than 1000 leaves 100 ms for
    // timer tolerance.
    EXPECT_GE(clock.elapsed(), 900);
    EXPECT_EQ(status.last(SESSION_DISCONNECTED), DISCONNECT_CONNECT_FAILED);
    EXPECT_EQ(status.count(SESSION_LOGGED_IN), 0);
}

TEST_F(SessionTest, LoginIsAcceptedWithADifferentTokenEachTimeAndHeartBeatsFollow)
{
    // A heart-beat every 200 ms brings the three awaited below well within 10 s, while the silence
    // limit of 200 s stays out of the way.
    setTiming(200, 6000, 200000);
    startRobot(102, {{"heartbeat_ms", 100}});
    connectAndLogIn();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(pumpUntil([&] { return heartBeatsReceived() >= 3; }, 10000)) << "no heart-beats";

    connectAndLogIn(); // a second login on a new connection
    ASSERT_FALSE(HasFatalFailure());
    const QJsonArray logins = sim.waitFor({{"event", "frame"}, {"type", RMT_LOGIN}}, 2);
    ASSERT_EQ(logins.size(), 2);
    for (const auto& l : logins) {
        EXPECT_TRUE(l.toObject().value("token_ok").toBool());
        EXPECT_EQ(l.toObject().value("token_length").toInt(), 172);
    }
    // The double accepted both tokens, so they are valid and yet differ; a login that sent a
    // stored token again would fail here.
    EXPECT_NE(logins[0].toObject().value("payload_hex"), logins[1].toObject().value("payload_hex"));
    EXPECT_EQ(logins[0].toObject().value("conn").toInt(), 1);
    EXPECT_EQ(logins[1].toObject().value("conn").toInt(), 2);
    // Replacing a live connection through a new login must not be reported as a lost one.
    EXPECT_EQ(status.count(SESSION_DISCONNECTED), 0);
}

TEST_F(SessionTest, RefusedLoginEndsTheSessionWithoutDisconnected)
{
    // The code 7 is set here so that the check below can recognise it in the status parameter.
    startRobot(103, {{"login", "refuse"}, {"login_code", 7}, {"heartbeat_ms", 100}});
    ASSERT_TRUE(connect());
    ASSERT_TRUE(status.waitFor(SESSION_LOGIN_REFUSED));
    EXPECT_EQ(status.last(SESSION_LOGIN_REFUSED), 7) << "the robot's result goes with the refusal";
    EXPECT_FALSE(sim.waitFor({{"event", "disconnect"}}).isEmpty()) << "the connection stays open";
    // A status posted late would still be queued; pumping for 500 ms delivers it before the counts
    // are taken.
    pumpFor(500);
    EXPECT_EQ(status.count(SESSION_DISCONNECTED), 0);
    EXPECT_EQ(status.count(SESSION_LOGGED_IN), 0);
    // The session object still exists after the refusal, but it takes no more commands.
    EXPECT_FALSE(session->StopPlay());
}

TEST_F(SessionTest, TokenMadeFromAnotherWordIsRefused)
{
    // The double checks the word of the shipped settings; this program folder holds another.
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("Robot");
    QFile ini(dir.filePath("Robot/Config.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[RobotLogin]\nHandshakeWord=wrongwrd\nPublicKeyFile=RobotLogin.pem\n");
    ini.close();
    // The key is the shipped one, so the word is the only thing in this folder made to differ and
    // the refusal can be put down to it.
    ASSERT_TRUE(QFile::copy(qor::programPath("Robot/RobotLogin.pem"), dir.filePath("Robot/RobotLogin.pem")));
    const QString previous = qor::programDir();
    qor::setProgramDirForTesting(dir.path());

    startRobot(104);
    ASSERT_TRUE(connect());
    // Kept in a variable instead of asserted on the spot: a failing ASSERT would leave the test
    // with the program folder still pointing at the temporary one, which is deleted on return.
    const bool refused = status.waitFor(SESSION_LOGIN_REFUSED);
    qor::setProgramDirForTesting(previous);
    ASSERT_TRUE(refused);
    const QJsonArray logins = sim.waitFor({{"event", "frame"}, {"type", RMT_LOGIN}});
    ASSERT_EQ(logins.size(), 1);
    // The double's own verdict on the token, which shows that the refusal came from the word and
    // not from some other setting.
    EXPECT_FALSE(logins[0].toObject().value("token_ok").toBool());
}

// The TCP connection succeeds and only the answers are missing, hence DISCONNECT_RECEIVE_ERROR and
// not DISCONNECT_CONNECT_FAILED.
TEST_F(SessionTest, RobotThatSendsNothingEndsWithReceiveErrorAfterTheTimeOut)
{
    startRobot(105, {{"silent", true}});
    ASSERT_TRUE(connect(1));
    ASSERT_TRUE(status.waitFor(SESSION_DISCONNECTED, 1, 10000));
    EXPECT_EQ(status.last(SESSION_DISCONNECTED), DISCONNECT_RECEIVE_ERROR);
}

TEST_F(SessionTest, DisconnectWhileWaitingForAFramePostsNothing)
{
    startRobot(106);
    connectAndLogIn();
    ASSERT_FALSE(HasFatalFailure());
    sim.set({{"silent", true}}); // the session now waits for a frame header
    // Gives the session thread time to enter that wait, so that Disconnect has something to
    // interrupt.
    pumpFor(300);
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(session->Disconnect());
    // The bound lies below the 5 s frame time-out: a Disconnect that sat the wait out could not
    // meet it.
    EXPECT_LT(clock.elapsed(), 3000) << "the wait for the 5 s frame time-out was not cut short";
    EXPECT_FALSE(sim.waitFor({{"event", "disconnect"}}).isEmpty());
    // Pumping after Disconnect has returned also catches a status that was posted during the stop
    // but not yet dispatched.
    pumpFor(700);
    EXPECT_EQ(status.count(SESSION_DISCONNECTED), 0);
    EXPECT_FALSE(session->RequestActionList());
}

TEST_F(SessionTest, DisconnectDuringAnUnansweredConnectPostsNothing)
{
    BlackHole hole(loopback(107));
    ASSERT_TRUE(hole.ok());
    session = newSession();
    // With 20 s allowed for the connect, the 5 s bound below can be met only if Disconnect cuts
    // the wait short.
    ASSERT_TRUE(session->Connect("127.0.0.107", 20, status.hwnd(), &events));
    // SESSION_CONNECTING shows that the attempt has begun; the pause after it lets the thread
    // settle into the connect wait.
    ASSERT_TRUE(status.waitFor(SESSION_CONNECTING));
    pumpFor(200);
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(session->Disconnect());
    EXPECT_LT(clock.elapsed(), 5000) << "the connect wait was not cut short";
    pumpFor(500);
    EXPECT_EQ(status.count(SESSION_DISCONNECTED), 0);
}

TEST_F(SessionTest, ConnectAgainStartsAFreshSessionThatRefusesAllButTheLoginUntilItsOwnLogin)
{
    startRobot(108, {{"heartbeat_ms", 100}});
    connectAndLogIn();
    ASSERT_FALSE(HasFatalFailure());
    // Shows that the command works after a login, so the same call returning false further down is
    // due to the new connection.
    EXPECT_TRUE(session->StopPlay());
    ASSERT_FALSE(sim.waitFor({{"event", "frame"}, {"type", RMT_STOP_PLAY}}).isEmpty());

    sim.set({{"login", "ignore"}}); // the second connection's login gets no answer
    ASSERT_TRUE(connect());
    // Waits until the second login has reached the double. The calls below are then refused on an
    // open connection, not merely because the connect was still under way.
    ASSERT_FALSE(sim.waitFor({{"event", "frame"}, {"type", RMT_LOGIN}, {"conn", 2}}).isEmpty());
    const int beats = heartBeatsReceived();
    EXPECT_FALSE(session->StopPlay());
    EXPECT_FALSE(session->RequestActionList());
    const char raw[] = "\x34\x12\x07\x00\x00\x00\x01\x00\x00\x00\x92\x0b\xa0";
    // The length is given explicitly: the bytes contain zeros, and the array has a 14th byte, the
    // literal's terminator, that must not be sent.
    EXPECT_FALSE(session->SendRaw(raw, 13));
    // No result is checked here; the look at the frames below shows whether anything went out.
    session->SetEyesLed(1, 1, 1, 1, 1, 1, 1);
    pumpFor(500);
    // A false result alone would not prove that nothing was sent, so the frames the double
    // received are checked too: nothing but the login may be among them.
    for (const auto& f : frames(2))
        EXPECT_EQ(f.toObject().value("type").toInt(), RMT_LOGIN)
            << f.toObject().value("body_hex").toString().toStdString();
    EXPECT_EQ(heartBeatsReceived(), beats) << "heart-beats before the login";

    sim.set({{"login", "check"}});
    connectAndLogIn();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(session->StopPlay());
    // Asking for connection 3 keeps the StopPlay of the first connection, still in the double's
    // record, from satisfying the wait.
    EXPECT_FALSE(sim.waitFor({{"event", "frame"}, {"type", RMT_STOP_PLAY}, {"conn", 3}}).isEmpty());
    EXPECT_EQ(status.count(SESSION_DISCONNECTED), 0);
}

TEST_F(SessionTest, ConnectToAnotherTargetLeavesNoConnectionToTheFirst)
{
    // A stop that arrives at any point of an attempt (even right after it connected) must not
    // leave the old connection open for the next target.
    RobotSim second;
    RobotSim::Options o;
    o.host = loopback(110);
    o.port = 6100;
    ASSERT_TRUE(second.start(o)) << second.lastError().toStdString();
    startRobot(109);
    session = newSession();
    for (int i = 0; i < 12; ++i) {
        ASSERT_TRUE(session->Connect("127.0.0.109", 5, status.hwnd(), &events));
        // Spreads the second Connect over the stages of the first: the pauses are 0, 7, 14, 21,
        // 28, 35, 2, 9, 16, 23, 30 and 37 ms.
        std::this_thread::sleep_for(std::chrono::milliseconds(i * 7 % 40));
        ASSERT_TRUE(session->Connect("127.0.0.110", 5, status.hwnd(), &events));
    }
    // Polled rather than checked once, since the double may notice the last close a little after
    // Connect has returned.
    ASSERT_TRUE(pumpUntil([&] { return liveConnections() == 0; }, 5000))
        << "a connection to the first robot is left";
    EXPECT_TRUE(pumpUntil(
        [&] {
            return second.command({{"cmd", "state"}}).value("clients").toArray().size() == 1;
        },
        5000))
        << "the second robot should hold exactly the last connection";
    // How many of the twelve attempts got through to the first robot depends on timing, so the
    // disconnects are compared with the connects it recorded and not with 12.
    const int connects = sim.waitFor({{"event", "connect"}}, 1, 1).size();
    EXPECT_EQ(sim.waitFor({{"event", "disconnect"}}, connects, 5).size(), connects);
}

TEST_F(SessionTest, FailedAttemptsCloseTheirSockets)
{
    session = newSession();
    // Warm up: the first session thread and the message layer open what they keep.
    ASSERT_TRUE(session->Connect("127.0.0.111", 5, status.hwnd(), &events));
    ASSERT_TRUE(status.waitFor(SESSION_DISCONNECTED, 1));
    // The baseline is taken after one complete failure, so what the first attempt opened for good
    // is not counted as a leak.
    const int before = openDescriptors();
    for (int i = 2; i <= 21; ++i) {
        ASSERT_TRUE(session->Connect("127.0.0.111", 5, status.hwnd(), &events));
        // The count includes the warm-up, so i starts at 2. Waiting for each failure lets every
        // attempt run to its end before the next Connect.
        ASSERT_TRUE(status.waitFor(SESSION_DISCONNECTED, i));
    }
    // One warm-up attempt plus the twenty of the loop.
    EXPECT_EQ(status.count(SESSION_CONNECTING), 21) << "every Connect makes a new attempt";
    // The last attempt may still be closing its socket; a leak would hold one per attempt.
    EXPECT_TRUE(pumpUntil([&] { return openDescriptors() <= before; }, 3000)) << openDescriptors() - before;
    // The same session then connects normally: no socket of a failed attempt is reused.
    startRobot(111);
    connectAndLogIn();
}

// The main frame answers SESSION_DISCONNECTED with Connect, and a user may close the window
// while a stop waits. Both handlers run inside the wait (it keeps dispatching) while the
// session thread is still busy (here: in an event handler).
class NestedCallTest : public SessionTest
{
protected:
    void SetUp() override
    {
        // The hook holds the session thread inside OnActionList for 500 ms. The flag is raised
        // before the sleep, so a test that sees it can begin its stop while the thread is still
        // busy.
        events.setActionListHook([this] {
            inHandler = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        });
    }
    // Logs in and leaves the session thread inside OnActionList.
    void busySessionThread(int n)
    {
        startRobot(n);
        connectAndLogIn();
        // A failed ASSERT leaves only this helper, which is why the tests check HasFatalFailure()
        // again after calling it.
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(session->RequestActionList());
        ASSERT_TRUE(pumpUntil([&] { return inHandler.load(); }));
        // A status that is still queued when the stop begins.
        qor::PostMessage(status.hwnd(), WM_MSG_SESSION_STATUS, SESSION_DISCONNECTED,
                         DISCONNECT_RECEIVE_ERROR);
    }
    // Written on the session thread and polled on the test's thread, hence atomic.
    std::atomic<bool> inHandler{false};
};

TEST_F(NestedCallTest, ReconnectFromAStatusHandlerDuringReleaseDoesNothing)
{
    int nestedCalls = 0;
    // Starts as true, so a handler that never ran cannot pass for a refused Connect.
    bool nestedResult = true;
    status.onStatus([&](WPARAM w, LPARAM) {
        if (w == SESSION_DISCONNECTED) {
            ++nestedCalls;
            nestedResult = session->Connect(sim.host().toLatin1().constData(), 5, status.hwnd(), &events);
        }
    });
    busySessionThread(112);
    ASSERT_FALSE(HasFatalFailure());
    CIQORSocketSession* s = session;
    s->Release(); // session stays set for the handler; it is gone afterwards
    session = nullptr;
    // The one SESSION_DISCONNECTED is the status that busySessionThread queued; it is dispatched
    // while Release waits for the session thread.
    EXPECT_EQ(nestedCalls, 1) << "the status was not handled inside Release";
    EXPECT_FALSE(nestedResult);
    pumpFor(300);
    // The single SESSION_CONNECTING belongs to the login in busySessionThread; a second would come
    // from the nested Connect.
    EXPECT_EQ(status.count(SESSION_CONNECTING), 1);
    EXPECT_EQ(sim.waitFor({{"event", "connect"}}, 1, 1).size(), 1) << "a new connection was started";
}

TEST_F(NestedCallTest, ReleaseFromAStatusHandlerDuringDisconnectDeletesOnce)
{
    status.onStatus([&](WPARAM w, LPARAM) {
        if (w == SESSION_DISCONNECTED && session) {
            CIQORSocketSession* s = session;
            // Cleared before Release, so a further status dispatched during the wait finds no
            // session and cannot release it twice. The null also tells the test below that the
            // handler ran.
            session = nullptr;
            s->Release();
        }
    });
    busySessionThread(113);
    ASSERT_FALSE(HasFatalFailure());
    // A local copy, because the handler clears the member while Disconnect is still running. After
    // Disconnect returns the object is gone and s must not be used.
    CIQORSocketSession* s = session;
    EXPECT_TRUE(s->Disconnect()); // deletes the session once the wait is over
    EXPECT_EQ(session, nullptr) << "the status was not handled inside Disconnect";
    // The deletion must also have closed the connection, as seen from the robot's side.
    EXPECT_FALSE(sim.waitFor({{"event", "disconnect"}}).isEmpty());
}
