// Fuzz target: the timeline image reader (motion box data). What it reads, it must write in a form
// that reads back to the same bytes.
#include "motioneditor/records/timeline_image.h"

#include <cstdlib>

using namespace qor::records;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20)) return 0;
    TimelineImage first;
    first.read(reinterpret_cast<const char*>(data), int(size));
    QByteArray once = first.toBytes();
    TimelineImage second;
    if (second.read(once.constData(), int(once.size())) != TimelineImage::ReadResult::Read ||
        second.toBytes() != once)
        std::abort();
    return 0;
}
