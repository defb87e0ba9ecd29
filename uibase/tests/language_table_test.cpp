// The strings.xml reader and the language manager.
#include "uibase/language.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace
{

using Texts = std::map<QString, QString>;

QByteArray doc(const char* strings)
{
    return QByteArray("<?xml version=\"1.0\"?><ROOT><STRINGLIST>") + strings + "</STRINGLIST></ROOT>";
}

// The two entries list their languages in opposite order, so a reader that picks by position
// instead of by tag fails on B.
const char* kBoth = "<STRING NAME=\"A\"><VALUES><CHS>甲</CHS><ENG>Alpha</ENG></VALUES></STRING>"
                    "<STRING NAME=\"B\"><VALUES><ENG>Beta</ENG><CHS>乙</CHS></VALUES></STRING>";

struct Case {
    const char* what;
    QByteArray xml;
    // 1 selects the CHS tag and 2 the ENG tag. 0, 3 and -1 have no tag: the load still succeeds,
    // but the table stays empty.
    int language;
    // Tells whether the bytes are well-formed XML, not whether they hold texts. A document element
    // of another case or a missing STRINGLIST still loads, with no entries.
    bool loads;
    // The whole expected contents, not a sample: the test also compares the entry count, so a
    // surplus entry fails even when each listed name is right.
    Texts texts;
};

// GoogleTest finds this overload through the namespace of Case, so it must stay beside the struct.
// Without it a failing row would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.what;
}

class StringsReader : public ::testing::TestWithParam<Case>
{
};

TEST_P(StringsReader, ReadsTheChosenLanguage)
{
    const Case& c = GetParam();
    // With an empty path, the texts under test come from LoadFromBytes alone.
    CLanguageStringTable table(c.language, QString());
    EXPECT_EQ(table.LoadFromBytes(c.xml), c.loads) << c.what;
    EXPECT_EQ(table.Count(), int(c.texts.size())) << c.what;
    for (const auto& [name, text] : c.texts)
        EXPECT_EQ(table.Lookup(name), text) << c.what << ": " << name.toStdString();
}

// An entry is stored only when it has the chosen tag inside VALUES. That is why a later duplicate
// replaces the text if it has ENG, but leaves "first" in place if it has only CHS. One unusable
// entry does not stop the reading of the next. The truncated row keeps 60 bytes: 39 go to the
// declaration and the two opening tags, and the other 21 end inside the first VALUES tag.
INSTANTIATE_TEST_SUITE_P(
    Table, StringsReader,
    ::testing::Values(
        Case{"Chinese of both", doc(kBoth), 1, true, {{"A", "甲"}, {"B", "乙"}}},
        Case{"English of both", doc(kBoth), 2, true, {{"A", "Alpha"}, {"B", "Beta"}}},
        Case{"no tag for 0", doc(kBoth), 0, true, {}}, Case{"no tag for 3", doc(kBoth), 3, true, {}},
        Case{"no tag for -1", doc(kBoth), -1, true, {}},
        Case{"a later duplicate wins",
             doc("<STRING NAME=\"A\"><VALUES><ENG>first</ENG></VALUES></STRING>"
                 "<STRING NAME=\"A\"><VALUES><ENG>second</ENG></VALUES></STRING>"),
             2,
             true,
             {{"A", "second"}}},
        Case{"a duplicate without the tag keeps the earlier text",
             doc("<STRING NAME=\"A\"><VALUES><ENG>first</ENG></VALUES></STRING>"
                 "<STRING NAME=\"A\"><VALUES><CHS>甲</CHS></VALUES></STRING>"),
             2,
             true,
             {{"A", "first"}}},
        Case{"only the first STRINGLIST",
             "<ROOT><STRINGLIST><STRING NAME=\"A\"><VALUES><ENG>one</ENG></VALUES></STRING></STRINGLIST>"
             "<STRINGLIST><STRING NAME=\"B\"><VALUES><ENG>two</ENG></VALUES></STRING>"
             "<STRING NAME=\"A\"><VALUES><ENG>three</ENG></VALUES></STRING></STRINGLIST></ROOT>",
             2,
             true,
             {{"A", "one"}}},
        Case{"no VALUES, then a good one",
             doc("<STRING NAME=\"A\"><ENG>loose</ENG></STRING>"
                 "<STRING NAME=\"B\"><VALUES><ENG>Beta</ENG></VALUES></STRING>"),
             2,
             true,
             {{"B", "Beta"}}},
        Case{"VALUES without the tag, then a good one",
             doc("<STRING NAME=\"A\"><VALUES><CHS>甲</CHS><FRA>un</FRA></VALUES></STRING>"
                 "<STRING NAME=\"B\"><VALUES><ENG>Beta</ENG></VALUES></STRING>"),
             2,
             true,
             {{"B", "Beta"}}},
        Case{"the first of two tags",
             doc("<STRING NAME=\"A\"><VALUES><ENG>one</ENG><ENG>two</ENG></VALUES></STRING>"),
             2,
             true,
             {{"A", "one"}}},
        Case{"other children of STRINGLIST skipped",
             doc("<COMMENT/><string NAME=\"A\"><VALUES><ENG>lower</ENG></VALUES></string>"
                 "<STRING NAME=\"B\"><VALUES><ENG>Beta</ENG></VALUES></STRING>"),
             2,
             true,
             {{"B", "Beta"}}},
        Case{"no NAME is the empty name",
             doc("<STRING><VALUES><ENG>nameless</ENG></VALUES></STRING>"),
             2,
             true,
             {{"", "nameless"}}},
        Case{"entities, references and CDATA decoded",
             doc("<STRING NAME=\"A\"><VALUES><ENG>a &amp; b &lt;c&gt; &#x4E2D;&#25991; "
                 "<![CDATA[<x>]]></ENG></VALUES></STRING>"),
             2,
             true,
             {{"A", "a & b <c> 中文 <x>"}}},
        Case{"blanks kept",
             doc("<STRING NAME=\"A\"><VALUES><ENG>  two  words </ENG></VALUES></STRING>"),
             2,
             true,
             {{"A", "  two  words "}}},
        Case{"names are exact",
             doc("<STRING NAME=\"Id_Text\"><VALUES><ENG>x</ENG></VALUES></STRING>"),
             2,
             true,
             {{"Id_Text", "x"}}},
        Case{
            "document element of another case",
            "<Root><STRINGLIST><STRING NAME=\"A\"><VALUES><ENG>x</ENG></VALUES></STRING></STRINGLIST></Root>",
            2,
            true,
            {}},
        Case{"no STRINGLIST", "<ROOT><STRINGS/></ROOT>", 2, true, {}}, Case{"empty input", "", 2, false, {}},
        Case{"not XML", "Language=1\n", 2, false, {}}, Case{"truncated", doc(kBoth).left(60), 2, false, {}},
        Case{"unclosed element",
             "<ROOT><STRINGLIST><STRING NAME=\"A\"><VALUES><ENG>x</ENG></VALUES></STRINGLIST></ROOT>",
             2,
             false,
             {}},
        Case{"two document elements", "<ROOT/><ROOT/>", 2, false, {}}));

