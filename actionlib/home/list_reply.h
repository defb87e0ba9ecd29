// How a list reply of the library manager reaches a panel's window. The manager's tasks carry the
// token of the panel that asked (act_tasks.h, NewRequesterToken); a panel's observer callback
// sends the reply on to its window with lParam pointing at a ListReplyParam, so the handler sees
// whose query it answers. Bars ask their owner panel whether a reply is the panel's latest.
//
// Rules:
// - A ListReplyParam and the list it points to are valid during the send only.
// - CListQueryOwner is asked on the user-interface thread.
#pragma once

#include "common/actionlib.h"
#include "common/qor_types.h"

#include <vector>

class CStaticEx;
class QObject;
class QWidget;

// lParam of NOTIFY_MSG_ACTLIB_QUERYLIST_RECV and NOTIFY_MSG_APPLIB_QUERYLIST_RECV as the library's
// panels and bars receive them in their windows.
struct ListReplyParam {
    DWORD requester = 0;                             // the token of the query answered
    const std::vector<ActItemData>* items = nullptr; // the page; null: no list
    bool failed = false;                             // the query got no usable reply
};

// A panel that queries lists.
class CListQueryOwner
{
public:
    // True when token is the one of the panel's latest query.
    virtual bool IsLatestQuery(DWORD token) const = 0;

protected:
    ~CListQueryOwner() = default;
};

// True when a bar owned by owner takes a reply to token: the owner's latest query; any reply
// when the owner asks no queries of its own (null or not a CListQueryOwner).
bool OwnerTakesReply(const QObject* owner, DWORD token);

// The observer callback of the library's panels and bars: sends the notification to hwnd under
// its own number, blocking the notifying thread until it was handled; a list reply goes with a
// ListReplyParam.
void SendNotification(HWND hwnd, int msgId, DWORD dwData, UINT wParam, LPARAM lParam);

// The hidden line a list panel shows in place of its items when a query failed, in red.
CStaticEx* CreateListFailureLine(QWidget* parent, UINT id);
