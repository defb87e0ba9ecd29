/*
 * Converts the settings of logic and voice boxes to and from byte payloads. Every payload is
 * framed by writePayload and checked by openPayload: a total that counts itself, then a kind word,
 * then texts in a fixed order. Each reader fills a local object first and assigns it only on
 * success.
 */
#include "flowchart/records/logic_payloads.h"

#include "platform/text.h"

namespace qor::records
{

namespace
{

void writeText(ByteWriter& w, const QString& text)
{
    // Convert before measuring, because the length counts bytes and not characters: one Chinese
    // character takes two bytes in CP936.
    std::string bytes = qor::toAnsi(text);
    w.u32(uint32_t(bytes.size()));
    w.bytes(bytes.data(), qsizetype(bytes.size()));
}

bool readText(ByteReader& r, QString& text)
{
    uint32_t n = 0;
    QByteArray bytes;
    if (!r.u32(n) || !r.bytes(bytes, n)) return false;
    text = qor::fromAnsi(std::string_view(bytes.constData(), size_t(bytes.size())));
    return true;
}

// Opens a payload: checks the first word against len and the kind word.
bool openPayload(ByteReader& r, int len, uint32_t* kind)
{
    uint32_t total = 0;
    // Testing len first also rejects negative values before the unsigned comparison. The kind is
    // read last, so the total has been checked by then.
    return len >= 8 && r.u32(total) && total == uint32_t(len) && r.u32(*kind);
}

template <class Body> QByteArray writePayload(uint32_t kind, Body&& body)
{
    ByteWriter w;
    // The total can only be filled in once the body is written, so its place is kept here and
    // closed by endLength. An empty body gives 8.
    qsizetype at = w.beginLength();
    w.u32(kind);
    body(w);
    w.endLength(at);
    return w.take();
}

} // namespace

bool payloadKind(const QByteArray& data, uint32_t* kind)
{
    ByteReader r(data);
    return openPayload(r, int(data.size()), kind);
}

QByteArray emptyPayload(uint32_t kind)
{
    return writePayload(kind, [](ByteWriter&) {});
}

QByteArray IfPayload::toBytes() const
{
    return writePayload(If, [&](ByteWriter& w) {
        writeText(w, value);
        writeText(w, operatorIndex);
    });
}

bool IfPayload::read(const char* data, int len)
{
    ByteReader r(data, size_t(len > 0 ? len : 0));
    uint32_t kind = 0;
    IfPayload p;
    if (!openPayload(r, len, &kind) || kind != If || !readText(r, p.value) || !readText(r, p.operatorIndex))
        return false;
    *this = p;
    return true;
}

QByteArray ForPayload::toBytes() const
{
    // The order is begin, step, end, and read must follow it, since nothing in the bytes tells the
    // three texts apart.
    return writePayload(For, [&](ByteWriter& w) {
        writeText(w, begin);
        writeText(w, step);
        writeText(w, end);
    });
}

bool ForPayload::read(const char* data, int len)
{
    ByteReader r(data, size_t(len > 0 ? len : 0));
    uint32_t kind = 0;
    ForPayload p;
    if (!openPayload(r, len, &kind) || kind != For || !readText(r, p.begin) || !readText(r, p.step) ||
        !readText(r, p.end))
        return false;
    *this = p;
    return true;
}

QByteArray SwitchPayload::toBytes() const
{
    return writePayload(Switch, [&](ByteWriter& w) {
        for (const auto& c : cases)
            writeText(w, c);
    });
}

bool SwitchPayload::read(const char* data, int len)
{
    ByteReader r(data, size_t(len > 0 ? len : 0));
    uint32_t kind = 0;
    if (!openPayload(r, len, &kind) || kind != Switch) return false;
    QStringList read;
    while (!r.atEnd()) {
        uint32_t n = 0;
        // Only peek, because readText reads the same length word again. One to three leftover
        // bytes cannot form a length and refuse the payload.
        if (!r.peekU32(n)) return false;
        // The signed view makes 0 and values from 0x80000000 up end the list; the texts read so
        // far are kept.
        if (int32_t(n) < 1) break;
        QString text;
        if (!readText(r, text)) return false;
        read.append(text);
    }
    cases = read;
    return true;
}

QByteArray VoicePayload::toBytes() const
{
    return writePayload(kind, [&](ByteWriter& w) { writeText(w, text); });
}

bool VoicePayload::read(const char* data, int len)
{
    ByteReader r(data, size_t(len > 0 ? len : 0));
    VoicePayload p;
    // The kind is taken over from the record rather than compared, so one type serves both voice
    // kinds.
    if (!openPayload(r, len, &p.kind) || !readText(r, p.text)) return false;
    *this = p;
    return true;
}

} // namespace qor::records
