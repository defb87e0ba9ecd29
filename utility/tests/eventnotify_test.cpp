/*
 * Checks that queued events reach a thread or a window in the order they were posted, and what
 * becomes of them on suspend, stop and bad targets. Events come from Alloc and are handed to the
 * notifier with PostEvent; its poster delivers them, and a Recorder on the receiving window notes
 * what arrives. Most tests receive on a second thread's window, so the recorder is shared between
 * threads and guarded by its own mutex.
 */
#include "utility/qmeventnotify.h"

#include "platform/message.h"
#include "utility/tests/test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <vector>

using namespace qmLib;

namespace
{

constexpr UINT kMsg = WM_USER + 10;

// A notifier is given back through Release, not delete, so the smart pointer needs this deleter.
struct NotifierDeleter {
    void operator()(qmEventNotify* n) const { n->Release(); }
};
using Notifier = std::unique_ptr<qmEventNotify, NotifierDeleter>;

Notifier makeNotifier()
{
    return Notifier(qmEventNotify::Create());
}

// Records (wParam, lParam) of kMsg as it arrives on its window's thread.
class Recorder
{
public:
    void attach(qor::MessageWindow& w)
    {
        // The handler captures this, so the recorder must stay in place and outlive the handler's
        // registration.
        w.on(kMsg, [this](WPARAM wp, LPARAM lp) -> LRESULT {
            std::lock_guard lk(m);
            got.emplace_back(int(wp), lp);
            return 0;
        });
    }
    size_t size()
    {
        std::lock_guard lk(m);
        return got.size();
    }
    std::mutex m;
    std::vector<std::pair<int, LPARAM>> got;
};

// The record expected after n posts in order: sequence(3) is (0, 0), (1, -1), (2, -2). The
// negative half also shows that lParam keeps its sign.
std::vector<std::pair<int, LPARAM>> sequence(int n)
{
    std::vector<std::pair<int, LPARAM>> v;
    for (int i = 0; i < n; ++i)
        v.emplace_back(i, -i);
    return v;
}

} // namespace

TEST(qmLibEventNotify, AllocFillsTheRecord)
{
    qmEvent* post = qmEventNotify::Alloc(DWORD(42), 7, 8, -9);
    EXPECT_EQ(post->nKind, 0u);
    EXPECT_EQ(post->nTarget, 42u);
    EXPECT_EQ(post->nMsg, 7u);
    EXPECT_EQ(post->wParam, 8u);
    EXPECT_EQ(post->lParam, -9);
    // A made-up handle is enough, since Alloc is checked here for storing the value and nothing is
    // delivered.
    HWND h = reinterpret_cast<HWND>(uintptr_t(0x1234));
    qmEvent* send = qmEventNotify::Alloc(h, 1, 2, 3);
    EXPECT_EQ(send->nKind, 1u);
    EXPECT_EQ(send->nTarget, uintptr_t(0x1234));
    qmEventNotify::Recycle(post);
    qmEventNotify::Recycle(send);
    qmEventNotify::Recycle(nullptr);
}

TEST(qmLibEventNotify, PostsToAThreadArriveInOrder)
{
    Recorder rec;
    rec.attach(*GetThreadMessageWindow());
    auto notifier = makeNotifier();
    notifier->Start();
    notifier->Start(); // one poster thread only
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(notifier->PostEvent(qmEventNotify::Alloc(GetCurrentThreadId(), kMsg, UINT(i), LONG(-i))),
                  1);
    ASSERT_TRUE(qmtest::eventually([&] { return rec.size() == 50; }));
    EXPECT_EQ(rec.got, sequence(50));
    // The thread's message window outlives this test, while the handler points at the local rec,
    // so it has to come off first.
    GetThreadMessageWindow()->off(kMsg);
}

TEST(qmLibEventNotify, SendsToAWindowArriveInOrderOnItsThread)
{
    Recorder rec;
    // Declared after rec and before the notifier: destruction runs in reverse, so the notifier
    // goes first, then the window thread, then the recorder its handler writes to.
    qmtest::WindowThread other([&](qor::MessageWindow& w) { rec.attach(w); });
    auto notifier = makeNotifier();
    notifier->Start();
    for (int i = 0; i < 50; ++i)
        notifier->PostEvent(qmEventNotify::Alloc(other.hwnd(), kMsg, UINT(i), LONG(-i)));
    ASSERT_TRUE(qmtest::eventually([&] { return rec.size() == 50; }));
    EXPECT_EQ(rec.got, sequence(50));
}

TEST(qmLibEventNotify, SuspendHoldsDeliveryUntilResume)
{
    Recorder rec;
    qmtest::WindowThread other([&](qor::MessageWindow& w) { rec.attach(w); });
    auto notifier = makeNotifier();
    notifier->Start();
    notifier->Suspend();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(notifier->PostEvent(qmEventNotify::Alloc(other.hwnd(), kMsg, UINT(i), LONG(-i))), 1);
    // Nothing may arrive while suspended; a short look is enough to catch a poster that ignores it.
    EXPECT_FALSE(qor::pumpingWait([&] { return rec.size() != 0; }, 200));
    notifier->Resume();
    ASSERT_TRUE(qmtest::eventually([&] { return rec.size() == 5; }));
    EXPECT_EQ(rec.got, sequence(5));
}

