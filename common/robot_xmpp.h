// The robot session carried over an XMPP server (deliverable QORXmppSession): the same
// CIQORSocketSession, plus app installation on the robot.
#pragma once

#include "common/qor_export.h"
#include "common/robot_session.h"

#include <QByteArray>

#include <cstdint>

// The record of RMT_INSTALL_APP, RMT_UNINSTALL_APP, RMT_APP_STATUS and of the installed-app
// list: a MessagePack array of 12 elements in field order. Texts are raw bytes (UTF-8).
struct RobotAppInfo {
    QByteArray appName; // 1
    QByteArray text2;   // 2
    QByteArray text3;   // 3
    QByteArray text4;   // 4
    QByteArray text5;   // 5
    bool flag6 = false; // 6
    QByteArray appUrl;  // 7
    QByteArray data;    // 8: raw bytes
    bool flag9 = false;
    bool flag10 = false;
    bool flag11 = false;
    int32_t status = 0; // 12
};
constexpr int kRobotAppInfoFields = 12;

// App status values that the XMPP session reports as SESSION_APP_STATUS.
constexpr int kAppStatusFirstReported = 4;
constexpr int kAppStatusLastReported = 6;

// Makes an XMPP session with no connection; false only when allocation fails. Its Connect
// takes the login password and the user id in place of address and time-out.
extern "C" QOR_CONTRACT_EXPORT bool CreateQORXmppSession(CIQORSocketSession** out);
