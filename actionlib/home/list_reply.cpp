/*
 * Wraps list replies in a ListReplyParam on their way to a window, passes other notifications on
 * unchanged, and lets a bar turn down replies to outdated queries.
 */
#include "actionlib/home/list_reply.h"

#include "actionlib/lib/act_tasks.h"
#include "actionlib/lib/module_resources.h"
#include "actionlib/lib/registered_names.h"
#include "actionlib/widgets/static_ex.h"
#include "platform/message.h"
#include "uibase/language.h"

#include <QObject>

bool OwnerTakesReply(const QObject* owner, DWORD token)
{
    // The cast gives null both for a null owner and for one of another class, so one test covers
    // both.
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
        // Must stay a blocking send: reply lives on this stack frame, and a posted message would
        // be handled after it is gone.
        qor::SendMessage(hwnd, id, wParam, reinterpret_cast<LPARAM>(&reply));
        return;
    }
    qor::SendMessage(hwnd, id, wParam, lParam);
}

CStaticEx* CreateListFailureLine(QWidget* parent, UINT id)
{
    auto* line = new CStaticEx;
    line->Create(language_loadstringa("ID_TEXT_LIBRARY_LIST_FAILED"), QRect(), parent, id, Qt::AlignCenter);
    line->setFont(g_fontLib);
    line->SetTextColor(RGB(0xC0, 0x30, 0x30));
    line->hide();
    return line;
}
