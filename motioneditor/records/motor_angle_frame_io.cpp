/*
 * Converts a pose to bytes and back. The writer puts the whole byte length in front of the pairs,
 * while the reader works out the pair count from the length it is given, so a wrong first word
 * does no harm.
 */
#include "motioneditor/records/motor_angle_frame_io.h"

#include "motioneditor/records/byte_io.h"

namespace qor::records {

QByteArray writeMotorAngleFrame(const MotorAngleFrame& frame)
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

bool GetMotorAngleFrameData(const MotorAngleFrame& frame, char** data, int* len)
{
    *data = newArrayCopy(writeMotorAngleFrame(frame), len);
    return true;
}

bool readMotorAngleFrame(const char* data, int len, MotorAngleFrame* frame)
{
    // Emptied before the length check, so a refused read leaves no old pairs behind.
    frame->pairs.clear();
    if (!data || len <= 4)
        return false;
    ByteReader r(data, size_t(len));
    r.skip(4);
    // 27 bytes give 23 / 8 = 2 pairs; the last 7 bytes are not read.
    size_t count = size_t(len - 4) / 8;
    frame->pairs.resize(count);
    for (auto& p : frame->pairs) {
        r.u32(p.motorId);
        r.i32(p.angle);
    }
    return true;
}

}  // namespace qor::records
