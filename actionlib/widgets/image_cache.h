// The pictures the widgets read from files, decoded once: a list of a thousand tiles shows the
// same few button, check-box and indicator pictures on every row.
//
// Rules:
// - Any thread; a picture is decoded at most once while its file stays as it was; a changed file
//   is read again. A file that cannot be read is not kept.
// - A kept picture's file is watched by the kernel's change notifications: a lookup reads the
//   notifications that are waiting (one system call) and looks at a file again only when one
//   names it, not on every lookup. A change made before a lookup starts is always seen by it.
//   Where no notification can be had, the file's size and modification time are compared on
//   every lookup instead.
// - The pictures are shared copies (QImage copies on write): changing one leaves the kept one as
//   it is.
// - What is kept is bounded (kCacheBytes); the least recently used goes first.
#pragma once

#include <QImage>
#include <QString>

#include <cstdint>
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

// How many times the cache has looked at a file's size and time so far (tests and benchmarks).
uint64_t ImageCacheFileChecks();
