// The library service's requests without the service: signed members, bodies byte for byte,
// paths and addresses from the settings, and the item record's identity.
#include "library_test_support.h"

#include "actionlib/web/version_info.h"
#include "common/actionlib.h"

#include <QRegularExpression>

#include <json/reader.h>

#include <functional>
#include <memory>

// The version resource of this test program: the library signs with its FileVersion.
QOR_VERSION_RESOURCE("\\VarFileInfo\\Translation=080404b0\n"
                     "\\StringFileInfo\\080404b0\\FileVersion=3.1.0.41\n");

namespace
{

using namespace libtest;

// Also written through the settings file further down, so its punctuation must come back from
// there unchanged for that test's digest to match.
const QByteArray kKey = "Ab3#Cd5!Ef7@Gh9$";

// Passes in the time, key and version, so the tests built on it need neither a settings folder nor
// a fixed clock.
LibraryRequestStamp stamp(const QString& version = QStringLiteral("V"))
{
    return MakeLibraryRequestStamp(fixedTime(), kKey, version);
}

// Only the key is handed to fill; {T} has to come out as the fixed time for the bodies to match.
// The text has no braces and no trailing comma because the callers add them.
std::string common()
{
    return fill(R"("appType":"2","serviceVersion":"V","requestKey":"{K}","requestTime":"{T}")",
                expectedKey(kKey));
}

TEST(LibraryStampTest, TheKeyIsTheDigestOfTheSigningKeyFollowedByTheTime)
{
    const LibraryRequestStamp s = stamp();
    EXPECT_EQ(s.time.toStdString(), kFixedTime);
    EXPECT_EQ(s.key.toStdString(), expectedKey(kKey));
    // An MD5 digest is 16 bytes, so its hex form has 32 digits.
    EXPECT_EQ(s.key.size(), 32);
    EXPECT_EQ(s.version, QLatin1String("V"));

    // The same second (another millisecond) signs alike; the next second does not.
    EXPECT_EQ(MakeLibraryRequestStamp(fixedTime().addMSecs(999), kKey, {}).key, s.key);
    // The time is cut to whole seconds, 20240102030405 becoming 20240102030406 here, and the
    // digest changes with it.
    const LibraryRequestStamp later = MakeLibraryRequestStamp(fixedTime().addSecs(1), kKey, {});
    EXPECT_EQ(later.time, QLatin1String("20240102030406"));
    EXPECT_EQ(later.key.toStdString(), expectedKey(kKey, "20240102030406"));
    // The order is key then time: the other order gives another key.
    EXPECT_NE(s.key.toStdString(),
              QCryptographicHash::hash(QByteArray(kFixedTime) + kKey, QCryptographicHash::Md5)
                  .toHex()
                  .toUpper()
                  .toStdString());
}

// The bare member list lets a body builder append its own members after a comma, or close it at
// once as the download body does.
TEST(LibraryStampTest, HeaderIsTheFourCommonMembersWithoutBraces)
{
    EXPECT_EQ(GetRequestHeader(stamp()), common());
}

// Each body byte for byte; members left out take their commas with them.
TEST(LibraryBodyTest, BodiesOfEveryRequest)
{
    const LibraryRequestStamp s = stamp();
    // "No value" differs between the builders: an action list drops type 0 but sends -1, while an
    // app list drops -1 but sends 0. A page size or action id of -1 is dropped, yet user id 0 is
    // sent. Numbers travel as JSON strings. The flag of CollectBody decides whether collectType is
    // added, which a find does without.
    const struct {
        const char* name;
        std::function<std::string()> body;
        std::string members; // after the common ones
    } cases[] = {
        {"action list, no type", [&] { return ActionListBody(s, 0, 1, 20); },
         R"("page":"1","pageSize":"20")"},
        {"action list, music", [&] { return ActionListBody(s, 2, 3, 10); },
         R"("actionType":"2","page":"3","pageSize":"10")"},
        {"action list, type -1 is sent", [&] { return ActionListBody(s, -1, 1, 10); },
         R"("actionType":"-1","page":"1","pageSize":"10")"},
        {"action list, no size", [&] { return ActionListBody(s, 0, 2, -1); }, R"("page":"2")"},
        {"action list, story without size", [&] { return ActionListBody(s, 3, 1, -1); },
         R"("actionType":"3","page":"1")"},
        {"app list, no type", [&] { return AppListBody(s, -1, 1, 10); }, R"("page":"1","pageSize":"10")"},
        {"app list, type 0 is sent", [&] { return AppListBody(s, 0, 1, 10); },
         R"("actionType":"0","page":"1","pageSize":"10")"},
        {"app list, no size", [&] { return AppListBody(s, 2, 4, -1); }, R"("actionType":"2","page":"4")"},
        {"detail", [&] { return ActionDetailBody(s, 101, 42); }, R"("actionId":"101","userId":"42")"},
        {"detail, no id", [&] { return ActionDetailBody(s, -1, 42); }, R"("userId":"42")"},
        {"praise", [&] { return PraiseBody(s, 101, 42); },
         R"("praiseObjectId":"101","praiseUserId":"42","praiseType":"1")"},
        {"add or cancel", [&] { return CollectBody(s, true, 101, 0); },
         R"("collectRelationId":"101","collectUserId":"0","collectType":"1")"},
        {"add or cancel, no id", [&] { return CollectBody(s, true, -1, 43); },
         R"("collectUserId":"43","collectType":"1")"},
        {"find", [&] { return CollectBody(s, false, 101, 42); },
         R"("collectRelationId":"101","collectUserId":"42")"},
        {"find, no id", [&] { return CollectBody(s, false, -1, 42); }, R"("collectUserId":"42")"},
    };
    // The builders are held as functions, so each one runs here under its own trace name and not
    // while the table is being filled.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string body = c.body();
        // For "detail, no id" this gives the opening brace, the four common members, a comma,
        // "userId":"42" and the closing brace.
        EXPECT_EQ(body, "{" + common() + "," + c.members + "}");
        Json::Value parsed;
        std::string errors;
        std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
        // Parsing guards the table itself: a stray comma typed into both the expected text and the
        // builder would still compare equal above.
        EXPECT_TRUE(reader->parse(body.data(), body.data() + body.size(), &parsed, &errors)) << errors;
    }
}

