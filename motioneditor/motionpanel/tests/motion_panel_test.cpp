// The motion panel driven as its layer and its user drive it: the window it builds, the
// hand-over of the layer's data, clicks on groups, frames and pictures, the group menu, the two
// modes and the refresh cycle the frame commands use.
#include "motion_panel_fixture.h"

#include "common/testing/when_modal.h"
#include "uibase/language.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>

using namespace qor::motion;
using namespace qor::motion::testing;
using Call = RecordingOptionEvents::Call;

namespace
{

// Checks the motion panel from both of its sides: tests call SetData as the layer does or send it
// mouse events, then compare its lists, grids and edits with the shared data and with the calls
// that events recorded. The data has to be filled before SetData, because the panel does not
// follow later changes until it is rebuilt. The events object also plays the layer and may answer
// a notification by passing the data back to the panel. Tests that aim the mouse at a cell,
// heading or picture show the window first.
class MotionPanel : public MotionPanelFixture
{
protected:
    // Three groups: 1 "wave" (frames 1-3), 2 "bow" (frame 5), 3 "walk" (frames 1-2).
    void addThreeGroups()
    {
        // pose(n, first) yields n values counting up from first. Frame 3 has just the values 10,
        // 11 and 12, so its cells from column 4 up to the time columns stay blank.
        addGroup(1, "wave", {{1, pose(20, 100), 10, 2}, {2, pose(20, 110), 20, 0}, {3, pose(3, 10), 5, 5}});
        // The single frame has id 5, so a test that mixes up frame ids and row numbers is caught
        // here.
        addGroup(2, "bow", {{5, pose(20, 50), 30, 1}});
        addGroup(3, "walk", {{1, pose(20, 60), 12, 0}, {2, pose(20, 70), 14, 0}});
    }
};

TEST_F(MotionPanel, WindowHasItsControlsInImageModeWithTheLanguageTexts)
{
    QWidget* w = panel->GetCWnd();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(qor::GetDlgItem(w, COptionsMotionDlg::IDC_LIST_GROUP), panel->GroupList());
    EXPECT_EQ(qor::GetDlgItem(w, COptionsMotionDlg::IDC_LIST_PICTURE), panel->PictureList());
    EXPECT_EQ(qor::GetDlgItem(w, COptionsMotionDlg::IDC_FRAME_GRID), panel->FrameGrid());
    EXPECT_EQ(qor::GetDlgItem(w, COptionsMotionDlg::IDC_DETAIL_GRID), panel->DetailGrid());
    EXPECT_EQ(panel->PictureList()->viewMode(), QListView::IconMode);
    EXPECT_EQ(panel->PictureList()->iconSize(), QSize(128, 128));
    EXPECT_EQ(panel->PictureList()->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(panel->GroupList()->columnCount(), 1);

    for (CMotionFrameGrid* grid : {panel->FrameGrid(), panel->DetailGrid()}) {
        EXPECT_EQ(grid->GetRowCount(), 1);
        // columnCount() leaves out the index column, which is the table's vertical heading. Adding
        // it gives 23: the index, 20 value columns and the two times.
        EXPECT_EQ(grid->columnCount() + 1, 23);
        EXPECT_EQ(grid->GetItemText(0, 1), "ID1");
        EXPECT_EQ(grid->GetItemText(0, 21), "RTime");
        EXPECT_EQ(grid->GetItemText(0, 22), "STime");
        EXPECT_NE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    }

    EXPECT_TRUE(panel->IsImageMode());
    // isHidden() reads the widget's own flag. isVisible() would be false for every control here,
    // as the window has not been shown yet.
    EXPECT_TRUE(panel->FrameGrid()->isHidden());
    EXPECT_FALSE(panel->PictureList()->isHidden());
    EXPECT_FALSE(panel->DetailGrid()->isHidden());
    EXPECT_TRUE(qor::GetDlgItem(w, COptionsMotionDlg::IDC_EDIT_HIDDEN)->isHidden());

    // The View button's caption names the mode the panel is in, not the one a click would lead to.
    const std::pair<int, const char*> captions[] = {
        {COptionsMotionDlg::IDC_BTN_ADD, "Add"},         {COptionsMotionDlg::IDC_BTN_DELETE, "Delete"},
        {COptionsMotionDlg::IDC_BTN_INSERT, "Insert"},   {COptionsMotionDlg::IDC_BTN_MODIFY, "Modify"},
        {COptionsMotionDlg::IDC_BTN_VIEW, "Image mode"},
    };
    for (const auto& [id, text] : captions)
        EXPECT_EQ(panel->Button(id)->text(), text) << id;
    EXPECT_EQ(qobject_cast<QLabel*>(qor::GetDlgItem(w, COptionsMotionDlg::IDC_STATIC_RUN_TIME))->text(),
              "Run time");
    EXPECT_EQ(qobject_cast<QLabel*>(qor::GetDlgItem(w, COptionsMotionDlg::IDC_STATIC_STOP_TIME))->text(),
              "Stop time");

    // The time edits start at 10 and take digits only.
    for (QLineEdit* edit : {panel->RunTimeEdit(), panel->StopTimeEdit()}) {
        EXPECT_EQ(edit->text(), "10");
        edit->clear();
        // The keys arrive one by one and the edit drops "x" and "-", leaving "42". A negative time
        // therefore cannot be typed.
        QTest::keyClicks(edit, "4x-2");
        EXPECT_EQ(edit->text(), "42");
    }
    EXPECT_TRUE(events.calls().empty());
}

TEST_F(MotionPanel, CreateTwiceFailsAndKeepsTheFirstWindow)
{
    QWidget* first = panel->GetCWnd();
    RecordingOptionEvents other(&data);
    // The second call brings a different events object, so the checks below show that a refused
    // Create replaces neither the window nor the receiver.
    EXPECT_FALSE(panel->Create(nullptr, &other));
    EXPECT_EQ(panel->GetCWnd(), first);
    EXPECT_EQ(panel->Events(), &events);
}

TEST_F(MotionPanel, FirstSetDataListsEveryGroupWithoutAMarkerOrFrames)
{
    addThreeGroups();
    // -1 names no group: the group list is filled, but no row is marked and no frames are loaded.
    panel->SetData(&data, -1);
    ASSERT_EQ(panel->GroupList()->rowCount(), 3);
    const std::pair<const char*, int> rows[] = {{"wave", 1}, {"bow", 2}, {"walk", 3}};
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(groupText(r), rows[r].first);
        EXPECT_EQ(groupIdOfRow(r), rows[r].second);
    }
    EXPECT_TRUE(markedRows().empty());
    // The heading row is counted, so an empty frame grid reports 1.
    EXPECT_EQ(panel->FrameGrid()->GetRowCount(), 1);
    EXPECT_EQ(panel->PictureList()->count(), 0);
    EXPECT_EQ(panel->CurGroupId(), -1);
    EXPECT_EQ(panel->SelGroupRow(), -1);
    EXPECT_EQ(panel->ShownData(), &data);
    EXPECT_TRUE(events.calls().empty());
}

TEST_F(MotionPanel, SetDataOfTheShownGroupRebuildsNothing)
{
    addThreeGroups();
    panel->SetData(&data, 2);
    // A rebuild would create new items, so unchanged addresses show that the old ones stayed.
    // Since a freed address can be used again, the rename below gives a second proof.
    const QTableWidgetItem* before = panel->GroupList()->item(0, 0);
    const QTableWidgetItem* rowBefore = panel->FrameGrid()->verticalHeaderItem(0);
    // A change that a rebuild would show.
    data.FindGroup(2)->setName("renamed");

    panel->SetData(&data, 2);
    EXPECT_EQ(panel->GroupList()->item(0, 0), before);
    EXPECT_EQ(panel->FrameGrid()->verticalHeaderItem(0), rowBefore);
    // The old name is expected: with the same data and the same group id, SetData returns without
    // reading the group again.
    EXPECT_EQ(groupText(1), "bow");
    EXPECT_EQ(markedRows(), std::vector<int>{1});
    EXPECT_TRUE(events.calls().empty());

    // Other data with the same group id is shown.
    qor::records::CActionBlockDataManager other(qor::records::LayerType::Motion);
    // What counts as already shown is the data object together with the group id. The id is again
    // 2, yet the new object causes a rebuild, and as it has no groups the list ends up empty.
    panel->SetData(&other, 2);
    EXPECT_EQ(panel->GroupList()->rowCount(), 0);
    EXPECT_EQ(panel->FrameGrid()->GetRowCount(), 1);
}

TEST_F(MotionPanel, SetDataOfAGroupMarksItsRowAndShowsItsFrames)
{
    addThreeGroups();
    panel->SetData(&data, 3);
    // Rows count from zero while group ids are free numbers: id 3 stands in row 2.
    EXPECT_EQ(panel->SelGroupRow(), 2);
    EXPECT_EQ(panel->CurGroupId(), 3);
    EXPECT_EQ(markedRows(), std::vector<int>{2});
    EXPECT_EQ(gridFrameIds(), (std::vector<int>{1, 2}));
    EXPECT_EQ(panel->FrameGrid()->GetItemText(1, 0), "Index 1");
    EXPECT_EQ(panel->FrameGrid()->GetItemText(2, 0), "Index 2");
    EXPECT_EQ(panel->FrameGrid()->GetItemText(2, 1), "70");
    EXPECT_EQ(panel->FrameGrid()->GetItemText(2, 21), "14");
    // SetData comes from the layer, so the panel must not report the selection back to it. A click
    // by the user does report it, as the click test shows.
    EXPECT_TRUE(events.calls().empty());
}

TEST_F(MotionPanel, UnknownGroupKeepsTheRowIndexAndShowsTheGroupNowThere)
{
    addThreeGroups();
    panel->SetData(&data, 2); // row 1
    // Deletes behind the panel's back: it still shows three rows until the next SetData.
    ASSERT_TRUE(data.DeleteGroup(2));

    // No group has the id 99, so the panel falls back on the row it had marked, row 1, and takes
    // over the id of the group found there.
    panel->SetData(&data, 99);
    EXPECT_EQ(panel->SelGroupRow(), 1);
    EXPECT_EQ(panel->CurGroupId(), 3); // "walk" moved up to row 1
    EXPECT_EQ(markedRows(), std::vector<int>{1});
    EXPECT_EQ(gridFrameIds(), (std::vector<int>{1, 2}));

    // Past the last row nothing is shown, rather than the frames of another group.
    ASSERT_TRUE(data.DeleteGroup(3));
    // One group is left, in row 0, so the remembered row 1 no longer exists.
    panel->SetData(&data, 98);
    EXPECT_EQ(panel->GroupList()->rowCount(), 1);
    EXPECT_TRUE(markedRows().empty());
    EXPECT_EQ(panel->FrameGrid()->GetRowCount(), 1);
    EXPECT_EQ(panel->ShownGroup(), nullptr);
}

TEST_F(MotionPanel, FrameWithoutPoseBytesHasNoRow)
{
    // Frames 2 and 3 carry no pose values and are passed over, while frame 4 has one value more
    // than there are columns.
    addGroup(4, "mixed", {{1, pose(20, 1)}, {2, QByteArray()}, {3, pose(0, 0)}, {4, pose(21, 5)}});
    panel->SetData(&data, 4);
    EXPECT_EQ(gridFrameIds(), (std::vector<int>{1, 4}));
    // The index numbers the rows shown and not the frames: the second row says "Index 2" although
    // it holds frame 4.
    EXPECT_EQ(panel->FrameGrid()->GetItemText(2, 0), "Index 2");
    // Column 20 holds the twentieth value, 5 + 19 = 24. The twenty-first, 25, is dropped and must
    // not run into the run time in column 21.
    EXPECT_EQ(panel->FrameGrid()->GetItemText(2, 20), "24"); // 21 pairs fill 20 columns
}

TEST_F(MotionPanel, LeftClickOnAGroupMarksItFillsTheGridAndSelectsItInTheLayer)
{
    addThreeGroups();
    panel->SetData(&data, -1);
    show();

    clickGroupRow(0);
    EXPECT_EQ(markedRows(), std::vector<int>{0});
    EXPECT_EQ(gridFrameIds(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(panel->CurGroupId(), 1);

    clickGroupRow(2);
    EXPECT_EQ(markedRows(), std::vector<int>{2});
    EXPECT_EQ(gridFrameIds(), (std::vector<int>{1, 2}));
    // One notification for each click, in click order and with the group's id, not its row.
    EXPECT_EQ(events.calls(), (std::vector<Call>{{RecordingOptionEvents::kSelectGroup, 1},
                                                 {RecordingOptionEvents::kSelectGroup, 3}}));

    // Empty space below the rows does nothing.
    events.clear();
    // Three pixels above the lower edge of the viewport lies below the three rows, so the click
    // hits no item.
    QTest::mouseClick(panel->GroupList()->viewport(), Qt::LeftButton, {},
                      QPoint(5, panel->GroupList()->viewport()->height() - 3));
    EXPECT_EQ(markedRows(), std::vector<int>{2});
    EXPECT_TRUE(events.calls().empty());
}

TEST_F(MotionPanel, HoveringAGroupSelectsItsRowButNeitherMarksNorShowsIt)
{
    addThreeGroups();
    panel->SetData(&data, 1);
    show();
    QTableWidget* list = panel->GroupList();
    const QPoint at = list->visualItemRect(list->item(2, 0)).center();
    // Built by hand with no button pressed and sent straight to the viewport, so the result does
    // not depend on where the real pointer is.
    QMouseEvent move(QEvent::MouseMove, at, list->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &move);
    // Selection and marker are separate states: the hovered row 2 is selected while the marker and
    // the current group stay with row 0.
    EXPECT_TRUE(list->item(2, 0)->isSelected());
    EXPECT_EQ(markedRows(), std::vector<int>{0});
    EXPECT_EQ(panel->CurGroupId(), 1);
    EXPECT_TRUE(events.calls().empty());
}

// Right-clicks group row 1 of three and chooses the delete command from the menu.
class GroupMenu : public MotionPanel
{
protected:
    // Returns the menu's entries as "id text". The list is complete on return, because the menu
    // runs its loop inside the sendEvent call at the end and the callback fills the list there.
    QStringList rightClickAndDelete()
    {
        addThreeGroups();
        panel->SetData(&data, -1);
        show();
        QStringList seen;
        QObject scope; // the wait ends with this call
        qor::testing::whenPopupMenuOpens(
            [&](QMenu* menu) {
                // The entries are read before the command is chosen, since choosing it closes the
                // menu.
                for (QAction* a : menu->actions())
                    seen << QString("%1 %2").arg(qor::menuCommandId(a)).arg(a->text());
                if (QAction* remove = qor::findMenuCommand(menu, COptionsMotionDlg::ID_MENU_GROUP_DELETE)) {
                    // Return triggers the active entry, so the command runs by the menu's own
                    // keyboard handling, as it would for a user.
                    menu->setActiveAction(remove);
                    QTest::keyClick(menu, Qt::Key_Return);
                }
            },
            &scope);
        QTableWidget* list = panel->GroupList();
        const QPoint at = list->visualItemRect(list->item(1, 0)).center();
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
        // No mouse press comes before this event, so the selection of the group has to come from
        // the panel's handling of the context menu request.
        QApplication::sendEvent(list->viewport(), &click);
        return seen;
    }
};

TEST_F(GroupMenu, RightClickSelectsTheGroupAndItsMenuDeletesTheSelectedGroups)
{
    const QStringList seen = rightClickAndDelete();
    EXPECT_EQ(seen, QStringList{"32809 Delete"});
    // The order matters: the layer must know group 2 as selected before it is told to delete the
    // selected groups.
    EXPECT_EQ(events.calls(), (std::vector<Call>{{RecordingOptionEvents::kSelectGroup, 2},
                                                 {RecordingOptionEvents::kDeleteSelectedGroups, 2}}));
    // The layer deleted the group and handed its data back.
    EXPECT_EQ(panel->GroupList()->rowCount(), 2);
    // "walk" moved up from row 2 into the place of the deleted group.
    EXPECT_EQ(groupText(1), "walk");
    EXPECT_TRUE(markedRows().empty());
}

TEST_F(GroupMenu, WithoutLanguageTextsTheMenuKeepsItsBuiltInCaption)
{
    // A table of a language without texts: every lookup is empty.
    CLanguageMangr* manager = GetLanguageMangr();
    CLanguageStringTable* texts = manager->m_pStringTable;
    CLanguageStringTable empty(0, folder.path("Robot/strings.xml"));
    // The language manager is shared by the whole program, so the replacement reaches the panel's
    // menu without the panel being created anew.
    manager->m_pStringTable = &empty;
    const QStringList seen = rightClickAndDelete();
    // Put back before the checks and before `empty` goes out of scope; otherwise the manager would
    // keep a pointer to a destroyed table.
    manager->m_pStringTable = texts;

    EXPECT_EQ(seen, QStringList{"32809 删除(&D)"});
    // The command is found by its id and not by its caption, so it works without language texts as
    // well.
    EXPECT_EQ(events.count(RecordingOptionEvents::kDeleteSelectedGroups), 1);
}

TEST_F(GroupMenu, RightClickOnEmptySpaceShowsNoMenu)
{
    addThreeGroups();
    panel->SetData(&data, -1);
    show();
    bool opened = false;
    QObject scope; // the wait ends with the test: a menu that opens is closed at once
    qor::testing::whenPopupMenuOpens(
        [&](QMenu* menu) {
            opened = true;
            menu->close();
        },
        &scope);
    QTableWidget* list = panel->GroupList();
    const QPoint at(5, list->viewport()->height() - 3);
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &click); // a menu's loop would run inside this call
    EXPECT_FALSE(opened);
    // Also catches a popup that was opened without a loop of its own, for which the callback might
    // not have run yet.
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_TRUE(events.calls().empty());
}

TEST_F(MotionPanel, OnlyWholeFrameRowsAreSelectedFrames)
{
    addThreeGroups();
    panel->SetData(&data, 1);
    clickViewButton(); // grid mode
    CMotionFrameGrid* grid = panel->FrameGrid();

    // The arguments are top, left, bottom and right, counted from zero. This covers 21 of the 22
    // cells, one too few for the frame to count as selected.
    grid->setRangeSelected(QTableWidgetSelectionRange(0, 0, 0, 20), true); // row 1, columns 1-21
    EXPECT_TRUE(panel->SelectedFrameIds().empty());
    // Adds to the existing selection instead of replacing it, so the two ranges together complete
    // the row.
    grid->setRangeSelected(QTableWidgetSelectionRange(0, 21, 0, 21), true); // and column 22
    EXPECT_EQ(panel->SelectedFrameIds(), std::vector<int>{1});
    grid->setRangeSelected(QTableWidgetSelectionRange(2, 1, 2, 21), true); // row 3 without column 1
    EXPECT_EQ(panel->SelectedFrameIds(), std::vector<int>{1});

    // A click on a row heading selects the whole row (away from the border between headings).
    show();
    grid->clearSelection();
    QHeaderView* headings = grid->verticalHeader();
    QTest::mouseClick(
        headings->viewport(), Qt::LeftButton, {},
        QPoint(headings->width() / 2, headings->sectionViewportPosition(1) + headings->sectionSize(1) / 2));
    // Heading section 1 is the second frame, as the sections do not count the heading row.
    EXPECT_EQ(panel->SelectedFrameIds(), std::vector<int>{2});
}

TEST_F(MotionPanel, LeftClickOnAFrameShowsItsTimesAndEmptiesTheSelectionList)
{
    addThreeGroups();
    panel->SetData(&data, 1);
    clickViewButton();
    show();
    // Gives the list an entry, so that the check for an empty list below proves that the click
    // cleared it.
    panel->SetSelectList({3});
    CMotionFrameGrid* grid = panel->FrameGrid();
    // item(1, 4) belongs to frame 2, whose times are 20 and 0.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(1, 4)).center());
    EXPECT_EQ(panel->RunTimeEdit()->text(), "20");
    EXPECT_EQ(panel->StopTimeEdit()->text(), "0");
    EXPECT_TRUE(panel->SelectList().empty());

    // A frame the shown group no longer has leaves the edits alone.
    ASSERT_TRUE(data.FindGroup(1)->DeleteBlock(3));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(2, 4)).center());
    EXPECT_EQ(panel->RunTimeEdit()->text(), "20");
    EXPECT_TRUE(events.calls().empty());
}

