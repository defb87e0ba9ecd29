/*
 * Keeps a panel's scroll position and moves its children to match. SetDisplaySize only records the
 * content's extent; UpdateScrollBars turns it and the panel's size into pages, positions and bars.
 * Bar requests and wheel turns both end in scrollStep, which limits the step, updates the position
 * and then moves the children through scrollWindow. The position, the stored ScrollBarInfo and the
 * QScrollBar describe the same state, so a change to one has to reach the others.
 */
#include "actionlib/widgets/my_scroll_helper.h"

#include <QApplication>
#include <QStyle>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <limits>

namespace
{

int g_testWheelLines = CMyScrollHelper::kSystemWheelLines;

int requestOf(int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        return SB_LINEUP;
    case QAbstractSlider::SliderSingleStepAdd:
        return SB_LINEDOWN;
    case QAbstractSlider::SliderPageStepSub:
        return SB_PAGEUP;
    case QAbstractSlider::SliderPageStepAdd:
        return SB_PAGEDOWN;
    case QAbstractSlider::SliderMove:
        return SB_THUMBTRACK;
    case QAbstractSlider::SliderToMinimum:
        return SB_TOP;
    case QAbstractSlider::SliderToMaximum:
        return SB_BOTTOM;
    default:
        return SB_ENDSCROLL;
    }
}

} // namespace

CMyScrollHelper::~CMyScrollHelper()
{
    DetachWnd();
}

void CMyScrollHelper::AttachWnd(QWidget* wnd)
{
    DetachWnd();
    if (!wnd) return;
    m_pAttachWnd = wnd;
    m_vbar = new QScrollBar(Qt::Vertical, wnd);
    m_hbar = new QScrollBar(Qt::Horizontal, wnd);
    for (QScrollBar* bar : {m_vbar.data(), m_hbar.data()}) {
        bar->hide();
        bar->setRange(0, 0);
        bar->setSingleStep(kScrollLinePixels);
    }
    // The bar is also the connection's context object, so the lambda, which holds this, goes away
    // together with the bar.
    QObject::connect(m_vbar, &QAbstractSlider::actionTriggered, m_vbar,
                     [this](int action) { onVBarAction(action); });
    // Horizontal requests move nothing: the thumb stays where the position is.
    QObject::connect(m_hbar, &QAbstractSlider::actionTriggered, m_hbar,
                     [this](int) { m_hbar->setSliderPosition(m_nScrollPosX); });
}

// The bars are children of the panel and may have been deleted with it; the QPointers are null
// then and the deletes do nothing.
void CMyScrollHelper::DetachWnd()
{
    delete m_vbar.data();
    delete m_hbar.data();
    m_pAttachWnd = nullptr;
}

void CMyScrollHelper::SetDisplaySize(int width, int height)
{
    m_nDisplayWidth = width;
    m_nDisplayHeight = height;
}

void CMyScrollHelper::UpdateScrollBars()
{
    if (!m_pAttachWnd) return;
    // The panel's whole extent is what it shows without bars (they lie over its edges).
    const QSize available = m_pAttachWnd->size();
    const ScrollAxisUpdate h =
        UpdateScrollAxis(m_nDisplayWidth, available.width(), m_nPageWidth, m_nScrollPosX, m_hinfo.nPos);
    const ScrollAxisUpdate v =
        UpdateScrollAxis(m_nDisplayHeight, available.height(), m_nPageHeight, m_nScrollPosY, m_vinfo.nPos);
    m_nPageWidth = h.page;
    m_nScrollPosX = h.pos;
    m_nPageHeight = v.page;
    m_nScrollPosY = v.pos;
    setBar(m_hbar, m_hinfo, h.bar);
    setBar(m_vbar, m_vinfo, v.bar);
    placeBars();
    // The new positions are stored before the children move, because OnScrollPosChanged runs
    // inside scrollWindow and may read them.
    if (h.delta != 0 || v.delta != 0) scrollWindow(h.delta, v.delta);
}

void CMyScrollHelper::ScrollVertical(int code)
{
    // A bar without a range is hidden and asks for nothing.
    if (!m_pAttachWnd || m_nPageHeight == 0) return;
    // While Qt reports an action, sliderPosition already holds the place the thumb was dragged to,
    // whereas m_nScrollPosY still holds the old one.
    const int track = m_vbar ? m_vbar->sliderPosition() : m_nScrollPosY;
    scrollStep(ScrollRequestChange(code, m_nPageHeight, m_nScrollPosY, track));
}

