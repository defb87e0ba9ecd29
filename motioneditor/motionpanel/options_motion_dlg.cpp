/*
 * Runs the motion layer's panel: a group list, the shown group's frames as a grid or as pictures,
 * and the edits for their times. Create builds the window and its controls; SetData then takes the
 * layer's data, makes pictures if needsPictureRun asks for it, and goes through SelectGroupRow to
 * fill both the grid and the picture list. Clicks travel the other way, to m_pEvents. Picture
 * making is split over two threads: the worker poses the 3D view and posts a request, the window's
 * thread captures and saves, and m_captureEvent keeps the two in step.
 */
#include "motioneditor/motionpanel/options_motion_dlg.h"

#include "common/resource_guard.h"
#include "common/robot3d_view.h"
#include "motioneditor/motionpanel/frame_picture_list.h"
#include "motioneditor/motionpanel/load_pic_process_dlg.h"
#include "motioneditor/motionpanel/motion_frame_grid.h"
#include "motioneditor/motionpanel/motion_panel_rules.h"
#include "motioneditor/records/picture_folders.h"
#include "platform/message.h"
#include "uibase/language.h"
#include "uibase/resources.h"

#include <QAction>
#include <QCursor>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QResizeEvent>
#include <QStyle>
#include <QTableWidget>
#include <QTextLayout>

#include <algorithm>
#include <array>
#include <memory>

namespace qor::motion
{

namespace
{

constexpr int kMarkerSize = 16;
// The image number is kept in the item beside the icon, because a QIcon cannot be asked which
// image it stands for; GroupRowImage reads the number back.
constexpr int kImageRole = Qt::UserRole + 1; // a group row's image: 0 the marker, -1 none

void setText(QWidget* control, const char* name)
{
    if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(language_loadstringa(name));
    else if (auto* button = qobject_cast<QPushButton*>(control))
        button->setText(language_loadstringa(name));
}

// The width a button or label needs to show its whole text; 0 for other windows. A button
// adds its style's margin and frames (as the style sizes a button, without its least width).
int textWidthNeeded(const QWidget* control)
{
    if (const auto* label = qobject_cast<const QLabel*>(control))
        return label->fontMetrics().horizontalAdvance(label->text()) + 2 * label->margin() + 1;
    if (const auto* button = qobject_cast<const QPushButton*>(control)) {
        const QStyle* style = button->style();
        return button->fontMetrics().horizontalAdvance(button->text()) +
               style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) +
               2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
    }
    return 0;
}

// How much lower a label's text stands than the dialog font puts it: a line holding glyphs of a
// fallback font (Chinese text) takes that font's taller ascent, which lowers its baseline below
// that of the edit beside it, whose line keeps the dialog font's.
int baselineDrop(const QLabel* label)
{
    // Lays the text out as one line and compares the ascent that line really takes with the label
    // font's own. A line ascent of 17 against a font ascent of 14 gives a drop of 3; a line that
    // is no taller gives 0, never a negative drop.
    if (!label || label->text().isEmpty()) return 0;
    QTextLayout layout(label->text(), label->font());
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid()) return 0;
    return std::max(0, qRound(line.ascent()) - label->fontMetrics().ascent());
}

} // namespace

COptionsMotionDlg::COptionsMotionDlg() : m_messages(new qor::MessageWindow(this))
{
    m_messages->on(WM_MSG_FRAME_PICTURE,
                   [this](WPARAM groupId, LPARAM frameId) { return OnFramePicture(groupId, frameId); });
    // Timers with other ids are swallowed here without any effect.
    m_messages->on(WM_TIMER, [this](WPARAM id, LPARAM) {
        if (id == kPictureTimer) OnPictureTimer();
        return LRESULT(0);
    });
}

COptionsMotionDlg::~COptionsMotionDlg()
{
    Stop(); // no picture thread outlives SetData; this only closes a finished one
    DetachFromWindow();
    delete m_window.data();
}

// This is the handle of the message window, not of the visible panel. The picture timer and the
// worker's capture requests are addressed to it.
HWND COptionsMotionDlg::Hwnd() const
{
    return m_messages->hwnd();
}

