// Operations of the timeline's block, group and group-list records.
#include "motioneditor/records/action_block_data.h"
#include "motioneditor/records/picture_folders.h"

#include "platform/ini.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <random>
#include <utility>
#include <vector>

using namespace qor::records;

namespace
{

// Builds a group on the heap that the caller owns until AddGroup returns true. It has no blocks,
// so its end equals its start, as RecalcEndTime would set it.
CActionBlockGroupManager* makeGroup(int id, int start, const QString& name = {})
{
    auto* g = new CActionBlockGroupManager;
    g->id = id;
    g->startTime = start;
    g->endTime = start;
    g->setName(name);
    return g;
}

// Builds a block that the caller owns until a group accepts it. Run and stop default to 0 for the
// tests that look only at ids and order.
CActionBlockData* makeBlock(int id, int run = 0, int stop = 0)
{
    auto* b = new CActionBlockData;
    b->id = id;
    b->runTime = run;
    b->stopTime = stop;
    return b;
}

// Lists the starts in list order, so one comparison checks both the contents and the sorting.
std::vector<int> groupStarts(const CActionBlockDataManager& m)
{
    std::vector<int> v;
    for (int i = 0; i < m.GroupCount(); ++i)
        v.push_back(m.GroupAt(i)->startTime);
    return v;
}

// Lists the ids in the order the group holds its blocks, which is the order of adding or inserting
// and not of id.
std::vector<int> blockIds(const CActionBlockGroupManager& g)
{
    std::vector<int> v;
    for (int i = 0; i < g.BlockCount(); ++i)
        v.push_back(g.BlockAt(i)->id);
    return v;
}

} // namespace

// The 80 bytes are the length word, id, run and stop (16), the name field of 30 UTF-16 units (60)
// and the length of the extension data (4).
TEST(ActionBlockData, BlockWithoutExtensionIs80BytesAndReadsBack)
{
    CActionBlockData b;
    b.id = 3;
    b.runTime = 10;
    b.stopTime = 2;
    b.setName(QStringLiteral("wave"));
    QByteArray bytes = b.toBytes();
    ASSERT_EQ(bytes.size(), 80);

    CActionBlockData c;
    // Old extension data is planted first: a record without any must clear it, not leave it in
    // place.
    c.SetExtData("xyz", 3);
    ASSERT_TRUE(c.SetData(bytes.constData(), int(bytes.size())));
    EXPECT_EQ(c.id, 3);
    EXPECT_EQ(c.runTime, 10);
    EXPECT_EQ(c.stopTime, 2);
    EXPECT_EQ(c.name(), QStringLiteral("wave"));
    EXPECT_TRUE(c.extData().isEmpty());
}

TEST(ActionBlockData, NameOfThirtyUnitsHasNoTerminatorAndLongerNamesAreCut)
{
    CActionBlockData b;
    // 30 units fill the 60-byte name field completely, so the reader of the name has to stop at
    // the field's end and cannot count on a zero.
    QString thirty(30, QLatin1Char('a'));
    b.setName(thirty + QStringLiteral("bc"));
    EXPECT_EQ(b.name(), thirty);
    // A surrogate pair that would straddle the end is left out whole.
    QString withPair = QString(29, QLatin1Char('a')) + QString::fromUcs4(U"\U0001F600");
    // The pair needs units 30 and 31, but only unit 30 is left after the 29 letters. Cutting at 30
    // would keep half a character, so the name ends at 29.
    b.setName(withPair);
    EXPECT_EQ(b.name(), QString(29, QLatin1Char('a')));
}

TEST(ActionBlockData, ExtensionDataIsCopiedInAndOut)
{
    CActionBlockData b;
    const char src[] = {1, 2, 3, 4};
    b.SetExtData(src, 4);
    char* out = nullptr;
    int len = 0;
    // GetExtData hands out a new array that belongs to the caller, hence the delete[] below.
    b.GetExtData(&out, &len);
    ASSERT_EQ(len, 4);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(QByteArray(out, len), QByteArray(src, 4));
    delete[] out;

    b.SetExtData(nullptr, 0);
    // Reset because the array it pointed to has been freed. With no extension data the call gives
    // null and length 0, so there is nothing to free.
    out = nullptr;
    b.GetExtData(&out, &len);
    EXPECT_EQ(len, 0);
    EXPECT_EQ(out, nullptr);
}

