/*
 * Checks which observers a subject calls, with which ids and in what order, and that unsubscribing
 * is final even while another thread notifies. Subscribing goes through the observer, which
 * records the subject and registers itself there; NotifyObservers then asks OnPreNotify and, if
 * that returns 0, calls OnNotify. The test observers write each call to a Log that the tests read
 * back. The Ex classes do the same through one process-wide registry instead of a subject object.
 * The last two tests put notifying and unsubscribing on different threads.
 */
#include "utility/qmobserver.h"

#include "utility/tests/test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace qmLib;

namespace
{

// One callback as it was received. The defaulted comparison is what lets std::find look for a
// particular call.
struct Call {
    const void* observer;
    int msgId;
    bool pre; // OnPreNotify (true) or OnNotify (false)
    bool operator==(const Call&) const = default;
};

// Shared by all observers of a test, so the vector keeps the order of calls across them. Every
// access through its methods takes the mutex.
class Log
{
public:
    void add(Call c)
    {
        std::lock_guard lk(m);
        calls.push_back(c);
    }
    // The ids one observer got through OnNotify, in order of arrival; calls to OnPreNotify are
    // left out.
    std::vector<int> notified(const void* observer)
    {
        std::lock_guard lk(m);
        std::vector<int> ids;
        for (const Call& c : calls)
            if (c.observer == observer && !c.pre) ids.push_back(c.msgId);
        return ids;
    }
    std::vector<const void*> notifyOrder()
    {
        std::lock_guard lk(m);
        std::vector<const void*> order;
        for (const Call& c : calls)
            if (!c.pre) order.push_back(c.observer);
        return order;
    }
    std::mutex m;
    std::vector<Call> calls;
};

// Records both callbacks. swallow is what OnPreNotify returns: 0 lets the notification through, 1
// keeps it from this observer's OnNotify.
class Observer : public qmObserverBase
{
public:
    explicit Observer(Log& log, int swallow = 0) : m_log(log), m_swallow(swallow) {}
    int OnPreNotify(const qmObserverSubjectBase*, int msgId, DWORD, UINT, LPARAM) override
    {
        m_log.add({this, msgId, true});
        return m_swallow;
    }
    void OnNotify(const qmObserverSubjectBase* subject, int msgId, DWORD dwData, UINT wParam,
                  LPARAM lParam) override
    {
        lastSubject = subject;
        lastArgs = {dwData, wParam, lParam};
        m_log.add({this, msgId, false});
    }
    // Overwritten by every OnNotify, so these describe the latest call alone.
    const qmObserverSubjectBase* lastSubject = nullptr;
    std::tuple<DWORD, UINT, LPARAM> lastArgs{};

private:
    Log& m_log;
    int m_swallow;
};

// The process-wide counterpart: its OnNotify has no subject argument, as there is no subject
// object to name.
class ObserverEx : public qmObserverBaseEx
{
public:
    explicit ObserverEx(Log& log) : m_log(log) {}
    void OnNotify(int msgId, DWORD, UINT, LPARAM) override { m_log.add({this, msgId, false}); }

private:
    Log& m_log;
};

} // namespace

TEST(qmLibObserver, IdFilterTable)
{
    struct Case {
        IdSet subscribed;
        std::vector<int> received; // of the ids 0, 7, 8
    };
    // An empty set and {0} both mean every id. Beside other ids 0 loses that meaning and is an
    // ordinary id: {0, 7} does not receive 8.
    const std::vector<Case> cases{
        {{}, {0, 7, 8}}, {{0}, {0, 7, 8}}, {{7}, {7}}, {{0, 7}, {0, 7}}, {{3, 7}, {7}},
    };
    for (const Case& c : cases) {
        Log log;
        qmObserverSubjectBase subject;
        Observer observer(log);
        observer.AddSubscribe(&subject, c.subscribed, 1);
        for (int id : {0, 7, 8})
            subject.NotifyObservers(id, 0, 0, 0);
        EXPECT_EQ(log.notified(&observer), c.received) << "subscribed to " << c.subscribed.size() << " ids";
    }
}