TEST_F(MotionPanel, ViewButtonSwitchesModesAndRefillsTheGridFromTheGroup)
{
    addThreeGroups();
    panel->SetData(&data, 2);
    QPushButton* view = panel->Button(COptionsMotionDlg::IDC_BTN_VIEW);
    // A change made to the frame while the grid was hidden, such as a detail-grid edit.
    const QByteArray changed = pose(20, 200);
    // Changes the data alone. The grid still shows 50 afterwards, and switching to grid mode is
    // what reads the group again and brings up 200.
    data.FindGroup(2)->FindBlock(5)->SetExtData(changed.constData(), int(changed.size()));
    EXPECT_EQ(panel->FrameGrid()->GetItemText(1, 1), "50");

    clickViewButton();
    EXPECT_FALSE(panel->IsImageMode());
    EXPECT_EQ(view->text(), "Grid mode");
    EXPECT_FALSE(panel->FrameGrid()->isHidden());
    EXPECT_TRUE(panel->PictureList()->isHidden());
    EXPECT_TRUE(panel->DetailGrid()->isHidden());
    EXPECT_EQ(panel->FrameGrid()->GetItemText(1, 1), "200");

    clickViewButton();
    EXPECT_TRUE(panel->IsImageMode());
    EXPECT_EQ(view->text(), "Image mode");
    EXPECT_TRUE(panel->FrameGrid()->isHidden());
    EXPECT_FALSE(panel->PictureList()->isHidden());
    EXPECT_FALSE(panel->DetailGrid()->isHidden());
    EXPECT_TRUE(events.calls().empty());
}

