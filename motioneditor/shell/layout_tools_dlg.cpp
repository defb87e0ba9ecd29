/*
 * Runs the play and stop buttons, the cell, scale and time readouts and the scroll bar under the
 * layers. Create fetches the controls from the template and connects them. A scroll by the user
 * passes through targetOf to the event sink, while the owner pushes the current cell, the scale,
 * the range and the play position back in through the update methods. Those methods do nothing
 * until the controls they need are there.
 */
#include "motioneditor/shell/layout_tools_dlg.h"

#include "common/motion_editor.h"
#include "motioneditor/interfaces/layer_manager.h"
#include "motioneditor/shell/editor_interfaces.h"
#include "motioneditor/shell/play_state.h"
#include "uibase/language.h"
#include "uibase/resources.h"

#include <QLabel>
#include <QResizeEvent>
#include <QScrollBar>
#include <QToolButton>

#include <algorithm>

namespace qor::motion
{

namespace tools_scroll
{

// Counts whole cells only, one cell and its line making the pitch: a width of 805 with lines of 1
// and cells of 9 gives 805 / 10 = 80. A negative width counts as 0.
int visibleCells(int areaWidth, int lineWidth, int cellWidth)
{
    const int pitch = lineWidth + cellWidth;
    return pitch > 0 ? std::max(areaWidth, 0) / pitch : 0;
}

// One more than the number of cells that do not fit: 100 cells with 80 visible give 21. The result
// can be negative, as 50 cells with 80 visible give -29, so UpdateScrollRange raises it to 0
// before use.
int maximumFor(int cellCount, int visible)
{
    return cellCount - visible + 1;
}

// A page step is ten cells: from position 95 with a maximum of 100 it aims at 105 and ends at 100.
std::optional<int> targetOf(QAbstractSlider::SliderAction action, int position, int track, int maximum)
{
    int p = position;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        p = position - 1;
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        p = position + 1;
        break;
    case QAbstractSlider::SliderPageStepSub:
        p = position - 10;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        p = position + 10;
        break;
    case QAbstractSlider::SliderToMinimum:
        p = 0;
        break;
    case QAbstractSlider::SliderToMaximum:
        p = maximum;
        break;
    case QAbstractSlider::SliderMove:
        p = track;
        break;
    default:
        return std::nullopt;
    }
    // std::clamp needs its upper bound not below the lower one, so a negative maximum is raised to
    // 0 first.
    return std::clamp(p, 0, std::max(maximum, 0));
}

} // namespace tools_scroll

namespace
{

constexpr int kButtonGap = 8;
constexpr int kTextGap = 12;
constexpr int kGap = 4;

} // namespace

CUIMainLayerLayoutToolsDlg::CUIMainLayerLayoutToolsDlg(QWidget* parent) : ChildPanel(parent)
{
    setObjectName(QStringLiteral("layoutToolsBar"));
}

bool CUIMainLayerLayoutToolsDlg::Create()
{
    if (!buildFrom(IDD)) return false;
    m_play = flatButton(this, kPlayId);
    m_stop = flatButton(this, kStopId);
    m_cellText = qobject_cast<QLabel*>(qor::GetDlgItem(this, kCellTextId));
    m_scaleText = qobject_cast<QLabel*>(qor::GetDlgItem(this, kScaleTextId));
    m_timeText = qobject_cast<QLabel*>(qor::GetDlgItem(this, kTimeTextId));
    m_scrollBar = qobject_cast<QScrollBar*>(qor::GetDlgItem(this, kScrollBarId));
    // qobject_cast gives null for a control of another class as well as for a missing one, so
    // either makes Create fail. The members may then be partly filled, and the owner deletes the
    // bar.
    if (!m_play || !m_stop || !m_cellText || !m_scaleText || !m_timeText || !m_scrollBar) return false;

    setButtonIcon(m_play, kPlayIcon);
    m_play->setToolTip(language_loadstringa("ID_TEXT_SIMUTATE_TIP"));
    m_play->resize(kButtonIconSize, kButtonIconSize);
    setButtonIcon(m_stop, kStopIcon);
    m_stop->setToolTip(language_loadstringa("ID_TEXT_STOP_SUMULATE_TIP"));
    m_stop->resize(kButtonIconSize, kButtonIconSize);
    connect(m_play, &QToolButton::clicked, this, [this] { OnPlay(); });
    connect(m_stop, &QToolButton::clicked, this, [this] { OnStop(); });

    for (QLabel* text : {m_cellText, m_scaleText, m_timeText})
        text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_cellText->setText(QStringLiteral("80"));
    m_scaleText->setText(QStringLiteral("20 ms"));
    m_timeText->setText(QStringLiteral("1.2 S"));
    // Without a manager the scale reads 0 ms.
    UpdateScaleLabels(0, m_manager ? m_manager->GetMsPerCell() : 0);

    m_scrollBar->setOrientation(Qt::Horizontal);
    // Nothing can be scrolled until UpdateScrollRange or SetScrollPosition sets a real range.
    m_scrollBar->setRange(0, 0);
    m_scrollBar->setSingleStep(1);
    m_scrollBar->setPageStep(10);
    // actionTriggered, unlike valueChanged, stays silent on setValue, so a position set by
    // SetScrollPosition does not come back to the layers as a scroll.
    connect(m_scrollBar, &QAbstractSlider::actionTriggered, this,
            [this](int action) { OnScrollAction(action); });
    Relayout(width());
    return true;
}

