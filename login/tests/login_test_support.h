// Shared pieces of the login client's tests: a program folder of the test's own (the shipped
// Config.ini, so the double and the client share the signing key), the web double with a fixed
// request clock, and a clean account state for every test.
#pragma once

#include "common/login.h"
#include "login/user_web_api.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "tools/websim/websim_process.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <json/value.h>

#include <string>

namespace logintest
{

// 5 March 2017, 09:07:03 local time.
inline QDateTime fixedTime()
{
    return QDateTime(QDate(2017, 3, 5), QTime(9, 7, 3));
}

// A program folder of the test's own, with a copy of the shipped Robot/Config.ini.
class OwnProgramFolder
{
public:
    OwnProgramFolder()
    {
        m_previous = qor::programDir();
        QDir(m_dir.path()).mkpath(QStringLiteral("Robot"));
        QFile::copy(m_previous + QStringLiteral("/Robot/Config.ini"), configIni());
        QFile::setPermissions(configIni(), QFile::ReadOwner | QFile::WriteOwner);
        qor::setProgramDirForTesting(m_dir.path());
    }
    ~OwnProgramFolder() { qor::setProgramDirForTesting(m_previous); }

    QString path(const QString& relative) const { return m_dir.filePath(relative); }
    QString configIni() const { return path(QStringLiteral("Robot/Config.ini")); }
    bool setConfig(const QString& section, const QString& key, const QString& value)
    {
        return qor::WritePrivateProfileString(section, key, value, configIni());
    }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

// The account state as QORLogin has it when it loads.
inline void resetAccountState()
{
    g_userinfo = USERINFO();
    g_sServer.clear();
    m_ZoneCode.clear();
    g_sToken.clear();
    g_nServiceUserId = 0;
}

// Every test: its own folder, the double started with its signing key, the request clock fixed
// (the double checks no skew), and g_sServer pointing at the double.
class WithUserService : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetAccountState();
        SetRequestClockForTesting(fixedTime);
        startSim();
    }
    void TearDown() override
    {
        sim.reset();
        SetRequestClockForTesting({});
        resetAccountState();
    }

    // (Re)starts the double with these options; the folder's Config.ini holds its keys.
    void startSim(qor::testing::WebSimOptions options = {})
    {
        sim.reset();
        options.configIni = folder.configIni();
        options.extraArgs += {QStringLiteral("--max-skew"), QStringLiteral("0")};
        sim = std::make_unique<qor::testing::WebSimProcess>(options);
        QString error;
        ASSERT_TRUE(sim->start(&error)) << error.toStdString();
        g_sServer = sim->userServer();
    }

    // The raw bytes of the last request the double received.
    std::string lastBody() const
    {
        const Json::Value last = sim->lastRequest();
        return QByteArray::fromBase64(QByteArray::fromStdString(last["body_base64"].asString()))
            .toStdString();
    }
    int requestCount() const { return int(sim->requests().size()); }

    OwnProgramFolder folder;
    std::unique_ptr<qor::testing::WebSimProcess> sim;
};

} // namespace logintest
