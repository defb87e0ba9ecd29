/*
 * Shows one page of a chart model on a canvas and turns mouse, keyboard, drop and menu input into
 * model edits. Create builds the window and canvas, SetNavigation or SetData fills the model, and
 * OpenNode and OnNavigate then move between pages and the motion editor in step with the
 * breadcrumbs. Model signals end in changed(), which m_loading silences during a load. While a
 * motion box is open, m_openMotion holds its id and m_motionLoaded the bytes the editor started
 * from, so that storeMotionBack writes back real edits only.
 */
#include "flowchart/flowcontrol/chartview/flow_chart_view.h"

#include "common/flowchart.h"
#include "common/motion_editor.h"
#include "common/motion_pictures.h"
#include "common/resource_guard.h"
#include "flowchart/boxclipboard/box_clipboard.h"
#include "flowchart/canvas/chart_canvas.h"
#include "flowchart/chartmodel/chart_model.h"
#include "flowchart/chartmodel/dialog_block_windows.h"
#include "flowchart/flowcontrol/boxdialogs/add_block_base_dialog.h"
#include "flowchart/flowcontrol/boxdialogs/command_box_dlg.h"
#include "flowchart/flowcontrol/boxsettings/box_names.h"
#include "flowchart/flowcontrol/chartview/chart_menu.h"
#include "uibase/dialog_keys.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "uibase/clipboard.h"
#include "uibase/helpers.h"
#include "uibase/language.h"
#include "uibase/resources.h"

#include <QAction>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QCursor>
#include <QMenu>

#include <cstring>

