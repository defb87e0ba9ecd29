// The chart view, its owner (the chart dialog) and the breadcrumb bar, as they call each other
// inside the flow-chart editor.
//
//   chart dialog  --IQORFlowChartUI-->      chart view  --IUINavigation-->  breadcrumb bar
//   chart dialog  <--IQORFlowCharUINotify--  chart view  <--IUInavigationNotify--  button strip
//
// Rules:
// - The slot orders are fixed.
// - User-interface thread only.
// - A view or bar is made without a window; Create makes it as a child of the given parent and
//   Release destroys the window and deletes the object. Notifies, hosts and the motion editor
//   handed in are not owned and must outlive the window.
// - Byte images handed out by GetData are new[] arrays that the caller delete[]s; bytes handed
//   in stay the caller's.
#pragma once

#include "common/qor_types.h"

class QPoint;
class QWidget;
class IFlowChartHost;
class IQORMotionEditor;

// Breadcrumb ids: a chart page's id, or a motion box's node id with this bit set.
inline constexpr int kMotionBreadcrumbBit = 0x10000;

// Implemented by the chart dialog; the chart view calls it to switch between chart and editor.
class IQORFlowCharUINotify
{
public:
    // The motion editor loads the bytes and is shown instead of the chart.
    virtual void OpenMotion(const char* data, int length) = 0;
    // The chart is shown instead of the motion editor.
    virtual void ShowChart() = 0;
    virtual BOOL IsMotionEditorShown() = 0;

protected:
    ~IQORFlowCharUINotify() = default;
};

// Implemented by the chart view; the button strip calls it when the user picks a breadcrumb.
class IUInavigationNotify
{
public:
    // Leaves breadcrumb oldId for newId; true.
    virtual bool OnNavigate(int newId, int oldId) = 0;
    virtual void OnStopPlay() = 0;

protected:
    ~IUInavigationNotify() = default;
};

// Implemented by the breadcrumb bar.
class IUINavigation
{
public:
    // Appends a breadcrumb; true.
    virtual bool AddButton(int id, const char16_t* caption) = 0;
    virtual bool Create(QWidget* parent, IUInavigationNotify* notify) = 0;
    virtual void Release() = 0;
    virtual QWidget* GetCWnd() = 0;

protected:
    ~IUINavigation() = default;
};

// Implemented by the chart view.
class IQORFlowChartUI
{
public:
    // False when the window exists or cannot be made.
    virtual bool Create(QWidget* parent, IQORFlowCharUINotify* owner) = 0;
    virtual bool Release() = 0;
    virtual QWidget* GetCWnd() = 0;
    virtual IUInavigationNotify* GetNavigationNotify() = 0;
    // Starts a new chart with the one breadcrumb "ROOT".
    virtual bool SetNavigation(IUINavigation* navigation) = 0;
    virtual void SetMotionEditor(IQORMotionEditor* editor) = 0;
    // The whole chart as a FlowChartImage, the open motion box holding the editor's bytes.
    virtual void GetData(char** data, int* length) = 0;
    // False when the image is refused (the chart is then a new one).
    virtual bool SetData(const char* data, int length) = 0;
    virtual void SetHost(IFlowChartHost* host) = 0;
    virtual void Relayout() = 0;
    // Set by every edit of the chart, never cleared.
    virtual BOOL IsModified() = 0;
    // A CommandBoxImage dropped at a screen point onto the active page.
    virtual void Drop(const char* data, int length, const QPoint* screenPoint) = 0;

protected:
    ~IQORFlowChartUI() = default;
};
