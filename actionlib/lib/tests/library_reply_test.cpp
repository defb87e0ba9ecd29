// Reading the library service's replies: items from the fixtures, result codes, and replies
// that are broken in every way a peer can break them. Runs with TZ=UTC.
#include "library_test_support.h"

#include "actionlib/lib/library_reply.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{

using namespace libtest;

// Feeds fixtures and hand-made JSON to the readers of the library service's replies and checks
// result codes, items and stored values. A reader takes a pointer and a size and returns its code;
// items are appended to the caller's list, and other values go through reference parameters. This
// helper does that for action lists held in a string. For broken replies, readAll runs the readers
// on one text and collects their outcomes in a Results, so that one table row states them
// together. The expected publish times hold in UTC.
int readActions(const std::string& reply, std::vector<ActItemData>& list, int& pages)
{
    return ReadActionListReply(reply.data(), reply.size(), list, pages);
}

TEST(LibraryReplyTest, ActionListFixture)
{
    std::vector<ActItemData> list;
    int pages = 0;
    // The fixture's text is gone after this statement, so the items must own their strings.
    ASSERT_EQ(readActions(fixture("action_list.json"), list, pages), 1);
    EXPECT_EQ(pages, 3);
    // Of seven models, the one without "actionType" and the one with -1 are skipped.
    ASSERT_EQ(list.size(), 5u);

    const ActItemData& wave = list[0];
    EXPECT_EQ(wave.nItemId, 101u);
    EXPECT_EQ(wave.sName, QStringLiteral("挥手问好"));
    EXPECT_EQ(wave.sDesc, QStringLiteral("机器人举起右手挥动三次。"));
    EXPECT_EQ(wave.sImageUrl, QLatin1String("http://pics.example/101.png"));
    EXPECT_TRUE(wave.sVideoUrl.isEmpty());
    EXPECT_EQ(wave.sDownloadUrl, QLatin1String("http://files.example/wave.zip"));
    EXPECT_EQ(wave.sPublishTime, QLatin1String("2017-03-05 00:50:00"));
    EXPECT_EQ(wave.nType, 1);
    EXPECT_EQ(wave.nTimeLen, 12);
    EXPECT_EQ(wave.nSize, 0) << "actionSize is not read";

    // A picture and a video: the picture only.
    EXPECT_EQ(list[1].nItemId, 104u);
    EXPECT_EQ(list[1].sImageUrl, QLatin1String("http://pics.example/104.png"));
    EXPECT_TRUE(list[1].sVideoUrl.isEmpty());
    EXPECT_EQ(list[1].sDesc, QStringLiteral("A short \"kung fu\" routine."));

    // A video only; no date is the epoch.
    EXPECT_EQ(list[2].sName, QStringLiteral("没有日期"));
    EXPECT_TRUE(list[2].sImageUrl.isEmpty());
    EXPECT_EQ(list[2].sVideoUrl, QLatin1String("http://videos.example/108.mp4"));
    EXPECT_EQ(list[2].sPublishTime, QLatin1String("1970-01-01 00:00:00"));
    EXPECT_EQ(list[2].nType, 2);

    // Real numbers are truncated: id 110.9, time 12.9, date ...999.7 ms.
    EXPECT_EQ(list[3].nItemId, 110u);
    EXPECT_EQ(list[3].nTimeLen, 12);
    // The part below a second is dropped, not rounded, or the text would end in 21.
    EXPECT_EQ(list[3].sPublishTime, QLatin1String("2017-04-06 17:33:20"));

    // A name that is a number and a description that is an array read as empty; true is 1.
    EXPECT_EQ(list[4].nItemId, 111u);
    EXPECT_TRUE(list[4].sName.isEmpty());
    EXPECT_TRUE(list[4].sDesc.isEmpty());
    EXPECT_EQ(list[4].nTimeLen, 1);
    EXPECT_EQ(list[4].nType, 3);

    // Every item is a new record.
    for (size_t i = 1; i < list.size(); ++i)
        EXPECT_NE(list[i].sGuid, list[i - 1].sGuid);
}

