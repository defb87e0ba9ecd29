#include "platform/file_write.h"

#include <QSaveFile>

namespace qor
{

bool writeWholeFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    // Never fall back to writing the file in place: a half-written file is what this avoids.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace qor
