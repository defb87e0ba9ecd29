// The requests of an account dialog: each runs off the user-interface thread while the dialog
// stays usable (it repaints, moves and closes), with a busy sign meanwhile, and its answer comes
// back on the user-interface thread to the dialog run that asked, or to nobody.
//
// Rules:
// - User-interface thread only (work itself runs on a worker and touches no widget and no
//   account state but the web client's own).
// - One request per AccountRequest at a time: Start while one is out abandons that one first.
// - An account operation (login, registration, code request, password reset) holds g_loginLock
//   on its worker for the whole request, so two never overlap, whichever dialogs started them.
// - The busy sign: the wait cursor over the owner, the button that started the request showing
//   "ID_TEXT_REQUEST_WAITING", the controls given to Start disabled. The answer, Abandon and the
//   owner's destruction take it away; controls already destroyed are skipped.
// - Abandon (the dialog closes) drops the answer of the request that is out: done never runs.
//   work sees the abandon through its flag and sends nothing more once it is set (an account
//   operation that waited for g_loginLock sends nothing at all then).
#pragma once

#include "actionlib/web/web_worker.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <atomic>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class CColorButton;

// g_loginLock held for work's run (on the worker).
void RunHoldingLoginLock(const std::function<void()>& work);

// Set once nobody waits for a request's answer any more; read on the worker.
using AbandonFlag = std::shared_ptr<const std::atomic<bool>>;

class AccountRequest
{
public:
    enum Kind { Check, AccountOperation };

    explicit AccountRequest(QWidget* owner) : m_owner(owner) {}
    ~AccountRequest() { Abandon(); }
    AccountRequest(const AccountRequest&) = delete;
    AccountRequest& operator=(const AccountRequest&) = delete;

    // Runs work on a worker; done(result) follows on the user-interface thread. button (may be
    // null) shows the waiting text, controls are disabled until then.
    template <typename Result>
    void Start(Kind kind, CColorButton* button, std::initializer_list<QWidget*> controls,
               std::function<Result(const AbandonFlag&)> work, std::function<void(const Result&)> done)
    {
        Abandon();
        const unsigned ticket = ++m_ticket;
        m_kind = kind;
        auto abandoned = std::make_shared<std::atomic<bool>>(false);
        m_abandoned = abandoned;
        ShowBusy(button, controls);
        auto run = [kind, abandoned, work = std::move(work)]() -> Result {
            const AbandonFlag flag = abandoned;
            if (kind == Check) return work(flag);
            Result result{};
            RunHoldingLoginLock([&] {
                if (!abandoned->load()) result = work(flag);
            });
            return result;
        };
        qor::web::RunWebRequest<Result>(m_owner, std::move(run),
                                        [this, ticket, done = std::move(done)](const Result& result) {
                                            if (ticket != m_ticket || !m_busy) return;
                                            EndBusy();
                                            done(result);
                                        });
    }

    void Abandon();
    bool IsBusy() const { return m_busy; }
    // An account operation is out (a check alone may be replaced).
    bool IsOperationOut() const { return m_busy && m_kind == AccountOperation; }

private:
    void ShowBusy(CColorButton* button, std::initializer_list<QWidget*> controls);
    void EndBusy();

    QWidget* m_owner;
    Kind m_kind = Check;
    unsigned m_ticket = 0;
    std::shared_ptr<std::atomic<bool>> m_abandoned;
    bool m_busy = false;
    QPointer<CColorButton> m_button;
    QString m_buttonText;
    std::vector<QPointer<QWidget>> m_disabled;
};
