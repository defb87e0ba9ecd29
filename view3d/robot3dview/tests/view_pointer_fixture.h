// The 3D view driven with the X server's synthetic pointer and keys (XTest), as a user drives
// it: presses on the renderer's own window where the model draws a part, drags, orbits, zooms.
// The tests run with the "x11-pointer" lock; the clock is stepped for the drag report.
#pragma once

#include "common/testing/manual_clock.h"
#include "common/testing/x11_input.h"
#include "view_fixture.h"

#include <QColor>

#include <cmath>
#include <functional>

// GL and X headers after every Qt header.
#include <GL/glu.h>

namespace view3dtest
{

class PointerTest : public ViewTest
{
protected:
    using Button = qor::testing::X11Input;

    void SetUp() override
    {
        ViewTest::SetUp();
        if (IsSkipped()) return;
        std::string why;
        if (!input.usable(&why)) GTEST_SKIP() << why;
    }

    // The view at 640 x 480, shown, the model loaded and drawn at that size.
    void open()
    {
        create(QSize(640, 480));
        ASSERT_TRUE(dialog->renderer().adopted());
        host.activateWindow();
        waitLoaded();
        ASSERT_TRUE(
            pump([] { return fbxrender::Scene()->width() == 640 && fbxrender::Scene()->height() == 480; }));
    }

    // Runs freeglut's event loop (where the renderer reads its input) and this thread's
    // messages until ready.
    static bool pump(const std::function<bool()>& ready)
    {
        return QTest::qWaitFor(
            [&] {
                RendererHost::PumpEvents();
                return ready();
            },
            20000);
    }

    // Where a point of the model (in the frame of a mesh node) is drawn in the renderer's window,
    // projected with the camera of a frame drawn now.
    QPoint inWindow(const char* meshNode, const aiVector3D& local)
    {
        ModelScene* scene = fbxrender::Scene();
        const aiNode* node = scene->FindNode(meshNode);
        EXPECT_NE(node, nullptr) << meshNode;
        if (!node) return {};
        const aiVector3D p = scene->GlobalTransform(node) * local;
        shown = viewport(); // leaves the camera's matrices set
        GLdouble modelView[16], projection[16];
        GLint vp[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        glGetIntegerv(GL_VIEWPORT, vp);
        GLdouble x = 0, y = 0, z = 0;
        gluProject(p.x, p.y, p.z, modelView, projection, vp, &x, &y, &z);
        return QPoint(int(std::floor(x)), vp[3] - 1 - int(std::floor(y)));
    }
    QPoint onScreen(QPoint inWindow) const { return dialog->renderer().container()->mapToGlobal(inWindow); }
    // Whether the last frame drawn shows the model at a point of the window.
    bool drawnAt(QPoint p) const
    {
        return shown.rect().contains(p) && QColor(shown.pixel(p)) != QColor(180, 180, 180);
    }

    std::string picked() const
    {
        const aiNode* n = fbxrender::Scene()->pickedNode();
        return n ? n->mName.C_Str() : "";
    }
    // The motor's servo angle as the model node shows it, rounded.
    int nodeAngle(int id) { return int(std::lround(nodeServoAngle(motors[size_t(id - 1)]))); }
    const PanelMotor& motor(int id) const { return motors[size_t(id - 1)]; }
    std::vector<Event> motorChanges() const { return sink.callsOf(Event::MotorAngleChanged); }

    // The renderer has read every event sent so far: a right press that follows them has
    // turned the camera mode to orbit (and a release back).
    void settle()
    {
        input.press(Button::Right);
        ASSERT_TRUE(pump([] { return fbxrender::Scene()->cameraMode() == ModelScene::CAMERA_ORBIT; }));
        input.release(Button::Right);
        ASSERT_TRUE(pump([] { return fbxrender::Scene()->cameraMode() == ModelScene::CAMERA_NONE; }));
    }

    qor::testing::X11Input input;
    QImage shown;
};

} // namespace view3dtest
