// Connect, Disconnect and Release in a loop while replies arrive and other threads keep
// calling the operations: the sanitizer builds watch this one (address 127.0.0.160).
#include "robotlink/socket/tests/session_fixture.h"

#include "common/motor_angle_frame.h"

#include <atomic>
#include <thread>

using namespace sessiontest;

TEST_F(SessionTest, ConnectDisconnectAndReleaseInALoopWhileRepliesArrive)
{
    robotsession::setSessionTimingForTesting({50, 6000, 200000});
    startRobot(160, {{"heartbeat_ms", 200}});
    const QByteArray host = sim.host().toLatin1();
    const char heartBeat[] = "\x34\x12\x04\x00\x00\x00\x01\x00\x00\x00";
    // The status window serves all rounds and its counts never restart, so a new login is
    // recognised as one more than this.
    int loginsSeen = 0;
    for (int round = 0; round < 10; ++round) {
        CIQORSocketSession* s = newSession();
        std::atomic<bool> stop{false};
        // The thread uses s and stop by reference, so it has to be joined before the session is
        // released and the round ends.
        std::thread caller([&] {
            const int angles[kRobotMotorCount] = {};
            // A few requests a second keep replies coming.
            for (int i = 0; !stop; ++i) {
                switch (i % 6) {
                case 0:
                    s->RequestActionList();
                    break;
                case 1:
                    s->SetEyesLed(1, 2, 3, 4, 5, 6, 7);
                    break;
                case 2:
                    s->SetAllMotorAngles(angles, 10);
                    break;
                case 3:
                    s->SendRaw(heartBeat, 10);
                    break;
                case 4:
                    s->ReadMotorAngle(3);
                    break;
                default:
                    s->StopPlay();
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(25));
            }
        });
        // The second Connect comes without a Disconnect and replaces a connection that may still
        // be logging in; the third follows the Disconnect made at k == 1.
        for (int k = 0; k < 3; ++k) {
            ASSERT_TRUE(s->Connect(host.constData(), 5, status.hwnd(), &events));
            if ((round + k) % 2) {
                EXPECT_TRUE(status.waitFor(SESSION_LOGGED_IN, loginsSeen + 1)) << round << "/" << k;
                // Replies to the other thread's requests arrive meanwhile.
                const size_t lists = events.calls().actionLists.size();
                EXPECT_TRUE(events.waitFor([&](const auto& c) { return c.actionLists.size() > lists; }))
                    << round << "/" << k;
            } else {
                // Pauses of 0 to 59 ms, different from round to round, so that the next call
                // interrupts the connection at varying stages: round 0 goes on at once, round 4
                // with k = 2 after 66 % 60 = 6 ms.
                pumpFor((round * 13 + k * 7) % 60);
            }
            loginsSeen = status.count(SESSION_LOGGED_IN);
            if (k == 1) {
                EXPECT_TRUE(s->Disconnect());
            }
        }
        // The order matters: stop, join, then Release, or the thread could call into a released
        // session.
        stop = true;
        caller.join();
        s->Release(); // possibly in the middle of a login or of a reply
        loginsSeen = status.count(SESSION_LOGGED_IN);
    }
    EXPECT_TRUE(pumpUntil([&] { return liveConnections() == 0; }, 5000))
        << "a connection outlived its session";
    // Even rounds wait for one login and odd rounds for two, 15 in total, so 10 is a loose lower
    // bound.
    EXPECT_GE(loginsSeen, 10);
    EXPECT_EQ(status.count(SESSION_DISCONNECTED), 0) << "a stop request was reported";
}
