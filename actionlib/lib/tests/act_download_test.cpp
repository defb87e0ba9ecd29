// The manager's tasks against the web double on 8080/8081 of a loopback address of the test's
// own: downloads with their notifications, files and list records, and the list queries.
#include "manager_test_support.h"

#include "actionlib/lib/act_list.h"
#include "actionlib/lib/act_tasks.h"
#include "actionlib/lib/library_web_api.h"
#include "common/testing/loopback.h"
#include "common/testing/scripted_message_boxes.h"
#include "platform/ini.h"
#include "uibase/thread_pool.h"
#include "tools/websim/websim_process.h"

#include <QFileInfo>

#include <condition_variable>
#include <map>
#include <memory>
#include <thread>

namespace
{

using namespace mgrtest;

// Runs download and query tasks and checks what they notify, fetch and leave on disk. For a
// fixture test, SetUp writes the host into an ini, starts the simulator with that ini and keeps
// its catalogue; the test then picks items, runs their tasks and checks the recorded
// notifications, the folder tree and the list files. expectDownloadSequence holds the order that
// one download's notifications must keep. An observer has to be subscribed before its task starts,
// or the first notification could be missed. The percent arithmetic is tested without a server, by
// calling the progress callback directly.
class ActTaskTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString ini = folder.path(QStringLiteral("Robot/Config.ini"));
        // Stored before the simulator starts, which is given the same ini and the same host, so
        // both sides name one address.
        ASSERT_TRUE(qor::WritePrivateProfileString(QStringLiteral("ActionLibrary"), QStringLiteral("Host"),
                                                   host, ini));
        qor::testing::WebSimOptions options;
        options.host = host;
        options.libraryPort = kLibraryActionPort;
        options.appPort = kLibraryAppPort;
        options.configIni = ini;
        options.extraArgs += {QStringLiteral("--max-skew"), QStringLiteral("0")};
        sim = std::make_unique<qor::testing::WebSimProcess>(options);
        QString error;
        // A fatal failure in SetUp keeps the test body from running, so no test works with an
        // empty catalogue.
        ASSERT_TRUE(sim->start(&error)) << error.toStdString();
        catalogue = sim->catalogue();
    }

    // The catalogue's action (or app) with this slug as a library item.
    ActItemData item(const char* slug, const char* group = "actions") const
    {
        // The catalogue is const here, so an unknown group reads as null and the loop runs zero
        // times, ending in the failure below.
        for (const Json::Value& a : catalogue[group])
            if (a["slug"].asString() == slug) {
                // A new item gets its own GUID, so two calls for one slug give different records.
                // Tests keep one copy and compare against that.
                ActItemData i;
                i.nItemId = a["id"].asUInt();
                i.sName = QString::fromStdString(a["name"].asString());
                i.sDownloadUrl = QString::fromStdString(a["package_url"].asString());
                i.nType = a["type"].asInt();
                return i;
            }
        // ADD_FAILURE is not fatal, which is what a function with a return value needs; the test
        // goes on with an empty item.
        ADD_FAILURE() << "no " << slug;
        return {};
    }
    // For URLs that are not listed among the catalogue's items. The id matters just as the wParam
    // expected in the progress notifications.
    ActItemData itemAt(const QString& url, uint32_t id = 900) const
    {
        ActItemData i;
        i.nItemId = id;
        i.sDownloadUrl = url;
        return i;
    }
    QString libraryUrl(const char* path) const
    {
        // The path is filled in last, so a percent sign in it cannot be taken for a place marker.
        return QStringLiteral("http://%1:%2%3").arg(host).arg(kLibraryActionPort).arg(QLatin1String(path));
    }

    // Runs one download on g_threadpool and waits for its result.
    std::vector<Seen> download(const ActItemData& i)
    {
        // Subscribed before the task is queued, so READY is recorded however soon a worker starts.
        // Callers read the list files as soon as this function returns, so they rely on the record
        // being written before RESULT is sent.
        RecordingObserver observer(&g_actUpdateMangr);
        AddDownloadTask(i);
        EXPECT_TRUE(observer.waitFor(NOTIFY_MSG_ACTLIB_DOWNLOAD_RESULT));
        return observer.seen();
    }

    std::vector<ActItemData> listed(const QString& path) const
    {
        std::vector<ActItemData> list;
        // The reader's result is dropped. Where it matters that the file exists, the tests check
        // the folder tree as well.
        ReadActListFile(path, list);
        return list;
    }

    QString host = qor::testing::freshLoopbackAddress();
    ManagerFolder folder;
    qor::testing::ScriptedMessageBoxes boxes;
    // Members are destroyed in reverse order, so the simulator goes before the folder that holds
    // its ini.
    std::unique_ptr<qor::testing::WebSimProcess> sim;
    Json::Value catalogue;
};

