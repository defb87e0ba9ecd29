// Robot message numbers and the records the robot session hands to its users.
// The wire encoding of each record belongs to the robot link; here are only the shapes.
#pragma once

#include "common/qor_types.h"

#include <QString>

#include <cstdint>

// The number of a robot message: a signed 32-bit value on the wire. Outgoing means application
// to robot, incoming robot to application.
enum RobotMessageType : int32_t {
    RMT_LOGIN = 1,                 // out: connect token; in: int16 result, 0 logged in
    RMT_SEND_ACTION_FILE = 2,      // out: [fileName, folder, size]; in: FileSendTarget
    RMT_ACTION_LIST = 3,           // out: none; in: list of action names
    RMT_DELETE_ACTION = 4,         // out: [actionName]; in: [text, code]
    RMT_PLAY_ACTION = 5,           // out: [actionName]
    RMT_WIFI_LIST = 7,             // out: none; in: list of WifiInfo
    RMT_CONNECT_WIFI = 8,          // out: WifiConnectRequest
    RMT_SET_MOTOR_ANGLE = 9,       // out: [motorId, angle, timeMs]
    RMT_READ_MOTOR_ANGLE = 10,     // out: [motorId]; in: [motorId, angle, unused]
    RMT_STOP_PLAY = 11,            // out: none
    RMT_SEND_ATTACHED_FILE = 12,   // as RMT_SEND_ACTION_FILE
    RMT_ACTION_FILE_LIST = 13,     // out: [actionFileName]; in: list of file names
    RMT_FETCH_FILE = 14,           // out: [fileName]; in: FileFetchSource
    RMT_EARS_LED = 17,             // out: [runMs, leftMask, rightMask, brightness, brightMs, darkMs]
    RMT_STOP_EARS_LED = 18,        // out: none
    RMT_EYES_LED = 19,             // out: [left, right, brightness, colour, brightMs, darkMs, runMs]
    RMT_STOP_EYES_LED = 20,        // out: none
    RMT_SEND_CHEST_FIRMWARE = 21,  // as RMT_SEND_ACTION_FILE
    RMT_SEND_HEAD_FIRMWARE = 22,   // as RMT_SEND_ACTION_FILE
    RMT_CHEST_VERSION = 33,        // out: [uint8 0, empty]; in: [ignored, version text]
    RMT_HEAD_VERSION = 34,         // as RMT_CHEST_VERSION
    RMT_TYPE_35 = 35,              // out: [true], XMPP session only
    RMT_SET_ALL_MOTOR_ANGLES = 37, // out: [20 angles, timeMs]
    RMT_UNINSTALL_APP = 39,        // out: RobotAppInfo, XMPP session only
    RMT_INSTALL_APP = 40,          // out: RobotAppInfo, XMPP session only
    RMT_TYPE_48 = 48,              // out: none
    RMT_CHARGE_PLAY = 60,          // out: [on]
    RMT_APP_STATUS = 10000,        // in: RobotAppInfo, XMPP session only
    RMT_APP_UNINSTALLED = 10004,   // in: XMPP session only
};

// Longest text, in UTF-16 units without the terminator, of an incoming action name, file name,
// address or path.
constexpr int kRobotTextMaxUnits = 99;

// The robot's answer to a send request (types 2, 12, 21, 22): where to push the file.
struct FileSendTarget {
    int32_t port = 0;
    QString address;
    QString filePath;
};

// The robot's answer to RMT_FETCH_FILE: where to fetch the file from. Every "/" of filePath
// is already turned into "\\". Made on the heap by the session; the event receiver deletes it.
struct FileFetchSource {
    int32_t port = 0;
    int32_t fileSize = 0;
    QString address;
    QString filePath;
};

// One network of the robot's Wi-Fi list. Texts are fixed fields: at most 49 units and a zero.
struct WifiInfo {
    static constexpr int kTextUnits = 50;
    char16_t name[kTextUnits] = {}; // from UTF-8
    int32_t value = 0;
    char16_t text[kTextUnits] = {}; // from the ANSI code page
    uint8_t flag = 0;
};
