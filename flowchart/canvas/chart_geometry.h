// The geometry of the chart's drawing, kept free of items and painters: connection ends and
// curves, the terminal bars and the cut-corner node outline.
#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>

#include <utility>

namespace qor::flow
{

// The two inner control points of a connection's cubic curve from start to end.
std::pair<QPointF, QPointF> connectionControlPoints(QPointF start, QPointF end);

// The path of a connection: a cubic curve through connectionControlPoints, or a straight line
// without a curve style.
QPainterPath connectionPath(QPointF start, QPointF end, bool curved = true);

// Where a connection starts and ends. The output node's rectangle and its point's vertical
// centre, the input node's rectangle and its point's centre; points of type 3 (both ways) turn
// the line round: an input node left of the start takes the end to its right edge, an end left of
// the output node's centre takes the start to the node's left edge.
struct ConnectionEnds {
    QPointF start;
    QPointF end;
};
ConnectionEnds connectionEnds(const QRectF& outNode, qreal outY, int outType, const QRectF& inNode, qreal inY,
                              int inType);

// The x of the left edge of the entry and exit terminal bars over the visible rectangle, for the
// widths of the entry (-1) and exit (-2) terminal nodes; each bar is kTerminalBarWidth wide.
constexpr int kTerminalBarWidth = 2;
std::pair<qreal, qreal> terminalBarX(const QRectF& visible, qreal entryWidth, qreal exitWidth);

// A node body: the rectangle with its four corners cut at 45 degrees over `cut`.
constexpr qreal kCornerCut = 4;
QPolygonF cutCornerOutline(const QRectF& rect, qreal cut = kCornerCut);

} // namespace qor::flow
