// The program's message boxes. Tests put a recorder in place of the real box.
#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

namespace qor
{

using MessageBoxFn =
    std::function<QMessageBox::StandardButton(QWidget* parent, const QString& text, const QString& caption,
                                              QMessageBox::Icon icon, QMessageBox::StandardButtons buttons)>;

// Shows a modal box and answers the button chosen. An empty caption is the program's title.
QMessageBox::StandardButton AfxMessageBox(const QString& text, QMessageBox::Icon icon = QMessageBox::Warning,
                                          QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                          QWidget* parent = nullptr, const QString& caption = QString());

// Replaces every box until called again with an empty function (the real box).
void setMessageBoxForTesting(MessageBoxFn fn);

} // namespace qor
