// The handler list dialog (template 19000 of the resource library): one row per handler in list
// order, with its name, its type as item data and its enabled flag as a check box. OK sets every
// handler's flag from its row; Cancel changes nothing.
//
// Rules: user-interface thread only; the dialog lives for one modal run.
#pragma once

#include <QDialog>

class QTableWidget;

namespace qor::events
{

class CEventManager;

class CEventHandlerListDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr unsigned IDD = 19000;
    static constexpr int IDC_LIST_HANDLERS = 19000;
    static constexpr int kColumnWidth = 400;

    CEventHandlerListDlg(CEventManager* manager, QWidget* parent);

    bool isBuilt() const { return m_list != nullptr; }
    QTableWidget* list() const { return m_list; }

    void accept() override;

private:
    CEventManager* m_manager;
    QTableWidget* m_list = nullptr;
};

} // namespace qor::events