namespace qor::flow
{

using records::CBaseBlock;

namespace
{

// The accelerator table: Delete, Ctrl+C, Ctrl+V.
UINT acceleratorCommand(QKeyCombination key)
{
    // The modifiers must match exactly: Shift+Delete gives 0 and stays an ordinary key.
    if (key == QKeyCombination(Qt::Key_Delete)) return ID_FLOWCHARTUI_DELETE;
    if (key == QKeyCombination(Qt::ControlModifier, Qt::Key_C)) return ID_FLOWCHARTUI_COPY;
    if (key == QKeyCombination(Qt::ControlModifier, Qt::Key_V)) return ID_FLOWCHARTUI_PASTE;
    return 0;
}

} // namespace

CQORFlowChartDialogUI::CQORFlowChartDialogUI()
    : m_windows(std::make_unique<DialogBlockWindows>()),
      m_model(std::make_unique<ChartModel>(m_windows.get()))
{
    // Every kind of model change shares this slot. It runs during the emitting call, so the
    // m_loading flag set around a load is still in force.
    auto edit = [this] { changed(); };
    connect(m_model.get(), &ChartModel::nodeAdded, this, edit);
    connect(m_model.get(), &ChartModel::nodeRemoved, this, edit);
    connect(m_model.get(), &ChartModel::nodeChanged, this, edit);
    connect(m_model.get(), &ChartModel::connectionAdded, this, edit);
    connect(m_model.get(), &ChartModel::connectionRemoved, this, edit);
    connect(m_model.get(), &ChartModel::pageAdded, this, edit);
    connect(m_model.get(), &ChartModel::pageRemoved, this, edit);
}

CQORFlowChartDialogUI::~CQORFlowChartDialogUI()
{
    // The canvas goes before the model it draws.
    delete m_canvas;
    m_canvas = nullptr;
    // Reset here so the model ends before m_windows, whose pointer it was given.
    m_model.reset();
}

bool CQORFlowChartDialogUI::Create(QWidget* parent, IQORFlowCharUINotify* owner)
{
    // The canvas marks a finished Create; a second call is refused.
    if (m_canvas) return false;
    m_owner = owner;
    setParent(parent);
    {
        CQORDllAutolockRes guard; // the template is this library's
        if (!qor::buildFromTemplate(this, IDD)) return false;
    }
    m_canvas = new ChartCanvas(m_model.get(), this);
    m_canvas->setGeometry(rect());
    m_canvas->show();
    connect(m_canvas, &ChartCanvas::nodeDoubleClicked, this, &CQORFlowChartDialogUI::OpenNode);
    connect(m_canvas, &ChartCanvas::rightClicked, this, &CQORFlowChartDialogUI::ShowContextMenu);

    // The accelerators, for keys typed into the chart; keys typed into an embedded window (the
    // scene's focus item) are that window's.
    m_canvas->installEventFilter(this);
    show();
    return true;
}

// Deletes the view itself, so the pointer is dead on return, whatever the result says.
bool CQORFlowChartDialogUI::Release()
{
    delete this;
    return true;
}

bool CQORFlowChartDialogUI::SetNavigation(IUINavigation* navigation)
{
    m_navigation = navigation;
    // Starting a new chart fires the same signals as editing; the flag keeps it from marking the
    // chart modified.
    m_loading = true;
    m_model->newChart();
    m_loading = false;
    if (m_canvas) m_canvas->pinTerminals();
    // The root breadcrumb has id 0, so a click back to it arrives in OnNavigate as newId 0.
    if (m_navigation) m_navigation->AddButton(0, u"ROOT");
    return true;
}

void CQORFlowChartDialogUI::changed()
{
    if (!m_loading) setModified();
}

// The editor hands over a new[] buffer, which is copied and freed here. No editor, a null buffer
// or a length of 0 gives an empty array.
QByteArray CQORFlowChartDialogUI::editorBytes() const
{
    char* data = nullptr;
    int length = 0;
    if (m_editor) m_editor->GetData(&data, &length);
    QByteArray bytes = data && length > 0 ? QByteArray(data, length) : QByteArray();
    delete[] data;
    return bytes;
}

// Works only while the editor is shown and the box's page is still the active one, so callers must
// run it before they change either.
void CQORFlowChartDialogUI::storeMotionBack(int nodeId)
{
    if (!m_editor || !m_owner || !m_owner->IsMotionEditorShown()) return;
    const ChartPage* page = m_model->activePage();
    const ChartNode* node = page ? page->findNode(nodeId) : nullptr;
    if (!node || !node->box()) return;
    const QByteArray bytes = editorBytes();
    // Unedited, the box keeps what it holds: the editor may have rewritten (or not been able to
    // read) the stored bytes.
    if (bytes.isEmpty() || bytes == m_motionLoaded) return;
    // The new bytes become the baseline, so a second call without further edits stops at the check
    // above.
    m_motionLoaded = bytes;
    if (bytes != node->box()->boxData()) m_model->setBoxData(page->id(), nodeId, bytes);
}

// The caller owns the buffer and frees it with delete[].
void CQORFlowChartDialogUI::GetData(char** data, int* length)
{
    // Edits still sitting in the open motion editor must reach the model before the image is
    // written, or the saved chart would lack them.
    if (m_openMotion) storeMotionBack(m_openMotion);
    const QByteArray image = m_model->writeImage();
    *length = int(image.size());
    *data = new char[size_t(image.size())];
    std::memcpy(*data, image.constData(), size_t(image.size()));
}

bool CQORFlowChartDialogUI::SetData(const char* data, int length)
{
    // Reading fires the model's signals too, and a freshly loaded chart must not count as
    // modified.
    m_loading = true;
    const bool ok = m_model->readImage(data, length);
    m_loading = false;
    if (m_canvas) m_canvas->pinTerminals();
    return ok;
}

void CQORFlowChartDialogUI::Relayout()
{
    if (!m_canvas) return;
    m_canvas->setGeometry(rect());
    m_canvas->viewport()->update();
    m_canvas->pinTerminals();
}

bool CQORFlowChartDialogUI::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_canvas && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // With a focus item in the scene, Delete or Ctrl+C belongs to the text being edited there
        // and must not act on the selected boxes.
        const bool embeddedFocus = m_canvas->scene() && m_canvas->scene()->focusItem();
        const UINT command = embeddedFocus ? 0 : acceleratorCommand(key->keyCombination());
        if (command) {
            RunCommand(command, QCursor::pos());
            // Stops the key here, so the canvas does not handle it a second time.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CQORFlowChartDialogUI::keyPressEvent(QKeyEvent* event)
{
    if (!qor::swallowDialogKey(event)) QWidget::keyPressEvent(event);
}

void CQORFlowChartDialogUI::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_canvas) {
        m_canvas->setGeometry(rect());
        m_canvas->pinTerminals();
    }
}

// Goes from screen to viewport to scene, so scrolling and zoom are accounted for. Drop, paste and
// add all place boxes through it; without a canvas it gives (0, 0).
QPoint CQORFlowChartDialogUI::pagePoint(QPoint globalPos) const
{
    if (!m_canvas) return {};
    return m_canvas->mapToScene(m_canvas->viewport()->mapFromGlobal(globalPos)).toPoint();
}

// Embedded windows of all pages live on the one canvas, so those of inactive pages have to be
// hidden explicitly.
void CQORFlowChartDialogUI::showActiveWindows()
{
    if (!m_canvas) return;
    for (const auto& page : m_model->pages())
        m_canvas->setPageWindowsVisible(page->id(), page->id() == m_model->activePageId());
}

void CQORFlowChartDialogUI::Drop(const char* data, int length, const QPoint* screenPoint)
{
    if (!screenPoint) return;
    // A result of 0 means no box was added, and the chart is then not marked as modified.
    if (dropBox(*m_model, m_model->activePageId(), data, length, pagePoint(*screenPoint)) != 0) {
        setModified();
        showActiveWindows();
    }
}

