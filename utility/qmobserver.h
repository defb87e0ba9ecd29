// Notification by message id between objects of one process. A subject's handlers run at once,
// on the thread that calls NotifyObservers.
//
// Rules:
// - An observer with id set S receives id M when S is empty, when S is {0} or {M}, or when S
//   has two or more ids and M is one of them (M compared as unsigned 32 bits).
// - Every subject's registry is locked during each change and during each walk, handlers
//   included, so subjects may be notified on worker threads while observers subscribe and
//   unsubscribe on the user-interface thread. Once RemoveSubscribe, RemoveAllSubscribe,
//   UnregisterObserver(.., 0) or EnableRecvNotify(.., 0) has returned, the observer is not called
//   again for that subject. A wait for a registry lock on the user-interface thread keeps
//   dispatching window messages, so a handler may send to a window of that thread.
// - A handler may change registries on its own thread; the walk goes on from the next observer.
// - A subject outlives the subscriptions to it. A derived observer calls RemoveAllSubscribe in
//   its own destructor when it can be notified from another thread while being destroyed.
#pragma once

#include "common/qor_types.h"
#include "utility/qmlibu_export.h"

#include <atomic>
#include <map>
#include <mutex>
#include <set>

namespace qmLib
{

using IdSet = std::set<DWORD>;

class qmObserverBase;

class QMLIBU_EXPORT qmObserverSubjectBase
{
public:
    qmObserverSubjectBase();
    // Not virtual: derived subjects add their own virtual destructor. Tells no observer.
    ~qmObserverSubjectBase();
    qmObserverSubjectBase(const qmObserverSubjectBase&) = delete;
    qmObserverSubjectBase& operator=(const qmObserverSubjectBase&) = delete;

    // A new observer gets the ids; a known one has them added to its set.
    virtual void RegisterObserver(qmObserverBase* observer, const IdSet& ids);
    virtual void RegisterObserver(qmObserverBase* observer, DWORD msgId);
    // Each id in ascending order, as the single-id form.
    virtual void UnregisterObserver(qmObserverBase* observer, const IdSet& ids);
    // 0 removes the observer; another id leaves it with its set less that id (empty = every id).
    virtual void UnregisterObserver(qmObserverBase* observer, DWORD msgId);
    // Calls OnPreNotify, then OnNotify when that returned 0, of every observer in ascending
    // order of address that has an enabled subscription to this subject and whose ids match.
    // What wParam and lParam point to stays the caller's and is valid during the call.
    virtual void NotifyObservers(int msgId, DWORD dwData, UINT wParam, LPARAM lParam);

private:
    friend class qmObserverBase;
    std::map<qmObserverBase*, IdSet> m_mapObservers;
    std::recursive_mutex m_lock;
};

class QMLIBU_EXPORT qmObserverBase
{
public:
    qmObserverBase();
    virtual ~qmObserverBase();
    qmObserverBase(const qmObserverBase&) = delete;
    qmObserverBase& operator=(const qmObserverBase&) = delete;

    // Non-zero swallows the notification for this observer. The base returns 0.
    virtual int OnPreNotify(const qmObserverSubjectBase* subject, int msgId, DWORD dwData, UINT wParam,
                            LPARAM lParam);
    virtual void OnNotify(const qmObserverSubjectBase* subject, int msgId, DWORD dwData, UINT wParam,
                          LPARAM lParam);

    // Registers with the subject (id 0 or an empty set: every id) and records the subject with
    // the receive flag enable.
    void AddSubscribe(qmObserverSubjectBase* subject, DWORD msgId, int enable);
    void AddSubscribe(qmObserverSubjectBase* subject, const IdSet& ids, int enable);
    // Unregisters from the subject and forgets it; nothing for a subject not recorded.
    void RemoveSubscribe(qmObserverSubjectBase* subject);
    void RemoveAllSubscribe();
    // For a recorded subject only: registers a non-zero addId, then unregisters a non-zero removeId.
    void ModifySubscribe(qmObserverSubjectBase* subject, DWORD addId, DWORD removeId);
    void EnableRecvNotify(qmObserverSubjectBase* subject, int enable);
    // The flag for the subject; 0 when it is not recorded.
    int IsEnableRecvNotify(qmObserverSubjectBase* subject);

private:
    friend class qmObserverSubjectBase;
    // 0 when the subject is not recorded.
    int receiveFlag(const qmObserverSubjectBase* subject);
    bool isRecorded(const qmObserverSubjectBase* subject);

    std::map<qmObserverSubjectBase*, int> m_mapSubscribes;
    std::mutex m_lock; // guards m_mapSubscribes; taken after a subject's lock, never before
};

class qmObserverBaseEx;

// The process-wide registry of qmObserverBaseEx observers; same rules as a subject's.
class QMLIBU_EXPORT qmObserverSubjectBaseEx
{
public:
    static void RegisterObserver(qmObserverBaseEx* observer, const IdSet& ids);
    static void RegisterObserver(qmObserverBaseEx* observer, DWORD msgId);
    static void UnregisterObserver(qmObserverBaseEx* observer, const IdSet& ids);
    static void UnregisterObserver(qmObserverBaseEx* observer, DWORD msgId);
    static void UnregisterAllObserver();
    static void NotifyObservers(int msgId, DWORD dwData, UINT wParam, LPARAM lParam);

private:
    friend class qmObserverBaseEx;
    static std::map<qmObserverBaseEx*, IdSet> m_mapObserverList;
};

class QMLIBU_EXPORT qmObserverBaseEx
{
public:
    qmObserverBaseEx();
    virtual ~qmObserverBaseEx();
    qmObserverBaseEx(const qmObserverBaseEx&) = delete;
    qmObserverBaseEx& operator=(const qmObserverBaseEx&) = delete;

    virtual int OnPreNotify(int msgId, DWORD dwData, UINT wParam, LPARAM lParam);
    virtual void OnNotify(int msgId, DWORD dwData, UINT wParam, LPARAM lParam);

    void AddSubscribe(DWORD msgId);
    void AddSubscribe(const IdSet& ids);
    void RemoveSubscribe(const IdSet& ids);
    void RemoveAllSubscribe();
    // Registers a non-zero addId; takes a non-zero removeId out of a registered observer's set.
    void ModifySubscribe(DWORD addId, DWORD removeId);
    void EnableRecvNotify(int enable);
    int IsEnableRecvNotify() const;

private:
    std::atomic<int> m_bRecvNotify{1};
};

// Forwards to qmObserverSubjectBaseEx::NotifyObservers.
QMLIBU_EXPORT void NotifyObservers(int msgId, DWORD dwData, UINT wParam, LPARAM lParam);

} // namespace qmLib