TEST(qmLibEventNotify, StopDeletesQueuedEventsUndelivered)
{
    Recorder rec;
    qmtest::WindowThread other([&](qor::MessageWindow& w) { rec.attach(w); });
    auto notifier = makeNotifier();
    for (int i = 0; i < 100; ++i)
        notifier->PostEvent(qmEventNotify::Alloc(other.hwnd(), kMsg, UINT(i), 0));
    notifier->Stop(); // never started: the queue goes all the same
    notifier->Start();
    // Suspended before the posts, so the events are still queued when Stop comes.
    notifier->Suspend();
    for (int i = 0; i < 100; ++i)
        notifier->PostEvent(qmEventNotify::Alloc(other.hwnd(), kMsg, UINT(i), 0));
    notifier->Stop();
    EXPECT_EQ(rec.size(), 0u);
    // Queued events left at release go with the notifier (the leak checker watches both).
    notifier->PostEvent(qmEventNotify::Alloc(other.hwnd(), kMsg, 0, 0));
}

TEST(qmLibEventNotify, UndeliverableEventsAreDropped)
{
    Recorder rec;
    qmtest::WindowThread other([&](qor::MessageWindow& w) { rec.attach(w); });
    HWND stale = nullptr;
    {
        // The window dies at the end of this block, which leaves stale naming a window that no
        // longer exists.
        qor::MessageWindow gone;
        stale = gone.hwnd();
    }
    auto notifier = makeNotifier();
    notifier->Start();
    notifier->PostEvent(qmEventNotify::Alloc(stale, kMsg, 1, 0));
    notifier->PostEvent(qmEventNotify::Alloc(DWORD(0x7FFFFFF0), kMsg, 2, 0)); // no such thread
    qmEvent* odd = qmEventNotify::Alloc(other.hwnd(), kMsg, 3, 0);
    // Alloc produces kind 0 for a thread and kind 1 for a window. The target here is valid, so the
    // kind alone makes this event undeliverable.
    odd->nKind = 5;
    notifier->PostEvent(odd);
    EXPECT_EQ(notifier->PostEvent(nullptr), 0);
    // Queued last on purpose: delivery keeps the order, so once 4 has arrived the bad events
    // before it have been dealt with, and a size of 1 shows that they were dropped.
    notifier->PostEvent(qmEventNotify::Alloc(other.hwnd(), kMsg, 4, 0));
    ASSERT_TRUE(qmtest::eventually([&] { return rec.size() == 1; }));
    EXPECT_EQ(rec.got.front().first, 4);
}

// The poster's send is held up by a send to this (user-interface) thread: Stop here keeps
// dispatching, so the chain completes and Stop returns.
TEST(qmLibEventNotify, StopOnUiThreadDuringItsOwnBlockedSendDoesNotDeadlock)
{
    qor::MessageWindow ui;
    std::atomic<int> uiHandled{0};
    // The reply is the new count, 1, so relayed ends as 1 when the nested send got its answer from
    // this handler.
    ui.on(kMsg, [&](WPARAM, LPARAM) -> LRESULT { return ++uiHandled; });
    HWND uiHandle = ui.hwnd();
    std::atomic<bool> inSend{false};
    std::atomic<LRESULT> relayed{0};
    qmtest::WindowThread relay([&](qor::MessageWindow& w) {
        w.on(kMsg, [&, uiHandle](WPARAM, LPARAM) -> LRESULT {
            inSend = true;
            relayed = qor::SendMessage(uiHandle, kMsg);
            return 0;
        });
    });
    auto notifier = makeNotifier();
    notifier->PostEvent(qmEventNotify::Alloc(relay.hwnd(), kMsg, 0, 0));
    notifier->Start();
    // inSend is set just before the nested send. From here the poster waits for the relay, the
    // relay needs this thread to answer, and this thread goes on to wait for the poster in Stop.
    ASSERT_TRUE(qmtest::spinUntil([&] { return inSend.load(); }));
    notifier->Stop();
    EXPECT_EQ(uiHandled.load(), 1);
    EXPECT_EQ(relayed.load(), 1);
}

TEST(qmLibEventNotify, AHandlerMayPostFurtherEventsDuringASend)
{
    auto notifier = makeNotifier();
    Recorder rec;
    qmEventNotify* n = notifier.get();
    std::atomic<HWND> self{nullptr};
    qmtest::WindowThread other([&](qor::MessageWindow& w) {
        rec.attach(w);
        w.on(kMsg + 1, [&, n](WPARAM, LPARAM) -> LRESULT {
            // This runs while the poster is still inside its send, so a PostEvent that waited for
            // that send to finish would hang here.
            n->PostEvent(qmEventNotify::Alloc(self.load(), kMsg, 9, 0));
            return 0;
        });
    });
    // Must be set before the first event is posted, because the handler reads it on the other
    // thread.
    self = other.hwnd();
    notifier->Start();
    notifier->PostEvent(qmEventNotify::Alloc(other.hwnd(), kMsg + 1, 0, 0));
    ASSERT_TRUE(qmtest::eventually([&] { return rec.size() == 1; }));
    EXPECT_EQ(rec.got.front().first, 9);
}