TEST(ActionBlockGroup, EmptyGroupIs80BytesAndEndsAtItsStart)
{
    CActionBlockGroupManager g;
    g.id = 1;
    g.startTime = 40;
    // An end that is too late on purpose: the recalculation must pull it back to 40, not merely
    // extend it.
    g.endTime = 99;
    EXPECT_EQ(g.toBytes().size(), 80);
    g.RecalcEndTime();
    EXPECT_EQ(g.endTime, 40);
}

// The blocks run one after another from the group's start: 5 + (10 + 2) + (3 + 0) = 20.
TEST(ActionBlockGroup, RecalcEndTimeAddsRunAndStopOfEveryBlock)
{
    CActionBlockGroupManager g;
    g.startTime = 5;
    ASSERT_TRUE(g.AddBlock(makeBlock(1, 10, 2)));
    ASSERT_TRUE(g.AddBlock(makeBlock(2, 3, 0)));
    g.RecalcEndTime();
    EXPECT_EQ(g.endTime, 20);
}

// Blocks stored with times near the int limits: the end is their sum held within int, where an
// int end wrapped before.
TEST(ActionBlockGroup, MendedRecalcEndTimeHoldsTheEndWithinIntForStoredTimesAtTheLimits)
{
    struct Row {
        const char* name;
        int start;
        std::vector<std::pair<int, int>> blocks; // (run, stop)
        int end;
    };
    // The limit applies to the finished sum, not to each step. In the row that cancels, 5 + 2 x
    // INT_MAX + 2 x INT_MIN + 3 = 5 - 2 + 3 = 6; holding the sum within int after each block would
    // end near INT_MIN instead. The sum therefore needs a type wider than int.
    const Row rows[] = {
        {"one tick past the largest int", INT_MAX - 10, {{10, 1}}, INT_MAX},
        {"the largest run and stop", 0, {{INT_MAX, INT_MAX}}, INT_MAX},
        {"from the largest start", INT_MAX, {{INT_MAX, INT_MAX}, {INT_MAX, INT_MAX}}, INT_MAX},
        {"one tick below the smallest int", INT_MIN + 10, {{-10, -1}}, INT_MIN},
        {"the smallest run and stop", 0, {{INT_MIN, INT_MIN}}, INT_MIN},
        {"sums that cancel are summed whole", 5, {{INT_MAX, INT_MAX}, {INT_MIN, INT_MIN}, {3, 0}}, 6},
        {"exactly the largest int", INT_MAX - 3, {{1, 2}}, INT_MAX},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CActionBlockGroupManager g;
        g.startTime = row.start;
        // Ids count up from 1 because the group refuses a repeated id, which would fail the
        // assertion and leave the block without an owner.
        int id = 1;
        for (const auto& [run, stop] : row.blocks)
            ASSERT_TRUE(g.AddBlock(makeBlock(id++, run, stop)));
        g.RecalcEndTime();
        EXPECT_EQ(g.endTime, row.end);
    }
}

TEST(ActionBlockGroup, AddBlockRefusesNullAndTakenIdsWithoutTakingThem)
{
    CActionBlockGroupManager g;
    EXPECT_FALSE(g.AddBlock(nullptr));
    ASSERT_TRUE(g.AddBlock(makeBlock(1)));
    // A refused block stays the caller's, so the unique_ptr keeps it and frees it. If the group
    // took it as well, it would be deleted twice.
    std::unique_ptr<CActionBlockData> dup(makeBlock(1));
    EXPECT_FALSE(g.AddBlock(dup.get()));
    EXPECT_EQ(g.BlockCount(), 1);
}