// Quotation marks, reverse solidi and control characters are escaped; the value comes back.
TEST(LibraryBodyTest, ValuesAreEscapedAndRoundTrip)
{
    // Mixes a quotation mark, a backslash, the control character U+0001 and non-ASCII text, so
    // that one value covers each kind of character.
    const QString version = QStringLiteral("1.0 \"beta\" C:\\x") + QChar(1) + QStringLiteral("版本");
    const std::string body = ActionListBody(stamp(version), 1, 1, 20);
    EXPECT_NE(body.find(R"("serviceVersion":"1.0 \"beta\" C:\\x\u0001版本")"), std::string::npos) << body;

    Json::Value parsed;
    std::string errors;
    Json::CharReaderBuilder builder;
    builder["strictMode"] = true;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    ASSERT_TRUE(reader->parse(body.data(), body.data() + body.size(), &parsed, &errors)) << errors;
    EXPECT_EQ(QString::fromStdString(parsed["serviceVersion"].asString()), version);
    EXPECT_EQ(parsed["page"].asString(), "1");
    // Four common members plus actionType, page and pageSize; a badly escaped value could have
    // split or swallowed one.
    EXPECT_EQ(parsed.size(), 7u);
}

// Kinds 0 to 2 share one path, so the path alone does not tell them apart. A null result marks a
// kind that has no list, which callers must test for before building an address.
TEST(LibraryPathTest, SortKindsChooseTheListPath)
{
    const struct {
        int kind;
        const char* path;
    } cases[] = {
        {0, "qor/action/getListByPage"},
        {1, "qor/action/getListByPage"},
        {2, "qor/action/getListByPage"},
        {3, "qor/action/getListByPageHost"},
        {4, "qor/action/getListByPageComment"},
        {5, nullptr},
        {-1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const char* path = ActionListPath(c.kind);
        if (c.path)
            EXPECT_STREQ(path, c.path);
        else
            EXPECT_EQ(path, nullptr);
    }
}

// The settings at each request: scheme, host, the fixed ports and paths.
TEST(LibraryPathTest, AddressesComeFromTheSettings)
{
    LibraryFolder folder;
    ASSERT_TRUE(folder.setLibrary("Host", QStringLiteral("library.example")));
    const struct {
        const char* scheme; // null: no such key
        const char* prefix;
    } cases[] = {{nullptr, "http"}, {"", "http"}, {"http", "http"}, {" HTTPS ", "https"}, {"ftp", "ftp"}};
    // One folder serves all the rows and only Scheme is rewritten, so an address remembered from
    // an earlier row would fail here.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scheme ? c.scheme : "(none)");
        // A null QString stands for a missing key and an empty one for a key without a value; both
        // fall back to http. " HTTPS " is trimmed and put in lower case, and "ftp" is passed on as
        // it is.
        ASSERT_TRUE(folder.setLibrary("Scheme", c.scheme ? QString::fromLatin1(c.scheme) : QString()));
        const QString prefix = QLatin1String(c.prefix);
        EXPECT_EQ(LibraryActionUrl(kLibPathPraise), prefix + "://library.example:8080/qor/action/praise");
        EXPECT_EQ(LibraryActionUrl(kLibPathCollectFind), prefix + "://library.example:8080/qor/collect/find");
        EXPECT_EQ(LibraryAppListUrl(), prefix + "://library.example:8081/opencenter/app/accessGetListByPage");
    }
}

// What a request signs with: the clock, [ActionLibrary] SignKey read at each request and the
// FileVersion of this program's version resource.
TEST(LibraryStampTest, RequestsSignWithTheSettingsAndTheProgramVersion)
{
    LibraryFolder folder;
    // Several stamps are made separately below and compared; they agree only because the clock
    // stands still.
    FixedLibraryClock clock;
    ASSERT_TRUE(folder.setLibrary("SignKey", QString::fromLatin1(kKey)));
    const LibraryRequestStamp s = MakeLibraryRequestStamp();
    EXPECT_EQ(s.version, QLatin1String("3.1.0.41"));
    EXPECT_EQ(s.key.toStdString(), expectedKey(kKey));
    // The overload without arguments makes its own stamp, which must equal the one made above.
    EXPECT_EQ(GetRequestHeader(), GetRequestHeader(s));
    EXPECT_EQ(DownloadRequestBody(), "{" + GetRequestHeader(s) + "}");

    // Changed without restarting anything: a signing key kept from the first stamp would give the
    // old digest.
    ASSERT_TRUE(folder.setLibrary("SignKey", QStringLiteral("another16charkey")));
    EXPECT_EQ(MakeLibraryRequestStamp().key.toStdString(), expectedKey("another16charkey"));
}

// The GUID is made on construction and is the only member that starts with a value of its own.
TEST(ActItemDataTest, ANewRecordHasANewGuidAndNothingElse)
{
    const ActItemData a, b;
    // Braced, upper-case hex in groups of 8, 4, 4, 4 and 12 digits; lower case does not match.
    static const QRegularExpression guid(
        QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
    EXPECT_TRUE(guid.match(a.sGuid).hasMatch()) << a.sGuid.toStdString();
    EXPECT_NE(a.sGuid, b.sGuid);
    EXPECT_EQ(a.nItemId, 0u);
    EXPECT_EQ(a.nSize, 0);
    EXPECT_EQ(a.nType, 0);
    EXPECT_EQ(a.nTimeLen, 0);
    EXPECT_TRUE(a.sName.isEmpty() && a.sDesc.isEmpty() && a.sImageUrl.isEmpty() && a.sVideoUrl.isEmpty() &&
                a.sPublishTime.isEmpty() && a.sDownloadUrl.isEmpty());

    // A copy keeps the GUID of its source and assignment replaces the target's own, so copies in a
    // list still refer to the same item.
    ActItemData copy = a;
    EXPECT_EQ(copy.sGuid, a.sGuid);
    copy = b;
    EXPECT_EQ(copy.sGuid, b.sGuid);
}

} // namespace
