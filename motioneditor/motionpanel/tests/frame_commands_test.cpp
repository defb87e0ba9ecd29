// The frame commands driven as a user drives them: Add, Insert, Modify and Delete with the 3D
// view's pose, cell edits in both grids, the batch change, playing a frame, the time edits, the
// frame grid's menu and the frame clipboard (in this process's clipboard).
#include "frame_picture_views.h"
#include "motion_panel_fixture.h"

#include "common/testing/manual_clock.h"
#include "common/testing/when_modal.h"
#include "motioneditor/blockdialogs/block_dialogs.h"
#include "motioneditor/motionpanel/frame_edit_rules.h"
#include "motioneditor/motionpanel/motion_frame_clipboard.h"
#include "motioneditor/records/picture_folders.h"
#include "uibase/clipboard.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QValidator>

#include <climits>

using namespace qor::motion;
using namespace qor::motion::testing;
using Call = RecordingOptionEvents::Call;
using Kind = RecordingOptionEvents::Kind;
using qor::testing::PoseCall;

namespace
{

// The layer, with a look at each block as it is handed over.
class InspectingEvents : public RecordingOptionEvents
{
public:
    using RecordingOptionEvents::RecordingOptionEvents;
    // Runs while the panel is still inside its AddBlock call; left empty, it is skipped.
    std::function<void(int groupId, const CActionBlockData& block)> onAddBlock;
    void AddBlock(int groupId, CActionBlockData* block) override
    {
        // The look comes before the base class handles the call, so a test sees the block just as
        // the panel built it, with id -1, and the disk as it is at that moment.
        if (onAddBlock && block) onAddBlock(groupId, *block);
        RecordingOptionEvents::AddBlock(groupId, block);
    }
};

// Joins a panel, a recording layer and a logging 3D view. Many tests compare the whole list of
// recorded calls, so one call too many or in another order fails them just as a missing one does.
class FrameCommands : public MotionPanelFixture
{
protected:
    // Builds the panel with this class's own layer, so that onAddBlock can be used. The test of
    // the time edits calls it a second time after releasing the panel, so it has to work more than
    // once on the same host and layer.
    void SetUp() override
    {
        panel = new COptionsMotionDlg;
        ASSERT_TRUE(panel->Create(nullptr, &layer));
        layer.setPanel(panel);
        host.resize(1000, 320);
        // The window is created without a parent and adopted afterwards, as the option area does
        // it. Qt hides a widget when its parent changes, hence the show() below.
        panel->GetCWnd()->setParent(&host);
        panel->GetCWnd()->setGeometry(0, 0, 1000, 320);
        panel->GetCWnd()->show();
        panel->SetRobot3dView(&view);
        view.setPose(viewPose);
        // The clipboard belongs to the whole process, so frames copied by an earlier test would
        // otherwise still be there for a paste.
        QGuiApplication::clipboard()->clear();
    }
    // Group 1 "wave": frames 1-5 of 20 pairs (angles 100+, 110+, ...), frame 6 of 3 pairs.
    void addWave(bool withShort = false)
    {
        // Frame f runs 10 + f ticks and stops f % 2, so the totals of frames 1 to 5 are 12, 12,
        // 14, 14 and 16, together 68. Column c of frame f shows 90 + 10 * f + c - 1; cell (2, 4)
        // is 113. The short frame has angles in columns 1 to 3 alone and lets a test reach columns
        // without an angle.
        std::vector<FrameSpec> frames;
        for (int f = 1; f <= 5; ++f)
            frames.push_back({f, pose(20, 90 + 10 * f), 10 + f, f % 2});
        if (withShort) frames.push_back({6, pose(3, 7), 5, 5});
        addGroup(1, "wave", frames);
    }
    // The button is pressed just in image mode, so a second call leaves grid mode as it is.
    void gridMode()
    {
        if (panel->IsImageMode()) clickViewButton();
    }
    // Rows are counted from 1, as the panel's commands count them, while the table itself counts
    // from 0. Columns 0 to 21 are the 20 angles, the run time and the stop time; a row has to be
    // selected over its full width to count as a selected frame. The ranges add up, so the old
    // selection is cleared first.
    void selectRows(std::initializer_list<int> rows)
    {
        CMotionFrameGrid* grid = panel->FrameGrid();
        grid->clearSelection();
        for (int r : rows)
            grid->setRangeSelected(QTableWidgetSelectionRange(r - 1, 0, r - 1, 21), true);
    }
    void setTimes(const QString& run, const QString& stop)
    {
        panel->RunTimeEdit()->setText(run);
        panel->StopTimeEdit()->setText(stop);
    }
    // What the user's edit of a cell leaves: the new text, as the grid's editor commits it.
    static void type(CMotionFrameGrid* grid, int row, int column, const QString& text)
    {
        // Changing the text makes the table report a changed item, which is how the edit reaches
        // the panel. The cell must already hold an item; a cell without one needs setItem first.
        grid->item(row - 1, column - 1)->setText(text);
    }
    // The group must exist, as the result of FindGroup is used unchecked. After a group has been
    // deleted, ask data.FindGroup directly.
    CActionBlockData* frame(int group, int id) { return data.FindGroup(group)->FindBlock(id); }
    // Ids in the order of the group, which is how the tests tell where a frame was put. A group
    // that does not exist gives an empty list.
    std::vector<int> frameIds(int group)
    {
        std::vector<int> ids;
        const CActionBlockGroupManager* g = data.FindGroup(group);
        for (int i = 0; g && i < g->BlockCount(); ++i)
            ids.push_back(g->BlockAt(i)->id);
        return ids;
    }
    // Action -1 is the one in force when a test has not called setActionId.
    QString picture(int action, int group, int frameId)
    {
        return qor::records::MotionGroupPictureFolder(action, group) + QString("/Frame%1.bmp").arg(frameId);
    }
    // Keeps the order of the calls. Used where a command may also make calls of other kinds that
    // the test does not pin down.
    std::vector<Call> callsOf(Kind kind)
    {
        std::vector<Call> out;
        for (const Call& c : layer.calls())
            if (c.kind == kind) out.push_back(c);
        return out;
    }

