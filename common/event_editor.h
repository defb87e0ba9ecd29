// The event editor (deliverable QOREventEditor): the infrared and sonar event handlers, each
// with a trigger distance and a flow chart of its own, saved and loaded as one byte image.
//
// Rules:
// - The slot order is fixed: it crosses library boundaries. The editor is ended with Release().
// - Everything runs on the user-interface thread.
#pragma once

#include "common/qor_export.h"

class QWidget;
class IQORRobot3dView;
class CIQORSocketSession;
class IFlowChartHost;
class IQORFlowControl;

class IQOREventEditor
{
public:
    // False when the window exists; creates it as a child of parent, not shown.
    virtual bool Create(QWidget* parent) = 0;
    // Destroys the window and deletes the object with its handlers and flow-chart editor.
    virtual void Release() = 0;
    virtual QWidget* GetCWnd() = 0;
    // The EventEditorImage in a new[] array that the caller delete[]s.
    virtual void GetData(char** data, int* length) = 0;
    // Reads an EventEditorImage; one with a wrong first word is ignored.
    virtual void SetData(const char* data, int length) = 0;
    // The next two and SetRobotSession are kept and passed to the current flow-chart editor.
    virtual void SetRobot3dView(IQORRobot3dView* view) = 0;
    virtual void SetHost(IFlowChartHost* host) = 0;
    virtual void Relayout() = 0;
    // The current flow-chart editor (templates are dropped on it), or null; owned by the editor.
    virtual IQORFlowControl* GetFlowControl() = 0;
    virtual void SetRobotSession(CIQORSocketSession* session) = 0;

protected:
    ~IQOREventEditor() = default;
};

// Makes the editor without a window; false when allocation fails.
extern "C" QOR_CONTRACT_EXPORT bool CreateEventEditor(IQOREventEditor** out);
