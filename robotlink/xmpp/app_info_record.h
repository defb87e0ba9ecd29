// The records only the XMPP session exchanges with the robot: RobotAppInfo (install, uninstall,
// app status, the installed-app list) and the two-number reply to a firmware request.
//
// Rules:
// - packRobotAppInfo() writes the 12-element array in the raw-only MessagePack form: texts and
//   the bytes of element 8 as raws, flags as booleans, the status as a signed 32-bit number.
// - readRobotAppInfo() takes one raw-only array and reads as many elements as it holds, up to
//   12, in order; fields without an element keep their defaults. An element of the wrong type,
//   a payload that is not one array, or anything malformed gives nothing.
// - Stateless: any thread.
#pragma once

#include "common/robot_xmpp.h"

#include <msgpack.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace robotwire
{

msgpack::sbuffer packRobotAppInfo(const RobotAppInfo& info);
std::optional<RobotAppInfo> readRobotAppInfo(const uint8_t* payload, size_t size);

struct FirmwareReply {
    int32_t first = 0;
    int32_t second = 0;
};
// RMT_SEND_CHEST_FIRMWARE, RMT_SEND_HEAD_FIRMWARE over XMPP: [int, int]; absent elements are 0.
std::optional<FirmwareReply> readFirmwareReply(const uint8_t* payload, size_t size);

} // namespace robotwire
