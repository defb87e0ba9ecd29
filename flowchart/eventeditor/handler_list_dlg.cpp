/*
 * Shows the manager's handlers as rows with check boxes and writes the boxes back to the handlers
 * on OK. The constructor fills the table once; accept() walks the rows and finds each handler
 * again by the type stored under Qt::UserRole, so the table keeps no handler pointers. If the
 * template or the table cannot be put in place, the constructor returns early and isBuilt() stays
 * false, which is how a caller can tell that the dialog is not usable.
 */
#include "flowchart/eventeditor/handler_list_dlg.h"

#include "flowchart/eventeditor/dialog_texts.h"
#include "flowchart/eventeditor/event_manager.h"
#include "uibase/autolock_res.h"
#include "uibase/language.h"
#include "uibase/message_box.h"
#include "uibase/resources.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QTableWidget>

namespace qor::events
{

CEventHandlerListDlg::CEventHandlerListDlg(CEventManager* manager, QWidget* parent)
    : QDialog(parent), m_manager(manager)
{
    {
        CAutolockRes guard; // the template is the resource library's
        if (!qor::buildFromTemplate(this, IDD)) return;
    }
    auto* list = new QTableWidget(0, 1);
    // The table was created without a parent, so when it is not put in place nothing else would
    // delete it.
    if (!qor::replaceDlgItem(this, IDC_LIST_HANDLERS, list)) {
        delete list;
        return;
    }
    m_list = list;
    m_list->horizontalHeader()->hide();
    m_list->verticalHeader()->hide();
    m_list->setShowGrid(true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setColumnWidth(0, kColumnWidth);
    for (const auto& handler : m_manager->handlers()) {
        auto* item = new QTableWidgetItem(QString::fromUtf16(handler->GetName()));
        item->setData(Qt::UserRole, handler->GetType());
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(handler->IsEnabled() ? Qt::Checked : Qt::Unchecked);
        // The row count before the insertion is the index of the new last row, which keeps the
        // rows in the manager's list order.
        const int row = m_list->rowCount();
        m_list->insertRow(row);
        m_list->setItem(row, 0, item);
    }

    const QString title = language_loadstringa("IDD_DIALOG_EVENTEDITOR_EVENTLIST");
    if (!title.isEmpty()) setWindowTitle(title);
    relabel(this, IDOK, "IDOK");
    relabel(this, IDCANCEL, "IDCANCEL");
    if (auto* ok = qobject_cast<QAbstractButton*>(qor::GetDlgItem(this, IDOK)))
        connect(ok, &QAbstractButton::clicked, this, &CEventHandlerListDlg::accept);
    if (auto* cancel = qobject_cast<QAbstractButton*>(qor::GetDlgItem(this, IDCANCEL)))
        connect(cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    setFixedSize(size());
}

void CEventHandlerListDlg::accept()
{
    // The list is null when the constructor stopped early; the dialog then closes without touching
    // a flag.
    if (m_list) {
        for (int row = 0; row < m_list->rowCount(); ++row) {
            const QTableWidgetItem* item = m_list->item(row, 0);
            if (CIEventHandler* handler = m_manager->handlerOfType(item->data(Qt::UserRole).toInt()))
                handler->SetEnabled(item->checkState() == Qt::Checked);
        }
    }
    QDialog::accept();
}

} // namespace qor::events
