// The option panel of each data layer type, made through one maker per type. The panel parts fill
// in their maker in option_panel_factory.cpp; tests put mock panels in with ScopedOptionPanelMaker.
// Window thread only.
#pragma once

#include "motioneditor/interfaces/layer_ui.h"

#include <functional>

namespace qor::motion
{

using OptionPanelMaker = std::function<ILayerOptionHandler*()>;

// A new panel of the type (1 to 4), not yet created; null when the type has no maker.
ILayerOptionHandler* MakeOptionPanel(int layerType);

// Replaces the maker of a type for its lifetime and puts the one before back at its end.
class ScopedOptionPanelMaker
{
public:
    ScopedOptionPanelMaker(int layerType, OptionPanelMaker maker);
    ~ScopedOptionPanelMaker();
    ScopedOptionPanelMaker(const ScopedOptionPanelMaker&) = delete;
    ScopedOptionPanelMaker& operator=(const ScopedOptionPanelMaker&) = delete;

private:
    int m_type;
    OptionPanelMaker m_previous;
};

} // namespace qor::motion
