// The library web API against the web double on the fixed ports 8080 and 8081 of a loopback
// address of the test's own, over http and over https.
#include "library_test_support.h"

#include "actionlib/web/http_oper.h"
#include "common/testing/loopback.h"
#include "tools/websim/test_certificates.h"
#include "tools/websim/websim_process.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace
{

using namespace libtest;

// The folder's Config.ini points the library at the double; the request clock is fixed and the
// double checks no skew.
class LibraryServiceTest : public ::testing::Test
{
protected:
    // Writes the settings but starts no double; a test calls startSim itself, which leaves room
    // for tests that need nothing listening.
    void SetUp() override
    {
        ASSERT_TRUE(folder.setLibrary("Host", host));
        ASSERT_TRUE(folder.setLibrary("Scheme", QStringLiteral("http")));
    }
    // Stops the double while the folder holding the Config.ini it was given still exists.
    void TearDown() override { sim.reset(); }

    // Host, ports and settings file are always overwritten, while certificates and extra arguments
    // from the caller are kept.
    void startSim(qor::testing::WebSimOptions options = {})
    {
        // A double still running must go first, since the new one is to listen on the same address
        // and ports.
        sim.reset();
        options.host = host;
        options.libraryPort = kLibraryActionPort;
        options.appPort = kLibraryAppPort;
        options.configIni = folder.configIni();
        // Requests carry the fixed time of January 2024, far from the machine's clock, so a limit
        // on the time difference would refuse them.
        options.extraArgs += {QStringLiteral("--max-skew"), QStringLiteral("0")};
        sim = std::make_unique<qor::testing::WebSimProcess>(options);
        QString error;
        ASSERT_TRUE(sim->start(&error)) << error.toStdString();
    }

    // What the requests sign with now.
    LibraryRequestStamp stampNow() const { return MakeLibraryRequestStamp(); }
    // The double records bodies in base64; decoding gives back the exact bytes for comparison with
    // the body builders.
    std::string lastBody() const
    {
        return QByteArray::fromBase64(QByteArray::fromStdString(sim->lastRequest()["body_base64"].asString()))
            .toStdString();
    }
    int requestCount() const { return int(sim->requests().size()); }

    // Every operation answers its failure result.
    void expectEveryOperationFails()
    {
        std::vector<ActItemData> list;
        // Starts at a value other than 0, so the check below proves that the failed query reset
        // it.
        int pages = 7;
        EXPECT_EQ(QueryActionList(&oper, 0, 0, 1, 20, list, pages), 0);
        EXPECT_TRUE(list.empty());
        EXPECT_EQ(pages, 0);
        EXPECT_EQ(QueryAppList(&oper, -1, 1, 10, list), 0);
        EXPECT_TRUE(list.empty());
        // Unlike the page count, the detail outputs are left untouched on failure, which the
        // unlikely -7 makes visible.
        int count = -7, praised = -7;
        EXPECT_EQ(QueryActionDetail(&oper, 101, 42, count, praised), 0);
        EXPECT_EQ(count, -7);
        EXPECT_EQ(praised, -7);
        EXPECT_EQ(PraiseAction(&oper, 101, 42), 0);
        // The collection calls fail with -1 because 0 is a proper answer for them: not collected,
        // or already collected.
        EXPECT_EQ(AddCollect(&oper, 101, 42), -1);
        EXPECT_EQ(CancelCollect(&oper, 101, 42), -1);
        EXPECT_EQ(FindCollect(&oper, 101, 42), -1);
    }

    // Declared first because SetUp, startSim and the certificates all take the address from here.
    QString host = qor::testing::freshLoopbackAddress();
    LibraryFolder folder;
    FixedLibraryClock clock;
    // Null until startSim has run; the helpers that read requests need it to be set.
    std::unique_ptr<qor::testing::WebSimProcess> sim;
    CHttpOper oper;
};

// The same operations over http and over https (a certificate of an authority made for the run,
// which [Web] CaFile names).
class LibraryOperationsTest : public LibraryServiceTest, public ::testing::WithParamInterface<const char*>
{
protected:
    // The certificate and the https settings have to be in place before startSim, which passes
    // them to the double. The http run leaves the certificate options empty.
    void SetUp() override
    {
        LibraryServiceTest::SetUp();
        qor::testing::WebSimOptions options;
        if (QLatin1String(GetParam()) == QLatin1String("https")) {
            ASSERT_TRUE(certs.makeAuthority("ca")) << certs.error().toStdString();
            // The client connects by address and not by name, so the certificate has to be issued
            // for that IP.
            ASSERT_TRUE(certs.makeServer("good", "ca", "IP:" + host)) << certs.error().toStdString();
            ASSERT_TRUE(
                folder.setConfig(QStringLiteral("Web"), QStringLiteral("CaFile"), certs.file("ca.pem")));
            ASSERT_TRUE(folder.setLibrary("Scheme", QStringLiteral("https")));
            options.certFile = certs.file("good.crt");
            options.keyFile = certs.file("good.key");
        }
        startSim(options);
        // Confirms that the double really speaks the scheme under test, so an https run cannot
        // pass over plain http.
        ASSERT_EQ(sim->scheme(), QLatin1String(GetParam()));
    }

    // The last request went to path, signed, with exactly body.
    void expectSent(const char* path, const std::string& body)
    {
        const Json::Value last = sim->lastRequest();
        EXPECT_EQ(last["method"].asString(), "POST");
        // The path constants may or may not begin with a slash; one is stripped if present and
        // exactly one is put in front.
        EXPECT_EQ(last["path"].asString(), "/" + std::string(path[0] == '/' ? path + 1 : path));
        EXPECT_EQ(last["signature"].asString(), "ok");
        // Holds for refused operations too: a second add returns 0 to the caller, yet its HTTP
        // status is still 200.
        EXPECT_EQ(last["status"].asInt(), 200);
        EXPECT_EQ(lastBody(), body);
    }

    // Must stand before certs, whose initializer uses its path, and so is also removed after it.
    QTemporaryDir certDir;
    qor::testing::TestCertificates certs{certDir.path()};
};

TEST_P(LibraryOperationsTest, ListQueries)
{
    // One stamp serves the whole test, as neither the clock nor the signing key changes between
    // the queries.
    const LibraryRequestStamp s = stampNow();
    std::vector<ActItemData> list;
    int pages = 0;
    ASSERT_EQ(QueryActionList(&oper, 0, 0, 1, 20, list, pages), 1);
    expectSent(kLibPathActionList, ActionListBody(s, 0, 1, 20));
    EXPECT_EQ(pages, 1);
    // All 12 actions fit into one page of 20, hence the single page above.
    ASSERT_EQ(list.size(), 12u);
    EXPECT_EQ(list[0].nItemId, 112u) << "latest first";
    const auto wave =
        std::find_if(list.begin(), list.end(), [](const ActItemData& i) { return i.nItemId == 101; });
    ASSERT_NE(wave, list.end());
    EXPECT_EQ(wave->sName, QStringLiteral("挥手问好"));
    // The address comes from the catalogue data and stays http on port 8080 in the https run as
    // well.
    EXPECT_EQ(wave->sDownloadUrl, QStringLiteral("http://%1:8080/download/actions/wave.zip").arg(host));
    EXPECT_EQ(wave->nTimeLen, 12);

    // Hot, music, two a page.
    list.clear();
    // Reset so that values left by the first query cannot satisfy the checks of this one.
    pages = 0;
    ASSERT_EQ(QueryActionList(&oper, 3, 2, 1, 2, list, pages), 1);
    expectSent(kLibPathActionListHot, ActionListBody(s, 2, 1, 2));
    EXPECT_EQ(pages, 2);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].nItemId, 106u);
    EXPECT_EQ(list[1].nItemId, 107u);
    EXPECT_EQ(list[0].nType, 2);

    // Most comments, no page size: the service's 10.
    list.clear();
    // Page two of 12 actions at 10 a page holds the remaining 2. Type 0 means no type filter and
    // is not sent.
    ASSERT_EQ(QueryActionList(&oper, 4, 0, 2, -1, list, pages), 1);
    expectSent(kLibPathActionListComment, ActionListBody(s, 0, 2, -1));
    EXPECT_EQ(list.size(), 2u);

    list.clear();
    ASSERT_EQ(QueryAppList(&oper, -1, 1, 10, list), 1);
    expectSent(kLibPathAppList, AppListBody(s, -1, 1, 10));
    EXPECT_EQ(sim->lastRequest()["service"].asString(), "apps");
    ASSERT_EQ(list.size(), 4u);
    // Without a type in the query the records carry -1; the query for type 2 further down gives
    // records with 2.
    for (const ActItemData& app : list)
        EXPECT_EQ(app.nType, -1);
    EXPECT_EQ(list[0].sName, QStringLiteral("遥控器"));

    list.clear();
    ASSERT_EQ(QueryAppList(&oper, 2, 1, 10, list), 1);
    expectSent(kLibPathAppList, AppListBody(s, 2, 1, 10));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].nItemId, 203u);
    EXPECT_EQ(list[1].nType, 2);
}