// The table holds two entries before the second load, so a count of 0 shows that a failure clears
// the old texts instead of keeping them.
TEST(StringsReader, AFailedLoadLeavesTheTableEmpty)
{
    CLanguageStringTable table(2, QString());
    ASSERT_TRUE(table.LoadFromBytes(doc(kBoth)));
    EXPECT_FALSE(table.LoadFromBytes("<ROOT>"));
    EXPECT_EQ(table.Count(), 0);
    EXPECT_EQ(table.Lookup("A"), QString());
}

TEST(StringsReader, MissingFileGivesAnEmptyTable)
{
    QTemporaryDir dir;
    // The constructor has no result to report, so a missing file shows only as an empty table;
    // Load returns false for the same condition.
    CLanguageStringTable table(1, dir.filePath("Robot/strings.xml"));
    EXPECT_EQ(table.Count(), 0);
    EXPECT_FALSE(table.Load(dir.filePath("none.xml")));
}

TEST(StringsReader, LoadsAFile)
{
    QTemporaryDir dir;
    QFile f(dir.filePath("strings.xml"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(doc(kBoth));
    // The table opens the file by name through its own handle, so buffered bytes must be flushed
    // by closing first.
    f.close();
    // Constructing with a path already loads the file; no call to Load follows.
    CLanguageStringTable table(1, f.fileName());
    EXPECT_EQ(table.Lookup("A"), QString("甲"));
    EXPECT_EQ(table.LanguageId(), 1);
}

TEST(LanguageMangr, AnswersFromTheInstalledTable)
{
    // The manager is shared by the whole process, so a table installed by an earlier test would
    // answer here. Releasing first gives a known empty start.
    ReleaseLanguageMangr();
    CLanguageMangr* m = GetLanguageMangr();
    EXPECT_EQ(GetLanguageMangr(), m);
    EXPECT_EQ(m->GetText("A"), QString());
    EXPECT_EQ(language_loadstringa("A"), QString());

    auto* table = new CLanguageStringTable(2, QString());
    ASSERT_TRUE(table->LoadFromBytes(doc(kBoth)));
    // The manager takes ownership through this plain pointer. The table must therefore come from
    // new and must not be deleted by the test.
    m->m_pStringTable = table;
    EXPECT_EQ(m->GetText("B"), QString("Beta"));
    EXPECT_EQ(language_loadstringa("A"), QString("Alpha"));
    EXPECT_EQ(language_loadstringa("C"), QString());
    // A null name is answered like an unknown one, with an empty string.
    EXPECT_EQ(language_loadstringa(nullptr), QString());

    ReleaseLanguageMangr(); // deletes the table with the manager
    // m and table are dangling from here on. GetLanguageMangr makes a fresh manager without a
    // table, which the last line releases again.
    EXPECT_EQ(GetLanguageMangr()->m_pStringTable, nullptr);
    EXPECT_EQ(language_loadstringa("A"), QString());
    ReleaseLanguageMangr();
}

} // namespace
