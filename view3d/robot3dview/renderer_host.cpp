#include "view3d/robot3dview/renderer_host.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <cstdlib>

// X and GLX headers define Bool, Status and None: after every Qt header.
#include <GL/freeglut.h>
#include <GL/glx.h>
#include <xcb/xcb.h>

namespace
{

// Waits until the display server has handled every request the user interface sent so far.
void syncWithDisplay()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c) return;
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

} // namespace

RendererHost::~RendererHost()
{
    delete m_container.data();
    delete m_window.data();
}

bool RendererHost::AdoptCurrentWindow(QWidget* parent)
{
    if (m_container || !parent) return false;
    const GLXDrawable drawable = glXGetCurrentDrawable();
    if (!drawable) {
        std::fprintf(stderr, "3D view: the renderer has no current window to show\n");
        return false;
    }
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
    // freeglut hides its new window only when its event loop next runs: let it do so now, or it
    // would hide the window again after the dialog has shown it.
    glutMainLoopEvent();
    QWindow* window = QWindow::fromWinId(WId(drawable)); // null where foreign windows cannot be hosted
    if (!window) return false;
    QWidget* container = QWidget::createWindowContainer(window, parent);
    container->setGeometry(0, 0, parent->width(), parent->height());
    container->show();
    m_window = window;
    m_container = container;
    m_windowId = drawable;
    return true;
}

void RendererHost::SetSize(int width, int height)
{
    if (m_container) m_container->setGeometry(0, 0, width, height);
}

void RendererHost::Detach()
{
    if (m_window) {
        m_window->hide();
        m_window->setParent(nullptr);
        syncWithDisplay();
    }
    // The foreign window object never destroys the X window it stands for.
    delete m_window.data();
    delete m_container.data();
    m_windowId = 0;
}

void RendererHost::PumpEvents()
{
    glutMainLoopEvent();
}
