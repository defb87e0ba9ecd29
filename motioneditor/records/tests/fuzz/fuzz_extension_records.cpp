// Fuzz target: the small records inside a timeline (LED and music extension data, the ruler's time
// scale). The first byte picks the reader.
#include "motioneditor/records/extension_records.h"

#include <cstdlib>

using namespace qor::records;

namespace
{

template <class Record> void roundTrip(const char* p, int len)
{
    Record r;
    if (!r.read(p, len)) return;
    QByteArray once = r.toBytes();
    Record again;
    if (!again.read(once.constData(), int(once.size())) || again.toBytes() != once) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 16)) return 0;
    const char* p = reinterpret_cast<const char*>(data) + 1;
    int len = int(size - 1);
    switch (data[0] % 4) {
    case 0:
        roundTrip<EyesLedRecord>(p, len);
        break;
    case 1:
        roundTrip<EarsLedRecord>(p, len);
        break;
    case 2:
        roundTrip<MusicPathRecord>(p, len);
        break;
    default:
        roundTrip<TimeScaleRecord>(p, len);
        break;
    }
    return 0;
}
