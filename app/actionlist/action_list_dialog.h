// The robot's action list: page 0 of the online-info pane (template 102). One row per action
// stored on the robot, with a check box; a double click plays the action, the buttons show the
// transfer queue, delete and export the checked actions and ask for the list again.
//
// Rules:
// - The page holds no session: every robot request leaves through IShowOrvelInfoEvent. Without
//   events no command sends anything and no file list is fetched.
// - ShowActionList and FetchFiles may be called from any thread (the robot session's): the rows
//   change on the user-interface thread through a send. Every command runs on the
//   user-interface thread.
// - The events and the transfer queue are the pane's: not owned, set once after creation.
// - A play disables the page for 1000 ms (timer 145 on the message layer's clock).
#pragma once

#include "common/main_frame.h"
#include "common/qor_types.h"

#include <QDialog>
#include <QString>

#include <list>

class CDownloadListDlg;
class QCheckBox;
class QTableWidget;
class QToolButton;

class CActionListDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr UINT kTemplateId = 102;
    static constexpr int IDC_LIST = 10029, IDC_CHECK_ALL = 10209, IDC_SHOW_TRANSFERS = 10026,
                         IDC_DELETE = 10016, IDC_EXPORT = 10030, IDC_REFRESH = 10031;
    static constexpr UINT_PTR kTimerPlay = 145;
    static constexpr UINT kPlayPauseMs = 1000;
    // More checked actions than this ask before they are exported.
    static constexpr int kExportWithoutQuestion = 10;

    // Builds the page from its template as a child of parent.
    explicit CActionListDialog(QWidget* parent = nullptr);
    ~CActionListDialog() override;

    bool hasWindow() const { return m_list != nullptr; }
    void SetEvents(IShowOrvelInfoEvent* events) { m_events = events; }
    void SetTransferQueue(CDownloadListDlg* queue) { m_queue = queue; }

    // Replaces every row with one per name, in list order, unchecked. The list is the caller's,
    // read during the call.
    void ShowActionList(const std::list<QString>* names);
    // Asks the robot for each file, in order (RMT_FETCH_FILE).
    void FetchFiles(const std::list<QString>* files);

    void OnPlay(int row);
    void OnShowTransfers();
    void OnDelete();
    void OnExport();
    void OnRefresh();
    void OnCheckAll();

    // Enter and Esc do nothing in this page.
    void accept() override {}
    void reject() override {}

    QTableWidget* list() const { return m_list; }
    QToolButton* button(int id) const;
    QCheckBox* checkAll() const;
    // The names of the checked rows, top to bottom.
    QStringList checkedNames() const;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void setUpList();
    void setUpButtons();
    void layOut(int cx, int cy);
    void fillRows(const std::list<QString>& names);
    // The name column fills the list's width, and is wider only for a name that needs more: the
    // list scrolls sideways only then.
    void fitNameColumn();
    LRESULT onTimer(WPARAM id);

    QTableWidget* m_list = nullptr;
    IShowOrvelInfoEvent* m_events = nullptr;
    CDownloadListDlg* m_queue = nullptr;
    HWND m_hwnd = nullptr;
};
