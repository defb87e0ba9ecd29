// The transfer queue: a modeless pop-up (template 10027) listing every file that moves between
// the computer and the robot, one row per file keyed by its full local path, with its direction,
// progress, rate and state. Its add button chooses action files to send: each is queued with the
// files of its side folder and announced to the robot through IShowOrvelInfoEvent.
//
// Rules:
// - AddRow, FindRow and UpdateRow may be called from any thread: they act on the list on the
//   user-interface thread (a send through the message layer, which blocks the caller until it
//   is done). Everything else is user-interface thread only.
// - No window (the template could not be built): AddRow, FindRow and UpdateRow return false.
// - The state cell's text is the only record of a row's state; clearing compares it with the
//   transferring text.
// - The events (the pane's) are not owned and may be null: then nothing is announced.
#pragma once

#include "common/main_frame.h"
#include "common/qor_types.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QPushButton;
class RowIndex;

namespace ListCtrlEx
{
class CListCtrlEx;
}

class CDownloadListDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr UINT kTemplateId = 10027;
    static constexpr int IDC_LIST = 10031, IDC_CHECK_ALL = 10209, IDC_ADD_FILE = 10030,
                         IDC_START_CHOSEN = 10016, IDC_STOP_CHOSEN = 10027, IDC_CLEAR_CHOSEN = 10026,
                         IDC_CLOSE = 2;
    enum Column { kColType, kColName, kColProgress, kColRate, kColState, kColumnCount };
    // A row's state besides the sessions' own: failed because nothing moved for the stall time.
    static constexpr int32_t kStateTimedOut = -2;

    // Builds the window from its template, hidden; parent may be null (a window of its own).
    explicit CDownloadListDlg(QWidget* parent = nullptr);
    ~CDownloadListDlg() override;

    bool hasWindow() const { return m_list != nullptr; }
    void SetEvents(IShowOrvelInfoEvent* events) { m_events = events; }
    IShowOrvelInfoEvent* events() const { return m_events; }

    // Appends a row: direction, name, progress maximum fileSize, rate 0 in the one form every
    // rate takes ("0.00kB/s"), state text. False for an empty name or without a window.
    bool AddRow(TransferRow row);
    // True when some row's name equals fileName exactly.
    bool FindRow(const QString& fileName);
    // The first row from the top with that name takes the size, bytes done, rate and state;
    // its direction and check stay. False when there is no such row or no window.
    bool UpdateRow(TransferRow row);

    // Chooses action files (several) and queues and announces each with its side folder.
    void OnAddFile();
    // Queues and announces every file (not folder) directly inside the folder, as attached files.
    void SendSideFolderFiles(const QString& sideFolder);
    // Removes the checked rows that are not transferring.
    void OnClearChosen();
    // Sets every row's check to the check-all box's state.
    void OnCheckAll();

    // "%0.2fkB/s" of the rate in kilobytes per second.
    static QString RateText(float rateKbps);
    // The state's text; empty for a state without one.
    static QString StateText(int32_t state);

    ListCtrlEx::CListCtrlEx* list() const { return m_list; }
    QPushButton* button(int id) const;
    QCheckBox* checkAll() const;

private:
    void setCaptions();
    void createColumns();
    // Queues a file to send (updating its row when there is one) and announces it.
    void queueFile(const QString& path, int32_t messageType);
    int findRow(const QString& fileName) const;
    bool addRowHere(const TransferRow& row);
    bool updateRowHere(const TransferRow& row);

    ListCtrlEx::CListCtrlEx* m_list = nullptr;
    RowIndex* m_rows = nullptr; // the rows by name, for the reports of long queues
    IShowOrvelInfoEvent* m_events = nullptr;
    HWND m_hwnd = nullptr;
};
