// The selection steps of the event editor, without windows of their own: which handler is
// selected, the one flow-chart editor that shows its chart, and the 3D view, host and robot
// session every new flow-chart editor gets.
//
// Every change of selection stores the chart of the handler left (when the editor hands one out)
// and shows the new handler's chart in a freshly made flow-chart editor: made by the factory,
// created as a child of the dialog, then given the handler's motion folder key, the 3D view, the
// host and the session in that order, then its chart. The editor left tells the host that its open motion
// box, if any, closed as it is released, so drops reach the new chart.
//
// Rules: user-interface thread only. The switcher owns the flow-chart editor and releases it;
// the handlers, the 3D view, the host and the session are the caller's.
#pragma once

#include "common/flowchart.h"

#include <functional>

class IQORRobot3dView;
class CIQORSocketSession;
class QWidget;

namespace qor::events
{

class CIEventHandler;

// Makes a flow-chart editor without window; false when it cannot.
using FlowControlFactory = std::function<bool(IQORFlowControl**)>;
// The flow-chart editor component (CreateFlowControl).
FlowControlFactory defaultFlowControlFactory();
// The key of a handler's chart for its motion boxes' picture folders: "Event<type>".
QString motionFolderKeyOf(int handlerType);

class ChartSwitcher
{
public:
    explicit ChartSwitcher(FlowControlFactory factory = defaultFlowControlFactory());
    ~ChartSwitcher();
    ChartSwitcher(const ChartSwitcher&) = delete;
    ChartSwitcher& operator=(const ChartSwitcher&) = delete;

    // The current flow-chart editor, or null when none could be made.
    IQORFlowControl* current() const { return m_flow; }
    CIEventHandler* selected() const { return m_selected; }

    // A first flow-chart editor, created as a child of parent and given nothing else.
    void createInitial(QWidget* parent);
    // Selects handler (null: none). False and nothing done when it is already the selected one.
    // Otherwise the chart of the handler left is stored; for a handler, the current editor is
    // released and a new one made with its chart.
    bool select(CIEventHandler* handler, QWidget* parent);
    // The editor's chart into the selected handler; an editor that hands out nothing leaves the
    // handler's chart as it was.
    void storeChart();
    // No handler is selected any more; the editor's chart is not stored.
    void forgetSelection() { m_selected = nullptr; }

    // Kept, and passed to the current editor.
    void setRobot3dView(IQORRobot3dView* view);
    void setHost(IFlowChartHost* host);
    void setRobotSession(CIQORSocketSession* session);
    void relayout();
    // The current editor is released.
    void releaseEditor();

private:
    IQORFlowControl* make(QWidget* parent);

    FlowControlFactory m_factory;
    IQORFlowControl* m_flow = nullptr;
    CIEventHandler* m_selected = nullptr;
    IQORRobot3dView* m_view = nullptr;
    IFlowChartHost* m_host = nullptr;
    CIQORSocketSession* m_session = nullptr;
};

} // namespace qor::events
