/*
 * Calls the user service functions against the local web double and checks both ends: the request
 * as the double received it, and the return value and session variables left in the client. The
 * fixture supplies the double, a settings folder and a clean account state, and its fixed clock
 * makes requestTime and requestKey predictable, so whole bodies can be compared. Misbehaving
 * replies are queued with addFault before the call that should meet them. Logins and logouts
 * change the globals g_sToken and g_nServiceUserId, so the big request tables set both again
 * before each call.
 */
#include "login_test_support.h"

#include "actionlib/web/service_settings.h"
#include "uibase/helpers.h"

#include <QCryptographicHash>

#include <functional>

namespace
{

using namespace logintest;

// fixedTime() written as year, month, day, hour, minute and second without separators: 5 March
// 2017, 09:07:03. The two must be changed together, or the key and every golden body stop
// matching.
const char kTime[] = "20170305090703";

// Works the key out independently of MakeRequestKey, so a change in the client's recipe shows up
// as a mismatch.
std::string expectedKey(const char* time)
{
    // The time comes before the key, as a digest depends on the order of its input. toHex() gives
    // lower case, so toUpper() is needed for the exact comparison; the 16 digest bytes become 32
    // characters.
    return QCryptographicHash::hash(QByteArray(time) + UserSignKey(), QCryptographicHash::Md5)
        .toHex()
        .toUpper()
        .toStdString();
}

// golden with {K} and {T} replaced by the fixed time's key and time.
std::string fill(std::string golden)
{
    // Only the first pair spells out its type; that is enough for the second to be written in
    // plain braces. Each search starts again at the beginning, which ends because neither value,
    // being hexadecimal or decimal digits, contains a mark.
    for (auto [mark, value] :
         {std::pair<std::string, std::string>{"{K}", expectedKey(kTime)}, {"{T}", kTime}})
        for (size_t at; (at = golden.find(mark)) != std::string::npos;)
            golden.replace(at, mark.size(), value);
    return golden;
}

// The members most bodies share, in their fixed order. There is no comma or brace at either end,
// so each golden text adds its own. Bodies that differ here, such as the e-mail login with its
// serviceVersion of 22, are written out in full instead.
const char kCommon[] = R"("appType":2,"serviceVersion":"","requestKey":"{K}","requestTime":"{T}")";

TEST(RequestKeyTest, IsTheUpperCaseDigestOfTheTimeFollowedByTheKey)
{
    // A plain TEST has no fixture, so this one sets the clock itself and starts no double.
    SetRequestClockForTesting(fixedTime);
    QString time, key;
    EXPECT_TRUE(MakeRequestKey(&time, &key));
    EXPECT_EQ(time, QLatin1String(kTime));
    EXPECT_EQ(key.toStdString(), expectedKey(kTime));
    // With an empty key on both sides the digests above would still agree, so this shows that a
    // key was really found.
    EXPECT_FALSE(UserSignKey().isEmpty());

    // Another second, another key.
    SetRequestClockForTesting([] { return fixedTime().addSecs(1); });
    QString later;
    MakeRequestKey(&time, &later);
    EXPECT_EQ(time, QLatin1String("20170305090704"));
    EXPECT_NE(later, key);
    // An empty function takes the test clock away again. No TearDown does it here, and the clock
    // would otherwise outlive this test.
    SetRequestClockForTesting({});
}

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class UserWebApiTest : public WithUserService
{
};

// Every request, its path, and its body byte for byte (member order and JSON types included).
TEST_F(UserWebApiTest, BodiesOfTheElevenRequests)
{
    // The SMS request names the chosen language; the shipped settings leave it to the first start.
    ASSERT_TRUE(folder.setConfig(QStringLiteral("Config"), QStringLiteral("Language"), QStringLiteral("1")));
    // The phone requests send this as countryCode, although the phone user names passed to them
    // already begin with the same 86.
    m_ZoneCode = QStringLiteral("86");
    int32_t id = -1;
    std::list<QString> names;
    const struct {
        const char* name;
        const char* path;
        // The functions take different arguments, so each row wraps its call in a lambda without
        // parameters. The lambdas hold id and names by reference, so both must be declared before
        // the table and outlive it.
        std::function<int()> call;
        std::string golden;
        // Success is not the same number everywhere: logins and registrations return 0, the
        // confirming requests return 1, and CheckUser returns the service's code. The logout
        // expects 0 as a refusal, because the double never issued the token "t0k".
        int result;
    } cases[] = {
        {"LoginByEmail", kUserPathLogin,
         [&] { return LoginByEmail(UserServiceUrl(kUserPathLogin), "demo@example.com", "demo123", &id); },
         R"({"userName":"demo@example.com","userPassword":"demo123","appType":2,"serviceVersion":22,)"
         R"("requestKey":"{K}","requestTime":"{T}"})",
         0},
        {"LoginByPhone", kUserPathLogin,
         [&] { return LoginByPhone(UserServiceUrl(kUserPathLogin), "8613800138000", "demo123", &id); },
         std::string(R"({"countryCode":"86","userName":"8613800138000","userPassword":"demo123",)") +
             kCommon + "}",
         0},
        {"RegisterByEmail", kUserPathRegister,
         [&] { return RegisterByEmail(UserServiceUrl(kUserPathRegister), "new@example.com", "abc123"); },
         std::string(R"({"userName":"new@example.com","type":1,"userPassword":"abc123",)") + kCommon + "}",
         0},
        {"RegisterByPhone", kUserPathRegister,
         [&] { return RegisterByPhone(UserServiceUrl(kUserPathRegister), "8613900139000", "abc123"); },
         std::string(R"({"countryCode":"86","userName":"8613900139000","type":2,"userPassword":"abc123",)") +
             kCommon + "}",
         0},
        {"LogoutUser (not a session of the double)", kUserPathLogout,
         [&] { return LogoutUser(UserServiceUrl(kUserPathLogout)); },
         std::string(R"({"userId":42,"token":"t0k",)") + kCommon + "}", 0},
        {"SendResetMail", kUserPathResetMail,
         [&] { return SendResetMail(UserServiceUrl(kUserPathResetMail), "demo@example.com"); },
         std::string(R"({"userEmail":"demo@example.com",)") + kCommon + "}", 1},
        {"GetSmsCode", kUserPathSmsCode,
         [&] { return GetSmsCode(UserServiceUrl(kUserPathSmsCode), "8613800138000"); },
         R"({"code":"8613800138000","appType":2,"serviceVersion":"","systemLanguage":"CN",)"
         R"("requestKey":"{K}","requestTime":"{T}"})",
         1},
        {"VerifySms", kUserPathVerifySms,
         [&] { return VerifySms(UserServiceUrl(kUserPathVerifySms), "8613800138000", "123456"); },
         std::string(R"({"phoneNumber":"8613800138000","code":"123456",)") + kCommon + "}", 1},
        {"ResetPasswordByPhone", kUserPathResetByPhone,
         [&] {
             // Here the code travels behind the common members, unlike in VerifySms, which is why
             // this golden text goes on after kCommon.
             return ResetPasswordByPhone(UserServiceUrl(kUserPathResetByPhone), "8613800138000", "new123",
                                         "123456");
         },
         std::string(R"({"userPhone":"8613800138000","type":2,"userPassword":"new123",)") + kCommon +
             R"(,"code":"123456"})",
         1},
        {"CheckUser name", kUserPathCheck,
         [&] { return CheckUser(UserServiceUrl(kUserPathCheck), "nobody", kCheckUserName); },
         std::string(R"({"userName":"nobody",)") + kCommon + "}", kUserCodeFree},
        {"CheckUser e-mail", kUserPathCheck,
         [&] { return CheckUser(UserServiceUrl(kUserPathCheck), "demo@example.com", kCheckUserEmail); },
         std::string(R"({"userEmail":"demo@example.com",)") + kCommon + "}", kUserCodeExists},
        {"CheckUser phone", kUserPathCheck,
         [&] { return CheckUser(UserServiceUrl(kUserPathCheck), "8613800138000", kCheckUserPhone); },
         std::string(R"({"userPhone":"8613800138000",)") + kCommon + "}", kUserCodeExists},
        {"QueryActionNamesById", kUserPathActionNames,
         [&] { return QueryActionNamesById(UserServiceUrl(kUserPathActionNames), "101,102", "EN", names); },
         R"({"token":"t0k","userId":"42","actionOriginalIds":"101,102","appType":2,"requestKey":"{K}",)"
         R"("requestTime":"{T}","serviceVersion":"V1.0","systemLanguage":"EN"})",
         1},
    };
    // One double serves the whole table, so a row can leave state behind for later ones. Keep the
    // phone login with "demo123" ahead of the reset that sends "new123" for the same phone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A login that succeeds replaces both values, so they are set again for each row. The
        // logout sends the id as the number 42, the action name query as the text "42".
        g_sToken = QStringLiteral("t0k");
        g_nServiceUserId = 42;
        EXPECT_EQ(c.call(), c.result);
        const Json::Value sent = sim->lastRequest();
        EXPECT_EQ(sent["path"].asString(), c.path);
        EXPECT_EQ(sent["signature"].asString(), "ok");
        // Compares raw bytes, since parsed JSON would hide a changed member order.
        EXPECT_EQ(lastBody(), fill(c.golden));
    }
    // Only the last row fills the list; its two ids, 101 and 102, come back as two names.
    EXPECT_EQ(names, (std::list<QString>{QStringLiteral("Wave hello"), QStringLiteral("Bow")}));
}