// READY(1, item), then PROGRESS rising by whole percents to 100 for the item's id, then
// RESULT(result, item), all with the item's GUID.
void expectDownloadSequence(const std::vector<Seen>& seen, const ActItemData& item, UINT result)
{
    // front() and back() need an element. A failure here leaves this helper but not the calling
    // test.
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen.front().id, NOTIFY_MSG_ACTLIB_DOWNLOAD_READY);
    EXPECT_EQ(seen.front().wParam, 1u);
    EXPECT_EQ(seen.front().item.sGuid, item.sGuid);
    EXPECT_EQ(seen.back().id, NOTIFY_MSG_ACTLIB_DOWNLOAD_RESULT);
    EXPECT_EQ(seen.back().wParam, result);
    expectSameItem(seen.back().item, item);
    LPARAM last = 0;
    // Walks what lies between READY and RESULT. As last starts at 0, the first percent must be at
    // least 1, and a repeated percent fails.
    for (size_t k = 1; k + 1 < seen.size(); ++k) {
        EXPECT_EQ(seen[k].id, NOTIFY_MSG_ACTLIB_DOWNLOAD_PROGRESS);
        EXPECT_EQ(seen[k].wParam, item.nItemId);
        EXPECT_GT(seen[k].lParam, last) << "strictly rising";
        last = seen[k].lParam;
    }
    // A failed download may stop at any percent or report none. A successful one must end at 100,
    // so it needs at least one PROGRESS.
    if (result == 1) {
        EXPECT_EQ(last, 100);
    }
}

TEST_F(ActTaskTest, ADownloadUnpacksItsPackageAndRecordsTheItem)
{
    const ActItemData wave = item("wave");
    const std::vector<Seen> seen = download(wave);
    expectDownloadSequence(seen, wave, 1);
    // More than ten notifications, READY and RESULT included, means at least nine percents.
    EXPECT_GT(seen.size(), 10u) << "a percent for every chunk or so";

    const Json::Value request = sim->lastRequest();
    EXPECT_EQ(request["method"].asString(), "GET");
    EXPECT_EQ(request["path"].asString(), "/download/actions/wave.zip");
    EXPECT_EQ(request["signature"].asString(), "ok");

    // The tree is compared whole, so any extra file fails. The outer wave/ is the item folder,
    // named after wave.zip; the inner one comes from the archive.
    EXPECT_EQ(treeOf(folder.actPath()), QStringList({"downloadedinfo.xml", "downloadinginfo.xml", "wave/",
                                                     "wave/wave.qor", "wave/wave/", "wave/wave/readme.txt"}))
        << "unpacked below wave/, the archive not kept";
    EXPECT_EQ(QFileInfo(folder.actPath() + "wave/wave.qor").size(), 24 * 1024);
    EXPECT_TRUE(
        readBytes(folder.actPath() + "wave/wave/readme.txt").startsWith(QStringLiteral("挥手问好").toUtf8()));

    const std::vector<ActItemData> done = listed(folder.downloaded());
    ASSERT_EQ(done.size(), 1u);
    expectSameItem(done[0], wave);
    // The tree above still shows downloadinginfo.xml: the file stays, with no record in it.
    EXPECT_TRUE(listed(folder.downloading()).empty()) << "recorded in downloadedinfo.xml only";
}

TEST_F(ActTaskTest, APackageThatIsNoZipIsStoredInAnItemFolderMadeForIt)
{
    const ActItemData app = item("remote_control", "apps");
    expectDownloadSequence(download(app), app, 1);
    const QString stored = folder.actPath() + "remote_control/remote_control.apk";
    // The size is taken by position, so remote_control has to be the first app of the catalogue.
    EXPECT_EQ(QFileInfo(stored).size(), catalogue["apps"][0]["size"].asInt64());
    // The content begins with the zip signature and is stored whole all the same, so these bytes
    // alone do not cause unpacking.
    EXPECT_TRUE(readBytes(stored).startsWith("PK\x03\x04"));
    EXPECT_EQ(listed(folder.downloaded()).size(), 1u);
}

