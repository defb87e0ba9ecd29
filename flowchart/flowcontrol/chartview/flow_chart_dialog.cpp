/*
 * Hosts the chart view and an optional motion editor in one area and switches between them. build
 * makes the view first, then tries the editor and hands it to the view. The view calls back
 * through OpenMotion and ShowChart, which both end in showChart; m_chartShown records the choice
 * and answers IsMotionEditorShown.
 */
#include "flowchart/flowcontrol/chartview/flow_chart_dialog.h"

#include "common/motion_editor.h"
#include "common/resource_guard.h"
#include "uibase/dialog_keys.h"
#include "flowchart/flowcontrol/chartview/flow_chart_view.h"
#include "uibase/resources.h"

#include <utility>

namespace qor::flow
{

namespace
{
MotionEditorFactory& editorFactory()
{
    // One function-local factory shared by all dialogs; while it is empty, build uses
    // CreateQORMotionEditor.
    static MotionEditorFactory factory;
    return factory;
}
} // namespace

void setMotionEditorFactoryForTesting(MotionEditorFactory factory)
{
    editorFactory() = std::move(factory);
}

CQORFlowChartDialog::CQORFlowChartDialog(QWidget* parent) : QWidget(parent) {}

CQORFlowChartDialog::~CQORFlowChartDialog()
{
    // Each member is nulled before its Release, so an event arriving during teardown finds no
    // half-destroyed window. The view goes first because it was given the editor's pointer.
    if (m_view) std::exchange(m_view, nullptr)->Release();
    if (m_editor) std::exchange(m_editor, nullptr)->Release();
}

IQORFlowChartUI* CQORFlowChartDialog::chartView() const
{
    return m_view;
}

QWidget* CQORFlowChartDialog::editorWindow() const
{
    return m_editor ? m_editor->GetCWnd() : nullptr;
}

bool CQORFlowChartDialog::build()
{
    if (m_view) return false;
    {
        CQORDllAutolockRes guard; // the template is this library's
        if (!qor::buildFromTemplate(this, IDD)) return false;
    }
    auto* view = new CQORFlowChartDialogUI;
    if (!view->Create(this, this)) {
        view->Release();
        return false;
    }
    // Stored only after Create succeeded, so a failed build leaves m_view null.
    m_view = view;

    IQORMotionEditor* editor = nullptr;
    const MotionEditorFactory& factory = editorFactory();
    const bool made = factory ? factory(&editor) : CreateQORMotionEditor(&editor);
    if (made && editor) {
        if (editor->Create(this)) {
            m_editor = editor;
        } else {
            // An editor that was made but could not create its window is released, and m_editor
            // stays null; build still succeeds.
            editor->Release();
        }
    }
    m_view->SetMotionEditor(m_editor);
    showChart(true);
    return true;
}

void CQORFlowChartDialog::keyPressEvent(QKeyEvent* event)
{
    if (!qor::swallowDialogKey(event)) QWidget::keyPressEvent(event);
}

void CQORFlowChartDialog::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Both are sized, the hidden one too, so it already fits when it is switched in.
    if (m_view) m_view->setGeometry(rect());
    if (QWidget* w = editorWindow()) w->setGeometry(rect());
    if (m_chartShown) {
        if (m_view) m_view->show();
    } else if (QWidget* w = editorWindow()) {
        w->show();
    }
}

void CQORFlowChartDialog::showChart(bool chart)
{
    m_chartShown = chart;
    QWidget* editor = editorWindow();
    if (chart) {
        if (editor) editor->hide();
        if (m_view) m_view->show();
    } else {
        if (m_view) m_view->hide();
        if (editor) {
            editor->setGeometry(rect());
            editor->show();
        }
    }
    if (m_editor) m_editor->UpdateLayout();
}

void CQORFlowChartDialog::OpenMotion(const char* data, int length)
{
    if (!m_editor) return;
    // The data goes in before the switch, so the editor does not appear with the previous box's
    // motion.
    m_editor->SetData(data, length);
    showChart(false);
}

void CQORFlowChartDialog::ShowChart()
{
    showChart(true);
}

} // namespace qor::flow
