// The chart canvas: the flow graph of a ChartModel drawn on QGraphicsView, one scene per page.
// Nodes with their connection points, connections as curves, the terminal bars at the edges of
// the visible area; click, Ctrl+click and rubber-band selection, dragging nodes, dragging from an
// output point to an input point to connect, wheel zoom, and the logic and voice windows embedded
// in their nodes (scaled with the zoom).
//
// Rules: user-interface thread only. The model must outlive the canvas; the canvas edits it only
// through its operations and follows its signals. The view and its viewport carry control id 100.
#pragma once

#include "flowchart/chartmodel/chart_model.h"

#include <QGraphicsView>
#include <QPointer>

#include <map>

class QGraphicsPathItem;
class QGraphicsProxyWidget;

namespace qor::flow
{

class ChartNodeItem;
class ChartConnectionItem;

class ChartCanvas : public QGraphicsView
{
    Q_OBJECT

public:
    static constexpr int kControlId = 100;
    // Notification codes sent after a zoom (-65, -67) and after the user made a connection (-68).
    static constexpr int kNotifyZoomChanged = -65;
    static constexpr int kNotifyGraphChanged = -67;
    static constexpr int kNotifyConnectionMade = -68;
    // Point captions are drawn from this zoom up.
    static constexpr int kCaptionZoomPercent = 70;

    explicit ChartCanvas(ChartModel* model, QWidget* parent = nullptr);
    ~ChartCanvas() override;

    ChartModel* model() const { return m_model; }
    QGraphicsScene* pageScene(int pageId) const;
    // On the active page: a node's rectangle and a point's marker centre in scene coordinates
    // (empty / null point when missing), and the proxy of its embedded window.
    QRectF nodeRect(int nodeId) const;
    QPointF pointCentre(int nodeId, int pointId) const;
    QGraphicsProxyWidget* windowProxy(int nodeId) const;

    // Entry terminal at client (0, 4), exit terminal at (client width - its width, 4).
    void pinTerminals();
    // Shows or hides the embedded windows of a page's nodes.
    void setPageWindowsVisible(int pageId, bool visible);
    // A node item moved (dragged or pinned): its connections follow.
    void nodeItemMoved(int pageId, int nodeId);

signals:
    void notified(int code);
    void nodeDoubleClicked(int nodeId);
    // nodeId 0 for the empty page.
    void rightClicked(int nodeId, QPoint globalPos);

protected:
    void wheelEvent(QWheelEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    void drawForeground(QPainter* painter, const QRectF& rect) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    struct PageItems {
        QGraphicsScene* scene = nullptr;
        std::map<int, ChartNodeItem*> nodes;
        std::vector<ChartConnectionItem*> connections;
    };

    void rebuild();
    void clearPages();
    void buildPage(int pageId);
    void buildPageItems(const ChartPage* page);
    void removePage(int pageId);
    void addNode(int pageId, int nodeId);
    // Makes a node's item with its embedded window; false when it has one or there is no node.
    bool placeNode(PageItems& p, int pageId, const ChartNode* node);
    void removeNode(int pageId, int nodeId);
    void addConnection(int pageId, const ChartConnection& c);
    void removeConnection(int pageId, const ChartConnection& c);
    void updateConnectionsOf(int pageId, int nodeId);
    void updateNodeOrder(int pageId);
    // Drawing order: the page's node order, z from 1 up.
    void orderNodes(const ChartPage& page, PageItems& p);
    void updateSceneRect(int pageId);
    void showPage(int pageId);
    void applyZoom();
    void applySelection(int pageId);
    void takeSelection(int pageId);
    void embedWindow(ChartNodeItem* item);
    void releaseWindow(ChartNodeItem* item);
    PageItems* items(int pageId);
    const PageItems* items(int pageId) const;
    ChartNodeItem* nodeItem(int pageId, int nodeId) const;
    qreal scale() const;

    ChartModel* m_model;
    std::map<int, PageItems> m_pages;
    int m_shownPage = -1;
    bool m_syncing = false;
    // A connection being dragged out of an output point.
    int m_dragNode = 0;
    int m_dragPoint = 0;
    QGraphicsPathItem* m_dragPath = nullptr;
};

} // namespace qor::flow
