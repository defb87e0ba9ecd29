// Where adb is and how it is reached: "fastbootfile/adb" under the program folder, and the
// section "Adb" of "Robot/Config.ini": the server's port ("ServerPort", passed to adb as -P)
// and the robot service's component name ("RobotService", package/class).
#pragma once

#include <QString>

namespace qor::usbadb
{

constexpr int kDefaultAdbServerPort = 5037;

struct AdbSettings {
    QString adbPath;
    int serverPort = kDefaultAdbServerPort;
    QString robotService;

    static AdbSettings load();
};

// Whether adb is a file this process may run.
bool adbRunnable(const QString& adbPath);

// A component name "package/class" made only of the characters Android allows in them, so
// that it reaches the robot's shell as one word.
bool isValidComponentName(const QString& component);

} // namespace qor::usbadb
