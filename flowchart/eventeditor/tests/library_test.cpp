// The event editor as its hosts get it: through the shared library's one export, with the real
// flow-chart editor component and motion editor, driven as a user would.
#include "event_bytes.h"

#include "common/event_editor.h"
#include "common/flowchart.h"
#include "common/testing/fake_flowchart_host.h"
#include "common/testing/program_folder.h"
#include "flowchart/eventeditor/event_records.h"
#include "platform/uibase/resources.h"

#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

using namespace qor::events;
using namespace qor::events::testing;

namespace
{

QByteArray dataOf(IQORFlowControl* control)
{
    char* data = nullptr;
    int length = 0;
    control->GetData(&data, &length);
    QByteArray bytes = data ? QByteArray(data, length) : QByteArray();
    delete[] data;
    return bytes;
}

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
        top.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&top));
    }
    void TearDown() override
    {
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
        return qobject_cast<QComboBox*>(qor::GetDlgItem(editor->GetCWnd(), 10011));
    }
    // The distance edit the user sees.
    QLineEdit* shownDistance() const
    {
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
    QProcess nm;
    nm.start(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"),
                                    folder.realProgramDir() + QStringLiteral("/libQOREventEditor.so")});
    ASSERT_TRUE(nm.waitForFinished(30000));
    ASSERT_EQ(nm.exitCode(), 0) << nm.readAllStandardError().toStdString();
    QStringList names;
    for (const QByteArray& line : nm.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() == 3) names << QString::fromLatin1(fields[2]);
    }
    EXPECT_EQ(names, QStringList{QStringLiteral("CreateEventEditor")});
}

TEST_F(EventEditorLibrary, SonarOnlyImageShowsItsChartInTheFlowChartEditor)
{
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

    // A command box template dropped on the chart, as the instruction-box tree hands it over.
    qor::records::FlowChartRecords source;
    auto box = std::make_unique<qor::records::CBaseBlock>();
    box->setNameText(QStringLiteral("Dropped"));
    const int32_t node = source.addBox(0, std::move(box));
    const QByteArray commandBox = source.writeCommandBox(0, node);
    IQORFlowControl* infrared = editor->GetFlowControl();
    const QPoint at = infrared->GetCWnd()->mapToGlobal(QPoint(500, 300));
    infrared->Drop(commandBox.constData(), int(commandBox.size()), &at, QStringLiteral("motion/dropped.abc"));
    ASSERT_EQ(boxNames(dataOf(infrared)), (QStringList{QStringLiteral("Look"), QStringLiteral("Dropped")}));

    selector()->setFocus();
    QTest::keyClick(selector(), Qt::Key_Down);
    ASSERT_EQ(selector()->currentText(), QStringLiteral("Sonar event"));
    EXPECT_EQ(shownDistance()->text(), QStringLiteral("30"));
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
    other->Release();
}

TEST_F(EventEditorLibrary, ReloadWhileSelectedShowsTheNewChart)
{
    setData(
        eventImage({{Sonar, handlerRecord(thresholdRecord(30), chartWithBoxes({QStringLiteral("Old")}))}}));
    const QByteArray fresh = chartWithBoxes({QStringLiteral("New"), QStringLiteral("Other")});
    const QByteArray image = eventImage({{Sonar, handlerRecord(thresholdRecord(45), fresh)}});
    setData(image);
    EXPECT_EQ(dataOf(editor->GetFlowControl()).toHex(), fresh.toHex());
    EXPECT_EQ(data().toHex(), image.toHex());
}

} // namespace
