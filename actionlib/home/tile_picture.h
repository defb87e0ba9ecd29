// Which picture a library tile shows, as a rule without widgets: the item's picture address from
// the service, the item's name and the action folder give the default picture, a cached copy in
// the action folder, or a fetch into it.
//
// Rules:
// - Only "http://" and "https://" addresses (any letter case) are pictures: the service never
//   makes the program open a local file. Anything else, an empty address or one that ends with
//   "/" or "\", gives the default picture.
// - The cache of a web picture is the action folder, a sub-folder named like the item, and the
//   address's last "/" segment as the file name. Both names are used as single path components:
//   "/", "\" and ":" in the item name become "_"; a name that is then empty or only dots, or a
//   file name that is ".", ".." or holds "\", gives the default picture, so nothing is ever read
//   or written outside the action folder.
#pragma once

#include <QString>

#include <functional>

struct TilePicture {
    enum Kind {
        Default, // the module's default picture
        Cached,  // path: the cached copy, shown at once; nothing is fetched
        Fetch,   // url fetched into folder, to land at path
    };
    Kind kind = Default;
    QString path;   // Cached, Fetch: folder + file name
    QString url;    // Fetch
    QString folder; // Fetch: the item's folder, ending in "/"
};

// actPath ends in "/". fileExists tells whether a file is there (the real file system, or a
// table in tests).
TilePicture ChooseTilePicture(const QString& address, const QString& itemName, const QString& actPath,
                              const std::function<bool(const QString&)>& fileExists);
// The same on the real file system.
TilePicture ChooseTilePicture(const QString& address, const QString& itemName, const QString& actPath);

// The item name as one path component ("_" for separators); empty when it cannot be one.
QString ItemFolderName(const QString& itemName);
