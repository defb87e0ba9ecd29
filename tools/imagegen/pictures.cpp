/*
 * Draws the library's pictures in code and returns them as encoded files. libraryPictures() pairs
 * each file name with a painter; picture() has strip() run that painter once per frame, side by
 * side in one image, and png() encodes the result. The small helpers draw shared shapes, and
 * captionButton(), typeIcon() and presenceDot() build whole painters from a glyph or a colour. The
 * busy indicator takes another path: its frames go through toIndexed() and encodeGif().
 */
#include "pictures.h"

#include "gif_writer.h"

#include <QBuffer>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>

namespace imagegen
{
namespace
{

// Colours shared by the painters. The ramp in downloadingGif() repeats the numbers of kBlue, so a
// change here does not reach it.
const QColor kBlue(0x18, 0x80, 0xC4);
const QColor kDarkBlue(0x11, 0x66, 0x9E);
const QColor kPaleBlue(0xDC, 0xEB, 0xF6);
const QColor kGreen(0x44, 0xB6, 0x59);
const QColor kPaleGreen(0xE3, 0xF4, 0xE6);
const QColor kRed(0xE0, 0x50, 0x5A);
const QColor kOrange(0xF0, 0xA0, 0x30);
const QColor kGrey(0x8C, 0x8C, 0x8C);
const QColor kLine(0xDC, 0xDC, 0xDC);

// Draws frame `frame` into `r` (the frame's own rectangle inside the strip).
using FramePainter = std::function<void(QPainter&, const QRectF& r, int frame)>;

// Encodes through a buffer that writes into bytes. If nothing could be written the array stays
// empty, which main() reports as an error.
QByteArray png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Lays the frames out from left to right: three frames of 25 x 25 give an image of 75 x 25, with
// frame 2 starting at x = 50. Painters get that rectangle in strip coordinates and are not clipped
// to it, so they must place everything relative to r and stay inside it.
QImage strip(int frames, int w, int h, const FramePainter& paint)
{
    QImage image(w * frames, h, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it has to be cleared before drawing.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (int f = 0; f < frames; ++f) {
        // Saving and restoring keeps one frame's pen and brush from reaching the next.
        p.save();
        paint(p, QRectF(f * w, 0, w, h), f);
        p.restore();
    }
    return image;
}

// Keeps the frame count beside the bytes, since the PNG itself does not tell how many frames it
// holds.
Picture picture(const QString& file, int frames, int w, int h, const FramePainter& paint)
{
    return Picture{file, frames, png(strip(frames, w, h, paint))};
}

// The round caps reach half the pen's width past the end points, which counts when fitting a glyph
// into its frame.
QPen roundPen(const QColor& c, qreal width)
{
    return QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A soft rounded backdrop: the hover look of the library's image buttons.
void backdrop(QPainter& p, const QRectF& r, const QColor& c)
{
    // The painter is left without a pen and with c as its brush, so a caller sets its own before
    // drawing the glyph on top.
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(r.adjusted(2, 2, -2, -2), 5, 5);
}

// The offsets are fixed pixels around the centre and do not scale with r. With half the pen's
// width the arrow reaches 12.5 pixels to each side and above, which fits the 40 x 37 frames; a
// smaller frame would cut it.
void downloadArrow(QPainter& p, const QRectF& r, const QColor& c)
{
    const QPointF m = r.center();
    p.setPen(roundPen(c, 3));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(m.x(), m.y() - 11), QPointF(m.x(), m.y() + 4));
    // The arrow's head shares its tip with the end of the shaft, 4 below the centre; the tray's
    // sides start at the same height.
    p.drawPolyline(QPolygonF({{m.x() - 6, m.y() - 2}, {m.x(), m.y() + 4}, {m.x() + 6, m.y() - 2}}));
    p.drawPolyline(QPolygonF({{m.x() - 11, m.y() + 4},
                              {m.x() - 11, m.y() + 10},
                              {m.x() + 11, m.y() + 10},
                              {m.x() + 11, m.y() + 4}}));
}

// Draws a check mark about m, where s is half its width. With s = 10 the line runs from (-10, 0)
// through (-3.3, 7) to (10, -7), so its height follows s as well.
void tick(QPainter& p, const QPointF& m, qreal s, const QColor& c, qreal width)
{
    p.setPen(roundPen(c, width));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(
        QPolygonF({{m.x() - s, m.y()}, {m.x() - s / 3, m.y() + s * 0.7}, {m.x() + s, m.y() - s * 0.7}}));
}

// Two curves that mirror each other about the vertical through m: up the left side from the bottom
// point to the notch, then down the right side. With s = 10 the bottom lies 9 below m and the
// notch 4 above it. The control points must be changed in pairs to keep the halves equal, and the
// path ends where it began, so an outline has no gap.
QPainterPath heart(const QPointF& m, qreal s)
{
    QPainterPath path;
    path.moveTo(m.x(), m.y() + s * 0.9);
    path.cubicTo(m.x() - s * 1.4, m.y() - s * 0.1, m.x() - s * 0.7, m.y() - s * 1.2, m.x(), m.y() - s * 0.4);
    path.cubicTo(m.x() + s * 0.7, m.y() - s * 1.2, m.x() + s * 1.4, m.y() - s * 0.1, m.x(), m.y() + s * 0.9);
    return path;
}

void chevron(QPainter& p, const QRectF& r, bool left, const QColor& c)
{
    const QPointF m = r.center();
    // The arms' height follows the frame's height but is capped by its width, which takes effect
    // when a frame is more than 2.25 times as tall as wide. A 39 x 70 frame is below that: dx is
    // about 7 and dy is min(14, 17.55) = 14.
    const qreal dx = r.width() * 0.18, dy = std::min(r.height() * 0.2, r.width() * 0.45);
    // The line grows with the frame, about 4.3 for a width of 39, but stays at 2 or more so narrow
    // frames keep a visible stroke.
    p.setPen(roundPen(c, std::max<qreal>(2, r.width() / 9)));
    p.setBrush(Qt::NoBrush);
    // The sign of tip decides the direction: a negative value puts the middle point to the left of
    // the two ends.
    const qreal tip = left ? -dx : dx;
    p.drawPolyline(QPolygonF({{m.x() - tip, m.y() - dy}, {m.x() + tip, m.y()}, {m.x() - tip, m.y() + dy}}));
}

// A friendly robot head: the library's placeholder and logo motif. The antenna and ears take
// `outer`, the outline and features `line`.
void robotHead(QPainter& p, const QPointF& m, qreal s, const QColor& face, const QColor& line,
               const QColor& outer)
{
    // All measures are fractions of s. The face is 1.4 s wide and s high about m, the ears reach
    // 0.84 s to each side, and the antenna rises to about 0.93 s, so the figure extends further
    // above m than below. It is drawn first so that the face covers its lower end.
    p.setPen(roundPen(outer, s * 0.08));
    p.drawLine(QPointF(m.x(), m.y() - s * 0.75), QPointF(m.x(), m.y() - s * 0.5));
    p.setBrush(outer);
    p.drawEllipse(QPointF(m.x(), m.y() - s * 0.8), s * 0.09, s * 0.09);
    p.setPen(roundPen(line, s * 0.08));
    p.setBrush(face);
    p.drawRoundedRect(QRectF(m.x() - s * 0.7, m.y() - s * 0.5, s * 1.4, s), s * 0.25, s * 0.25);
    // Without a pen the eyes, mouth and ears keep their exact size.
    p.setPen(Qt::NoPen);
    p.setBrush(line);
    p.drawEllipse(QPointF(m.x() - s * 0.3, m.y() - s * 0.05), s * 0.13, s * 0.13);
    p.drawEllipse(QPointF(m.x() + s * 0.3, m.y() - s * 0.05), s * 0.13, s * 0.13);
    p.drawRoundedRect(QRectF(m.x() - s * 0.25, m.y() + s * 0.25, s * 0.5, s * 0.08), s * 0.04, s * 0.04);
    p.setBrush(outer);
    // The ears' inner edge is at 0.72 s while the face's outline reaches 0.74 s, so the two
    // overlap slightly and no gap shows.
    p.drawRoundedRect(QRectF(m.x() - s * 0.84, m.y() - s * 0.2, s * 0.12, s * 0.4), s * 0.05, s * 0.05);
    p.drawRoundedRect(QRectF(m.x() + s * 0.72, m.y() - s * 0.2, s * 0.12, s * 0.4), s * 0.05, s * 0.05);
}

// Caption buttons of the borderless dialogs: white glyphs on the caption colour; hover lighter,
// pressed darker.
FramePainter captionButton(const std::function<void(QPainter&, const QRectF&)>& glyph)
{
    // glyph is captured by value because the returned painter runs after this function has ended.
    // Frame 0 gets no backdrop.
    return [glyph](QPainter& p, const QRectF& r, int frame) {
        if (frame == 1) backdrop(p, r, QColor(255, 255, 255, 60));
        if (frame == 2) backdrop(p, r, QColor(0, 0, 0, 60));
        // Set after the backdrop, which switches the pen off.
        p.setPen(roundPen(Qt::white, 1.6));
        p.setBrush(Qt::NoBrush);
        // The glyph gets the frame less 7.5 on each side: 10 x 10 in a 25 x 25 frame.
        glyph(p, r.adjusted(7.5, 7.5, -7.5, -7.5));
    };
}

FramePainter typeIcon(const QColor& c, const std::function<void(QPainter&, const QPointF&)>& glyph)
{
    // A filled disc with a glyph on it. The glyph gets just the centre, and starts with no pen and
    // the disc's colour as brush, so it has to set both as it needs them.
    return [c, glyph](QPainter& p, const QRectF& r, int) {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(r.adjusted(1, 1, -1, -1));
        glyph(p, r.center());
    };
}

FramePainter presenceDot(const QColor& c)
{
    return [c](QPainter& p, const QRectF& r, int) {
        // The white ring sets the dot off from whatever it is drawn on. In a 16 x 16 picture the
        // dot is 12 across, and the ring's line is centred on its edge.
        p.setPen(QPen(Qt::white, 1.5));
        p.setBrush(c);
        p.drawEllipse(r.adjusted(2, 2, -2, -2));
    };
}

// Returns a finished GIF, so its entry in libraryPictures() is built by hand, and the frame count
// given there must agree with kFrames.
QByteArray downloadingGif()
{
    // Eight dots round a circle, the bright one running clockwise; see-through elsewhere, so
    // the busy indicator's background shows.
    constexpr int kFrames = 8, kW = 40, kH = 37;
    QVector<QRgb> palette{qRgb(255, 255, 255)}; // 0: transparent
    // Entries 1 to 8 run from blue (t = 0) to the palest shade (t = 1). Together with entry 0 that
    // makes nine colours.
    for (int i = 0; i < kFrames; ++i) {
        const qreal t = qreal(i) / (kFrames - 1);
        palette.append(qRgb(int(0x18 + t * (0xD0 - 0x18)), int(0x80 + t * (0xE6 - 0x80)),
                            int(0xC4 + t * (0xF5 - 0xC4))));
    }
    QList<QImage> frames;
    for (int f = 0; f < kFrames; ++f) {
        QImage image(kW, kH, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter p(&image);
        // Antialiasing stays off here, so a pixel is either clear or exactly one palette colour,
        // and toIndexed() finds it without loss.
        for (int i = 0; i < kFrames; ++i) {
            // Dot 0 is at the top; y grows downwards, so a growing angle moves clockwise.
            const qreal a = 2 * M_PI * i / kFrames - M_PI / 2;
            // Adding kFrames keeps the remainder from going negative. In frame 2, dot 2 gets shade
            // 0 and the palest entry 8, while dot 1 gets (1 - 2 + 8) % 8 = 7 and the blue entry 1.
            const int shade = (i - f + kFrames) % kFrames;
            p.setPen(Qt::NoPen);
            p.setBrush(QColor::fromRgb(palette[1 + (kFrames - 1 - shade)]));
            p.drawEllipse(QPointF(kW / 2.0 + 12 * std::cos(a), kH / 2.0 + 12 * std::sin(a)), 3.2, 3.2);
        }
        // Drawing has to be finished before the image is read.
        p.end();
        // Clear pixels become entry 0, and its white is not offered to the opaque ones.
        frames.append(toIndexed(image, palette, 0));
    }
    // Eight frames of 100 ms make one turn in 0.8 seconds.
    return encodeGif(frames, palette, 100, 0);
}

} // namespace

// Builds the set afresh on each call. main() writes every entry under its own file name, so a name
// used twice would leave just the later picture.
std::vector<Picture> libraryPictures()
{
    std::vector<Picture> all;

    // An item without a picture of its own.
    all.push_back(picture("defaultacthead.png", 1, 160, 120, [](QPainter& p, const QRectF& r, int) {
        p.fillRect(r, QColor(0xEA, 0xF2, 0xF8));
        // Moved down by 8 because the antenna makes the figure taller above its centre; this way
        // the whole of it sits near the middle.
        robotHead(p, r.center() + QPointF(0, 8), 38, Qt::white, kBlue, kBlue);
    }));

    // Tile and detail buttons, 40 x 37 frames: normal, hover.
    all.push_back(picture("undownload.png", 2, 40, 37, [](QPainter& p, const QRectF& r, int f) {
        // The backdrop goes first, so the arrow lies on top of it.
        if (f == 1) backdrop(p, r, kPaleBlue);
        downloadArrow(p, r, f == 1 ? kDarkBlue : kBlue);
    }));
    all.push_back(picture("downloaded.png", 2, 40, 37, [](QPainter& p, const QRectF& r, int f) {
        if (f == 1) backdrop(p, r, kPaleGreen);
        tick(p, r.center(), 10, kGreen, 3.5);
    }));
    all.push_back(picture("unparise.png", 2, 40, 37, [](QPainter& p, const QRectF& r, int f) {
        if (f == 1) backdrop(p, r, QColor(0xFB, 0xE6, 0xE7));
        // The heart is an outline here and filled in parised.png; both use the same path, so the
        // shape keeps its place when one replaces the other.
        p.setPen(roundPen(f == 1 ? kRed : kGrey, 2.2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(heart(r.center(), 10));
    }));
    all.push_back(picture("parised.png", 2, 40, 37, [](QPainter& p, const QRectF& r, int f) {
        if (f == 1) backdrop(p, r, QColor(0xFB, 0xE6, 0xE7));
        p.setPen(Qt::NoPen);
        // darker(115) divides the brightness by 1.15, so the filled heart still changes on hover.
        p.setBrush(f == 1 ? kRed.darker(115) : kRed);
        p.drawPath(heart(r.center(), 10));
    }));
    all.push_back(picture("syncdone.png", 1, 40, 37, [](QPainter& p, const QRectF& r, int) {
        p.setPen(Qt::NoPen);
        p.setBrush(kGreen);
        p.drawEllipse(r.center(), 12, 12);
        tick(p, r.center(), 6.5, Qt::white, 2.6);
    }));

    // Check boxes, 30 x 30.
    all.push_back(picture("check.png", 1, 30, 30, [](QPainter& p, const QRectF& r, int) {
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        p.drawRoundedRect(QRectF(r.center() - QPointF(9, 9), QSizeF(18, 18)), 3, 3);
        tick(p, r.center(), 5.5, Qt::white, 2.4);
    }));
    all.push_back(picture("uncheck.png", 1, 30, 30, [](QPainter& p, const QRectF& r, int) {
        p.setPen(QPen(QColor(0xB4, 0xB4, 0xB4), 1.5));
        p.setBrush(Qt::white);
        // The line is centred on the edge and adds 0.75 to each side, so 17 becomes 18.5, close to
        // the 18 of the filled box.
        p.drawRoundedRect(QRectF(r.center() - QPointF(8.5, 8.5), QSizeF(17, 17)), 3, 3);
    }));

    // The separating line of the group boxes.
    all.push_back(
        picture("split.png", 1, 1000, 1, [](QPainter& p, const QRectF& r, int) { p.fillRect(r, kLine); }));

    // The home panels' banner, 800 x 200.
    all.push_back(picture("display1.png", 1, 800, 200, [](QPainter& p, const QRectF& r, int) {
        QLinearGradient g(r.topLeft(), r.topRight());
        g.setColorAt(0, kBlue);
        g.setColorAt(1, QColor(0x4F, 0xB8, 0xE8));
        p.fillRect(r, g);
        p.setPen(Qt::NoPen);
        // These positions, like the robot's and the bars' below, are counted from the image's
        // corner and not from r. That works because the picture has a single frame. Some circles
        // pass the edge and are cut off there.
        const struct {
            qreal x, y, radius;
        } bubbles[] = {{90, 40, 60}, {260, 170, 45}, {430, 30, 25}, {520, 150, 70}, {760, 20, 40}};
        for (const auto& b : bubbles) {
            p.setBrush(QColor(255, 255, 255, 28));
            p.drawEllipse(QPointF(b.x, b.y), b.radius, b.radius);
        }
        // A robot waving, right of centre.
        const QPointF body(620, 130);
        p.setBrush(QColor(255, 255, 255, 235));
        p.drawRoundedRect(QRectF(body.x() - 32, body.y() - 18, 64, 60), 14, 14);
        // The arms are single thick strokes whose round caps form the hands: the left one ends 22
        // below the body point, the right one 44 above it.
        p.setPen(roundPen(QColor(255, 255, 255, 235), 11));
        p.drawLine(body + QPointF(-32, -8), body + QPointF(-60, 22));
        p.drawLine(body + QPointF(32, -8), body + QPointF(58, -44));
        p.setPen(Qt::NoPen);
        robotHead(p, body + QPointF(0, -52), 30, Qt::white, kBlue, Qt::white);
        // robotHead() leaves the pen switched off, so the bars get no outline. Their widths are
        // 300, 230 and 160, at y = 72, 98 and 124.
        p.setBrush(QColor(255, 255, 255, 200));
        for (int i = 0; i < 3; ++i)
            p.drawRoundedRect(QRectF(70, 72 + i * 26, 300 - i * 70, 12), 6, 6);
    }));

    // Carousel and page buttons (also drawn 10 x 18 by the page bar): normal, hover.
    for (bool left : {true, false}) {
        // left is captured by value, and one painter serves both directions, so the two buttons
        // stay mirror images.
        all.push_back(picture(left ? "pageleft.png" : "pageright.png", 2, 39, 70,
                              [left](QPainter& p, const QRectF& r, int f) {
                                  if (f == 1) backdrop(p, r, kPaleBlue);
                                  chevron(p, r, left, f == 1 ? kDarkBlue : kBlue);
                              }));
    }
    all.push_back(picture("return.png", 2, 25, 46, [](QPainter& p, const QRectF& r, int f) {
        if (f == 1) backdrop(p, r, kPaleBlue);
        // The same chevron in a smaller frame: at 25 x 46, dy is min(9.2, 11.25) = 9.2 and the
        // line about 2.8 wide.
        chevron(p, r, true, f == 1 ? kDarkBlue : kBlue);
    }));

    // Action types, 30 x 30.
    all.push_back(picture("actbasic.png", 1, 30, 30, typeIcon(kBlue, [](QPainter& p, const QPointF& m) {
                              // A stick figure: head, trunk, arms and legs. The pen also outlines
                              // the head, which grows from a radius of 2.6 to 3.6. The feet end 9
                              // below the centre, inside the disc's radius of 14.
                              p.setPen(roundPen(Qt::white, 2));
                              p.setBrush(Qt::white);
                              p.drawEllipse(m + QPointF(0, -7), 2.6, 2.6);
                              p.drawLine(m + QPointF(0, -4), m + QPointF(0, 3));
                              p.drawLine(m + QPointF(-6, -3), m + QPointF(6, -3));
                              p.drawLine(m + QPointF(0, 3), m + QPointF(-4, 9));
                              p.drawLine(m + QPointF(0, 3), m + QPointF(4, 9));
                          })));
    all.push_back(picture("actmusic.png", 1, 30, 30, typeIcon(kGreen, [](QPainter& p, const QPointF& m) {
                              p.setPen(roundPen(Qt::white, 2));
                              p.drawLine(m + QPointF(3, -8), m + QPointF(3, 5));
                              p.drawLine(m + QPointF(3, -8), m + QPointF(8, -5));
                              // The pen goes off so the note's head keeps its size; it reaches to
                              // x = 4 and so covers the foot of the stem at x = 3.
                              p.setPen(Qt::NoPen);
                              p.setBrush(Qt::white);
                              p.drawEllipse(m + QPointF(0, 6), 4, 3.2);
                          })));
    all.push_back(picture("actstory.png", 1, 30, 30, typeIcon(kOrange, [](QPainter& p, const QPointF& m) {
                              p.setPen(roundPen(Qt::white, 1.6));
                              p.setBrush(Qt::NoBrush);
                              // An open book: two pages mirrored about the spine, which both
                              // polygons share from 5 above the centre to 8 below.
                              p.drawPolygon(QPolygonF({m + QPointF(0, -5), m + QPointF(-8, -7),
                                                       m + QPointF(-8, 6), m + QPointF(0, 8)}));
                              p.drawPolygon(QPolygonF({m + QPointF(0, -5), m + QPointF(8, -7),
                                                       m + QPointF(8, 6), m + QPointF(0, 8)}));
                          })));

    // Caption buttons, 25 x 25 frames: normal, hover, pressed.
    all.push_back(picture("minsize.png", 3, 25, 25, captionButton([](QPainter& p, const QRectF& g) {
                              p.drawLine(QPointF(g.left(), g.bottom()), QPointF(g.right(), g.bottom()));
                          })));
    all.push_back(picture("maxsize.png", 3, 25, 25,
                          captionButton([](QPainter& p, const QRectF& g) { p.drawRect(g); })));
    all.push_back(picture("restore.png", 3, 25, 25, captionButton([](QPainter& p, const QRectF& g) {
                              // The front window takes the lower left 7 x 7 of the 10 x 10 box.
                              // The line after it traces just the visible edges of the window
                              // behind, from the front one's top edge round to its right edge.
                              p.drawRect(g.adjusted(0, 3, -3, 0));
                              p.drawPolyline(QPolygonF(
                                  {g.topLeft() + QPointF(3, 3), g.topLeft() + QPointF(3, 0), g.topRight(),
                                   g.bottomRight() - QPointF(0, 3), g.bottomRight() - QPointF(3, 3)}));
                          })));
    all.push_back(picture("close.png", 3, 25, 25, captionButton([](QPainter& p, const QRectF& g) {
                              p.drawLine(g.topLeft(), g.bottomRight());
                              p.drawLine(g.topRight(), g.bottomLeft());
                          })));

    // One picture for every robot app.
    all.push_back(picture("Apk.png", 1, 64, 64, [](QPainter& p, const QRectF& r, int) {
        p.setPen(Qt::NoPen);
        p.setBrush(kGreen);
        p.drawRoundedRect(r.adjusted(4, 4, -4, -4), 12, 12);
        p.setPen(roundPen(Qt::white, 3));
        p.setBrush(Qt::NoBrush);
        const QPointF m = r.center();
        // A box seen from a corner: this is its six-sided outline, and the two lines below add the
        // inner edges that meet at the centre.
        p.drawPolygon(QPolygonF({m + QPointF(0, -16), m + QPointF(16, -8), m + QPointF(16, 10),
                                 m + QPointF(0, 18), m + QPointF(-16, 10), m + QPointF(-16, -8)}));
        p.drawPolyline(QPolygonF({m + QPointF(-16, -8), m + QPointF(0, 0), m + QPointF(16, -8)}));
        p.drawLine(m, m + QPointF(0, 18));
    }));

    // The login dialogs' logo (shown on the caption colour) and a robot's presence.
    all.push_back(picture("Orvel2logo.png", 1, 118, 118, [](QPainter& p, const QRectF& r, int) {
        p.setPen(roundPen(Qt::white, 4));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(r.adjusted(5, 5, -5, -5));
        // Ears and antenna are white here instead of blue so that they stand out against the
        // caption colour, as the ring does.
        robotHead(p, r.center() + QPointF(0, 6), 40, Qt::white, kBlue, Qt::white);
    }));
    // The three states differ in colour alone, so they have the same size and position when one
    // replaces another.
    all.push_back(picture("online.png", 1, 16, 16, presenceDot(kGreen)));
    all.push_back(picture("busy.png", 1, 16, 16, presenceDot(kOrange)));
    all.push_back(picture("offline.png", 1, 16, 16, presenceDot(QColor(0xA0, 0xA0, 0xA0))));

    // The download busy indicator, 40 x 37.
    all.push_back(Picture{"downloading.gif", 8, downloadingGif()});
    return all;
}

} // namespace imagegen
