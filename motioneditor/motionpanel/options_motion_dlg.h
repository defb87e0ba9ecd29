// The option panel of the motion layer (template 18016 of the resource library): the layer's
// groups in a list on the left, and the frames of the group shown either as pictures (image
// mode, with a one-row grid of the frame last clicked) or as a grid of numbers (grid mode).
//
//     auto* panel = new COptionsMotionDlg;   // made by the motion layer
//     panel->Create(nullptr, layer);          // the option area adopts GetCWnd()
//     panel->SetRobot3dView(view);
//     panel->SetData(layer->GetBlockDataManager(), -1);
//     ...
//     panel->Release();
//
// Rules:
// - User-interface thread only. The panel never owns the layer's data; it reads it and reports
//   changes of time to the layer through ILayerOptionHandler_Event.
// - SetData rebuilds the lists only when the group or the data differ from those shown. The
//   refresh cycle of the frame commands: put the frame to select in the selection list, set the
//   shown group to -1 (ForgetShownGroup) and report OnGroupTimeChanged; the layer calls SetData
//   back before it returns, which rebuilds the panel and selects that frame.
// - The pictures of the picture list are the files "Robot/ActionList/<box folder>/Group<G>/
//   Frame<F>.bmp" (frame_pictures.h), the box folder taken at every SetData from the motion box
//   the data belongs to ("Motion<A>", or "<chart key>/Motion<A>" for a handler's chart); a frame
//   without a readable file has no item. A hand-over of data in which a group holding frames
//   has no folder renders every frame anew: the panel's thread shows each pose in the 3D view
//   and asks the window (WM_MSG_FRAME_PICTURE) to capture it, while SetData sits in the modal
//   loop of the progress window. No picture thread runs outside SetData.
// - The window may be destroyed by its parent before Release; every operation then only keeps
//   its values.
#pragma once

#include "common/qor_types.h"
#include "platform/threadkit/qor_thread.h"
#include "motioneditor/interfaces/layer_ui.h"
#include "motioneditor/motionpanel/frame_pictures.h"

#include <QIcon>
#include <QImage>
#include <QObject>
#include <QPointer>

#include <atomic>
#include <functional>
#include <vector>

class QLabel;
namespace qor
{
class MessageWindow;
}
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTableWidget;

namespace qor::motion
{

class CMotionFrameGrid;

class LoadPicProcessDlg;

class COptionsMotionDlg : public QObject, public ILayerOptionHandler, public QORThread
{
    Q_OBJECT

public:
    static constexpr UINT IDD = 18016;
    static constexpr int IDC_LIST_GROUP = 18024;
    static constexpr int IDC_BTN_ADD = 10026;
    static constexpr int IDC_BTN_DELETE = 10016;
    static constexpr int IDC_BTN_INSERT = 10030;
    static constexpr int IDC_BTN_MODIFY = 10080;
    static constexpr int IDC_BTN_VIEW = 10027;
    static constexpr int IDC_STATIC_RUN_TIME = 10096;
    static constexpr int IDC_STATIC_STOP_TIME = 10097;
    static constexpr int IDC_EDIT_RUN_TIME = 10098;
    static constexpr int IDC_EDIT_STOP_TIME = 10017;
    static constexpr int IDC_LIST_PICTURE = 10107;
    static constexpr int IDC_EDIT_HIDDEN = 10109;
    static constexpr int IDC_FRAME_GRID = 100;
    static constexpr int IDC_DETAIL_GRID = 101;
    static constexpr UINT IDI_GROUP_MARKER = 10055;
    static constexpr UINT IDR_MENU_GROUP = 10086;
    static constexpr UINT ID_MENU_GROUP_DELETE = 32809;
    static constexpr UINT IDR_MENU_FRAMES = 10081;
    static constexpr UINT ID_MENU_COPY = 32804;
    static constexpr UINT ID_MENU_INSERT_COPIED = 32803;
    static constexpr UINT ID_MENU_APPEND_COPIED = 32799;
    static constexpr UINT ID_MENU_BATCH_MODIFY = 32838;
    static constexpr UINT ID_MENU_DELETE = 32801;
    static constexpr int kCellPoseMs = 200; // the 3D view's time for a pose changed in a cell
    static constexpr int kPictureSize = kFramePictureSize;
    static constexpr UINT_PTR kPictureTimer = 101; // captures the frame edited last, once
    static constexpr UINT kPictureTimerMs = 100;
    // The 3D view's time for each pose of a picture run.
    static constexpr int kPicturePoseMs = 10;

    COptionsMotionDlg();
    ~COptionsMotionDlg() override;