    // The layer works on the data of the base fixture, which is constructed before this member.
    InspectingEvents layer{&data};
    LoggingRobot3dView view;
    // Angles 60 to 79, a range that no frame of addWave uses, so a frame that took the view's pose
    // cannot be mistaken for one that kept its own.
    const QByteArray viewPose = pose(20, 60);
};

// --- Add, Insert, Modify, Delete ---

TEST_F(FrameCommands, AddWithNoGroupSelectedHandsTheLayerANewFrameWhosePictureIsAlreadySaved)
{
    // An id other than the default shows that the picture goes to the folder of the current
    // action.
    setActionId(7);
    addWave();
    panel->SetData(&data, -1);
    setTimes("12", "3");
    // Read before the click, because afterwards the id is taken. The picture has to be saved under
    // this id although the group does not exist yet.
    const int newGroup = data.NewGroupId();
    // Without this flag the test would pass unnoticed if AddBlock were not called, as the
    // expectations sit in the callback.
    bool checked = false;
    layer.onAddBlock = [&](int groupId, const CActionBlockData& block) {
        checked = true;
        EXPECT_EQ(groupId, -1);
        // The panel leaves the id open; the frame gets id 1 once it is in the new group, as
        // checked below.
        EXPECT_EQ(block.id, -1);
        EXPECT_EQ(block.name(), "1111");
        EXPECT_EQ(block.runTime, 12);
        EXPECT_EQ(block.stopTime, 3);
        EXPECT_EQ(block.extData(), viewPose);
        EXPECT_TRUE(QFileInfo::exists(picture(7, newGroup, 1)));
    };
    QTest::mouseClick(panel->Button(COptionsMotionDlg::IDC_BTN_ADD), Qt::LeftButton);
    ASSERT_TRUE(checked);
    EXPECT_EQ(layer.count(RecordingOptionEvents::kAddBlock), 1);
    // The layer made the group and showed it in the panel.
    EXPECT_EQ(panel->CurGroupId(), newGroup);
    // The picture was saved as Frame1 of the new group before the hand-over, so the group's and
    // the frame's real ids must turn out to be those the panel counted on. Otherwise the picture
    // list would find no file for the frame.
    EXPECT_EQ(frameIds(newGroup), std::vector<int>{1});
    EXPECT_EQ(panel->PictureList()->count(), 1);
}

TEST_F(FrameCommands, AddToTheSelectedGroupAppendsARowAndAPictureAndSelectsIt)
{
    addWave();
    panel->SetData(&data, 1);
    setTimes("8", "0");
    panel->OnAdd();
    EXPECT_EQ(frameIds(1), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(frame(1, 6)->extData(), viewPose);
    // The block is handed over with id -1 and becomes frame 6, the next id after 5. No change of
    // time is reported by the panel on top of it.
    EXPECT_EQ(layer.calls(), (std::vector<Call>{{RecordingOptionEvents::kAddBlock, 1, -1}}));
    EXPECT_EQ(panel->FrameGrid()->FrameIdOfRow(6), 6);
    EXPECT_EQ(panel->FrameGrid()->GetItemText(6, 0), "Index 6");
    // The first angle of the view's pose, so the row was built from the new frame's data and not
    // merely added.
    EXPECT_EQ(panel->FrameGrid()->GetItemText(6, 1), "60");
    EXPECT_TRUE(QFileInfo::exists(picture(-1, 1, 6)));
    ASSERT_EQ(panel->PictureList()->count(), 1); // the other frames have no picture file
    EXPECT_EQ(panel->PictureList()->item(0)->data(Qt::UserRole).toInt(), 6);
    EXPECT_EQ(panel->SelectedFrameIds(), std::vector<int>{6});
    EXPECT_EQ(view.captures(), 1);
}

// Both refusals must come before anything is handed to the layer.
TEST_F(FrameCommands, AddDoesNothingWithoutAPoseAViewOrTheLayer)
{
    addWave();
    panel->SetData(&data, 1);
    view.setPose({});
    panel->OnAdd();
    // The pose is put back before the view is taken away, so that the missing view is the one
    // reason for the second refusal.
    view.setPose(viewPose);
    panel->SetRobot3dView(nullptr);
    panel->OnAdd();
    EXPECT_TRUE(layer.calls().empty());
    EXPECT_EQ(frameIds(1).size(), 5u);
}

// Ids and positions part here: the new frames get the next ids, 6 and 7, but stand before frames 2
// and 4.
TEST_F(FrameCommands, InsertPutsANewFrameBeforeEachSelectedOne)
{
    addWave();
    panel->SetData(&data, 1);
    gridMode();
    setTimes("9", "4");
    selectRows({2, 4});
    QTest::mouseClick(panel->Button(COptionsMotionDlg::IDC_BTN_INSERT), Qt::LeftButton);
    EXPECT_EQ(frameIds(1), (std::vector<int>{1, 6, 2, 3, 7, 4, 5}));
    for (int id : {6, 7}) {
        EXPECT_EQ(frame(1, id)->extData(), viewPose);
        EXPECT_EQ(frame(1, id)->runTime, 9);
        EXPECT_EQ(frame(1, id)->stopTime, 4);
        EXPECT_EQ(frame(1, id)->name(), "1111");
        EXPECT_TRUE(QFileInfo::exists(picture(-1, 1, id)));
    }
    // One report for each inserted frame with its own length, 9 + 4 = 13, not a single report of
    // 26. The block id is -1 because the change concerns the group.
    EXPECT_EQ(callsOf(RecordingOptionEvents::kGroupTimeChanged),
              (std::vector<Call>{{RecordingOptionEvents::kGroupTimeChanged, 1, -1, 13},
                                 {RecordingOptionEvents::kGroupTimeChanged, 1, -1, 13}}));
    EXPECT_EQ(gridFrameIds(), (std::vector<int>{1, 6, 2, 3, 7, 4, 5}));
    // The refresh that follows each insertion selects the frame just made, so the last one stays
    // selected.
    EXPECT_EQ(panel->SelectedFrameIds(), std::vector<int>{7});
    // Rebuilding the group list drops the marker; the command has to set it again on the row of
    // the shown group.
    EXPECT_EQ(markedRows(), std::vector<int>{0});
}

TEST_F(FrameCommands, ModifyGivesEverySelectedFrameThePoseTheTimesAndOnePicture)
{
    addWave();
    panel->SetData(&data, 1);
    gridMode();
    setTimes("30", "2");
    selectRows({1, 3});
    QTest::mouseClick(panel->Button(COptionsMotionDlg::IDC_BTN_MODIFY), Qt::LeftButton);
    for (int id : {1, 3}) {
        EXPECT_EQ(frame(1, id)->extData(), viewPose);
        EXPECT_EQ(frame(1, id)->runTime, 30);
        EXPECT_EQ(frame(1, id)->stopTime, 2);
        EXPECT_TRUE(QFileInfo::exists(picture(-1, 1, id)));
    }
    // Frame 2 lies between the two selected rows; its old run time shows that the selection is not
    // taken as one span from first to last.
    EXPECT_EQ(frame(1, 2)->runTime, 12);
    EXPECT_EQ(view.captures(), 2);
    // The new length is 30 + 2 = 32. Frame 1 had 11 + 1 = 12 and frame 3 had 13 + 1 = 14, so the
    // reports are 20 and 18. Here the call names the block, as its own time changed.
    EXPECT_EQ(callsOf(RecordingOptionEvents::kBlockTimeChanged),
              (std::vector<Call>{{RecordingOptionEvents::kBlockTimeChanged, 1, 1, 32 - 12},
                                 {RecordingOptionEvents::kBlockTimeChanged, 1, 3, 32 - 14}}));
    EXPECT_EQ(panel->FrameGrid()->GetItemText(3, 1), "60");
    EXPECT_EQ(panel->FrameGrid()->GetItemText(3, 21), "30");
    EXPECT_EQ(panel->FrameGrid()->GetItemText(2, 1), "110");
    // No pictures were written beforehand, so the list holds just the two frames the command
    // captured.
    EXPECT_EQ(panel->PictureList()->count(), 2);
}

TEST_F(FrameCommands, ModifyInImageModeShowsTheNewValuesInTheFrameRowAtOnce_RowKeptOldValues)
{
    addWave();
    writePictures(1);
    panel->SetData(&data, 1);
    ASSERT_TRUE(panel->IsImageMode());
    QListWidget* list = panel->PictureList();
    // The click below aims at the rectangle of a picture, which needs the window shown and laid
    // out.
    show();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    CMotionFrameGrid* detail = panel->DetailGrid();
    // Clicking the second picture brings frame 2 into the one-row grid. This is the row that must
    // follow the change later without another click.
    ASSERT_EQ(detail->FrameIdOfRow(1), 2);
    ASSERT_EQ(detail->GetItemText(1, 21), "12");

    setTimes("55", "7");
    QTest::mouseClick(panel->Button(COptionsMotionDlg::IDC_BTN_MODIFY), Qt::LeftButton);
    ASSERT_EQ(frame(1, 2)->runTime, 55);
    EXPECT_EQ(detail->FrameIdOfRow(1), 2);
    for (int c = 1; c <= 20; ++c)
        EXPECT_EQ(detail->GetItemText(1, c), QString::number(poseAngle(viewPose, c - 1).value_or(-1)))
            << "the view's pose";
    EXPECT_EQ(detail->GetItemText(1, 21), "55");
    EXPECT_EQ(detail->GetItemText(1, 22), "7");
    // The refresh rebuilds the picture list, which loses its selection; the frame is selected
    // again from the selection list.
    EXPECT_EQ(panel->SelectedFrameIds(), std::vector<int>{2});
}

TEST_F(FrameCommands, DeleteOfEveryFrameDeletesTheGroupOnceAndReportsTheTotal)
{
    addWave();
    // A second group shows that the deletion stays within the first one and leaves a row in the
    // group list.
    addGroup(2, "bow", {{1, pose(20, 50), 30, 1}});
    panel->SetData(&data, -1);
    clickGroupRow(0);
    gridMode();
    selectRows({1, 2, 3, 4, 5});
    // Forgets the calls made while the group was being selected, so that the comparison covers the
    // Delete click alone.
    layer.clear();
    QTest::mouseClick(panel->Button(COptionsMotionDlg::IDC_BTN_DELETE), Qt::LeftButton);
    // The sum of run and stop times is 68. It has to be taken before the frames go, and is
    // reported as one change of -68 after the group is deleted.
    const int total = 11 + 1 + 12 + 0 + 13 + 1 + 14 + 0 + 15 + 1;
    EXPECT_EQ(layer.calls(), (std::vector<Call>{{RecordingOptionEvents::kDeleteSelectedGroups, 1},
                                                {RecordingOptionEvents::kGroupTimeChanged, 1, -1, -total}}));
    EXPECT_EQ(data.FindGroup(1), nullptr);
    EXPECT_EQ(panel->GroupList()->rowCount(), 1);
}

TEST_F(FrameCommands, DeleteInGridModeKeepsThePicturesOfTheDeletedFrames)
{
    addWave();
    writePictures(1);
    panel->SetData(&data, 1);
    gridMode();
    selectRows({2, 3});
    panel->OnDelete();
    EXPECT_EQ(frameIds(1), (std::vector<int>{1, 4, 5}));
    // Unlike an insertion, a deletion sends a single report for all its frames: 12 for frame 2 and
    // 13 + 1 for frame 3, so -26.
    EXPECT_EQ(callsOf(RecordingOptionEvents::kGroupTimeChanged),
              (std::vector<Call>{{RecordingOptionEvents::kGroupTimeChanged, 1, -1, -(12 + 13 + 1)}}));
    EXPECT_TRUE(QFileInfo::exists(picture(-1, 1, 2)));
    EXPECT_TRUE(QFileInfo::exists(picture(-1, 1, 3)));
    EXPECT_EQ(gridFrameIds(), (std::vector<int>{1, 4, 5}));
    EXPECT_EQ(panel->SelectedFrameIds(), std::vector<int>{4}); // the frame after the last deleted
}

TEST_F(FrameCommands, DeleteInImageModeRemovesThePictureAndSelectsTheNextFrame)
{
    addWave();
    writePictures(1);
    panel->SetData(&data, 1);
    QListWidget* list = panel->PictureList();
    ASSERT_EQ(list->count(), 5);
    list->item(1)->setSelected(true);
    panel->OnDelete();
    EXPECT_EQ(frameIds(1), (std::vector<int>{1, 3, 4, 5}));
    EXPECT_FALSE(QFileInfo::exists(picture(-1, 1, 2)));
    EXPECT_TRUE(QFileInfo::exists(picture(-1, 1, 3)));
    // Frame 2 runs 12 ticks and has no stop time, so the group gets shorter by 12.
    EXPECT_EQ(callsOf(RecordingOptionEvents::kGroupTimeChanged),
              (std::vector<Call>{{RecordingOptionEvents::kGroupTimeChanged, 1, -1, -12}}));
    EXPECT_EQ(list->count(), 4);
    EXPECT_EQ(panel->SelectedFrameIds(), std::vector<int>{3});
    // Nothing selected: nothing happens.
    list->clearSelection();
    layer.clear();
    panel->OnDelete();
    EXPECT_TRUE(layer.calls().empty());
}

// --- cells ---

TEST_F(FrameCommands, AngleCellEditsChangeThePoseOrRestoreTheCell)
{
    // Has to exist before an edit starts timer 101, and makes the 100 ms exact instead of
    // dependent on the speed of the machine.
    qor::testing::ManualClock clock;
    addWave(true);
    panel->SetData(&data, 1);
    gridMode();
    CMotionFrameGrid* grid = panel->FrameGrid();
    const QByteArray before = frame(1, 2)->extData();

    // One value above the limit of 240, one that is no number and one with a sign. A refused text
    // is replaced by the stored angle, 110 + 3 = 113, and no pose is sent to the view.
    for (const char* refused : {"241", "abc", "-5"}) {
        type(grid, 2, 4, refused);
        EXPECT_EQ(grid->GetItemText(2, 4), "113") << refused;
        EXPECT_EQ(frame(1, 2)->extData(), before) << refused;
    }
    EXPECT_TRUE(view.poses().empty());

    type(grid, 2, 4, "120");
    // Column 4 is angle 3 counted from 0; the other angles of the pose have to stay the same.
    EXPECT_EQ(frame(1, 2)->extData(), *poseWithAngle(before, 3, 120));
    ASSERT_EQ(view.poses().size(), 1u);
    // An edit in the frame grid shows the pose, while one in the detail grid sets it; compare
    // DetailGridAngleEditsSetThePoseOnTheRobot.
    EXPECT_EQ(view.poses()[0].kind, PoseCall::Show);
    EXPECT_EQ(view.poses()[0].frame, frame(1, 2)->extData());
    EXPECT_EQ(view.poses()[0].timeMs, 200);
    EXPECT_EQ(panel->EditFrameId(), 2);
    // Timer 101: one capture of the edited frame once 100 ms have passed.
    clock.advance(99);
    EXPECT_EQ(view.captures(), 0);
    clock.advance(1);
    EXPECT_EQ(view.captures(), 1);
    EXPECT_TRUE(QFileInfo::exists(picture(-1, 1, 2)));
    // The timer fires once for an edit; a repeating timer would have captured five more times by
    // now.
    clock.advance(500);
    EXPECT_EQ(view.captures(), 1);

    // An empty text counts as 0 and is written back to the cell as "0"; it is not refused like a
    // text with letters.
    type(grid, 2, 5, "");
    EXPECT_EQ(poseAngle(frame(1, 2)->extData(), 4), 0);
    EXPECT_EQ(grid->GetItemText(2, 5), "0");

    // Column 7 of a 3-pair frame has no angle: refused, the cell stays empty.
    const QByteArray shortPose = frame(1, 6)->extData();
    // The short frame leaves this cell without an item, and type() needs one to write to.
    grid->setItem(5, 6, new QTableWidgetItem);
    type(grid, 6, 7, "50");
    EXPECT_EQ(frame(1, 6)->extData(), shortPose);
    EXPECT_EQ(grid->GetItemText(6, 7), "");
    // The two poses are those of the accepted edits, 120 and the empty text. Refused edits add
    // none, and since an angle does not alter a frame's length the layer hears nothing at all.
    EXPECT_EQ(view.poses().size(), 2u);
    EXPECT_TRUE(layer.calls().empty());
}

TEST_F(FrameCommands, DetailGridAngleEditsSetThePoseOnTheRobot)
{
    addWave();
    writePictures(1);
    panel->SetData(&data, 1);
    QListWidget* list = panel->PictureList();
    show();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
    CMotionFrameGrid* detail = panel->DetailGrid();
    ASSERT_EQ(detail->FrameIdOfRow(1), 3);
    type(detail, 1, 1, "200");
    EXPECT_EQ(poseAngle(frame(1, 3)->extData(), 0), 200);
    ASSERT_EQ(view.poses().size(), 1u);
    // The same kind of edit as in the frame grid, but the pose goes out as Set instead of Show,
    // with the same 200 ms.
    EXPECT_EQ(view.poses()[0].kind, PoseCall::Set);
    EXPECT_EQ(view.poses()[0].timeMs, 200);
}

TEST_F(FrameCommands, TimeCellsTakeDigitsUpTo65535AndTheOtherGridMirrorsThem)
{
    addWave();
    writePictures(1);
    panel->SetData(&data, 1);
    QListWidget* list = panel->PictureList();
    show();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    CMotionFrameGrid* grid = panel->FrameGrid();
    CMotionFrameGrid* detail = panel->DetailGrid();
    // Mirroring depends on this: a value is copied to the other grid just when that grid shows the
    // same frame.
    ASSERT_EQ(detail->FrameIdOfRow(1), 1);

    // A time that is too large is held at 65535 and kept, whereas an angle that is too large is
    // refused.
    type(grid, 1, 21, "70000");
    EXPECT_EQ(frame(1, 1)->runTime, 65535);
    EXPECT_EQ(grid->GetItemText(1, 21), "65535");
    EXPECT_EQ(detail->GetItemText(1, 21), "65535");
    type(detail, 1, 22, "9");
    EXPECT_EQ(frame(1, 1)->stopTime, 9);
    EXPECT_EQ(grid->GetItemText(1, 22), "9");
    for (const char* refused : {"-5", "1x"}) {
        type(grid, 1, 21, refused);
        EXPECT_EQ(grid->GetItemText(1, 21), "65535") << refused;
        EXPECT_EQ(frame(1, 1)->runTime, 65535);
    }
    // The differences are 65524 for the run time and 8 for the stop time. The two refused texts,
    // typed later, must not add a report.
    EXPECT_EQ(layer.calls(), (std::vector<Call>{{RecordingOptionEvents::kBlockTimeChanged, 1, 1, 65535 - 11},
                                                {RecordingOptionEvents::kBlockTimeChanged, 1, 1, 9 - 1}}));
}

TEST_F(FrameCommands, ATypedCellGoesThroughTheGridsEditor)
{
    addWave();
    panel->SetData(&data, 1);
    gridMode();
    show();
    CMotionFrameGrid* grid = panel->FrameGrid();
    grid->setCurrentCell(0, 1);
    grid->editItem(grid->item(0, 1));
    // The editor that the table opens takes the focus, which is how it is found. That requires a
    // shown window.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "77");
    QTest::keyClick(editor, Qt::Key_Tab); // the delegate commits and moves on
    EXPECT_EQ(grid->GetItemText(1, 2), "77") << editor->text().toStdString();
    EXPECT_EQ(poseAngle(frame(1, 1)->extData(), 1), 77);
    // Committing and moving on with Tab must count as one edit; a second pass would send the pose
    // twice.
    EXPECT_EQ(view.poses().size(), 1u);
}

TEST_F(FrameCommands, BatchChangeSetsTheWholeColumnOrNothing)
{
    addWave(true);
    panel->SetData(&data, 1);
    gridMode();
    // Texts that are not digits are turned down as a whole before a row is touched, so no pose is
    // sent.
    panel->BatchModifyColumn(2, "-5");
    panel->BatchModifyColumn(2, "abc");
    EXPECT_TRUE(view.poses().empty());
    panel->BatchModifyColumn(2, "");
    for (int id = 1; id <= 6; ++id)
        EXPECT_EQ(poseAngle(frame(1, id)->extData(), 1), 0) << id;
    EXPECT_EQ(panel->FrameGrid()->GetItemText(4, 2), "0");
    // Digits pass the check of the text, and then each cell refuses the value by its own rule.
    // Frame 1 keeps 100 + 4 = 104.
    panel->BatchModifyColumn(5, "300"); // above 240: ignored in every row
    EXPECT_EQ(poseAngle(frame(1, 1)->extData(), 4), 104);
    panel->BatchModifyColumn(5, "33"); // the 3-pair frame has no column 5
    EXPECT_EQ(poseAngle(frame(1, 5)->extData(), 4), 33);
    // The short frame still carries the 0 from the earlier change of column 2; the change of
    // column 5 passed it by.
    EXPECT_EQ(frame(1, 6)->extData(), *poseWithAngle(pose(3, 7), 1, 0));
    panel->BatchModifyColumn(22, "70000");
    EXPECT_EQ(frame(1, 3)->stopTime, 65535);
    // The six reports come from column 22, one for each frame. The changes of angle columns before
    // it reported none.
    EXPECT_EQ(layer.count(RecordingOptionEvents::kBlockTimeChanged), 6);
}

TEST_F(FrameCommands, RunEditFallsBackTo10WhenEmptyAndTo100WhenAbove)
{
    show();
    QLineEdit* run = panel->RunTimeEdit();
    const std::pair<const char*, const char*> cases[] = {{"", "10"}, {"250", "100"}, {"42", "42"}};
    // The check runs when the edit loses the focus, not while its text changes, so each case moves
    // the focus to the stop edit.
    for (const auto& [typed, kept] : cases) {
        run->setFocus();
        run->setText(typed);
        panel->StopTimeEdit()->setFocus();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !run->hasFocus(); }));
        EXPECT_EQ(run->text(), kept) << typed;
    }
}

