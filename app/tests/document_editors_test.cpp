// The document in the program with the real editors in both tabs, driven as a user drives them:
// a chart with boxes and both event handlers, saved and opened in a new program.
#include "app/tests/document_fixture.h"

#include "robotaction/testing/real_editors.h"

#include <QComboBox>
#include <QPointer>

#include <functional>

using namespace qor::testing;

namespace
{

class DocumentWithEditors : public ProgramWithActionFixture
{
protected:
    QByteArray shipped(const QString& relative) const { return readFile(m_realProgramDir + "/" + relative); }
};

// A chart far larger than the window: a box near its start and one far to the right and below.
QByteArray wideChart()
{
    qor::records::FlowChartRecords chart;
    int32_t id = 1;
    for (QPoint at : {QPoint(60, 80), QPoint(2600, 1800)}) {
        auto box = std::make_unique<qor::records::CBaseBlock>();
        box->nodeId = id++;
        box->x = at.x();
        box->y = at.y();
        box->type = qor::records::Motion;
        box->setNameText(QStringLiteral("box %1").arg(box->nodeId));
        chart.addBox(0, std::move(box));
    }
    return chart.writeImage();
}

// The scene point at the top left of a tab's shown chart, as "x,y".
QString shownStart(qor::RobotActionHost* host, int tab)
{
    showTab(host, tab);
    QGraphicsView* view = shownCanvas(host, tab);
    if (!view) return QStringLiteral("no chart shown");
    const QPoint at = view->mapToScene(QPoint(0, 0)).toPoint();
    return QStringLiteral("%1,%2").arg(at.x()).arg(at.y());
}

TEST_F(DocumentWithEditors, ADocumentOpenedFromTheCommandLineShowsItsChartsFromTheStartAsTheMenusOpen)
{
    ASSERT_TRUE(QDir().mkpath(path("acts")));
    writeFile(
        path("acts/wide.qor"),
        qor::actiondoc::write(wideChart(), qor::testing::eventsWith({qor::events::Sonar}, wideChart())));
    const int chartTab = qor::RobotActionHost::ChartTab, eventsTab = qor::RobotActionHost::EventsTab;

    // Opened before the window first shows (and the handler's chart before its tab first shows).
    writeConfig("[Config]\nLanguage=2\n");
    ASSERT_TRUE(start({path("acts/wide.qor")}));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app->mainFrame()));
    EXPECT_EQ(shownStart(host(), chartTab), "0,0");
    EXPECT_EQ(shownStart(host(), eventsTab), "0,0");

    // The same document through File > Open in the shown window.
    showTab(host(), chartTab);
    fileDialogs.answer({path("acts/wide.qor")});
    app->OnFileOpen();
    EXPECT_EQ(shownStart(host(), chartTab), "0,0");
    EXPECT_EQ(shownStart(host(), eventsTab), "0,0");
}

