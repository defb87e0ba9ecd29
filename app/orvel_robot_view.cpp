/*
 * Hosts one action component at a time and owns it through a raw pointer that ends with Release().
 * A recreation empties the working folders, swaps the component and starts a one-shot timer for
 * the late hand-over of the 3D view and tree. The frame can trigger the same hand-over directly,
 * so one component may receive both twice. A pointer taken from action() is dead after the next
 * recreation.
 */
#include "app/orvel_robot_view.h"

#include "app/frame_components.h"
#include "app/working_folders.h"
#include "platform/message.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QResizeEvent>

COrvelRobotView::COrvelRobotView(QWidget* parent, FrameComponents& components, ActionFactory factory)
    : QWidget(parent), m_components(components), m_factory(std::move(factory))
{
    setObjectName(QStringLiteral("view"));
    QDir().mkpath(musicFolder());
    qor::emptyFolder(musicFolder());
    qor::messageWindow(this)->on(WM_TIMER, [this](WPARAM id, LPARAM) {
        if (id == kHandOverTimer) onHandOverTimer();
        return LRESULT(0);
    });
}

COrvelRobotView::~COrvelRobotView()
{
    releaseAction();
}

void COrvelRobotView::releaseAction()
{
    // Stops a hand-over still pending for this component. The pointer is cleared below, so a
    // second call, such as the destructor's after an earlier release, releases nothing twice.
    qor::KillTimer(qor::windowHandle(this), kHandOverTimer);
    if (m_action) m_action->Release();
    m_action = nullptr;
}

QString COrvelRobotView::musicFolder()
{
    return qor::programPath(QStringLiteral("Music"));
}

QString COrvelRobotView::actionListFolder()
{
    return qor::programPath(QStringLiteral("Robot/ActionList"));
}

QString COrvelRobotView::installedAppsFile()
{
    return qor::programPath(QStringLiteral("actlib/InstalledApk.xml"));
}

void COrvelRobotView::RecreateRobotAction()
{
    qor::emptyFolder(musicFolder());
    qor::emptyFolder(actionListFolder());
    QFile::remove(installedAppsFile());

    releaseAction();
    IRobotAction* made = nullptr;
    // The old component is already gone here, so a failing factory leaves m_action null.
    if (!m_factory || !m_factory(&made) || !made) return;
    m_action = made;
    m_action->Create(this);
    m_action->SetRobotSession(m_components.ensureSession());
    // No layout manages the component's window: it gets its size here and afterwards from
    // resizeEvent().
    if (QWidget* w = m_action->GetWnd()) w->setGeometry(0, 0, width(), height());
    qor::SetTimer(qor::windowHandle(this), kHandOverTimer, kHandOverMs);
}

void COrvelRobotView::onHandOverTimer()
{
    // Killed on its first tick, so the hand-over runs once. If the 3D view does not exist yet,
    // frameComponentsMade() does the work later.
    qor::KillTimer(qor::windowHandle(this), kHandOverTimer);
    if (!m_action || !m_components.view3d()) return;
    m_action->Set3dView(m_components.view3d());
    if (m_components.tree()) m_action->SetTreeNavigation(m_components.tree());
}

void COrvelRobotView::frameComponentsMade()
{
    if (!m_action) return;
    if (m_components.view3d()) m_action->Set3dView(m_components.view3d());
    if (m_components.tree()) m_action->SetTreeNavigation(m_components.tree());
}

QByteArray COrvelRobotView::documentBytes()
{
    if (!m_action) return {};
    char* data = nullptr;
    int length = 0;
    m_action->GetData(&data, &length);
    QByteArray bytes = data && length > 0 ? QByteArray(data, length) : QByteArray();
    // The component's array is the caller's to free. QByteArray(data, length) made a deep copy,
    // and delete[] accepts null.
    delete[] data;
    return bytes;
}

void COrvelRobotView::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (m_action)
        if (QWidget* w = m_action->GetWnd()) w->setGeometry(0, 0, e->size().width(), e->size().height());
}
