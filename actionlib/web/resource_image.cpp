#include "actionlib/web/resource_image.h"

#include <QFile>
#include <QImageReader>

#include <mutex>

namespace
{
std::mutex g_moduleLock;
QString g_module = QStringLiteral(":");
} // namespace

void SetResourceModule(const QString& prefix)
{
    std::lock_guard lock(g_moduleLock);
    g_module = prefix.endsWith(QLatin1Char('/')) ? prefix.chopped(1) : prefix;
}

QString ResourceModule()
{
    std::lock_guard lock(g_moduleLock);
    return g_module;
}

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
    QFile file(ResourceModule() + QLatin1Char('/') + type + QLatin1Char('/') + QString::number(id));
    if (!file.open(QIODevice::ReadOnly)) return false;
    std::unique_ptr<QImage> image = CreateImageFromStream(&file);
    if (!image) return false;
    *out = std::move(*image);
    return true;
}
