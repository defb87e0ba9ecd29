// The account state QORLogin exports, and the module state it sets up when it loads.
#include "common/login.h"
#include "login/login_module.h"
#include "platform/message.h"

USERINFO g_userinfo;
QString g_sServer;
QString m_ZoneCode;
FILEVERINFO g_exefileinfo;

const UINT WM_MSG_CONNECT_ROBOT_CLICKED =
    qor::RegisterWindowMessage(QLatin1String(qor::msgname::WM_MSG_CONNECT_ROBOT_CLICKED));
const UINT WM_MSG_USER_REGISTER_RESULT =
    qor::RegisterWindowMessage(QLatin1String(qor::msgname::WM_MSG_USER_REGISTER_RESULT));
const UINT WM_MSG_ON_OK = qor::RegisterWindowMessage(QLatin1String(qor::msgname::WM_MSG_ON_OK));

qmLib::qmCriticalSection g_loginLock;
