// Any bytes as "Robot/strings.xml": no crash, and a failed read leaves the table empty.
#include "uibase/language.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Made once: the constructor reads a file, and Qt warns on every open of an empty path.
    // Reusing them also checks that a load replaces what an earlier input left.
    static CLanguageStringTable chs(1, QString()), eng(2, QString());
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (CLanguageStringTable* table : {&chs, &eng}) {
        if (!table->LoadFromBytes(bytes) && table->Count() != 0) std::abort();
        table->Lookup(QStringLiteral("A"));
    }
    return 0;
}
