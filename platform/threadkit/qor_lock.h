// QORCritSec and QORAutoLock: a recursive lock and its scope guard.
//
// Rules:
// - The owning thread may enter a QORCritSec again and leaves it as often as it entered.
// - A QORAutoLock lives on the stack of the function that needs the lock: it enters in its
//   constructor (waiting while another thread holds the lock) and leaves in its destructor.
// - Lock order between several QORCritSec objects is the users' concern.
// - Compiled into each deliverable that uses it and never exported.
#pragma once

#include <mutex>

class QORCritSec
{
public:
    QORCritSec() = default;
    virtual ~QORCritSec() = default;

    QORCritSec(const QORCritSec&) = delete;
    QORCritSec& operator=(const QORCritSec&) = delete;

    void Enter() { m_cs.lock(); }
    void Leave() { m_cs.unlock(); }

private:
    std::recursive_mutex m_cs;
};

class QORAutoLock
{
public:
    explicit QORAutoLock(QORCritSec* critSec) : m_pCritSec(critSec) { m_pCritSec->Enter(); }
    virtual ~QORAutoLock() { m_pCritSec->Leave(); }

    QORAutoLock(const QORAutoLock&) = delete;
    QORAutoLock& operator=(const QORAutoLock&) = delete;

private:
    QORCritSec* m_pCritSec;
};
