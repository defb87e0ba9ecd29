// The shipped QORSocketSession: what it exports, and one login through it (address 127.0.0.170).
#include "common/robot_session.h"
#include "robotlink/socket/tests/session_test_support.h"
#include "robotsim_driver.h"

#include <QJsonArray>

#include <dlfcn.h>

#include <gtest/gtest.h>

using namespace sessiontest;

TEST(SocketSessionLibrary, ExportsTheFactoryButNotTheTestSeam)
{
    // RTLD_NOLOAD loads nothing: it yields a handle just when the library is already in the
    // process, so a null here means the test program is not linked against it. The matching
    // dlclose gives back this one reference.
    void* library = dlopen("libQORSocketSession.so", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr);
    EXPECT_NE(dlsym(library, "CreateQORSocketSession"), nullptr);
    // The mangled form of setSessionTimingForTesting, because dlsym compares raw symbol names; a
    // changed signature needs a new string here, or the check passes without testing anything.
    EXPECT_EQ(dlsym(library, "_ZN12robotsession26setSessionTimingForTestingERKNS_13SessionTimingE"), nullptr);
    dlclose(library);
}

TEST(SocketSessionLibrary, LogsInAndReadsTheActionList)
{
    RobotSim sim;
    RobotSim::Options o;
    o.host = loopback(170);
    o.port = 6100;
    o.state = {{"actions", QJsonArray{"挥手"}}};
    ASSERT_TRUE(sim.start(o)) << sim.lastError().toStdString();
    StatusWindow status;
    RecordingEvents events;
    CIQORSocketSession* session = nullptr;
    ASSERT_TRUE(CreateQORSocketSession(&session));
    ASSERT_TRUE(session->Connect("127.0.0.170", 20, status.hwnd(), &events));
    EXPECT_TRUE(status.waitFor(SESSION_LOGGED_IN));
    EXPECT_TRUE(session->RequestActionList());
    EXPECT_TRUE(events.waitFor([](const auto& c) { return !c.actionLists.empty(); }));
    // The session is released first, so that the double can record the disconnect awaited below.
    session->Release();
    ASSERT_EQ(events.calls().actionLists.size(), 1u);
    EXPECT_EQ(events.calls().actionLists[0].front(), "挥手");
    EXPECT_FALSE(sim.waitFor({{"event", "disconnect"}}).isEmpty());
}