TEST_F(UserWebApiTest, SmsCodeLanguageFollowsTheLanguageSetting)
{
    // Only 1 and 2 have a text. Other values, here 3 and 0, send an empty one, and the request
    // still succeeds.
    const struct {
        int language;
        const char* text;
    } cases[] = {{1, "CN"}, {2, "EN"}, {3, ""}, {0, ""}};
    for (const auto& c : cases) {
        // The setting changes between calls in the same process and the next request must show it,
        // so the language may not be kept from an earlier call.
        ASSERT_TRUE(WriteIniInt(QStringLiteral("Config"), QStringLiteral("Language"), c.language,
                                folder.configIni()));
        EXPECT_EQ(GetSmsCode(UserServiceUrl(kUserPathSmsCode), "8613800138000"), 1);
        EXPECT_EQ(sim->lastRequest()["json"]["systemLanguage"].asString(), c.text) << c.language;
    }
}

TEST_F(UserWebApiTest, CheckUserOfAnUnknownTypeSendsAnEmptyBody)
{
    // The unknown type is not stopped in the client: the request still reaches the double, and the
    // caller gets the unreadable result instead of a code.
    EXPECT_EQ(CheckUser(UserServiceUrl(kUserPathCheck), "demo@example.com", 3), kUserUnreadable);
    const Json::Value sent = sim->lastRequest();
    EXPECT_EQ(sent["path"].asString(), kUserPathCheck);
    EXPECT_EQ(sent["body_base64"].asString(), "");
}

