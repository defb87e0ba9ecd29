#include "motioneditor/layers/option_panel_factory.h"

#include "common/motion_editor.h"
#include "motioneditor/ledpanels/led_option_panels.h"
#include "motioneditor/motionpanel/options_motion_dlg.h"
#include "motioneditor/music/options_music_dlg.h"

#include <array>
#include <utility>

namespace qor::motion
{

namespace
{

constexpr int kDataLayerTypes = 5; // 1 motion, 2 eyes LED, 3 ears LED, 4 music; 0 has no panel

// The maker of each type. A panel part puts its maker here (the motion, eyes, ears and music
// panels); a type without one makes layers without a panel.
std::array<OptionPanelMaker, kDataLayerTypes>& makers()
{
    static std::array<OptionPanelMaker, kDataLayerTypes> table = [] {
        std::array<OptionPanelMaker, kDataLayerTypes> t{};
        t[LAYER_MOTION] = [] { return new COptionsMotionDlg; };
        t[LAYER_EYES_LED] = [] { return new COptionsEyesLedDlg; };
        t[LAYER_EARS_LED] = [] { return new COptionsEarsLedDlg; };
        t[LAYER_MUSIC] = [] { return new COptionsMusicDlg; };
        return t;
    }();
    return table;
}

bool isDataLayerType(int layerType)
{
    return layerType >= 1 && layerType < kDataLayerTypes;
}

} // namespace

ILayerOptionHandler* MakeOptionPanel(int layerType)
{
    if (!isDataLayerType(layerType)) return nullptr;
    const OptionPanelMaker& maker = makers()[size_t(layerType)];
    return maker ? maker() : nullptr;
}

ScopedOptionPanelMaker::ScopedOptionPanelMaker(int layerType, OptionPanelMaker maker) : m_type(layerType)
{
    if (isDataLayerType(layerType)) m_previous = std::exchange(makers()[size_t(layerType)], std::move(maker));
}

ScopedOptionPanelMaker::~ScopedOptionPanelMaker()
{
    if (isDataLayerType(m_type)) makers()[size_t(m_type)] = std::move(m_previous);
}

} // namespace qor::motion
