// A chart with a nested sub-chart box for the box clipboard's tests, and a description of a
// box's page tree by names, which copies of the tree share whatever their ids.
#pragma once

#include "flowchart/boxclipboard/box_clipboard.h"
#include "flowchart/chartmodel/tests/chart_test_support.h"

namespace qor::flow::testing
{

// Page 0: X (motion) -> S (sub-chart); S's page: A (sub-chart), B (motion), connected entry -> A ->
// B -> exit; A's page: A1 (motion, with a timeline), connected entry -> A1.
struct NestedChart {
    explicit NestedChart(ChartModel& model)
    {
        x = model.addBox(newBox(records::Motion, QStringLiteral("X")));
        s = model.addBox(newBox(records::FlowChart, QStringLiteral("S")));
        sPage = model.findNode(s)->subPageId();
        model.connectPoints(0, {x, 2, s, 0});
        model.setActivePage(sPage);
        a = model.addBox(newBox(records::FlowChart, QStringLiteral("A")));
        b = model.addBox(newBox(records::Motion, QStringLiteral("B")));
        aPage = model.findNode(a)->subPageId();
        model.connectPoints(sPage, {records::kEntryTerminalId, 0, a, 0});
        model.connectPoints(sPage, {a, 2, b, 0});
        model.connectPoints(sPage, {b, 2, records::kExitTerminalId, 2});
        model.setActivePage(aPage);
        a1 = model.addBox(newBox(records::Motion, QStringLiteral("A1")));
        model.setBoxData(aPage, a1, QByteArray("timeline of A1"));
        model.connectPoints(aPage, {records::kEntryTerminalId, 0, a1, 0});
        model.setActivePage(0);
    }

    int32_t x = 0, s = 0, a = 0, b = 0, a1 = 0;
    int32_t sPage = 0, aPage = 0;
};

inline QString nodeName(const ChartPage& page, int32_t id)
{
    const ChartNode* n = page.findNode(id);
    return !n ? QStringLiteral("?") : n->isTerminal() ? QString::number(id) : n->caption();
}

// "name{sub-page}" for every box in node order, then the page's connections by names.
inline QString describeTree(const ChartModel& model, int32_t pageId)
{
    const ChartPage* page = model.findPage(pageId);
    if (!page) return QStringLiteral("<missing page>");
    QStringList parts;
    for (const auto& n : page->nodes()) {
        if (n->isTerminal()) continue;
        QString part = n->caption();
        if (n->subPageId() != 0) part += "{" + describeTree(model, n->subPageId()) + "}";
        if (!n->box()->boxData().isEmpty()) part += "#" + QString::fromLatin1(n->box()->boxData().toHex());
        parts << part;
    }
    for (const auto& c : page->connections())
        parts << nodeName(*page, c.outNode) + "." + QString::number(c.outPoint) + ">" +
                     nodeName(*page, c.inNode) + "." + QString::number(c.inPoint);
    return parts.join(' ');
}

} // namespace qor::flow::testing
