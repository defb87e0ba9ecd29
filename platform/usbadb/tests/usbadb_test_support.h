// A program folder for the detection object: the adb server on a free port of 127.0.0.1, and
// "fastbootfile/adb" either Debian's adb (linked, as the build links it) or a recording fake.
#pragma once

#include "common/testing/fake_android_tool.h"
#include "common/testing/loopback_ports.h"
#include "common/testing/program_folder.h"
#include "common/usb_detection.h"
#include "platform/usbadb/child_process.h"
#include "platform/usbadb/operation.h"
#include "platform/ini.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace qor::testing
{

struct ObjectReleaser {
    void operator()(IQORUsbDetection* d) const
    {
        if (d) d->Release();
    }
};
using DetectionPtr = std::unique_ptr<IQORUsbDetection, ObjectReleaser>;

inline DetectionPtr makeDetection()
{
    IQORUsbDetection* d = nullptr;
    CreateIQORUsbDetection(&d);
    return DetectionPtr(d);
}

// Gone, or only waiting to be reaped: the process no longer runs.
inline bool processEnded(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return true;
    const QByteArray s = stat.readAll();
    const qsizetype close = s.lastIndexOf(')');
    return close < 0 || s.mid(close + 2, 1) == "Z" || s.mid(close + 2, 1) == "X";
}

// The test kit's program folder (a copy of the shipped "Robot/Config.ini" among its files)
// with the adb server moved to a free port.
class AdbProgramFolder
{
public:
    enum Adb { RealAdb, NoAdb };

    explicit AdbProgramFolder(Adb adb = RealAdb, const std::optional<QString>& robotService = std::nullopt)
        : m_port(freeLoopbackPort())
    {
        const QString ini = m_folder.path(QStringLiteral("Robot/Config.ini"));
        qor::WritePrivateProfileString(QStringLiteral("Adb"), QStringLiteral("ServerPort"),
                                       QString::number(m_port), ini);
        if (robotService)
            qor::WritePrivateProfileString(QStringLiteral("Adb"), QStringLiteral("RobotService"),
                                           *robotService, ini);
        QDir(m_folder.path()).mkpath(QStringLiteral("fastbootfile"));
        const QString realAdb =
            QFileInfo(m_folder.realProgramDir() + QStringLiteral("/fastbootfile/adb")).canonicalFilePath();
        if (adb == RealAdb) m_hasRealAdb = !realAdb.isEmpty() && QFile::link(realAdb, adbPath());
    }

    QString path() const { return m_folder.path(); }
    QString adbPath() const { return m_folder.path(QStringLiteral("fastbootfile/adb")); }
    int port() const { return m_port; }
    bool hasRealAdb() const { return m_hasRealAdb; }
    // The adb command's own arguments for the server of this folder.
    QStringList serverArgs() const { return {QStringLiteral("-P"), QString::number(m_port)}; }
    // Stops the adb server of this folder's port, if one runs (the tests' own clean-up).
    void stopAdbServer() const
    {
        qor::usbadb::Operation op(30000);
        qor::usbadb::runChild(adbPath(), serverArgs() << QStringLiteral("kill-server"), op);
    }

private:
    ProgramFolder m_folder;
    int m_port;
    bool m_hasRealAdb = false;
};

} // namespace qor::testing
