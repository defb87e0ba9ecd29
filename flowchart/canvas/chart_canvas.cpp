/*
 * Keeps graphics items in step with a ChartModel and turns gestures on them into model operations.
 * Model signals add, move and delete the items held per page in m_pages, while dragging, wheeling
 * and selecting call the model, whose signals then bring the change back to the view. m_syncing
 * breaks the loop between the two selections, and m_shownPage names the page whose scene the view
 * holds. An embedded window must leave its proxy before the node item or scene is deleted, since a
 * QGraphicsProxyWidget deletes the widget it still holds. The terminals are pinned again after a
 * scroll, zoom or resize.
 */
#include "flowchart/canvas/chart_canvas.h"

#include "flowchart/canvas/chart_geometry.h"
#include "flowchart/canvas/chart_items.h"
#include "uibase/resources.h"

#include <QChildEvent>
#include <QContextMenuEvent>
#include <QDialog>
#include <QGraphicsPathItem>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <utility>

namespace qor::flow
{

ChartCanvas::ChartCanvas(ChartModel* model, QWidget* parent) : QGraphicsView(parent), m_model(model)
{
    qor::SetDlgCtrlID(this, kControlId);
    qor::SetDlgCtrlID(viewport(), kControlId);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setDragMode(RubberBandDrag);
    setRubberBandSelectionMode(Qt::ContainsItemShape);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The terminal bars hang on the visible area, so a scroll repaints it all.
    setViewportUpdateMode(FullViewportUpdate);
    setBackgroundBrush(look::background());
    setRenderHint(QPainter::Antialiasing, false);
    m_model->setWindowParent(this);

    connect(m_model, &ChartModel::chartReset, this, &ChartCanvas::rebuild);
    connect(m_model, &ChartModel::pageAdded, this, &ChartCanvas::buildPage);
    connect(m_model, &ChartModel::pageAboutToBeRemoved, this, &ChartCanvas::removePage);
    connect(m_model, &ChartModel::activePageChanged, this, &ChartCanvas::showPage);
    connect(m_model, &ChartModel::nodeAdded, this, &ChartCanvas::addNode);
    connect(m_model, &ChartModel::nodeAboutToBeRemoved, this, &ChartCanvas::removeNode);
    // changes is a bit mask, so one signal can run several of these steps. New points move the
    // ends of the node's connections, hence the reroute. For a new location only the item and the
    // scene size are handled here; connections follow a moved item through nodeItemMoved.
    connect(m_model, &ChartModel::nodeChanged, this, [this](int pageId, int nodeId, int changes) {
        ChartNodeItem* item = nodeItem(pageId, nodeId);
        if (!item) return;
        if (changes & (ChartModel::CaptionChanged | ChartModel::PointsChanged)) {
            item->setToolTip(item->node()->tooltip());
            item->relayout();
        }
        if (changes & ChartModel::LocationChanged) item->setPos(item->node()->location());
        if (changes & ChartModel::PointsChanged) updateConnectionsOf(pageId, nodeId);
        if (changes & ChartModel::LocationChanged) updateSceneRect(pageId);
    });
    connect(m_model, &ChartModel::nodeOrderChanged, this, &ChartCanvas::updateNodeOrder);
    connect(m_model, &ChartModel::connectionAdded, this, &ChartCanvas::addConnection);
    connect(m_model, &ChartModel::connectionRemoved, this, &ChartCanvas::removeConnection);
    connect(m_model, &ChartModel::selectionChanged, this, &ChartCanvas::applySelection);
    // A zoom of a page that is not shown needs no work now, because showPage applies the page's
    // stored zoom when its turn comes.
    connect(m_model, &ChartModel::zoomChanged, this, [this](int pageId, int) {
        if (pageId != m_shownPage) return;
        applyZoom();
        emit notified(kNotifyZoomChanged);
        emit notified(kNotifyGraphChanged);
    });
    // The signals report only later changes, so pages already in the model are picked up here.
    rebuild();
}

ChartCanvas::~ChartCanvas()
{
    // The embedded windows belong to the model's blocks; hand them back before the scenes go.
    clearPages();
}

ChartCanvas::PageItems* ChartCanvas::items(int pageId)
{
    // find rather than operator[], which would create an empty entry for an unknown page and make
    // buildPageItems take it as built.
    auto it = m_pages.find(pageId);
    return it == m_pages.end() ? nullptr : &it->second;
}

const ChartCanvas::PageItems* ChartCanvas::items(int pageId) const
{
    auto it = m_pages.find(pageId);
    return it == m_pages.end() ? nullptr : &it->second;
}

ChartNodeItem* ChartCanvas::nodeItem(int pageId, int nodeId) const
{
    const PageItems* p = items(pageId);
    if (!p) return nullptr;
    auto it = p->nodes.find(nodeId);
    return it == p->nodes.end() ? nullptr : it->second;
}

QGraphicsScene* ChartCanvas::pageScene(int pageId) const
{
    const PageItems* p = items(pageId);
    return p ? p->scene : nullptr;
}

QRectF ChartCanvas::nodeRect(int nodeId) const
{
    // Looks on the model's active page, not m_shownPage.
    ChartNodeItem* item = nodeItem(m_model->activePageId(), nodeId);
    return item ? item->mapRectToScene(item->bodyRect()) : QRectF();
}

QPointF ChartCanvas::pointCentre(int nodeId, int pointId) const
{
    ChartNodeItem* item = nodeItem(m_model->activePageId(), nodeId);
    return item && item->pointItem(pointId) ? item->mapToScene(item->pointCentre(pointId)) : QPointF();
}

QGraphicsProxyWidget* ChartCanvas::windowProxy(int nodeId) const
{
    ChartNodeItem* item = nodeItem(m_model->activePageId(), nodeId);
    return item ? item->proxy : nullptr;
}

qreal ChartCanvas::scale() const
{
    // applyZoom sets the same factor on both axes without rotation, so m11 alone is the zoom: 1.5
    // at 150 percent.
    return transform().m11();
}

void ChartCanvas::clearPages()
{
    // The view drops its scene first, then windows leave their proxies, then the scenes go.
    // Deleting a scene deletes its items, so the raw pointers in PageItems need no delete of their
    // own but are dead until m_pages is cleared.
    setScene(nullptr);
    m_shownPage = -1;
    for (auto& [id, page] : m_pages) {
        for (auto& [nodeId, item] : page.nodes)
            releaseWindow(item);
        // Deleting selected items reports a selection change; the model is not told of it.
        page.scene->disconnect(this);
        delete page.scene;
    }
    m_pages.clear();
}

void ChartCanvas::rebuild()
{
    clearPages();
    for (const auto& page : m_model->pages())
        buildPageItems(page.get());
    showPage(m_model->activePageId());
}

void ChartCanvas::buildPage(int pageId)
{
    buildPageItems(m_model->findPage(pageId));
}

void ChartCanvas::buildPageItems(const ChartPage* page)
{
    // A page that already has a scene is left alone, so a repeated signal cannot build its items
    // twice.
    if (!page || items(page->id())) return;
    const int pageId = page->id();
    PageItems& p = m_pages[pageId];
    p.scene = new QGraphicsScene(this);
    p.scene->setItemIndexMethod(QGraphicsScene::BspTreeIndex);
    connect(p.scene, &QGraphicsScene::selectionChanged, this, [this, pageId] { takeSelection(pageId); });
    for (const auto& n : page->nodes())
        placeNode(p, pageId, n.get());
    // One drawing-order and one scene-size pass for the whole page, not one per node.
    orderNodes(*page, p);
    // Connections come after the nodes because routing looks up the items at both ends.
    for (const auto& c : page->connections())
        addConnection(pageId, c);
    updateSceneRect(pageId);
}

void ChartCanvas::removePage(int pageId)
{
    PageItems* p = items(pageId);
    if (!p) return;
    // Only the shown page's scene is taken from the view. With m_shownPage at -1, zooming and
    // pinning find no page and do nothing until showPage runs.
    if (m_shownPage == pageId) {
        setScene(nullptr);
        m_shownPage = -1;
    }
    for (auto& [nodeId, item] : p->nodes)
        releaseWindow(item);
    p->scene->disconnect(this);
    delete p->scene;
    m_pages.erase(pageId);
}

// Drawing order and scene size are left to the caller: addNode updates them after its one node,
// buildPageItems after the whole page.
bool ChartCanvas::placeNode(PageItems& p, int pageId, const ChartNode* node)
{
    if (!node || p.nodes.count(node->id())) return false;
    auto* item = new ChartNodeItem(this, pageId, node);
    p.nodes[node->id()] = item;
    p.scene->addItem(item);
    embedWindow(item);
    return true;
}

void ChartCanvas::addNode(int pageId, int nodeId)
{
    PageItems* p = items(pageId);
    const ChartPage* page = m_model->findPage(pageId);
    if (!p || !page || !placeNode(*p, pageId, page->findNode(nodeId))) return;
    updateNodeOrder(pageId);
    updateSceneRect(pageId);
}

void ChartCanvas::removeNode(int pageId, int nodeId)
{
    PageItems* p = items(pageId);
    if (!p) return;
    auto it = p->nodes.find(nodeId);
    if (it == p->nodes.end()) return;
    ChartNodeItem* item = it->second;
    // Out of the map first, so lookups by id no longer find an item about to be deleted. The
    // window is released before the delete, which would otherwise take it along with the proxy.
    p->nodes.erase(it);
    releaseWindow(item);
    // The model is removing the node: the selection it keeps is already right.
    const bool syncing = std::exchange(m_syncing, true);
    // Connections of the node go with it (the model drops them too).
    auto& cs = p->connections;
    // erase returns the next element, so c advances by itself only past connections that stay; two
    // neighbouring matches are both removed.
    for (auto c = cs.begin(); c != cs.end();) {
        if ((*c)->connection().touches(nodeId)) {
            delete *c;
            c = cs.erase(c);
        } else {
            ++c;
        }
    }
    delete item;
    // Puts back the earlier value instead of false, so a removal that arrives inside another
    // guarded update does not lift that guard.
    m_syncing = syncing;
    updateSceneRect(pageId);
}

void ChartCanvas::embedWindow(ChartNodeItem* item)
{
    QWidget* window = item->node()->window();
    if (!window) return;
    // The dialogs the window opens stay ordinary top-level dialogs over the chart.
    window->installEventFilter(this);
    // A proxy accepts a window only once it has no ordinary parent. setParent also hides the
    // widget, which is why show follows after embedding.
    window->setParent(nullptr);
    item->proxy = new QGraphicsProxyWidget(item);
    item->proxy->setWidget(window);
    window->show();
    // The proxy exists only from here on, so the node is laid out again to take it into account.
    item->relayout();
}

void ChartCanvas::releaseWindow(ChartNodeItem* item)
{
    if (!item->proxy) return;
    QWidget* window = item->proxy->widget();
    if (window) {
        window->removeEventFilter(this);
        // Taking the widget out first keeps it alive when the proxy is deleted. It then becomes a
        // hidden child of the canvas rather than a loose top-level window.
        item->proxy->setWidget(nullptr);
        window->hide();
        window->setParent(this);
    }
    delete item->proxy;
    // A null proxy makes a second release return at once.
    item->proxy = nullptr;
}

// Watches the children of embedded windows. Without the bypass flag Qt would embed a dialog opened
// by such a window in the scene, scaled with the zoom. The flag is checked on both events because
// a child may become a window only after it was added. The event is passed on in either case.
bool ChartCanvas::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::ChildAdded || e->type() == QEvent::ChildPolished) {
        QObject* child = static_cast<QChildEvent*>(e)->child();
        if (child->isWidgetType()) {
            auto* w = static_cast<QWidget*>(child);
            if (w->isWindow() && !(w->windowFlags() & Qt::BypassGraphicsProxyWidget))
                w->overrideWindowFlags(w->windowFlags() | Qt::BypassGraphicsProxyWidget);
            if (e->type() == QEvent::ChildPolished && w->isWindow() && !w->isVisible()) {
                // Centred over the chart's window rather than the hidden embedded one.
                const QRect over = window()->frameGeometry();
                // Before its first show a dialog may be smaller than it wants to be, so the larger
                // of the two sizes counts. With a size of 100x30 and a hint of 300x200 over a
                // centre of (500, 400), it goes to (350, 300).
                QSize size = w->size().expandedTo(w->sizeHint());
                w->move(over.center() - QPoint(size.width() / 2, size.height() / 2));
            }
        }
    }
    return QGraphicsView::eventFilter(watched, e);
}

