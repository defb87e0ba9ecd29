/*
 * Runs the event editor's window: it joins the handler list, the chart switcher and the tools row,
 * and places their windows by hand. Create builds the dialog, then OnInitDialog makes its parts. A
 * selection arrives in SelectHandler, which switches the chart, swaps the threshold window and
 * calls layOut. The chart on screen has to be stored into its handler before handlers are written
 * or read, so image() and SetData both call storeChart() ahead of that step.
 */
#include "uibase/dialog_keys.h"
#include "flowchart/eventeditor/main_dialog.h"

#include "flowchart/eventeditor/dialog_texts.h"
#include "flowchart/eventeditor/tools_dialog.h"
#include "common/byte_io.h"
#include "uibase/autolock_res.h"
#include "uibase/resources.h"

#include <QKeyEvent>

#include <algorithm>
#include <memory>
#include <new>

bool CreateEventEditor(IQOREventEditor** out)
{
    if (!out) return false;
    *out = new (std::nothrow) qor::events::CEventEditorMainDialog;
    return *out != nullptr;
}

namespace qor::events
{

CEventEditorMainDialog::CEventEditorMainDialog(FlowControlFactory factory) : m_switcher(std::move(factory)) {}

CEventEditorMainDialog::~CEventEditorMainDialog()
{
    // The flow-chart editor goes first, while the handler selected in the switcher still exists.
    // The handlers follow and delete their windows before the QWidget base deletes the children
    // that remain.
    m_switcher.releaseEditor();
    clearHandlers();
}

bool CEventEditorMainDialog::Create(QWidget* parent)
{
    if (m_created || !parent) return false; // a child window needs a parent
    setParent(parent);
    hide(); // the host shows the window when it wants it
    {
        CAutolockRes guard; // the template is the resource library's
        if (!qor::buildFromTemplate(this, IDD)) {
            setParent(nullptr); // the host keeps no window that is not made: Release deletes it
            return false;
        }
    }
    m_created = true;
    OnInitDialog();
    return true;
}

void CEventEditorMainDialog::OnInitDialog()
{
    m_switcher.createInitial(this);
    std::unique_ptr<CEventHandlerBase> handlers[] = {std::make_unique<CEventHandlerInfrared>(),
                                                     std::make_unique<CEventHandlerSonar>()};
    for (auto& handler : handlers) {
        if (handlerOfType(handler->GetType())) continue;
        // The result is not tested: a handler whose window could not be made still joins the list
        // and keeps its chart and flag.
        handler->CreateUI(this);
        addHandler(std::move(handler));
    }
    m_tools = new CEventEditorToolsDialog(this, this);
    m_tools->show();
    m_tools->refill();
    layOut();
}

void CEventEditorMainDialog::Release()
{
    // The object must have come from new, as in CreateEventEditor, and must not be used after this
    // call.
    delete this;
}

QByteArray CEventEditorMainDialog::image()
{
    m_switcher.storeChart();
    return writeImage();
}

void CEventEditorMainDialog::GetData(char** data, int* length)
{
    const QByteArray bytes = image();
    if (data) *data = records::newArrayCopy(bytes, length);
}

void CEventEditorMainDialog::SetData(const char* data, int length)
{
    // Parsed here only as a check, since readImage parses the bytes again; without it a refused
    // image would still drop the selection.
    if (!readEventEditorImage(data, length)) return; // a wrong total changes nothing
    // The chart on screen goes into its handler now, so that a chart read for that handler is
    // what the fresh editor shows and what the next GetData writes.
    m_switcher.storeChart();
    readImage(data, length);
    m_switcher.forgetSelection();
    if (m_shownUI) m_shownUI->hide();
    m_shownUI = nullptr;
    if (m_tools) m_tools->refill();
    layOut();
}

void CEventEditorMainDialog::SelectHandler(CIEventHandler* handler)
{
    if (!m_switcher.select(handler, this)) return;
    // The old window is hidden before its pointer is replaced, because layOut handles only
    // m_shownUI and would leave the old one visible.
    if (m_shownUI) m_shownUI->hide();
    m_shownUI = handler ? handler->GetUIWnd() : nullptr;
    layOut();
}

void CEventEditorMainDialog::ShowHandlerUI(bool show)
{
    m_showUI = show;
    layOut();
}

void CEventEditorMainDialog::layOut()
{
    // Resize events can arrive before Create has built the dialog, and also before m_tools is set,
    // hence the separate test for the tools row.
    if (!m_created) return;
    const int w = width();
    const int h = height();
    const int t = m_tools ? m_tools->height() : 0;
    if (m_tools) m_tools->setGeometry(0, 0, w, t);
    IQORFlowControl* flow = m_switcher.current();
    QWidget* flowWindow = flow ? flow->GetCWnd() : nullptr;
    if (!m_switcher.selected()) {
        if (m_shownUI) m_shownUI->hide();
        m_shownUI = nullptr;
        if (flowWindow) flowWindow->hide();
        return;
    }
    // In a dialog 400 high with a tools row of 30 and a threshold window of 50, that window sits
    // at 32 and the chart at 84 with height 314. With the threshold window hidden the chart starts
    // at 32 with height 366.
    int y = t + 2;
    if (m_shownUI) {
        if (m_showUI) {
            const int u = m_shownUI->height();
            m_shownUI->setGeometry(0, y, w, u);
            m_shownUI->show();
            y = t + u + 4;
        } else {
            m_shownUI->hide();
        }
    }
    if (flowWindow) {
        flowWindow->setGeometry(0, y, w, std::max(0, h - y - 2));
        flowWindow->show();
    }
}

void CEventEditorMainDialog::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void CEventEditorMainDialog::keyPressEvent(QKeyEvent* event)
{
    if (!qor::swallowDialogKey(event)) QWidget::keyPressEvent(event);
}

} // namespace qor::events
