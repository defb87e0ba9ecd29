// Malformed and truncated timeline records: every reader refuses what does not fit, as its
// record's failure rule says, and never reads past the bytes it was given.
#include "motioneditor/records/extension_records.h"
#include "motioneditor/records/timeline_image.h"
#include "motioneditor/records/tests/hand_bytes.h"

#include <gtest/gtest.h>

#include <functional>

using namespace qor::records;
using qor::records::testing::Hand;
using qor::records::testing::withFirstWord;

namespace
{

// A block record: 80 bytes and ext.
Hand block(int id, const QByteArray& ext = {})
{
    // The fixed part is 4 + 4 + 4 + 4 + 60 + 4 = 80 bytes, since the 30 name units take two bytes
    // each. The first word counts the whole record, itself included, so block(4, "abc") starts
    // with 83.
    return Hand()
        .u32(uint32_t(80 + ext.size()))
        .i32(id)
        .i32(3)
        .i32(1)
        .text16(QStringLiteral("b"), 30)
        .u32(uint32_t(ext.size()))
        .raw(ext);
}

// A group record holding the given block records.
QByteArray group(int id, const std::vector<QByteArray>& blocks)
{
    // The count lands at offset 76 and the first entry's length at 80, so the first block starts
    // at 84; the tests below patch these offsets directly. An entry length covers just the block
    // after it, while the leading total adds 4 for itself.
    Hand body;
    body.i32(id).i32(0).i32(4).text16(QStringLiteral("g"), 30).u32(uint32_t(blocks.size()));
    for (const auto& b : blocks)
        body.u32(uint32_t(b.size())).raw(b);
    return Hand().u32(uint32_t(4 + body.size())).raw(body);
}

QByteArray groupList(const std::vector<QByteArray>& groups)
{
    Hand body;
    body.u32(uint32_t(groups.size()));
    for (const auto& g : groups)
        body.u32(uint32_t(g.size())).raw(g);
    return Hand().u32(uint32_t(4 + body.size())).raw(body);
}

QByteArray image(const std::vector<std::pair<uint32_t, QByteArray>>& layers)
{
    Hand body;
    body.u32(uint32_t(layers.size()));
    for (const auto& [type, payload] : layers)
        body.u32(type).u32(uint32_t(payload.size())).raw(payload);
    return Hand().u32(uint32_t(4 + body.size())).raw(body);
}

// 252 bytes: 80 for the head, 4 + 84 for the block with the four-byte extension, 4 + 80 for the
// one without.
QByteArray validGroup()
{
    return group(1, {block(1, "pose"), block(2)});
}

// Overwrites in place without changing the size, so the first word still agrees and the reader
// gets as far as the patched field. The parameter is a copy, so the caller's bytes stay whole.
QByteArray replaced(QByteArray bytes, int at, const QByteArray& with)
{
    return bytes.replace(at, with.size(), with);
}

struct Refused {
    const char* what;
    QByteArray bytes;
};

} // namespace

// A refused block must keep its earlier state, so each row reads into a block that already has an
// id and an extension, and checks both afterwards.
TEST(TimelineRefusal, BlockRecords)
{
    QByteArray good = block(4, "abc");
    // The cut rows correct the first word too, so the refusal has to come from a later check. At
    // 81 bytes the extension length says 3 with 1 byte left. In the huge row 80 + 0xFFFFFFF0 wraps
    // to 64 in 32 bits, so a bounds check by 32-bit addition would let it through.
    const Refused rows[] = {
        {"wrong first word", withFirstWord(good, uint32_t(good.size() + 1))},
        {"shorter than its fixed part", withFirstWord(good.left(60), 60)},
        {"extension past its end", withFirstWord(good.left(81), 81)},
        {"extension length huge", Hand().u32(80).i32(1).i32(0).i32(0).zeros(60).u32(0xFFFFFFF0u)},
        {"empty", QByteArray()},
    };
    for (const auto& row : rows) {
        CActionBlockData b;
        b.id = 42;
        b.SetExtData("keep", 4);
        EXPECT_FALSE(b.SetData(row.bytes.constData(), int(row.bytes.size()))) << row.what;
        EXPECT_EQ(b.id, 42) << row.what;
        EXPECT_EQ(b.extData(), QByteArray("keep")) << row.what;
    }
    EXPECT_FALSE(CActionBlockData().SetData(nullptr, 80));
}

