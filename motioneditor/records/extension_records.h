// The small records of a timeline: the time ruler's payload and the extension data of LED and
// music blocks. Plain values; readers take only bytes that fit.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace qor::records
{

// Payload of the time ruler: 8 bytes, no length word of its own.
struct TimeScaleRecord {
    static constexpr int kSize = 8;
    static constexpr int kLegacySize = 4; // one i32 total time, read as 20 ms per cell

    int32_t msPerCell = 50;
    int32_t cellCount = 300;

    QByteArray toBytes() const;
    // 8 bytes or more: the first 8; exactly 4: the older total-time form. False (unchanged) otherwise.
    bool read(const char* data, int len);
};

// Extension data of an eyes LED block, 16 bytes.
struct EyesLedRecord {
    static constexpr int kSize = 16;

    uint8_t leftMask = 0; // bit k-1: LED k (1 to 8) lit
    uint8_t rightMask = 0;
    uint8_t brightness = 0;  // 0 to 9
    uint8_t colour = 0;      // 1 to 7
    uint32_t brightTime = 0; // ticks lit per blink
    uint32_t darkTime = 0;   // ticks dark per blink

    QByteArray toBytes() const;
    // False (unchanged) unless the first word equals len and the record fits in it.
    bool read(const char* data, int len);
};

// Extension data of an ears LED block, 15 bytes, packed.
struct EarsLedRecord {
    static constexpr int kSize = 15;

    uint8_t leftMask = 0;
    uint8_t rightMask = 0;
    uint8_t brightness = 0;
    uint32_t brightTime = 0;
    uint32_t darkTime = 0;

    QByteArray toBytes() const;
    bool read(const char* data, int len);
};

// Extension data of a music block: the audio file's full local path, stored as UTF-8 (the file
// system's encoding), no terminator.
struct MusicPathRecord {
    static constexpr int kFixedSize = 8;

    QString path;

    QByteArray toBytes() const;
    // False (unchanged) unless the first word equals len and the path length fits in it.
    bool read(const char* data, int len);
};

} // namespace qor::records
