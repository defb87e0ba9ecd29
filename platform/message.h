// The message layer: window handles, posted and sent messages, registered message numbers,
// per-window message maps and timers, over Qt's event queue.
//
// Rules:
// - A window is a MessageWindow (usually the child of a QWidget, see messageWindow()). It lives
//   on the thread that created it; its handle goes stale when it is destroyed and is never reused.
// - PostMessage queues to the window's thread and returns at once; false for a stale handle.
//   Posts to one thread keep their order across all windows of that thread.
// - SendMessage runs the handler directly on the window's own thread; from another thread it
//   blocks until the window's thread has handled it. While it blocks, messages sent to the
//   waiting thread are handled, and a window thread that waits in pumpingWait() handles sends.
// - A heap pointer carried in LPARAM belongs to the receiver once PostMessage returned true;
//   when it returns false the poster still owns it.
#pragma once

#include "common/qor_types.h"
#include "platform/platform_export.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace qor
{

using MessageHandler = std::function<LRESULT(WPARAM, LPARAM)>;
using DefaultMessageHandler = std::function<LRESULT(UINT, WPARAM, LPARAM)>;

class QOR_PLATFORM_EXPORT MessageWindow : public QObject
{
    Q_OBJECT

public:
    explicit MessageWindow(QObject* parent = nullptr);
    ~MessageWindow() override;

    HWND hwnd() const { return m_hwnd; }

    // The message map: one handler per message id; messages without one go to the default
    // handler, or return 0.
    void on(UINT msg, MessageHandler handler);
    void off(UINT msg);
    void setDefaultHandler(DefaultMessageHandler handler);

    // Runs the handler of msg on the calling thread (which must be the window's).
    LRESULT dispatch(UINT msg, WPARAM wParam, LPARAM lParam);

protected:
    bool event(QEvent* e) override;

private:
    friend struct TimerAccess;
    // The real clock's timers, on the window's own thread (SetTimer/KillTimer below).
    void startMessageTimer(UINT_PTR id, UINT elapseMs);
    void stopMessageTimer(UINT_PTR id);

    struct Private;
    std::unique_ptr<Private> d;
    HWND m_hwnd;
};

// The message window of a QObject (a widget): made on first use as its child, on the caller's
// thread, which must be the object's thread. Destroyed with the object.
QOR_PLATFORM_EXPORT MessageWindow* messageWindow(QObject* owner);
QOR_PLATFORM_EXPORT HWND windowHandle(QObject* owner);

QOR_PLATFORM_EXPORT bool IsWindow(HWND hwnd);
QOR_PLATFORM_EXPORT bool PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
QOR_PLATFORM_EXPORT LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);

// Same name (case-insensitive), same id, for the whole process; ids from 0xC000 up; 0 for an
// empty name.
QOR_PLATFORM_EXPORT UINT RegisterWindowMessage(const QString& name);

// Timers by id on a window: WM_TIMER with wParam = id arrives on the window's thread every
// elapseMs of the clock (platform/clock.h: a test steps a manual clock through them). Setting an
// existing id restarts it. Any thread. Returns id (0 for a stale handle or id 0).
QOR_PLATFORM_EXPORT UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs);
QOR_PLATFORM_EXPORT bool KillTimer(HWND hwnd, UINT_PTR id);

// Waits until ready() returns true or timeoutMs of the wall clock pass (-1: no limit). On a thread with an
// event loop (the user-interface thread) it keeps dispatching that thread's posted and sent
// messages while it waits; elsewhere it handles sent messages and sleeps. True when ready.
QOR_PLATFORM_EXPORT bool pumpingWait(const std::function<bool()>& ready, int timeoutMs = -1);

// Wakes every pumpingWait so that it checks its condition at once (a wait re-checks on its own
// every few milliseconds anyway).
QOR_PLATFORM_EXPORT void wakePumpingWaits();

} // namespace qor
