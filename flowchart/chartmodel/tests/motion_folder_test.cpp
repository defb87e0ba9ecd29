// Deleting motion boxes empties their picture folders under the program folder and keeps them.
#include "flowchart/chartmodel/motion_folder.h"
#include "flowchart/chartmodel/tests/chart_test_support.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace qor::flow;
using namespace qor::flow::testing;
using namespace qor::records;

namespace
{

class MotionFolderTest : public ::testing::Test
{
protected:
    // The temporary folder is a member and so exists before this body runs. The override is in
    // place before a test adds or deletes boxes, which keeps the emptying of folders inside it.
    MotionFolderTest() { qor::setProgramDirForTesting(program.path()); }
    ~MotionFolderTest() override { qor::setProgramDirForTesting(QString()); }

    QString at(const QString& relative) const { return program.path() + "/" + relative; }
    // Makes missing parent folders too. The ASSERT ends only this helper, not the calling test.
    void makeFile(const QString& relative)
    {
        QFileInfo info(at(relative));
        QDir().mkpath(info.absolutePath());
        QFile f(info.absoluteFilePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    // Hidden and System make dot files and broken links count as leftovers. A missing folder gives
    // an empty list as well, so a test that needs the folder kept checks isDir() besides.
    QStringList entries(const QString& relative) const
    {
        return QDir(at(relative))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
    // Works on the root page only: the node must be on page 0. The lookup afterwards covers the
    // whole model, and confirms that the node went before folders are checked.
    void deleteNode(int32_t nodeId)
    {
        model.setSelection(0, {ChartElement::node(nodeId)});
        model.deleteSelection(0);
        ASSERT_EQ(model.findNode(nodeId), nullptr);
    }

    QTemporaryDir program;
    QTemporaryDir elsewhere;
    FakeBlockWindows windows;
    ChartModel model{&windows};
};

TEST_F(MotionFolderTest, DeletedMotionBoxLeavesItsFolderEmptyAndOthersAlone)
{
    // A box that brings its own node id keeps it. The folder name is built from that id, so a
    // different one would make the checks look at the wrong folder.
    ASSERT_EQ(model.addBox(newBox(Motion, {}, 7)), 7);
    ASSERT_EQ(model.addBox(newBox(Motion, {}, 8)), 8);
    makeFile("Robot/ActionList/Motion7/Group1/Frame1.bmp");
    makeFile("Robot/ActionList/Motion7/.hidden");
    makeFile("Robot/ActionList/Motion8/Group1/Frame1.bmp");
    EXPECT_EQ(motionFolderPath(7), at("Robot/ActionList/Motion7"));

    // Box 7 has a nested picture and a hidden file, and both must go while Motion7 itself stays.
    // Box 8 is still in the chart and keeps its picture.
    deleteNode(7);
    EXPECT_TRUE(QFileInfo(at("Robot/ActionList/Motion7")).isDir());
    EXPECT_TRUE(entries("Robot/ActionList/Motion7").isEmpty());
    EXPECT_TRUE(QFile::exists(at("Robot/ActionList/Motion8/Group1/Frame1.bmp")));
}

TEST_F(MotionFolderTest, LinksInsideTheFolderGoWithoutTheirTargets)
{
    ASSERT_EQ(model.addBox(newBox(Motion, {}, 7)), 7);
    makeFile("Robot/ActionList/Motion7/Group1/Frame1.bmp");
    QDir().mkpath(elsewhere.path() + "/keep");
    QFile target(elsewhere.path() + "/keep/precious.bmp");
    ASSERT_TRUE(target.open(QIODevice::WriteOnly));
    target.close();
    // QFile::link takes the existing target first and the new link second. The three links cover a
    // folder link, a file link and a folder link one level down. A recursive delete that went
    // through either folder link would remove precious.bmp.
    ASSERT_TRUE(QFile::link(elsewhere.path() + "/keep", at("Robot/ActionList/Motion7/dirlink")));
    ASSERT_TRUE(QFile::link(target.fileName(), at("Robot/ActionList/Motion7/filelink.bmp")));
    ASSERT_TRUE(QFile::link(elsewhere.path() + "/keep", at("Robot/ActionList/Motion7/Group1/inner")));

    deleteNode(7);
    EXPECT_TRUE(entries("Robot/ActionList/Motion7").isEmpty());
    EXPECT_TRUE(QFile::exists(target.fileName()));
    EXPECT_TRUE(QFileInfo(elsewhere.path() + "/keep").isDir());
}

TEST_F(MotionFolderTest, AFolderThatIsALinkIsNotFollowed)
{
    ASSERT_EQ(model.addBox(newBox(Motion, {}, 7)), 7);
    QFile target(elsewhere.path() + "/precious.bmp");
    ASSERT_TRUE(target.open(QIODevice::WriteOnly));
    target.close();
    QDir().mkpath(at("Robot/ActionList"));
    // Here Motion7 itself is the link, so everything listed under it really belongs to elsewhere.
    // Only the target's survival is checked, not what becomes of the link.
    ASSERT_TRUE(QFile::link(elsewhere.path(), at("Robot/ActionList/Motion7")));
    deleteNode(7);
    EXPECT_TRUE(QFile::exists(target.fileName()));
}

TEST_F(MotionFolderTest, DeletedSubChartEmptiesTheFoldersOfTheMotionBoxesBelowIt)
{
    // Boxes without an id are numbered in the order they are added, over all pages, and each
    // sub-chart box opens the next page. The root holds 1 and 5, page 1 holds 2 and 3, and page 2
    // holds 4.
    int32_t s = model.addBox(newBox(FlowChart)); // 1, page 1
    model.setActivePage(1);
    model.addBox(newBox(Motion));    // 2
    model.addBox(newBox(FlowChart)); // 3, page 2
    model.setActivePage(2);
    model.addBox(newBox(Motion)); // 4
    model.setActivePage(0);
    model.addBox(newBox(Motion)); // 5
    for (int id : {2, 4, 5})
        makeFile(QStringLiteral("Robot/ActionList/Motion%1/Group1/Frame1.bmp").arg(id));

    // Only box 1 is selected, yet pages 1 and 2 go with it, so boxes 2 and 4 must have their
    // folders emptied from one and two levels down. Box 5 on the root keeps its picture.
    deleteNode(s);
    EXPECT_TRUE(entries("Robot/ActionList/Motion2").isEmpty());
    EXPECT_TRUE(entries("Robot/ActionList/Motion4").isEmpty());
    EXPECT_TRUE(QFileInfo(at("Robot/ActionList/Motion4")).isDir());
    EXPECT_FALSE(entries("Robot/ActionList/Motion5").isEmpty());
    EXPECT_EQ(model.pages().size(), 1u);
}

TEST_F(MotionFolderTest, AKeyedChartsBoxesEmptyOnlyTheirOwnFoldersNotTheActionChartsOfTheSameId)
{
    // The key adds a folder level: box 7 now belongs to Event1/Motion7 instead of Motion7.
    model.setMotionFolderKey(QStringLiteral("Event1"));
    ASSERT_EQ(model.addBox(newBox(Motion, {}, 7)), 7);
    const int32_t sub = model.addBox(newBox(FlowChart, {}, 8));
    model.setActivePage(model.findNode(sub)->subPageId());
    ASSERT_EQ(model.addBox(newBox(Motion, {}, 9)), 9);
    model.setActivePage(0);
    // The first two folders carry the same ids without a key and the last has another key. Only
    // the two under Event1 belong to this chart.
    for (const char* box : {"Motion7", "Motion9", "Event1/Motion7", "Event1/Motion9", "Event0/Motion7"})
        makeFile(QStringLiteral("Robot/ActionList/%1/Group1/Frame1.bmp").arg(QLatin1String(box)));
    EXPECT_EQ(motionFolderPath(7, QStringLiteral("Event1")), at("Robot/ActionList/Event1/Motion7"));

    deleteNode(7);
    // Box 9 lies on the sub-chart's page, so this shows that the key also applies to boxes deleted
    // along with their page.
    deleteNode(sub);
    EXPECT_TRUE(entries("Robot/ActionList/Event1/Motion7").isEmpty());
    EXPECT_TRUE(entries("Robot/ActionList/Event1/Motion9").isEmpty());
    for (const char* kept : {"Motion7", "Motion9", "Event0/Motion7"})
        EXPECT_FALSE(entries(QStringLiteral("Robot/ActionList/%1").arg(QLatin1String(kept))).isEmpty())
            << kept;
}

} // namespace
