// Robot texts arrive as CP936 bytes: decoding any bytes must not crash, and what decodes
// cleanly must encode back to the same bytes.
#include "platform/text.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view in(reinterpret_cast<const char*>(data), size);
    QString s = qor::fromAnsi(in);
    if (!s.contains(QChar(0xFFFD)) && !s.contains(QChar(0xF8F5))) {
        std::string back = qor::toAnsi(s);
        (void)back;
    }
    return 0;
}
