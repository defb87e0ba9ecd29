/*
 * Runs CHttpOper::HttpRequest against a local web server double and checks both ends of each
 * exchange. The request and signing helpers build a call, sim tells what arrived, and the Result
 * or the raw out parameters tell what the caller got. Failures are provoked by registering a fault
 * for a URL path before the request is made. Time-outs are static and so shared by all requests in
 * the process; the test that shortens them must put them back.
 */
#include "web_test_support.h"

#include "actionlib/web/web_text.h"

#include <QUrl>

#include <json/value.h>

namespace
{

using namespace webtest;

class HttpRequestTest : public WithWebSim
{
};

// The body is compared byte for byte with what was sent, because the signature is part of the body
// and any rewriting on the way would change what the service reads.
TEST_F(HttpRequestTest, PostSendsTheJsonHeadersAndBodyAndReturnsTheReply)
{
    const std::string body = librarySigned("\"page\":\"1\",\"pageSize\":\"20\"");
    Result r = request(library("qor/action/getListByPage"), CHttpOper::VerbPost, body);
    ASSERT_EQ(r.ok, 1) << r.error.toStdString();
    EXPECT_TRUE(r.progress.empty()); // POST reports no progress

    Json::Value sent = sim.lastRequest();
    EXPECT_EQ(sent["method"].asString(), "POST");
    EXPECT_EQ(sent["path"].asString(), "/qor/action/getListByPage");
    EXPECT_EQ(sent["headers"]["Content-Type"].asString(), "application/json;charset=UTF-8");
    EXPECT_EQ(sent["headers"]["User-Agent"].asString(),
              "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1;SV1)");
    EXPECT_EQ(sent["headers"]["Accept"].asString(), "*/*");
    EXPECT_EQ(sent["headers"]["Connection"].asString(), "Keep-Alive");
    EXPECT_EQ(sent["body"].asString(), body);
    EXPECT_EQ(sent["signature"].asString(), "ok");

    // The reply is the service's UTF-8, Chinese names included.
    QString text;
    // The reply is converted before searching, so this also proves that the received bytes are
    // well-formed enough for Utf8ToWide to accept them.
    ASSERT_TRUE(Utf8ToWide(r.body, &text));
    EXPECT_TRUE(text.contains(QString::fromUtf8("挥手问好")));
    EXPECT_TRUE(text.startsWith(QLatin1String("{\"status\": true")));
}

// The address mixes Chinese and ASCII characters. It is checked three ways: the raw body is UTF-8,
// the parsed member equals the original, and the signature still holds.
TEST_F(HttpRequestTest, ChineseTextInABodyArrivesAsUtf8)
{
    const QString name = QString::fromUtf8("张三@example.com");
    std::string body =
        userSigned("\"userName\":\"" + name.toStdString() + "\",\"type\":1,\"userPassword\":\"abc123\"");
    Result r = request(user("/qor/user/register"), CHttpOper::VerbPost, body);
    ASSERT_EQ(r.ok, 1) << r.error.toStdString();
    Json::Value sent = sim.lastRequest();
    EXPECT_TRUE(sent["body_utf8"].asBool());
    EXPECT_EQ(sent["json"]["userName"].asString(), name.toStdString());
    EXPECT_EQ(sent["signature"].asString(), "ok");
}

// Progress is a list of (total, received) pairs. A length above 300 * 1024 = 307200 bytes in
// chunks of at most 1024 needs at least 301 chunks, so with the opening (total, 0) call the list
// has at least 302 entries.
TEST_F(HttpRequestTest, GetReportsProgressChunkByChunkAndChecksTheLength)
{
    const std::string body = librarySigned();
    Result r = request(file("/download/actions/little_apple.zip"), CHttpOper::VerbGet, body);
    ASSERT_EQ(r.ok, 1) << r.error.toStdString();
    const int length = int(r.body.size());
    EXPECT_GT(length, 300 * 1024);
    EXPECT_EQ(r.body.substr(0, 2), "PK");

    // front() and back() are undefined on an empty vector, so the size must be asserted before
    // they are used.
    ASSERT_GE(r.progress.size(), 2u);
    EXPECT_EQ(r.progress.front(), std::make_pair(length, 0));
    EXPECT_EQ(r.progress.back(), std::make_pair(length, length));
    // The loop starts at 1 because it compares neighbours. Each step must be above 0 and at most
    // 1024, so a repeated report, a backward one or a merged pair of full chunks would fail.
    for (size_t i = 1; i < r.progress.size(); ++i) {
        EXPECT_EQ(r.progress[i].first, length);
        int step = r.progress[i].second - r.progress[i - 1].second;
        EXPECT_TRUE(step > 0 && step <= 1024) << "step " << step;
    }

    // A GET sends the body too: the signed members, with the GET headers.
    Json::Value sent = sim.lastRequest();
    EXPECT_EQ(sent["method"].asString(), "GET");
    EXPECT_EQ(sent["body"].asString(), body);
    EXPECT_EQ(sent["signature"].asString(), "ok");
    EXPECT_EQ(sent["headers"]["User-Agent"].asString(), "HttpClient");
    EXPECT_EQ(sent["headers"]["Accept"].asString(), "*/*");
    EXPECT_FALSE(sent["headers"].isMember("Content-Type"));
}

// The two null arguments leave out the stop flag owner and the progress callback. Neither may be
// needed for a plain download.
TEST_F(HttpRequestTest, GetWithoutBodyOrProgressCallback)
{
    Result r = request(file("/images/actions/101.png"), CHttpOper::VerbGet, {}, nullptr, nullptr);
    ASSERT_EQ(r.ok, 1) << r.error.toStdString();
    EXPECT_EQ(r.body.substr(0, 4), "\x89PNG");
    EXPECT_EQ(sim.lastRequest()["body"].asString(), "");
}

// One row of the failure table: the request to make, the fault to set up first, and the outcome
// expected. reachesServer separates requests refused or lost on this side from those the double
// has recorded.
struct FailureCase {
    const char* name;
    const char* url; // "{lib}" / "{user}" stand for the double's addresses
    int verb;
    const char* faultMode; // null: none
    Json::Value faultMembers;
    const char16_t* error;
    bool reachesServer;
};

// Every row must give result 0, a null reply and exactly the listed text. An empty text is an
// expected value too: it is how a reply that came but could not be used as a whole is reported for
// POST.
TEST_F(HttpRequestTest, FailuresGiveZeroNoReplyAndTheirText)
{
    Json::Value status500(Json::objectValue), cut(Json::objectValue), cutEarly(Json::objectValue);
    status500["status"] = 500;
    cut["bytes"] = 100;
    cutEarly["bytes"] = 5;
    const std::string signedBody = librarySigned();
    // "{lib}" is followed by a path without a slash and "{user}" by one with a slash, because the
    // library base already ends in a slash and the user server address does not. Keep to this when
    // adding rows.
    const FailureCase cases[] = {
        {"no server", "http://127.0.0.1:1/qor/user/login", 0, nullptr, {}, u"SendRequest出错", false},
        {"status 500", "{user}/qor/user/check", 0, "status", status500, u"访问出错", true},
        {"status 404", "{lib}download/actions/none.zip", 1, nullptr, {}, u"访问出错", true},
        {"status 403 (unsigned download)",
         "{lib}download/actions/wave.zip?unsigned",
         1,
         nullptr,
         {},
         u"访问出错",
         true},
        {"empty POST reply", "{user}/qor/user/check", 0, "empty", {}, u"", true},
        {"empty GET reply", "{lib}images/actions/101.png", 1, "empty", {}, u"文件长度错误", true},
        {"GET without length", "{lib}images/actions/101.png", 1, "nolength", {}, u"QueryInfo出错", true},
        {"GET chunked", "{lib}images/actions/101.png", 1, "chunked", {}, u"QueryInfo出错", true},
        {"GET cut short", "{lib}download/actions/wave.zip", 1, "close", cut, u"接收文件长度错误", true},
        {"POST cut short (mended: no partial reply)", "{user}/qor/user/check", 0, "close", cutEarly, u"",
         true},
        {"connection dropped", "{user}/qor/user/check", 0, "drop", {}, u"SendRequest出错", true},
        {"https, nothing listening",
         "https://127.0.0.1:1/qor/user/login",
         0,
         nullptr,
         {},
         u"SendRequest出错",
         false},
        {"ftp", "ftp://127.0.0.1/file", 1, nullptr, {}, u"URL出错", false},
        {"not a URL", "qor/user/login", 0, nullptr, {}, u"URL出错", false},
        {"no host", "http:///qor/user/login", 0, nullptr, {}, u"URL出错", false},
        {"verb 2", "{user}/qor/user/check", 2, nullptr, {}, u"method not support", false},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        QString url = QString::fromUtf8(c.url);
        url.replace(QLatin1String("{lib}"), sim.libraryBase())
            .replace(QLatin1String("{user}"), sim.userServer());
        // "?unsigned" is only a marker for this loop. Its 9 characters are cut off before the URL
        // is used, so ".../wave.zip?unsigned" requests ".../wave.zip", with an empty body in place
        // of the signed one.
        bool unsigned_ = url.endsWith(QLatin1String("?unsigned"));
        if (unsigned_) url.chop(9);
        if (c.faultMode) {
            // Faults are keyed by path alone, so this must come after the placeholders are
            // replaced and the marker is removed; otherwise the fault would be set for a path that
            // is not requested.
            ASSERT_GT(sim.addFault(QUrl(url).path(), QLatin1String(c.faultMode), c.faultMembers), 0);
        }
        // The double's request list grows over the whole loop, so a row is judged by whether the
        // count rises, not by its value.
        int before = int(sim.requests().size());
        // Rows with verb 0 are signed for the user service and the others for the library. Verb 2
        // also gets the library body although its URL is the user service's; it is refused before
        // sending, so the signature plays no part.
        std::string body = unsigned_     ? std::string()
                           : c.verb == 0 ? userSigned("\"userName\":\"x\"")
                                         : signedBody;
        Result r = request(url, c.verb, body);
        EXPECT_EQ(r.ok, 0);
        EXPECT_TRUE(r.replyNull);
        EXPECT_EQ(r.error, QString::fromUtf16(c.error)) << r.error.toStdString();
        EXPECT_EQ(int(sim.requests().size()) > before, c.reachesServer);
        // Several rows share a path, such as /qor/user/check, so a fault left over from one row
        // could spoil the next.
        sim.clearFaults();
    }
}

// The status of the reply's head is handed back whatever the outcome; 0 when none came.
TEST_F(HttpRequestTest, TheStatusOfTheReplyHeadIsHandedBack)
{
    const std::string body = userSigned("\"userName\":\"x\"");
    const QString check = user("/qor/user/check");
    Json::Value status503(Json::objectValue);
    status503["status"] = 503;
    const struct {
        const char* name;
        QString url;
        const char* faultMode;
        Json::Value members;
        int ok, status;
    } cases[] = {
        {"answered", check, nullptr, {}, 1, 200},
        {"status 503", check, "status", status503, 0, 503},
        {"empty reply", check, "empty", {}, 0, 200},
        {"no such path", user("/qor/user/none"), nullptr, {}, 0, 404},
        {"dropped", check, "drop", {}, 0, 0},
        {"no server", QStringLiteral("http://127.0.0.1:1/qor/user/check"), nullptr, {}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.faultMode) {
            ASSERT_GT(sim.addFault(QUrl(c.url).path(), QLatin1String(c.faultMode), c.members), 0);
        }
        char* reply = nullptr;
        uint32_t size = 0;
        // -1 is a value no row expects, so it shows up a call that never writes the status. Zero
        // would hide that in the rows where no reply head came.
        int status = -1;
        // Passing the body as the fourth argument selects the overload without a verb, which
        // always posts.
        EXPECT_EQ(CHttpOper::HttpRequest(c.url, &reply, nullptr, body.c_str(), &size, nullptr, &status),
                  c.ok);
        EXPECT_EQ(status, c.status);
        // reply is null in the failing rows, which free() accepts, so no branch is needed.
        std::free(reply);
        sim.clearFaults();
    }
}

TEST_F(HttpRequestTest, NullErrorBufferIsAllowed)
{
    char* reply = nullptr;
    uint32_t size = 0;
    // The 0 is the verb here, not a null body: the string after it can only match the overload
    // that takes a verb. The ftp scheme is used because it fails without any network.
    EXPECT_EQ(CHttpOper::HttpRequest(QStringLiteral("ftp://x/"), &reply, nullptr, 0, "{}", &size, nullptr),
              0);
    EXPECT_EQ(reply, nullptr);
}

// The receive time-out is cut to 1000 ms, so a delay of 4 must fail and one of 0.2 must pass. The
// first two requests differ in where the wait falls, before the reply head or within the body, and
// that decides the error text.
TEST_F(HttpRequestTest, SlowRepliesFailOnlyPastTheReceiveTimeout)
{
    CHttpOper::SetTimeoutsForTesting(2000, 1000);
    Json::Value slowHead(Json::objectValue), slowBody(Json::objectValue), brief(Json::objectValue);
    slowHead["delay"] = 4;
    slowBody["delay"] = 4;
    slowBody["where"] = "body";
    brief["delay"] = 0.2;
    const std::string body = librarySigned();
    const QString url = file("/download/actions/wave.zip");

    sim.addFault(QStringLiteral("/download/actions/wave.zip"), QStringLiteral("slow"), slowHead);
    Result r = request(url, CHttpOper::VerbGet, body);
    EXPECT_EQ(r.ok, 0);
    EXPECT_EQ(r.error, QStringLiteral("SendRequest出错")); // no reply head in time

    sim.addFault(QStringLiteral("/download/actions/wave.zip"), QStringLiteral("slow"), slowBody);
    r = request(url, CHttpOper::VerbGet, body);
    EXPECT_EQ(r.ok, 0);
    EXPECT_EQ(r.error, QString()); // broke off while reading

    sim.addFault(QStringLiteral("/download/actions/wave.zip"), QStringLiteral("slow"), brief);
    r = request(url, CHttpOper::VerbGet, body);
    EXPECT_EQ(r.ok, 1) << r.error.toStdString();
    // Without this reset every later test in the process would run with the short time-outs. The
    // checks above are EXPECT, not ASSERT, so this line is reached even when one of them fails.
    CHttpOper::SetTimeoutsForTesting(0, 0);
}

// A progress callback whose context is the CHttpOper of the running request. The opening call with
// received 0 is skipped, so the stop falls after real data has been read and a partial reply
// exists to be thrown away.
void stopAfterFirstChunk(void* context, const QString&, int, int received)
{
    if (received > 0) static_cast<CHttpOper*>(context)->Stop();
}

// Mended: a stopped read is a failure, not a success with part of the reply.
TEST_F(HttpRequestTest, StopEndsTheReadAsAFailureAndTheNextRequestClearsIt)
{
    CHttpOper oper;
    char* reply = nullptr;
    uint32_t size = 0;
    // Starting from a non-empty text proves that the failure overwrites it with an empty one.
    QString error = QStringLiteral("unset");
    std::string body = librarySigned();
    EXPECT_EQ(CHttpOper::HttpRequest(file("/download/actions/wave.zip"), &reply, &oper, CHttpOper::VerbGet,
                                     body.c_str(), &size, &error, stopAfterFirstChunk, &oper),
              0);
    EXPECT_EQ(reply, nullptr);
    EXPECT_EQ(error, QString());
    // The flag stays set after the request has ended. Only the start of the next request that uses
    // the same object clears it, which the second half shows by passing oper again.
    EXPECT_TRUE(oper.IsStopped());

    Result next = request(file("/download/actions/wave.zip"), CHttpOper::VerbGet, body, &oper);
    EXPECT_EQ(next.ok, 1) << next.error.toStdString();
    EXPECT_FALSE(oper.IsStopped());
}

// Shows that the double really verifies signatures, without which the "ok" checks in the other
// tests would mean little. Both sides must use the same configured keys.
TEST_F(HttpRequestTest, TheDoubleChecksSignaturesWithTheConfiguredKeys)
{
    EXPECT_EQ(LibraryServiceHost(), QStringLiteral("127.0.0.1"));
    ASSERT_EQ(LibrarySignKey().size(), 16);
    ASSERT_EQ(UserSignKey().size(), 16);
    const QString list = library("qor/action/getListByPage");
    EXPECT_EQ(request(list, 0, librarySigned("\"page\":\"1\"")).ok, 1);
    // The foreign key also has 16 characters, so the request differs from a good one in the key's
    // content and not in its length.
    Result forged = request(list, 0, librarySigned("\"page\":\"1\"", "0123456789ABCDEF"));
    EXPECT_EQ(forged.error, QStringLiteral("访问出错"));
    EXPECT_EQ(sim.lastRequest()["signature"].asString(), "bad");
    EXPECT_EQ(request(user("/qor/user/check"), 0, userSigned("\"userEmail\":\"demo@example.com\"")).ok, 1);
}

// The library's own ports, on a loopback address of this test alone.
TEST(HttpRequestFixedPorts, LibraryAndAppPortsOnTheirOwnLoopbackAddress)
{
    qor::testing::WebSimOptions options;
    options.host = QStringLiteral("127.0.12.1");
    options.libraryPort = 8080;
    options.appPort = 8081;
    qor::testing::WebSimProcess sim(options);
    QString error;
    ASSERT_TRUE(sim.start(&error)) << error.toStdString();
    EXPECT_EQ(sim.appListUrl(), QStringLiteral("http://127.0.12.1:8081/opencenter/app/accessGetListByPage"));

    Result actions = request(QStringLiteral("http://127.0.12.1:8080/qor/action/getListByPage"), 0,
                             librarySigned("\"page\":\"1\",\"pageSize\":\"3\""));
    ASSERT_EQ(actions.ok, 1) << actions.error.toStdString();
    // With 3 actions to a page, 4 pages stand for 10 to 12 actions, so adding or removing test
    // data can change this number.
    EXPECT_NE(actions.body.find("\"totalPage\": 4"), std::string::npos) << actions.body;
    Result apps = request(sim.appListUrl(), 0, librarySigned("\"page\":\"1\""));
    ASSERT_EQ(apps.ok, 1) << apps.error.toStdString();
    // The links inside the reply must carry this address and port too, or a client following them
    // would leave the server under test.
    EXPECT_NE(apps.body.find("http://127.0.12.1:8081/download/apps/"), std::string::npos);
}

} // namespace
