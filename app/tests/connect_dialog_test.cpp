// The connect dialog against a mocked detection object and a recording session: Connect's
// checks and its forward, the tool buttons' device checks, toggles and results, the APK
// choice; the device popups with their clicks and show time on the steppable clock; the robot
// rows; the close while a worker runs; and Connect end to end through the USB/ADB stand-in
// over a fake adb to the robot double.
#include "app/connect/connect_dialog.h"
#include "app/connect/connect_results.h"
#include "app/connect/frame_connect.h"
#include "app/connect/popup_notifier.h"
#include "app/connect/robot_rows.h"
#include "app/frame_components.h"
#include "common/main_frame.h"
#include "common/testing/fake_android_tool.h"
#include "common/testing/fake_robot_session.h"
#include "common/testing/loopback.h"
#include "common/testing/loopback_ports.h"
#include "common/testing/manual_clock.h"
#include "common/testing/mock_main_program.h"
#include "common/testing/program_folder.h"
#include "platform/ini.h"
#include "platform/message.h"
#include "uibase/autolock_res.h"
#include "robotsim_driver.h"

#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <future>

namespace
{

using qor::testing::FakeRobotSession;
using qor::testing::MockIQORUsbDetection;
using ::testing::_;
using ::testing::InSequence;
using ::testing::NiceMock;
using ::testing::Return;

// Expected texts are looked up at the moment of the check, so the tests hold no wording of their
// own. Two empty texts would compare equal, so the result table test also checks that the names it
// uses give non-empty texts.
QString text(const char* name)
{
    return language_loadstringa(name);
}

// A frame window with its components: the mocked detection object and a recording session.
class ConnectTest : public qor::testing::UiTest
{
protected:
    void SetUp() override
    {
        // The factories hand out addresses of fixture members, so the objects stay the fixture's
        // and a test can script or inspect them directly.
        FrameFactories f;
        f.session = [this](CIQORSocketSession** out) {
            *out = &session;
            return true;
        };
        f.detection = [this](IQORUsbDetection** out) {
            *out = &detection;
            return true;
        };
        components = std::make_unique<FrameComponents>(f);
        components->create(&frame, qor::windowHandle(&frame));
        // Lives to the end of SetUp, so it spans the construction of the dialog.
        CAutolockRes res;
        dialog = std::make_unique<CConnectDlg>(*components, &frame);
        // A fatal failure in SetUp makes the test framework skip the test body, so no test goes on
        // to use buttons that were never built. TearDown still runs.
        ASSERT_TRUE(dialog->isBuilt());
    }
    // The dialog goes before the components it refers to, and both go before the session and the
    // detection mock, which are members and live until the fixture itself is destroyed.
    void TearDown() override
    {
        dialog.reset();
        components.reset();
    }

    QPushButton* button(int id) { return dialog->button(id); }
    void click(int id) { button(id)->click(); }
    // The four tool buttons idle: enabled, with their start captions.
    void expectToolButtonsIdle()
    {
        // Pairs each button with the name of its start caption, the text it must show again after
        // a stop, a result or a refused check.
        const std::pair<int, const char*> starts[] = {
            {CConnectDlg::IDC_RESTART_ADB, "IDS_STRING_ADBSTARTSERVER"},
            {CConnectDlg::IDC_START_SERVICE, "IDS_STRING_ADBSTARTSERVICES"},
            {CConnectDlg::IDC_INSTALL_APK, "IDS_STRING_ADBINSTALLAPK"},
            {CConnectDlg::IDC_DETECT_USB, "IDS_STRING_USBDETECTION"}};
        for (auto [id, name] : starts) {
            EXPECT_TRUE(button(id)->isEnabled()) << id;
            EXPECT_EQ(button(id)->text(), text(name)) << id;
        }
        EXPECT_FALSE(dialog->busyShown());
    }
    std::vector<QString> boxTexts() const
    {
        std::vector<QString> out;
        for (const auto& b : boxes.boxes())
            out.push_back(b.text);
        return out;
    }

