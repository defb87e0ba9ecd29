// The event editor as its hosts get it: through the shared library's one export, with the real
// flow-chart editor component and motion editor, driven as a user would.
#include "event_bytes.h"
#include "list_clicks.h"

#include "common/event_editor.h"
#include "common/flowchart.h"
#include "common/testing/exported_symbols.h"
#include "common/testing/fake_flowchart_host.h"
#include "common/testing/program_folder.h"
#include "common/testing/when_modal.h"
#include "flowchart/eventeditor/event_records.h"
#include "uibase/resources.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace qor::events;
using namespace qor::events::testing;

namespace
{

// A command box dropped at a point of the chart, as the instruction-box tree hands it over.
void dropBox(IQORFlowControl* control, const QString& name, QPoint where)
{
    // The box is put into a separate set of records only to be written out in the command box
    // format; the chart under test learns of it through Drop alone.
    qor::records::FlowChartRecords source;
    auto box = std::make_unique<qor::records::CBaseBlock>();
    box->setNameText(name);
    const int32_t node = source.addBox(0, std::move(box));
    const QByteArray commandBox = source.writeCommandBox(0, node);
    // Drop wants a screen position, while callers give a point inside the control's own window.
    // The window must therefore already be at its final place.
    const QPoint at = control->GetCWnd()->mapToGlobal(where);
    control->Drop(commandBox.constData(), int(commandBox.size()), &at, QStringLiteral("motion/dropped.abc"));
}

// GetData hands over an array that the caller must free with delete[]. The bytes are copied before
// that, and a control that gives no array yields an empty result.
QByteArray dataOf(IQORFlowControl* control)
{
    char* data = nullptr;
    int length = 0;
    control->GetData(&data, &length);
    QByteArray bytes = data ? QByteArray(data, length) : QByteArray();
    delete[] data;
    return bytes;
}

// Drives the editor through its interface only, finding child widgets by control ID because the
// library exports none of its classes. The host and the top window are members, so they are still
// alive when TearDown releases the editor.
class EventEditorLibrary : public qor::testing::UiTest
{
protected:
    void SetUp() override
    {
        top.resize(900, 600);
        ASSERT_TRUE(CreateEventEditor(&editor));
        ASSERT_TRUE(editor->Create(&top));
        editor->GetCWnd()->setGeometry(top.rect());
        editor->GetCWnd()->show();
        editor->SetHost(&host);
        // A child widget counts as visible only once its top window is shown, and the tests rely
        // on isVisible and on real mouse clicks, so the set-up waits until the window is on
        // screen.
        top.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&top));
    }
    void TearDown() override
    {
        // TearDown also runs when an assertion in SetUp failed, and the pointer may then still be
        // null.
        if (editor) editor->Release();
    }
    void setData(const QByteArray& image) { editor->SetData(image.constData(), int(image.size())); }
    QByteArray data()
    {
        char* bytes = nullptr;
        int length = 0;
        editor->GetData(&bytes, &length);
        QByteArray out(bytes, length);
        delete[] bytes;
        return out;
    }
    QComboBox* selector() const
    {
        // The cast gives null if the ID belongs to something other than a combo box, so a test
        // that checks for null also checks the kind of control.
        return qobject_cast<QComboBox*>(qor::GetDlgItem(editor->GetCWnd(), 10011));
    }
    // The distance edit the user sees.
    QLineEdit* shownDistance() const
    {
        // The threshold windows of both handlers use the same ID for their edit, so visibility
        // decides which one is meant. Null means that no distance is on screen, which the test of
        // the "Hide" button relies on.
        for (QLineEdit* edit : editor->GetCWnd()->findChildren<QLineEdit*>())
            if (qor::GetDlgCtrlID(edit) == 19002 && edit->isVisible()) return edit;
        return nullptr;
    }

    qor::testing::FakeFlowChartHost host;
    QWidget top;
    IQOREventEditor* editor = nullptr;
};

TEST_F(EventEditorLibrary, ExportsCreateEventEditorAndNothingElse)
{
    // The whole list is compared, so one additional exported symbol fails the test just as a
    // missing one does.
    EXPECT_EQ(
        qor::testing::exportedSymbols(folder.realProgramDir() + QStringLiteral("/libQOREventEditor.so")),
        QStringList{QStringLiteral("CreateEventEditor")});
}

