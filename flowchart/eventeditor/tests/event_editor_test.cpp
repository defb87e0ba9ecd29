// The event editor with flow-chart editors from the farm: what it writes and reads, how the
// selection moves the charts between handlers and fresh flow-chart editors, and the layout.
#include "event_editor_fixture.h"
#include "list_clicks.h"

#include "common/testing/when_modal.h"
#include "flowchart/eventeditor/handler_list_dlg.h"

#include <QDialog>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace qor::events;
using namespace qor::events::testing;

namespace
{

// Expected handler names and selector texts for the tests that keep the default language. The
// tests that switch to Chinese compare with literals instead. By name, infrared sorts before
// sonar, which is also the order of the handler list, so most checks here can't tell the two
// orders apart.
const QString kInfrared = QStringLiteral("Infrared event");
const QString kSonar = QStringLiteral("Sonar event");

// Runs the handler list dialog from the tools row as a user does: clicks "add event", clicks the
// check boxes whose mark must change (rows in list order: infrared, sonar), then OK or Cancel.
void runListDialog(CEventEditorToolsDialog* tools, std::vector<bool> checks, bool ok)
{
    // Set as the callback's first act, so the check at the end tells a dialog that didn't open
    // from one that opened and then failed an assertion.
    bool acted = false;
    // The callback has to be in place before the click below, because the click opens the modal
    // dialog and the dialog is worked and closed from inside the callback.
    qor::testing::whenModalOpens<CEventHandlerListDlg>([&](CEventHandlerListDlg* dialog) {
        acted = true;
        QTableWidget* list = dialog->list();
        ASSERT_EQ(size_t(list->rowCount()), checks.size());
        for (int row = 0; row < list->rowCount(); ++row) {
            // A click toggles a mark, so a row that already has the wanted state is left alone.
            // With both handlers enabled and checks of {false, true}, row 0 alone is clicked.
            const Qt::CheckState wanted = checks[size_t(row)] ? Qt::Checked : Qt::Unchecked;
            if (list->item(row, 0)->checkState() != wanted)
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, checkBoxCentre(list, row));
            // Read back after the click, so a click that missed the check box is reported for its
            // row and not as a wrong selection later.
            ASSERT_EQ(list->item(row, 0)->checkState(), wanted) << "row " << row;
        }
        // The button is looked up by its dialog id, so the helper doesn't depend on the caption's
        // language. The cast gives null when the id belongs to no push button.
        auto* button = qobject_cast<QPushButton*>(qor::GetDlgItem(dialog, ok ? IDOK : IDCANCEL));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    });
    QTest::mouseClick(tools->addEventButton(), Qt::LeftButton);
    EXPECT_TRUE(acted);
}

} // namespace

TEST(EventEditorFactoryTest, AFreshEditorWritesTotalEightAndCountZeroBeforeAndAfterCreate)
{
    // This test runs without the EventEditorTest fixture and gets its editor from
    // CreateEventEditor, so no fake flow-chart editor takes part and the folder is set up here.
    qor::testing::ProgramFolder folder;
    IQOREventEditor* editor = nullptr;
    ASSERT_TRUE(CreateEventEditor(&editor));
    ASSERT_NE(editor, nullptr);
    const QByteArray expected = eventImage({});
    // The length is given because the literal holds zero bytes, where a plain C string would end
    // after the first one. This also pins the helper itself: total 8, then count 0, both
    // little-endian.
    ASSERT_EQ(expected, QByteArray("\x08\0\0\0\0\0\0\0", 8));

    char* data = nullptr;
    int length = 0;
    // Asked before any window exists; the editor still has to hand over a valid image. The array
    // belongs to the caller, who frees it with delete[].
    editor->GetData(&data, &length);
    EXPECT_EQ(QByteArray(data, length), expected);
    delete[] data;
    EXPECT_EQ(editor->GetFlowControl(), nullptr);
    // The refusal must leave the editor usable, as the next Create on the same object has to
    // succeed.
    EXPECT_FALSE(editor->Create(nullptr)); // a child window needs a parent

    QWidget host;
    ASSERT_TRUE(editor->Create(&host));
    EXPECT_FALSE(editor->Create(&host)); // the window exists
    EXPECT_EQ(editor->GetCWnd()->parentWidget(), &host);
    EXPECT_FALSE(editor->GetCWnd()->isVisibleTo(&host)); // not shown by Create
    // The pointer was freed above. Clearing it keeps a GetData that writes nothing from leaving a
    // dangling address to be read and freed again.
    data = nullptr;
    editor->GetData(&data, &length);
    EXPECT_EQ(QByteArray(data, length), expected);
    delete[] data;
    // Released while the host is still alive: the window is the host's child, and a Qt parent
    // deletes the children it still has when it is destroyed.
    editor->Release();
}

