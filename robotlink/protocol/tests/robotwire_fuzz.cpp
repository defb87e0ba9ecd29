// Robot bytes are outside input: walking a datagram's frames, unpacking envelopes and reading
// every reply record must never crash, read out of bounds or allocate beyond the input's size.
#include "robotlink/protocol/rawpack.h"
#include "robotlink/protocol/robot_replies.h"
#include "robotlink/protocol/session_message.h"
#include "robotlink/protocol/session_packet.h"

#include <cstdint>
#include <cstdlib>

namespace
{

void readAll(const uint8_t* p, size_t n)
{
    using namespace robotwire;
    (void)readLoginReply(p, n);
    (void)readSendFileReply(p, n);
    (void)readNameList(p, n);
    (void)readDeleteActionReply(p, n);
    (void)readWifiList(p, n);
    (void)readMotorAngleReply(p, n);
    (void)readFetchReply(p, n);
    (void)readVersionReply(p, n);
    (void)readRobotAnswer(p, n);
}

void checkEnvelope(const uint8_t* p, size_t n)
{
    CSessionMessage m;
    if (!m.Unpack(p, n)) return;
    // An accepted body keeps to the raw-only form and fits the input.
    const size_t size = robotwire::rawOnlyObjectSize(p, n);
    if (size == 0 || size > n) std::abort();
    if (m.m_hasPayload) readAll(m.m_payload.data(), m.m_payload.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // As a body and as a bare record.
    checkEnvelope(data, size);
    readAll(data, size);
    // As a datagram of frames, walked as discovery walks it.
    size_t offset = 0;
    while (size - offset > CSessionPacket::kHeaderSize) {
        CSessionPacket packet;
        const int64_t next = packet.Parse(data, size, offset);
        if (next < 0) break;
        if (size_t(next) <= offset || size_t(next) > size) std::abort();
        checkEnvelope(packet.Body(), size_t(packet.BodyLength()));
        offset = size_t(next);
    }
    return 0;
}