TEST_F(EventEditorLibrary, SonarOnlyImageShowsItsChartInTheFlowChartEditor)
{
    // A new editor has no handler enabled and saves an image without entries.
    EXPECT_EQ(data(), eventImage({}));
    const QByteArray chart = chartWithBoxes({QStringLiteral("Turn")});
    const QByteArray image = eventImage({{Sonar, handlerRecord(thresholdRecord(250), chart)}});
    setData(image);
    ASSERT_NE(selector(), nullptr);
    ASSERT_EQ(selector()->count(), 1);
    EXPECT_EQ(selector()->itemText(0), QStringLiteral("Sonar event"));
    ASSERT_NE(shownDistance(), nullptr);
    EXPECT_EQ(shownDistance()->text(), QStringLiteral("250"));
    IQORFlowControl* flow = editor->GetFlowControl();
    ASSERT_NE(flow, nullptr);
    EXPECT_TRUE(flow->GetCWnd()->isVisible());
    // Comparing as hex keeps a failure message readable; the check is still byte for byte.
    EXPECT_EQ(dataOf(flow).toHex(), chart.toHex());
    EXPECT_EQ(data().toHex(), image.toHex());
}

TEST_F(EventEditorLibrary, ABoxDroppedOnTheInfraredChartSurvivesSwitchingToSonarAndBack)
{
    setData(
        eventImage({{Infrared, handlerRecord(thresholdRecord(80), chartWithBoxes({QStringLiteral("Look")}))},
                    {Sonar, handlerRecord(thresholdRecord(30), chartWithBoxes({QStringLiteral("Walk")}))}}));
    ASSERT_EQ(selector()->count(), 2);
    ASSERT_EQ(selector()->currentText(), QStringLiteral("Infrared event"));
    EXPECT_EQ(shownDistance()->text(), QStringLiteral("80"));

    IQORFlowControl* infrared = editor->GetFlowControl();
    // The drop changes only the chart on screen. Nothing is saved by hand before the switch, so
    // the box survives only if switching takes the chart back into the infrared handler.
    dropBox(infrared, QStringLiteral("Dropped"), QPoint(500, 300));
    ASSERT_EQ(boxNames(dataOf(infrared)), (QStringList{QStringLiteral("Look"), QStringLiteral("Dropped")}));

    selector()->setFocus();
    // A key press on the focused combo box selects the next row as a user would, including the
    // signal that setting the index from code does not send.
    QTest::keyClick(selector(), Qt::Key_Down);
    ASSERT_EQ(selector()->currentText(), QStringLiteral("Sonar event"));
    EXPECT_EQ(shownDistance()->text(), QStringLiteral("30"));
    // The control is asked for again after each switch, so the test does not depend on the
    // handlers sharing one control.
    EXPECT_EQ(boxNames(dataOf(editor->GetFlowControl())), QStringList{QStringLiteral("Walk")});

    QTest::keyClick(selector(), Qt::Key_Up);
    ASSERT_EQ(selector()->currentText(), QStringLiteral("Infrared event"));
    EXPECT_EQ(boxNames(dataOf(editor->GetFlowControl())),
              (QStringList{QStringLiteral("Look"), QStringLiteral("Dropped")}));

    // The saved image holds it too, and loads into another editor the same way.
    const QByteArray saved = data();
    IQOREventEditor* other = nullptr;
    ASSERT_TRUE(CreateEventEditor(&other));
    QWidget otherTop;
    ASSERT_TRUE(other->Create(&otherTop));
    other->SetData(saved.constData(), int(saved.size()));
    EXPECT_EQ(boxNames(dataOf(other->GetFlowControl())),
              (QStringList{QStringLiteral("Look"), QStringLiteral("Dropped")}));
    char* again = nullptr;
    int length = 0;
    other->GetData(&again, &length);
    EXPECT_EQ(QByteArray(again, length).toHex(), saved.toHex());
    delete[] again;
    // The fixture releases only its own editor. This one must go before otherTop, which leaves
    // scope at the end of the test.
    other->Release();
}