TEST(LibraryReplyTest, AppListItemsCarryTheRequestedType)
{
    const std::string reply = fixture("app_list.json");
    std::vector<ActItemData> list;
    // The type comes from the caller, and whatever the reply says about it is ignored.
    ASSERT_EQ(ReadAppListReply(reply.data(), reply.size(), 2, list), 1);
    ASSERT_EQ(list.size(), 3u) << "no app is skipped, not even one of type -1";
    for (const ActItemData& app : list)
        EXPECT_EQ(app.nType, 2);
    EXPECT_EQ(list[0].nItemId, 201u);
    EXPECT_EQ(list[0].sName, QStringLiteral("遥控器"));
    EXPECT_EQ(list[0].sDesc, QStringLiteral("用手机遥控机器人。"));
    EXPECT_EQ(list[0].sDownloadUrl, QLatin1String("http://files.example/remote_control.apk"));
    EXPECT_EQ(list[0].sPublishTime, QLatin1String("2017-03-20 08:53:20"));
    EXPECT_EQ(list[1].sVideoUrl, QLatin1String("http://videos.example/203.mp4"));
    EXPECT_EQ(list[1].nTimeLen, 7);
    EXPECT_EQ(list[1].sPublishTime, QLatin1String("1970-01-01 00:00:00"));
    EXPECT_EQ(list[2].sImageUrl, QLatin1String("http://pics.example/204.png"));
    EXPECT_TRUE(list[2].sVideoUrl.isEmpty());

    // The list is appended to.
    ASSERT_EQ(ReadAppListReply(reply.data(), reply.size(), 1, list), 1);
    // Three items of the first call with type 2 and three new ones with type 1; a caller that
    // wants a fresh list has to clear it.
    EXPECT_EQ(list.size(), 6u);
    EXPECT_EQ(list[5].nType, 1);
}

