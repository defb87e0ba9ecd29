// The chart view inside the chart dialog under the breadcrumb bar, driven as a user drives it:
// opening sub-charts and motion boxes, the breadcrumbs back, the context menu, the keys, and what
// sets the modified flag.
#include "flowchart/flowcontrol/chartview/tests/chart_view_support.h"

#include "common/testing/when_modal.h"
#include "flowchart/boxclipboard/box_clipboard.h"
#include "flowchart/flowcontrol/boxdialogs/add_block_base_dialog.h"
#include "flowchart/flowcontrol/boxdialogs/command_box_dlg.h"
#include "flowchart/flowcontrol/boxdialogs/edit_list_box.h"
#include "flowchart/flowcontrol/boxdialogs/logic_blocks.h"
#include "flowchart/flowcontrol/chartview/chart_menu.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "uibase/language.h"
#include "uibase/resources.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGraphicsProxyWidget>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTimer>

#include <functional>

using namespace qor::flow;
using namespace qor::flow::testing;
using namespace qor::records;
using ::testing::_;

namespace
{

// GetData hands over an array made with new[] that the caller must free. QByteArray copies the
// bytes, so the array can be deleted before returning.
QByteArray chartData(IQORFlowChartUI* view)
{
    char* data = nullptr;
    int length = 0;
    view->GetData(&data, &length);
    QByteArray bytes(data, length);
    delete[] data;
    return bytes;
}

// The data of a box anywhere in a chart image.
QByteArray boxDataIn(const QByteArray& image, int32_t nodeId)
{
    // The image is read into a scratch model, so the view's own chart is not touched. The windows
    // object is declared first because the model holds a pointer to it and must be destroyed
    // before it.
    FakeBlockWindows windows;
    ChartModel m(&windows);
    EXPECT_TRUE(m.readImage(image.constData(), int(image.size())));
    const ChartNode* n = m.findNode(nodeId);
    // The marker keeps a box that is absent apart from a box whose data is empty.
    return n && n->box() ? n->box()->boxData() : QByteArray("<missing>");
}

// Adds loading to the common fixture, for tests that look at the modified flag. Boxes added with
// addAt go straight into the view's live model, while load brings them in as a finished image.
class ChartViewBehaviour : public ChartViewTest
{
public:
    // A chart loaded as a document is: the view starts unmodified.
    void load(const std::function<void(ChartModel&)>& fill)
    {
        // The chart is built in a separate model and passed on as bytes, so building it is no edit
        // of the view's chart. Node ids survive this trip, so ids noted in fill can be used on the
        // view afterwards.
        FakeBlockWindows windows;
        ChartModel source(&windows);
        fill(source);
        const QByteArray image = source.writeImage();
        ASSERT_TRUE(view()->SetData(image.constData(), int(image.size())));
        ASSERT_FALSE(view()->IsModified());
    }
};

TEST_F(ChartViewBehaviour, SubChartsOpenAtTheSameZoomAndRootTakesTheStripBackToOneButton)
{
    make();
    const int32_t a = addAt(newBox(FlowChart, QStringLiteral("A")), 200, 150);
    const int32_t voice = addAt(templateBox(Voice, Input), 450, 150);
    // The embedded window of the root page is watched through a guarded pointer: it has to be
    // hidden while a sub-chart is open and shown again later, not destroyed and made anew.
    QPointer<QWidget> voiceWindow = canvas().windowProxy(voice)->widget();
    ASSERT_TRUE(voiceWindow && voiceWindow->isVisible());
    // A zoom set on the root page before opening shows that the sub-chart takes over its parent's
    // zoom; B then gets the same 150 through A.
    model().setZoomPercent(0, 150);

    doubleClick(a);
    const int32_t pageA = model().findNode(a)->subPageId();
    ASSERT_EQ(model().activePageId(), pageA);
    EXPECT_EQ(model().activePage()->zoomPercent(), 150);
    EXPECT_FALSE(voiceWindow->isVisible());

    // B is added while A's page is active, so it lies inside A and the trail becomes three levels
    // deep.
    const int32_t b = addAt(newBox(FlowChart, QStringLiteral("B")), 300, 200);
    doubleClick(b);
    const int32_t pageB = model().findNode(b)->subPageId();
    ASSERT_EQ(model().activePageId(), pageB);
    EXPECT_EQ(model().activePage()->zoomPercent(), 150);
    using Crumbs = std::vector<std::pair<int, QString>>;
    EXPECT_EQ(crumbs(), (Crumbs{{0, "ROOT"}, {pageA, "A"}, {pageB, "B"}}));

    // Set after both sub-charts were opened, so it counts the stops from here on. Going back over
    // two levels at once must give one stop, not one for each level.
    EXPECT_CALL(editor, StopPlay()).Times(1);
    clickCrumb(0);
    EXPECT_EQ(crumbs(), (Crumbs{{0, "ROOT"}}));
    EXPECT_EQ(model().activePageId(), 0);
    EXPECT_TRUE(voiceWindow->isVisible());
    EXPECT_FALSE(dialog->IsMotionEditorShown());

    // The last button again: no navigation, no stop.
    clickCrumb(0);
    // The expectation of a single stop is still in force here, so a second StopPlay from this
    // click would fail the test.
    EXPECT_EQ(model().activePageId(), 0);
    ::testing::Mock::VerifyAndClearExpectations(&editor);
}

TEST_F(ChartViewBehaviour, MotionBoxOpensInTheEditorAndTakesItsBytesBack)
{
    make();
    // The motion box is placed inside a sub-chart, so leaving it leads to a parent page other than
    // the root.
    const int32_t sub = addAt(newBox(FlowChart, QStringLiteral("outer")), 150, 150);
    doubleClick(sub);
    // The id is fixed at 300 so that the folder name and the breadcrumb id can be written out
    // below.
    auto box = newBox(Motion, QStringLiteral("walk"), 300);
    box->SetBoxData(QByteArray("stored timeline"));
    ASSERT_EQ(addAt(std::move(box), 250, 150), 300);

    // The editor is told the box before it loads; the id is in the settings for outside readers.
    int idWhileLoading = 0;
    // Both mocked calls append to one list, which makes their order checkable: SetMotionBox has to
    // come before SetData.
    QStringList calls;
    EXPECT_CALL(editor, SetMotionBox(_, _)).WillOnce([&](int id, const QString& folder) {
        calls << QStringLiteral("box %1 %2").arg(id).arg(folder);
    });
    // This action replaces the fake's default for one call, so it has to keep the bytes itself;
    // otherwise fake.bytes would stay empty. It returns false as the default does, and the box
    // must open all the same.
    EXPECT_CALL(editor, SetData(_, _)).WillOnce([&](const char* data, int length) {
        // Read from inside SetData, because a check after the double click could not tell whether
        // the id was written before or after the load.
        idWhileLoading = qor::GetPrivateProfileInt("Config", "CurrentActionId", -1, qor::configIniPath());
        calls << QStringLiteral("load");
        fake.bytes = QByteArray(data, length);
        return false;
    });
    doubleClick(300);
    // The folder name is "Motion" followed by the node id, not the box's caption "walk".
    EXPECT_EQ(calls, (QStringList{"box 300 Motion300", "load"}));
    EXPECT_EQ(idWhileLoading, 300);
    // The default comes back, so opening a box leaves no CurrentActionFolder entry in the
    // settings.
    EXPECT_EQ(qor::GetPrivateProfileString("Config", "CurrentActionFolder", "(none)", qor::configIniPath()),
              "(none)");
    EXPECT_EQ(fake.bytes, QByteArray("stored timeline"));
    EXPECT_EQ(host.motionViewOpenedCount(), 1);
    // A motion box's breadcrumb carries 0x10000 plus the node id: 300 is 0x12C, which gives
    // 0x1012C. Plain page ids such as 0 for the root stay below that, so both kinds fit in one
    // strip.
    EXPECT_EQ(crumbs().back().first, 0x1012C);
    EXPECT_EQ(crumbs().back().second, QStringLiteral("walk"));
    EXPECT_TRUE(dialog->IsMotionEditorShown());
    EXPECT_TRUE(fake.window->isVisible());
    // Editor and chart take turns in the dialog: one is hidden while the other shows.
    EXPECT_FALSE(view()->isVisible());

    // GetData while the box is open holds the editor's current bytes.
    fake.bytes = "edited once";
    // Changing fake.bytes plays the user's edit. The box is still open, so GetData has to fetch
    // the bytes from the editor before it writes the image.
    EXPECT_EQ(boxDataIn(chartData(view()), 300), QByteArray("edited once"));

    // The parent's breadcrumb: the box takes the editor's bytes, the chart comes back.
    fake.bytes = "edited twice";
    // Index 1 is "outer", between ROOT and the motion box. The second edit shows that leaving the
    // box fetches again and does not rely on what the earlier GetData stored.
    clickCrumb(1);
    EXPECT_EQ(model().findNode(300)->box()->boxData(), QByteArray("edited twice"));
    EXPECT_EQ(host.motionViewClosedCount(), 1);
    EXPECT_EQ(crumbs().size(), 2u);
    EXPECT_FALSE(dialog->IsMotionEditorShown());
    EXPECT_TRUE(view()->isVisible());
    EXPECT_FALSE(fake.window->isVisible());
    // Zero means that no box is open, so a later GetData has no editor bytes to fetch.
    EXPECT_EQ(view()->openMotionBox(), 0);
}

TEST_F(ChartViewBehaviour, WithoutMotionEditorMotionBoxesStayClosedAndTheChartWorks)
{
    // Must be set before make(), which builds the dialog and with it asks the factory for an
    // editor; the factory then answers false.
    withEditor = false;
    make();
    EXPECT_EQ(dialog->motionEditor(), nullptr);
    const int32_t motion = addAt(newBox(Motion, QStringLiteral("walk")), 150, 150);
    const int32_t sub = addAt(newBox(FlowChart, QStringLiteral("inner")), 350, 150);
    doubleClick(motion);
    // The double click must not leave a breadcrumb for a box that did not open, nor tell the host
    // about a motion view.
    EXPECT_EQ(crumbs().size(), 1u);
    EXPECT_EQ(host.motionViewOpenedCount(), 0);
    EXPECT_FALSE(dialog->IsMotionEditorShown());
    // Sub-charts need no editor, so they open and close as usual.
    doubleClick(sub);
    ASSERT_EQ(crumbs().size(), 2u);
    clickCrumb(0); // the stop skips the missing editor
    EXPECT_EQ(model().activePageId(), 0);
    EXPECT_NE(chartData(view()).size(), 0);
}

TEST_F(ChartViewBehaviour, MenuGreysWhatDoesNotApplyToTheBoxUnderThePointer)
{
    make();
    const int32_t motion = addAt(newBox(Motion), 150, 100);
    const int32_t sub = addAt(newBox(FlowChart), 350, 100);
    const int32_t logic = addAt(templateBox(Logic, Switch), 150, 300);
    const int32_t voice = addAt(templateBox(Voice, Input), 450, 300);
    // Expected state per kind of box: motion and sub-chart boxes can be copied, saved and renamed,
    // logic and voice boxes cannot, and empty space offers none of the three.
    struct Case {
        const char* what;
        int32_t node; // 0: empty space
        bool copyAndSave;
        bool rename;
    };
    for (const Case& c : {Case{"motion", motion, true, true}, Case{"sub-chart", sub, true, true},
                          Case{"switch", logic, false, false}, Case{"voice", voice, false, false},
                          Case{"empty space", 0, false, false}}) {
        SCOPED_TRACE(c.what);
        // The point (400, 480) lies clear of the boxes placed above, so the menu opens there
        // without a node.
        const QPoint at = c.node ? onNode(c.node) : QPoint(400, 480);
        const MenuSeen seen = rightClick(at);
        ASSERT_TRUE(seen.shown);
        // Commands that do not apply are greyed, not removed, so the menu has six entries in each
        // case.
        ASSERT_EQ(seen.items.size(), 6u);
        EXPECT_EQ(seen.items.at(ID_FLOWCHARTUI_COPY).second, c.copyAndSave);
        EXPECT_EQ(seen.items.at(ID_SAVE_TO_COMMAND_BOX).second, c.copyAndSave);
        EXPECT_EQ(seen.items.at(ID_MODIFY_BOX_NAME).second, c.rename);
        EXPECT_TRUE(seen.items.at(ID_FLOWCHARTUI_CONEXT_ADD).second);
        if (c.node) {
            // The box under the pointer is selected and drawn in front.
            EXPECT_TRUE(model().activePage()->isSelected(ChartElement::node(c.node)));
            // The last node in the page's list is drawn on top, so a right click has to move the
            // box to the end of that list.
            EXPECT_EQ(model().activePage()->nodes().back()->id(), c.node);
        }
    }
    // A terminal shows no menu.
    EXPECT_FALSE(rightClick(onNode(kEntryTerminalId)).shown);
}

TEST_F(ChartViewBehaviour, PasteAndDeleteAreGreyedWhileTheyCannotAct_LookedActive)
{
    make();
    // The clipboard belongs to the whole desktop session and may hold a box from an earlier test,
    // which would enable Paste.
    QGuiApplication::clipboard()->clear();
    // Returns the enabled states as (paste, delete), the order used in the comparisons below.
    auto pasteAndDelete = [&](QPoint at) {
        const MenuSeen seen = rightClick(at);
        EXPECT_TRUE(seen.shown);
        return std::make_pair(seen.items.at(ID_FLOWCHARTUI_CONEXT_PASTE).second,
                              seen.items.at(ID_FLOWCHARTUI_CONEXT_DELETE).second);
    };
    const QPoint empty(400, 480);
    EXPECT_EQ(pasteAndDelete(empty), std::make_pair(false, false)) << "an empty chart, an empty clipboard";

    const int32_t motion = addAt(newBox(Motion), 150, 100);
    EXPECT_EQ(pasteAndDelete(onNode(motion)), std::make_pair(false, true)) << "the box under the pointer";
    // Works on the selection: the right click just before selected the motion box, and that is
    // what gets copied.
    ASSERT_TRUE(copyBox(model(), model().activePageId()));
    // Delete depends on the selection when the menu opens over empty space, so it is cleared to
    // test Paste by itself.
    model().clearSelection(model().activePageId());
    EXPECT_EQ(pasteAndDelete(empty), std::make_pair(true, false)) << "a box to paste, nothing selected";
    // Having something selected is not enough for Delete; with a terminal alone there is nothing
    // it could remove.
    model().setSelection(model().activePageId(), {ChartElement::node(kEntryTerminalId)});
    EXPECT_EQ(pasteAndDelete(empty), std::make_pair(true, false)) << "a terminal is never deleted";
    model().setSelection(model().activePageId(), {ChartElement::node(motion)});
    EXPECT_EQ(pasteAndDelete(empty), std::make_pair(true, true)) << "a selected box";
}

TEST_F(ChartViewBehaviour, MenuCaptionsAreTheLanguageTextsOrTheBuiltInOnes)
{
    make();
    const int32_t motion = addAt(newBox(Motion), 150, 100);
    struct Expected {
        int language;
        std::map<UINT, QString> captions;
    };
    // The same menu is opened under both languages in one running view, so the captions have to be
    // looked up at each opening and not once at creation.
    for (const Expected& e : {Expected{qor::kLanguageChinese,
                                       {{ID_FLOWCHARTUI_COPY, "复制(&C)"},
                                        {ID_FLOWCHARTUI_CONEXT_PASTE, "粘贴(&P)"},
                                        {ID_FLOWCHARTUI_CONEXT_DELETE, "删除(&D)"},
                                        {ID_FLOWCHARTUI_CONEXT_ADD, "添加指令盒"},
                                        {ID_SAVE_TO_COMMAND_BOX, "保存到指令盒"},
                                        {ID_MODIFY_BOX_NAME, "修改名称"}}},
                              Expected{qor::kLanguageEnglish,
                                       {{ID_FLOWCHARTUI_COPY, "&Copy"},
                                        {ID_FLOWCHARTUI_CONEXT_PASTE, "&Paste"},
                                        {ID_FLOWCHARTUI_CONEXT_DELETE, "&Delete"},
                                        {ID_FLOWCHARTUI_CONEXT_ADD, "Add Command Box"},
                                        {ID_SAVE_TO_COMMAND_BOX, "Save to Command Box"},
                                        {ID_MODIFY_BOX_NAME, "Rename"}}}}) {
        SCOPED_TRACE(e.language);
        folder.useLanguage(e.language);
        const MenuSeen seen = rightClick(onNode(motion));
        for (const auto& [id, caption] : e.captions)
            EXPECT_EQ(seen.items.at(id).first, caption) << id;
    }
    // Texts with only a copy caption: the others keep the menu's own.
    ASSERT_TRUE(GetLanguageMangr()->m_pStringTable->LoadFromBytes(
        "<ROOT><STRINGLIST><STRING NAME=\"ID_FLOWCHARTUI_CONEXT_COPY\"><VALUES><ENG>Copy it</ENG></VALUES>"
        "</STRING></STRINGLIST></ROOT>"));
    // The copy command finds its text under ID_FLOWCHARTUI_CONEXT_COPY, a name that differs from
    // its command id ID_FLOWCHARTUI_COPY.
    const MenuSeen seen = rightClick(onNode(motion));
    EXPECT_EQ(seen.items.at(ID_FLOWCHARTUI_COPY).first, QStringLiteral("Copy it"));
    // The language is still English from the last round of the loop, yet the menu's own captions
    // are Chinese; they show through wherever the table has no text.
    EXPECT_EQ(seen.items.at(ID_FLOWCHARTUI_CONEXT_PASTE).first, QStringLiteral("粘贴(&P)"));
    EXPECT_EQ(seen.items.at(ID_MODIFY_BOX_NAME).first, QStringLiteral("修改名称"));
}

TEST_F(ChartViewBehaviour, AddCommandBoxOfTypeZeroMakesASubChartAtTheMenuPosition)
{
    make();
    // Loading an empty chart gives a view known to be unmodified, so the flag checked at the end
    // comes from adding the box.
    load([](ChartModel&) {});
    // Registered before the menu is used, because the dialog is modal: the right click below does
    // not return until the dialog has been closed.
    qor::testing::whenModalOpens<CAddBlockBaseDialog>([](CAddBlockBaseDialog* d) {
        qobject_cast<QLineEdit*>(qor::GetDlgItem(d, CAddBlockBaseDialog::IDC_EDIT_NAME))->setText("inner");
        qobject_cast<QComboBox*>(qor::GetDlgItem(d, CAddBlockBaseDialog::IDC_COMBO_TYPE))->setCurrentIndex(0);
        d->accept();
    });
    const QPoint at(300, 200);
    // Node locations are in page coordinates, so the viewport point is converted through the
    // canvas before the comparison.
    const QPoint pagePoint = canvas().mapToScene(at).toPoint();
    rightClick(at, ID_FLOWCHARTUI_CONEXT_ADD);
    // An empty chart already has two nodes, and the new box is the third, at the end of the list.
    ASSERT_EQ(model().activePage()->nodes().size(), 3u);
    const ChartNode* node = model().activePage()->nodes().back().get();
    EXPECT_EQ(node->box()->type, FlowChart);
    EXPECT_EQ(node->caption(), QStringLiteral("inner"));
    // Adding a box of this type also has to create the page it opens; without that page a double
    // click would have nowhere to go.
    EXPECT_NE(model().findPage(node->subPageId()), nullptr);
    EXPECT_EQ(node->location(), pagePoint);
    EXPECT_TRUE(view()->IsModified());
}

TEST_F(ChartViewBehaviour, EveryEditSetsModifiedButOpeningNavigatingAndZoomingDoNot)
{
    // Node ids of the chart that is loaded afresh for each case; the actions below refer to the
    // boxes through them.
    struct Chart {
        int32_t motion = 0, sub = 0, other = 0, voice = 0, logic = 0;
    };
    // An ASSERT inside act leaves just that lambda. The loop goes on, and the failure is reported
    // with the name in what.
    struct Case {
        const char* what;
        std::function<void(ChartViewBehaviour&, const Chart&)> act;
        bool modifies;
    };
    const std::vector<Case> cases = {
        {"open a sub-chart and go back",
         [](ChartViewBehaviour& t, const Chart& c) {
             t.doubleClick(c.sub);
             t.clickCrumb(0);
         },
         false},
        {"open a motion box and leave it unedited",
         [](ChartViewBehaviour& t, const Chart& c) {
             // The editor still holds the bytes it was given, so leaving the box finds no
             // difference and stores nothing.
             t.doubleClick(c.motion);
             t.clickCrumb(0);
         },
         false},
        {"zoom with the wheel",
         [](ChartViewBehaviour& t, const Chart&) {
             // One wheel notch (120) brings the page to 150 percent. The assertion makes sure that
             // the zoom really happened; an ignored event would leave the flag false as well.
             QWheelEvent wheel(QPointF(300, 300), t.canvas().viewport()->mapToGlobal(QPoint(300, 300)), {},
                               QPoint(0, 120), Qt::NoButton, {}, Qt::NoScrollPhase, false);
             QApplication::sendEvent(t.canvas().viewport(), &wheel);
             ASSERT_EQ(t.model().activePage()->zoomPercent(), 150);
         },
         false},
        {"select with a click",
         [](ChartViewBehaviour& t, const Chart& c) {
             QTest::mouseClick(t.canvas().viewport(), Qt::LeftButton, {}, t.onNode(c.motion));
         },
         false},
        {"edit in the motion editor",
         [](ChartViewBehaviour& t, const Chart& c) {
             t.doubleClick(c.motion);
             // These bytes differ from the "timeline" the editor held after loading, so the box
             // takes them when it is left, and that counts as an edit.
             t.fake.bytes = "changed";
             t.clickCrumb(0);
         },
         true},
        {"connect two boxes",
         [](ChartViewBehaviour& t, const Chart& c) {
             // Called on the model, not through the mouse: the view has to learn of changes from
             // its model, whoever makes them.
             ASSERT_TRUE(t.model().connectPoints(0, {c.motion, 2, c.other, 0}));
         },
         true},
        {"remove a connection",
         [](ChartViewBehaviour& t, const Chart& c) {
             // Removes the connection that the loop below puts into each loaded chart.
             ASSERT_TRUE(t.model().removeConnection(0, {c.sub, 2, c.other, 0}));
         },
         true},
        {"move a node",
         [](ChartViewBehaviour& t, const Chart& c) {
             ASSERT_TRUE(t.model().moveNode(0, c.other, {500, 400}));
         },
         true},
        {"type a voice text",
         [](ChartViewBehaviour& t, const Chart& c) {
             // The cast picks the concrete window of this voice template, whose text field is
             // needed for typing; a different window gives null and ends the case.
             auto* block = dynamic_cast<CQORVoiceBlockDlgContainer*>(
                 t.model().activePage()->findNode(c.voice)->voiceBlock());
             ASSERT_NE(block, nullptr);
             QTest::keyClicks(block->edit(), QStringLiteral("hello"));
         },
         true},
        {"enter a switch case",
         [](ChartViewBehaviour& t, const Chart& c) {
             auto* block =
                 dynamic_cast<CQORSwitchLogicDlg*>(t.model().activePage()->findNode(c.logic)->logicBlock());
             ASSERT_NE(block, nullptr);
             CQOREditListBox* list = block->list();
             // Clicking through the canvas gives the embedded list the focus, which typeKey relies
             // on since it sends keys to the window and not to a widget.
             QTest::mouseClick(t.canvas().viewport(), Qt::LeftButton, {}, t.onEmbedded(c.logic, list));
             t.typeKey(Qt::Key_Insert);
             // Insert opens a line edit inside the list. The guarded pointer turns null once that
             // field is destroyed, which is how the wait below knows that the entry has been
             // completed.
             QPointer<QLineEdit> field = list->viewport()->findChild<QLineEdit*>();
             ASSERT_TRUE(field);
             t.typeKey(Qt::Key_1);
             t.typeKey(Qt::Key_Return);
             ASSERT_TRUE(QTest::qWaitFor([&] { return field.isNull(); }, 20000));
             ASSERT_EQ(list->texts(), QStringList{"1"});
         },
         true},
        {"delete with the key",
         [](ChartViewBehaviour& t, const Chart& c) {
             // The click selects the node and the key then acts on the selection; the assertion
             // makes sure that the box is really gone before the flag is judged.
             QTest::mouseClick(t.canvas().viewport(), Qt::LeftButton, {}, t.onNode(c.other));
             QTest::keyClick(t.canvas().viewport(), Qt::Key_Delete);
             ASSERT_EQ(t.model().findNode(c.other), nullptr);
         },
         true},
        {"rename from the menu",
         [](ChartViewBehaviour& t, const Chart& c) {
             // The wait for the rename dialog has to be in place before the menu command opens it,
             // as the dialog blocks until it is accepted.
             qor::testing::whenModalOpens<CQORCommandBoxDlg>([](CQORCommandBoxDlg* d) {
                 qobject_cast<QLineEdit*>(qor::GetDlgItem(d, CQORCommandBoxDlg::IDC_EDIT_NAME))
                     ->setText("new");
                 d->accept();
             });
             t.rightClick(t.onNode(c.other), ID_MODIFY_BOX_NAME);
             ASSERT_EQ(t.model().findNode(c.other)->caption(), QStringLiteral("new"));
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The flag never goes back to false, so each case needs a new view. TearDown accepts that
        // nothing has been made yet, which is the state in the first round, and the framework's
        // own final TearDown matches the last SetUp.
        TearDown();
        SetUp();
        make();
        Chart chart;
        // The boxes are far enough apart to be clicked one by one. The ids are written into chart
        // by reference, which works because load runs the function before it returns.
        load([&](ChartModel& m) {
            auto motion = newBox(Motion, QStringLiteral("walk"));
            motion->x = 100, motion->y = 100;
            motion->SetBoxData(QByteArray("timeline"));
            chart.motion = m.addBox(std::move(motion));
            auto sub = newBox(FlowChart, QStringLiteral("sub"));
            sub->x = 300, sub->y = 100;
            chart.sub = m.addBox(std::move(sub));
            auto other = newBox(Motion, QStringLiteral("other"));
            other->x = 300, other->y = 300;
            chart.other = m.addBox(std::move(other));
            auto voice = templateBox(Voice, Input);
            voice->x = 550, voice->y = 100;
            chart.voice = m.addBox(std::move(voice));
            auto logic = templateBox(Logic, Switch);
            logic->x = 550, logic->y = 300;
            chart.logic = m.addBox(std::move(logic));
            ASSERT_TRUE(m.connectPoints(0, {chart.sub, 2, chart.other, 0}));
        });
        c.act(*this, chart);
        // IsModified returns a BOOL, so it is compared with FALSE to get a real bool for the
        // check.
        EXPECT_EQ(view()->IsModified() != FALSE, c.modifies);
    }
}

TEST_F(ChartViewBehaviour, SaveToCommandBoxHandsTheHostTheCopyBytesUnderTheTypedName)
{
    make();
    const int32_t motion = addAt(newBox(Motion, QStringLiteral("walk")), 150, 100);
    const int32_t logic = addAt(templateBox(Logic, If), 400, 100);
    // Arms the wait for one name dialog and returns at once; it must be called before the menu
    // command that opens the dialog.
    auto typeName = [](const QString& name) {
        qor::testing::whenModalOpens<CQORCommandBoxDlg>([name](CQORCommandBoxDlg* d) {
            qobject_cast<QLineEdit*>(qor::GetDlgItem(d, CQORCommandBoxDlg::IDC_EDIT_NAME))->setText(name);
            d->accept();
        });
    };
    typeName(QStringLiteral("wave"));
    rightClick(onNode(motion), ID_SAVE_TO_COMMAND_BOX);
    ASSERT_EQ(host.saved().size(), 1u);
    EXPECT_EQ(host.saved()[0].name, QStringLiteral("wave"));
    EXPECT_EQ(host.saved()[0].layerType, qor::testing::FakeFlowChartHost::kCommandBox);
    // The expected bytes are computed from the motion box alone, so the selection is set
    // explicitly and does not depend on what the save left behind.
    model().setSelection(0, {ChartElement::node(motion)});
    EXPECT_EQ(host.saved()[0].data, commandBoxOfSelection(model(), 0));

    // A logic box first in the selection: the host hears nothing.
    model().setSelection(0, {ChartElement::node(logic), ChartElement::node(motion)});
    typeName(QStringLiteral("other"));
    rightClick(onNode(motion), ID_SAVE_TO_COMMAND_BOX);
    EXPECT_EQ(host.saved().size(), 1u);
}

TEST_F(ChartViewBehaviour, DeleteTypedInAnEmbeddedTextFieldEditsTheFieldNotTheChart)
{
    make();
    const int32_t voice = addAt(templateBox(Voice, Input), 200, 150);
    auto* block =
        dynamic_cast<CQORVoiceBlockDlgContainer*>(model().activePage()->findNode(voice)->voiceBlock());
    ASSERT_NE(block, nullptr);
    QPlainTextEdit* edit = block->edit();
    // The user clicks into the text, types, and deletes a character with the node selected.
    QTest::mouseClick(canvas().viewport(), Qt::LeftButton, {}, onEmbedded(voice, edit));
    // The node is selected while the text has the focus, so a Delete that reached the chart would
    // remove the box. Without a selection the test could not fail.
    model().setSelection(0, {ChartElement::node(voice)});
    const QString before = edit->toPlainText();
    typeKey(Qt::Key_H);
    typeKey(Qt::Key_I);
    ASSERT_EQ(edit->toPlainText().size(), before.size() + 2);
    // Home puts the cursor before a character, so Delete has something to remove: two typed and
    // one deleted leaves before + 1.
    typeKey(Qt::Key_Home);
    typeKey(Qt::Key_Delete);
    EXPECT_EQ(edit->toPlainText().size(), before.size() + 1);
    EXPECT_NE(model().findNode(voice), nullptr);

    // A click on the chart, and the key deletes the selected node.
    QTest::mouseClick(canvas().viewport(), Qt::LeftButton, {}, QPoint(600, 450));
    // Selected again after the click, since a click on empty space is there to move the focus and
    // cannot be relied on to keep the selection.
    model().setSelection(0, {ChartElement::node(voice)});
    // Same key and same selection as before; just the focus has changed, and now the node goes.
    typeKey(Qt::Key_Delete);
    EXPECT_EQ(model().findNode(voice), nullptr);
}

} // namespace
