// Shared pieces of the web tests: a double per test, signed bodies, one request in a call.
#pragma once

#include "actionlib/web/http_oper.h"
#include "actionlib/web/md5.h"
#include "actionlib/web/service_settings.h"
#include "tools/websim/websim_process.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace webtest
{

inline std::string digestText(const QByteArray& bytes)
{
    uint8_t digest[16];
    Md5Digest(bytes.constData(), size_t(bytes.size()), digest);
    return Md5ToHex(digest).toStdString();
}

// The signed common members of the library service: digest of key then time.
inline std::string librarySigned(const std::string& members = {}, QByteArray key = LibrarySignKey())
{
    QByteArray time = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();
    std::string body = "{\"appType\":\"2\",\"serviceVersion\":\"\",\"requestKey\":\"" +
                       digestText(key + time) + "\",\"requestTime\":\"" + time.toStdString() + "\"";
    return body + (members.empty() ? "" : "," + members) + "}";
}

// The user service's members: digest of time then key, appType a number.
inline std::string userSigned(const std::string& members)
{
    QByteArray time = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();
    return "{" + members + ",\"appType\":2,\"serviceVersion\":\"\",\"requestKey\":\"" +
           digestText(time + UserSignKey()) + "\",\"requestTime\":\"" + time.toStdString() + "\"}";
}

struct Result {
    int ok = -1;
    std::string body;
    bool replyNull = false;
    QString error = QStringLiteral("unset");
    std::vector<std::pair<int, int>> progress; // (total, received) of each call
};

inline void recordProgress(void* context, const QString&, int total, int received)
{
    static_cast<Result*>(context)->progress.emplace_back(total, received);
}

inline Result request(const QString& url, int verb, const std::string& body, CHttpOper* oper = nullptr,
                      HttpProgressFn progress = recordProgress)
{
    Result r;
    CHttpOper local;
    char* reply = reinterpret_cast<char*>(1);
    uint32_t size = 0;
    r.ok = CHttpOper::HttpRequest(url, &reply, oper ? oper : &local, verb,
                                  body.empty() ? nullptr : body.c_str(), &size, &r.error, progress, &r);
    r.replyNull = reply == nullptr;
    if (reply && r.ok) {
        r.body.assign(reply, size);
        std::free(reply);
    }
    return r;
}

// One double per test on 127.0.0.1 with free ports.
class WithWebSim : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(sim.start(&error)) << error.toStdString();
    }
    QString library(const char* path) const { return sim.libraryBase() + QLatin1String(path); }
    QString user(const char* path) const { return sim.userServer() + QLatin1String(path); }
    // The address of a catalogue file on the action port ("/images/actions/101.png", ...).
    QString file(const char* path) const { return sim.libraryBase() + QLatin1String(path).mid(1); }

    qor::testing::WebSimProcess sim;
};

} // namespace webtest
