#include "motioneditor/records/action_block_data.h"

#include "motioneditor/records/picture_folders.h"

#include <QSet>

#include <algorithm>
#include <climits>
#include <unordered_set>

namespace qor::records
{

namespace
{

// The smallest id from 1 up that no entry has. Of n entries at most n ids are taken, so the
// answer lies in 1 to n + 1: one pass over the entries marks the taken ones of that range.
template <class Entries> int smallestFreeId(const Entries& entries)
{
    std::vector<bool> taken(entries.size() + 2, false);
    for (const auto& e : entries)
        if (e->id >= 1 && size_t(e->id) <= entries.size() + 1) taken[size_t(e->id)] = true;
    int id = 1;
    while (taken[size_t(id)])
        ++id;
    return id;
}

// Moves the entries of `read` whose id no entry of `list` (nor an earlier one of `read`) has to
// the end of `list`, in their order, as one add after the other would; the others are dropped.
// True when any was moved. One hash pass instead of a list scan per entry.
template <class List> bool appendWithFreeIds(List& list, List& read)
{
    std::unordered_set<int> ids;
    ids.reserve(list.size() + read.size());
    for (const auto& e : list)
        ids.insert(e->id);
    bool moved = false;
    for (auto& e : read) {
        if (!ids.insert(e->id).second) continue;
        list.push_back(std::move(e));
        moved = true;
    }
    return moved;
}

// The index of the entry with that id, or -1.
template <class Entries> int indexOfId(const Entries& entries, int id)
{
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i]->id == id) return int(i);
    return -1;
}

// The entry with that id, or null.
template <class Entries> auto findById(const Entries& entries, int id) -> decltype(entries.front().get())
{
    int i = indexOfId(entries, id);
    return i < 0 ? nullptr : entries[size_t(i)].get();
}

// Reads count entries, each behind its own length, into out; an empty one is skipped. False
// when the count cannot fit, an entry runs past the record or its own reader refuses it.
template <class T> bool readEntries(ByteReader& r, int32_t count, std::vector<std::unique_ptr<T>>& out)
{
    // Every entry takes at least its 4-byte length.
    if (count > 0 && size_t(count) > r.remaining() / 4) return false;
    for (int32_t i = 0; i < count; ++i) {
        ByteReader entry;
        if (!r.nested(entry)) return false;
        if (entry.remaining() == 0) continue;
        auto e = std::make_unique<T>();
        if (!e->SetData(entry.cursor(), int(entry.remaining()))) return false;
        out.push_back(std::move(e));
    }
    return true;
}

// The whole record.
template <class Record> QByteArray recordBytes(const Record& record)
{
    ByteWriter w;
    record.write(w);
    return w.take();
}

// A count, then each entry behind its own length.
template <class Entries> void writeEntries(ByteWriter& w, const Entries& entries)
{
    w.u32(uint32_t(entries.size()));
    for (const auto& e : entries) {
        qsizetype at = w.beginNested();
        e->write(w);
        w.endNested(at);
    }
}

} // namespace

