/*
 * Works out where a connection starts and ends, how its curve bends, where the terminal bars stand
 * and how a node body is outlined. connectionEnds gives the two points that connectionPath joins,
 * either straight or with the cubic from connectionControlPoints. The functions work on their
 * arguments alone and keep no state.
 */
#include "flowchart/canvas/chart_geometry.h"

#include "flowchart/chartmodel/chart_types.h"

#include <QtMath>

namespace qor::flow
{

std::pair<QPointF, QPointF> connectionControlPoints(QPointF start, QPointF end)
{
    // From (0, 0) to (100, 40) the control points are (50, 0) and (50, 40); running back from
    // (100, 0) to (0, 40) they are (200, 10) and (-100, 30).
    const qreal d = qAbs(end.x() - start.x());
    if (start.x() < end.x())
        return {QPointF(start.x() + d / 2, start.y()), QPointF(end.x() - d / 2, end.y())};
    // A connection running back loops out to the right of the start and the left of the end.
    return {QPointF(start.x() + d, start.y() + (end.y() - start.y()) / 4),
            QPointF(end.x() - d, end.y() + (start.y() - end.y()) / 4)};
}

QPainterPath connectionPath(QPointF start, QPointF end, bool curved)
{
    QPainterPath path(start);
    if (!curved) {
        path.lineTo(end);
        return path;
    }
    const auto [c1, c2] = connectionControlPoints(start, end);
    path.cubicTo(c1, c2, end);
    return path;
}

ConnectionEnds connectionEnds(const QRectF& outNode, qreal outY, int outType, const QRectF& inNode, qreal inY,
                              int inType)
{
    ConnectionEnds e{QPointF(outNode.right(), outY), QPointF(inNode.left(), inY)};
    if (inType == kPointBoth && inNode.left() < e.start.x()) e.end.setX(inNode.right());
    // Tests the end as the line above may have moved it, so the order matters.
    if (outType == kPointBoth && e.end.x() < outNode.center().x()) e.start.setX(outNode.left());
    return e;
}

std::pair<qreal, qreal> terminalBarX(const QRectF& visible, qreal entryWidth, qreal exitWidth)
{
    return {visible.left() + entryWidth - kTerminalBarWidth, visible.right() - exitWidth - kTerminalBarWidth};
}

QPolygonF cutCornerOutline(const QRectF& r, qreal cut)
{
    // With more than half the shorter side, neighbouring corners would cross.
    cut = qMin(cut, qMin(r.width(), r.height()) / 2);
    return QPolygonF({QPointF(r.left() + cut, r.top()), QPointF(r.right() - cut, r.top()),
                      QPointF(r.right(), r.top() + cut), QPointF(r.right(), r.bottom() - cut),
                      QPointF(r.right() - cut, r.bottom()), QPointF(r.left() + cut, r.bottom()),
                      QPointF(r.left(), r.bottom() - cut), QPointF(r.left(), r.top() + cut)});
}

} // namespace qor::flow
