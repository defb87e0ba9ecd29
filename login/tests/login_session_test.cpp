// The session a login leaves, the dialog-free operations of the login object, and https.
#include "login_test_support.h"

#include "actionlib/web/web_worker.h"
#include "login/login_base.h"
#include "tools/websim/test_certificates.h"

#include <QTest>
#include <QTimer>

namespace
{

using namespace logintest;

// The login object's dialog-free half, as the login dialog will carry it.
class LoginObject : public CLoginBase
{
public:
    bool ShowLoginDlg(QWidget*, ILoginEvent*) override { return false; }
    void Release() override {}
    QWidget* GetDialogWnd() override { return nullptr; }
    void setLanguage(int language) { m_nLanguage = language; }
};

class LoginSessionTest : public WithUserService
{
protected:
    // A login as the dialog records it.
    int loginDemo(const char* password = "demo123")
    {
        int32_t id = -1;
        const int result = LoginByEmail(UserServiceUrl(kUserPathLogin), "demo@example.com", password, &id);
        lastId = id;
        if (result == 0)
            g_userinfo = {id, QStringLiteral("demo@example.com"), QString::fromUtf8(password), 1};
        return result;
    }

    // A logout as the main program asks for it: sent at once, its answer taken afterwards.
    void logout()
    {
        EXPECT_EQ(login.Logout(), 1);
        ASSERT_TRUE(QTest::qWaitFor([] { return qor::web::RunningWebRequests() == 0; }, 30000));
    }

    LoginObject login;
    int32_t lastId = 0;
};

TEST_F(LoginSessionTest, LoginLogoutAndASecondLogout)
{
    EXPECT_EQ(g_userinfo.bLogin, 0);
    EXPECT_EQ(g_userinfo.nUserId, 0);

    ASSERT_EQ(loginDemo(), 0);
    EXPECT_EQ(lastId, 42);
    EXPECT_EQ(g_nServiceUserId, 42);
    const QString token = g_sToken;
    EXPECT_EQ(token.size(), 32); // the double's tokens
    EXPECT_EQ(login.GetUserName(), QStringLiteral("demo@example.com"));
    EXPECT_EQ(login.GetUserPassword(), QStringLiteral("demo123"));

    // A failed login keeps the session and hands back its id.
    EXPECT_EQ(loginDemo("wrong1"), 1002);
    EXPECT_EQ(lastId, 42);
    EXPECT_EQ(g_sToken, token);

    // Neither presence operation does anything.
    const int before = requestCount();
    login.ShowRobotList();
    login.SetRobotPresence(kRobotPresenceBusy, "1001@robot.localhost");
    EXPECT_EQ(requestCount(), before);

    logout();
    Json::Value sent = sim->lastRequest()["json"];
    EXPECT_EQ(sent["userId"], Json::Value(42));
    EXPECT_EQ(sent["token"].asString(), token.toStdString());
    EXPECT_TRUE(g_sToken.isEmpty());
    EXPECT_EQ(g_nServiceUserId, 0);
    // Mended: the record no longer claims the login or keeps the password.
    EXPECT_EQ(g_userinfo.bLogin, 0);
    EXPECT_TRUE(g_userinfo.sPassword.isEmpty());
    EXPECT_EQ(g_userinfo.sUserName, QStringLiteral("demo@example.com"));

    // A second logout sends no session, and the double refuses it.
    logout();
    EXPECT_EQ(sim->lastRequest()["status"].asInt(), 200);
    sent = sim->lastRequest()["json"];
    EXPECT_EQ(sent["userId"], Json::Value(0));
    EXPECT_EQ(sent["token"].asString(), "");
}

TEST_F(LoginSessionTest, AFailedLogoutKeepsSessionAndUser)
{
    ASSERT_EQ(loginDemo(), 0);
    const QString token = g_sToken;
    // The double ends a session even when it spoils the reply: no service answers here.
    const QString server = g_sServer;
    g_sServer = QStringLiteral("http://127.0.0.1:1");
    logout();
    g_sServer = server;
    EXPECT_EQ(g_sToken, token);
    EXPECT_EQ(g_nServiceUserId, 42);
    EXPECT_EQ(g_userinfo.bLogin, 1);
    EXPECT_EQ(g_userinfo.sPassword, QStringLiteral("demo123"));
    // The session still ends properly afterwards.
    logout();
    EXPECT_TRUE(g_sToken.isEmpty());
    EXPECT_EQ(g_userinfo.bLogin, 0);
}

// The logout's request runs on a worker: the thread that asked goes on at once and keeps
// handling its events, and the answer still ends the login there.
TEST_F(LoginSessionTest, ALogoutLeavesTheThreadFreeWhileTheServiceIsSlow)
{
    ASSERT_EQ(loginDemo(), 0);
    const int held = sim->addFault(QLatin1String(kUserPathLogout), QStringLiteral("hold"));
    ASSERT_GT(held, 0);
    EXPECT_EQ(login.Logout(), 1);
    bool timerFired = false;
    QTimer::singleShot(0, [&] { timerFired = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return timerFired && requestCount() == 2; }, 30000));
    EXPECT_EQ(g_userinfo.bLogin, 1); // not confirmed yet
    EXPECT_EQ(qor::web::RunningWebRequests(), 1);
    ASSERT_TRUE(sim->releaseFault(held));
    ASSERT_TRUE(QTest::qWaitFor([] { return qor::web::RunningWebRequests() == 0; }, 30000));
    EXPECT_EQ(g_userinfo.bLogin, 0);
    EXPECT_TRUE(g_sToken.isEmpty());
}

