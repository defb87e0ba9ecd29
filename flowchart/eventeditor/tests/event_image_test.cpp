// The byte images without windows, and corrupt images read by a whole editor: every reader stops
// at the bytes it is given (the inputs sit in buffers of their exact size, so that the address
// sanitizer sees any read past them).
#include "event_editor_fixture.h"

#include "flowchart/eventeditor/event_records.h"

#include <memory>

using namespace qor::events;
using namespace qor::events::testing;

namespace
{

// The bytes in a heap buffer of exactly their size.
struct Exact {
    // The size field is declared before data, so it is set first and can be used for the
    // allocation; swapping the two would allocate from an unset size. An empty input still gets
    // one byte of storage, so a reader is then given a real pointer with a length of 0.
    explicit Exact(const QByteArray& b) : size(int(b.size())), data(new char[size_t(std::max(1, size))])
    {
        std::memcpy(data.get(), b.constData(), size_t(size));
    }
    int size;
    std::unique_ptr<char[]> data;
};

// Builds expected bytes word by word, four bytes each, so u32s({8, 250}) is an eight-byte record.
// Tests state layouts with it instead of going through the writers they check.
QByteArray u32s(std::initializer_list<uint32_t> words)
{
    qor::records::ByteWriter w;
    for (uint32_t v : words)
        w.u32(v);
    return w.take();
}

// A list side with handlers that have no windows.
class WindowlessManager : public CEventManager
{
public:
    WindowlessManager()
    {
        addHandler(std::make_unique<CEventHandlerInfrared>());
        addHandler(std::make_unique<CEventHandlerSonar>());
    }
    // Clearing here rather than leaving it to the base destructor means that the overrides below
    // still apply to any call made while the handlers go away.
    ~WindowlessManager() { clearHandlers(); }
    void SelectHandler(CIEventHandler*) override {}
    void ShowHandlerUI(bool) override {}
    bool IsHandlerUIShown() override { return true; }
    // The cast is unchecked, so it holds only for types whose handler derives from
    // CEventHandlerBase. The tests ask for Infrared and Sonar, the two added in the constructor.
    CEventHandlerBase* of(int type) const { return static_cast<CEventHandlerBase*>(handlerOfType(type)); }
};

} // namespace

