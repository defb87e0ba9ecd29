/*
 * Puts a chart editor and an event editor on two tabs and presents their contents as one action
 * document. Loading and resetting go through freshEditors, which rebuilds both editors unless they
 * are still as createEditors left them. Two snapshots steer this: m_madeDocument is what new
 * editors write, m_baseline is what counts as unmodified. The tree's mode follows the motion
 * editor of the tab shown. Create comes first, and Release ends the object itself.
 */
#include "robotaction/robot_action_host.h"

#include "common/event_editor.h"
#include "common/tree_navigation.h"
#include "robotaction/action_document.h"
#include "uibase/language.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cstring>

namespace qor
{

void EditorHostCallback::SaveCommandBox(char* data, int length, const char16_t* name)
{
    // The tree is looked up at each call. When there is none, the buffer is freed here, since
    // nobody else would take it.
    if (ITreeNavigation* tree = *m_tree)
        tree->SaveCommandBoxFile(data, length, name);
    else
        delete[] data;
}

void EditorHostCallback::SaveAction(char* data, int length, const char16_t* name, int layerType)
{
    if (ITreeNavigation* tree = *m_tree)
        tree->SaveActionFile(data, length, name, layerType);
    else
        delete[] data;
}

void EditorHostCallback::setMotionActive(bool active)
{
    // Repeated reports stop here. The flag is stored before the callback runs, so code called from
    // it already reads the new state.
    if (m_motionActive == active) return;
    m_motionActive = active;
    if (m_motionChanged) m_motionChanged();
}

namespace
{
QWidget* makePage(QTabWidget* tabs, const char* textName, const char* objectName)
{
    auto* page = new QWidget;
    page->setObjectName(QLatin1String(objectName));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    tabs->addTab(page, language_loadstringa(textName));
    return page;
}

QByteArray takeBuffer(char* data, int length)
{
    // Copies the bytes before the editor's buffer is freed. A null buffer or a length of zero or
    // less gives an empty array, which currentDocument takes as failure.
    QByteArray bytes = data && length > 0 ? QByteArray(data, length) : QByteArray();
    delete[] data;
    return bytes;
}
} // namespace

void OutsideEventWatch::arm()
{
    QCoreApplication* app = QCoreApplication::instance();
    // Without an event loop to watch the editors count as reached.
    if (!app || m_armed) return;
    // A filter on the application object sees the events of its objects, so the editors' child
    // widgets need no filters of their own.
    app->installEventFilter(this);
    m_armed = true;
}

void OutsideEventWatch::disarm()
{
    if (!m_armed) return;
    m_armed = false;
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool OutsideEventWatch::eventFilter(QObject*, QEvent* event)
{
    // Spontaneous events come from the window system, such as a key or mouse press; those the
    // program posts or sends itself leave the watch armed. The first one ends the watch, and
    // returning false lets the event go on to its receiver.
    if (event->spontaneous()) disarm();
    return false;
}

RobotActionHost::RobotActionHost(RobotActionEditors editors) : m_factories(std::move(editors)) {}

RobotActionHost::~RobotActionHost() = default;

bool RobotActionHost::Create(QWidget* parent)
{
    // A second call while the tabs exist changes nothing.
    if (m_tabs) return false;
    m_tabs = new QTabWidget(parent);
    m_tabs->setObjectName(QStringLiteral("robotAction"));
    m_tabs->setDocumentMode(true);
    m_chartPage = makePage(m_tabs, "IDS_STRING_ROBOTACTION_CHART", "chartPage");
    m_eventsPage = makePage(m_tabs, "IDS_STRING_ROBOTACTION_EVENTS", "eventsPage");
    createEditors();
    // Connected only after both pages are in, because adding the first page already changes the
    // current tab.
    m_tabWatch = QObject::connect(m_tabs, &QTabWidget::currentChanged, m_tabs, [this] { syncTreeMode(); });
    m_tabs->show();
    // Taken last, so that a newly made action counts as unmodified.
    m_baseline = currentDocument();
    return true;
}

void RobotActionHost::syncTreeMode()
{
    // Without tabs, or on any tab but the events tab, the chart's host decides.
    EditorHostCallback& shown = m_tabs && m_tabs->currentIndex() == EventsTab ? m_eventsHost : m_chartHost;
    const bool motion = m_tree && shown.IsMotionEditorActive();
    // m_treeMotion is the mode the tree was last told, so it hears of changes only.
    // SetTreeNavigation clears it before changing m_tree, which keeps ClearModeFlag from being
    // called on a null tree.
    if (motion == m_treeMotion) return;
    m_treeMotion = motion;
    if (motion)
        m_tree->SetModeFlag();
    else
        m_tree->ClearModeFlag();
}

void RobotActionHost::createEditors()
{
    if (!m_tabs) return;
    IQORFlowControl* chart = nullptr;
    // The pointer is tested as well as the result, so a factory that reports success without an
    // object leaves the tab empty.
    if (m_factories.flowControl && m_factories.flowControl(&chart) && chart) {
        if (chart->Create(m_chartPage, 0)) {
            chart->SetRobot3dView(m_view3d);
            chart->SetHost(&m_chartHost);
            chart->SetRobotSession(m_session);
            if (QWidget* w = chart->GetCWnd()) m_chartPage->layout()->addWidget(w);
            m_chart = chart;
        } else {
            // An editor that could not be created is given back at once, and m_chart stays null.
            // The event editor below is handled the same way and does not depend on the chart's
            // success.
            chart->Release();
        }
    }
    IQOREventEditor* events = nullptr;
    if (m_factories.eventEditor && m_factories.eventEditor(&events) && events) {
        if (events->Create(m_eventsPage)) {
            events->SetRobot3dView(m_view3d);
            events->SetHost(&m_eventsHost);
            events->SetRobotSession(m_session);
            if (QWidget* w = events->GetCWnd()) {
                m_eventsPage->layout()->addWidget(w);
                w->show();
            }
            m_events = events;
        } else {
            events->Release();
        }
    }
    // Both lines belong at the end: the snapshot must hold what the finished editors write, and
    // the watch must start from that state for editorsUntouched to be right.
    m_madeDocument = currentDocument();
    m_outside.arm();
}

bool RobotActionHost::editorsUntouched(const QByteArray& now) const
{
    // Each half covers what the other misses: outside input may change an editor without changing
    // its bytes, and a call from the program may change the bytes without any outside input.
    return m_outside.armed() && now == m_madeDocument;
}

void RobotActionHost::freshEditors(const QByteArray& now)
{
    if (editorsUntouched(now)) return;
    releaseEditors();
    createEditors();
}

void RobotActionHost::releaseEditors()
{
    // A new editor starts with the motion editor closed.
    m_chartHost.OnMotionViewClosed();
    m_eventsHost.OnMotionViewClosed();
    if (m_chart) m_chart->Release();
    // Cleared at once, so a second call, or a createEditors that fails afterwards, leaves no
    // pointer to a released editor.
    m_chart = nullptr;
    if (m_events) m_events->Release();
    m_events = nullptr;
}

void RobotActionHost::Release()
{
    // The order matters: the event filter goes before the object that holds it, the editors before
    // the pages their windows stand in, and the object itself last. Nothing may touch a member
    // after that.
    m_outside.disarm();
    releaseEditors();
    // Removing the tabs on the way out is no change of the tab shown.
    QObject::disconnect(m_tabWatch);
    delete m_tabs.data();
    delete this;
}

QWidget* RobotActionHost::GetWnd()
{
    return m_tabs.data();
}

void RobotActionHost::Set3dView(IQORRobot3dView* view)
{
    m_view3d = view;
    if (m_chart) m_chart->SetRobot3dView(view);
    if (m_events) m_events->SetRobot3dView(view);
}

void RobotActionHost::SetTreeNavigation(ITreeNavigation* tree)
{
    // The tree left shows the flow templates again.
    if (tree != m_tree && m_tree && m_treeMotion) m_tree->ClearModeFlag();
    // The new tree has been told nothing yet. With the flag cleared, syncTreeMode calls
    // SetModeFlag on it if the motion editor is open; a stale true would make it return early.
    if (tree != m_tree) m_treeMotion = false;
    m_tree = tree;
    syncTreeMode();
}

void RobotActionHost::SetRobotSession(CIQORSocketSession* session)
{
    m_session = session;
    if (m_chart) m_chart->SetRobotSession(session);
    if (m_events) m_events->SetRobotSession(session);
}

void RobotActionHost::Reset()
{
    // Fresh editors: a new chart, and an event editor without handlers.
    freshEditors(currentDocument());
    // Untouched or just made, the editors hold the document they were made with.
    m_baseline = m_madeDocument;
}

int RobotActionHost::IsModified()
{
    // Compares whole documents, so an edit that is taken back counts as unmodified again. Each
    // call has both editors write their data.
    return currentDocument() != m_baseline ? 1 : 0;
}

int RobotActionHost::IsPlaying()
{
    if (m_chart && m_chart->IsPlaying()) return 1;
    // The event editor has a flow chart of its own, which can play while the main one is idle.
    IQORFlowControl* handlerChart = m_events ? m_events->GetFlowControl() : nullptr;
    return handlerChart && handlerChart->IsPlaying() ? 1 : 0;
}

IQORFlowControl* RobotActionHost::GetFlowControl()
{
    // Its taker may change it.
    m_outside.disarm();
    if (m_tabs && m_tabs->currentIndex() == EventsTab) return m_events ? m_events->GetFlowControl() : nullptr;
    return m_chart;
}

QByteArray RobotActionHost::currentDocument()
{
    // An empty result means that there is no document: no chart editor, an editor that gave no
    // bytes, or a total too large for write. A missing event editor is no failure; the image
    // without handlers takes its place.
    if (!m_chart) return {};
    char* data = nullptr;
    int length = 0;
    m_chart->GetData(&data, &length);
    const QByteArray chart = takeBuffer(data, length);
    if (chart.isEmpty()) return {};
    QByteArray events = actiondoc::emptyEventsImage();
    if (m_events) {
        data = nullptr;
        length = 0;
        m_events->GetData(&data, &length);
        events = takeBuffer(data, length);
        if (events.isEmpty()) return {};
    }
    return actiondoc::write(chart, events);
}

void RobotActionHost::GetData(char** data, int* length)
{
    const QByteArray doc = currentDocument();
    if (doc.isEmpty()) {
        if (data) *data = nullptr;
        if (length) *length = 0;
        return;
    }
    // Allocated with new[], so whoever takes the buffer frees it with delete[]. A caller that
    // passes no data pointer still learns the length.
    char* out = new char[size_t(doc.size())];
    std::memcpy(out, doc.constData(), size_t(doc.size()));
    if (data)
        *data = out;
    else
        delete[] out;
    if (length) *length = int(doc.size());
}

bool RobotActionHost::loadParts(const QByteArray& chart, const QByteArray& events, const QByteArray& now)
{
    const int tab = m_tabs ? m_tabs->currentIndex() : 0;
    // "now" has to be the document from before this call: it decides whether the editors can be
    // kept, and it is what a refused load is restored from.
    freshEditors(now);
    // From here on the editors hold loaded content, so the next load or reset must rebuild them.
    m_outside.disarm();
    const bool loaded = m_chart && m_chart->SetData(chart.constData(), int(chart.size()));
    if (loaded) {
        if (m_events) m_events->SetData(events.constData(), int(events.size()));
        // Read back from the editors instead of keeping the given bytes: if an editor writes the
        // same content differently, IsModified would otherwise report a change right after
        // loading.
        m_baseline = currentDocument();
    } else {
        // The editor refused what the check let through: put the action back as it was.
        releaseEditors();
        createEditors();
        actiondoc::Parts before;
        // If the old document equals that of new editors, createEditors has already restored it.
        // An empty one fails in split and nothing is loaded. m_baseline is left alone, so earlier
        // unsaved changes still count as modified.
        if (now != m_madeDocument &&
            actiondoc::split(now.constData(), now.size(), &before) == actiondoc::ReadError::None) {
            m_outside.disarm();
            if (m_chart) m_chart->SetData(before.chart.constData(), int(before.chart.size()));
            if (m_events) m_events->SetData(before.events.constData(), int(before.events.size()));
        }
    }
    if (m_tabs) m_tabs->setCurrentIndex(tab);
    return loaded;
}

bool RobotActionHost::SetData(const char* data, int length)
{
    if (!m_chart || length < 0) return false;
    const QByteArray now = currentDocument();
    // The document as it stands (a save handing back what it wrote): nothing to check or load.
    if (!now.isEmpty() && now == QByteArray::fromRawData(data, length)) {
        m_baseline = now;
        return true;
    }
    actiondoc::Parts parts;
    // Checked before any editor is touched, so a refused document leaves the current action in
    // place.
    if (actiondoc::check(data, length, &parts) != actiondoc::ReadError::None) return false;
    return loadParts(parts.chart, parts.events, now);
}

bool RobotActionHost::SetDocumentParts(const char* chart, int chartLength, const char* events,
                                       int eventsLength)
{
    if (!m_chart || chartLength < 0 || eventsLength < 0) return false;
    // The arrays are views of the caller's buffers, not copies, so both buffers must stay valid
    // until the call returns. The result is the chart editor's answer.
    return loadParts(QByteArray::fromRawData(chart, chartLength),
                     QByteArray::fromRawData(events, eventsLength), currentDocument());
}

} // namespace qor