TEST(ActionBlockGroup, DeleteBlockAndNewBlockId)
{
    CActionBlockGroupManager g;
    // An empty group starts numbering at 1, not 0.
    EXPECT_EQ(g.NewBlockId(), 1);
    for (int id : {1, 2, 4})
        g.AddBlock(makeBlock(id));
    // With 1, 2 and 4 in use the gap at 3 comes first; the next id is not the highest plus one.
    EXPECT_EQ(g.NewBlockId(), 3);
    // Id 3 was only proposed, not reserved: NewBlockId adds nothing, so there is no block 3 to
    // delete.
    EXPECT_FALSE(g.DeleteBlock(3));
    EXPECT_TRUE(g.DeleteBlock(2));
    EXPECT_EQ(blockIds(g), (std::vector<int>{1, 4}));
    // The id of a deleted block is free again at once, so an id kept from before a deletion may
    // later name a different block.
    EXPECT_EQ(g.NewBlockId(), 2);
}

TEST(ActionBlockGroup, InsertBlockBeforeNumbersNewBlocksAndKeepsUnknownTargetsOut)
{
    CActionBlockGroupManager g;
    g.AddBlock(makeBlock(1));
    g.AddBlock(makeBlock(2));

    // Held by a unique_ptr because the first call must refuse it and leave it with the test; -1
    // marks a block that has no number yet.
    std::unique_ptr<CActionBlockData> stray(makeBlock(-1));
    EXPECT_FALSE(InsertBlockBefore(&g, 9, stray.get()));
    EXPECT_EQ(blockIds(g), (std::vector<int>{1, 2}));
    // A refusal leaves the block as it was. Numbering it before looking for the target would show
    // here as id 3.
    EXPECT_EQ(stray->id, -1);

    // Ownership passes to the group with this call. The block is numbered 3, the smallest free id,
    // and placed before block 2, so list order and id order differ afterwards.
    ASSERT_TRUE(InsertBlockBefore(&g, 2, stray.release()));
    EXPECT_EQ(blockIds(g), (std::vector<int>{1, 3, 2}));
}

// Reading a group replaces the group's own fields but merges the blocks: those already present
// stay in front, and new ones are appended in record order.
TEST(ActionBlockGroup, SetDataAddsToPresentBlocksAndDropsTakenIds)
{
    CActionBlockGroupManager src;
    src.id = 7;
    src.AddBlock(makeBlock(1, 4));
    src.AddBlock(makeBlock(2, 5));
    QByteArray bytes = src.toBytes();

    CActionBlockGroupManager dst;
    // The record also has a block 2, with run time 5. The 99 tells which of the two survived: the
    // one already here.
    dst.AddBlock(makeBlock(2, 99));
    ASSERT_TRUE(dst.SetData(bytes.constData(), int(bytes.size())));
    EXPECT_EQ(dst.id, 7);
    EXPECT_EQ(blockIds(dst), (std::vector<int>{2, 1}));
    EXPECT_EQ(dst.FindBlock(2)->runTime, 99);
}

TEST(ActionBlockGroup, SetDataTakesEndTimeAsStored)
{
    CActionBlockGroupManager src;
    src.startTime = 10;
    // The block would end the group at 10 + 4 = 14. SetData keeps the stored 500, so a caller who
    // wants the end to follow from the blocks must call RecalcEndTime.
    src.endTime = 500; // not what the blocks add up to
    src.AddBlock(makeBlock(1, 4));
    QByteArray bytes = src.toBytes();
    CActionBlockGroupManager dst;
    ASSERT_TRUE(dst.SetData(bytes.constData(), int(bytes.size())));
    EXPECT_EQ(dst.endTime, 500);
}

TEST(ActionBlockGroup, RecordOneLongerThanItsBufferIsRefusedAndChangesNothing)
{
    CActionBlockGroupManager src;
    src.id = 5;
    src.AddBlock(makeBlock(1));
    QByteArray bytes = src.toBytes();
    // Raises the low byte of the little-endian length word from 164 (80 + 4 + 80) to 165, one byte
    // more than the buffer holds. There is no carry, so the other three bytes stay right.
    bytes[0] = char(bytes[0] + 1);
    CActionBlockGroupManager dst;
    EXPECT_FALSE(dst.SetData(bytes.constData(), int(bytes.size())));
    // Even the id is untouched, so the length is checked before any field is stored.
    EXPECT_EQ(dst.id, 0);
    EXPECT_EQ(dst.BlockCount(), 0);
}