// Quotation mark, reverse solidus, a tab, a control character and Chinese go out escaped in
// UTF-8, arrive as typed, and the account made with them takes the same password at login.
TEST_F(UserWebApiTest, PasswordTextsArriveExactInUtf8)
{
    // The \x01 escape ends here only because the next character is not a hexadecimal digit. A
    // digit or a letter from a to f in that place would become part of the escape.
    const QString password = QString::fromUtf8("a\"b\\c\td\x01密码");
    // The request function does not apply the password rule: this text has characters
    // CheckPasswordRule refuses, yet it is sent and accepted.
    ASSERT_EQ(RegisterByEmail(UserServiceUrl(kUserPathRegister), "escape@example.com", password), 0);
    const Json::Value sent = sim->lastRequest();
    EXPECT_TRUE(sent["body_utf8"].asBool());
    EXPECT_EQ(sent["json"]["userPassword"].asString(), password.toStdString());
    EXPECT_NE(lastBody().find("\"userPassword\":\"a\\\"b\\\\c\\td\\u0001密码\""), std::string::npos)
        << lastBody();

    int32_t id = 0;
    EXPECT_EQ(LoginByEmail(UserServiceUrl(kUserPathLogin), "escape@example.com", password, &id), 0);
    EXPECT_GT(id, 0);
}