void CUIMainLayerLayoutToolsDlg::resizeEvent(QResizeEvent* event)
{
    ChildPanel::resizeEvent(event);
    Relayout(event->size().width());
}

void CUIMainLayerLayoutToolsDlg::Relayout(int cx)
{
    // A resize can arrive before Create has fetched the controls.
    if (!m_play) return;
    m_play->move(2, 0);
    const int stopX = m_play->width() + kButtonGap;
    m_stop->move(stopX, 0);
    m_cellText->move(stopX + m_stop->width() + kTextGap, 0);
    // QRect::right() is the last pixel inside, hence the + 1: a label at x 50 that is 30 wide has
    // right() 79, and the next one starts at 84.
    m_scaleText->move(m_cellText->geometry().right() + 1 + kGap, 0);
    m_timeText->move(m_scaleText->geometry().right() + 1 + kGap, 0);
    const int barX = m_timeText->geometry().right() + 1 + kGap;
    // The bar takes the width left over, and shrinks to 0 when the controls before it fill the
    // strip.
    m_scrollBar->setGeometry(barX, 0, std::max(cx - barX, 0), m_scrollBar->height());
    for (QWidget* w : {static_cast<QWidget*>(m_play), static_cast<QWidget*>(m_stop),
                       static_cast<QWidget*>(m_cellText), static_cast<QWidget*>(m_scaleText),
                       static_cast<QWidget*>(m_timeText), static_cast<QWidget*>(m_scrollBar)})
        w->show();
}

void CUIMainLayerLayoutToolsDlg::UpdateScaleLabels(int cell, int msPerCell)
{
    if (!m_cellText) return;
    m_cellText->setText(QString::number(cell));
    m_scaleText->setText(QStringLiteral("%1 ms").arg(msPerCell));
    // Working in double keeps the fraction: cell 63 at 20 ms is 1260 ms and shows as 1.26 s.
    m_timeText->setText(QStringLiteral("%1 s").arg(double(cell) * msPerCell / 1000.0, 0, 'f', 2));
}

void CUIMainLayerLayoutToolsDlg::UpdateScrollRange(QWidget* layerArea, int cellCount)
{
    if (!layerArea || !m_scrollBar || !m_manager) return;
    const int visible =
        tools_scroll::visibleCells(layerArea->width(), m_manager->GetLineWidth(), m_manager->GetCellWidth());
    m_scrollBar->setRange(0, std::max(tools_scroll::maximumFor(cellCount, visible), 0));
    // The whole timeline fits: the layers go back to its start.
    if (cellCount < visible && m_event) m_event->OnScroll(0);
}

void CUIMainLayerLayoutToolsDlg::SetScrollPosition(int cell, int maximum)
{
    if (!m_scrollBar) return;
    // The range comes first because setValue clamps to the range in force; a cell beyond the old
    // maximum would be cut off.
    m_scrollBar->setRange(0, std::max(maximum, 0));
    m_scrollBar->setValue(cell);
}

void CUIMainLayerLayoutToolsDlg::OnScrollAction(int action)
{
    // Qt has moved the slider position already; the value is still the position before.
    const std::optional<int> p =
        tools_scroll::targetOf(QAbstractSlider::SliderAction(action), m_scrollBar->value(),
                               m_scrollBar->sliderPosition(), m_scrollBar->maximum());
    if (!p) return;
    if (m_event) m_event->OnScroll(*p);
    // Qt takes the slider position over as the value once this handler returns, so writing it here
    // makes the bar settle on the same clamped cell the layers were sent to.
    m_scrollBar->setSliderPosition(*p);
}

void CUIMainLayerLayoutToolsDlg::OnPlay()
{
    // Posted ahead of PlayAll so that the end posted below, when nothing plays, follows its start.
    postPlayState(this, kPlayStateLevelsFromToolsBar, kMotionPlayStarted);
    if (!m_manager) return;
    m_manager->PlayAll();
    // Nothing to play (no motion or LED layer): the flow-chart editor is not left waiting.
    if (!m_manager->IsPlaying()) postPlayState(this, kPlayStateLevelsFromToolsBar, kMotionPlayEnded);
}

void CUIMainLayerLayoutToolsDlg::OnStop()
{
    if (m_manager) m_manager->StopAll();
}

} // namespace qor::motion
