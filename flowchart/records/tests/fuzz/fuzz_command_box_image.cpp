// Fuzz target: the command box image reader (clipboard, saved command boxes, ".abc" templates).
#include "flowchart/records/flow_chart_records.h"

#include <cstdlib>

using namespace qor::records;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The limit of 1 MiB also keeps the casts of size to int in range.
    if (size > (1u << 20)) return 0;
    FlowChartRecords chart;
    // Taken before the read, so that a refused image can be shown to have changed nothing in the
    // chart.
    QByteArray before = chart.writeImage();
    int32_t id = chart.readCommandBox(reinterpret_cast<const char*>(data), int(size), 0, 10, 20);
    if (id == 0) {
        if (chart.writeImage() != before) std::abort();
        return 0;
    }
    // The chart it made writes and reads back whole.
    QByteArray image = chart.writeImage();
    FlowChartRecords reread;
    if (!reread.readImage(image.constData(), int(image.size())) || reread.writeImage() != image) std::abort();
    QByteArray box = chart.writeCommandBox(0, id);
    // A box that was read may still be one that writeCommandBox gives no image for; the run then
    // ends without a failure.
    if (box.isEmpty()) return 0;
    FlowChartRecords second;
    int32_t id2 = second.readCommandBox(box.constData(), int(box.size()), 0, 10, 20);
    if (id2 == 0) std::abort();
    // box2 is not compared with box. Only from here on must a further read and write give equal
    // bytes.
    QByteArray box2 = second.writeCommandBox(0, id2);
    FlowChartRecords third;
    int32_t id3 = third.readCommandBox(box2.constData(), int(box2.size()), 0, 10, 20);
    if (id3 == 0 || third.writeCommandBox(0, id3) != box2) std::abort();
    return 0;
}