    // ILayerOptionHandler
    // Builds the window from template 18016 with this library's resources looked up first; false
    // (events not kept) when the template cannot be read or the window exists already. The
    // window is not shown: its parent (or the option area that adopts it) shows it.
    bool Create(QWidget* parent, ILayerOptionHandler_Event* events) override;
    // Empties the selection list, destroys the window and deletes the panel.
    void Release() override;
    QWidget* GetCWnd() override;
    void SetData(CActionBlockDataManager* data, int groupId) override;
    void SetRobot3dView(IQORRobot3dView* view) override { m_p3dView = view; }
    // Enables or disables the window; TRUE when it was disabled before.
    BOOL EnableWindow(BOOL enable) override;

    // --- frame commands (each needs the events, and the pose commands the 3D view) ---
    // A new frame from the view's pose and the edits' times, appended to the selected group (a
    // new group when none is selected).
    void OnAdd();
    // A new frame before each selected frame.
    void OnInsert();
    // The selected frames take the view's pose and the edits' times.
    void OnModify();
    // Deletes the selected frames (their pictures too in image mode).
    void OnDelete();
    // The end of an edit of data cell (row, column) of the frame grid or the detail grid.
    void OnCellEdited(CMotionFrameGrid* grid, int row, int column);
    // Sets value into frame-grid cell (row, column) as a batch change or a paste does.
    void SetCellValue(int row, int column, int value);
    // Menu 32838: the batch dialog, then BatchModifyColumn with its text.
    void OnBatchModify(int column);
    // Every data row's cell of the column takes the text's value; a text of other than digits
    // changes nothing.
    void BatchModifyColumn(int column, const QString& text);
    // Plays the frame on the 3D view over its run time (ticks x ms per tick).
    void PlayFrame(int frameId);
    // A time edit has lost the focus.
    void OnTimeEditCheck(QLineEdit* edit);
    // The frame grid's menu 10081 for a right click on cell (row, column): greyed by the
    // selection; returns the chosen command after running it, 0 for none.
    UINT OnFrameGridMenu(int row, int column);
    void OnFrameGridCommand(UINT command, int row, int column);
    // The picture list's menu 10086 for a right click on a picture.
    UINT OnPictureMenu();

    // --- frame clipboard ---
    void CopyFrames(int row, int column);
    void PasteFramesAppend(int row, int column);
    void PasteFramesInsert();

    // --- frame pictures ---
    // Saves the picture of the pose the 3D view shows now as the frame's file; nothing without
    // a view or pixels. After a picture run has started the view is read twice (the second read
    // is kept), so that a pose shown just before has been drawn.
    void CaptureFramePicture(int groupId, int frameId);
    // The frame's picture file under the current action id, its folders made on the way.
    QString GetFramePicturePath(int groupId, int frameId) const;
    bool AllGroupFoldersExist() const;
    // The picture thread's work: every frame of every group of the data, shown and captured one
    // at a time in order; the progress window hears of each. The argument is not used.
    virtual void GenerateFramePictures(int unused);
    // Starts (restarts) timer 101: when it fires, the frame m_nEditFrameId of the shown group is
    // captured and the picture list rebuilt.
    void StartPictureTimer();
    void SetEditFrameId(int frameId) { m_nEditFrameId = frameId; }
    int EditFrameId() const { return m_nEditFrameId; }
    int LastPictureItem() const { return m_nLastPictureItem; }
    bool PicturesGenerated() const { return m_bPicturesGenerated; }
    // The panel's message handle: WM_MSG_FRAME_PICTURE and timer 101 arrive there.
    HWND Hwnd() const;
    // The progress window while a picture run shows it; null otherwise.
    LoadPicProcessDlg* ProgressDlg() const { return m_pProgressDlg; }

    // --- what the frame commands build on ---
    // Moves the marker to group-list row r and shows group r of the shown data (-1: shows none).
    void SelectGroupRow(int row);
    // Selects, in both views, the frames named in the selection list (the list is kept).
    void RestoreFrameSelection();
    // Rebuilds the group list from the shown data, without a marker.
    void RebuildGroupList();
    // Rebuilds the picture list from the group (null: empties it).
    void ShowGroupPictures(const CActionBlockGroupManager* group);
    // Appends the frame's picture to the picture list, when the source has one.
    void AddFramePictureItem(int groupId, int frameId);
    // The selected frames' ids: grid mode the wholly selected frame-grid rows from the top,
    // image mode the selected picture.
    std::vector<int> SelectedFrameIds() const;
    // The shown group of the shown data; null when there is none.
    CActionBlockGroupManager* ShownGroup() const;
    // The next SetData rebuilds the panel even for the group shown now.
    void ForgetShownGroup() { m_nCurGroupId = -1; }
    void SetSelectList(std::vector<int> frameIds) { m_vecSelectIds = std::move(frameIds); }
    const std::vector<int>& SelectList() const { return m_vecSelectIds; }

