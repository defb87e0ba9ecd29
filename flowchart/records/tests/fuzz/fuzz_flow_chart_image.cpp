// Fuzz target: the whole-chart image reader (editor data, event handlers). A refused image leaves a
// new chart; what it reads, it must write in a form that reads back to the same bytes.
#include "flowchart/records/flow_chart_records.h"

#include <cstdlib>

using namespace qor::records;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20)) return 0;
    FlowChartRecords chart;
    bool read = chart.readImage(reinterpret_cast<const char*>(data), int(size));
    if (!chart.findPage(0)) std::abort();
    if (!read && chart.pages().size() != 1) std::abort();
    QByteArray once = chart.writeImage();
    FlowChartRecords again;
    if (!again.readImage(once.constData(), int(once.size())) || again.writeImage() != once) std::abort();
    for (const auto& p : chart.pages())
        if (chart.nestedPages(p->id).size() >= chart.pages().size()) std::abort();
    return 0;
}
