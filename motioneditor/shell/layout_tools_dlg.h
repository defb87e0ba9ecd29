// The layout tools bar (CUIMainLayerLayoutToolsDlg, template 18014) at the bottom of the main
// layer layout: play and stop of all layers, the current cell, the time scale and the current
// time, and the horizontal scroll bar of the layer area.
//
// Rules:
// - Window thread only. The layer manager and the event sink are not owned.
// - The scroll bar's range is 0 to cellCount - visible + 1; a scroll by the user goes to the
//   layers clamped into that range, so the layers never show a cell the bar cannot reach.
#pragma once

#include "common/qor_types.h"
#include "motioneditor/layercontrol/child_panel.h"

#include <QAbstractSlider>

#include <optional>

class QLabel;
class QScrollBar;
class QToolButton;

namespace qor::motion
{

class IUILayerManager;
class ILayoutTools_Event;

// The scroll arithmetic of the bar, without widgets.
namespace tools_scroll
{
// Cells that fit a width of the layer area; 0 for a pitch of 0 or less.
int visibleCells(int areaWidth, int lineWidth, int cellWidth);
// The bar's maximum for a timeline of cellCount cells of which visible fit.
int maximumFor(int cellCount, int visible);
// The first cell a scroll action leads to from position (track: where the thumb is dragged),
// clamped to 0 .. maximum; nothing for an action that does not scroll.
std::optional<int> targetOf(QAbstractSlider::SliderAction action, int position, int track, int maximum);
} // namespace tools_scroll

class CUIMainLayerLayoutToolsDlg final : public ChildPanel
{
    Q_OBJECT

public:
    static constexpr UINT IDD = 18014;
    static constexpr int kPlayId = 18010;
    static constexpr int kStopId = 18011;
    static constexpr int kCellTextId = 18014;
    static constexpr int kScaleTextId = 18015;
    static constexpr int kTimeTextId = 18016;
    static constexpr int kScrollBarId = 18006;
    static constexpr UINT kPlayIcon = 10039;
    static constexpr UINT kStopIcon = 10073;

    explicit CUIMainLayerLayoutToolsDlg(QWidget* parent);

    // Set before Create: the start texts show the manager's time scale.
    void SetLayerManager(IUILayerManager* manager) { m_manager = manager; }
    void SetEvent(ILayoutTools_Event* event) { m_event = event; }
    // Fills the bar from its template; false when the template cannot be read.
    bool Create();

    void UpdateScaleLabels(int cell, int msPerCell);
    // The range for the layer area's width; scrolls the layers to 0 when the timeline fits.
    void UpdateScrollRange(QWidget* layerArea, int cellCount);
    void SetScrollPosition(int cell, int maximum);

    QToolButton* PlayButton() const { return m_play; }
    QToolButton* StopButton() const { return m_stop; }
    QLabel* CellText() const { return m_cellText; }
    QLabel* ScaleText() const { return m_scaleText; }
    QLabel* TimeText() const { return m_timeText; }
    QScrollBar* ScrollBar() const { return m_scrollBar; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnPlay();
    void OnStop();
    void OnScrollAction(int action);
    void Relayout(int cx);

    QToolButton* m_play = nullptr;
    QToolButton* m_stop = nullptr;
    ILayoutTools_Event* m_event = nullptr;
    IUILayerManager* m_manager = nullptr;
    QLabel* m_cellText = nullptr;
    QLabel* m_scaleText = nullptr;
    QLabel* m_timeText = nullptr;
    QScrollBar* m_scrollBar = nullptr;
};

} // namespace qor::motion
