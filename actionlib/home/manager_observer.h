// CManagerObserver: the observer side of the library's panels and bars. It subscribes to the
// library manager for every id and sends the notifications the panel takes on to the panel's
// window (SendNotification, list_reply.h), where they are handled on the user-interface thread
// while the notifying task waits.
//
// Rules:
// - ObserveManager is called on the user-interface thread once the window's handlers are in place.
// - Takes decides what is sent on; the base takes every notification.
// - A derived panel calls RemoveAllSubscribe first in its own destructor: a notification under
//   way then finishes before the panel's members go, and none comes after.
#pragma once

#include "common/qor_types.h"
#include "utility/qmobserver.h"

class QWidget;

class CManagerObserver : public qmLib::qmObserverBase
{
public:
    ~CManagerObserver() override;

    void OnNotify(const qmLib::qmObserverSubjectBase* subject, int msgId, DWORD dwData, UINT wParam,
                  LPARAM lParam) override;

protected:
    CManagerObserver() = default;

    // Subscribes to the library manager; the notifications taken go to window from now on.
    void ObserveManager(QWidget* window);
    // True when the notification msgId goes on to the window.
    virtual bool Takes(UINT msgId) const;

private:
    HWND m_hRelay = nullptr;
};