TEST_F(EventEditorTest, InitialisationMakesBothHandlersDisabledWithAnEmptySelectorAndOneHiddenFlowEditor)
{
    // SetUp has already created and shown the editor, so this test changes nothing and looks at
    // the starting state the other fixture tests build on.
    ASSERT_EQ(editor->handlers().size(), 2u);
    EXPECT_EQ(editor->handlers()[0]->GetType(), Infrared);
    EXPECT_EQ(editor->handlers()[1]->GetType(), Sonar);
    EXPECT_EQ(QString::fromUtf16(handler(Infrared)->GetName()), kInfrared);
    EXPECT_EQ(QString::fromUtf16(handler(Sonar)->GetName()), kSonar);
    for (const auto& h : editor->handlers()) {
        EXPECT_FALSE(h->IsEnabled());
        ASSERT_NE(h->GetUIWnd(), nullptr);
        EXPECT_FALSE(h->GetUIWnd()->isVisible());
        // The distance of a handler that no image or user has touched. Later tests rely on it when
        // they expect 1000 in a written record.
        EXPECT_EQ(distanceEdit(h->GetType())->text(), QStringLiteral("1000"));
    }
    EXPECT_EQ(selector()->count(), 0);
    EXPECT_EQ(editor->selectedHandler(), nullptr);
    ASSERT_EQ(farm.made.size(), 1u);
    // One flow-chart editor is made up front although no handler is selected. It gets its window
    // and nothing else: no key, view, host, session or chart.
    EXPECT_EQ(farm.last()->calls, QStringList{QStringLiteral("Create")});
    EXPECT_EQ(farm.last()->parent, editor);
    EXPECT_EQ(editor->GetFlowControl(), farm.last()->mock.get());
    // The farm's Create calls show() on this window, so it is hidden here because the event editor
    // hid it.
    EXPECT_FALSE(farm.last()->window->isVisible());
    EXPECT_TRUE(editor->toolsRow()->isVisible());
    EXPECT_EQ(editor->toolsRow()->geometry(), QRect(0, 0, 640, editor->toolsRow()->height()));
    EXPECT_FALSE(qor::GetDlgItem(editor->toolsRow(), CEventEditorToolsDialog::IDC_BTN_DELETE)->isVisible());
}

