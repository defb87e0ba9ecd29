// The one export of QORXmppSession.
#include "robotlink/xmpp/xmpp_session.h"

#include <new>

extern "C" QOR_CONTRACT_EXPORT bool CreateQORXmppSession(CIQORSocketSession** out)
{
    if (!out) return false;
    // With nothrow a failed allocation gives null, so the caller gets false and *out stays
    // unwritten.
    auto* session = new (std::nothrow) CQORXmppSessionImpl;
    if (!session) return false;
    *out = session;
    return true;
}
