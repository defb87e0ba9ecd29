// Panels come and go on the user-interface thread while tasks notify from other threads: every
// notification is sent on to the panel's window as the library's panels do, no call arrives
// after a panel unsubscribed, and nothing deadlocks.
#include "manager_test_support.h"

#include "actionlib/lib/act_tasks.h"

#include <atomic>
#include <memory>
#include <thread>

namespace
{

using namespace mgrtest;

std::atomic<int> g_lateCalls{0};

// A panel: it sends every notification to its own window and reads the page there.
class Panel : public qmLib::qmObserverBase
{
public:
    explicit Panel(qmLib::qmObserverSubjectBase* subject) : m_window(std::make_unique<qor::MessageWindow>())
    {
        m_window->setDefaultHandler([this](UINT msg, WPARAM, LPARAM lParam) -> LRESULT {
            if (msg == NOTIFY_MSG_ACTLIB_QUERYLIST_RECV || msg == NOTIFY_MSG_APPLIB_QUERYLIST_RECV)
                m_items += int(reinterpret_cast<const ActListPage*>(lParam)->items.size());
            ++m_handled;
            return 0;
        });
        AddSubscribe(subject, 0, TRUE);
    }
    ~Panel() override { RemoveAllSubscribe(); }

    void OnNotify(const qmLib::qmObserverSubjectBase*, int msgId, DWORD, UINT wParam, LPARAM lParam) override
    {
        if (m_unsubscribed.load()) ++g_lateCalls;
        qor::SendMessage(m_window->hwnd(), UINT(msgId), wParam, lParam);
    }

    void unsubscribe(qmLib::qmObserverSubjectBase* subject)
    {
        RemoveSubscribe(subject);
        m_unsubscribed = true;
    }
    int handled() const { return m_handled; }

private:
    std::unique_ptr<qor::MessageWindow> m_window;
    std::atomic<bool> m_unsubscribed{false};
    int m_handled = 0; // user-interface thread only
    int m_items = 0;
};

TEST(ActObservers, PanelsComeAndGoWhileTasksNotify)
{
    CActUpdateMangr subject;
    std::atomic<bool> stop{false};
    std::atomic<int> notified{0};
    std::vector<std::thread> notifiers;
    for (int t = 0; t < 4; ++t)
        notifiers.emplace_back([&, t] {
            while (!stop.load()) {
                // An unknown sort kind fails at once: an empty page is notified.
                CActQueryTask(&subject, 5, 0, 1, 10, DWORD(t + 1)).Run();
                CAppQueryTask(&subject, -1, 1, 10).Run();
                notified += 2;
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });

    int handled = 0;
    for (int round = 0; round < 60; ++round) {
        std::vector<std::unique_ptr<Panel>> panels;
        for (int k = 0; k < 3; ++k)
            panels.push_back(std::make_unique<Panel>(&subject));
        // Every panel hears at least one notification before it goes.
        ASSERT_TRUE(qor::pumpingWait(
            [&] {
                for (const auto& p : panels)
                    if (p->handled() == 0) return false;
                return true;
            },
            20000));
        for (const auto& p : panels)
            handled += p->handled();
        panels[0]->unsubscribe(&subject);          // unsubscribed, then destroyed later
        panels[1].reset();                         // destroyed while subscribed
        qor::pumpingWait([] { return false; }, 1); // notifications go on meanwhile
        panels[2]->unsubscribe(&subject);
    }
    stop = true;
    for (std::thread& t : notifiers)
        t.join();
    EXPECT_EQ(g_lateCalls.load(), 0);
    EXPECT_GE(handled, 180);
    EXPECT_GT(notified.load(), 0);
}

} // namespace
