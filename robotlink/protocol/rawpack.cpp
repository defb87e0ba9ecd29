/*
 * Writes raw byte strings in the robot's MessagePack form and turns received bytes into
 * MessagePack objects. Unpacking takes two passes: rawOnlyObjectSize walks the bytes without
 * building anything and yields the length of the first object, then unpackRawOnly gives the
 * library exactly that many bytes. The walk refuses bad input by returning 0, which no valid
 * object can have as its size.
 */
#include "robotlink/protocol/rawpack.h"

#include <vector>

namespace robotwire
{

void packRaw(Packer& pk, const void* data, size_t size)
{
    pk.pack_v4raw(uint32_t(size));
    pk.pack_v4raw_body(static_cast<const char*>(data), uint32_t(size));
}

namespace
{

// Folds the bytes in from the most significant one: 01 2C gives 1, then 1 * 256 + 44 = 300.
uint64_t readBigEndian(const uint8_t* p, size_t n)
{
    uint64_t v = 0;
    for (size_t i = 0; i < n; ++i)
        v = (v << 8) | p[i];
    return v;
}

} // namespace

size_t rawOnlyObjectSize(const uint8_t* data, size_t size)
{
    if (!data || size == 0) return 0;
    // Elements still to read at each open level; the outermost level holds one object.
    std::vector<uint64_t> pending{1};
    size_t pos = 0;
    // Compares with the bytes left instead of adding n to pos, so a huge length cannot wrap
    // around. pos never passes size, which keeps the subtraction from wrapping too.
    auto need = [&](uint64_t n) { return n <= size - pos; };
    while (!pending.empty()) {
        if (pending.back() == 0) {
            pending.pop_back();
            continue;
        }
        // The element is counted off its parent before its own children are pushed, so the parent
        // resumes with the right count once the child level is popped.
        --pending.back();
        if (pos >= size) return 0;
        const uint8_t b = data[pos++];
        uint64_t skip = 0;     // bytes of the element behind its code
        uint64_t children = 0; // elements of a container
        bool container = false;
        size_t lengthBytes = 0; // width of a big-endian length or count that follows
        if (b <= 0x7F || b >= 0xE0 || b == 0xC0 || b == 0xC2 || b == 0xC3) {
            // fixint, nil, booleans
        } else if (b <= 0x8F) {
            container = true;
            // A map counts pairs, but the walk counts keys and values one by one: 82 announces 2
            // pairs, so 4 elements follow.
            children = uint64_t(b & 0x0F) * 2;
        } else if (b <= 0x9F) {
            container = true;
            children = b & 0x0F;
        } else if (b <= 0xBF) {
            skip = b & 0x1F;
        } else {
            switch (b) {
            case 0xCA:
                skip = 4;
                break;
            case 0xCB:
                skip = 8;
                break;
            case 0xCC:
            case 0xD0:
                skip = 1;
                break;
            case 0xCD:
            case 0xD1:
                skip = 2;
                break;
            case 0xCE:
            case 0xD2:
                skip = 4;
                break;
            case 0xCF:
            case 0xD3:
                skip = 8;
                break;
            case 0xDA:
                lengthBytes = 2;
                break;
            case 0xDB:
                lengthBytes = 4;
                break;
            case 0xDC:
            case 0xDE:
                lengthBytes = 2;
                container = true;
                break;
            case 0xDD:
            case 0xDF:
                lengthBytes = 4;
                container = true;
                break;
            default:
                return 0; // C1, C4-C9, D4-D9: undefined in the raw-only form
            }
            if (lengthBytes) {
                if (!need(lengthBytes)) return 0;
                const uint64_t n = readBigEndian(data + pos, lengthBytes);
                pos += lengthBytes;
                if (container)
                    children = (b == 0xDE || b == 0xDF) ? n * 2 : n;
                else
                    skip = n;
            }
        }
        // An empty container pushes a level of 0 that the next turn pops. The outermost level is
        // not a container, so 16 nested containers pass and the 17th, met with 17 levels open, is
        // refused.
        if (container) {
            // Every element takes at least one byte: a count beyond the input is a lie.
            if (!need(children) || pending.size() > kMaxDepth) return 0;
            pending.push_back(children);
        } else {
            if (!need(skip)) return 0;
            pos += size_t(skip);
        }
    }
    return pos;
}

bool unpackRawOnly(const uint8_t* data, size_t size, msgpack::object_handle& out)
{
    const size_t objectSize = rawOnlyObjectSize(data, size);
    if (objectSize == 0) return false;
    // No count or length in the walked object can exceed its size in bytes, so these limits do not
    // refuse what the walk accepted. The binary and extension limits are 0 because the walk lets
    // neither family through.
    const msgpack::unpack_limit limit(objectSize, objectSize, objectSize, 0, 0, kMaxDepth + 1);
    try {
        size_t offset = 0;
        out =
            msgpack::unpack(reinterpret_cast<const char*>(data), objectSize, offset, nullptr, nullptr, limit);
        // out is already assigned here, so a caller may use it only after true.
        return offset == objectSize;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace robotwire