// Groups 2 and 3 share start 10, and 2 was added first, so it must stay in front of 3.
TEST(ActionBlockDataManager, AddGroupSortsByStartKeepingInsertionOrderOfEqualStarts)
{
    CActionBlockDataManager m(LayerType::Motion);
    m.AddGroup(makeGroup(1, 30));
    m.AddGroup(makeGroup(2, 10));
    m.AddGroup(makeGroup(3, 10));
    m.AddGroup(makeGroup(4, 20));
    EXPECT_EQ(groupStarts(m), (std::vector<int>{10, 10, 20, 30}));
    EXPECT_EQ(m.GroupAt(0)->id, 2);
    EXPECT_EQ(m.GroupAt(1)->id, 3);
}

TEST(ActionBlockDataManager, AddGroupAfterACallerMovedStartsSortsTheWholeList)
{
    CActionBlockDataManager m(LayerType::Motion);
    for (int id : {1, 2, 3})
        m.AddGroup(makeGroup(id, id * 10));
    // The starts are now 40, 20, 30. Placing 25 by a search that trusts the order would leave 40
    // in front, so AddGroup has to restore the order of all groups.
    m.GroupAt(0)->startTime = 40; // moved without SortGroups
    m.AddGroup(makeGroup(4, 25));
    EXPECT_EQ(groupStarts(m), (std::vector<int>{20, 25, 30, 40}));
    EXPECT_EQ(m.GroupAt(3)->id, 1);
}

// A layer's record read into a layer that holds groups already places the groups as adding them
// one by one would: a taken id (also one taken earlier in the record) is dropped, the list ends
// sorted by start, and equal starts keep the order of the list, then of the record.
TEST(ActionBlockDataManager, SetDataPlacesGroupsAsAddingThemOneByOneWould)
{
    // The fixed seed repeats the same rounds on each run with the same library, so a failing round
    // number can be looked up again.
    std::mt19937 random(20240611);
    for (int round = 0; round < 200; ++round) {
        // The ranges are narrow on purpose. A record of up to 40 groups draws from 33 ids and 13
        // starts, so repeated ids and equal starts turn up often, and ids of 0 and below are
        // covered as well.
        std::uniform_int_distribution<int> count(0, 40), id(-2, 30), start(0, 12);
        CActionBlockDataManager m(LayerType::EyesLed);
        std::vector<std::pair<int, int>> expected; // (id, start) by the one-by-one rule
        // The plain model the list is compared with: refuse a taken id, else append and sort
        // stably. The early return also skips the sort, so a record that adds no group leaves a
        // moved start where it is.
        const auto addExpected = [&](int i, int s) {
            for (const auto& e : expected)
                if (e.first == i) return;
            expected.emplace_back(i, s);
            std::stable_sort(expected.begin(), expected.end(),
                             [](const auto& a, const auto& b) { return a.second < b.second; });
        };
        // Divided by 4, so the layer starts with at most 10 groups and leaves ids free for the
        // record.
        for (int n = count(random) / 4; n > 0; --n) {
            const int i = id(random), s = start(random);
            // A taken id is refused and the group stays the caller's.
            std::unique_ptr<CActionBlockGroupManager> g(makeGroup(i, s));
            // Released only once the list has accepted the group; after a refusal the unique_ptr
            // frees it.
            if (m.AddGroup(g.get())) g.release();
            addExpected(i, s);
        }
        // Odd rounds only, so both a sorted and an unsorted starting list are tried. With a single
        // group there is no order to disturb.
        if (m.GroupCount() > 1 && round % 2) {
            // A caller moved a start without sorting.
            m.GroupAt(0)->startTime = 13;
            // The model's first entry is the same group, since both lists have been sorted alike
            // up to here. 13 lies above the drawn starts, so the next sort moves it to the end.
            expected.front().second = 13;
        }
        CActionBlockDataManager source(LayerType::EyesLed);
        std::vector<std::pair<int, int>> record;
        for (int n = count(random); n > 0; --n)
            record.emplace_back(id(random), start(random));
        // The record keeps the entries in this order, repeated ids included.
        QByteArray bytes;
        {
            // The record is put together here, not by filling a second list, because AddGroup
            // would drop the repeated ids and sort the rest, and those are the cases under test.
            ByteWriter w;
            qsizetype at = w.beginLength();
            w.u32(uint32_t(record.size()));
            // Group count first, then each group's bytes as a nested record. endLength fills in
            // the total once the size is known.
            for (const auto& [i, s] : record) {
                std::unique_ptr<CActionBlockGroupManager> g(makeGroup(i, s));
                w.nested(g->toBytes());
            }
            w.endLength(at);
            bytes = w.take();
        }
        // The model gets the groups in record order, which decides who wins a repeated id and who
        // comes first among equal starts.
        for (const auto& [i, s] : record)
            addExpected(i, s);
        ASSERT_TRUE(m.SetData(bytes.constData(), int(bytes.size())));
        std::vector<std::pair<int, int>> got;
        for (int i = 0; i < m.GroupCount(); ++i)
            got.emplace_back(m.GroupAt(i)->id, m.GroupAt(i)->startTime);
        ASSERT_EQ(got, expected) << "round " << round;
    }
}