// Returns 1 even when the position is already at its end and nothing moves, so a scrollable panel
// keeps the wheel instead of passing it to its parent.
int CMyScrollHelper::OnWheel(short delta)
{
    if (m_vinfo.nMin == m_vinfo.nMax) return 0;
    const WheelSteps steps = WheelScrollSteps(delta, WheelScrollLines(), m_nPageHeight);
    for (int i = 0; i < steps.count; ++i)
        scrollStep(steps.step);
    return 1;
}

bool CMyScrollHelper::RouteWheelEvent(QWheelEvent* event)
{
    if (!m_pAttachWnd) return false;
    const int dy = event->angleDelta().y();
    if (dy == 0) return false;
    // A plain cast would wrap: 40000 would become -25536 and scroll the wrong way. Clamped, it is
    // 32767.
    const int limited =
        std::clamp(dy, int(std::numeric_limits<short>::min()), int(std::numeric_limits<short>::max()));
    if (!OnWheel(short(limited))) return false;
    event->accept();
    return true;
}

void CMyScrollHelper::SetWheelScrollLinesForTesting(int lines)
{
    g_testWheelLines = lines;
}

int CMyScrollHelper::WheelScrollLines()
{
    return g_testWheelLines != kSystemWheelLines ? g_testWheelLines : QApplication::wheelScrollLines();
}

void CMyScrollHelper::scrollStep(int d)
{
    // Example: content 1000 and page 400 give a limit of 600, so a step of 60 from 580 is cut to
    // 20 and the children move by -20.
    d = ClampScrollStep(m_nScrollPosY, d, m_nDisplayHeight - m_nPageHeight);
    if (d == 0) return;
    m_nScrollPosY += d;
    m_vinfo.nPos = m_nScrollPosY;
    // setValue does not emit actionTriggered, so this does not come back as another request.
    if (m_vbar) m_vbar->setValue(m_nScrollPosY);
    scrollWindow(0, -d);
}

void CMyScrollHelper::scrollWindow(int dx, int dy)
{
    if (!m_pAttachWnd) return;
    // Moves every child, the bars too; they go back to the edges.
    m_pAttachWnd->scroll(dx, dy);
    OnScrollPosChanged();
    placeBars();
}

void CMyScrollHelper::setBar(QScrollBar* bar, ScrollBarInfo& stored, const ScrollBarInfo& info)
{
    stored = info;
    if (!bar) return;
    // The platform's bar reaches maximum - page + 1; Qt's maximum is that position.
    const bool shown = info.nPage > 0;
    // Example: nMin 0, nMax 999 and nPage 400 give a Qt maximum of 600. The std::max keeps the
    // range from inverting when the page exceeds the content.
    bar->setRange(info.nMin, shown ? std::max(info.nMin, info.nMax - info.nPage + 1) : info.nMin);
    bar->setPageStep(std::max(info.nPage, 1));
    bar->setValue(info.nPos);
    bar->setVisible(shown);
}

void CMyScrollHelper::placeBars()
{
    if (!m_pAttachWnd || !m_vbar || !m_hbar) return;
    const int w = m_pAttachWnd->width();
    const int h = m_pAttachWnd->height();
    const int extent = m_pAttachWnd->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_vbar);
    const bool v = !m_vbar->isHidden();
    const bool hz = !m_hbar->isHidden();
    // Each bar stops short of the other, leaving the corner free. In a 300 x 200 panel with an
    // extent of 16 and both bars shown, the vertical one is 184 high and the horizontal one 284
    // wide.
    m_vbar->setGeometry(w - extent, 0, extent, h - (hz ? extent : 0));
    m_hbar->setGeometry(0, h - extent, w - (v ? extent : 0), extent);
    m_vbar->raise();
    m_hbar->raise();
}

// Once the signal returns, Qt takes the slider position as the bar's value, so the position set at
// the end replaces the step Qt worked out itself.
void CMyScrollHelper::onVBarAction(int action)
{
    const int code = requestOf(action);
    ScrollVertical(code);
    // The bar shows the position the request reached (none for the codes that do nothing).
    m_vbar->setSliderPosition(m_nScrollPosY);
}
