// The blink of an LED block's preview, tick by tick: lit for `bright` ticks, dark for `dark`
// ticks, over and over. The tick that ends a lit phase already counts as the first dark tick.
// Bright 0 keeps the LEDs dark and dark 0 keeps them lit; both 0 paint nothing.
#pragma once

namespace qor::motion
{

enum class BlinkPaint { None, Light, Darken };

class BlinkSchedule
{
public:
    BlinkSchedule(int brightTicks, int darkTicks) : m_bright(brightTicks), m_dark(darkTicks) {}

    // What to paint after the next tick: the phase it enters, or None when it stays in one
    // (at most one paint a tick; a phase painted already is not painted again).
    BlinkPaint Tick();

private:
    int m_bright;
    int m_dark;
    bool m_litPhase = true;
    bool m_darkPhase = false;
    bool m_repaint = true;
    int m_litCount = 0;
    int m_darkCount = 0;
    BlinkPaint m_shown = BlinkPaint::None;
};

} // namespace qor::motion
