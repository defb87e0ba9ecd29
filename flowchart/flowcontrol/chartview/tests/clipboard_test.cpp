// Copy and paste of boxes through the real X clipboard: the keys and the menu paste the same chart.
#include "flowchart/flowcontrol/chartview/tests/chart_view_support.h"

#include "flowchart/boxclipboard/box_clipboard.h"
#include "flowchart/flowcontrol/boxdialogs/edit_list_box.h"
#include "flowchart/flowcontrol/boxdialogs/logic_blocks.h"
#include "flowchart/flowcontrol/chartview/chart_menu.h"
#include "uibase/clipboard.h"

#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>

#include <QCursor>
#include <QGuiApplication>

#include <functional>

using namespace qor::flow;
using namespace qor::flow::testing;
using namespace qor::records;

namespace
{

// Both tests send real key presses to widgets and share the clipboard of the X server, so each one
// skips itself on any platform other than xcb.
class ChartViewClipboard : public ChartViewTest
{
protected:
    // Returns the chart as the view would save it. GetData hands over a buffer that the caller
    // frees with delete[], so the bytes are copied into the array before that.
    QByteArray chart()
    {
        char* data = nullptr;
        int length = 0;
        view()->GetData(&data, &length);
        QByteArray bytes(data, length);
        delete[] data;
        return bytes;
    }
};

TEST_F(ChartViewClipboard, KeyboardAndMenuPasteOfOneClipboardGiveTheSameChart)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs the xcb platform (run under Xvfb)";
    make();
    const int32_t sub = addAt(newBox(FlowChart, QStringLiteral("inner")), 150, 100);
    model().setSelection(0, {ChartElement::node(sub)});
    canvas().setFocus();
    QTest::keyClick(canvas().viewport(), Qt::Key_C, Qt::ControlModifier);
    // Taken after the copy and before the first paste, so the menu paste can later start from
    // exactly the chart the keys started from.
    const QByteArray before = chart();

    const QPoint at(420, 300);
    const QPoint global = canvas().viewport()->mapToGlobal(at);
    // Ctrl+V carries no position, and the pasted box is expected under the mouse pointer, so the
    // real pointer has to be there first. The X server moves it asynchronously, hence the wait of
    // up to five seconds.
    QCursor::setPos(global);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QCursor::pos() == global; }, 5000));
    canvas().setFocus();
    const QPoint pagePoint = canvas().mapToScene(at).toPoint();
    QTest::keyClick(canvas().viewport(), Qt::Key_V, Qt::ControlModifier);
    const QByteArray byKeys = chart();
    // The added box and its pasted copy are two of the four nodes; the other two belong to the
    // chart that make() starts with. The check is fatal because back() below would otherwise read
    // some other node.
    ASSERT_EQ(model().activePage()->nodes().size(), 4u) << "the keys pasted nothing";
    EXPECT_EQ(model().activePage()->nodes().back()->location(), pagePoint);

    // Puts back the chart from before the key paste and leaves the clipboard alone, so the menu
    // pastes the same content into the same chart at the same point.
    ASSERT_TRUE(view()->SetData(before.constData(), int(before.size())));
    rightClick(at, ID_FLOWCHARTUI_CONEXT_PASTE);
    // Compared as hex so that a failure prints readable bytes.
    EXPECT_EQ(chart().toHex(), byKeys.toHex());
}