TEST_P(LibraryOperationsTest, DetailPraiseAndCollections)
{
    const LibraryRequestStamp s = stampNow();
    int count = -7, praised = -7;
    ASSERT_EQ(QueryActionDetail(&oper, 101, 42, count, praised), 1);
    expectSent(kLibPathActionDetail, ActionDetailBody(s, 101, 42));
    EXPECT_EQ(count, 35);
    EXPECT_EQ(praised, 0);

    EXPECT_EQ(PraiseAction(&oper, 101, 42), 1);
    expectSent(kLibPathPraise, PraiseBody(s, 101, 42));
    // The double remembers who praised, so the repeat returns 0 and the count read next is 36, not
    // 37.
    EXPECT_EQ(PraiseAction(&oper, 101, 42), 0) << "once per user";
    ASSERT_EQ(QueryActionDetail(&oper, 101, 42, count, praised), 1);
    EXPECT_EQ(count, 36);
    EXPECT_EQ(praised, 1);

    // The order of the rows is part of the test, as each step builds on the state left by the one
    // before. Adding twice gives 1 then 0, cancelling twice gives 1 then -1, and a find shows 1
    // only between the add and the cancel. An add with id -1 is still sent, without
    // collectRelationId, and fails.
    const struct {
        const char* step;
        std::function<int()> call;
        const char* path;
        std::string body;
        int result;
    } steps[] = {
        {"find before", [&] { return FindCollect(&oper, 101, 42); }, kLibPathCollectFind,
         CollectBody(s, false, 101, 42), 0},
        {"add", [&] { return AddCollect(&oper, 101, 42); }, kLibPathCollectAdd, CollectBody(s, true, 101, 42),
         1},
        {"add again", [&] { return AddCollect(&oper, 101, 42); }, kLibPathCollectAdd,
         CollectBody(s, true, 101, 42), 0},
        {"find", [&] { return FindCollect(&oper, 101, 42); }, kLibPathCollectFind,
         CollectBody(s, false, 101, 42), 1},
        {"cancel", [&] { return CancelCollect(&oper, 101, 42); }, kLibPathCollectCancel,
         CollectBody(s, true, 101, 42), 1},
        {"cancel again", [&] { return CancelCollect(&oper, 101, 42); }, kLibPathCollectCancel,
         CollectBody(s, true, 101, 42), -1},
        {"find after", [&] { return FindCollect(&oper, 101, 42); }, kLibPathCollectFind,
         CollectBody(s, false, 101, 42), 0},
        {"add of no action", [&] { return AddCollect(&oper, -1, 42); }, kLibPathCollectAdd,
         CollectBody(s, true, -1, 42), -1},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        // The call runs here and not when the table is built; expectSent then looks at the request
        // it has just caused.
        EXPECT_EQ(step.call(), step.result);
        expectSent(step.path, step.body);
    }
}

