/*
 * Draws the nodes and connections of a chart as scene items and gives each point of a node its own
 * grab area. A node item measures the model node's captions, points and window in relayout and
 * builds a child item for each point; painting and the point lookups then rely on those children
 * and the stored size. A connection computes its path in route from the children of both node
 * items and does not follow them by itself, so route has to run again after a move or a relayout.
 * Node items keep a plain pointer to the model's node, which must stay valid while they are used.
 */
#include "flowchart/canvas/chart_items.h"

#include "flowchart/canvas/chart_canvas.h"
#include "flowchart/canvas/chart_geometry.h"

#include <QFontMetricsF>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QPainter>
#include <QPainterPathStroker>
#include <QStyleOptionGraphicsItem>
#include <QWidget>

namespace qor::flow
{

namespace look
{
QColor background()
{
    return QColor(255, 255, 255);
}
QColor selection()
{
    return QColor(51, 122, 214);
}
QColor connection()
{
    return QColor(90, 90, 90);
}
} // namespace look

namespace
{

QColor fromColorRef(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Used both to measure in relayout and to draw in paint; with two different fonts the captions
// could outgrow the node.
QFont captionFont()
{
    QFont f;
    f.setPointSizeF(9);
    f.setBold(true);
    return f;
}

QFont pointFont()
{
    QFont f;
    f.setPointSizeF(8);
    return f;
}

} // namespace

ChartPointItem::ChartPointItem(const ChartPoint& point, QGraphicsItem* node)
    : QGraphicsRectItem(node), m_id(point.id), m_type(point.type)
{
    setPen(Qt::NoPen);
    setBrush(Qt::NoBrush);
    // The canvas does the dragging; presses on a point reach its node.
    setAcceptedMouseButtons(Qt::NoButton);
}

// The cast holds because a point item is only built by relayout, with its node item as the parent.
int32_t ChartPointItem::nodeId() const
{
    return static_cast<const ChartNodeItem*>(parentItem())->nodeId();
}

ChartNodeItem::ChartNodeItem(ChartCanvas* canvas, int pageId, const ChartNode* node)
    : m_canvas(canvas), m_pageId(pageId), m_node(node)
{
    setFlag(ItemIsSelectable);
    setFlag(ItemIsMovable, !node->isTerminal());
    // Without this flag Qt sends no ItemPositionHasChanged, and itemChange would not report moves.
    // As it is set before setPos, a location other than (0, 0) already calls nodeItemMoved from
    // this constructor, before the first relayout.
    setFlag(ItemSendsGeometryChanges);
    setToolTip(node->tooltip());
    setPos(node->location());
    relayout();
}

void ChartNodeItem::relayout()
{
    // Has to come before m_size changes, since the scene still indexes the item by its old
    // boundingRect.
    prepareGeometryChange();
    const QFontMetricsF caption(captionFont()), points(pointFont());
    qreal leftText = 0, rightText = 0;
    int left = 0, right = 0;
    for (const auto& p : m_node->points()) {
        if (p.isInput()) {
            ++left;
            leftText = qMax(leftText, points.horizontalAdvance(p.caption));
        } else {
            ++right;
            rightText = qMax(rightText, points.horizontalAdvance(p.caption));
        }
    }
    // Inputs and outputs share rows, so the longer side sets the height: one input and two outputs
    // without a window give 24 + 2 * 18 + 6 = 66.
    const int rows = qMax(left, right);
    QWidget* window = m_node->window();
    const QSizeF windowSize = window ? QSizeF(window->size()) : QSizeF();
    qreal w = qMax(look::kMinWidth, caption.horizontalAdvance(m_node->caption()) + 4 * look::kPadding);
    w = qMax(w, leftText + rightText + 6 * look::kPadding);
    w = qMax(w, windowSize.width() + 2 * look::kPadding);
    qreal h = look::kCaptionHeight + rows * look::kRowHeight + look::kPadding;
    // Taken before h grows by the window, so the window is centred just under the point rows.
    m_windowPos = QPointF((w - windowSize.width()) / 2, h);
    if (window) h += windowSize.height() + look::kPadding;
    m_size = QSizeF(std::ceil(w), std::ceil(h));

    // Deleting a child also takes it out of the node and the scene. Pointers from an earlier
    // pointItem call are invalid after this.
    for (ChartPointItem* p : m_points)
        delete p;
    m_points.clear();
    int li = 0, ri = 0;
    for (const auto& p : m_node->points()) {
        auto* item = new ChartPointItem(p, this);
        const bool in = p.isInput();
        // Each side counts its own rows, so the third input sits at 24 + 2 * 18 = 60 whatever the
        // outputs do.
        const qreal y = look::kCaptionHeight + (in ? li++ : ri++) * look::kRowHeight;
        // The grab area: the half row on the point's side, over the marker.
        const qreal grabWidth = qMin(w / 2, 3 * look::kMarker);
        // In a node 100 wide the grab width is min(50, 21) = 21, so an input's area runs from -7
        // to 21 and an output's from 79 to 107.
        item->setRect(in ? QRectF(-look::kMarker, y, grabWidth + look::kMarker, look::kRowHeight)
                         : QRectF(w - grabWidth, y, grabWidth + look::kMarker, look::kRowHeight));
        m_points.push_back(item);
    }
    // Still null during the constructor's call, so this places the window only in a relayout after
    // the proxy is attached.
    if (proxy) proxy->setPos(m_windowPos);
    update();
}

QRectF ChartNodeItem::boundingRect() const
{
    // Markers are centred on the side edges and grab areas reach one marker width beyond them, so
    // the bounds are wider than the body on both sides.
    const qreal m = look::kMarker;
    return QRectF(-m, 0, m_size.width() + 2 * m, m_size.height());
}

QPointF ChartNodeItem::pointCentre(int32_t pointId) const
{
    const ChartPointItem* p = pointItem(pointId);
    if (!p) return {};
    const QRectF r = p->rect();
    // The x is the body edge, not the centre of the grab area, which lies further in. Points of
    // the both-ways type count as left-side points here.
    return QPointF(p->pointType() == kPointOut ? m_size.width() : 0, r.center().y());
}

const ChartPointItem* ChartNodeItem::pointItem(int32_t pointId) const
{
    for (const ChartPointItem* p : m_points)
        if (p->pointId() == pointId) return p;
    return nullptr;
}

void ChartNodeItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const QRectF r = bodyRect();
    const bool terminal = m_node->isTerminal();
    const QColor colour = isSelected() ? look::selection() : fromColorRef(m_node->colour());
    const QColor dark = fromColorRef(m_node->colour()).darker(150);
    QRectF body = r;
    // A terminal has no coloured band behind its caption, hence the dark caption text below.
    if (terminal) body.setTop(look::kCaptionHeight);
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(Qt::NoPen);
    painter->setBrush(colour);
    painter->drawPolygon(cutCornerOutline(body));