// Runs the same key sequence against two kinds of embedded field while a motion box stays selected
// on the canvas. A key handled by the canvas instead of the field would show up as a copied,
// pasted or deleted box.
TEST_F(ChartViewClipboard, CopyPasteAndDeleteTypedIntoAnEmbeddedFieldAreTheFields)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs the xcb platform (run under Xvfb)";
    struct Chart {
        int32_t voice = 0, logic = 0, motion = 0;
    };
    // Each field gets the focus as the user gives it; `text` reads what it holds.
    struct Field {
        const char* what;
        std::function<void(ChartViewClipboard&, const Chart&)> focus;
        std::function<QString(ChartViewClipboard&, const Chart&)> text;
    };
    // The widget is looked up from the node id on every call, because each round builds a new
    // chart and a kept pointer would dangle.
    auto voiceEdit = [](ChartViewClipboard& t, const Chart& c) {
        return dynamic_cast<CQORVoiceBlockDlgContainer*>(t.model().findNode(c.voice)->voiceBlock())->edit();
    };
    auto caseList = [](ChartViewClipboard& t, const Chart& c) {
        return dynamic_cast<CQORSwitchLogicDlg*>(t.model().findNode(c.logic)->logicBlock())->list();
    };
    const std::vector<Field> fields = {
        {"the voice text",
         [&](ChartViewClipboard& t, const Chart& c) {
             QTest::mouseClick(t.canvas().viewport(), Qt::LeftButton, {},
                               t.onEmbedded(c.voice, voiceEdit(t, c)));
         },
         [&](ChartViewClipboard& t, const Chart& c) { return voiceEdit(t, c)->toPlainText(); }},
        {"a switch case being entered",
         [&](ChartViewClipboard& t, const Chart& c) {
             QTest::mouseClick(t.canvas().viewport(), Qt::LeftButton, {},
                               t.onEmbedded(c.logic, caseList(t, c)));
             // Insert opens a line edit inside the list, and the two letters give it a text that
             // is not empty, which the checks below need.
             t.typeKey(Qt::Key_Insert);
             ASSERT_NE(caseList(t, c)->viewport()->findChild<QLineEdit*>(), nullptr);
             t.typeKey(Qt::Key_A);
             t.typeKey(Qt::Key_B);
         },
         [&](ChartViewClipboard& t, const Chart& c) {
             QLineEdit* field = caseList(t, c)->viewport()->findChild<QLineEdit*>();
             // If the line edit has closed, this marker makes the text comparisons fail instead of
             // following a null pointer.
             return field ? field->text() : QStringLiteral("<closed>");
         }},
    };
    QClipboard* clipboard = QGuiApplication::clipboard();
    for (const Field& f : fields) {
        SCOPED_TRACE(f.what);
        // Gives each field a fresh fixture. The first round also replaces the one the framework
        // has just set up, and the framework tears down the last.
        TearDown();
        SetUp();
        make();
        Chart c;
        c.voice = addAt(templateBox(Voice, Input), 150, 120);
        c.logic = addAt(templateBox(Logic, Switch), 450, 120);
        c.motion = addAt(newBox(Motion, QStringLiteral("walk")), 300, 380);
        // The motion box is selected, as the user left it before going into the field.
        model().setSelection(0, {ChartElement::node(c.motion)});
        // Kept as the box payload for the paste below. An empty one would let the check that no
        // box is pasted pass without proving anything.
        const QByteArray commandBox = commandBoxOfSelection(model(), 0);
        ASSERT_FALSE(commandBox.isEmpty());
        f.focus(*this, c);
        // A fatal assertion inside the focus function only returns from that function, so the
        // failure has to be picked up here to end the test.
        ASSERT_FALSE(HasFatalFailure());
        // Clicking into the field may change the selection, so the motion box is selected again to
        // give copy and delete a box they could wrongly act on.
        model().setSelection(0, {ChartElement::node(c.motion)});
        const QString start = f.text(*this, c);
        ASSERT_FALSE(start.isEmpty());
        const BOOL modifiedBefore = view()->IsModified();

        // Ctrl+A, Ctrl+C: the field's text goes to the clipboard, no command box, no edit.
        typeKey(Qt::Key_A, Qt::ControlModifier);
        typeKey(Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(clipboard->text(), start);
        EXPECT_FALSE(qor::getClipboardData(QStringLiteral("PAGE_CLIPBOARD")).has_value());
        EXPECT_EQ(view()->IsModified(), modifiedBefore);

        // Text and a command box on the clipboard, Ctrl+V: the field takes the text, the chart
        // no box.
        auto* both = new QMimeData;
        both->setText(QStringLiteral("pasted"));
        both->setData(QStringLiteral("application/x-qor-PAGE_CLIPBOARD"), commandBox);
        // The clipboard takes ownership of the data, so it is not deleted here.
        clipboard->setMimeData(both);
        const size_t nodes = model().activePage()->nodes().size();
        // Drops the selection left by Ctrl+A; otherwise the paste would replace the text instead
        // of adding to its end.
        typeKey(Qt::Key_End);
        typeKey(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(f.text(*this, c), start + QStringLiteral("pasted"));
        EXPECT_EQ(model().activePage()->nodes().size(), nodes);

        // Delete: a character of the field (at the start of its line), never the selected box.
        typeKey(Qt::Key_Home);
        typeKey(Qt::Key_Delete);
        // Six characters were pasted and one deleted, a gain of five: a text of 2 grows to 8 and
        // ends at 7.
        EXPECT_EQ(f.text(*this, c).size(), start.size() + 5);
        EXPECT_NE(model().findNode(c.motion), nullptr);
        typeKey(Qt::Key_Escape);
    }
}

} // namespace
