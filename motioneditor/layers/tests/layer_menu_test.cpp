// The context menu of a data layer: its items and their states, and its commands: copy, cut and
// paste through the clipboard (in-process here), delete, insert, the preview of a group on a
// player thread of its own, saving a group through the editor's host, and blank cells.
#include "layer_menu_fixture.h"

#include "common/testing/fake_flowchart_host.h"
#include "common/testing/fake_robot3d_view.h"
#include "motioneditor/blockdialogs/block_dialogs.h"
#include "motioneditor/play/tests/play_fixture.h"
#include "uibase/clipboard.h"
#include "uibase/language.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>

using namespace qor::motion;
using namespace qor::motion::testing;
using qor::testing::FakeFlowChartHost;
using qor::testing::whenModalOpens;
using ::testing::_;
using ::testing::NiceMock;

namespace
{

// Drives a layer's menu commands through a right click or by calling the layer directly, then
// compares group spans, record bytes, clipboard contents and what the fake manager noted. Cells
// count from 1 and ticks from 0, so cell 5 is tick 4 and a paste at cell 21 starts at tick 20. A
// menu or dialog runs its own loop inside the call that opens it, so the answer has to be
// registered beforehand. The preview tests add a real player with a thread of its own, and wait
// for it to get far enough before they read results.
const QString kFormat = QString::fromLatin1(kLayerClipboardFormat);

// Types into a one-value dialog once it is up and presses OK (or Cancel).
template <class Dialog> void whenDialogOpens(const QString& typed, int button = IDOK)
{
    // The values are captured by copy because the callback runs only later, when the dialog opened
    // by the following command is up.
    whenModalOpens<Dialog>([typed, button](Dialog* dialog) {
        dialog->field()->setText(typed);
        QTest::mouseClick(qobject_cast<QPushButton*>(qor::GetDlgItem(dialog, button)), Qt::LeftButton);
    });
}

class LayerMenuTest : public LayerFixture
{
protected:
    // The clipboard is shared by the whole process, so a block copied by one test would still be
    // there in the next.
    void SetUp() override { QGuiApplication::clipboard()->clear(); }

