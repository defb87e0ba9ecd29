// A layer of the motion editor's timeline (ILayerUI) and the option panel of a data layer
// (ILayerOptionHandler), with the panel's calls back into its layer (ILayerOptionHandler_Event).
//
// Rules:
// - The slot orders are fixed.
// - Window thread only, except ILayerUI::OnSimulationFinished and ILayerUI::SetPlaying, which a
//   play thread may call when a play ends: the layer then does the work on its window thread.
// - Times are ticks; one cell column of the grid is one tick. Column k is cell k + 1, and a group
//   with start s and end e covers the cells s + 1 to e (a cell c lies in it when s < c <= e).
// - The layer manager makes a layer, calls SetLayerUIEvent, then Init; it ends the layer with
//   Release and then deletes it. A layer owns its data manager and its option panel.
// - A panel is made by its layer, which calls Create at once and ends it with Release.
#pragma once

#include "common/qor_types.h"
#include "motioneditor/records/action_block_data.h"

#include <QString>

class QPainter;
class QWidget;
class IQORRobot3dView;

namespace qor::motion
{

using records::CActionBlockData;
using records::CActionBlockDataManager;
using records::CActionBlockGroupManager;

class LayerUI_Event;
class ILayerOptionHandler;

class ILayerUI
{
public:
    // Keeps the layer manager's window; a data layer makes its data manager and option panel.
    virtual bool Init(QWidget* parentWnd) = 0;
    // Frees the preview player, the data and the panel; the manager deletes the object after.
    virtual bool Release() = 0;
    virtual void SetLayerUIEvent(LayerUI_Event* manager) = 0; // not owned
    virtual LayerUI_Event* GetLayerUIEvent() = 0;
    virtual CActionBlockDataManager* GetBlockDataManager() = 0; // null for the time ruler
    virtual void ClearSelection() = 0;
    virtual void OnLButtonDblClk(int cell) = 0;
    // Selects the group at the cell and has the panel shown show it (-1: none).
    virtual void OnLButtonDown(int cell) = 0;
    virtual void OnRButtonDown(int cell) = 0; // the context menu
    virtual void AddBlankCells() = 0;
    // Draws the band into the layer area's back buffer.
    virtual void Draw(QPainter* dc) = 0;
    // The layer's record in a new[] array that the caller delete[]s; false when the writer fails.
    virtual bool GetData(char** data, int* len) = 0;
    // Reads the layer's record; false when the reader refuses it.
    virtual bool SetData(const char* data, int len) = 0;
    virtual int GetType() = 0;                  // LayerType
    virtual QString GetName() = 0;              // the display name in the current language
    virtual void SetPosition(int x, int y) = 0; // top-left corner in the manager's window
    virtual void GetPosition(int* x, int* y) = 0;
    virtual void SetScrollOffset(int cell) = 0;
    // The time settings and geometry live in the layer manager; these forward to it.
    virtual void SetMsPerCell(int ms) = 0;
    virtual int GetMsPerCell() = 0;
    virtual void GetTotalWidth(int* width) = 0;
    virtual void SetFirstVisibleCell(int cell) = 0; // a column number
    virtual int GetFirstVisibleCell() = 0;
    virtual int GetCellCount() = 0;
    virtual void SetCellWidth(int width) = 0;
    virtual int GetCellWidth() = 0;
    virtual void SetHeight(int height) = 0;
    virtual int GetHeight() = 0;
    virtual void SetLineWidth(int width) = 0;
    virtual int GetLineWidth() = 0;
    virtual void CreateOptionHandler() = 0;
    virtual ILayerOptionHandler* GetOptionHandler() = 0; // owned by the layer; may be null
    virtual int GetEndTime() = 0;                        // end of the last group, 0 without groups
    // A group preview ended by itself (any thread).
    virtual void OnSimulationFinished() = 0;
    virtual void SetPlaying(int playing) = 0; // any thread
    // Stops a group preview.
    virtual void StopPlay() = 0;
    // Places a dropped ".bbc" group record at the cell; the bytes stay the caller's.
    virtual void DropGroup(const char* data, int len, const QString& name, int cell) = 0;
    virtual int GetLastVisibleCell() = 0;

    virtual ~ILayerUI() = default;
};

// The calls of an option panel into the layer that owns it.
class ILayerOptionHandler_Event
{
public:
    // A block made by the panel for the group (-1: a new group at the current cell); the layer
    // takes the block over on every path.
    virtual void AddBlock(int groupId, CActionBlockData* block) = 0;
    virtual void SelectGroup(int groupId) = 0;
    // A block of the group grew by delta ticks (negative: shrank).
    virtual void OnBlockTimeChanged(int groupId, int blockId, int delta) = 0;
    // The blocks of the group changed by delta ticks in all.
    virtual void OnGroupTimeChanged(int groupId, int delta) = 0;
    virtual int GetTimeScale() = 0; // milliseconds per cell
    virtual void DeleteSelectedGroups() = 0;

protected:
    ~ILayerOptionHandler_Event() = default;
};

class ILayerOptionHandler
{
public:
    // Makes the panel's window (parent may be null: the option area adopts it) and keeps events.
    virtual bool Create(QWidget* parent, ILayerOptionHandler_Event* events) = 0;
    // Destroys the window and deletes the panel.
    virtual void Release() = 0;
    virtual QWidget* GetCWnd() = 0;
    // Shows that group (-1: none) of that layer's data.
    virtual void SetData(CActionBlockDataManager* data, int groupId) = 0;
    // The motion panel's pose source; the other panels ignore it. Not owned.
    virtual void SetRobot3dView(IQORRobot3dView* view) = 0;
    // The layer disables its panel while the layer plays.
    virtual BOOL EnableWindow(BOOL enable) = 0;

protected:
    ~ILayerOptionHandler() = default;
};

} // namespace qor::motion
