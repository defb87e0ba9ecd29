/*
 * Packs a chart image and an events image into one length-prefixed container and takes it apart
 * again. write and split mirror each other word for word, so a change of the layout has to be made
 * in both. check runs split first and then gives each part to its own reader; a chart inside an
 * event handler goes through the same reader as the main chart. The caller's Parts are filled only
 * when the result is ReadError::None.
 */
#include "robotaction/action_document.h"

#include "flowchart/eventeditor/event_records.h"
#include "flowchart/records/flow_chart_records.h"

#include <QtEndian>

#include <cstring>
#include <limits>

namespace qor::actiondoc
{
namespace
{
uint32_t word(const char* at)
{
    // Needs no alignment of the address: a chart of 5 bytes puts the events length at offset 21.
    return qFromLittleEndian<uint32_t>(at);
}

void append(QByteArray& out, uint32_t value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}
} // namespace

QByteArray write(const QByteArray& chart, const QByteArray& events)
{
    // Summed in 64 bits so that two large images cannot overflow before the limit is tested. Two
    // empty images give 20, the fixed words alone.
    const qint64 total = qint64(kFixedSize) + chart.size() + events.size();
    if (total > std::numeric_limits<int32_t>::max()) return {};
    QByteArray out;
    out.reserve(int(total));
    append(out, uint32_t(total));
    out.append(kTag, 4);
    append(out, kVersion);
    append(out, uint32_t(chart.size()));
    out.append(chart);
    append(out, uint32_t(events.size()));
    out.append(events);
    return out;
}

ReadError split(const char* data, qint64 length, Parts* out)
{
    if (!data || length < kFixedSize) return ReadError::TooShort;
    // The limit also keeps the later conversions of the lengths to int lossless.
    if (length > std::numeric_limits<int32_t>::max() || word(data) != uint64_t(length))
        return ReadError::TotalLength;
    if (std::memcmp(data + 4, kTag, 4) != 0) return ReadError::Tag;
    if (word(data + 8) != kVersion) return ReadError::Version;
    // Both lengths are checked against what is left before anything is taken.
    const qint64 chartLength = word(data + 12);
    // The length was found to be at least 20, so the difference is not negative. Passing this test
    // leaves at least four bytes after the chart, which makes the read of the events length below
    // stay inside the data.
    if (chartLength > length - kFixedSize) return ReadError::InnerLength;
    const char* eventsAt = data + 16 + chartLength;
    const qint64 eventsLength = word(eventsAt);
    // Equality, not "at most": bytes after the events are refused too. With F = 4 and E = 6 the
    // document must be 16 + 4 + 4 + 6 = 30 bytes long.
    if (16 + chartLength + 4 + eventsLength != length) return ReadError::InnerLength;
    if (out) {
        out->chart = QByteArray(data + 16, int(chartLength));
        out->events = QByteArray(eventsAt + 4, int(eventsLength));
    }
    return ReadError::None;
}

ReadError check(const char* data, qint64 length, Parts* out)
{
    Parts parts;
    if (const ReadError e = split(data, length, &parts); e != ReadError::None) return e;
    if (!isChartImage(parts.chart)) return ReadError::ChartImage;
    if (!isEventsImage(parts.events)) return ReadError::EventsImage;
    // Moved out only after both readers agreed, so a refused document leaves the caller's Parts as
    // they were.
    if (out) *out = std::move(parts);
    return ReadError::None;
}

bool isChartImage(const QByteArray& chart)
{
    qor::records::FlowChartRecords records;
    return records.readImage(chart.constData(), int(chart.size()));
}

bool isEventsImage(const QByteArray& events)
{
    // Every entry whole and of a handler the editor has; each handler record with its trigger
    // distance and a chart that the chart reader takes.
    const auto image = qor::events::readEventEditorImage(events.constData(), int(events.size()));
    if (!image || !image->complete) return false;
    for (const qor::events::ImageEntry& entry : image->entries) {
        if (entry.type != qor::events::Infrared && entry.type != qor::events::Sonar) return false;
        // An entry without a record has nothing to read and is accepted; its type was still
        // checked.
        if (entry.record.isEmpty()) continue;
        const auto handler =
            qor::events::readHandlerRecord(entry.record.constData(), int(entry.record.size()));
        if (!handler) return false;
        if (!handler->threshold.isEmpty() &&
            !qor::events::readThresholdRecord(handler->threshold.constData(), int(handler->threshold.size())))
            return false;
        if (!handler->chart.isEmpty() && !isChartImage(handler->chart)) return false;
    }
    return true;
}

QByteArray emptyChartImage()
{
    return qor::records::FlowChartRecords().writeImage();
}

QByteArray emptyEventsImage()
{
    QByteArray out;
    append(out, 8);
    append(out, 0);
    return out;
}

const char* describe(ReadError error)
{
    switch (error) {
    case ReadError::None:
        return "a document";
    case ReadError::TooShort:
        return "too short";
    case ReadError::TotalLength:
        return "length word differs from the file's length";
    case ReadError::Tag:
        return "not an action document";
    case ReadError::Version:
        return "unknown version";
    case ReadError::InnerLength:
        return "inner lengths do not fit";
    case ReadError::ChartImage:
        return "chart refused";
    case ReadError::EventsImage:
        return "event handlers refused";
    }
    // Reached only by a value outside the enumeration.
    return "";
}

} // namespace qor::actiondoc
