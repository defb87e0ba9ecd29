// The renderer's window inside the 3D view dialog. FbxRender opens its freeglut window hidden
// and names it by title only; the dialog adopts the window whose OpenGL context InitFbxPlay has
// just made current (never one found by title: other windows may carry it), shows it as a child
// at the dialog's client size, steps freeglut's event loop, and hands the window back before
// the renderer destroys it.
//
// Rules: user-interface thread only, the xcb platform (another platform cannot host a foreign
// window: nothing is adopted there).
#pragma once

#include <QPointer>
#include <QWidget>
#include <QWindow>

class RendererHost
{
public:
    RendererHost() = default;
    ~RendererHost();
    RendererHost(const RendererHost&) = delete;
    RendererHost& operator=(const RendererHost&) = delete;

    // Adopts the window of the current OpenGL context as a child of parent at (0, 0) with
    // parent's size, and makes closing it return from freeglut's event loop instead of ending
    // the program. False (nothing adopted) when there is no such window or it cannot be hosted.
    bool AdoptCurrentWindow(QWidget* parent);
    bool adopted() const { return m_container != nullptr; }
    // The renderer window's X id (0 without one) and the widget that holds it, for tests and
    // for input that needs the window.
    unsigned long windowId() const { return m_windowId; }
    QWidget* container() const { return m_container; }

    // Places the renderer window at (0, 0, width, height) of the dialog.
    void SetSize(int width, int height);

    // Takes the window out of the dialog: hidden, back under the root window, and the display
    // server has done it when this returns. Afterwards the renderer may destroy its window, and
    // the dialog's window may go without taking the renderer's along.
    void Detach();

    // One pass of freeglut's event loop: due timers, window events, requested redisplays. Only
    // while the renderer is set up (freeglut ends the program otherwise).
    static void PumpEvents();

private:
    QPointer<QWidget> m_container;
    QPointer<QWindow> m_window;
    unsigned long m_windowId = 0;
};