TEST_F(EventEditorTest, SonarOnlyImageIsWrittenByteByByteAndLoadsIntoAFreshEditor)
{
    // Written by an editor: sonar enabled with distance 250 and a chart of one box.
    const QByteArray chart = chartWithBoxes({QStringLiteral("Turn")});
    handler(Sonar)->SetEnabled(true);
    // The selector and the selection follow the enabled flags once refill() has run, so the tests
    // that set flags directly call it before they look at either.
    editor->toolsRow()->refill();
    ASSERT_EQ(editor->selectedHandler(), handler(Sonar));
    // The chart goes straight into the flow-chart editor, past the handler. data() must therefore
    // fetch it from the live editor to write it.
    ASSERT_TRUE(current()->mock->SetData(chart.constData(), int(chart.size())));
    distanceEdit(Sonar)->setText(QStringLiteral("250"));
    const QByteArray image = data();

    // The fields are read by hand in file order, so the layout is checked without the helpers. For
    // a chart of N bytes the record takes 12 + 8 + N bytes and the image 8 + 8 more, so l is N +
    // 20 and total is N + 36.
    qor::records::ByteReader r(image);
    uint32_t total = 0, count = 0, type = 0, l = 0, recordTotal = 0, t = 0, c = 0;
    int32_t distance = 0;
    ASSERT_TRUE(r.u32(total) && r.u32(count) && r.u32(type) && r.u32(l));
    EXPECT_EQ(total, uint32_t(image.size()));
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(type, 1u);
    // Sixteen bytes stand before the record: total, count, type and length, four each.
    EXPECT_EQ(l, uint32_t(image.size() - 16));
    ASSERT_TRUE(r.u32(recordTotal) && r.u32(t));
    EXPECT_EQ(recordTotal, l);
    EXPECT_EQ(t, 8u);
    uint32_t thresholdTotal = 0;
    ASSERT_TRUE(r.u32(thresholdTotal) && r.i32(distance) && r.u32(c));
    EXPECT_EQ(thresholdTotal, 8u);
    EXPECT_EQ(distance, 250);
    EXPECT_EQ(c, uint32_t(chart.size()));
    QByteArray stored;
    ASSERT_TRUE(r.bytes(stored, c));
    EXPECT_EQ(stored, chart);
    EXPECT_TRUE(r.atEnd());
    // The same image built by the helpers. As the fields above were checked one by one, this lets
    // the other tests compare whole images with eventImage.
    EXPECT_EQ(image, eventImage({{Sonar, handlerRecord(thresholdRecord(250), chart)}}));

    // Loaded into a fresh editor.
    FlowControlFarm farm2;
    // A farm of its own keeps the counts of made and live editors below free of those made for the
    // fixture's editor.
    auto* fresh = new CEventEditorMainDialog(farm2.factory());
    ASSERT_TRUE(fresh->Create(&host));
    fresh->SetData(image.constData(), int(image.size()));
    QComboBox* freshSelector = fresh->toolsRow()->selector();
    ASSERT_EQ(freshSelector->count(), 1);
    EXPECT_EQ(freshSelector->itemText(0), kSonar);
    // The item carries the handler's type as its data, so an item can be matched to its handler
    // without comparing translated names.
    EXPECT_EQ(freshSelector->itemData(0).toInt(), int(Sonar));
    EXPECT_EQ(fresh->selectedHandler(), fresh->handlerOfType(Sonar));
    EXPECT_FALSE(fresh->handlerOfType(Infrared)->IsEnabled());
    auto* sonar = static_cast<CEventHandlerBase*>(fresh->handlerOfType(Sonar));
    EXPECT_EQ(sonar->thresholdWindow()->distanceEdit()->text(), QStringLiteral("250"));
    char* shown = nullptr;
    int shownLength = 0;
    fresh->GetFlowControl()->GetData(&shown, &shownLength);
    EXPECT_EQ(QByteArray(shown, shownLength), chart);
    delete[] shown;
    // Two editors were made, one by Create and one when loading selected sonar. The first must be
    // released by then, leaving one.
    ASSERT_EQ(farm2.live().size(), 1u);
    // The order counts. Create comes first because the fake refuses SetData without a window, and
    // the chart comes last, when the key, view, host and session are already set.
    EXPECT_EQ(farm2.live()[0]->calls, (QStringList{"Create", "SetMotionFolderKey", "SetRobot3dView",
                                                   "SetHost", "SetRobotSession", "SetData"}));
    // The key ends in the handler's type number, which is 1 for sonar.
    EXPECT_EQ(farm2.live()[0]->motionFolderKey, "Event1");
    fresh->Release();
    // Covers the editor from Create as well as the one on screen, so neither may leak past
    // Release.
    for (const auto& f : farm2.made)
        EXPECT_TRUE(f->released);
}

