// Under Xvfb with the xcb platform: the main window with the online-info pane docked, connected
// to the robot double, showing its action list and its device information tab, and the transfer
// queue in front while an action with its side folder is sent, in Chinese and English.
#include "app/connect/connect_dialog.h"
#include "app/connect/frame_connect.h"
#include "app/pane_layout.h"
#include "common/testing/loopback.h"
#include "common/testing/mock_main_program.h"
#include "common/testing/mock_robot_link.h"
#include "platform/message.h"
#include "uibase/language.h"
#include "uibase/resources.h"
#include "robotsim_driver.h"
#include "startup_fixture.h"
#include "common/testing/window_shot.h"

#include <QAbstractItemModel>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QGuiApplication>
#include <QJsonArray>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace
{

using ::testing::_;
using ::testing::NiceMock;
using ::testing::Return;

// The queue's add button (it chooses action files).
constexpr int kAddFileButton = 10030;

// The fixture's own members are destroyed before those of its base, so a program still held by the
// base at that point would outlive the two mocks it was handed pointers to. That is why TearDown
// ends the base part explicitly and stops the double last.
class InfoPaneScreenshot : public StartupFixture
{
protected:
    void SetUp() override
    {
        // Runs before the platform check because googletest still calls TearDown after a skip in
        // SetUp, and the base's TearDown needs its SetUp to have happened. For the same reason
        // sim.stop() is also reached when the double was never started.
        StartupFixture::SetUp();
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs the xcb platform (run under Xvfb)";
    }
    void TearDown() override
    {
        // The program goes before its fakes and the double.
        StartupFixture::TearDown();
        sim.stop();
    }

    // Started once and shared by both language passes, while the program is started anew for each.
    RobotSim sim;
    NiceMock<qor::testing::MockCIQORBroadcastSocket> discovery;
    NiceMock<qor::testing::MockIQORUsbDetection> detection;
};

// The main window, with the transfer queue when it is up.
void saveScreen(CMainFrame* frame, const QString& name, QWidget* queue = nullptr)
{
    const QString dir = QStringLiteral(QOR_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    const QPixmap shot = qor::testing::windowShot(frame, {queue});
    // An ASSERT returns from this helper only: the test is marked as failed, but the caller
    // carries on with its next step.
    ASSERT_FALSE(shot.isNull());
    ASSERT_TRUE(shot.save(dir + "/" + name));
    std::printf("screenshot: %s\n", qPrintable(dir + "/" + name));
}

// Whether some row of the queue's list shows text in some column.
bool anyCell(QTableView* list, const QString& text)
{
    // Compares the whole display text of a cell, not a part of it; an empty list gives false.
    QAbstractItemModel* m = list->model();
    for (int r = 0; r < m->rowCount(); ++r)
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->index(r, c).data().toString() == text) return true;
    return false;
}

TEST_F(InfoPaneScreenshot, MainWindowWithThePaneDockedAndTheQueueDuringATransfer)
{
    QFile config(QStringLiteral(QOR_SOURCE_CONFIG));
    ASSERT_TRUE(config.open(QIODevice::ReadOnly));
    // Read once and appended to the configuration written for each pass, after the language entry.
    const QByteArray robotSettings = config.readAll();
    writeDocument(path("work/wave.qor"));
    QDir().mkpath(path("work/wave"));
    // The first pair fixes the element type, which lets the second be a bare brace list. The
    // waiting condition further down needs one row finished while another is still moving, hence
    // one file of 6291456 bytes beside one of 300000.
    for (const auto& [name, size] : {std::pair{"hello.mp3", 6 * 1024 * 1024}, {"eyes.bin", 300000}}) {
        QFile f(path("work/wave/") + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(size, 'm'));
    }

    RobotSim::Options o;
    o.host = qor::testing::freshLoopbackAddress();
    o.port = 6100;
    // Six names, in ASCII and Chinese; the wait on the action list's row count expects exactly
    // this number.
    o.state = {{"actions", QJsonArray{"wave", QStringLiteral("挥手问好"), "dance_2024",
                                      QStringLiteral("太极拳第一式"), "kungfu", "bow"}},
               {"transfer_ports", "each"}};
    ASSERT_TRUE(sim.start(o)) << sim.lastError().toStdString();
    ON_CALL(detection, Forward(_, _)).WillByDefault(Return(kUsbResultOk));
    ON_CALL(detection, GetDeviceState()).WillByDefault(Return(1));

    // The number goes into the Language entry, the text into the picture names and the failure
    // trace.
    const std::tuple<int, const char*> cases[] = {{1, "chs"}, {2, "eng"}};
    for (const auto& [language, suffix] : cases) {
        SCOPED_TRACE(suffix);
        useRealRobotLink(&discovery, &detection);
        writeConfig("[Config]\nLanguage=" + QByteArray::number(language) + "\n" + robotSettings);
        ASSERT_TRUE(start());
        CMainFrame* frame = app->mainFrame();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
        const QRect available = frame->screen()->availableGeometry();
        // If nothing has brought the window to the full available area within a second, as may
        // happen without a window manager, it is sized by hand.
        if (!QTest::qWaitFor([&] { return frame->frameGeometry().size() == available.size(); }, 1000))
            frame->setGeometry(available);

        // Connected through the USB link's loopback address.
        frame->components().setLoopbackAddressForTesting(sim.host());
        frame->components().setRobotPresent(true);
        frame->connection().OnConnect();
        frame->connection().dialog()->button(CConnectDlg::IDC_CONNECT)->click();
        // The click only begins the connection, so events have to be processed until it is up, for
        // at most 20 seconds.
        ASSERT_TRUE(qor::pumpingWait([&] { return frame->components().connected(); }, 20000));

        QWidget* pane = frame->pane(qor::kPaneOnlineInfo)->widget();
        ASSERT_NE(pane, nullptr);
        auto* tabs = pane->findChild<QTabWidget*>();
        ASSERT_NE(tabs, nullptr);
        ASSERT_EQ(tabs->count(), 2);
        EXPECT_EQ(tabs->tabText(0), language_loadstringa("IDS_STRING_ACTIONLIST"));
        EXPECT_EQ(tabs->tabText(1), language_loadstringa("IDS_STRING_DEVINFO"));
        auto* actions = tabs->widget(0)->findChild<QTableView*>();
        ASSERT_NE(actions, nullptr);
        ASSERT_TRUE(qor::pumpingWait([&] { return actions->model()->rowCount() == 6; }, 20000));
        // Gives pending layout and paint events time to be handled before the picture is taken.
        QTest::qWait(300);
        saveScreen(frame, QStringLiteral("main-window-online-actions-%1.png").arg(suffix));
        tabs->setCurrentIndex(1);
        QTest::qWait(300);
        saveScreen(frame, QStringLiteral("main-window-online-device-%1.png").arg(suffix));
        tabs->setCurrentIndex(0);

        // The queue from its button on the action list page; wave.qor added with its side folder.
        QDialog* queue = nullptr;
        // Takes a dialog that is a window of its own, passing over dialogs embedded in the pane.
        // It is found while possibly still hidden; its visibility is awaited after the click.
        for (QDialog* d : pane->findChildren<QDialog*>())
            if (d->isWindow()) queue = d;
        ASSERT_NE(queue, nullptr);
        // The answer must be in place before the click, which runs the button's handler at once.
        fileDialogs.answer({path("work/wave.qor")});
        auto* add = qobject_cast<QPushButton*>(qor::GetDlgItem(queue, kAddFileButton));
        ASSERT_NE(add, nullptr);
        add->click();
        ASSERT_TRUE(qor::pumpingWait([&] { return queue->isVisible(); }, 20000));
        auto* rows = queue->findChild<QTableView*>();
        ASSERT_NE(rows, nullptr);
        const QString transferring = language_loadstringa("IDS_LIBSHOW_DOWNLOADLISTDLG_TRANSFERING");
        const QString done = language_loadstringa("IDS_LIBSHOW_DOWNLOADLISTDLG_SUCESS");
        // A row on its way, once its rate counts (after its first second).
        const QRegularExpression moving("^(0\\.0[1-9]|0\\.[1-9]\\d|[1-9]\\d*\\.\\d\\d)kB/s$");
        ASSERT_TRUE(qor::pumpingWait(
            [&] {
                // State is read from the last column and rate from the one before it. At the first
                // moving row the result depends on whether some cell reads as done; if none does,
                // the whole list is polled again.
                QAbstractItemModel* m = rows->model();
                for (int r = 0; r < m->rowCount(); ++r) {
                    const QString state = m->index(r, m->columnCount() - 1).data().toString();
                    const QString rate = m->index(r, m->columnCount() - 2).data().toString();
                    if (state == transferring && moving.match(rate).hasMatch()) return anyCell(rows, done);
                }
                return false;
            },
            30000));
        // Centred across, a little low: on a 1280x800 area at the origin, whose centre is (639,
        // 399), a 600x300 queue lands at (339, 299).
        queue->move(available.center() - QPoint(queue->width() / 2, queue->height() / 3));
        queue->raise();
        QTest::qWait(300);
        saveScreen(frame, QStringLiteral("main-window-transfer-%1.png").arg(suffix), queue);

        // Ends this pass's program so that the next one starts with the other language. The frame
        // and the widgets found through it must not be used after this.
        ASSERT_TRUE(frame->close());
        app->ExitInstance();
        app.reset();
    }
}

} // namespace