TEST(TimelineRefusal, GroupRecordsAndBbcTemplates)
{
    QByteArray good = validGroup();
    QByteArray innerMismatch = good;
    // This turns 84 into 85 while the entry length at offset 80 still says 84.
    innerMismatch[84] = char(innerMismatch[84] + 1); // the first block's own first word
    // An empty group ends right after its count, so 1000 or 0x7FFFFFFF entries have no bytes
    // behind them. Cut to 100 bytes, the first entry promises 84 from offset 84 on, where 16
    // remain.
    const Refused rows[] = {
        {"wrong first word", withFirstWord(good, uint32_t(good.size() - 1))},
        {"count that does not fit", replaced(group(1, {}), 76, Hand().u32(1000))},
        {"count far past the end", replaced(group(1, {}), 76, Hand().u32(0x7FFFFFFF))},
        {"inner block length past the end", withFirstWord(good.left(100), 100)},
        {"inner block disagreeing with its entry length", innerMismatch},
        {"inner block shorter than its fixed part", group(1, {Hand().u32(40).zeros(36)})},
        {"inner block extension past its end",
         group(1, {Hand().u32(80).i32(1).i32(0).i32(0).zeros(60).u32(4)})},
        {"shorter than the fixed part", withFirstWord(good.left(40), 40)},
    };
    for (const auto& row : rows) {
        CActionBlockGroupManager g;
        EXPECT_FALSE(g.SetData(row.bytes.constData(), int(row.bytes.size()))) << row.what;
        // The rows whose head can be read carry id 1, so 0 here shows that a refused record leaves
        // no id behind either.
        EXPECT_EQ(g.id, 0) << row.what;
        EXPECT_EQ(g.BlockCount(), 0) << row.what;
    }
}

TEST(TimelineRefusal, GroupCutAnywhereIsRefusedEvenWhenItsFirstWordAgrees)
{
    QByteArray good = validGroup();
    // A cut at 168 falls right after the first block. What is there is whole, but the count still
    // says 2, so the group is refused and the first block is not kept.
    for (int cut = 0; cut < good.size(); ++cut) {
        QByteArray part = withFirstWord(good.left(cut), uint32_t(cut));
        CActionBlockGroupManager g;
        EXPECT_FALSE(g.SetData(part.constData(), int(part.size()))) << "cut at " << cut;
        EXPECT_EQ(g.BlockCount(), 0);
    }
}

TEST(TimelineRefusal, GroupListsCutAnywhereOrWithBadEntries)
{
    QByteArray good = groupList({validGroup(), group(2, {block(1)})});
    // At cut 264 the first group is complete and the second entry is missing. The list then fails
    // as a whole and keeps no group, unlike an image, which keeps the layers before the damage.
    for (int cut = 0; cut < good.size(); ++cut) {
        QByteArray part = withFirstWord(good.left(cut), uint32_t(cut));
        CActionBlockDataManager m(LayerType::Motion);
        EXPECT_FALSE(m.SetData(part.constData(), int(part.size()))) << "cut at " << cut;
        EXPECT_EQ(m.GroupCount(), 0);
    }
    const Refused rows[] = {
        {"wrong first word", withFirstWord(good, 3)},
        {"count that does not fit", replaced(groupList({}), 4, Hand().u32(3))},
        {"inner group refused", groupList({withFirstWord(validGroup(), 81)})},
    };
    for (const auto& row : rows) {
        CActionBlockDataManager m(LayerType::Motion);
        EXPECT_FALSE(m.SetData(row.bytes.constData(), int(row.bytes.size()))) << row.what;
        EXPECT_EQ(m.GroupCount(), 0) << row.what;
    }
}