TEST_F(EventEditorTest, ChartsSurviveSwitchingBetweenHandlers)
{
    handler(Infrared)->SetEnabled(true);
    handler(Sonar)->SetEnabled(true);
    editor->toolsRow()->refill();
    EXPECT_EQ(selectorItems(), (QStringList{kInfrared, kSonar}));
    ASSERT_EQ(editor->selectedHandler(), handler(Infrared));
    // The farm keeps released fakes, so this pointer can still be read after the selection has
    // moved on.
    FakeFlow* infraredEditor = current();
    // Only the fake's chart changes here. The handler learns of the box when the selection leaves
    // it.
    infraredEditor->addBox(QStringLiteral("Look"));

    // The user moves down the selector with the keyboard.
    selector()->setFocus();
    QTest::keyClick(selector(), Qt::Key_Down);
    ASSERT_EQ(editor->selectedHandler(), handler(Sonar));
    EXPECT_TRUE(infraredEditor->released);
    // Leaving a handler stores its chart first and releases its editor afterwards; the fake
    // reports a GetData call that comes after release.
    EXPECT_EQ(boxNames(handler(Infrared)->chart()), QStringList{QStringLiteral("Look")});
    // Sonar has no stored chart yet, so its editor keeps the empty one it was created with. A box
    // here would mean that the infrared chart had leaked across.
    EXPECT_EQ(boxNames(current()->chart), QStringList()); // the sonar chart is new
    current()->addBox(QStringLiteral("Walk"));

    choose(kInfrared);
    EXPECT_EQ(boxNames(current()->chart), QStringList{QStringLiteral("Look")});
    EXPECT_EQ(boxNames(handler(Sonar)->chart()), QStringList{QStringLiteral("Walk")});
    EXPECT_EQ(farm.live().size(), 1u); // every editor left was released

    // Picking the item already shown from the drop-down list keeps its editor.
    FakeFlow* before = current();
    // Emitted by hand because choosing the current item again changes no index. Making a new
    // editor for it would throw away the user's place on the chart for nothing.
    emit selector()->activated(selector()->currentIndex());
    EXPECT_EQ(current(), before);
    EXPECT_FALSE(before->released);
}

TEST_F(EventEditorTest, DisablingTheSelectedHandlerSelectsTheNextEnabledByNameAfterStoringItsChart)
{
    handler(Infrared)->SetEnabled(true);
    handler(Sonar)->SetEnabled(true);
    editor->toolsRow()->refill();
    current()->addBox(QStringLiteral("Look"));

    runListDialog(editor->toolsRow(), {false, true}, true);
    EXPECT_FALSE(handler(Infrared)->IsEnabled());
    EXPECT_EQ(selectorItems(), QStringList{kSonar});
    EXPECT_EQ(editor->selectedHandler(), handler(Sonar));
    // The box was never stored by a selector change, so it can be here only if the chart was
    // fetched as the handler was disabled.
    EXPECT_EQ(boxNames(handler(Infrared)->chart()), QStringList{QStringLiteral("Look")});
    EXPECT_TRUE(handler(Sonar)->thresholdWindow()->isVisible());
    EXPECT_FALSE(handler(Infrared)->thresholdWindow()->isVisible());

    // A disabled handler is not written, though it has a chart.
    const QByteArray image = data();
    // Infrared's stored chart and threshold are absent from the image, and sonar still has its
    // starting distance of 1000.
    EXPECT_EQ(image, eventImage({{Sonar, handlerRecord(thresholdRecord(1000), current()->chart)}}));
}