// A package download's GET carries the signed common members as its body.
TEST_P(LibraryOperationsTest, DownloadBodyIsSigned)
{
    const std::string body = DownloadRequestBody();
    EXPECT_EQ(body, "{" + GetRequestHeader(stampNow()) + "}");
    char* reply = nullptr;
    uint32_t size = 0;
    QString error;
    ASSERT_EQ(CHttpOper::HttpRequest(sim->libraryBase() + "download/actions/wave.zip", &reply, &oper,
                                     CHttpOper::VerbGet, body.c_str(), &size, &error),
              1)
        << error.toStdString();
    // The reply buffer belongs to the caller and is released with free, not delete.
    std::free(reply);
    const Json::Value last = sim->lastRequest();
    EXPECT_EQ(last["method"].asString(), "GET");
    EXPECT_EQ(last["signature"].asString(), "ok");
    EXPECT_EQ(lastBody(), body);
    const Json::Value catalogue = sim->catalogue();
    // Makes sure that entry 0 is the downloaded package before its size is compared with the
    // number of bytes received.
    EXPECT_EQ(catalogue["actions"][0]["slug"].asString(), "wave");
    EXPECT_EQ(size, catalogue["actions"][0]["size"].asUInt());
}

// A wrong key in the settings: the double answers 403, the operations their failure results.
TEST_P(LibraryOperationsTest, AWrongKeyIsRefused)
{
    // Set after the double has started, so the client signs with a key other than the one the
    // double checks against.
    ASSERT_TRUE(folder.setLibrary("SignKey", QStringLiteral("0123456789abcdef")));
    expectEveryOperationFails();
    const Json::Value requests = sim->requests();
    // One request for each of the seven operations: a refusal is not retried, and no operation
    // gives up before sending.
    ASSERT_EQ(requests.size(), 7u);
    for (const Json::Value& request : requests) {
        EXPECT_EQ(request["status"].asInt(), 403);
        EXPECT_EQ(request["signature"].asString(), "bad");
    }
}

