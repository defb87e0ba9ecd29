// The renderer under Xvfb (xcb, Mesa's software OpenGL): loading, poses on the node transforms,
// interpolated play with its refresh messages, viewport pixels and screenshots. CTest runs each
// test in a process of its own: freeglut can be initialised once per process.
#include "common/testing/manual_clock.h"
#include "platform/message.h"
#include "platform/paths.h"
#include "view3d/fbxrender/fbxrender.h"
#include "view3d/fbxrender/glut_window.h"
#include "view3d/fbxrender/renderer_internal.h"
#include "view3d/fbxrender/scene_input.h"
#include "view3d/fbxrender/tests/gl_test_support.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <assimp/scene.h>

#include <GL/glew.h>
#include <GL/freeglut.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>

// Mesa's software driver keeps one-time allocations until the process ends, some reachable
// only through thread-local blocks that the leak checker does not count; and its rasterizer
// threads synchronise in code that is not instrumented. Both are the driver's own.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions()
{
    return "leak:_dri.so\nleak:libLLVM\n";
}
extern "C" __attribute__((visibility("default"))) const char* __tsan_default_suppressions()
{
    return "race:_dri.so\ncalled_from_lib:swrast_dri.so\ndeadlock:libLLVM\n";
}

namespace
{

std::string programFile(const char* relative)
{
    return qor::programPath(QString::fromLatin1(relative)).toStdString();
}

// The notify window: answers every refresh with TriggerModelFreshed, as the 3D view does.
class Renderer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string why;
        if (!fbxrender::DisplayUsable(&why)) GTEST_SKIP() << "no usable display: " << why;
        window = std::make_unique<qor::MessageWindow>();
        window->on(WM_MSG_MODEL_REFRESH, [this](WPARAM kind, LPARAM) {
            ++refreshes[int(kind)];
            TriggerModelFreshed(int(kind));
            if (onRefresh) onRefresh(int(kind));
            return LRESULT(0);
        });
        window->on(WM_MSG_MOTOR_DRAGGED, [this](WPARAM id, LPARAM angle) {
            dragged.emplace_back(int(id), int(angle));
            return LRESULT(0);
        });
        ASSERT_TRUE(motorsRead = ReadMotorTable(programFile("Robot/orvel2.xml"), motors));
    }
    void TearDown() override
    {
        if (window) DestroyFbxViewWindow();
    }

    void init(const std::string& model = programFile("Robot/orvel2.fbx"))
    {
        const char* title =
            InitFbxPlay(model.c_str(), programFile("Robot/orvel2.xml").c_str(), window->hwnd());
        ASSERT_STREQ(title, "QOR3DViews");
        ASSERT_NE(fbxrender::WindowId(), 0);
        gltest::pinOpenGlDriver();
    }
    // Runs freeglut's event loop and this thread's messages until cond holds.
    bool pump(const std::function<bool()>& cond, int ms = 10000)
    {
        return qor::pumpingWait(
            [&] {
                glutMainLoopEvent();
                return cond();
            },
            ms);
    }
    void loadAt(int width, int height)
    {
        init();
        glutSetWindow(fbxrender::WindowId());
        glutReshapeWindow(width, height);
        ASSERT_TRUE(pump(
            [&] { return fbxrender::Scene()->width() == width && fbxrender::Scene()->height() == height; }));
        fbxrender::OnGlutDisplay(); // the first pass imports the model
        ASSERT_TRUE(GetFileLoadStatus());
    }
    aiNode* node(const std::string& name) { return fbxrender::Scene()->FindNode(name); }
    // The component of the node's local rotation that the axis code turns, with its sign.
    double turned(const MotorSpec& m)
    {
        const aiVector3D r = fbxrender::Scene()->LocalRotation(node(m.name));
        const int axis = std::abs(m.axisCode);
        return (m.axisCode < 0 ? -1.0 : 1.0) * r[unsigned(axis - 1)];
    }
    QImage capture()
    {
        int w = 0, h = 0;
        std::unique_ptr<unsigned char[]> px(GetViewPortDate(&w, &h));
        if (!px) return {};
        // Rows come from the bottom up.
        return QImage(px.get(), w, h, w * 4, QImage::Format_RGBA8888).mirrored().copy();
    }
    void save(const QImage& image, const char* name)
    {
        QDir().mkpath(QStringLiteral(FBXRENDER_SCREENSHOT_DIR));
        const QString path = QStringLiteral(FBXRENDER_SCREENSHOT_DIR "/") + QString::fromLatin1(name);
        EXPECT_TRUE(image.save(path)) << path.toStdString();
    }
    const MotorSpec& motor(const std::string& name)
    {
        for (const MotorSpec& m : motors)
            if (m.name == name) return m;
        throw std::runtime_error("no motor " + name);
    }
    static int nonBackground(const QImage& img, QRect r)
    {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor c = img.pixelColor(x, y);
                if (std::abs(c.red() - 180) > 6 || std::abs(c.green() - 180) > 6 ||
                    std::abs(c.blue() - 180) > 6)
                    ++n;
            }
        return n;
    }

    std::unique_ptr<qor::MessageWindow> window;
    std::map<int, int> refreshes;
    std::function<void(int)> onRefresh;
    std::vector<std::pair<int, int>> dragged;
    std::vector<MotorSpec> motors;
    bool motorsRead = false;
};

} // namespace