TEST_F(ActTaskTest, TheEvilArchiveWritesNothingOutsideItsItemFolder)
{
    const ActItemData evil = itemAt(QString::fromStdString(catalogue["evil_zip_url"].asString()));
    expectDownloadSequence(download(evil), evil, 1);
    // Lists the whole scratch folder, not just the action folder, so a file written beside acts/
    // would show up. The download counts as a success: the entries are kept, but below evil/.
    QStringList outside = treeOf(folder.scratchPath(QString()));
    outside.removeIf([](const QString& p) { return p.startsWith(QLatin1String("bin/")); });
    EXPECT_EQ(outside, QStringList({"acts/", "acts/downloadedinfo.xml", "acts/downloadinginfo.xml",
                                    "acts/evil/", "acts/evil/absolute.txt", "acts/evil/drive.txt",
                                    "acts/evil/escaped.txt", "acts/evil/inside/", "acts/evil/inside/ok.txt",
                                    "acts/evil/slash.txt", "acts/evil/up.txt"}));
}

TEST_F(ActTaskTest, FailedDownloadsAreReportedAndNotRecorded)
{
    // The item folder is named after the package without its ending, so "...zip" would leave "..",
    // the folder above the action folder. That has to fail like a broken transfer.
    const struct {
        const char* what;
        const char* path;
        const char* fault; // null: none
    } cases[] = {
        {"a missing package", "/download/actions/nothing.zip", nullptr},
        {"status 500", "/download/actions/bow.zip", "status"},
        {"a reply cut short", "/download/actions/pushups.zip", "close"},
        {"an item folder that is no name", "/download/actions/...zip", nullptr},
        // Mended: unpacked short and recorded as downloaded.
        {"an archive whose entry holds less than it declares", "/download/actions/bow.zip", "shortzip"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.fault) {
            // Set before the task runs, so that its request meets the fault. A negative result
            // means the fault was not accepted.
            ASSERT_GE(sim->addFault(QLatin1String(c.path), QLatin1String(c.fault)), 0);
        }
        const ActItemData failing = itemAt(libraryUrl(c.path));
        const std::vector<Seen> seen = download(failing);
        // Checked here too, because the fatal check inside expectDownloadSequence would not stop
        // this test before front() is used.
        ASSERT_GE(seen.size(), 2u);
        EXPECT_EQ(seen.front().id, NOTIFY_MSG_ACTLIB_DOWNLOAD_READY);
        expectDownloadSequence(seen, failing, 0);
        EXPECT_TRUE(listed(folder.downloaded()).empty());
        // The cases share one folder, so a leftover of one case would also fail those after it.
        EXPECT_EQ(treeOf(folder.actPath()), QStringList{"downloadinginfo.xml"}) << "no item folder";
        // The list is shared by the cases as well, so the check asks for some record and not for a
        // count.
        EXPECT_FALSE(listed(folder.downloading()).empty()) << "a failed download stays there";
    }
}

TEST_F(ActTaskTest, AnActionFolderThatCannotBeMadeShowsTheBoxAndFails)
{
    const QString plain = folder.scratchPath(QStringLiteral("plain"));
    ASSERT_TRUE(writeBytes(plain, "a file"));
    // A folder below a plain file cannot be made by any user, whereas missing permissions would
    // not stop an administrator.
    SetActPath(plain + QStringLiteral("/acts/"));
    boxes.expect(IDOK, QStringLiteral("create act dir failed"));

    const ActItemData wave = item("wave");
    expectDownloadSequence(download(wave), wave, 0);
    EXPECT_EQ(boxes.count(), 1u);
    EXPECT_NE(boxes.boxes().at(0).raisedOn, std::this_thread::get_id()) << "raised by the task";
    EXPECT_EQ(readBytes(plain), QByteArray("a file"));
    EXPECT_FALSE(QFileInfo::exists(folder.actPath())) << "nothing recorded anywhere";
    // The folder is made before the package is requested, so this failure costs no request.
    EXPECT_EQ(sim->requests().size(), 0u) << "nothing fetched";
}

