// The records of one timeline layer: a block, a group of blocks, and the groups of a layer, with
// their byte records. Created, changed and written on the editor's window thread; play threads
// only read them, and only while the layer refuses edits.
#pragma once

#include "common/byte_io.h"
#include "motioneditor/records/picture_folders.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace qor::records
{

// Layer type numbers, as stored in a timeline image; a timeline holds at most one layer of each.
enum class LayerType : int { TimeRuler = 0, Motion = 1, EyesLed = 2, EarsLed = 3, Music = 4 };
constexpr bool isLayerType(int64_t v)
{
    return v >= 0 && v <= 4;
}

// Units of the name field of blocks and groups. A name of exactly this many units has no zero.
constexpr size_t kRecordNameUnits = 30;

// A number of ticks held within int. Sums of stored run and stop times, and the changes of time
// they make, are computed in 64 bits: stored times near the int limits overflow an int.
int heldInInt(int64_t value);

// One block. Its extension data is a pose, an LED record or a music path, by layer.
class CActionBlockData
{
public:
    // Bytes of a block record without its extension data.
    static constexpr int kFixedSize = 80;

    CActionBlockData() = default;
    CActionBlockData(const CActionBlockData&) = default;
    CActionBlockData& operator=(const CActionBlockData&) = default;
    virtual ~CActionBlockData() = default;

    // The block record in a new array (caller frees with delete[]); always true.
    virtual bool GetData(char** data, int* len) const;
    // Reads a block record of len bytes. False, with nothing changed, when the first word is not
    // len, the record is shorter than its fixed part or its extension runs past len.
    virtual bool SetData(const char* data, int len);

    QByteArray toBytes() const;
    void write(ByteWriter& w) const;

    // Replaces the extension data with a copy of len bytes (0: none).
    void SetExtData(const char* data, int len);
    // *len receives the extension length; when it is not 0, *data a new array copy (delete[]).
    void GetExtData(char** data, int* len) const;
    const QByteArray& extData() const { return ext_; }

    QString name() const { return fixedText(description, kRecordNameUnits); }
    void setName(const QString& text) { setFixedText(description, kRecordNameUnits, text); }

    int id = 0;       // unique in its group, from 1 up; -1 until numbered
    int runTime = 0;  // ticks the action runs
    int stopTime = 0; // ticks of pause after it
    char16_t description[kRecordNameUnits] = {};

private:
    QByteArray ext_;
};

// One group of blocks; the list order is the play order.
class CActionBlockGroupManager
{
public:
    static constexpr int kFixedSize = 80;

    CActionBlockGroupManager() = default;
    CActionBlockGroupManager(const CActionBlockGroupManager&) = delete;
    CActionBlockGroupManager& operator=(const CActionBlockGroupManager&) = delete;
    virtual ~CActionBlockGroupManager() = default;

    virtual bool Init() { return true; }
    virtual void Release() { ClearAll(); }
    // The group record in a new array (caller frees with delete[]); always true.
    virtual bool GetData(char** data, int* len) const;
    // Reads a group record (also a ".bbc" template). False, with nothing changed, when the first
    // word is not len or any count or nested length does not fit in the record. Blocks are added
    // to those already present; a block whose id is taken is dropped.
    virtual bool SetData(const char* data, int len);
    // Deletes the block with that id; false when none has it.
    virtual bool DeleteBlock(int blockId);
    // Appends the block and takes it over; false, without taking it, for null or a taken id.
    virtual bool AddBlock(CActionBlockData* block);
    virtual void ClearAll() { blocks_.clear(); }

    QByteArray toBytes() const;
    void write(ByteWriter& w) const;

    bool HasBlock(int blockId) const { return FindBlock(blockId) != nullptr; }
    CActionBlockData* FindBlock(int blockId) const;
    int NewBlockId() const;
    // endTime = startTime + the sum of runTime + stopTime of the blocks, held within int.
    void RecalcEndTime();

    int BlockCount() const { return int(blocks_.size()); }
    CActionBlockData* BlockAt(int index) const { return blocks_.at(size_t(index)).get(); }
    int BlockIndex(int blockId) const;

    QString name() const { return fixedText(description, kRecordNameUnits); }
    void setName(const QString& text) { setFixedText(description, kRecordNameUnits, text); }

    int id = 0;
    int startTime = 0; // ticks
    int endTime = 0;   // ticks; kept by the layer as blocks change
    char16_t description[kRecordNameUnits] = {};

private:
    friend bool InsertBlockBefore(CActionBlockGroupManager*, int, CActionBlockData*);
    std::vector<std::unique_ptr<CActionBlockData>> blocks_;
};

// Inserts the block just before the block beforeId, giving an id of -1 the group's NewBlockId;
// the group then owns it and the result is true. When no block has beforeId nothing is inserted,
// the caller keeps the block and the result is false.
bool InsertBlockBefore(CActionBlockGroupManager* group, int beforeId, CActionBlockData* block);

// All groups of one layer, kept sorted by start (equal starts keep their insertion order).
class CActionBlockDataManager
{
public:
    // The layer type decides what deleting a group also removes.
    explicit CActionBlockDataManager(LayerType type) : type_(type) {}
    CActionBlockDataManager(const CActionBlockDataManager&) = delete;
    CActionBlockDataManager& operator=(const CActionBlockDataManager&) = delete;
    virtual ~CActionBlockDataManager() = default;

    virtual bool Init() { return true; }
    virtual void Release() { ClearAll(); }
    virtual bool GetData(char** data, int* len) const;
    // Reads a layer group-list record. False, with nothing changed, when the first word is not
    // len or any count or nested length does not fit. Groups are added with AddGroup.
    virtual bool SetData(const char* data, int len);
    // False when no group has the id. Otherwise, for a motion layer, the group's frame pictures
    // folder (in the folder of motionBox()) is deleted; then the group is deleted and taken out
    // of the list.
    virtual bool DeleteGroup(int groupId);
    // Adds and re-sorts; false, without taking the group, for null or a taken id.
    virtual bool AddGroup(CActionBlockGroupManager* group);
    virtual void ClearAll() { groups_.clear(); }

    QByteArray toBytes() const;
    void write(ByteWriter& w) const;

    LayerType layerType() const { return type_; }
    // The motion box these groups belong to, which places their frame pictures; box -1 until set.
    void SetMotionBox(MotionBox box) { box_ = std::move(box); }
    const MotionBox& motionBox() const { return box_; }
    int FindGroupIndex(int groupId) const;
    bool HasGroup(int groupId) const { return FindGroupIndex(groupId) >= 0; }
    CActionBlockGroupManager* FindGroup(int groupId) const;
    int NewGroupId() const;
    // "name 0", "name 1", ...: the first that no group's description equals.
    void MakeGroupName(QString* name) const;
    // Stable sort by start (run by every AddGroup; callers that moved starts run it themselves).
    void SortGroups();

    int GroupCount() const { return int(groups_.size()); }
    CActionBlockGroupManager* GroupAt(int index) const { return groups_.at(size_t(index)).get(); }

private:
    LayerType type_;
    MotionBox box_;
    std::vector<std::unique_ptr<CActionBlockGroupManager>> groups_;
};

} // namespace qor::records
