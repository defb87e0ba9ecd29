/*
 * Finds a picture in the library resources and decodes it. LoadImageFromResource looks for the
 * path in up to two modules, opens the file and passes it to CreateImageFromStream, which does the
 * decoding.
 */
#include "actionlib/web/resource_image.h"

#include "uibase/resources.h"

#include <QFile>
#include <QImageReader>

namespace
{
// An address inside the library that links this code: its module is the library's own.
const char kInThisLibrary = 0;
} // namespace

std::unique_ptr<QImage> CreateImageFromStream(QIODevice* stream)
{
    if (!stream) return nullptr;
    QImageReader reader(stream);
    auto image = std::make_unique<QImage>(reader.read());
    if (image->isNull()) return nullptr;
    return image;
}

bool LoadImageFromResource(QImage* out, UINT id, const QString& type)
{
    if (!out) return false;
    const QString kind = type.toLower();
    QString path = qor::findResourceIn(qor::currentResourceModule(), kind, id);
    if (path.isEmpty()) path = qor::findResourceIn(qor::moduleOfAddress(&kInThisLibrary), kind, id);
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) return false;
    // *out is assigned only after decoding succeeded, so a failed load leaves the caller's picture
    // as it was.
    std::unique_ptr<QImage> image = CreateImageFromStream(&file);
    if (!image) return false;
    *out = std::move(*image);
    return true;
}
