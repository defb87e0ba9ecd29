// Writes the library's picture set into a folder. Usage: imagegen <output folder>
#include "pictures.h"

#include <QDir>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "imagegen: cannot create %s\n", argv[1]);
        return 1;
    }
    for (const imagegen::Picture& p : imagegen::libraryPictures()) {
        // Written whole or not at all, so a build never leaves a broken picture behind.
        QSaveFile file(dir + QLatin1Char('/') + p.file);
        if (p.bytes.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(p.bytes) != p.bytes.size() ||
            !file.commit()) {
            std::fprintf(stderr, "imagegen: cannot write %s\n", qPrintable(p.file));
            return 1;
        }
    }
    return 0;
}
