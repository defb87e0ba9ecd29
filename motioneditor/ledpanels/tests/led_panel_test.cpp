// The eyes and ears panels driven as their layer and user drive them, with the recording fake in
// place of the block dialog: the hand-over of the layer's data, the default names, add, modify,
// insert and delete with the times they report, the menus, the layout rule, and the records a
// shown block hands to the dialog.
#include "led_panel_fixture.h"

#include "common/testing/when_modal.h"
#include "motioneditor/layers/option_panel_factory.h"
#include "uibase/language.h"
#include "uibase/resources.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>

#include <cstring>
#include <functional>

using namespace qor::motion;
using namespace qor::motion::testing;
using Call = RecordingOptionEvents::Call;

namespace
{

using EyesPanel = EyesPanelFixture;
using EarsPanel = EarsPanelFixture;

// Checks the panels from both ends: what they report to the layer and what they write into the
// dialog. A typical test fills data, calls SetData to show a group, sets the fake dialog's values
// or record, clears events or log, runs one command and compares the records, the lists and the
// data. Showing a block overwrites the dialog's values, so a test sets them after the selection it
// needs. SetData ignores a group id the panel already holds, so loops that rebuild the data pass
// -1 first.
QByteArray withFirstWord(QByteArray bytes, uint32_t first)
{
    // Needs at least four bytes. The array is a copy, and data() detaches it from the caller's, so
    // the record passed in keeps its own first word.
    std::memcpy(bytes.data(), &first, sizeof first);
    return bytes;
}

} // namespace

TEST_F(EyesPanel, TheLayersMakeTheirPanelsAndTheWindowHoldsTwoHeadedListsAndTheDialog)
{
    for (int type : {LAYER_EYES_LED, LAYER_EARS_LED}) {
        ILayerOptionHandler* made = MakeOptionPanel(type);
        ASSERT_NE(made, nullptr) << type;
        auto* led = dynamic_cast<CLedOptionPanel*>(made);
        ASSERT_NE(led, nullptr) << type;
        EXPECT_NE(dynamic_cast<ILedBlockPreview*>(made), nullptr);
        // Holds in both rounds: the cast to the eyes panel must succeed for the eyes type and fail
        // for the ears type.
        EXPECT_EQ(type == LAYER_EYES_LED, dynamic_cast<COptionsEyesLedDlg*>(made) != nullptr);
        ASSERT_TRUE(made->Create(nullptr, &events));
        EXPECT_EQ(static_cast<FakeLedBlockDialog*>(led->BlockDialog())->layerType, type);
        // The dialog must call back into the very panel that made it, or its buttons would act on
        // another one.
        EXPECT_EQ(static_cast<FakeLedBlockDialog*>(led->BlockDialog())->host,
                  static_cast<ILedBlockDialogHost*>(led));
        made->Release();
    }
    EXPECT_EQ(panel->GroupList()->headerText(), language_loadstringa("ID_TEXT_EYE_GROUP"));
    EXPECT_EQ(panel->BlockList()->headerText(), language_loadstringa("ID_TEXT_EYE_BLOCK"));
    EXPECT_EQ(qor::GetDlgCtrlID(panel->BlockList()), COptionsEyesLedDlg::IDC_LIST_BLOCK);
    EXPECT_EQ(panel->BlockList()->selectionMode(), QAbstractItemView::ExtendedSelection);
    // A second Create keeps the first window.
    EXPECT_FALSE(panel->Create(nullptr, &events));
}

// At 1001 wide each list gets a quarter, 1001 / 4 = 250, and the dialog gets half less 6, 500 - 6
// = 494. This goes through a real resize, while the next test calls the layout function directly.
TEST_F(EyesPanel, TheListsAndTheDialogShareTheWidthByTheLayoutRule)
{
    panel->GetCWnd()->resize(1001, 280);
    EXPECT_EQ(groupList()->geometry(), QRect(0, 0, 250, 280));
    EXPECT_EQ(blockList()->geometry(), QRect(253, 0, 250, 280));
    EXPECT_EQ(dialog->GetCWnd()->geometry(), QRect(505, 0, 494, 280));
}

