// Fuzz target: the group record reader (".bbc" templates, dropped groups) and the block reader.
#include "motioneditor/records/action_block_data.h"

#include <cstdlib>

using namespace qor::records;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The limit keeps the casts of size to int within range.
    if (size > (1u << 20)) return 0;
    const char* p = reinterpret_cast<const char*>(data);
    CActionBlockGroupManager group;
    if (group.SetData(p, int(size))) {
        QByteArray once = group.toBytes();
        CActionBlockGroupManager again;
        // Blocks with taken ids are dropped on the first read, so the second writing is compared
        // with the first, not with the input.
        if (!again.SetData(once.constData(), int(once.size())) || again.toBytes() != once) std::abort();
    }
    CActionBlockDataManager list(LayerType::Motion);
    list.SetData(p, int(size));
    CActionBlockData block;
    // An accepted block must not write more bytes than it was read from.
    if (block.SetData(p, int(size)) && block.toBytes().size() > qsizetype(size)) std::abort();
    return 0;
}
