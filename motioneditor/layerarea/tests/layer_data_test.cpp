// The whole timeline written and read as a TimelineImage: the default timeline, the stored images
// byte for byte, the ruler's record and its limits, skipped entries, and damaged images, which are
// never written back shortened.
#include "layer_area_fixture.h"

#include "uibase/language.h"

#include <QFile>

using namespace qor::motion;
using namespace qor::motion::testing;
using ::testing::_;
using ::testing::SaveArg;

namespace
{

// A file that does not open fails the test but still returns an empty array, because a gtest
// ASSERT cannot be used in a function that returns a value. A caller that needs the bytes checks
// for empty itself.
QByteArray corpusImage(const char* name)
{
    QFile file(QStringLiteral(MOTION_TIMELINE_CORPUS_DIR "/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// Overwrites the leading word, which holds a length, in little-endian order: 300 becomes 2C 01 00
// 00. The array is a copy, and one shorter than four bytes is changed only as far as it goes.
QByteArray withFirstWord(QByteArray bytes, uint32_t v)
{
    for (int i = 0; i < 4 && i < bytes.size(); ++i)
        bytes[i] = char((v >> (8 * i)) & 0xFF);
    return bytes;
}

} // namespace

TEST_F(LayerAreaTest, NoImageGivesTheRulerAndMotionLayersAndThePanelShowsNoGroup)
{
    // Its scale of 40 ms and 100 cells and its eyes layer all differ from the default timeline, so
    // a row that was read in spite of its wrong length would show in the checks below.
    const QByteArray good = imageBytes({{0, rulerBytes(40, 100)}, {2, groupListBytes({})}});
    struct Row {
        const char* what;
        QByteArray bytes;
        const char* data;
    };
    // The last column only tells a null pointer from a real one; the bytes passed come from the
    // second column.
    const Row rows[] = {
        {"null", QByteArray(), nullptr},
        {"first word one less than the length", withFirstWord(good, uint32_t(good.size() - 1)), ""},
        {"first word one more than the length", withFirstWord(good, uint32_t(good.size() + 1)), ""},
        {"shorter than a word", QByteArray("\x03\x00", 2), ""},
    };
    for (const Row& row : rows) {
        ILayerOptionHandler* shown = nullptr;
        CActionBlockDataManager* shownData = nullptr;
        // The arguments are saved and compared after the call, because SetData itself makes the
        // motion layer whose panel and groups are expected.
        EXPECT_CALL(sink, ShowOptionHandler(_)).WillOnce(SaveArg<0>(&shown));
        EXPECT_CALL(sink, SetOptionData(_, -1)).WillOnce(SaveArg<0>(&shownData));
        EXPECT_TRUE(manager->SetData(row.data ? row.bytes.constData() : nullptr, int(row.bytes.size())));

        EXPECT_EQ(layerTypes(), (std::vector<int>{0, 1})) << row.what;
        int x = -1, y = -1;
        manager->GetLayerAt(0)->GetPosition(&x, &y);
        EXPECT_EQ(QPoint(x, y), QPoint(0, 0)) << row.what;
        manager->GetLayerAt(1)->GetPosition(&x, &y);
        EXPECT_EQ(QPoint(x, y), QPoint(0, 20)) << row.what;
        EXPECT_EQ(shown, panelOf(1)) << row.what;
        EXPECT_EQ(shownData, groupsOf(1)) << row.what;
        EXPECT_EQ(manager->GetMsPerCell(), 50) << row.what;
        EXPECT_EQ(manager->GetCellCount(), 300) << row.what;
        // The default timeline can be written at once, unlike a damaged image, which gives null.
        EXPECT_FALSE(written().null) << row.what;
        ::testing::Mock::VerifyAndClearExpectations(&sink);
    }
    // A wrong total length counts as no image and not as damage, so the user is told nothing.
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(LayerAreaTest, StoredImagesLoadAndWriteBackByteForByte)
{
    for (const char* name : {"default", "five_layers"}) {
        const QByteArray image = corpusImage(name);
        ASSERT_FALSE(image.isEmpty()) << name;
        load(image);
        const Written back = written();
        EXPECT_TRUE(back.ok) << name;
        EXPECT_EQ(back.bytes.toHex(), image.toHex()) << name;
    }
    // These checks see the image loaded last, the one with five layers.
    EXPECT_EQ(layerTypes(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_GT(groupsOf(1)->GroupCount(), 0);
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(LayerAreaTest, ALegacyRulerRecordGivesTwentyMillisecondsAndItsLength)
{
    load(corpusImage("legacy_ruler")); // a total time of 1000 ms
    // The old record holds a total time instead of a scale: 1000 ms at a fixed 20 ms per cell are
    // 50 cells. It is written back in the newer form with both values.
    EXPECT_EQ(manager->GetMsPerCell(), 20);
    EXPECT_EQ(manager->GetCellCount(), 50);
    EXPECT_EQ(written().bytes.toHex(),
              imageBytes({{0, rulerBytes(20, 50)}, {1, groupListBytes({})}}).toHex());
}

TEST_F(LayerAreaTest, RulerRecordsSetTheTimeScaleWithinItsLimits)
{
    struct Row {
        QByteArray record;
        int ms;
        int cells;
    };
    // The scale is held to 1 to 5000 ms and the count to 1 to kMaxCellCount, so 9999 ms becomes
    // 5000 and -20 cells become 1. Bytes after the first eight are ignored. The last row is cut to
    // four bytes and so read as an old total time: 2147483647 / 20 gives 107374182 cells.
    const Row rows[] = {
        {rulerBytes(100, 240), 100, 240},
        {rulerBytes(0, 240), 1, 240},
        {rulerBytes(9999, 240), 5000, 240},
        {rulerBytes(-7, 240), 1, 240},
        {rulerBytes(5000, 0), 5000, 1},
        {rulerBytes(1, -20), 1, 1},
        {rulerBytes(30, 600) + QByteArray("\x01\x02\x03\x04", 4), 30, 600},
        // No longer than the layer area can scroll through, and every older record within it.
        {rulerBytes(50, CUITimeLayer::kMaxCellCount), 50, CUITimeLayer::kMaxCellCount},
        {rulerBytes(50, CUITimeLayer::kMaxCellCount + 1), 50, CUITimeLayer::kMaxCellCount},
        {rulerBytes(50, INT32_MAX), 50, CUITimeLayer::kMaxCellCount},
        {rulerBytes(INT32_MAX, 0).left(4), 20, INT32_MAX / 20},
    };
    for (const Row& row : rows) {
        load(imageBytes({{0, row.record}, {1, groupListBytes({})}}));
        EXPECT_EQ(manager->GetMsPerCell(), row.ms) << row.record.toHex().constData();
        EXPECT_EQ(manager->GetCellCount(), row.cells) << row.record.toHex().constData();
        // What is written is what the editor now uses.
        EXPECT_EQ(written().bytes.mid(16, 8).toHex(), rulerBytes(row.ms, row.cells).toHex());
    }
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(LayerAreaTest, AnImageWithoutARulerRecordShowsTheDefaultScaleNotThePreviousOne)
{
    // A scale unlike the default comes first, because the same manager takes the next images and a
    // value left over would show as 100 and 240.
    load(imageBytes({{0, rulerBytes(100, 240)}, {1, groupListBytes({})}}));
    ASSERT_EQ(manager->GetMsPerCell(), 100);
    manager->SetData(nullptr, 0);
    EXPECT_EQ(manager->GetMsPerCell(), 50);
    EXPECT_EQ(manager->GetCellCount(), 300);
    // A ruler entry with no bytes counts as no record and gives the default scale.
    load(imageBytes({{0, QByteArray()}, {1, groupListBytes({})}}));
    EXPECT_EQ(manager->GetMsPerCell(), 50);
    EXPECT_EQ(manager->GetCellCount(), 300);
}

TEST_F(LayerAreaTest, UnknownLayerTypesAreSkippedAndRepeatedTypesReadIntoOneLayer)
{
    const QByteArray motion = groupListBytes({groupBytes(1, 0, 10)});
    load(imageBytes({{0, rulerBytes(50, 300)},
                     {7, QByteArray("junk")},
                     {1, motion},
                     {0xFFFFFFFF, QByteArray()},
                     {1, groupListBytes({groupBytes(2, 10, 5)})},
                     {3, groupListBytes({})}}));
    // The two entries of unknown type leave no layer, and the second motion entry adds its group
    // to the first one's instead of replacing it.
    EXPECT_EQ(layerTypes(), (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(groupsOf(1)->GroupCount(), 2);
    // Two bands of 20 pixels lie above the ears layer, so skipped and repeated entries take up no
    // room.
    EXPECT_EQ(topOf(3), 40);
    EXPECT_EQ(boxes.count(), 0u);
    EXPECT_FALSE(written().null);
}

TEST_F(LayerAreaTest, WrittenAndReadAgainGivesTheSameLayersInTheSameOrder)
{
    // Music stands before eyes on purpose: the order of the entries must survive, not be sorted by
    // type.
    load(
        imageBytes({{0, rulerBytes(25, 900)},
                    {1, groupListBytes({groupBytes(1, 0, 12, QStringLiteral("wave")), groupBytes(2, 20, 8)})},
                    {4, groupListBytes({groupBytes(1, 5, 40, QStringLiteral("音乐"))})},
                    {2, groupListBytes({groupBytes(3, 2, 6)})}}));
    const QByteArray first = written().bytes;
    load(first);
    EXPECT_EQ(layerTypes(), (std::vector<int>{0, 1, 4, 2}));
    EXPECT_EQ(groupsOf(4)->GroupAt(0)->name(), QStringLiteral("音乐"));
    EXPECT_EQ(groupsOf(1)->GroupAt(1)->startTime, 20);
    EXPECT_EQ(manager->GetMsPerCell(), 25);
    EXPECT_EQ(manager->GetCellCount(), 900);
    EXPECT_EQ(written().bytes.toHex(), first.toHex());
}

// A damaged image: the user is told once, the layers read before the damage are shown, and the
// caller gets no bytes to store over the ones it has until the timeline is edited.
class DamagedImageTest : public LayerAreaTest
{
protected:
    QByteArray motion = groupListBytes({groupBytes(1, 0, 10, QStringLiteral("kept"))});

    void loadDamaged(const QByteArray& image)
    {
        // Boxes add up over the whole test, and one test may call this several times, so only the
        // increase is checked.
        const size_t before = boxes.count();
        boxes.expect(IDOK, language_loadstringa("IDS_TIMELINE_DAMAGED"));
        load(image);
        EXPECT_EQ(boxes.count(), before + 1);
        const Written w = written();
        // The call succeeds with a null buffer, so a caller can tell "nothing to store" from a
        // failure.
        EXPECT_TRUE(w.ok);
        EXPECT_TRUE(w.null);
        EXPECT_TRUE(manager->HoldsDamagedImage());
    }
};

TEST_F(DamagedImageTest, ATruncatedEntryKeepsTheLayersBeforeItUntilAnEdit)
{
    // The eyes entry claims one byte more than the image holds.
    QByteArray image = imageBytes({{0, rulerBytes(40, 200)}, {1, motion}, {2, groupListBytes({})}});
    image.chop(1);
    // The total length must match the shortened bytes again. Otherwise the whole image would count
    // as missing and give the default timeline, with no message and no damage to hold.
    image = withFirstWord(image, uint32_t(image.size()));
    loadDamaged(image);
    EXPECT_EQ(layerTypes(), (std::vector<int>{0, 1}));
    EXPECT_EQ(groupsOf(1)->GroupAt(0)->name(), QStringLiteral("kept"));
    EXPECT_EQ(manager->GetMsPerCell(), 40);
    EXPECT_EQ(boxes.boxes().at(0).icon, MB_ICONWARNING);
    EXPECT_TRUE(written().null); // asked again: still nothing

    // An edit: a group dropped on the motion layer. Now the edited timeline is written.
    const QByteArray dropped = groupBytes(9, 0, 5);
    // The kept group ends at 10, so there is room at 20 and the drop really changes the timeline.
    manager->GetLayerByType(1)->DropGroup(dropped.constData(), int(dropped.size()), QStringLiteral("new"),
                                          20);
    const Written edited = written();
    ASSERT_FALSE(edited.null);
    EXPECT_FALSE(manager->HoldsDamagedImage());
    load(edited.bytes);
    EXPECT_EQ(layerTypes(), (std::vector<int>{0, 1}));
    EXPECT_EQ(groupsOf(1)->GroupCount(), 2);
    EXPECT_EQ(boxes.count(), 1u); // the edited image is whole
}

TEST_F(DamagedImageTest, ARefusedLayerRecordIsDamageToo)
{
    struct Row {
        const char* what;
        QByteArray image;
        std::vector<int> layers;
    };
    // A refused record costs only its own content: reading goes on, and the ears layer after the
    // bad motion list still appears. A truncated entry, in contrast, ends the layers there. Ruler
    // records of 3 and 5 bytes fit neither the old form of four bytes nor the newer one of eight.
    const Row rows[] = {
        {"motion list with a wrong first word",
         imageBytes({{0, rulerBytes(50, 300)}, {1, withFirstWord(motion, 5)}, {3, groupListBytes({})}}),
         {0, 1, 3}},
        {"ruler record of 5 bytes", imageBytes({{0, rulerBytes(70, 90).left(5)}, {1, motion}}), {0, 1}},
        {"ruler record of 3 bytes", imageBytes({{0, QByteArray(3, '\x10')}, {1, motion}}), {0, 1}},
    };
    for (const Row& row : rows) {
        loadDamaged(row.image);
        EXPECT_EQ(layerTypes(), row.layers) << row.what;
        // A record the ruler could not read leaves the default scale.
        EXPECT_EQ(manager->GetMsPerCell(), 50) << row.what;
    }
    EXPECT_EQ(boxes.count(), std::size(rows));
}

TEST_F(DamagedImageTest, AddingALayerIsAnEdit)
{
    QByteArray image = imageBytes({{0, rulerBytes(50, 300)}, {1, motion}, {4, groupListBytes({})}});
    // The cut falls into the music entry, the last one, so that layer is missing from the timeline
    // written after the edit.
    image.chop(3);
    loadDamaged(withFirstWord(image, uint32_t(image.size())));
    // Even a layer without groups counts as an edit and ends the hold on writing.
    EXPECT_TRUE(manager->AddLayer(3));
    const Written w = written();
    ASSERT_FALSE(w.null);
    load(w.bytes);
    EXPECT_EQ(layerTypes(), (std::vector<int>{0, 1, 3}));
}