// 800 is the turning point: half less 6 is exactly 394. At 595 the lists share what is left, (595
// - 394 - 6) / 2 = 97, and the odd pixel goes to the editor, 395. At 400 that share would be 0, so
// the lists stay at 80 each and the editor falls below its template width, to 234.
TEST(BlockListPanelLayout, MendedANarrowPanelGivesTheEditorItsTemplateWidthAndTheListsTheRest)
{
    // The eyes dialog's template is 394 pixels wide. 808: the main window's centre on a 1280
    // pixel screen; 595: the same with the panes of a 1920 pixel screen; 400: narrower still.
    const struct {
        int cx;
        QRect groups, blocks, editor;
    } cases[] = {
        {1001, {0, 0, 250, 280}, {253, 0, 250, 280}, {505, 0, 494, 280}}, // the rule, room enough
        {808, {0, 0, 202, 280}, {205, 0, 202, 280}, {409, 0, 398, 280}},
        {800, {0, 0, 200, 280}, {203, 0, 200, 280}, {405, 0, 394, 280}},
        {595, {0, 0, 97, 280}, {100, 0, 97, 280}, {199, 0, 395, 280}},
        {400, {0, 0, 80, 280}, {83, 0, 80, 280}, {165, 0, 234, 280}}, // the lists' least width
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cx);
        const BlockListPanelLayout l = blockListPanelLayout(c.cx, 280, 394);
        EXPECT_EQ(l.groupList, c.groups);
        EXPECT_EQ(l.blockList, c.blocks);
        EXPECT_EQ(l.editor, c.editor);
        EXPECT_LT(l.groupList.right(), l.blockList.left());
        EXPECT_LT(l.blockList.right(), l.editor.left());
        // QRect::right() is the last pixel inside, so the editor may reach cx - 1 and no further.
        EXPECT_LE(l.editor.right(), c.cx - 1);
    }
}

// With no group held the panel reports the add for group -1, and the layer makes the group. The
// panel learns of it only when the layer hands the data back, so the checks on rows and GroupId
// also cover that return trip.
TEST_F(EyesPanel, AddOnANewTimelineMakesAGroupWithTheDialogsRecordAndSelectsItsRow)
{
    const QByteArray record = eyesBytes(0x81, 0x04, 9, 5, 5, 5);
    dialog->record = record;
    dialog->values.runTime = 12;
    dialog->values.stopTime = 3;
    // Gives the panel its data with no group chosen, the state of an empty timeline.
    panel->SetData(&data, -1);
    panel->AddBlockFromDialog();

    ASSERT_EQ(events.calls().size(), 1u);
    EXPECT_EQ(events.calls()[0], (Call{RecordingOptionEvents::kAddBlock, -1, -1, 0}));
    EXPECT_EQ(events.setDataCalls(), 1);
    ASSERT_EQ(data.GroupCount(), 1);
    const CActionBlockGroupManager* group = data.GroupAt(0);
    ASSERT_EQ(group->BlockCount(), 1);
    const CActionBlockData* block = group->BlockAt(0);
    EXPECT_EQ(block->name(), "DefaultName0");
    EXPECT_EQ(block->extData(), record);
    EXPECT_EQ(block->runTime, 12);
    EXPECT_EQ(block->stopTime, 3);

    EXPECT_EQ(groupList()->count(), 1);
    EXPECT_EQ(markedRows(groupList()), std::vector<int>{0});
    EXPECT_EQ(blockTexts(), QStringList{"DefaultName0"});
    EXPECT_EQ(markedRows(blockList()), std::vector<int>{0});
    EXPECT_EQ(panel->BlockRow(), 0);
    EXPECT_EQ(panel->GroupId(), group->id);
    // The counter has moved past the 0 used in DefaultName0.
    EXPECT_EQ(panel->NameCounter(), 1);
}