TEST_F(Renderer, LoadsTheGeneratedModelAndBindsEveryMotor)
{
    init();
    EXPECT_FALSE(GetFileLoadStatus()) << "the first display pass imports the model";
    PlaySetRotation1(1, 50.0f, "right hand1", 200);
    EXPECT_FALSE(fbxrender::Engine().moving()) << "rotations before the load are ignored";
    fbxrender::OnGlutDisplay();
    ASSERT_TRUE(GetFileLoadStatus());
    ModelScene* scene = fbxrender::Scene();
    EXPECT_EQ(scene->modelCameraCount(), 0);
    EXPECT_TRUE(scene->hasCamera()) << "viewed through the producer perspective camera";
    EXPECT_EQ(scene->lightCount(), 1);
    EXPECT_EQ(scene->textureCount(), 2);
    EXPECT_TRUE(scene->vertexBuffers());
    EXPECT_EQ(scene->cachedMeshCount(), int(scene->scene()->mNumMeshes)) << "every mesh in vertex buffers";
    std::lock_guard lock(fbxrender::Engine().anglesMutex());
    ASSERT_EQ(fbxrender::Engine().table().size(), 20u);
    for (const MotorBinding& b : fbxrender::Engine().table())
        EXPECT_NE(b.pNode, nullptr) << b.name;
}

TEST_F(Renderer, APoseOfTwentyAnglesTurnsEachMotorNode)
{
    loadAt(320, 240);
    // Servo angles 100, 103, ... in shuffled order; the model angle adds the motor's offset.
    std::vector<const MotorSpec*> order;
    for (const MotorSpec& m : motors)
        order.push_back(&m);
    std::swap(order[0], order[19]);
    std::swap(order[3], order[11]);
    for (const MotorSpec* m : order)
        ManualSetRotation1(m->axisCode, float(100 + 3 * m->id) + m->offset, m->name.c_str(), 0);
    ASSERT_TRUE(pump([&] { return refreshes[1] == 20; }));
    for (const MotorSpec& m : motors) {
        SCOPED_TRACE(m.name);
        const double model = 100 + 3 * m.id + m.offset;
        EXPECT_NEAR(turned(m), model, 1e-3);
        // On the transform itself: the unit vector across the axis turns by the model angle.
        const aiMatrix4x4& t = node(m.name)->mTransformation;
        const aiVector3D origin(t.a4, t.b4, t.c4);
        const int axis = std::abs(m.axisCode);
        const aiVector3D across = axis == 1 ? aiVector3D(0, 1, 0) : aiVector3D(1, 0, 0);
        const aiVector3D expectedTo =
            axis == 2 ? aiVector3D(0, 0, -1) : (axis == 1 ? aiVector3D(0, 0, 1) : aiVector3D(0, 1, 0));
        const double a = (m.axisCode < 0 ? -model : model) * M_PI / 180.0;
        const aiVector3D got = t * across - origin;
        const aiVector3D want = across * float(std::cos(a)) + expectedTo * float(std::sin(a));
        EXPECT_NEAR(got.x, want.x, 1e-4);
        EXPECT_NEAR(got.y, want.y, 1e-4);
        EXPECT_NEAR(got.z, want.z, 1e-4);
    }
    // The picking copy follows the manual targets.
    for (const ModelScene::PickMotor& p : fbxrender::Scene()->pickingCopy())
        EXPECT_FLOAT_EQ(p.target, float(int(100 + 3 * p.id + p.offset))) << p.name;
}

