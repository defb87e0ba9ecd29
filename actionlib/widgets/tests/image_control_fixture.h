// Shared pieces of the image control's tests: the web double, a record of every picture fetch
// that ended, and two pool workers for fetches that must overlap.
#pragma once

#include "actionlib/widgets/async_get_pic_task.h"
#include "actionlib/widgets/img_view_ctrl.h"
#include "actionlib/widgets/widget_globals.h"
#include "platform/message.h"
#include "uibase/thread_pool.h"
#include "tools/websim/websim_process.h"

#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace imagetest
{

// Fetches that ended, in the order they ended (on the pool's workers).
class FetchLog
{
public:
    struct Entry {
        QString url;
        bool fetched;
    };
    void add(const PicTaskParam& p, bool fetched)
    {
        std::lock_guard lk(m_mutex);
        m_entries.push_back({p.sUrl, fetched});
    }
    std::vector<Entry> entries() const
    {
        std::lock_guard lk(m_mutex);
        return m_entries;
    }
    int count(const QString& url) const
    {
        int n = 0;
        for (const Entry& e : entries())
            n += e.url == url;
        return n;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Entry> m_entries;
};

class ImageControlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(sim.start(&error)) << error.toStdString();
        ASSERT_TRUE(tmp.isValid());
        // The hook holds the log, not the fixture: a fetch that ends late still finds it.
        std::shared_ptr<FetchLog> keep = log;
        AsyncGetPicTask::SetDoneHookForTesting([keep](const PicTaskParam& p, bool ok) { keep->add(p, ok); });
    }
    void TearDown() override { AsyncGetPicTask::SetDoneHookForTesting(nullptr); }

    QString picture(int id) const
    {
        return sim.libraryBase() + QStringLiteral("images/actions/%1.png").arg(id);
    }
    QString picturePath(int id) const { return QStringLiteral("/images/actions/%1.png").arg(id); }
    QString folder() const { return tmp.path() + QStringLiteral("/cache/"); }

    // Waits, handling the sends of the pool's workers, until the fetch of url has ended `times`
    // times.
    bool waitFetched(const QString& url, int times = 1)
    {
        return qor::pumpingWait([&] { return log->count(url) >= times; }, 30000);
    }
    // Requests the double has seen for a path.
    int requests(const QString& path) const
    {
        int n = 0;
        const Json::Value all = sim.requests();
        for (const Json::Value& r : all)
            n += QString::fromStdString(r["path"].asString()) == path;
        return n;
    }
    bool waitRequested(const QString& path)
    {
        return qor::pumpingWait([&] { return requests(path) > 0; }, 30000);
    }
    void slow(const QString& path, double seconds)
    {
        Json::Value more(Json::objectValue);
        more["delay"] = seconds;
        ASSERT_GE(sim.addFault(path, QStringLiteral("slow"), more), 0);
    }

    // The pool grows only under a long queue; two fetches that must overlap need two workers.
    static void ensureTwoWorkers()
    {
        if (g_threadpool.GetWorkerCountForTesting() >= 2) return;
        g_threadpool.SetManagerPeriodForTesting(0); // no shrinking behind the test's back
        struct Blocker : qmLib::IThreadTask {
            Blocker(std::atomic<bool>& r, std::atomic<int>& f) : release(r), finished(f) {}
            void Run() override
            {
                while (!release)
                    QThread::msleep(1);
                ++finished;
            }
            std::atomic<bool>& release;
            std::atomic<int>& finished;
        };
        std::atomic<bool> release{false};
        std::atomic<int> finished{0};
        constexpr int kBlockers = 12;
        for (int i = 0; i < kBlockers; ++i)
            g_threadpool.AddTask(new Blocker(release, finished));
        g_threadpool.ManagerPassForTesting(); // more than ten waiting: one more worker
        release = true;
        ASSERT_TRUE(qor::pumpingWait([&] { return finished == kBlockers; }, 30000));
        ASSERT_GE(g_threadpool.GetWorkerCountForTesting(), 2);
    }

    qor::testing::WebSimProcess sim;
    QTemporaryDir tmp;
    std::shared_ptr<FetchLog> log = std::make_shared<FetchLog>();
};

} // namespace imagetest
