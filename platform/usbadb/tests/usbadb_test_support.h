// A test's own program folder for the detection object: "Robot/Config.ini" with the adb
// server on a free port of 127.0.0.1, and "fastbootfile/adb" either Debian's adb (linked, as
// the build links it) or a recording fake.
#pragma once

#include "common/testing/fake_android_tool.h"
#include "common/testing/loopback_ports.h"
#include "common/usb_detection.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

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

inline const char* kTestRobotService = "com.qor.orvel/.RobotService";

class AdbProgramFolder
{
public:
    enum Adb { RealAdb, NoAdb };

    explicit AdbProgramFolder(Adb adb = RealAdb,
                              const QString& robotService = QString::fromLatin1(kTestRobotService))
        : m_previous(qor::programDir()), m_port(freeLoopbackPort())
    {
        const QString realAdb =
            QFileInfo(qor::programPath(QStringLiteral("fastbootfile/adb"))).canonicalFilePath();
        QDir(m_dir.path()).mkpath(QStringLiteral("Robot"));
        QDir(m_dir.path()).mkpath(QStringLiteral("fastbootfile"));
        QFile ini(m_dir.filePath(QStringLiteral("Robot/Config.ini")));
        if (ini.open(QIODevice::WriteOnly))
            ini.write(QStringLiteral("[Adb]\nServerPort=%1\nRobotService=%2\n")
                          .arg(m_port)
                          .arg(robotService)
                          .toUtf8());
        ini.close();
        if (adb == RealAdb) m_hasRealAdb = !realAdb.isEmpty() && QFile::link(realAdb, adbPath());
        qor::setProgramDirForTesting(m_dir.path());
    }
    ~AdbProgramFolder() { qor::setProgramDirForTesting(m_previous); }

    QString path() const { return m_dir.path(); }
    QString adbPath() const { return m_dir.filePath(QStringLiteral("fastbootfile/adb")); }
    int port() const { return m_port; }
    bool hasRealAdb() const { return m_hasRealAdb; }
    // The adb command's own arguments for the server of this folder.
    QStringList serverArgs() const { return {QStringLiteral("-P"), QString::number(m_port)}; }

private:
    QTemporaryDir m_dir;
    QString m_previous;
    int m_port;
    bool m_hasRealAdb = false;
};

} // namespace qor::testing