void ChartCanvas::addConnection(int pageId, const ChartConnection& c)
{
    PageItems* p = items(pageId);
    if (!p) return;
    auto* item = new ChartConnectionItem(c);
    p->connections.push_back(item);
    p->scene->addItem(item);
    item->route(nodeItem(pageId, c.outNode), nodeItem(pageId, c.inNode));
}

void ChartCanvas::removeConnection(int pageId, const ChartConnection& c)
{
    PageItems* p = items(pageId);
    if (!p) return;
    auto& cs = p->connections;
    auto it =
        std::find_if(cs.begin(), cs.end(), [&](ChartConnectionItem* i) { return i->connection() == c; });
    if (it == cs.end()) return;
    const bool syncing = std::exchange(m_syncing, true);
    delete *it;
    cs.erase(it);
    m_syncing = syncing;
}

void ChartCanvas::setPageWindowsVisible(int pageId, bool visible)
{
    PageItems* p = items(pageId);
    if (!p) return;
    for (auto& [id, item] : p->nodes)
        if (item->proxy) item->proxy->setVisible(visible);
}

void ChartCanvas::nodeItemMoved(int pageId, int nodeId)
{
    updateConnectionsOf(pageId, nodeId);
}

void ChartCanvas::updateConnectionsOf(int pageId, int nodeId)
{
    // A connection is rerouted when either of its ends is on the node, and both ends are looked up
    // afresh.
    PageItems* p = items(pageId);
    if (!p) return;
    for (ChartConnectionItem* c : p->connections)
        if (c->connection().touches(nodeId))
            c->route(nodeItem(pageId, c->connection().outNode), nodeItem(pageId, c->connection().inNode));
}

