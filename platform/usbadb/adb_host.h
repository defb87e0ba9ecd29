// A request to the server of the Android debug bridge over its host protocol on 127.0.0.1:
// the request as four hexadecimal digits of length and the text; the answer "OKAY" or "FAIL"
// followed by a length-prefixed payload in the same form. Whatever else answers on the port
// is not an adb server.
#pragma once

#include <QByteArray>

namespace qor::usbadb
{

class Operation;

struct AdbReply {
    enum Kind {
        Okay,         // payload holds the answer
        Fail,         // the server refused; payload holds its reason
        NotListening, // nothing accepts connections on the port
        NotAdb,       // something listens but answers in another protocol, or hangs up
        NoAnswer,     // something listens but says nothing within the reply limit
        Cancelled,
        TimedOut, // the operation's limit passed
    };
    Kind kind = NotListening;
    QByteArray payload;
};

// How long a listener may keep silent before it counts as not speaking adb.
constexpr int kAdbReplyLimitMs = 3000;

AdbReply adbHostRequest(int port, const QByteArray& request, Operation& op);

// The number of devices in the state "device" in the payload of "host:devices"
// (one "serial<TAB>state" line per device).
int countReadyDevices(const QByteArray& devicesPayload);

} // namespace qor::usbadb