// The counter goes up with each add or insert, also when the typed name is kept: "Wave" uses up 1,
// so the next default name is DefaultName2. An empty text, or one that contains "Default", is
// replaced by a default name. Longer names are cut to 30 units.
TEST_F(EyesPanel, DefaultNamesAreNumberedByEveryAddAndInsert)
{
    panel->SetData(&data, -1);
    struct Step {
        const char* description;
        bool insert;
        const char* name;
    };
    const std::vector<Step> steps = {
        {"", false, "DefaultName0"},
        {"Wave", false, "Wave"},
        {"MyDefaultX", false, "DefaultName2"},
        {"DefaultName", true, "DefaultName3"}, // inserted before the selected (last) block
        {"Bow", true, "Bow"},
        {"", false, "DefaultName5"},
        {"A name of more than thirty units in all", false, "A name of more than thirty uni"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.description);
        // Set anew for each step, since the block shown after the step before has put its own name
        // here.
        dialog->values.description = s.description;
        if (s.insert)
            panel->InsertBlockFromDialog();
        else
            panel->AddBlockFromDialog();
    }
    ASSERT_EQ(data.GroupCount(), 1);
    QStringList names;
    for (int i = 0; i < data.GroupAt(0)->BlockCount(); ++i)
        names << data.GroupAt(0)->BlockAt(i)->name();
    // Inserts go before the selected block, which is the last one after each refill. DefaultName3
    // lands before DefaultName2, and Bow then lands between these two.
    EXPECT_EQ(names, (QStringList{"DefaultName0", "Wave", "DefaultName3", "Bow", "DefaultName2",
                                  "DefaultName5", "A name of more than thirty uni"}));
    EXPECT_EQ(blockTexts(), names);
    EXPECT_EQ(panel->NameCounter(), 7);
    // Every add to the group that exists went to it.
    EXPECT_EQ(events.count(RecordingOptionEvents::kAddBlock), 5);
    // The first add was reported with -1; from the second on the panel knows the group and names
    // it.
    EXPECT_EQ(events.calls()[1], (Call{RecordingOptionEvents::kAddBlock, data.GroupAt(0)->id, -1, 0}));
}

// The report carries the difference and not the new length: the third block went from 30 + 3 to 50
// + 3, so 20 is sent, and the group's end moves from 165 to 185.
TEST_F(EyesPanel, ModifyReportsTheChangeOfTimeAndKeepsTheRowSelected)
{
    addFiveBlocks();
    panel->SetData(&data, 1);
    click(blockList(), 2);
    ASSERT_EQ(panel->BlockRow(), 2);
    // Set after the click, because showing the block fills these values from its stored times and
    // name.
    dialog->values.runTime = 50; // was 30 + 3
    dialog->values.stopTime = 3;
    dialog->values.description = "DefaultSpin"; // taken as typed
    dialog->record = eyesBytes(1, 2, 3, 4, 5, 6);
    events.clear();
    panel->ModifyBlockFromDialog();

    EXPECT_EQ(events.calls(), (std::vector<Call>{{RecordingOptionEvents::kGroupTimeChanged, 1, -1, 20}}));
    const CActionBlockData* block = data.FindGroup(1)->FindBlock(3);
    EXPECT_EQ(block->runTime, 50);
    EXPECT_EQ(block->name(), "DefaultSpin");
    EXPECT_EQ(block->extData(), dialog->record);
    EXPECT_EQ(panel->BlockRow(), 2);
    EXPECT_EQ(markedRows(blockList()), std::vector<int>{2});
    EXPECT_EQ(blockTexts(), (QStringList{"b1", "b2", "DefaultSpin", "b4", "b5"}));
    EXPECT_EQ(data.FindGroup(1)->endTime, 185);
    // A modify takes no number, even with "Default" in the name.
    EXPECT_EQ(panel->NameCounter(), 0);
}

// An insert lengthens the group by the new block's run and stop time, 7 + 2 = 9. The new block
// gets id 6, one above the largest in the group, though it stands first.
TEST_F(EyesPanel, InsertBeforeTheFirstBlockReportsItsRunAndStopTime)
{
    addFiveBlocks();
    panel->SetData(&data, 1);
    click(blockList(), 0);
    dialog->values.runTime = 7;
    dialog->values.stopTime = 2;
    dialog->values.description = "Blink";
    events.clear();
    panel->InsertBlockFromDialog();

    EXPECT_EQ(events.calls(), (std::vector<Call>{{RecordingOptionEvents::kGroupTimeChanged, 1, -1, 9}}));
    EXPECT_EQ(events.setDataCalls(), 1);
    EXPECT_EQ(blockIds(), (std::vector<int>{6, 1, 2, 3, 4, 5}));
    EXPECT_EQ(blockTexts().first(), "Blink");
    EXPECT_EQ(panel->GroupId(), 1); // the layer's SetData refilled the panel
    // After the refill the last of the six rows is selected, not the inserted block in row 0.
    EXPECT_EQ(panel->BlockRow(), 5);
}

// With no block to change or to insert before, both commands end without a report, without using
// up a name number and without making a group.
TEST_F(EyesPanel, ModifyAndInsertNeedASelectedBlock)
{
    panel->SetData(&data, -1);
    panel->ModifyBlockFromDialog();
    panel->InsertBlockFromDialog();
    EXPECT_TRUE(events.calls().empty());
    EXPECT_EQ(panel->NameCounter(), 0);
    EXPECT_EQ(data.GroupCount(), 0);
}

