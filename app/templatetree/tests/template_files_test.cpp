/*
 * Builds small template folders on disk, fills a tree widget from them and compares the result
 * with expected pairs of parent text and item text. Each layout runs as its own parameterized test
 * with a listing sorted by name, because the order of entries decides which items appear. Two
 * plain tests below cover the rules for template names and the shortening of a path to folder and
 * file, and need no disk.
 */
#include "app/templatetree/template_files.h"
#include "app/templatetree/tests/tree_fixture.h"

#include "common/testing/program_folder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qor::templatetree;

namespace
{
struct Layout {
    const char* name;
    std::vector<const char*> files;   // relative to the set folder
    std::vector<const char*> folders; // empty folders
    // When true the set folder itself is not created, which differs from a set that exists but is
    // empty.
    bool missing = false;
    TextPairs expected;
};

// GoogleTest finds this by argument lookup and prints the layout's name in place of its raw bytes.
void PrintTo(const Layout& l, std::ostream* os)
{
    *os << l.name;
}

class FillTemplateTreeTest : public ::testing::TestWithParam<Layout>
{
protected:
    // The lister is shared by the whole process, so TearDown puts the default back for the tests
    // that follow.
    void SetUp() override { setEntryListerForTesting(byNameLister()); }
    void TearDown() override { setEntryListerForTesting(nullptr); }
};

TEST_P(FillTemplateTreeTest, ShowsFoldersHoldingFilesFlattenedUnderTheRoot)
{
    const Layout& layout = GetParam();
    QTemporaryDir dir;
    const QString set = dir.filePath("set");
    if (!layout.missing) QDir().mkpath(set);
    for (const char* f : layout.folders)
        QDir().mkpath(set + '/' + f);
    for (const char* f : layout.files) {
        const QString path = set + '/' + f;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    QTreeWidget tree;
    FillState state;
    FillTemplateTree(&tree, set, "R", state);
    EXPECT_EQ(treePairs(&tree), layout.expected);
    // No item was asked for or marked here, so the fill must leave this unset.
    EXPECT_FALSE(state.firstItem);
}

// Only a folder that directly holds files gets an item, and it hangs under the root at whatever
// depth it lies: a/s/mid.bbc gives "s" under "R" and no "a". A subfolder between two files splits
// its parent: a1, m, z1 gives "a", "m" and a second "a". Four characters are cut whatever they
// are, so "readme.txt" shows "readme" and "ab" shows an empty text.
INSTANTIATE_TEST_SUITE_P(
    Layouts, FillTemplateTreeTest,
    ::testing::Values(
        Layout{"MissingFolderGivesTheRootOnly", {}, {}, true, {{"", "R"}}},
        Layout{"FoldersWithFiles",
               {"a/x.abc", "a/y.abc", "b/z.abc"},
               {},
               false,
               {{"", "R"}, {"R", "a"}, {"a", "x"}, {"a", "y"}, {"R", "b"}, {"b", "z"}}},
        Layout{"SubFoldersAreFlattened",
               {"a/s/t/deep.bbc", "a/s/mid.bbc"},
               {},
               false,
               {{"", "R"}, {"R", "s"}, {"s", "mid"}, {"R", "t"}, {"t", "deep"}}},
        Layout{"FilesBeforeAndAfterASubFolderGiveTwoItems",
               {"a/a1.abc", "a/m/m1.abc", "a/z1.abc"},
               {},
               false,
               {{"", "R"}, {"R", "a"}, {"a", "a1"}, {"R", "m"}, {"m", "m1"}, {"R", "a"}, {"a", "z1"}}},
        Layout{
            "EmptyFolderGetsNoItem", {"b/z.bbc"}, {"a", "c/d"}, false, {{"", "R"}, {"R", "b"}, {"b", "z"}}},
        Layout{"TheLastFourCharactersGo",
               {"a/readme.txt", "a/ab"},
               {},
               false,
               {{"", "R"}, {"R", "a"}, {"a", ""}, {"a", "readme"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TemplateNames, RefusesNamesThatLeaveTheFolder)
{
    // Covers the empty name, the parent folder, both kinds of slash and control characters; a lone
    // dot inside a name, as in "a.b", is fine.
    for (const char* bad : {"", "..", "../x", "a/b", "a\\b", "x\ty", "\x01"})
        EXPECT_FALSE(isAcceptableTemplateName(QString::fromUtf8(bad))) << bad;
    for (const char* good : {"wave", "wave 2", "挥手", "a.b"})
        EXPECT_TRUE(isAcceptableTemplateName(QString::fromUtf8(good))) << good;
}

TEST(TemplatePaths, FolderAndFileIsThePartAfterTheSecondToLastSlash)
{
    EXPECT_EQ(folderAndFileOf("/p/Layer/newFlow/motion/wave.abc"), "motion/wave.abc");
    EXPECT_EQ(folderAndFileOf("/p/Layer/newMotion/eye/blink.bbc"), "eye/blink.bbc");
    // With a single slash there is no folder part, and what follows the slash is the result.
    EXPECT_EQ(folderAndFileOf("/wave.abc"), "wave.abc");
}
} // namespace
