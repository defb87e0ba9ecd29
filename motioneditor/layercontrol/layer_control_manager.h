// The row manager of the layer-control column (CUILayerControlManager): the rows in layer order,
// stacked 20 pixels apart from the top, level with the layer bands; which row's play runs.
//
// Rules:
// - User-interface thread only.
// - The manager owns its rows: a row leaves the list only by being released. Destroying the
//   manager releases them all.
// - The playing flag is set when a row starts a play and cleared when a row stops it or any play
//   is reported finished; a row that starts a play while another runs stops that one first.
// - While a layer plays the time ruler's row is disabled; the end of any play enables it again.
#pragma once

#include "motioneditor/layercontrol/child_panel.h"

#include <vector>

namespace qor::motion
{

class ILayerControl;
class IUILayerControl;

class CUILayerControlManager final : public ChildPanel
{
    Q_OBJECT

public:
    static constexpr UINT IDD = 18015;
    static constexpr int kRowX = 4;
    static constexpr int kRowPitch = 20;

    // column: the column the rows' requests go to; not owned.
    CUILayerControlManager(ILayerControl* column, QWidget* parent);
    ~CUILayerControlManager() override;

    ILayerControl* Column() const { return m_pColumn; }

    // Makes, creates and lists the row of the type; false (nothing made) for a type outside 0 to
    // 4 or one that has a row.
    bool AddLayerControl(int layerType);
    // A row's delete button: the column deletes the layer, then the row goes.
    void DeleteLayer(int layerType);
    void RemoveAllLayerControls();
    // A row's play button started its layer.
    void StartPlay(int layerType);
    // A row's play button stopped the play it started.
    void StopPlay();
    void OnPlayFinished(int layerType);

    bool IsPlaying() const { return m_bPlaying != FALSE; }
    int RowCount() const { return int(m_rows.size()); }
    IUILayerControl* RowAt(int index) const; // null outside the list
    IUILayerControl* RowOfType(int layerType) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Places every row that has a window: the i-th at (4, 20 i), its own width, 20 high.
    void LayoutRows();

    ILayerControl* m_pColumn;
    std::vector<IUILayerControl*> m_rows; // each ended with its Release
    BOOL m_bPlaying = FALSE;
};

} // namespace qor::motion