TEST_F(EventEditorTest, DisablingAllLeavesOnlyTheToolsRowAndWritesCountZero)
{
    handler(Infrared)->SetEnabled(true);
    handler(Sonar)->SetEnabled(true);
    editor->toolsRow()->refill();
    current()->addBox(QStringLiteral("Look"));
    FakeFlow* left = current();

    runListDialog(editor->toolsRow(), {false, false}, true);
    EXPECT_EQ(editor->selectedHandler(), nullptr);
    EXPECT_EQ(selector()->count(), 0);
    EXPECT_EQ(boxNames(handler(Infrared)->chart()), QStringList{QStringLiteral("Look")});
    EXPECT_TRUE(editor->toolsRow()->isVisible());
    EXPECT_FALSE(handler(Infrared)->thresholdWindow()->isVisible());
    EXPECT_FALSE(handler(Sonar)->thresholdWindow()->isVisible());
    // With nothing selected there is still a flow-chart editor, but its window stays hidden.
    ASSERT_NE(current(), nullptr);
    EXPECT_FALSE(current()->window->isVisible());
    EXPECT_EQ(data(), eventImage({}));

    // With no handler a resize, a selector change and the show/hide button use none.
    editor->resize(500, 300);
    // Lets events posted by the resize run before the next step, so a layout that needs a handler
    // would fail here.
    QTest::qWait(0);
    // Qt uses -1 for no current item, and 0 is past the end of an empty list, so neither index
    // leads to a handler.
    editor->toolsRow()->OnSelectionChange(-1);
    editor->toolsRow()->OnSelectionChange(0);
    // Two clicks bring the show/hide state back to where it was, so the steps that follow start
    // with the handler windows shown.
    QTest::mouseClick(editor->toolsRow()->showHideButton(), Qt::LeftButton);
    QTest::mouseClick(editor->toolsRow()->showHideButton(), Qt::LeftButton);
    EXPECT_EQ(editor->selectedHandler(), nullptr);
    EXPECT_FALSE(current()->window->isVisible());
    EXPECT_FALSE(handler(Infrared)->thresholdWindow()->isVisible());

    // Enabled again, the handler's chart comes back in a fresh editor.
    runListDialog(editor->toolsRow(), {true, false}, true);
    // The editor that was on screen before is not taken up again; the box returns from the chart
    // stored in the handler.
    EXPECT_NE(current(), left);
    EXPECT_EQ(boxNames(current()->chart), QStringList{QStringLiteral("Look")});
    EXPECT_TRUE(current()->window->isVisible());
}

TEST_F(EventEditorTest, TheListDialogShowsEveryHandlerInListOrderWithItsFlag)
{
    // Enabling just one handler makes the two rows differ, so flags read for the wrong row would
    // show.
    handler(Sonar)->SetEnabled(true);
    editor->toolsRow()->refill();
    bool seen = false;
    qor::testing::whenModalOpens<CEventHandlerListDlg>([&](CEventHandlerListDlg* dialog) {
        seen = true;
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Event list"));
        QTableWidget* list = dialog->list();
        ASSERT_EQ(list->rowCount(), 2);
        ASSERT_EQ(list->columnCount(), 1);
        EXPECT_EQ(list->columnWidth(0), 400);
        EXPECT_FALSE(list->horizontalHeader()->isVisible());
        EXPECT_TRUE(list->showGrid());
        EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
        const struct {
            QString name;
            int type;
            Qt::CheckState check;
        } rows[] = {{kInfrared, Infrared, Qt::Unchecked}, {kSonar, Sonar, Qt::Checked}};
        for (int row = 0; row < 2; ++row) {
            SCOPED_TRACE(row);
            const QTableWidgetItem* item = list->item(row, 0);
            EXPECT_EQ(item->text(), rows[row].name);
            EXPECT_EQ(item->data(Qt::UserRole).toInt(), rows[row].type);
            EXPECT_EQ(item->checkState(), rows[row].check);
        }
        // The keyboard marks a row too: the first row and the space bar.
        list->setFocus();
        list->setCurrentCell(0, 0);
        QTest::keyClick(list, Qt::Key_Space);
        EXPECT_EQ(list->item(0, 0)->checkState(), Qt::Checked);
        QTest::mouseClick(qobject_cast<QPushButton*>(qor::GetDlgItem(dialog, IDOK)), Qt::LeftButton);
    });
    QTest::mouseClick(editor->toolsRow()->addEventButton(), Qt::LeftButton);
    ASSERT_TRUE(seen);
    EXPECT_TRUE(handler(Infrared)->IsEnabled());
    EXPECT_EQ(selectorItems(), (QStringList{kInfrared, kSonar}));
    // The selection moves although sonar, selected before, is still enabled.
    EXPECT_EQ(editor->selectedHandler(), handler(Infrared)); // the first by name after OK
}

