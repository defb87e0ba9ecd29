/*
 * Builds the editor window from its parts and relays calls between them. Each relay checks its
 * part first, because OnInitDialog leaves a part null when it cannot be made. OnSize takes the
 * upper pane's present height as given and derives the other rectangles from it; a resize of that
 * pane and message 2024 both reach it through the queue. Starts of plays are posted at once, while
 * their ends go through a queued check that looks at all layers together.
 */
#include "motioneditor/shell/motion_editor_layout.h"

#include "common/motion_editor.h"
#include "motioneditor/layercontrol/child_panel.h"
#include "motioneditor/layercontrol/layer_control.h"
#include "motioneditor/shell/play_state.h"
#include "platform/message.h"
#include "uibase/splitter_wnd.h"

#include <QEvent>
#include <QMetaObject>

#include <utility>

namespace qor::motion
{

// The size callback runs OnSize directly, but a resize of the watched upper pane must go through
// the queue: OnSize sets that pane's geometry itself, so a direct call from the filter would
// re-enter it.
class CQORMotionEditorLayout::Window final : public SizedPanel
{
public:
    Window(CQORMotionEditorLayout* owner, QWidget* parent)
        : SizedPanel(parent, QStringLiteral("motionEditor"),
                     [owner](int cx, int cy) { owner->OnSize(cx, cy); }),
          m_owner(owner)
    {
    }

protected:
    // The splitter resizes the upper pane: the column follows it.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize) m_owner->PostRelayout();
        // The filter only observes; whether the event goes on to the pane is left to the base
        // class.
        return SizedPanel::eventFilter(watched, event);
    }

private:
    CQORMotionEditorLayout* m_owner;
};

// The filter comes off first, so that resizes during the teardown queue nothing. Each member is
// set to null before its part is released, so a call that comes back from a part while it ends
// finds null instead of a half-destroyed object.
CQORMotionEditorLayout::~CQORMotionEditorLayout()
{
    if (m_mainLayout) {
        if (QWidget* upper = m_mainLayout->GetCWnd(); upper && m_window) upper->removeEventFilter(m_window);
        std::exchange(m_mainLayout, nullptr)->Release();
    }
    if (m_column) std::exchange(m_column, nullptr)->Release();
    if (m_options) std::exchange(m_options, nullptr)->Release();
    // Does nothing when the parent widget has deleted the window already, since the QPointer is
    // null then. Deleting the window also drops the queued calls that have it as context, so their
    // captured this is not used afterwards.
    delete m_window.data();
}

bool CQORMotionEditorLayout::Create(QWidget* parent)
{
    if (!parent || m_window) return false;
    auto* window = buildPanel<Window>(IDD, this, parent);
    if (!window) return false;
    // Must be set before OnInitDialog, which gives the window to the parts as their parent.
    m_window = window;
    qor::messageWindow(window)->on(kMsgRelayout, [this](WPARAM, LPARAM) {
        PostRelayout();
        return LRESULT(0);
    });
    OnInitDialog();
    window->show();
    // Lays out once with the size the window has now, without waiting for a resize.
    OnSize(window->width(), window->height());
    return true;
}

// Makes each part on its own: one that fails is released and its member stays null, and the others
// are still tried. Create returns true in that case too.
void CQORMotionEditorLayout::OnInitDialog()
{
    auto* mainLayout = new CUIMainLayerLayout;
    if (mainLayout->Connect(m_window, this))
        m_mainLayout = mainLayout;
    else
        mainLayout->Release();

    auto* column = new CUILayerControl;
    if (column->Create(m_window, this))
        m_column = column;
    else
        column->Release();

    ILayerOption* options = nullptr;
    if (CreateLayerOption(&options)) {
        if (options->Create(m_window))
            m_options = options;
        else
            options->Release();
    }

    auto* splitter = new CXSplitterWnd;
    splitter->SetMinHeight(kSplitterLimit, kSplitterLimit);
    if (!splitter->BindWithControl(m_window, kSplitterControlId)) {
        // Without a bound splitter the panes are not joined and the upper pane is not watched; the
        // parts made so far stay.
        delete splitter;
        return;
    }
    if (m_mainLayout) splitter->AddUpWnd(m_mainLayout->GetCWnd());
    if (m_options) splitter->AddDownWnd(m_options->GetCWnd());
    splitter->SetBkColor(RGB(230, 231, 233));
    m_splitter = splitter;
    // Installed last, so resizes of the pane while the parts are being put together queue no
    // relayout.
    if (m_mainLayout && m_mainLayout->GetCWnd()) m_mainLayout->GetCWnd()->installEventFilter(m_window);
}

