/*
 * Writes and reads the three byte layouts, which nest inside one another. Each reader starts with
 * openRecord, which ties the leading total to the length handed in, and then takes the fields in
 * order until one does not fit. The threshold and handler readers give all or nothing, while the
 * image reader keeps the entries before the first failure and marks the result incomplete.
 */
#include "flowchart/eventeditor/event_records.h"

#include "common/byte_io.h"

namespace qor::events
{

using records::ByteReader;
using records::ByteWriter;

namespace
{

// The bytes of a record of `length` whose first word must equal length.
bool openRecord(const char* data, int length, ByteReader& reader)
{
    // Tested before the cast to size_t below, which would turn a negative length into a huge one.
    if (!data || length < 4) return false;
    reader = ByteReader(data, size_t(length));
    uint32_t total = 0;
    return reader.u32(total) && total == uint32_t(length);
}

} // namespace

QByteArray writeThresholdRecord(int32_t distance)
{
    ByteWriter w;
    w.u32(kThresholdRecordSize);
    w.i32(distance);
    return w.take();
}

std::optional<int32_t> readThresholdRecord(const char* data, int length)
{
    ByteReader r;
    int32_t distance = 0;
    // With a length of 4 and a first word of 4 the record opens but holds no distance, so nothing
    // is returned.
    if (!openRecord(data, length, r) || !r.i32(distance)) return std::nullopt;
    return distance;
}

QByteArray writeHandlerRecord(const QByteArray& threshold, const QByteArray& chart)
{
    ByteWriter w;
    // The 12 is three u32 words: total, T and C. An 8-byte threshold record and a 100-byte chart
    // give 120 bytes.
    w.reserve(12 + threshold.size() + chart.size());
    const qsizetype total = w.beginLength();
    w.nested(threshold);
    w.nested(chart);
    w.endLength(total);
    return w.take();
}

std::optional<HandlerRecordParts> readHandlerRecord(const char* data, int length)
{
    ByteReader r;
    if (!openRecord(data, length, r)) return std::nullopt;
    HandlerRecordParts parts;
    uint32_t t = 0, c = 0;
    if (!r.u32(t) || !r.bytes(parts.threshold, t)) return std::nullopt;
    if (!r.u32(c) || !r.bytes(parts.chart, c)) return std::nullopt;
    return parts;
}

QByteArray writeEventEditorImage(const std::vector<ImageEntry>& entries)
{
    ByteWriter w;
    // Total and count take 8 bytes, and each entry adds 8 for its type and L: records of 20 and 30
    // bytes give 8 + 28 + 38 = 74.
    qsizetype size = 8;
    for (const auto& e : entries)
        size += 8 + e.record.size();
    w.reserve(size);
    const qsizetype total = w.beginLength();
    w.u32(uint32_t(entries.size()));
    for (const auto& e : entries) {
        w.u32(e.type);
        w.nested(e.record);
    }
    w.endLength(total);
    return w.take();
}

std::optional<ImageEntries> readEventEditorImage(const char* data, int length)
{
    ByteReader r;
    uint32_t count = 0;
    if (!openRecord(data, length, r) || !r.u32(count)) return std::nullopt;
    ImageEntries out;
    // Each entry takes at least 8 bytes: a count past what the bytes can hold stops at the end.
    for (uint32_t i = 0; i < count; ++i) {
        ImageEntry e;
        uint32_t l = 0;
        if (!r.u32(e.type) || !r.u32(l) || !r.bytes(e.record, l)) {
            out.complete = false;
            break;
        }
        out.entries.push_back(std::move(e));
    }
    return out;
}

} // namespace qor::events
