// The bytes of discovery: walking a received datagram frame by frame, and reading a robot's
// answer out of a frame body. Pure functions of the bytes, run on the discovery thread.
//
// Rules:
// - A datagram is walked while more than 10 bytes remain; a frame that does not fit (wrong
//   magic, length below 4, running past the datagram) ends the walk of that datagram only.
// - An answer is the envelope [2, payload] whose payload is [raw name, raw version, raw address,
//   raw MAC]: a shorter array leaves the later texts empty, further elements are ignored, any
//   other element kind (or a payload that is not an array) drops the answer.
// - Texts are converted from the ANSI code page.
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>

namespace qorsocket
{

struct DiscoveryAnswer {
    QString name;
    QString version;
    QString address;
    QString mac;
};

// The largest datagram read; a longer one is dropped whole.
constexpr size_t kMaxDiscoveryDatagram = 1000;

// Hands each frame body of the datagram, in order, to onBody; returns the number of frames.
size_t WalkDiscoveryDatagram(const uint8_t* data, size_t size,
                             const std::function<void(const uint8_t* body, size_t size)>& onBody);

// True when body is an answer; *out then holds its four texts.
bool ParseDiscoveryAnswer(const uint8_t* body, size_t size, DiscoveryAnswer* out);

// Faults of an answer that earn a note (an empty version earns none). The robot is reported all
// the same; the note is logged, at most once per fault and discovery object, so that nothing a
// stranger sends can stack dialogs or hold up the discovery thread.
enum AnswerFault : unsigned { kEmptyName = 1, kEmptyAddress = 2, kEmptyMac = 4 };
unsigned AnswerFaults(const DiscoveryAnswer& answer);
// "设备名为空！", "地址为空！" or "MAC地址为空！".
QString AnswerFaultText(AnswerFault fault);
// The faults not noted before; marks them in *noted.
inline unsigned NewFaults(unsigned faults, unsigned* noted)
{
    const unsigned fresh = faults & ~*noted;
    *noted |= faults;
    return fresh;
}

} // namespace qorsocket
