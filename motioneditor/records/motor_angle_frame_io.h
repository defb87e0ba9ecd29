// The byte form of a pose: u32 total length (4 + 8 x n), then n pairs of u32 motor id, i32 angle.
#pragma once

#include "common/motor_angle_frame.h"

#include <QByteArray>

namespace qor::records {

QByteArray writeMotorAngleFrame(const MotorAngleFrame& frame);
// The pose in a new array (caller frees with delete[]); true.
bool GetMotorAngleFrameData(const MotorAngleFrame& frame, char** data, int* len);

// Reads a pose of len bytes: the pair count is (len - 4) / 8, remainder dropped, and the first
// word is not checked. A frame of 4 bytes or less holds no pose: false, and *frame is emptied.
// Pairs of unknown motors are kept; the caller skips those it does not know.
bool readMotorAngleFrame(const char* data, int len, MotorAngleFrame* frame);

}  // namespace qor::records
