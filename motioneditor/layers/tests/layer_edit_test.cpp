// Editing a layer's groups: selection, deletion with the gap closing, block and group time
// changes, inserted cells, dropped templates and blocks added from the panel, each checked for
// the spans, the selection, what the panel is told to show and the timeline's length.
#include "layer_fixture.h"

#include <QImage>
#include <QPainter>

#include <climits>
#include <functional>
#include <optional>

using namespace qor::motion;
using namespace qor::motion::testing;
using ::testing::_;
using ::testing::Invoke;
using ::testing::Test;

namespace
{

// One group to lay out before an edit. Times are ticks counted from 0, while cells count from 1,
// so cell c stands for tick c - 1.
struct GroupSpec {
    int id;
    int start;
    // Run and stop ticks of each block. Their sum is the group's length: {4, 1} and {5, 0} from
    // start 0 give [0, 10).
    std::vector<BlockTimes> blocks;
    const char* name;
};

// A [0, 10) of blocks 4+1 and 5, B [10, 25) of one block 10+5.
const std::vector<GroupSpec> kAB = {{1, 0, {{4, 1}, {5, 0}}, "A"}, {2, 10, {{10, 5}}, "B"}};

// With the default id of -1 the layer numbers the block itself when it is added; a case that needs
// a clash passes an id the group already has. AddBlock takes a raw pointer, so callers release the
// block into it.
std::unique_ptr<CActionBlockData> newBlock(int run, int stop, int id = -1)
{
    auto b = std::make_unique<CActionBlockData>();
    b->id = id;
    b->runTime = run;
    b->stopTime = stop;
    return b;
}

// A ".bbc" template of 12 ticks in one block, stored at another start than where it lands.
QByteArray template12()
{
    // The stored id 7, start 100 and name must all give way on a drop. Dropped at cell 30 beside
    // groups 1 to 3, the group becomes id 4 at [29, 41) under the name given to the drop.
    return groupBytes(*makeGroup(7, 100, {{10, 2}}, QStringLiteral("stored name")));
}

// A table row's text as a test name.
std::string caseName(const char* text)
{
    // GoogleTest accepts only letters, digits and underscores in a parameter name, so "A's blocks"
    // becomes "A_s_blocks". Names in one table must still differ after this, or registering the
    // suite fails.
    std::string name = text;
    // The cast matters because isalnum is undefined for a negative char, which a byte outside
    // ASCII can be.
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

// One edit with the state before it and everything expected after it. The edit runs on a layer
// whose panel is already shown, with nothing selected unless the edit itself selects a group.
struct EditCase {
    const char* name;
    std::vector<GroupSpec> start;
    // Counted from 1. It decides where AddBlock with group -1 puts its new group: cell 7 gives
    // start 6, and cell 15, inside B, gives the first tick after B, 25.
    int currentCell;
    std::function<void(CUIMotionLayer&)> edit;
    // In time order, not in the order of the ids: a group dropped between B and C is listed
    // between them although its id is the highest.
    std::vector<Span> spans;
    std::vector<int> selection;
    // An id of -1 means the panel was told to show no group, as after a click on free cells or a
    // deletion. An empty list means it was not told anything; SelectGroup alone does not tell it,
    // a click does.
    std::vector<int> panelShows; // group ids handed to the panel shown, in order
    // The latest group end plus 5 spare cells: B ends at 25, so the untouched layout has 30, and a
    // layer without groups keeps 5.
    int cellCount;
};

class LayerEditTable : public LayerFixture, public ::testing::WithParamInterface<EditCase>
{
};

// Lays out the groups, shows the motion panel, records what the panel is handed during the edit
// and then compares all four results. Recording starts after the layout, so the expected ids come
// from the edit alone.
TEST_P(LayerEditTable, SpansSelectionPanelAndLength)
{
    const EditCase& c = GetParam();
    CUIMotionLayer* layer = addLayer<CUIMotionLayer>();
    std::vector<std::unique_ptr<CActionBlockGroupManager>> groups;
    for (const GroupSpec& g : c.start)
        groups.push_back(makeGroup(g.id, g.start, g.blocks, QString::fromUtf8(g.name)));
    layOut(layer, std::move(groups));
    manager.setCurrentCell(c.currentCell);
    auto* panel = panelOf(1);
    ASSERT_NE(panel, nullptr);
    // The panel has to be the one shown before the edit, because the ids are expected to go to the
    // shown panel.
    manager.showPanel(panel);
    std::vector<int> shown;
    // WillRepeatedly also accepts no call at all, so the number and order of calls are checked
    // through the recorded list. The first argument must be this layer's own block data; a call
    // with other data fails the test.
    EXPECT_CALL(*panel, SetData(layer->GetBlockDataManager(), _)).WillRepeatedly(Invoke([&](auto*, int id) {
        shown.push_back(id);
    }));

    c.edit(*layer);

    EXPECT_EQ(spans(*layer), c.spans);
    EXPECT_EQ(layer->Selection(), c.selection);
    EXPECT_EQ(shown, c.panelShows);
    EXPECT_EQ(manager.GetCellCount(), c.cellCount);
    expectInvariant(c.name);
}

// clang-format off
const EditCase kEdits[] = {
    // name, groups before, current cell, edit,
    // spans after, selection, ids the panel is told to show, cell count
    {"click on cell 10 selects A", kAB, 1, [](auto& l) { l.OnLButtonDown(10); },
     {{0, 10}, {10, 25}}, {1}, {1}, 30},
    {"click on cell 11 selects B", kAB, 1, [](auto& l) { l.OnLButtonDown(11); },
     {{0, 10}, {10, 25}}, {2}, {2}, 30},
    {"click past the groups selects nothing", kAB, 1, [](auto& l) { l.OnLButtonDown(26); },
     {{0, 10}, {10, 25}}, {}, {-1}, 30},
    {"a click replaces the selection", kAB, 1, [](auto& l) { l.OnLButtonDown(3); l.OnLButtonDown(20); },
     {{0, 10}, {10, 25}}, {2}, {1, 2}, 30},
    {"deleting A closes the gap", kAB, 1, [](auto& l) { l.SelectGroup(1); l.DeleteSelectedGroups(); },
     {{0, 15}}, {}, {-1}, 20},
    {"deleting the last group shortens the timeline", kAB, 1,
     [](auto& l) { l.SelectGroup(2); l.DeleteSelectedGroups(); },
     {{0, 10}}, {}, {-1}, 15},
    {"deleting the only group leaves 5 cells", {{4, 3, {{6, 0}}, "only"}}, 1,
     [](auto& l) { l.SelectGroup(4); l.DeleteSelectedGroups(); },
     {}, {}, {-1}, 5},
    {"deleting a selection that names no group changes nothing", kAB, 1,
     [](auto& l) { l.SelectGroup(9); l.DeleteSelectedGroups(); },
     {{0, 10}, {10, 25}}, {}, {}, 30},
    {"a block of A grows by 3", kAB, 1, [](auto& l) { l.OnBlockTimeChanged(1, 2, 3); },
     {{0, 13}, {13, 28}}, {}, {}, 33},
    {"a block A does not have changes nothing", kAB, 1, [](auto& l) { l.OnBlockTimeChanged(1, 99, 3); },
     {{0, 10}, {10, 25}}, {}, {}, 30},
    {"a block of an unknown group changes nothing", kAB, 1, [](auto& l) { l.OnBlockTimeChanged(5, 1, 3); },
     {{0, 10}, {10, 25}}, {}, {}, 30},
    {"A's blocks shrink by 2 in all", kAB, 1,
     [](auto& l) {
         // The block is shortened before the layer is told, since OnGroupTimeChanged reports a
         // change already made to the blocks. A goes from 10 to 8 ticks, B moves from 10 to 8, and
         // the count becomes 23 + 5 = 28.
         l.GetBlockDataManager()->FindGroup(1)->FindBlock(1)->runTime -= 2;
         l.OnGroupTimeChanged(1, -2);
     },
     {{0, 8}, {8, 23}}, {}, {1}, 28},
    {"insert before A moves A and B by 1", kAB, 1, [](auto& l) { l.SelectGroup(1); l.InsertCellBeforeSelection(); },
     {{1, 11}, {11, 26}}, {1}, {}, 31},
    {"insert before B leaves A", kAB, 1, [](auto& l) { l.SelectGroup(2); l.InsertCellBeforeSelection(); },
     {{0, 10}, {11, 26}}, {2}, {}, 31},
    {"insert without a selection changes nothing", kAB, 1, [](auto& l) { l.InsertCellBeforeSelection(); },
     {{0, 10}, {10, 25}}, {}, {}, 30},
    {"a 12-tick drop at cell 30 moves the later groups by 12", {kAB[0], kAB[1], {3, 30, {{10, 0}}, "C"}}, 1,
     [](auto& l) { l.DropGroup(template12().constData(), int(template12().size()), "wave", 30); },
     {{0, 10}, {10, 25}, {29, 41}, {42, 52}}, {4}, {4}, 57},
    {"a drop on the first free cell after B", kAB, 1,
     [](auto& l) { l.DropGroup(template12().constData(), int(template12().size()), "wave", 26); },
     {{0, 10}, {10, 25}, {25, 37}}, {3}, {3}, 42},
    {"a new group at cell 7 moves C by 5", {{1, 20, {{10, 0}}, "C"}}, 7,
     [](auto& l) { l.AddBlock(-1, newBlock(4, 1).release()); },
     {{6, 11}, {25, 35}}, {2}, {2}, 40},
    {"a new group at a cell inside B starts after B", kAB, 15,
     [](auto& l) { l.AddBlock(-1, newBlock(4, 1).release()); },
     {{0, 10}, {10, 25}, {25, 30}}, {3}, {3}, 35},
    {"a new group in a gap too short for it pushes the next group", kAB, 11,
     [](auto& l) {
         // Two inserted cells move B from [10, 25) to [12, 27) and leave a gap of 2 ticks at 10.
         // The new group needs 5 and takes [10, 15); B then moves by the full 5 ticks to [17, 32),
         // not just by the 3 that were missing, so 2 free ticks remain.
         l.SelectGroup(2);
         l.InsertCellBeforeSelection();
         l.InsertCellBeforeSelection();
         l.ClearSelection();
         l.AddBlock(-1, newBlock(4, 1).release());
     },
     {{0, 10}, {10, 15}, {17, 32}}, {3}, {3}, 37},
    {"a block added to B grows B", kAB, 1, [](auto& l) { l.AddBlock(2, newBlock(2, 1).release()); },
     {{0, 10}, {10, 28}}, {}, {}, 33},
    {"a block added to A moves B", kAB, 1, [](auto& l) { l.AddBlock(1, newBlock(2, 1).release()); },
     {{0, 13}, {13, 28}}, {}, {}, 33},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Edits, LayerEditTable, ::testing::ValuesIn(kEdits),
                         [](const auto& info) { return caseName(info.param.name); });

class LayerEditTest : public LayerFixture
{
protected:
    // Lays out A and B with nothing selected and no panel shown, which gives a timeline of 30
    // cells. The manager owns neither spec; each call builds fresh groups, so tests may change
    // them freely.
    CUIMotionLayer* layerAB()
    {
        CUIMotionLayer* layer = addLayer<CUIMotionLayer>();
        std::vector<std::unique_ptr<CActionBlockGroupManager>> groups;
        for (const GroupSpec& g : kAB)
            groups.push_back(makeGroup(g.id, g.start, g.blocks, QString::fromUtf8(g.name)));
        layOut(layer, std::move(groups));
        return layer;
    }
};

TEST_F(LayerEditTest, NewGroupIsNamedByTheLayerAndNumbersItsBlock)
{
    CUIMotionLayer* layer = layerAB();
    // Takes the first default name, so that the new group has to move on to "name 1".
    layer->GetBlockDataManager()->FindGroup(2)->setName(QStringLiteral("name 0"));
    // Cell 40 is tick 39, well past B's end at 25, so the new group of 4 + 1 ticks lies at [39,
    // 44) and no other group moves.
    manager.setCurrentCell(40);
    layer->AddBlock(-1, newBlock(4, 1).release());

    CActionBlockGroupManager* made = layer->GetBlockDataManager()->FindGroup(3);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->name(), QStringLiteral("name 1"));
    ASSERT_EQ(made->BlockCount(), 1);
    EXPECT_EQ(made->BlockAt(0)->id, 1);
    EXPECT_EQ(Span({made->startTime, made->endTime}), Span({39, 44}));
}

TEST_F(LayerEditTest, DroppedGroupKeepsItsBlocksAndTakesTheFileName)
{
    CUIMotionLayer* layer = layerAB();
    const QByteArray bbc = template12();
    // 30 units: the layer keeps 29 so that the name field ends with a zero.
    const QString longName = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123");
    // Cell 30 is free, as B's last cell is 25, so the drop is accepted and the group gets the next
    // id, 3.
    layer->DropGroup(bbc.constData(), int(bbc.size()), longName, 30);

    CActionBlockGroupManager* dropped = layer->GetBlockDataManager()->FindGroup(3);
    ASSERT_NE(dropped, nullptr);
    EXPECT_EQ(dropped->name(), longName.left(29));
    // Index 29 is the last unit of the 30-unit name; it must stay zero so that a reader of the
    // field finds the name's end.
    EXPECT_EQ(dropped->description[29], u'\0');
    ASSERT_EQ(dropped->BlockCount(), 1);
    EXPECT_EQ(dropped->BlockAt(0)->runTime, 10);
    EXPECT_EQ(dropped->BlockAt(0)->stopTime, 2);
}

TEST_F(LayerEditTest, EditsRepaintAndRelayout)
{
    CUIMotionLayer* layer = layerAB();
    // Read after the groups are laid out, so that updates caused by the setup do not count.
    const int before = manager.layoutUpdates();
    layer->OnBlockTimeChanged(1, 1, 2);
    layer->SelectGroup(1);
    layer->DeleteSelectedGroups();
    // At least one update for the block change and one for the deletion. It is a lower bound, so
    // an edit may ask for more than one.
    EXPECT_GE(manager.layoutUpdates(), before + 2);
}

TEST_F(LayerEditTest, EndTimeIsTheLastGroupsEnd)
{
    CUIMotionLayer* layer = addLayer<CUIMotionLayer>();
    EXPECT_EQ(layer->GetEndTime(), 0);
    std::vector<std::unique_ptr<CActionBlockGroupManager>> groups;
    groups.push_back(makeGroup(1, 30, {{5, 0}}));
    // Added second but earlier in time, so the expected 35 is the latest end and not the end of
    // the group added last.
    groups.push_back(makeGroup(2, 0, {{7, 0}}));
    layOut(layer, std::move(groups));
    EXPECT_EQ(layer->GetEndTime(), 35);
}

TEST_F(LayerEditTest, TimelineFollowsTheLatestEndOverAllDataLayers)
{
    CUIMotionLayer* motion = layerAB();
    CUIEyesLayer* eyes = addLayer<CUIEyesLayer>();
    std::vector<std::unique_ptr<CActionBlockGroupManager>> groups;
    groups.push_back(makeGroup(1, 40, {{20, 0}}));
    layOut(eyes, std::move(groups));
    // The eyes group ends at 40 + 20 = 60, later than B's 25, and 5 spare cells follow.
    ASSERT_EQ(manager.GetCellCount(), 65);

    // Motion shrinks, but the eyes layer still ends at 60.
    motion->SelectGroup(2);
    // Motion now ends at 10. The count may only shrink to the latest end over both layers, so a
    // layer that looked at its own groups alone would cut off the eyes group.
    motion->DeleteSelectedGroups();
    EXPECT_EQ(manager.GetCellCount(), 65);
    eyes->SelectGroup(1);
    eyes->DeleteSelectedGroups();
    // With the eyes layer empty, A's end at 10 decides: 10 + 5 = 15.
    EXPECT_EQ(manager.GetCellCount(), 15);
    expectInvariant("both layers shrank");
}

// Refused edits leave the layer's record as it was.
struct Refusal {
    const char* name;
    std::function<void(CUIMotionLayer&)> edit;
};

// Builds on LayerEditTest for its A and B layout, so each refusal starts from the same 30 cells.
class LayerRefusalTable : public LayerEditTest, public ::testing::WithParamInterface<Refusal>
{
};

// Compares the layer's serialized bytes, so a change to a group that leaves its span alone is
// caught too, then checks that the timeline kept its length and that no option data was recorded.
TEST_P(LayerRefusalTable, LeavesTheRecordUnchanged)
{
    CUIMotionLayer* layer = layerAB();
    const QByteArray before = layerBytes(*layer);
    const int cells = manager.GetCellCount();
    GetParam().edit(*layer);
    EXPECT_EQ(layerBytes(*layer), before);
    EXPECT_EQ(manager.GetCellCount(), cells);
    EXPECT_TRUE(manager.optionData().empty());
}

void drop(CUIMotionLayer& layer, const QByteArray& bbc, int cell)
{
    layer.DropGroup(bbc.constData(), int(bbc.size()), QStringLiteral("dropped"), cell);
}

// Overwrites the first four bytes with v, lowest byte first, which is the place of a group
// record's length. The array must hold at least 4 bytes.
QByteArray withFirstWord(QByteArray bytes, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((v >> (8 * i)) & 0xFF);
    return bytes;
}

const Refusal kRefusals[] = {
    {"drop on a cell inside A", [](auto& l) { drop(l, template12(), 5); }},
    {"drop on the last cell of B", [](auto& l) { drop(l, template12(), 25); }},
    {"drop while the layer plays",
     [](auto& l) {
         l.SetPlaying(1);
         drop(l, template12(), 30);
     }},
    {"drop while a group preview runs",
     [](auto& l) {
         ::testing::NiceMock<MockIGroupDataPlay> player;
         l.BeginPreview(&player);
         drop(l, template12(), 30);
         // The player lives only in this lambda, so the layer has to let go of it before the
         // lambda returns or it would keep a dangling pointer.
         l.ReleasePreviewPlayer();
     }},
    {"drop on no cell", [](auto& l) { drop(l, template12(), -1); }},
    {"drop of a record whose first word is not its length",
     [](auto& l) { drop(l, withFirstWord(template12(), uint32_t(template12().size() + 1)), 30); }},
    {"drop of a record whose block runs past its end",
     [](auto& l) {
         QByteArray bbc = template12();
         // The block entry's own length word (offset 80) claims more than the record holds.
         bbc[80] = char(0x7F);
         // The record's own length word is still right, so only the check of the block entry
         // against the bytes left can refuse it.
         drop(l, bbc, 30);
     }},
    {"drop of a group that ends before it starts",
     [](auto& l) {
         auto g = makeGroup(1, 10, {{3, 0}});
         // The group was built as [10, 13); an end of 5 gives it a length of -5.
         g->endTime = 5;
         drop(l, groupBytes(*g), 30);
     }},
    {"drop of a group too long for the timeline",
     [](auto& l) {
         auto g = makeGroup(1, 0, {{3, 0}});
         // Dropped at tick 29, a group of INT_MAX - 10 ticks would end 19 past the largest int, so
         // its length has to be checked without adding in int.
         g->endTime = INT32_MAX - 10;
         drop(l, groupBytes(*g), 30);
     }},
    {"block for an unknown group", [](auto& l) { l.AddBlock(9, newBlock(4, 1).release()); }},
    {"block whose id the group has", [](auto& l) { l.AddBlock(1, newBlock(4, 1, 2).release()); }},
    {"no block", [](auto& l) { l.AddBlock(-1, nullptr); }},
    {"group time change of an unknown group", [](auto& l) { l.OnGroupTimeChanged(9, 4); }},
};

INSTANTIATE_TEST_SUITE_P(Refusals, LayerRefusalTable, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return caseName(info.param.name); });