TEST(LibraryReplyTest, DetailMembersAreStoredOnlyWhenPresent)
{
    const struct {
        const char* reply;
        // The start value -7 tells "not stored" from "stored as 0". A member that is present but
        // no number stores 0, as "12" does, and 3.9 is cut to 3. Members count just inside an
        // object called models. The result is 1 for any of these replies that can be parsed, even
        // with status false.
        int result, count, praised; // count and praised start at -7
    } cases[] = {
        {R"({"models":{"actionPraiseTime":35,"isPraise":1}})", 1, 35, 1},
        {R"({"models":{"actionPraiseTime":35}})", 1, 35, -7},
        {R"({"models":{"isPraise":true}})", 1, -7, 1},
        {R"({"models":{"actionPraiseTime":3.9,"isPraise":0}})", 1, 3, 0},
        {R"({"models":{"actionPraiseTime":"12"}})", 1, 0, -7},
        {R"({"status":false,"info":"4200"})", 1, -7, -7},
        {R"({"models":[{"actionPraiseTime":35}]})", 1, -7, -7},
        {R"({"actionPraiseTime":35})", 1, -7, -7},
        {"", 0, -7, -7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        // Set again for each case, so a value stored by the one before cannot pass for this one's.
        int count = -7, praised = -7;
        EXPECT_EQ(ReadActionDetailReply(c.reply, strlen(c.reply), count, praised), c.result);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(praised, c.praised);
    }
}

TEST(LibraryReplyTest, PraiseStatus)
{
    // A status counts as true if it is a number other than zero, or a text, array or object that
    // is not empty. 0.5 gives 1, so the number is not cut to an integer first.
    const struct {
        const char* status;
        int result;
    } cases[] = {
        {"true", 1},  {"1", 1}, {"-1", 1},  {"0.5", 1},  {"\"a\"", 1}, {"[1]", 1}, {"{\"a\":1}", 1},
        {"false", 0}, {"0", 0}, {"0.0", 0}, {"\"\"", 0}, {"[]", 0},    {"{}", 0},  {"null", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        const std::string reply = std::string(R"({"info":"0000","status":)") + c.status + "}";
        EXPECT_EQ(ReadPraiseReply(reply.data(), reply.size()), c.result);
    }
    // A missing status counts like null.
    const std::string noStatus = R"({"info":"0000"})";
    EXPECT_EQ(ReadPraiseReply(noStatus.data(), noStatus.size()), 0);
}

TEST(LibraryReplyTest, CollectionResults)
{
    // "info" is compared ignoring letter case; the codes the service uses are digits.
    const struct {
        const char* reply;
        // "0000" gives 1 for add and cancel; find also needs models to be an array or object with
        // content, and gives -1 otherwise. "4200" gives 0 for add and find, whatever models holds,
        // but -1 for cancel. Other codes give -1, and so does a number in place of the text. The
        // whole text is compared, so "00000" does not match.
        int add, cancel, find;
    } cases[] = {
        {R"({"status":true,"info":"0000","models":[{"collectRelationId":101}]})", 1, 1, 1},
        {R"({"status":true,"info":"0000"})", 1, 1, -1},
        {R"({"status":true,"info":"0000","models":[]})", 1, 1, -1},
        {R"({"status":true,"info":"0000","models":{}})", 1, 1, -1},
        {R"({"status":true,"info":"0000","models":{"a":1}})", 1, 1, 1},
        {R"({"status":true,"info":"0000","models":"x"})", 1, 1, -1},
        {R"({"status":false,"info":"4200"})", 0, -1, 0},
        {R"({"status":false,"info":"4200","models":[1]})", 0, -1, 0},
        {R"({"status":false,"info":"4001"})", -1, -1, -1},
        {R"({"status":true,"info":"00000"})", -1, -1, -1},
        {R"({"status":true,"info":""})", -1, -1, -1},
        {R"({"status":true,"info":0})", -1, -1, -1},
        {R"({"status":true,"info":4200})", -1, -1, -1},
        {R"({"status":true})", -1, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        const size_t n = strlen(c.reply);
        EXPECT_EQ(ReadCollectReply(CollectRequest::Add, c.reply, n), c.add);
        EXPECT_EQ(ReadCollectReply(CollectRequest::Cancel, c.reply, n), c.cancel);
        EXPECT_EQ(ReadCollectReply(CollectRequest::Find, c.reply, n), c.find);
    }
}

// The results of every reader for one reply.
struct Results {
    // The tables fill these by position, so a new order would shift every row. {1, 0, 2, 1, 1, 1,
    // 1, 1, -1} means action list read, no items, 2 pages, then 1 for apps, detail, praise, add
    // and cancel, and -1 for find.
    int actions, actionItems, pages, apps, detail, praise, add, cancel, find;
    // Compares member by member, so a member added later is included without further work.
    bool operator==(const Results&) const = default;
};

// Lets a failed comparison print names with the numbers. It has to be in the namespace of Results
// for GoogleTest to find it.
std::ostream& operator<<(std::ostream& out, const Results& r)
{
    return out << "{actions " << r.actions << " items " << r.actionItems << " pages " << r.pages << ", apps "
               << r.apps << ", detail " << r.detail << ", praise " << r.praise << ", add " << r.add
               << ", cancel " << r.cancel << ", find " << r.find << "}";
}

Results readAll(const std::string& reply)
{
    Results r{};
    std::vector<ActItemData> list;
    // A value that no reply here contains: 99 afterwards means the reader left the page count
    // alone, 0 that it was set.
    r.pages = 99;
    r.actions = ReadActionListReply(reply.data(), reply.size(), list, r.pages);
    r.actionItems = int(list.size());
    // The app reader appends, so the action items are taken out first. Its own item count is not
    // kept.
    list.clear();
    r.apps = ReadAppListReply(reply.data(), reply.size(), 1, list);
    // The detail values are not part of the results; they have their own test.
    int count = 0, praised = 0;
    r.detail = ReadActionDetailReply(reply.data(), reply.size(), count, praised);
    r.praise = ReadPraiseReply(reply.data(), reply.size());
    r.add = ReadCollectReply(CollectRequest::Add, reply.data(), reply.size());
    r.cancel = ReadCollectReply(CollectRequest::Cancel, reply.data(), reply.size());
    r.find = ReadCollectReply(CollectRequest::Find, reply.data(), reply.size());
    return r;
}

// Every reader's failure result: an empty list with 0 pages, 0, 0, -1, -1, -1.
constexpr Results kFailed{0, 0, 0, 0, 0, 0, -1, -1, -1};

TEST(LibraryReplyTest, MalformedRepliesGiveTheFailureResults)
{
    // Brackets that match, so nothing but the depth can make this reply fail.
    const std::string deep = std::string(2000, '[') + std::string(2000, ']');
    // The other members are fine here, yet the whole reply must fail and not just models.
    const std::string deepMember =
        R"({"status":true,"info":"0000","models":)" + std::string(2000, '[') + std::string(2000, ']') + "}";
    // A reply that cannot be parsed, or that is empty or no container, fails in each reader. A
    // usable one of the wrong shape gives a success code for the lists and the detail. "[1]" has
    // no totalPage, so the pages stay at 99, while the text "3" is present but no number and sets
    // 0. Elements that are not objects are passed over. An actionType given as the text "1" still
    // yields an item, unlike a missing one.
    const struct {
        const char* name;
        std::string reply;
        Results expected;
    } cases[] = {
        {"empty", "", kFailed},
        {"blank", " \r\n", kFailed},
        {"truncated", R"({"status":true,"info":"0000","models":[{"actionId":1,)", kFailed},
        {"null", "null", kFailed},
        {"empty array", "[]", kFailed},
        {"empty object", "{}", kFailed},
        {"a text", R"("0000")", kFailed},
        {"a number", "4200", kFailed},
        {"2000-deep nesting", deep, kFailed},
        {"2000-deep nesting in a member", deepMember, kFailed},
        {"invalid UTF-8 in a name",
         "{\"info\":\"0000\",\"models\":[{\"actionType\":1,\"actionName\":\"\xff\"}]}", kFailed},
        {"a cut UTF-8 sequence", "{\"info\":\"0000\",\"status\":\"\xe6\x8c\"}", kFailed},
        {"NUL first", std::string(1, '\0') + R"({"info":"0000","status":true})", kFailed},
        // Usable replies of the wrong shape: each reader takes what is there.
        {"a non-empty array", "[1]", {1, 0, 99, 1, 1, 0, -1, -1, -1}},
        {"models a number",
         R"({"status":true,"info":"0000","totalPage":2,"models":5})",
         {1, 0, 2, 1, 1, 1, 1, 1, -1}},
        {"numbers where texts belong",
         R"({"status":1,"info":0,"totalPage":"3","models":[{"actionId":"7","actionName":7,"actionType":"1"}]})",
         {1, 1, 0, 1, 1, 1, -1, -1, -1}},
        {"elements that are not objects",
         R"({"info":"4200","models":[1,"a",null,[]]})",
         {1, 0, 99, 1, 1, 0, 0, -1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readAll(c.reply), c.expected);
    }
}

TEST(LibraryReplyTest, NumbersAreHeldToTheFieldsRange)
{
    // The values lie outside their fields' ranges on either side, so each has to end at the
    // nearest limit instead of wrapping.
    const std::string reply =
        R"({"totalPage":1e30,"models":[{"actionType":-1e30,"actionId":-5,"actionTime":9999999999},)"
        R"({"actionType":18446744073709551615,"actionId":4294967296,"actionTime":-2147483649.5}]})";
    std::vector<ActItemData> list;
    int pages = 0;
    ASSERT_EQ(readActions(reply, list, pages), 1);
    EXPECT_EQ(pages, INT32_MAX);
    // Neither item is skipped, although -1 is a type that is. -1e30 becomes the smallest int, and
    // 18446744073709551615 must not be taken for -1, which it would be as a signed 64-bit number.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].nType, INT32_MIN);
    // -5 is held at 0; wrapped around, it would be 4294967291.
    EXPECT_EQ(list[0].nItemId, 0u);
    EXPECT_EQ(list[0].nTimeLen, INT32_MAX);
    EXPECT_EQ(list[1].nType, INT32_MAX);
    // 4294967296 is one more than the field can hold and becomes 4294967295.
    EXPECT_EQ(list[1].nItemId, UINT32_MAX);
    EXPECT_EQ(list[1].nTimeLen, INT32_MIN);
}

// The reply is read up to its first NUL byte: what follows it is never looked at.
TEST(LibraryReplyTest, AReplyEndsAtItsFirstNul)
{
    const std::string good = fixture("action_list.json");
    // The length is given because the literal starts with a NUL and would otherwise make an empty
    // string: one NUL, two bytes that are not UTF-8, and eight characters make 11. Had the reader
    // gone on, these bytes would fail the reply.
    const std::string reply = good + std::string("\0\xff\xfe{garbage", 11);
    std::vector<ActItemData> list;
    int pages = 0;
    EXPECT_EQ(readActions(reply, list, pages), 1);
    EXPECT_EQ(list.size(), 5u);
    EXPECT_EQ(pages, 3);

    // The NUL is added as a char, since a literal holding just a NUL would append nothing. The
    // size passed on covers the bytes behind it.
    const std::string collected = std::string(R"({"info":"0000","models":[1]})") + '\0' + "\x80\x80";
    EXPECT_EQ(ReadCollectReply(CollectRequest::Find, collected.data(), collected.size()), 1);
}

TEST(LibraryReplyTest, NoReplyGivesTheFailureResults)
{
    std::vector<ActItemData> list;
    int pages = 5, count = -7, praised = -7;
    EXPECT_EQ(ReadActionListReply(nullptr, 0, list, pages), 0);
    // The page count is set to 0 on failure, whereas the detail reader leaves its two values as
    // they were. Callers of the detail reader have to set them beforehand or check the result.
    EXPECT_EQ(pages, 0);
    EXPECT_EQ(ReadAppListReply(nullptr, 0, 1, list), 0);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(ReadActionDetailReply(nullptr, 0, count, praised), 0);
    EXPECT_EQ(count, -7);
    EXPECT_EQ(ReadPraiseReply(nullptr, 0), 0);
    // -1 stands for failure here, because 0 is an answer of its own for add and find.
    for (CollectRequest r : {CollectRequest::Add, CollectRequest::Cancel, CollectRequest::Find})
        EXPECT_EQ(ReadCollectReply(r, nullptr, 0), -1);
}

TEST(LibraryReplyTest, PublishTimeInLocalTime)
{
    EXPECT_EQ(PublishTimeText(0), QLatin1String("1970-01-01 00:00:00"));
    // The argument is in milliseconds, and 999 of them do not make a second.
    EXPECT_EQ(PublishTimeText(999), QLatin1String("1970-01-01 00:00:00"));
    // 1488675000 seconds after the epoch. In a zone eight hours ahead of UTC the text would read
    // 08:50:00.
    EXPECT_EQ(PublishTimeText(1488675000000), QLatin1String("2017-03-05 00:50:00"));
    // Times before the epoch count backwards: one second less is the last second of 1969.
    EXPECT_EQ(PublishTimeText(-1000), QLatin1String("1969-12-31 23:59:59"));
}

} // namespace
