// The pictures the widgets read from files, decoded once: a list of a thousand tiles shows the
// same few button, check-box and indicator pictures on every row.
//
// Rules:
// - Any thread; a picture is decoded at most once while its file stays as it was (same size and
//   modification time); a changed file is read again. A file that cannot be read is not kept.
// - The pictures are shared copies (QImage copies on write): changing one leaves the kept one as
//   it is.
// - What is kept is bounded (kCacheBytes); the least recently used goes first.
#pragma once

#include <QImage>
#include <QString>

#include <vector>

// The picture in the file at path; null when it cannot be read.
QImage CachedImage(const QString& path);

// The frames of an animated picture with each frame's delay in milliseconds, up to maxFrames;
// none when it cannot be read. The frames are in the pixel format a pixmap takes.
struct CachedAnimation {
    std::vector<QImage> frames;
    std::vector<int> delays;
};
CachedAnimation CachedAnimationFrames(const QString& path, int maxFrames);