// Blocks deleted together give one report with the sum of their run and stop times. Rows 1 to 3
// are blocks 2 to 4, so -(22 + 33 + 44) = -99. Row 1 is selected next, now holding block 5, which
// followed them; with no rows left the selection is -1.
TEST_F(EyesPanel, DeletingSelectedRowsReportsTheirTimeAndSelectsTheRowThatFollowed)
{
    struct Case {
        std::vector<int> rows;
        std::vector<int> left;
        int selected;
        int delta;
    };
    const std::vector<Case> cases = {
        {{1, 2, 3}, {1, 5}, 1, -(22 + 33 + 44)},
        {{2}, {1, 2, 4, 5}, 2, -33},
        {{0, 1, 2, 3, 4}, {}, -1, -(11 + 22 + 33 + 44 + 55)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows.size());
        data.ClearAll();
        addFiveBlocks();
        // The panel still holds id 1 from the round before and would ignore the rebuilt group 1;
        // -1 makes it let go first.
        panel->SetData(&data, -1);
        panel->SetData(&data, 1);
        selectBlockRows(c.rows);
        events.clear();
        // Sends the menu's command directly, so the selection isn't touched by a right click.
        panel->OnCommand(CBlockListPanel::ID_MENU_BLOCK_DELETE);
        EXPECT_EQ(events.calls(),
                  (std::vector<Call>{{RecordingOptionEvents::kGroupTimeChanged, 1, -1, c.delta}}));
        EXPECT_EQ(blockIds(), c.left);
        EXPECT_EQ(panel->BlockRow(), c.selected);
        EXPECT_EQ(markedRows(blockList()),
                  c.selected == -1 ? std::vector<int>{} : std::vector<int>{c.selected});
    }
}

// Only the group id decides: for the id it holds, the panel keeps its rows, its data pointer and
// the dialog as they are, even when another data manager is passed.
TEST_F(EyesPanel, SetDataForTheGroupHeldChangesNothingEvenForOtherData)
{
    addFiveBlocks();
    addGroup(2, "bow", {{1, "x"}});
    panel->SetData(&data, 1);
    ASSERT_EQ(groupList()->count(), 2);
    qor::records::CActionBlockDataManager other(qor::records::LayerType::EyesLed);
    log.clear();
    panel->SetData(&other, 1);
    EXPECT_EQ(groupList()->count(), 2);
    EXPECT_EQ(panel->Data(), &data);
    EXPECT_TRUE(log.all().empty());

    // Another group is shown; an unknown one keeps the row held before.
    panel->SetData(&data, 2);
    EXPECT_EQ(markedRows(groupList()), std::vector<int>{1});
    EXPECT_EQ(blockTexts(), QStringList{"x"});
    // No group has id 9, so row 1 stays marked instead of the selection being cleared.
    panel->SetData(&data, 9);
    EXPECT_EQ(panel->GroupRow(), 1);
    EXPECT_EQ(markedRows(groupList()), std::vector<int>{1});
    // -1 selects nothing.
    panel->SetData(&data, -1);
    EXPECT_EQ(panel->GroupRow(), -1);
    EXPECT_EQ(panel->BlockRow(), -1);
    EXPECT_EQ(blockList()->count(), 0);
    EXPECT_EQ(panel->SelectedGroupId(), -1);
}

// A left click on a group row is reported to the layer and shows that group's blocks with the last
// one marked. A right click selects the row under it before the menu opens, so group 1 is reported
// as selected ahead of the delete.
TEST_F(EyesPanel, ClicksOnGroupRowsSelectTheGroupAndTheGroupMenuDeletesGroups)
{
    addFiveBlocks();
    addGroup(2, "bow", {{1, "x"}, {2, ""}});
    panel->SetData(&data, 1);
    events.clear();
    click(groupList(), 1);
    EXPECT_EQ(events.calls(), (std::vector<Call>{{RecordingOptionEvents::kSelectGroup, 2}}));
    // The eyes list writes "BlockName" for a block without a name.
    EXPECT_EQ(blockTexts(), (QStringList{"x", "BlockName"}));
    EXPECT_EQ(markedRows(blockList()), std::vector<int>{1});

    // The group menu, opened on group row 0, deletes the selected groups.
    QStringList seen;
    // Has to be set up before the right click, which doesn't return until the menu has closed.
    qor::testing::whenPopupMenuOpens([&](QMenu* menu) {
        for (QAction* a : menu->actions())
            seen << QString("%1 %2").arg(qor::menuCommandId(a)).arg(a->text());
        // Return triggers the active entry, so the command takes the same way as a user's choice.
        menu->setActiveAction(qor::findMenuCommand(menu, CBlockListPanel::ID_MENU_GROUP_DELETE));
        QTest::keyClick(menu, Qt::Key_Return);
    });
    events.clear();
    rightClick(groupList(), 0);
    EXPECT_EQ(seen, QStringList{QString("32809 %1").arg(language_loadstringa("ID_MENU_GROUP_DELETE"))});
    EXPECT_EQ(events.calls(), (std::vector<Call>{{RecordingOptionEvents::kSelectGroup, 1},
                                                 {RecordingOptionEvents::kDeleteSelectedGroups, 1}}));
    EXPECT_EQ(data.GroupCount(), 1);
    EXPECT_EQ(groupList()->count(), 1);
}

