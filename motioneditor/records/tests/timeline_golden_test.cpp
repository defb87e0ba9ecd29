// Byte images of the timeline records, spelled out by hand from the record tables.
#include "motioneditor/records/extension_records.h"
#include "common/motor_angle_frame_io.h"
#include "motioneditor/records/timeline_image.h"
#include "motioneditor/records/tests/hand_bytes.h"

#include <gtest/gtest.h>

using namespace qor::records;
using qor::records::testing::Hand;

namespace
{

// The pose of 20 motors, ids 1 to 20, each at 100 + id: 4 + 8 x 20 = 164 bytes.
QByteArray handPose()
{
    // The length word counts itself, so the first value is 164 and not the 160 bytes of the pairs.
    Hand h;
    h.u32(164);
    for (uint32_t id = 1; id <= 20; ++id)
        h.u32(id).i32(int32_t(100 + id));
    return h;
}

} // namespace

TEST(TimelineGolden, RulerAndOneMotionGroupWithOneTwentyMotorBlock)
{
    // A new image already has these two layers, so the test only fills them.
    TimelineImage image; // ruler + motion
    image.timeScale = {50, 300};
    // Group and block are plain pointers because ownership moves on below, the block to its group
    // and the group to the layer, once the two assertions hold.
    auto* group = new CActionBlockGroupManager;
    group->id = 1;
    group->startTime = 0;
    group->endTime = 12;
    group->setName(QStringLiteral("name 0"));
    auto* block = new CActionBlockData;
    block->id = 1;
    block->runTime = 10;
    block->stopTime = 2;
    block->setName(QStringLiteral("1111"));
    MotorAngleFrame frame;
    for (uint32_t id = 1; id <= 20; ++id)
        frame.pairs.push_back({id, int32_t(100 + id)});
    // The pose goes in through the real writer while the expected bytes use the one spelled out by
    // hand, so a mistake in the writer cannot hide by appearing on both sides.
    QByteArray written = writeMotorAngleFrame(frame);
    block->SetExtData(written.constData(), int(written.size()));
    QByteArray pose = handPose();
    // The end of 12 was set by hand and matches the block, 0 + 10 + 2.
    ASSERT_TRUE(group->AddBlock(block));
    ASSERT_TRUE(image.layer(LayerType::Motion)->groups->AddGroup(group));

    // block 80 + 164 = 244; group 80 + 4 + 244 = 328; list 8 + 4 + 328 = 340;
    // image 8 + (8 + 8) + (8 + 340) = 372
    QByteArray expected = Hand()
                              .u32(372)
                              .u32(2)
                              .u32(0)
                              .u32(8)
                              .i32(50)
                              .i32(300)
                              .u32(1)
                              .u32(340)
                              .u32(340)
                              .u32(1)
                              .u32(328)
                              .u32(328)
                              .i32(1)
                              .i32(0)
                              .i32(12)
                              .text16(QStringLiteral("name 0"), 30)
                              .u32(1)
                              .u32(244)
                              .u32(244)
                              .i32(1)
                              .i32(10)
                              .i32(2)
                              .text16(QStringLiteral("1111"), 30)
                              .u32(164)
                              .raw(pose);
    // Checks the hand-made bytes first, so a slip in them fails here and not as a difference in
    // the image. Nested lengths appear twice, as in 328, 328: the size in front of the record,
    // then the record's own first word. The ruler's payload has no word of its own, so its 8
    // stands once.
    ASSERT_EQ(expected.size(), 372);
    // Compared as hex so that a failure prints readable bytes.
    EXPECT_EQ(image.toBytes().toHex(), expected.toHex());

    TimelineImage back;
    // Reads the hand-made bytes, not the image's output, so reader and writer are each held to the
    // format and not just to each other.
    ASSERT_EQ(back.read(expected.constData(), int(expected.size())), TimelineImage::ReadResult::Read);
    const CActionBlockGroupManager* g = back.layer(LayerType::Motion)->groups->FindGroup(1);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->name(), QStringLiteral("name 0"));
    EXPECT_EQ(g->BlockAt(0)->extData(), pose);
}

