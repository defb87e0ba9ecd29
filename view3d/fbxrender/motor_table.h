// The motor table "Robot/orvel2.xml": which model node each servo motor turns, about which
// axis, and the offset between servo angle and model angle.
#pragma once

#include <string>
#include <vector>

// One "Motor" element of the table.
struct MotorSpec {
    int id = 0;
    std::string name;       // also the name of the model node the motor turns
    float initAngle = 0.0f; // servo angle, 0..240
    float offset = 0.0f;    // model angle = servo angle + offset
    int axisCode = 0;       // x + 2y + 3z of "Axis"; only +-1, +-2, +-3 turn anything

    float initModelAngle() const { return initAngle + offset; }
};

// Decimal numbers as the table writes them: leading blanks and a sign allowed, reading stops at
// the first character that does not fit, empty or unreadable text is 0. Independent of the
// process locale.
double ParseDecimal(const std::string& text);
int ParseInteger(const std::string& text);

// "x,y,z" (missing parts 0; each truncated to an integer; at most 99 characters read) to the
// axis code x + 2y + 3z.
int ParseAxisCode(const std::string& axis);

// Reads the table: one MotorSpec per "Motor" child of the root, in file order (other children
// are skipped). False when the file is missing, cannot be read, or its root has no child
// element; out is then empty.
bool ReadMotorTable(const std::string& path, std::vector<MotorSpec>& out);
