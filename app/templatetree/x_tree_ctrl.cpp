/*
 * Runs a tree's own drag and drop, from the mouse press to the drop on a target found by its
 * control id. A press records time and place, the first move far enough tries to begin a drag, and
 * from then on moves go to OnDragMove until the left button's release calls OnDrop. Dropping on
 * the flow chart or layer area reports a file path to the sink; dropping on the recycle button
 * deletes a user template and its file. m_dragging guards the mouse grab, the floating image and
 * the application-wide cursor, which endDrag undoes together.
 */
#include "app/templatetree/x_tree_ctrl.h"

#include "app/templatetree/template_files.h"
#include "platform/clock.h"
#include "uibase/helpers.h"
#include "uibase/resources.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>

using namespace qor::templatetree;

CXTreeCtrl::CXTreeCtrl(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setDragEnabled(false); // the drag below is the control's own
    setRootIsDecorated(true);
}

CXTreeCtrl::~CXTreeCtrl()
{
    // The override cursor belongs to the whole application and the image has no parent, so both
    // would outlive a tree destroyed in mid-drag.
    if (m_dragging) endDrag();
}

QString CXTreeCtrl::dragRootText() const
{
    // Looks exactly two levels up, which is the root for a template at root/folder/template:
    // newFlow for newFlow/motion/jump. A root or folder item gives an empty string, which
    // cursorFor and the recycle branch take as no match.
    if (!m_dragItem || !m_dragItem->parent() || !m_dragItem->parent()->parent()) return QString();
    return templateItemName(m_dragItem->parent()->parent());
}

Qt::CursorShape CXTreeCtrl::cursorFor(int targetId, const QString& rootText)
{
    switch (targetId) {
    case kFlowChartId:
        return rootText == QLatin1String("newFlow") || rootText == QLatin1String("FlowLayer")
                   ? Qt::CrossCursor
                   : Qt::ForbiddenCursor;
    case kRecycleButtonId:
        return Qt::WhatsThisCursor;
    case kLayerAreaId:
        return rootText == QLatin1String("newMotion") || rootText == QLatin1String("motionLayer")
                   ? Qt::CrossCursor
                   : Qt::ForbiddenCursor;
    default:
        return Qt::ForbiddenCursor;
    }
}

// The active window is tried first because topLevelWidgets has no stacking order to settle
// overlaps. The drag image is skipped since it lies under the pointer and would hide the real
// target. Where no child is hit, the window itself is the answer.
QWidget* CXTreeCtrl::widgetUnder(QPoint global) const
{
    QWidget* top = nullptr;
    QWidget* active = QApplication::activeWindow();
    if (active && active->isVisible() && active->frameGeometry().contains(global)) top = active;
    if (!top) {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w == m_dragImage || !w->isVisible() || w->windowType() == Qt::ToolTip) continue;
            if (w->frameGeometry().contains(global)) {
                top = w;
                break;
            }
        }
    }
    if (!top) return nullptr;
    QWidget* child = top->childAt(top->mapFromGlobal(global));
    return child ? child : top;
}

// Climbs to the nearest ancestor with a nonzero id, so a hit on an inner viewport counts as its
// control. The first id found ends the search, even if it is no drop target.
int CXTreeCtrl::targetIdOf(QWidget* w)
{
    for (; w; w = w->parentWidget())
        if (int id = qor::GetDlgCtrlID(w)) return id;
    return 0;
}

void CXTreeCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressTime = qor::tickCount();
        m_pressPos = event->position().toPoint();
        m_beginTried = false;
    }
    QTreeWidget::mousePressEvent(event);
}

void CXTreeCtrl::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint global = event->globalPosition().toPoint();
    if (m_dragging) {
        OnDragMove(global);
        return;
    }
    if ((event->buttons() & Qt::LeftButton) && !m_beginTried &&
        (event->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
        // The begin-drag notification comes once per press.
        m_beginTried = true;
        // Uses the press position, since the pointer may already be over another row by now.
        OnBeginDrag(itemAt(m_pressPos), global);
        if (m_dragging) return;
    }
    QTreeWidget::mouseMoveEvent(event);
}

void CXTreeCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    // The base class finishes with the release first, because OnDrop may delete the item under it.
    QTreeWidget::mouseReleaseEvent(event);
    if (m_dragging && event->button() == Qt::LeftButton) OnDrop(event->globalPosition().toPoint());
}

