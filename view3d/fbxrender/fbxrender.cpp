// The renderer's global state, its exported functions and its freeglut callbacks.
#include "view3d/fbxrender/fbxrender.h"

#include "platform/message.h"
#include "view3d/fbxrender/glut_window.h"
#include "view3d/fbxrender/model_scene.h"
#include "view3d/fbxrender/motor_engine.h"
#include "view3d/fbxrender/renderer_internal.h"

#include <GL/glew.h>
#include <GL/freeglut.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>

namespace
{

constexpr const char* kWindowTitle = "QOR3DViews";
constexpr int kFrameTimer = 0;
constexpr UINT_PTR kDragReportTimer = 3;
// About five reports a second while a drag lasts.
constexpr unsigned kDragReportMs = 200;

// State shared by the exported functions and the freeglut callbacks. The atomics are what other
// threads may read or set without a lock; the window id and the timers belong to the window's
// thread.
struct Renderer {
    MotorEngine engine;
    // Held for a whole display pass, a mouse press and the freeing of the scene. It is not
    // recursive, so code that runs under it must not start another display pass.
    std::mutex displayMutex;
    // Guards the scene pointer against ManualSetRotation1 on other threads during teardown.
    std::mutex sceneMutex;
    // Replaced only on the window's thread and under sceneMutex. That thread may therefore read it
    // without the lock; other threads must take it.
    std::unique_ptr<ModelScene> scene;
    std::atomic<HWND> notifyWnd{nullptr};
    std::string modelPath;
    // 0 means no window; freeglut numbers windows from 1.
    int windowId = 0;
    std::atomic<bool> loaded{false};
    std::atomic<bool> destroying{false};
    std::atomic<bool> dragReport{false};
    std::atomic<int> dragMotorId{0};
    std::atomic<int> dragAngle{0};
    // Holds the drag report's timer, a message-layer timer of the window's thread (so that the
    // steppable clock drives it); made with the window.
    std::unique_ptr<qor::MessageWindow> timers;
};

// Never destroyed: the window's OpenGL objects must not be freed after the display is gone.
Renderer& R()
{
    static Renderer* r = new Renderer;
    return *r;
}

// Teardown raises destroying first, so commands from other threads are turned away before the
// worker and the table go.
bool acceptsRotations()
{
    return R().loaded && !R().destroying;
}

// Can be called from the play worker, since it only posts; the nodes are turned later on the
// window's thread. Without a notify window the refresh is dropped.
void postRefresh(WPARAM kind)
{
    if (HWND w = R().notifyWnd.load()) qor::PostMessage(w, WM_MSG_MODEL_REFRESH, kind, 0);
}

// Declared ahead because the timer callback and armFrameTimer refer to each other.
void OnGlutTimer(int kind);

// A freeglut timer fires once, so each tick has to arm the next. With no scene nothing is armed
// and the chain ends.
void armFrameTimer()
{
    if (ModelScene* s = R().scene.get()) glutTimerFunc(unsigned(s->frameTimeMs()), OnGlutTimer, kFrameTimer);
}

void OnGlutTimer(int kind)
{
    Renderer& r = R();
    if (kind == kFrameTimer) {
        ModelScene* s = r.scene.get();
        if (!s || !r.windowId) return; // torn down: the timer ends here
        // Only marks the window for redrawing; the frame itself is drawn when freeglut calls the
        // display callback.
        if (s->GetStatus() == ModelScene::MUST_BE_REFRESHED) {
            glutSetWindow(r.windowId);
            glutPostRedisplay();
        }
        s->OnTimerClick();
        armFrameTimer();
    }
}

void postDragReport()
{
    Renderer& r = R();
    // A timer tick handled after the drag has ended posts nothing.
    if (!r.dragReport) return;
    if (HWND w = r.notifyWnd.load())
        qor::PostMessage(w, WM_MSG_MOTOR_DRAGGED, WPARAM(r.dragMotorId.load()), LPARAM(r.dragAngle.load()));
}

// Input reaches the scene only once the model has loaded.
ModelScene* inputScene()
{
    return R().loaded ? R().scene.get() : nullptr;
}

void OnGlutKeyboard(unsigned char key, int, int)
{
    if (ModelScene* s = inputScene()) s->OnKey(key);
}

void OnGlutMouse(int button, int state, int x, int y)
{
    ModelScene* s = inputScene();
    if (!s) return;
    // freeglut hands the wheel (X buttons 4 and 5) to the mouse callback when the pointer
    // reports more than three buttons, as X servers do.
    if (button == 3 || button == 4) {
        // Each wheel notch arrives as a press and a release, so only the press counts. Button 3
        // gives direction 1 and button 4 gives -1.
        if (state == GLUT_DOWN) s->OnWheel(0, button == 3 ? 1 : -1, x, y);
        return;
    }
    if (button == GLUT_RIGHT_BUTTON)
        glutSetCursor(state == GLUT_DOWN ? GLUT_CURSOR_CYCLE : GLUT_CURSOR_RIGHT_ARROW);
    std::lock_guard lock(R().displayMutex); // a press draws the frame again to pick
    s->OnMouseButton(button, state, x, y);
}

void OnGlutMotion(int x, int y)
{
    if (ModelScene* s = inputScene()) s->OnMouseMotion(x, y);
}

void OnGlutWheel(int wheel, int direction, int x, int y)
{
    if (ModelScene* s = inputScene()) s->OnWheel(wheel, direction, x, y);
}

void OnGlutReshape(int width, int height)
{
    // Uses the scene directly and not inputScene, because the window can change size before the
    // model has loaded.
    if (ModelScene* s = R().scene.get()) s->OnReshape(width, height);
}

// Ties the motor table to the freshly imported model by node name and turns each node to its row's
// current angle. Until then the rows have no node to turn. Rows without a name are skipped, and
// ApplyMotorAngle ignores a null node.
void bindMotorNodes(ModelScene& scene)
{
    MotorEngine& e = R().engine;
    std::lock_guard lock(e.anglesMutex());
    for (MotorBinding& b : e.table()) {
        if (b.name.empty()) continue;
        b.pNode = scene.FindNode(b.name);
        fbxrender::ApplyMotorAngle(b.pNode, b.nAxisCode, b.fNowAngle);
    }
}

// Draws a frame; reads the viewport's pixels before the swap when asked (the back buffer is
// undefined after it); imports the model on the first pass that finds it waiting.
unsigned char* displayPass(bool capture, int* width, int* height)
{
    Renderer& r = R();
    std::lock_guard lock(r.displayMutex);
    ModelScene* s = r.scene.get();
    if (!s || !r.windowId) return nullptr;
    glutSetWindow(r.windowId);
    s->OnDisplay();
    unsigned char* pixels = nullptr;
    if (capture) {
        GLint vp[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_VIEWPORT, vp);
        // Negative sizes count as 0. A 720 x 486 viewport needs 720 * 486 * 4 = 1,399,680 bytes.
        // An empty viewport or a failed allocation leaves pixels null, and the frame is still
        // shown.
        const size_t bytes = size_t(std::max(vp[2], 0)) * size_t(std::max(vp[3], 0)) * 4;
        pixels = bytes ? new (std::nothrow) unsigned char[bytes] : nullptr;
        if (pixels) {
            glReadBuffer(GL_BACK);
            // No padding at the row ends, so the rows fill exactly the size computed above.
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(vp[0], vp[1], vp[2], vp[3], GL_RGBA, GL_UNSIGNED_BYTE, pixels);
            *width = vp[2];
            *height = vp[3];
        }
    }
    glutSwapBuffers();
    // Done after the swap, so this pass shows and returns a frame without the model; a capture
    // needs a later pass to contain it.
    if (s->GetStatus() == ModelScene::MUST_BE_LOADED) {
        r.loaded = s->LoadFile();
        if (r.loaded) {
            bindMotorNodes(*s);
            glutKeyboardFunc(OnGlutKeyboard);
            glutMouseFunc(OnGlutMouse);
            glutMotionFunc(OnGlutMotion);
            glutMouseWheelFunc(OnGlutWheel);
        }
        // Starts the timer chain, even when the import failed. Later passes do not start a second
        // one as long as the status has moved on from MUST_BE_LOADED.
        armFrameTimer();
    }
    return pixels;
}

void OnGlutDisplayCallback()
{
    displayPass(false, nullptr, nullptr);
}

// Whether OpenGL 1.5 vertex buffers can be used; sets the pixel and clear state.
bool setUpOpenGl()
{
    glewExperimental = GL_FALSE;
    // Needs a current OpenGL context, so the window has to be created first. A failure is not
    // fatal: the scene is then set up without vertex buffers.
    GLenum err = glewInit();
    bool vertexBuffers = true;
    if (err != GLEW_OK) {
        std::fprintf(stderr, "3D view: GLEW: %s\n", reinterpret_cast<const char*>(glewGetErrorString(err)));
        vertexBuffers = false;
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glClearColor(0.7058824f, 0.7058824f, 0.7058824f, 1.0f);
    // The version flag is filled in by glewInit, so it is looked at only when that succeeded.
    if (vertexBuffers && !GLEW_VERSION_1_5) {
        std::fprintf(stderr, "3D view: OpenGL 1.5 is needed for shaded drawing\n");
        vertexBuffers = false;
    }
    return vertexBuffers;
}

// Takes one command per call, matching the one refresh message that ManualSetRotation1 posts for
// each command it queues. A command whose motor is not in the table is taken and dropped.
void applyNextManualCommand()
{
    Renderer& r = R();
    RotationCommand cmd;
    if (!r.engine.takeManual(&cmd)) return;
    std::lock_guard lock(r.engine.anglesMutex());
    if (MotorBinding* b = r.engine.findByName(cmd.motorName)) {
        b->fNowAngle = cmd.fAngle;
        b->nAxisCode = cmd.nAxisCode;
        fbxrender::ApplyMotorAngle(b->pNode, b->nAxisCode, b->fNowAngle);
        b->fFromAngle = cmd.fAngle;
    }
}

void requestRedisplay()
{
    if (R().windowId) {
        // glutPostRedisplay marks the current window, so ours has to be made current first.
        glutSetWindow(R().windowId);
        glutPostRedisplay();
    }
}

} // namespace

namespace fbxrender
{

ModelScene* Scene()
{
    return R().scene.get();
}
MotorEngine& Engine()
{
    return R().engine;
}
int WindowId()
{
    return R().windowId;
}
// Takes displayMutex, so it must not be called by code that already holds it.
void OnGlutDisplay()
{
    OnGlutDisplayCallback();
}

// The size of axisCode picks the axis, 1 to 3 becoming index 0 to 2, and its sign the direction:
// code -2 with angle 30 turns axis 1 by -30 degrees. Code 0 and codes beyond 3 either way are
// ignored. It does not lock anglesMutex itself; callers that read the table hold it.
void ApplyMotorAngle(aiNode* node, int axisCode, float angle)
{
    ModelScene* s = R().scene.get();
    if (!node || !s) return;
    const int axis = axisCode < 0 ? -axisCode : axisCode;
    if (axis < 1 || axis > 3) return;
    s->SetLocalRotation(node, axis - 1, axisCode < 0 ? -double(angle) : double(angle));
}

void SetDragReport(bool on)
{
    Renderer& r = R();
    // Set before the timer is touched, so the flag is right even when there is no timer window.
    r.dragReport = on;
    if (!r.timers) return;
    // Stopped at once on release: a report after it would command a servo nobody holds.
    if (on)
        qor::SetTimer(r.timers->hwnd(), kDragReportTimer, kDragReportMs);
    else
        qor::KillTimer(r.timers->hwnd(), kDragReportTimer);
}

} // namespace fbxrender

extern "C" {

const char* InitFbxPlay(const char* modelPath, const char* motorTablePath, HWND notifyWnd)
{
    Renderer& r = R();
    if (r.windowId || r.scene) return nullptr; // one renderer per process at a time
    r.notifyWnd = notifyWnd;
    r.modelPath = modelPath ? modelPath : "";

    std::vector<MotorSpec> motors;
    // Read before anything is opened, so a bad table leaves no window to undo.
    if (!motorTablePath || !ReadMotorTable(motorTablePath, motors)) return nullptr;
    if (!modelPath) {
        std::fprintf(stderr, "3D view: no model file given\n");
        return nullptr;
    }
    // The worker must be at rest while the table it works on is replaced.
    r.engine.stopWorker();
    r.engine.setTable(motors);
    r.destroying = false;
    r.loaded = false;

    std::string why;
    r.windowId = fbxrender::CreateRendererWindow(kWindowTitle, modelPath, &why);
    if (!r.windowId) {
        std::fprintf(stderr, "3D view: cannot open the renderer window: %s\n", why.c_str());
        r.engine.clear();
        return nullptr;
    }
    r.timers = std::make_unique<qor::MessageWindow>();
    r.timers->on(WM_TIMER, [](WPARAM id, LPARAM) {
        if (id == kDragReportTimer) postDragReport();
        return LRESULT(0);
    });
    // Comes after the window, whose context it sets up, and before the scene, which needs to know
    // whether vertex buffers can be used.
    const bool vertexBuffers = setUpOpenGl();
    glutDisplayFunc(OnGlutDisplayCallback);
    glutReshapeFunc(OnGlutReshape);
    // An exception must not leave this C function, so it is caught here and the window, timers and
    // table are undone. The next call then starts afresh.
    try {
        auto scene = std::make_unique<ModelScene>(modelPath, 720, 486, vertexBuffers, motorTablePath);
        // The scene is built before the lock is taken, so other threads wait only for the pointer
        // to be moved.
        std::lock_guard lock(r.sceneMutex);
        r.scene = std::move(scene);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "3D view: cannot set up the scene: %s\n", e.what());
        fbxrender::DestroyRendererWindow(r.windowId);
        r.windowId = 0;
        r.timers.reset();
        r.engine.clear();
        return nullptr;
    }
    // Started last, with the scene in place. The callback only posts kind 0, which keeps OpenGL
    // off the worker's thread.
    r.engine.startWorker([] { postRefresh(0); });
    return kWindowTitle;
}

bool GetFileLoadStatus()
{
    return R().loaded;
}

// Only stores the pair; the timer posts it. Calls between two ticks overwrite each other, so of
// ten calls 20 ms apart about one is reported.
void SetRotationDate(int motorId, int angle)
{
    R().dragMotorId = motorId;
    R().dragAngle = angle;
}

void PlaySetRotation1(int axisCode, float angle, const char* motorName, int timeMs)
{
    if (!acceptsRotations() || !motorName) return;
    Renderer& r = R();
    // A refused move must leave the scene's target unchanged, hence the early return.
    if (!r.engine.queuePlay(axisCode, angle, motorName, timeMs, EngineClock::now())) return;
    // A drag that starts after the move goes on from where the move ends, not from an angle the
    // picking copy saw before it.
    std::lock_guard lock(r.sceneMutex);
    // The cast drops the fraction: 90.7 becomes 90.
    if (r.scene) r.scene->SetMotorTarget(int(angle), motorName);
}

void ManualSetRotation1(int axisCode, float angle, const char* motorName, int timeMs)
{
    if (!acceptsRotations() || !motorName) return;
    Renderer& r = R();
    RotationCommand cmd;
    cmd.nAxisCode = axisCode;
    cmd.fAngle = angle;
    cmd.motorName = motorName;
    // Only 0 is replaced by 200. The turn itself is immediate: applyNextManualCommand does not use
    // the time.
    cmd.nTimeMs = timeMs == 0 ? 200 : timeMs;
    r.engine.queueManual(std::move(cmd));
    // Posted after the command is queued, so the handler finds it there.
    postRefresh(1);
    std::lock_guard lock(r.sceneMutex);
    if (r.scene) r.scene->SetMotorTarget(int(angle), motorName);
}

void TriggerModelFreshed(int kind)
{
    Renderer& r = R();
    if (!r.scene) return;
    // One kind 0 message may stand for several motors that moved, so every row is applied again.
    // The kind 1 branch takes anglesMutex inside its helper, so it must not be locked around both.
    if (kind == 0) {
        std::lock_guard lock(r.engine.anglesMutex());
        for (MotorBinding& b : r.engine.table())
            fbxrender::ApplyMotorAngle(b.pNode, b.nAxisCode, b.fNowAngle);
    } else if (kind == 1) {
        applyNextManualCommand();
    } else {
        return;
    }
    requestRedisplay();
}

unsigned char* GetViewPortDate(int* width, int* height)
{
    int w = 0, h = 0;
    // The sizes go through locals, so the caller may pass null for either; both are reported as 0
    // when no pixels come back.
    unsigned char* pixels = displayPass(true, &w, &h);
    if (width) *width = pixels ? w : 0;
    if (height) *height = pixels ? h : 0;
    return pixels;
}

void DestroyFbxViewWindow()
{
    Renderer& r = R();
    // Raised first, so that no new rotations are accepted while the rest is taken down.
    r.destroying = true;
    // Stopped before the table is cleared, or the worker could still be using its rows. The rows
    // also point to scene nodes, so they go before the scene does.
    r.engine.stopWorker();
    r.engine.clear();
    r.loaded = false;
    std::unique_ptr<ModelScene> scene;
    {
        // A rotation call on another thread either finishes with the scene before this or finds it
        // null. The lock is released before displayMutex is taken, so the two are never held
        // together here.
        std::lock_guard lock(r.sceneMutex);
        scene = std::move(r.scene);
    }
    if (r.windowId) {
        std::lock_guard lock(r.displayMutex);
        glutSetWindow(r.windowId);
        scene.reset(); // frees its OpenGL objects while the context is current
        fbxrender::DestroyRendererWindow(r.windowId);
        r.windowId = 0;
    }
    r.dragReport = false;
    r.timers.reset();
}
}
