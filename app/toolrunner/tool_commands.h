// The Android tools that ship in "fastbootfile/" under the program folder, and the commands the
// system update buttons run with them.
//
// Rules:
// - A command is a program and its arguments, handed to the tool as they stand (never through a
//   shell): a path with blanks, quotes or ";" is one argument.
// - adb commands talk to the adb server of "[Adb] ServerPort" in "Robot/Config.ini" (-P), the
//   server the program's USB detection uses.
// - ChooseImage and ChoosePackage: user-interface thread only; they ask through the file-dialog
//   service and show their refusals through the message-box service.
#pragma once

#include "app/toolrunner/toolrunner_export.h"

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

struct ToolCommand {
    QString program;
    QStringList args;
};

// Operation codes of the update buttons; only kOpEnterFastboot changes how a command is run.
enum ToolOperation : int {
    kOpNone = -1,
    kOpEnterFastboot = 1,
    kOpFormat = 2,
    kOpRestart = 3,
    kOpUpdateSystem = 4,
    kOpUpdateKernel = 5,
    kOpInstallPackage = 5,
    kOpUpdateRamdisk = 6,
};

// "<program folder>/fastbootfile/adb" and ".../fastboot", whether the file exists or not.
QOR_TOOLRUNNER_EXPORT QString GetAdbPath();
QOR_TOOLRUNNER_EXPORT QString GetFastbootPath();

// adb with the program's server port, then args.
QOR_TOOLRUNNER_EXPORT ToolCommand AdbCommand(const QStringList& args);
QOR_TOOLRUNNER_EXPORT ToolCommand EnterFastbootCommand();                    // adb reboot fastboot
QOR_TOOLRUNNER_EXPORT ToolCommand DevicesCommand();                          // adb devices
QOR_TOOLRUNNER_EXPORT ToolCommand InstallPackageCommand(const QString& apk); // adb install -r apk
QOR_TOOLRUNNER_EXPORT ToolCommand FormatCommand(const QString& fastboot);    // fastboot -w
QOR_TOOLRUNNER_EXPORT ToolCommand RestartCommand(const QString& fastboot);   // fastboot reboot
// fastboot flash system|kernel|ramdisk image, for operation 4, 5 or 6.
QOR_TOOLRUNNER_EXPORT ToolCommand FlashCommand(const QString& fastboot, int operation, const QString& image);

// The name an image of a flash operation must contain ("system.img", "zImage", "ramdisk.img"),
// and the message shown when it does not; empty for other operations.
QOR_TOOLRUNNER_EXPORT QString RequiredImageName(int operation);
// Whether path passes the image rule of operation: the required name anywhere in the whole
// path, letter case counting.
QOR_TOOLRUNNER_EXPORT bool PassesImageRule(int operation, const QString& path);

// Asks for the image of a flash operation (4, 5, 6) with its title and filter. Empty when the
// user cancels, or when the path breaks the image rule (after the rule's message).
QOR_TOOLRUNNER_EXPORT QString ChooseImage(QWidget* owner, int operation);
// Asks for an app package; empty on cancel and, silently, for a path without ".apk".
QOR_TOOLRUNNER_EXPORT QString ChoosePackage(QWidget* owner);

// The command of an update button for operation 1, 2, 3, 4, 5 (kernel) or 6 with the given
// fastboot; for a flash the image is asked for first. Nothing when the user cancels or the image
// breaks its rule.
QOR_TOOLRUNNER_EXPORT std::optional<ToolCommand> ButtonCommand(QWidget* owner, int operation,
                                                               const QString& fastboot);
