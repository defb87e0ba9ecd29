// The time ruler (CUITimeLayer): the first band of the layer area, 20 pixels high, that numbers
// the cells, marks the current cell with a cursor line across the bands below, and carries the
// timeline's time scale and length in cells (TimeScaleRecord) in the saved image.
//
// Rules:
// - Window thread only.
// - The time scale and the cell count live in the layer manager; the ruler reads and writes
//   them there. A loaded scale is kept within 1 to 5000 ms per cell and the cell count within 1
//   to kMaxCellCount; a record the ruler cannot read (1 to 3 or 5 to 7 bytes) changes nothing and is
//   refused.
// - The ruler has no data manager and no option panel; GetPosition and GetHeight report (0, 0)
//   and 20 whatever SetPosition was given.
#pragma once

#include "motioneditor/layers/layer_common_impl.h"

#include <QPointer>
#include <QString>
#include <QWidget>

namespace qor::motion
{

class CUITimeLayer : public CUILayerCommonImpl
{
public:
    static constexpr int kMinMsPerCell = 1;
    static constexpr int kMaxMsPerCell = 5000;
    static constexpr int kHeight = 20;
    static constexpr int kCellWidth = 8;
    static constexpr int kLabelInterval = 5;
    static constexpr int kMarkerLineLength = 500;

    bool Init(QWidget* parentWnd) override;
    bool Release() override { return true; }
    void Draw(QPainter* dc) override;
    // The manager's time scale and cell count as a TimeScaleRecord; false when data is null.
    bool GetData(char** data, int* len) override;
    bool SetData(const char* data, int len) override;
    int GetType() override { return LAYER_TIME_RULER; }
    QString GetName() override { return QString(); }
    void SetPosition(int x, int y) override;

    // The editor's current cell (1-based), written by the layer manager on clicks and play
    // positions.
    int CurrentCell() const { return m_currentCell; }
    void SetCurrentCell(int cell) { m_currentCell = cell; }

private:
    int RulerPitch() const { return kCellWidth + m_lineWidth; }

    QPointer<QWidget> m_parent;
    int m_lineWidth = 1;
    int m_x = 0;
    int m_y = 0;
    int m_currentCell = 1;
};

} // namespace qor::motion