// An edit that goes with the window while it holds the focus loses it half destroyed: the time
// check must not reach it then (its setText would run the edit's validator), whether the panel is
// released or its parent destroys the window first.
TEST_F(FrameCommands, ATimeEditDestroyedWithTheFocusIsNotCheckedAsItGoes)
{
    struct CountingValidator : QValidator {
        // validate() is const, so the counter has to be mutable. A call means that the time check
        // wrote to the edit while it was being destroyed.
        mutable int validations = 0;
        State validate(QString&, int&) const override
        {
            ++validations;
            return Acceptable;
        }
    };
    for (const bool parentFirst : {false, true}) {
        SCOPED_TRACE(parentFirst ? "the parent destroys the window" : "Release");
        // The round before released the panel, so this one needs a new one.
        if (!panel) SetUp();
        show();
        QLineEdit* stop = panel->StopTimeEdit();
        stop->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return stop->hasFocus(); }));
        // Set before the counting validator is attached, since a setText with it in place would
        // itself be counted.
        stop->setText(QStringLiteral("250")); // a check would put "100" in
        CountingValidator counting;
        // The edit does not own the validator. It stays alive until the end of the round, so the
        // count can still be read after the edit has gone.
        stop->setValidator(&counting);
        QPointer<QWidget> window = panel->GetCWnd();
        if (parentFirst) delete window.data();
        panel->Release();
        // Release has deleted the panel; the null makes the next round build another.
        panel = nullptr;
        EXPECT_TRUE(window.isNull());
        EXPECT_EQ(counting.validations, 0);
    }
}

