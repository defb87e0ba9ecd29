// The bytes of timeline records that the parts' tests build: groups, group lists, the ruler,
// whole timeline images, and the eyes and ears LED records of a block.
#pragma once

#include "motioneditor/records/action_block_data.h"
#include "common/byte_io.h"
#include "motioneditor/records/extension_records.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace qor::motion::testing
{

// The ".bbc" bytes of a group of blocks of these run ticks (block ids 1, 2, ...); ext, when
// given, makes each block's extension data from its id.
inline QByteArray groupBytes(int id, int start, const std::vector<int>& runs,
                             const QString& name = QStringLiteral("g"),
                             const std::function<QByteArray(int blockId)>& ext = {})
{
    records::CActionBlockGroupManager g;
    g.id = id;
    g.startTime = start;
    g.setName(name);
    int blockId = 1;
    for (int run : runs) {
        auto* b = new records::CActionBlockData;
        b->id = blockId++;
        b->runTime = run;
        if (ext) {
            const QByteArray bytes = ext(b->id);
            b->SetExtData(bytes.constData(), int(bytes.size()));
        }
        g.AddBlock(b);
    }
    g.RecalcEndTime();
    return g.toBytes();
}

// The same for a group of one block.
inline QByteArray groupBytes(int id, int start, int run, const QString& name = QStringLiteral("g"))
{
    return groupBytes(id, start, std::vector<int>{run}, name);
}

// A block as a file stores it.
struct StoredBlock {
    int run;
    int stop;
    QByteArray ext = {};
    QString name = {};
};

// The record of a group as a file stores it, its start and end as given (not summed from its
// blocks), which are numbered 1, 2, ...
inline QByteArray storedGroupBytes(int id, int start, int end, const std::vector<StoredBlock>& blocks)
{
    records::CActionBlockGroupManager g;
    g.id = id;
    g.startTime = start;
    g.endTime = end;
    g.setName(QStringLiteral("g%1").arg(id));
    int blockId = 1;
    for (const StoredBlock& stored : blocks) {
        auto* b = new records::CActionBlockData;
        b->id = blockId++;
        b->runTime = stored.run;
        b->stopTime = stored.stop;
        b->setName(stored.name);
        b->SetExtData(stored.ext.constData(), int(stored.ext.size()));
        g.AddBlock(b);
    }
    return g.toBytes();
}

// A layer group-list record of the given group records.
inline QByteArray groupListBytes(const std::vector<QByteArray>& groups)
{
    records::ByteWriter w;
    const qsizetype at = w.beginLength();
    w.u32(uint32_t(groups.size()));
    for (const QByteArray& g : groups)
        w.nested(g);
    w.endLength(at);
    return w.take();
}

// The time ruler's record.
inline QByteArray rulerBytes(int32_t msPerCell, int32_t cellCount)
{
    records::ByteWriter w;
    w.i32(msPerCell);
    w.i32(cellCount);
    return w.take();
}

// A TimelineImage of (type, payload) entries, its first word its length.
inline QByteArray imageBytes(const std::vector<std::pair<uint32_t, QByteArray>>& layers)
{
    records::ByteWriter w;
    const qsizetype at = w.beginLength();
    w.u32(uint32_t(layers.size()));
    for (const auto& [type, payload] : layers) {
        w.u32(type);
        w.nested(payload);
    }
    w.endLength(at);
    return w.take();
}

// An eyes LED block's extension record.
inline QByteArray eyesBytes(uint8_t left, uint8_t right, uint8_t brightness, uint8_t colour, uint32_t bright,
                            uint32_t dark)
{
    return records::EyesLedRecord{left, right, brightness, colour, bright, dark}.toBytes();
}

// An ears LED block's extension record.
inline QByteArray earsBytes(uint8_t left, uint8_t right, uint8_t brightness, uint32_t bright, uint32_t dark)
{
    return records::EarsLedRecord{left, right, brightness, bright, dark}.toBytes();
}

} // namespace qor::motion::testing
