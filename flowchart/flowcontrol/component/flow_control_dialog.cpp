/*
 * Puts the chart dialog and the breadcrumb bar into one window and ties them together. build()
 * makes the chart first, since the bar is created with the chart view's navigation receiver, and
 * then hands the bar to the view. Until build() has succeeded, the accessors may return null.
 */
#include "flowchart/flowcontrol/component/flow_control_dialog.h"

#include "common/motion_editor.h"
#include "flowchart/flowcontrol/chartview/breadcrumb_bar.h"
#include "flowchart/flowcontrol/chartview/flow_chart_dialog.h"
#include "platform/message.h"
#include "uibase/resources.h"

#include <algorithm>

namespace qor::flow
{

CQORFlowControlDialogImpl::CQORFlowControlDialogImpl(QWidget* parent) : QWidget(parent) {}

CQORFlowControlDialogImpl::~CQORFlowControlDialogImpl()
{
    // The chart goes first because its view was given the bar for navigation. The bar is ended
    // through its own Release, not by delete.
    delete m_chart.data();
    if (m_bar) m_bar->Release();
}

CQORFlowChartDialog* CQORFlowControlDialogImpl::chartDialog() const
{
    return m_chart.data();
}

CQORModuleLinkDialog* CQORFlowControlDialogImpl::bar() const
{
    return m_bar.data();
}

IQORFlowChartUI* CQORFlowControlDialogImpl::chartView() const
{
    return m_chart ? m_chart->chartView() : nullptr;
}

IQORMotionEditor* CQORFlowControlDialogImpl::motionEditor() const
{
    return m_chart ? m_chart->motionEditor() : nullptr;
}

bool CQORFlowControlDialogImpl::build()
{
    // The caller holds this library's resource guard.
    if (!qor::buildFromTemplate(this, IDD)) return false;

    auto* chart = new CQORFlowChartDialog(this);
    if (!chart->build()) {
        delete chart;
        return false;
    }
    m_chart = chart;
    chart->show();

    auto* bar = new CQORModuleLinkDialog;
    // On failure the chart stays in m_chart and is deleted with this window.
    if (!bar->Create(this, chart->chartView()->GetNavigationNotify())) {
        bar->Release();
        return false;
    }
    m_bar = bar;
    chart->chartView()->SetNavigation(bar);

    qor::messageWindow(this)->on(WM_MSG_MOTION_PLAY_STATE, [this](WPARAM wParam, LPARAM) {
        // A wParam of 0 disables the bar; any other value enables it again.
        if (m_bar) m_bar->setEnabled(wParam != 0);
        return LRESULT(0);
    });
    placeChildren();
    return true;
}

void CQORFlowControlDialogImpl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeChildren();
}

void CQORFlowControlDialogImpl::placeChildren()
{
    if (m_bar) m_bar->setGeometry(0, 0, width(), kBarHeight);
    // A window lower than the chart's top gets height 0: at 40 high, 40 - 54 would give -14.
    if (m_chart) m_chart->setGeometry(0, kChartTop, width(), std::max(0, height() - kChartTop));
}

} // namespace qor::flow
