// What the connect dialog shows for the result of one of its tool operations, and what the
// result does to the frame's robot present flag. Window-free.
#pragma once

#include <QString>

// The tool operations, as the workers report them (wParam of WM_MSG_CONNECT_RESULT).
enum ConnectOperation : int {
    CONNECT_OP_RESTART_ADB = 1,
    CONNECT_OP_DETECT_USB = 2,
    CONNECT_OP_START_SERVICE = 3,
    CONNECT_OP_INSTALL_APK = 4,
};

struct ConnectResultOutcome {
    // The name of the text to show; null: nothing is shown.
    const char* textName = nullptr;
    // The text follows the APK path (install results).
    bool afterApkPath = false;
    // +1 sets the robot present flag, -1 clears it, 0 leaves it.
    int robotPresent = 0;
};

ConnectResultOutcome connectResultOutcome(int operation, int result);
