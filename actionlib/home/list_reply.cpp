#include "actionlib/home/list_reply.h"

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
        reply.items = reinterpret_cast<const std::vector<ActItemData>*>(lParam);
        qor::SendMessage(hwnd, id, wParam, reinterpret_cast<LPARAM>(&reply));
        return;
    }
    qor::SendMessage(hwnd, id, wParam, lParam);
}
