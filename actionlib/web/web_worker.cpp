#include "actionlib/web/web_worker.h"

#include "platform/message.h"

#include <atomic>
#include <list>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace qor::web
{
namespace
{

struct Answer {
    HWND hwnd;
    detail::Deliver deliver;
};

struct Worker {
    std::thread thread;
    std::atomic<bool> finished{false};
};

struct State {
    std::mutex m;
    uint64_t nextTicket = 1;
    // Answers posted to their windows and not handled yet, by ticket.
    std::unordered_map<uint64_t, Answer> answers;
    std::list<Worker> workers;
    // Started, and the answer neither handed over nor dropped.
    std::atomic<int> running{0};
};

// Never destroyed: a request thread may finish during static destruction.
State& state()
{
    static State* s = new State;
    return *s;
}

UINT answerMessage()
{
    static const UINT id = RegisterWindowMessage(QStringLiteral("QOR_WEB_REQUEST_ANSWER"));
    return id;
}

// Drops the answers whose windows went before they were handled. The closures go outside the lock.
void dropOrphans()
{
    State& s = state();
    std::vector<detail::Deliver> dropped;
    {
        std::lock_guard lock(s.m);
        for (auto it = s.answers.begin(); it != s.answers.end();) {
            if (IsWindow(it->second.hwnd)) {
                ++it;
                continue;
            }
            dropped.push_back(std::move(it->second.deliver));
            it = s.answers.erase(it);
            --s.running;
        }
    }
}

// Joins the threads that have finished; all of them when every is true.
void joinWorkers(bool every)
{
    State& s = state();
    std::list<Worker> done;
    {
        std::lock_guard lock(s.m);
        for (auto it = s.workers.begin(); it != s.workers.end();) {
            auto next = std::next(it);
            if (every || it->finished.load()) done.splice(done.end(), s.workers, it);
            it = next;
        }
    }
    for (Worker& w : done)
        if (w.thread.joinable()) w.thread.join();
}

LRESULT handAnswer(LPARAM ticket)
{
    State& s = state();
    detail::Deliver deliver;
    {
        std::lock_guard lock(s.m);
        auto it = s.answers.find(uint64_t(ticket));
        if (it == s.answers.end()) return 0;
        deliver = std::move(it->second.deliver);
        s.answers.erase(it);
        --s.running;
    }
    if (deliver) deliver();
    return 0;
}

} // namespace

namespace detail
{

void runRequest(QObject* owner, std::function<Deliver()> work)
{
    MessageWindow* window = messageWindow(owner);
    if (!window || !work) return;
    window->on(answerMessage(), [](WPARAM, LPARAM ticket) { return handAnswer(ticket); });
    const HWND hwnd = window->hwnd();
    dropOrphans();
    joinWorkers(false);

    State& s = state();
    std::lock_guard lock(s.m);
    ++s.running;
    Worker& worker = s.workers.emplace_back();
    worker.thread = std::thread([&worker, hwnd, work = std::move(work)] {
        Deliver deliver = work();
        State& s = state();
        uint64_t ticket;
        {
            std::lock_guard lock(s.m);
            ticket = s.nextTicket++;
            s.answers.emplace(ticket, Answer{hwnd, std::move(deliver)});
        }
        if (!PostMessage(hwnd, answerMessage(), 0, LPARAM(ticket))) {
            // The window is gone: nobody takes the answer.
            Deliver dropped;
            std::lock_guard lock(s.m);
            auto it = s.answers.find(ticket);
            if (it != s.answers.end()) {
                dropped = std::move(it->second.deliver);
                s.answers.erase(it);
                --s.running;
            }
        }
        worker.finished = true;
    });
}

} // namespace detail

int RunningWebRequests()
{
    dropOrphans();
    return state().running.load();
}

void WaitForWebRequests()
{
    joinWorkers(true);
    dropOrphans();
}

} // namespace qor::web
