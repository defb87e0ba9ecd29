// Socket functions shared by the robot session, discovery and the file sessions, and the frame
// reader of the command connection.
//
// Rules:
// - A socket is a POSIX descriptor; kNoSocket (-1) means none is held.
// - No send raises SIGPIPE: a peer that has gone away makes the send fail (0).
// - Calls block the calling (worker) thread for at most the time-outs given; none touches a
//   window.
#pragma once

#include <netinet/in.h>

#include <cstddef>
#include <cstdint>
#include <functional>

namespace robotwire
{

constexpr int kNoSocket = -1;

// Connects within `seconds` whole seconds: true only when the connection is established. A
// refused or otherwise failed connect fails at once. The socket is blocking again afterwards;
// a socket whose connect failed should be closed and a new one made for the next attempt.
bool ConnectWithTimeout(const sockaddr_in& address, int sock, int seconds);
// Same, for an IPv4 address text; false when the text is not an IPv4 address.
bool ConnectWithTimeout(const char* ipv4, uint16_t port, int sock, int seconds);

// Waits up to `microseconds` for the socket to become readable, then receives at most `size`
// bytes once. Returns the count received; 0 on time-out; -1 for no socket, a failed wait, a
// receive error, or a peer that has closed the connection.
int ReceiveWithTimeout(int sock, void* buffer, int size, int64_t microseconds);

// Waits up to 10 s for the socket to become writable, then sends once. Returns the count the
// send accepted; 0 for no socket, a zero length, a time-out or a send error.
int SendWithTimeout(int sock, const void* data, int length);

// One blocking send: the count accepted, 0 on error (never SIGPIPE).
int SendBlocking(int sock, const void* data, int length);

// Receives the body of a frame (length - 4 bytes); called on the reading thread; the bytes are
// valid during the call only.
using FrameBodyHandler = std::function<void(const uint8_t* body, size_t size)>;
// Asked while a frame's body is awaited; true ends the wait (the read returns -1).
using StopRequested = std::function<bool()>;

// Reads one frame from the command connection, each header field within `timeoutSec` seconds:
//  1  a frame was read (its body, when it has one, was handed to onBody first);
//  0  wrong magic (2 bytes consumed), length below 4 or a body over kMaxBodyLength (6 bytes),
//     version other than 1 (8 bytes): the stream reads on from there;
// -1  a header field did not arrive in time, a receive error, a closed connection, or a stop
//     request while the body was awaited.
int ReadSessionPacket(int sock, int timeoutSec, const FrameBodyHandler& onBody,
                      const StopRequested& stopRequested = {});

// Without waiting: the bytes that have arrived on the socket and are not read yet (0 for none
// or no socket).
int64_t BufferedBytes(int sock);
// Without waiting or reading: how many bytes the next ReadSessionPacket takes when it can do
// so from what has already arrived: a whole frame, or the 2, 6 or 8 bytes of a header it
// refuses. 0 while no such frame has arrived whole.
int64_t BufferedFrameLength(int sock);
// Reads, one by one as ReadSessionPacket does, the frames that have already arrived whole, as
// long as they fit in `budget` bytes and `more()` (asked before each frame) says so; never
// waits. Given what had arrived when the caller began, it leaves the frames that arrive
// meanwhile for the next call, so a peer that keeps sending cannot keep the reader here.
// Returns the count of frames read (refused headers are skipped and not counted), or -1 when a
// read failed.
int ReadBufferedSessionPackets(int sock, int64_t budget, const FrameBodyHandler& onBody,
                               const std::function<bool()>& more);

} // namespace robotwire
