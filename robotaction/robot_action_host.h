// The action-editing component: a window with two tabs, the chart (a flow-chart editor) and the
// events (an event editor), each with a host callback of its own. The document bytes are the
// container of robotaction/action_document.h.
//
// Rules:
// - User-interface thread only.
// - The component owns both editors and its window; the 3D view, the tree and the session are
//   the caller's.
// - IsModified compares the document bytes now with those last loaded, saved (handed to
//   SetData) or reset.
// - The editors are made anew for a Reset or a load only once they were reached since they were
//   made: by an event from outside the program (input or the window system; the user reaches them
//   through nothing else), a load, the chart handed out by GetFlowControl, or a change of the
//   document they hold. So Create, Reset and a load in one go, as an Open does, make them once.
// - The tree shows the motion templates (SetModeFlag) while the tab shown holds an open motion
//   box, and the flow templates again (ClearModeFlag) when it closes, the other tab is shown, the
//   tree is replaced or the component goes.
#pragma once

#include "common/flowchart.h"
#include "common/robot_action.h"
#include "robotaction/editor_factories.h"
#include "robotaction/robotaction_export.h"

#include <QByteArray>
#include <QPointer>

#include <functional>

#include <QTabWidget>

namespace qor
{

// The callback one editor reaches its host through: saved templates go to the tree (the bytes
// are freed here without one); the motion editor is active between its opening and closing, and
// each change of that is reported to the component.
class QOR_ROBOTACTION_EXPORT EditorHostCallback final : public IFlowChartHost
{
public:
    EditorHostCallback(ITreeNavigation* const* tree, std::function<void()> motionChanged)
        : m_tree(tree), m_motionChanged(std::move(motionChanged))
    {
    }

    void SaveCommandBox(char* data, int length, const char16_t* name) override;
    void SaveAction(char* data, int length, const char16_t* name, int layerType) override;
    void OnMotionViewOpened() override { setMotionActive(true); }
    void OnMotionViewClosed() override { setMotionActive(false); }
    BOOL IsMotionEditorActive() override { return m_motionActive ? TRUE : FALSE; }

private:
    void setMotionActive(bool active);

    ITreeNavigation* const* m_tree;
    std::function<void()> m_motionChanged;
    bool m_motionActive = false;
};

// Armed, it watches every event of the program until the first one from outside it (input, the
// window system), then disarms itself.
class QOR_ROBOTACTION_EXPORT OutsideEventWatch final : public QObject
{
public:
    ~OutsideEventWatch() override { disarm(); }
    void arm();
    void disarm();
    // Nothing came from outside since arm().
    bool armed() const { return m_armed; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_armed = false;
};

// Exported for the tests of its hosts, which look at its tabs and editors.
class QOR_ROBOTACTION_EXPORT RobotActionHost final : public IRobotAction
{
public:
    enum Tab { ChartTab = 0, EventsTab = 1 };

    explicit RobotActionHost(RobotActionEditors editors);

    bool Create(QWidget* parent) override;
    void Release() override;
    QWidget* GetWnd() override;
    void Set3dView(IQORRobot3dView* view) override;
    void SetTreeNavigation(ITreeNavigation* tree) override;
    void Reset() override;
    int IsModified() override;
    int IsPlaying() override;
    IQORFlowControl* GetFlowControl() override;
    void GetData(char** data, int* length) override;
    bool SetData(const char* data, int length) override;
    void SetRobotSession(CIQORSocketSession* session) override;
    bool SetDocumentParts(const char* chart, int chartLength, const char* events, int eventsLength) override;

    // For the window's tests: the editors and the tabs.
    IQORFlowControl* chartEditor() const { return m_chart; }
    IQOREventEditor* eventEditor() const { return m_events; }
    QTabWidget* tabs() const { return m_tabs; }
    EditorHostCallback& chartCallback() { return m_chartHost; }
    EditorHostCallback& eventsCallback() { return m_eventsHost; }
    ITreeNavigation* tree() const { return m_tree; }

private:
    ~RobotActionHost();
    void createEditors();
    void releaseEditors();
    // The tree shows the block-group templates while the tab shown has a motion box open, the
    // command boxes otherwise.
    void syncTreeMode();
    // The document the editors hold now; empty when the chart editor gives no bytes.
    QByteArray currentDocument();
    // Whether nothing reached the editors since they were made; now is currentDocument().
    bool editorsUntouched(const QByteArray& now) const;
    // Fresh editors, made anew unless they are untouched.
    void freshEditors(const QByteArray& now);
    // Loads checked parts; now (the document before) is put back when an editor refuses them.
    bool loadParts(const QByteArray& chart, const QByteArray& events, const QByteArray& now);

    RobotActionEditors m_factories;
    QPointer<QTabWidget> m_tabs;
    QMetaObject::Connection m_tabWatch;
    QWidget* m_chartPage = nullptr;
    QWidget* m_eventsPage = nullptr;
    IQORFlowControl* m_chart = nullptr;
    IQOREventEditor* m_events = nullptr;
    ITreeNavigation* m_tree = nullptr;
    IQORRobot3dView* m_view3d = nullptr;
    CIQORSocketSession* m_session = nullptr;
    // Whether m_tree was last switched to the block-group templates by this component.
    bool m_treeMotion = false;
    EditorHostCallback m_chartHost{&m_tree, [this] { syncTreeMode(); }};
    EditorHostCallback m_eventsHost{&m_tree, [this] { syncTreeMode(); }};
    QByteArray m_baseline;
    // Armed from the making of the editors until something reaches them (their document is
    // compared apart).
    OutsideEventWatch m_outside;
    QByteArray m_madeDocument; // the document of the editors as they were made
};

} // namespace qor
