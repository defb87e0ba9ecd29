#include "view3d/fbxrender/glut_window.h"

#include <GL/freeglut.h>
#include <X11/Xlib.h>

#include <csetjmp>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace fbxrender
{

namespace
{

std::jmp_buf g_setupJump;
bool g_guarding = false;
bool g_glutInitialised = false;
bool g_glutBroken = false;
char g_lastError[512];
char g_argv0[4096];
char* g_argv[2] = {g_argv0, nullptr};
int g_argc = 1;

void onGlutError(const char* fmt, va_list ap)
{
    std::vsnprintf(g_lastError, sizeof g_lastError, fmt, ap);
    std::fprintf(stderr, "freeglut: %s\n", g_lastError);
    // freeglut would end the process; during set-up we return to the caller instead.
    if (g_guarding) std::longjmp(g_setupJump, 1);
}

void onGlutWarning(const char* fmt, va_list ap)
{
    std::fprintf(stderr, "freeglut warning: ");
    std::vfprintf(stderr, fmt, ap);
    std::fprintf(stderr, "\n");
}

// Holds no object with a destructor: the error handler may jump out of freeglut to here.
int guardedCreate(const char* title, bool init)
{
    g_lastError[0] = '\0';
    g_guarding = true;
    if (setjmp(g_setupJump) != 0) {
        g_guarding = false;
        if (init) g_glutBroken = true;
        return 0;
    }
    if (init) {
        glutInitErrorFunc(onGlutError);
        glutInitWarningFunc(onGlutWarning);
        glutInit(&g_argc, g_argv);
        g_glutInitialised = true;
    }
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(1, 1);
    glutInitWindowPosition(-100, -100);
    int id = glutCreateWindow(title);
    if (id > 0) glutHideWindow();
    g_guarding = false;
    return id;
}

} // namespace

bool DisplayUsable(std::string* why)
{
    // Only the display and whether its server has GLX, asked in plain X protocol: a GLX call
    // here would load the OpenGL driver for a connection that is closed again at once. A missing
    // visual is caught when freeglut creates the window.
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        if (why) *why = "no X display";
        return false;
    }
    int opcode = 0, eventBase = 0, errorBase = 0;
    const bool ok = XQueryExtension(display, "GLX", &opcode, &eventBase, &errorBase);
    if (!ok && why) *why = "the X display has no GLX";
    XCloseDisplay(display);
    return ok;
}

int CreateRendererWindow(const char* title, const char* argv0, std::string* why)
{
    if (g_glutBroken) {
        if (why) *why = "freeglut failed to initialise earlier in this process";
        return 0;
    }
    if (!DisplayUsable(why)) return 0;
    const bool init = !g_glutInitialised;
    if (init) std::snprintf(g_argv0, sizeof g_argv0, "%s", argv0 ? argv0 : "");
    int id = guardedCreate(title, init);
    if (id <= 0 && why) *why = g_lastError[0] ? g_lastError : "freeglut could not create the window";
    return id > 0 ? id : 0;
}

void DestroyRendererWindow(int id)
{
    if (!g_glutInitialised) return;
    if (id > 0) glutDestroyWindow(id);
    // The renderer was freeglut's only user: close its display connection too. freeglut can be
    // initialised again afterwards.
    glutExit();
    g_glutInitialised = false;
}

} // namespace fbxrender