bool COptionsMotionDlg::Create(QWidget* parent, ILayerOptionHandler_Event* events)
{
    // A second call while the window exists changes nothing and reports false. On a failed
    // template the half-built widget is deleted here and m_window stays unset, so Create can be
    // tried again.
    if (m_window) return false;
    CQORDllAutolockRes guard; // this library first; the template is the resource library's
    auto* window = new QWidget(parent);
    if (!qor::buildFromTemplate(window, IDD)) {
        delete window;
        return false;
    }
    m_window = window;
    m_pEvents = events;
    OnInitDialog();
    // The filter goes on only after OnInitDialog, so a resize during the building of the controls
    // does not reach OnSize.
    window->installEventFilter(this);
    return true;
}

// Ends the object itself, so it must have been made with new and the caller must not use its
// pointer afterwards.
void COptionsMotionDlg::Release()
{
    m_vecSelectIds.clear();
    DetachFromWindow();
    delete m_window.data();
    delete this;
}

void COptionsMotionDlg::DetachFromWindow()
{
    // A window destroyed with the filters on would hand them its controls half destroyed.
    for (QObject* watched : std::initializer_list<QObject*>{m_window, m_runEdit, m_stopEdit})
        if (watched) watched->removeEventFilter(this);
}

QWidget* COptionsMotionDlg::GetCWnd()
{
    return m_window.data();
}

BOOL COptionsMotionDlg::EnableWindow(BOOL enable)
{
    if (!m_window) return FALSE;
    // The result follows the Win32 EnableWindow rule: TRUE when the window was disabled before the
    // call. isEnabled() is also false under a disabled parent, and that counts as disabled here.
    const BOOL wasDisabled = !m_window->isEnabled();
    m_window->setEnabled(enable != FALSE);
    return wasDisabled;
}

QTableWidget* COptionsMotionDlg::GroupList() const
{
    return m_groupList.data();
}

CMotionFrameGrid* COptionsMotionDlg::FrameGrid() const
{
    return m_frameGrid.data();
}

CMotionFrameGrid* COptionsMotionDlg::DetailGrid() const
{
    return m_detailGrid.data();
}

QListWidget* COptionsMotionDlg::PictureList() const
{
    return m_pictureList.data();
}

QLineEdit* COptionsMotionDlg::RunTimeEdit() const
{
    return m_runEdit.data();
}

QLineEdit* COptionsMotionDlg::StopTimeEdit() const
{
    return m_stopEdit.data();
}

QPushButton* COptionsMotionDlg::Button(int id) const
{
    return qobject_cast<QPushButton*>(qor::GetDlgItem(m_window.data(), id));
}

// --- window initialisation ---

void COptionsMotionDlg::OnInitDialog()
{
    // The layout reads these sizes of the template: the windows change size later.
    if (QWidget* add = qor::GetDlgItem(m_window, IDC_BTN_ADD)) m_templateButton = add->size();
    if (QWidget* runLabel = qor::GetDlgItem(m_window, IDC_STATIC_RUN_TIME))
        m_templateLabel = runLabel->size();
    SetUpGroupList();
    SetUpPictureList();
    SetUpGrids();
    m_runEdit = qobject_cast<QLineEdit*>(qor::GetDlgItem(m_window, IDC_EDIT_RUN_TIME));
    m_stopEdit = qobject_cast<QLineEdit*>(qor::GetDlgItem(m_window, IDC_EDIT_STOP_TIME));
    for (QLineEdit* edit : {m_runEdit.data(), m_stopEdit.data()}) {
        if (!edit) continue;
        // The pattern admits digits only but also an empty text, so an edit can be left with
        // nothing in it. The validator restrains typing; setText, as on the next line and in
        // ShowFrameTimes, is not checked by it.
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), edit));
        edit->setText(QStringLiteral("10"));
    }
    if (auto* hidden = qobject_cast<QLineEdit*>(qor::GetDlgItem(m_window, IDC_EDIT_HIDDEN))) {
        hidden->setReadOnly(true);
        hidden->hide();
    }
    m_bImageMode = 1;
    // The event stands signalled while no frame is awaited; GenerateFramePictures resets it for
    // each request.
    m_captureEvent.set();
    if (m_frameGrid) m_frameGrid->hide();
    if (QPushButton* view = Button(IDC_BTN_VIEW)) {
        view->setText(language_loadstringa("IDS_STRING_IMAGE_MODE"));
        connect(view, &QPushButton::clicked, this, [this] { OnViewButton(); });
    }
    Relabel();
    ConnectCommands();
}

