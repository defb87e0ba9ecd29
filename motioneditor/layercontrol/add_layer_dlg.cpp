/*
 * Shows a modal dialog with the layer types that can still be added and collects the ones the user
 * ticks. DoModal builds the dialog from its template, connects the buttons, lets OnInitDialog fill
 * the list from the event object, and then blocks. Each list item carries its type number, which
 * OnOK reads back into m_selectedTypes before accepting.
 */
#include "motioneditor/layercontrol/add_layer_dlg.h"

#include "motioneditor/interfaces/layer_control.h"
#include "uibase/autolock_res.h"
#include "uibase/language.h"
#include "uibase/message_box.h"
#include "uibase/resources.h"

#include <QAbstractButton>
#include <QListWidget>

#include <memory>

namespace qor::motion
{

namespace
{

// Null when the dialog has no such list; both callers check for it.
QListWidget* layerList(QDialog* dialog)
{
    return qobject_cast<QListWidget*>(qor::GetDlgItem(dialog, CAddLayerDlg::IDC_LIST_LAYERS));
}

void relabel(QDialog* dialog, int id, const char* name)
{
    if (auto* button = qobject_cast<QAbstractButton*>(qor::GetDlgItem(dialog, id)))
        button->setText(language_loadstringa(name));
}

} // namespace

int CAddLayerDlg::DoModal(QWidget* parent)
{
    QDialog dialog(parent);
    {
        // The block ends before exec, so the guard isn't held while the dialog waits for the user.
        CAutolockRes guard; // the template is the resource library's
        if (!qor::buildFromTemplate(&dialog, IDD)) return QDialog::Rejected;
    }
    dialog.setObjectName(QStringLiteral("addLayerDialog"));
    dialog.setFixedSize(dialog.size());
    if (auto* ok = qobject_cast<QAbstractButton*>(qor::GetDlgItem(&dialog, IDOK)))
        QObject::connect(ok, &QAbstractButton::clicked, &dialog, [this, &dialog] { OnOK(&dialog); });
    if (auto* cancel = qobject_cast<QAbstractButton*>(qor::GetDlgItem(&dialog, IDCANCEL)))
        QObject::connect(cancel, &QAbstractButton::clicked, &dialog, &QDialog::reject);
    OnInitDialog(&dialog);
    return dialog.exec();
}

void CAddLayerDlg::OnInitDialog(QDialog* dialog)
{
    if (QListWidget* list = layerList(dialog); list && m_pEvent) {
        int* types = nullptr;
        int count = 0;
        m_pEvent->GetMissingLayerTypes(&types, &count);
        // Takes over the array, which the event object must therefore allocate with new[]; a null
        // array leaves the list empty.
        const std::unique_ptr<int[]> owned(types);
        for (int i = 0; types && i < count; ++i) {
            auto* item = new QListWidgetItem(m_pEvent->GetLayerName(types[i]), list);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
            item->setData(Qt::UserRole, types[i]);
        }
    }
    dialog->setWindowTitle(language_loadstringa("IDD_DIALOG_QORMOTIONEDITOR_ADDLAYER"));
    relabel(dialog, IDOK, "IDOK");
    relabel(dialog, IDCANCEL, "IDCANCEL");
}

void CAddLayerDlg::OnOK(QDialog* dialog)
{
    // Cleared only on OK: after a cancel the earlier selection is still there, so it counts only
    // when DoModal returned Accepted.
    m_selectedTypes.clear();
    if (QListWidget* list = layerList(dialog)) {
        for (int i = 0; i < list->count(); ++i) {
            const QListWidgetItem* item = list->item(i);
            if (item->checkState() == Qt::Checked)
                m_selectedTypes.push_back(item->data(Qt::UserRole).toInt());
        }
    }
    dialog->accept();
}

} // namespace qor::motion
