// The play engine's interfaces: a play manager plays one layer (IGroupDataManagerPlay) by
// counting its ticks and making a group player (IGroupDataPlay) at each group's start; it reports
// to the layer manager through IGroupDataManagerPlay_Event.
//
// Rules:
// - The slot orders are fixed. Managers and players are ended with Release, which stops their
//   thread and deletes them.
// - Init, Start, Stop and Release run on the editor's window thread; Stop and Release wait for
//   the thread while the window thread's messages keep flowing.
// - A manager's OnTick, its players and their output run on its tick thread; a player made for a
//   group preview runs on a thread of its own.
// - Groups and blocks are read without a lock: the layers refuse edits while they play.
#pragma once

#include "common/qor_types.h"
#include "motioneditor/interfaces/layer_ui.h"

class CIQORSocketSession;

namespace qor::motion
{

// Posted by a play manager to its notify window: wParam the layer type, lParam position + 1.
constexpr UINT WM_MSG_PLAY_POSITION = 1324;

class IGroupDataManagerPlay_Event
{
public:
    // The layer ran out of groups (tick thread) or its play was stopped (window thread).
    virtual void OnPlayFinished(int layerType) = 0;
    // The play reached that 1-based cell (window thread, from WM_MSG_PLAY_POSITION).
    virtual void OnPlayPosition(int positionPlusOne, int layerType) = 0;

protected:
    ~IGroupDataManagerPlay_Event() = default;
};

class IGroupDataPlay
{
public:
    // layer is given only to a preview, which reports its end to it; true.
    virtual bool Init(CActionBlockGroupManager* group, bool ownThread, int msPerTick, ILayerUI* layer) = 0;
    virtual void Release() = 0;
    // target: the 3D view (IQORRobot3dView*) for motion, the layer's option panel
    // (ILayerOptionHandler*) for the other layers.
    virtual void Start(int groupTicks, void* target) = 0;
    virtual void Stop() = 0;
    virtual void OnTick(int ticks) = 0;
    virtual void SetRobotSession(CIQORSocketSession* session) = 0; // not owned

protected:
    ~IGroupDataPlay() = default;
};

class IGroupDataManagerPlay
{
public:
    // Stores the arguments and takes the layer type from the layer; true.
    virtual bool Init(ILayerUI* layer, HWND notify, IGroupDataManagerPlay_Event* event, void* playerTarget,
                      bool ownThread) = 0;
    virtual void Release() = 0;
    virtual void Start() = 0;
    virtual void OnTick(int ticks) = 0;
    virtual void Stop() = 0;
    virtual void SetRobotSession(CIQORSocketSession* session) = 0; // for the players made afterwards

protected:
    ~IGroupDataManagerPlay() = default;
};

} // namespace qor::motion
