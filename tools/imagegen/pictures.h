// The library's picture set: every picture file of the program folder's "Robot/images/", drawn
// here so that the repository holds no binary pictures. Strips hold their frames side by side.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <vector>

namespace imagegen
{

struct Picture {
    QString file;     // name inside Robot/images/
    int frames = 1;   // frames side by side; for the GIF, its frames in time
    QByteArray bytes; // the file's contents (PNG or GIF)
};

// Every picture, in a fixed order; the same bytes on every run.
std::vector<Picture> libraryPictures();

} // namespace imagegen