    // Motion: "wave" [0, 10) of two posed blocks, "later" [25, 35).
    SeamLayer<CUIMotionLayer>* motionWithTwoGroups()
    {
        auto* layer = addLayer<SeamLayer<CUIMotionLayer>>();
        std::vector<std::unique_ptr<CActionBlockGroupManager>> groups;
        groups.push_back(makeExtGroup(1, 0, {{4, 1, pose(30)}, {5, 0, pose(60)}}, "wave"));
        groups.push_back(makeExtGroup(2, 25, {{10, 0, pose(90)}}, "later"));
        // The latest end is 35, so layOut leaves 40 cells: 35 plus the 5 trailing ones.
        layOut(layer, std::move(groups));
        return layer;
    }
    // The group of the layer at that list index.
    static CActionBlockGroupManager* groupAt(ILayerUI* layer, int index)
    {
        return layer->GetBlockDataManager()->GroupAt(index);
    }
};

// The comparison is by order too, so these stand in the order of the menu's items.
const std::vector<UINT> kAllButPasteAndCancel = {ID_MENU_COPY_BLOCK, ID_MENU_CUT_BLOCK, ID_MENU_DELETE_BLOCK,
                                                 ID_MENU_PLAY,       ID_MENU_INSERT,    ID_MENU_SAVE_ACTION};

TEST_F(LayerMenuTest, ItemStatesFollowTheSelectionAndThePlay)
{
    auto* layer = motionWithTwoGroups();
    NiceMock<MockIGroupDataPlay> player;

    // Nothing selected, not playing: only Paste; the panel is told to show no group.
    EXPECT_EQ(enabledIds(rightClick(layer, 15)), std::vector<UINT>{ID_MENU_PASTE_BLOCK});
    EXPECT_EQ(manager.optionData().back().groupId, -1);
    EXPECT_TRUE(layer->Selection().empty());
    // A group at the cell: it is selected and shown, and all but Paste and Cancel preview are on.
    EXPECT_EQ(enabledIds(rightClick(layer, 5)), kAllButPasteAndCancel);
    EXPECT_EQ(manager.optionData().back().groupId, 1);
    EXPECT_EQ(layer->Selection(), std::vector<int>{1});
    // Playing: nothing at all.
    layer->SetPlaying(1);
    EXPECT_TRUE(enabledIds(rightClick(layer, 5)).empty());
    EXPECT_TRUE(enabledIds(rightClick(layer, 15)).empty());
    layer->SetPlaying(0);
    // A preview runs: only Cancel preview.
    layer->BeginPreview(&player);
    EXPECT_EQ(enabledIds(rightClick(layer, 5)), std::vector<UINT>{ID_MENU_CANCEL_PLAY});
    // Cancel must be reachable away from the group as well, so the empty cell 15 gives the same
    // answer as cell 5.
    EXPECT_EQ(enabledIds(rightClick(layer, 15)), std::vector<UINT>{ID_MENU_CANCEL_PLAY});
    // The player is a local and the layer lives until the fixture goes, so the layer has to let go
    // of it here.
    layer->ReleasePreviewPlayer();
}

TEST_F(LayerMenuTest, CaptionsAreTheLanguageTextsOrTheBuiltInOnesWhenATextIsEmpty)
{
    auto* layer = motionWithTwoGroups();
    auto captions = [&] {
        QStringList out;
        // Each call opens the menu afresh, so the texts are read from the table in force at that
        // moment.
        for (const MenuItem& item : rightClick(layer, 5))
            out << QString("%1 %2").arg(item.id).arg(item.text);
        return out;
    };
    EXPECT_EQ(captions(),
              (QStringList{"32788 Copy", "32787 Paste", "32798 Cut", "32786 Delete", "32797 Preview",
                           "32806 Insert Blank Frame", "32808 Cancel Preview", "32811 Save as Action"}));

    CLanguageMangr* languages = GetLanguageMangr();
    CLanguageStringTable* texts = languages->m_pStringTable;
    CLanguageStringTable empty(0, folder.path("Robot/strings.xml"));
    languages->m_pStringTable = &empty;
    const QStringList builtIn = captions();
    // The real table goes back before the comparison, and before the local empty table goes out of
    // scope.
    languages->m_pStringTable = texts;
    EXPECT_EQ(builtIn, (QStringList{"32788 复制", "32787 粘贴", "32798 剪切", "32786 删除", "32797 仿真",
                                    "32806 插入空白帧", "32808 取消仿真", "32811 保存"}));
}

TEST_F(LayerMenuTest, CopyPutsTheLayerTypeAndTheExactGroupRecordOnTheClipboard)
{
    auto* layer = motionWithTwoGroups();
    const QByteArray record = groupAt(layer, 0)->toBytes();
    rightClick(layer, 5, ID_MENU_COPY_BLOCK);
    const std::optional<QByteArray> block = qor::getClipboardData(kFormat);
    ASSERT_TRUE(block.has_value());
    ASSERT_EQ(block->size(), 4 + record.size());
    EXPECT_EQ(u32At(*block, 0), 1u);
    EXPECT_EQ(block->mid(4), record);
    // The record opens with its own length, so that word sits at offset 4, right behind the type.
    EXPECT_EQ(u32At(*block, 4), uint32_t(record.size()));
    // Copying changed nothing on the layer.
    EXPECT_EQ((std::vector<Span>{{0, 10}, {25, 35}}), spans(*layer));
}

TEST_F(LayerMenuTest, PasteAtACellPlacesACopyWithANewIdThereAndMovesTheLaterGroups)
{
    auto* layer = motionWithTwoGroups();
    const CActionBlockGroupManager* wave = groupAt(layer, 0);
    layer->OnLButtonDown(5);
    ASSERT_TRUE(layer->CopySelectedGroup());
    manager.clearOptionData();

    rightClick(layer, 21, ID_MENU_PASTE_BLOCK);
    // Cell 21 is tick 20 and the copy is 10 long, giving [20, 30). The later group moves by that
    // whole length, from 25 to 35, although 5 would already avoid the overlap.
    ASSERT_EQ((std::vector<Span>{{0, 10}, {20, 30}, {35, 45}}), spans(*layer));
    const CActionBlockGroupManager* pasted = groupAt(layer, 1);
    EXPECT_EQ(pasted->name(), "wave");
    EXPECT_NE(pasted->id, 1);
    EXPECT_NE(pasted->id, 2);
    ASSERT_EQ(pasted->BlockCount(), wave->BlockCount());
    for (int i = 0; i < wave->BlockCount(); ++i)
        EXPECT_EQ(pasted->BlockAt(i)->toBytes(), wave->BlockAt(i)->toBytes()) << "block " << i;
    EXPECT_EQ(layer->Selection(), std::vector<int>{pasted->id});
    ASSERT_FALSE(manager.optionData().empty());
    EXPECT_EQ(manager.optionData().back().groupId, pasted->id);
    EXPECT_EQ(manager.optionData().back().data, layer->GetBlockDataManager());
    expectInvariant("paste");

    // A second paste of the same block gives another new id.
    ASSERT_TRUE(layer->PasteGroupAt(50));
    // Cell 50 is tick 49, past the last end at 45, so nothing has to move.
    EXPECT_EQ((std::vector<Span>{{0, 10}, {20, 30}, {35, 45}, {49, 59}}), spans(*layer));
    EXPECT_NE(groupAt(layer, 3)->id, pasted->id);
}

TEST_F(LayerMenuTest, AMotionGroupPastedOnTheEyesLayerChangesNothing)
{
    auto* motion = motionWithTwoGroups();
    auto* eyes = addLayer<CUIEyesLayer>();
    std::vector<std::unique_ptr<CActionBlockGroupManager>> groups;
    groups.push_back(makeGroup(1, 0, {{3, 2}}, "blink"));
    layOut(eyes, std::move(groups));
    motion->OnLButtonDown(5);
    ASSERT_TRUE(motion->CopySelectedGroup());

    const QByteArray before = layerBytes(*eyes);
    // Cell 21 is free on this layer, whose one group is [0, 5), so the type word is the reason for
    // the refusal.
    rightClick(eyes, 21, ID_MENU_PASTE_BLOCK);
    EXPECT_FALSE(eyes->PasteGroupAt(21));
    EXPECT_EQ(layerBytes(*eyes), before);
}

TEST_F(LayerMenuTest, PasteRefusesABlockThatIsNotAWholeGroupOfThisLayer)
{
    auto* layer = motionWithTwoGroups();
    const QByteArray record = groupAt(layer, 0)->toBytes();
    auto withLength = [&](int delta) {
        QByteArray r = record;
        // Only the length word changes, lowest byte first, while the bytes stay as many as they
        // were. A record of 300 bytes with delta 1 would claim 301 and begin 2D 01 00 00.
        const uint32_t n = uint32_t(r.size() + delta);
        for (int i = 0; i < 4; ++i)
            r[i] = char((n >> (8 * i)) & 0xFF);
        return makeLayerClipboardBlock(1, r);
    };
    // The same group with its start after its end.
    auto backwards = makeExtGroup(9, 40, {{4, 1, pose(30)}}, "back");
    // makeExtGroup has set the end to 40 + 4 + 1 = 45, so it is overwritten afterwards; the blocks
    // keep their own lengths.
    backwards->endTime = 30;
    // The cases range from blocks too short for a record to a complete record whose times are
    // wrong. A good block is accepted at cell 21, so each refusal is due to the block.
    const std::pair<const char*, QByteArray> cases[] = {
        {"3 bytes", QByteArray::fromHex("010000")},
        {"the type word alone", QByteArray::fromHex("01000000")},
        {"8 bytes", QByteArray::fromHex("0100000008000000")},
        {"another layer type", makeLayerClipboardBlock(2, record)},
        {"first word + 1", withLength(1)},
        {"first word - 1", withLength(-1)},
        {"a truncated record", makeLayerClipboardBlock(1, record.left(record.size() - 3))},
        {"a record cut inside its fixed part", makeLayerClipboardBlock(1, record.left(40))},
        {"a group that ends before it starts", makeLayerClipboardBlock(1, backwards->toBytes())},
    };
    const QByteArray before = layerBytes(*layer);
    for (const auto& [what, block] : cases) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(qor::setClipboardData(kFormat, block));
        EXPECT_FALSE(layer->PasteGroupAt(21));
        rightClick(layer, 21, ID_MENU_PASTE_BLOCK);
        EXPECT_EQ(layerBytes(*layer), before);
    }
    // Without data of the format nothing is pasted either.
    QGuiApplication::clipboard()->setText("wave");
    EXPECT_FALSE(layer->PasteGroupAt(21));
    EXPECT_EQ(layerBytes(*layer), before);
}