TEST_F(EventEditorTest, TheSelectorSortsNamesAsAReaderOfTheTextsLanguageDoes)
{
    // Chinese names sort by their reading: 红外 (hong) before 声纳 (sheng), though the code point
    // of 声 is the lower one.
    folder.useLanguage(qor::kLanguageChinese);
    FlowControlFarm chineseFarm;
    // The language is chosen before the editor is built, as the names and captions are expected in
    // it from the start.
    auto* chinese = new CEventEditorMainDialog(chineseFarm.factory());
    ASSERT_TRUE(chinese->Create(&host));
    // Sonar is put first, so a selector filled in image order would fail. Both charts are empty,
    // since the order alone matters here.
    const QByteArray image = eventImage({{Sonar, handlerRecord(thresholdRecord(30), {})},
                                         {Infrared, handlerRecord(thresholdRecord(40), {})}});
    chinese->SetData(image.constData(), int(image.size()));
    QComboBox* list = chinese->toolsRow()->selector();
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->itemText(0), QStringLiteral("红外事件"));
    EXPECT_EQ(list->itemText(1), QStringLiteral("声纳事件"));
    EXPECT_EQ(chinese->selectedHandler(), chinese->handlerOfType(Infrared));
    chinese->Release();
}

TEST_F(EventEditorTest, CancelInTheListDialogChangesNothing)
{
    handler(Sonar)->SetEnabled(true);
    editor->toolsRow()->refill();
    FakeFlow* before = current();
    const size_t made = farm.made.size();

    // Both marks are flipped before Cancel, so a dialog that applied marks as they were clicked
    // would be caught on either handler.
    runListDialog(editor->toolsRow(), {true, false}, false);
    EXPECT_FALSE(handler(Infrared)->IsEnabled());
    EXPECT_TRUE(handler(Sonar)->IsEnabled());
    EXPECT_EQ(selectorItems(), QStringList{kSonar});
    EXPECT_EQ(current(), before);
    // An equal count shows that no flow-chart editor was made and dropped on the way, which
    // comparing the current one alone might not tell.
    EXPECT_EQ(farm.made.size(), made);
}

