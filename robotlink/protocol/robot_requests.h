// Records the application sends to the robot: the payload of each outgoing message type, packed
// in the raw-only MessagePack form. Wrap a payload with robotwire::buildMessageFrame().
//
// Rules:
// - "int" fields travel as signed 32-bit values in their shortest form, sizes and the version
//   request's 0 with the unsigned encoders, the four eye bytes with the signed 8-bit encoder
//   (200 travels as D0 C8, 255 as FF).
// - Texts are UTF-8, except text2 and text3 of the Wi-Fi connect record (ANSI code page).
// - Types without a record travel with an empty payload (emptyPayload()).
#pragma once

#include "common/motor_angle_frame.h"
#include "common/robot_records.h"
#include "common/robot_session.h"

#include <msgpack.hpp>

#include <QString>

#include <cstdint>
#include <string_view>

namespace robotwire
{

// Whether the TCP session sends this type (1-5, 7-14, 17-22, 33, 34, 37, 48, 60).
bool tcpSessionSends(int32_t type);

msgpack::sbuffer emptyPayload();

// RMT_LOGIN: [raw token].
msgpack::sbuffer packLoginRecord(std::string_view token);
// RMT_SEND_ACTION_FILE, RMT_SEND_ATTACHED_FILE, RMT_SEND_*_FIRMWARE: [fileName, folder, uint32 size].
msgpack::sbuffer packSendFileRequest(const QString& fileName, const QString& folder, uint32_t size);
// RMT_DELETE_ACTION, RMT_PLAY_ACTION, RMT_ACTION_FILE_LIST, RMT_FETCH_FILE: [text].
msgpack::sbuffer packOneText(const QString& text);
// RMT_CONNECT_WIFI: [text1 UTF-8, text2 ANSI, text3 ANSI, flag].
msgpack::sbuffer packWifiConnect(const WifiConnectRequest& request);
// RMT_SET_MOTOR_ANGLE: [motorId, angle, timeMs].
msgpack::sbuffer packSetMotorAngle(int32_t motorId, int32_t angle, int32_t timeMs);
// RMT_READ_MOTOR_ANGLE: [motorId].
msgpack::sbuffer packReadMotorAngle(int32_t motorId);
// RMT_EARS_LED: [runMs, leftMask, rightMask, brightness, brightMs, darkMs], all "int".
msgpack::sbuffer packEarsLed(int32_t runMs, int32_t leftMask, int32_t rightMask, int32_t brightness,
                             int32_t brightMs, int32_t darkMs);
// RMT_EYES_LED: [int8 left, int8 right, int8 brightness, int8 colour, brightMs, darkMs, runMs].
msgpack::sbuffer packEyesLed(uint8_t leftMask, uint8_t rightMask, uint8_t brightness, uint8_t colour,
                             int32_t brightMs, int32_t darkMs, int32_t runMs);
// RMT_CHEST_VERSION, RMT_HEAD_VERSION: [uint8 0, raw empty].
msgpack::sbuffer packVersionRequest();
// RMT_SET_ALL_MOTOR_ANGLES: [kRobotMotorCount angles, timeMs] (array16 header DC 00 15).
msgpack::sbuffer packAllMotorAngles(const int32_t* angles, int32_t timeMs);
// RMT_CHARGE_PLAY: [on].
msgpack::sbuffer packChargePlay(bool on);
// RMT_TYPE_35 (XMPP session): [true].
msgpack::sbuffer packType35();

} // namespace robotwire
