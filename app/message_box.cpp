/*
 * Sends message boxes through one function whose display can be replaced: a set g_replacement
 * answers in place of the modal QMessageBox.
 */
#include "app/message_box.h"

#include "platform/uibase/language.h"

namespace qor
{
namespace
{
MessageBoxFn g_replacement;
}

QMessageBox::StandardButton AfxMessageBox(const QString& text, QMessageBox::Icon icon,
                                          QMessageBox::StandardButtons buttons, QWidget* parent,
                                          const QString& caption)
{
    QString title = caption;
    // The title is settled before the replacement is called, so a recorder gets the same caption
    // the real box would show.
    if (title.isEmpty()) title = language_loadstringa("AFX_IDS_APP_TITLE");
    if (title.isEmpty()) title = QStringLiteral("ActionStudio");
    if (g_replacement) return g_replacement(parent, text, title, icon, buttons);
    QMessageBox box(icon, title, text, buttons, parent);
    return QMessageBox::StandardButton(box.exec());
}

void setMessageBoxForTesting(MessageBoxFn fn)
{
    g_replacement = std::move(fn);
}

} // namespace qor