TEST_F(LayerMenuTest, PasteIsRefusedInsideAGroupAndWhileTheLayerPlays)
{
    auto* layer = motionWithTwoGroups();
    layer->OnLButtonDown(5);
    ASSERT_TRUE(layer->CopySelectedGroup());
    const QByteArray before = layerBytes(*layer);
    EXPECT_FALSE(layer->PasteGroupAt(30)); // inside "later"
    layer->SetPlaying(1);
    // The same cell takes a paste when the layer is idle, so playing alone is what refuses it.
    EXPECT_FALSE(layer->PasteGroupAt(21));
    EXPECT_EQ(layerBytes(*layer), before);
}

TEST_F(LayerMenuTest, CutKeepsTheGroupWhenTheCopyFailsAndTakesItAwayOnceCopied)
{
    auto* layer = motionWithTwoGroups();
    layer->failCopy = true;
    // With failCopy set the clipboard write reports failure without touching the clipboard, and
    // cut may only remove a group it could copy.
    rightClick(layer, 5, ID_MENU_CUT_BLOCK);
    EXPECT_EQ((std::vector<Span>{{0, 10}, {25, 35}}), spans(*layer));
    EXPECT_FALSE(qor::getClipboardData(kFormat).has_value());

    layer->failCopy = false;
    const QByteArray record = groupAt(layer, 0)->toBytes();
    rightClick(layer, 5, ID_MENU_CUT_BLOCK);
    // The later group moves by the 10 ticks of the cut group, from 25 to 15; the 15 free ticks in
    // front of it remain.
    EXPECT_EQ((std::vector<Span>{{15, 25}}), spans(*layer)); // the gap closed
    const std::optional<QByteArray> block = qor::getClipboardData(kFormat);
    ASSERT_TRUE(block.has_value());
    EXPECT_EQ(block->mid(4), record);
    expectInvariant("cut");
}