// For cx 1000, cy 600 and an upper pane 300 high: column (0, 0, 100, 300), upper pane (100, 0,
// 900, 300), splitter (0, 300, 1000, 4), holder (0, 304, 1000, 296). When the window is lower than
// the pane the holder's computed height is negative, as 200 - 250 - 4 = -54, but the order from
// top to bottom stays.
void CQORMotionEditorLayout::OnSize(int cx, int cy)
{
    QWidget* upper = m_mainLayout ? m_mainLayout->GetCWnd() : nullptr;
    if (!upper) return;
    const int h1 = upper->height();
    if (m_column && m_column->GetCWnd()) {
        m_column->GetCWnd()->setGeometry(0, 0, kColumnWidth, h1);
        m_column->GetCWnd()->show();
    }
    // A new width here makes the filter queue one more layout. That one sets the same geometry,
    // which causes no further resize, so the cycle ends.
    upper->setGeometry(kColumnWidth, 0, cx - kColumnWidth, h1);
    upper->show();
    if (m_splitter) {
        m_splitter->setGeometry(0, h1, cx, kSplitterHeight);
        m_splitter->show();
    }
    if (m_options && m_options->GetCWnd())
        m_options->GetCWnd()->setGeometry(0, h1 + kSplitterHeight, cx, cy - h1 - kSplitterHeight);
}

void CQORMotionEditorLayout::PostRelayout()
{
    if (!m_window) return;
    // The size is read when the call runs, not when it is queued, so a late layout still uses the
    // current one.
    QMetaObject::invokeMethod(
        m_window.data(), [this] { OnSize(m_window->width(), m_window->height()); }, Qt::QueuedConnection);
}

CXSplitterWnd* CQORMotionEditorLayout::Splitter() const
{
    return m_splitter;
}

void CQORMotionEditorLayout::Release()
{
    delete this;
}

QWidget* CQORMotionEditorLayout::GetCWnd()
{
    return m_window;
}

// Without a main layout both outputs are left untouched.
bool CQORMotionEditorLayout::GetData(char** data, int* len)
{
    return m_mainLayout && m_mainLayout->GetData(data, len);
}

bool CQORMotionEditorLayout::SetData(const char* data, int len)
{
    // The old rows and panel go before the load, because the main layout reports its layers back
    // through OnLayerAdded and ShowOptionHandler; clearing afterwards would remove the new ones.
    if (m_column) m_column->RemoveAllLayerControls();
    if (m_options) m_options->ClearOptionHandler();
    // True without a main layout, so true does not mean that anything was loaded.
    return m_mainLayout ? m_mainLayout->SetData(data, len) : true;
}

void CQORMotionEditorLayout::SetRobot3dView(IQORRobot3dView* view)
{
    if (m_mainLayout) m_mainLayout->SetRobot3dView(view);
}

void CQORMotionEditorLayout::SetRobotSession(CIQORSocketSession* session)
{
    if (m_mainLayout) m_mainLayout->SetRobotSession(session);
}

void CQORMotionEditorLayout::UpdateLayout()
{
    if (m_mainLayout) m_mainLayout->UpdateLayout();
}

void CQORMotionEditorLayout::StopPlay()
{
    if (m_mainLayout) m_mainLayout->StopPlay();
}

BOOL CQORMotionEditorLayout::IsPlaying()
{
    return m_mainLayout ? m_mainLayout->IsPlaying() : FALSE;
}

void CQORMotionEditorLayout::SetHost(IFlowChartHost* host)
{
    if (m_mainLayout) m_mainLayout->SetHost(host);
}

