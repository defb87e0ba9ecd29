// The web double serving both web services on a loopback address of the test's own, and the
// program folder's Config.ini pointed at it: the shipped settings (the services' signing keys),
// English, the user service and the library at the double.
#pragma once

#include "common/testing/loopback.h"
#include "platform/ini.h"
#include "tools/websim/websim_process.h"

#include <QFile>

#include <gtest/gtest.h>

#include <memory>

namespace frametest
{

inline void startLibraryDouble(const QString& realProgramDir, const QString& configPath,
                               std::unique_ptr<qor::testing::WebSimProcess>& sim)
{
    QFile shipped(realProgramDir + "/Robot/Config.ini");
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    QFile config(configPath);
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    ASSERT_GT(config.write(shipped.readAll()), 0);
    config.close();
    const QString address = qor::testing::freshLoopbackAddress();
    qor::testing::WebSimOptions options;
    options.host = address;
    options.libraryPort = 8080;
    options.appPort = 8081;
    options.configIni = configPath;
    sim = std::make_unique<qor::testing::WebSimProcess>(options);
    QString error;
    ASSERT_TRUE(sim->start(&error)) << error.toStdString();
    ASSERT_TRUE(qor::WritePrivateProfileString(QStringLiteral("Config"), QStringLiteral("Language"),
                                               QStringLiteral("2"), configPath));
    ASSERT_TRUE(qor::WritePrivateProfileString(QStringLiteral("Config"), QStringLiteral("Server"),
                                               sim->userServer(), configPath));
    ASSERT_TRUE(qor::WritePrivateProfileString(QStringLiteral("ActionLibrary"), QStringLiteral("Host"),
                                               address, configPath));
    ASSERT_TRUE(qor::WritePrivateProfileString(QStringLiteral("ActionLibrary"), QStringLiteral("Scheme"),
                                               QStringLiteral("http"), configPath));
}

} // namespace frametest
