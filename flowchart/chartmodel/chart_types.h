// The small values of the chart model: connection points, connections, selected elements, node
// colours and the connection-point types.
#pragma once

#include "common/qor_types.h"

#include <QMetaType>
#include <QString>

#include <cstdint>

namespace qor::flow
{

// Connection-point types.
enum PointType : int { kPointIn = 1, kPointOut = 2, kPointBoth = 3 };

// Node colours (COLORREF).
constexpr COLORREF kMotionNodeColour = RGB(155, 187, 89);
constexpr COLORREF kBoxNodeColour = RGB(192, 80, 77);
constexpr COLORREF kTerminalNodeColour = RGB(128, 100, 162);
// The terminal bars and the breadcrumb line.
constexpr COLORREF kTerminalBarColour = RGB(247, 150, 70);

// One connection point of a node; its id is the id of the port it shows.
struct ChartPoint {
    int32_t id = 0;
    QString caption;
    int type = kPointIn;

    bool isInput() const { return type == kPointIn || type == kPointBoth; }
    bool isOutput() const { return type == kPointOut || type == kPointBoth; }
};

// A drawn connection from an output point to an input point, named by node and point ids.
struct ChartConnection {
    int32_t outNode = 0;
    int32_t outPoint = 0;
    int32_t inNode = 0;
    int32_t inPoint = 0;

    bool operator==(const ChartConnection& o) const
    {
        return outNode == o.outNode && outPoint == o.outPoint && inNode == o.inNode && inPoint == o.inPoint;
    }
    bool touches(int32_t nodeId) const { return outNode == nodeId || inNode == nodeId; }
};

// One element of a page's selection: a node or a connection.
struct ChartElement {
    enum Kind { Node, Connection };
    Kind kind = Node;
    int32_t nodeId = 0;         // Node
    ChartConnection connection; // Connection

    static ChartElement node(int32_t id) { return {Node, id, {}}; }
    static ChartElement link(const ChartConnection& c) { return {Connection, 0, c}; }
    bool operator==(const ChartElement& o) const
    {
        return kind == o.kind && (kind == Node ? nodeId == o.nodeId : connection == o.connection);
    }
};

} // namespace qor::flow

Q_DECLARE_METATYPE(qor::flow::ChartConnection)
