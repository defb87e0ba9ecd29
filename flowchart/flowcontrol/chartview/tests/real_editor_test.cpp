// The chart view with the real motion editor of the motion editor library.
#include "flowchart/flowcontrol/chartview/tests/chart_view_support.h"

#include "common/motion_editor.h"

using namespace qor::flow;
using namespace qor::flow::testing;
using namespace qor::records;

namespace
{

class RealEditorChartView : public ChartViewTest
{
};

TEST_F(RealEditorChartView, DamagedTimelineOpenedAndLeftUneditedKeepsItsStoredBytes)
{
    // Must be set before make(), which builds the dialog together with its editor.
    realEditor = true;
    make();
    ASSERT_NE(dialog->motionEditor(), nullptr);
    EXPECT_EQ(dialog->motionEditor()->GetCWnd()->parentWidget(), dialog);

    const QByteArray damaged = QByteArray::fromHex("1000000007000000ffffffff0102");
    // The fixed id 300 lets the box be found again after the chart has gone through its stored
    // form.
    auto box = newBox(Motion, QStringLiteral("walk"), 300);
    box->SetBoxData(damaged);
    {
        // Loaded as a document is: nothing modified yet.
        FakeBlockWindows windows;
        ChartModel source(&windows);
        ASSERT_EQ(source.addBox(std::move(box)), 300);
        const QByteArray image = source.writeImage();
        ASSERT_TRUE(view()->SetData(image.constData(), int(image.size())));
    }
    doubleClick(300);
    ASSERT_TRUE(dialog->IsMotionEditorShown());
    EXPECT_TRUE(dialog->motionEditor()->GetCWnd()->isVisible());

    // Saving while the box is open must not write the editor's own reading of the timeline back
    // into the box. Only the call matters here, so the result is freed unread.
    char* data = nullptr;
    int length = 0;
    view()->GetData(&data, &length);
    delete[] data;
    // Going back to the outermost level closes the editor, the second moment at which the stored
    // bytes could be replaced.
    clickCrumb(0);
    EXPECT_FALSE(dialog->IsMotionEditorShown());
    EXPECT_EQ(model().findNode(300)->box()->boxData().toHex(), damaged.toHex());
    EXPECT_FALSE(view()->IsModified());
}

} // namespace