void COptionsMotionDlg::SetUpGroupList()
{
    auto* list = new QTableWidget(0, 1);
    if (!qor::replaceDlgItem(m_window, IDC_LIST_GROUP, list)) {
        // The list did not get into the window, so nothing else owns it. m_groupList stays null,
        // which the other methods test for, and OnSize then lays out nothing.
        delete list;
        return;
    }
    m_groupList = list;
    list->setFrameShape(QFrame::Box);
    list->horizontalHeader()->hide(); // one column without a heading
    list->verticalHeader()->hide();
    // A row must hold the marker as well as the text: a font height of 13 gives 16 + 6 = 22
    // pixels, a height of 20 gives 26.
    list->verticalHeader()->setDefaultSectionSize(std::max(kMarkerSize, list->fontMetrics().height()) + 6);
    list->setShowGrid(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setIconSize(QSize(kMarkerSize, kMarkerSize));
    list->setColumnWidth(0, m_window->width());
    // Hovering a row selects it; only a click shows its group.
    list->setMouseTracking(true);
    // Qt emits entered only with mouse tracking on, and it is the viewport that receives the mouse
    // moves.
    list->viewport()->setMouseTracking(true);
    connect(list, &QAbstractItemView::entered, list,
            [list](const QModelIndex& index) { list->selectRow(index.row()); });
    connect(list, &QTableWidget::cellClicked, this, [this](int row, int) { OnGroupListClick(row); });
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { OnGroupListRightClick(pos); });

    m_marker = qor::loadIcon(IDI_GROUP_MARKER);
    // The unmarked icon is a transparent picture of the marker's size, so that group names keep
    // the same indent with and without the marker.
    QPixmap blank(kMarkerSize, kMarkerSize);
    blank.fill(Qt::transparent);
    m_noMarker = QIcon(blank);
}

void COptionsMotionDlg::SetUpPictureList()
{
    auto* list = new CFramePictureList;
    if (!qor::replaceDlgItem(m_window, IDC_LIST_PICTURE, list)) {
        delete list;
        return;
    }
    m_pictureList = list;
    connect(list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { OnPictureClick(item); });
}

void COptionsMotionDlg::SetUpGrids()
{
    // Both at (100, 0) - (200, 200) until the first layout.
    for (int id : {IDC_FRAME_GRID, IDC_DETAIL_GRID}) {
        auto* grid = new CMotionFrameGrid(m_window);
        qor::SetDlgCtrlID(grid, id);
        grid->setGeometry(100, 0, 100, 200);
        grid->SetUp();
        (id == IDC_FRAME_GRID ? m_frameGrid : m_detailGrid) = grid;
    }
    connect(m_frameGrid, &CMotionFrameGrid::leftClicked, this,
            [this](int row, int) { OnFrameGridClick(row); });
}

// Can be called again after a change of language. The View button is left out because its text
// depends on the mode and is set where the mode changes. New texts do not move anything until the
// next OnSize measures them.
void COptionsMotionDlg::Relabel()
{
    setText(qor::GetDlgItem(m_window, IDC_BTN_ADD), "IDC_BTN_MOTION_OPTION_ADD");
    setText(qor::GetDlgItem(m_window, IDC_BTN_DELETE), "IDC_BTN_MOTION_OPTION_DELETE");
    setText(qor::GetDlgItem(m_window, IDC_BTN_INSERT), "IDC_BTN_MOTION_OPTION_INSERT");
    setText(qor::GetDlgItem(m_window, IDC_BTN_MODIFY), "IDC_BTN_MOTION_OPTION_MODIFY");
    setText(qor::GetDlgItem(m_window, IDC_STATIC_RUN_TIME), "IDC_STATIC_RUN_TIME");
    setText(qor::GetDlgItem(m_window, IDC_STATIC_STOP_TIME), "IDC_STATIC_STOP_TIME");
}

// --- layout ---

