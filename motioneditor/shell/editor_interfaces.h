// The interfaces between the parts of the editor window: the window itself as the exported shell
// sees it (IActionLayerManager), the main layer layout (ILayerManager) with its notifications to
// the window (ILayerManager_Event) and the tools bar's call into it (ILayoutTools_Event), and the
// option holder (ILayerOption).
//
// Rules:
// - The slot orders are fixed.
// - Window thread only, except ILayerManager_Event::OnLayerPlayFinished, which reaches the editor
//   window on the window thread (the layer manager hands the end of a play over there).
// - Each part is ended with its Release, which destroys its window and deletes it.
// - A forwarding operation whose target does not exist does nothing and answers the value noted.
#pragma once

#include "common/motion_editor.h"
#include "common/qor_types.h"
#include "motioneditor/interfaces/layer_ui.h"

#include <QString>

class QPoint;
class QWidget;
class IQORRobot3dView;
class CIQORSocketSession;
class IFlowChartHost;

namespace qor::motion
{

// The editor window, as the exported shell forwards to it: IQORMotionEditor's operations in its
// slot order.
class IActionLayerManager
{
public:
    virtual bool Create(QWidget* parent) = 0;
    virtual void Release() = 0;
    virtual QWidget* GetCWnd() = 0;
    virtual bool GetData(char** data, int* len) = 0;
    // The layer manager's answer (true without a main layout); the shell turns it into false.
    virtual bool SetData(const char* data, int len) = 0;
    virtual void SetRobot3dView(IQORRobot3dView* view) = 0;
    virtual void SetRobotSession(CIQORSocketSession* session) = 0;
    virtual void UpdateLayout() = 0;
    virtual void StopPlay() = 0;
    virtual BOOL IsPlaying() = 0;
    virtual void SetHost(IFlowChartHost* host) = 0;
    // The point stays the caller's: the layer manager gets a copy.
    virtual void DropFile(const char* data, int len, const QPoint* screenPoint, QString path) = 0;
    virtual void SetMotionBox(int nodeId, const QString& folder) = 0;

protected:
    ~IActionLayerManager() = default;
};

// What the main layer layout tells the editor window (which forwards to the option holder and
// the layer-control column).
class ILayerManager_Event
{
public:
    virtual void ShowOptionHandler(ILayerOptionHandler* panel) = 0;
    virtual void SetOptionData(CActionBlockDataManager* groups, int groupId) = 0;
    virtual void OnLayerPlayFinished(int layerType) = 0;
    virtual ILayerOptionHandler* GetOptionHandler() = 0;
    virtual void RemoveOptionHandler(ILayerOptionHandler* panel) = 0;

protected:
    ~ILayerManager_Event() = default;
};

class ILayerManager
{
public:
    // Makes the layout's window as a child of parent, shows it and keeps sink (not owned);
    // false when the window cannot be made.
    virtual bool Connect(QWidget* parent, ILayerManager_Event* sink) = 0;
    virtual void Release() = 0;
    virtual QWidget* GetCWnd() = 0;
    virtual bool GetData(char** data, int* len) = 0;     // false without a layer manager
    virtual bool SetData(const char* data, int len) = 0; // false without a layer manager
    // *types: a new[] array of the layer types 0 to 4 without a layer, ascending, *count its
    // length; null and 0 when none is missing. The caller delete[]s the array.
    virtual void GetMissingLayerTypes(int** types, int* count) = 0;
    virtual QString GetLayerName(int layerType) = 0;
    virtual void AddLayer(int layerType) = 0;
    virtual void DeleteLayer(int layerType) = 0;
    virtual ILayerUI* GetLayerByType(int layerType) = 0;
    virtual void SetRobot3dView(IQORRobot3dView* view) = 0;
    // The time scale, then the tools bar shows the current cell at the new scale.
    virtual void SetTimeScale(int msPerCell) = 0;
    virtual int GetTimeScale() = 0; // -1 without a layer manager
    virtual void StartPlay(int layerType, ILayerOptionHandler* unusedPanel) = 0;
    virtual void StopPlay() = 0;
    virtual BOOL IsPlaying() = 0;
    virtual void SetRobotSession(CIQORSocketSession* session) = 0;
    virtual void UpdateLayout() = 0;
    virtual void SetHost(IFlowChartHost* host) = 0;
    virtual void DropFile(const char* data, int len, const QPoint* screenPoint, QString path) = 0;
    // The motion box of the timeline, for the layer manager; nothing without one.
    virtual void SetMotionBox(const records::MotionBox& box) = 0;

protected:
    ~ILayerManager() = default;
};

// The tools bar's call into the main layer layout.
class ILayoutTools_Event
{
public:
    // Scrolls every layer so that the cell is the first one shown.
    virtual void OnScroll(int cell) = 0;

protected:
    ~ILayoutTools_Event() = default;
};

// The option holder: the lower pane, which shows the option panel of the active layer. It never
// owns a panel (each layer owns its own).
class ILayerOption
{
public:
    virtual bool Create(QWidget* parent) = 0;
    virtual void Release() = 0;
    virtual QWidget* GetCWnd() = 0;
    // Hides the panel shown and shows this one (null: none) fitted to the pane; nothing for the
    // panel already shown.
    virtual void SetOptionHandler(ILayerOptionHandler* panel) = 0;
    virtual ILayerOptionHandler* GetOptionHandler() = 0;
    // Keeps the group id and passes both to the panel shown, if any.
    virtual void SetOptionData(CActionBlockDataManager* groups, int groupId) = 0;
    // Forgets the panel shown without hiding it (a new timeline brings new panels).
    virtual void ClearOptionHandler() = 0;
    // Forgets the panel shown when it is this one (its layer is going away).
    virtual void RemoveOptionHandler(ILayerOptionHandler* panel) = 0;

protected:
    ~ILayerOption() = default;
};

// Makes an option holder without a window; false when memory runs out.
bool CreateLayerOption(ILayerOption** out);

} // namespace qor::motion
