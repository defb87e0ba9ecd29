// The timeline motion editor (deliverable QORMotionEditor) as the flow-chart editor embeds it:
// a child window that shows and edits the timeline of one motion box.
//
// Rules:
// - The slot order is fixed: it crosses library boundaries. The object is ended with Release().
// - Everything runs on the window thread of the flow-chart editor that owns the editor.
// - Without a window every operation does nothing and returns the value noted.
#pragma once

#include "common/qor_export.h"
#include "common/qor_types.h"

#include <QString>

class QPoint;
class QWidget;
class IQORRobot3dView;
class CIQORSocketSession;
class IFlowChartHost;

// Layer types of a timeline; a timeline holds at most one layer of each.
enum LayerType : int32_t {
    LAYER_TIME_RULER = 0,
    LAYER_MOTION = 1,
    LAYER_EYES_LED = 2,
    LAYER_EARS_LED = 3,
    LAYER_MUSIC = 4,
};

// Posted to the window two levels above the editor (the flow-chart editor's dialog): wParam
// kMotionPlayStarted before a play, kMotionPlayEnded once no layer plays any more; lParam 0.
constexpr UINT WM_MSG_MOTION_PLAY_STATE = 1174;
constexpr WPARAM kMotionPlayStarted = 0;
constexpr WPARAM kMotionPlayEnded = 1;

// Control id of the editor's layer window; a template drop recognises the timeline by it.
constexpr int kMotionEditorLayerWindowId = 1354;

class IQORMotionEditor
{
public:
    // Creates the editor window as a child of parent; the caller shows and sizes it.
    virtual bool Create(QWidget* parent) = 0;
    // Destroys the window (ending any play) and deletes the object.
    virtual void Release() = 0;
    virtual QWidget* GetCWnd() = 0; // null before Create
    // The whole timeline as a TimelineImage in a new[] array that the caller delete[]s.
    // False before Create.
    virtual bool GetData(char** data, int* length) = 0;
    // Rebuilds the layers from a TimelineImage (also from empty data). Always false: callers
    // ignore it. The frame pictures are those of the box last given to SetMotionBox.
    virtual bool SetData(const char* data, int length) = 0;
    // The view that receives motion frames during play; not owned.
    virtual void SetRobot3dView(IQORRobot3dView* view) = 0;
    // The session through which the LED players send; not owned.
    virtual void SetRobotSession(CIQORSocketSession* session) = 0;
    // Recomputes the layout for the current window size.
    virtual void UpdateLayout() = 0;
    // Stops a single-layer play and the group previews. A play of all layers started from the
    // editor's own tools bar is not stopped by it: that ends by the bar's stop button or when
    // its layers run out of groups.
    virtual void StopPlay() = 0;
    // Nonzero while a single-layer play or a layer of a play of all layers runs; false before
    // Create.
    virtual BOOL IsPlaying() = 0;
    // The host that receives saved block groups; not owned.
    virtual void SetHost(IFlowChartHost* host) = 0;
    // A ".bbc" group image dropped at a screen point; path is relative to the template root
    // ("eye/blink.bbc") and its folder ("action", "eye", "ear") names the layer type 1, 2, 3.
    // The bytes stay the caller's.
    virtual void DropFile(const char* data, int length, const QPoint* screenPoint, QString path) = 0;
    // The motion box whose timeline SetData loads next: its node id and the name of its picture
    // folder below "Robot/ActionList" (common/motion_pictures.h; a name that is not one of that
    // box's folders counts as "Motion<id>"). The editor draws, makes and deletes that box's frame
    // pictures there; until the first call, box -1. Nothing before Create.
    virtual void SetMotionBox(int nodeId, const QString& folder) = 0;

protected:
    ~IQORMotionEditor() = default;
};

// Makes the editor without a window; false when memory runs out.
extern "C" QOR_CONTRACT_EXPORT bool CreateQORMotionEditor(IQORMotionEditor** out);
