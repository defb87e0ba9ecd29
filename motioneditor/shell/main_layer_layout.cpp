/*
 * Joins the layer area and the tools bar in one window and carries calls between them and the
 * editor window. Connect makes the window, then the layer manager, then the bar, and lays them
 * out. Requests from the editor window go down to the manager; its notifications come back here
 * and go on to the bar, the sink or both parts' shared scroll range. Each forward tests its target
 * first, so a layout whose manager or bar could not be made still stands and answers with
 * defaults.
 */
#include "motioneditor/shell/main_layer_layout.h"

#include "common/motion_editor.h"
#include "motioneditor/layercontrol/child_panel.h"
#include "motioneditor/layerarea/layer_manager.h"
#include "motioneditor/shell/layout_tools_dlg.h"

#include <QPoint>

#include <algorithm>
#include <utility>
#include <vector>

namespace qor::motion
{

namespace
{

constexpr int kToolsStartWidth = 100;
constexpr int kToolsHeight = 22;

} // namespace

// m_manager is cleared before Release runs, so a notification during the teardown finds no manager
// in OnLayoutChanged or OnPlayPosition, while RemoveOptionHandler and OnPlayFinished still reach
// the sink.
CUIMainLayerLayout::~CUIMainLayerLayout()
{
    // The layers end (and report their plays' ends) while the tools bar and the sink stand.
    if (m_manager) std::exchange(m_manager, nullptr)->Release();
    // The tools bar is a child of this window and goes with it. The pointer is null, and the
    // delete harmless, when the parent has destroyed the window already.
    delete m_window.data();
}

bool CUIMainLayerLayout::Connect(QWidget* parent, ILayerManager_Event* sink)
{
    if (!parent || m_window) return false;
    auto* window = buildPanel<SizedPanel>(IDD, parent, QStringLiteral("mainLayerLayout"),
                                          [this](int cx, int cy) { OnSize(cx, cy); });
    if (!window) return false;
    m_window = window;
    // Stored before OnInitDialog, so that a notification raised while the manager is being made
    // can reach the sink.
    m_sink = sink;
    OnInitDialog();
    window->show();
    // Sizes reported before the manager existed were dropped by OnSize, so the first layout is
    // done here explicitly.
    OnSize(window->width(), window->height());
    return true;
}

void CUIMainLayerLayout::OnInitDialog()
{
    auto* manager = new CUILayerManager;
    // On failure m_manager stays null and Connect still returns true.
    if (manager->Create(m_window, this))
        m_manager = manager;
    else
        manager->Release();

    auto* tools = new CUIMainLayerLayoutToolsDlg(m_window);
    // The manager goes in before Create, which reads the time scale from it for the first labels.
    tools->SetLayerManager(m_manager);
    // The bar is optional: without it OnSize gives the whole height to the layer area.
    if (!tools->Create()) {
        delete tools;
        return;
    }
    tools->setGeometry(0, 0, kToolsStartWidth, kToolsHeight);
    tools->show();
    tools->SetEvent(this);
    m_tools = tools;
}

// The bar keeps its height at the bottom and the layers get the rest: with cy 600 and a bar of 22,
// the bar sits at y 578 and the area is 578 high.
void CUIMainLayerLayout::OnSize(int cx, int cy)
{
    if (!m_manager || !m_manager->GetCWnd()) return;
    const int th = m_tools ? m_tools->height() : 0;
    if (m_tools) {
        m_tools->setGeometry(0, cy - th, cx, th);
        m_tools->show();
    }
    QWidget* area = m_manager->GetCWnd();
    area->setGeometry(0, 0, cx, cy - th);
    area->show();
    // Comes after the area's setGeometry, because the number of visible cells is worked out from
    // the area's new width.
    if (m_tools) m_tools->UpdateScrollRange(area, m_manager->GetCellCount());
}

void CUIMainLayerLayout::Release()
{
    delete this;
}

QWidget* CUIMainLayerLayout::GetCWnd()
{
    return m_window;
}

CUIMainLayerLayoutToolsDlg* CUIMainLayerLayout::ToolsBar() const
{
    return m_tools;
}

bool CUIMainLayerLayout::GetData(char** data, int* len)
{
    return m_manager && m_manager->GetData(data, len);
}

bool CUIMainLayerLayout::SetData(const char* data, int len)
{
    if (!m_manager) return false;
    // The answer is kept until the labels are refreshed, which happens whether or not the load
    // succeeded.
    const bool ok = m_manager->SetData(data, len);
    // A loaded ruler brings its own scale; the bar shows it at once.
    if (m_tools) m_tools->UpdateScaleLabels(m_manager->GetCurrentCell(), m_manager->GetMsPerCell());
    return ok;
}

// With only types 0 and 2 present, the caller gets {1, 3, 4} and a count of 3. Both outputs are
// reset before the manager is tested, so an early return leaves null and 0; if either pointer is
// null, neither is written.
void CUIMainLayerLayout::GetMissingLayerTypes(int** types, int* count)
{
    if (!types || !count) return;
    *types = nullptr;
    *count = 0;
    if (!m_manager) return;
    std::vector<int> missing;
    for (int type = LAYER_TIME_RULER; type <= LAYER_MUSIC; ++type)
        if (!m_manager->GetLayerByType(type)) missing.push_back(type);
    if (missing.empty()) return;
    *types = new int[missing.size()];
    std::copy(missing.begin(), missing.end(), *types);
    *count = int(missing.size());
}

QString CUIMainLayerLayout::GetLayerName(int layerType)
{
    return m_manager ? m_manager->GetLayerName(layerType) : QString();
}

void CUIMainLayerLayout::AddLayer(int layerType)
{
    if (m_manager) m_manager->AddLayer(layerType);
}

void CUIMainLayerLayout::DeleteLayer(int layerType)
{
    if (m_manager) m_manager->DeleteLayer(layerType);
}

ILayerUI* CUIMainLayerLayout::GetLayerByType(int layerType)
{
    return m_manager ? m_manager->GetLayerByType(layerType) : nullptr;
}

void CUIMainLayerLayout::SetRobot3dView(IQORRobot3dView* view)
{
    if (m_manager) m_manager->SetRobot3dView(view);
}

void CUIMainLayerLayout::SetTimeScale(int msPerCell)
{
    if (!m_manager) return;
    m_manager->SetMsPerCell(msPerCell);
    if (m_tools) m_tools->UpdateScaleLabels(m_manager->GetCurrentCell(), msPerCell);
    // A new scale alone does not resize the area, so a repaint is requested here.
    if (QWidget* area = m_manager->GetCWnd()) area->update();
}

int CUIMainLayerLayout::GetTimeScale()
{
    return m_manager ? m_manager->GetMsPerCell() : -1;
}

void CUIMainLayerLayout::StartPlay(int layerType, ILayerOptionHandler* unusedPanel)
{
    if (m_manager) m_manager->StartPlay(layerType, unusedPanel);
}

void CUIMainLayerLayout::StopPlay()
{
    if (m_manager) m_manager->StopPlay();
}

BOOL CUIMainLayerLayout::IsPlaying()
{
    return m_manager ? m_manager->IsPlaying() : FALSE;
}

void CUIMainLayerLayout::SetRobotSession(CIQORSocketSession* session)
{
    if (m_manager) m_manager->SetRobotSession(session);
}

void CUIMainLayerLayout::UpdateLayout()
{
    if (m_manager) m_manager->UpdateLayout();
}

void CUIMainLayerLayout::SetHost(IFlowChartHost* host)
{
    if (m_manager) m_manager->SetHost(host);
}

void CUIMainLayerLayout::SetMotionBox(const records::MotionBox& box)
{
    if (m_manager) m_manager->SetMotionBox(box);
}

void CUIMainLayerLayout::DropFile(const char* data, int len, const QPoint* screenPoint, QString path)
{
    // The point is dereferenced for the copy below, so a null one ends the drop here.
    if (!m_manager || !screenPoint) return;
    // The layer manager converts the point in place: the caller's stays as it was.
    QPoint point = *screenPoint;
    m_manager->DropFile(data, len, &point, path);
}

void CUIMainLayerLayout::OnScroll(int cell)
{
    if (m_manager) m_manager->ScrollToCell(cell);
}

void CUIMainLayerLayout::OnCellChanged(int cell, int msPerCell)
{
    if (m_tools) m_tools->UpdateScaleLabels(cell, msPerCell);
}

void CUIMainLayerLayout::OnLayerAdded(int layerType)
{
    // A cast across to a second interface of the same object: it gives null, and the notice is
    // dropped, when there is no sink or the sink does not implement LayerAddedEvent.
    if (auto* editor = dynamic_cast<LayerAddedEvent*>(m_sink)) editor->OnLayerAdded(layerType);
}

void CUIMainLayerLayout::ShowOptionHandler(ILayerOptionHandler* panel)
{
    if (m_sink) m_sink->ShowOptionHandler(panel);
}

void CUIMainLayerLayout::SetOptionData(CActionBlockDataManager* groups, int groupId)
{
    if (m_sink) m_sink->SetOptionData(groups, groupId);
}

void CUIMainLayerLayout::OnLayoutChanged()
{
    // The cell count can change without a resize, so the scroll range is worked out again here as
    // in OnSize.
    if (m_tools && m_manager) m_tools->UpdateScrollRange(m_manager->GetCWnd(), m_manager->GetCellCount());
}

void CUIMainLayerLayout::RemoveOptionHandler(ILayerOptionHandler* panel)
{
    if (m_sink) m_sink->RemoveOptionHandler(panel);
}

void CUIMainLayerLayout::OnPlayFinished(int layerType)
{
    if (m_sink) m_sink->OnLayerPlayFinished(layerType);
}

void CUIMainLayerLayout::OnPlayPosition(int cell)
{
    if (m_tools && m_manager) m_tools->SetScrollPosition(cell, m_manager->GetCellCount());
}

ILayerOptionHandler* CUIMainLayerLayout::GetOptionHandler()
{
    return m_sink ? m_sink->GetOptionHandler() : nullptr;
}

} // namespace qor::motion
