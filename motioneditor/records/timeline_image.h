// The byte image of all layers of one timeline (the motion editor's document, stored in a motion
// box): u32 total, u32 layer count, then per layer u32 type, u32 payload length, payload.
#pragma once

#include "motioneditor/records/action_block_data.h"
#include "motioneditor/records/extension_records.h"

#include <functional>
#include <memory>
#include <vector>

namespace qor::records
{

class TimelineImage
{
public:
    struct Layer {
        LayerType type;
        // The groups of a data layer; null for the time ruler, whose payload is timeScale.
        std::unique_ptr<CActionBlockDataManager> groups;
    };

    enum class ReadResult {
        Read,         // every entry read
        Damaged,      // an entry's header or payload ran past the end: the layers before it are kept
        NotAnImage,   // null, empty or a first word other than the length: the default timeline
        LayerRefused, // every entry fitted, but a layer's reader refused its payload: that layer is empty
    };

    // Reads one entry's payload into its layer; false when the layer's reader refuses it. Called
    // for known layer types only, also with an empty payload (length 0).
    using EntryReader = std::function<bool(LayerType type, const char* payload, int length)>;

    // Walks the entries of an image in order, skipping unknown layer types, and stops at an entry
    // that runs past len. Damaged wins over LayerRefused; NotAnImage calls reader for nothing.
    static ReadResult walk(const char* data, int len, const EntryReader& reader);

    // The default timeline: a time ruler and a motion layer.
    TimelineImage();

    void setDefault();
    void clear();

    // Adds an empty layer at the end; false for an unknown type or one already listed.
    bool addLayer(LayerType type);
    Layer* layer(LayerType type);
    const Layer* layer(LayerType type) const;
    const std::vector<Layer>& layers() const { return layers_; }

    TimeScaleRecord timeScale;

    // Replaces every layer. An entry of unknown type is skipped; a second entry of a type already
    // listed is read into that layer; a payload its layer refuses leaves that layer empty
    // (LayerRefused).
    ReadResult read(const char* data, int len);
    QByteArray toBytes() const;

    // The new-array forms: GetData always true; SetData true only for ReadResult::Read.
    bool GetData(char** data, int* len) const;
    bool SetData(const char* data, int len) { return read(data, len) == ReadResult::Read; }

private:
    std::vector<Layer> layers_;
};

} // namespace qor::records
