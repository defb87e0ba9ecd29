// Release of the online-info pane while two pushes to the robot double run and report progress:
// every session ends before the pane's windows go (also run under both sanitizers).
#include "app/infopane/show_orvel_info_impl.h"
#include "app/listctrlex/list_ctrl_ex.h"
#include "app/transferqueue/download_list_dlg.h"
#include "common/testing/loopback.h"
#include "common/testing/mock_main_program.h"
#include "common/testing/program_folder.h"
#include "platform/message.h"
#include "uibase/language.h"
#include "robotsim_driver.h"
#include "session_fakes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>

#include <atomic>
#include <thread>

using namespace infopane_testing;
using ::testing::NiceMock;

namespace
{

// Sends two files to the simulated robot and releases the pane while both are on their way. The
// files are announced through the transfer queue, the simulator names a port for each, and a
// second thread starts the push as the robot's session would. Once both rows read as transferring,
// Release is called; the session counters and the simulator's events then show how the pushes
// ended.
class PaneReleaseTest : public qor::testing::UiTest
{
};

TEST_F(PaneReleaseTest, ReleaseWhileTwoPushesReportProgress)
{
    RobotSim sim;
    RobotSim::Options o;
    o.host = qor::testing::freshLoopbackAddress();
    ASSERT_TRUE(sim.start(o)) << sim.lastError().toStdString();
    CountingSessions sessions;
    NiceMock<qor::testing::MockIShowOrvelInfoEvent> events;
    // sessions, events and host are declared before the pane is made and still stand after
    // Release, so the counters can be read once the pane has gone.
    QWidget host;
    auto* pane = new CShowOrvelInfoImpl(sessions.factories());
    ASSERT_TRUE(pane->Create(&host, &events));

    const QString dir = folder.scratchPath("acts");
    QDir().mkpath(dir);
    QStringList files;
    for (const char* name : {"one.mp3", "two.mp3"}) {
        QFile f(dir + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // 3,145,728 bytes keep a push busy until Release comes; the size told to the simulator
        // below must match.
        f.write(QByteArray(3 * 1024 * 1024, 'x'));
        files << f.fileName();
    }
    pane->transferQueue()->SendSideFolderFiles(dir); // announced through the pane
    for (const QString& p : files) {
        const QJsonObject reply = sim.command({{"cmd", "expect_push"},
                                               {"name", QFileInfo(p).fileName()},
                                               {"folder", dir},
                                               {"size", 3 * 1024 * 1024}});
        FileSendTarget target{reply.value("port").toInt(), sim.host(), p};
        // The robot session's thread hands the reply over.
        std::atomic<bool> done{false};
        std::thread session([&] {
            pane->StartSendFile(&target);
            done = true;
        });
        // The test's thread serves messages until the call has returned, so join does not hold up
        // the pump. The join must also come before target and done leave scope.
        ASSERT_TRUE(qor::pumpingWait([&] { return done.load(); }, 10000));
        session.join();
    }
    const QString transferring = language_loadstringa("IDS_LIBSHOW_DOWNLOADLISTDLG_TRANSFERING");
    ASSERT_TRUE(qor::pumpingWait(
        [&] {
            ListCtrlEx::CListCtrlEx* list = pane->transferQueue()->list();
            int n = 0;
            for (int r = 0; r < list->GetItemCount(); ++r)
                n += list->GetItemText(r, CDownloadListDlg::kColState) == transferring;
            return n == 2;
        },
        20000));
    pane->Release();
    EXPECT_EQ(sessions.pushCount(), 2);
    EXPECT_TRUE(sessions.eachReleasedOnce());
    // Both pushes must look cut short from the robot's end; a complete one would mean that Release
    // came too late to interrupt it.
    const QJsonArray pushes = sim.waitFor({{"channel", "push"}, {"event", "file"}}, 2);
    ASSERT_EQ(pushes.size(), 2);
    for (const auto& p : pushes)
        EXPECT_FALSE(p.toObject().value("complete").toBool());
}

} // namespace
