/*
 * Feeds the text rules for passwords, mail addresses and phone numbers a set of inputs and
 * compares each answer, with the input printed beside a failing table row.
 */
#include "login/login_rules.h"

#include <gtest/gtest.h>

namespace
{

TEST(LoginRulesTest, PasswordRule)
{
    // Length is counted in QString characters, not bytes: the six Chinese characters take 18 bytes
    // in UTF-8, yet they must give the format error and not the length error.
    const struct {
        const char* password;
        int expected;
    } cases[] = {
        {"", kPasswordLengthError},
        {"abc12", kPasswordLengthError},
        {"abcdefgh12345678", kPasswordLengthError}, // sixteen
        {"abc123", kPasswordAcceptable},
        {"ABCdef123456789", kPasswordAcceptable}, // fifteen
        {"abc 123", kPasswordFormatError},
        {"abc-123", kPasswordFormatError},
        {"abcdé1", kPasswordFormatError},
        {"密码密码密码", kPasswordFormatError},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckPasswordRule(QString::fromUtf8(c.password)), c.expected) << c.password;
}

TEST(LoginRulesTest, MailShapeLooksForTheDotAfterTheAt)
{
    // Text is needed before the "@", between the "@" and the dot, and after the dot; the dot in
    // "a.b@c" does not count.
    const struct {
        const char* address;
        bool passes;
    } cases[] = {
        {"a@b.c", true},
        {"first.last@example.com", true}, // mended: a dot before the "@" is allowed
        {"demo@mail.example.com", true},
        {"@b.c", false},
        {"ab@", false},
        {"a@.c", false},
        {"a@b.", false},
        {"a@bc", false},
        {"a.b@c", false},
        {"", false},
        {"abc", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckMailShape(QString::fromUtf8(c.address)), c.passes) << c.address;
}

TEST(LoginRulesTest, PhoneNumberAndPhoneUserName)
{
    EXPECT_TRUE(CheckPhoneNumber(QStringLiteral("13800138000")));
    EXPECT_FALSE(CheckPhoneNumber(QStringLiteral("1380013800")));
    EXPECT_FALSE(CheckPhoneNumber(QStringLiteral("138001380001")));
    // Eleven characters long, so only the letter can make it fail.
    EXPECT_FALSE(CheckPhoneNumber(QStringLiteral("1380013800a")));
    EXPECT_FALSE(CheckPhoneNumber(QString()));
    EXPECT_EQ(PhoneUserName(QStringLiteral("86"), QStringLiteral("13800138000")),
              QStringLiteral("8613800138000"));
}

} // namespace
