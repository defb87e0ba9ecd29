// The chart view (template 16003): the chart canvas over the chart model, turning the mouse, the
// context menu and the keys into chart edits; it opens sub-chart and motion boxes and returns from
// them through the breadcrumb bar.
//
// Rules:
// - User-interface thread only. Made by new, ended by Release (IQORFlowChartUI).
// - The modified flag goes from false to true with every edit of the chart (boxes added, pasted,
//   dropped, deleted, renamed or moved, connections made or removed, a box's settings or motion
//   changed), never back; opening boxes, navigating, zooming and loading the chart do not set it.
// - A motion box open in the editor takes the editor's bytes back when it is left and before every
//   GetData, only when they differ from what the editor held right after loading the box: a box the
//   user did not edit keeps its stored bytes, also when the editor could not read them.
// - Delete, Ctrl+C and Ctrl+V act on the chart, except when a text field of an embedded window
//   has the focus: then they are that field's.
#pragma once

#include "flowchart/flowcontrol/interfaces/chart_view.h"

#include <QByteArray>
#include <QPoint>
#include <QWidget>

#include <memory>

namespace qor::flow
{

class ChartCanvas;
class ChartModel;
class DialogBlockWindows;

class CQORFlowChartDialogUI : public QWidget, public IQORFlowChartUI, public IUInavigationNotify
{
    Q_OBJECT

public:
    static constexpr UINT IDD = 16003;

    CQORFlowChartDialogUI();

    // ---- IQORFlowChartUI ----
    bool Create(QWidget* parent, IQORFlowCharUINotify* owner) override;
    bool Release() override;
    QWidget* GetCWnd() override { return this; }
    IUInavigationNotify* GetNavigationNotify() override { return this; }
    bool SetNavigation(IUINavigation* navigation) override;
    void SetMotionEditor(IQORMotionEditor* editor) override { m_editor = editor; }
    void GetData(char** data, int* length) override;
    bool SetData(const char* data, int length) override;
    void SetHost(IFlowChartHost* host) override { m_host = host; }
    void Relayout() override;
    BOOL IsModified() override { return m_modified; }
    void Drop(const char* data, int length, const QPoint* screenPoint) override;

    // ---- IUInavigationNotify ----
    bool OnNavigate(int newId, int oldId) override;
    void OnStopPlay() override;

    // What a double click on the node does.
    void OpenNode(int nodeId);
    // The context menu for the node under the pointer (0: empty space) at a screen point.
    void ShowContextMenu(int nodeId, QPoint globalPos);
    // A command of the menu or of the keys, at a screen point.
    void RunCommand(UINT command, QPoint globalPos);

    ChartModel* model() const { return m_model.get(); }
    ChartCanvas* canvas() const { return m_canvas; }
    // The node id of the motion box open in the editor; 0 for none.
    int openMotionBox() const { return m_openMotion; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ~CQORFlowChartDialogUI() override;
    void setModified() { m_modified = TRUE; }
    void changed();
    QByteArray editorBytes() const;
    void storeMotionBack(int nodeId);
    // Only the embedded windows of the active page are shown.
    void showActiveWindows();
    QPoint pagePoint(QPoint globalPos) const;
    void addCommandBox(QPoint globalPos);
    void saveToCommandBox();
    void renameSelection();

    std::unique_ptr<DialogBlockWindows> m_windows;
    std::unique_ptr<ChartModel> m_model;
    ChartCanvas* m_canvas = nullptr;
    IQORFlowCharUINotify* m_owner = nullptr;
    IUINavigation* m_navigation = nullptr;
    IQORMotionEditor* m_editor = nullptr;
    IFlowChartHost* m_host = nullptr;
    int m_openMotion = 0;
    QByteArray m_motionLoaded; // the editor's bytes right after the open box was loaded
    BOOL m_modified = FALSE;
    bool m_loading = false;
};

} // namespace qor::flow