TEST(ActionBlockDataManager, AddGroupRefusesNullAndTakenIds)
{
    CActionBlockDataManager m(LayerType::Motion);
    EXPECT_FALSE(m.AddGroup(nullptr));
    ASSERT_TRUE(m.AddGroup(makeGroup(1, 0)));
    std::unique_ptr<CActionBlockGroupManager> dup(makeGroup(1, 50));
    EXPECT_FALSE(m.AddGroup(dup.get()));
    EXPECT_EQ(m.GroupCount(), 1);
    // Start 0 shows that the first group stayed; replacing it by the refused one would give 50
    // with the same count.
    EXPECT_EQ(m.GroupAt(0)->startTime, 0);
}

TEST(ActionBlockDataManager, NewGroupIdAndLookups)
{
    CActionBlockDataManager m(LayerType::EyesLed);
    EXPECT_EQ(m.NewGroupId(), 1);
    for (int id : {1, 2, 4})
        m.AddGroup(makeGroup(id, id * 10));
    EXPECT_EQ(m.NewGroupId(), 3);
    // The index is the position in the sorted list, not the id: group 4 starts at 40, behind the
    // groups at 10 and 20. A missing id gives -1.
    EXPECT_EQ(m.FindGroupIndex(4), 2);
    EXPECT_EQ(m.FindGroupIndex(3), -1);
    EXPECT_TRUE(m.HasGroup(2));
    EXPECT_EQ(m.FindGroup(9), nullptr);
}

// The smallest free id from 1 up, whatever else the list holds (0, negatives, ids far beyond).
TEST(ActionBlockDataManager, NewIdsAreTheSmallestFreeFromOne)
{
    // No list repeats an id, so each group and block is accepted and owned. The rows with
    // 2147483647 would overflow int if the new id were the highest plus one.
    const std::vector<std::pair<std::vector<int>, int>> cases = {
        {{}, 1},
        {{1, 2, 3}, 4},
        {{3, 2, 1, 5}, 4},
        {{0, -1, -2}, 1},
        {{2, 1000000, 2147483647}, 1},
        {{1, 2147483647}, 2},
        {{-1, 1, 2, 1000}, 3},
    };
    for (const auto& [ids, expected] : cases) {
        // Groups and blocks follow the same numbering rule, so one table serves both.
        CActionBlockDataManager m(LayerType::Motion);
        CActionBlockGroupManager g;
        for (int id : ids) {
            m.AddGroup(makeGroup(id, 0));
            g.AddBlock(makeBlock(id));
        }
        EXPECT_EQ(m.NewGroupId(), expected);
        EXPECT_EQ(g.NewBlockId(), expected);
    }
}

TEST(ActionBlockDataManager, MakeGroupNameTakesTheFirstFreeNumber)
{
    CActionBlockDataManager m(LayerType::Motion);
    QString name;
    m.MakeGroupName(&name);
    EXPECT_EQ(name, QStringLiteral("name 0"));
    m.AddGroup(makeGroup(1, 0, QStringLiteral("name 0")));
    m.AddGroup(makeGroup(2, 5, QStringLiteral("name 2")));
    m.AddGroup(makeGroup(3, 9, QStringLiteral("Name 1"))); // compared case-sensitively
    // "name 0" is taken and "Name 1" does not count as "name 1", so the gap at 1 is used before
    // the number after 2.
    m.MakeGroupName(&name);
    EXPECT_EQ(name, QStringLiteral("name 1"));
}

