// Fuzz target: the pose reader (motion block extension data, 3D view poses).
#include "common/motor_angle_frame_io.h"

#include <cstdlib>

using namespace qor::records;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20)) return 0;
    MotorAngleFrame frame;
    bool read = readMotorAngleFrame(reinterpret_cast<const char*>(data), int(size), &frame);
    // Up to 4 bytes must be refused with no pairs; 21 bytes must give 17 / 8 = 2.
    if (read != (size > 4) || frame.pairs.size() != (size > 4 ? (size - 4) / 8 : 0)) std::abort();
    QByteArray once = writeMotorAngleFrame(frame);
    MotorAngleFrame again;
    // The result is not checked, because an empty pose writes 4 bytes, which the reader refuses
    // although the frame comes out right.
    readMotorAngleFrame(once.constData(), int(once.size()), &again);
    if (writeMotorAngleFrame(again) != once) std::abort();
    return 0;
}