// A move that comes sooner than kDragDelayMs after the press starts nothing, and m_beginTried bars
// another try until the next press. Items with children are not dragged. All refusals come before
// m_dragging is set, so they leave nothing to undo.
void CXTreeCtrl::OnBeginDrag(QTreeWidgetItem* item, QPoint global)
{
    if (qor::tickCount() - m_pressTime < kDragDelayMs) return;
    m_dragItem = item;
    if (!item || item->childCount() > 0) return;
    const QRect rect = visualItemRect(item);
    if (rect.isEmpty()) return;
    const QPixmap image = viewport()->grab(rect);
    if (image.isNull()) return;

    m_dragging = true;
    auto* label = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                                          Qt::WindowDoesNotAcceptFocus);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setAttribute(Qt::WA_ShowWithoutActivating);
    label->setPixmap(image);
    // The pixmap counts device pixels but the label does not: 300 x 36 at ratio 2 becomes 150 x
    // 18.
    label->resize(image.size() / image.devicePixelRatio());
    label->setWindowOpacity(0.7);
    m_dragImage = label;
    // The viewport takes the grab: a scroll area leaves mouse events sent to itself unhandled.
    viewport()->grabMouse();
    OnDragMove(global);
}

void CXTreeCtrl::OnDragMove(QPoint global)
{
    const int id = targetIdOf(widgetUnder(global));
    const Qt::CursorShape shape = cursorFor(id, dragRootText());
    // The image shows just over the three targets; elsewhere the cursor alone gives feedback.
    const bool taker = id == kFlowChartId || id == kLayerAreaId || id == kRecycleButtonId;
    if (m_dragImage) {
        m_dragImage->move(global - QPoint(8, 8));
        m_dragImage->setVisible(taker);
    }
    setCursorShape(shape);
}

void CXTreeCtrl::setCursorShape(Qt::CursorShape shape)
{
    // Replaces the current override instead of stacking one per move.
    if (QApplication::overrideCursor())
        QApplication::changeOverrideCursor(QCursor(shape));
    else
        QApplication::setOverrideCursor(QCursor(shape));
    m_cursor = shape;
}

void CXTreeCtrl::endDrag()
{
    m_dragging = false;
    viewport()->releaseMouse();
    delete m_dragImage;
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    m_cursor = Qt::ArrowCursor;
}

void CXTreeCtrl::OnDrop(QPoint global)
{
    // Ends the grab and removes the image before the target is looked up and before the sink's
    // code runs.
    endDrag();
    const int id = targetIdOf(widgetUnder(global));
    QTreeWidgetItem* item = m_dragItem;
    if (!item) return;

    if (id == kFlowChartId || id == kLayerAreaId) {
        QStringList texts;
        // Joins the names from root to item, so jump in newFlow/motion dropped on the flow chart
        // gives Layer/newFlow/motion/jump.abc. The target, not the root, decides the extension. A
        // root dropped alone gives Layer/newFlow.abc.
        for (QTreeWidgetItem* i = item; i; i = i->parent())
            texts.prepend(templateItemName(i));
        const QString relative = QLatin1String("Layer/") + texts.join(u'/') +
                                 (id == kFlowChartId ? QLatin1String(".abc") : QLatin1String(".bbc"));
        const QString path = GetFileNameFromExePath(relative);
        // The point is a local, valid just during the call. The item is not touched afterwards.
        if (m_sink) m_sink->OnTemplateDrop(path, &global);
        return;
    }
    if (id == kRecycleButtonId) {
        // A matching root also proves that the item has a parent, which the path below needs.
        const QString root = dragRootText();
        QLatin1String extension;
        if (root == QLatin1String("newFlow"))
            extension = QLatin1String(".abc");
        else if (root == QLatin1String("newMotion"))
            extension = QLatin1String(".bbc");
        else
            return; // built-in templates stay
        // The file under the item's own folder item: a same-named template of another folder
        // must not go in its place.
        const QString relative = QLatin1String("Layer/") + root + u'/' + templateItemName(item->parent()) +
                                 u'/' + templateItemName(item) + extension;
        const QString path = GetFileNameFromExePath(relative);
        if (QFile::exists(path)) QFile::remove(path);
        // The pointer is cleared before its item goes. Deleting the item also takes it out of the
        // tree, even if its file was already gone.
        m_dragItem = nullptr;
        delete item;
    }
}