// ---------------------------------------------------------------------------------------------
// opening boxes and the breadcrumbs

void CQORFlowChartDialogUI::OpenNode(int nodeId)
{
    const ChartPage* page = m_model->activePage();
    const ChartNode* node = page ? page->findNode(nodeId) : nullptr;
    // Terminals are turned away before box() is dereferenced below.
    if (!node || node->isTerminal()) return;
    const int32_t type = node->box()->type;
    if (type != records::FlowChart && type != records::Motion) return;
    // Without a motion editor a motion box does not open.
    if (type == records::Motion && !m_editor) return;
    const int32_t subPage = node->subPageId();
    // A sub-chart box whose page is missing does not open, so no breadcrumb leads nowhere.
    if (type == records::FlowChart && !m_model->findPage(subPage)) return;
    const QString caption = node->caption();

    if (m_canvas) {
        // The windows of the page being left are hidden for a motion box as well; OnNavigate shows
        // them again on the way back.
        m_canvas->setPageWindowsVisible(page->id(), false);
        if (subPage) m_canvas->setPageWindowsVisible(subPage, true);
    }
    if (type == records::FlowChart) {
        // Taken from the page being left, so a chart viewed at 150 percent opens its sub-chart at
        // 150 percent too.
        const int zoom = page->zoomPercent();
        m_model->setActivePage(subPage);
        m_model->setZoomPercent(subPage, zoom);
        if (m_canvas) m_canvas->pinTerminals();
        if (m_navigation)
            m_navigation->AddButton(subPage, reinterpret_cast<const char16_t*>(caption.utf16()));
        return;
    }

    const QByteArray data = node->box()->boxData();
    // From here on GetData also collects this box's edits.
    m_openMotion = nodeId;
    // The open box's id stays in the settings for readers outside the program; the editor is
    // told the box itself, whose folder tells this chart's box apart from another chart's box
    // with that id.
    WriteIniInt(QStringLiteral("Config"), QStringLiteral("CurrentActionId"), nodeId, qor::configIniPath());
    m_editor->SetMotionBox(nodeId, qor::motionBoxFolderName(m_model->motionFolderKey(), nodeId));
    if (m_owner) m_owner->OpenMotion(data.constData(), int(data.size()));
    // Read back from the editor instead of using the stored bytes: if the editor rewrites data on
    // loading, that alone must not look like an edit.
    m_motionLoaded = editorBytes();
    if (m_host) m_host->OnMotionViewOpened();
    if (m_navigation)
        m_navigation->AddButton(nodeId | kMotionBreadcrumbBit,
                                reinterpret_cast<const char16_t*>(caption.utf16()));
}

// Ids are page ids, or a box id with kMotionBreadcrumbBit set when the breadcrumb stands for a
// motion box. An unknown target still returns true but changes no page.
bool CQORFlowChartDialogUI::OnNavigate(int newId, int oldId)
{
    if (m_canvas && m_model->findPage(oldId)) m_canvas->setPageWindowsVisible(oldId, false);
    if (!m_model->findPage(newId)) return true;
    const bool fromMotion = (oldId & kMotionBreadcrumbBit) != 0;
    // Must come before setActivePage and ShowChart, because storeMotionBack looks the box up on
    // the active page and gives up once the editor is hidden.
    if (fromMotion) storeMotionBack(oldId & ~kMotionBreadcrumbBit);
    m_model->setActivePage(newId);
    if (m_canvas) m_canvas->pinTerminals();
    if (m_owner) m_owner->ShowChart();
    if (m_canvas) m_canvas->setPageWindowsVisible(newId, true);
    if (fromMotion) {
        // Cleared only after the store, so a later GetData no longer asks the editor about a
        // closed box.
        m_openMotion = 0;
        m_motionLoaded.clear();
        if (!(newId & kMotionBreadcrumbBit) && m_host) m_host->OnMotionViewClosed();
    }
    return true;
}

void CQORFlowChartDialogUI::OnStopPlay()
{
    if (m_editor) m_editor->StopPlay();
}

// ---------------------------------------------------------------------------------------------
// the context menu and the commands