TEST_F(FrameCommands, DoubleClickOnARowHeadingPlaysTheFrameOverItsRunTime)
{
    addWave();
    panel->SetData(&data, 1);
    layer.setTimeScale(40);
    gridMode();
    show();
    CMotionFrameGrid* grid = panel->FrameGrid();
    QHeaderView* headings = grid->verticalHeader();
    // Heading 2 counted from 0 belongs to the third row, frame 3.
    QTest::mouseDClick(
        headings->viewport(), Qt::LeftButton, {},
        QPoint(headings->width() / 2, headings->sectionViewportPosition(2) + headings->sectionSize(2) / 2));
    ASSERT_EQ(view.poses().size(), 1u);
    EXPECT_EQ(view.poses()[0].kind, PoseCall::Set);
    EXPECT_EQ(view.poses()[0].frame, frame(1, 3)->extData());
    // Run time 13 at 40 ms a tick gives 520 ms. The stop time of 1 tick is not part of it.
    EXPECT_EQ(view.poses()[0].timeMs, 13 * 40);
    // A double click on a data cell only edits it.
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(2, 3)).center());
    EXPECT_EQ(view.poses().size(), 1u);
}

// --- the frame grid's menu ---

struct MenuSeen {
    // Stays false when no menu comes up, as for a click on the corner.
    bool opened = false;
    std::map<UINT, bool> enabled;
};

