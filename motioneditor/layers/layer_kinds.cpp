/*
 * Looks up the display names of the layers by text id on each call and builds the motion layer's
 * panel.
 */
#include "motioneditor/layers/layer_kinds.h"

#include "uibase/language.h"

namespace qor::motion
{

QString CUIMotionLayer::GetName()
{
    return language_loadstringa("IDS_MOTION_LAYER");
}

void CUIMotionLayer::CreateOptionHandler()
{
    MakeKindOptionPanel();
    // The panel has to be made first; without a panel or a layer manager the view is not passed
    // on.
    if (GetOptionHandler() && GetLayerUIEvent())
        GetOptionHandler()->SetRobot3dView(GetLayerUIEvent()->GetRobot3dView());
}

QString CUIEyesLayer::GetName()
{
    return language_loadstringa("IDS_EYES_LAYER");
}

QString CUIEarLayer::GetName()
{
    return language_loadstringa("IDS_EAR_LAYER");
}

QString CUIMusicLayer::GetName()
{
    return language_loadstringa("IDS_MUSIC_LAYER");
}

} // namespace qor::motion
