/*
 * Joins the rows and the tools strip to the editor layout. Create builds the window, then its two
 * parts, and stores the event last. Requests from the parts climb through the column to the event
 * and are dropped without one; added rows, removals and finished plays go down to the row manager.
 * The parts are Qt children of the window held in QPointers, which turn null when Qt destroys
 * them, hence the tests before each use.
 */
#include "motioneditor/layercontrol/layer_control.h"

#include "motioneditor/layercontrol/child_panel.h"
#include "motioneditor/layercontrol/layer_control_manager.h"
#include "motioneditor/layercontrol/layer_control_tools_dlg.h"
#include "platform/message.h"

#include <QThread>

namespace qor::motion
{

namespace
{

// Private message of the column's window: the play of the layer type in wParam has ended (sent
// on from another thread).
constexpr UINT kMsgPlayFinished = WM_USER + 1;

constexpr int kStartHeight = 22;
constexpr int kStripStartWidth = 50;

} // namespace

CUILayerControl::~CUILayerControl()
{
    // The window's callbacks capture this column, so it goes before the members do. If the parent
    // has already destroyed it, the pointer is null and the delete does nothing.
    delete m_window.data(); // the row manager releases its rows with it
}

bool CUILayerControl::Create(QWidget* parent, ILayerControlEvent* event)
{
    // A child of the editor's window, made once.
    if (!parent || m_window) return false;
    // A resize during the build finds no strip yet, so OnSize returns at once.
    auto* window = buildPanel<SizedPanel>(IDD, parent, QStringLiteral("layerControlColumn"),
                                          [this](int cx, int cy) { OnSize(cx, cy); });
    if (!window) return false;
    // Must precede OnInitDialog, which makes both parts children of this window.
    m_window = window;
    OnInitDialog();
    qor::messageWindow(window)->on(kMsgPlayFinished, [this](WPARAM layerType, LPARAM) {
        OnPlayFinished(int(layerType));
        return LRESULT(0);
    });
    m_hwnd = qor::windowHandle(window);
    m_windowThread = window->thread();
    window->show();
    m_pEvent = event;
    if (m_pToolsDlg) m_pToolsDlg->SetEvent(this);
    return true;
}

void CUILayerControl::OnInitDialog()
{
    m_pManager = new CUILayerControlManager(this, m_window);
    if (m_pManager->buildFrom(CUILayerControlManager::IDD)) {
        m_pManager->setGeometry(0, 0, kWidth, kStartHeight);
        m_pManager->show();
    }
    auto* strip = new CUILayerControlToolsDlg(m_window);
    if (strip->Create()) {
        strip->setGeometry(0, 0, kStripStartWidth, kStartHeight);
        strip->show();
        // Set only once the strip is built, so null means there is none.
        m_pToolsDlg = strip;
    } else {
        delete strip;
    }
}

void CUILayerControl::OnSize(int cx, int cy)
{
    // The strip keeps its height at the bottom; the rows take the rest.
    if (!m_pToolsDlg) return;
    // With a strip 22 high, a column of 100 x 200 puts the strip at y = 178 and gives the rows the
    // 178 pixels above it.
    const int h = m_pToolsDlg->height();
    m_pToolsDlg->setGeometry(0, cy - h, cx, h);
    if (m_pManager) m_pManager->setGeometry(0, 0, cx, cy - h);
}

void CUILayerControl::Release()
{
    // The column must come from new, and no caller may touch it afterwards.
    delete this;
}

bool CUILayerControl::AddLayerControl(int layerType)
{
    return m_pManager && m_pManager->AddLayerControl(layerType);
}

void CUILayerControl::DeleteLayer(int layerType)
{
    if (m_pEvent) m_pEvent->DeleteLayer(layerType);
}

void CUILayerControl::SetTimeScale(int msPerCell)
{
    if (m_pEvent) m_pEvent->SetTimeScale(msPerCell);
}

int CUILayerControl::GetTimeScale()
{
    // -1 stands for no event.
    return m_pEvent ? m_pEvent->GetTimeScale() : -1;
}

QWidget* CUILayerControl::GetCWnd()
{
    return m_window;
}

void CUILayerControl::RemoveAllLayerControls()
{
    if (m_pManager) m_pManager->RemoveAllLayerControls();
}

void CUILayerControl::StartPlay(int layerType)
{
    if (m_pEvent) m_pEvent->StartPlay(layerType);
}

void CUILayerControl::ActivateLayer(int layerType)
{
    if (m_pEvent) m_pEvent->ActivateLayer(layerType);
}

void CUILayerControl::StopPlay()
{
    if (m_pEvent) m_pEvent->StopPlay();
}

void CUILayerControl::OnPlayFinished(int layerType)
{
    if (!m_windowThread) return; // no window, no rows
    // The test reads the plain copies Create made, not the widget. The posted message calls this
    // method again on the window's thread, where it reaches the manager.
    if (QThread::currentThread() != m_windowThread) {
        // The rows are widgets: they change on their own thread.
        qor::PostMessage(m_hwnd, kMsgPlayFinished, WPARAM(layerType), 0);
        return;
    }
    if (m_pManager) m_pManager->OnPlayFinished(layerType);
}

void CUILayerControl::GetMissingLayerTypes(int** types, int* count)
{
    // Without an event both outputs keep what the caller put in them.
    if (m_pEvent) m_pEvent->GetMissingLayerTypes(types, count);
}

QString CUILayerControl::GetLayerName(int layerType)
{
    return m_pEvent ? m_pEvent->GetLayerName(layerType) : QString();
}

void CUILayerControl::AddLayer(int layerType)
{
    if (m_pEvent) m_pEvent->AddLayer(layerType);
}

CUILayerControlManager* CUILayerControl::RowManager() const
{
    return m_pManager;
}

CUILayerControlToolsDlg* CUILayerControl::ToolsStrip() const
{
    return m_pToolsDlg;
}

} // namespace qor::motion