bool COptionsMotionDlg::eventFilter(QObject* watched, QEvent* event)
{
    // An edit that goes with its window (the parent may destroy it before Release) loses the
    // focus when it is no longer a line edit: qobject_cast then gives null and nothing is checked.
    if (event->type() == QEvent::FocusOut)
        if (auto* edit = qobject_cast<QLineEdit*>(watched); edit && (edit == m_runEdit || edit == m_stopEdit))
            OnTimeEditCheck(edit);
    if (watched == m_window && event->type() == QEvent::Resize) {
        const QSize size = static_cast<QResizeEvent*>(event)->size();
        OnSize(size.width(), size.height());
    }
    return QObject::eventFilter(watched, event);
}

void COptionsMotionDlg::OnSize(int cx, int cy)
{
    // Without both lists or the template sizes taken in OnInitDialog there is nothing to lay out
    // from, so the windows stay where they are.
    if (!m_groupList || !m_pictureList) return;
    if (m_templateButton.isEmpty() || m_templateLabel.isEmpty()) return;
    // The template's sizes are those of the pictures it was drawn for; a text of this language
    // and font may need more.
    const int ids[kTopRowWindows] = {IDC_BTN_ADD,          IDC_BTN_DELETE,      IDC_BTN_INSERT,
                                     IDC_BTN_MODIFY,       IDC_STATIC_RUN_TIME, IDC_EDIT_RUN_TIME,
                                     IDC_STATIC_STOP_TIME, IDC_EDIT_STOP_TIME,  IDC_BTN_VIEW};
    std::array<int, kTopRowWindows> need{};
    // Edits report a need of 0 and so keep their template width; buttons and labels are measured
    // afresh at each resize, which picks up a changed text or font.
    for (int i = 0; i < kTopRowWindows; ++i)
        need[size_t(i)] = textWidthNeeded(qor::GetDlgItem(m_window, ids[i]));
    const MotionPanelLayout l =
        motionPanelLayout(cx, cy, m_templateButton, m_templateLabel, IsImageMode(), need);
    const auto place = [this](int id, const QRect& r) {
        if (QWidget* w = qor::GetDlgItem(m_window, id)) w->setGeometry(r);
    };
    m_groupList->setGeometry(l.groupList);
    if (m_frameGrid) {
        m_frameGrid->setGeometry(l.frameGrid);
        m_frameGrid->setVisible(!IsImageMode());
    }
    m_pictureList->setGeometry(l.pictureList);
    m_pictureList->setVisible(IsImageMode());
    if (m_detailGrid) {
        m_detailGrid->setGeometry(l.detailGrid);
        m_detailGrid->setVisible(IsImageMode());
    }
    if (IsImageMode()) place(IDC_EDIT_HIDDEN, l.hiddenEdit);
    place(IDC_BTN_ADD, l.add);
    place(IDC_BTN_DELETE, l.del);
    place(IDC_BTN_INSERT, l.insert);
    place(IDC_BTN_MODIFY, l.modify);
    // A label raised by its text's drop (its bottom stays) reads on its edit's line.
    const auto placeLabel = [&](int id, QRect r) {
        // setTop moves only the upper edge, so the label grows taller: a top of 5 with a drop of 3
        // becomes 2, and the bottom stays put.
        r.setTop(r.top() - baselineDrop(qobject_cast<QLabel*>(qor::GetDlgItem(m_window, id))));
        place(id, r);
    };
    placeLabel(IDC_STATIC_RUN_TIME, l.runLabel);
    place(IDC_EDIT_RUN_TIME, l.runEdit);
    placeLabel(IDC_STATIC_STOP_TIME, l.stopLabel);
    place(IDC_EDIT_STOP_TIME, l.stopEdit);
    place(IDC_BTN_VIEW, l.view);
}

// --- the layer's hand-over ---