void ChartCanvas::updateNodeOrder(int pageId)
{
    const ChartPage* page = m_model->findPage(pageId);
    PageItems* p = items(pageId);
    if (page && p) orderNodes(*page, *p);
}

void ChartCanvas::orderNodes(const ChartPage& page, PageItems& p)
{
    // Nodes later in the page's order lie on top: three nodes get 1, 2 and 3.
    qreal z = 1;
    for (const auto& n : page.nodes()) {
        auto it = p.nodes.find(n->id());
        if (it != p.nodes.end()) it->second->setZValue(z++);
    }
}

void ChartCanvas::updateSceneRect(int pageId)
{
    PageItems* p = items(pageId);
    if (!p) return;
    // The boxes with a margin; the pinned terminals follow the view and stay out of it.
    QRectF r(0, 0, 1, 1);
    // The start rectangle keeps the origin inside even for a page without boxes. A box at (200,
    // 50) of 120x80 gives (0, 0) to (320, 130), and with the margins a scene from (-100, -100) to
    // (620, 330).
    for (const auto& [id, item] : p->nodes)
        if (!item->node()->isTerminal()) r |= item->mapRectToScene(item->bodyRect());
    p->scene->setSceneRect(r.adjusted(-100, -100, 300, 200));
    // A new scene rectangle can shift what the viewport shows, so the terminals are placed again.
    if (pageId == m_shownPage) pinTerminals();
}

