// Readers of the records the robot sends back: each takes a message's payload and returns the
// record, or nothing when the reply must be dropped.
//
// Rules:
// - The payload must unpack (raw-only form) to one array; a record of n fields takes the first
//   min(n, size) elements in order and ignores the rest; fields without an element keep their
//   default. Each element must have its field's type (a raw for a text, an integer in the
//   field's range, a boolean for a flag); list replies need every element of the element type.
//   Anything else drops the whole reply. An empty payload does not unpack.
// - Texts of action lists, FileSendTarget and FileFetchSource come from UTF-8 and are cut to
//   kRobotTextMaxUnits; WifiInfo's name comes from UTF-8 and its text from the ANSI code page,
//   both cut to 49 units; the version text comes from the ANSI code page.
// - Readers hold no state and may run on any thread.
#pragma once

#include "common/robot_records.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <list>
#include <optional>
#include <vector>

namespace robotwire
{

// RMT_LOGIN: [int16 result]; an empty array reads as refused (-1).
std::optional<int16_t> readLoginReply(const uint8_t* payload, size_t size);

// Send-file and firmware replies: [int port, raw filePath, raw address]; defaults 6010, "1.qor",
// "192.168.1.1".
std::optional<FileSendTarget> readSendFileReply(const uint8_t* payload, size_t size);

// RMT_ACTION_LIST, RMT_ACTION_FILE_LIST: an array of raw names (possibly empty).
std::optional<std::list<QString>> readNameList(const uint8_t* payload, size_t size);

struct DeleteActionReply {
    QString text;
    int32_t code = -1; // -1 (also when absent): the action list has changed
};
// RMT_DELETE_ACTION: [raw text, int code].
std::optional<DeleteActionReply> readDeleteActionReply(const uint8_t* payload, size_t size);

// RMT_WIFI_LIST: an array of [raw name, int value, raw text, bool flag]; an element that is not
// an array drops the reply.
std::optional<std::vector<WifiInfo>> readWifiList(const uint8_t* payload, size_t size);

struct MotorAngleReply {
    uint32_t motorId = 0;
    uint8_t angle = 0; // the low 8 bits of the robot's value
};
// RMT_READ_MOTOR_ANGLE: [int motorId, int angle, int unused].
std::optional<MotorAngleReply> readMotorAngleReply(const uint8_t* payload, size_t size);

// RMT_FETCH_FILE: [int port, int size, raw filePath, raw address, bool flag]; defaults as the
// send-file reply, size 0; every "/" of the path becomes "\\".
std::optional<FileFetchSource> readFetchReply(const uint8_t* payload, size_t size);

// RMT_CHEST_VERSION, RMT_HEAD_VERSION: [uint8 ignored, raw text]; the text, empty by default.
std::optional<QString> readVersionReply(const uint8_t* payload, size_t size);

// A discovery answer (type 2 on the discovery port): [name, version, address, MAC], texts from
// the ANSI code page, empty by default.
struct RobotAnswer {
    QString name;
    QString version;
    QString address;
    QString mac;
};
std::optional<RobotAnswer> readRobotAnswer(const uint8_t* payload, size_t size);

} // namespace robotwire