// A logout confirmed after another login ends neither that login's record nor its session.
TEST_F(LoginSessionTest, ALateLogoutLeavesTheNextLoginAlone)
{
    ASSERT_EQ(loginDemo(), 0);
    const int held = sim->addFault(QLatin1String(kUserPathLogout), QStringLiteral("hold"));
    EXPECT_EQ(login.Logout(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return requestCount() == 2; }, 30000));
    ASSERT_TRUE(sim->addUser(QStringLiteral("other@example.com"), QStringLiteral("other123")));
    int32_t id = 0;
    ASSERT_EQ(LoginByEmail(UserServiceUrl(kUserPathLogin), "other@example.com", "other123", &id), 0);
    g_userinfo = {id, QStringLiteral("other@example.com"), QStringLiteral("other123"), 1};
    const QString token = g_sToken;
    ASSERT_TRUE(sim->releaseFault(held));
    ASSERT_TRUE(QTest::qWaitFor([] { return qor::web::RunningWebRequests() == 0; }, 30000));
    EXPECT_EQ(g_sToken, token);
    EXPECT_EQ(g_nServiceUserId, id);
    EXPECT_EQ(g_userinfo.bLogin, 1);
    EXPECT_EQ(g_userinfo.sPassword, QStringLiteral("other123"));
}

TEST_F(LoginSessionTest, QueryActionNamesSendsTheNumericEntries)
{
    // The service's names for 12 and 7, as a reply of its own.
    Json::Value more(Json::objectValue);
    more["body"] = R"({"status":true,"models":[{"actionName":"Twelve"},{"actionName":"Seven"}]})";
    sim->addFault(QLatin1String(kUserPathActionNames), QStringLiteral("json"), more);
    std::list<QString> names;
    login.QueryActionNames({QStringLiteral("12"), QStringLiteral("ab"), QStringLiteral("7")}, names);
    Json::Value sent = sim->lastRequest()["json"];
    EXPECT_EQ(sent["actionOriginalIds"].asString(), "12,7");
    EXPECT_EQ(sent["systemLanguage"].asString(), ""); // the dialog has not read a language yet
    EXPECT_EQ(names, (std::list<QString>{"ab", "Twelve", "Seven"}));

    // A model without a name ends the list.
    more["body"] = R"({"status":true,"models":[{"actionName":"One"},{"actionId":2},{"actionName":"Three"}]})";
    sim->addFault(QLatin1String(kUserPathActionNames), QStringLiteral("json"), more);
    names.clear();
    login.QueryActionNames({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}, names);
    EXPECT_EQ(names, std::list<QString>{"One"});

    // The double's own names, in the language of the login object, in reply order; nothing
    // numeric still sends an (empty) list.
    login.setLanguage(1);
    names.clear();
    login.QueryActionNames({QStringLiteral("103"), QStringLiteral("x1"), QStringLiteral("101"), QString()},
                           names);
    sent = sim->lastRequest()["json"];
    EXPECT_EQ(sent["actionOriginalIds"].asString(), "103,101");
    EXPECT_EQ(sent["systemLanguage"].asString(), "CN");
    EXPECT_EQ(names,
              (std::list<QString>{"x1", "", QString::fromUtf8("俯卧撑"), QString::fromUtf8("挥手问好")}));

    login.setLanguage(2);
    names.clear();
    login.QueryActionNames({QStringLiteral("ab")}, names);
    sent = sim->lastRequest()["json"];
    EXPECT_EQ(sent["actionOriginalIds"].asString(), "");
    EXPECT_EQ(sent["systemLanguage"].asString(), "EN");
    EXPECT_EQ(names, std::list<QString>{"ab"});
}