void ChartCanvas::showPage(int pageId)
{
    PageItems* p = items(pageId);
    if (!p) return;
    // Set before applyZoom, which reads the zoom of m_shownPage. An unknown id returns above and
    // leaves the present page in view.
    m_shownPage = pageId;
    setScene(p->scene);
    applyZoom();
}

void ChartCanvas::applyZoom()
{
    const ChartPage* page = m_model->findPage(m_shownPage);
    if (!page) return;
    const qreal s = page->zoomPercent() / 100.0;
    // Replaces the transform instead of multiplying it, so repeated calls do not add up.
    setTransform(QTransform::fromScale(s, s));
    pinTerminals();
    viewport()->update();
}

// Item positions are in scene coordinates, so a fixed place in the viewport has to be recomputed
// whenever the mapping changes. Call it after the transform or scroll position is set, not before.
void ChartCanvas::pinTerminals()
{
    const ChartPage* page = m_model->findPage(m_shownPage);
    if (!page || !scene()) return;
    const qreal s = scale();
    if (ChartNodeItem* entry = nodeItem(m_shownPage, records::kEntryTerminalId)) {
        entry->setPos(mapToScene(QPoint(0, 4)));
    }
    if (ChartNodeItem* exit = nodeItem(m_shownPage, records::kExitTerminalId)) {
        // The item's width is in scene units and is scaled to pixels first: 60 wide at 150 percent
        // is 90, which puts it at x 710 in a viewport of 800.
        const int x = viewport()->width() - qRound(exit->width() * s);
        exit->setPos(mapToScene(QPoint(x, 4)));
    }
}