class FrameGridMenu : public FrameCommands
{
protected:
    // Right-clicks (row, column) and reads the menu, then closes it.
    MenuSeen open(int row, int column)
    {
        MenuSeen seen;
        QObject scope; // the wait ends with this call
        // Has to be set up before the call below, which does not return until the menu is closed.
        // Closing it without a choice means that no command runs, so reading the menu changes no
        // data.
        qor::testing::whenPopupMenuOpens(
            [&](QMenu* menu) {
                seen.opened = true;
                for (QAction* a : menu->actions())
                    if (UINT id = qor::menuCommandId(a)) seen.enabled[id] = a->isEnabled();
                menu->close();
            },
            &scope);
        panel->OnFrameGridMenu(row, column);
        return seen;
    }
};

TEST_F(FrameGridMenu, ItemsAreGreyedByTheSelectionAndTheCornerShowsNoMenu)
{
    addWave();
    panel->SetData(&data, 1);
    gridMode();
    show();
    CMotionFrameGrid* grid = panel->FrameGrid();

    // With nothing selected just "append" is on, as it needs no frame to work from.
    MenuSeen none = open(2, 3);
    ASSERT_TRUE(none.opened);
    EXPECT_EQ(none.enabled,
              (std::map<UINT, bool>{
                  {32804, false}, {32803, false}, {32799, true}, {32838, false}, {32801, false}}));

    grid->setRangeSelected(QTableWidgetSelectionRange(1, 2, 1, 2), true); // cell (2, 3) only
    // For a single cell, Copy depends on whether the clicked cell is itself the selected one; a
    // click next to it greys the item.
    EXPECT_TRUE(open(2, 3).enabled[32804]);
    EXPECT_FALSE(open(2, 4).enabled[32804]);

    selectRows({2});
    MenuSeen row = open(2, 3);
    EXPECT_TRUE(row.enabled[32804]);
    EXPECT_TRUE(row.enabled[32803]);
    EXPECT_TRUE(row.enabled[32801]);
    // A whole row is not a whole column, so the batch change stays greyed although the clicked
    // cell is selected.
    EXPECT_FALSE(row.enabled[32838]);

    grid->clearSelection();
    grid->setRangeSelected(QTableWidgetSelectionRange(0, 2, 4, 3), true); // columns 3 and 4, every row
    // Both columns are fully selected, yet the item is on for a click in column 3, the left one,
    // and off for column 4.
    EXPECT_TRUE(open(1, 3).enabled[32838]);
    EXPECT_FALSE(open(1, 4).enabled[32838]);

    EXPECT_FALSE(open(0, 0).opened);
    EXPECT_TRUE(layer.calls().empty());
}

