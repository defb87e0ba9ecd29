// The rules of picking, dragging and orbiting without OpenGL: which meshes stand for which part,
// which part wins, how a drag turns a motor and where it stops, and the orbit.
#include "view3d/fbxrender/scene_camera.h"
#include "view3d/fbxrender/scene_input.h"

#include <assimp/types.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace fbxrender;

namespace
{

ModelScene::PickMotor motor(int id, const char* name, int axisCode, float offset, float current)
{
    ModelScene::PickMotor m;
    m.id = id;
    m.name = name;
    m.axisCode = axisCode;
    m.offset = offset;
    m.current = m.target = current;
    return m;
}

TEST(SceneInput, DragTurnsTheMotorsOfThePickedPart)
{
    const std::vector<ModelScene::PickMotor> copy = {
        motor(19, "head2", 2, 0.0f, 120.0f),       // sideways, falls
        motor(4, "right hand4", -1, 0.0f, 120.0f), // vertical, rises
        motor(1, "right hand1", -1, 0.0f, 120.0f), // vertical, falls
        motor(14, "left leg1", 3, 0.0f, 120.0f),   // sideways, rises
        motor(9, "right leg1", -3, -120.0f, 0.0f), // sideways, falls, with an offset
        motor(6, "left hand2", 3, 0.0f, 120.7f),   // a fraction: the integer part counts
    };
    struct Case {
        const char* part;
        int dx, dy;
        std::vector<DragTurn> turns;
    };
    const Case cases[] = {
        {"head2", 30, 0, {{2, 90, "head2", 19, 90}}},
        {"head2", -30, 0, {{2, 150, "head2", 19, 150}}},
        {"head2", 0, 30, {}}, // a sideways part ignores vertical movement
        {"right hand4", 0, 25, {{-1, 145, "right hand4", 4, 145}}},
        {"right hand4", 40, 0, {}},
        {"right hand1", 0, 25, {{-1, 95, "right hand1", 1, 95}}},
        {"left leg1", 10, 0, {{3, 130, "left leg1", 14, 130}}},
        {"right leg1", 30, 0, {{-3, -30, "right leg1", 9, 90}}},
        {"left hand2", 10, 0, {{3, 130, "left hand2", 6, 130}}},
        // The angle must stay strictly inside (offset, offset + 240).
        {"head2", -120, 0, {}},
        {"head2", -119, 0, {{2, 239, "head2", 19, 239}}},
        {"head2", 120, 0, {}},
        {"head2", 119, 0, {{2, 1, "head2", 19, 1}}},
        {"right leg1", 120, 0, {}},
        {"right leg1", -119, 0, {{-3, 119, "right leg1", 9, 239}}},
        // A part without a motor turns nothing.
        {"torso", 30, 30, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DragRotation(c.part, c.dx, c.dy, copy), c.turns) << c.part << " " << c.dx << "," << c.dy;
}

TEST(SceneInput, EveryMotorOfThePartNameTurns)
{
    const std::vector<ModelScene::PickMotor> copy = {motor(19, "head2", 2, 0.0f, 120.0f),
                                                     motor(21, "head2", 1, -10.0f, 50.0f)};
    const std::vector<DragTurn> expected = {{2, 90, "head2", 19, 90}, {1, 80, "head2", 21, 90}};
    EXPECT_EQ(DragRotation("head2", 30, 0, copy), expected);
}

TEST(SceneInput, TheHighestPriorityCandidateWins)
{
    struct Case {
        std::vector<std::string> candidates;
        size_t picked;
    };
    const Case cases[] = {
        {{"left leg3", "right hand4"}, 1},
        {{"Object x"}, 0},
        {{"Object x", "Object y"}, 0},
        {{"right leg1", "left hand2"}, 1}, // the second group before any other part
        {{"left leg3", "right leg3"}, 0},
        {{"head2", "right hand4"}, 0}, // within a group, the first one hit
        {{"torso", "right hand2", "left hand1"}, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChoosePick(c.candidates), c.picked) << c.candidates.front();
}

TEST(SceneInput, MeshNamesSayWhichNodeIsThePart)
{
    EXPECT_EQ(MeshPickLevel("Object253"), PickLevel::Parent);
    EXPECT_EQ(MeshPickLevel("Obj_000085"), PickLevel::Parent);
    EXPECT_EQ(MeshPickLevel("Sphere022"), PickLevel::Parent);
    EXPECT_EQ(MeshPickLevel("Box049"), PickLevel::Grandparent);
    EXPECT_EQ(MeshPickLevel("Sphere023"), PickLevel::Grandparent);
    EXPECT_EQ(MeshPickLevel("brep_2_598"), PickLevel::Grandparent);
    EXPECT_EQ(MeshPickLevel("object253"), PickLevel::None) << "names are exact";
    EXPECT_EQ(MeshPickLevel("chest_shell"), PickLevel::None);
    EXPECT_EQ(MeshPickLevel(""), PickLevel::None);
}

TEST(SceneInput, SidewaysPartsAndFallingMotors)
{
    for (const char* p :
         {"right hand2", "left hand2", "left leg5", "right leg5", "left leg1", "right leg1", "head2"})
        EXPECT_TRUE(IsSidewaysPart(p)) << p;
    for (const char* p : {"head1", "right hand1", "left leg2", "right hand4", ""})
        EXPECT_FALSE(IsSidewaysPart(p)) << p;
    std::vector<int> falling;
    for (int id = 0; id <= 21; ++id)
        if (MotorFalls(id)) falling.push_back(id);
    EXPECT_EQ(falling, (std::vector<int>{1, 2, 7, 9, 10, 12, 13, 19, 20}));
}

TEST(SceneInput, PickRowsAndGrownBoxes)
{
    EXPECT_EQ(PickRow(300, 0), 299);
    EXPECT_EQ(PickRow(300, 299), 0);
    const aiVector3D lo(0, 0, 0), hi(1, 2, 3);
    EXPECT_TRUE(InsideGrownBox({-0.99f, 2.99f, 3.99f}, lo, hi));
    EXPECT_FALSE(InsideGrownBox({-1.0f, 1.0f, 1.0f}, lo, hi)) << "strictly inside";
    EXPECT_FALSE(InsideGrownBox({0.5f, 3.0f, 1.0f}, lo, hi));
    EXPECT_FALSE(InsideGrownBox({0.5f, 1.0f, 4.5f}, lo, hi));
}

constexpr double kPi = 3.14159265358979323846;

double degreesBetween(aiVector3D a, aiVector3D b)
{
    a.Normalize();
    b.Normalize();
    return std::acos(std::clamp(double(a * b), -1.0, 1.0)) * 180.0 / kPi;
}
// How far b lies round the vertical from a, in degrees (positive: counter-clockwise seen from above).
double azimuthTurn(const aiVector3D& a, const aiVector3D& b)
{
    return (std::atan2(b.x, b.z) - std::atan2(a.x, a.z)) * 180.0 / kPi;
}

TEST(SceneInput, ARightDragOrbitsThirtyDegreesAtTheSameDistance)
{
    const SceneCamera saved = ProducerPerspective();
    SceneCamera cam = saved;
    ASSERT_TRUE(OrbitCamera(saved, 30, 0, &cam));
    const aiVector3D before = saved.position - saved.interest, after = cam.position - cam.interest;
    EXPECT_NEAR(azimuthTurn(before, after), -30.0, 1e-3)
        << "the camera goes left round the model as the model turns right";
    EXPECT_NEAR(after.Length(), before.Length(), 1e-3);
    EXPECT_EQ(cam.interest, saved.interest);
    EXPECT_NEAR(after.y, before.y, 1e-3) << "about the vertical";
    EXPECT_EQ(cam.roll, 0.0);

    // Up: the camera goes down, about the horizontal axis across the view.
    ASSERT_TRUE(OrbitCamera(saved, 0, 10, &cam));
    const aiVector3D down = cam.position - cam.interest;
    EXPECT_NEAR(degreesBetween(before, down), 10.0, 1e-3);
    EXPECT_NEAR(down.x, 0.0f, 1e-3);
    EXPECT_LT(down.y, before.y);
    EXPECT_NEAR(down.Length(), before.Length(), 1e-3);

    // The drag is a total from the saved camera: the same movement gives the same place.
    SceneCamera again = saved;
    ASSERT_TRUE(OrbitCamera(saved, 0, 10, &again));
    EXPECT_EQ(again.position, cam.position);
}

TEST(SceneInput, OverThePoleTheRollTurns)
{
    const SceneCamera saved = ProducerPerspective(); // somewhat above the interest point
    SceneCamera cam = saved;
    ASSERT_TRUE(OrbitCamera(saved, 0, -100, &cam)); // down: the camera climbs past the top
    EXPECT_EQ(cam.roll, 180.0);
    EXPECT_NEAR((cam.position - cam.interest).Length(), (saved.position - saved.interest).Length(), 1e-3);
    SceneCamera low = saved;
    ASSERT_TRUE(OrbitCamera(saved, 0, -30, &low));
    EXPECT_EQ(low.roll, 0.0);
}

TEST(SceneInput, LockedOrthographicOrStillCamerasDoNotOrbit)
{
    SceneCamera locked = ProducerPerspective();
    locked.locked = true;
    SceneCamera ortho = ProducerPerspective();
    ortho.orthographic = true;
    for (const SceneCamera& saved : {locked, ortho}) {
        SceneCamera cam = saved;
        EXPECT_FALSE(OrbitCamera(saved, 30, 10, &cam));
        EXPECT_EQ(cam.position, saved.position);
    }
    SceneCamera cam = ProducerPerspective();
    EXPECT_FALSE(OrbitCamera(ProducerPerspective(), 0, 0, &cam));
}

// The model's load counts 32 steps in: the next step saturates the zoom and 15 more follow.
TEST(SceneInput, AfterTheLoadsThirtyTwoStepsOneStepSaturatesAndFifteenMoreFollow)
{
    constexpr double kPiOver360 = 3.14159265358979323846 / 360.0;
    zoomLimits() = {};
    SceneCamera cam = ProducerPerspective();
    for (int i = 0; i < 32; ++i)
        TakeZoomStep(10);
    EXPECT_FALSE(zoomLimits().saturated);
    EXPECT_EQ(cam.fovY, ProducerPerspective().fovY) << "counting changes no view";
    const double loaded = std::tan(cam.fovY * kPiOver360);
    for (int i = 0; i < 20; ++i)
        ZoomCamera(cam, 10);
    EXPECT_TRUE(zoomLimits().saturated);
    EXPECT_NEAR(loaded / std::tan(cam.fovY * kPiOver360), std::pow(kZoomStepFactor, 16), 1e-9);
    // Out again: 30 steps are taken (15 back to the load's saturation point, 15 beyond), no more.
    for (int i = 0; i < 40; ++i)
        ZoomCamera(cam, -10);
    EXPECT_NEAR(std::tan(cam.fovY * kPiOver360) / loaded, std::pow(kZoomStepFactor, 14), 1e-9);
}

} // namespace