TEST_F(MotionPanel, LayoutFollowsTheSizeAndTheMode)
{
    show();
    QWidget* w = panel->GetCWnd();
    w->resize(1000, 300);
    // The button and label sizes depend on the font, so they are read from the live controls.
    // motionPanelLayout then gets the same input as the panel and has to return the same
    // rectangles.
    const QSize button = panel->Button(COptionsMotionDlg::IDC_BTN_ADD)->size();
    const QSize label = qor::GetDlgItem(w, COptionsMotionDlg::IDC_STATIC_RUN_TIME)->size();
    const MotionPanelLayout image = motionPanelLayout(1000, 300, button, label, true);
    EXPECT_EQ(panel->GroupList()->geometry(), image.groupList);
    EXPECT_EQ(panel->PictureList()->geometry(), image.pictureList);
    EXPECT_EQ(panel->DetailGrid()->geometry(), image.detailGrid);
    // The frame grid is hidden in image mode but is placed all the same.
    EXPECT_EQ(panel->FrameGrid()->geometry(), image.frameGrid);
    // The View button may grow to its caption.
    const QRect view = panel->Button(COptionsMotionDlg::IDC_BTN_VIEW)->geometry();
    EXPECT_EQ(view.topLeft(), image.view.topLeft());
    EXPECT_GE(view.width(), image.view.width());
    EXPECT_EQ(panel->StopTimeEdit()->geometry(), image.stopEdit);

    clickViewButton();
    w->resize(900, 260);
    const MotionPanelLayout grid = motionPanelLayout(900, 260, button, label, false);
    EXPECT_EQ(panel->FrameGrid()->geometry(), grid.frameGrid);
    EXPECT_EQ(panel->PictureList()->geometry(), grid.pictureList);
    EXPECT_FALSE(panel->FrameGrid()->isHidden());
    EXPECT_TRUE(panel->PictureList()->isHidden());
}

