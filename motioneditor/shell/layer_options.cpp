/*
 * Swaps option panels in and out of the lower pane without taking them over. SetOptionHandler
 * hides the panel before, moves the new one's window under the pane and queues a fit; OnSize,
 * which a resize of the pane also runs, then sizes and shows it. A panel can appear only once
 * Create has made the pane.
 */
#include "motioneditor/shell/layer_options.h"

#include "motioneditor/layercontrol/child_panel.h"

#include <QMetaObject>

#include <new>

namespace qor::motion
{

bool CreateLayerOption(ILayerOption** out)
{
    if (!out) return false;
    *out = new (std::nothrow) CUILayerOptions;
    return *out != nullptr;
}

CUILayerOptions::~CUILayerOptions()
{
    // A panel shown here still belongs to its layer: it leaves the pane before the pane goes.
    if (m_panel)
        if (QWidget* w = m_panel->GetCWnd(); w && m_window && w->parentWidget() == m_window) {
            // Qt deletes children with their parent, so a panel left in the pane would lose its
            // window while its layer still uses it.
            w->hide();
            w->setParent(nullptr);
        }
    delete m_window.data();
}

bool CUILayerOptions::Create(QWidget* parent)
{
    // m_window turns null when Qt destroys the pane with its parent, and Create may then run
    // again.
    if (!parent || m_window) return false;
    auto* window =
        buildPanel<SizedPanel>(IDD, parent, QStringLiteral("optionHolder"), [this](int, int) { OnSize(); });
    if (!window) return false;
    m_window = window;
    m_panel = nullptr;
    window->show();
    return true;
}

void CUILayerOptions::Release()
{
    delete this;
}

QWidget* CUILayerOptions::GetCWnd()
{
    return m_window;
}

void CUILayerOptions::SetOptionHandler(ILayerOptionHandler* panel)
{
    if (panel == m_panel) return;
    if (m_panel)
        if (QWidget* shown = m_panel->GetCWnd()) shown->hide();
    m_panel = panel;
    if (!m_panel) return;
    // Reparenting hides a widget in Qt; the queued OnSize shows it again.
    if (QWidget* w = m_panel->GetCWnd(); w && m_window && w->parentWidget() != m_window)
        w->setParent(m_window);
    PostRelayout();
}

// The queued call reads m_panel when it runs, so after two quick switches only the last panel is
// fitted.
void CUILayerOptions::PostRelayout()
{
    if (!m_window) return;
    // Dropped with the window when it goes first.
    QMetaObject::invokeMethod(
        m_window.data(), [this] { OnSize(); }, Qt::QueuedConnection);
}

void CUILayerOptions::OnSize()
{
    if (!m_panel || !m_window) return;
    QWidget* w = m_panel->GetCWnd();
    if (!w || w->parentWidget() != m_window) return;
    w->setGeometry(m_window->rect());
    w->show();
}

void CUILayerOptions::SetOptionData(CActionBlockDataManager* groups, int groupId)
{
    m_groupId = groupId;
    if (m_panel) m_panel->SetData(groups, groupId);
}

void CUILayerOptions::RemoveOptionHandler(ILayerOptionHandler* panel)
{
    if (panel && panel == m_panel) m_panel = nullptr;
}

} // namespace qor::motion
