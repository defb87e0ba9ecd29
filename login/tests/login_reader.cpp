// A library of its own that binds to QORLogin's exported account state, as QORActionLib and
// the program do.
#include "common/login.h"

extern "C" __attribute__((visibility("default"))) int readerUserId()
{
    return g_userinfo.bLogin ? g_userinfo.nUserId : -1;
}

extern "C" __attribute__((visibility("default"))) void readerSetServer(const char* server)
{
    g_sServer = QString::fromUtf8(server);
}

extern "C" __attribute__((visibility("default"))) UINT readerConnectRobotMessage()
{
    return WM_MSG_CONNECT_ROBOT_CLICKED;
}

extern "C" __attribute__((visibility("default"))) const FILEVERINFO* readerVersionTexts()
{
    return &g_exefileinfo;
}