// Edits of groups that lie at the int limits (as only a stored timeline puts them) or at the
// timeline's largest length: an edit the layer can refuse is refused, the moves of a change the
// panel has made already stay within int, and the cell count within the largest count. Each of
// these overflowed an int before.
struct LimitCase {
    const char* name;
    std::vector<Span> start; // groups 1, 2, ... of one 1-tick block each, at these spans
    // Used by the cases that add a new group; for the others it is 1 and has no effect on the
    // result.
    int currentCell;
    std::function<void(CUIMotionLayer&)> edit;
    // Moves stop at the int limit instead of wrapping. When group 1 grows by 100, a next group at
    // [INT_MAX - 10, INT_MAX - 5) ends up with both ends at INT_MAX. When group 1 is [-100,
    // INT_MAX - 47), its length is INT_MAX + 53, and deleting it takes the next group from INT_MAX
    // - 47 back to -100.
    std::vector<Span> spans;
    std::optional<int> cellCount; // none: the fake manager's count of a timeline that ends below 0
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of LimitCase. It
// makes a failure show the case's name instead of the raw bytes of the struct.
void PrintTo(const LimitCase& c, std::ostream* os)
{
    *os << c.name;
}

class LayerEditsAtTheLimits : public LayerFixture, public ::testing::WithParamInterface<LimitCase>
{
};

TEST_P(LayerEditsAtTheLimits, StayWithinIntAndTheLargestCellCount)
{
    const LimitCase& c = GetParam();
    CUIMotionLayer* layer = addLayer<CUIMotionLayer>();
    int id = 1;
    for (const Span& span : c.start) {
        // Building with one tick keeps the setup itself within int, as each start in the table
        // lies below INT_MAX.
        auto g = makeGroup(id++, span.start, {{1, 0}});
        // The end is then set by hand, so the span no longer matches the block's one tick. The
        // expected spans therefore depend on the stored start and end, not on a sum of the blocks.
        g->endTime = span.end;
        ASSERT_TRUE(layer->GetBlockDataManager()->AddGroup(g.release()));
    }
    // Starts at the largest count, so a refused edit has to leave it there and an accepted one
    // must not go beyond it.
    manager.SetCellCount(CUILayerCommonImpl::kMaxCellCount);
    manager.setCurrentCell(c.currentCell);

    c.edit(*layer);

    EXPECT_EQ(spans(*layer), c.spans);
    if (c.cellCount) EXPECT_EQ(manager.GetCellCount(), *c.cellCount);
}

// The 5 spare cells count towards this limit. A 5-tick group at cell kCells - 9 starts at kCells -
// 10 and ends at kCells - 5, which just fits; at cell kCells - 2 it would end at kCells + 2 and is
// not made.
constexpr int kCells = CUILayerCommonImpl::kMaxCellCount;

// clang-format off
const LimitCase kLimitCases[] = {
    {"a block added to a group ending near the int limit is refused", {{0, 10}, {INT_MAX - 20, INT_MAX - 2}}, 1,
     [](auto& l) { l.AddBlock(2, newBlock(4, 1).release()); },
     {{0, 10}, {INT_MAX - 20, INT_MAX - 2}}, kCells},
    {"a new group at a cell of a group ending at the int limit is not made", {{INT_MAX - 20, INT_MAX}}, INT_MAX - 5,
     [](auto& l) { l.AddBlock(-1, newBlock(4, 1).release()); },
     {{INT_MAX - 20, INT_MAX}}, kCells},
    {"a new group past the largest length is not made", {{0, 10}}, kCells - 2,
     [](auto& l) { l.AddBlock(-1, newBlock(4, 1).release()); },
     {{0, 10}}, kCells},
    {"a new group ending 5 cells before the largest length is made", {{0, 10}}, kCells - 9,
     [](auto& l) { l.AddBlock(-1, newBlock(4, 1).release()); },
     {{0, 10}, {kCells - 10, kCells - 5}}, kCells},
    {"a cell inserted before a group ending at the int limit is refused", {{0, 10}, {INT_MAX - 20, INT_MAX}}, 1,
     [](auto& l) { l.SelectGroup(2); l.InsertCellBeforeSelection(); },
     {{0, 10}, {INT_MAX - 20, INT_MAX}}, kCells},
    {"a cell inserted into a full timeline is refused", {{0, 10}, {20, kCells - 5}}, 1,
     [](auto& l) { l.SelectGroup(1); l.InsertCellBeforeSelection(); },
     {{0, 10}, {20, kCells - 5}}, kCells},
    {"deleting a group longer than an int moves the next back by its length",
     {{-100, INT_MAX - 47}, {INT_MAX - 47, INT_MAX}}, 1,
     [](auto& l) { l.SelectGroup(1); l.DeleteSelectedGroups(); },
     {{-100, -53}}, std::nullopt},
    {"a block growing by the largest int ends its group at the int limit", {{0, 10}, {10, 25}}, 1,
     [](auto& l) { l.OnBlockTimeChanged(2, 1, INT_MAX); },
     {{0, 10}, {10, INT_MAX}}, kCells},
    {"a group growing moves the next no further than the int limit", {{0, 10}, {INT_MAX - 10, INT_MAX - 5}}, 1,
     [](auto& l) { l.OnBlockTimeChanged(1, 1, 100); },
     {{0, 110}, {INT_MAX, INT_MAX}}, kCells},
    {"a group ending near the int limit that shrinks leaves the largest count", {{0, 10}, {INT_MAX - 20, INT_MAX - 3}}, 1,
     [](auto& l) { l.OnBlockTimeChanged(2, 1, -1); },
     {{0, 10}, {INT_MAX - 20, INT_MAX - 4}}, kCells},
    {"blank cells stop at the largest count", {{0, 10}}, 1,
     [](auto& l) { l.GrowCellCount(INT_MAX); },
     {{0, 10}}, kCells},
    {"blank cells stop at the largest count also with groups stored past it", {{0, 10}, {INT_MAX - 20, INT_MAX - 10}}, 1,
     [](auto& l) { l.GrowCellCount(1); },
     {{0, 10}, {INT_MAX - 20, INT_MAX - 10}}, kCells},
    {"a drop that would end past the largest length is refused", {{0, 10}}, 1,
     [](auto& l) { l.DropGroup(template12().constData(), int(template12().size()), "wave", kCells - 10); },
     {{0, 10}}, kCells},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Limits, LayerEditsAtTheLimits, ::testing::ValuesIn(kLimitCases),
                         [](const auto& info) { return caseName(info.param.name); });

// Scrolled to the largest int cell (a play position in a stored group far out), the layer's
// columns and pixels stay within int and it draws.
TEST_F(LayerEditTest, ScrolledToTheLargestIntCellTheColumnsStayWithinInt)
{
    CUIMotionLayer* layer = layerAB();
    manager.SetCellCount(CUILayerCommonImpl::kMaxCellCount);
    manager.ScrollToCell(INT_MAX);
    EXPECT_EQ(layer->GetFirstVisibleCell(), INT_MAX);
    // Adding the window's columns to the first cell would overflow, so the last visible cell stops
    // at INT_MAX, the same cell as the first.
    EXPECT_EQ(layer->GetLastVisibleCell(), INT_MAX);
    int width = 0;
    layer->GetTotalWidth(&width);
    // Each cell is 9 pixels wide, and the total must fit an int even at the largest count.
    EXPECT_EQ(width, CUILayerCommonImpl::kMaxCellCount * 9);
    QImage image(manager.GetCWnd()->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // No pixel is checked; the drawing only has to get through its column and pixel arithmetic at
    // this position.
    layer->Draw(&painter);
}

} // namespace
