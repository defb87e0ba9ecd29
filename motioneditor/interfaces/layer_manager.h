// The layer manager: the layer area of the motion editor, which owns the layers of one timeline
// (IUILayerManager; the layers hold it as its base LayerUI_Event), and its notifications to the
// main layer layout (IUILayerManager_Event).
//
// Rules:
// - The slot order of LayerUI_Event followed by IUILayerManager is fixed: 42 operations in all.
//   A layer reaches every operation it uses (up to GetHost) through LayerUI_Event.
// - Window thread only; IUILayerManager_Event too: the end of a play that a tick thread reports
//   reaches the sink on the window thread, after the play positions posted before it.
// - The setters of the time scale, the line and cell widths and the cell count only store the
//   value; their callers repaint and call UpdateLayout themselves.
#pragma once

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

class IUILayerManager_Event;

class LayerUI_Event
{
public:
    // Creates the window as a child of parent and keeps the sink; false (sink not kept) when
    // the window cannot be made.
    virtual bool Create(QWidget* parent, IUILayerManager_Event* sink) = 0;
    // Releases the play managers, the window and the layers, and deletes the manager.
    virtual void Release() = 0;
    virtual QWidget* GetCWnd() = 0;
    virtual void Reserved(int value) = 0;
    // Replaces the layers by those of a TimelineImage; always true.
    virtual bool SetData(const char* data, int len) = 0;
    // The TimelineImage in a new[] array that the caller delete[]s; true.
    virtual bool GetData(char** data, int* len) = 0;
    // Places a made layer under the last one; false for null or a type already listed.
    virtual bool AddLayerUI(ILayerUI* layer) = 0;
    virtual bool AddLayer(int layerType) = 0;
    virtual ILayerUI* GetLayerByType(int layerType) = 0;
    virtual bool DeleteLayer(int layerType) = 0;
    virtual void RemoveAllLayers() = 0;
    virtual int GetLayerCount() = 0;
    virtual ILayerUI* GetLayerAt(int index) = 0; // null outside the list
    // Makes that column the first one shown in every layer.
    virtual void ScrollToCell(int cell) = 0;
    virtual QString GetLayerName(int layerType) = 0;
    virtual int GetCurrentCell() = 0; // the time ruler's current cell; 0 without a ruler
    // The option panel shown is to show that group (-1: none) of that layer's data.
    virtual void SetOptionData(CActionBlockDataManager* data, int groupId) = 0;
    virtual void SetRobot3dView(IQORRobot3dView* view) = 0;
    virtual IQORRobot3dView* GetRobot3dView() = 0;
    virtual void UpdateLayout() = 0; // the scroll range follows the timeline
    // The largest end of the data layers' groups, or minimum when that is larger.
    virtual int GetTotalLength(int minimum) = 0;
    virtual void SetMsPerCell(int ms) = 0;
    virtual int GetMsPerCell() = 0;
    virtual int GetLineWidth() = 0;
    virtual void SetLineWidth(int width) = 0;
    virtual int GetCellWidth() = 0;
    virtual void SetCellWidth(int width) = 0;
    virtual int GetCellCount() = 0;
    virtual void SetCellCount(int count) = 0;
    virtual int GetCursorCell() = 0;
    // Plays one layer; the panel argument is not used.
    virtual void StartPlay(int layerType, ILayerOptionHandler* unusedPanel) = 0;
    // Stops the single-layer play and the group previews of the motion and LED layers.
    virtual void StopPlay() = 0;
    virtual void PlayAll() = 0;
    virtual void StopAll() = 0;
    virtual BOOL IsPlaying() = 0;
    virtual ILayerOptionHandler* GetOptionHandler() = 0; // the panel shown at present
    virtual void SetRobotSession(CIQORSocketSession* session) = 0;
    virtual void ActivateLayer(int layerType) = 0;
    virtual void SetHost(IFlowChartHost* host) = 0;
    virtual IFlowChartHost* GetHost() = 0;

protected:
    ~LayerUI_Event() = default;
};

class IUILayerManager : public LayerUI_Event
{
public:
    // A ".bbc" group dropped at a screen point (converted to the window's coordinates in place);
    // path's folder ("action", "eye", "ear") names the layer type. The bytes stay the caller's.
    virtual void DropFile(const char* data, int len, QPoint* screenPoint, const QString& path) = 0;
    // The motion box the timeline belongs to, for every layer's data from now on (their frame
    // pictures lie in its folder); box -1 until set.
    virtual void SetMotionBox(const records::MotionBox& box) = 0;

protected:
    ~IUILayerManager() = default;
};

// The layer manager's notifications to the main layer layout.
class IUILayerManager_Event
{
public:
    virtual void OnCellChanged(int cell, int msPerCell) = 0;
    // A layer of that type is being added (before it is placed and listed).
    virtual void OnLayerAdded(int layerType) = 0;
    // Make this panel the one shown (null: hide the one shown).
    virtual void ShowOptionHandler(ILayerOptionHandler* panel) = 0;
    virtual void SetOptionData(CActionBlockDataManager* data, int groupId) = 0;
    virtual void OnLayoutChanged() = 0;
    // The layer that owns this panel is about to be destroyed.
    virtual void RemoveOptionHandler(ILayerOptionHandler* panel) = 0;
    virtual void OnPlayFinished(int layerType) = 0;
    virtual void OnPlayPosition(int cell) = 0;
    virtual ILayerOptionHandler* GetOptionHandler() = 0;

protected:
    ~IUILayerManager_Event() = default;
};

} // namespace qor::motion
