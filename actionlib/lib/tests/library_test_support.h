// Shared pieces of the library web API's tests: a program folder of the test's own (its
// Config.ini says where the library service is and holds the signing key), the fixed request
// time, and the reply fixtures.
#pragma once

#include "actionlib/lib/library_web_api.h"
#include "common/testing/program_folder.h"
#include "platform/ini.h"

#include <QCryptographicHash>
#include <QFile>

#include <gtest/gtest.h>

#include <string>

namespace libtest
{

// 2 January 2024, 03:04:05 local time.
inline QDateTime fixedTime()
{
    return QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5));
}
inline constexpr char kFixedTime[] = "20240102030405";

// The upper-case hexadecimal MD5 of key followed by time, computed apart from the code tested.
inline std::string expectedKey(const QByteArray& key, const char* time = kFixedTime)
{
    return QCryptographicHash::hash(key + time, QCryptographicHash::Md5).toHex().toUpper().toStdString();
}

// text with every {K} replaced by key and every {T} by the fixed time.
inline std::string fill(std::string text, const std::string& key)
{
    for (auto [mark, value] : {std::pair<std::string, std::string>{"{K}", key}, {"{T}", kFixedTime}})
        for (size_t at; (at = text.find(mark)) != std::string::npos;)
            text.replace(at, mark.size(), value);
    return text;
}

// A reply fixture of tests/replies/.
inline std::string fixture(const char* name)
{
    QFile file(QStringLiteral(QOR_LIBRARY_REPLIES "/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll().toStdString();
}

// A program folder of the test's own (the shipped Robot/Config.ini) with the settings the
// library reads.
class LibraryFolder : public qor::testing::ProgramFolder
{
public:
    QString configIni() const { return path(QStringLiteral("Robot/Config.ini")); }
    bool setLibrary(const char* key, const QString& value) const
    {
        return setConfig(QStringLiteral("ActionLibrary"), QLatin1String(key), value);
    }
    bool setConfig(const QString& section, const QString& key, const QString& value) const
    {
        return qor::WritePrivateProfileString(section, key, value, configIni());
    }
};

// The request clock fixed for one test.
class FixedLibraryClock
{
public:
    FixedLibraryClock() { SetLibraryClockForTesting(fixedTime); }
    ~FixedLibraryClock() { SetLibraryClockForTesting({}); }
};

} // namespace libtest
