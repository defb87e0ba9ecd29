// The action-editing component that the main view hosts (outside library QORRobotAction; a
// stand-in of our own). It hosts the flow-chart and event editors and owns the content of an
// action document.
//
// Rules:
// - The slot order is fixed. The component is ended with Release().
// - Everything runs on the user-interface thread; the component's editors may play on their
//   own threads, which the caller sees only through IsPlaying.
// - A document's music lives in its side folder: the document's path without its extension.
#pragma once

#include "common/qor_export.h"

class QWidget;
class IQORRobot3dView;
class ITreeNavigation;
class IQORFlowControl;
class CIQORSocketSession;

class IRobotAction
{
public:
    // Creates the component's window as a child of parent; callers do not use the result.
    virtual bool Create(QWidget* parent) = 0;
    // Destroys the window and the component.
    virtual void Release() = 0;
    virtual QWidget* GetWnd() = 0;
    // Used from now on and passed to the editors; not owned.
    virtual void Set3dView(IQORRobot3dView* view) = 0;
    // Templates are saved through the tree; not owned.
    virtual void SetTreeNavigation(ITreeNavigation* tree) = 0;
    // Starts an empty action.
    virtual void Reset() = 0;
    virtual int IsModified() = 0; // nonzero: unsaved changes
    virtual int IsPlaying() = 0;  // nonzero while an action plays
    // The editor a chosen template is dropped on, or null; owned by the component.
    virtual IQORFlowControl* GetFlowControl() = 0;
    // The whole document in a new[] buffer that the caller delete[]s; a null buffer means
    // nothing to write.
    virtual void GetData(char** data, int* length) = 0;
    // Loads a document; the bytes stay the caller's. False, the action unchanged, for bytes
    // that are not a whole document of this component.
    virtual bool SetData(const char* data, int length) = 0;
    // Robot commands go through the frame's shared session; not owned.
    virtual void SetRobotSession(CIQORSocketSession* session) = 0;
    // Loads a document whose two parts the caller has already taken out of its bytes and checked
    // with the document reader: the chart's and the event handlers' images. They are not checked
    // again; the bytes stay the caller's. False, the action unchanged, when an editor refuses them.
    virtual bool SetDocumentParts(const char* chart, int chartLength, const char* events,
                                  int eventsLength) = 0;

protected:
    ~IRobotAction() = default;
};

// Makes a component without a window; false when allocation fails.
extern "C" QOR_CONTRACT_EXPORT bool CreateRobotAction(IRobotAction** out);