void ChartCanvas::applySelection(int pageId)
{
    PageItems* p = items(pageId);
    const ChartPage* page = m_model->findPage(pageId);
    if (!p || !page || m_syncing) return;
    // Each setSelected may make the scene report a change. Without the guard takeSelection would
    // write the half-applied selection back to the model.
    m_syncing = true;
    for (const auto& [id, item] : p->nodes)
        item->setSelected(page->isSelected(ChartElement::node(id)));
    for (ChartConnectionItem* c : p->connections)
        c->setSelected(page->isSelected(ChartElement::link(c->connection())));
    m_syncing = false;
}

void ChartCanvas::takeSelection(int pageId)
{
    PageItems* p = items(pageId);
    if (!p || m_syncing) return;
    std::vector<ChartElement> elements;
    for (const auto& [id, item] : p->nodes)
        if (item->isSelected()) elements.push_back(ChartElement::node(id));
    for (ChartConnectionItem* c : p->connections)
        if (c->isSelected()) elements.push_back(ChartElement::link(c->connection()));
    // The model answers setSelection with selectionChanged; the guard stops applySelection from
    // setting the items again while they are the source.
    m_syncing = true;
    m_model->setSelection(pageId, elements);
    m_syncing = false;
}

void ChartCanvas::wheelEvent(QWheelEvent* e)
{
    const int delta = e->angleDelta().y();
    if (delta == 0 || !m_model->findPage(m_shownPage)) return;
    // The view is not scaled here: the model changes the page's zoom and zoomChanged leads to
    // applyZoom.
    m_model->wheelZoom(m_shownPage, delta);
    e->accept();
}

void ChartCanvas::resizeEvent(QResizeEvent* e)
{
    QGraphicsView::resizeEvent(e);
    pinTerminals();
}

void ChartCanvas::showEvent(QShowEvent* e)
{
    // QGraphicsView centres a page read while the canvas was hidden (a document opened before the
    // window shows, a tab not shown yet) on the middle of its scene; the page stays where it was
    // scrolled to, as one read while shown does.
    const int x = horizontalScrollBar()->value();
    const int y = verticalScrollBar()->value();
    QGraphicsView::showEvent(e);
    horizontalScrollBar()->setValue(x);
    verticalScrollBar()->setValue(y);
}

void ChartCanvas::scrollContentsBy(int dx, int dy)
{
    // The base class scrolls first, so pinTerminals maps through the new position.
    QGraphicsView::scrollContentsBy(dx, dy);
    pinTerminals();
}

void ChartCanvas::drawForeground(QPainter* painter, const QRectF&)
{
    ChartNodeItem* entry = nodeItem(m_shownPage, records::kEntryTerminalId);
    ChartNodeItem* exit = nodeItem(m_shownPage, records::kExitTerminalId);
    if (!entry || !exit) return;
    // In viewport pixels: the bars are 2 pixels wide at every zoom.
    painter->save();
    painter->resetTransform();
    const QRectF visible(viewport()->rect());
    const qreal s = scale();
    // Widths are rounded to pixels just as pinTerminals does it, so the bars line up with the
    // terminals.
    const auto [left, right] = terminalBarX(visible, qRound(entry->width() * s), qRound(exit->width() * s));
    const QColor bar(GetRValue(kTerminalBarColour), GetGValue(kTerminalBarColour),
                     GetBValue(kTerminalBarColour));
    painter->fillRect(QRectF(left, visible.top(), kTerminalBarWidth, visible.height()), bar);
    painter->fillRect(QRectF(right, visible.top(), kTerminalBarWidth, visible.height()), bar);
    painter->restore();
}

