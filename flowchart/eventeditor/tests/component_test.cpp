// The event editor over the flow-chart editor component's parts, whose motion editor factory seam
// gives each flow-chart editor a mock motion editor: the 3D view, the host and the session reach
// the motion editor of every flow-chart editor the event editor makes.
#include "event_editor_fixture.h"

#include "common/testing/fake_flowchart_host.h"
#include "common/testing/fake_robot3d_view.h"
#include "common/testing/fake_robot_session.h"
#include "flowchart/flowcontrol/chartview/flow_chart_dialog.h"

#include <QTest>

using namespace qor::events;
using namespace qor::events::testing;

namespace
{

struct MotionEditorSeen {
    std::unique_ptr<NiceMock<qor::testing::MockIQORMotionEditor>> mock =
        std::make_unique<NiceMock<qor::testing::MockIQORMotionEditor>>();
    QPointer<QWidget> window;
    IQORRobot3dView* view = nullptr;
    IFlowChartHost* host = nullptr;
    CIQORSocketSession* session = nullptr;
};

class EventEditorComponent : public qor::testing::UiTest
{
protected:
    void SetUp() override
    {
        qor::flow::setMotionEditorFactoryForTesting([this](IQORMotionEditor** out) {
            made.push_back(std::make_unique<MotionEditorSeen>());
            MotionEditorSeen* seen = made.back().get();
            auto& m = *seen->mock;
            ON_CALL(m, Create(_)).WillByDefault([seen](QWidget* parent) {
                seen->window = new QWidget(parent);
                return true;
            });
            ON_CALL(m, GetCWnd()).WillByDefault([seen] { return seen->window.data(); });
            ON_CALL(m, SetRobot3dView(_)).WillByDefault([seen](IQORRobot3dView* v) { seen->view = v; });
            ON_CALL(m, SetHost(_)).WillByDefault([seen](IFlowChartHost* h) { seen->host = h; });
            ON_CALL(m, SetRobotSession(_)).WillByDefault([seen](CIQORSocketSession* s) {
                seen->session = s;
            });
            *out = seen->mock.get();
            return true;
        });
        top.resize(900, 600);
    }
    void TearDown() override { qor::flow::setMotionEditorFactoryForTesting({}); }

    std::vector<std::unique_ptr<MotionEditorSeen>> made;
    QWidget top;
};

TEST_F(EventEditorComponent, ViewHostAndSessionReachTheMotionEditorOfEveryNewFlowChartEditor)
{
    qor::testing::FakeRobot3dView view;
    qor::testing::FakeFlowChartHost host;
    qor::testing::FakeRobotSession session;
    // The component of the parts linked here (the shared library's copy has its own seam).
    auto* editor = new CEventEditorMainDialog([](IQORFlowControl** out) { return CreateFlowControl(out); });
    ASSERT_TRUE(editor->Create(&top));
    editor->setGeometry(top.rect());
    editor->show();
    top.show();
    ASSERT_NE(editor->GetFlowControl(), nullptr);
    ASSERT_EQ(made.size(), 1u); // the first flow-chart editor's
    editor->SetRobot3dView(&view);
    editor->SetHost(&host);
    editor->SetRobotSession(&session);
    EXPECT_EQ(made[0]->view, &view);
    EXPECT_EQ(made[0]->host, &host);
    EXPECT_EQ(made[0]->session, &session);

    const QByteArray image =
        eventImage({{Infrared, handlerRecord(thresholdRecord(80), chartWithBoxes({QStringLiteral("Look")}))},
                    {Sonar, handlerRecord(thresholdRecord(30), chartWithBoxes({QStringLiteral("Walk")}))}});
    editor->SetData(image.constData(), int(image.size()));
    QComboBox* selector = editor->toolsRow()->selector();
    for (int index : {1, 0, 1}) {
        selector->setCurrentIndex(index);
        emit selector->activated(index);
    }
    ASSERT_EQ(made.size(), 5u); // one more for each selection
    for (size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(made[i]->view, &view);
        EXPECT_EQ(made[i]->host, &host);
        EXPECT_EQ(made[i]->session, &session);
    }
    editor->Release();
}

} // namespace