int heldInInt(int64_t value)
{
    return int(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

// ---- CActionBlockData ----

void CActionBlockData::write(ByteWriter& w) const
{
    qsizetype at = w.beginLength();
    w.i32(id);
    w.i32(runTime);
    w.i32(stopTime);
    w.utf16(description, kRecordNameUnits);
    w.u32(uint32_t(ext_.size()));
    w.bytes(ext_);
    w.endLength(at);
}

QByteArray CActionBlockData::toBytes() const
{
    ByteWriter w;
    w.reserve(kFixedSize + ext_.size());
    write(w);
    return w.take();
}

bool CActionBlockData::GetData(char** data, int* len) const
{
    *data = newArrayCopy(toBytes(), len);
    return true;
}

bool CActionBlockData::SetData(const char* data, int len)
{
    if (!data || len < kFixedSize) return false;
    ByteReader r(data, size_t(len));
    uint32_t total = 0, extLen = 0;
    int32_t newId = 0, run = 0, stop = 0;
    char16_t name[kRecordNameUnits];
    if (!r.u32(total) || total != uint32_t(len) || !r.i32(newId) || !r.i32(run) || !r.i32(stop) ||
        !r.utf16(name, kRecordNameUnits) || !r.u32(extLen) || extLen > r.remaining())
        return false;
    QByteArray ext;
    r.bytes(ext, extLen);
    id = newId;
    runTime = run;
    stopTime = stop;
    std::copy(name, name + kRecordNameUnits, description);
    ext_ = ext;
    return true;
}

void CActionBlockData::SetExtData(const char* data, int len)
{
    if (data && len > 0)
        ext_ = QByteArray(data, len);
    else
        ext_.clear();
}

void CActionBlockData::GetExtData(char** data, int* len) const
{
    *len = int(ext_.size());
    if (!ext_.isEmpty()) *data = newArrayCopy(ext_, nullptr);
}

// ---- CActionBlockGroupManager ----

void CActionBlockGroupManager::write(ByteWriter& w) const
{
    qsizetype at = w.beginLength();
    w.i32(id);
    w.i32(startTime);
    w.i32(endTime);
    w.utf16(description, kRecordNameUnits);
    writeEntries(w, blocks_);
    w.endLength(at);
}

QByteArray CActionBlockGroupManager::toBytes() const
{
    return recordBytes(*this);
}

bool CActionBlockGroupManager::GetData(char** data, int* len) const
{
    *data = newArrayCopy(toBytes(), len);
    return true;
}

bool CActionBlockGroupManager::SetData(const char* data, int len)
{
    if (!data || len < kFixedSize) return false;
    ByteReader r(data, size_t(len));
    uint32_t total = 0;
    int32_t newId = 0, start = 0, end = 0, count = 0;
    char16_t name[kRecordNameUnits];
    if (!r.u32(total) || total != uint32_t(len) || !r.i32(newId) || !r.i32(start) || !r.i32(end) ||
        !r.utf16(name, kRecordNameUnits) || !r.i32(count))
        return false;
    std::vector<std::unique_ptr<CActionBlockData>> read;
    if (!readEntries(r, count, read)) return false;
    id = newId;
    startTime = start;
    endTime = end;
    std::copy(name, name + kRecordNameUnits, description);
    // As AddBlock one by one: a block whose id is taken is dropped.
    appendWithFreeIds(blocks_, read);
    return true;
}

bool CActionBlockGroupManager::DeleteBlock(int blockId)
{
    int i = BlockIndex(blockId);
    if (i < 0) return false;
    blocks_.erase(blocks_.begin() + i);
    return true;
}

bool CActionBlockGroupManager::AddBlock(CActionBlockData* block)
{
    if (!block || HasBlock(block->id)) return false;
    blocks_.emplace_back(block);
    return true;
}

int CActionBlockGroupManager::BlockIndex(int blockId) const
{
    return indexOfId(blocks_, blockId);
}

CActionBlockData* CActionBlockGroupManager::FindBlock(int blockId) const
{
    return findById(blocks_, blockId);
}

int CActionBlockGroupManager::NewBlockId() const
{
    return smallestFreeId(blocks_);
}

void CActionBlockGroupManager::RecalcEndTime()
{
    int64_t end = startTime;
    for (const auto& b : blocks_)
        end += int64_t(b->runTime) + b->stopTime;
    endTime = heldInInt(end);
}

bool InsertBlockBefore(CActionBlockGroupManager* group, int beforeId, CActionBlockData* block)
{
    if (!group || !block) return false;
    int i = group->BlockIndex(beforeId);
    if (i < 0) return false;
    if (block->id == -1) block->id = group->NewBlockId();
    group->blocks_.emplace(group->blocks_.begin() + i, block);
    return true;
}

// ---- CActionBlockDataManager ----

void CActionBlockDataManager::write(ByteWriter& w) const
{
    qsizetype at = w.beginLength();
    writeEntries(w, groups_);
    w.endLength(at);
}

QByteArray CActionBlockDataManager::toBytes() const
{
    return recordBytes(*this);
}

bool CActionBlockDataManager::GetData(char** data, int* len) const
{
    *data = newArrayCopy(toBytes(), len);
    return true;
}

bool CActionBlockDataManager::SetData(const char* data, int len)
{
    if (!data || len < 8) return false;
    ByteReader r(data, size_t(len));
    uint32_t total = 0;
    int32_t count = 0;
    if (!r.u32(total) || total != uint32_t(len) || !r.i32(count)) return false;
    std::vector<std::unique_ptr<CActionBlockGroupManager>> read;
    if (!readEntries(r, count, read)) return false;
    // As AddGroup one by one (a group whose id is taken is dropped), with one sort at the end:
    // a stable sort of the list with the new groups behind it places them as the sort after
    // each add would.
    if (appendWithFreeIds(groups_, read)) SortGroups();
    return true;
}

bool CActionBlockDataManager::DeleteGroup(int groupId)
{
    int i = FindGroupIndex(groupId);
    if (i < 0) return false;
    // Only motion groups have frame pictures; an LED group with the same id must not take the
    // motion group's pictures with it.
    if (type_ == LayerType::Motion)
        DeleteFolder(MotionGroupPictureFolder(MotionBoxPictureFolder(box_), groupId));
    groups_.erase(groups_.begin() + i);
    return true;
}

bool CActionBlockDataManager::AddGroup(CActionBlockGroupManager* group)
{
    if (!group || HasGroup(group->id)) return false;
    const auto byStart = [](const auto& a, const auto& b) { return a->startTime < b->startTime; };
    if (std::is_sorted(groups_.begin(), groups_.end(), byStart)) {
        // The sort would put it after every group whose start is not later: one insert.
        const auto at = std::upper_bound(groups_.begin(), groups_.end(), group->startTime,
                                         [](int start, const auto& g) { return start < g->startTime; });
        groups_.emplace(at, group);
        return true;
    }
    groups_.emplace_back(group);
    SortGroups();
    return true;
}

void CActionBlockDataManager::SortGroups()
{
    // Stable: a group goes after every group with an equal start. Ids are unique by AddGroup.
    const auto byStart = [](const auto& a, const auto& b) { return a->startTime < b->startTime; };
    if (!std::is_sorted(groups_.begin(), groups_.end(), byStart))
        std::stable_sort(groups_.begin(), groups_.end(), byStart);
}

int CActionBlockDataManager::FindGroupIndex(int groupId) const
{
    return indexOfId(groups_, groupId);
}

CActionBlockGroupManager* CActionBlockDataManager::FindGroup(int groupId) const
{
    return findById(groups_, groupId);
}

int CActionBlockDataManager::NewGroupId() const
{
    return smallestFreeId(groups_);
}

void CActionBlockDataManager::MakeGroupName(QString* name) const
{
    QSet<QString> names;
    names.reserve(qsizetype(groups_.size()));
    for (const auto& g : groups_)
        names.insert(g->name());
    for (int n = 0;; ++n) {
        QString candidate = QStringLiteral("name %1").arg(n);
        if (!names.contains(candidate)) {
            *name = candidate;
            return;
        }
    }
}

} // namespace qor::records
