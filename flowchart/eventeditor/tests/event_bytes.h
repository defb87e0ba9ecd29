// Charts and event editor images built the way the editor writes them, for the tests.
#pragma once

#include "flowchart/records/flow_chart_records.h"
#include "common/byte_io.h"

#include <QByteArray>
#include <QStringList>

#include <memory>
#include <vector>

namespace qor::events::testing
{

// A chart whose root page holds one motion box per name.
inline QByteArray chartWithBoxes(const QStringList& names)
{
    records::FlowChartRecords chart;
    int x = 40;
    for (const QString& name : names) {
        auto box = std::make_unique<records::CBaseBlock>();
        box->setNameText(name);
        box->x = x;
        box->y = 60;
        x += 160;
        chart.addBox(0, std::move(box));
    }
    return chart.writeImage();
}

// The names of the boxes on the chart's root page; {"<refused>"} when the bytes are no chart.
inline QStringList boxNames(const QByteArray& chart)
{
    records::FlowChartRecords records;
    if (!records.readImage(chart.constData(), int(chart.size()))) return {QStringLiteral("<refused>")};
    QStringList names;
    for (const auto& box : records.findPage(0)->boxes)
        names << box->nameText();
    return names;
}

inline QByteArray thresholdRecord(int32_t distance)
{
    records::ByteWriter w;
    w.u32(8);
    w.i32(distance);
    return w.take();
}

inline QByteArray handlerRecord(const QByteArray& threshold, const QByteArray& chart)
{
    records::ByteWriter w;
    w.u32(uint32_t(12 + threshold.size() + chart.size()));
    w.u32(uint32_t(threshold.size()));
    w.bytes(threshold);
    w.u32(uint32_t(chart.size()));
    w.bytes(chart);
    return w.take();
}

struct Entry {
    uint32_t type;
    QByteArray record;
};
inline QByteArray eventImage(const std::vector<Entry>& entries)
{
    records::ByteWriter w;
    qsizetype size = 8;
    for (const auto& e : entries)
        size += 8 + e.record.size();
    w.u32(uint32_t(size));
    w.u32(uint32_t(entries.size()));
    for (const auto& e : entries) {
        w.u32(e.type);
        w.u32(uint32_t(e.record.size()));
        w.bytes(e.record);
    }
    return w.take();
}

} // namespace qor::events::testing
