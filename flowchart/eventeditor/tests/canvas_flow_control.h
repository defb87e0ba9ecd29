// A flow-chart editor that keeps its chart in a chart model and draws it with the chart canvas,
// without the component's chart dialog and breadcrumb bar: the benchmark times the event editor's
// own switching with it, beside the switching with the component. Released with Release(), which
// deletes its window and itself.
#pragma once

#include "common/flowchart.h"
#include "flowchart/canvas/chart_canvas.h"
#include "flowchart/chartmodel/chart_model.h"
#include "common/byte_io.h"

namespace qor::events::testing
{

class CanvasFlowControl final : public IQORFlowControl
{
public:
    static bool make(IQORFlowControl** out)
    {
        *out = new CanvasFlowControl;
        return true;
    }

    bool Create(QWidget* parent, int) override
    {
        if (m_canvas) return false;
        m_canvas = new qor::flow::ChartCanvas(&m_model, parent);
        m_canvas->show();
        return true;
    }
    bool Release() override
    {
        delete m_canvas;
        delete this;
        return true;
    }
    QWidget* GetCWnd() override { return m_canvas; }
    void SetRobot3dView(IQORRobot3dView*) override {}
    void SetHost(IFlowChartHost*) override {}
    void Relayout() override {}
    BOOL IsModified() override { return FALSE; }
    void StopPlay() override {}
    BOOL IsPlaying() override { return FALSE; }
    void GetData(char** data, int* length) override
    {
        if (m_canvas) *data = records::newArrayCopy(m_model.writeImage(), length);
    }
    bool SetData(const char* data, int length) override
    {
        return m_canvas && m_model.readImage(data, length);
    }
    bool Drop(const char*, int, const QPoint*, QString) override { return true; }
    void SetRobotSession(CIQORSocketSession*) override {}
    void SetMotionFolderKey(const QString& key) override { m_model.setMotionFolderKey(key); }

    qor::flow::ChartModel& model() { return m_model; }

private:
    ~CanvasFlowControl() = default;
    qor::flow::ChartModel m_model;
    qor::flow::ChartCanvas* m_canvas = nullptr;
};

} // namespace qor::events::testing