TEST(TimelineRefusal, EmptyEntriesAreSkippedAndNegativeCountsMeanNone)
{
    // The total of 16 covers these four words. A zero-length entry adds no group, and the list
    // still counts as read.
    QByteArray withEmpty = Hand().u32(16).u32(2).u32(0).u32(0);
    CActionBlockDataManager m(LayerType::Motion);
    EXPECT_TRUE(m.SetData(withEmpty.constData(), int(withEmpty.size())));
    EXPECT_EQ(m.GroupCount(), 0);

    // The count is taken as signed: -5 gives a group without blocks, where the same bits unsigned
    // would ask for 4294967291 entries.
    QByteArray negative = replaced(group(3, {}), 76, Hand().i32(-5));
    CActionBlockGroupManager g;
    EXPECT_TRUE(g.SetData(negative.constData(), int(negative.size())));
    EXPECT_EQ(g.id, 3);
}

TEST(TimelineRefusal, TimelineImages)
{
    QByteArray motion = groupList({validGroup()});
    QByteArray ruler = Hand().i32(30).i32(100);
    QByteArray good = image({{0, ruler}, {1, motion}, {2, groupList({})}});

    using R = TimelineImage::ReadResult;
    struct Row {
        const char* what;
        QByteArray bytes;
        R result;
        std::vector<LayerType> layers;
        int motionGroups;
    };
    // The eyes layer's payload length says 9 where 8 bytes remain.
    QByteArray lastPayloadPastEnd = replaced(good, int(good.size()) - 8 - 4, Hand().u32(9));
    // The motion layer's list is refused, then the eyes entry is one byte short.
    QByteArray refusedThenCut = image({{1, withFirstWord(motion, 5)}, {2, groupList({})}}).chopped(1);
    // Without this the total would be one too high, and walk would return NotAnImage before it
    // reached either entry.
    refusedThenCut = withFirstWord(refusedThenCut, uint32_t(refusedThenCut.size()));
    // The NotAnImage rows expect the default timeline, not an empty one. With the count raised to
    // 4, three entries are read before the missing fourth header gives Damaged, so the eyes layer
    // is listed; with its payload length at 9 it is never added. In the last row groups 1 and 2
    // come from separate entries and both stay, so a second list adds to the layer.
    const Row rows[] = {
        {"wrong first word",
         withFirstWord(good, uint32_t(good.size() + 1)),
         R::NotAnImage,
         {LayerType::TimeRuler, LayerType::Motion},
         0},
        {"first word one less than the length",
         withFirstWord(good, uint32_t(good.size() - 1)),
         R::NotAnImage,
         {LayerType::TimeRuler, LayerType::Motion},
         0},
        {"empty", QByteArray(), R::NotAnImage, {LayerType::TimeRuler, LayerType::Motion}, 0},
        {"inner payload length past the end",
         lastPayloadPastEnd,
         R::Damaged,
         {LayerType::TimeRuler, LayerType::Motion},
         1},
        {"layer count past the entries",
         replaced(good, 4, Hand().u32(4)),
         R::Damaged,
         {LayerType::TimeRuler, LayerType::Motion, LayerType::EyesLed},
         1},
        {"unknown layer type skipped",
         image({{7, QByteArray("junk")}, {1, motion}}),
         R::Read,
         {LayerType::Motion},
         1},
        {"huge unknown layer type skipped",
         image({{0xFFFFFFFF, QByteArray()}, {3, groupList({})}}),
         R::Read,
         {LayerType::EarsLed},
         0},
        {"refused group list leaves its layer empty",
         image({{1, withFirstWord(motion, 5)}}),
         R::LayerRefused,
         {LayerType::Motion},
         0},
        {"refused ruler record, the other layers read",
         image({{0, Hand().i32(30).u8(1)}, {1, motion}}),
         R::LayerRefused,
         {LayerType::TimeRuler, LayerType::Motion},
         1},
        {"refused layer before an entry past the end", refusedThenCut, R::Damaged, {LayerType::Motion}, 0},
        {"second entry of a type reads into the same layer",
         image({{1, groupList({group(1, {})})}, {1, groupList({group(2, {})})}}),
         R::Read,
         {LayerType::Motion},
         2},
    };
    for (const auto& row : rows) {
        TimelineImage t;
        t.clear();
        EXPECT_EQ(t.read(row.bytes.constData(), int(row.bytes.size())), row.result) << row.what;
        std::vector<LayerType> types;
        for (const auto& l : t.layers())
            types.push_back(l.type);
        EXPECT_EQ(types, row.layers) << row.what;
        const auto* m = t.layer(LayerType::Motion);
        EXPECT_EQ(m ? m->groups->GroupCount() : 0, row.motionGroups) << row.what;
    }
}

