/*
 * Turns the operation and result numbers of a worker into the name of a text and a change to the
 * robot present flag. The text comes from a table with one row per operation and one column per
 * result, while the flag is decided in code, for USB detection alone. No state is kept between
 * calls.
 */
#include "app/connect/connect_results.h"

namespace
{
// Per operation: the texts of results -5 to 2 (null: none).
struct Row {
    const char* texts[8];
};

// The column is result - kLowest, so these bounds must match the width of Row::texts: 2 - (-5) + 1
// = 8.
constexpr int kLowest = -5, kHighest = 2;

constexpr Row kRows[] = {
    // 1 restart ADB
    {{"IDS_STRING_OVERTIME", "IDS_STRING_RESTARTADBFAILED", "IDS_STRING_INTERUPPTED",
      "IDS_STRING_RESTARTADBFAILED", "IDS_STRING_RESTARTADBFAILED", "IDS_STRING_RESTARTADBFAILED",
      "IDS_STRING_RESTARTADBSUCESSED", nullptr}},
    // 2 detect USB
    {{"IDS_STRING_OVERTIME", "IDS_STRING_USBDETECTFAILED", "IDS_STRING_INTERUPPTED",
      "IDS_STRING_USBDETECTFAILED", "IDS_STRING_USBDETECTFAILED", "IDS_STRING_USBUNCONNECTTED",
      "IDS_STRING_USBCONNECTED", nullptr}},
    // 3 start service
    {{"IDS_STRING_OVERTIME", "IDS_STRING_FAILEDOPENORVEL2SERVICES", "IDS_STRING_INTERUPPTED",
      "IDS_STRING_FAILEDOPENORVEL2SERVICES", "IDS_STRING_FAILEDOPENORVEL2SERVICES",
      "IDS_STRING_FAILEDOPENORVEL2SERVICES", "IDS_STRING_STARTSERVICESSUCESSED",
      "IDS_STRING_SERVICESALREADYUP"}},
    // 4 install APK
    {{"IDS_STRING_OVERTIME", "IDS_STRING_APKINSTALLFAILED", "IDS_STRING_INTERUPPTED",
      "IDS_STRING_APKINSTALLFAILED", "IDS_STRING_APKINSTALLFAILED", "IDS_STRING_APKINSTALLFAILED",
      "IDS_STRING_APKINSTALLSUCESSED", nullptr}},
};
} // namespace

ConnectResultOutcome connectResultOutcome(int operation, int result)
{
    ConnectResultOutcome out;
    // An unknown operation or result returns the defaults: no text, flag left alone.
    if (operation < CONNECT_OP_RESTART_ADB || operation > CONNECT_OP_INSTALL_APK) return out;
    if (result < kLowest || result > kHighest) return out;
    // Operation 3 with result 2 reads kRows[2].texts[7], "IDS_STRING_SERVICESALREADYUP"; the other
    // rows hold null in that column.
    out.textName = kRows[operation - 1].texts[result - kLowest];
    out.afterApkPath = operation == CONNECT_OP_INSTALL_APK;
    if (operation == CONNECT_OP_DETECT_USB && result == 1) out.robotPresent = 1;
    if (operation == CONNECT_OP_DETECT_USB && result == -1) out.robotPresent = -1;
    return out;
}
