// USB arrivals and removals as udev announces them, under umockdev (run by umockdev-wrapper):
// a robot identity sets robot present with one popup, another device clears it without one,
// and any removal clears it.
#include <umockdev.h> // GLib before Qt, whose keywords it would meet

#include "app/connect/frame_connect.h"
#include "app/connect/popup_notifier.h"
#include "app/frame_components.h"
#include "app/hub/connection_hub.h"
#include "common/testing/program_folder.h"
#include "platform/message.h"

#include <QCoreApplication>
#include <QWidget>

namespace
{

class UsbUdev : public qor::testing::UiTest
{
protected:
    void SetUp() override
    {
        if (!qgetenv("LD_PRELOAD").contains("umockdev")) GTEST_SKIP() << "needs umockdev-wrapper";
        testbed = umockdev_testbed_new();
        components = std::make_unique<FrameComponents>(FrameFactories{});
        components->create(&frame, qor::windowHandle(&frame));
        connect = std::make_unique<FrameConnect>(&frame, *components);
        hub = std::make_unique<ConnectionHub>(&frame, *components, *connect, ConnectionHub::Hooks{});
        hub->takeMessages();
        hub->watchUsbDevices(); // a box here would fail the test: the monitor must come up
    }
    void TearDown() override
    {
        hub.reset();
        connect.reset();
        components.reset();
        if (testbed) g_object_unref(testbed);
    }
    size_t popups() const { return connect->popups()->popups().size(); }

    UMockdevTestbed* testbed = nullptr;
    QWidget frame;
    std::unique_ptr<FrameComponents> components;
    std::unique_ptr<FrameConnect> connect;
    std::unique_ptr<ConnectionHub> hub;
};

TEST_F(UsbUdev, RobotArrivalSetsPresenceWithAPopupOtherDevicesAndRemovalsClearIt)
{
    gchar* robot =
        umockdev_testbed_add_device(testbed, "usb", "1-1", nullptr, "idVendor", "18d1", "idProduct", "4e26",
                                    nullptr, "DEVTYPE", "usb_device", nullptr);
    ASSERT_NE(robot, nullptr);
    ASSERT_TRUE(qor::pumpingWait([&] { return components->robotPresent() && popups() == 1; }, 10000));

    gchar* other =
        umockdev_testbed_add_device(testbed, "usb", "1-2", nullptr, "idVendor", "2207", "idProduct", "0012",
                                    nullptr, "DEVTYPE", "usb_device", nullptr);
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(qor::pumpingWait([&] { return !components->robotPresent(); }, 10000));
    QCoreApplication::processEvents();
    EXPECT_EQ(popups(), 1u);

    components->setRobotPresent(true);
    umockdev_testbed_uevent(testbed, other, "remove");
    ASSERT_TRUE(qor::pumpingWait([&] { return !components->robotPresent(); }, 10000));
    EXPECT_EQ(popups(), 1u);
    g_free(robot);
    g_free(other);
}

} // namespace