TEST_F(FrameGridMenu, CaptionsComeFromTheLanguageTexts)
{
    addWave();
    panel->SetData(&data, 1);
    gridMode();
    show();
    QStringList texts;
    QObject scope; // the wait ends with the test
    qor::testing::whenPopupMenuOpens(
        [&](QMenu* menu) {
            // A separator is written as "-", so its place between the items is compared too.
            for (QAction* a : menu->actions())
                texts << (a->isSeparator() ? QString("-") : a->text());
            menu->close();
        },
        &scope);
    panel->OnFrameGridMenu(1, 1);
    EXPECT_EQ(texts, (QStringList{"&Copy", "&Insert copied frames", "Append co&pied frames", "-",
                                  "Batch &modify", "&Delete"}));
}

TEST_F(FrameGridMenu, BatchModifyAsksForTheValueAndSetsTheWholeColumn)
{
    addWave();
    panel->SetData(&data, 1);
    gridMode();
    show();
    CMotionFrameGrid* grid = panel->FrameGrid();
    struct Case {
        const char* typed;
        int button;
        bool setsZero; // otherwise nothing changes
    };
    // A text that is no number, a valid number given up with Cancel, and an empty text, which
    // stands for 0.
    const Case cases[] = {{"-5", IDOK, false}, {"77", IDCANCEL, false}, {"", IDOK, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.typed + (c.button == IDOK ? "' OK" : "' Cancel"));
        grid->clearSelection();
        grid->setRangeSelected(QTableWidgetSelectionRange(0, 2, 4, 2), true); // column 3, every row
        // Taken anew in each round, because the comparison must be with the poses just before this
        // round's menu.
        std::vector<QByteArray> before;
        for (int id = 1; id <= 5; ++id)
            before.push_back(frame(1, id)->extData());

        bool dialogSeen = false;
        // Both waits are set up before the menu is opened: the menu and then the dialog run their
        // own loops inside the one call of OnFrameGridMenu, so the test gets no turn in between.
        qor::testing::whenPopupMenuOpens([](QMenu* menu) {
            for (QAction* a : menu->actions())
                if (qor::menuCommandId(a) == COptionsMotionDlg::ID_MENU_BATCH_MODIFY)
                    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
        });
        qor::testing::whenModalOpens<CQORBatchModifyDlg>([&](CQORBatchModifyDlg* dialog) {
            dialogSeen = true;
            QLineEdit* edit = dialog->field();
            edit->setFocus();
            edit->selectAll();
            // Clears what the field holds at the start, so that the case of the empty text really
            // confirms an empty field.
            QTest::keyClick(edit, Qt::Key_Delete);
            QTest::keyClicks(edit, c.typed);
            auto* button = qobject_cast<QPushButton*>(qor::GetDlgItem(dialog, c.button));
            if (!button) {
                ADD_FAILURE() << "the dialog has no button " << c.button;
                // Ends the dialog's loop, so that a missing button gives a failed test instead of
                // one that hangs.
                return dialog->reject();
            }
            QTest::mouseClick(button, Qt::LeftButton);
        });
        // The command is returned after Cancel as well; it tells which item was chosen, not
        // whether data changed.
        EXPECT_EQ(panel->OnFrameGridMenu(1, 3), COptionsMotionDlg::ID_MENU_BATCH_MODIFY);
        EXPECT_TRUE(dialogSeen);
        for (int id = 1; id <= 5; ++id) {
            const QByteArray& was = before[size_t(id - 1)];
            if (c.setsZero) {
                EXPECT_EQ(frame(1, id)->extData(), *poseWithAngle(was, 2, 0)) << id;
                EXPECT_EQ(grid->GetItemText(id, 3), "0") << id;
            } else {
                EXPECT_EQ(frame(1, id)->extData(), was) << id;
                EXPECT_EQ(grid->GetItemText(id, 3), QString::number(*poseAngle(was, 2))) << id;
            }
        }
    }
    // Frame 4 starts at 130, so its second angle is 131.
    EXPECT_EQ(poseAngle(frame(1, 4)->extData(), 1), 131); // the next column is left alone
}

// --- clipboard ---

class FrameClipboard : public FrameCommands
{
protected:
    // Gives an empty array when the clipboard has nothing in the motion frame format, whatever
    // other formats it holds.
    QByteArray clipboard()
    {
        return qor::getClipboardData(motionFrameClipboardFormat()).value_or(QByteArray());
    }
    void putClipboard(const QByteArray& bytes)
    {
        ASSERT_TRUE(qor::setClipboardData(motionFrameClipboardFormat(), bytes));
    }
    // Lowest byte first, as the clipboard format stores its numbers: 300 becomes 2c 01 00 00.
    static QByteArray u32(uint32_t v)
    {
        QByteArray b(4, '\0');
        for (int i = 0; i < 4; ++i)
            b[i] = char((v >> (8 * i)) & 0xFF);
        return b;
    }
};