TEST_F(LayerMenuTest, DeleteClosesTheGapAndInsertMovesTheGroupOneCellLater)
{
    auto* layer = motionWithTwoGroups();
    rightClick(layer, 26, ID_MENU_INSERT);
    EXPECT_EQ((std::vector<Span>{{0, 10}, {26, 36}}), spans(*layer));
    rightClick(layer, 5, ID_MENU_DELETE_BLOCK);
    // The group at 26 moves back by the 10 ticks of the deleted one, to 16.
    EXPECT_EQ((std::vector<Span>{{16, 26}}), spans(*layer));
    EXPECT_EQ(manager.optionData().back().groupId, -1);
    expectInvariant("delete");
}

TEST_F(LayerMenuTest, SaveActionHandsTheHostTheRecordTheNameAndTheLayerType)
{
    FakeFlowChartHost host;
    manager.setHost(&host);
    auto* layer = addLayer<CUIEarLayer>();
    std::vector<std::unique_ptr<CActionBlockGroupManager>> groups;
    groups.push_back(makeExtGroup(1, 0, {{2, 1, earsBytes(0x0F, 0xF0, 200, 3, 4)}}, "ears"));
    layOut(layer, std::move(groups));
    const QByteArray record = groupAt(layer, 0)->toBytes();

    whenDialogOpens<CQORActionSaveBoxDlg>("wave");
    rightClick(layer, 2, ID_MENU_SAVE_ACTION);
    ASSERT_EQ(host.saved().size(), 1u);
    const qor::testing::SavedTemplate& saved = host.saved()[0];
    EXPECT_EQ(u32At(saved.data, 0), uint32_t(saved.data.size()));
    EXPECT_EQ(saved.data, record);
    EXPECT_EQ(saved.name, "wave");
    EXPECT_EQ(saved.layerType, 3);

    // Cancel saves nothing.
    whenDialogOpens<CQORActionSaveBoxDlg>("other", IDCANCEL);
    layer->OnMenuCommand(ID_MENU_SAVE_ACTION, 2);
    EXPECT_EQ(host.saved().size(), 1u);
    // Without a host nothing is saved, and nothing is left allocated.
    manager.setHost(nullptr);
    whenDialogOpens<CQORActionSaveBoxDlg>("other");
    layer->OnMenuCommand(ID_MENU_SAVE_ACTION, 2);
    EXPECT_FALSE(layer->SaveSelectedGroupAs("other"));
    EXPECT_EQ(host.saved().size(), 1u);
}

