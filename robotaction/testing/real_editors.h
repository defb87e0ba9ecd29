// Driving the action-editing component with its real editors as a user does: the chart canvas of
// a tab, template drops, a box's context menu, the events tab's handlers; and reading back what
// the document holds (box names, handlers).
#pragma once

#include "common/event_editor.h"
#include "common/flowchart.h"
#include "common/testing/when_modal.h"
#include "flowchart/eventeditor/event_records.h"
#include "flowchart/records/flow_chart_records.h"
#include "robotaction/action_document.h"
#include "robotaction/robot_action_host.h"
#include "uibase/message_box.h"
#include "uibase/resources.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QGraphicsView>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace qor::testing
{

// The chart's "Save to Command Box"; the events tab's "add event" button and handler selector.
constexpr UINT kSaveToCommandBoxCommand = 32793;
constexpr int kAddEventButton = 10005;
constexpr int kHandlerSelector = 10011;

inline QByteArray documentOf(IRobotAction* action)
{
    char* data = nullptr;
    int length = 0;
    action->GetData(&data, &length);
    QByteArray bytes = data ? QByteArray(data, length) : QByteArray();
    delete[] data;
    return bytes;
}

inline qor::actiondoc::Parts partsOf(IRobotAction* action)
{
    qor::actiondoc::Parts parts;
    const QByteArray doc = documentOf(action);
    EXPECT_EQ(qor::actiondoc::check(doc.constData(), doc.size(), &parts), qor::actiondoc::ReadError::None);
    return parts;
}

// The chart canvas shown in a tab: the chart's, or the selected handler's.
inline QGraphicsView* shownCanvas(qor::RobotActionHost* host, int tab)
{
    for (auto* view : host->tabs()->widget(tab)->findChildren<QGraphicsView*>())
        if (view->inherits("qor::flow::ChartCanvas") && view->isVisible()) return view;
    return nullptr;
}

// The control with a dialog id somewhere in a tab.
inline QWidget* tabItem(qor::RobotActionHost* host, int tab, int id)
{
    for (auto* w : host->tabs()->widget(tab)->findChildren<QWidget*>())
        if (QWidget* item = qor::GetDlgItem(w, id)) return item;
    return nullptr;
}

inline void showTab(qor::RobotActionHost* host, int tab)
{
    host->tabs()->setCurrentIndex(tab);
    QCoreApplication::processEvents();
}

// A template dropped at a point of a tab's canvas, as the frame hands over the tree's choice.
inline void dropOnCanvas(qor::RobotActionHost* host, int tab, const QByteArray& bytes, QPoint at,
                         const QString& path)
{
    QGraphicsView* view = shownCanvas(host, tab);
    ASSERT_NE(view, nullptr);
    const QPoint screen = view->viewport()->mapToGlobal(at);
    ASSERT_TRUE(host->GetFlowControl()->Drop(bytes.constData(), int(bytes.size()), &screen, path));
}

// A point on a box's caption band in the canvas's viewport.
inline QPoint onBox(QGraphicsView* view, const qor::records::CBaseBlock& box)
{
    return view->mapFromScene(QPointF(box.x + 20, box.y + 6));
}

// Right-clicks a box of the shown page and picks a command of the menu; false when the menu did
// not offer it.
inline bool chooseFromBoxMenu(QGraphicsView* view, const qor::records::CBaseBlock& box, UINT command)
{
    const QPoint at = onBox(view, box);
    bool picked = false;
    whenPopupMenuOpens([&](QMenu* menu) {
        QAction* item = qor::findMenuCommand(menu, command);
        if (item && item->isEnabled()) {
            picked = true;
            menu->setActiveAction(item);
            QTest::keyClick(menu, Qt::Key_Return);
        } else {
            menu->close();
        }
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &event);
    return picked;
}

inline void doubleClickBox(QGraphicsView* view, const qor::records::CBaseBlock& box)
{
    const QPoint at = onBox(view, box);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
}

// Checks every handler in the dialog of the events tab's "add event" button and presses OK.
inline void enableAllHandlers(qor::RobotActionHost* host)
{
    bool acted = false;
    whenModalOpens<QDialog>([&](QDialog* dialog) {
        auto* list = dialog->findChild<QTableWidget*>();
        if (!list) return dialog->reject();
        acted = true;
        for (int row = 0; row < list->rowCount(); ++row)
            list->item(row, 0)->setCheckState(Qt::Checked);
        qobject_cast<QPushButton*>(qor::GetDlgItem(dialog, IDOK))->click();
    });
    auto* add = qobject_cast<QPushButton*>(tabItem(host, qor::RobotActionHost::EventsTab, kAddEventButton));
    ASSERT_NE(add, nullptr);
    add->click();
    ASSERT_TRUE(acted);
}

inline QComboBox* handlerSelector(qor::RobotActionHost* host)
{
    return qobject_cast<QComboBox*>(tabItem(host, qor::RobotActionHost::EventsTab, kHandlerSelector));
}

inline void selectHandler(qor::RobotActionHost* host, int index)
{
    QComboBox* selector = handlerSelector(host);
    ASSERT_NE(selector, nullptr);
    ASSERT_LT(index, selector->count());
    // With the arrow keys, as a user picks an item without opening the list.
    while (selector->currentIndex() < index)
        QTest::keyClick(selector, Qt::Key_Down);
    while (selector->currentIndex() > index)
        QTest::keyClick(selector, Qt::Key_Up);
    QCoreApplication::processEvents();
}

// The names of the boxes on page 0 of a chart image.
inline std::vector<QString> boxNames(const QByteArray& chart)
{
    qor::records::FlowChartRecords records;
    EXPECT_TRUE(records.readImage(chart.constData(), int(chart.size())));
    std::vector<QString> names;
    if (auto* page = records.findPage(0))
        for (const auto& box : page->boxes)
            names.push_back(box->nameText());
    return names;
}

// The handlers of an event image by type, each with the box names of its chart.
inline std::map<uint32_t, std::vector<QString>> handlersOf(const QByteArray& events)
{
    std::map<uint32_t, std::vector<QString>> out;
    const auto image = qor::events::readEventEditorImage(events.constData(), int(events.size()));
    EXPECT_TRUE(image && image->complete);
    if (!image) return out;
    for (const auto& entry : image->entries) {
        const auto record =
            qor::events::readHandlerRecord(entry.record.constData(), int(entry.record.size()));
        EXPECT_TRUE(record.has_value());
        out[entry.type] =
            record && !record->chart.isEmpty() ? boxNames(record->chart) : std::vector<QString>();
    }
    return out;
}

// The chart of the handler of a type in an event image; empty when there is none.
inline QByteArray handlerChart(const QByteArray& events, uint32_t type)
{
    const auto image = qor::events::readEventEditorImage(events.constData(), int(events.size()));
    if (!image) return {};
    for (const auto& entry : image->entries) {
        if (entry.type != type) continue;
        const auto record =
            qor::events::readHandlerRecord(entry.record.constData(), int(entry.record.size()));
        return record ? record->chart : QByteArray();
    }
    return {};
}

// The type of the handler the events tab shows.
inline uint32_t shownHandler(qor::RobotActionHost* host)
{
    QComboBox* selector = handlerSelector(host);
    return selector ? selector->currentData().toUInt() : ~0u;
}

// The first box on page 0 of a chart image, as a copy.
inline qor::records::CBaseBlock firstBox(const QByteArray& chart)
{
    qor::records::FlowChartRecords records;
    records.readImage(chart.constData(), int(chart.size()));
    const auto* page = records.findPage(0);
    EXPECT_TRUE(page && !page->boxes.empty());
    return page && !page->boxes.empty() ? *page->boxes.front() : qor::records::CBaseBlock();
}

// A chart of a motion box "walk" (node 7) and a sub-chart box "more" (node 9).
inline QByteArray walkChart()
{
    qor::records::FlowChartRecords chart;
    auto walk = std::make_unique<qor::records::CBaseBlock>();
    walk->nodeId = 7;
    walk->x = 200, walk->y = 120;
    walk->type = qor::records::Motion;
    walk->setNameText(QStringLiteral("walk"));
    chart.addBox(0, std::move(walk));
    auto more = std::make_unique<qor::records::CBaseBlock>();
    more->nodeId = 9;
    more->x = 420, more->y = 120;
    more->type = qor::records::FlowChart;
    more->setNameText(QStringLiteral("more"));
    chart.addBox(0, std::move(more));
    return chart.writeImage();
}

// A box of a chart image, as a copy.
inline qor::records::CBaseBlock boxOf(const QByteArray& chart, int32_t nodeId)
{
    qor::records::FlowChartRecords records;
    records.readImage(chart.constData(), int(chart.size()));
    const qor::records::CBaseBlock* box = records.findBox(nodeId);
    EXPECT_NE(box, nullptr);
    return box ? *box : qor::records::CBaseBlock();
}

} // namespace qor::testing
