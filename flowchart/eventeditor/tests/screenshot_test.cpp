// Under Xvfb with the xcb platform: the event editor with both handlers enabled, sonar selected
// with its threshold window and a chart with boxes in the flow-chart editor component, in Chinese
// and in English, written to build/screenshots/eventeditor/ for a person to look at.
#include "event_editor_fixture.h"

#include "flowchart/chartmodel/chart_model.h"

#include "common/testing/when_modal.h"
#include "flowchart/eventeditor/handler_list_dlg.h"

#include <QDir>
#include <QGuiApplication>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace qor::events;
using namespace qor::events::testing;
using namespace qor::flow;
using qor::records::kEntryTerminalId;
using qor::records::kExitTerminalId;

namespace
{

// Entry -> Wave hand -> Greeting -> exit.
QByteArray connectedChart()
{
    // No code here adds the entry and exit terminals: a new model already has them, and the
    // connections below use their fixed ids.
    ChartModel model;
    auto box = [&](int32_t type, const QString& name, int x, int y) {
        auto b = std::make_unique<qor::records::CBaseBlock>();
        b->type = type;
        b->setNameText(name);
        b->x = x;
        b->y = y;
        return model.addBox(std::move(b));
    };
    const int32_t wave = box(qor::records::Motion, QStringLiteral("Wave hand"), 160, 60);
    const int32_t greet = box(qor::records::FlowChart, QStringLiteral("Greeting"), 420, 60);
    // Finds the id of the node's first point of the wanted kind, or gives -1000 if it has none.
    // The node must already be on the active page, since the result of findNode is used directly,
    // so the boxes are added before any connection.
    auto point = [&](int32_t node, int type) {
        for (const auto& p : model.activePage()->findNode(node)->points())
            if (p.type == type) return p.id;
        return -1000;
    };
    // Each connection names the source node and its out point, then the target node and its in
    // point.
    model.connectPoints(0,
                        {kEntryTerminalId, point(kEntryTerminalId, kPointOut), wave, point(wave, kPointIn)});
    model.connectPoints(0, {wave, point(wave, kPointOut), greet, point(greet, kPointIn)});
    model.connectPoints(0,
                        {greet, point(greet, kPointOut), kExitTerminalId, point(kExitTerminalId, kPointIn)});
    return model.writeImage();
}

TEST(EventEditorScreenshot, BothHandlersWithSonarSelected)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs the xcb platform (run under Xvfb)";
    qor::testing::ProgramFolder folder;
    const QString dir = QStringLiteral(EVENT_SCREENSHOT_DIR);
    ASSERT_TRUE(QDir().mkpath(dir));
    const QByteArray chart = connectedChart();
    // Checks the chart before it is drawn, so a picture without boxes cannot come from bad input.
    // The terminals are not among the names.
    ASSERT_EQ(boxNames(chart), (QStringList{QStringLiteral("Wave hand"), QStringLiteral("Greeting")}));
    for (int language : {qor::kLanguageEnglish, qor::kLanguageChinese}) {
        SCOPED_TRACE(language);
        // The language is chosen before the editor is created, because its windows take their
        // texts as they are built.
        folder.useLanguage(language);
        QWidget host;
        host.resize(820, 420);
        auto* editor = new CEventEditorMainDialog(defaultFlowControlFactory());
        ASSERT_TRUE(editor->Create(&host));
        editor->setGeometry(host.rect());
        editor->show();
        const QByteArray image = eventImage({{Infrared, handlerRecord(thresholdRecord(1000), {})},
                                             {Sonar, handlerRecord(thresholdRecord(35), chart)}});
        editor->SetData(image.constData(), int(image.size()));
        QComboBox* selector = editor->toolsRow()->selector();
        ASSERT_EQ(selector->count(), 2);
        // The selector keeps the handler type as item data, so the row is looked up rather than
        // assumed.
        const int sonar = selector->findData(int(Sonar));
        selector->setCurrentIndex(sonar);
        // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the
        // test sends it itself to make the editor switch handlers.
        emit selector->activated(sonar);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        // Lets pending layout and paint events run, so that the checks and the picture see the
        // finished window.
        QApplication::processEvents();

        auto* handler = static_cast<CEventHandlerBase*>(editor->handlerOfType(Sonar));
        ASSERT_EQ(editor->selectedHandler(), handler);
        EXPECT_TRUE(handler->thresholdWindow()->isVisible());
        EXPECT_EQ(handler->thresholdWindow()->distanceEdit()->text(), QStringLiteral("35"));
        ASSERT_NE(editor->GetFlowControl(), nullptr);
        EXPECT_TRUE(editor->GetFlowControl()->GetCWnd()->isVisible());
        // Nothing of the rows is cut off at the right.
        for (QWidget* row :
             {static_cast<QWidget*>(editor->toolsRow()), static_cast<QWidget*>(handler->thresholdWindow())})
            for (QWidget* child : row->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (child->isVisible()) {
                    // The child's position is relative to its row, so comparing it with the host's
                    // width works for rows that start at the host's left edge.
                    EXPECT_LE(child->geometry().right(), host.width());
                }

        // Each language gets its own files, such as event_editor_sonar_chs.png, so the second pass
        // does not overwrite the first.
        const QString suffix = QLatin1String(language == qor::kLanguageChinese ? "chs" : "eng");
        ASSERT_TRUE(host.grab().save(QStringLiteral("%1/event_editor_sonar_%2.png").arg(dir, suffix)));

        // The handler list as "add event" opens it.
        bool grabbed = false;
        // Set up before the click, which blocks while the dialog is open. Rejecting the dialog
        // ends that wait and leaves the enabled handlers alone; the grabbed flag stays false if
        // the dialog never opened or its picture was not saved.
        qor::testing::whenModalOpens<CEventHandlerListDlg>([&](CEventHandlerListDlg* dialog) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
            grabbed = dialog->grab().save(QStringLiteral("%1/event_list_%2.png").arg(dir, suffix));
            EXPECT_EQ(dialog->list()->rowCount(), 2);
            dialog->reject();
        });
        editor->toolsRow()->addEventButton()->click();
        EXPECT_TRUE(grabbed);
        // Released inside the pass, while the host window that holds the editor still exists.
        editor->Release();
    }
}

} // namespace