TEST_F(EventEditorTest, ReloadWhileSelectedShowsTheNewChartAndWritesIt)
{
    handler(Sonar)->SetEnabled(true);
    editor->toolsRow()->refill();
    // An edit not yet stored in the handler. Loading must not write it back over the incoming
    // chart.
    current()->addBox(QStringLiteral("Stale"));
    FakeFlow* stale = current();

    const QByteArray fresh = chartWithBoxes({QStringLiteral("New")});
    setData(eventImage({{Sonar, handlerRecord(thresholdRecord(30), fresh)}}));
    EXPECT_TRUE(stale->released);
    EXPECT_EQ(editor->selectedHandler(), handler(Sonar));
    // Compared as bytes, so the loaded chart has to reach the new editor unchanged.
    EXPECT_EQ(current()->chart, fresh);
    EXPECT_EQ(distanceEdit(Sonar)->text(), QStringLiteral("30"));
    EXPECT_EQ(data(), eventImage({{Sonar, handlerRecord(thresholdRecord(30), fresh)}}));

    // An image that does not mention the selected handler keeps the chart on screen.
    current()->addBox(QStringLiteral("Edited"));
    setData(eventImage({}));
    EXPECT_EQ(boxNames(current()->chart), (QStringList{QStringLiteral("New"), QStringLiteral("Edited")}));
    // C = 0 keeps the handler's chart too.
    setData(eventImage({{Sonar, handlerRecord(thresholdRecord(40), {})}}));
    EXPECT_EQ(boxNames(current()->chart), (QStringList{QStringLiteral("New"), QStringLiteral("Edited")}));
    // The new distance is taken although the chart part is empty: the two parts of a record are
    // applied independently.
    EXPECT_EQ(distanceEdit(Sonar)->text(), QStringLiteral("40"));
}

TEST_F(EventEditorTest, SelectionPassesTheStoredViewHostAndSessionToEveryNewEditor)
{
    NiceMock<qor::testing::MockIQORRobot3dView> view;
    NiceMock<qor::testing::MockIFlowChartHost> flowHost;
    // Any distinct non-null address will do, because the tests only compare it. The address just
    // past view is one that no other object passed here uses.
    auto* session = reinterpret_cast<CIQORSocketSession*>(&view + 1); // never called
    editor->SetRobot3dView(&view);
    editor->SetHost(&flowHost);
    EXPECT_EQ(farm.last()->view, &view); // passed to the current editor too
    EXPECT_EQ(farm.last()->host, &flowHost);
    handler(Infrared)->SetEnabled(true);
    handler(Sonar)->SetEnabled(true);
    editor->toolsRow()->refill();
    // Set after the selection, unlike the view and the host, so the session has to reach the
    // editor on screen now and be kept for the next one.
    editor->SetRobotSession(session);
    EXPECT_EQ(current()->session, session);
    choose(kSonar);
    FakeFlow* made = current();
    // No SetData at the end, since sonar has no stored chart to show.
    EXPECT_EQ(made->calls,
              (QStringList{"Create", "SetMotionFolderKey", "SetRobot3dView", "SetHost", "SetRobotSession"}));
    // Each handler's chart has its own key for its motion boxes' pictures.
    EXPECT_EQ(made->motionFolderKey, "Event1");
    EXPECT_EQ(made->view, &view);
    EXPECT_EQ(made->host, &flowHost);
    EXPECT_EQ(made->session, session);
    editor->Relayout();
    EXPECT_EQ(made->calls.last(), QStringLiteral("Relayout"));
    choose(kInfrared);
    // Infrared's type number is 0. The key follows the handler and not the order in which the
    // editors were made.
    EXPECT_EQ(current()->motionFolderKey, "Event0");
}

