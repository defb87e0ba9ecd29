// The unpacker on any bytes: no crash, and whatever it writes stays in the item folder; a
// failed unpack leaves no folder behind.
#include "actionlib/lib/zip_unpack.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir root;
    if (!root.isValid()) std::abort();
    const QString item = root.filePath(QStringLiteral("item"));
    const bool ok = UnpackZipFromMemory(data, size, item);
    const QStringList left =
        QDir(root.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    if (left != (ok ? QStringList{QStringLiteral("item")} : QStringList())) std::abort();
    QDir(item).removeRecursively();
    return 0;
}