TEST(TimelineGolden, AllFiveLayerKinds)
{
    TimelineImage image;
    // Drops the ruler and motion layers of a new image, so the five layers come only from the loop
    // below and in its order.
    image.clear();
    for (LayerType t :
         {LayerType::TimeRuler, LayerType::Motion, LayerType::EyesLed, LayerType::EarsLed, LayerType::Music})
        ASSERT_TRUE(image.addLayer(t));
    image.timeScale = {40, 250};

    // Adds one group with one block of id 1 to a layer. The layer must be there already and must
    // hold groups, so the ruler cannot be used here. The end is stored as given; the calls below
    // pass values that agree with their blocks.
    auto addOne = [&](LayerType t, int groupId, int start, int end, const QString& groupName, int run,
                      int stop, const QString& blockName, const QByteArray& ext) {
        auto* g = new CActionBlockGroupManager;
        g->id = groupId;
        g->startTime = start;
        g->endTime = end;
        g->setName(groupName);
        auto* b = new CActionBlockData;
        b->id = 1;
        b->runTime = run;
        b->stopTime = stop;
        b->setName(blockName);
        // The block takes its own copy, so the byte arrays passed in may be temporaries.
        b->SetExtData(ext.constData(), int(ext.size()));
        // The results are not checked: each group is new and each layer still empty, so no id can
        // be taken.
        g->AddBlock(b);
        image.layer(t)->groups->AddGroup(g);
    };
    EyesLedRecord eyes;
    // 0x0F lights LEDs 1 to 4 on the left and 0xF0 LEDs 5 to 8 on the right, so swapped sides
    // would show in the bytes.
    eyes.leftMask = 0x0F;
    eyes.rightMask = 0xF0;
    eyes.brightness = 5;
    eyes.colour = 3;
    eyes.brightTime = 2;
    eyes.darkTime = 3;
    EarsLedRecord ears;
    ears.leftMask = 0xFF;
    ears.rightMask = 0x01;
    ears.brightness = 9;
    ears.brightTime = 1;
    ears.darkTime = 1;
    MusicPathRecord music;
    music.path = QStringLiteral("/m/a.mp3");
    // The end is 0 + 5 + 5 = 10.
    addOne(LayerType::EyesLed, 1, 0, 10, QStringLiteral("blink"), 5, 5, QStringLiteral("b"), eyes.toBytes());
    // Starts at 3 to show that the start is stored; the end is 3 + 4 + 0 = 7. The extension data
    // has an odd length, so the music layer behind it begins at an odd offset.
    addOne(LayerType::EarsLed, 2, 3, 7, QStringLiteral("glow"), 4, 0, QStringLiteral("g"), ears.toBytes());
    // Group id 1 is used again here, which is allowed because ids need to be unique only within
    // one layer.
    addOne(LayerType::Music, 1, 0, 20, QStringLiteral("tune"), 20, 0, QStringLiteral("a.mp3"),
           music.toBytes());

    // The records are spelled out byte by byte and not taken from toBytes, which supplied the
    // input. The first word is the record's own length, 0x10 = 16.
    QByteArray eyesRec = QByteArray::fromHex("10000000"
                                             "0f"
                                             "f0"
                                             "05"
                                             "03"
                                             "02000000"
                                             "03000000");
    // Length 0x0f = 15: there is no colour byte, and no padding takes its place before the first
    // time.
    QByteArray earsRec = QByteArray::fromHex("0f000000"
                                             "ff"
                                             "01"
                                             "09"
                                             "01000000"
                                             "01000000");
    // Two words and 8 bytes of path make 16; the second word counts the path alone.
    QByteArray musicRec = Hand().u32(16).u32(8).ascii("/m/a.mp3");
    // eyes:  block 80 + 16 = 96, group 80 + 4 + 96 = 180, list 8 + 4 + 180 = 192
    // ears:  block 80 + 15 = 95, group 179, list 191
    // music: block 80 + 16 = 96, group 180, list 192
    // image: 8 + (8 + 8) + (8 + 8) + (8 + 192) + (8 + 191) + (8 + 192) = 639
    QByteArray expected = Hand()
                              .u32(639)
                              .u32(5)
                              .u32(0)
                              .u32(8)
                              .i32(40)
                              .i32(250)
                              .u32(1)
                              .u32(8)
                              .u32(8)
                              .u32(0)
                              .u32(2)
                              .u32(192)
                              .u32(192)
                              .u32(1)
                              .u32(180)
                              .u32(180)
                              .i32(1)
                              .i32(0)
                              .i32(10)
                              .text16(QStringLiteral("blink"), 30)
                              .u32(1)
                              .u32(96)
                              .u32(96)
                              .i32(1)
                              .i32(5)
                              .i32(5)
                              .text16(QStringLiteral("b"), 30)
                              .u32(16)
                              .raw(eyesRec)
                              .u32(3)
                              .u32(191)
                              .u32(191)
                              .u32(1)
                              .u32(179)
                              .u32(179)
                              .i32(2)
                              .i32(3)
                              .i32(7)
                              .text16(QStringLiteral("glow"), 30)
                              .u32(1)
                              .u32(95)
                              .u32(95)
                              .i32(1)
                              .i32(4)
                              .i32(0)
                              .text16(QStringLiteral("g"), 30)
                              .u32(15)
                              .raw(earsRec)
                              .u32(4)
                              .u32(192)
                              .u32(192)
                              .u32(1)
                              .u32(180)
                              .u32(180)
                              .i32(1)
                              .i32(0)
                              .i32(20)
                              .text16(QStringLiteral("tune"), 30)
                              .u32(1)
                              .u32(96)
                              .u32(96)
                              .i32(1)
                              .i32(20)
                              .i32(0)
                              .text16(QStringLiteral("a.mp3"), 30)
                              .u32(16)
                              .raw(musicRec);
    // The motion layer stays empty and still takes 16 bytes: its kind and size, then a list that
    // holds only its own length, 8, and a group count of 0.
    ASSERT_EQ(expected.size(), 639);
    EXPECT_EQ(image.toBytes().toHex(), expected.toHex());
}

