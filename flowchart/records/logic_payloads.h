// The data of logic and voice boxes. Texts are stored in the ANSI code page (CP936) as a u32 byte
// length and the bytes, no terminator. A payload of 8 bytes or less holds no settings yet.
#pragma once

#include "flowchart/records/port_info.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace qor::records
{

// The kind word of a payload whose first word is its length (8 bytes or more); false otherwise.
bool payloadKind(const QByteArray& data, uint32_t* kind);
// True when the payload is longer than its 8-byte head.
inline bool payloadHasSettings(const QByteArray& data)
{
    return data.size() > 8;
}
// The 8-byte payload a box gets before any settings window exists: total 8 and the kind.
QByteArray emptyPayload(uint32_t kind);

// Readers return false, leaving the object unchanged, when the first word is not the length,
// the kind is not theirs, or a text length runs past the end.
struct IfPayload {
    QString value = QStringLiteral("0");         // the compared value
    QString operatorIndex = QStringLiteral("0"); // "0" to "5", or "-1"

    QByteArray toBytes() const;
    bool read(const char* data, int len);
};

struct ForPayload {
    QString begin = QStringLiteral("0");
    QString step = QStringLiteral("0");
    QString end = QStringLiteral("0");

    QByteArray toBytes() const;
    bool read(const char* data, int len);
};

struct SwitchPayload {
    QStringList cases; // in list order; there is no count word

    QByteArray toBytes() const;
    // Takes texts until the record is used up or a text length below 1 is met.
    bool read(const char* data, int len);
};

struct VoicePayload {
    uint32_t kind = Input;
    QString text = QStringLiteral("Hello,friend");

    QByteArray toBytes() const;
    bool read(const char* data, int len);
};

} // namespace qor::records
