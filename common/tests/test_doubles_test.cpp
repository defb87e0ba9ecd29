// The shared test doubles: every mock answers through its interface, and the fakes record what
// the code under test hands them.
#include "common/testing/fake_flowchart_host.h"
#include "common/testing/fake_robot3d_view.h"
#include "common/testing/fake_robot_session.h"
#include "common/testing/mock_editors.h"
#include "common/testing/mock_main_program.h"
#include "common/testing/mock_robot_link.h"
#include "common/testing/recording_message_target.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

using namespace qor::testing;
using ::testing::Return;

// Each call goes through a reference to the interface, so it reaches the mock only if the method
// really overrides the virtual one. Expectations are checked when the mocks are destroyed at the
// end of the test; a call that never came fails there.
TEST(TestDoubles, MocksAnswerThroughTheirInterfaces)
{
    MockCIQORSocketSession session;
    EXPECT_CALL(session, SetChargePlay(true)).WillOnce(Return(true));
    EXPECT_TRUE(static_cast<CIQORSocketSession&>(session).SetChargePlay(true));

    MockIQORSocketSessionEvent sessionEvents;
    EXPECT_CALL(sessionEvents, OnFirmwareReply(1, 2));
    static_cast<IQORSocketSessionEvent&>(sessionEvents).OnFirmwareReply(1, 2);

    MockCIQORBroadcastSocket discovery;
    // -1 differs from the 0 a mock returns by default, so the result proves that the action ran.
    EXPECT_CALL(discovery, Refresh()).WillOnce(Return(-1));
    EXPECT_EQ(static_cast<CIQORBroadcastSocket&>(discovery).Refresh(), -1);

    MockIQORBroadcastEvent discoveryEvents;
    EXPECT_CALL(discoveryEvents, OnRobotFound(QString("a"), QString("b"), QString("c"), QString("d")));
    static_cast<IQORBroadcastEvent&>(discoveryEvents).OnRobotFound("a", "b", "c", "d");

    MockIQORFileTransferEvent transferEvents;
    EXPECT_CALL(transferEvents, OnTransferText(QString("t")));
    static_cast<IQORFileTransferEvent&>(transferEvents).OnTransferText("t");

    MockCIQORFileDownloadSession push;
    EXPECT_CALL(push, Resume()).WillOnce(Return(true));
    EXPECT_TRUE(static_cast<CIQORFileDownloadSession&>(push).Resume());

    MockCIQORFileUpLoadSession receive;
    EXPECT_CALL(receive, GetFileSize()).WillOnce(Return(25000));
    EXPECT_EQ(static_cast<CIQORFileUpLoadSession&>(receive).GetFileSize(), 25000);

    MockIQORMotionEditor motionEditor;
    EXPECT_CALL(motionEditor, IsPlaying()).WillOnce(Return(TRUE));
    EXPECT_EQ(static_cast<IQORMotionEditor&>(motionEditor).IsPlaying(), TRUE);

    MockIQORRobot3dViewEvent viewEvents;
    EXPECT_CALL(viewEvents, OnStopRobotPlay());
    static_cast<IQORRobot3dViewEvent&>(viewEvents).OnStopRobotPlay();

    MockIQORRobot3dView view;
    EXPECT_CALL(view, SetMotorAngle(5, 120));
    static_cast<IQORRobot3dView&>(view).SetMotorAngle(5, 120);

    MockIFlowChartHost host;
    EXPECT_CALL(host, IsMotionEditorActive()).WillOnce(Return(TRUE));
    EXPECT_EQ(static_cast<IFlowChartHost&>(host).IsMotionEditorActive(), TRUE);

    MockIQORFlowControl flowControl;
    EXPECT_CALL(flowControl, Relayout());
    static_cast<IQORFlowControl&>(flowControl).Relayout();

    MockIQOREventEditor eventEditor;
    // The pointer handed out is compared by address; flowControl is declared earlier and so
    // outlives eventEditor.
    EXPECT_CALL(eventEditor, GetFlowControl()).WillOnce(Return(&flowControl));
    EXPECT_EQ(static_cast<IQOREventEditor&>(eventEditor).GetFlowControl(), &flowControl);

    MockILoginEvent loginEvents;
    EXPECT_CALL(loginEvents, OnAccountInfo(QString("x"), 3));
    static_cast<ILoginEvent&>(loginEvents).OnAccountInfo("x", 3);

    MockILogin login;
    EXPECT_CALL(login, Logout()).WillOnce(Return(1));
    EXPECT_EQ(static_cast<ILogin&>(login).Logout(), 1);

    MockIShowOrvelInfoEvent paneEvents;
    EXPECT_CALL(paneEvents, SetChargePlay(1));
    static_cast<IShowOrvelInfoEvent&>(paneEvents).SetChargePlay(1);

    MockIShowOrvelInfo pane;
    EXPECT_CALL(pane, AbortTransfers());
    static_cast<IShowOrvelInfo&>(pane).AbortTransfers();

    MockITreeNavigationEvent treeEvents;
    EXPECT_CALL(treeEvents, OnTemplateChosen(nullptr, 0, nullptr, QString("eye/blink.bbc")))
        .WillOnce(Return(true));
    EXPECT_TRUE(static_cast<ITreeNavigationEvent&>(treeEvents)
                    .OnTemplateChosen(nullptr, 0, nullptr, "eye/blink.bbc"));

    MockITreeNavigation tree;
    EXPECT_CALL(tree, GetModeFlag()).WillOnce(Return(1));
    EXPECT_EQ(static_cast<ITreeNavigation&>(tree).GetModeFlag(), 1);

    MockIRobotAction action;
    EXPECT_CALL(action, SetRobotSession(&session));
    static_cast<IRobotAction&>(action).SetRobotSession(&session);

    MockIQORUsbAdbEvent usbEvents;
    EXPECT_CALL(usbEvents, OnUsbAdbEvent(7));
    static_cast<IQORUsbAdbEvent&>(usbEvents).OnUsbAdbEvent(7);

    MockIQORUsbDetection usb;
    EXPECT_CALL(usb, Cancel());
    static_cast<IQORUsbDetection&>(usb).Cancel();
}