TEST(qmLibObserver, SingleIdSubscriptionAndIdsComparedUnsigned)
{
    Log log;
    qmObserverSubjectBase subject;
    Observer all(log), seven(log), high(log);
    all.AddSubscribe(&subject, DWORD(0), 1);
    seven.AddSubscribe(&subject, DWORD(7), 1);
    // Message id -1 has the same 32 bits as 0xFFFFFFFF, so this subscription matches it once ids
    // are compared as DWORD.
    high.AddSubscribe(&subject, DWORD(0xFFFFFFFF), 1);
    subject.NotifyObservers(7, 1, 2, -3);
    subject.NotifyObservers(-1, 0, 0, 0);
    EXPECT_EQ(log.notified(&all), (std::vector<int>{7, -1}));
    EXPECT_EQ(log.notified(&seven), (std::vector<int>{7}));
    EXPECT_EQ(log.notified(&high), (std::vector<int>{-1}));
    EXPECT_EQ(seven.lastSubject, &subject);
    EXPECT_EQ(seven.lastArgs, std::make_tuple(DWORD(1), UINT(2), LPARAM(-3)));
}

TEST(qmLibObserver, UnregisterSemantics)
{
    Log log;
    qmObserverSubjectBase subject;
    Observer observer(log);
    observer.AddSubscribe(&subject, DWORD(7), 1);

    // Taking out its only id leaves it registered with an empty set: every id.
    subject.UnregisterObserver(&observer, DWORD(7));
    subject.NotifyObservers(8, 0, 0, 0);
    EXPECT_EQ(log.notified(&observer), (std::vector<int>{8}));

    // A set of ids goes one id at a time; the entry stays.
    subject.RegisterObserver(&observer, IdSet{3, 7, 9});
    subject.UnregisterObserver(&observer, IdSet{3, 7});
    subject.NotifyObservers(7, 0, 0, 0);
    subject.NotifyObservers(9, 0, 0, 0);
    EXPECT_EQ(log.notified(&observer), (std::vector<int>{8, 9}));

    // Id 0 removes it.
    subject.UnregisterObserver(&observer, DWORD(0));
    subject.NotifyObservers(9, 0, 0, 0);
    EXPECT_EQ(log.notified(&observer).size(), 2u);

    // Unknown observers and subjects: nothing happens.
    Observer stranger(log);
    subject.UnregisterObserver(&stranger, DWORD(0));
    stranger.RemoveSubscribe(&subject);
    stranger.ModifySubscribe(&subject, 5, 0);
    stranger.EnableRecvNotify(&subject, 1);
    // A subject the observer doesn't know reads as disabled, and the EnableRecvNotify call above
    // has not created an entry for it.
    EXPECT_EQ(stranger.IsEnableRecvNotify(&subject), 0);
    // Id 5 was named in the ModifySubscribe above; its absence shows that modifying doesn't
    // subscribe a stranger.
    subject.NotifyObservers(5, 0, 0, 0);
    EXPECT_TRUE(log.notified(&stranger).empty());
}

TEST(qmLibObserver, RegisteredWithoutSubscriptionIsSkipped)
{
    Log log;
    qmObserverSubjectBase subject;
    Observer observer(log);
    // Registers on the subject's side alone. The observer has no record of this subject, and
    // delivery needs both sides.
    subject.RegisterObserver(&observer, DWORD(0));
    subject.NotifyObservers(1, 0, 0, 0);
    EXPECT_TRUE(log.calls.empty());
    subject.UnregisterObserver(&observer, DWORD(0));
}

