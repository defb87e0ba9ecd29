/*
 * Builds the payload records of the requests and decides which message types the TCP session may
 * send. Each packer writes an array header and then the fields by position into a fresh buffer
 * that it returns. The fields carry no names, so their order and count are the whole contract with
 * the robot. Texts go through packRaw after conversion to UTF-8 or the ANSI code page, as the
 * field demands.
 */
#include "robotlink/protocol/robot_requests.h"

#include "platform/text.h"
#include "robotlink/protocol/rawpack.h"

namespace robotwire
{

// Works as a list of allowed types: a new request type must be added here, or it falls to the
// default and is answered with false.
bool tcpSessionSends(int32_t type)
{
    switch (type) {
    case RMT_LOGIN:
    case RMT_SEND_ACTION_FILE:
    case RMT_ACTION_LIST:
    case RMT_DELETE_ACTION:
    case RMT_PLAY_ACTION:
    case RMT_WIFI_LIST:
    case RMT_CONNECT_WIFI:
    case RMT_SET_MOTOR_ANGLE:
    case RMT_READ_MOTOR_ANGLE:
    case RMT_STOP_PLAY:
    case RMT_SEND_ATTACHED_FILE:
    case RMT_ACTION_FILE_LIST:
    case RMT_FETCH_FILE:
    case RMT_EARS_LED:
    case RMT_STOP_EARS_LED:
    case RMT_EYES_LED:
    case RMT_STOP_EYES_LED:
    case RMT_SEND_CHEST_FIRMWARE:
    case RMT_SEND_HEAD_FIRMWARE:
    case RMT_CHEST_VERSION:
    case RMT_HEAD_VERSION:
    case RMT_SET_ALL_MOTOR_ANGLES:
    case RMT_TYPE_48:
    case RMT_CHARGE_PLAY:
        return true;
    default:
        return false;
    }
}

// Holds zero bytes, which differs from a packed empty array: that would be the single byte 90.
msgpack::sbuffer emptyPayload()
{
    return msgpack::sbuffer();
}

msgpack::sbuffer packLoginRecord(std::string_view token)
{
    msgpack::sbuffer buf;
    Packer pk(buf);
    pk.pack_array(1);
    // The token's bytes go out unchanged, with no text conversion: "abc" gives 91 A3 61 62 63.
    packRaw(pk, token);
    return buf;
}

msgpack::sbuffer packSendFileRequest(const QString& fileName, const QString& folder, uint32_t size)
{
    msgpack::sbuffer buf;
    Packer pk(buf);
    // pack_array writes only the header, so the number must match the fields packed after it. With
    // too few, the reader would take whatever follows as the missing field.
    pk.pack_array(3);
    packRaw(pk, qor::toUtf8(fileName));
    packRaw(pk, qor::toUtf8(folder));
    // The width follows the value, not the type: 5 is the single byte 05, 300 is CD 01 2C.
    pk.pack_uint32(size);
    return buf;
}

msgpack::sbuffer packOneText(const QString& text)
{
    msgpack::sbuffer buf;
    Packer pk(buf);
    pk.pack_array(1);
    packRaw(pk, qor::toUtf8(text));
    return buf;
}

msgpack::sbuffer packWifiConnect(const WifiConnectRequest& request)
{
    msgpack::sbuffer buf;
    Packer pk(buf);
    pk.pack_array(4);
    // Only the first text is UTF-8; the next two use the ANSI code page. Using one encoding for
    // all three would change the bytes of any text beyond ASCII.
    packRaw(pk, qor::toUtf8(request.text1));
    packRaw(pk, qor::toAnsi(request.text2));
    packRaw(pk, qor::toAnsi(request.text3));
    if (request.flag)
        pk.pack_true();
    else
        pk.pack_false();
    return buf;
}

msgpack::sbuffer packSetMotorAngle(int32_t motorId, int32_t angle, int32_t timeMs)
{
    msgpack::sbuffer buf;
    Packer pk(buf);
    pk.pack_array(3);
    pk.pack_int32(motorId);
    pk.pack_int32(angle);
    pk.pack_int32(timeMs);
    return buf;
}

msgpack::sbuffer packReadMotorAngle(int32_t motorId)
{
    msgpack::sbuffer buf;
    Packer pk(buf);
    pk.pack_array(1);
    pk.pack_int32(motorId);
    return buf;
}

msgpack::sbuffer packEarsLed(int32_t runMs, int32_t leftMask, int32_t rightMask, int32_t brightness,
                             int32_t brightMs, int32_t darkMs)
{
    msgpack::sbuffer buf;
    Packer pk(buf);
    pk.pack_array(6);
    // The order of this list is the order on the wire, with runMs first; packEyesLed puts it last.
    for (int32_t v : {runMs, leftMask, rightMask, brightness, brightMs, darkMs})
        pk.pack_int32(v);
    return buf;
}

msgpack::sbuffer packEyesLed(uint8_t leftMask, uint8_t rightMask, uint8_t brightness, uint8_t colour,
                             int32_t brightMs, int32_t darkMs, int32_t runMs)
{
    msgpack::sbuffer buf;
    Packer pk(buf);
    pk.pack_array(7);
    // Each eye byte travels as a signed byte: 200 is D0 C8, 255 is FF (-1).
    for (uint8_t v : {leftMask, rightMask, brightness, colour})
        pk.pack_int8(int8_t(v));
    // The times are packed as 32-bit integers, apart from the eye bytes, so they are not narrowed
    // to 8 bits.
    for (int32_t v : {brightMs, darkMs, runMs})
        pk.pack_int32(v);
    return buf;
}

msgpack::sbuffer packVersionRequest()
{
    msgpack::sbuffer buf;
    Packer pk(buf);
    pk.pack_array(2);
    pk.pack_uint8(0);
    packRaw(pk, std::string_view());
    return buf;
}

msgpack::sbuffer packAllMotorAngles(const int32_t* angles, int32_t timeMs)
{
    msgpack::sbuffer buf;
    Packer pk(buf);
    // One element more than there are motors, because the time closes the same flat array. angles
    // must hold kRobotMotorCount values, or be null for all zeros.
    pk.pack_array(kRobotMotorCount + 1);
    for (int i = 0; i < kRobotMotorCount; ++i)
        pk.pack_int32(angles ? angles[i] : 0);
    pk.pack_int32(timeMs);
    return buf;
}

msgpack::sbuffer packChargePlay(bool on)
{
    msgpack::sbuffer buf;
    Packer pk(buf);
    pk.pack_array(1);
    if (on)
        pk.pack_true();
    else
        pk.pack_false();
    return buf;
}

msgpack::sbuffer packType35()
{
    // Shares packChargePlay's record with the flag on, so a change to that record changes this one
    // as well.
    return packChargePlay(true);
}

} // namespace robotwire
