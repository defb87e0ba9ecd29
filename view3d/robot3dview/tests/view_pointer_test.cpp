// The model in the 3D view under the X server's own pointer: a press where a part is drawn picks
// it, dragging turns its motor and the drag is reported every 200 ms of the clock until the
// release; the background and a part without a motor report nothing; the right button orbits,
// also during a drag; keys and the wheel zoom.
#include "view_pointer_fixture.h"

#include <QDir>

using namespace view3dtest;

namespace
{

using View3dPointer = PointerTest;

// How far b lies round the vertical from a, in degrees (positive: counter-clockwise seen from above).
double azimuthTurn(const aiVector3D& a, const aiVector3D& b)
{
    return (std::atan2(b.x, b.z) - std::atan2(a.x, a.z)) * 180.0 / 3.14159265358979323846;
}

TEST_F(View3dPointer, DraggingTheHeadTurnsItsMotorAndReportsEvery200msUntilTheRelease)
{
    open();
    qor::testing::ManualClock clock;
    QWidget* slider = qor::GetDlgItem(panel()->GetCWnd(), Panel::IDC_SLIDER);
    ASSERT_NE(slider, nullptr);
    EXPECT_FALSE(slider->isEnabled()) << "no motor chosen yet";
    const QPoint head = inWindow("Sphere022", {0.0f, 4.6f, 0.0f});
    ASSERT_TRUE(drawnAt(head));
    input.moveTo(onScreen(head));
    input.press(Button::Left);
    ASSERT_TRUE(pump([] { return fbxrender::Scene()->dragging(); }));
    EXPECT_EQ(picked(), "head2");
    EXPECT_EQ(nodeAngle(19), 120);

    // The head turns sideways, and motor 19 falls as the mouse goes right.
    input.moveTo(onScreen(head + QPoint(30, 0)));
    ASSERT_TRUE(pump([&] { return nodeAngle(19) == 90; })) << nodeAngle(19);
    EXPECT_EQ(nodeAngle(20), 120) << "the neck stays";
    flushPosted();
    EXPECT_TRUE(motorChanges().empty()) << "reported by the clock only";

    for (size_t step = 1; step <= 3; ++step) {
        clock.advance(199);
        flushPosted();
        EXPECT_EQ(motorChanges().size(), step - 1);
        clock.advance(1);
        flushPosted();
        ASSERT_EQ(motorChanges().size(), step);
        const Event e = motorChanges().back();
        EXPECT_EQ(std::make_tuple(e.motorId, e.angle, e.timeMs), std::make_tuple(19, 90, 200));
        EXPECT_EQ(e.thread, qApp->thread());
    }
    EXPECT_EQ(panelText(Panel::IDC_MOTOR_ID), QStringLiteral("19"));
    EXPECT_EQ(panelText(Panel::IDC_ANGLE), QStringLiteral("90"));
    EXPECT_TRUE(slider->isEnabled()) << "the drag chose the head's motor";
    EXPECT_EQ(angleOf(19), 90);

    input.release(Button::Left);
    ASSERT_TRUE(pump([] { return !fbxrender::Scene()->dragging(); }));
    clock.advance(1000);
    flushPosted();
    EXPECT_EQ(motorChanges().size(), 3u) << "nothing after the release";
    EXPECT_EQ(nodeAngle(19), 90) << "the head stays where it was left";
}

TEST_F(View3dPointer, APressPicksThePartUnderThePointerItself)
{
    open();
    // The ball on the antenna is small: a pick a row or twenty off would miss it.
    const QPoint ball = inWindow("Sphere023", {0.0f, 0.6f, 0.0f});
    ASSERT_TRUE(drawnAt(ball));
    ASSERT_FALSE(drawnAt(ball - QPoint(0, 21))) << "twenty rows above is the background";
    input.moveTo(onScreen(ball));
    input.press(Button::Left);
    ASSERT_TRUE(pump([] { return fbxrender::Scene()->dragging(); }));
    EXPECT_EQ(picked(), "head2") << "the antenna's mesh stands for the head two levels up";
    input.release(Button::Left);
    ASSERT_TRUE(pump([] { return !fbxrender::Scene()->dragging(); }));

    // The right forearm: a part of the first priority, turned with vertical movement.
    const QPoint forearm = inWindow("Object253", {0.0f, -2.3f, 0.0f});
    ASSERT_TRUE(drawnAt(forearm));
    input.moveTo(onScreen(forearm));
    input.press(Button::Left);
    ASSERT_TRUE(pump([] { return fbxrender::Scene()->dragging(); }));
    EXPECT_EQ(picked(), "right hand4");
    input.moveTo(onScreen(forearm + QPoint(0, -15))); // up: motor 4 rises
    ASSERT_TRUE(pump([&] { return nodeAngle(4) == 135; })) << nodeAngle(4);
    input.release(Button::Left);
    ASSERT_TRUE(pump([] { return !fbxrender::Scene()->dragging(); }));
}

TEST_F(View3dPointer, TheBackgroundAndAPartWithoutAMotorReportNothing)
{
    // Motor 19 turns a node the model does not have: the head is a part without a motor.
    editMotorTable(folder,
                   [](QByteArray& text) { text.replace("<Name>head2</Name>", "<Name>helmet</Name>"); });
    open();
    qor::testing::ManualClock clock;
    const aiVector3D headBefore = fbxrender::Scene()->LocalRotation(fbxrender::Scene()->FindNode("head2"));

    input.moveTo(onScreen(QPoint(5, 5)));
    input.press(Button::Left);
    input.release(Button::Left);
    settle();
    EXPECT_EQ(picked(), "");

    const QPoint head = inWindow("Sphere022", {0.0f, 4.6f, 0.0f});
    ASSERT_TRUE(drawnAt(head));
    input.moveTo(onScreen(head));
    input.press(Button::Left);
    ASSERT_TRUE(pump([] { return fbxrender::Scene()->dragging(); }));
    EXPECT_EQ(picked(), "head2");
    input.moveTo(onScreen(head + QPoint(30, 0)));
    clock.advance(1000);
    input.release(Button::Left);
    ASSERT_TRUE(pump([] { return !fbxrender::Scene()->dragging(); }));
    clock.advance(1000);
    flushPosted();
    EXPECT_TRUE(sink.calls().empty());
    EXPECT_EQ(fbxrender::Scene()->LocalRotation(fbxrender::Scene()->FindNode("head2")), headBefore);
}

TEST_F(View3dPointer, TheRightButtonOrbitsWhileThePartKeepsTurning)
{
    open();
    ModelScene* scene = fbxrender::Scene();
    const QPoint head = inWindow("Sphere022", {0.0f, 4.6f, 0.0f});
    ASSERT_TRUE(drawnAt(head));
    input.moveTo(onScreen(head));
    input.press(Button::Left);
    ASSERT_TRUE(pump([&] { return scene->dragging(); }));
    input.moveTo(onScreen(head + QPoint(10, 0)));
    ASSERT_TRUE(pump([&] { return nodeAngle(19) == 110; }));

    // Dragged (and shown green) while the left button holds the part.
    const QImage dragged = viewport();
    int green = 0;
    for (int y = 0; y < dragged.height(); ++y)
        for (int x = 0; x < dragged.width(); ++x) {
            const QColor c(dragged.pixel(x, y));
            green += c.green() > 100 && c.red() < 40 && c.blue() < 40;
        }
    EXPECT_GT(green, 500) << "the dragged part is drawn plain green";

    const SceneCamera atPress = scene->camera();
    input.press(Button::Right);
    ASSERT_TRUE(pump([&] { return scene->cameraMode() == ModelScene::CAMERA_ORBIT; }));
    input.moveTo(onScreen(head + QPoint(30, 0)));
    ASSERT_TRUE(pump([&] { return nodeAngle(19) == 90; }))
        << "the part follows the whole movement: " << nodeAngle(19);
    const SceneCamera orbited = scene->camera();
    EXPECT_NEAR(azimuthTurn(atPress.position - atPress.interest, orbited.position - orbited.interest), -20.0,
                1e-2);
    EXPECT_NEAR((orbited.position - orbited.interest).Length(),
                (atPress.position - atPress.interest).Length(), 1e-3);
    input.release(Button::Right);
    input.release(Button::Left);
    ASSERT_TRUE(pump([&] { return !scene->dragging() && scene->cameraMode() == ModelScene::CAMERA_NONE; }));
    EXPECT_EQ(scene->camera().position, orbited.position);

    // The picture: the head turned, the camera gone round the robot.
    const QImage picture = viewport();
    const QString dir = QStringLiteral(ROBOT3DVIEW_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    EXPECT_TRUE(picture.save(dir + QStringLiteral("/view-head-turned-orbited.png")));
    EXPECT_TRUE(dragged.save(dir + QStringLiteral("/view-head-dragged.png")));
}

// The rectangle of the picture where the model is drawn (everything but the background).
QRect modelRect(const QImage& picture)
{
    QRect r;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (QColor(picture.pixel(x, y)) != QColor(180, 180, 180)) r |= QRect(x, y, 1, 1);
    return r;
}

TEST_F(View3dPointer, OneWheelNotchOrKeyVisiblyZooms_NotchesWereInvisible)
{
    open();
    const QRect loaded = modelRect(viewport());
    ASSERT_GT(loaded.height(), 100);
    ASSERT_TRUE(QRect(1, 1, 638, 478).contains(loaded)) << "the whole model is in view";
    const QPoint middle = onScreen(QPoint(320, 240));
    input.moveTo(middle);

    // A notch away from the user: the model is drawn about 5 % larger, a few pixels on each side.
    input.wheel(true);
    ASSERT_TRUE(pump([&] { return zoomLimits().saturated; }));
    const QRect in = modelRect(viewport());
    EXPECT_NEAR(double(in.height()) / loaded.height(), 1.05, 0.015) << in.height() << " " << loaded.height();
    EXPECT_NEAR(double(in.width()) / loaded.width(), 1.05, 0.02) << in.width() << " " << loaded.width();

    // "-" and a notch towards the user: back, then smaller by as much.
    ASSERT_TRUE(input.typeCharacter('-'));
    ASSERT_TRUE(pump([&] { return zoomLimits().bounded == -1; }));
    input.wheel(false);
    ASSERT_TRUE(pump([&] { return zoomLimits().bounded == -2; }));
    const QRect out = modelRect(viewport());
    EXPECT_NEAR(double(loaded.height()) / out.height(), 1.05, 0.015)
        << out.height() << " " << loaded.height();
}

TEST_F(View3dPointer, KeysAndTheWheelZoomWithinTheLimits)
{
    open();
    ModelScene* scene = fbxrender::Scene();
    ASSERT_EQ(zoomLimits().steps, 32) << "the load's steps";
    ASSERT_FALSE(zoomLimits().saturated);
    auto extent = [&] { return std::tan(scene->camera().fovY * 3.14159265358979323846 / 360.0); };
    const double loaded = extent();
    // steps net steps in from the load: the extent shrinks by the step factor each.
    auto zoomedBy = [&](int steps) {
        return pump(
            [&] { return std::abs(loaded / extent() / std::pow(kZoomStepFactor, steps) - 1.0) < 1e-9; });
    };
    input.moveTo(onScreen(QPoint(320, 240))); // keys reach the window under the pointer

    // One step saturates the zoom, fifteen more follow, then no more.
    for (int i = 0; i < 15; ++i)
        ASSERT_TRUE(input.typeCharacter('+'));
    ASSERT_TRUE(input.typeCharacter('='));
    ASSERT_TRUE(zoomedBy(16)) << loaded / extent();
    EXPECT_TRUE(zoomLimits().saturated);
    ASSERT_TRUE(input.typeCharacter('+'));
    ASSERT_TRUE(input.typeCharacter('-'));
    ASSERT_TRUE(zoomedBy(15)) << "the seventeenth step in did nothing, one out did";
    input.wheel(true);
    ASSERT_TRUE(zoomedBy(16));
    input.wheel(true);
    input.wheel(false);
    ASSERT_TRUE(zoomedBy(15));
    ASSERT_TRUE(input.typeCharacter('_'));
    ASSERT_TRUE(zoomedBy(14));

    ASSERT_FALSE(scene->paused());
    ASSERT_TRUE(input.typeCharacter(' '));
    EXPECT_TRUE(pump([&] { return scene->paused(); }));
}

} // namespace