    // Members are destroyed in reverse order of declaration, so the frame, the session and the
    // mock outlive the components and the dialog built on them.
    QWidget frame;
    FakeRobotSession session;
    // A nice mock accepts calls without an expectation silently and answers with the type's
    // default, 0 for an int and false for a bool. A test that needs another answer sets it with
    // ON_CALL or EXPECT_CALL.
    NiceMock<MockIQORUsbDetection> detection;
    std::unique_ptr<FrameComponents> components;
    std::unique_ptr<CConnectDlg> dialog;
};

TEST_F(ConnectTest, StartsIdleWithTheLanguageCaptions)
{
    EXPECT_EQ(dialog->windowTitle(), text("IDD_DIALOG_DEVLIST"));
    EXPECT_EQ(button(CConnectDlg::IDC_CONNECT)->text(), text("IDS_STRING_CONNECT"));
    EXPECT_TRUE(button(CConnectDlg::IDC_CONNECT)->isEnabled());
    expectToolButtonsIdle();
}

// Runs the cases one after another on the same dialog, so each case must leave it idle for the
// next. The click is examined without pumping messages: device check, forward and the session call
// all happen inside it.
TEST_F(ConnectTest, ConnectChecksTheDeviceAndTheForwardBeforeTheSession)
{
    struct Case {
        const char* name;
        int state;
        bool robotPresent;
        int forwardResult; // 0: no forward expected
        const char* box;   // null: none
        bool connects;
    } cases[] = {
        {"port held", kUsbStateAdbPortHeld, true, 0, "IDS_STRING_ADBPROCERROR", false},
        {"no robot", 0, false, 0, "IDS_STRING_USBUNCONNECTTED", false},
        {"robot, state 0", 0, true, kUsbResultOk, nullptr, true},
        {"robot, module error", kUsbStateModuleError, true, kUsbResultOk, nullptr, true},
        {"forward fails", 1, true, -4, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session.clearCalls();
        // A stale target is planted beforehand, so a successful Connect must be seen to replace it
        // with an empty one, while a refused Connect must leave the link kind at none.
        components->setLink(kLinkKindNone, QStringLiteral("old"));
        components->setRobotPresent(c.robotPresent);
        ::testing::Mock::VerifyAndClearExpectations(&detection);
        // The expectations of the case before have just been verified and dropped. This one then
        // allows exactly one state query for this case; a leftover would mix the answers of two
        // cases.
        EXPECT_CALL(detection, GetDeviceState()).WillOnce(Return(c.state));
        if (c.forwardResult)
            EXPECT_CALL(detection, Forward(6100, 6100)).WillOnce(Return(c.forwardResult));
        else
            EXPECT_CALL(detection, Forward(_, _)).Times(0);
        // The box recorder keeps counting through all cases, so a case compares with the count at
        // its own start.
        const size_t before = boxes.count();
        if (c.box) boxes.expect(IDOK, text(c.box));
        // A negative forward result, -4 in the last case, gives one box made of two texts joined
        // without a separator.
        if (c.forwardResult < 0)
            boxes.expect(IDOK, text("IDS_DEVLISTDLG_USB_USBCONNECT") + text("IDS_TIPS_CONNECTEDFAILED"));
        click(CConnectDlg::IDC_CONNECT);

        const auto connects = session.callsOf("Connect");
        if (c.connects) {
            EXPECT_EQ(boxes.count(), before);
            // Fatal, because the next check reads the first element.
            ASSERT_EQ(connects.size(), 1u);
            EXPECT_EQ(connects[0].args, QVariantList({QStringLiteral("127.0.0.1"), 20}));
            EXPECT_EQ(session.notifyWindow(), qor::windowHandle(&frame));
            // The cast converts the events object to the interface type the session holds. A class
            // with several bases can have a different address for each, so both sides must be
            // compared as the same type.
            EXPECT_EQ(session.events(), static_cast<IQORSocketSessionEvent*>(&components->events()));
            EXPECT_EQ(components->linkKind(), kLinkKindUsb);
            EXPECT_EQ(components->linkTarget(), QString());
            // The recording session sends no answer, so the dialog stays in its connecting state:
            // the button disabled and the busy bar up.
            EXPECT_FALSE(button(CConnectDlg::IDC_CONNECT)->isEnabled());
            EXPECT_TRUE(dialog->busyShown());
            EXPECT_EQ(dialog->busyText(), text("IDS_STRING_CONNECTING"));
            EXPECT_EQ(dialog->session(), &session);
            // Puts the dialog back to idle. Without it the next case would click a disabled
            // button, which Qt ignores, and its expected calls would not come.
            dialog->StopProgress();
        } else {
            EXPECT_TRUE(connects.empty());
            EXPECT_EQ(boxes.count(), before + 1);
            EXPECT_EQ(components->linkKind(), kLinkKindNone);
            EXPECT_TRUE(button(CConnectDlg::IDC_CONNECT)->isEnabled());
            EXPECT_FALSE(dialog->busyShown());
        }
    }
}

// Works in two halves. A mocked install first gives the dialog an APK path, then OnConnectResult
// is called directly for every operation from 1 to 4 with results from -6 to 3.
TEST_F(ConnectTest, ResultTableShowsItsTextsAndReenablesTheButtons)
{
    // The install path that the texts of operation 4 follow.
    const QString apk = folder.scratchPath("robot app.apk");
    {
        // The file must exist and open, since an APK that cannot be opened is not installed. The
        // block closes it before the dialog tries it.
        QFile f(apk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("PK");
    }
    ON_CALL(detection, GetDeviceState()).WillByDefault(Return(1));
    EXPECT_CALL(detection, InstallApk(apk)).WillOnce(Return(99));
    fileDialogs.answer({apk});
    click(CConnectDlg::IDC_INSTALL_APK);
    // The buttons come back when the worker's result has been handled, so waiting for one of them
    // is the same as waiting for the end of the install.
    ASSERT_TRUE(qor::pumpingWait([&] { return button(CConnectDlg::IDC_RESTART_ADB)->isEnabled(); }, 10000));
    EXPECT_EQ(dialog->apkPath(), apk);
    EXPECT_EQ(boxes.count(), 0u); // 99 is no result of the table

    // Rows are operations 1 to 4, columns are results -5 to 2, so the column is the result plus 5.
    // Result 1 is column 6, the success text in each row; column 7, result 2, has a text for
    // operation 3 alone. A null means no box.
    const char* const expected[4][8] = {
        {"IDS_STRING_OVERTIME", "IDS_STRING_RESTARTADBFAILED", "IDS_STRING_INTERUPPTED",
         "IDS_STRING_RESTARTADBFAILED", "IDS_STRING_RESTARTADBFAILED", "IDS_STRING_RESTARTADBFAILED",
         "IDS_STRING_RESTARTADBSUCESSED", nullptr},
        {"IDS_STRING_OVERTIME", "IDS_STRING_USBDETECTFAILED", "IDS_STRING_INTERUPPTED",
         "IDS_STRING_USBDETECTFAILED", "IDS_STRING_USBDETECTFAILED", "IDS_STRING_USBUNCONNECTTED",
         "IDS_STRING_USBCONNECTED", nullptr},
        {"IDS_STRING_OVERTIME", "IDS_STRING_FAILEDOPENORVEL2SERVICES", "IDS_STRING_INTERUPPTED",
         "IDS_STRING_FAILEDOPENORVEL2SERVICES", "IDS_STRING_FAILEDOPENORVEL2SERVICES",
         "IDS_STRING_FAILEDOPENORVEL2SERVICES", "IDS_STRING_STARTSERVICESSUCESSED",
         "IDS_STRING_SERVICESALREADYUP"},
        {"IDS_STRING_OVERTIME", "IDS_STRING_APKINSTALLFAILED", "IDS_STRING_INTERUPPTED",
         "IDS_STRING_APKINSTALLFAILED", "IDS_STRING_APKINSTALLFAILED", "IDS_STRING_APKINSTALLFAILED",
         "IDS_STRING_APKINSTALLSUCESSED", nullptr},
    };
    // Up to one box comes up per pass, so they are answered in general here and their texts
    // checked afterwards.
    boxes.answerOthersWith(IDOK);
    for (int op = 1; op <= 4; ++op) {
        // Starts one below and ends one above the table's range, so -6 and 3 show that unknown
        // results still restore the buttons but raise no box.
        for (int result = -6; result <= 3; ++result) {
            SCOPED_TRACE(testing::Message() << "operation " << op << " result " << result);
            // A running operation: one tool button with its stop caption, the busy bar shown.
            dialog->EnableToolButtons(false);
            button(CConnectDlg::IDC_START_SERVICE)->setText(text("IDS_STRING_ADBSTOPACTION"));
            // Presence starts as the opposite of what operation 2 would make it: absent before
            // result 1, which sets it, and present before -1, which clears it. A handler that did
            // nothing would therefore be noticed.
            components->setRobotPresent(result != 1);
            const size_t before = boxes.count();
            dialog->OnConnectResult(WPARAM(op), LPARAM(result));
            expectToolButtonsIdle();
            // The range check must come before the lookup, as -6 would give index -1 and 3 would
            // give index 8 of eight columns.
            const char* name = result >= -5 && result <= 2 ? expected[op - 1][result + 5] : nullptr;
            if (!name) {
                EXPECT_EQ(boxes.count(), before);
            } else {
                ASSERT_EQ(boxes.count(), before + 1);
                // The install texts are preceded by the path chosen in the first half, with
                // nothing between the two.
                EXPECT_EQ(boxes.boxes().back().text, op == 4 ? apk + text(name) : text(name));
            }
            const bool presentBefore = result != 1;
            // Only operation 2 changes presence, and only for 1 and -1. Its result 0 shows the
            // not-connected text yet leaves the flag as it was, as do all results of the other
            // operations.
            const bool presentAfter = op == 2 && result == 1    ? true
                                      : op == 2 && result == -1 ? false
                                                                : presentBefore;
            EXPECT_EQ(components->robotPresent(), presentAfter);
        }
    }
    // The shipped tables hold every name.
    for (const auto& row : expected)
        for (const char* name : row)
            if (name) EXPECT_FALSE(text(name).isEmpty()) << name;
}

// The mocked service start blocks until Cancel is called, which keeps the worker running for as
// long as the test needs to look at the busy state and then stop it.
TEST_F(ConnectTest, StopClickRestoresTheCaptionCancelsOnceAndShowsTheInterruption)
{
    std::promise<void> cancelled;
    // A shared future can be copied into the mock's action, where a plain future could only be
    // moved.
    std::shared_future<void> cancelledFuture = cancelled.get_future().share();
    ON_CALL(detection, GetDeviceState()).WillByDefault(Return(1));
    EXPECT_CALL(detection, StartRobotService()).WillOnce([cancelledFuture] {
        cancelledFuture.wait();
        return kUsbResultInterrupted;
    });
    // One call is allowed. A second one would fail the expectation.
    EXPECT_CALL(detection, Cancel()).WillOnce([&] { cancelled.set_value(); });

    // The click returns although the mocked start is still blocked, so the operation runs on
    // another thread and the checks below see it in progress.
    click(CConnectDlg::IDC_START_SERVICE);
    QPushButton* service = button(CConnectDlg::IDC_START_SERVICE);
    EXPECT_EQ(service->text(), text("IDS_STRING_ADBSTOPACTION"));
    // The button that started the operation stays enabled because it now serves as the stop
    // button; the other three are locked until the operation ends.
    EXPECT_TRUE(service->isEnabled());
    for (int id : {CConnectDlg::IDC_RESTART_ADB, CConnectDlg::IDC_INSTALL_APK, CConnectDlg::IDC_DETECT_USB})
        EXPECT_FALSE(button(id)->isEnabled()) << id;
    EXPECT_TRUE(dialog->busyShown());
    EXPECT_EQ(dialog->busyText(), text("IDS_STRING_STARTSERVICESING"));
    EXPECT_TRUE(components->robotPresent());

    // Registered before the second click, because that click unblocks the worker and its result
    // may follow at once.
    boxes.expect(IDOK, text("IDS_STRING_INTERUPPTED"));
    click(CConnectDlg::IDC_START_SERVICE);
    // The caption is back straight after the click, before the worker's result has been pumped;
    // the box belongs to the result and has to be waited for.
    EXPECT_EQ(service->text(), text("IDS_STRING_ADBSTARTSERVICES"));
    ASSERT_TRUE(boxes.waitForBoxes(1));
    expectToolButtonsIdle();
}

// Covers the questions asked before a worker starts. The states -1 and -7 both lead to the
// question about the port's occupier, and state 0 leads to the one about a missing robot.
TEST_F(ConnectTest, DeviceChecksAskAboutTheOccupierAndAMissingRobot)
{
    {
        SCOPED_TRACE("port held, No: nothing freed, idle");
        EXPECT_CALL(detection, GetDeviceState()).WillOnce(Return(-1));
        EXPECT_CALL(detection, GetAdbOccupier())
            .WillOnce(Return(QStringLiteral("adb (pid 42): adb fork-server")));
        EXPECT_CALL(detection, FreeAdbPort()).Times(0);
        // The box text is the occupier's description followed directly by the question. In the
        // next block the description is empty, so the question stands alone.
        boxes.expect(IDNO,
                     QStringLiteral("adb (pid 42): adb fork-server") + text("IDS_STRING_ADBOCUPPIEDINFO"));
        click(CConnectDlg::IDC_DETECT_USB);
        ASSERT_EQ(boxes.count(), 1u);
        EXPECT_EQ(boxes.boxes()[0].caption, text("IDS_STRING_QORWARNING"));
        EXPECT_EQ(boxes.boxes()[0].buttons, MB_YESNO);
        expectToolButtonsIdle();
        ::testing::Mock::VerifyAndClearExpectations(&detection);
    }
    {
        SCOPED_TRACE("port held, Yes: freed, asked again");
        // The sequence also settles which answer each state query gets: -7 at the click, 1 once
        // the port has been freed, and 1 again for the worker.
        InSequence order;
        EXPECT_CALL(detection, GetDeviceState()).WillOnce(Return(-7));
        EXPECT_CALL(detection, GetAdbOccupier()).WillOnce(Return(QString()));
        EXPECT_CALL(detection, FreeAdbPort()).WillOnce(Return(true));
        EXPECT_CALL(detection, GetDeviceState()).WillOnce(Return(1));
        EXPECT_CALL(detection, GetDeviceState()).WillOnce(Return(1)); // the worker's detection
        boxes.expect(IDYES, text("IDS_STRING_ADBOCUPPIEDINFO"));
        boxes.expect(IDOK, text("IDS_STRING_USBCONNECTED"));
        click(CConnectDlg::IDC_DETECT_USB);
        EXPECT_TRUE(components->robotPresent());
        // Three counts from the start of the test: the question answered No, the question answered
        // Yes and the detection result.
        ASSERT_TRUE(boxes.waitForBoxes(3));
        expectToolButtonsIdle();
        ::testing::Mock::VerifyAndClearExpectations(&detection);
    }
    for (int id : {CConnectDlg::IDC_START_SERVICE, CConnectDlg::IDC_INSTALL_APK}) {
        SCOPED_TRACE(id);
        components->setRobotPresent(false);
        // State 0 with the robot marked absent raises the question; answering No must stop both
        // operations before they reach the detection object.
        EXPECT_CALL(detection, GetDeviceState()).WillOnce(Return(0));
        EXPECT_CALL(detection, StartRobotService()).Times(0);
        EXPECT_CALL(detection, InstallApk(_)).Times(0);
        const size_t before = boxes.count();
        boxes.expect(IDNO, text("IDS_STRING_NOORVELDEVICE"));
        click(id);
        ASSERT_EQ(boxes.count(), before + 1);
        EXPECT_EQ(boxes.boxes().back().icon, MB_ICONEXCLAMATION);
        // For the install this shows the order of steps: the device is checked before the user is
        // asked for a file.
        EXPECT_TRUE(fileDialogs.dialogs().empty());
        expectToolButtonsIdle();
        ::testing::Mock::VerifyAndClearExpectations(&detection);
    }
}

TEST_F(ConnectTest, AnApkThatCannotBeOpenedIsNotInstalled)
{
    ON_CALL(detection, GetDeviceState()).WillByDefault(Return(1));
    EXPECT_CALL(detection, InstallApk(_)).Times(0);
    // The folder in this path is not created by the test, so opening the file fails although the
    // device check passes with state 1.
    const QString missing = folder.scratchPath("gone/robot.apk");
    fileDialogs.answer({missing});
    boxes.expect(IDOK, missing + text("IDS_STRING_FILEOCUPPIED"));
    click(CConnectDlg::IDC_INSTALL_APK);
    ASSERT_EQ(fileDialogs.dialogs().size(), 1u);
    EXPECT_EQ(fileDialogs.dialogs()[0].options.filter, QStringLiteral("APK Files(*.apk)|*.apk||"));
    EXPECT_EQ(fileDialogs.dialogs()[0].options.title, text("IDS_STRING_APKFILEDLG"));
    EXPECT_EQ(fileDialogs.dialogs()[0].options.rememberAs, QStringLiteral("Apk"));
    EXPECT_EQ(boxes.count(), 1u);
    expectToolButtonsIdle();
}

// Check result 1 means the running server can be kept, so the port is left alone; with 0 the port
// is freed once, and that must come before the restart.
TEST_F(ConnectTest, RestartFreesThePortOnlyWhenTheServerIsUnusable)
{
    for (int check : {1, 0}) {
        SCOPED_TRACE(check);
        InSequence order;
        EXPECT_CALL(detection, CheckAdbServer()).WillOnce(Return(check));
        // An expectation of zero calls counts as satisfied from the start, so in the first pass it
        // does not hold up the restart that follows it in the sequence.
        EXPECT_CALL(detection, FreeAdbPort()).Times(check == 1 ? 0 : 1);
        EXPECT_CALL(detection, RestartAdbServer()).WillOnce(Return(1));
        boxes.expect(IDOK, text("IDS_STRING_RESTARTADBSUCESSED"));
        const size_t before = boxes.count();
        click(CConnectDlg::IDC_RESTART_ADB);
        // Read before any messages are pumped, so the worker's result cannot have cleared the busy
        // state yet.
        EXPECT_EQ(dialog->busyText(), text("IDS_STRING_RESTARTADBING"));
        ASSERT_TRUE(boxes.waitForBoxes(before + 1));
        expectToolButtonsIdle();
        ::testing::Mock::VerifyAndClearExpectations(&detection);
    }
}

// The frame's connect side: the dialog through Connect and the popups, and the close.
class FrameConnectTest : public ConnectTest
{
protected:
    // Drops the dialog the base fixture made, since here FrameConnect creates its own when asked.
    // The release steps are what lets the components take down the dialog and the popups when they
    // close.
    void SetUp() override
    {
        ConnectTest::SetUp();
        dialog.reset();
        connect = std::make_unique<FrameConnect>(&frame, *components);
        FrameConnect* c = connect.get();
        // The steps hold a plain pointer to the FrameConnect, so it must outlive the components.
        // The middle step is empty because no monitor runs in these tests.
        components->setReleaseSteps({[c] { c->releaseDialog(); }, nullptr, [c] { c->releasePopups(); }});
    }
    // Components first: their release steps call into the FrameConnect. The reverse order would
    // leave those steps with a dangling pointer. The base dialog is already gone, so the base
    // TearDown is not needed.
    void TearDown() override
    {
        components.reset();
        connect.reset();
    }
    std::unique_ptr<FrameConnect> connect;
};

TEST_F(FrameConnectTest, TwoArrivalsStackTwoPopupsThatLeaveTheListWhenTheyClose)
{
    qor::testing::ManualClock clock;
    CPopupNotifier* notifier = connect->popups();
    CDevicePopup* first = notifier->ShowDevicePopup();
    CDevicePopup* second = notifier->ShowDevicePopup();
    ASSERT_EQ(notifier->popups().size(), 2u);
    EXPECT_EQ(first->width(), 300);
    // Screen coordinates grow downwards, so a smaller bottom than the first popup's top means the
    // second one sits above it without overlap.
    EXPECT_LT(second->targetGeometry().bottom(), first->targetGeometry().top());
    EXPECT_EQ(first->targetGeometry().right(), second->targetGeometry().right());

    clock.advance(250);
    EXPECT_EQ(first->state(), CDevicePopup::Shown);
    EXPECT_EQ(first->pos(), first->targetGeometry().topLeft());
    // 250 and 2749 make 2999 ms since the popups were shown, and both are still listed. The
    // further 2 ms pass the three-second mark, after which both must leave.
    clock.advance(2749);
    QCoreApplication::processEvents();
    EXPECT_EQ(notifier->popups().size(), 2u);
    clock.advance(2);
    ASSERT_TRUE(qor::pumpingWait([&] { return notifier->popups().empty(); }, 5000));
}

TEST_F(FrameConnectTest, PopupItemsOpenOneDialogAndCloseTheirPopup)
{
    CPopupNotifier* notifier = connect->popups();
    CDevicePopup* popup = notifier->ShowDevicePopup();
    const PopupItem* options = popup->itemWithId(kPopupItemConnect);
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->text, QStringLiteral("Options"));

    popup->clickItem(options);
    ASSERT_TRUE(qor::pumpingWait([&] { return connect->dialog() != nullptr; }, 5000));
    CConnectDlg* dialog = connect->dialog();
    EXPECT_TRUE(dialog->isVisible());
    // Hidden on purpose, so that the next call has to make it visible again and not merely leave
    // it as it was.
    dialog->hide();
    // Connect while it exists brings the same dialog back.
    connect->OnConnect();
    EXPECT_EQ(connect->dialog(), dialog);
    EXPECT_TRUE(dialog->isVisible());

    // The item pointer taken earlier is sent once more after this popup has gone, as a late
    // message would carry it. The handler answers 1 and must not rely on the item still existing.
    popup->clickItem(popup->itemWithId(kPopupItemClose));
    ASSERT_TRUE(qor::pumpingWait([&] { return notifier->popups().empty(); }, 5000));
    // A click that arrives for a popup already gone does nothing.
    EXPECT_EQ(connect->OnPopupNotify(kPopupItemClicked, LPARAM(options)), 1);
}

// Closing while a worker is blocked must run in a fixed order: cancel, wait for the worker to end,
// delete the dialog, release the detection object. Releasing earlier would pull the object away
// from under the worker.
TEST_F(FrameConnectTest, CloseCancelsAndJoinsTheRunningWorkerBeforeTheDetectionGoes)
{
    std::promise<void> cancelled;
    std::shared_future<void> cancelledFuture = cancelled.get_future().share();
    // Atomic because the worker sets it while the main thread reads it.
    std::atomic<bool> workerDone{false};
    std::vector<std::string> order;
    ON_CALL(detection, GetDeviceState()).WillByDefault(Return(1));
    EXPECT_CALL(detection, StartRobotService()).WillOnce([&, cancelledFuture] {
        cancelledFuture.wait();
        workerDone = true;
        return kUsbResultInterrupted;
    });
    EXPECT_CALL(detection, Cancel()).WillOnce([&] {
        order.push_back("cancel");
        cancelled.set_value();
    });
    EXPECT_CALL(detection, Release()).WillOnce([&] {
        EXPECT_TRUE(workerDone.load());
        order.push_back("release");
    });
    connect->OnConnect();
    // A QPointer turns null when its object is deleted, which lets the test see that the dialog is
    // really gone after the close.
    QPointer<CConnectDlg> dialog = connect->dialog();
    dialog->button(CConnectDlg::IDC_START_SERVICE)->click();

    components->close(nullptr);
    EXPECT_TRUE(workerDone.load());
    EXPECT_TRUE(dialog.isNull());
    EXPECT_EQ(connect->dialog(), nullptr);
    EXPECT_EQ(order, (std::vector<std::string>{"cancel", "release"}));
    // The result the worker posted finds no dialog.
    QCoreApplication::processEvents();
    EXPECT_EQ(boxes.count(), 0u);
}

// The MAC is the key of a row. The second call repeats the first MAC with another name and address
// and adds nothing, so three calls leave two rows and the first keeps its old values.
TEST(RobotRows, OneRowPerMacAndTheFirstRowSelectedAndFocused)
{
    QTreeWidget list;
    list.setColumnCount(4);
    AddRobotRow(&list, "orvel", "2.1", "192.168.1.20", "00:11:22:33:44:55");
    AddRobotRow(&list, "orvel again", "2.2", "192.168.1.21", "00:11:22:33:44:55");
    AddRobotRow(&list, "second", "2.1", "192.168.1.22", "00:11:22:33:44:66");
    ASSERT_EQ(list.topLevelItemCount(), 2);
    EXPECT_EQ(list.topLevelItem(0)->text(0), "orvel");
    EXPECT_EQ(list.topLevelItem(1)->text(2), "192.168.1.22");
    EXPECT_TRUE(list.topLevelItem(0)->isSelected());
    EXPECT_EQ(list.currentItem(), list.topLevelItem(0));
    EXPECT_EQ(FindRobotRowByMac(&list, "00:11:22:33:44:66"), 1);
    // One character short of a listed MAC finds nothing, so the whole address has to match and not
    // just its beginning.
    EXPECT_EQ(FindRobotRowByMac(&list, "00:11:22:33:44:6"), -1);
    EXPECT_FALSE(InsertRobotRowIfNew(nullptr, "a", "b", "c", "d"));
}

// The stand-in over a recording adb, the real session, and the robot double on an address of
// this test's own.
class ConnectEndToEnd : public qor::testing::UiTest
{
};

TEST_F(ConnectEndToEnd, ConnectForwardsThePortAndReachesTheRobotDoubleWhichAcceptsTheLogin)
{
    const int adbPort = qor::testing::freeLoopbackPort();
    // Written before the components are created, so the port is already in place when the
    // detection object comes to read its settings.
    qor::WritePrivateProfileString("Adb", "ServerPort", QString::number(adbPort),
                                   folder.path("Robot/Config.ini"));
    qor::testing::FakeAndroidTool adb(folder.path());
    RobotSim sim;
    RobotSim::Options o;
    // The port is fixed at 6100, so an address of its own keeps this robot double apart from other
    // tests that listen on the same port.
    o.host = qor::testing::freshLoopbackAddress();
    o.port = 6100;
    ASSERT_TRUE(sim.start(o)) << sim.lastError().toStdString();

    QWidget frame;
    std::vector<WPARAM> statuses;
    qor::messageWindow(&frame)->on(WM_MSG_SESSION_STATUS, [&](WPARAM w, LPARAM) {
        statuses.push_back(w);
        return 1;
    });
    // Starts from the real factories and takes out three components this path does not need;
    // session and detection stay real.
    FrameFactories f = FrameFactories::real();
    f.discovery = nullptr;
    f.view3d = nullptr;
    f.login = nullptr;
    {
        // The inner block ends the dialog and the components before the robot double stops, while
        // the frame and the list of statuses outlive them.
        FrameComponents components(f);
        components.create(&frame, qor::windowHandle(&frame));
        components.setLoopbackAddressForTesting(sim.host());
        components.setRobotPresent(true);
        CAutolockRes res;
        CConnectDlg dialog(components, &frame);
        dialog.button(CConnectDlg::IDC_CONNECT)->click();

        EXPECT_FALSE(sim.waitFor({{"event", "frame"}, {"login", "accepted"}}).isEmpty());
        ASSERT_TRUE(qor::pumpingWait(
            [&] { return std::count(statuses.begin(), statuses.end(), WPARAM(SESSION_LOGGED_IN)) == 1; },
            20000));
        // Compares the end of the argument list only, so options placed before the forward command
        // do not matter.
        bool forwarded = false;
        for (const auto& call : adb.calls())
            forwarded = forwarded || call.args.join(' ').endsWith("forward tcp:6100 tcp:6100");
        EXPECT_TRUE(forwarded);
        EXPECT_EQ(components.linkKind(), kLinkKindUsb);
        components.close(nullptr);
    }
    sim.stop();
}

} // namespace