TEST(TimelineRefusal, TimelineImageCutAnywhereNeverReadsPastTheCut)
{
    QByteArray good = image({{0, Hand().i32(30).i32(100)}, {1, groupList({validGroup()})}});
    // Below 8 bytes the count cannot be read and the result is NotAnImage. From 8 on the count of
    // 2 asks for more than is left, which is Damaged: at cut 24 the ruler entry is whole but the
    // second header is gone.
    for (int cut = 0; cut < good.size(); ++cut) {
        QByteArray part = withFirstWord(good.left(cut), uint32_t(cut));
        TimelineImage t;
        EXPECT_NE(t.read(part.constData(), int(part.size())), TimelineImage::ReadResult::Read)
            << "cut at " << cut;
    }
}

TEST(TimelineRefusal, ExtensionRecords)
{
    QByteArray eyes = EyesLedRecord{}.toBytes();
    QByteArray ears = EarsLedRecord{}.toBytes();
    QByteArray music = Hand().u32(12).u32(4).ascii("a.wa");
    struct Row {
        const char* what;
        std::function<bool(const QByteArray&)> read;
        QByteArray bytes;
    };
    auto readEyes = [](const QByteArray& b) { return EyesLedRecord().read(b.constData(), int(b.size())); };
    auto readEars = [](const QByteArray& b) { return EarsLedRecord().read(b.constData(), int(b.size())); };
    auto readMusic = [](const QByteArray& b) { return MusicPathRecord().read(b.constData(), int(b.size())); };
    // In the huge path row, 0xFFFFFFFF plus the 8-byte head wraps to 7 in 32 bits, which would
    // seem to fit into the 12 bytes.
    const Row rows[] = {
        {"eyes: first word is not the extension length", readEyes, withFirstWord(eyes, 15)},
        {"eyes: short record claiming its length", readEyes, withFirstWord(eyes.left(12), 12)},
        {"eyes: empty", readEyes, QByteArray()},
        {"ears: first word 16", readEars, withFirstWord(ears, 16)},
        {"ears: short record claiming its length", readEars, withFirstWord(ears.left(11), 11)},
        {"music: path length past the end", readMusic, Hand().u32(12).u32(5).ascii("a.wa")},
        {"music: path length huge", readMusic, Hand().u32(12).u32(0xFFFFFFFF).ascii("a.wa")},
        {"music: wrong first word", readMusic, withFirstWord(music, 13)},
        {"music: shorter than its head", readMusic, withFirstWord(music.left(6), 6)},
    };
    for (const auto& row : rows)
        EXPECT_FALSE(row.read(row.bytes)) << row.what;
    // The undamaged record is read, so the music rows above fail because of their damage and not
    // because of the bytes they start from.
    EXPECT_TRUE(readMusic(music));

    TimeScaleRecord t{30, 100};
    // Lengths 5 and 7 hold a whole first word but not the second. msPerCell must not take
    // 0x11111111 from it: a refused read changes neither field.
    for (int len : {0, 1, 3, 5, 7}) {
        QByteArray b(len, '\x11');
        EXPECT_FALSE(t.read(b.constData(), len)) << len;
    }
    EXPECT_EQ(t.msPerCell, 30);
    EXPECT_EQ(t.cellCount, 100);
}
