#include "platform/xml_escape.h"

#include <gtest/gtest.h>

#include <string>

using namespace qor;

// The bytes the action list's attribute values and the robot stanzas have always been written with.
TEST(XmlEscape, EachStyleWritesItsOwnBytes)
{
    struct Case {
        std::string text;
        std::string attributeValue;
        std::string characterData;
    };
    const Case cases[] = {
        {"plain", "plain", "plain"},
        {"", "", ""},
        {"a & b", "a &amp; b", "a &amp; b"},
        {"&amp;", "&amp;amp;", "&amp;amp;"},
        {"<b>1 > 0</b>", "&lt;b&gt;1 &gt; 0&lt;/b&gt;", "&lt;b&gt;1 &gt; 0&lt;/b&gt;"},
        {"say \"hi\"", "say &quot;hi&quot;", "say &quot;hi&quot;"},
        {"it's", "it's", "it&apos;s"},
        {"a\tb", "a&#x9;b", "a\tb"},
        {"a\nb", "a&#xA;b", "a\nb"},
        {"a\rb", "a&#xD;b", "a&#13;b"},
        {"a\r\nb", "a&#xD;&#xA;b", "a&#13;\nb"},
        // XML 1.0 cannot carry the other control characters; they are left out.
        {std::string("a\x01\x08\x0B\x0C\x1B\x1F") + "b", "ab", "ab"},
        // DEL and every byte from 0x80 (UTF-8, code-page text) are copied.
        {"\x7F", "\x7F", "\x7F"},
        {"动作 \"挥手\"", "动作 &quot;挥手&quot;", "动作 &quot;挥手&quot;"},
        {"\xD6\xD0\xCE\xC4<", "\xD6\xD0\xCE\xC4&lt;", "\xD6\xD0\xCE\xC4&lt;"},
        {"\xFF\x80", "\xFF\x80", "\xFF\x80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(xmlEscaped(c.text, kXmlAttributeValue), c.attributeValue);
        EXPECT_EQ(xmlEscaped(c.text, kXmlText), c.characterData);
    }
}

TEST(XmlEscape, ANulByteInsideTheTextIsLeftOutAndTheRestKept)
{
    const std::string text("a\0b&", 4);
    EXPECT_EQ(xmlEscaped(text, kXmlText), "ab&amp;");
    EXPECT_EQ(xmlEscaped(text, kXmlAttributeValue), "ab&amp;");
}
