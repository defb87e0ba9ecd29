// The motors of the 3D view's panel as the motor table gives them, read without any window.
#pragma once

#include <QString>

#include <string>
#include <vector>

struct PanelMotor {
    int id = 0;
    QString name;                       // "Name", at most kMaxNameUnits units
    std::string modelName;              // the same name as the renderer knows it (UTF-8, at most 59 bytes)
    int initAngle = 0;                  // integer part of "InitAngle" (servo angle)
    float axis[3] = {0.0f, 0.0f, 0.0f}; // "Axis" x, y, z
    int offset = 0;                     // integer part of "Offset": model angle = servo angle + offset

    static constexpr int kMaxNameUnits = 59;

    // c <- 0; for k = 1, 2, 3: c <- integer part of (k * axis[k - 1] + c). For whole numbers this
    // is x + 2y + 3z, the renderer's axis code.
    int axisCode() const;
};

// Reads the table at path (UTF-8): one motor per "Motor" child of the root, other children
// skipped; of motors with the same "ID" the first one wins; ascending id order. True when the
// root had at least one child; false (out empty) when the file is missing or unreadable.
bool ReadPanelMotors(const std::string& path, std::vector<PanelMotor>* out);
