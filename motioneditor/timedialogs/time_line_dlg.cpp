/*
 * Draws a scrollable time scale with a click marker into an image and copies that image to the
 * widget. Setters and clicks only store state and request a repaint; paintEvent then leads through
 * OnPaint to OnDraw, which places the labels and recomputes m_nMarkerX. That field holds the bare
 * click position until the paint and includes the first label's offset afterwards, so the time
 * read from it depends on whether a paint has happened. Create has to run first, because it builds
 * the content and sets the rectangle in which clicks count.
 */
#include "motioneditor/timedialogs/time_line_dlg.h"

#include "uibase/autolock_res.h"
#include "uibase/resources.h"

#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <limits>

namespace
{

// kLabelPitch must stay kPixelsPerUnit * kLabelStep (2 * 20 = 40), or the labels and the marker's
// time would follow different scales.
constexpr int kPixelsPerUnit = 2;
constexpr int kLabelStep = 20;  // units between two labels
constexpr int kLabelPitch = 40; // pixels between two labels
constexpr int kLabelWidth = 30;
constexpr int kLabelTop = 20;
constexpr int kMarkerLength = 50; // pixels, from the top edge
constexpr int kFontHeight = 11;
constexpr int kFontAverageWidth = 4;
const QColor kDisabledGrey(169, 169, 169);

int clampToInt(long long v)
{
    return int(std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The smallest multiple of the label step that is not below offset.
long long firstLabel(int offset)
{
    const long long o = offset;
    // In C++ the remainder takes the sign of the dividend. For -25 it is -5, which becomes 15
    // here, and the result is -25 + 20 - 15 = -20.
    const long long past = ((o % kLabelStep) + kLabelStep) % kLabelStep; // also for negative offsets
    return past == 0 ? o : o + kLabelStep - past;
}

// The ruler's font: 11 pixels high with glyphs 4 pixels wide on average.
QFont rulerFont(QFont font)
{
    font.setPixelSize(kFontHeight);
    // Measured after the pixel size is set, since the stretch is a percentage of that width: an
    // average of 6 gives 400 / 6 = 66.
    const int average = QFontMetrics(font).averageCharWidth();
    if (average > 0) font.setStretch(std::clamp(kFontAverageWidth * 100 / average, 1, 4000));
    return font;
}

} // namespace

CQORTimeLineDlg::CQORTimeLineDlg(QWidget* pParent) : QDialog(pParent)
{
    // QDialog makes itself a window even when it has a parent; these flags undo that.
    setWindowFlags(Qt::Widget); // a child of its host, never a window of its own
}

CQORTimeLineDlg::~CQORTimeLineDlg() = default;

bool CQORTimeLineDlg::Create(QWidget* pParent)
{
    if (pParent) {
        setParent(pParent);
        setWindowFlags(Qt::Widget);
    }
    {
        CAutolockRes guard; // the template is the resource library's
        if (!qor::buildFromTemplate(this, IDD)) return false;
    }
    // Runs after the template is built, because the ruler rectangle is taken from the widget's
    // size at this moment.
    OnInitDialog();
    show();
    return true;
}

BOOL CQORTimeLineDlg::OnInitDialog()
{
    UpdateRulerRect();
    return TRUE;
}

// Runs on creation and on a change of range, but not on a resize, so the height stays that of the
// last such call. Range 100 gives 2 * 100 + 20 = 220, so x 0 to 219 count. A range of -10 or less
// gives an empty rectangle that takes no click.
void CQORTimeLineDlg::UpdateRulerRect()
{
    const QRect client = rect();
    const long long right = kPixelsPerUnit * (long long)m_nRange + kLabelStep;
    const int width = clampToInt(std::max(0LL, right - client.left()));
    m_rcRuler = QRect(client.left(), client.top(), width, client.height());
}

void CQORTimeLineDlg::SetHScrollOffset(int offset)
{
    m_nScrollOffset = offset;
    Invalidate(false);
}

void CQORTimeLineDlg::SetTimeLineRange(int range)
{
    m_nRange = range;
    UpdateRulerRect();
    Invalidate(true);
}

void CQORTimeLineDlg::GetTimeLineRange(int& range)
{
    range = m_nRange;
}

void CQORTimeLineDlg::SetCurrentTimePoint(int t)
{
    m_nCurrentPoint = clampToInt(kPixelsPerUnit * (long long)t);
}

void CQORTimeLineDlg::GetCurrentTimePoint(int& t)
{
    t = m_nMarkerX / kPixelsPerUnit;
}

void CQORTimeLineDlg::Invalidate(bool erase)
{
    // update() merges several requests into one paint, so an erase once asked for must survive a
    // later call without it.
    m_bEraseRequested = m_bEraseRequested || erase;
    update();
}

BOOL CQORTimeLineDlg::OnEraseBkgnd(QPainter*)
{
    return TRUE;
}

void CQORTimeLineDlg::OnPaint()
{
    const int w = width(), h = height();
    if (w <= 0 || h <= 0) return;
    // With a client width of 480, range 3000 gives a buffer of 480 pixels and range 100 one of
    // 220. To the right of a narrower buffer nothing is drawn and the host's background shows.
    const int bitmapWidth = m_nRange > w ? w : kPixelsPerUnit * m_nRange + kLabelStep;
    if (bitmapWidth <= 0) return; // a range below -10 leaves nothing to draw
    QImage buffer(bitmapWidth, h, QImage::Format_RGB32);
    buffer.fill(isEnabled() ? QColor(Qt::white) : kDisabledGrey);
    {
        // The scope ends this painter before the buffer is copied to the widget.
        QPainter memDC(&buffer);
        OnDraw(&memDC);
    }
    QPainter dc(this);
    dc.drawImage(0, 0, buffer);
}

void CQORTimeLineDlg::OnDraw(QPainter* pDC)
{
    pDC->save();
    pDC->setFont(rulerFont(font()));
    pDC->setPen(Qt::black);
    const QRect client = rect();
    const long long first = firstLabel(m_nScrollOffset);
    // Not the line's x but a position on the scale, so that halving it gives the time. After a
    // click at 100 with first label 40: 103 + 80 - 3 = 180, time 90.
    m_nMarkerX = clampToInt(m_rcLabel.left() + kPixelsPerUnit * first - 3);

    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
    for (int i = 0; i <= client.width() / kLabelStep; ++i) {
        const int left = client.left() + kLabelPitch * i;
        // Both corners belong to a QRect built from two points, hence the - 1 for a width of 30.
        const QRect box(QPoint(left, client.top() + kLabelTop),
                        QPoint(left + kLabelWidth - 1, client.bottom()));
        pDC->drawText(box, flags, QString::number(first + (long long)kLabelStep * i));
    }

    // The line goes back to the clicked x, as the label starts 3 pixels to its right.
    const int markerLine = m_rcLabel.left() - 3;
    pDC->drawLine(markerLine, 0, markerLine, kMarkerLength - 1);
    pDC->drawText(m_rcLabel, flags, QString::number(m_nMarkerX / kPixelsPerUnit));
    pDC->restore();
}

void CQORTimeLineDlg::OnLButtonDown(UINT, QPoint point)
{
    if (!m_rcRuler.contains(point)) return;
    m_rcLabel = QRect(point.x() + 3, 0, 50, 15);
    // A repeated click at the same x keeps the time worked out by the last paint. The start value
    // -100 lies outside the rectangle, so the first click always counts as new.
    if (point.x() != m_nLastClickX) {
        m_nLastClickX = point.x();
        m_nMarkerX = point.x();
        Invalidate(true);
    }
}

void CQORTimeLineDlg::OnSize(UINT, int, int) {}

void CQORTimeLineDlg::paintEvent(QPaintEvent*)
{
    // The erase painter must be gone before OnPaint opens its own, since a widget takes only one
    // active painter at a time.
    if (m_bEraseRequested) {
        m_bEraseRequested = false;
        QPainter dc(this);
        OnEraseBkgnd(&dc);
    }
    OnPaint();
}

void CQORTimeLineDlg::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) OnLButtonDown(0, event->position().toPoint());
    QDialog::mousePressEvent(event);
}

void CQORTimeLineDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    OnSize(0, width(), height());
}