// Row 3 holds block 4, whose 40 + 4 gives the reported -44. The selection stays at row 3, which
// block 5 has moved into.
TEST_F(EyesPanel, TheBlockMenuDeletesTheSelectedRows)
{
    addFiveBlocks();
    panel->SetData(&data, 1);
    selectBlockRows({3});
    QStringList seen;
    qor::testing::whenPopupMenuOpens([&](QMenu* menu) {
        for (QAction* a : menu->actions())
            seen << QString("%1 %2").arg(qor::menuCommandId(a)).arg(a->text());
        menu->setActiveAction(qor::findMenuCommand(menu, CBlockListPanel::ID_MENU_BLOCK_DELETE));
        QTest::keyClick(menu, Qt::Key_Return);
    });
    events.clear();
    rightClick(blockList(), 3);
    EXPECT_EQ(seen, QStringList{QString("32790 %1").arg(language_loadstringa("ID_MENU_SWITCH_DELETE"))});
    EXPECT_EQ(events.calls(), (std::vector<Call>{{RecordingOptionEvents::kGroupTimeChanged, 1, -1, -44}}));
    EXPECT_EQ(blockIds(), (std::vector<int>{1, 2, 3, 5}));
    EXPECT_EQ(panel->BlockRow(), 3);
}

// Swaps the language table for an empty one, so that the lookups find no text and the captions
// built into the menus show. The menus are closed without a choice, which is why all five blocks
// are still there at the end.
TEST_F(EyesPanel, WithoutLanguageTextsTheMenusKeepTheirBuiltInCaptions)
{
    addFiveBlocks();
    panel->SetData(&data, 1);
    CLanguageMangr* manager = GetLanguageMangr();
    CLanguageStringTable* texts = manager->m_pStringTable;
    CLanguageStringTable empty(0, folder.path("Robot/strings.xml"));
    manager->m_pStringTable = &empty;
    QStringList seen;
    for (QListWidget* list : {groupList(), blockList()}) {
        qor::testing::whenPopupMenuOpens([&](QMenu* menu) {
            for (QAction* a : menu->actions())
                seen << QString("%1 %2").arg(qor::menuCommandId(a)).arg(a->text());
            menu->close();
        });
        rightClick(list, -1); // beside the rows: the menu all the same
    }
    // Put back before the local table goes out of scope, or the manager would be left with a
    // pointer to a dead object.
    manager->m_pStringTable = texts;
    EXPECT_EQ(seen, (QStringList{"32809 删除(&D)", "32790 删除行"}));
    EXPECT_EQ(blockList()->count(), 5);
}

