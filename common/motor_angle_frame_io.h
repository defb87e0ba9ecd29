// The byte form of a pose: u32 total length (4 + 8 x n), then n pairs of u32 motor id, i32 angle.
// Read and written by both editors and the 3D view.
#pragma once

#include "common/byte_io.h"
#include "common/motor_angle_frame.h"

#include <QByteArray>

namespace qor::records
{

inline QByteArray writeMotorAngleFrame(const MotorAngleFrame& frame)
{
    ByteWriter w;
    w.reserve(qsizetype(4 + 8 * frame.pairs.size()));
    w.u32(uint32_t(4 + 8 * frame.pairs.size()));
    for (const auto& p : frame.pairs) {
        w.u32(p.motorId);
        w.i32(p.angle);
    }
    return w.take();
}

// The pose in a new array (caller frees with delete[]); true.
inline bool GetMotorAngleFrameData(const MotorAngleFrame& frame, char** data, int* len)
{
    *data = newArrayCopy(writeMotorAngleFrame(frame), len);
    return true;
}

// Reads a pose of len bytes: the pair count is (len - 4) / 8, remainder dropped, and the first
// word is not checked. A frame of 4 bytes or less holds no pose: false, and *frame is emptied.
// Pairs of unknown motors are kept; the caller skips those it does not know.
inline bool readMotorAngleFrame(const char* data, int len, MotorAngleFrame* frame)
{
    frame->pairs.clear();
    if (!data || len <= 4) return false;
    ByteReader r(data, size_t(len));
    r.skip(4);
    size_t count = size_t(len - 4) / 8;
    frame->pairs.resize(count);
    for (auto& p : frame->pairs) {
        r.u32(p.motorId);
        r.i32(p.angle);
    }
    return true;
}

} // namespace qor::records