void CQORFlowChartDialogUI::ShowContextMenu(int nodeId, QPoint globalPos)
{
    HMENU menu = language_loadmenu(kChartMenuId);
    // The popup is the first submenu of the loaded menu, and destroying the menu ends both.
    QMenu* popup = menu ? qor::GetSubMenu(menu, 0) : nullptr;
    if (!popup) {
        qor::DestroyMenu(menu);
        return;
    }
    const int32_t pageId = m_model->activePageId();
    const ChartPage* page = m_model->activePage();
    const ChartNode* node = page && nodeId ? page->findNode(nodeId) : nullptr;
    if (node) {
        // A right click on an unselected box selects it alone; on a box already selected it keeps
        // the whole selection, so delete can act on several.
        if (!page->isSelected(ChartElement::node(nodeId)))
            m_model->setSelection(pageId, {ChartElement::node(nodeId)});
        m_model->bringToFront(pageId, nodeId);
        // A terminal is selected and raised like a box but gets no menu.
        if (node->isTerminal()) {
            qor::DestroyMenu(menu);
            return;
        }
    }
    ChartMenuState state;
    state.canPaste = qor::getClipboardData(QString::fromLatin1(kPageClipboardFormat)).has_value();
    // One connection or one ordinary box is enough to allow delete; a selection of terminals alone
    // is not.
    for (const ChartElement& e : page ? page->selection() : std::vector<ChartElement>()) {
        const ChartNode* selected = e.kind == ChartElement::Node ? page->findNode(e.nodeId) : nullptr;
        if (e.kind == ChartElement::Connection || (selected && !selected->isTerminal()))
            state.canDelete = true;
    }
    prepareChartMenu(popup, node ? node->box() : nullptr, state);
    QAction* chosen = popup->exec(globalPos);
    // The id is taken while the action still exists, as the menu is destroyed before the command
    // runs. Closing the menu without a choice gives 0.
    const UINT command = chosen ? qor::menuCommandId(chosen) : 0;
    qor::DestroyMenu(menu);
    if (command) RunCommand(command, globalPos);
}

// Serves both the menu and the keyboard. Keys bypass the greying in prepareChartMenu, so a command
// can arrive with nothing suitable selected.
void CQORFlowChartDialogUI::RunCommand(UINT command, QPoint globalPos)
{
    const int32_t pageId = m_model->activePageId();
    switch (command) {
    case ID_FLOWCHARTUI_DELETE:
    case ID_FLOWCHARTUI_CONEXT_DELETE:
        setModified();
        m_model->deleteSelection(pageId);
        break;
    case ID_FLOWCHARTUI_COPY:
        setModified();
        copyBox(*m_model, pageId);
        break;
    case ID_FLOWCHARTUI_PASTE:
    case ID_FLOWCHARTUI_CONEXT_PASTE:
        setModified();
        if (pasteBox(*m_model, pageId, pagePoint(globalPos)) != 0) showActiveWindows();
        break;
    case ID_FLOWCHARTUI_CONEXT_ADD:
        addCommandBox(globalPos);
        break;
    case ID_SAVE_TO_COMMAND_BOX:
        saveToCommandBox();
        break;
    case ID_MODIFY_BOX_NAME:
        renameSelection();
        break;
    default:
        break;
    }
}

void CQORFlowChartDialogUI::addCommandBox(QPoint globalPos)
{
    CAddBlockBaseDialog dialog(this);
    // Cancelling leaves the chart unmodified.
    if (dialog.exec() != QDialog::Accepted) return;
    setModified();
    auto box = std::make_unique<CBaseBlock>();
    const QPoint at = pagePoint(globalPos);
    box->x = at.x();
    box->y = at.y();
    // Index 0 makes a sub-chart box, every other index a motion box.
    box->type = dialog.typeIndex() == 0 ? records::FlowChart : records::Motion;
    // Both texts are cut to kTextUnits before they go into the box's text fields.
    box->setNameText(cutText(dialog.name(), int(CBaseBlock::kTextUnits)));
    box->setDescriptionText(cutText(dialog.description(), int(CBaseBlock::kTextUnits)));
    m_model->addBox(std::move(box));
}

void CQORFlowChartDialogUI::saveToCommandBox()
{
    CQORCommandBoxDlg dialog(NamePurpose::SaveToCommandBox, this);
    if (dialog.exec() != QDialog::Accepted) return;
    char* data = nullptr;
    int length = 0;
    // Qualified because the plain name would find this member function instead of the free one
    // that fills data.
    if (!qor::flow::saveToCommandBox(*m_model, m_model->activePageId(), &data, &length)) return;
    if (!m_host) {
        // With no host to take the bytes, they are freed here.
        delete[] data;
        return;
    }
    // Held in a local because the pointer from utf16() is valid only while the string lives.
    const QString name = dialog.name();
    // The host takes the bytes over.
    m_host->SaveCommandBox(data, length, reinterpret_cast<const char16_t*>(name.utf16()));
}

void CQORFlowChartDialogUI::renameSelection()
{
    CQORCommandBoxDlg dialog(NamePurpose::Rename, this);
    if (dialog.exec() != QDialog::Accepted) return;
    setModified();
    // Renames through the selection, which the context menu has already set to include the clicked
    // box.
    m_model->renameSelection(m_model->activePageId(), dialog.name());
}

} // namespace qor::flow