TEST_F(Renderer, AnUnsortedPlayedPoseTurnsEachMotorToItsOwnAngle)
{
    // Mended: a played pose is matched by motor name, so its order does not matter.
    loadAt(320, 240);
    for (auto m = motors.rbegin(); m != motors.rend(); ++m)
        PlaySetRotation1(m->axisCode, float(60 + 5 * m->id) + m->offset, m->name.c_str(), 200);
    ASSERT_TRUE(pump([&] {
        for (const MotorSpec& m : motors)
            if (std::abs(turned(m) - (60 + 5 * m.id + m.offset)) > 1e-3) return false;
        return true;
    }));
    EXPECT_FALSE(fbxrender::Engine().moving());
}

TEST_F(Renderer, InterpolatedPlayReachesTheTargetIn100msSteps)
{
    loadAt(320, 240);
    const MotorSpec& arm = motor("right hand2");
    const MotorSpec& head = motor("head2");
    std::vector<double> armSeen;
    onRefresh = [&](int kind) {
        if (kind == 0) armSeen.push_back(turned(arm));
    };
    // From the standing pose (model angle 10) to 100 over 300 ms: three steps of 30.
    const double start = turned(arm);
    ASSERT_NEAR(start, 10.0, 1e-4);
    PlaySetRotation1(head.axisCode, 45.0f, head.name.c_str(), 200);
    PlaySetRotation1(arm.axisCode, 100.0f, arm.name.c_str(), 300);
    ASSERT_TRUE(pump([&] { return !armSeen.empty() && std::abs(armSeen.back() - 100.0) < 1e-4; }));
    ASSERT_TRUE(pump([&] { return !fbxrender::Engine().moving() && refreshes[0] >= 3; }));
    EXPECT_GE(refreshes[0], 3) << "WM_MSG_MODEL_REFRESH(0) once per step";
    // A refresh shows the angles of the latest step (a slow window thread may skip one; on a
    // busy machine the head's first step may come before the arm's move has begun); the step
    // values themselves are pinned against a stepped clock in the engine's tests.
    double last = start;
    for (double seen : armSeen) {
        EXPECT_TRUE(std::abs(seen - start) < 1e-3 || std::abs(seen - 40.0) < 1e-3 ||
                    std::abs(seen - 70.0) < 1e-3 || std::abs(seen - 100.0) < 1e-3)
            << seen;
        EXPECT_GE(seen, last);
        last = seen;
    }
    EXPECT_NEAR(turned(head), 45.0, 1e-3);
    EXPECT_NEAR(turned(motor("left hand2")), 10.0, 1e-3) << "motors outside the pose stay";
}

