// The document in the program with the real editors in both tabs, driven as a user drives them:
// a chart with boxes and both event handlers, saved and opened in a new program.
#include "app/tests/document_fixture.h"

#include "platform/robotaction/testing/real_editors.h"

#include <QComboBox>

using namespace qor::testing;

namespace
{

class DocumentWithEditors : public ProgramWithActionFixture
{
protected:
    QByteArray shipped(const QString& relative) const { return readFile(m_realProgramDir + "/" + relative); }
};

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
}

} // namespace
