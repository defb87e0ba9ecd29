/*
 * Checks the text that JsonBody writes, first literally for order and number format, then by
 * parsing it with jsoncpp to prove that the escapes lead back to the original.
 */
#include "actionlib/web/json_body.h"

#include <json/reader.h>
#include <json/value.h>

#include <gtest/gtest.h>

#include <memory>

namespace
{

TEST(JsonBodyTest, MembersKeepTheirOrderAndTypes)
{
    EXPECT_EQ(JsonBody().str(), "{}");
    JsonBody body;
    // The names are deliberately out of alphabetical order, so a sorting writer would fail. A null
    // QString is written as an empty string, not as null.
    body.text("zeta", QStringLiteral("1")).number("alpha", 2).number("neg", -7).text("empty", QString());
    EXPECT_EQ(body.str(), R"({"zeta":"1","alpha":2,"neg":-7,"empty":""})");
}

TEST(JsonBodyTest, TextsAreEscapedAndStayUtf8)
{
    const struct {
        const char* text;
        const char* written;
    } cases[] = {
        {"plain", R"("plain")"},
        {"quote\"", R"("quote\"")"},
        {"back\\slash", R"("back\\slash")"},
        {"tab\tline\nreturn\rback\bfeed\f", R"("tab\tline\nreturn\rback\bfeed\f")"},
        {"\x01\x1f", R"("\u0001\u001f")"},
        {"斜/线", "\"斜/线\""},
    };
    for (const auto& c : cases) {
        JsonBody body;
        body.text("v", QString::fromUtf8(c.text));
        EXPECT_EQ(body.str(), std::string("{\"v\":") + c.written + "}") << c.text;

        // What a JSON reader makes of it is the text again.
        Json::Value parsed;
        // The written form alone could be wrong in the same way as the expectation; an independent
        // reader rules that out.
        std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
        const std::string text = body.str();
        ASSERT_TRUE(reader->parse(text.data(), text.data() + text.size(), &parsed, nullptr));
        EXPECT_EQ(parsed["v"].asString(), c.text);
    }
}

} // namespace