void COptionsMotionDlg::SetData(CActionBlockDataManager* data, int groupId)
{
    // The order matters here. The action id and folder must be set first, since the picture paths
    // are built from them. The picture run comes next and is modal, so its files are on disk
    // before SelectGroupRow loads them. It also comes before the early return, so data can get its
    // pictures even when the shown group stays the same.
    m_pData = data;
    // The box is the one the data belongs to (its editor's open box), handed over in memory.
    if (data) {
        m_nActionId = data->motionBox().id;
        m_actionFolder = records::MotionBoxPictureFolder(data->motionBox());
    }
    if (needsPictureRun(data, m_nActionId, m_actionFolder)) RunPictures();
    // The same group of the same data is shown already. (The data is compared too: the shown
    // group starts at -1, and the first hand-over of a layer's data must list its groups.)
    if (groupId == m_nCurGroupId && data == m_pShownData) return;
    m_nCurGroupId = groupId;
    m_pShownData = data;
    RebuildGroupList();
    if (groupId == -1) {
        m_nSelGroupRow = -1;
        m_vecSelectIds.clear();
    } else if (m_groupList) {
        // An id that is not in the list leaves the earlier row number in place. SelectGroupRow
        // then shows whatever group stands at that row now and takes over its id, or clears the
        // frames if the row is gone.
        for (int r = 0; r < m_groupList->rowCount(); ++r) {
            if (m_groupList->item(r, 0)->data(Qt::UserRole).toInt() == groupId) {
                m_nSelGroupRow = r;
                break;
            }
        }
    }
    SelectGroupRow(m_nSelGroupRow);
    RestoreFrameSelection();
}

void COptionsMotionDlg::RebuildGroupList()
{
    if (!m_groupList) return;
    // Dropping to zero rows first deletes the old items along with their markers. The new rows all
    // start unmarked, and SelectGroupRow has to mark the shown one afterwards.
    m_groupList->setRowCount(0);
    if (!m_pShownData) return;
    m_groupList->setRowCount(m_pShownData->GroupCount());
    for (int r = 0; r < m_pShownData->GroupCount(); ++r) {
        const CActionBlockGroupManager* group = m_pShownData->GroupAt(r);
        auto* item = new QTableWidgetItem(m_noMarker, group->name());
        // The group id travels with the row, because SetData finds the row of a group by it.
        item->setData(Qt::UserRole, group->id);
        item->setData(kImageRole, -1);
        m_groupList->setItem(r, 0, item);
    }
}

void COptionsMotionDlg::SelectGroupRow(int row)
{
    // The old marker goes before the new one is set, so one row at most carries it. When row is
    // the marked row itself, it is cleared and set again.
    if (m_nSelGroupRow != -1) SetGroupRowImage(m_nSelGroupRow, -1);
    if (row == -1) {
        ClearFrames();
        return;
    }
    SetGroupRowImage(row, 0);
    m_nSelGroupRow = row;
    CActionBlockGroupManager* group =
        m_pShownData && row < m_pShownData->GroupCount() ? m_pShownData->GroupAt(row) : nullptr;
    if (!group) {
        // No group stands at that row any more: nothing is shown rather than another's frames.
        ClearFrames();
        return;
    }
    // The id follows the row here, so ShownGroup and the picture paths refer to the group just
    // shown. The grid and the pictures are both filled whatever the mode, as the selection and the
    // View button rely on the hidden one too.
    m_nCurGroupId = group->id;
    if (m_frameGrid) m_frameGrid->FillFromGroup(group);
    ShowGroupPictures(group);
}

// Empties the two frame views only; the detail grid and the time edits keep their last contents.
void COptionsMotionDlg::ClearFrames()
{
    if (m_frameGrid) {
        m_frameGrid->DeleteDataRows();
        m_frameGrid->viewport()->update();
    }
    if (m_pictureList) m_pictureList->clear();
}

void COptionsMotionDlg::SetGroupRowImage(int row, int image)
{
    QTableWidgetItem* item = m_groupList && row >= 0 ? m_groupList->item(row, 0) : nullptr;
    if (!item) return;
    item->setData(kImageRole, image);
    item->setIcon(image == 0 ? m_marker : m_noMarker);
}

int COptionsMotionDlg::GroupRowImage(int row) const
{
    const QTableWidgetItem* item = m_groupList && row >= 0 ? m_groupList->item(row, 0) : nullptr;
    return item ? item->data(kImageRole).toInt() : -1;
}

