// Fuzz target: the action document check. What it accepts splits into two images that write back
// to the same bytes.
#include "robotaction/action_document.h"

#include <cstdlib>

using namespace qor::actiondoc;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20)) return 0;
    Parts parts;
    const ReadError e = check(reinterpret_cast<const char*>(data), qint64(size), &parts);
    if (e != ReadError::None) return 0;
    const QByteArray again = write(parts.chart, parts.events);
    if (again != QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))) std::abort();
    return 0;
}
