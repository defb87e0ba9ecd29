// The 3D view with the renderer under Xvfb (xcb): a test's own program folder with the model, a
// window of the test that holds the view, a recording sink, and the renderer's nodes to look at.
#pragma once

#include "common/testing/program_folder.h"
#include "common/testing/recording_robot3d_view_events.h"
#include "view3d/fbxrender/fbxrender.h"
#include "view3d/fbxrender/glut_window.h"
#include "view3d/fbxrender/renderer_internal.h"
#include "view3d/fbxrender/tests/gl_test_support.h"
#include "view3d/robot3dview/motor_item_dialog.h"
#include "view3d/robot3dview/robot3d_view_dialog.h"
#include "view3d/robot3dview/robot_view_control_impl.h"
#include "platform/message.h"
#include "view_test_support.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>

#include <assimp/scene.h>

#include <cmath>
#include <memory>

namespace view3dtest
{

using Event = qor::testing::Robot3dViewEventCall;
using Panel = CQORRobotViewControlImpl;

class ViewTest : public qor::testing::UiTest
{
protected:
    void SetUp() override
    {
        std::string why;
        if (!fbxrender::DisplayUsable(&why)) GTEST_SKIP() << "no usable display: " << why;
        copyRobotModel(folder);
        motors = generatedMotors(folder);
    }
    void TearDown() override
    {
        if (view) view->Release();
    }

    // Makes the view in the test's window with the view at size; shown when show is set.
    void create(QSize size = QSize(400, 300), bool show = true)
    {
        ASSERT_TRUE(CreateQORRobot3dView(&view));
        dialog = static_cast<CQORRobot3dViewDialog*>(view);
        ASSERT_TRUE(view->Create(&host, &sink));
        if (dialog->renderer().adopted()) gltest::pinOpenGlDriver();
        view->GetCWnd()->setGeometry(QRect(QPoint(0, 0), size));
        host.resize(size);
        if (show) showHost();
    }
    void showHost()
    {
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }
    // The model loaded and the panel reset: the pump posts WM_MSG_MODEL_LOADED as it sees the
    // model loaded, so it has been handled once a message posted afterwards arrives.
    void waitLoaded()
    {
        ASSERT_TRUE(QTest::qWaitFor([] { return GetFileLoadStatus(); }, 30000)) << "the model never loaded";
        flushPosted();
    }
    // Returns once every message posted to this thread so far has been handled (posts to one
    // thread keep their order across its windows).
    static void flushPosted()
    {
        qor::MessageWindow marker;
        bool arrived = false;
        marker.on(WM_USER, [&](WPARAM, LPARAM) {
            arrived = true;
            return LRESULT(0);
        });
        ASSERT_TRUE(qor::PostMessage(marker.hwnd(), WM_USER, 0, 0));
        ASSERT_TRUE(QTest::qWaitFor([&] { return arrived; }, 20000));
    }
    Panel* panel() { return static_cast<Panel*>(dialog->panel()); }
    int angleOf(int id)
    {
        for (const CQORRobotMotorItemDialog* m : panel()->motors())
            if (m->id() == id) return m->currentAngle();
        return -1;
    }
    QString panelText(int id)
    {
        return qobject_cast<QLineEdit*>(qor::GetDlgItem(panel()->GetCWnd(), id))->text();
    }

    // The servo angle a motor's model node shows (its rotation less the offset).
    double nodeServoAngle(const PanelMotor& m)
    {
        aiNode* node = fbxrender::Scene()->FindNode(m.modelName);
        if (!node) return -1000;
        const aiVector3D r = fbxrender::Scene()->LocalRotation(node);
        const int code = m.axisCode();
        return (code < 0 ? -1.0 : 1.0) * r[unsigned(std::abs(code) - 1)] - m.offset;
    }
    // Waits until every motor node shows the servo angle of pairs (motors absent keep theirs).
    bool waitForNodes(const std::vector<std::pair<int, int>>& pairs)
    {
        return QTest::qWaitFor(
            [&] {
                for (auto [id, angle] : pairs)
                    if (std::abs(nodeServoAngle(motors[size_t(id - 1)]) - angle) > 1e-3) return false;
                return true;
            },
            20000);
    }
    // What the view shows, from the renderer's own pixels (rows come from the bottom up).
    QImage viewport()
    {
        int w = 0, h = 0;
        std::unique_ptr<unsigned char[]> px(view->GetViewportPixels(&w, &h));
        if (!px) return {};
        return QImage(px.get(), w, h, w * 4, QImage::Format_RGBA8888).mirrored().copy();
    }

    QWidget host;
    qor::testing::RecordingRobot3dViewEvents sink;
    IQORRobot3dView* view = nullptr;
    CQORRobot3dViewDialog* dialog = nullptr;
    std::vector<PanelMotor> motors;
};

} // namespace view3dtest
