// The instruction-box pane of the main program: the template trees, which save new templates
// for the action-editing component and report a template dropped out of them.
//
// Rules:
// - The slot orders are fixed. The pane is ended with Release().
// - Everything runs on the user-interface thread.
#pragma once

#include "common/qor_types.h"

#include <QString>

#include <cstdint>

class QPoint;
class QWidget;

// Implemented by the main frame.
class ITreeNavigationEvent
{
public:
    // A template was dropped: data is the whole file, the tree's, freed after the call; the
    // point is in screen coordinates; folderAndFile is the template's folder, "/" and its
    // file name ("motion/wave.abc", "eye/blink.bbc"). The frame returns true.
    virtual bool OnTemplateChosen(const char* data, int32_t length, const QPoint* screenPoint,
                                  QString folderAndFile) = 0;

protected:
    ~ITreeNavigationEvent() = default;
};

class ITreeNavigation
{
public:
    // Writes a ".abc" command-box template named name, making its folder when needed; takes the
    // new[] bytes over and delete[]s them on every path. False, nothing written, when the name is
    // empty or holds "/", "\\", ".." or a control character, or the file cannot be written.
    virtual bool SaveCommandBoxFile(char* data, int32_t length, const char16_t* name) = 0;
    // Writes a ".bbc" block-group template for layer type 1, 2 or 3, making its folder when
    // needed; takes the bytes over likewise. False, nothing written, for another type, a refused
    // name or a file that cannot be written.
    virtual bool SaveActionFile(char* data, int32_t length, const char16_t* name, int32_t layerType) = 0;
    // Keeps events (not owned), creates the pane as a child of parent and shows it; true.
    virtual bool Create(QWidget* parent, ITreeNavigationEvent* events) = 0;
    virtual void Release() = 0;
    virtual QWidget* GetWnd() = 0;
    virtual void SetIntValue(int32_t value) = 0; // stored, never read
    // Both trees show the motion templates (flag 1) / the flow templates (flag 0).
    virtual void SetModeFlag() = 0;
    virtual void ClearModeFlag() = 0;
    virtual int32_t GetModeFlag() = 0;

protected:
    ~ITreeNavigation() = default;
};
