// The busy spell of the library's filter bars (the home panels' bars and the paged list's bar): a
// query click disables the bar's buttons until the owner panel's list reply arrives, or about two
// seconds without one.
//
// Rules:
// - User-interface thread only. The spell runs on timer 1 of the bar's message-layer window
//   (100 ms); the buttons come back on the first tick after the reply, or on the 21st tick
//   without one.
// - A reply counts when it answers the owner's latest query (list_reply.h).
#pragma once

#include "common/qor_types.h"

#include <functional>

class CColorPanel;

class COptionBarBusy
{
public:
    static constexpr UINT_PTR kTimerId = 1;
    static constexpr UINT kTimerPeriod = 100;
    static constexpr int kBusyLimit = 2000;

    // enable switches the bar's buttons on (true) or off.
    explicit COptionBarBusy(std::function<void(bool)> enable) : m_enable(std::move(enable)) {}
    // Stops the timer (the bar's window still exists while its members go).
    ~COptionBarBusy();
    COptionBarBusy(const COptionBarBusy&) = delete;
    COptionBarBusy& operator=(const COptionBarBusy&) = delete;

    // Once the bar's window exists: its timer and its list replies (replyMessage) come here.
    void Attach(CColorPanel* bar, UINT replyMessage);
    // A query went out: the buttons off, the spell starts.
    void Start();
    bool IsBusy() const { return m_busy; }

private:
    LRESULT OnTimer(WPARAM id);

    std::function<void(bool)> m_enable;
    HWND m_hWnd = nullptr;
    bool m_busy = false;
    int m_busyMs = 0;
};
