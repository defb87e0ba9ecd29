// The editor as a user sees it in a flow-chart dialog, in a real window under Xvfb, in both
// languages: all five layers with their groups and the motion layer's panel below, and the same
// with the motion row playing. Pictures go to build/screenshots/motioneditor/.
#include "common/testing/manual_clock.h"
#include "common/testing/program_folder.h"
#include "motioneditor/layercontrol/layer_control.h"
#include "motioneditor/layercontrol/layer_control_manager.h"
#include "motioneditor/layercontrol/layer_rows.h"
#include "common/motor_angle_frame_io.h"
#include "motioneditor/shell/motion_editor_layout.h"
#include "motioneditor/testing/record_bytes.h"
#include "uibase/language.h"

#include <QDir>
#include <QTest>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

using namespace qor::motion;
using namespace qor::motion::testing;

namespace
{

// A pose of all 20 motors for each block of the motion layer's groups.
QByteArray pose(int blockId)
{
    MotorAngleFrame frame;
    // The block id shifts the angles so that blocks differ: motor 1 gets 103 in block 1 and 104 in
    // block 2.
    for (uint32_t m = 1; m <= 20; ++m)
        frame.pairs.push_back({m, int32_t(101 + m + blockId)});
    return qor::records::writeMotorAngleFrame(frame);
}

// Needs six names: three for the motion groups, then one for each other layer. The motion groups
// must not overlap: they cover ticks 0 to 12, 14 to 32 and 40 to 49, each end being the start plus
// the sum of the block times.
QByteArray image(const QStringList& n)
{
    return imageBytes({{0, rulerBytes(50, 300)},
                       {1, groupListBytes({groupBytes(1, 0, {4, 4, 4}, n[0], pose),
                                           groupBytes(2, 14, {6, 6, 6}, n[1], pose),
                                           groupBytes(3, 40, {5, 4}, n[2], pose)})},
                       {2, groupListBytes({groupBytes(1, 3, {16}, n[3])})},
                       {3, groupListBytes({groupBytes(1, 20, {30}, n[4])})},
                       {4, groupListBytes({groupBytes(1, 0, {60}, n[5])})}});
}

class EditorScreenshotTest : public qor::testing::UiTest
{
protected:
    // Takes both pictures in one run, at rest and playing; the prefix keeps the languages' files
    // apart.
    void shoot(const QStringList& names, const QString& prefix)
    {
        qor::testing::ManualClock clock; // the play stands still for the picture
        QWidget dialog;
        dialog.setWindowTitle(QStringLiteral("Motion"));
        dialog.resize(1000, 600);
        // The page stands between dialog and editor because play states are posted two levels up:
        // editor window, page, dialog.
        auto* page = new QWidget(&dialog);
        page->setGeometry(dialog.rect());
        auto* editor = new CQORMotionEditorLayout;
        ASSERT_TRUE(editor->Create(page));
        editor->GetCWnd()->setGeometry(page->rect());
        const QByteArray bytes = image(names);
        editor->SetData(bytes.constData(), int(bytes.size()));
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // The dialog has its real size only now that it is exposed.
        editor->UpdateLayout();
        // Runs the event loop, so that queued relayouts are done before the picture is taken.
        QTest::qWait(50);
        ASSERT_TRUE(QDir().mkpath(QStringLiteral(MOTION_SCREENSHOT_DIR)));
        const QString dir = QStringLiteral(MOTION_SCREENSHOT_DIR "/");
        EXPECT_TRUE(dialog.grab().save(dir + prefix + QStringLiteral(".png")));

        // Rows come back as their base type, and only a data row has the play button; a row of
        // another kind gives null and stops the test before the click.
        auto* row =
            dynamic_cast<CUIDataLayerControl*>(editor->Column()->RowManager()->RowOfType(LAYER_MOTION));
        ASSERT_NE(row, nullptr);
        QTest::mouseClick(row->PlayButton(), Qt::LeftButton);
        // Playing must be true right after the click, without a turn of the event loop.
        ASSERT_TRUE(editor->IsPlaying());
        QTest::qWait(50);
        EXPECT_TRUE(dialog.grab().save(dir + prefix + QStringLiteral("_playing.png")));
        // The same button stops a running play.
        QTest::mouseClick(row->PlayButton(), Qt::LeftButton);
        EXPECT_FALSE(editor->IsPlaying());
        // Released while the dialog still lives, so the editor takes its window down itself before
        // the page would.
        editor->Release();
    }
};

TEST_F(EditorScreenshotTest, English)
{
    shoot({QStringLiteral("Wave"), QStringLiteral("Bow deeply"), QStringLiteral("Step"),
           QStringLiteral("Blink"), QStringLiteral("Glow blue"), QStringLiteral("Birthday song")},
          QStringLiteral("motion_editor_en"));
}

TEST_F(EditorScreenshotTest, Chinese)
{
    // The language is set before shoot creates the editor, so that its texts are built in that
    // language.
    folder.useLanguage(qor::kLanguageChinese);
    shoot({QStringLiteral("挥手"), QStringLiteral("深鞠躬"), QStringLiteral("迈步"), QStringLiteral("眨眼"),
           QStringLiteral("蓝光"), QStringLiteral("生日歌")},
          QStringLiteral("motion_editor_zh"));
}

} // namespace
