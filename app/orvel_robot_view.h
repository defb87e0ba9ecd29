// The view in the middle of the main window: it hosts the action-editing component, makes it
// anew on every New and Open (after emptying the working folders), gives it the frame's robot
// session at once and the 3D view and template tree 300 ms later (timer 100), or as soon as the
// frame makes them.
//
// Rules: user-interface thread only. The component is null when its factory fails; every
// operation that needs it then does nothing.
#pragma once

#include "common/qor_types.h"
#include "common/robot_action.h"

#include <QByteArray>
#include <QWidget>

#include <functional>

class FrameComponents;

class COrvelRobotView : public QWidget
{
    Q_OBJECT

public:
    static constexpr UINT_PTR kHandOverTimer = 100;
    static constexpr UINT kHandOverMs = 300;

    using ActionFactory = std::function<bool(IRobotAction**)>;

    // Makes the working folder "Music" and empties it; the component comes with create().
    COrvelRobotView(QWidget* parent, FrameComponents& components, ActionFactory factory);
    ~COrvelRobotView() override;

    // The view's creation: the first component.
    void create() { RecreateRobotAction(); }
    // Empties "Music" and "Robot/ActionList", deletes "actlib/InstalledApk.xml", releases the
    // component and makes a new one with the session; starts timer 100.
    void RecreateRobotAction();
    IRobotAction* action() const { return m_action; }
    // The frame ends: the component goes before the frame's components it was handed.
    void releaseAction();

    // The frame made its 3D view or template tree: the component gets whatever exists.
    void frameComponentsMade();

    // The component's document bytes; empty when it gives none.
    QByteArray documentBytes();

    static QString musicFolder();
    static QString actionListFolder();
    static QString installedAppsFile();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void onHandOverTimer();

    FrameComponents& m_components;
    ActionFactory m_factory;
    IRobotAction* m_action = nullptr;
};