TEST_F(ActTaskTest, TwoDownloadsAtOnceReportTheirOwnPercents)
{
    // A subject of its own keeps notifications of other tasks out of the record.
    CActUpdateMangr subject;
    RecordingObserver observer(&subject);
    const ActItemData a = item("little_apple"), b = item("gangnam");
    // Run works on the calling thread, so two plain threads let the downloads overlap whatever the
    // pool's size. The temporary task lives until Run returns.
    std::thread first([&] { CActDownloadTask(&subject, a).Run(); });
    std::thread second([&] { CActDownloadTask(&subject, b).Run(); });
    first.join();
    second.join();

    for (const ActItemData& i : {a, b}) {
        SCOPED_TRACE(i.nItemId);
        std::vector<Seen> own;
        // PROGRESS is matched by the id in wParam, READY and RESULT by the item's GUID. The order
        // is kept, so the mixed stream splits into one sequence for each download; a percent
        // counter shared by both would break the rise to 100.
        for (const Seen& s : observer.seen())
            if (s.id == NOTIFY_MSG_ACTLIB_DOWNLOAD_PROGRESS ? s.wParam == i.nItemId : s.item.sGuid == i.sGuid)
                own.push_back(s);
        expectDownloadSequence(own, i, 1);
    }
    EXPECT_EQ(listed(folder.downloaded()).size(), 2u);
}

TEST(DownloadProgress, EachTaskCountsItsOwnPercentsWithoutOverflow)
{
    CActUpdateMangr subject;
    RecordingObserver observer(&subject);
    ActItemData small, large;
    small.nItemId = 1;
    large.nItemId = 2;
    CActDownloadTask a(&subject, small), b(&subject, large);
    constexpr int kLarge = 30 * 1024 * 1024; // received * 100 passes the range of int
    const auto progress = [](CActDownloadTask& t, int total, int received) {
        CActDownloadTask::OnDownloadProgress(&t, QString(), total, received);
    };
    // 0 received marks a start. It reports nothing, as the checks below allow no percent under 1.
    progress(a, 1000, 0);
    progress(b, kLarge, 0);
    for (int step = 1; step <= 64; ++step) {
        // Each step adds 1.6 percent: 16 of 1000 gives 1, 32 gives 3. Step 63 is capped at 1000
        // and gives 100, and step 64 repeats it without a second report.
        progress(a, 1000, std::min(1000, step * 16));
        // Each step is 491520 bytes. From step 44 on, 21626880 bytes, the product with 100 is
        // above 2147483647.
        progress(b, kLarge, kLarge / 64 * step);
    }
    // 100 was reached at step 64, so this repeat must add no report.
    progress(b, kLarge, kLarge);
    progress(a, 0, 0); // no total: nothing

    // Indexed by item id; the ids are 1 and 2, so slot 0 stays empty.
    std::vector<LPARAM> percents[3];
    for (const Seen& s : observer.seen(NOTIFY_MSG_ACTLIB_DOWNLOAD_PROGRESS))
        percents[s.wParam].push_back(s.lParam);
    for (int id : {1, 2}) {
        SCOPED_TRACE(id);
        ASSERT_FALSE(percents[id].empty());
        EXPECT_EQ(percents[id].back(), 100);
        for (size_t k = 0; k < percents[id].size(); ++k) {
            EXPECT_GE(percents[id][k], 1);
            if (k) {
                EXPECT_GT(percents[id][k], percents[id][k - 1]);
            }
        }
    }
    // One step is 1.5625 percent, more than a whole one, so each of the 64 steps reaches a new
    // percent.
    EXPECT_EQ(percents[2].size(), 64u) << "one report per 1/64 of 30 MB";
    EXPECT_EQ(percents[2].front(), 1);

    // A new start (0 received) counts from the beginning again.
    progress(a, 1000, 0);
    // 50 is below the 100 reported earlier. It gets through because the call with 0 received took
    // the count back.
    progress(a, 1000, 500);
    EXPECT_EQ(observer.seen().back().lParam, 50);
}