void COptionsMotionDlg::RestoreFrameSelection()
{
    if (!m_frameGrid || m_vecSelectIds.empty()) return;
    size_t matched = 0;
    // Row 0 is the header, so the search starts at 1, and it ends early once as many rows have
    // matched as there are ids. Each match is passed to SelectFrameRow, but ClearAndSelect drops
    // the earlier picture: with ids 7 and 9 both in the grid and the pictures, only the picture of
    // the later row stays selected.
    for (int r = 1; r < m_frameGrid->GetRowCount() && matched < m_vecSelectIds.size(); ++r) {
        const int id = m_frameGrid->FrameIdOfRow(r);
        if (std::find(m_vecSelectIds.begin(), m_vecSelectIds.end(), id) == m_vecSelectIds.end()) continue;
        ++matched;
        m_frameGrid->SelectFrameRow(r);
        if (!m_pictureList) continue;
        for (int i = 0; i < m_pictureList->count(); ++i) {
            QListWidgetItem* item = m_pictureList->item(i);
            if (item->data(Qt::UserRole).toInt() == id) {
                m_pictureList->setCurrentItem(item, QItemSelectionModel::ClearAndSelect);
                break;
            }
        }
    }
}

CActionBlockGroupManager* COptionsMotionDlg::ShownGroup() const
{
    // The group is looked up by id at each call instead of keeping a pointer, which could outlive
    // a deleted group. Callers must be ready for null.
    return m_pShownData ? m_pShownData->FindGroup(m_nCurGroupId) : nullptr;
}

std::vector<int> COptionsMotionDlg::SelectedFrameIds() const
{
    std::vector<int> ids;
    // Only the visible view is asked, since the hidden one may still hold another selection.
    if (IsImageMode()) {
        if (m_pictureList)
            for (int i = 0; i < m_pictureList->count(); ++i)
                if (m_pictureList->item(i)->isSelected())
                    ids.push_back(m_pictureList->item(i)->data(Qt::UserRole).toInt());
    } else if (m_frameGrid) {
        for (int row : m_frameGrid->SelectedFrameRows())
            ids.push_back(m_frameGrid->FrameIdOfRow(row));
    }
    return ids;
}

// --- pictures ---

void COptionsMotionDlg::ShowGroupPictures(const CActionBlockGroupManager* group)
{
    if (!m_pictureList) return;
    // Repainting is held back while the list is refilled, and the former state is put back instead
    // of plain true, so a caller that had already switched updates off keeps them off.
    const bool updates = m_pictureList->updatesEnabled();
    m_pictureList->setUpdatesEnabled(false);
    m_pictureList->clear();
    if (group)
        for (int i = 0; i < group->BlockCount(); ++i) {
            const CActionBlockData* frame = group->BlockAt(i);
            if (hasFramePose(frame->extData())) AddFramePictureItem(group->id, frame->id);
        }
    m_pictureList->setUpdatesEnabled(updates);
}

void COptionsMotionDlg::AddFramePictureItem(int groupId, int frameId)
{
    if (!m_pictureList) return;
    const QImage picture = loadFramePicture(GetFramePicturePath(groupId, frameId));
    if (picture.isNull()) return;
    // The number counts the pictures in the list, not the frames of the group. If the second of
    // three frames has no picture, the third is shown as "Index 2". The frame id in the item's
    // data is therefore what identifies the frame.
    auto* item = new QListWidgetItem(QIcon(QPixmap::fromImage(picture)),
                                     QStringLiteral("Index %1").arg(m_pictureList->count() + 1));
    item->setData(Qt::UserRole, frameId);
    m_pictureList->addItem(item);
    for (int i = 0; i < m_pictureList->count(); ++i)
        if (m_pictureList->item(i)->data(Qt::UserRole).toInt() == frameId) {
            m_nLastPictureItem = i;
            break;
        }
}

QString COptionsMotionDlg::ActionFolder() const
{
    // The number-based folder serves only as long as SetData has supplied no folder name.
    return m_actionFolder.isEmpty() ? records::MotionBoxPictureFolder(m_nActionId) : m_actionFolder;
}

QString COptionsMotionDlg::GetFramePicturePath(int groupId, int frameId) const
{
    return framePicturePath(ActionFolder(), groupId, frameId);
}

bool COptionsMotionDlg::AllGroupFoldersExist() const
{
    return allGroupFoldersExist(m_pData, ActionFolder());
}

