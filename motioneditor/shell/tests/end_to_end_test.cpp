// The editor as the flow-chart editor drives it, through the shared library's one export: made,
// created in the dialog's page, given a 3D view and a host, loaded with a stored five-layer
// timeline, dropped on, read back and released.
#include "common/motion_editor.h"
#include "common/testing/fake_flowchart_host.h"
#include "common/testing/fake_robot3d_view.h"
#include "common/testing/program_folder.h"
#include "common/motor_angle_frame_io.h"
#include "motioneditor/layers/layer_common_impl.h"
#include "motioneditor/records/timeline_image.h"
#include "motioneditor/testing/record_bytes.h"
#include "uibase/resources.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

using namespace qor::records;

namespace
{

// Empty when the file cannot be opened; the test asserts on that before using the bytes.
QByteArray storedFiveLayers()
{
    QFile f(QStringLiteral(MOTION_TIMELINE_CORPUS_DIR "/five_layers"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A ".bbc" template: one motion group of one pose block of 6 ticks.
QByteArray waveTemplate()
{
    CActionBlockGroupManager group;
    group.id = 1;
    group.startTime = 0;
    group.setName(QStringLiteral("wave"));
    auto* block = new CActionBlockData;
    block->id = 1;
    block->runTime = 6;
    MotorAngleFrame frame;
    for (uint32_t id = 1; id <= 20; ++id)
        frame.pairs.push_back({id, int32_t(120)});
    const QByteArray pose = writeMotorAngleFrame(frame);
    block->SetExtData(pose.constData(), int(pose.size()));
    // The group takes the block over; nothing here deletes it.
    group.AddBlock(block);
    // Needed after the block is added and before the bytes are written: the end becomes 0 + 6 = 6.
    group.RecalcEndTime();
    return group.toBytes();
}

// The caller of GetData frees the array with delete[], so the bytes are copied out first. A null
// array counts as empty whatever the length says. EXPECT is used because ASSERT cannot return from
// a function with a result.
QByteArray dataOf(IQORMotionEditor* editor)
{
    char* data = nullptr;
    int len = 0;
    EXPECT_TRUE(editor->GetData(&data, &len));
    QByteArray bytes(data, data ? len : 0);
    delete[] data;
    return bytes;
}

// Several rounds, because handling one queued event can queue the next: a relayout resizes the
// upper pane, which queues another relayout.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

class MotionEditorEndToEndTest : public qor::testing::UiTest
{
};

} // namespace

// The stored timeline is the yardstick throughout: it must come back unchanged after the load and
// after a refused drop, and an accepted drop may change the motion layer alone.
TEST_F(MotionEditorEndToEndTest, TheFlowChartEditorsRoundTripThroughTheExportedEditor)
{
    QWidget dialog;
    dialog.resize(1000, 600);
    auto* page = new QWidget(&dialog);
    page->setGeometry(dialog.rect());
    qor::testing::FakeRobot3dView view;
    qor::testing::FakeFlowChartHost host;

    IQORMotionEditor* editor = nullptr;
    ASSERT_TRUE(CreateQORMotionEditor(&editor));
    ASSERT_TRUE(editor->Create(page));
    // Turns null when the window is destroyed, which is how the end of the test sees that Release
    // took it down.
    QPointer<QWidget> window = editor->GetCWnd();
    ASSERT_FALSE(window.isNull());
    editor->UpdateLayout();
    editor->SetRobot3dView(&view);
    editor->SetHost(&host);

    const QByteArray stored = storedFiveLayers();
    ASSERT_FALSE(stored.isEmpty());
    // False is the expected answer for a good load too; the comparison of the bytes below is what
    // proves the load.
    EXPECT_FALSE(editor->SetData(stored.constData(), int(stored.size())));
    window->setGeometry(dialog.rect());
    dialog.show();
    settle();
    editor->UpdateLayout();
    // Compared as hex so that a mismatch prints readably.
    EXPECT_EQ(dataOf(editor).toHex(), stored.toHex());

    // A free motion cell: past the motion layer's last group.
    TimelineImage before;
    ASSERT_EQ(before.read(stored.constData(), int(stored.size())), TimelineImage::ReadResult::Read);
    // Points into before, which must outlive it.
    const CActionBlockDataManager* motion = before.layer(qor::records::LayerType::Motion)->groups.get();
    int end = 0;
    for (int i = 0; i < motion->GroupCount(); ++i)
        end = std::max(end, motion->GroupAt(i)->endTime);
    // Cells count from 1 and are 9 pixels wide after a first pixel, so + 4 hits the middle of one.
    // With an end of 20 the cell is 24 and x is 1 + 23 * 9 + 4 = 212.
    const int cell = end + 4;
    QWidget* area = qor::GetDlgItem(window, kMotionEditorLayerWindowId);
    ASSERT_NE(area, nullptr);
    // Guards the fixture: a longer stored timeline would put the point outside the visible area,
    // and the drop would miss.
    ASSERT_LT(1 + (cell - 1) * 9 + 4, area->width());
    const QPoint at = area->mapToGlobal(QPoint(1 + (cell - 1) * 9 + 4, 30)); // the motion band

    // An eyes template over the motion band adds nothing.
    const QByteArray wave = waveTemplate();
    // The bytes and the point are the same as in the next drop; only the folder in the path
    // differs, and it decides which layer the template is for.
    editor->DropFile(wave.constData(), int(wave.size()), &at, QStringLiteral("eye/x.bbc"));
    EXPECT_EQ(dataOf(editor).toHex(), stored.toHex());

    editor->DropFile(wave.constData(), int(wave.size()), &at, QStringLiteral("action/wave.bbc"));
    const QByteArray after = dataOf(editor);
    TimelineImage edited;
    ASSERT_EQ(edited.read(after.constData(), int(after.size())), TimelineImage::ReadResult::Read);
    const CActionBlockDataManager* groups = edited.layer(qor::records::LayerType::Motion)->groups.get();
    ASSERT_EQ(groups->GroupCount(), motion->GroupCount() + 1);
    // The new group starts after all the others, so it is looked for at the end of the list.
    const CActionBlockGroupManager* added = groups->GroupAt(groups->GroupCount() - 1);
    // A range and not one value: the group may start anywhere from the old end up to the cell
    // under the pointer.
    EXPECT_GE(added->startTime, end);
    EXPECT_LE(added->startTime, cell);
    // The template's own length, 6 ticks, survives the move from start 0.
    EXPECT_EQ(added->endTime - added->startTime, 6);
    EXPECT_EQ(added->name(), QStringLiteral("wave"));
    for (qor::records::LayerType other :
         {qor::records::LayerType::EyesLed, qor::records::LayerType::EarsLed, qor::records::LayerType::Music})
        EXPECT_EQ(edited.layer(other)->groups->toBytes(), before.layer(other)->groups->toBytes());

    EXPECT_FALSE(editor->IsPlaying());
    // Called with nothing playing, which must be harmless.
    editor->StopPlay();
    editor->Release();
    EXPECT_TRUE(window.isNull());
    // Neither the load nor the drops may make the editor save through the host.
    EXPECT_TRUE(host.saved().empty());
}

// A timeline of 40 bytes whose ruler claims the largest int of cells: the editor holds the count
// at what the layer area can scroll through, and scrolling to the end paints without overflowing
// the layers' pixel arithmetic.
TEST_F(MotionEditorEndToEndTest, ARulerClaimingTheLargestIntOfCellsIsHeldAndScrolledToItsEnd)
{
    using qor::motion::testing::groupListBytes;
    using qor::motion::testing::imageBytes;
    using qor::motion::testing::rulerBytes;
    constexpr int kLargest = qor::motion::CUILayerCommonImpl::kMaxCellCount;
    constexpr int kScrollBarId = 18006; // the tools bar's
    QWidget dialog;
    dialog.resize(1000, 600);
    auto* page = new QWidget(&dialog);
    page->setGeometry(dialog.rect());
    IQORMotionEditor* editor = nullptr;
    ASSERT_TRUE(CreateQORMotionEditor(&editor));
    ASSERT_TRUE(editor->Create(page));
    QPointer<QWidget> window = editor->GetCWnd();
    window->setGeometry(dialog.rect());
    dialog.show();
    settle();

    const QByteArray hostile = imageBytes({{0, rulerBytes(50, INT_MAX)}, {1, groupListBytes({})}});
    // Pins the size of the image: a few bytes are enough to claim a huge count.
    ASSERT_EQ(hostile.size(), 40);
    editor->SetData(hostile.constData(), int(hostile.size()));
    editor->UpdateLayout();
    settle();
    TimelineImage saved;
    const QByteArray bytes = dataOf(editor);
    ASSERT_EQ(saved.read(bytes.constData(), int(bytes.size())), TimelineImage::ReadResult::Read);
    // Read back through GetData, so the limit holds in the saved timeline and not just on the
    // screen.
    EXPECT_EQ(saved.timeScale.cellCount, kLargest);

    QWidget* area = qor::GetDlgItem(window, kMotionEditorLayerWindowId);
    auto* scroll = qobject_cast<QScrollBar*>(qor::GetDlgItem(window, kScrollBarId));
    ASSERT_NE(area, nullptr);
    ASSERT_NE(scroll, nullptr);
    // At least one whole cell must fit for the scroll range below to make sense.
    ASSERT_GT(area->width(), 9);
    // An area 900 pixels wide shows 100 whole cells, so the maximum is kLargest - 99: the 100
    // cells from there end exactly at kLargest.
    EXPECT_EQ(scroll->maximum(), kLargest - area->width() / 9 + 1);
    scroll->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(scroll->value(), scroll->maximum());
    // Grabbing paints the area at once, so the pixel arithmetic runs at the largest offset; the
    // check asks only that a picture came out.
    const QImage shown = area->grab().toImage();
    EXPECT_FALSE(shown.isNull());

    editor->Release();
    EXPECT_TRUE(window.isNull());
}
