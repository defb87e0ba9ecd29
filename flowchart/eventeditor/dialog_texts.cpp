/*
 * Puts language texts on the captions of a dialog's controls; a control that is missing, or is
 * neither a QLabel nor a QAbstractButton, is left as it is.
 */
#include "flowchart/eventeditor/dialog_texts.h"

#include "uibase/language.h"
#include "uibase/resources.h"

#include <QAbstractButton>
#include <QLabel>

namespace qor::events
{

void relabel(QWidget* dialog, int id, const char* name)
{
    const QString text = language_loadstringa(name);
    if (text.isEmpty()) return;
    QWidget* control = qor::GetDlgItem(dialog, id);
    if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(text);
}

} // namespace qor::events
