// The flow-chart editor component (deliverable QORFlowControl) and the host callback through
// which it hands out what the user saves.
//
// Rules:
// - The slot orders are fixed: they cross library boundaries. The component is ended with
//   Release(); the host owns the IFlowChartHost, the 3D view and the robot session.
// - Everything runs on the user-interface thread.
// - Byte buffers handed out by GetData, SaveCommandBox and SaveAction are new[] arrays that the
//   receiver delete[]s.
#pragma once

#include "common/qor_export.h"
#include "common/qor_types.h"

#include <QString>

class QPoint;
class QWidget;
class IQORRobot3dView;
class CIQORSocketSession;

// Implemented by the host of the editors (outside this system: the action-editing component).
// This system calls slots 0, 1, 6, 7 and 8; slots 2 to 5 only keep their places.
class IFlowChartHost
{
public:
    // A saved command box: data is a CommandBoxImage in a new[] array that the host takes over;
    // name (UTF-16, zero-terminated) is valid during the call.
    virtual void SaveCommandBox(char* data, int length, const char16_t* name) = 0;
    // A saved block group of one timeline layer (a ".bbc" group record); data as above.
    // layerType: 1 motion, 2 eyes LED, 3 ears LED, 4 music.
    virtual void SaveAction(char* data, int length, const char16_t* name, int layerType) = 0;
    virtual void Reserved2() {}
    virtual void Reserved3() {}
    virtual void Reserved4() {}
    virtual void Reserved5() {}
    // Right after a motion box was opened in the embedded motion editor.
    virtual void OnMotionViewOpened() = 0;
    // After navigation from a motion box to a chart page, and when the editor is released with a
    // motion box open.
    virtual void OnMotionViewClosed() = 0;
    // Asked on every drop, without side effects: nonzero sends it to the motion editor.
    virtual BOOL IsMotionEditorActive() = 0;

protected:
    ~IFlowChartHost() = default;
};

class IQORFlowControl
{
public:
    // False when the window exists or cannot be made; otherwise creates and shows it as a child
    // of parent. reserved is kept and never read (the event editor passes 0).
    virtual bool Create(QWidget* parent, int reserved) = 0;
    // Destroys the window and deletes the object; true. A motion box open then is closed for the
    // host (OnMotionViewClosed) first.
    virtual bool Release() = 0;
    virtual QWidget* GetCWnd() = 0;
    // Passed to the embedded motion editor; not stored.
    virtual void SetRobot3dView(IQORRobot3dView* view) = 0;
    // Passed to the chart and the motion editor, and kept for routing drops; not owned.
    virtual void SetHost(IFlowChartHost* host) = 0;
    virtual void Relayout() = 0;
    virtual BOOL IsModified() = 0;
    virtual void StopPlay() = 0;
    virtual BOOL IsPlaying() = 0;
    // The whole chart as a FlowChartImage in a new[] array that the caller delete[]s; nothing
    // happens without a chart view.
    virtual void GetData(char** data, int* length) = 0;
    // Replaces the chart; false when the image is refused or there is no chart view.
    virtual bool SetData(const char* data, int length) = 0;
    // A dropped template: to the motion editor while the host says it is active, else to the
    // chart (a CommandBoxImage). The bytes stay the caller's. Always true.
    virtual bool Drop(const char* data, int length, const QPoint* screenPoint, QString path) = 0;
    // Kept, and passed to the motion editor; not owned.
    virtual void SetRobotSession(CIQORSocketSession* session) = 0;
    // The frame pictures of this chart's motion boxes lie apart from those of the action's chart
    // under this key (common/motion_pictures.h; the event editor gives each handler's chart
    // "Event<type>"). Empty, the default, for the action's chart; a key that is not one of letters
    // and digits is ignored. Called before a motion box opens.
    virtual void SetMotionFolderKey(const QString& key) = 0;

protected:
    ~IQORFlowControl() = default;
};

// Makes the component without a window; false only when allocation fails.
extern "C" QOR_CONTRACT_EXPORT bool CreateFlowControl(IQORFlowControl** out);
