// Requests off the user-interface thread: side by side, answered on the owner's thread, dropped
// when the owner has gone.
#include "actionlib/web/web_worker.h"

#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace
{

using qor::web::RunningWebRequests;
using qor::web::RunWebRequest;

constexpr int kLimitMs = 30000; // never reached by a passing test

TEST(WebWorkerTest, RequestsRunSideBySideAndAnswerOnTheOwnersThread)
{
    QWidget owner;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::vector<int> answers;
    std::vector<std::thread::id> threads;
    const auto done = [&](const int& r) {
        answers.push_back(r);
        threads.push_back(std::this_thread::get_id());
    };
    RunWebRequest<int>(
        &owner, [released] { return released.wait(), 1; }, done);
    RunWebRequest<int>(
        &owner, [] { return 2; }, done);
    // The second answers while the first is still out, and the thread keeps running its timers.
    bool timerFired = false;
    QTimer::singleShot(0, [&] { timerFired = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !answers.empty(); }, kLimitMs));
    EXPECT_EQ(answers, std::vector<int>{2});
    EXPECT_TRUE(timerFired);
    EXPECT_EQ(RunningWebRequests(), 1);
    release.set_value();
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.size() == 2; }, kLimitMs));
    EXPECT_EQ(answers, (std::vector<int>{2, 1}));
    EXPECT_EQ(threads, std::vector<std::thread::id>(2, std::this_thread::get_id()));
    EXPECT_EQ(RunningWebRequests(), 0);
}

TEST(WebWorkerTest, AnAnswerForAnOwnerThatWentIsDropped)
{
    bool delivered = false;
    const auto done = [&](const int&) { delivered = true; };
    // Gone while the request is out.
    auto owner = std::make_unique<QWidget>();
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    RunWebRequest<int>(
        owner.get(), [released] { return released.wait(), 1; }, done);
    owner.reset();
    release.set_value();
    ASSERT_TRUE(QTest::qWaitFor([] { return RunningWebRequests() == 0; }, kLimitMs));

    // Gone after the answer was posted, before it was handled.
    owner = std::make_unique<QWidget>();
    RunWebRequest<int>(
        owner.get(), [] { return 1; }, done);
    qor::web::WaitForWebRequests();
    EXPECT_EQ(RunningWebRequests(), 1);
    owner.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(RunningWebRequests(), 0);
    EXPECT_FALSE(delivered);
}

} // namespace