// Each misbehaviour against every request: the account operations, CheckUser and the others
// each read it their own way.
TEST_F(UserWebApiTest, ResultsOfEveryRequestOnMisbehaviour)
{
    m_ZoneCode = QStringLiteral("86");
    std::list<QString> names;
    int32_t id = 0;
    // Chooses the column of expected results. Account requests tell no usable reply (1) from an
    // unreadable one (-1), CheckUser gives -1 for both, and the confirming requests turn every
    // failure into 0.
    enum Group { Account, Check, Confirm };
    const struct {
        const char* name;
        const char* path;
        Group group;
        // Takes the full address, so the same call can go to the double or to the port where
        // nothing listens.
        std::function<int(const QString&)> call;
    } requests[] = {
        {"LoginByEmail", kUserPathLogin, Account,
         [&](const QString& u) { return LoginByEmail(u, "a@b.c", "abc123", &id); }},
        {"LoginByPhone", kUserPathLogin, Account,
         [&](const QString& u) { return LoginByPhone(u, "8613800138000", "abc123", &id); }},
        {"RegisterByEmail", kUserPathRegister, Account,
         [&](const QString& u) { return RegisterByEmail(u, "a@b.c", "abc123"); }},
        {"RegisterByPhone", kUserPathRegister, Account,
         [&](const QString& u) { return RegisterByPhone(u, "8613800138000", "abc123"); }},
        {"CheckUser", kUserPathCheck, Check,
         [&](const QString& u) { return CheckUser(u, "a@b.c", kCheckUserEmail); }},
        {"LogoutUser", kUserPathLogout, Confirm, [&](const QString& u) { return LogoutUser(u); }},
        {"SendResetMail", kUserPathResetMail, Confirm,
         [&](const QString& u) { return SendResetMail(u, "a@b.c"); }},
        {"ResetPasswordByPhone", kUserPathResetByPhone, Confirm,
         [&](const QString& u) { return ResetPasswordByPhone(u, "8613800138000", "abc123", "1"); }},
        {"GetSmsCode", kUserPathSmsCode, Confirm,
         [&](const QString& u) { return GetSmsCode(u, "8613800138000"); }},
        {"VerifySms", kUserPathVerifySms, Confirm,
         [&](const QString& u) { return VerifySms(u, "8613800138000", "1"); }},
        {"QueryActionNamesById", kUserPathActionNames, Confirm,
         [&](const QString& u) { return QueryActionNamesById(u, "101", "", names); }},
    };
    // Where a reply carries a code, the account and check columns mostly agree. They part at info
    // "0": an account request must not return 0, which would read as success, so it gives -1,
    // while CheckUser passes the 0 on. In " 1001x" the leading space is skipped and reading stops
    // at the x, which leaves 1001.
    const struct {
        const char* name;
        const char* mode; // null: nothing listens
        const char* body; // of "json" and "status"
        int account, check, confirm;
    } faults[] = {
        {"no listener", nullptr, nullptr, 1, -1, 0},
        {"status 500", "status", nullptr, 1, -1, 0},
        {"empty body", "empty", nullptr, 1, -1, 0},
        {"not JSON", "json", "xyz", -1, -1, 0},
        {"cut short", "badjson", nullptr, -1, -1, 0},
        {"an array", "json", "[]", -1, -1, 0},
        {"an object without members", "json", "{}", -1, -1, 0},
        {"refusal", "json", R"({"status":false,"info":"1001"})", 1001, 1001, 0},
        {"refusal by number", "json", R"({"status":0,"info":"1002"})", 1002, 1002, 0},
        {"mended: status as the text false", "json", R"({"status":"false","info":"1001"})", 1001, 1001, 0},
        {"info as a number", "json", R"({"status":false,"info":1003})", 1003, 1003, 0},
        {"info with a tail, as atoi reads it", "json", R"({"status":null,"info":" 1001x"})", 1001, 1001, 0},
        {"mended: a refusal without info", "json", R"({"status":false})", -1, -1, 0},
        {"mended: a refusal with info 0", "json", R"({"status":false,"info":"0"})", -1, 0, 0},
        {"exists, refused", "json", R"({"status":false,"info":"1111"})", 1111, 1111, 0},
    };
    const QString dead = QStringLiteral("http://127.0.0.1:1"); // nothing listens there
    // Runs all 15 faults against all 11 requests, 165 calls in total.
    for (const auto& f : faults) {
        for (const auto& r : requests) {
            SCOPED_TRACE(std::string(f.name) + " / " + r.name);
            g_sToken = QStringLiteral("t0k");
            g_nServiceUserId = 7;
            QString url = (f.mode ? sim->userServer() : dead) + QLatin1String(r.path);
            // The row without a listener never reaches the double, so nothing is queued for it.
            if (f.mode) {
                Json::Value more(Json::objectValue);
                if (f.body) more["body"] = f.body;
                // A fault that was not accepted would let the double answer normally and make the
                // results below meaningless, so the test stops here.
                ASSERT_GT(sim->addFault(QLatin1String(r.path), QLatin1String(f.mode), more), 0);
            }
            const int expected = r.group == Account ? f.account : r.group == Check ? f.check : f.confirm;
            EXPECT_EQ(r.call(url), expected);
            // A failure changes no session state; the logins hand back the id they keep.
            EXPECT_EQ(g_sToken, QStringLiteral("t0k"));
            EXPECT_EQ(g_nServiceUserId, 7);
            // The string_view makes this compare the text of the paths; two plain char pointers
            // would compare addresses.
            if (std::string_view(r.path) == kUserPathLogin) {
                EXPECT_EQ(id, 7);
            }
            // Several requests share a path, such as the two logins, so a fault left over could
            // spoil the reply of the next row.
            sim->clearFaults();
        }
    }
    // The list is shared by the whole run, so this one check covers every fault: a failed query
    // adds no names.
    EXPECT_TRUE(names.empty());
}

