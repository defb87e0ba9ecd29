// Frames of the robot model drawn per second at 640 x 480, with and without reading the pixels
// back (the frame pictures read every frame), and the time from a press on the model to the
// picked part. Run under Xvfb for the software renderer:
//   xvfb-run -a -s "-screen 0 1280x800x24 -noreset" build/bench/fbxrender_bench
#include "platform/paths.h"
#include "view3d/fbxrender/fbxrender.h"
#include "view3d/fbxrender/glut_window.h"
#include "view3d/fbxrender/renderer_internal.h"

#include <QCoreApplication>

#include <assimp/scene.h>

#include <GL/glew.h>
#include <GL/glu.h>
#include <GL/freeglut.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

namespace
{

bool openRenderer(int width, int height)
{
    const std::string model = qor::programPath(QStringLiteral("Robot/orvel2.fbx")).toStdString();
    const std::string table = qor::programPath(QStringLiteral("Robot/orvel2.xml")).toStdString();
    if (!InitFbxPlay(model.c_str(), table.c_str(), nullptr)) return false;
    glutSetWindow(fbxrender::WindowId());
    glutReshapeWindow(width, height);
    for (int i = 0; i < 500 && fbxrender::Scene()->width() != width; ++i) {
        glutMainLoopEvent();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    fbxrender::OnGlutDisplay();
    return GetFileLoadStatus() && fbxrender::Scene()->width() == width;
}

void BM_DrawFrame640x480(benchmark::State& state)
{
    // A motor turns every frame, so each frame draws a changed model.
    float angle = 0.0f;
    for (auto _ : state) {
        PlaySetRotation1(-3, angle, "right hand2", 100);
        TriggerModelFreshed(0);
        fbxrender::OnGlutDisplay();
        glFinish();
        angle = angle > 120.0f ? 0.0f : angle + 1.0f;
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DrawFrame640x480)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DrawAndReadPixels640x480(benchmark::State& state)
{
    for (auto _ : state) {
        int w = 0, h = 0;
        std::unique_ptr<unsigned char[]> pixels(GetViewPortDate(&w, &h));
        benchmark::DoNotOptimize(pixels.get());
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DrawAndReadPixels640x480)->Unit(benchmark::kMillisecond)->UseRealTime();

// A press on the head (and its release): the frame drawn again, its depth read, every pickable
// mesh's box tested.
void BM_PressToPickedPart(benchmark::State& state)
{
    ModelScene* scene = fbxrender::Scene();
    const aiNode* mesh = scene->FindNode("Sphere022");
    const aiVector3D centre = scene->GlobalTransform(mesh) * aiVector3D(0.0f, 4.6f, 0.0f);
    fbxrender::OnGlutDisplay(); // leaves the camera's matrices set
    GLdouble modelView[16], projection[16], x = 0, y = 0, z = 0;
    GLint vp[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, vp);
    gluProject(centre.x, centre.y, centre.z, modelView, projection, vp, &x, &y, &z);
    const int px = int(x), py = vp[3] - 1 - int(y);
    for (auto _ : state) {
        scene->OnMouseButton(GLUT_LEFT_BUTTON, GLUT_DOWN, px, py);
        if (!scene->pickedNode()) {
            state.SkipWithError("nothing picked");
            break;
        }
        scene->OnMouseButton(GLUT_LEFT_BUTTON, GLUT_UP, px, py);
    }
}
BENCHMARK(BM_PressToPickedPart)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qor::setProgramDirForTesting(QStringLiteral(QOR_BENCH_PROGRAM_DIR));
    std::string why;
    if (!fbxrender::DisplayUsable(&why)) {
        std::fprintf(stderr, "fbxrender_bench needs an X display with OpenGL (%s); run it under xvfb-run\n",
                     why.c_str());
        return 1;
    }
    if (!openRenderer(640, 480)) {
        std::fprintf(stderr, "fbxrender_bench: the renderer did not load the model\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DestroyFbxViewWindow();
    return 0;
}
