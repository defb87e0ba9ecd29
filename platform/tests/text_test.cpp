/*
 * Checks the conversions between QString and CP936, UTF-8 and UTF-16, and the fixed-size UTF-16
 * fields. Conversions are tested by round trip and against known bytes; fields are tested for
 * where the text is cut, what fills the rest and whether anything is written outside.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

using namespace qor;

TEST(CodePage, ChineseRoundTripsThroughGbk)
{
    const QString zh = QString::fromUtf8("中文");
    std::string gbk = toAnsi(zh);
    EXPECT_EQ(gbk, std::string("\xD6\xD0\xCE\xC4"));
    EXPECT_EQ(fromAnsi(gbk), zh);
    EXPECT_EQ(toAnsi(QStringLiteral("abc")), "abc");
    EXPECT_EQ(fromAnsi("abc"), QStringLiteral("abc"));
}

TEST(CodePage, UnmappableAndInvalidInputIsReplacedNotDropped)
{
    // A character outside CP936 becomes '?'; the text around it survives.
    EXPECT_EQ(toAnsi(QString::fromUtf8("a\u0E01b")), "a?b");
    // A lone lead byte at the end and an invalid pair decode to U+FFFD.
    QString s = fromAnsi(std::string("ab\xD6", 3));
    // The two good letters stay and the single cut byte yields exactly one replacement character,
    // hence three in all.
    EXPECT_EQ(s.left(2), QStringLiteral("ab"));
    EXPECT_EQ(s.size(), 3);
    EXPECT_EQ(s[2], QChar(0xFFFD));
}

TEST(CodePage, Utf8AndUtf16Conversions)
{
    const QString zh = QString::fromUtf8("动作 1");
    EXPECT_EQ(fromUtf8(toUtf8(zh)), zh);
    EXPECT_EQ(fromU16(toU16(zh)), zh);
    // Two Chinese characters, a space and a digit take one unit each.
    EXPECT_EQ(toU16(zh).size(), 4u);
}

TEST(FixedField, CutToNMinusOneUnitsPlusTerminator)
{
    struct Case {
        QString text;
        size_t units;
        QString expected;
    } cases[] = {
        {QStringLiteral("hello"), 50, QStringLiteral("hello")},
        {QString(60, QLatin1Char('x')), 50, QString(49, QLatin1Char('x'))},
        {QString(20, QLatin1Char('y')), 20, QString(19, QLatin1Char('y'))},
        {QString(19, QLatin1Char('y')), 20, QString(19, QLatin1Char('y'))},
        {QString::fromUtf8("机器人"), 3, QString::fromUtf8("机器")},
        {QString(), 100, QString()},
    };
    for (const auto& c : cases) {
        // The '#' filling shows which units were written: those in the field after the text must
        // turn to 0, and the spare ones behind it must stay.
        std::vector<char16_t> field(c.units + 2, u'#');
        copyToFixed(field.data(), c.units, c.text);
        EXPECT_EQ(fromFixed(field.data(), c.units), c.expected) << c.units;
        size_t len = size_t(c.expected.size());
        for (size_t i = len; i < c.units; ++i)
            EXPECT_EQ(field[i], 0) << "unit " << i << " of " << c.units;
        EXPECT_EQ(field[c.units], u'#'); // nothing written past the field
    }
}

TEST(FixedField, ReadStopsAtFieldEndWithoutTerminator)
{
    // With no terminator present, the unit count alone must end the read.
    char16_t field[3] = {u'a', u'b', u'c'};
    EXPECT_EQ(fromFixed(field, 3), QStringLiteral("abc"));
}
