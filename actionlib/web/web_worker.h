// Web requests off the user-interface thread: each request's work runs on a thread of its own,
// and its answer comes back to the window that asked, on that window's thread, through the
// message layer.
//
// Rules:
// - RunWebRequest is called on the owner's thread (the user-interface thread). work starts at
//   once on a new thread (requests never wait for one another) and touches no widget; done runs
//   afterwards on the owner's thread with work's result. When the owner is gone by then, the
//   answer is dropped and done never runs. A done whose window no longer wants the answer (a
//   dialog closed while the request was out) must check that itself.
// - Each library that links this keeps its own requests. It calls WaitForWebRequests before the
//   state its requests use goes (stopping their CHttpOper first makes that quick).
#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <utility>

namespace qor::web
{

namespace detail
{
using Deliver = std::function<void()>;
void runRequest(QObject* owner, std::function<Deliver()> work);
} // namespace detail

template <typename Result>
void RunWebRequest(QObject* owner, std::function<Result()> work, std::function<void(const Result&)> done)
{
    detail::runRequest(owner, [work = std::move(work), done = std::move(done)]() -> detail::Deliver {
        auto result = std::make_shared<const Result>(work());
        return [done, result] { done(*result); };
    });
}

// Requests started whose answer was neither handed over nor dropped yet. Any thread.
int RunningWebRequests();
// Joins every request thread; answers still on their way are dropped when their windows have
// gone, else handed over as usual.
void WaitForWebRequests();

} // namespace qor::web