TEST_F(DocumentWithEditors, AChartWithBoxesAndBothHandlersComesBackTheSameInANewProgram)
{
    ASSERT_TRUE(startProgram());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app->mainFrame()));
    ASSERT_NE(host()->chartEditor(), nullptr);
    ASSERT_NE(host()->eventEditor(), nullptr);
    const QByteArray wave = shipped("Layer/FlowLayer/basic/Wave.abc");
    const QByteArray greeting = shipped("Layer/FlowLayer/basic/Greeting.abc");
    ASSERT_FALSE(wave.isEmpty());
    ASSERT_FALSE(greeting.isEmpty());

    // Two boxes on the chart, both handlers on, a box in each handler's chart.
    const int chartTab = qor::RobotActionHost::ChartTab, eventsTab = qor::RobotActionHost::EventsTab;
    dropOnCanvas(host(), chartTab, wave, {150, 120}, "basic/Wave.abc");
    dropOnCanvas(host(), chartTab, greeting, {350, 220}, "basic/Greeting.abc");
    showTab(host(), eventsTab);
    ASSERT_NO_FATAL_FAILURE(enableAllHandlers(host()));
    selectHandler(host(), 0);
    dropOnCanvas(host(), eventsTab, wave, {160, 140}, "basic/Wave.abc");
    selectHandler(host(), 1);
    dropOnCanvas(host(), eventsTab, greeting, {160, 140}, "basic/Greeting.abc");
    ASSERT_EQ(action()->IsModified(), 1);

    const qor::actiondoc::Parts made = partsOf(action());
    EXPECT_EQ(boxNames(made.chart).size(), 2u);
    const auto handlersMade = handlersOf(made.events);
    ASSERT_EQ(handlersMade.size(), 2u);
    EXPECT_EQ(handlersMade.at(qor::events::Infrared).size(), 1u);
    EXPECT_EQ(handlersMade.at(qor::events::Sonar).size(), 1u);

    const QByteArray saved = actionBytes();
    ASSERT_TRUE(QDir().mkpath(path("acts")));
    fileDialogs.answer({path("acts/both.qor")});
    ASSERT_TRUE(app->OnFileSaveAs());
    EXPECT_EQ(readFile(path("acts/both.qor")), saved);
    EXPECT_EQ(action()->IsModified(), 0);
    closeProgram();

    ASSERT_TRUE(start({path("acts/both.qor")}));
    EXPECT_EQ(actionBytes().toHex(), saved.toHex());
    EXPECT_EQ(action()->IsModified(), 0);
    EXPECT_EQ(boxNames(partsOf(action()).chart), boxNames(made.chart));
    EXPECT_EQ(handlersOf(partsOf(action()).events), handlersMade);
    // Both handlers are offered in the events tab again.
    ASSERT_NE(handlerSelector(host()), nullptr);
    EXPECT_EQ(handlerSelector(host())->count(), 2);

    // Saved again under another name, and that file opened: the same bytes all along.
    fileDialogs.answer({path("acts/again.qor")});
    ASSERT_TRUE(app->OnFileSaveAs());
    EXPECT_EQ(readFile(path("acts/again.qor")).toHex(), saved.toHex());
    ASSERT_TRUE(app->OpenDocumentFile(path("acts/again.qor")));
    EXPECT_EQ(actionBytes().toHex(), saved.toHex());
    EXPECT_EQ(action()->IsModified(), 0);
}

// What the user did in the editors goes with New and Open: the old editors end and the new ones
// start with the motion editor closed.
TEST_F(DocumentWithEditors, NewAndOpenAfterTheUserOpenedAMotionBoxGiveFreshEditors)
{
    ASSERT_TRUE(startProgram());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app->mainFrame()));
    writeFile(path("acts/walk.qor"), qor::actiondoc::write(walkChart(), qor::actiondoc::emptyEventsImage()));
    const std::pair<const char*, std::function<bool()>> commands[] = {
        {"New", [&] { return app->OnFileNew(); }},
        {"Open", [&] { return app->OpenDocumentFile(path("acts/walk.qor")); }},
    };
    for (const auto& [what, command] : commands) {
        ASSERT_TRUE(app->OpenDocumentFile(path("acts/walk.qor"))) << what;
        showTab(host(), qor::RobotActionHost::ChartTab);
        doubleClickBox(shownCanvas(host(), qor::RobotActionHost::ChartTab),
                       boxOf(partsOf(action()).chart, 7));
        ASSERT_TRUE(host()->chartCallback().IsMotionEditorActive()) << what;
        const QPointer<QWidget> editorWindow = host()->chartEditor()->GetCWnd();
        if (action()->IsModified()) boxes.expect(IDNO);
        ASSERT_TRUE(command()) << what;
        EXPECT_TRUE(editorWindow.isNull()) << what;
        EXPECT_FALSE(host()->chartCallback().IsMotionEditorActive()) << what;
        EXPECT_EQ(action()->IsModified(), 0) << what;
    }
    EXPECT_EQ(boxNames(partsOf(action()).chart), boxNames(walkChart()));
}

} // namespace