// The double speaks https with a certificate made for this run; the client trusts only the
// authority of [Web] CaFile.
class LoginHttpsTest : public LoginSessionTest
{
protected:
    void SetUp() override
    {
        resetAccountState();
        SetRequestClockForTesting(fixedTime);
        ASSERT_TRUE(certs.makeAuthority("ca") && certs.makeAuthority("otherca"))
            << certs.error().toStdString();
        ASSERT_TRUE(certs.makeServer("good", "ca", "IP:127.0.0.1")) << certs.error().toStdString();
        ASSERT_TRUE(certs.makeServer("foreign", "otherca", "IP:127.0.0.1")) << certs.error().toStdString();
        ASSERT_TRUE(certs.makeServer("elsewhere", "ca", "DNS:service.example"))
            << certs.error().toStdString();
        ASSERT_TRUE(folder.setConfig(QStringLiteral("Web"), QStringLiteral("CaFile"), certs.file("ca.pem")));
    }
    void startWith(const QString& name)
    {
        qor::testing::WebSimOptions options;
        options.certFile = certs.file(name + ".crt");
        options.keyFile = certs.file(name + ".key");
        startSim(options);
    }

    QTemporaryDir certDir;
    qor::testing::TestCertificates certs{certDir.path()};
};

TEST_F(LoginHttpsTest, ALoginGoesThroughWithTheAuthorityOfTheSettings)
{
    startWith("good");
    ASSERT_TRUE(g_sServer.startsWith(QLatin1String("https://")));
    EXPECT_EQ(loginDemo(), 0);
    EXPECT_EQ(lastId, 42);
    EXPECT_EQ(sim->lastRequest()["signature"].asString(), "ok");
    EXPECT_EQ(login.Logout(), 1);

    // A relative path names a file beside Config.ini.
    ASSERT_TRUE(QFile::copy(certs.file("ca.pem"), folder.path("Robot/webca.pem")));
    ASSERT_TRUE(
        folder.setConfig(QStringLiteral("Web"), QStringLiteral("CaFile"), QStringLiteral("webca.pem")));
    EXPECT_EQ(loginDemo(), 0);
}

TEST_F(LoginHttpsTest, AnotherAuthorityOrAnotherHostIsLikeNoListener)
{
    for (const char* name : {"foreign", "elsewhere"}) {
        SCOPED_TRACE(name);
        startWith(QLatin1String(name));
        EXPECT_EQ(loginDemo(), 1);
        EXPECT_EQ(requestCount(), 0); // no password left the client
        EXPECT_TRUE(g_sToken.isEmpty());
    }
}

TEST_F(LoginHttpsTest, PlainHttpStillWorksBesideTheSetting)
{
    startSim();
    ASSERT_TRUE(g_sServer.startsWith(QLatin1String("http://")));
    EXPECT_EQ(loginDemo(), 0);
}

} // namespace
