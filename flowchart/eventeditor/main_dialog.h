// The event editor (deliverable QOREventEditor): the main dialog (template 17003 of the resource
// library, an empty child) with the tools row at the top, the selected handler's threshold window
// below it and, under that, a flow-chart editor holding the handler's chart. Laid out by hand on
// every size change. Made by CreateEventEditor and used through IQOREventEditor.
//
// Rules:
// - User-interface thread only. Released with Release(), which deletes the flow-chart editor, the
//   handlers with their windows, and the dialog.
// - IQOREventEditor::SetData while a handler is selected shows the handler's newly read chart in a
//   fresh flow-chart editor: the chart on screen is stored first and never over the one read.
#pragma once

#include "common/event_editor.h"
#include "flowchart/eventeditor/chart_switcher.h"
#include "flowchart/eventeditor/event_manager.h"

#include <QPointer>
#include <QWidget>

namespace qor::events
{

class CEventEditorToolsDialog;

class CEventEditorMainDialog : public QWidget, public IQOREventEditor, public CEventManager
{
    Q_OBJECT

public:
    static constexpr unsigned IDD = 17003;

    explicit CEventEditorMainDialog(FlowControlFactory factory = defaultFlowControlFactory());
    ~CEventEditorMainDialog() override;

    // IQOREventEditor
    bool Create(QWidget* parent) override;
    void Release() override;
    QWidget* GetCWnd() override { return this; }
    void GetData(char** data, int* length) override;
    void SetData(const char* data, int length) override;
    void SetRobot3dView(IQORRobot3dView* view) override { m_switcher.setRobot3dView(view); }
    void SetHost(IFlowChartHost* host) override { m_switcher.setHost(host); }
    void Relayout() override { m_switcher.relayout(); }
    IQORFlowControl* GetFlowControl() override { return m_switcher.current(); }
    void SetRobotSession(CIQORSocketSession* session) override { m_switcher.setRobotSession(session); }

    // CEventManager
    void SelectHandler(CIEventHandler* handler) override;
    void ShowHandlerUI(bool show) override;
    bool IsHandlerUIShown() override { return m_showUI; }

    CEventEditorToolsDialog* toolsRow() const { return m_tools; }
    CIEventHandler* selectedHandler() const { return m_switcher.selected(); }
    // The image the editor would hand out now.
    QByteArray image();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnInitDialog();
    void layOut();

    ChartSwitcher m_switcher;
    CEventEditorToolsDialog* m_tools = nullptr;
    bool m_created = false;
    bool m_showUI = true;
    QPointer<QWidget> m_shownUI; // the threshold window remembered by the last selection
};

} // namespace qor::events
