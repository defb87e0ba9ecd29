// The template tree control: drags a template item out of the tree onto the flow chart (control
// 100), the motion editor's layers (1354) or the user page's recycle button (10020).
#pragma once

#include "common/qor_types.h"

#include <QPointer>
#include <QTreeWidget>

class QLabel;

namespace qor::templatetree
{
inline constexpr int kFlowChartId = 100;
inline constexpr int kLayerAreaId = 1354;
inline constexpr int kRecycleButtonId = 10020;
// Presses shorter than this before a drag starts are clicks.
inline constexpr DWORD kDragDelayMs = 60;
} // namespace qor::templatetree

// The page dialog the control hands a drop to.
class ITemplateDropSink
{
public:
    // path: the absolute template path; screenPoint: the drop point. 1 when taken.
    virtual LRESULT OnTemplateDrop(const QString& path, const QPoint* screenPoint) = 0;

protected:
    ~ITemplateDropSink() = default;
};

class CXTreeCtrl : public QTreeWidget
{
public:
    explicit CXTreeCtrl(QWidget* parent = nullptr);
    ~CXTreeCtrl() override;

    void setDropSink(ITemplateDropSink* sink) { m_sink = sink; }
    bool isDragging() const { return m_dragging; }
    // Before the items are deleted.
    void forgetItems() { m_dragItem = nullptr; }
    // The cursor shown for the drag so far (the arrow when no drag runs).
    Qt::CursorShape dragCursor() const { return m_cursor; }
    // The text of the dragged item's parent's parent: its template set.
    QString dragRootText() const;
    // The cursor over the control id target for a template of the set rootText.
    static Qt::CursorShape cursorFor(int targetId, const QString& rootText);
    // The top-level window's widget under a screen point, the drag image left out.
    QWidget* widgetUnder(QPoint global) const;
    // The nearest of w and its ancestors that carries a control id; 0 when none.
    static int targetIdOf(QWidget* w);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void OnBeginDrag(QTreeWidgetItem* item, QPoint global);
    void OnDragMove(QPoint global);
    void OnDrop(QPoint global);
    void endDrag();
    void setCursorShape(Qt::CursorShape shape);

    DWORD m_pressTime = 0;
    bool m_dragging = false;
    QPointer<QLabel> m_dragImage;
    QTreeWidgetItem* m_dragItem = nullptr;
    QPoint m_pressPos;
    bool m_beginTried = true;
    Qt::CursorShape m_cursor = Qt::ArrowCursor;
    ITemplateDropSink* m_sink = nullptr;
};