TEST_F(MotionPanel, PicturesComeFromTheSourceAndAClickShowsTheFrameInTheDetailGrid)
{
    addThreeGroups();
    // The second argument lists the frames to leave without a picture, here frame 2 of group 1.
    writePictures(1, {2});
    writePictures(3, {2});
    panel->SetData(&data, 1);
    QListWidget* list = panel->PictureList();
    ASSERT_EQ(list->count(), 2); // frame 2 has no picture
    EXPECT_EQ(list->item(0)->text(), "Index 1");
    EXPECT_EQ(list->item(1)->text(), "Index 2");
    // The caption numbers the pictures, while Qt::UserRole holds the frame id: the second picture
    // belongs to frame 3. Code that maps a picture to its frame has to use the id.
    EXPECT_EQ(list->item(1)->data(Qt::UserRole).toInt(), 3);

    show();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    EXPECT_EQ(panel->RunTimeEdit()->text(), "5");
    EXPECT_EQ(panel->StopTimeEdit()->text(), "5");
    CMotionFrameGrid* detail = panel->DetailGrid();
    ASSERT_EQ(detail->GetRowCount(), 2);
    // The detail grid shows a single frame and leaves its index cell blank.
    EXPECT_EQ(detail->GetItemText(1, 0), "");
    EXPECT_EQ(detail->FrameIdOfRow(1), 3);
    // Frame 3 has the values 10, 11 and 12, so column 3 shows 12 and column 4 is empty.
    EXPECT_EQ(detail->GetItemText(1, 3), "12");
    EXPECT_EQ(detail->GetItemText(1, 4), "");
    // In image mode the selected frame is taken from the picture list, so the frame commands work
    // in both modes.
    EXPECT_EQ(panel->SelectedFrameIds(), std::vector<int>{3});

    // Another group's pictures replace these; the detail grid keeps its frame until a click.
    panel->SetData(&data, 3);
    ASSERT_EQ(list->count(), 1); // frame 2 has none
    EXPECT_EQ(list->item(0)->data(Qt::UserRole).toInt(), 1);
    EXPECT_EQ(detail->FrameIdOfRow(1), 3);
    EXPECT_TRUE(events.calls().empty());
}

