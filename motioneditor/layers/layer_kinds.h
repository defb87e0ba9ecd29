// The four data layers: motion, eyes LED, ears LED and music. Each is the common layer view with
// its type, its display name (a language text, read each time) and its option panel.
#pragma once

#include "common/motion_editor.h"
#include "motioneditor/layers/layer_common_impl.h"

namespace qor::motion
{

class CUIMotionLayer : public CUILayerCommonImpl
{
public:
    int GetType() override { return LAYER_MOTION; }
    QString GetName() override;
    // The motion panel also gets the layer manager's 3D view, its source of poses.
    void CreateOptionHandler() override;
};

class CUIEyesLayer : public CUILayerCommonImpl
{
public:
    int GetType() override { return LAYER_EYES_LED; }
    QString GetName() override;
    void CreateOptionHandler() override { MakeKindOptionPanel(); }
};

class CUIEarLayer : public CUILayerCommonImpl
{
public:
    int GetType() override { return LAYER_EARS_LED; }
    QString GetName() override;
    void CreateOptionHandler() override { MakeKindOptionPanel(); }
};

class CUIMusicLayer : public CUILayerCommonImpl
{
public:
    int GetType() override { return LAYER_MUSIC; }
    QString GetName() override;
    void CreateOptionHandler() override { MakeKindOptionPanel(); }
};

} // namespace qor::motion
