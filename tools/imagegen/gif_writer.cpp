/*
 * Writes indexed frames as one GIF byte stream and reduces ARGB pictures to such frames.
 * encodeGif() checks its input, writes the header, colour table and loop block, and then passes
 * each frame to encodeLzw(), whose codes CodeWriter packs into length-prefixed blocks. toIndexed()
 * prepares frames for it; both must be given the same palette and transparent index.
 */
#include "gif_writer.h"

#include <unordered_map>

namespace imagegen
{
namespace
{

void put16(QByteArray& out, int v)
{
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

// Codes go out least significant bit first, packed into sub-blocks of at most 255 bytes.
class CodeWriter
{
public:
    explicit CodeWriter(QByteArray& out) : m_out(out) {}
    void write(int code, int width)
    {
        // At most 7 bits are left over from before and a code has at most 12, so 32 bits suffice.
        // Codes 4, 1 and 6 of 3 bits each add up to 4 + 8 + 384 = 0x18C: byte 0x8C goes out and
        // one bit stays.
        m_bits |= uint32_t(code) << m_count;
        m_count += width;
        while (m_count >= 8) {
            byte(uint8_t(m_bits & 0xFF));
            m_bits >>= 8;
            m_count -= 8;
        }
    }
    void finish()
    {
        if (m_count > 0) byte(uint8_t(m_bits & 0xFF));
        m_bits = 0;
        m_count = 0;
        // An empty block must not be flushed: its length byte 0 would be read as the terminator.
        if (!m_block.isEmpty()) flushBlock();
        m_out.append(char(0)); // block terminator
    }

private:
    void byte(uint8_t b)
    {
        m_block.append(char(b));
        if (m_block.size() == 255) flushBlock();
    }
    void flushBlock()
    {
        m_out.append(char(m_block.size()));
        m_out.append(m_block);
        m_block.clear();
    }

    QByteArray& m_out;
    QByteArray m_block;
    uint32_t m_bits = 0;
    int m_count = 0;
};

void encodeLzw(const QImage& frame, int minCodeSize, QByteArray& out)
{
    // With minCodeSize 2, codes 0 to 3 are pixel values, 4 clears the table, 5 ends the data and 6
    // is the first new entry.
    const int clearCode = 1 << minCodeSize;
    const int endCode = clearCode + 1;
    CodeWriter writer(out);
    std::unordered_map<uint32_t, int> table; // (prefix code << 8 | next index) -> code
    int codeSize = minCodeSize + 1;
    int nextCode = endCode + 1;
    writer.write(clearCode, codeSize);

    int prefix = -1;
    for (int y = 0; y < frame.height(); ++y) {
        const uchar* line = frame.constScanLine(y);
        for (int x = 0; x < frame.width(); ++x) {
            const int index = line[x];
            if (prefix < 0) {
                prefix = index;
                continue;
            }
            // prefix is below 4096, so the key fits in 20 bits and its two parts do not overlap.
            const uint32_t key = (uint32_t(prefix) << 8) | uint32_t(index);
            auto found = table.find(key);
            if (found != table.end()) {
                prefix = found->second;
                continue;
            }
            // The longest known run ends here: its code is written, the run plus this pixel
            // becomes a new entry, and matching starts again from this pixel.
            writer.write(prefix, codeSize);
            // Starting with 3-bit codes, entries 6, 7 and 8 are added; nextCode is then 9, more
            // than 8, and the width becomes 4. At 4096 the table is full.
            if (nextCode < 4096) {
                table.emplace(key, nextCode++);
                // The reader widens its codes once its table reaches the current width.
                if (nextCode > (1 << codeSize) && codeSize < 12) ++codeSize;
            } else {
                // The clear code must go out in the old width, because the reader resets its own
                // width after reading it.
                writer.write(clearCode, codeSize);
                table.clear();
                codeSize = minCodeSize + 1;
                nextCode = endCode + 1;
            }
            prefix = index;
        }
    }
    if (prefix >= 0) writer.write(prefix, codeSize);
    writer.write(endCode, codeSize);
    writer.finish();
}

} // namespace

QByteArray encodeGif(const QList<QImage>& frames, const QVector<QRgb>& palette, int delayMs,
                     int transparentIndex)
{
    if (frames.isEmpty() || palette.isEmpty() || palette.size() > 256) return {};
    const QSize size = frames.first().size();
    for (const QImage& f : frames) {
        if (f.format() != QImage::Format_Indexed8 || f.size() != size) return {};
        for (int y = 0; y < f.height(); ++y)
            for (int x = 0; x < f.width(); ++x)
                if (f.constScanLine(y)[x] >= palette.size()) return {};
    }

    // Nine colours need 4 bits and so 16 entries; the loop below fills the spare ones with black.
    int tableBits = 1; // the colour table holds 2^tableBits entries
    while ((1 << tableBits) < palette.size())
        ++tableBits;
    // GIF requires at least 2 here, even for a table of two colours.
    const int minCodeSize = std::max(2, tableBits);

    QByteArray out("GIF89a");
    put16(out, size.width());
    put16(out, size.height());
    // With tableBits 4 this byte is 0x80 | 0x30 | 0x03 = 0xB3.
    out.append(char(0x80 | ((tableBits - 1) << 4) | (tableBits - 1))); // global table, its size
    out.append(char(transparentIndex >= 0 ? transparentIndex : 0));    // background index
    out.append(char(0));                                               // pixel aspect
    for (int i = 0; i < (1 << tableBits); ++i) {
        const QRgb c = i < palette.size() ? palette[i] : qRgb(0, 0, 0);
        out.append(char(qRed(c)));
        out.append(char(qGreen(c)));
        out.append(char(qBlue(c)));
    }
    // Loop for ever.
    out.append("\x21\xFF\x0B"
               "NETSCAPE2.0"
               "\x03\x01",
               16);
    // A loop count of 0 means no end.
    put16(out, 0);
    out.append(char(0));

    for (const QImage& f : frames) {
        // Graphic control: restore to the background after the frame, delay, transparency.
        out.append("\x21\xF9\x04", 3);
        out.append(char((2 << 2) | (transparentIndex >= 0 ? 1 : 0)));
        // GIF delays are in hundredths of a second, rounded here: 95 ms gives 10, 94 ms gives 9.
        put16(out, (delayMs + 5) / 10);
        out.append(char(transparentIndex >= 0 ? transparentIndex : 0));
        out.append(char(0));
        // Image descriptor: the whole screen, no local table, not interlaced.
        out.append(char(0x2C));
        put16(out, 0);
        put16(out, 0);
        put16(out, size.width());
        put16(out, size.height());
        out.append(char(0));
        out.append(char(minCodeSize));
        encodeLzw(f, minCodeSize, out);
    }
    out.append(char(0x3B));
    return out;
}

QImage toIndexed(const QImage& picture, const QVector<QRgb>& palette, int transparentIndex)
{
    // This format lets a line be read as QRgb values, with colours not multiplied by alpha.
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    QImage out(argb.size(), QImage::Format_Indexed8);
    out.setColorTable(palette);
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        uchar* line = out.scanLine(y);
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(in[x]) < 128 && transparentIndex >= 0) {
                line[x] = uchar(transparentIndex);
                continue;
            }
            int best = 0;
            long bestDistance = -1;
            for (int i = 0; i < palette.size(); ++i) {
                // Skipped so that an opaque pixel of a similar colour does not turn into a hole.
                if (i == transparentIndex) continue;
                const long dr = qRed(in[x]) - qRed(palette[i]);
                const long dg = qGreen(in[x]) - qGreen(palette[i]);
                const long db = qBlue(in[x]) - qBlue(palette[i]);
                const long d = dr * dr + dg * dg + db * db;
                // -1 marks that nothing has been compared yet; the strict comparison keeps the
                // lower index on a tie.
                if (bestDistance < 0 || d < bestDistance) {
                    bestDistance = d;
                    best = i;
                }
            }
            line[x] = uchar(best);
        }
    }
    return out;
}

} // namespace imagegen