void ChartCanvas::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && scene()) {
        // Qualified because items(int) hides the base class overloads. The list runs from the
        // topmost item down, and other items are skipped, so a point below one is still found. An
        // input point ends the search and the press becomes an ordinary one.
        for (QGraphicsItem* it : QGraphicsView::items(e->pos())) {
            if (it->type() != ChartPointItem::Type) continue;
            auto* point = static_cast<ChartPointItem*>(it);
            if (point->pointType() == kPointIn) break;
            // Ids are kept rather than the point item, and a non-null m_dragPath is what marks a
            // drag in progress. The path stays empty until the first move, and its z lies far
            // above the node order.
            m_dragNode = point->nodeId();
            m_dragPoint = point->pointId();
            m_dragPath = scene()->addPath(QPainterPath(), QPen(look::connection(), 1.5, Qt::DashLine));
            m_dragPath->setZValue(1e6);
            e->accept();
            return;
        }
    }
    QGraphicsView::mousePressEvent(e);
}

void ChartCanvas::mouseMoveEvent(QMouseEvent* e)
{
    if (m_dragPath) {
        // The start is looked up at each move, so the line stays on its point if the view scrolls
        // meanwhile.
        const QPointF start = pointCentre(m_dragNode, m_dragPoint);
        m_dragPath->setPath(connectionPath(start, mapToScene(e->pos())));
        e->accept();
        return;
    }
    QGraphicsView::mouseMoveEvent(e);
}

void ChartCanvas::mouseReleaseEvent(QMouseEvent* e)
{
    if (m_dragPath) {
        delete m_dragPath;
        m_dragPath = nullptr;
        for (QGraphicsItem* it : QGraphicsView::items(e->pos())) {
            if (it->type() != ChartPointItem::Type) continue;
            auto* point = static_cast<ChartPointItem*>(it);
            // Unlike the press, an unsuitable point does not end the search: one beneath it may
            // still be a target. Released over no such point, the drag ends without a connection.
            if (point->pointType() == kPointOut || point->nodeId() == m_dragNode) continue;
            m_model->connectPoints(m_shownPage, {m_dragNode, m_dragPoint, point->nodeId(), point->pointId()});
            emit notified(kNotifyConnectionMade);
            break;
        }
        m_dragNode = m_dragPoint = 0;
        e->accept();
        return;
    }
    QGraphicsView::mouseReleaseEvent(e);
    // Dragged nodes take their new places in the model.
    if (PageItems* p = items(m_shownPage)) {
        // Moves are collected first because moveNode signals back into the canvas, which should
        // not happen while the node map is being walked. Positions are rounded, so (10.6, 20.2)
        // counts as (11, 20), and a click without a drag moves nothing. Terminals are left out
        // since their place follows the view.
        std::vector<std::pair<int, QPoint>> moved;
        for (const auto& [id, item] : p->nodes) {
            if (item->node()->isTerminal()) continue;
            const QPoint at = item->pos().toPoint();
            if (at != item->node()->location()) moved.push_back({id, at});
        }
        for (const auto& [id, at] : moved)
            m_model->moveNode(m_shownPage, id, at);
    }
}

void ChartCanvas::mouseDoubleClickEvent(QMouseEvent* e)
{
    QGraphicsItem* hit = itemAt(e->pos());
    // Double clicks on an embedded window are the window's.
    if (hit && hit->isWidget()) {
        QGraphicsView::mouseDoubleClickEvent(e);
        return;
    }
    // The hit is often a child of the node, such as a point, so the parents are climbed until a
    // node item turns up.
    for (QGraphicsItem* it = hit; it; it = it->parentItem()) {
        if (it->type() == ChartNodeItem::Type) {
            emit nodeDoubleClicked(static_cast<ChartNodeItem*>(it)->nodeId());
            return;
        }
    }
    QGraphicsView::mouseDoubleClickEvent(e);
}

void ChartCanvas::contextMenuEvent(QContextMenuEvent* e)
{
    int nodeId = 0;
    // An embedded window's proxy is a child of its node, so a right click on it also gives that
    // node's id.
    for (QGraphicsItem* it = itemAt(e->pos()); it; it = it->parentItem()) {
        if (it->type() == ChartNodeItem::Type) {
            nodeId = static_cast<ChartNodeItem*>(it)->nodeId();
            break;
        }
    }
    emit rightClicked(nodeId, e->globalPos());
    e->accept();
}

} // namespace qor::flow
