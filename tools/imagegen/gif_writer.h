// An animated GIF (GIF89a) from indexed frames: one global colour table, LZW-compressed frames,
// a fixed delay, endless looping. Qt reads GIFs but cannot write them.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRgb>
#include <QVector>

namespace imagegen
{

// Every frame is Format_Indexed8 of the same size, with indices below palette.size() (at most
// 256 colours). transparentIndex (-1 for none) marks see-through pixels; each frame is cleared
// to the background before the next one. Empty on bad input.
QByteArray encodeGif(const QList<QImage>& frames, const QVector<QRgb>& palette, int delayMs,
                     int transparentIndex);

// An ARGB picture as indices into palette: pixels with alpha below 128 become transparentIndex,
// every other pixel the nearest opaque palette colour.
QImage toIndexed(const QImage& picture, const QVector<QRgb>& palette, int transparentIndex);

} // namespace imagegen
