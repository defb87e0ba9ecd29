/*
 * Turns an operation code or a chosen file into a program path plus argument list; nothing here
 * starts a process. One table of image rules drives the flash path: ButtonCommand has ChooseImage
 * look up the rule, ask for a file and check its path, then FlashCommand takes the partition from
 * the same rule. The adb commands all go through AdbCommand, which puts the configured server port
 * in front. No state is kept between calls.
 */
#include "app/toolrunner/tool_commands.h"

#include "platform/ini.h"
#include "platform/paths.h"
#include "uibase/file_dialog.h"
#include "uibase/language.h"
#include "uibase/message_box.h"

namespace
{

constexpr int kDefaultAdbServerPort = 5037;

// One row per flash operation. The filter holds description and pattern pairs split by "|" and
// closed by "||".
struct ImageRule {
    int operation;
    const char* partition;
    const char* requiredName;
    const char* title;
    const char* filter;
};

// The ramdisk's title really ends with a blank.
constexpr ImageRule kImageRules[] = {
    {kOpUpdateSystem, "system", "system.img", "Choose a img file", "IMG Files(*.img)|*.img||"},
    {kOpUpdateKernel, "kernel", "zImage", "Choose a img file", "IMG Files(*.*)|*.*||"},
    {kOpUpdateRamdisk, "ramdisk", "ramdisk.img", "Choose a img file ", "IMG Files(*.img)|*.img||"},
};

// Points into the static table, so the result stays valid; null means the operation flashes
// nothing, and callers must test for it.
const ImageRule* imageRule(int operation)
{
    for (const ImageRule& r : kImageRules)
        if (r.operation == operation) return &r;
    return nullptr;
}

int adbServerPort()
{
    const int port = qor::GetPrivateProfileInt(QStringLiteral("Adb"), QStringLiteral("ServerPort"),
                                               kDefaultAdbServerPort, qor::configIniPath());
    // Values outside 1 to 65535 fall back to the default: 0, -1 and 70000 all give 5037.
    return port > 0 && port <= 65535 ? port : kDefaultAdbServerPort;
}

} // namespace

QString GetAdbPath()
{
    return qor::programPath(QStringLiteral("fastbootfile/adb"));
}

QString GetFastbootPath()
{
    return qor::programPath(QStringLiteral("fastbootfile/fastboot"));
}

ToolCommand AdbCommand(const QStringList& args)
{
    // -P is a global adb option and must stand before the subcommand: with the default port,
    // DevicesCommand becomes "adb -P 5037 devices".
    return {GetAdbPath(), QStringList{QStringLiteral("-P"), QString::number(adbServerPort())} + args};
}

ToolCommand EnterFastbootCommand()
{
    return AdbCommand({QStringLiteral("reboot"), QStringLiteral("fastboot")});
}

ToolCommand DevicesCommand()
{
    return AdbCommand({QStringLiteral("devices")});
}

ToolCommand InstallPackageCommand(const QString& apk)
{
    return AdbCommand({QStringLiteral("install"), QStringLiteral("-r"), apk});
}

ToolCommand FormatCommand(const QString& fastboot)
{
    return {fastboot, {QStringLiteral("-w")}};
}

ToolCommand RestartCommand(const QString& fastboot)
{
    return {fastboot, {QStringLiteral("reboot")}};
}

ToolCommand FlashCommand(const QString& fastboot, int operation, const QString& image)
{
    const ImageRule* rule = imageRule(operation);
    // An operation without a rule gives a command with an empty program. ButtonCommand doesn't get
    // that far, because ChooseImage has already returned empty.
    if (!rule) return {};
    return {fastboot, {QStringLiteral("flash"), QString::fromLatin1(rule->partition), image}};
}

QString RequiredImageName(int operation)
{
    const ImageRule* rule = imageRule(operation);
    return rule ? QString::fromLatin1(rule->requiredName) : QString();
}

bool PassesImageRule(int operation, const QString& path)
{
    const QString name = RequiredImageName(operation);
    // The emptiness test matters: every string contains the empty string, so without it an
    // operation with no rule would accept any path. For operation 5, "/tmp/zImage-new" passes and
    // "/tmp/zimage" does not.
    return !name.isEmpty() && path.contains(name, Qt::CaseSensitive);
}

QString ChooseImage(QWidget* owner, int operation)
{
    const ImageRule* rule = imageRule(operation);
    if (!rule) return {};
    qor::FileDialogOptions options;
    options.title = QString::fromLatin1(rule->title);
    options.filter = QString::fromLatin1(rule->filter);
    // The three image operations share this key, while packages use their own.
    options.rememberAs = QStringLiteral("SystemImage");
    const QString path = qor::getOpenFileName(owner, options);
    if (path.isEmpty()) return {};
    if (!PassesImageRule(operation, path)) {
        qor::AfxMessageBox(
            language_loadstringa("ID_TEXT_UPDATE_IMAGE_NAME").arg(QString::fromLatin1(rule->requiredName)),
            MB_OK);
        return {};
    }
    return path;
}

QString ChoosePackage(QWidget* owner)
{
    qor::FileDialogOptions options;
    options.title = QStringLiteral("Choose a apk file");
    options.filter = QStringLiteral("APK Files(*.apk)|*.apk||");
    options.rememberAs = QStringLiteral("Apk");
    const QString path = qor::getOpenFileName(owner, options);
    return path.contains(QLatin1String(".apk")) ? path : QString();
}

std::optional<ToolCommand> ButtonCommand(QWidget* owner, int operation, const QString& fastboot)
{
    // Code 5 belongs to both kernel update and package install; here it falls through to the image
    // path and means kernel.
    switch (operation) {
    case kOpEnterFastboot:
        return EnterFastbootCommand();
    case kOpFormat:
        return FormatCommand(fastboot);
    case kOpRestart:
        return RestartCommand(fastboot);
    default:
        break;
    }
    const QString image = ChooseImage(owner, operation);
    if (image.isEmpty()) return std::nullopt;
    return FlashCommand(fastboot, operation, image);
}
