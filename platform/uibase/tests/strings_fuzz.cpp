// Any bytes as "Robot/strings.xml": no crash, and a failed read leaves the table empty.
#include "platform/uibase/language.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (int language : {1, 2}) {
        CLanguageStringTable table(language, QString());
        if (!table.LoadFromBytes(bytes) && table.Count() != 0) std::abort();
        table.Lookup(QStringLiteral("A"));
    }
    return 0;
}
