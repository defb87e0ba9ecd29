/*
 * Keeps a timeline's ordered layer list and converts it to and from its byte image. walk checks
 * the framing and passes each known payload to a callback; read supplies one that adds the layer
 * and lets that layer's own reader parse the bytes. toBytes writes the same format back from
 * layers_ and timeScale, the state that clear resets before a read.
 */
#include "motioneditor/records/timeline_image.h"

namespace qor::records
{

TimelineImage::TimelineImage()
{
    setDefault();
}

void TimelineImage::clear()
{
    layers_.clear();
    timeScale = TimeScaleRecord{};
}

void TimelineImage::setDefault()
{
    clear();
    addLayer(LayerType::TimeRuler);
    addLayer(LayerType::Motion);
}

bool TimelineImage::addLayer(LayerType type)
{
    // Refusing a listed type keeps one layer per type, so layer() has a single match.
    if (!isLayerType(int(type)) || layer(type)) return false;
    Layer l{type, nullptr};
    if (type != LayerType::TimeRuler) l.groups = std::make_unique<CActionBlockDataManager>(type);
    layers_.push_back(std::move(l));
    return true;
}

TimelineImage::Layer* TimelineImage::layer(LayerType type)
{
    for (auto& l : layers_)
        if (l.type == type) return &l;
    return nullptr;
}

const TimelineImage::Layer* TimelineImage::layer(LayerType type) const
{
    return const_cast<TimelineImage*>(this)->layer(type);
}

TimelineImage::ReadResult TimelineImage::walk(const char* data, int len, const EntryReader& reader)
{
    // A negative len becomes an empty reader, so the first u32 fails before len is compared as
    // unsigned.
    ByteReader r(data, size_t(len > 0 ? len : 0));
    uint32_t total = 0, count = 0;
    if (!r.u32(total) || total != uint32_t(len) || !r.u32(count)) return ReadResult::NotAnImage;
    bool refused = false;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t type = 0;
        ByteReader payload;
        if (!r.u32(type) || !r.nested(payload)) return ReadResult::Damaged;
        if (!isLayerType(type)) continue;
        // A refusal is only noted, so later entries are still read and a later overrun can still
        // return Damaged.
        if (!reader(LayerType(type), payload.cursor(), int(payload.remaining()))) refused = true;
    }
    return refused ? ReadResult::LayerRefused : ReadResult::Read;
}

TimelineImage::ReadResult TimelineImage::read(const char* data, int len)
{
    clear();
    ReadResult result = walk(data, len, [this](LayerType t, const char* payload, int length) {
        // Added before the payload is looked at, so an empty or refused one still lists its layer.
        // For a repeated type this does nothing.
        addLayer(t);
        if (length == 0) return true;
        if (t == LayerType::TimeRuler) return timeScale.read(payload, length);
        return layer(t)->groups->SetData(payload, length);
    });
    if (result == ReadResult::NotAnImage) setDefault();
    return result;
}

QByteArray TimelineImage::toBytes() const
{
    ByteWriter w;
    qsizetype at = w.beginLength();
    w.u32(uint32_t(layers_.size()));
    for (const auto& l : layers_) {
        w.u32(uint32_t(l.type));
        if (l.type == LayerType::TimeRuler) {
            w.nested(timeScale.toBytes());
        } else {
            qsizetype entry = w.beginNested();
            l.groups->write(w);
            w.endNested(entry);
        }
    }
    w.endLength(at);
    return w.take();
}

bool TimelineImage::GetData(char** data, int* len) const
{
    *data = newArrayCopy(toBytes(), len);
    return true;
}

} // namespace qor::records
