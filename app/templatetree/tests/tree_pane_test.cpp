/*
 * Drives the template pane through its navigation interface and checks three results: the files on
 * disk, the items in the user and built-in trees, and the templates reported to the recording
 * frame. Saving writes a file below Layer in the test's program folder and refreshes the user
 * tree; the mode flag selects flow or motion sets for both trees. Drops are called directly with a
 * path, without a pointer. A test that gives the pane a parent must detach it before TearDown
 * releases it.
 */
#include "app/templatetree/tests/tree_fixture.h"

#include "common/testing/program_folder.h"

#include <QDir>
#include <QFile>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <cstring>

using namespace qor::templatetree;

namespace
{
// Returns a new[] buffer without a terminating null, so each save call states the length itself,
// such as 5 for "first".
char* bytes(const char* text)
{
    const size_t n = std::strlen(text);
    char* data = new char[n];
    std::memcpy(data, text, n);
    return data;
}

// A file that cannot be opened also reads as empty, so comparing with non-empty bytes proves that
// it exists too.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class TreePaneTest : public qor::testing::UiTest
{
protected:
    void SetUp() override
    {
        // Installed before the pane is created, so that even its first fill lists entries by name.
        setEntryListerForTesting(byNameLister());
        ASSERT_TRUE(CreateTreeNavigation(&nav));
        pane = static_cast<CQORTreeCtrlDialog*>(nav);
    }
    void TearDown() override
    {
        // The pane goes first, while the lister its trees use is still in place.
        nav->Release();
        setEntryListerForTesting(nullptr);
    }
    TextPairs userTree() const { return treePairs(pane->newPage()->tree()); }
    TextPairs builtInTree() const { return treePairs(pane->defPage()->tree()); }

    ITreeNavigation* nav = nullptr;
    CQORTreeCtrlDialog* pane = nullptr;
    // Receives drops only in tests that pass it to Create.
    RecordingTreeEvents events;
};

TEST_F(TreePaneTest, StartsWithTheFlowSetsAndTheUserTab)
{
    // The window is reported only after Create, although the pane object already exists.
    EXPECT_EQ(nav->GetWnd(), nullptr);
    QWidget parent;
    ASSERT_TRUE(nav->Create(&parent, &events));
    EXPECT_EQ(nav->GetWnd(), pane);
    EXPECT_EQ(pane->tabs()->currentIndex(), 1);
    EXPECT_EQ(nav->GetModeFlag(), 0);
    // No set folder exists on disk yet, so each tree shows just its root.
    EXPECT_EQ(userTree(), (TextPairs{{"", "newFlow"}}));
    EXPECT_EQ(builtInTree(), (TextPairs{{"", "FlowLayer"}}));
    pane->setParent(nullptr); // the pane is ended by Release, not by its parent
}

TEST_F(TreePaneTest, SavingACommandBoxTwiceLeavesOneFileWithTheSecondBytes)
{
    EXPECT_TRUE(nav->SaveCommandBoxFile(bytes("first"), 5, u"wave"));
    EXPECT_TRUE(nav->SaveCommandBoxFile(bytes("second"), 6, u"wave"));
    const QDir motion(folder.path("Layer/newFlow/motion"));
    // Exactly one entry: the second save replaces the file and adds no numbered or backup copy
    // beside it.
    EXPECT_EQ(motion.entryList(QDir::Files), QStringList{"wave.abc"});
    EXPECT_EQ(readAll(motion.filePath("wave.abc")), "second");
    EXPECT_EQ(userTree(), (TextPairs{{"", "newFlow"}, {"newFlow", "motion"}, {"motion", "wave"}}));
    // The folder item is left open so that the saved template can be seen.
    EXPECT_TRUE(pane->newPage()->tree()->topLevelItem(0)->child(0)->isExpanded());
}

TEST_F(TreePaneTest, RefusesNamesOutsideTheTemplateFolder)
{
    for (const char16_t* name : {u"../x", u"a/b", u"a\\b", u"", u"..", u"x\ny"}) {
        EXPECT_FALSE(nav->SaveCommandBoxFile(bytes("data"), 4, name));
        EXPECT_FALSE(nav->SaveActionFile(bytes("data"), 4, name, 1));
    }
    // A null name is refused like an empty one and must not be dereferenced.
    EXPECT_FALSE(nav->SaveCommandBoxFile(bytes("data"), 4, nullptr));
    // Refusal comes before any folder is made, so not even Layer appears. From
    // Layer/newFlow/motion, "../x" would have reached Layer/newFlow/x.abc, which is checked next.
    EXPECT_FALSE(QDir(folder.path("Layer")).exists());
    EXPECT_FALSE(QFile::exists(folder.path("Layer/newFlow/x.abc")));
    EXPECT_EQ(userTree(), (TextPairs{{"", "newFlow"}}));
}

// The type picks the folder: 1 is action, 2 is eye, 3 is ear. Types 0 and 4, just outside that
// range, are refused and create nothing. The pane starts on the flow set, and after these saves
// the user tree shows newMotion.
TEST_F(TreePaneTest, SavingABlockGroupWritesIntoTheLayerTypesFolder)
{
    EXPECT_TRUE(nav->SaveActionFile(bytes("A"), 1, u"walk", 1));
    EXPECT_TRUE(nav->SaveActionFile(bytes("EE"), 2, u"blink", 2));
    EXPECT_TRUE(nav->SaveActionFile(bytes("RRR"), 3, u"flash", 3));
    EXPECT_FALSE(nav->SaveActionFile(bytes("no"), 2, u"none", 4));
    EXPECT_FALSE(nav->SaveActionFile(bytes("no"), 2, u"none", 0));
    EXPECT_EQ(readAll(folder.path("Layer/newMotion/action/walk.bbc")), "A");
    EXPECT_EQ(readAll(folder.path("Layer/newMotion/eye/blink.bbc")), "EE");
    EXPECT_EQ(readAll(folder.path("Layer/newMotion/ear/flash.bbc")), "RRR");
    EXPECT_EQ(QDir(folder.path("Layer/newMotion")).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              (QStringList{"action", "ear", "eye"}));
    // By name: action, ear, eye. The last save (type 3) expanded the third folder item, whatever it is.
    EXPECT_EQ(userTree(), (TextPairs{{"", "newMotion"},
                                     {"newMotion", "action"},
                                     {"action", "walk"},
                                     {"newMotion", "ear"},
                                     {"ear", "flash"},
                                     {"newMotion", "eye"},
                                     {"eye", "blink"}}));
    EXPECT_FALSE(pane->newPage()->tree()->topLevelItem(0)->child(1)->isExpanded());
    EXPECT_TRUE(pane->newPage()->tree()->topLevelItem(0)->child(2)->isExpanded());
}

TEST_F(TreePaneTest, AFileThatCannotBeWrittenIsReportedAndChangesNothing)
{
    ASSERT_TRUE(QDir().mkpath(folder.path("Layer/newFlow")));
    QFile blocker(folder.path("Layer/newFlow/motion")); // a file where the folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The motion folder cannot be created where a file of that name stands, so the save fails and
    // the tree keeps its bare root.
    EXPECT_FALSE(nav->SaveCommandBoxFile(bytes("data"), 4, u"wave"));
    EXPECT_EQ(userTree(), (TextPairs{{"", "newFlow"}}));
}

// The flag is 0 for the flow sets and 1 for the motion sets, and going back to 0 must restore both
// roots.
TEST_F(TreePaneTest, ModeFlagSwitchesBothTrees)
{
    nav->SetModeFlag();
    EXPECT_EQ(nav->GetModeFlag(), 1);
    EXPECT_EQ(userTree(), (TextPairs{{"", "newMotion"}}));
    EXPECT_EQ(builtInTree(), (TextPairs{{"", "motionLayer"}}));
    nav->ClearModeFlag();
    EXPECT_EQ(nav->GetModeFlag(), 0);
    EXPECT_EQ(userTree(), (TextPairs{{"", "newFlow"}}));
    EXPECT_EQ(builtInTree(), (TextPairs{{"", "FlowLayer"}}));
}

TEST_F(TreePaneTest, ADroppedTemplateIsReadAndReported)
{
    QWidget parent;
    nav->Create(&parent, &events);
    ASSERT_TRUE(nav->SaveCommandBoxFile(bytes("box"), 3, u"wave"));
    const QPoint at(40, 50);
    // The return value is 1 whether or not the file could be read; only the count of recorded
    // events tells the two drops apart.
    EXPECT_EQ(pane->OnTemplateDropped(folder.path("Layer/newFlow/motion/wave.abc"), &at), 1);
    EXPECT_EQ(pane->OnTemplateDropped(folder.path("Layer/newFlow/motion/wave.bbc"), &at), 1); // no such file
    ASSERT_EQ(events.chosen.size(), 1u);
    EXPECT_EQ(events.chosen[0].bytes, "box");
    EXPECT_EQ(events.chosen[0].point, at);
    // The frame gets the last folder and the file name, not the full path.
    EXPECT_EQ(events.chosen[0].folderAndFile, "motion/wave.abc");
    pane->setParent(nullptr);
}

TEST_F(TreePaneTest, TheUserPageFiltersTheFlowSetsOwnItems)
{
    QWidget parent;
    nav->Create(&parent, &events);
    ASSERT_TRUE(QDir().mkpath(folder.path("Layer/newFlow/motion")));
    // Both files really exist, so the refusals below are due to their paths and not to a failed
    // read.
    for (const char* name : {"Layer/newFlow.abc", "Layer/newFlow/motion.abc"}) {
        QFile f(folder.path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    const QPoint at(1, 2);
    // The page answers 0 for a path it filters out and 1 for one it passes on, and a filtered path
    // must not reach the frame.
    EXPECT_EQ(pane->newPage()->OnTemplateDrop(folder.path("Layer/newFlow.abc"), &at), 0);
    EXPECT_EQ(pane->newPage()->OnTemplateDrop(folder.path("Layer/newFlow/motion.abc"), &at), 0);
    EXPECT_TRUE(events.chosen.empty());
    // A template whose name merely ends in "motion" is a template.
    ASSERT_TRUE(nav->SaveCommandBoxFile(bytes("emo"), 3, u"emotion"));
    EXPECT_EQ(pane->newPage()->OnTemplateDrop(folder.path("Layer/newFlow/motion/emotion.abc"), &at), 1);
    ASSERT_EQ(events.chosen.size(), 1u);
    EXPECT_EQ(events.chosen[0].folderAndFile, "motion/emotion.abc");
    pane->setParent(nullptr);

    // A program folder with dots of its own.
    struct Case {
        const char* path;
        bool setItem;
    };
    // The dot in "studio.v2" must not be taken for the start of the extension. Only newFlow itself
    // and the motion entry directly under it count, with .abc or .bbc; a file inside motion does
    // not, even with a second dot in its name, nor does newMotion.
    const Case cases[] = {
        {"/opt/studio.v2/Layer/newFlow.abc", true},
        {"/opt/studio.v2/Layer/newFlow/motion.bbc", true},
        {"/opt/studio.v2/Layer/newFlow/motion/wave.abc", false},
        {"/opt/studio.v2/Layer/newFlow/motion/wave.v2.abc", false},
        {"/opt/studio.v2/Layer/newMotion.abc", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CNewAddTreeDialog::isFlowSetItemPath(c.path), c.setItem) << c.path;
}
} // namespace