TEST_F(EventEditorTest, LayoutPlacesToolsRowThresholdWindowAndFlowEditor)
{
    handler(Sonar)->SetEnabled(true);
    editor->toolsRow()->refill();
    const int t = editor->toolsRow()->height();
    QWidget* ui = handler(Sonar)->thresholdWindow();
    const int u = ui->height();
    // A gap of 2 lies between the tools row and the threshold window, which keeps its own height
    // and takes the full width.
    EXPECT_EQ(ui->geometry(), QRect(0, t + 2, 640, u));
    // A second gap of 2 gives the top edge t + 2 + u + 2, and 2 more stay free at the bottom. With
    // t = 30 and u = 50 the flow editor would start at 84 and be 480 - 84 - 2 = 394 high.
    EXPECT_EQ(current()->window->geometry(), QRect(0, t + u + 4, 640, 480 - (t + u + 4) - 2));

    editor->resize(800, 600);
    EXPECT_EQ(editor->toolsRow()->geometry(), QRect(0, 0, 800, t));
    EXPECT_EQ(current()->window->geometry(), QRect(0, t + u + 4, 800, 600 - (t + u + 4) - 2));

    // Hidden threshold window: the flow editor moves up under the tools row.
    QPushButton* showHide = editor->toolsRow()->showHideButton();
    // The caption names what the next click will do, not the present state.
    EXPECT_EQ(showHide->text(), QStringLiteral("Hide"));
    QTest::mouseClick(showHide, Qt::LeftButton);
    EXPECT_FALSE(editor->IsHandlerUIShown());
    EXPECT_EQ(showHide->text(), QStringLiteral("Show"));
    EXPECT_FALSE(ui->isVisible());
    // The hidden window gives up its height and one gap. With t = 30 the flow editor would start
    // at 32 and be 600 - 32 - 2 = 566 high.
    EXPECT_EQ(current()->window->geometry(), QRect(0, t + 2, 800, 600 - (t + 2) - 2));
    QTest::mouseClick(showHide, Qt::LeftButton);
    EXPECT_TRUE(editor->IsHandlerUIShown());
    EXPECT_EQ(showHide->text(), QStringLiteral("Hide"));
    EXPECT_TRUE(ui->isVisible());
    EXPECT_EQ(current()->window->geometry(), QRect(0, t + u + 4, 800, 600 - (t + u + 4) - 2));
}

TEST_F(EventEditorTest, ShowHideCaptionsFollowTheChosenLanguage)
{
    folder.useLanguage(qor::kLanguageChinese);
    auto* chinese = new CEventEditorMainDialog(farm.factory());
    ASSERT_TRUE(chinese->Create(&host));
    QPushButton* showHide = chinese->toolsRow()->showHideButton();
    EXPECT_EQ(showHide->text(), QStringLiteral("隐藏"));
    QTest::mouseClick(showHide, Qt::LeftButton);
    // No handler is enabled here, so the caption changes even when there is no threshold window to
    // hide.
    EXPECT_EQ(showHide->text(), QStringLiteral("显示"));
    EXPECT_EQ(QString::fromUtf16(chinese->handlerOfType(Sonar)->GetName()), QStringLiteral("声纳事件"));
    chinese->Release();
}

TEST_F(EventEditorTest, WithoutAFlowChartComponentTheHandlersKeepTheirCharts)
{
    // The fixture's editor is replaced, and TearDown releases whichever one the member points to
    // at the end.
    editor->Release();
    farm.failFactory = true;
    editor = new CEventEditorMainDialog(farm.factory());
    ASSERT_TRUE(editor->Create(&host));
    EXPECT_EQ(editor->GetFlowControl(), nullptr);
    const QByteArray chart = chartWithBoxes({QStringLiteral("Kept")});
    const QByteArray image = eventImage({{Infrared, handlerRecord(thresholdRecord(70), chart)}});
    setData(image);
    EXPECT_EQ(editor->selectedHandler(), handler(Infrared));
    editor->resize(300, 200);
    // With no flow-chart editor to ask, the chart must come from the handler, byte for byte as it
    // was loaded.
    EXPECT_EQ(data(), image);

    // A component whose window cannot be made is released at once.
    farm.failFactory = false;
    farm.failCreate = true;
    handler(Sonar)->SetEnabled(true);
    editor->toolsRow()->refill();
    choose(kSonar);
    EXPECT_EQ(editor->GetFlowControl(), nullptr);
    ASSERT_FALSE(farm.made.empty());
    EXPECT_TRUE(farm.last()->released);
    // Sonar was selected but had no flow-chart editor to take a chart from, so its chart length is
    // 0 and its record is 12 + 8 = 20 bytes. Infrared's chart is unharmed by the failed switch.
    EXPECT_EQ(data(), eventImage({{Infrared, handlerRecord(thresholdRecord(70), chart)},
                                  {Sonar, handlerRecord(thresholdRecord(1000), {})}}));
}
