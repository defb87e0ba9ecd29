// The chart model with the real embedded windows: they are made as children of the model's
// window parent, report to the page, and go with their node.
#include "common/testing/program_folder.h"
#include "flowchart/chartmodel/dialog_block_windows.h"
#include "flowchart/chartmodel/tests/chart_test_support.h"
#include "flowchart/flowcontrol/boxdialogs/edit_list_box.h"
#include "flowchart/flowcontrol/boxdialogs/logic_blocks.h"

#include <QPlainTextEdit>
#include <QPointer>

using namespace qor::flow;
using namespace qor::flow::testing;
using namespace qor::records;

namespace
{

class ChartModelWindowsTest : public qor::testing::UiTest
{
protected:
    // The parent is set before a test adds its boxes, because the first test expects the block's
    // window to be a child of host.
    void SetUp() override
    {
        host.resize(400, 300);
        model.setWindowParent(&host);
    }

    // Members are destroyed in reverse order, so the model goes first, while the window maker and
    // the parent widget it was given still exist.
    QWidget host;
    DialogBlockWindows windows;
    ChartModel model{&windows};
};

TEST_F(ChartModelWindowsTest, SwitchCaseDeletedInTheListTakesItsPortEvenWhenLong)
{
    // A switch as a saved chart holds it, with a stored case longer than a port name.
    const QString longCase = QStringLiteral("abcdefghijklmnopqrstuvwxy");
    auto box = templateBox(Logic, Switch);
    box->ports.RemovePortByRole(OnCancel);
    box->ports.RemovePortByRole(OnStop);
    box->ports.AddPort(CPortInfo(3, Out, Named, QStringLiteral("Default")));
    box->ports.AddPort(CPortInfo(1, Out, Named, QStringLiteral("1")));
    box->ports.AddPort(CPortInfo(2, Out, Named, longCase));
    // The payload carries the 25-letter text in full and lists it second, so it is list row 1
    // while its port has id 2. Default has a port but no entry among the cases.
    SwitchPayload stored;
    stored.cases = {QStringLiteral("1"), longCase};
    box->SetBoxData(stored.toBytes());
    const int32_t sw = model.addBox(std::move(box));
    const int32_t target = model.addBox(newBox(Motion));
    ASSERT_TRUE(model.connectPoints(0, {sw, 2, target, 0}));

    const ChartNode* node = model.activePage()->findNode(sw);
    auto* block = dynamic_cast<CQORSwitchLogicDlg*>(node->logicBlock());
    ASSERT_NE(block, nullptr);
    ASSERT_NE(node->window(), nullptr);
    EXPECT_EQ(node->window()->parentWidget(), &host);
    EXPECT_EQ(block->list()->texts(), stored.cases);

    // Rows count from 0, so row 1 is the long case. The one deletion in the list must reach the
    // node's point, the box's port, the connection made from point 2 and the stored cases.
    block->list()->setCurrentRow(1);
    block->list()->deleteSelectedItem();
    EXPECT_EQ(node->findPoint(2), nullptr);
    EXPECT_EQ(node->box()->ports.FindPort(2), nullptr);
    EXPECT_TRUE(model.activePage()->connections().empty());
    SwitchPayload left;
    ASSERT_TRUE(left.read(node->box()->boxData().constData(), int(node->box()->boxData().size())));
    EXPECT_EQ(left.cases, QStringList{QStringLiteral("1")});

    // The window goes with its node.
    QPointer<QWidget> window = node->window();
    // QPointer turns null once the widget is destroyed. No event loop runs before the check, so a
    // deletion merely scheduled for later would fail it.
    model.setSelection(0, {ChartElement::node(sw)});
    model.deleteSelection(0);
    EXPECT_TRUE(window.isNull());
}

TEST_F(ChartModelWindowsTest, VoiceTextTypedInTheWindowBecomesTheBoxData)
{
    const int32_t voice = model.addBox(templateBox(Voice, Input));
    const ChartNode* node = model.activePage()->findNode(voice);
    auto* block = dynamic_cast<CQORVoiceBlockDlgContainer*>(node->voiceBlock());
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->edit()->toPlainText(), QStringLiteral("Hello,friend"));
    // Nothing saves or confirms after the text is set, so the box data must follow the edit at
    // once.
    block->edit()->setPlainText(QStringLiteral("bye"));
    VoicePayload expected;
    expected.text = QStringLiteral("bye");
    EXPECT_EQ(node->box()->boxData(), expected.toBytes());

    // A new chart ends every window.
    QPointer<QWidget> window = node->window();
    model.newChart();
    EXPECT_TRUE(window.isNull());
}

} // namespace