TEST(qmLibObserver, EnableModifyAndRemoveSubscribe)
{
    Log log;
    qmObserverSubjectBase subject;
    Observer observer(log);
    observer.AddSubscribe(&subject, DWORD(7), 1);
    EXPECT_EQ(observer.IsEnableRecvNotify(&subject), 1);

    // Disabling keeps the subscription but loses what is sent meanwhile: the first 7 is not made
    // up for after enabling, so the log holds a single 7.
    observer.EnableRecvNotify(&subject, 0);
    subject.NotifyObservers(7, 0, 0, 0);
    observer.EnableRecvNotify(&subject, 1);
    subject.NotifyObservers(7, 0, 0, 0);
    EXPECT_EQ(log.notified(&observer), (std::vector<int>{7}));

    // {7} + 8 - 7 = {8}
    observer.ModifySubscribe(&subject, 8, 7);
    subject.NotifyObservers(7, 0, 0, 0);
    subject.NotifyObservers(8, 0, 0, 0);
    EXPECT_EQ(log.notified(&observer), (std::vector<int>{7, 8}));

    observer.RemoveSubscribe(&subject);
    // Removing the subscription also drops the enabled state kept for the subject.
    EXPECT_EQ(observer.IsEnableRecvNotify(&subject), 0);
    subject.NotifyObservers(8, 0, 0, 0);
    EXPECT_EQ(log.notified(&observer).size(), 2u);

    // Subscribing with enable 0 records the subject but delivers nothing yet.
    observer.AddSubscribe(&subject, DWORD(0), 0);
    subject.NotifyObservers(1, 0, 0, 0);
    EXPECT_EQ(log.notified(&observer).size(), 2u);
}

TEST(qmLibObserver, PreNotifyGatesOnlyItsOwnObserver)
{
    Log log;
    qmObserverSubjectBase subject;
    Observer swallower(log, 1), listener(log, 0);
    swallower.AddSubscribe(&subject, DWORD(0), 1);
    listener.AddSubscribe(&subject, DWORD(0), 1);
    subject.NotifyObservers(4, 0, 0, 0);

    EXPECT_TRUE(log.notified(&swallower).empty());
    EXPECT_EQ(log.notified(&listener), (std::vector<int>{4}));
    // The swallower's pre-notification was logged, so its missing OnNotify comes from the return
    // value of 1 and not from a missing subscription.
    const Call swallowerPre{&swallower, 4, true};
    EXPECT_NE(std::find(log.calls.begin(), log.calls.end(), swallowerPre), log.calls.end());
}

TEST(qmLibObserver, NotifiesInAscendingAddressOrderAcrossSubjects)
{
    Log log;
    qmObserverSubjectBase first, second;
    std::vector<std::unique_ptr<Observer>> observers;
    for (int i = 0; i < 4; ++i)
        observers.push_back(std::make_unique<Observer>(log));
    // Subscribed in reverse; each also listens to the second subject.
    for (auto it = observers.rbegin(); it != observers.rend(); ++it) {
        (*it)->AddSubscribe(&first, DWORD(0), 1);
        (*it)->AddSubscribe(&second, DWORD(0), 1);
    }
    first.NotifyObservers(1, 0, 0, 0);

    std::vector<const void*> expected;
    for (auto& o : observers)
        expected.push_back(o.get());
    // The observers are separate heap objects whose addresses need not follow the order of
    // creation, hence the sort.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(log.notifyOrder(), expected);

    // The destructor unsubscribes from both subjects.
    observers[1].reset();
    second.NotifyObservers(2, 0, 0, 0);
    // Four calls from the first subject plus three from the second, which no longer knows the
    // destroyed observer.
    EXPECT_EQ(log.notifyOrder().size(), expected.size() + 3);
}

