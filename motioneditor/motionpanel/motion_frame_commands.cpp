// The frame commands of the motion panel: Add, Insert, Modify, Delete, the cell edits, the batch
// change, playing a frame, the time edits, the context menus and the frame clipboard.
#include "motioneditor/motionpanel/frame_edit_rules.h"
#include "motioneditor/motionpanel/frame_picture_list.h"
#include "motioneditor/motionpanel/motion_frame_clipboard.h"
#include "motioneditor/motionpanel/motion_frame_grid.h"
#include "motioneditor/motionpanel/options_motion_dlg.h"

#include "common/robot3d_view.h"
#include "uibase/clipboard.h"
#include "uibase/language.h"
#include "uibase/resources.h"

#include <QAction>
#include <QCursor>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <memory>

namespace qor::motion
{

namespace
{

// Add and Insert give this same name to every frame they make, so a name does not identify a
// frame; the code finds frames by id.
constexpr char kNewFrameName[] = "1111";

// A menu's items take their language texts, when not empty.
void relabel(QMenu* menu, UINT id, const char* name)
{
    // An id that the menu does not hold is passed over, so callers relabel and enable without
    // testing for the item first.
    if (QAction* action = qor::findMenuCommand(menu, id)) {
        const QString text = language_loadstringa(name);
        if (!text.isEmpty()) action->setText(text);
    }
}

void enable(QMenu* menu, UINT id, bool on)
{
    if (QAction* action = qor::findMenuCommand(menu, id)) action->setEnabled(on);
}

} // namespace

// Wires the controls that exist and skips the missing ones. Call it once for a set of controls:
// the slots are lambdas, which Qt cannot recognise as duplicates, so a second call would run each
// command twice per click.
void COptionsMotionDlg::ConnectCommands()
{
    const std::pair<int, void (COptionsMotionDlg::*)()> buttons[] = {
        {IDC_BTN_ADD, &COptionsMotionDlg::OnAdd},
        {IDC_BTN_DELETE, &COptionsMotionDlg::OnDelete},
        {IDC_BTN_INSERT, &COptionsMotionDlg::OnInsert},
        {IDC_BTN_MODIFY, &COptionsMotionDlg::OnModify}};
    // The capture copies the member pointer under its own name, because a C++17 lambda cannot
    // capture a structured binding directly.
    for (const auto& [id, command] : buttons)
        if (QPushButton* button = Button(id))
            connect(button, &QPushButton::clicked, this, [this, command = command] { (this->*command)(); });
    // Both grids share one handler. The captured pointer tells OnCellEdited which grid was edited,
    // and that decides where the value is copied and how the pose reaches the 3D view.
    for (CMotionFrameGrid* grid : {m_frameGrid.data(), m_detailGrid.data()}) {
        if (!grid) continue;
        connect(grid, &CMotionFrameGrid::cellEdited, this,
                [this, grid](int row, int column) { OnCellEdited(grid, row, column); });
    }
    if (m_frameGrid) {
        // The row is turned into a frame id at the moment of the double click, since rows move
        // when frames are added or deleted.
        connect(m_frameGrid, &CMotionFrameGrid::headingDoubleClicked, this,
                [this](int row) { PlayFrame(m_frameGrid->FrameIdOfRow(row)); });
        connect(m_frameGrid, &CMotionFrameGrid::rightClicked, this,
                [this](int row, int column) { OnFrameGridMenu(row, column); });
    }
    if (auto* pictures = qobject_cast<CFramePictureList*>(m_pictureList.data())) {
        connect(pictures, &CFramePictureList::pictureDoubleClicked, this,
                [this](QListWidgetItem* item) { PlayFrame(item->data(Qt::UserRole).toInt()); });
        // Qt emits customContextMenuRequested only under this policy. A right click beside the
        // pictures finds no item and opens no menu.
        pictures->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(pictures, &QWidget::customContextMenuRequested, this, [this, pictures](const QPoint& pos) {
            if (pictures->itemAt(pos)) OnPictureMenu();
        });
    }
    // The dialog receives the events of both time edits before the edits handle them.
    for (QLineEdit* edit : {m_runEdit.data(), m_stopEdit.data()})
        if (edit) edit->installEventFilter(this);
}

// --- shared steps ---

bool COptionsMotionDlg::TakeViewPose(QByteArray* pose) const
{
    // m_pEvents is not used here, but OnAdd, OnInsert and OnModify call it without a test of their
    // own once this method has returned true. On false, *pose keeps its old value.
    if (!m_pEvents || !m_p3dView) return false;
    char* data = nullptr;
    int length = 0;
    if (!m_p3dView->GetMotorAngles(&data, &length)) return false;
    // The buffer belongs to this method after a successful call. Wrapping it before the length
    // test frees it on the refusing path too, and the QByteArray below makes its own copy of the
    // bytes.
    std::unique_ptr<char[]> owned(data);
    if (!data || length <= 0) return false;
    *pose = QByteArray(data, length);
    return true;
}

// Text that is no number, or one too large for an int, reads as 0, and so does a missing edit.
void COptionsMotionDlg::EditTimes(int* run, int* stop) const
{
    *run = m_runEdit ? m_runEdit->text().toInt() : 0;
    *stop = m_stopEdit ? m_stopEdit->text().toInt() : 0;
}

// A result other than -1 also proves that m_pShownData is set and the row is within it, which
// OnAdd and PasteFramesAppend rely on when they look the group up.
int COptionsMotionDlg::SelectedRowGroupId() const
{
    if (!m_pShownData || m_nSelGroupRow < 0 || m_nSelGroupRow >= m_pShownData->GroupCount()) return -1;
    return m_pShownData->GroupAt(m_nSelGroupRow)->id;
}

void COptionsMotionDlg::RebuildGroupListKeepingMarker()
{
    // The marker goes back to the same row number, so this fits changes inside a group that leave
    // the order of the groups alone.
    RebuildGroupList();
    if (m_nSelGroupRow != -1) SetGroupRowImage(m_nSelGroupRow, 0);
}

// --- Add, Insert, Modify, Delete ---

void COptionsMotionDlg::OnAdd()
{
    // The pose is taken first, so a refusal leaves nothing allocated and nothing changed.
    QByteArray pose;
    if (!TakeViewPose(&pose)) return;
    int run = 0;
    int stop = 0;
    EditTimes(&run, &stop);
    auto* frame = new CActionBlockData;
    frame->id = -1;
    frame->setName(QString::fromLatin1(kNewFrameName));
    frame->runTime = run;
    frame->stopTime = stop;
    frame->SetExtData(pose.constData(), int(pose.size()));

    // Two paths start here. With a group row selected, the frame joins that group and the panel is
    // updated below; with none, AddBlock gets -1 and the method ends right after it.
    const int groupId = SelectedRowGroupId();
    CActionBlockGroupManager* group = groupId == -1 ? nullptr : m_pShownData->FindGroup(groupId);
    // On the -1 path the picture is taken ahead, filed under the group id expected next and frame
    // id 1, because neither the group nor the frame exists yet.
    if (groupId == -1) CaptureFramePicture(m_pShownData ? m_pShownData->NewGroupId() : 1, 1);
    // The id the group will give the frame: the layer owns it from here on and may free it.
    const int newId = group ? group->NewBlockId() : -1;
    m_pEvents->AddBlock(groupId, frame);
    // Getting this very pointer back under the expected id proves that the group took the frame.
    // Until then frame is only compared, never read, because the layer may have freed it.
    if (groupId == -1 || !group || group->FindBlock(newId) != frame) return;

    CaptureFramePicture(groupId, newId);
    m_vecSelectIds = {newId};
    // GetRowCount counts the header row, so it equals the number of the row about to be added:
    // with three data rows it is 4, and the new row is headed as the fourth.
    if (m_frameGrid)
        if (const auto row = frameRow(*frame, m_frameGrid->GetRowCount())) m_frameGrid->AppendFrameRow(*row);
    AddFramePictureItem(groupId, newId);
    RestoreFrameSelection();
}

void COptionsMotionDlg::OnInsert()
{
    if (!ShownGroup()) return;
    // The ids are copied before the loop, because each pass replaces m_vecSelectIds and rebuilds
    // the list. One new frame goes before each selected one: selecting A and C in A, B, C gives
    // new, A, B, new, C.
    const std::vector<int> before = SelectedFrameIds();
    for (int beforeId : before) {
        // Looked up again in each pass, since the notification and the list rebuild that end a
        // pass can change which group is shown. None shown ends the command.
        CActionBlockGroupManager* group = ShownGroup();
        if (!group) return;
        QByteArray pose;
        if (!TakeViewPose(&pose)) continue;
        int run = 0;
        int stop = 0;
        EditTimes(&run, &stop);
        // The unique_ptr owns the frame until InsertBlockBefore accepts it. A refused frame is
        // freed by the continue, and release() hands over an accepted one.
        auto frame = std::make_unique<CActionBlockData>();
        frame->id = group->NewBlockId();
        frame->setName(QString::fromLatin1(kNewFrameName));
        frame->runTime = run;
        frame->stopTime = stop;
        frame->SetExtData(pose.constData(), int(pose.size()));
        if (!records::InsertBlockBefore(group, beforeId, frame.get())) continue;
        const int newId = frame.release()->id;
        CaptureFramePicture(m_nCurGroupId, newId);
        m_vecSelectIds = {newId};
        // The id is saved before the field is cleared; otherwise the notification would name group
        // -1. The picture above also needs the field while it still holds the group.
        const int g = m_nCurGroupId;
        m_nCurGroupId = -1;
        m_pEvents->OnGroupTimeChanged(g, run + stop);
        RebuildGroupListKeepingMarker();
    }
}

void COptionsMotionDlg::OnModify()
{
    if (!ShownGroup()) return;
    // Every selected frame gets the same pose and the same times, those of the view and the edits.
    // As in OnInsert, the ids are copied because the loop overwrites the selection.
    const std::vector<int> ids = SelectedFrameIds();
    for (int frameId : ids) {
        CActionBlockGroupManager* group = ShownGroup();
        if (!group) return;
        QByteArray pose;
        if (!TakeViewPose(&pose)) continue;
        CActionBlockData* frame = group->FindBlock(frameId);
        if (!frame) continue;
        int run = 0;
        int stop = 0;
        EditTimes(&run, &stop);
        // The old sum must be read before the times are overwritten, and in 64 bits so that adding
        // two large ints cannot overflow. Going from 500 + 100 to 800 + 0 reports a change of
        // +200.
        const int64_t old = int64_t(frame->runTime) + frame->stopTime;
        frame->runTime = run;
        frame->stopTime = stop;
        frame->SetExtData(pose.constData(), int(pose.size()));
        CaptureFramePicture(m_nCurGroupId, frameId);
        m_vecSelectIds = {frameId};
        m_pEvents->OnBlockTimeChanged(m_nCurGroupId, frameId, records::heldInInt(int64_t(run) + stop - old));
        ShowGroupPictures(group);
        if (!IsImageMode() && m_frameGrid) {
            const int r = m_frameGrid->RowOfFrame(frameId);
            // Only the cells of this row are used. The 0 does not disturb the heading, since
            // column 0 is never written here. The test r > 0 drops the -1 that RowOfFrame gives
            // for a frame without a row.
            if (const auto row = frameRow(*frame, 0); row && r > 0) {
                // Grid column 1 is cells[0], hence the shift by one. An angle the pose does not
                // have gives an empty cell and is not written.
                for (int c = 1; c <= kFrameGridAngles; ++c)
                    if (!row->cells[c - 1].isEmpty()) m_frameGrid->SetItemText(r, c, row->cells[c - 1]);
                m_frameGrid->SetItemText(r, kFrameGridRunColumn, QString::number(run));
                m_frameGrid->SetItemText(r, kFrameGridStopColumn, QString::number(stop));
            }
            m_frameGrid->viewport()->update();
        } else {
            RestoreFrameSelection();
            // The one-row grid of the frame last clicked shows the modified values at once.
            if (m_detailGrid && m_detailGrid->FrameIdOfRow(1) == frameId && hasFramePose(frame->extData()))
                m_detailGrid->ShowFrame(*frame);
        }
    }
}

void COptionsMotionDlg::OnDelete()
{
    CActionBlockGroupManager* group = ShownGroup();
    if (!group || !m_pEvents) return;
    const int g = m_nCurGroupId;
    // The ids to delete and the frame to select afterwards are gathered before anything is
    // removed, because positions are of no use once frames disappear.
    std::vector<int> ids;
    int next = -1;
    if (IsImageMode()) {
        int last = -1;
        for (int i = 0; m_pictureList && i < m_pictureList->count(); ++i)
            if (m_pictureList->item(i)->isSelected()) {
                ids.push_back(m_pictureList->item(i)->data(Qt::UserRole).toInt());
                last = i;
            }
        // The frame after the last selected one becomes the new selection: with items 1 and 3 of 0
        // to 4 selected, it is item 4. When the last item is selected, next stays -1.
        if (last != -1 && last + 1 < m_pictureList->count())
            next = m_pictureList->item(last + 1)->data(Qt::UserRole).toInt();
    } else if (m_frameGrid) {
        const std::vector<int> rows = m_frameGrid->SelectedFrameRows();
        for (int r : rows)
            ids.push_back(m_frameGrid->FrameIdOfRow(r));
        // No bound check is needed: FrameIdOfRow answers -1 for the row past the end, which
        // already means that no frame follows.
        if (!rows.empty()) next = m_frameGrid->FrameIdOfRow(rows.back() + 1);
    }
    if (ids.empty()) return;

    int64_t total = 0;
    for (int id : ids) {
        const CActionBlockData* frame = group->FindBlock(id);
        // An id without a frame is skipped and adds nothing to the total.
        if (!frame) continue;
        if (IsImageMode()) {
            const QString picture = GetFramePicturePath(g, id);
            if (QFile::exists(picture)) QFile::remove(picture); // one that stays is left alone
        }
        // The times are read before DeleteBlock, after which frame must not be used.
        total += int64_t(frame->runTime) + frame->stopTime;
        group->DeleteBlock(id);
        if (group->BlockCount() == 0) {
            // The layer deletes the group (and hands the data back): nothing of it is left to walk.
            m_pEvents->DeleteSelectedGroups();
            break;
        }
    }
    m_nCurGroupId = -1;
    // The deleted time is reported as one negative change: frames of 600 and 400 give -1000. The
    // sum is kept in 64 bits so that many long frames cannot overflow it.
    m_pEvents->OnGroupTimeChanged(g, records::heldInInt(-total));
    if (m_frameGrid) m_frameGrid->viewport()->update();
    if (next != -1) {
        m_vecSelectIds = {next};
        RestoreFrameSelection();
    } else {
        // No frame followed the deleted ones, so the end of the grid and of the picture list is
        // scrolled into view instead. This is a table index, hence rowCount() - 1.
        if (m_frameGrid && m_frameGrid->rowCount() > 0)
            m_frameGrid->scrollTo(m_frameGrid->model()->index(m_frameGrid->rowCount() - 1, 0));
        if (m_pictureList && m_pictureList->count() > 0)
            m_pictureList->scrollToItem(m_pictureList->item(m_pictureList->count() - 1));
    }
}

// --- cells ---

void COptionsMotionDlg::MirrorCell(CMotionFrameGrid* from, int frameId, int column, int value)
{
    // Copies a value to the grid that was not edited, if that grid shows the frame. SetItemText
    // marks the write as the code's own, so it raises no cellEdited and the two grids do not
    // answer each other.
    CMotionFrameGrid* other = from == m_frameGrid ? m_detailGrid.data() : m_frameGrid.data();
    if (!other) return;
    const int row = other->RowOfFrame(frameId);
    if (row > 0) other->SetItemText(row, column, QString::number(value));
}

void COptionsMotionDlg::RestoreCell(CMotionFrameGrid* grid, int row, int column,
                                    const CActionBlockData& frame)
{
    // Puts the frame's stored value back over refused input, so it must run while the frame is
    // still unchanged. A column for which the pose has no angle becomes empty.
    QString text;
    if (column >= 1 && column <= kFrameGridAngles) {
        if (const auto angle = poseAngle(frame.extData(), column - 1)) text = QString::number(*angle);
    } else if (column == kFrameGridRunColumn) {
        text = QString::number(frame.runTime);
    } else if (column == kFrameGridStopColumn) {
        text = QString::number(frame.stopTime);
    }
    grid->SetItemText(row, column, text);
}

void COptionsMotionDlg::ApplyAngle(CActionBlockData* frame, const QByteArray& pose, bool setOnRobot)
{
    // Stores the pose, then shows it in the view. OnCellEdited asks for SetMotorAngles, the call
    // PlayFrame also uses, when the detail grid was edited; other edits go through
    // ShowMotorAngles.
    frame->SetExtData(pose.constData(), int(pose.size()));
    if (m_p3dView) {
        if (setOnRobot)
            m_p3dView->SetMotorAngles(pose.constData(), int(pose.size()), kCellPoseMs);
        else
            m_p3dView->ShowMotorAngles(pose.constData(), int(pose.size()), kCellPoseMs);
    }
    // Both callers have set m_nEditFrameId to this frame before the timer starts.
    StartPictureTimer();
}

void COptionsMotionDlg::SetFrameTime(CActionBlockData* frame, int column, int value)
{
    // Any column other than the run column counts as the stop time, so callers must have sorted
    // out the angle columns.
    int& time = column == kFrameGridRunColumn ? frame->runTime : frame->stopTime;
    // The difference is taken before the new value is stored, or it would be 0. Raising a time
    // from 500 to 800 reports +300.
    const int delta = records::heldInInt(int64_t(value) - time);
    time = value;
    if (m_pEvents) m_pEvents->OnBlockTimeChanged(m_nCurGroupId, frame->id, delta);
}

void COptionsMotionDlg::OnCellEdited(CMotionFrameGrid* grid, int row, int column)
{
    // GetRowCount includes the header row, so the data rows run from 1 to GetRowCount() - 1.
    if (!m_pShownData || !grid || row < 1 || row >= grid->GetRowCount()) return;
    CActionBlockGroupManager* group = ShownGroup();
    const int frameId = grid->FrameIdOfRow(row);
    CActionBlockData* frame = group ? group->FindBlock(frameId) : nullptr;
    if (!frame) return;
    m_nEditFrameId = frameId;
    const QString text = grid->GetItemText(row, column);
    if (column >= 1 && column <= kFrameGridAngles) {
        // The typed text is checked and a changed copy of the pose is built before the frame is
        // touched. If either step fails, RestoreCell still finds the old angle.
        const std::optional<int> angle = angleFromText(text);
        // A frame of fewer pairs has no angle in this column: refused too.
        const std::optional<QByteArray> pose =
            angle ? poseWithAngle(frame->extData(), column - 1, *angle) : std::nullopt;
        if (!pose) {
            RestoreCell(grid, row, column, *frame);
            return;
        }
        // The number is written back because the accepted text may be spelled differently from it.
        grid->SetItemText(row, column, QString::number(*angle));
        // An angle typed in the frame grid is copied to the detail grid; one typed in the detail
        // grid is not copied from here. Times below are copied in both directions.
        if (grid == m_frameGrid) MirrorCell(grid, frameId, column, *angle);
        ApplyAngle(frame, *pose, grid == m_detailGrid);
    } else if (column == kFrameGridRunColumn || column == kFrameGridStopColumn) {
        const std::optional<int> time = timeFromText(text);
        if (!time) {
            RestoreCell(grid, row, column, *frame);
            return;
        }
        grid->SetItemText(row, column, QString::number(*time));
        MirrorCell(grid, frameId, column, *time);
        SetFrameTime(frame, column, *time);
    }
}

// Sets one cell from a pasted value or a batch change. It fails without a trace: the grid is
// written only after every check has passed, so unlike OnCellEdited it has no text to restore.
void COptionsMotionDlg::SetCellValue(int row, int column, int value)
{
    if (!m_frameGrid) return;
    CActionBlockGroupManager* group = ShownGroup();
    const int frameId = m_frameGrid->FrameIdOfRow(row);
    CActionBlockData* frame = group ? group->FindBlock(frameId) : nullptr;
    if (!frame) return;
    m_nEditFrameId = frameId;
    // cellValueFor has the last word on the column as well as the value, as the else branch below
    // treats every column past the angles as a time.
    const std::optional<int> v = cellValueFor(column, value);
    if (!v) return;
    if (column <= kFrameGridAngles) {
        const std::optional<QByteArray> pose = poseWithAngle(frame->extData(), column - 1, *v);
        if (!pose) return;
        m_frameGrid->SetItemText(row, column, QString::number(*v));
        MirrorCell(m_frameGrid, frameId, column, *v);
        ApplyAngle(frame, *pose, false);
    } else {
        m_frameGrid->SetItemText(row, column, QString::number(*v));
        MirrorCell(m_frameGrid, frameId, column, *v);
        SetFrameTime(frame, column, *v);
    }
}

void COptionsMotionDlg::BatchModifyColumn(int column, const QString& text)
{
    const std::optional<int> v = digitsValue(text);
    if (!v || !m_frameGrid) return;
    // Each row is checked on its own, so a frame whose pose lacks this angle keeps its cell while
    // the others change. For an angle column the view ends on the pose of the last changed row.
    for (int r = 1; r < m_frameGrid->GetRowCount(); ++r)
        SetCellValue(r, column, *v);
    m_frameGrid->viewport()->update();
    if (m_detailGrid) m_detailGrid->viewport()->update();
}

void COptionsMotionDlg::PlayFrame(int frameId)
{
    const CActionBlockGroupManager* group = ShownGroup();
    const CActionBlockData* frame = group ? group->FindBlock(frameId) : nullptr;
    if (!frame || frame->extData().isEmpty() || !m_p3dView || !m_pEvents) return;
    // Holding the bytes in a local keeps the pointer passed to the view valid for the whole call.
    const QByteArray pose = frame->extData();
    // The product is formed in 64 bits before it is brought back to an int, since a long run time
    // multiplied by the scale may not fit.
    m_p3dView->SetMotorAngles(pose.constData(), int(pose.size()),
                              records::heldInInt(int64_t(frame->runTime) * m_pEvents->GetTimeScale()));
}

void COptionsMotionDlg::OnTimeEditCheck(QLineEdit* edit)
{
    if (!edit) return;
    const QString checked = checkedTimeEditText(edit->text());
    // Setting the text moves the cursor to the end and clears the undo history, so text that is
    // already acceptable is left alone.
    if (checked != edit->text()) edit->setText(checked);
}

// --- menus ---

UINT COptionsMotionDlg::OnFrameGridMenu(int row, int column)
{
    // Headings and header cells may open the menu, but the corner may not.
    if (!m_frameGrid || row < 0 || column < 0 || (row == 0 && column == 0)) return 0;
    HMENU menu = language_loadmenu(IDR_MENU_FRAMES);
    if (!menu) return 0;
    UINT chosen = 0;
    if (QMenu* popup = qor::GetSubMenu(menu, 0)) {
        relabel(popup, ID_MENU_COPY, "ID_MENU_MOTIONLAYER_COPY");
        relabel(popup, ID_MENU_INSERT_COPIED, "ID_MENU_MOTIONLAYER_INSERT");
        relabel(popup, ID_MENU_APPEND_COPIED, "ID_MENU_MOTIONLAYER_PASTE");
        relabel(popup, ID_MENU_BATCH_MODIFY, "ID_MENU_MOTIONLAYER_BATCH_MODIFY");
        relabel(popup, ID_MENU_DELETE, "ID_MENU_MOTIONLAYER_DELETE");
        // Delete and Insert need at least one wholly selected frame, while Copy also accepts a
        // single selected cell. Append is not switched here; PasteFramesAppend tests the clipboard
        // itself.
        const bool framesSelected = !m_frameGrid->SelectedFrameRows().empty();
        enable(popup, ID_MENU_DELETE, framesSelected);
        enable(popup, ID_MENU_INSERT_COPIED, framesSelected);
        enable(popup, ID_MENU_COPY, framesSelected || m_frameGrid->IsCellSelected(row, column));
        // Batch change needs a click in the first column that is selected in every row. With
        // columns 3 and 4 both fully selected, a click in column 4 leaves it off.
        enable(popup, ID_MENU_BATCH_MODIFY, column >= 1 && column == m_frameGrid->FirstWholeSelectedColumn());
        chosen = qor::menuCommandId(popup->exec(QCursor::pos()));
    }
    // Only the chosen id is needed from here on, so the menu is gone before a command changes the
    // grid under it.
    qor::DestroyMenu(menu);
    if (chosen) OnFrameGridCommand(chosen, row, column);
    return chosen;
}

void COptionsMotionDlg::OnFrameGridCommand(UINT command, int row, int column)
{
    // Copy, append and batch change use the clicked cell; insert and delete work from the
    // selection alone.
    switch (command) {
    case ID_MENU_COPY:
        CopyFrames(row, column);
        break;
    case ID_MENU_APPEND_COPIED:
        PasteFramesAppend(row, column);
        break;
    case ID_MENU_INSERT_COPIED:
        PasteFramesInsert();
        break;
    case ID_MENU_DELETE:
        OnDelete();
        break;
    case ID_MENU_BATCH_MODIFY:
        OnBatchModify(column);
        break;
    default:
        break;
    }
}

UINT COptionsMotionDlg::OnPictureMenu()
{
    HMENU menu = language_loadmenu(IDR_MENU_GROUP);
    if (!menu) return 0;
    UINT chosen = 0;
    if (QMenu* popup = qor::GetSubMenu(menu, 0)) {
        relabel(popup, ID_MENU_GROUP_DELETE, "ID_MENU_GROUP_DELETE");
        enable(popup, ID_MENU_GROUP_DELETE, !SelectedFrameIds().empty());
        chosen = qor::menuCommandId(popup->exec(QCursor::pos()));
    }
    qor::DestroyMenu(menu);
    // Delete is the one command carried out here; the id of any other goes back to the caller.
    if (chosen == ID_MENU_GROUP_DELETE) OnDelete();
    return chosen;
}

// --- clipboard ---

void COptionsMotionDlg::CopyFrames(int row, int column)
{
    if (m_nCurGroupId == -1 || !m_frameGrid) return;
    const std::vector<int> rows = m_frameGrid->SelectedFrameRows();
    MotionFrameClipboard content;
    // Whole frames win over the clicked cell: a click on a cell of a fully selected row copies the
    // frames, not the value.
    if (!rows.empty())
        content.kind = MotionFrameClipboard::Frames;
    else if (m_frameGrid->IsCellSelected(row, column))
        content.kind = MotionFrameClipboard::Value;
    else
        return;
    const CActionBlockGroupManager* group = ShownGroup();
    if (!group) return;
    if (content.kind == MotionFrameClipboard::Frames) {
        // The count is that of the records written, so that a reader never waits for a missing one.
        for (int r : rows)
            if (const CActionBlockData* frame = group->FindBlock(m_frameGrid->FrameIdOfRow(r)))
                content.records.push_back(frame->toBytes());
    } else {
        content.value = cellIntValue(m_frameGrid->GetItemText(row, column));
    }
    qor::setClipboardData(motionFrameClipboardFormat(), encodeMotionFrameClipboard(content));
}

void COptionsMotionDlg::PasteFramesAppend(int row, int column)
{
    const std::optional<QByteArray> bytes = qor::getClipboardData(motionFrameClipboardFormat());
    if (!bytes) return;
    const std::optional<MotionFrameClipboard> content = decodeMotionFrameClipboard(*bytes);
    if (!content) return;
    if (content->kind == MotionFrameClipboard::Value) {
        // A copied value goes into the clicked cell, so a click on a heading or a header cell
        // changes nothing.
        if (row != 0 && column != 0) SetCellValue(row, column, content->value);
        if (m_frameGrid) m_frameGrid->viewport()->update();
        if (m_detailGrid) m_detailGrid->viewport()->update();
        return;
    }
    if (!m_pEvents) return;
    for (const QByteArray& record : content->records) {
        auto* frame = new CActionBlockData;
        frame->SetData(record.constData(), int(record.size())); // a record that does not read stays empty
        // Set after SetData, so that an id read from the record cannot remain.
        frame->id = -1;
        const int groupId = SelectedRowGroupId();
        CActionBlockGroupManager* group = groupId == -1 ? nullptr : m_pShownData->FindGroup(groupId);
        const int newId = group ? group->NewBlockId() : -1;
        // For -1 the layer makes a new group and shows it: the records after go into it.
        m_pEvents->AddBlock(groupId, frame);
        if (groupId == -1 || !group || group->FindBlock(newId) != frame) continue;
        m_vecSelectIds = {newId};
        // The selected group row need not be the group shown in the grid, and a row is added only
        // when they are the same.
        if (m_frameGrid && groupId == m_nCurGroupId)
            if (const auto row = frameRow(*frame, m_frameGrid->GetRowCount()))
                m_frameGrid->AppendFrameRow(*row);
        RestoreFrameSelection();
    }
}

void COptionsMotionDlg::PasteFramesInsert()
{
    if (m_nCurGroupId == -1 || !m_pShownData || !m_frameGrid || !m_pEvents) return;
    const std::vector<int> rows = m_frameGrid->SelectedFrameRows();
    // The frames go before the first selected row; SelectedFrameRows lists rows from the top down,
    // so front() is the highest.
    const int beforeId = rows.empty() ? -1 : m_frameGrid->FrameIdOfRow(rows.front());
    const std::optional<QByteArray> bytes = qor::getClipboardData(motionFrameClipboardFormat());
    if (!bytes) return;
    const std::optional<MotionFrameClipboard> content = decodeMotionFrameClipboard(*bytes);
    if (!content || content->kind != MotionFrameClipboard::Frames) return;
    // Every record goes before the same frame, which keeps their order: pasting A and B before X
    // gives A, X and then A, B, X.
    for (const QByteArray& record : content->records) {
        CActionBlockGroupManager* group = ShownGroup();
        if (!group) return;
        auto frame = std::make_unique<CActionBlockData>();
        frame->SetData(record.constData(), int(record.size()));
        frame->id = -1;
        // A refusal ends the whole paste, since the records after it have the same target. The
        // unique_ptr frees the refused frame.
        if (!records::InsertBlockBefore(group, beforeId, frame.get())) return;
        const CActionBlockData* inserted = frame.release();
        m_vecSelectIds = {inserted->id};
        const int g = m_nCurGroupId;
        m_nCurGroupId = -1;
        m_pEvents->OnGroupTimeChanged(g, records::heldInInt(int64_t(inserted->runTime) + inserted->stopTime));
        RebuildGroupListKeepingMarker();
    }
}

} // namespace qor::motion