TEST_F(MotionPanel, RefreshCycleRebuildsThePanelAndSelectsTheNamedFrame)
{
    addThreeGroups();
    panel->SetData(&data, 1);
    clickViewButton();

    // What an insert does: a frame before frame 2, then the cycle.
    auto* inserted = new CActionBlockData;
    inserted->id = -1;
    inserted->runTime = 8;
    const QByteArray p = pose(20, 150);
    inserted->SetExtData(p.constData(), int(p.size()));
    CActionBlockGroupManager* group = data.FindGroup(1);
    ASSERT_TRUE(qor::records::InsertBlockBefore(group, 2, inserted));
    // The block starts with the id -1, so the id it has in the group is read after the insertion.
    const int newId = inserted->id;
    // Written after the insertion so that the new frame gets a picture too. Without one, the
    // picture list would have no item for it to make current.
    writePictures(1);
    // Set before the cycle, because the rebuild takes the frames to select from this list.
    panel->SetSelectList({newId});
    // The data object and the group id stay the same, so without this call SetData would treat the
    // group as already shown and rebuild nothing.
    panel->ForgetShownGroup();
    // Reports the change to the layer, which answers with exactly one SetData; that call rebuilds
    // the panel.
    events.OnGroupTimeChanged(1, 8);

    EXPECT_EQ(events.setDataCalls(), 1);
    EXPECT_EQ(panel->CurGroupId(), 1);
    EXPECT_EQ(gridFrameIds(), (std::vector<int>{1, newId, 2, 3}));
    EXPECT_EQ(panel->FrameGrid()->GetItemText(2, 1), "150");
    EXPECT_EQ(panel->SelectedFrameIds(), std::vector<int>{newId});
    EXPECT_EQ(panel->PictureList()->currentItem()->data(Qt::UserRole).toInt(), newId);
    EXPECT_TRUE(panel->PictureList()->currentItem()->isSelected());
    EXPECT_EQ(panel->SelectList(), std::vector<int>{newId}); // kept for the commands
    EXPECT_EQ(markedRows(), std::vector<int>{0});
    // The group lasts as long as the run and stop times of its frames together: 10 + 2, 20 + 0 and
    // 5 + 5, plus 8 for the new frame, which makes 50.
    EXPECT_EQ(group->endTime, group->startTime + 12 + 20 + 10 + 8);
}