// Runs each parameterized test twice and puts the scheme at the end of the test name, as in
// ListQueries/http.
INSTANTIATE_TEST_SUITE_P(Schemes, LibraryOperationsTest, ::testing::Values("http", "https"),
                         [](const auto& info) { return std::string(info.param); });

// The pool runs list queries several at a time with the manager's one CHttpOper.
TEST_F(LibraryServiceTest, QueriesRunSeveralAtATime)
{
    startSim();
    constexpr int kThreads = 4;
    // Sized before the threads start, so each thread writes only to its own slots and no lock is
    // needed.
    std::vector<std::vector<ActItemData>> actions(kThreads), apps(kThreads);
    int pages[kThreads] = {}, results[kThreads][2] = {};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            // With four threads this takes kinds 0 to 3, so the three different list paths are in
            // use at the same time.
            results[i][0] = QueryActionList(&oper, i % 5, 0, 1, 5, actions[i], pages[i]);
            results[i][1] = QueryAppList(&oper, -1, 1, 10, apps[i]);
        });
    // The results may be read only after all the threads have been joined.
    for (std::thread& t : threads)
        t.join();
    for (int i = 0; i < kThreads; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(results[i][0], 1);
        EXPECT_EQ(results[i][1], 1);
        EXPECT_EQ(actions[i].size(), 5u);
        // 12 actions at 5 a page make pages of 5, 5 and 2.
        EXPECT_EQ(pages[i], 3);
        EXPECT_EQ(apps[i].size(), 4u);
    }
    EXPECT_EQ(requestCount(), 2 * kThreads);
}