TEST_F(LayerMenuTest, BlankCellsGrowTheTimelineByTheNumberTyped)
{
    auto* layer = motionWithTwoGroups();
    const int before = manager.GetCellCount();
    const int layouts = manager.layoutUpdates();
    whenDialogOpens<QORAddBlankBlockDlg>("3");
    layer->AddBlankCells();
    EXPECT_EQ(manager.GetCellCount(), before + 3);
    EXPECT_EQ(manager.layoutUpdates(), layouts + 1);

    whenDialogOpens<QORAddBlankBlockDlg>("7", IDCANCEL);
    layer->AddBlankCells();
    EXPECT_EQ(manager.GetCellCount(), before + 3);
    // Fewer cells than the groups need are never left.
    whenDialogOpens<QORAddBlankBlockDlg>("-1000");
    layer->AddBlankCells();
    // The count stood at 43, and 43 - 1000 would be negative, so it stops at the latest end plus
    // the trailing cells, 35 + 5 = 40.
    EXPECT_EQ(manager.GetCellCount(), 35 + CUILayerCommonImpl::kTrailingCells);
}

// An eyes panel that records its LED previews; it outlives the layers, which release it.
struct EyesPanelHolder {
    // The panel sits in a base class listed before the layer fixture, so it is built first and
    // destroyed last. As a member of the derived test class it would be gone before the layer
    // fixture's destructor releases the layers that still use it.
    PreviewPanel eyesPanel;
};

// The preview of a group, on a real player.
class LayerPreviewTest : public EyesPanelHolder, public LayerMenuTest
{
protected:
    // One millisecond a tick keeps the short previews short: a group of 3 ticks is over in about 3
    // ms.
    LayerPreviewTest() { manager.SetMsPerCell(1); }

    // The panel is made during a layer's Init, so this maker has to be in place before
    // eyesWithGroup adds the layer.
    ScopedOptionPanelMaker m_eyesMaker{LAYER_EYES_LED, [this] { return &eyesPanel; }};
    // Guards previewThreads, which the player's thread fills and the test's thread reads.
    std::mutex threadsMutex;
    std::vector<std::thread::id> previewThreads;

    SeamLayer<CUIEyesLayer>* eyesWithGroup(int runTicks)
    {
        // Set before a player exists, so the thread of the first preview is noted too. Other
        // operations, such as StopPreview, add no entry.
        eyesPanel.onCall = [this](const std::string& op) {
            if (op != "StartPreview") return;
            std::lock_guard lock(threadsMutex);
            previewThreads.push_back(std::this_thread::get_id());
        };
        auto* layer = addLayer<SeamLayer<CUIEyesLayer>>();
        manager.showPanel(&eyesPanel);
        std::vector<std::unique_ptr<CActionBlockGroupManager>> groups;
        // The first block lasts one tick, so the second preview comes at once and the group is
        // runTicks + 1 long.
        groups.push_back(makeExtGroup(
            1, 0, {{1, 0, eyesBytes(1, 2, 100, 3, 1, 1)}, {runTicks, 0, eyesBytes(4, 8, 100, 5, 1, 1)}},
            "blink"));
        layOut(layer, std::move(groups));
        return layer;
    }
};