TEST_F(ActTaskTest, ClearAllTaskDuringADownloadLetsItFinishAndRecord)
{
    qmLib::qmThreadPool pool;
    pool.SetWorkerPauseForTesting(1);
    pool.Run();
    RecordingObserver observer(&g_actUpdateMangr);
    // The first download waits at READY until the queue was cleared.
    std::mutex mutex;
    std::condition_variable cleared;
    bool released = false;
    // Blocks the worker inside the notification, which keeps the first download running and out of
    // the queue while the queue is cleared. The predicate covers a wake-up without cause and a
    // release that comes before the wait.
    observer.setHook([&](const Seen& s) {
        if (s.id != NOTIFY_MSG_ACTLIB_DOWNLOAD_READY) return;
        std::unique_lock lock(mutex);
        cleared.wait(lock, [&] { return released; });
    });

    const ActItemData wave = item("wave"), bow = item("bow");
    pool.AddTask(new CActDownloadTask(&g_actUpdateMangr, wave));
    // Returns while the hook still holds the worker, so the observer records a notification before
    // it calls the hook.
    ASSERT_TRUE(observer.waitFor(NOTIFY_MSG_ACTLIB_DOWNLOAD_READY));
    pool.AddTask(new CActDownloadTask(&g_actUpdateMangr, bow));
    pool.ClearAllTask();
    EXPECT_EQ(pool.GetTaskCount(), 0);
    {
        // The flag changes under the mutex, so the change cannot fall between the hook's test of
        // it and its sleep.
        std::lock_guard lock(mutex);
        released = true;
    }
    cleared.notify_all();
    ASSERT_TRUE(observer.waitFor(NOTIFY_MSG_ACTLIB_DOWNLOAD_RESULT));
    pool.Stop(); // no task runs after this

    const std::vector<Seen> seen = observer.seen();
    // The whole record must be wave's sequence; a single notification from bow would break it.
    expectDownloadSequence(seen, wave, 1);
    const std::vector<ActItemData> done = listed(folder.downloaded());
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].sGuid, wave.sGuid);
    EXPECT_TRUE(QFileInfo::exists(folder.actPath() + "wave/wave.qor"));
    EXPECT_FALSE(QFileInfo::exists(folder.actPath() + "bow")) << "the queued download never ran";
}

TEST_F(ActTaskTest, QueriesNotifyTheirPagePageCountAndToken)
{
    CActUpdateMangr subject;
    RecordingObserver observer(&subject);
    const DWORD actions = NewRequesterToken(), apps = NewRequesterToken(), failing = NewRequesterToken(),
                badSort = NewRequesterToken();
    EXPECT_NE(actions, 0u);
    EXPECT_NE(actions, apps);

    g_threadpool.AddTask(new CActQueryTask(&subject, 0, 0, 1, 5, actions));
    g_threadpool.AddTask(new CAppQueryTask(&subject, -1, 1, 10, apps));
    ASSERT_TRUE(observer.waitFor(NOTIFY_MSG_ACTLIB_QUERYLIST_RECV));
    ASSERT_TRUE(observer.waitFor(NOTIFY_MSG_APPLIB_QUERYLIST_RECV));
    // Added after the first two replies have arrived, so the fault cannot hit the query that is
    // meant to succeed.
    ASSERT_GE(
        sim->addFault(QStringLiteral("/") + QLatin1String(kLibPathActionList), QStringLiteral("status")), 0);
    g_threadpool.AddTask(new CActQueryTask(&subject, 2, 0, 1, 5, failing));
    g_threadpool.AddTask(new CActQueryTask(&subject, 5, 0, 1, 5, badSort));
    // The count includes the reply already received for the first action query: 1 + 2 = 3.
    ASSERT_TRUE(observer.waitFor(NOTIFY_MSG_ACTLIB_QUERYLIST_RECV, 3));

    // Replies may come in any order, so they are found by token. Four keys show that each request
    // got its own token back.
    std::map<DWORD, Seen> byToken;
    for (const Seen& s : observer.seen())
        byToken[s.data] = s;
    ASSERT_EQ(byToken.size(), 4u);
    EXPECT_EQ(byToken[actions].id, NOTIFY_MSG_ACTLIB_QUERYLIST_RECV);
    EXPECT_EQ(byToken[actions].wParam, 3u) << "12 actions, 5 a page";
    ASSERT_EQ(byToken[actions].page.size(), 5u);
    EXPECT_EQ(byToken[actions].page[0].nItemId, 112u);
    EXPECT_EQ(byToken[apps].id, NOTIFY_MSG_APPLIB_QUERYLIST_RECV);
    // The app query reports 0 pages even on success, so its page count cannot tell success from
    // failure.
    EXPECT_EQ(byToken[apps].wParam, 0u);
    EXPECT_EQ(byToken[apps].page.size(), 4u);
    // A failed query still notifies, with its token and an empty page, so the requester is not
    // left waiting.
    for (DWORD token : {failing, badSort}) {
        EXPECT_EQ(byToken[token].id, NOTIFY_MSG_ACTLIB_QUERYLIST_RECV);
        EXPECT_EQ(byToken[token].wParam, 0u);
        EXPECT_TRUE(byToken[token].page.empty());
    }
}

} // namespace