// Sort kinds without a path send nothing and give an empty page.
TEST_F(LibraryServiceTest, UnknownSortKindSendsNothing)
{
    // The double has to be running, or a request count of 0 would prove nothing.
    startSim();
    for (int kind : {5, -1, 100}) {
        SCOPED_TRACE(kind);
        std::vector<ActItemData> list;
        int pages = 7;
        EXPECT_EQ(QueryActionList(&oper, kind, 0, 1, 20, list, pages), 0);
        EXPECT_TRUE(list.empty());
        EXPECT_EQ(pages, 0);
    }
    EXPECT_EQ(requestCount(), 0);
}

// startSim is left out on purpose; a refused connection must give callers the same results as a
// 403.
TEST_F(LibraryServiceTest, NoServiceGivesTheFailureResults)
{
    // Nothing listens on the folder's host.
    expectEveryOperationFails();
}

// A list reply that is not JSON, or has nothing in it, is a failure (not an empty success).
TEST_F(LibraryServiceTest, UnusableListRepliesAreFailures)
{
    startSim();
    for (const char* mode : {"badjson", "empty", "json"}) {
        SCOPED_TRACE(mode);
        Json::Value more;
        // An empty object is valid JSON but holds no list, so this mode gets past the parser and
        // tests the check of the content.
        if (QLatin1String(mode) == QLatin1String("json")) more["body"] = Json::Value(Json::objectValue);
        // Each round queues one fault per path and sends one query to each, which uses them up;
        // nothing is left over for the plain query at the end.
        ASSERT_GE(sim->addFault(QString::fromLatin1("/") + kLibPathActionList, QLatin1String(mode), more), 0);
        ASSERT_GE(sim->addFault(QLatin1String(kLibPathAppList), QLatin1String(mode), more), 0);
        std::vector<ActItemData> list;
        int pages = 7;
        EXPECT_EQ(QueryActionList(&oper, 0, 0, 1, 20, list, pages), 0);
        EXPECT_EQ(pages, 0);
        EXPECT_EQ(QueryAppList(&oper, 1, 1, 10, list), 0);
        EXPECT_TRUE(list.empty());
    }
    // Without a fault the same queries go through.
    std::vector<ActItemData> list;
    int pages = 0;
    EXPECT_EQ(QueryActionList(&oper, 0, 0, 1, 20, list, pages), 1);
    EXPECT_EQ(list.size(), 12u);
}

// The peer's certificate must chain to [Web] CaFile: another authority's is no connection.
TEST_F(LibraryServiceTest, AnotherAuthoritysCertificateIsNoConnection)
{
    // Declared before certs so that the directory outlives the object that works in it.
    QTemporaryDir certDir;
    qor::testing::TestCertificates certs(certDir.path());
    ASSERT_TRUE(certs.makeAuthority("ca") && certs.makeAuthority("otherca")) << certs.error().toStdString();
    // Issued for the right address, so the only thing wrong with this certificate is the authority
    // behind it.
    ASSERT_TRUE(certs.makeServer("foreign", "otherca", "IP:" + host)) << certs.error().toStdString();
    ASSERT_TRUE(folder.setConfig(QStringLiteral("Web"), QStringLiteral("CaFile"), certs.file("ca.pem")));
    ASSERT_TRUE(folder.setLibrary("Scheme", QStringLiteral("https")));
    qor::testing::WebSimOptions options;
    options.certFile = certs.file("foreign.crt");
    options.keyFile = certs.file("foreign.key");
    startSim(options);
    expectEveryOperationFails();
    // The handshake fails before any HTTP is sent, whereas with a wrong key the double does
    // receive the requests and answers them.
    EXPECT_EQ(requestCount(), 0) << "no user id left the client";
}

} // namespace
