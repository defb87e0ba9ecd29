// The LED players of the play engine reach the block dialog's preview through the panel they are
// given, and the panel stops the preview before its dialog goes.
#include "led_panel_fixture.h"

#include "motioneditor/interfaces/group_play.h"
#include "motioneditor/play/group_data_play.h"

using namespace qor::motion;
using namespace qor::motion::testing;

namespace
{

using EyesPreview = EyesPanelFixture;
using EarsPreview = EarsPanelFixture;

// Plays the first group of the data with the layer type's player, the panel as its target, for
// one tick, then stops it.
void playFirstGroup(int layerType, CActionBlockDataManager& data, ILayerOptionHandler* panel)
{
    IGroupDataPlay* player = MakeGroupDataPlay(layerType);
    ASSERT_NE(player, nullptr);
    CActionBlockGroupManager* group = data.GroupAt(0);
    player->Init(group, false, 40, nullptr);
    player->Start(group->endTime - group->startTime, panel);
    player->OnTick(1);
    player->Stop();
    player->Release();
}

} // namespace

TEST_F(EyesPreview, TheEyesPlayerStartsAndStopsTheDialogsPreviewWithTheBlocksValues)
{
    addGroup(1, "g", {{1, "b", 12, 2, eyesBytes(0x81, 0x04, 9, 5, 3, 4)}});
    panel->SetData(&data, 1);
    log.clear();
    playFirstGroup(LAYER_EYES_LED, data, static_cast<ILayerOptionHandler*>(panel));
    const auto calls = log.all();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].op, "StartPreview");
    EXPECT_EQ(calls[0].args, (std::vector<int>{0x81, 0x04, 5, 12, 2, 3, 4, 40}));
    EXPECT_EQ(calls[1].op, "StopPreview");
}

TEST_F(EarsPreview, TheEarsPlayerStartsAndStopsTheDialogsPreviewWithoutColour)
{
    addGroup(1, "g", {{1, "b", 8, 0, earsBytes(0x00, 0x42, 9, 2, 2)}});
    panel->SetData(&data, 1);
    log.clear();
    playFirstGroup(LAYER_EARS_LED, data, static_cast<ILayerOptionHandler*>(panel));
    EXPECT_EQ(log.ops(), (std::vector<std::string>{"StartPreview", "StopPreview"}));
    EXPECT_EQ(log.all()[0].args, (std::vector<int>{0x00, 0x42, 0, 8, 0, 2, 2, 40}));
}

TEST_F(EyesPreview, ReleaseStopsThePreviewBeforeTheDialogGoes)
{
    panel->Release();
    panel = nullptr;
    EXPECT_EQ(log.ops(), (std::vector<std::string>{"StopPreview", "Release"}));
}

TEST(LedPanelWithoutDialog, APanelWithoutABlockDialogIgnoresTheDialogsCommandsAndPreviews)
{
    qor::testing::ProgramFolder folder;
    ScopedLedBlockDialogMaker none{nullptr};
    qor::records::CActionBlockDataManager data(qor::records::LayerType::EyesLed);
    RecordingOptionEvents events(&data);
    auto* panel = new COptionsEyesLedDlg;
    ASSERT_TRUE(panel->Create(nullptr, &events));
    events.setPanel(panel);
    EXPECT_EQ(panel->BlockDialog(), nullptr);
    panel->SetData(&data, -1);
    panel->AddBlockFromDialog();
    panel->StartPreview(1, 1, 1, 1, 1, 1, 1, 1);
    panel->StopPreview();
    EXPECT_TRUE(events.calls().empty());
    panel->Release();
}