void COptionsMotionDlg::CaptureFramePicture(int groupId, int frameId)
{
    if (!m_p3dView) return;
    int width = 0;
    int height = 0;
    // The view returns an array that belongs to the caller; the unique_ptr frees it on every way
    // out, and reset frees the first read after the second is made.
    std::unique_ptr<unsigned char[]> pixels(m_p3dView->GetViewportPixels(&width, &height));
    if (m_bPicturesGenerated) {
        // The pose handed to the view just before may not be drawn yet: the second read is kept.
        pixels.reset(m_p3dView->GetViewportPixels(&width, &height));
    }
    if (!pixels) return;
    const QImage picture = framePictureFromViewport(pixels.get(), width, height);
    if (picture.isNull()) return;
    saveFramePicture(picture, GetFramePicturePath(groupId, frameId));
}

void COptionsMotionDlg::StartPictureTimer()
{
    qor::SetTimer(Hwnd(), kPictureTimer, kPictureTimerMs);
}

void COptionsMotionDlg::OnPictureTimer()
{
    // The timer would go on firing, so it is stopped first and each start yields one capture. The
    // list is rebuilt afterwards because its items hold pictures loaded from the files, not the
    // files themselves.
    qor::KillTimer(Hwnd(), kPictureTimer);
    CaptureFramePicture(m_nCurGroupId, m_nEditFrameId);
    ShowGroupPictures(m_pShownData ? m_pShownData->FindGroup(m_nCurGroupId) : nullptr);
}

LRESULT COptionsMotionDlg::OnFramePicture(WPARAM groupId, LPARAM frameId)
{
    // The id went into an unsigned WPARAM; going back through intptr_t restores a negative one, so
    // -1 arrives as -1.
    CaptureFramePicture(int(intptr_t(groupId)), int(frameId));
    // Set even when the capture saved nothing, because the worker waits for this event without a
    // time limit.
    m_captureEvent.set();
    return 0;
}

// The picture run: the thread shows and asks for one frame at a time while this thread sits in
// the progress window's modal loop, where the captures run.
void COptionsMotionDlg::RunPictures()
{
    QWidget* owner = m_window ? m_window->window() : nullptr;
    auto progress = std::make_unique<LoadPicProcessDlg>(owner);
    const bool shown = progress->Create();
    // Made before the thread starts, so that its first progress report finds the window.
    m_pProgressDlg = progress.get();
    m_progressHwnd = progress->Hwnd();
    Start();
    if (shown)
        progress->exec();
    else
        qor::pumpingWait([this] { return IsStoppedSignalled(); });
    progress.reset();
    m_pProgressDlg = nullptr;
    Stop();
    // Cleared only after Stop, since the worker posts its progress to this handle.
    m_progressHwnd = nullptr;
}

void COptionsMotionDlg::Run()
{
    GenerateFramePictures(1);
    // An early return can leave the event reset, so it is signalled again before the thread ends.
    m_captureEvent.set();
}

// Runs on the worker thread and handles one frame at a time: pose the view, ask for a capture,
// wait, report. With groups of 2 and 3 frames the reports count 1 to 5. The next pose must not be
// shown before the wait is over, or the capture could save it under the previous frame's name.
void COptionsMotionDlg::GenerateFramePictures(int)
{
    const CActionBlockDataManager* data = m_pData;
    if (!data || data->GroupCount() == 0) return;
    const int total = frameCount(data);
    m_bPicturesGenerated = true;
    int done = 0;
    for (int g = 0; g < data->GroupCount(); ++g) {
        const CActionBlockGroupManager* group = data->GroupAt(g);
        for (int f = 0; f < group->BlockCount(); ++f) {
            const CActionBlockData* frame = group->BlockAt(f);
            const QByteArray pose = frame->extData(); // a frame without one shows an empty pose
            if (m_p3dView) m_p3dView->ShowMotorAngles(pose.constData(), int(pose.size()), kPicturePoseMs);
            // The reset has to come before the post. Done after it, it could wipe out the signal
            // of a capture that had already finished, and the wait below would never end.
            m_captureEvent.reset();
            if (!qor::PostMessage(Hwnd(), WM_MSG_FRAME_PICTURE, WPARAM(group->id), LPARAM(frame->id))) {
                // With the request not posted, no capture will signal the event, so the run stops
                // here and sends -1 as its progress.
                qor::PostMessage(m_progressHwnd, WM_MSG_PICTURE_PROGRESS, WPARAM(-1), LPARAM(total));
                return;
            }
            m_captureEvent.wait();
            ++done;
            qor::PostMessage(m_progressHwnd, WM_MSG_PICTURE_PROGRESS, WPARAM(done), LPARAM(total));
        }
    }
}