TEST(TimelineGolden, EyesRecordIs16Bytes)
{
    EyesLedRecord r;
    // 0x81 lights LEDs 1 and 8, and 0x7E the six between them. The masks differ, so exchanging
    // left and right cannot go unnoticed.
    r.leftMask = 0x81;
    r.rightMask = 0x7E;
    r.brightness = 9;
    r.colour = 7;
    // Four different bytes make the byte order visible: the low byte 04 must come first.
    r.brightTime = 0x01020304;
    r.darkTime = 5;
    QByteArray expected = QByteArray::fromHex("10000000"
                                              "81"
                                              "7e"
                                              "09"
                                              "07"
                                              "04030201"
                                              "05000000");
    EXPECT_EQ(r.toBytes().toHex(), expected.toHex());
    EyesLedRecord back;
    ASSERT_TRUE(back.read(expected.constData(), 16));
    EXPECT_EQ(back.brightTime, 0x01020304u);
    EXPECT_EQ(back.colour, 7);
}

// The sum is 4 + 3 x 1 + 4 + 4 = 15. The first time therefore starts at offset 7 and the second at
// 11, neither a multiple of 4, so the record cannot be copied from a struct with ordinary
// alignment.
TEST(TimelineGolden, EarsRecordIs15BytesWithoutGaps)
{
    EarsLedRecord r;
    r.leftMask = 0x03;
    r.rightMask = 0xC0;
    r.brightness = 4;
    r.brightTime = 6;
    // The last field has four different bytes, so a shift by one or a wrong byte order changes
    // what is read back.
    r.darkTime = 0x0A0B0C0D;
    QByteArray expected = QByteArray::fromHex("0f000000"
                                              "03"
                                              "c0"
                                              "04"
                                              "06000000"
                                              "0d0c0b0a");
    EXPECT_EQ(r.toBytes().toHex(), expected.toHex());
    EarsLedRecord back;
    ASSERT_TRUE(back.read(expected.constData(), 15));
    EXPECT_EQ(back.darkTime, 0x0A0B0C0Du);
    EXPECT_EQ(back.rightMask, 0xC0);
}

TEST(TimelineGolden, MusicPathIsUtf8WithItsByteLength)
{
    MusicPathRecord r;
    r.path = QStringLiteral("/音乐/a.mp3"); // 2 three-byte characters
    // The length is counted in UTF-8 bytes: 1 for the slash, 2 x 3 for the two characters and 6
    // for "/a.mp3" make 13, though the QString has only 9 units. The whole record is 8 + 13 = 21
    // bytes.
    QByteArray expected = Hand().u32(8 + 13).u32(13).raw(QByteArray("/\xE9\x9F\xB3\xE4\xB9\x90/a.mp3"));
    EXPECT_EQ(r.toBytes().toHex(), expected.toHex());
    MusicPathRecord back;
    ASSERT_TRUE(back.read(expected.constData(), int(expected.size())));
    EXPECT_EQ(back.path, r.path);
}

