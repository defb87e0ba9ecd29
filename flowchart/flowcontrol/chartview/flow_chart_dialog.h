// The chart dialog (template 16012): the chart view and the embedded motion editor, both filling
// it, one shown at a time. It makes both when it is built and ends both when it goes.
//
// Rules:
// - User-interface thread only.
// - Without a motion editor (its factory failed) the chart works alone: motion boxes do not open.
// - The editor posts its play state two levels above its window, so its window is a direct child
//   of this dialog and this dialog a direct child of the component's dialog.
#pragma once

#include "flowchart/flowcontrol/interfaces/chart_view.h"

#include <QWidget>

#include <functional>

namespace qor::flow
{

class CQORFlowChartDialogUI;

// Makes the embedded motion editor (CreateQORMotionEditor unless a test set another).
using MotionEditorFactory = std::function<bool(IQORMotionEditor**)>;
// Tests only: an empty factory restores CreateQORMotionEditor.
void setMotionEditorFactoryForTesting(MotionEditorFactory factory);

class CQORFlowChartDialog : public QWidget, public IQORFlowCharUINotify
{
    Q_OBJECT

public:
    static constexpr UINT IDD = 16012;

    explicit CQORFlowChartDialog(QWidget* parent = nullptr);
    // Releases the chart view, then the motion editor.
    ~CQORFlowChartDialog() override;

    // Builds the template, the chart view and the motion editor; false when the template or the
    // chart view cannot be made.
    bool build();

    IQORFlowChartUI* chartView() const;
    CQORFlowChartDialogUI* chartViewWindow() const { return m_view; }
    // Null without a motion editor.
    IQORMotionEditor* motionEditor() const { return m_editor; }

    // ---- IQORFlowCharUINotify ----
    void OpenMotion(const char* data, int length) override;
    void ShowChart() override;
    BOOL IsMotionEditorShown() override { return m_chartShown ? FALSE : TRUE; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showChart(bool chart);
    QWidget* editorWindow() const;

    CQORFlowChartDialogUI* m_view = nullptr;
    IQORMotionEditor* m_editor = nullptr;
    bool m_chartShown = true;
};

} // namespace qor::flow
