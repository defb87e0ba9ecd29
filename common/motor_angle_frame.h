// A pose: one angle per servo motor. The extension data of every motion block and the pose
// format of the 3D view; its byte form is read and written by the motion editor.
#pragma once

#include <cstdint>
#include <vector>

// Motors of the robot; a full pose holds one pair for each, in ascending motor id order.
constexpr int kRobotMotorCount = 20;

struct MotorAnglePair {
    uint32_t motorId = 0;
    int32_t angle = 0; // servo angle, 0 to 240
};

// The bytes are: u32 total length (4 + 8 x n), then n pairs of u32 motor id and i32 angle,
// little-endian. A reader takes the pair count from the length it was handed, not the first word.
struct MotorAngleFrame {
    std::vector<MotorAnglePair> pairs;
};
