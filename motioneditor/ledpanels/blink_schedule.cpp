#include "motioneditor/ledpanels/blink_schedule.h"

namespace qor::motion
{

BlinkPaint BlinkSchedule::Tick()
{
    BlinkPaint paint = BlinkPaint::None;
    if (m_litPhase && m_bright > 0) {
        ++m_litCount;
        if (m_repaint) {
            paint = BlinkPaint::Light;
            m_repaint = false;
        }
    }
    bool toDark = m_darkPhase;
    if (m_litCount == m_bright || m_bright == 0) {
        m_repaint = true;
        m_litCount = 0;
        m_litPhase = false;
        m_darkPhase = true;
        toDark = true;
    }
    if (toDark && m_dark > 0) {
        ++m_darkCount;
        if (m_repaint) {
            paint = BlinkPaint::Darken; // the tick ends dark: the later paint is the one seen
            m_repaint = false;
        }
    }
    if (m_darkCount == m_dark || m_dark == 0) {
        m_darkCount = 0;
        m_repaint = true;
        m_litPhase = true;
        m_darkPhase = false;
    }
    // A dark time of 0 re-enters the lit phase every tick: the LEDs are lit already.
    if (paint == m_shown) return BlinkPaint::None;
    if (paint != BlinkPaint::None) m_shown = paint;
    return paint;
}

} // namespace qor::motion
