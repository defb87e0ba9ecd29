// The bytes of an action document (".qor"): the chart and the event handlers of the
// action-editing component in one container.
//
//   u32 total (the whole document, this word included), "QACT", u32 version (1),
//   u32 F, F bytes FlowChartImage, u32 E, E bytes EventEditorImage; little-endian, nothing after.
//
// Rules: no windows, any thread. A reader checks every length against the bytes it was given and
// never reads past them.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace qor::actiondoc
{

inline constexpr char kTag[4] = {'Q', 'A', 'C', 'T'};
constexpr uint32_t kVersion = 1;
// total, tag, version, F and E.
constexpr int kFixedSize = 20;

enum class ReadError {
    None,
    TooShort,    // fewer bytes than the fixed words
    TotalLength, // the first word is not the number of bytes
    Tag,         // not "QACT"
    Version,     // a version this program does not read
    InnerLength, // F does not fit, or E does not end the document
    ChartImage,  // the chart is refused by its reader
    EventsImage, // the event handlers are refused by their reader
};

struct Parts {
    QByteArray chart;  // FlowChartImage
    QByteArray events; // EventEditorImage
};

// The whole document; empty when it would not fit in 32-bit lengths.
QByteArray write(const QByteArray& chart, const QByteArray& events);

// The container alone: total, tag, version and the two lengths.
ReadError split(const char* data, qint64 length, Parts* out);
// The container and both inner images, each through its own reader.
ReadError check(const char* data, qint64 length, Parts* out = nullptr);

// Checks of the inner images, also used by the component before it loads anything.
bool isChartImage(const QByteArray& chart);
bool isEventsImage(const QByteArray& events);

// The image of a new, empty chart and of an event editor without handlers.
QByteArray emptyChartImage();
QByteArray emptyEventsImage();

// A short English description for diagnostics (not shown to users).
const char* describe(ReadError error);

} // namespace qor::actiondoc