TEST(TimelineGolden, TimeScaleAndItsOlderForm)
{
    TimeScaleRecord t{25, 1200};
    // 25 is 0x19 and 1200 is 0x04B0, each written with the low byte first. No length word stands
    // in front.
    EXPECT_EQ(t.toBytes().toHex(), QByteArray::fromHex("19000000"
                                                       "b0040000")
                                       .toHex());

    TimeScaleRecord legacy;
    QByteArray total = Hand().i32(1000);
    // A length of exactly 4 selects the older form: 1000 ms at 20 ms per cell give 50 cells.
    ASSERT_TRUE(legacy.read(total.constData(), 4));
    EXPECT_EQ(legacy.msPerCell, 20);
    EXPECT_EQ(legacy.cellCount, 50);
    // -59 / 20 is -2.95, and integer division gives -2, not -3. A negative total is accepted, so
    // users of the cell count cannot rely on it being positive.
    QByteArray negative = Hand().i32(-59);
    ASSERT_TRUE(legacy.read(negative.constData(), 4));
    EXPECT_EQ(legacy.cellCount, -2); // truncated toward zero

    TimeScaleRecord longer;
    // Twelve bytes are more than the record needs: the first 8 are used and the 77 is ignored.
    QByteArray twelve = Hand().i32(10).i32(600).i32(77);
    ASSERT_TRUE(longer.read(twelve.constData(), 12));
    EXPECT_EQ(longer.msPerCell, 10);
    EXPECT_EQ(longer.cellCount, 600);
}

TEST(MotorAngleFrameGolden, NoMotorsOneMotorAndTwentyMotors)
{
    MotorAngleFrame none;
    // A pose without motors is just its length word, 4. The reader refuses those same bytes, so an
    // empty pose can be written but not read back as true.
    EXPECT_EQ(writeMotorAngleFrame(none).toHex(), QByteArray("04000000"));

    MotorAngleFrame one;
    one.pairs.push_back({7, 120});
    // One pair makes 4 + 8 = 12, or 0x0c; the angle 120 is 0x78.
    EXPECT_EQ(writeMotorAngleFrame(one).toHex(), QByteArray("0c000000"
                                                            "07000000"
                                                            "78000000"));

    MotorAngleFrame full;
    Hand expected;
    expected.u32(164); // 4 + 8 x 20
    for (uint32_t id = 1; id <= 20; ++id) {
        // The angles run from 12 to 240 in step with the ids, so a swapped or skipped pair shows
        // at its own place.
        full.pairs.push_back({id, int32_t(id * 12)});
        expected.u32(id).i32(int32_t(id * 12));
    }
    char* data = nullptr;
    int len = 0;
    // The array is new and belongs to the test, which frees it with delete[] after the comparison.
    ASSERT_TRUE(GetMotorAngleFrameData(full, &data, &len));
    EXPECT_EQ(QByteArray(data, len).toHex(), expected.bytes().toHex());
    delete[] data;

    MotorAngleFrame back;
    // bytes() returns a temporary that lives until the end of this statement, which is long enough
    // for the pointer because the reader copies the values out.
    ASSERT_TRUE(readMotorAngleFrame(expected.bytes().constData(), expected.size(), &back));
    ASSERT_EQ(back.pairs.size(), 20u);
    // The last pair is checked because an offset error would have added up by then: motor 20 at 20
    // x 12 = 240.
    EXPECT_EQ(back.pairs[19].motorId, 20u);
    EXPECT_EQ(back.pairs[19].angle, 240);
}

TEST(MotorAngleFrameReader, TakesThePairCountFromTheLengthNotTheFirstWord)
{
    struct Row {
        const char* what;
        QByteArray bytes;
        bool read;
        size_t pairs;
    };
    // A correct pose of two pairs, 4 + 2 x 8 = 20 bytes, used below with three bytes too many.
    QByteArray two = Hand().u32(20).u32(1).i32(10).u32(2).i32(20);
    // The result depends on the length alone. 23 bytes give 19 / 8 = 2 pairs. Half a pair gives 4
    // / 8 = 0, yet it counts as read because it is longer than 4 bytes, so a caller that needs
    // motors must look at the pair count and not only at the result.
    const Row rows[] = {
        {"empty", QByteArray(), false, 0},
        {"only the length word", Hand().u32(4), false, 0},
        {"first word claims more pairs than given", Hand().u32(1000).u32(1).i32(10), true, 1},
        {"first word claims none", Hand().u32(0).u32(1).i32(10), true, 1},
        {"remainder dropped", two + QByteArray("\x01\x02\x03", 3), true, 2},
        {"half a pair", Hand().u32(12).u32(1), true, 0},
    };
    for (const auto& row : rows) {
        MotorAngleFrame f;
        // A pair left from before: the rows that expect 0 pairs fail if the reader does not empty
        // the frame, also when it refuses.
        f.pairs.push_back({99, 99});
        EXPECT_EQ(readMotorAngleFrame(row.bytes.constData(), int(row.bytes.size()), &f), row.read)
            << row.what;
        EXPECT_EQ(f.pairs.size(), row.pairs) << row.what;
    }
    MotorAngleFrame f;
    // Null is refused even with a length that would hold 5 pairs, so the length is not trusted
    // without a pointer.
    EXPECT_FALSE(readMotorAngleFrame(nullptr, 44, &f));
}
