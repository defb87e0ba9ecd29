// The event editor's byte images, without windows: the threshold record of a handler's trigger
// distance, the handler record (threshold record and chart) and the EventEditorImage of all
// enabled handlers. Little-endian; every record starts with its own total length.
//
//   threshold record:  u32 total (8), i32 distance in centimetres
//   handler record:    u32 total, u32 T, T bytes threshold record, u32 C, C bytes FlowChartImage
//   EventEditorImage:  u32 total, u32 count, per entry u32 EventType, u32 L, L bytes handler record
//
// Rules: readers never read past the bytes they are given; a record that does not fit is refused.
#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <vector>

namespace qor::events
{

enum EventType : uint32_t { Infrared = 0, Sonar = 1 };

constexpr int kThresholdRecordSize = 8;

QByteArray writeThresholdRecord(int32_t distance);
// The distance of a threshold record whose first word equals length; nothing otherwise.
std::optional<int32_t> readThresholdRecord(const char* data, int length);

QByteArray writeHandlerRecord(const QByteArray& threshold, const QByteArray& chart);

struct HandlerRecordParts {
    QByteArray threshold; // T bytes, empty when T is 0
    QByteArray chart;     // C bytes, empty when C is 0
};
// A handler record whose first word equals length and whose T and C fit inside it; nothing when
// any of that fails (then nothing of it may be used).
std::optional<HandlerRecordParts> readHandlerRecord(const char* data, int length);

struct ImageEntry {
    uint32_t type = 0;
    QByteArray record; // L bytes
};
struct ImageEntries {
    std::vector<ImageEntry> entries; // those read before the first that did not fit
    bool complete = true;            // false when an entry's type, L or bytes ran past the end
};
QByteArray writeEventEditorImage(const std::vector<ImageEntry>& entries);
// Nothing when the first word differs from length or the count cannot be read.
std::optional<ImageEntries> readEventEditorImage(const char* data, int length);

} // namespace qor::events
