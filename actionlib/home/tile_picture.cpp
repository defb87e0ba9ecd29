/*
 * Decides on a tile's picture through a chain of early returns, where a failed test leaves the
 * default result in place. Nothing is loaded or fetched here: the caller acts on the returned
 * kind. The longer form takes the file check as a parameter, and the shorter one plugs in the real
 * disk.
 */
#include "actionlib/home/tile_picture.h"

#include <QFileInfo>

namespace
{

bool isWebPicture(const QString& address)
{
    return address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

bool onlyDots(const QString& name)
{
    for (QChar c : name)
        if (c != QLatin1Char('.')) return false;
    // An empty name also ends here and counts as only dots.
    return true;
}

} // namespace

QString ItemFolderName(const QString& itemName)
{
    QString name = itemName.trimmed();
    for (QChar& c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20)
            c = QLatin1Char('_');
    // Trimming and replacing come first, so " a/b:c " gives "a_b_c", while " .. " has become ".."
    // by now and is refused.
    if (name.isEmpty() || onlyDots(name)) return {};
    return name;
}

TilePicture ChooseTilePicture(const QString& address, const QString& itemName, const QString& actPath,
                              const std::function<bool(const QString&)>& fileExists)
{
    TilePicture out;
    if (address.isEmpty() || address.endsWith(QLatin1Char('/')) || address.endsWith(QLatin1Char('\\')))
        return out;
    if (!isWebPicture(address) || actPath.isEmpty()) return out;
    const QString folderName = ItemFolderName(itemName);
    // The same name the fetch gives the file (url_download.h).
    const QString file = address.mid(address.lastIndexOf(QLatin1Char('/')) + 1);
    if (folderName.isEmpty() || file.isEmpty() || onlyDots(file) || file.contains(QLatin1Char('\\')) ||
        file.contains(QChar(0)))
        return out;
    QString folder = actPath;
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    folder += folderName + QLatin1Char('/');
    out.path = folder + file;
    if (fileExists(out.path)) {
        out.kind = TilePicture::Cached;
        return out;
    }
    out.kind = TilePicture::Fetch;
    out.url = address;
    out.folder = folder;
    return out;
}

TilePicture ChooseTilePicture(const QString& address, const QString& itemName, const QString& actPath)
{
    // isFile is false for a folder, so a folder with the picture's name does not pass as a cached
    // copy.
    return ChooseTilePicture(address, itemName, actPath,
                             [](const QString& path) { return QFileInfo(path).isFile(); });
}