TEST(TestDoubles, FakeSessionRecordsCallsFromAnyThreadAndAnswersAsLoggedIn)
{
    FakeRobotSession fake;
    CIQORSocketSession& session = fake;
    MockIQORSocketSessionEvent events;

    EXPECT_TRUE(session.Connect("127.0.0.1", 20, nullptr, &events));
    std::thread player([&] { session.SetEyesLed(255, 200, 9, 7, 100, 200, 300); });
    // Joined before the next call, which fixes the order that operations() is compared with.
    player.join();
    // Only two values are given; the other 18 are zero. The fake must read all 20, as the list
    // size below shows.
    const int angles[20] = {90, 91};
    EXPECT_TRUE(session.SetAllMotorAngles(angles, 500));
    // Logged out, StopPlay answers false yet is still recorded, as the list of operations shows.
    fake.setLoggedIn(false);
    EXPECT_FALSE(session.StopPlay());
    // fake lives on the stack and is still queried after this, so Release may only mark it as
    // released.
    session.Release();

    EXPECT_EQ(fake.operations(), (std::vector<std::string>{"Connect", "SetEyesLed", "SetAllMotorAngles",
                                                           "StopPlay", "Release"}));
    EXPECT_EQ(fake.events(), &events);
    EXPECT_TRUE(fake.released());
    const auto eyes = fake.callsOf("SetEyesLed").at(0).args;
    EXPECT_EQ(eyes, (QVariantList{255, 200, 9, 7, 100, 200, 300}));
    const auto all = fake.callsOf("SetAllMotorAngles").at(0).args;
    ASSERT_EQ(all.at(0).toList().size(), 20);
    EXPECT_EQ(all.at(0).toList().at(1).toInt(), 91);
    EXPECT_EQ(all.at(1).toInt(), 500);
}