// Deleting a group and its frame pictures, with the program folder in a scratch folder.
class DeleteGroupFolders : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        // DeleteGroup removes real folders below the program folder, so that folder is redirected
        // into the scratch folder before a test deletes anything.
        qor::setProgramDirForTesting(dir_.path());
        QDir().mkpath(dir_.path() + QStringLiteral("/Robot"));
    }
    void TearDown() override { qor::setProgramDirForTesting(QString()); }

    // Creates the picture folder of a group and returns its path. The picture lies one level down
    // in "sub", so only a recursive deletion can remove the folder.
    QString makePictures(const QString& box, int group)
    {
        QString folder = dir_.path() + QStringLiteral("/Robot/ActionList/%1/Group%2").arg(box).arg(group);
        QDir().mkpath(folder + QStringLiteral("/sub"));
        // The file is closed when f goes out of scope, so it is on disk and not held open when the
        // test deletes the folder.
        QFile f(folder + QStringLiteral("/sub/1.png"));
        f.open(QIODevice::WriteOnly);
        f.write("png");
        return folder;
    }
    // The form for a box of the action's chart, whose folder is named after its id alone.
    QString makePictures(int box, int group)
    {
        return makePictures(QStringLiteral("Motion%1").arg(box), group);
    }

    // The folder name has to fit id 7; otherwise the path would fall back to the action chart's
    // folder and a test could pass for the wrong reason.
    static const MotionBox box7;
    QTemporaryDir dir_;
};

const MotionBox DeleteGroupFolders::box7{7, QStringLiteral("Motion7")};

TEST_F(DeleteGroupFolders, MotionGroupTakesItsPictureFolderWithIt)
{
    QString folder = makePictures(7, 3);
    // Ties the path helpers to the folder made above, so a failure further down points at the
    // deletion and not at the path.
    EXPECT_EQ(MotionGroupPictureFolder(MotionBoxPictureFolder(box7), 3), folder);
    CActionBlockDataManager m(LayerType::Motion);
    // The box must be known before DeleteGroup, which finds the picture folder from it.
    m.SetMotionBox(box7);
    m.AddGroup(makeGroup(3, 0));
    EXPECT_TRUE(m.DeleteGroup(3));
    EXPECT_EQ(m.GroupCount(), 0);
    EXPECT_FALSE(QDir(folder).exists());
}

// Group ids are unique only within a layer, so an LED or music group 3 may exist beside motion
// group 3. Deleting it must not reach the folder Motion7/Group3.
TEST_F(DeleteGroupFolders, LedGroupWithTheSameIdLeavesTheMotionPicturesAlone)
{
    QString folder = makePictures(7, 3);
    for (LayerType t : {LayerType::EyesLed, LayerType::EarsLed, LayerType::Music}) {
        CActionBlockDataManager m(t);
        m.SetMotionBox(box7);
        m.AddGroup(makeGroup(3, 0));
        EXPECT_TRUE(m.DeleteGroup(3));
        EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/sub/1.png")));
    }
}

TEST_F(DeleteGroupFolders, MissingFolderStillDeletesTheGroup)
{
    CActionBlockDataManager m(LayerType::Motion);
    m.SetMotionBox(box7);
    m.AddGroup(makeGroup(5, 0));
    // The result tells whether the group was found, not whether pictures were removed: true
    // without a folder, false the second time because the group is gone.
    EXPECT_TRUE(m.DeleteGroup(5));
    EXPECT_FALSE(m.DeleteGroup(5));
}