TEST_F(Renderer, ViewportPixelsAreReturnedBottomUp)
{
    loadAt(300, 200);
    int w = 0, h = 0;
    std::unique_ptr<unsigned char[]> px(GetViewPortDate(&w, &h));
    ASSERT_NE(px, nullptr);
    ASSERT_EQ(w, 300);
    ASSERT_EQ(h, 200);
    // The corner shows the clear colour (0.7058824 grey, 180); the robot stands in the middle.
    EXPECT_EQ(px[0], 180);
    EXPECT_EQ(px[1], 180);
    EXPECT_EQ(px[2], 180);
    EXPECT_EQ(px[3], 255);
    const QImage image = capture();
    EXPECT_GT(nonBackground(image, QRect(120, 40, 60, 120)), 3000);
    EXPECT_EQ(nonBackground(image, QRect(0, 0, 40, 40)), 0);
}

TEST_F(Renderer, ScreenshotsOfTheStandingAndTheArmRaisedRobot)
{
    loadAt(640, 480);
    const QImage standing = capture();
    ASSERT_EQ(standing.size(), QSize(640, 480));
    save(standing, "standing.png");

    // The robot's right arm (on the viewer's left) raised sideways, the elbow bent.
    const MotorSpec& roll = motor("right hand2");
    const MotorSpec& elbow = motor("right hand4");
    ManualSetRotation1(roll.axisCode, 230.0f + roll.offset, roll.name.c_str(), 0);
    ManualSetRotation1(elbow.axisCode, 160.0f + elbow.offset, elbow.name.c_str(), 0);
    ASSERT_TRUE(pump([&] { return refreshes[1] == 2; }));
    const QImage raised = capture();
    save(raised, "arm_raised.png");

    // Above the viewer's-left shoulder there is an arm only in the raised pose.
    const QRect aboveRightShoulder(100, 60, 130, 110);
    EXPECT_EQ(nonBackground(standing, aboveRightShoulder), 0);
    EXPECT_GT(nonBackground(raised, aboveRightShoulder), 500);
}

TEST_F(Renderer, DragReportPostsTheStoredPairEvery200msOfTheClockUntilStopped)
{
    loadAt(100, 100);
    qor::testing::ManualClock clock;
    SetRotationDate(7, 95);
    fbxrender::SetDragReport(true);
    auto reportsAfter = [&](DWORD ms) {
        clock.advance(ms);
        // Posted by the timer: handled once a later post to this thread arrives.
        bool marker = false;
        qor::MessageWindow w;
        w.on(WM_USER, [&](WPARAM, LPARAM) {
            marker = true;
            return LRESULT(0);
        });
        qor::PostMessage(w.hwnd(), WM_USER, 0, 0);
        qor::pumpingWait([&] { return marker; }, 10000);
        return dragged.size();
    };
    EXPECT_EQ(reportsAfter(199), 0u);
    EXPECT_EQ(reportsAfter(1), 1u);
    SetRotationDate(7, 96);
    EXPECT_EQ(reportsAfter(200), 2u);
    EXPECT_EQ(dragged, (std::vector<std::pair<int, int>>{{7, 95}, {7, 96}}));
    fbxrender::SetDragReport(true); // again while on: still one report per 200 ms
    EXPECT_EQ(reportsAfter(200), 3u);
    fbxrender::SetDragReport(false);
    EXPECT_EQ(reportsAfter(1000), 3u) << "none after the stop";
}

// A pose played on the model, then a drag of the part: the drag starts where the pose left it,
// not where the part stood before (the angle of the first report goes to the robot).
TEST_F(Renderer, ADragStartsWhereAPlayedMoveLeftThePart)
{
    loadAt(100, 100);
    auto headEntry = [] {
        for (const ModelScene::PickMotor& p : fbxrender::Scene()->pickingCopy())
            if (p.name == "head2") return p;
        return ModelScene::PickMotor{};
    };
    const MotorSpec& head = motor("head2");
    ASSERT_EQ(headEntry().current, 0.0f) << "servo 120 with offset -120";
    PlaySetRotation1(head.axisCode, 30.0f, "head2", 100);
    EXPECT_EQ(headEntry().target, 30.0f);
    fbxrender::Scene()->CommitTargets(); // what a press does
    const std::vector<fbxrender::DragTurn> turns =
        fbxrender::DragRotation("head2", 10, 0, fbxrender::Scene()->pickingCopy());
    ASSERT_EQ(turns.size(), 1u);
    EXPECT_EQ(turns[0].servoAngle, 140) << "servo 150 less the 10 pixels to the right";
    PlaySetRotation1(head.axisCode, 30.0f, "no such motor", 100);
    ManualSetRotation1(head.axisCode, -5.0f, "head2", 0);
    EXPECT_EQ(headEntry().target, -5.0f);
}

