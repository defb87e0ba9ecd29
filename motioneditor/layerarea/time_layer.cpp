#include "motioneditor/layerarea/time_layer.h"

#include "motioneditor/records/extension_records.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cstdint>

namespace qor::motion
{

namespace
{

const QColor kTickColor(0, 0, 0);
const QColor kMarkerOutline(255, 0, 0);
const QColor kMarkerFill(255, 153, 153);
const QColor kLabelColor(0, 0, 0);

// Lines of a pen `width` wide from x1 (y1) up to, not including, x2 (y2): the ruler draws only
// horizontal and vertical lines, so they are filled rectangles with exact ends.
void horizontalLine(QPainter* dc, int x1, int x2, int y, int width, const QColor& color)
{
    if (x2 > x1) dc->fillRect(QRect(x1, y, x2 - x1, width), color);
}

void verticalLine(QPainter* dc, int x, int y1, int y2, int width, const QColor& color)
{
    if (y2 > y1) dc->fillRect(QRect(x, y1, width, y2 - y1), color);
}

} // namespace

bool CUITimeLayer::Init(QWidget* parentWnd)
{
    m_parent = parentWnd;
    return true;
}

void CUITimeLayer::SetPosition(int x, int y)
{
    m_x = x;
    m_y = y;
}

bool CUITimeLayer::GetData(char** data, int* len)
{
    if (!data) return false;
    const records::TimeScaleRecord record{GetMsPerCell(), GetCellCount()};
    *data = records::newArrayCopy(record.toBytes(), len);
    return true;
}

bool CUITimeLayer::SetData(const char* data, int len)
{
    records::TimeScaleRecord record;
    if (!record.read(data, len)) return false;
    // The play engine waits the scale for every cell, so a stored 0 or a huge value must not
    // reach it; a timeline is at least one cell long, and no longer than the layer area can
    // scroll through and draw.
    SetMsPerCell(std::clamp<int32_t>(record.msPerCell, kMinMsPerCell, kMaxMsPerCell));
    if (LayerUI_Event* manager = GetLayerUIEvent())
        manager->SetCellCount(std::clamp<int32_t>(record.cellCount, 1, kMaxCellCount));
    return true;
}

void CUITimeLayer::Draw(QPainter* dc)
{
    if (!dc) return;
    const int pitch = RulerPitch();
    const int width = m_parent ? m_parent->width() : 0;
    const int64_t first = GetFirstVisibleCell();
    const int64_t last = first + width / pitch;
    // Both bounds compare as unsigned numbers, so a negative first cell draws nothing and a
    // negative cell count does not end the ruler.
    const auto lastCell = uint32_t(last);
    const auto cellCount = uint32_t(GetCellCount());
    const int baseLength = GetCellWidth() + 1;
    const int lw = m_lineWidth;
    const int h = kHeight;
    const int y = m_y;
    int x = 0;
    CUILayerCommonImpl::GetPosition(&x, nullptr);

    dc->save();
    dc->setRenderHint(QPainter::Antialiasing, false);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(7);
    dc->setFont(font);
    const QFontMetrics metrics(font, dc->device());
    dc->setBackgroundMode(Qt::TransparentMode);

    for (int64_t i = first; i <= last; ++i, x += pitch) {
        if (uint32_t(i) > lastCell || uint32_t(i) > cellCount) break;
        const int64_t n = i + 1;
        if (n == m_currentCell) {
            // The marker over the cell and the cursor line down across the bands below.
            const QRect marker(x, y, kCellWidth + 2, h);
            dc->fillRect(marker, kMarkerFill);
            horizontalLine(dc, marker.left(), marker.right() + 1, marker.top(), lw, kMarkerOutline);
            horizontalLine(dc, marker.left(), marker.right() + 1, marker.bottom(), lw, kMarkerOutline);
            verticalLine(dc, marker.left(), marker.top(), marker.bottom() + 1, lw, kMarkerOutline);
            verticalLine(dc, marker.right(), marker.top(), marker.bottom() + 1, lw, kMarkerOutline);
            verticalLine(dc, x + kCellWidth / 2, y + h, y + h + kMarkerLineLength, lw, kMarkerOutline);
        }
        // The tick runs from the ruler's bottom edge up, h / 4 pixels, its first pixel included.
        verticalLine(dc, x, y + h - h / 4 + 1, y + h + 1, lw, kTickColor);
        horizontalLine(dc, x, x + baseLength, y + h - 1, lw, kTickColor);
        if (n % kLabelInterval == 0) {
            const QString label = QString::number(uint32_t(n));
            const int w = metrics.horizontalAdvance(label);
            const QRect box(QPoint(x - w / 2, y), QPoint(x + kCellWidth + w / 2 - 1, y + h - 1));
            dc->setPen(kLabelColor);
            dc->drawText(box, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, label);
        }
    }
    dc->restore();
}

} // namespace qor::motion
