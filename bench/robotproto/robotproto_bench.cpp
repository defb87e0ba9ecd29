// Frames of the robot protocol built and parsed per second (items_per_second = frames/s).
#include "robotlink/protocol/rawpack.h"
#include "robotlink/protocol/robot_replies.h"
#include "robotlink/protocol/robot_requests.h"
#include "robotlink/protocol/session_io.h"
#include "robotlink/protocol/session_message.h"
#include "robotlink/protocol/session_packet.h"

#include <QString>

#include <benchmark/benchmark.h>

#include <sys/socket.h>
#include <unistd.h>

#include <string>

using namespace robotwire;

namespace
{

// Twenty values are listed: a smaller kRobotMotorCount would not compile, and a larger one would
// leave the extra motors at 0.
const int32_t kAngles[kRobotMotorCount] = {120, 121, 122, 123, 124, 125, 126, 127, 128, 129,
                                           130, 131, 132, 133, 134, 135, 136, 137, 138, 240};

std::vector<uint8_t> actionListReplyFrame()
{
    msgpack::sbuffer payload;
    Packer pk(payload);
    // This writes only the array header, so the loop below must pack exactly as many names,
    // "action-0" to "action-19".
    pk.pack_array(20);
    for (int i = 0; i < 20; ++i)
        packRaw(pk, "action-" + std::to_string(i));
    return buildMessageFrame(RMT_ACTION_LIST, payload);
}

} // namespace

static void BuildHeartBeat(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(heartBeatFrame());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BuildHeartBeat);

static void BuildActionListRequest(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(buildMessageFrame(RMT_ACTION_LIST, emptyPayload()));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BuildActionListRequest);

static void BuildAllMotorAngles(benchmark::State& state)
{
    // Packing the angles is inside the loop, so the time covers both the payload and the frame
    // around it.
    for (auto _ : state)
        benchmark::DoNotOptimize(
            buildMessageFrame(RMT_SET_ALL_MOTOR_ANGLES, packAllMotorAngles(kAngles, 1000)));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BuildAllMotorAngles);

static void BuildLogin(benchmark::State& state)
{
    // The token is made once; each pass still packs it into a login record and frames that.
    const std::string token(172, 'T');
    for (auto _ : state)
        benchmark::DoNotOptimize(buildMessageFrame(RMT_LOGIN, packLoginRecord(token)));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BuildLogin);

static void ParseMotorAngleReply(benchmark::State& state)
{
    msgpack::sbuffer payload;
    Packer pk(payload);
    pk.pack_array(3);
    pk.pack_int32(5);
    pk.pack_int32(300);
    pk.pack_int32(0);
    // The reply is an array of three integers, framed once so that the loop measures parsing
    // alone.
    const auto frame = buildMessageFrame(RMT_READ_MOTOR_ANGLE, payload);
    for (auto _ : state) {
        CSessionPacket packet;
        // The frame is opened in two steps: the packet gives the body, then the message unpacked
        // from that body gives the payload for the reply reader. The order is fixed, as each step
        // reads what the one before it produced.
        packet.Parse(frame.data(), frame.size(), 0);
        CSessionMessage m;
        m.Unpack(packet.Body(), size_t(packet.BodyLength()));
        benchmark::DoNotOptimize(readMotorAngleReply(m.m_payload.data(), m.m_payload.size()));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ParseMotorAngleReply);

static void ParseActionListReply(benchmark::State& state)
{
    const auto frame = actionListReplyFrame();
    for (auto _ : state) {
        CSessionPacket packet;
        packet.Parse(frame.data(), frame.size(), 0);
        CSessionMessage m;
        m.Unpack(packet.Body(), size_t(packet.BodyLength()));
        // Same path as the motor angle reply, but the payload holds twenty strings, so reading the
        // names weighs more here.
        benchmark::DoNotOptimize(readNameList(m.m_payload.data(), m.m_payload.size()));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ParseActionListReply);

// Through a local stream socket: one frame written, then read by the command-connection reader
// and unpacked (the session thread's work per frame, without its pacing).
static void ReadFrameFromSocket(benchmark::State& state)
{
    int fds[2];
    // Both ends belong to this process, so no network or peer is involved.
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) {
        state.SkipWithError("no socketpair");
        return;
    }
    const auto frame = actionListReplyFrame();
    size_t names = 0;
    for (auto _ : state) {
        // The same thread writes and then reads, so the whole frame has to fit in the socket's
        // buffer: nobody drains it until this call returns.
        SendBlocking(fds[1], frame.data(), int(frame.size()));
        // The callback's bytes go straight to Unpack, without the CSessionPacket step of the parse
        // benchmarks.
        ReadSessionPacket(fds[0], 1, [&](const uint8_t* p, size_t n) {
            CSessionMessage m;
            // Names are counted only when both the unpacking and the list reading succeed; a good
            // frame adds 20.
            if (m.Unpack(p, n))
                if (auto list = readNameList(m.m_payload.data(), m.m_payload.size())) names += list->size();
        });
    }
    // Using the total here keeps the compiler from dropping the count as unused.
    benchmark::DoNotOptimize(names);
    state.SetItemsProcessed(state.iterations());
    close(fds[0]);
    close(fds[1]);
}
BENCHMARK(ReadFrameFromSocket);

BENCHMARK_MAIN();
