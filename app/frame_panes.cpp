/*
 * Builds the docks from the pane table and fills each one lazily. create() connects every dock's
 * visibility signal to onShown(), which asks the components for a window while the dock has none,
 * and to openChanged(), from which the menu checks follow. m_docks, keyed by pane id, is what the
 * other methods look panes up in, so create() has to run before titles are set.
 */
#include "app/frame_panes.h"

#include "app/pane_layout.h"

#include <QDockWidget>
#include <QHBoxLayout>
#include <QMainWindow>

namespace
{
// The layout's version: a layout of another version is not applied.
constexpr int kLayoutVersion = 1;
} // namespace

FramePanes::FramePanes(QMainWindow* frame, FrameComponents& components)
    : QObject(frame), m_frame(frame), m_components(components)
{
}

void FramePanes::create(int screenWidth)
{
    const qor::PaneWidths widths = qor::paneWidths(screenWidth);
    QList<QDockWidget*> firsts;
    QList<int> sizes;
    for (const qor::PaneSpec& spec : qor::kPanes) {
        auto* dock = new QDockWidget(m_frame);
        // saveState() and restoreState() identify docks by object name, so it must be unique and
        // stay the same between runs.
        dock->setObjectName(QLatin1String(qor::paneObjectName(spec.id)));
        const Qt::DockWidgetArea area = spec.rightSide ? Qt::RightDockWidgetArea : Qt::LeftDockWidgetArea;
        // The pane named by below must come earlier in kPanes, as at() throws for an id not yet
        // stored. Such a pane shares the column of the one above, so only column-opening panes
        // enter the width lists.
        if (spec.below)
            m_frame->splitDockWidget(m_docks.at(spec.below), dock, Qt::Vertical);
        else {
            m_frame->addDockWidget(area, dock);
            firsts << dock;
            sizes << (spec.wide ? widths.wide : widths.narrow);
        }
        m_docks[spec.id] = dock;
        const int id = spec.id;
        connect(dock, &QDockWidget::visibilityChanged, this, [this, id](bool visible) {
            if (visible) onShown(id);
            emit openChanged();
        });
    }
    m_frame->resizeDocks(firsts, sizes, Qt::Horizontal);
}

QDockWidget* FramePanes::dock(int paneId) const
{
    auto it = m_docks.find(paneId);
    return it == m_docks.end() ? nullptr : it->second;
}

bool FramePanes::isOpen(int paneId) const
{
    const QDockWidget* d = dock(paneId);
    // isHidden() instead of a visibility test: a pane still counts as open while the frame around
    // it is hidden.
    return d && !d->isHidden();
}

bool FramePanes::toggle(UINT command)
{
    const qor::PaneSpec* spec = qor::paneOfCommand(command);
    QDockWidget* d = spec ? dock(spec->id) : nullptr;
    if (!d) return false;
    if (isOpen(spec->id)) {
        d->close();
    } else {
        d->show();
        d->raise();
        d->activateWindow();
        d->setFocus();
    }
    emit openChanged();
    return true;
}

void FramePanes::setTitles(const qor::TextLookup& text)
{
    for (const qor::PaneSpec& spec : qor::kPanes)
        dock(spec.id)->setWindowTitle(text(QLatin1String(spec.titleKey)));
}

void FramePanes::shutDown()
{
    // Docks also change visibility while the frame is torn down; cut off here, they can't ask for
    // new windows. The second disconnect silences openChanged() for its receivers.
    for (const auto& [id, dock] : m_docks)
        dock->disconnect(this);
    disconnect();
}

QByteArray FramePanes::saveLayout() const
{
    return m_frame->saveState(kLayoutVersion);
}

bool FramePanes::restoreLayout(const QByteArray& bytes)
{
    return m_frame->restoreState(bytes, kLayoutVersion);
}

void FramePanes::onShown(int paneId)
{
    QDockWidget* d = dock(paneId);
    if (!d || d->widget()) return;
    QWidget* window = m_components.paneWindow(paneId, m_frame);
    if (!window) return;
    // The motor panel is placed by its template and cannot shrink without cutting its controls
    // off; the 3D view scales to its pane.
    if (qor::paneSpec(paneId)->keepsSize) window->setMinimumSize(window->size());
    d->setWidget(window);
    // A widget put into a dock that is already visible stays hidden until shown explicitly.
    window->show();
    if (qor::paneSpec(paneId)->fixedFrame) {
        // Not closable, no caption, not floated.
        d->setFeatures(QDockWidget::NoDockWidgetFeatures);
        // An empty title bar of no height (a plain widget would report an invalid one).
        auto* noCaption = new QWidget(d);
        (new QHBoxLayout(noCaption))->setContentsMargins(0, 0, 0, 0);
        d->setTitleBarWidget(noCaption);
    }
}