    const QRectF band(r.left(), r.top(), r.width(), look::kCaptionHeight);
    painter->setRenderHint(QPainter::TextAntialiasing);
    painter->setFont(captionFont());
    painter->setPen(terminal ? QColor(40, 40, 40) : QColor(255, 255, 255));
    painter->drawText(band, Qt::AlignCenter | Qt::TextSingleLine, m_node->caption());
    // The terminals have the ids -1 and -2, so they get no line under the caption.
    if (m_node->id() >= 0 && (!m_node->points().empty() || m_node->window())) {
        painter->setPen(QPen(dark, 1));
        painter->drawLine(QPointF(r.left() + 2, band.bottom() - 0.5),
                          QPointF(r.right() - 2, band.bottom() - 0.5));
    }

    // The page has to be in the model whenever one of its nodes is painted, as the result is used
    // directly.
    const qreal zoom = m_canvas->model()->findPage(m_pageId)->zoomPercent();
    painter->setFont(pointFont());
    for (const ChartPointItem* p : m_points) {
        const QRectF row = p->rect();
        const bool out = p->pointType() == kPointOut;
        const QPointF c(out ? r.width() : 0, row.center().y());
        const QRectF marker(c.x() - look::kMarker / 2, c.y() - look::kMarker / 2, look::kMarker,
                            look::kMarker);
        painter->fillRect(marker, isSelected() ? look::selection() : dark);
        if (zoom >= ChartCanvas::kCaptionZoomPercent) {
            // Looked up by id because the child item holds no caption; a point no longer in the
            // node is drawn with empty text.
            const ChartPoint* point = m_node->findPoint(p->pointId());
            const QRectF text(look::kPadding + look::kMarker / 2, row.top(),
                              r.width() - 2 * look::kPadding - look::kMarker, look::kRowHeight);
            painter->setPen(terminal ? QColor(255, 255, 255) : QColor(255, 255, 255));
            painter->drawText(text,
                              (out ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextSingleLine,
                              point ? point->caption : QString());
        }
    }
}

QVariant ChartNodeItem::itemChange(GraphicsItemChange change, const QVariant& value)
{
    if (change == ItemPositionHasChanged) m_canvas->nodeItemMoved(m_pageId, nodeId());
    return QGraphicsObject::itemChange(change, value);
}

ChartConnectionItem::ChartConnectionItem(const ChartConnection& c) : m_connection(c)
{
    setFlag(ItemIsSelectable);
    // Keeps connections beneath the nodes, whose z value is the default 0.
    setZValue(-1);
}

void ChartConnectionItem::route(const ChartNodeItem* out, const ChartNodeItem* in)
{
    // If a node or a point is missing, the previous path stays as it was.
    if (!out || !in) return;
    const ChartPointItem* op = out->pointItem(m_connection.outPoint);
    const ChartPointItem* ip = in->pointItem(m_connection.inPoint);
    if (!op || !ip) return;
    // Uses bodyRect because boundingRect includes the marker margin, which would leave the line
    // ends off the node's edge.
    const QRectF outRect = out->mapRectToScene(out->bodyRect());
    const QRectF inRect = in->mapRectToScene(in->bodyRect());
    const ConnectionEnds e =
        connectionEnds(outRect, out->mapToScene(op->rect().center()).y(), op->pointType(), inRect,
                       in->mapToScene(ip->rect().center()).y(), ip->pointType());
    setPath(connectionPath(e.start, e.end));
}

QPainterPath ChartConnectionItem::shape() const
{
    QPainterPathStroker s;
    s.setWidth(8);
    return s.createStroke(path());
}

void ChartConnectionItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(isSelected() ? look::selection() : look::connection(), isSelected() ? 2.5 : 1.5));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(path());
}

} // namespace qor::flow
