// Fuzz target: the box, page and port list records on their own (a node's stored box).
#include "flowchart/records/flow_page.h"

#include <cstdlib>

using namespace qor::records;

namespace
{

template <class Record> void roundTrip(const char* p, int len)
{
    Record r;
    if (!r.SetRawData(p, len)) return;
    QByteArray once = r.toBytes();
    Record again;
    if (!again.SetRawData(once.constData(), int(once.size())) || again.toBytes() != once) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 20)) return 0;
    const char* p = reinterpret_cast<const char*>(data) + 1;
    int len = int(size - 1);
    switch (data[0] % 3) {
    case 0:
        roundTrip<CBaseBlock>(p, len);
        break;
    case 1:
        roundTrip<FlowPageRecord>(p, len);
        break;
    default:
        roundTrip<CPortInfoManager>(p, len);
        break;
    }
    return 0;
}
