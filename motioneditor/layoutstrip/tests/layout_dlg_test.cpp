// The block layout strip as a host uses it: its checks and their messages, snapping, ids, the
// mouse (moving, stretching with Ctrl, drawing, double clicks, scrolled) and its context menu
// with the host's items, copy and paste; the host is played by a recording notify.
#include "layout_strip_fixture.h"

#include "common/testing/when_modal.h"
#include "uibase/resources.h"

#include <QAction>
#include <QMenu>

using namespace qor::motion::testing;

namespace
{

// Expected from the add check and from the modify check alike; the paste text below belongs to
// pasting alone.
const QString kAddOverlap = QString::fromUtf8("层的时间有重叠，不能创建！");
const QString kPasteOverlap = QString::fromUtf8("层的时间有重叠，不能粘贴！");

using Calls = std::vector<std::string>;

TEST_F(LayoutStripTest, ConnectMakesAShownChildOnceAndAddBlockChecksNothing)
{
    EXPECT_TRUE(strip->isVisible());
    EXPECT_EQ(strip->parentWidget(), &host);
    EXPECT_EQ(strip->GetCWnd(), strip);
    // A second Connect is refused because the window already exists.
    EXPECT_FALSE(strip->Connect(&host, &notify));
    int start = -1, end = -1;
    strip->GetLayoutRange(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 3000);
    // Overlapping and out of range: the host's checks are its own business.
    addGroup(1, 100, 200);
    addGroup(2, 150, 4000);
    qor::records::CActionBlockData block;
    block.id = 3;
    block.runTime = 7;
    block.stopTime = 9;
    EXPECT_TRUE(strip->AddBlock(&block));
    // Entries hold pixels, twice the times passed in: 7 and 9 become 14 and 18. The second one
    // ends at 8000, past the range end of 6000 pixels, and is still kept.
    EXPECT_EQ(entries(), (Calls{"1 200 400", "2 300 8000", "3 14 18"}));
    EXPECT_TRUE(notify.calls.empty());
}

TEST_F(LayoutStripTest, AddCheckShowsWhyASpanIsRefused)
{
    struct Case {
        int start;
        int end;
        const char* message; // null: allowed
    };
    // Both range ends are allowed values: 0 and 3000 pass, while one unit beyond either is refused
    // with its own message.
    const Case empty[] = {
        {-1, 10, "块的开始时间超出范围，不能添加！"},
        {10, 3001, "块的结束时间超出范围，不能添加！"},
        {0, 3000, nullptr},
    };
    for (const Case& c : empty) {
        SCOPED_TRACE(c.start);
        if (c.message) boxes.expect(IDOK, QString::fromUtf8(c.message));
        EXPECT_EQ(strip->IsEnableAddBlock(c.start, c.end), c.message == nullptr);
    }
    addGroup(1, 100, 200);
    // The four ways to overlap 100 to 200: inside it, across its start, across its end, and
    // exactly equal.
    const std::pair<int, int> refused[] = {{150, 180}, {50, 150}, {150, 250}, {100, 200}};
    for (const auto& [start, end] : refused) {
        SCOPED_TRACE(start);
        boxes.expect(IDOK, kAddOverlap);
        EXPECT_FALSE(strip->IsEnableAddBlock(start, end));
    }
    // Touching spans do not overlap, so a block may start at 200 where the entry ends, or end at
    // 100 where it starts.
    EXPECT_TRUE(strip->IsEnableAddBlock(200, 300));
    EXPECT_TRUE(strip->IsEnableAddBlock(0, 100));
    // Two range refusals and four overlaps; the allowed spans must show no box.
    EXPECT_EQ(boxes.count(), 6u);
}

TEST_F(LayoutStripTest, ModifyCheckLeavesTheSelectedEntryOut)
{
    addGroup(1, 100, 200);
    strip->SetSelectedLayerBlock(1, 100, 200, "g1");
    // The new span covers the entry's own old place, 100 to 200. That is no conflict, because the
    // selected entry is the one being changed.
    EXPECT_TRUE(strip->IsEnableModifyBlock(100, 250));
    addGroup(2, 220, 300);
    boxes.expect(IDOK, kAddOverlap);
    // The same span now also runs into the second entry, which begins at 220 and is not selected.
    EXPECT_FALSE(strip->IsEnableModifyBlock(100, 250));
    // A span over the range's end is refused with the same text.
    boxes.expect(IDOK, kAddOverlap);
    EXPECT_FALSE(strip->IsEnableModifyBlock(2900, 3100));
}

TEST_F(LayoutStripTest, AdjustDisplayOffsetRoundsUpTo20InsideTheRange)
{
    int s = 0, e = 0;
    strip->AdjustDisplayOffset(25, 40, s, e);
    EXPECT_EQ(s, 40);
    EXPECT_EQ(e, 40);
    // The end lies outside the range, so neither value is rounded: 5 stays 5 although it is no
    // multiple of 20 and is itself in range.
    strip->AdjustDisplayOffset(5, 4000, s, e);
    EXPECT_EQ(s, 5);
    EXPECT_EQ(e, 4000);
    strip->AdjustDisplayOffset(0, 61, s, e);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(e, 80);
}

TEST_F(LayoutStripTest, IdsSeenSurviveAClearAndACopiedBlockStillPastes)
{
    addGroup(1, 50, 90, "wave");
    addGroup(2, 100, 120);
    addGroup(5, 200, 220);
    strip->SetSelectedLayerBlock(1, 50, 90, "wave");
    strip->OnMenuCopy();
    strip->ClearAllLayerBlock();
    EXPECT_TRUE(strip->Blocks().empty());
    EXPECT_EQ(strip->Selected().id, -1);
    // Ids 1, 2 and 5 still count as used after the clear, so the first free one is 3 and not 1.
    EXPECT_EQ(strip->ProduceBlockID(), 3);
    // The paste begins 55 pixels left of the point, at 200, and keeps the copied width of 80
    // pixels (100 to 180), which gives 200 to 280. The report carries the halves, 100 and 140, and
    // the id of the source.
    strip->PasteAt(QPoint(255, 20));
    EXPECT_EQ(entries(), Calls{"3 200 280"});
    EXPECT_EQ(notify.calls, Calls{"paste 3 100 140 1 wave"});
    // The pasted 3 is now seen as well, which leaves 4 as the gap before 5.
    EXPECT_EQ(strip->ProduceBlockID(), 4);
}

TEST_F(LayoutStripTest, ModifyAndDeleteByIdKeepTheListIntact)
{
    addGroup(1, 0, 20);
    addGroup(2, 50, 60);
    // A modified entry is taken out and appended, so entry 1 moves behind entry 2. Checks that
    // compare the list depend on this order.
    EXPECT_TRUE(strip->ModifyBlock(1, 100, 150, "moved"));
    EXPECT_EQ(entries(), (Calls{"2 100 120", "1 200 300"}));
    EXPECT_EQ(strip->Selected().name, "moved");
    EXPECT_TRUE(strip->ModifyBlock(9, 400, 450, "new")); // no entry had the id: one is added
    EXPECT_EQ(entries(), (Calls{"2 100 120", "1 200 300", "9 800 900"}));
    strip->OnDeleteBlockById(2);
    // An unknown id is ignored and leaves the list as it was.
    strip->OnDeleteBlockById(42);
    EXPECT_EQ(entries(), (Calls{"1 200 300", "9 800 900"}));
    // Changes that the host makes itself are not reported back to it.
    EXPECT_TRUE(notify.calls.empty());
}

// --- the mouse ---

TEST_F(LayoutStripTest, AMovedBlockSnapsTo40PixelsAndReportsHalfValues)
{
    struct Case {
        int to; // where the press at 140 is released
        const char* entry;
        const char* report;
    };
    // The left end is snapped and the 80 pixel width kept. 50 is 10 past 40 and goes down to 40;
    // 61 is 21 past 40 and goes up to 80; 100 is exactly halfway and goes down to 80.
    const Case cases[] = {
        {90, "1 40 120", "drag 1 20 60"},  // left lands at 50
        {101, "1 80 160", "drag 1 40 80"}, // left lands at 61, the right end follows
        {140, "1 80 160", "drag 1 40 80"}, // a click: selected, then snapped where it is
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        // Each case starts from an empty strip without a selection, so the entry of the case
        // before cannot stop the move.
        strip->ClearAllLayerBlock();
        notify.calls.clear();
        addGroup(1, 50, 90); // 100 to 180 pixels
        // A press and release in place reports the selection before the snapped position; the
        // moves below report the drag alone.
        if (c.to == 140) {
            press(140);
            release(140);
            EXPECT_EQ(notify.calls, (Calls{"select 1", "drag 1 40 80"})); // 100 snaps to 80
            continue;
        }
        drag(140, c.to);
        EXPECT_EQ(entries(), Calls{c.entry});
        EXPECT_EQ(notify.calls, Calls{c.report});
        EXPECT_EQ(strip->Selected().id, 1);
    }
}

TEST_F(LayoutStripTest, AMovedBlockStopsAtItsNeighbours)
{
    addGroup(1, 50, 90);   // 100 to 180
    addGroup(2, 120, 140); // 240 to 280
    drag(140, 220);        // its right end would pass 240
    // Moving by 80 pixels would put the right end at 260. The entry ends at 80 to 160, its
    // starting span snapped, and not at 160 to 240 against the neighbour. It also goes to the end
    // of the list.
    EXPECT_EQ(entries(), (Calls{"2 240 280", "1 80 160"}));
    EXPECT_EQ(notify.calls, Calls{"drag 1 40 80"});
}

TEST_F(LayoutStripTest, ADragInEmptySpaceProposesABlockOnlyWhenWiderThan40Pixels)
{
    addGroup(1, 50, 90);
    // Exactly 40 pixels wide, which is still too narrow to be proposed.
    drag(300, 340);
    EXPECT_TRUE(notify.calls.empty());
    EXPECT_TRUE(entries() == Calls{"1 100 180"});
    drag(300, 341);
    // The end 341 is halved toward zero to 170. Id 2 is the smallest one not yet seen.
    EXPECT_EQ(notify.calls, Calls{"addByDrag 2 150 170"});
    EXPECT_EQ(entries(), Calls{"1 100 180"}); // the host adds it, not the strip
    notify.calls.clear();
    drag(500, 420); // right to left
    // The ends are put in order whichever way the pointer went. The id is 2 again, because a
    // proposal alone does not use it up.
    EXPECT_EQ(notify.calls, Calls{"addByDrag 2 210 250"});
}

TEST_F(LayoutStripTest, AScrolledStripHitsEntriesInBlockCoordinates)
{
    addGroup(1, 30, 60);         // 60 to 120 pixels
    strip->SetHScrollOffset(30); // step 40: shift 80
    press(10);
    release(10);
    // Window x 10 is block x 90, inside the entry. The release then snaps 60, halfway between 40
    // and 80, down to 40 and keeps the width of 60: 40 to 100 pixels, reported as 20 to 50.
    EXPECT_EQ(notify.calls, (Calls{"select 1", "drag 1 20 50"}));
}

TEST_F(LayoutStripTest, StretchingFollowsThePointerOnlyWithCtrlHeld)
{
    addGroup(1, 40, 80); // 80 to 160 pixels, end zone 155 to 165
    // 158 is in the end zone but just past the inner part, which ends at 157, so the press
    // stretches and does not move.
    press(158);
    moveTo(200);
    EXPECT_EQ(entries(), Calls{"1 80 160"});
    EXPECT_EQ(strip->cursor().shape(), Qt::SizeHorCursor);
    release(200);
    // The release reports a stretch even though the span has not changed.
    EXPECT_EQ(notify.calls, Calls{"extrude 1 40 80"});
    EXPECT_EQ(strip->cursor().shape(), Qt::ArrowCursor);

    notify.calls.clear();
    press(158, Qt::ControlModifier);
    moveTo(205, Qt::ControlModifier);
    EXPECT_EQ(entries(), Calls{"1 80 207"}); // the right end follows by the 47 pixels moved
    release(205, Qt::ControlModifier);
    // Only the right end is snapped on release: 207 is 7 past 200 and goes down.
    EXPECT_EQ(entries(), Calls{"1 80 200"});
    EXPECT_EQ(notify.calls, Calls{"extrude 1 40 100"});
}

TEST_F(LayoutStripTest, DoubleClicksModifyAnEntryOrProposeOneAtThatTime)
{
    addGroup(1, 50, 90, "wave");
    send(QEvent::MouseButtonDblClick, 400, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseButtonDblClick, 140, Qt::LeftButton, Qt::LeftButton);
    // Pixel 400 lies in empty space and is proposed as time 200 with the next free id; 140 lies in
    // the entry, whose span is reported in time units with its name.
    EXPECT_EQ(notify.calls, (Calls{"addByDbClick 2 200 0", "modify 1 50 90 wave"}));
}

// --- the context menu ---

struct Item {
    UINT id;
    bool enabled;
};

// Right-clicks at x, reads the menu's actions (separators as id 0) and picks `pick` or dismisses it.
std::vector<Item> rightClick(CQORLayoutDlg* strip, int x, UINT pick = 0)
{
    std::vector<Item> items;
    bool opened = false;
    // The callback is set before the press is sent, since the menu has to be read and closed while
    // that event is being handled. It writes to the locals by reference, which is why they are
    // filled once sendEvent returns.
    qor::testing::whenPopupMenuOpens([&](QMenu* menu) {
        opened = true;
        for (QAction* a : menu->actions())
            items.push_back({qor::menuCommandId(a), a->isEnabled()});
        // A command the menu does not hold also ends in Escape, so the caller notices it only by
        // the report that fails to come.
        if (QAction* chosen = pick ? qor::findMenuCommand(menu, pick) : nullptr) {
            menu->setActiveAction(chosen);
            QTest::keyClick(menu, Qt::Key_Return);
        } else {
            QTest::keyClick(menu, Qt::Key_Escape);
        }
    });
    const QPointF at(x, 20);
    QMouseEvent event(QEvent::MouseButtonPress, at, strip->mapToGlobal(at), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QApplication::sendEvent(strip, &event);
    EXPECT_TRUE(opened) << "no menu opened";
    return items;
}

bool enabled(const std::vector<Item>& items, UINT id)
{
    for (const Item& i : items)
        if (i.id == id) return i.enabled;
    // An absent item fails the test here; the false returned would otherwise satisfy a check that
    // the item is disabled.
    ADD_FAILURE() << "no item " << id;
    return false;
}

TEST_F(LayoutStripTest, TheHostsItemsStandFromPosition3InTheOrderOfTheirKeys)
{
    strip->CustomizeMyMenuItem("ID_MENU_SIMULATION");
    // An unknown key adds no item and takes up no position, so the save item directly follows the
    // simulation item.
    strip->CustomizeMyMenuItem("ID_MENU_OTHER");
    strip->CustomizeMyMenuItem("ID_MENU_COPY");
    const std::vector<Item> items = rightClick(strip, 400);
    std::vector<UINT> ids;
    for (const Item& i : items)
        ids.push_back(i.id);
    EXPECT_EQ(
        ids, (std::vector<UINT>{32788, 32787, 32798, 32795, 32783, 0, 32786, 32797, 0, 32806, 32808, 32811}));
}

TEST_F(LayoutStripTest, OffEveryEntryOnlyPasteOfTheHandledItemsIsEnabled)
{
    strip->CustomizeMyMenuItem("ID_MENU_SIMULATION");
    strip->CustomizeMyMenuItem("ID_MENU_COPY");
    addGroup(1, 50, 90);
    std::vector<Item> items = rightClick(strip, 400);
    for (UINT id : {CQORLayoutDlg::ID_MENU_COPY, CQORLayoutDlg::ID_MENU_DELETE, CQORLayoutDlg::ID_MENU_SAVE,
                    CQORLayoutDlg::ID_MENU_SIMULATION})
        EXPECT_FALSE(enabled(items, id)) << id;
    // Paste is enabled although nothing has been copied; choosing it then does nothing.
    EXPECT_TRUE(enabled(items, CQORLayoutDlg::ID_MENU_PASTE));
    // On an entry the four come on and the entry is selected.
    items = rightClick(strip, 120);
    for (UINT id : {CQORLayoutDlg::ID_MENU_COPY, CQORLayoutDlg::ID_MENU_DELETE, CQORLayoutDlg::ID_MENU_SAVE,
                    CQORLayoutDlg::ID_MENU_SIMULATION})
        EXPECT_TRUE(enabled(items, id)) << id;
    EXPECT_EQ(strip->Selected().id, 1);
}

TEST_F(LayoutStripTest, MenuCommandsReportTheSelectedEntry)
{
    strip->CustomizeMyMenuItem("ID_MENU_SIMULATION");
    strip->CustomizeMyMenuItem("ID_MENU_COPY");
    addGroup(1, 50, 90);
    addGroup(2, 200, 240);
    rightClick(strip, 120, CQORLayoutDlg::ID_MENU_SIMULATION);
    rightClick(strip, 120, CQORLayoutDlg::ID_MENU_SAVE);
    // 420 lies in the second entry, 400 to 480. The right click selects it first, so the delete
    // applies to it and not to entry 1 from the commands before.
    rightClick(strip, 420, CQORLayoutDlg::ID_MENU_DELETE);
    EXPECT_EQ(notify.calls, (Calls{"simulation 1", "save 1", "delete 2"}));
    EXPECT_EQ(entries(), Calls{"1 100 180"});
    // Deleting the selected entry also resets the selection to -1.
    EXPECT_EQ(strip->Selected().left, -1);
    // The layer menu's own commands mean nothing here.
    for (UINT id : {32798u, 32797u, 32806u, 32808u, 32811u})
        strip->OnCommand(id);
    EXPECT_EQ(notify.calls.size(), 3u);
}

TEST_F(LayoutStripTest, PasteNeedsACopyAndRefusesASpanTouchingAnEntry)
{
    addGroup(1, 50, 90, "wave"); // 100 to 180
    // Without a copied block both ways of pasting end silently, with no message and no report.
    strip->PasteAt(QPoint(400, 20));
    strip->OnCommand(CQORLayoutDlg::ID_MENU_PASTE);
    EXPECT_EQ(entries(), Calls{"1 100 180"});
    EXPECT_TRUE(notify.calls.empty());

    rightClick(strip, 120, CQORLayoutDlg::ID_MENU_COPY);
    EXPECT_EQ(strip->Copied().id, 1);
    boxes.expect(IDOK, kPasteOverlap);
    // A paste counts both its ends as occupied, so meeting the entry at 180 is enough for a
    // refusal, unlike the add check, where touching is allowed.
    strip->PasteAt(QPoint(235, 20)); // 180 to 260: touches the entry's end
    EXPECT_EQ(boxes.count(), 1u);
    EXPECT_EQ(entries(), Calls{"1 100 180"});
    EXPECT_TRUE(notify.calls.empty());
}

TEST_F(LayoutStripTest, APasteNearTheLeftEdgeStartsAtTheRangeStart)
{
    addGroup(1, 300, 340, "wave"); // 600 to 680
    strip->SetSelectedLayerBlock(1, 300, 340, "wave");
    strip->OnMenuCopy();
    strip->PasteAt(QPoint(10, 20)); // would begin at -20 pixels
    // From x 10 the raw span is -45 to 35, rounded to -20 to 40. Shifting it right by 20 gives 0
    // to 60, so the pasted block is 60 pixels wide and not the copied 80.
    EXPECT_EQ(entries(), (Calls{"1 600 680", "2 0 60"}));
    EXPECT_EQ(notify.calls, Calls{"paste 2 0 30 1 wave"});
}

} // namespace