TEST(EventRecordsTest, ThresholdRecordIsTotalEightAndTheDistance)
{
    EXPECT_EQ(writeThresholdRecord(250), u32s({8, 250}));
    // A negative distance is stored as its 32-bit pattern, so -1 becomes 0xFFFFFFFF.
    EXPECT_EQ(writeThresholdRecord(-1), u32s({8, 0xFFFFFFFF}));
    // The first word must equal the size in bytes of the whole record. {12, 7, 0} is twelve bytes
    // long and says so, hence 7 is read and the last word ignored; {9, 250} is eight bytes but
    // claims nine. {4} has a matching total but no room for a distance.
    struct Case {
        const char* name;
        QByteArray bytes;
        std::optional<int32_t> distance;
    } cases[] = {
        {"good", u32s({8, 250}), 250},
        {"longer record, first word matching", u32s({12, 7, 0}), 7},
        {"wrong first word", u32s({9, 250}), std::nullopt},
        {"no distance", u32s({4}), std::nullopt},
        {"three bytes", QByteArray("\x03\0\0", 3), std::nullopt},
        {"empty", QByteArray(), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Exact e(c.bytes);
        EXPECT_EQ(readThresholdRecord(e.data.get(), e.size), c.distance);
    }
    // A null pointer is refused even when the length given with it would be enough for a record.
    EXPECT_EQ(readThresholdRecord(nullptr, 8), std::nullopt);
}

TEST(EventRecordsTest, HandlerRecordsAreRefusedWholeWhenAPartDoesNotFit)
{
    const QByteArray chart = chartWithBoxes({QStringLiteral("A")});
    // The layout is the total, the length of T, T, the length of C, then C. With an eight-byte
    // threshold, T starts at offset 8, the length of C is at 16 and the chart starts at 20; the
    // patches below rely on these offsets.
    const QByteArray good = handlerRecord(thresholdRecord(5), chart);
    EXPECT_EQ(writeHandlerRecord(thresholdRecord(5), chart), good);
    // Both parts may be empty: three words remain, the total of 12 and two zero lengths.
    EXPECT_EQ(writeHandlerRecord({}, {}), u32s({12, 0, 0}));

    QByteArray tPastEnd = good;
    // T is made as long as the whole record, which cannot fit because eight bytes already stand
    // before it.
    tPastEnd.replace(4, 4, u32s({uint32_t(good.size())}));
    QByteArray cPastEnd = good;
    // Offset 16 is the length of C, here one byte more than the record holds, the smallest overrun
    // there is.
    cPastEnd.replace(16, 4, u32s({uint32_t(chart.size() + 1)}));
    // 0xFFFFFFF0 would be -16 as a signed number, so a check that compares signed values without a
    // lower bound would let it through. The last case is accepted: its total of 16 matches, T and
    // C are empty, and the word left over is tolerated.
    struct Case {
        const char* name;
        QByteArray bytes;
        bool read;
    } cases[] = {
        {"good", good, true},
        {"wrong total", good + QByteArray(1, '\0'), false},
        {"T past the end", tPastEnd, false},
        {"C past the end", cPastEnd, false},
        {"no C", u32s({8, 0}), false},
        {"total only", u32s({4}), false},
        {"T huge", u32s({12, 0xFFFFFFF0, 0}), false},
        {"trailing bytes inside the total", u32s({16, 0, 0, 9}), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Exact e(c.bytes);
        EXPECT_EQ(readHandlerRecord(e.data.get(), e.size).has_value(), c.read);
    }
    const auto parts = readHandlerRecord(good.constData(), int(good.size()));
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->threshold, thresholdRecord(5));
    EXPECT_EQ(parts->chart, chart);
}

TEST(EventRecordsTest, WindowlessHandlersWriteNoThresholdAndReadCharts)
{
    WindowlessManager m;
    // With no handler enabled the image is just its header: a total of 8 and a count of 0.
    EXPECT_EQ(m.writeImage(), u32s({8, 0}));
    const QByteArray chart = chartWithBoxes({QStringLiteral("A")});
    m.of(Sonar)->SetChartData(chart.constData(), int(chart.size()));
    m.of(Sonar)->SetEnabled(true);
    // Only the enabled sonar handler is written. Its threshold part is empty because the distance
    // comes from a window, and there is none.
    EXPECT_EQ(m.writeImage(), eventImage({{Sonar, handlerRecord({}, chart)}}));
    EXPECT_EQ(m.of(Sonar)->GetUIData(nullptr), 0);

    // A threshold record is skipped without a window; the chart is taken.
    const QByteArray other = chartWithBoxes({QStringLiteral("B")});
    const QByteArray image = eventImage({{Infrared, handlerRecord(thresholdRecord(3), other)}});
    ASSERT_TRUE(m.readImage(image.constData(), int(image.size())));
    EXPECT_TRUE(m.of(Infrared)->IsEnabled());
    EXPECT_EQ(m.of(Infrared)->chart(), other);

    char* copy = nullptr;
    EXPECT_EQ(m.of(Infrared)->GetChartData(&copy), int(other.size()));
    EXPECT_EQ(QByteArray(copy, int(other.size())), other);
    delete[] copy;
    // A null pointer clears the stored chart whatever length comes with it, so the chart loaded
    // above is gone.
    m.of(Infrared)->SetChartData(nullptr, 5);
    // A marker that is neither null nor a real array shows whether GetChartData writes to the
    // pointer at all. Had it started as null, a call that set it to null would look the same.
    copy = reinterpret_cast<char*>(1);
    EXPECT_EQ(m.of(Infrared)->GetChartData(&copy), 0);
    EXPECT_EQ(copy, reinterpret_cast<char*>(1)); // no array when empty
}

TEST_F(EventEditorTest, CorruptImagesChangeOnlyWhatTheyMayAndNeverReadPastTheEnd)
{
    const QByteArray oldChart = chartWithBoxes({QStringLiteral("Old")});
    const QByteArray newChart = chartWithBoxes({QStringLiteral("New")});
    // Every case starts from an editor with infrared enabled and sonar off, so that a change to
    // either handler can be seen.
    const QByteArray start = eventImage({{Infrared, handlerRecord(thresholdRecord(500), oldChart)}});
    const QByteArray sonar = handlerRecord(thresholdRecord(250), newChart);

    // The array is taken by value, so the shared good and sonar bytes stay intact. In an image
    // with one entry the total is at 0, the count at 4, the type at 8, L at 12 and the record at
    // 16.
    auto patched = [](QByteArray b, int at, uint32_t v) { return b.replace(at, 4, u32s({v})); };
    const QByteArray good = eventImage({{Sonar, sonar}});
    struct Expect {
        bool infrared, sonar;
        QByteArray infraredChart, sonarChart;
        QString infraredText, sonarText;
    };
    // Sonar stays disabled and keeps the typed 77. Infrared is still enabled in all three
    // outcomes, since an image that does not mention a handler leaves it as it was.
    const Expect unchanged{true, false, oldChart, {}, "500", "77"};
    const Expect sonarRead{true, true, oldChart, newChart, "500", "250"};
    // An entry that fits in the image enables its handler even if the record inside is refused;
    // the chart and the distance then stay as they were.
    const Expect sonarRefused{true, true, oldChart, {}, "500", "77"};
    // A wrong total rejects the whole image, while a fault in a later entry keeps the entries
    // before it. In the case with two entries the second L lies at 8 for the header, 8 for the
    // first type and L, the sonar record, and 4 for the second type. Threshold and chart are
    // judged apart: a bad threshold still lets the chart in, and the handler keeps "junk" without
    // checking it.
    struct Case {
        const char* name;
        QByteArray image;
        Expect expect;
    } cases[] = {
        {"good", good, sonarRead},
        {"total one too many", patched(good, 0, uint32_t(good.size() + 1)), unchanged},
        {"cut short by four", good.left(good.size() - 4), unchanged},
        {"total only", u32s({4}), unchanged},
        {"empty", QByteArray(), unchanged},
        {"type 7 skipped", eventImage({{7, sonar}, {Sonar, sonar}}), sonarRead},
        {"L = 0 skipped", eventImage({{Sonar, {}}}), unchanged},
        {"L past the end", patched(good, 12, uint32_t(good.size())), unchanged},
        {"L past the end after a good entry",
         [&] {
             QByteArray b = eventImage({{Sonar, sonar}, {Infrared, handlerRecord({}, newChart)}});
             return patched(b, int(8 + 8 + sonar.size() + 4), 0xFFFFFFFF);
         }(),
         sonarRead},
        {"type past the end",
         patched(patched(good, 4, 2) + QByteArray(2, '\0'), 0, uint32_t(good.size() + 2)), sonarRead},
        {"count past the entries", patched(good, 4, 1000000), sonarRead},
        {"handler record with a wrong total", eventImage({{Sonar, patched(sonar, 0, 99)}}), sonarRefused},
        {"T past the end", eventImage({{Sonar, patched(sonar, 4, uint32_t(sonar.size()))}}), sonarRefused},
        {"C past the end", eventImage({{Sonar, patched(sonar, 16, uint32_t(newChart.size() + 1))}}),
         sonarRefused},
        {"threshold with a wrong first word",
         eventImage({{Sonar, patched(sonar, 8, 9)}}),
         {true, true, oldChart, newChart, "500", "77"}},
        {"threshold without a distance",
         eventImage({{Sonar, handlerRecord(u32s({4}), newChart)}}),
         {true, true, oldChart, newChart, "500", "77"}},
        {"chart refused by the flow-chart editor",
         eventImage({{Sonar, handlerRecord({}, "junk")}}),
         {true, true, oldChart, "junk", "500", "77"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets fresh controls and a fresh editor, so nothing carries over. The farm is
        // declared first and so outlives the editor, which is released at the end of the pass.
        FlowControlFarm caseFarm;
        auto* e = new CEventEditorMainDialog(caseFarm.factory());
        ASSERT_TRUE(e->Create(&host));
        e->SetData(start.constData(), int(start.size()));
        auto* so = static_cast<CEventHandlerBase*>(e->handlerOfType(Sonar));
        // Text the user typed into the (disabled) sonar handler's edit: kept unless a good
        // threshold record replaces it.
        so->thresholdWindow()->distanceEdit()->setText(QStringLiteral("77"));
        Exact exact(c.image);
        e->SetData(exact.data.get(), exact.size);
        auto* ir = static_cast<CEventHandlerBase*>(e->handlerOfType(Infrared));
        e->image(); // the chart on screen goes to its handler
        EXPECT_EQ(ir->IsEnabled(), c.expect.infrared);
        EXPECT_EQ(so->IsEnabled(), c.expect.sonar);
        EXPECT_EQ(ir->chart(), c.expect.infraredChart);
        EXPECT_EQ(so->chart(), c.expect.sonarChart);
        EXPECT_EQ(ir->thresholdWindow()->distanceEdit()->text(), c.expect.infraredText);
        EXPECT_EQ(so->thresholdWindow()->distanceEdit()->text(), c.expect.sonarText);
        // The selector lists enabled handlers only, so its count is the sum of the two flags: 1
        // when unchanged, 2 once sonar is read.
        EXPECT_EQ(e->toolsRow()->selector()->count(), int(c.expect.infrared) + int(c.expect.sonar));
        e->Release();
    }
}
