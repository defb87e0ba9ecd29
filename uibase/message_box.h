// Message boxes in the Windows forms the program's code spells, from any thread.
//
// Rules:
// - Any thread may raise a box. A worker's box is sent through the message layer to the
//   user-interface thread, which shows it (also while it waits in pumpingWait or in a send of
//   its own); the worker blocks until the user answers and gets the button.
// - An empty caption is the program's title (the text of "AFX_IDS_APP_TITLE", else
//   "ActionStudio").
// - owner may be null; it is only used on the user-interface thread, as the box's parent.
// - Without a QApplication no box can be shown: the result is 0.
// - Tests put a handler in place of the real box (common/testing/scripted_message_boxes.h).
#pragma once

#include "common/qor_types.h"
#include "uibase/uibase_export.h"

#include <QString>

#include <functional>
#include <thread>

class QWidget;

// Buttons (one of) and icon (one of), or-ed into a box's type.
constexpr UINT MB_OK = 0x00;
constexpr UINT MB_OKCANCEL = 0x01;
constexpr UINT MB_YESNOCANCEL = 0x03;
constexpr UINT MB_YESNO = 0x04;
constexpr UINT MB_TYPEMASK = 0x0F;
constexpr UINT MB_ICONHAND = 0x10;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONASTERISK = 0x40;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_ICONMASK = 0xF0;

// The button chosen. A box closed without a button answers IDCANCEL when it has a Cancel
// button, IDNO for Yes/No, IDOK for OK.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

namespace qor
{

// The application's box: without an MB_ICON flag, MB_OK and MB_OKCANCEL show the exclamation
// icon and MB_YESNO, MB_YESNOCANCEL the question icon. The caption is the program's title.
QOR_UIBASE_EXPORT int AfxMessageBox(const QString& text, UINT type = MB_OK);
// A window's box: exactly the icon that type names (none without an MB_ICON flag).
QOR_UIBASE_EXPORT int MessageBox(QWidget* owner, const QString& text, const QString& caption = QString(),
                                 UINT type = MB_OK);

// The program's title: the text of "AFX_IDS_APP_TITLE", else "ActionStudio".
QOR_UIBASE_EXPORT QString programTitle();

// One box as it is raised.
struct MessageBoxRequest {
    QWidget* owner = nullptr;
    QString text;
    QString caption;      // the program's title when the caller gave none
    UINT buttons = MB_OK; // type & MB_TYPEMASK
    UINT icon = 0;        // type & MB_ICONMASK, after AfxMessageBox's default
    std::thread::id raisedOn;
};

// Tests only: handler answers every box in place of the real one, on the user-interface thread;
// an empty function restores the real box.
using MessageBoxHandler = std::function<int(const MessageBoxRequest&)>;
QOR_UIBASE_EXPORT void setMessageBoxHandlerForTesting(MessageBoxHandler handler);

} // namespace qor