TEST_F(LayerPreviewTest, EyesPreviewRunsOnAThreadOfItsOwnWithoutASessionUntilCancelled)
{
    auto* layer = eyesWithGroup(100000); // the second block would run for 100 s
    EXPECT_CALL(eyesPanel, EnableWindow(FALSE)).Times(1);
    rightClick(layer, 1, ID_MENU_PLAY);
    ASSERT_NE(layer->lastPlayer, nullptr);
    EXPECT_TRUE(layer->lastPlayer->initOwnThread);
    EXPECT_EQ(layer->lastPlayer->initLayer, layer);
    EXPECT_EQ(layer->lastPlayer->startTicks, 100001);
    EXPECT_EQ(layer->lastPlayer->startTarget, static_cast<ILayerOptionHandler*>(&eyesPanel));
    EXPECT_EQ(layer->lastPlayer->sessionsSet, 0);
    EXPECT_TRUE(layer->IsPlaying());
    EXPECT_TRUE(layer->IsPreviewing());
    // The second block is reached on the player's own thread.
    ASSERT_TRUE(QTest::qWaitFor([&] { return eyesPanel.previewOps().size() >= 2; }, 10000));
    {
        std::lock_guard lock(threadsMutex);
        ASSERT_EQ(previewThreads.size(), 2u);
        EXPECT_NE(previewThreads[1], std::this_thread::get_id());
    }
    ::testing::Mock::VerifyAndClearExpectations(&eyesPanel);

    EXPECT_CALL(eyesPanel, EnableWindow(TRUE)).Times(::testing::AtLeast(1));
    // rightClick reads the items before it picks one, so the list shows the state while the
    // preview still runs.
    EXPECT_EQ(enabledIds(rightClick(layer, 1, ID_MENU_CANCEL_PLAY)), std::vector<UINT>{ID_MENU_CANCEL_PLAY});
    EXPECT_FALSE(layer->IsPlaying());
    EXPECT_FALSE(layer->IsPreviewing());
    // The player's thread has ended: nothing is shown after the stop.
    layer->ReleasePreviewPlayer();
    EXPECT_EQ(eyesPanel.previewOps(),
              (std::vector<std::string>{"StartPreview", "StartPreview", "StopPreview"}));
}

TEST_F(LayerPreviewTest, APreviewThatRunsOutEndsOnceAndEnablesThePanel)
{
    auto* layer = eyesWithGroup(2);
    EXPECT_CALL(eyesPanel, EnableWindow(FALSE)).Times(1);
    EXPECT_CALL(eyesPanel, EnableWindow(TRUE)).Times(1);
    // A refused preview must not disable the panel, or the single EnableWindow(FALSE) expected
    // above would be exceeded.
    ASSERT_TRUE(layer->PreviewSelectedGroup() == false); // nothing selected yet
    layer->OnLButtonDown(1);
    ASSERT_TRUE(layer->PreviewSelectedGroup());
    // The end comes in two steps, first on the player's thread and then as work posted to the
    // window's thread, so the wait keeps events running until both flags are down.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !layer->IsPreviewing() && !layer->IsPlaying(); }, 10000));
    layer->ReleasePreviewPlayer(); // joins the player's thread: nothing more can come
    // Delivers whatever is still queued, so that a second posted finish would show up in the
    // counts below.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(layer->finishedOffWindowThread.load(), 1);
    EXPECT_EQ(layer->finishedOnWindowThread.load(), 1); // the posted work, done once
    EXPECT_EQ(eyesPanel.previewOps(),
              (std::vector<std::string>{"StartPreview", "StartPreview", "StopPreview"}));
}

TEST_F(LayerPreviewTest, AMotionPreviewPlaysTheGroupsPosesIntoThe3dView)
{
    qor::testing::FakeRobot3dView view;
    manager.setRobot3dView(&view);
    auto* layer = motionWithTwoGroups();
    layer->OnLButtonDown(5);
    ASSERT_TRUE(layer->PreviewSelectedGroup());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !layer->IsPreviewing(); }, 10000));
    std::vector<QByteArray> played;
    for (const qor::testing::PoseCall& call : view.poses())
        if (call.kind == qor::testing::PoseCall::Play) played.push_back(call.frame);
    EXPECT_EQ(played, (std::vector<QByteArray>{pose(30), pose(60)}));
    // A motion preview is aimed at the 3D view, where the eyes preview is aimed at its option
    // panel. lastPlayer stays readable until the layer releases it, so the check comes without a
    // ReleasePreviewPlayer before it.
    EXPECT_EQ(layer->lastPlayer->startTarget, static_cast<IQORRobot3dView*>(&view));
}

} // namespace
