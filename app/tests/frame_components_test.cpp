// The main frame with the real components of the program (the 3D view aside: it needs the xcb
// platform): the robot session, the USB/ADB detection, the login object, and discovery searching
// on loopback, where the robot double listens; everything is released when the window closes.
#include "robotlink/socket/broadcast_adapters.h"
#include "robotsim_driver.h"
#include "common/testing/loopback.h"
#include "startup_fixture.h"

#include <QJsonArray>

namespace
{

class RealComponents : public StartupFixture
{
protected:
    void SetUp() override
    {
        StartupFixture::SetUp();
        // Searches go to 127.255.255.255 only.
        qorsocket::SearchLoopbackOnlyForTesting();
        RobotSim::Options o;
        o.host = qor::testing::freshLoopbackAddress();
        o.discovery = true;
        o.state = {{"discovery", QJsonArray()}};
        ASSERT_TRUE(m_sim.start(o)) << m_sim.lastError().toStdString();
        factories = FrameFactories::real();
        factories.view3d = nullptr;
    }
    void TearDown() override
    {
        StartupFixture::TearDown();
        m_sim.stop();
        qorsocket::SetAdapterReaderForTesting({});
    }
    RobotSim m_sim;
};

TEST_F(RealComponents, FrameSearchesForRobotsAndReleasesItsComponentsAtClose)
{
    writeConfig("[Config]\nLanguage=2\n");
    ASSERT_TRUE(start());
    FrameComponents& c = app->mainFrame()->components();
    EXPECT_NE(c.session(), nullptr);
    ASSERT_NE(c.detection(), nullptr);
    // The test's program folder has no fastbootfile/adb: no monitor for this frame.
    EXPECT_FALSE(c.detectionInitialised());
    ASSERT_NE(c.discovery(), nullptr);
    EXPECT_EQ(m_sim.waitFor({{"channel", "udp"}, {"event", "datagram"}}, 3).size(), 3);
    // The login object, as the first login command makes it.
    EXPECT_NE(c.ensureLogin(), nullptr);

    EXPECT_TRUE(app->mainFrame()->close());
    EXPECT_EQ(c.session(), nullptr);
    EXPECT_EQ(c.discovery(), nullptr);
    EXPECT_EQ(c.detection(), nullptr);
    EXPECT_EQ(c.login(), nullptr);
    EXPECT_FALSE(c.monitorRunning());
}

} // namespace
