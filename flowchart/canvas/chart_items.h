// The items of the chart canvas: a node with its connection-point targets, and a connection.
#pragma once

#include "flowchart/chartmodel/chart_node.h"

#include <QGraphicsObject>
#include <QGraphicsPathItem>
#include <QGraphicsRectItem>
#include <QPointer>

#include <QGraphicsProxyWidget>

namespace qor::flow
{

class ChartCanvas;

// The look of the chart, in scene units at 100 %.
namespace look
{
constexpr qreal kCaptionHeight = 24;
constexpr qreal kRowHeight = 18;
constexpr qreal kPadding = 6;
constexpr qreal kMinWidth = 100;
constexpr qreal kMarker = 7;
QColor background();
QColor selection();
QColor connection();
} // namespace look

// Where a point can be grabbed or dropped on; drawn by its node.
class ChartPointItem : public QGraphicsRectItem
{
public:
    enum { Type = UserType + 11 };
    ChartPointItem(const ChartPoint& point, QGraphicsItem* node);
    int type() const override { return Type; }
    int32_t pointId() const { return m_id; }
    int pointType() const { return m_type; }
    int32_t nodeId() const;

private:
    int32_t m_id;
    int m_type;
};

class ChartNodeItem : public QGraphicsObject
{
public:
    enum { Type = UserType + 10 };
    ChartNodeItem(ChartCanvas* canvas, int pageId, const ChartNode* node);
    int type() const override { return Type; }

    const ChartNode* node() const { return m_node; }
    int32_t nodeId() const { return m_node->id(); }
    // Size, points and window place from the node.
    void relayout();
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    qreal width() const { return m_size.width(); }
    // The marker centre of a point, in item coordinates.
    QPointF pointCentre(int32_t pointId) const;
    const ChartPointItem* pointItem(int32_t pointId) const;
    QRectF bodyRect() const { return QRectF(QPointF(0, 0), m_size); }

    // Goes by itself when the model ends the window.
    QPointer<QGraphicsProxyWidget> proxy;

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    ChartCanvas* m_canvas;
    int m_pageId;
    const ChartNode* m_node;
    QSizeF m_size;
    QPointF m_windowPos;
    std::vector<ChartPointItem*> m_points;
};

class ChartConnectionItem : public QGraphicsPathItem
{
public:
    enum { Type = UserType + 12 };
    explicit ChartConnectionItem(const ChartConnection& c);
    int type() const override { return Type; }
    const ChartConnection& connection() const { return m_connection; }
    void route(const ChartNodeItem* out, const ChartNodeItem* in);
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    ChartConnection m_connection;
};

} // namespace qor::flow