    int CurGroupId() const { return m_nCurGroupId; }
    int SelGroupRow() const { return m_nSelGroupRow; }
    bool IsImageMode() const { return m_bImageMode != 0; }
    int ActionId() const { return m_nActionId; }
    // The picture folder of that box; before the first SetData, that of box -1.
    QString ActionFolder() const;
    CActionBlockDataManager* ShownData() const { return m_pShownData; }
    CActionBlockDataManager* Data() const { return m_pData; }
    ILayerOptionHandler_Event* Events() const { return m_pEvents; }
    IQORRobot3dView* Robot3dView() const { return m_p3dView; }

    // The controls; null without a window.
    QTableWidget* GroupList() const;
    CMotionFrameGrid* FrameGrid() const;
    CMotionFrameGrid* DetailGrid() const;
    QListWidget* PictureList() const;
    QLineEdit* RunTimeEdit() const;
    QLineEdit* StopTimeEdit() const;
    QPushButton* Button(int id) const;
    // The group-list row's marker: 0 the shown group's marker, -1 none.
    int GroupRowImage(int row) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // QORThread: the picture run, then the capture event is left set.
    void Run() override;

private:
    void OnInitDialog();
    // Takes the panel's event filters off the window and the time edits.
    void DetachFromWindow();
    void SetUpGroupList();
    void SetUpPictureList();
    void SetUpGrids();
    void Relabel();
    void OnSize(int cx, int cy);
    void OnGroupListClick(int row);
    void OnGroupListRightClick(const QPoint& pos);
    void OnCommand(UINT id);
    void OnViewButton();
    void OnFrameGridClick(int row);
    void OnPictureClick(QListWidgetItem* item);
    void ShowFrameTimes(const CActionBlockData& frame);
    void SetGroupRowImage(int row, int image);
    void ClearFrames();
    void RunPictures();
    // Attaches the frame commands to the buttons, grids, edits and the picture list.
    void ConnectCommands();
    // The view's pose for a new or changed frame; false without events, view or pose.
    bool TakeViewPose(QByteArray* pose) const;
    void EditTimes(int* run, int* stop) const;
    // The id of the group of the selected group-list row; -1 when none.
    int SelectedRowGroupId() const;
    // Rebuilds the group list and marks the selected row again.
    void RebuildGroupListKeepingMarker();
    // Writes "%d" of value into the frame's cell in the other grid when it shows the frame.
    void MirrorCell(CMotionFrameGrid* from, int frameId, int column, int value);
    void RestoreCell(CMotionFrameGrid* grid, int row, int column, const CActionBlockData& frame);
    void ApplyAngle(CActionBlockData* frame, const QByteArray& pose, bool setOnRobot);
    void SetFrameTime(CActionBlockData* frame, int column, int value);
    LRESULT OnFramePicture(WPARAM groupId, LPARAM frameId);
    void OnPictureTimer();

    ILayerOptionHandler_Event* m_pEvents = nullptr;
    QPointer<QWidget> m_window;
    QPointer<QTableWidget> m_groupList;
    QPointer<CMotionFrameGrid> m_frameGrid;
    QPointer<CMotionFrameGrid> m_detailGrid;
    QPointer<QListWidget> m_pictureList;
    QPointer<QLineEdit> m_runEdit;
    QPointer<QLineEdit> m_stopEdit;
    QSize m_templateButton; // the Add button's size in the template
    QSize m_templateLabel;  // the run-time label's size in the template
    QIcon m_marker;         // image 0 of the group list
    QIcon m_noMarker;       // a blank of the marker's size, so that texts stay aligned
    int m_nSelGroupRow = -1;
    int m_nLastPictureItem = -1;
    int m_nCurGroupId = -1;
    int m_nEditFrameId = -1;
    int m_bImageMode = 1;
    std::vector<int> m_vecSelectIds;
    int m_nActionId = -1;
    // The picture folder of that box.
    QString m_actionFolder;
    CActionBlockDataManager* m_pShownData = nullptr;
    CActionBlockDataManager* m_pData = nullptr;
    IQORRobot3dView* m_p3dView = nullptr;
    LoadPicProcessDlg* m_pProgressDlg = nullptr;
    HWND m_progressHwnd = nullptr; // read by the picture thread; set before it starts
    std::atomic<bool> m_bPicturesGenerated{false};
    CaptureEvent m_captureEvent;
    // Owned by the panel, so that the picture run and timer 101 work while it has a window.
    qor::MessageWindow* m_messages = nullptr;
};

} // namespace qor::motion