TEST_F(UserWebApiTest, CheckUserTakesInfoWhateverTheStatus)
{
    // The replies differ only in status and must give the same code. An account operation would
    // return 0 for the first, because there a true status settles the result.
    const char* replies[] = {R"({"status":true,"info":"1111"})", R"({"status":false,"info":"1111"})"};
    for (const char* reply : replies) {
        Json::Value more(Json::objectValue);
        more["body"] = reply;
        sim->addFault(QLatin1String(kUserPathCheck), QStringLiteral("json"), more);
        EXPECT_EQ(CheckUser(UserServiceUrl(kUserPathCheck), "demo@example.com", kCheckUserEmail), 1111)
            << reply;
    }
}

// A login the service confirms without a session to keep is not a login: nothing changes.
TEST_F(UserWebApiTest, LoginConfirmedWithoutTokenOrIdIsUnreadable)
{
    // In turn: no models, an empty list, an object in place of the list, no token, an id written
    // as text, and a token written as a number. The types are taken strictly, so "5" is no id.
    const char* replies[] = {
        R"({"status":true,"info":"0000"})",
        R"({"status":true,"models":[]})",
        R"({"status":true,"models":{"token":"x","userId":5}})",
        R"({"status":true,"models":[{"userId":5}]})",
        R"({"status":true,"models":[{"token":"x","userId":"5"}]})",
        R"({"status":true,"models":[{"token":5,"userId":5}]})",
    };
    for (const char* reply : replies) {
        Json::Value more(Json::objectValue);
        more["body"] = reply;
        sim->addFault(QLatin1String(kUserPathLogin), QStringLiteral("json"), more);
        // Starts at -1 so that the 0 checked below must have been written by the call: a failed
        // login hands back the id in g_nServiceUserId, which the fixture set to 0.
        int32_t id = -1;
        EXPECT_EQ(LoginByEmail(UserServiceUrl(kUserPathLogin), "demo@example.com", "demo123", &id), -1)
            << reply;
        EXPECT_EQ(id, 0);
        EXPECT_TRUE(g_sToken.isEmpty());
    }
    // A long token is kept up to 511 characters.
    Json::Value more(Json::objectValue);
    // The 600 characters are more than is kept. The login must still succeed, with the token cut
    // to its first 511 characters instead of being refused.
    more["body"] = R"({"status":1,"models":[{"token":")" + std::string(600, 'k') + R"(","userId":9}]})";
    sim->addFault(QLatin1String(kUserPathLogin), QStringLiteral("json"), more);
    int32_t id = 0;
    EXPECT_EQ(LoginByEmail(UserServiceUrl(kUserPathLogin), "demo@example.com", "demo123", &id), 0);
    EXPECT_EQ(id, 9);
    EXPECT_EQ(g_sToken, QString(511, QLatin1Char('k')));
}