TEST(qmLibObserver, HandlerMayUnsubscribeAnotherObserverDuringTheWalk)
{
    Log log;
    qmObserverSubjectBase subject;
    // Logs its own call first and then unsubscribes the victim, while the subject is still in the
    // middle of its walk.
    struct Remover : Observer {
        using Observer::Observer;
        Observer* victim = nullptr;
        qmObserverSubjectBase* from = nullptr;
        void OnNotify(const qmObserverSubjectBase* s, int id, DWORD d, UINT w, LPARAM l) override
        {
            Observer::OnNotify(s, id, d, w, l);
            victim->RemoveSubscribe(from);
        }
    };
    // Two observers in one block, so the remover is visited first.
    struct Pair {
        Remover remover;
        Observer victim;
    };
    Pair pair{Remover(log), Observer(log)};
    pair.remover.victim = &pair.victim;
    pair.remover.from = &subject;
    ASSERT_LT(static_cast<void*>(&pair.remover), static_cast<void*>(&pair.victim));
    pair.remover.AddSubscribe(&subject, DWORD(0), 1);
    pair.victim.AddSubscribe(&subject, DWORD(0), 1);
    subject.NotifyObservers(1, 0, 0, 0);
    EXPECT_EQ(log.notified(&pair.remover).size(), 1u);
    // The walk must notice the removal: calling from a list copied at the start, without looking
    // again, would still reach the victim.
    EXPECT_TRUE(log.notified(&pair.victim).empty());
}

TEST(qmLibObserverEx, ProcessWideRegistry)
{
    Log log;
    auto a = std::make_unique<ObserverEx>(log);
    auto b = std::make_unique<ObserverEx>(log);
    ObserverEx silent(log);
    // As in the id table above, 0 beside 7 is an ordinary id, so a gets 7 and 0 below but not 8.
    a->AddSubscribe(IdSet{0, 7});
    b->AddSubscribe(DWORD(7));
    // Would receive every id; the call below switches it off, so its silence comes from the flag
    // and not from its ids.
    silent.AddSubscribe(DWORD(0));
    silent.EnableRecvNotify(0);
    EXPECT_EQ(silent.IsEnableRecvNotify(), 0);

    qmLib::NotifyObservers(7, 0, 0, 0);
    qmLib::NotifyObservers(0, 0, 0, 0);
    qmLib::NotifyObservers(8, 0, 0, 0);
    EXPECT_EQ(log.notified(a.get()), (std::vector<int>{7, 0}));
    EXPECT_EQ(log.notified(b.get()), (std::vector<int>{7}));
    EXPECT_TRUE(log.notified(&silent).empty());

    b->ModifySubscribe(8, 7); // {8}
    a->RemoveSubscribe({0});  // {7}
    qmLib::NotifyObservers(8, 0, 0, 0);
    qmLib::NotifyObservers(0, 0, 0, 0);
    EXPECT_EQ(log.notified(a.get()), (std::vector<int>{7, 0}));
    EXPECT_EQ(log.notified(b.get()), (std::vector<int>{7, 8}));

    a->RemoveAllSubscribe();
    // Destroying b must take it out of the registry, or a later walk would meet a dead object.
    b.reset();
    qmLib::NotifyObservers(7, 0, 0, 0);
    EXPECT_EQ(log.notified(a.get()).size(), 2u);

    // Empties the registry itself. Enabling silent afterwards doesn't bring its entry back, so the
    // last notification reaches nobody.
    qmObserverSubjectBaseEx::UnregisterAllObserver();
    silent.EnableRecvNotify(1);
    qmLib::NotifyObservers(1, 0, 0, 0);
    EXPECT_TRUE(log.notified(&silent).empty());
}

