// The eyes and ears panels with their real block dialogs: the dialogs' buttons reach the panel,
// and a play through the play engine blinks the dialog's buttons on the window thread without
// changing what Modify then stores.
#include "real_panel_fixture.h"

#include "common/testing/manual_clock.h"
#include "motioneditor/interfaces/group_play.h"
#include "motioneditor/play/group_data_play.h"
#include "uibase/resources.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>

using namespace qor::motion;
using namespace qor::motion::testing;
using Call = RecordingOptionEvents::Call;

namespace
{

using RealEyesPanel = RealLedPanelFixture<COptionsEyesLedDlg, LAYER_EYES_LED>;
using RealEarsPanel = RealLedPanelFixture<COptionsEarsLedDlg, LAYER_EARS_LED>;

// Plays the group with the layer type's player, the panel as its target, on the manual clock,
// until the preview has done `ticks` ticks; then stops the player.
template <class Check>
void playTicks(int layerType, CActionBlockGroupManager* group, ILayerOptionHandler* panel,
               CLedBlockDialog* dialog, int ticks, qor::testing::ManualClock& clock, Check afterTick)
{
    IGroupDataPlay* player = MakeGroupDataPlay(layerType);
    ASSERT_NE(player, nullptr);
    player->Init(group, false, 100, nullptr);
    player->Start(group->endTime - group->startTime, panel);
    for (int t = 1; t <= ticks; ++t) {
        ASSERT_TRUE(qor::testing::ManualClock::waitForSleepers(1)) << t;
        clock.advance(100);
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->PreviewTicksDone() >= t; }, 20000)) << t;
        QCoreApplication::processEvents(); // the paint posted to this, the window thread
        afterTick(t);
    }
    player->Stop();
    player->Release();
}

// The dialog's visible controls that stand partly outside the panel window.
QStringList controlsOutside(QWidget* panelWindow, QWidget* dialogWindow)
{
    QStringList outside;
    for (QWidget* w : dialogWindow->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->parentWidget() != dialogWindow) continue;
        const QRect r(w->mapTo(panelWindow, QPoint(0, 0)), w->size());
        if (!panelWindow->rect().contains(r) || !dialogWindow->rect().contains(w->geometry()))
            outside << QStringLiteral("%1 %2").arg(w->metaObject()->className()).arg(qor::GetDlgCtrlID(w));
    }
    return outside;
}

} // namespace

TEST_F(RealEyesPanel, MendedANarrowPanelKeepsEveryControlOfTheDialogInside)
{
    // The main window's centre on a 1280 pixel screen with the panes of a 1920 pixel one.
    for (int width : {1000, 808, 595}) {
        SCOPED_TRACE(width);
        makePanel(width, 310);
        const QStringList outside = controlsOutside(panel->GetCWnd(), dialog->GetCWnd());
        EXPECT_TRUE(outside.isEmpty()) << qPrintable(outside.join(QStringLiteral(", ")));
    }
}

TEST_F(RealEarsPanel, MendedANarrowPanelKeepsEveryControlOfTheDialogInside)
{
    for (int width : {1000, 808, 595}) {
        SCOPED_TRACE(width);
        makePanel(width, 310);
        const QStringList outside = controlsOutside(panel->GetCWnd(), dialog->GetCWnd());
        EXPECT_TRUE(outside.isEmpty()) << qPrintable(outside.join(QStringLiteral(", ")));
    }
}

TEST_F(RealEyesPanel, TheDialogsAddButtonAddsABlockWithTheDialogsRecord)
{
    panel->SetData(&data, -1);
    QTest::mouseClick(dialog->Button(CQOREyesLayoutAddBlockDialog::IDC_BTN_ADD), Qt::LeftButton);
    ASSERT_EQ(data.GroupCount(), 1);
    const CActionBlockData* block = data.GroupAt(0)->BlockAt(0);
    EXPECT_EQ(block->name(), "DefaultName0");
    EXPECT_EQ(block->extData().toHex(' '), "10 00 00 00 00 00 09 01 05 00 00 00 05 00 00 00");
    EXPECT_EQ(panel->BlockRow(), 0);
}

TEST_F(RealEyesPanel, APlayLightsTheButtonsInTheBlocksColourAndModifyThenKeepsTheRecord)
{
    qor::testing::ManualClock clock;
    // Block 1 plays; block 2, the last, is the one shown.
    const QByteArray played = eyesBytes(0x81, 0x04, 9, 5, 3, 3);
    const QByteArray shown = eyesBytes(0x0F, 0xF0, 4, 2, 5, 5);
    CActionBlockGroupManager* group = addGroup(1, "g", {{1, "Blink", 12, played}, {2, "Shown", 10, shown}});
    panel->SetData(&data, 1);
    ASSERT_EQ(panel->BlockRow(), 1);
    ASSERT_EQ(icons(), iconsOf(0x0F, 0xF0, 10078));

    std::vector<std::vector<UINT>> seen;
    playTicks(LAYER_EYES_LED, group, static_cast<ILayerOptionHandler*>(panel), dialog, 3, clock,
              [&](int) { seen.push_back(icons()); });
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], iconsOf(0x81, 0x04, 10115)); // lit in the played block's colour
    EXPECT_EQ(seen[1], iconsOf(0x81, 0x04, 10115));
    EXPECT_EQ(seen[2], iconsOf(0, 0, 0)); // dark after the third tick, and left so

    events.clear();
    QTest::mouseClick(dialog->Button(CLedBlockDialog::IDC_BTN_MODIFY), Qt::LeftButton);
    EXPECT_EQ(events.calls(), (std::vector<Call>{{RecordingOptionEvents::kGroupTimeChanged, 1, -1, 0}}));
    EXPECT_EQ(data.FindGroup(1)->FindBlock(2)->extData(), shown);
    EXPECT_EQ(data.FindGroup(1)->FindBlock(1)->extData(), played);
}

TEST_F(RealEarsPanel, APlayLightsTheButtonsAndModifyThenKeepsTheRecord)
{
    qor::testing::ManualClock clock;
    const QByteArray played = earsBytes(0x00, 0x42, 7, 2, 2);
    const QByteArray shown = earsBytes(0x18, 0x81, 3, 4, 4);
    CActionBlockGroupManager* group = addGroup(1, "g", {{1, "Played", 8, played}, {2, "Shown", 8, shown}});
    panel->SetData(&data, 1);
    ASSERT_EQ(icons(), iconsOf(0x18, 0x81, CLedBlockDialog::IDI_LED_RED));
    std::vector<std::vector<UINT>> seen;
    playTicks(LAYER_EARS_LED, group, static_cast<ILayerOptionHandler*>(panel), dialog, 2, clock,
              [&](int) { seen.push_back(icons()); });
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], iconsOf(0x00, 0x42, CLedBlockDialog::IDI_LED_RED));
    EXPECT_EQ(seen[1], iconsOf(0, 0, 0));
    QTest::mouseClick(dialog->Button(CLedBlockDialog::IDC_BTN_MODIFY), Qt::LeftButton);
    EXPECT_EQ(data.FindGroup(1)->FindBlock(2)->extData(), shown);
}