TEST_F(FrameClipboard, CopyOfThreeRowsWritesTheirRecordsInRowOrder)
{
    addWave();
    panel->SetData(&data, 1);
    gridMode();
    // Selected out of order on purpose; the frames must still be written from the top row down.
    selectRows({4, 1, 2});
    panel->CopyFrames(1, 1);
    // The layout for frames is the number 1, the count of frames, and then for each frame the
    // length of its record followed by the record.
    QByteArray expected = u32(1) + u32(3);
    for (int id : {1, 2, 4}) {
        const QByteArray record = frame(1, id)->toBytes();
        expected += u32(uint32_t(record.size())) + record;
    }
    EXPECT_EQ(clipboard().toHex(), expected.toHex());
}

TEST_F(FrameClipboard, CopyOfTheClickedCellAloneWritesItsValue)
{
    addWave();
    panel->SetData(&data, 1);
    gridMode();
    CMotionFrameGrid* grid = panel->FrameGrid();
    grid->setRangeSelected(QTableWidgetSelectionRange(2, 20, 2, 20), true); // cell (3, 21)
    panel->CopyFrames(3, 21);
    // The layout for a value is the number 2 and then the value, here the run time 13 of frame 3.
    EXPECT_EQ(clipboard().toHex(), "020000000d000000");
    grid->item(2, 20)->setText("abc"); // refused and restored by the edit: set it behind the grid's back
    // With the table's signals blocked the panel does not hear of the next change, so "abc" stays
    // in the cell. The copy then writes 0 for a text that is no number.
    QSignalBlocker quiet(grid);
    grid->item(2, 20)->setText("abc");
    panel->CopyFrames(3, 21);
    EXPECT_EQ(clipboard(), QByteArray::fromHex("0200000000000000"));
    // A cell that is not selected: nothing is copied.
    QGuiApplication::clipboard()->clear();
    panel->CopyFrames(3, 4);
    EXPECT_TRUE(clipboard().isEmpty());
}

TEST_F(FrameClipboard, PasteAppendAddsTheRecordsAndStopsAtATruncatedOne)
{
    addWave();
    addGroup(2, "bow", {{1, pose(20, 50), 30, 1}});
    panel->SetData(&data, 2);
    const QByteArray first = frame(1, 2)->toBytes();
    const QByteArray second = frame(1, 3)->toBytes();
    // The count promises two frames, but the second record breaks off after 20 bytes while its
    // length states the full size. The complete first frame is still used.
    putClipboard(u32(1) + u32(2) + u32(uint32_t(first.size())) + first + u32(uint32_t(second.size())) +
                 second.left(20));
    gridMode();
    panel->PasteFramesAppend(1, 1);
    EXPECT_EQ(frameIds(2), (std::vector<int>{1, 2}));
    EXPECT_EQ(frame(2, 2)->extData(), frame(1, 2)->extData());
    EXPECT_EQ(frame(2, 2)->runTime, 12);
    // The frame read from the clipboard is handed over with id -1 and gets the next id of group 2,
    // not the id it had in group 1.
    EXPECT_EQ(layer.calls(), (std::vector<Call>{{RecordingOptionEvents::kAddBlock, 2, -1}}));
    EXPECT_EQ(gridFrameIds(), (std::vector<int>{1, 2}));
    EXPECT_EQ(panel->SelectedFrameIds(), std::vector<int>{2});
    EXPECT_FALSE(QFileInfo::exists(picture(-1, 2, 2))); // pasted frames get no picture
}

