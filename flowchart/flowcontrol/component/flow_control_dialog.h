// The window of the flow-chart editor component (empty template 16000): the breadcrumb bar on top
// (full width, 50 high) and the chart dialog below it (from y 54 to the bottom), laid out again on
// every size change. While the embedded motion editor plays (WM_MSG_MOTION_PLAY_STATE, posted here
// by the editor) the bar is disabled, so the user cannot leave the box that plays.
//
// Rules: user-interface thread only. Its destruction ends the chart dialog (the chart view and the
// motion editor), then the bar.
#pragma once

#include "common/qor_types.h"

#include <QPointer>
#include <QWidget>

class IFlowChartHost;
class IQORFlowChartUI;
class IQORMotionEditor;

namespace qor::flow
{

class CQORFlowChartDialog;
class CQORModuleLinkDialog;

class CQORFlowControlDialogImpl : public QWidget
{
    Q_OBJECT

public:
    static constexpr UINT IDD = 16000;
    static constexpr int kBarHeight = 50;
    static constexpr int kChartTop = 54;

    explicit CQORFlowControlDialogImpl(QWidget* parent);
    ~CQORFlowControlDialogImpl() override;

    // Builds the template, the chart dialog and the bar, and starts a new chart; false when a
    // part cannot be made.
    bool build();

    // Null while there is none.
    IQORFlowChartUI* chartView() const;
    IQORMotionEditor* motionEditor() const;
    CQORFlowChartDialog* chartDialog() const;
    CQORModuleLinkDialog* bar() const;

    void setHost(IFlowChartHost* host) { m_host = host; }
    IFlowChartHost* host() const { return m_host; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeChildren();

    QPointer<CQORFlowChartDialog> m_chart;
    QPointer<CQORModuleLinkDialog> m_bar;
    IFlowChartHost* m_host = nullptr;
};

} // namespace qor::flow
