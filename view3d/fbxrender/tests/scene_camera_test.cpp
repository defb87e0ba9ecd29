// Camera arithmetic: the zoom rule, the pan, axis and unit conversion, Euler angles.
#include "view3d/fbxrender/scene_camera.h"

#include <assimp/scene.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{

// Checks the components one by one against an absolute tolerance, because rotated vectors carry
// float rounding errors.
void expectNear(const aiVector3D& a, const aiVector3D& b, float eps = 1e-4f)
{
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

} // namespace

// The visible extent of a field of view: the model's size on screen goes with its inverse.
double extent(double fovDegrees)
{
    // Dividing by 360 instead of 180 halves the angle while turning degrees into radians: 90
    // degrees gives tan 45 = 1.
    return std::tan(fovDegrees * 3.14159265358979323846 / 360.0);
}

TEST(SceneCamera, EachStepZoomsTheViewByFivePerCent_StepsWereInvisible)
{
    // The step count is shared state outside the camera, so it is reset first; otherwise steps
    // from an earlier test would count here.
    zoomLimits() = {};
    SceneCamera c = ProducerPerspective();
    const double x = extent(c.fovX), y = extent(c.fovY);
    ZoomCamera(c, 10);
    EXPECT_NEAR(x / extent(c.fovX), 1.05, 1e-9) << "one step in shows the model 5 % larger";
    EXPECT_NEAR(y / extent(c.fovY), 1.05, 1e-9);
    ZoomCamera(c, -10);
    EXPECT_NEAR(extent(c.fovY), y, 1e-9) << "and one out takes it back";
    for (int i = 0; i < 10; ++i)
        ZoomCamera(c, -10);
    // One step in and one out cancelled, so these ten count from the start. The ratio is turned
    // over because zooming out widens the extent, here by about 1.63.
    EXPECT_NEAR(extent(c.fovX) / x, std::pow(1.05, 10), 1e-9);
    EXPECT_NEAR(extent(c.fovY) / y, std::pow(1.05, 10), 1e-9);
}

TEST(SceneCamera, AfterThirtyThreeStepsInOnlyFifteenMore)
{
    zoomLimits() = {};
    SceneCamera c = ProducerPerspective();
    for (int i = 0; i < 33; ++i)
        ZoomCamera(c, 10);
    EXPECT_TRUE(zoomLimits().saturated);
    const double saturatedAt = extent(c.fovY);
    for (int i = 0; i < 40; ++i)
        ZoomCamera(c, 10);
    EXPECT_NEAR(saturatedAt / extent(c.fovY), std::pow(1.05, 15), 1e-9);
    ZoomCamera(c, -10);
    EXPECT_NEAR(saturatedAt / extent(c.fovY), std::pow(1.05, 14), 1e-9);
    EXPECT_EQ(TakeZoomStep(-10), -1);
    // The count stood at 14 after the zoom out and 13 after the first TakeZoomStep; 28 more bring
    // it to -15, the outer limit.
    for (int i = 0; i < 28; ++i)
        TakeZoomStep(-10);
    EXPECT_EQ(TakeZoomStep(-10), 0) << "15 net steps out of the saturation point, no more";
    EXPECT_EQ(TakeZoomStep(10), 1);
}

TEST(SceneCamera, FieldOfViewStaysInRange)
{
    zoomLimits() = {};
    SceneCamera c = ProducerPerspective();
    // One step in would give about 0.26 / 1.05 = 0.248, so the lower limit of 0.25 takes over.
    c.fovX = c.fovY = 0.26;
    ZoomCamera(c, 10);
    EXPECT_DOUBLE_EQ(c.fovY, 0.25);
    c.fovX = c.fovY = 178.99;
    ZoomCamera(c, -10);
    EXPECT_DOUBLE_EQ(c.fovX, 179.0);
    SceneCamera o = c;
    o.orthographic = true;
    ZoomCamera(o, 10);
    // An orthographic camera zooms through this shared factor: one step in leaves 178 * 0.8 =
    // 142.4.
    EXPECT_DOUBLE_EQ(zoomLimits().orthoFactor, 178.0 * 0.8);
}

TEST(SceneCamera, PanMovesCameraAndInterestTogether)
{
    SceneCamera c;
    c.position = aiVector3D(0, 0, 100);
    c.interest = aiVector3D(0, 0, 0);
    PanCamera(c, 0, -15); // an unrolled camera flips the shift: up by 15
    expectNear(c.position, aiVector3D(0, 15, 100));
    expectNear(c.interest, aiVector3D(0, 15, 0));
    // With this roll the horizontal shift keeps its sign, and the pan is not turned by the roll: x
    // goes from 0 to 10 while y stays 15.
    c.roll = 90;
    PanCamera(c, 10, 0);
    expectNear(c.interest, aiVector3D(10, 15, 0));
}

TEST(SceneCamera, ZUpMetresBecomeYUpCentimetres)
{
    std::unique_ptr<aiMetadata> meta(aiMetadata::Alloc(7));
    // Axis numbers are 0 for X, 1 for Y and 2 for Z, so this scene has Z up and -Y to the front.
    meta->Set(0, "UpAxis", int32_t(2));
    meta->Set(1, "UpAxisSign", int32_t(1));
    meta->Set(2, "FrontAxis", int32_t(1));
    meta->Set(3, "FrontAxisSign", int32_t(-1));
    meta->Set(4, "CoordAxis", int32_t(0));
    meta->Set(5, "CoordAxisSign", int32_t(1));
    meta->Set(6, "UnitScaleFactor", 100.0);
    const aiMatrix4x4 m = AxisAndUnitConversion(meta.get());
    expectNear(m * aiVector3D(0, 0, 1), aiVector3D(0, 100, 0));  // up
    expectNear(m * aiVector3D(0, -1, 0), aiVector3D(0, 0, 100)); // front
    expectNear(m * aiVector3D(1, 0, 0), aiVector3D(100, 0, 0));
    EXPECT_TRUE(AxisAndUnitConversion(nullptr).IsIdentity());
}

TEST(SceneCamera, EulerAnglesRoundTrip)
{
    const aiVector3D cases[] = {{0, 0, 0},    {30, 0, 0},    {0, -45, 0},
                                {10, 20, 30}, {-120, 10, 5}, {170, -30, 60}};
    for (const aiVector3D& e : cases) {
        const aiMatrix4x4 m = ComposeTrs(aiVector3D(1, 2, 3), e, aiVector3D(2, 2, 2));
        // Matrices are compared, not angles, since different angle triples can describe one
        // rotation. The scale of 2 checks that it does not disturb the extracted angles.
        const aiMatrix4x4 back = ComposeTrs(aiVector3D(1, 2, 3), EulerXyzDegrees(m), aiVector3D(2, 2, 2));
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                EXPECT_NEAR(m[r][c], back[r][c], 1e-4) << e.x << "," << e.y << "," << e.z;
    }
    // X turns first: a point on Y turned 90 about X lands on Z, then 90 about Z keeps it there.
    const aiMatrix4x4 m = ComposeTrs(aiVector3D(), aiVector3D(90, 0, 90), aiVector3D(1, 1, 1));
    // The opposite order would give (-1, 0, 0): the turn about Z takes the point to -X, which a
    // turn about X leaves alone.
    expectNear(m * aiVector3D(0, 1, 0), aiVector3D(0, 0, 1));
}