TEST_F(EventEditorLibrary, AUserEnablesSonarTypesItsDistanceDropsABoxHidesTheDistanceAndSaves)
{
    QWidget* window = editor->GetCWnd();
    // "Add event": the user ticks the sonar row and presses OK.
    bool listed = false;
    // The callback is set up before the click because the click does not return until the dialog
    // closes. A failed ASSERT inside it leaves only the lambda, so the listed flag tells the test
    // that the dialog really opened.
    qor::testing::whenModalOpens<QDialog>([&](QDialog* dialog) {
        listed = true;
        auto* list = dialog->findChild<QTableWidget*>();
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->rowCount(), 2);
        EXPECT_EQ(list->item(0, 0)->text(), QStringLiteral("Infrared event"));
        EXPECT_EQ(list->item(1, 0)->text(), QStringLiteral("Sonar event"));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, checkBoxCentre(list, 1));
        EXPECT_EQ(list->item(1, 0)->checkState(), Qt::Checked);
        QTest::mouseClick(qobject_cast<QPushButton*>(qor::GetDlgItem(dialog, IDOK)), Qt::LeftButton);
    });
    QTest::mouseClick(qobject_cast<QPushButton*>(qor::GetDlgItem(window, 10005)), Qt::LeftButton);
    ASSERT_TRUE(listed);
    ASSERT_EQ(selector()->count(), 1);
    EXPECT_EQ(selector()->currentText(), QStringLiteral("Sonar event"));
    QLineEdit* distance = shownDistance();
    ASSERT_NE(distance, nullptr);
    // A handler enabled for the first time shows the default distance of 1000.
    EXPECT_EQ(distance->text(), QStringLiteral("1000"));
    IQORFlowControl* flow = editor->GetFlowControl();
    ASSERT_NE(flow, nullptr);
    ASSERT_TRUE(flow->GetCWnd()->isVisible());
    EXPECT_GT(flow->GetCWnd()->y(), distance->parentWidget()->geometry().bottom());

    // The distance, typed over the default; a letter does not go in.
    QTest::mouseDClick(distance, Qt::LeftButton);
    // Selecting everything makes the keys replace the 1000 rather than add to it. The x is refused
    // and the keys around it still count, so "25x0" leaves 250.
    distance->selectAll();
    QTest::keyClicks(distance, QStringLiteral("25x0"));
    EXPECT_EQ(distance->text(), QStringLiteral("250"));
    dropBox(flow, QStringLiteral("Turn"), QPoint(400, 200));
    // Taken before the row is hidden, these bytes are what the saved image must contain later.
    const QByteArray chart = dataOf(flow);
    ASSERT_EQ(boxNames(chart), QStringList{QStringLiteral("Turn")});

    // "Hide": the distance row goes and the chart moves up under the tools row.
    auto* showHide = qobject_cast<QPushButton*>(qor::GetDlgItem(window, 10012));
    ASSERT_NE(showHide, nullptr);
    EXPECT_EQ(showHide->text(), QStringLiteral("Hide"));
    // Remembered before the click, because only the comparison with the old position shows that
    // the chart moved up.
    const int chartTop = flow->GetCWnd()->y();
    QTest::mouseClick(showHide, Qt::LeftButton);
    EXPECT_EQ(showHide->text(), QStringLiteral("Show"));
    EXPECT_EQ(shownDistance(), nullptr);
    EXPECT_LT(flow->GetCWnd()->y(), chartTop);

    // Saved: the sonar handler alone, with the typed distance and the chart on screen.
    const QByteArray saved = data();
    // Hiding the row does not drop its value: 250 is still written. Infrared was never ticked, so
    // it has no entry.
    EXPECT_EQ(saved.toHex(), eventImage({{Sonar, handlerRecord(thresholdRecord(250), chart)}}).toHex());

    // Opened in another editor it shows the same.
    IQOREventEditor* other = nullptr;
    ASSERT_TRUE(CreateEventEditor(&other));
    QWidget otherTop;
    otherTop.resize(900, 600);
    ASSERT_TRUE(other->Create(&otherTop));
    other->GetCWnd()->setGeometry(otherTop.rect());
    other->GetCWnd()->show();
    other->SetData(saved.constData(), int(saved.size()));
    // The window has to be shown before the search below, which accepts only a visible edit. The
    // distance appears although it was hidden at saving, as the image holds no such state.
    otherTop.show();
    auto* otherSelector = qobject_cast<QComboBox*>(qor::GetDlgItem(other->GetCWnd(), 10011));
    ASSERT_NE(otherSelector, nullptr);
    EXPECT_EQ(otherSelector->currentText(), QStringLiteral("Sonar event"));
    QLineEdit* otherDistance = nullptr;
    for (QLineEdit* edit : other->GetCWnd()->findChildren<QLineEdit*>())
        if (qor::GetDlgCtrlID(edit) == 19002 && edit->isVisible()) otherDistance = edit;
    ASSERT_NE(otherDistance, nullptr);
    EXPECT_EQ(otherDistance->text(), QStringLiteral("250"));
    EXPECT_EQ(boxNames(dataOf(other->GetFlowControl())), QStringList{QStringLiteral("Turn")});
    other->Release();
}

TEST_F(EventEditorLibrary, ReloadWhileSelectedShowsTheNewChart)
{
    setData(
        eventImage({{Sonar, handlerRecord(thresholdRecord(30), chartWithBoxes({QStringLiteral("Old")}))}}));
    const QByteArray fresh = chartWithBoxes({QStringLiteral("New"), QStringLiteral("Other")});
    const QByteArray image = eventImage({{Sonar, handlerRecord(thresholdRecord(45), fresh)}});
    // Sonar is selected and its old chart is on screen during this second load. If that chart were
    // stored back after the load it would overwrite the new one, so both the control and the saved
    // image are checked.
    setData(image);
    EXPECT_EQ(dataOf(editor->GetFlowControl()).toHex(), fresh.toHex());
    EXPECT_EQ(data().toHex(), image.toHex());
}

} // namespace
