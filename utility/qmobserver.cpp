/*
 * Delivers notifications by message id, synchronously, through two kinds of registry: one in each
 * subject and one for the whole process. NotifyObservers locks the registry, walks its observers
 * and calls those whose receive flag and id filter let the message through. A subscription to a
 * subject lives on two sides, the subject's id map and the observer's flag map, and delivery needs
 * both; AddSubscribe and RemoveSubscribe change the two together under the subject's lock. An
 * observer's own lock nests inside a subject's lock and is released before a handler runs.
 */
#include "utility/qmobserver.h"

#include "utility/qmwaits.h"

#include <vector>

namespace qmLib
{
namespace
{

// Id 0 is a wildcard only as the sole element. {0} accepts message 7, but {0, 5} falls through to
// count(7) and rejects it. The cast lets a negative id match its unsigned form, so -1 is looked up
// as 4294967295.
bool idFilterAccepts(const IdSet& ids, int msgId)
{
    const DWORD m = DWORD(msgId);
    if (ids.empty()) return true;
    if (ids.size() == 1) return *ids.begin() == 0 || *ids.begin() == m;
    return ids.count(m) != 0;
}

// Guards qmObserverSubjectBaseEx::m_mapObserverList; never destroyed, as observers may be
// destroyed late in the process.
std::recursive_mutex& exLock()
{
    static auto* m = new std::recursive_mutex;
    return *m;
}

// Scoped ownership of a registry lock. The mutex is recursive because handlers run with it held
// and may register, unregister or notify again on the same thread, and because the methods here
// nest.
class Held
{
public:
    explicit Held(std::recursive_mutex& m) : m_m(m) { waits::lockPumping(m_m); }
    ~Held() { m_m.unlock(); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

private:
    std::recursive_mutex& m_m;
};

// Merging only ever adds ids, so the result depends on what was there: {5} merged with an empty
// set stays {5}, while an observer held with an empty set (every id) that adds 5 is narrowed to
// {5}.
template <typename Observer>
void registerIds(std::map<Observer*, IdSet>& map, Observer* observer, const IdSet& ids)
{
    auto it = map.find(observer);
    if (it == map.end())
        map.emplace(observer, ids);
    else
        it->second.insert(ids.begin(), ids.end());
}

// Only id 0 drops the entry. Taking 5 out of {5} leaves the observer registered with an empty set,
// which idFilterAccepts treats as every id.
template <typename Observer>
void unregisterId(std::map<Observer*, IdSet>& map, Observer* observer, DWORD msgId)
{
    auto it = map.find(observer);
    if (it == map.end()) return;
    if (msgId == 0)
        map.erase(it);
    else
        it->second.erase(msgId);
}

// Visits observers in ascending address order. The next one is looked up again after each
// call, so a handler that changes the registry on this thread does not break the walk.
template <typename Observer, typename Visit> void walk(std::map<Observer*, IdSet>& map, Visit visit)
{
    auto it = map.begin();
    while (it != map.end()) {
        Observer* observer = it->first;
        // A copy, since the handler may erase this entry or change its set while the visit still
        // uses it.
        const IdSet ids = it->second;
        visit(observer, ids);
        // The old pointer serves only as a search key and is not dereferenced, so the observer may
        // be gone by now. An observer added during the walk is still visited if its address is
        // higher than the current one, and missed if it is lower.
        it = map.upper_bound(observer);
    }
}

} // namespace

// ---- qmObserverSubjectBase ----

qmObserverSubjectBase::qmObserverSubjectBase() = default;
qmObserverSubjectBase::~qmObserverSubjectBase() = default;

void qmObserverSubjectBase::RegisterObserver(qmObserverBase* observer, const IdSet& ids)
{
    if (!observer) return;
    Held held(m_lock);
    registerIds(m_mapObservers, observer, ids);
}

void qmObserverSubjectBase::RegisterObserver(qmObserverBase* observer, DWORD msgId)
{
    // Id 0 becomes the set {0}, which matches every message as long as no other id joins it.
    RegisterObserver(observer, IdSet{msgId});
}

void qmObserverSubjectBase::UnregisterObserver(qmObserverBase* observer, const IdSet& ids)
{
    // Held over the whole loop so that a walk on another thread sees either none or all of the
    // removals. If the set contains 0, it comes first and erases the observer, and the remaining
    // ids find nothing.
    Held held(m_lock);
    for (DWORD id : ids)
        UnregisterObserver(observer, id);
}

void qmObserverSubjectBase::UnregisterObserver(qmObserverBase* observer, DWORD msgId)
{
    Held held(m_lock);
    unregisterId(m_mapObservers, observer, msgId);
}

void qmObserverSubjectBase::NotifyObservers(int msgId, DWORD dwData, UINT wParam, LPARAM lParam)
{
    Held held(m_lock);
    walk(m_mapObservers, [&](qmObserverBase* observer, const IdSet& ids) {
        // The flag comes from the observer's own map, so an observer entered through
        // RegisterObserver alone, without AddSubscribe, reads 0 here and is skipped.
        if (!observer->receiveFlag(this) || !idFilterAccepts(ids, msgId)) return;
        if (observer->OnPreNotify(this, msgId, dwData, wParam, lParam) == 0)
            observer->OnNotify(this, msgId, dwData, wParam, lParam);
    });
}

// ---- qmObserverBase ----

qmObserverBase::qmObserverBase() = default;

qmObserverBase::~qmObserverBase()
{
    RemoveAllSubscribe();
}

int qmObserverBase::OnPreNotify(const qmObserverSubjectBase*, int, DWORD, UINT, LPARAM)
{
    return 0;
}

void qmObserverBase::OnNotify(const qmObserverSubjectBase*, int, DWORD, UINT, LPARAM) {}

int qmObserverBase::receiveFlag(const qmObserverSubjectBase* subject)
{
    std::lock_guard lk(m_lock);
    // The cast only matches the map's key type; the subject is compared by address and not
    // accessed, which is why an unrecorded or destroyed subject can be asked about.
    auto it = m_mapSubscribes.find(const_cast<qmObserverSubjectBase*>(subject));
    return it == m_mapSubscribes.end() ? 0 : it->second;
}

bool qmObserverBase::isRecorded(const qmObserverSubjectBase* subject)
{
    std::lock_guard lk(m_lock);
    return m_mapSubscribes.count(const_cast<qmObserverSubjectBase*>(subject)) != 0;
}

void qmObserverBase::AddSubscribe(qmObserverSubjectBase* subject, DWORD msgId, int enable)
{
    if (!subject) return;
    // Keeps the subject's walks out until both sides are written; otherwise a walk could meet the
    // observer registered but without its flag and skip it. Subscribing again adds ids but
    // overwrites the earlier flag.
    Held held(subject->m_lock);
    subject->RegisterObserver(this, msgId);
    std::lock_guard lk(m_lock);
    m_mapSubscribes[subject] = enable;
}

void qmObserverBase::AddSubscribe(qmObserverSubjectBase* subject, const IdSet& ids, int enable)
{
    if (!subject) return;
    Held held(subject->m_lock);
    subject->RegisterObserver(this, ids);
    std::lock_guard lk(m_lock);
    m_mapSubscribes[subject] = enable;
}

void qmObserverBase::RemoveSubscribe(qmObserverSubjectBase* subject)
{
    // A subject that is not recorded may be gone already: do not touch it.
    if (!subject || !isRecorded(subject)) return;
    // Holding the subject's lock means no walk of it is calling us now or will call us later.
    Held held(subject->m_lock);
    {
        std::lock_guard lk(m_lock);
        auto it = m_mapSubscribes.find(subject);
        // Looked up again because the subscription may have been removed while this call waited
        // for the subject's lock.
        if (it == m_mapSubscribes.end()) return;
        // Delivery is switched off before the registry entry goes. The observer's lock is then
        // released, because UnregisterObserver is virtual and may run other code.
        it->second = 0;
    }
    subject->UnregisterObserver(this, DWORD(0));
    std::lock_guard lk(m_lock);
    m_mapSubscribes.erase(subject);
}

void qmObserverBase::RemoveAllSubscribe()
{
    // Works from a snapshot: RemoveSubscribe erases from the map being read, and it takes m_lock,
    // which is not recursive and must not be held while waiting for a subject's lock.
    std::vector<qmObserverSubjectBase*> subjects;
    {
        std::lock_guard lk(m_lock);
        for (const auto& entry : m_mapSubscribes)
            subjects.push_back(entry.first);
    }
    for (qmObserverSubjectBase* subject : subjects)
        RemoveSubscribe(subject);
}

void qmObserverBase::ModifySubscribe(qmObserverSubjectBase* subject, DWORD addId, DWORD removeId)
{
    if (!subject || !isRecorded(subject)) return;
    // One lock for both steps, so that a walk on another thread never sees the state in between.
    // Replacing 5 by 7 goes from {5} to {5, 7} to {7}.
    Held held(subject->m_lock);
    if (addId != 0) subject->RegisterObserver(this, addId);
    if (removeId != 0) subject->UnregisterObserver(this, removeId);
}

void qmObserverBase::EnableRecvNotify(qmObserverSubjectBase* subject, int enable)
{
    if (!subject || !isRecorded(subject)) return;
    // Waits for a walk on another thread to end, which is what makes the promise hold that no call
    // follows once the flag is 0.
    Held held(subject->m_lock);
    std::lock_guard lk(m_lock);
    auto it = m_mapSubscribes.find(subject);
    if (it != m_mapSubscribes.end()) it->second = enable;
}

int qmObserverBase::IsEnableRecvNotify(qmObserverSubjectBase* subject)
{
    return receiveFlag(subject);
}

// ---- qmObserverSubjectBaseEx ----

std::map<qmObserverBaseEx*, IdSet> qmObserverSubjectBaseEx::m_mapObserverList;

void qmObserverSubjectBaseEx::RegisterObserver(qmObserverBaseEx* observer, const IdSet& ids)
{
    if (!observer) return;
    Held held(exLock());
    registerIds(m_mapObserverList, observer, ids);
}

void qmObserverSubjectBaseEx::RegisterObserver(qmObserverBaseEx* observer, DWORD msgId)
{
    RegisterObserver(observer, IdSet{msgId});
}

void qmObserverSubjectBaseEx::UnregisterObserver(qmObserverBaseEx* observer, const IdSet& ids)
{
    Held held(exLock());
    for (DWORD id : ids)
        unregisterId(m_mapObserverList, observer, id);
}

void qmObserverSubjectBaseEx::UnregisterObserver(qmObserverBaseEx* observer, DWORD msgId)
{
    Held held(exLock());
    unregisterId(m_mapObserverList, observer, msgId);
}

void qmObserverSubjectBaseEx::UnregisterAllObserver()
{
    Held held(exLock());
    // Receive flags are left alone, so an observer that subscribes again is served as before.
    // Called from a handler, this ends the current walk, as no next entry is found.
    m_mapObserverList.clear();
}

void qmObserverSubjectBaseEx::NotifyObservers(int msgId, DWORD dwData, UINT wParam, LPARAM lParam)
{
    Held held(exLock());
    walk(m_mapObserverList, [&](qmObserverBaseEx* observer, const IdSet& ids) {
        // Here the flag is a single one per observer, covering the whole registry, and starts at
        // 1, so registration alone is enough for delivery.
        if (!observer->IsEnableRecvNotify() || !idFilterAccepts(ids, msgId)) return;
        if (observer->OnPreNotify(msgId, dwData, wParam, lParam) == 0)
            observer->OnNotify(msgId, dwData, wParam, lParam);
    });
}

void NotifyObservers(int msgId, DWORD dwData, UINT wParam, LPARAM lParam)
{
    qmObserverSubjectBaseEx::NotifyObservers(msgId, dwData, wParam, lParam);
}

// ---- qmObserverBaseEx ----

qmObserverBaseEx::qmObserverBaseEx() = default;

qmObserverBaseEx::~qmObserverBaseEx()
{
    RemoveAllSubscribe();
}

int qmObserverBaseEx::OnPreNotify(int, DWORD, UINT, LPARAM)
{
    return 0;
}

void qmObserverBaseEx::OnNotify(int, DWORD, UINT, LPARAM) {}

void qmObserverBaseEx::AddSubscribe(DWORD msgId)
{
    qmObserverSubjectBaseEx::RegisterObserver(this, msgId);
}

void qmObserverBaseEx::AddSubscribe(const IdSet& ids)
{
    qmObserverSubjectBaseEx::RegisterObserver(this, ids);
}

void qmObserverBaseEx::RemoveSubscribe(const IdSet& ids)
{
    qmObserverSubjectBaseEx::UnregisterObserver(this, ids);
}

void qmObserverBaseEx::RemoveAllSubscribe()
{
    qmObserverSubjectBaseEx::UnregisterObserver(this, DWORD(0));
}

void qmObserverBaseEx::ModifySubscribe(DWORD addId, DWORD removeId)
{
    // There is no check for an existing registration, unlike the per-subject form: a non-zero
    // addId also registers an observer that was not in the registry.
    Held held(exLock());
    if (addId != 0) qmObserverSubjectBaseEx::RegisterObserver(this, addId);
    if (removeId != 0) qmObserverSubjectBaseEx::UnregisterObserver(this, removeId);
}

void qmObserverBaseEx::EnableRecvNotify(int enable)
{
    // Under the registry lock, so a walk in progress has finished before delivery stops.
    Held held(exLock());
    m_bRecvNotify = enable;
}

int qmObserverBaseEx::IsEnableRecvNotify() const
{
    // Atomic, so this read needs no registry lock.
    return m_bRecvNotify.load();
}

} // namespace qmLib
