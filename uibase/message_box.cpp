/*
 * Turns a Windows-style type value into a Qt message box and the chosen button back into an ID
 * code. Both public forms split the type into buttons and icon, then pass a request to show, which
 * fills in the caption and picks the thread. On the user-interface thread the box opens directly;
 * a worker sends the request's address to a hidden message window created at application start-up
 * and waits for the answer.
 */
#include "uibase/message_box.h"

#include "platform/message.h"
#include "uibase/language.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

#include <atomic>
#include <mutex>

namespace qor
{
namespace
{

constexpr UINT kShowBox = WM_USER + 1;

std::mutex g_handlerMutex;
MessageBoxHandler g_handler;

// The window on the user-interface thread that shows the boxes of workers.
std::atomic<HWND> g_boxWindow{nullptr};

// Compares the whole icon field, not single bits: MB_ICONEXCLAMATION (0x30) contains the bits of
// both MB_ICONHAND (0x10) and MB_ICONQUESTION (0x20).
QMessageBox::Icon qtIcon(UINT icon)
{
    switch (icon) {
    case MB_ICONHAND:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONASTERISK:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

QMessageBox::StandardButtons qtButtons(UINT buttons)
{
    switch (buttons) {
    case MB_OKCANCEL:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MB_YESNOCANCEL:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MB_YESNO:
        return QMessageBox::Yes | QMessageBox::No;
    default:
        return QMessageBox::Ok;
    }
}

int closedAnswer(UINT buttons)
{
    switch (buttons) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
        return IDCANCEL;
    case MB_YESNO:
        return IDNO;
    default:
        return IDOK;
    }
}

int showOnThisThread(const MessageBoxRequest& request)
{
    MessageBoxHandler handler;
    {
        std::lock_guard lk(g_handlerMutex);
        // Copied so that the handler runs without the lock; a handler that raises another box or
        // replaces itself would otherwise block on this mutex.
        handler = g_handler;
    }
    if (handler) return handler(request);
    QMessageBox box(qtIcon(request.icon), request.caption, request.text, qtButtons(request.buttons),
                    request.owner);
    switch (box.exec()) {
    case QMessageBox::Ok:
        return IDOK;
    case QMessageBox::Cancel:
        return IDCANCEL;
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    default:
        return closedAnswer(request.buttons);
    }
}

int show(MessageBoxRequest request)
{
    // Taken before any switch to the user-interface thread, so a handler can tell which thread
    // raised the box.
    request.raisedOn = std::this_thread::get_id();
    if (request.caption.isEmpty()) request.caption = programTitle();
    // Has to precede the thread comparison, which dereferences the application instance.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return 0;
    if (QThread::currentThread() == QCoreApplication::instance()->thread()) return showOnThisThread(request);
    // Shown by the user-interface thread; the request lives on this stack until it answered.
    return int(SendMessage(g_boxWindow.load(), kShowBox, 0, reinterpret_cast<LPARAM>(&request)));
}

void makeBoxWindow()
{
    QCoreApplication* app = QCoreApplication::instance();
    // Qt runs a start-up function at once if the application already exists, so a library loaded
    // late may get here on a worker, where the application cannot be the parent of a new object.
    if (QThread::currentThread() != app->thread()) return;
    auto* window = new MessageWindow(app); // goes with the application
    window->on(kShowBox, [](WPARAM, LPARAM lParam) {
        return LRESULT(showOnThisThread(*reinterpret_cast<const MessageBoxRequest*>(lParam)));
    });
    g_boxWindow.store(window->hwnd());
}

Q_COREAPP_STARTUP_FUNCTION(makeBoxWindow)

} // namespace

QString programTitle()
{
    const QString title = language_loadstringa("AFX_IDS_APP_TITLE");
    return title.isEmpty() ? QStringLiteral("ActionStudio") : title;
}

int AfxMessageBox(const QString& text, UINT type)
{
    UINT icon = type & MB_ICONMASK;
    const UINT buttons = type & MB_TYPEMASK;
    // Plain MB_YESNO (0x04) has icon bits 0 and gets the question icon; 0x14 keeps its own
    // MB_ICONHAND.
    if (!icon) icon = buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? MB_ICONQUESTION : MB_ICONEXCLAMATION;
    return show({nullptr, text, QString(), buttons, icon, {}});
}

int MessageBox(QWidget* owner, const QString& text, const QString& caption, UINT type)
{
    return show({owner, text, caption, type & MB_TYPEMASK, type & MB_ICONMASK, {}});
}

void setMessageBoxHandlerForTesting(MessageBoxHandler handler)
{
    std::lock_guard lk(g_handlerMutex);
    g_handler = std::move(handler);
}

} // namespace qor
