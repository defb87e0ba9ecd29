#include "actionlib/home/list_reply.h"

#include "actionlib/lib/act_tasks.h"
#include "actionlib/lib/registered_names.h"
#include "platform/message.h"

#include <QObject>

bool OwnerTakesReply(const QObject* owner, DWORD token)
{
    const auto* panel = dynamic_cast<const CListQueryOwner*>(owner);
    return !panel || panel->IsLatestQuery(token);
}

void SendNotification(HWND hwnd, int msgId, DWORD dwData, UINT wParam, LPARAM lParam)
{
    const UINT id = UINT(msgId);
    if (id == NOTIFY_MSG_ACTLIB_QUERYLIST_RECV || id == NOTIFY_MSG_APPLIB_QUERYLIST_RECV) {
        ListReplyParam reply;
        reply.requester = dwData;
        if (const auto* page = reinterpret_cast<const ActListPage*>(lParam)) {
            reply.items = &page->items;
            reply.failed = page->failed;
        }
        qor::SendMessage(hwnd, id, wParam, reinterpret_cast<LPARAM>(&reply));
        return;
    }
    qor::SendMessage(hwnd, id, wParam, lParam);
}