// One thread notifies in a loop while another subscribes and unsubscribes observers and then
// deletes them: an observer is never called once RemoveSubscribe has returned.
TEST(qmLibObserver, NotifyWhileSubscribingOnAnotherThreadNeverCallsAnUnsubscribedObserver)
{
    // Counts its calls and, separately, those that come after the test has marked it as removed.
    // The late counter is shared and lives outside, because each short-lived observer is deleted
    // at the end of its loop pass.
    struct Counting : qmObserverBase {
        std::atomic<bool> removed{false};
        std::atomic<int>* lateCalls = nullptr;
        std::atomic<int> calls{0};
        void OnNotify(const qmObserverSubjectBase*, int, DWORD, UINT, LPARAM) override
        {
            if (removed) ++*lateCalls;
            ++calls;
        }
        // Unsubscribes here and not just in the base class: by the time a base destructor runs,
        // the members used by OnNotify are gone and the override is no longer in effect.
        ~Counting() override { RemoveAllSubscribe(); }
    };
    qmObserverSubjectBase subject;
    std::atomic<int> lateCalls{0};
    Counting steady;
    // Has to be set before subscribing, since a call may come in from the other thread as soon as
    // the observer is registered.
    steady.lateCalls = &lateCalls;
    steady.AddSubscribe(&subject, DWORD(0), 1);

    std::atomic<bool> done{false};
    std::thread notifier([&] {
        int id = 0;
        while (!done)
            subject.NotifyObservers(id++ % 5, 0, 0, 0);
    });
    std::thread subscriber([&] {
        // Both sides overlap for the whole run: start once notifying has begun, and keep going
        // until it has gone on for a while.
        qmtest::spinUntil([&] { return steady.calls.load() > 0; });
        for (int i = 0; i < 3000 || steady.calls.load() < 3000; ++i) {
            auto o = std::make_unique<Counting>();
            o->lateCalls = &lateCalls;
            // Alternates between {0, 1}, {1} and {2, 1}, so the notifier's ids 0 to 4 match some
            // passes and miss others.
            o->AddSubscribe(&subject, IdSet{DWORD(i % 3), 1}, 1);
            // Even passes leave the flag alone; of the odd ones, i = 1 enables again and i = 3
            // disables.
            if (i % 2) o->EnableRecvNotify(&subject, i % 4 == 1);
            o->RemoveSubscribe(&subject);
            // Set only after RemoveSubscribe has returned. A call still running before that is
            // legitimate; one that sees the flag set is late.
            o->removed = true;
        }
        done = true;
    });
    // The subscriber is joined first because it sets done, which ends the notifier's loop.
    subscriber.join();
    notifier.join();
    EXPECT_EQ(lateCalls.load(), 0);
}

// A handler on a worker thread sends to a window of the user-interface thread while that thread
// unsubscribes: the unsubscribe keeps dispatching, so neither waits for the other for ever.
TEST(qmLibObserver, UnsubscribeOnUiThreadWhileHandlerSendsToItDoesNotDeadlock)
{
    // Created on this thread, so a send from the notifier thread is answered only while this
    // thread dispatches messages.
    qor::MessageWindow window;
    std::atomic<int> handled{0};
    window.on(WM_USER + 1, [&](WPARAM, LPARAM) -> LRESULT {
        ++handled;
        return 0;
    });
    struct Sender : qmObserverBase {
        HWND target = nullptr;
        std::atomic<bool> inHandler{false};
        void OnNotify(const qmObserverSubjectBase*, int, DWORD, UINT, LPARAM) override
        {
            // Tells the test that the handler has been entered; the send right after it blocks
            // until this thread answers.
            inHandler = true;
            qor::SendMessage(target, WM_USER + 1);
        }
    };
    qmObserverSubjectBase subject;
    Sender observer;
    observer.target = window.hwnd();
    observer.AddSubscribe(&subject, DWORD(0), 1);

    std::thread notifier([&] { subject.NotifyObservers(1, 0, 0, 0); });
    ASSERT_TRUE(qmtest::spinUntil([&] { return observer.inHandler.load(); }));
    // Has to wait for the handler that is running, while that handler waits for this thread to
    // answer its send.
    observer.RemoveSubscribe(&subject);
    notifier.join();
    EXPECT_EQ(handled.load(), 1);
    // Called on this thread after the removal: the count staying at 1 shows that the observer is
    // really gone.
    subject.NotifyObservers(2, 0, 0, 0);
    EXPECT_EQ(handled.load(), 1);
}