TEST_F(Renderer, RefreshKindsAndTeardown)
{
    loadAt(100, 100);
    const MotorSpec& head = motor("head2");
    ManualSetRotation1(head.axisCode, 30.0f, "no such motor", 0);
    ManualSetRotation1(head.axisCode, 30.0f, head.name.c_str(), 0);
    TriggerModelFreshed(5); // nothing
    EXPECT_EQ(fbxrender::Engine().manualCount(), 2u);
    TriggerModelFreshed(1); // the unknown name is dropped
    EXPECT_NEAR(turned(head), 0.0, 1e-4);
    TriggerModelFreshed(1);
    EXPECT_NEAR(turned(head), 30.0, 1e-4);
    TriggerModelFreshed(1); // empty list: only a redisplay
    EXPECT_EQ(fbxrender::Engine().manualCount(), 0u);

    PlaySetRotation1(head.axisCode, 90.0f, head.name.c_str(), 5000);
    DestroyFbxViewWindow();
    EXPECT_FALSE(GetFileLoadStatus());
    EXPECT_EQ(fbxrender::Scene(), nullptr);
    EXPECT_FALSE(fbxrender::Engine().workerRunning());
    PlaySetRotation1(head.axisCode, 90.0f, head.name.c_str(), 200);
    ManualSetRotation1(head.axisCode, 90.0f, head.name.c_str(), 200);
    EXPECT_EQ(fbxrender::Engine().manualCount(), 0u) << "ignored after the teardown";
    window.reset();
}

TEST_F(Renderer, AModelThatCannotBeImportedNeverLoads)
{
    QTemporaryDir dir;
    const std::string bad = dir.filePath("broken.fbx").toStdString();
    std::ofstream(bad) << "; FBX 7.4.0 project file\nthis is not a model\n";
    init(bad);
    fbxrender::OnGlutDisplay();
    EXPECT_FALSE(GetFileLoadStatus());
    EXPECT_EQ(fbxrender::Scene()->GetStatus(), ModelScene::UNLOADED);
    EXPECT_NE(fbxrender::Scene()->windowMessage().find("Unable to import file"), std::string::npos);
    int w = 0, h = 0;
    std::unique_ptr<unsigned char[]> px(GetViewPortDate(&w, &h));
    EXPECT_NE(px, nullptr) << "the clear colour is still drawn";
}

TEST_F(Renderer, WithoutVertexBuffersMeshesAreGreyLineLoops)
{
    loadAt(320, 240);
    ModelScene plain(programFile("Robot/orvel2.fbx"), 320, 240, false, programFile("Robot/orvel2.xml"));
    ASSERT_TRUE(plain.LoadFile());
    EXPECT_EQ(plain.cachedMeshCount(), 0);
    plain.OnDisplay();
    std::vector<unsigned char> px(320 * 240 * 4);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, 320, 240, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    int grey = 0, coloured = 0;
    for (size_t i = 0; i < px.size(); i += 4) {
        const int r = px[i], g = px[i + 1], b = px[i + 2];
        if (r == 128 && g == 128 && b == 128)
            ++grey;
        else if (!(r == 180 && g == 180 && b == 180))
            ++coloured;
    }
    EXPECT_GT(grey, 2000) << "the wire model";
    EXPECT_LT(coloured, grey / 10) << "no shaded surfaces (the light markers aside)";
}