// "status" as the service may write it: a text reads as its word ("false" and "0" refuse, any
// other non-empty text confirms), a non-empty array or object confirms, null refuses.
TEST_F(UserWebApiTest, MendedStatusAsATextReadsAsItsWord)
{
    // The status is pasted into the reply as it stands, so the row with inner quotation marks
    // sends the JSON text "true" and the one without them sends the JSON value true. "FALSE" shows
    // that case is ignored.
    const struct {
        const char* status; // the JSON value
        bool confirms;
    } cases[] = {
        {R"("true")", true},   {R"("1")", true},      {R"("yes")", true}, {R"("ok")", true},
        {R"("false")", false}, {R"("FALSE")", false}, {R"("0")", false},  {R"("")", false},
        {"[1]", true},         {R"({"a":1})", true},  {"[]", false},      {"{}", false},
        {"null", false},       {"true", true},        {"1", true},        {"0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        Json::Value more(Json::objectValue);
        // Every reply carries 1003, also the confirming ones, so a confirmed registration has to
        // ignore info and return 0.
        more["body"] = std::string(R"({"status":)") + c.status + R"(,"info":"1003"})";
        ASSERT_GT(sim->addFault(QLatin1String(kUserPathRegister), QStringLiteral("json"), more), 0);
        EXPECT_EQ(RegisterByEmail(UserServiceUrl(kUserPathRegister), "a@b.c", "abc123"),
                  c.confirms ? 0 : 1003);
        // The same reply goes to a confirming request to show that both kinds read status alike,
        // though their numbers run opposite ways: confirmed is 0 for the registration and 1 here.
        ASSERT_GT(sim->addFault(QLatin1String(kUserPathResetMail), QStringLiteral("json"), more), 0);
        EXPECT_EQ(SendResetMail(UserServiceUrl(kUserPathResetMail), "a@b.c"), c.confirms ? 1 : 0);
    }
}

// The whole account round against a service that writes every "status" as a text, in both forms.
TEST_F(UserWebApiTest, MendedLoginAndLogoutWithTextStatuses)
{
    for (const char* form : {"words", "digits"}) {
        SCOPED_TRACE(form);
        Json::Value rule(Json::objectValue);
        rule["form"] = form;
        // The star covers every path, and the -1 lets the rule outlast a single request: it is
        // still in force at the fourth one, the successful login below.
        ASSERT_GT(sim->addFault(QStringLiteral("*"), QStringLiteral("textstatus"), rule, -1), 0);
        int32_t id = 0;
        // Refusals stay refusals, with their codes.
        EXPECT_EQ(LoginByEmail(UserServiceUrl(kUserPathLogin), "demo@example.com", "wrong1", &id), 1002);
        EXPECT_EQ(LoginByEmail(UserServiceUrl(kUserPathLogin), "nobody@example.com", "demo123", &id), 1001);
        // Both logins were refused, so no token may be there. In the second round this also relies
        // on the logout that ended the first.
        EXPECT_TRUE(g_sToken.isEmpty());
        EXPECT_EQ(RegisterByEmail(UserServiceUrl(kUserPathRegister), "demo@example.com", "demo123"), 1003);
        // A confirmed login keeps its session, and the logout ends it.
        EXPECT_EQ(LoginByEmail(UserServiceUrl(kUserPathLogin), "demo@example.com", "demo123", &id), 0);
        EXPECT_EQ(id, 42);
        EXPECT_FALSE(g_sToken.isEmpty());
        // Shows that the reply to this login really was rewritten; with ordinary true and false
        // values the test would pass without proving anything about texts.
        EXPECT_EQ(sim->lastRequest()["fault"].asString(), "textstatus");
        EXPECT_EQ(LogoutUser(UserServiceUrl(kUserPathLogout)), 1);
        EXPECT_TRUE(g_sToken.isEmpty());
        EXPECT_EQ(g_nServiceUserId, 0);
        // A second logout has no session to end: refused.
        EXPECT_EQ(LogoutUser(UserServiceUrl(kUserPathLogout)), 0);
        // The rule does not end by itself within the round, so it is removed before the next form
        // is added.
        sim->clearFaults();
    }
}

} // namespace