TEST_F(MotionPanel, SetDataForNoGroupEmptiesTheSelectionList)
{
    addThreeGroups();
    panel->SetData(&data, 1);
    panel->SetSelectList({2});
    // Passing no group also drops a pending selection, so that frame ids of the old group cannot
    // be applied to the next one.
    panel->SetData(&data, -1);
    EXPECT_TRUE(panel->SelectList().empty());
    EXPECT_EQ(panel->FrameGrid()->GetRowCount(), 1);
    EXPECT_TRUE(markedRows().empty());
}

TEST_F(MotionPanel, EnableWindowFollowsTheLayerAndReleaseEndsTheWindow)
{
    EXPECT_EQ(panel->EnableWindow(FALSE), FALSE);
    EXPECT_FALSE(panel->GetCWnd()->isEnabled());
    EXPECT_EQ(panel->EnableWindow(TRUE), TRUE);
    EXPECT_TRUE(panel->GetCWnd()->isEnabled());

    // A QPointer becomes null when its widget is destroyed, so the window's end can be checked
    // after the panel itself is gone.
    QPointer<QWidget> window = panel->GetCWnd();
    panel->Release();
    // The fixture shares this pointer, so it must not go on naming the released panel.
    panel = nullptr;
    EXPECT_TRUE(window.isNull());
}

TEST_F(MotionPanel, WindowDestroyedByItsParentLeavesAPanelThatStillWorks)
{
    addThreeGroups();
    // Stands for a parent that destroys its children. The grids, lists and edits go with the
    // window, and GetCWnd() has to return null from then on.
    delete panel->GetCWnd();
    EXPECT_EQ(panel->GetCWnd(), nullptr);
    // Without a window the panel still keeps its state: the group becomes current although there
    // is no list in which to mark it.
    panel->SetData(&data, 2);
    EXPECT_EQ(panel->CurGroupId(), 2);
    EXPECT_EQ(panel->EnableWindow(FALSE), FALSE);
    // With no grid or picture list left to ask, the answer is an empty selection.
    EXPECT_TRUE(panel->SelectedFrameIds().empty());
}

} // namespace
