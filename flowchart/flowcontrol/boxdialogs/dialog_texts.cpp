/*
 * Looks up a control by id and gives it a language text; a missing control, or one that is neither
 * label nor button, is left alone.
 */
#include "flowchart/flowcontrol/boxdialogs/dialog_texts.h"

#include "uibase/language.h"
#include "uibase/resources.h"

#include <QAbstractButton>
#include <QLabel>

namespace qor::flow
{

void relabel(QWidget* dialog, int id, const char* name)
{
    QWidget* control = qor::GetDlgItem(dialog, id);
    if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(language_loadstringa(name));
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(language_loadstringa(name));
}

} // namespace qor::flow