// An eyes record is 16 bytes, and its first word gives its length. The LED values are written only
// if that word equals the real length and the record is long enough: 18 bytes marked 16 fail the
// first test, 15 bytes marked 15 the second. A malformed extension still refreshes the controls; a
// block without one doesn't. Times and name reach the dialog in each case.
TEST_F(EyesPanel, AShownBlockGivesTheDialogItsLedValuesOnlyFromAWholeRecord)
{
    const QByteArray whole = eyesBytes(0x81, 0x04, 7, 5, 3, 2);
    struct Case {
        const char* name;
        QByteArray ext;
        bool ledsWritten;
        bool refreshed;
    };
    const std::vector<Case> cases = {
        {"whole record", whole, true, true},
        {"longer than its first word", whole + QByteArray(2, 'x'), false, true},
        {"wrong first word", withFirstWord(whole, 15), false, true},
        {"one word", QByteArray("\x04\0\0\0", 4), false, true},
        {"fifteen bytes", withFirstWord(whole.left(15), 15), false, true},
        {"no extension", {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        data.ClearAll();
        addGroup(1, "g", {{4, "Wave", 12, 3, c.ext}});
        panel->SetData(&data, -1);
        log.clear();
        panel->SetData(&data, 1);
        std::vector<std::string> expected = {"SetBlockTimes"};
        if (c.ledsWritten) expected.push_back("SetLedValues");
        if (c.refreshed) expected.push_back("RefreshControls");
        expected.push_back("UpdateEdits");
        // The order counts too: the values are written before the controls are refreshed, and the
        // edits are updated last.
        EXPECT_EQ(log.ops(), expected);
        EXPECT_EQ(dialog->values.runTime, 12);
        EXPECT_EQ(dialog->values.stopTime, 3);
        EXPECT_EQ(dialog->values.description, "Wave");
        if (c.ledsWritten) EXPECT_EQ(log.all()[1].args, (std::vector<int>{0x81, 0x04, 7, 5, 3, 2}));
    }
}

// The 16-byte eyes record passes the ears check, as its first word matches its length and it is
// longer than the 15 bytes needed. The ears have no colour byte, so the eyes colour 0x44 becomes
// the lowest byte of the bright time: bytes 44 04 03 02 read as 0x02030444.
TEST_F(EarsPanel, AnEmptyDescriptionIsAnEmptyRowAndEyesRecordsReadAtTheEarsOffsets)
{
    // Set before SetData to show that an ears record leaves the colour alone.
    dialog->values.leds.colour = 6; // the ears keep the dialog's colour
    const QByteArray eyes = eyesBytes(0x11, 0x22, 0x33, 0x44, 0x01020304, 0x05060708);
    addGroup(1, "g", {{1, ""}, {2, "b", 10, 0, eyes}});
    panel->SetData(&data, 1);
    EXPECT_EQ(blockTexts(), (QStringList{"", "b"}));
    EXPECT_EQ(panel->GroupList()->headerText(), language_loadstringa("ID_TEXT_EAR_GROUP"));
    EXPECT_EQ(qor::GetDlgCtrlID(panel->BlockList()), COptionsEarsLedDlg::IDC_LIST_BLOCK);
    // Bytes 4-6 the masks and brightness, 7-10 the bright time, 11-14 the dark time.
    const LedValues expected{0x11, 0x22, 0x33, 6, 0x02030444, 0x06070801};
    EXPECT_EQ(dialog->values.leds, expected);
}

// Lengths 4 to 14 carry a matching first word and fail for being short; the full 15 bytes are
// marked 16 and fail for the mismatch. The unaltered record at the end shows that 15 bytes marked
// 15 are taken.
TEST_F(EarsPanel, ShortOrMislabelledExtensionsLeaveTheLedValuesUnwritten)
{
    const QByteArray ears = earsBytes(0x00, 0x42, 9, 5, 5);
    for (int len = 4; len <= 15; ++len) {
        SCOPED_TRACE(len);
        data.ClearAll();
        const QByteArray ext =
            len == 15 ? withFirstWord(ears, 16) : withFirstWord(ears.left(len), uint32_t(len));
        addGroup(1, "g", {{1, "b", 10, 0, ext}});
        panel->SetData(&data, -1);
        log.clear();
        panel->SetData(&data, 1);
        EXPECT_EQ(log.count("SetLedValues"), 0);
        EXPECT_EQ(log.count("RefreshControls"), 1);
    }
    data.ClearAll();
    addGroup(1, "g", {{1, "b", 10, 0, ears}});
    panel->SetData(&data, -1);
    panel->SetData(&data, 1);
    // The colour 1 is what the dialog held already, as an ears record brings none.
    EXPECT_EQ(dialog->values.leds, (LedValues{0x00, 0x42, 9, 1, 5, 5}));
}

// The add stores the dialog's bytes unchanged in the new block, and the ears panel numbers its
// default names from 0 as the eyes panel does.
TEST_F(EarsPanel, TheEarsPanelAddsWithTheDialogsRecord)
{
    dialog->record = earsBytes(0x00, 0x42, 9, 5, 5);
    panel->SetData(&data, -1);
    panel->AddBlockFromDialog();
    ASSERT_EQ(data.GroupCount(), 1);
    EXPECT_EQ(data.GroupAt(0)->BlockAt(0)->extData(), dialog->record);
    EXPECT_EQ(blockTexts(), QStringList{"DefaultName0"});
}