// Follows one view from Create to Release, with a pose set by the test, read back through the
// interface, then played and shown.
TEST(TestDoubles, FakeViewRecordsPosesAndHandsOutCopies)
{
    FakeRobot3dView fake;
    IQORRobot3dView& view = fake;
    QWidget parent;
    ASSERT_TRUE(view.Create(&parent, nullptr));
    EXPECT_FALSE(view.Create(&parent, nullptr));
    EXPECT_EQ(view.GetCWnd()->parent(), &parent);

    char* data = nullptr;
    int length = -1;
    // Without a pose the call fails and leaves length at its -1.
    EXPECT_FALSE(view.GetMotorAngles(&data, &length));
    EXPECT_EQ(length, -1);
    // The length is given because the data holds zero bytes; without it QByteArray would stop at
    // the first one and keep a single byte.
    fake.setPose(QByteArray("\x0c\0\0\0\x01\0\0\0\x5a\0\0\0", 12));
    ASSERT_TRUE(view.GetMotorAngles(&data, &length));
    ASSERT_EQ(length, 12);
    std::thread ticker([&] { view.PlayMotorAngles(data, length, 40); });
    ticker.join();
    view.ShowMotorAngles(data, length, 0);
    // The array from GetMotorAngles belongs to the caller. Freeing it before poses() is read means
    // the fake must have kept copies of its own.
    delete[] data;

    const auto poses = fake.poses();
    ASSERT_EQ(poses.size(), 2u);
    EXPECT_EQ(poses[0].kind, PoseCall::Play);
    EXPECT_EQ(poses[0].timeMs, 40);
    EXPECT_EQ(poses[1].kind, PoseCall::Show);
    EXPECT_EQ(poses[1].frame.size(), 12);
    EXPECT_TRUE(view.Release());
    EXPECT_EQ(view.GetCWnd(), nullptr);
}

// Neither array is deleted here, because the host takes them over with the call. They have no
// terminating zero, so the length passed is what bounds them.
TEST(TestDoubles, FakeHostTakesOverAndFreesSavedBytes)
{
    FakeFlowChartHost fake;
    IFlowChartHost& host = fake;
    char* box = new char[3]{'a', 'b', 'c'};
    host.SaveCommandBox(box, 3, u"wave");
    char* group = new char[2]{'x', 'y'};
    host.SaveAction(group, 2, u"blink", 2);
    fake.setMotionEditorActive(true);
    EXPECT_EQ(host.IsMotionEditorActive(), TRUE);
    host.OnMotionViewOpened();

    ASSERT_EQ(fake.saved().size(), 2u);
    EXPECT_EQ(fake.saved()[0].data, QByteArray("abc"));
    // SaveCommandBox takes no layer type, so the fake stores its own constant for it; SaveAction
    // passes the 2 through.
    EXPECT_EQ(fake.saved()[0].layerType, FakeFlowChartHost::kCommandBox);
    EXPECT_EQ(fake.saved()[1].name, QString("blink"));
    EXPECT_EQ(fake.saved()[1].layerType, 2);
    EXPECT_EQ(fake.motionViewOpenedCount(), 1);
}

TEST(TestDoubles, RecordingTargetKeepsPostedMessagesInOrder)
{
    RecordingMessageTarget target;
    // The posted text belongs to the receiver, so this handler frees it. lParam is treated as a
    // QString only with SESSION_VERSION_TEXT.
    target.onMessage(WM_MSG_SESSION_STATUS, [](WPARAM w, LPARAM l) {
        if (w == SESSION_VERSION_TEXT) delete reinterpret_cast<QString*>(l);
        return LRESULT(1);
    });
    // hwnd() is read here, on the thread that owns the target, and the poster gets only the
    // handle.
    std::thread poster([hwnd = target.hwnd()] {
        qor::PostMessage(hwnd, WM_MSG_MOTION_PLAY_STATE, kMotionPlayStarted, 0);
        qor::PostMessage(hwnd, WM_MSG_SESSION_STATUS, SESSION_VERSION_TEXT, LPARAM(new QString("v1")));
    });
    poster.join();
    // Both messages are already queued, and this dispatches them on the test's thread. Waiting for
    // the second is enough, since the first was posted before it.
    ASSERT_TRUE(target.waitFor(WM_MSG_SESSION_STATUS));
    const auto all = target.messages();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].msg, WM_MSG_MOTION_PLAY_STATE);
    // Only wParam is compared: the recorded lParam still holds the address of the string the
    // handler has deleted.
    EXPECT_EQ(all[1].wParam, WPARAM(SESSION_VERSION_TEXT));
}
