// Fuzz target: the logic and voice payload readers. The first byte picks the reader. Texts pass
// through the code page, so only the second write has to equal the first.
#include "flowchart/records/logic_payloads.h"

#include <cstdlib>

using namespace qor::records;

namespace
{

template <class Payload> void roundTrip(const char* p, int len)
{
    Payload r;
    if (!r.read(p, len)) return;
    QByteArray once = r.toBytes();
    Payload again;
    if (!again.read(once.constData(), int(once.size()))) std::abort();
    QByteArray twice = again.toBytes();
    Payload third;
    if (!third.read(twice.constData(), int(twice.size())) || third.toBytes() != twice) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 16)) return 0;
    const char* p = reinterpret_cast<const char*>(data) + 1;
    int len = int(size - 1);
    switch (data[0] % 4) {
    case 0:
        roundTrip<IfPayload>(p, len);
        break;
    case 1:
        roundTrip<ForPayload>(p, len);
        break;
    case 2:
        roundTrip<SwitchPayload>(p, len);
        break;
    default:
        roundTrip<VoicePayload>(p, len);
        break;
    }
    return 0;
}
