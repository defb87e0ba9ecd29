/*
 * Keeps one flow-chart editor in step with the selected event handler. A change of selection runs
 * through select(), which saves the old chart with storeChart(), drops the editor and fills a new
 * one from make(). The setters remember their pointers even while no editor exists, so one made
 * later still gets them. Making an editor can fail, so each use of the current one first checks
 * for null.
 */
#include "flowchart/eventeditor/chart_switcher.h"

#include "flowchart/eventeditor/event_handler.h"

#include <utility>

namespace qor::events
{

FlowControlFactory defaultFlowControlFactory()
{
    return &CreateFlowControl;
}

QString motionFolderKeyOf(int handlerType)
{
    return QStringLiteral("Event%1").arg(handlerType);
}

ChartSwitcher::ChartSwitcher(FlowControlFactory factory) : m_factory(std::move(factory)) {}

ChartSwitcher::~ChartSwitcher()
{
    releaseEditor();
}

void ChartSwitcher::releaseEditor()
{
    // The member is cleared before Release() runs, so code called back during the release finds no
    // current editor instead of one being torn down.
    if (IQORFlowControl* flow = std::exchange(m_flow, nullptr)) flow->Release();
}

IQORFlowControl* ChartSwitcher::make(QWidget* parent)
{
    IQORFlowControl* flow = nullptr;
    if (!m_factory || !m_factory(&flow) || !flow) return nullptr;
    // An editor that was made but could not be created is released here, so the caller gets either
    // a usable one or null.
    if (!flow->Create(parent, 0)) {
        flow->Release();
        return nullptr;
    }
    return flow;
}

void ChartSwitcher::createInitial(QWidget* parent)
{
    releaseEditor();
    m_flow = make(parent);
}

void ChartSwitcher::storeChart()
{
    if (!m_flow || !m_selected) return;
    char* data = nullptr;
    int length = 0;
    m_flow->GetData(&data, &length);
    // An editor without a chart view writes nothing: keep what the handler has.
    if (data && length > 0) m_selected->SetChartData(data, length);
    delete[] data;
}

bool ChartSwitcher::select(CIEventHandler* handler, QWidget* parent)
{
    if (handler == m_selected) return false;
    // Must come before m_selected changes, or the old chart would be written into the new handler.
    storeChart();
    m_selected = handler;
    // With no handler the old editor stays, but storeChart() no longer writes its chart anywhere.
    if (!handler) return true;
    releaseEditor();
    m_flow = make(parent);
    // True even without an editor, because the selection did change.
    if (!m_flow) return true;
    // Each handler's motion boxes keep their frame pictures apart from the action chart's and
    // the other handler's, whose boxes may carry the same node ids.
    m_flow->SetMotionFolderKey(motionFolderKeyOf(handler->GetType()));
    m_flow->SetRobot3dView(m_view);
    m_flow->SetHost(m_host);
    m_flow->SetRobotSession(m_session);
    char* chart = nullptr;
    const int length = handler->GetChartData(&chart);
    if (chart && length > 0) m_flow->SetData(chart, length);
    delete[] chart;
    return true;
}

void ChartSwitcher::setRobot3dView(IQORRobot3dView* view)
{
    m_view = view;
    if (m_flow) m_flow->SetRobot3dView(view);
}

void ChartSwitcher::setHost(IFlowChartHost* host)
{
    m_host = host;
    if (m_flow) m_flow->SetHost(host);
}

void ChartSwitcher::setRobotSession(CIQORSocketSession* session)
{
    m_session = session;
    if (m_flow) m_flow->SetRobotSession(session);
}

void ChartSwitcher::relayout()
{
    if (m_flow) m_flow->Relayout();
}

} // namespace qor::events
