// The layer-control column left of the layer area (ILayerControl): one row per layer
// (IUILayerControl) with its name and buttons, and the tools strip below the rows. The column
// reports every user request to the editor layout through ILayerControlEvent; the tools strip
// and the add-layer dialog reach the column through LayerControlToolsEvent.
//
// Rules:
// - The slot orders are fixed.
// - Window thread only, except ILayerControl::OnPlayFinished, which a play manager's tick thread
//   may call when a layer has played to its end: the column then does the work on its window
//   thread.
// - Layer types are LayerType (0 time ruler, 1 motion, 2 eyes LED, 3 ears LED, 4 music).
// - A forwarding operation does nothing while the column has no event interface; one with a
//   result then answers -1 or an empty text.
#pragma once

#include <QString>

class QWidget;

namespace qor::motion
{

// What the column asks of the editor layout (which forwards to the layer manager).
class ILayerControlEvent
{
public:
    // *types = a new[] array of every layer type from 0 to 4 that has no layer, ascending, and
    // *count its length; null and 0 when every type exists. The caller delete[]s the array.
    virtual void GetMissingLayerTypes(int** types, int* count) = 0;
    virtual QString GetLayerName(int layerType) = 0; // empty for the time ruler
    // Adds the layer at the bottom; the layer manager's report of it brings its row
    // (ILayerControl::AddLayerControl).
    virtual void AddLayer(int layerType) = 0;
    virtual void DeleteLayer(int layerType) = 0; // with its option panel
    virtual void SetTimeScale(int msPerCell) = 0;
    virtual int GetTimeScale() = 0;
    // Tells the window above the editor that a play started, then plays that one layer.
    virtual void StartPlay(int layerType) = 0;
    virtual void StopPlay() = 0;
    // The layer becomes the active one: its option panel is shown.
    virtual void ActivateLayer(int layerType) = 0;

protected:
    ~ILayerControlEvent() = default;
};

// What the tools strip and the add-layer dialog ask of the column.
class LayerControlToolsEvent
{
public:
    // As ILayerControlEvent::GetMissingLayerTypes; without an event both outputs stay untouched.
    virtual void GetMissingLayerTypes(int** types, int* count) = 0;
    virtual QString GetLayerName(int layerType) = 0;
    virtual void AddLayer(int layerType) = 0;

protected:
    ~LayerControlToolsEvent() = default;
};

// The column, as the editor layout and the rows use it.
class ILayerControl
{
public:
    // Makes the column's window as a child of parent, shows it and keeps event (not owned);
    // false when the window cannot be made.
    virtual bool Create(QWidget* parent, ILayerControlEvent* event) = 0;
    // Destroys the window with its rows and deletes the column.
    virtual void Release() = 0;
    // Lists the row of a layer the layer manager has added; false (nothing listed) for a type
    // outside 0 to 4 or one that already has a row.
    virtual bool AddLayerControl(int layerType) = 0;
    virtual void DeleteLayer(int layerType) = 0;
    virtual void SetTimeScale(int msPerCell) = 0;
    virtual int GetTimeScale() = 0; // -1 without an event
    virtual QWidget* GetCWnd() = 0;
    // Releases every row; the editor layout calls it before it loads another timeline.
    virtual void RemoveAllLayerControls() = 0;
    virtual void StartPlay(int layerType) = 0;
    virtual void ActivateLayer(int layerType) = 0;
    virtual void StopPlay() = 0;
    // The play of that layer ended (any thread): that layer's row and the time ruler's row are
    // ready again.
    virtual void OnPlayFinished(int layerType) = 0;

protected:
    ~ILayerControl() = default;
};

// One row of the column.
class IUILayerControl
{
public:
    // Makes the row's window as a child of parent, 100 x 22 pixels at (0, 0), shown; false when
    // the window cannot be made (the row then has none).
    virtual bool Create(QWidget* parent) = 0;
    // Destroys the window and deletes the row.
    virtual void Release() = 0;
    virtual int GetType() = 0;
    virtual QWidget* GetCWnd() = 0; // null when Create failed
    // A data-layer row shows play again and enables its delete button; the time ruler's row is
    // enabled again.
    virtual void ResetPlayState() = 0;

protected:
    ~IUILayerControl() = default;
};

} // namespace qor::motion
