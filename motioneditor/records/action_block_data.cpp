#include "motioneditor/records/action_block_data.h"

#include "motioneditor/records/picture_folders.h"

#include <algorithm>

namespace qor::records {

namespace {

// A count, then each entry behind its own length.
template <class Entries>
void writeEntries(ByteWriter& w, const Entries& entries)
{
    w.u32(uint32_t(entries.size()));
    for (const auto& e : entries) {
        qsizetype at = w.beginNested();
        e->write(w);
        w.endNested(at);
    }
}

}  // namespace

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
    if (!data || len < kFixedSize)
        return false;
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
    if (!ext_.isEmpty())
        *data = newArrayCopy(ext_, nullptr);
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
    ByteWriter w;
    write(w);
    return w.take();
}

bool CActionBlockGroupManager::GetData(char** data, int* len) const
{
    *data = newArrayCopy(toBytes(), len);
    return true;
}

bool CActionBlockGroupManager::SetData(const char* data, int len)
{
    if (!data || len < kFixedSize)
        return false;
    ByteReader r(data, size_t(len));
    uint32_t total = 0;
    int32_t newId = 0, start = 0, end = 0, count = 0;
    char16_t name[kRecordNameUnits];
    if (!r.u32(total) || total != uint32_t(len) || !r.i32(newId) || !r.i32(start) || !r.i32(end) ||
        !r.utf16(name, kRecordNameUnits) || !r.i32(count))
        return false;
    // Every entry takes at least its 4-byte length.
    if (count > 0 && size_t(count) > r.remaining() / 4)
        return false;
    std::vector<std::unique_ptr<CActionBlockData>> read;
    for (int32_t i = 0; i < count; ++i) {
        ByteReader entry;
        if (!r.nested(entry))
            return false;
        if (entry.remaining() == 0)
            continue;
        auto block = std::make_unique<CActionBlockData>();
        if (!block->SetData(entry.cursor(), int(entry.remaining())))
            return false;
        read.push_back(std::move(block));
    }
    id = newId;
    startTime = start;
    endTime = end;
    std::copy(name, name + kRecordNameUnits, description);
    for (auto& b : read)
        if (AddBlock(b.get()))
            b.release();
    return true;
}

bool CActionBlockGroupManager::DeleteBlock(int blockId)
{
    int i = BlockIndex(blockId);
    if (i < 0)
        return false;
    blocks_.erase(blocks_.begin() + i);
    return true;
}

bool CActionBlockGroupManager::AddBlock(CActionBlockData* block)
{
    if (!block || HasBlock(block->id))
        return false;
    blocks_.emplace_back(block);
    return true;
}

int CActionBlockGroupManager::BlockIndex(int blockId) const
{
    for (size_t i = 0; i < blocks_.size(); ++i)
        if (blocks_[i]->id == blockId)
            return int(i);
    return -1;
}

CActionBlockData* CActionBlockGroupManager::FindBlock(int blockId) const
{
    int i = BlockIndex(blockId);
    return i < 0 ? nullptr : blocks_[size_t(i)].get();
}

int CActionBlockGroupManager::NewBlockId() const
{
    int id = 1;
    while (HasBlock(id))
        ++id;
    return id;
}

void CActionBlockGroupManager::RecalcEndTime()
{
    int64_t end = startTime;
    for (const auto& b : blocks_)
        end += int64_t(b->runTime) + b->stopTime;
    endTime = int(end);
}

bool InsertBlockBefore(CActionBlockGroupManager* group, int beforeId, CActionBlockData* block)
{
    if (!group || !block)
        return false;
    int i = group->BlockIndex(beforeId);
    if (i < 0)
        return false;
    if (block->id == -1)
        block->id = group->NewBlockId();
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
    ByteWriter w;
    write(w);
    return w.take();
}

bool CActionBlockDataManager::GetData(char** data, int* len) const
{
    *data = newArrayCopy(toBytes(), len);
    return true;
}

bool CActionBlockDataManager::SetData(const char* data, int len)
{
    if (!data || len < 8)
        return false;
    ByteReader r(data, size_t(len));
    uint32_t total = 0;
    int32_t count = 0;
    if (!r.u32(total) || total != uint32_t(len) || !r.i32(count))
        return false;
    if (count > 0 && size_t(count) > r.remaining() / 4)
        return false;
    std::vector<std::unique_ptr<CActionBlockGroupManager>> read;
    for (int32_t i = 0; i < count; ++i) {
        ByteReader entry;
        if (!r.nested(entry))
            return false;
        if (entry.remaining() == 0)
            continue;
        auto group = std::make_unique<CActionBlockGroupManager>();
        if (!group->SetData(entry.cursor(), int(entry.remaining())))
            return false;
        read.push_back(std::move(group));
    }
    for (auto& g : read)
        if (AddGroup(g.get()))
            g.release();
    return true;
}

bool CActionBlockDataManager::DeleteGroup(int groupId)
{
    int i = FindGroupIndex(groupId);
    if (i < 0)
        return false;
    // Only motion groups have frame pictures; an LED group with the same id must not take the
    // motion group's pictures with it.
    if (type_ == LayerType::Motion)
        DeleteFolder(MotionGroupPictureFolder(ReadCurrentActionFolder(), groupId));
    groups_.erase(groups_.begin() + i);
    return true;
}

bool CActionBlockDataManager::AddGroup(CActionBlockGroupManager* group)
{
    if (!group || HasGroup(group->id))
        return false;
    groups_.emplace_back(group);
    SortGroups();
    return true;
}

void CActionBlockDataManager::SortGroups()
{
    // Stable: a group goes after every group with an equal start. Ids are unique by AddGroup.
    std::stable_sort(groups_.begin(), groups_.end(),
                     [](const auto& a, const auto& b) { return a->startTime < b->startTime; });
}

int CActionBlockDataManager::FindGroupIndex(int groupId) const
{
    for (size_t i = 0; i < groups_.size(); ++i)
        if (groups_[i]->id == groupId)
            return int(i);
    return -1;
}

CActionBlockGroupManager* CActionBlockDataManager::FindGroup(int groupId) const
{
    int i = FindGroupIndex(groupId);
    return i < 0 ? nullptr : groups_[size_t(i)].get();
}

int CActionBlockDataManager::NewGroupId() const
{
    int id = 1;
    while (HasGroup(id))
        ++id;
    return id;
}

void CActionBlockDataManager::MakeGroupName(QString* name) const
{
    for (int n = 0;; ++n) {
        QString candidate = QStringLiteral("name %1").arg(n);
        bool taken = std::any_of(groups_.begin(), groups_.end(),
                                 [&](const auto& g) { return g->name() == candidate; });
        if (!taken) {
            *name = candidate;
            return;
        }
    }
}

}  // namespace qor::records