TEST_F(FrameClipboard, PasteOfFramesWithNoGroupSelectedMakesOneNewGroupOfThemAll)
{
    addWave();
    panel->SetData(&data, 1);
    gridMode();
    selectRows({1, 2, 3});
    panel->CopyFrames(1, 1);
    // Leaves the panel without a selected group, while the clipboard keeps the three frames.
    panel->SetData(&data, -1);
    layer.clear();
    panel->PasteFramesAppend(1, 1);
    const int g = data.GroupAt(data.GroupCount() - 1)->id;
    ASSERT_NE(g, 1);
    EXPECT_EQ(data.GroupCount(), 2);
    EXPECT_EQ(frameIds(g), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(frame(g, 3)->extData(), frame(1, 3)->extData());
    // The first frame goes out for group -1, which makes the layer create a group and show it. The
    // others must use that group's id; sending -1 again would make a group for each frame.
    EXPECT_EQ(layer.calls(), (std::vector<Call>{{RecordingOptionEvents::kAddBlock, -1, -1},
                                                {RecordingOptionEvents::kAddBlock, g, -1},
                                                {RecordingOptionEvents::kAddBlock, g, -1}}));
    EXPECT_EQ(panel->CurGroupId(), g);
}

TEST_F(FrameClipboard, InsertCopiedPutsTheFramesBeforeTheFirstSelectedInClipboardOrder)
{
    addWave();
    panel->SetData(&data, 1);
    gridMode();
    selectRows({1, 2});
    panel->CopyFrames(1, 1);
    selectRows({5});
    layer.clear();
    panel->PasteFramesInsert();
    // The copies keep their order, 6 before 7, and both stand before frame 5. Putting each one
    // directly after the last would be right, putting each at the first copy's place would reverse
    // them.
    EXPECT_EQ(frameIds(1), (std::vector<int>{1, 2, 3, 4, 6, 7, 5}));
    EXPECT_EQ(frame(1, 6)->extData(), frame(1, 1)->extData());
    EXPECT_EQ(frame(1, 7)->extData(), frame(1, 2)->extData());
    // Frame 1 lasts 11 + 1 ticks and frame 2 lasts 12 + 0, so both reports say 12.
    EXPECT_EQ(layer.calls(), (std::vector<Call>{{RecordingOptionEvents::kGroupTimeChanged, 1, -1, 12},
                                                {RecordingOptionEvents::kGroupTimeChanged, 1, -1, 12}}));
    EXPECT_EQ(gridFrameIds(), (std::vector<int>{1, 2, 3, 4, 6, 7, 5}));
    // Without a selected frame nothing is inserted.
    panel->FrameGrid()->clearSelection();
    layer.clear();
    panel->PasteFramesInsert();
    EXPECT_EQ(frameIds(1).size(), 7u);
    EXPECT_TRUE(layer.calls().empty());
}

// Frames stored with times at the int limits: what the commands report to the layer, and the
// play time, are held within int instead of overflowing.
TEST_F(FrameClipboard, FramesStoredWithTimesAtTheIntLimitsReportChangesHeldWithinInt)
{
    using R = RecordingOptionEvents;
    addGroup(1, "far",
             {{1, pose(20, 60), INT_MAX, INT_MAX},
              {2, pose(20, 70), INT_MAX, INT_MAX},
              {3, pose(20, 80), INT_MIN, 0},
              {4, pose(20, 90), 10, 0}});
    panel->SetData(&data, 1);
    layer.setTimeScale(40);
    gridMode();
    show();

    // Modify: 30 + 2 ticks in place of 2 * INT_MAX.
    setTimes("30", "2");
    selectRows({1});
    layer.clear();
    QTest::mouseClick(panel->Button(COptionsMotionDlg::IDC_BTN_MODIFY), Qt::LeftButton);
    // 32 minus 2 * INT_MAX lies below the range of int, so the report is held at INT_MIN.
    EXPECT_EQ(layer.calls(), (std::vector<Call>{{R::kBlockTimeChanged, 1, 1, INT_MIN}}));

    // A time cell: 65535 in place of INT_MIN.
    layer.clear();
    type(panel->FrameGrid(), 3, 21, "70000");
    // The text becomes 65535, and 65535 minus INT_MIN lies above the range, so the report is held
    // at INT_MAX.
    EXPECT_EQ(layer.calls(), (std::vector<Call>{{R::kBlockTimeChanged, 1, 3, INT_MAX}}));

    // Playing frame 2: INT_MAX ticks of 40 ms.
    const size_t poses = view.poses().size();
    QHeaderView* headings = panel->FrameGrid()->verticalHeader();
    QTest::mouseDClick(
        headings->viewport(), Qt::LeftButton, {},
        QPoint(headings->width() / 2, headings->sectionViewportPosition(1) + headings->sectionSize(1) / 2));
    ASSERT_EQ(view.poses().size(), poses + 1);
    EXPECT_EQ(view.poses().back().kind, PoseCall::Set);
    // INT_MAX times 40 would overflow; the time handed to the view is held at INT_MAX.
    EXPECT_EQ(view.poses().back().timeMs, INT_MAX);

    // Insert copied: frame 2 again before frame 4.
    selectRows({2});
    panel->CopyFrames(2, 1);
    selectRows({4});
    layer.clear();
    panel->PasteFramesInsert();
    // The copy of frame 2 is 2 * INT_MAX ticks long, held at INT_MAX for the report.
    EXPECT_EQ(layer.calls(), (std::vector<Call>{{R::kGroupTimeChanged, 1, -1, INT_MAX}}));

    // Delete of frame 2 and its copy.
    selectRows({2, 4});
    // The copy got id 5 and stands in row 4, before frame 4. The check makes sure that the rows
    // selected above are frames 2 and 5.
    ASSERT_EQ(panel->FrameGrid()->FrameIdOfRow(4), 5);
    layer.clear();
    QTest::mouseClick(panel->Button(COptionsMotionDlg::IDC_BTN_DELETE), Qt::LeftButton);
    // The two frames add up to 4 * INT_MAX ticks, so the sum has to be held within range as well
    // as the single lengths.
    EXPECT_EQ(layer.calls(), (std::vector<Call>{{R::kGroupTimeChanged, 1, -1, INT_MIN}}));
    EXPECT_EQ(frameIds(1), (std::vector<int>{1, 3, 4}));
}

TEST_F(FrameClipboard, AValueOf300IsRefusedInAnAngleColumnAndSetInTheRunTime)
{
    addWave();
    panel->SetData(&data, 1);
    gridMode();
    // The value 300 in the layout for a single value. It goes to the cell named in the call, and
    // no selection is needed.
    putClipboard(QByteArray::fromHex("020000002c010000"));
    panel->PasteFramesAppend(2, 3);
    // A pasted value obeys the rules of a typed one: 300 is above 240 and refused for an angle,
    // but allowed for a time.
    EXPECT_EQ(poseAngle(frame(1, 2)->extData(), 2), 112);
    EXPECT_EQ(panel->FrameGrid()->GetItemText(2, 3), "112");
    panel->PasteFramesAppend(2, 21);
    EXPECT_EQ(frame(1, 2)->runTime, 300);
    EXPECT_EQ(panel->FrameGrid()->GetItemText(2, 21), "300");
    // A negative value, and the row heading or the header row: nothing.
    putClipboard(QByteArray::fromHex("02000000fbffffff"));
    panel->PasteFramesAppend(2, 21);
    putClipboard(QByteArray::fromHex("0200000005000000"));
    panel->PasteFramesAppend(2, 0);
    panel->PasteFramesAppend(0, 3);
    EXPECT_EQ(frame(1, 2)->runTime, 300);
    // The one accepted paste changes the run time from 12 to 300, a difference of 288.
    EXPECT_EQ(layer.calls(), (std::vector<Call>{{RecordingOptionEvents::kBlockTimeChanged, 1, 2, 300 - 12}}));
}

TEST_F(FrameClipboard, AnEmptyClipboardOrOtherFormatsChangeNothing)
{
    addWave();
    panel->SetData(&data, 1);
    gridMode();
    // With a frame selected, PasteFramesInsert has a place to insert at, so it is the clipboard
    // alone that keeps it from doing anything.
    selectRows({2});
    auto* mime = new QMimeData;
    // The text spells out the start of a frame copy, but as plain text; the next entry has bytes
    // of similar shape under another format's name. Neither may be taken for motion frames.
    mime->setText("0100000001000000");
    mime->setData(qor::clipboardMimeType("COMMONLAYER_CLIPBOARD"), QByteArray::fromHex("0100000000000000"));
    // The clipboard takes ownership of the object, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(mime);
    panel->PasteFramesAppend(2, 3);
    panel->PasteFramesInsert();
    QGuiApplication::clipboard()->clear();
    panel->PasteFramesAppend(2, 3);
    panel->PasteFramesInsert();
    EXPECT_EQ(frameIds(1).size(), 5u);
    EXPECT_TRUE(layer.calls().empty());
    EXPECT_TRUE(view.poses().empty());
}

} // namespace