void CQORMotionEditorLayout::SetMotionBox(int nodeId, const QString& folder)
{
    if (m_mainLayout) m_mainLayout->SetMotionBox(records::MotionBox{nodeId, folder});
}

void CQORMotionEditorLayout::DropFile(const char* data, int len, const QPoint* screenPoint, QString path)
{
    if (m_mainLayout) m_mainLayout->DropFile(data, len, screenPoint, path);
}

void CQORMotionEditorLayout::GetMissingLayerTypes(int** types, int* count)
{
    if (m_mainLayout) {
        m_mainLayout->GetMissingLayerTypes(types, count);
        return;
    }
    if (types) *types = nullptr;
    if (count) *count = 0;
}

QString CQORMotionEditorLayout::GetLayerName(int layerType)
{
    return m_mainLayout ? m_mainLayout->GetLayerName(layerType) : QString();
}

void CQORMotionEditorLayout::AddLayer(int layerType)
{
    if (m_mainLayout) m_mainLayout->AddLayer(layerType);
}

void CQORMotionEditorLayout::DeleteLayer(int layerType)
{
    if (m_mainLayout) m_mainLayout->DeleteLayer(layerType);
}

void CQORMotionEditorLayout::SetTimeScale(int msPerCell)
{
    if (m_mainLayout) m_mainLayout->SetTimeScale(msPerCell);
}

int CQORMotionEditorLayout::GetTimeScale()
{
    return m_mainLayout ? m_mainLayout->GetTimeScale() : -1;
}

void CQORMotionEditorLayout::StartPlay(int layerType)
{
    // Posted before the attempt, so that the receiver gets "started" ahead of the "ended" which
    // follows at once when the play fails to start.
    if (m_window) postPlayState(m_window, kPlayStateLevelsFromEditor, kMotionPlayStarted);
    if (!m_mainLayout) return;
    m_mainLayout->StartPlay(layerType, m_options ? m_options->GetOptionHandler() : nullptr);
    // A play that could not start has ended already.
    CheckPlayEnded();
}

// Goes through the layer's own event interface; a type without a layer is ignored.
void CQORMotionEditorLayout::ActivateLayer(int layerType)
{
    if (!m_mainLayout) return;
    if (ILayerUI* layer = m_mainLayout->GetLayerByType(layerType))
        if (LayerUI_Event* manager = layer->GetLayerUIEvent()) manager->ActivateLayer(layerType);
}

void CQORMotionEditorLayout::ShowOptionHandler(ILayerOptionHandler* panel)
{
    if (m_options) m_options->SetOptionHandler(panel);
}

void CQORMotionEditorLayout::SetOptionData(CActionBlockDataManager* groups, int groupId)
{
    if (m_options) m_options->SetOptionData(groups, groupId);
}

// With two layers playing, the first end finds the other still running and posts nothing; the
// second end queues the check that posts. If both ends arrive before the queue runs, they share
// one check.
void CQORMotionEditorLayout::OnLayerPlayFinished(int layerType)
{
    if (m_column) m_column->OnPlayFinished(layerType);
    CheckPlayEnded();
}

void CQORMotionEditorLayout::CheckPlayEnded()
{
    // The layer manager clears a layer's playing flag only after it has told us of its end, and
    // a stop of all layers reports them one after the other: the check waits for the queue.
    if (m_endCheckQueued || !m_window) return;
    m_endCheckQueued = true;
    QMetaObject::invokeMethod(
        m_window.data(),
        [this] {
            // Cleared before the test, so that an end reported from here on queues a new check.
            m_endCheckQueued = false;
            if (!IsPlaying()) postPlayState(m_window, kPlayStateLevelsFromEditor, kMotionPlayEnded);
        },
        Qt::QueuedConnection);
}

ILayerOptionHandler* CQORMotionEditorLayout::GetOptionHandler()
{
    return m_options ? m_options->GetOptionHandler() : nullptr;
}

void CQORMotionEditorLayout::RemoveOptionHandler(ILayerOptionHandler* panel)
{
    if (m_options) m_options->RemoveOptionHandler(panel);
}

void CQORMotionEditorLayout::OnLayerAdded(int layerType)
{
    if (m_column) m_column->AddLayerControl(layerType);
}

} // namespace qor::motion