TEST_F(DeleteGroupFolders, AHandlerChartsBoxTakesOnlyItsOwnGroupFolder_BoxesWithOneIdSharedOne)
{
    // Box 7 of the action's chart and box 7 of a handler's chart, the latter open.
    const QString chartBox = makePictures(7, 3);
    // Both boxes have id 7 and group 3, so only the folder name tells them apart.
    const QString handlerBox = makePictures(QStringLiteral("Event1/Motion7"), 3);
    CActionBlockDataManager m(LayerType::Motion);
    m.SetMotionBox({7, QStringLiteral("Event1/Motion7")});
    m.AddGroup(makeGroup(3, 0));
    EXPECT_TRUE(m.DeleteGroup(3));
    EXPECT_FALSE(QDir(handlerBox).exists());
    EXPECT_TRUE(QFile::exists(chartBox + QStringLiteral("/sub/1.png")));
}

TEST_F(DeleteGroupFolders, TheBoxIsTheOneHandedOverNotTheSettingsKeys)
{
    // Keys a box of another editor (or an older run) left in the settings.
    const QString settingsBox = makePictures(9, 3);
    // The settings name box 9 while the layer is given box 7. Looking up the box in the settings
    // would delete the pictures of box 9 and leave those of box 7.
    ASSERT_TRUE(qor::WritePrivateProfileString(QStringLiteral("Config"), QStringLiteral("CurrentActionId"),
                                               QStringLiteral("9"), qor::configIniPath()));
    ASSERT_TRUE(qor::WritePrivateProfileString(QStringLiteral("Config"),
                                               QStringLiteral("CurrentActionFolder"),
                                               QStringLiteral("Motion9"), qor::configIniPath()));
    const QString ownBox = makePictures(7, 3);
    CActionBlockDataManager m(LayerType::Motion);
    m.SetMotionBox(box7);
    m.AddGroup(makeGroup(3, 0));
    EXPECT_TRUE(m.DeleteGroup(3));
    EXPECT_FALSE(QDir(ownBox).exists());
    EXPECT_TRUE(QFile::exists(settingsBox + QStringLiteral("/sub/1.png")));
}

TEST_F(DeleteGroupFolders, TheBoxsFolderIsTheHandedOneOnlyWhenItIsAFolderOfThatBox)
{
    const QString list = dir_.path() + QStringLiteral("/Robot/ActionList/");
    // Each row gives a name as handed over and the folder expected for box 7. The whole name has
    // to match: "Motion70" merely starts with "Motion7", and more than one level, a backslash or a
    // space in the key is refused. A refused name falls back to "Motion7".
    const struct {
        const char* handed;
        const char* folder;
    } cases[] = {{"Motion7", "Motion7"},
                 {"Event1/Motion7", "Event1/Motion7"},
                 {"Event0/Motion7", "Event0/Motion7"},
                 {"Event1/Motion8", "Motion7"}, // another box
                 {"Motion70", "Motion7"},
                 {"../Motion7", "Motion7"}, // leads out of the list
                 {"/Motion7", "Motion7"},
                 {"a/b/Motion7", "Motion7"},
                 {"Event 1/Motion7", "Motion7"},
                 {"Event1\\Motion7", "Motion7"},
                 {"", "Motion7"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.handed);
        EXPECT_EQ(MotionBoxPictureFolder({7, QString::fromUtf8(c.handed)}),
                  list + QString::fromUtf8(c.folder));
    }
    // The string form appends the group to whatever folder it gets and checks nothing, so the
    // handler's folder stays; the form with two ids always leads to the action's chart.
    EXPECT_EQ(MotionGroupPictureFolder(list + QStringLiteral("Event1/Motion7"), 3),
              list + QStringLiteral("Event1/Motion7/Group3"));
    EXPECT_EQ(MotionGroupPictureFolder(7, 3), list + QStringLiteral("Motion7/Group3"));
}

TEST_F(DeleteGroupFolders, WithoutABoxTheGroupsAreBoxMinusOnes)
{
    // With no box set the id is -1, which still makes a usable name, "Motion-1/Group3". Deleting a
    // group then removes that folder too.
    const QString folder = makePictures(-1, 3);
    CActionBlockDataManager m(LayerType::Motion);
    EXPECT_EQ(m.motionBox().id, -1);
    m.AddGroup(makeGroup(3, 0));
    EXPECT_TRUE(m.DeleteGroup(3));
    EXPECT_FALSE(QDir(folder).exists());
}
