// The settings windows embedded in logic nodes (if, for, switch) and voice nodes, and the calls
// they make to the page that holds the node.
//
// Rules:
// - The slot orders are fixed.
// - User-interface thread only.
// - A block is made without a window; Create makes the window as a child of the given parent.
//   Whoever made the block ends it with Release, which destroys the window (when it still
//   exists) and deletes the object. The notify is not owned and must outlive the window.
// - A block reports every change of its settings through its notify, with the node id it was
//   last given by SetId (-1 until then) and itself; by then GetData already hands out the new
//   payload. Loading a payload with SetData reports nothing.
// - GetData hands out the payload (IfPayload, ForPayload, SwitchPayload or VoicePayload) in a
//   new[] array that the caller delete[]s. SetData answers false, changing nothing, when the
//   first word is not the length or the payload is not one the block reads.
#pragma once

#include <QString>

class QWidget;
class IQORLogicBlockNotify;
class IQORVoiceBlockNotify;

class IQORLogicBlock
{
public:
    // False when the window already exists or its template cannot be read.
    virtual bool Create(QWidget* parent, IQORLogicBlockNotify* notify) = 0;
    virtual void Release() = 0;
    // The window; null before Create and after the window was destroyed.
    virtual QWidget* GetCWnd() = 0;
    // 1 if, 2 for, 3 switch.
    virtual int GetKind() = 0;
    virtual bool GetData(char** data, int* length) = 0;
    virtual bool SetData(const char* data, int length) = 0;
    virtual void SetId(int nodeId) = 0;

protected:
    ~IQORLogicBlock() = default;
};

// Implemented by the page that holds logic nodes.
class IQORLogicBlockNotify
{
public:
    // op 1: a switch case was added (name is its text); op 2: a case was deleted.
    virtual void OnCasePortChanged(int op, int nodeId, QString name, IQORLogicBlock* block) = 0;
    // A switch case was renamed from oldName to newName.
    virtual void OnCasePortTextChanged(QString oldName, int nodeId, QString newName,
                                       IQORLogicBlock* block) = 0;
    // The if window's settings changed.
    virtual void OnLogicDataChanged(int nodeId, IQORLogicBlock* block) = 0;
    // The for window's settings changed.
    virtual void OnLogicDataChanged2(int nodeId, IQORLogicBlock* block) = 0;

protected:
    ~IQORLogicBlockNotify() = default;
};

class IQORVoiceBlock
{
public:
    virtual bool Create(QWidget* parent, IQORVoiceBlockNotify* notify) = 0;
    virtual void Release() = 0;
    virtual QWidget* GetCWnd() = 0;
    virtual bool GetData(char** data, int* length) = 0;
    // Also shows the payload's text in the window.
    virtual bool SetData(const char* data, int length) = 0;
    virtual void SetId(int nodeId) = 0;
    // Always 1 (voice input).
    virtual int GetKind() = 0;

protected:
    ~IQORVoiceBlock() = default;
};

// Implemented by the page that holds voice nodes.
class IQORVoiceBlockNotify
{
public:
    // The text to speak changed.
    virtual void OnVoiceDataChanged(int nodeId, IQORVoiceBlock* block) = 0;

protected:
    ~IQORVoiceBlockNotify() = default;
};
