#include "common/testing/loopback.h"

#include <unistd.h>

#include <atomic>

namespace qor::testing
{

QString freshLoopbackAddress()
{
    static std::atomic<unsigned> counter{0};
    // 254 * 256 slots: A stays in 1..254, so the address is never 127.255.255.255.
    const unsigned slot = unsigned(getpid()) % (254u * 256u);
    const unsigned n = counter.fetch_add(1) % 256u;
    return QStringLiteral("127.%1.%2.%3").arg(1 + slot / 256).arg(slot % 256).arg(n);
}

} // namespace qor::testing