// --- user input ---

void COptionsMotionDlg::OnGroupListClick(int row)
{
    // The row is shown first, as this sets the id handed to the listener. If the listener answers
    // with SetData for the same group and data, that call finds the group already shown and does
    // not rebuild the list.
    SelectGroupRow(row);
    if (m_pEvents) m_pEvents->SelectGroup(m_nCurGroupId);
}

void COptionsMotionDlg::OnGroupListRightClick(const QPoint& pos)
{
    const QTableWidgetItem* item = m_groupList ? m_groupList->itemAt(pos) : nullptr;
    if (!item) return;
    // The right click first acts as a left click, so the menu's command concerns the group under
    // the pointer.
    OnGroupListClick(item->row());
    HMENU menu = language_loadmenu(IDR_MENU_GROUP);
    if (!menu) return;
    UINT chosen = 0;
    if (QMenu* popup = qor::GetSubMenu(menu, 0)) {
        if (QAction* remove = qor::findMenuCommand(popup, ID_MENU_GROUP_DELETE)) {
            const QString text = language_loadstringa("ID_MENU_GROUP_DELETE");
            // With no text in the language resources, the entry keeps the one from the menu
            // template.
            if (!text.isEmpty()) remove->setText(text);
        }
        chosen = qor::menuCommandId(popup->exec(QCursor::pos()));
    }
    qor::DestroyMenu(menu);
    // The command runs after the menu is destroyed; only its number is carried over.
    if (chosen) OnCommand(chosen);
}

void COptionsMotionDlg::OnCommand(UINT id)
{
    if (id == ID_MENU_GROUP_DELETE && m_pEvents) m_pEvents->DeleteSelectedGroups();
}

void COptionsMotionDlg::OnViewButton()
{
    QPushButton* view = Button(IDC_BTN_VIEW);
    if (IsImageMode()) {
        m_bImageMode = 0;
        if (view) view->setText(language_loadstringa("IDS_STRING_GRID_MODE"));
        // The row is checked against the present group count, because groups may have gone since
        // it was chosen. The refill shows the group's frames as they are now.
        if (m_pShownData && m_nSelGroupRow >= 0 && m_nSelGroupRow < m_pShownData->GroupCount() && m_frameGrid)
            m_frameGrid->FillFromGroup(m_pShownData->GroupAt(m_nSelGroupRow));
        if (m_frameGrid) m_frameGrid->show();
        if (m_pictureList) m_pictureList->hide();
        if (m_detailGrid) m_detailGrid->hide();
    } else {
        m_bImageMode = 1;
        if (view) view->setText(language_loadstringa("IDS_STRING_IMAGE_MODE"));
        if (m_frameGrid) m_frameGrid->hide();
        if (m_pictureList) m_pictureList->show();
        if (m_detailGrid) m_detailGrid->show();
    }
}

void COptionsMotionDlg::OnFrameGridClick(int row)
{
    // A click in the grid, even on the header, drops the remembered ids, so a later SetData does
    // not bring back the older selection.
    m_vecSelectIds.clear();
    if (row <= 0 || !m_frameGrid) return;
    const CActionBlockGroupManager* group = ShownGroup();
    if (const CActionBlockData* frame = group ? group->FindBlock(m_frameGrid->FrameIdOfRow(row)) : nullptr)
        ShowFrameTimes(*frame);
}

void COptionsMotionDlg::OnPictureClick(QListWidgetItem* item)
{
    const CActionBlockGroupManager* group = ShownGroup();
    const CActionBlockData* frame =
        group && item ? group->FindBlock(item->data(Qt::UserRole).toInt()) : nullptr;
    if (!frame) return;
    ShowFrameTimes(*frame);
    // A frame without a pose still shows its times, while the detail grid keeps the frame it
    // showed before.
    if (hasFramePose(frame->extData()) && m_detailGrid) m_detailGrid->ShowFrame(*frame);
}

void COptionsMotionDlg::ShowFrameTimes(const CActionBlockData& frame)
{
    if (m_runEdit) m_runEdit->setText(QString::number(frame.runTime));
    if (m_stopEdit) m_stopEdit->setText(QString::number(frame.stopTime));
}

} // namespace qor::motion
