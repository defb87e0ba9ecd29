// The document container: its exact bytes, and every kind of document that is refused.
#include "robotaction/action_document.h"

#include "robotaction/testing/fake_editors.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <memory>

using namespace qor::actiondoc;

namespace
{
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// Reads from a heap block of exactly the document's size, so that a read past its end is seen.
ReadError checkExact(const QByteArray& bytes, Parts* parts = nullptr)
{
    // At least one byte is allocated, while check is still told the true size, 0 for an empty
    // document.
    std::unique_ptr<char[]> block(new char[size_t(std::max<qsizetype>(bytes.size(), 1))]);
    std::memcpy(block.get(), bytes.constData(), size_t(bytes.size()));
    return check(block.get(), bytes.size(), parts);
}

void setWord(QByteArray& bytes, int at, uint32_t value)
{
    // The non-const data() detaches the array, so patching a copy leaves the document it was
    // copied from as it was. The four bytes from the offset on must exist.
    qToLittleEndian(value, bytes.data() + at);
}
} // namespace

TEST(ActionDocument, GoldenBytesOfTheContainer)
{
    const QByteArray chart = hex("0a0b0c");
    const QByteArray events = hex("0800000000000000");
    // Five 4-byte words, 3 chart bytes and 8 events bytes make 20 + 3 + 8 = 31, or 1f in hex. The
    // total counts its own word, and the events length follows the chart without padding, here at
    // offset 19.
    EXPECT_EQ(write(chart, events).toHex(),
              QByteArray("1f000000" // total 31
                         "51414354" // "QACT"
                         "01000000" // version 1
                         "03000000" // F
                         "0a0b0c"   // the chart
                         "08000000" // E
                         "0800000000000000"));
}

TEST(ActionDocument, ARealDocumentSplitsIntoItsImagesAndPassesTheCheck)
{
    const QByteArray chart = qor::testing::chartWithBoxes(3);
    const QByteArray events = qor::testing::eventsWith({0, 1}, qor::testing::chartWithBoxes(1));
    const QByteArray doc = write(chart, events);
    Parts parts;
    ASSERT_EQ(checkExact(doc, &parts), ReadError::None);
    EXPECT_EQ(parts.chart, chart);
    EXPECT_EQ(parts.events, events);
    // Empty images make a valid document, unlike parts without any bytes, which the next test
    // expects to be refused.
    EXPECT_EQ(checkExact(write(emptyChartImage(), emptyEventsImage())), ReadError::None);
    EXPECT_EQ(emptyEventsImage().toHex(), QByteArray("0800000000000000"));
}

TEST(ActionDocument, RefusedDocuments)
{
    const QByteArray good = write(qor::testing::chartWithBoxes(2), emptyEventsImage());
    // The chart's length: kFixedSize covers the five words around the images, and 8 is the empty
    // events image. The events length word is therefore at 16 + F.
    const int F = int(good.size()) - kFixedSize - 8;
    struct Case {
        const char* what;
        QByteArray bytes;
        ReadError expected;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", QByteArray(), ReadError::TooShort});
    // The total word disagrees with the size here too, yet TooShort is expected: the size is
    // judged before the total.
    cases.push_back({"fixed words cut", good.left(kFixedSize - 1), ReadError::TooShort});
    cases.push_back({"cut in the chart", good.left(40), ReadError::TotalLength});
    QByteArray b = good;
    setWord(b, 0, uint32_t(good.size() + 1));
    cases.push_back({"total claims more", b, ReadError::TotalLength});
    b = good;
    setWord(b, 0, uint32_t(good.size() - 1));
    cases.push_back({"total claims less", b, ReadError::TotalLength});
    cases.push_back({"a byte after the end", good + '\0', ReadError::TotalLength});
    b = good;
    b[4] = 'X';
    cases.push_back({"wrong tag", b, ReadError::Tag});
    b = good;
    setWord(b, 8, 2);
    cases.push_back({"later version", b, ReadError::Version});
    b = good;
    // Added to the 20 fixed bytes in 32 bits, this length would wrap round to 4 and seem to fit.
    setWord(b, 12, 0xFFFFFFF0u);
    cases.push_back({"chart length past the end", b, ReadError::InnerLength});
    b = good;
    // The chart would now end one byte inside the events image. The word read there as the events
    // length is 0, while 3 bytes remain after it.
    setWord(b, 12, uint32_t(F + 5));
    cases.push_back({"chart length into the events", b, ReadError::InnerLength});
    b = good;
    setWord(b, 16 + F, 9);
    cases.push_back({"events length past the end", b, ReadError::InnerLength});
    b = good;
    // With 8 bytes left, 9 and 7 are both refused: the events must fill the rest exactly.
    setWord(b, 16 + F, 7);
    cases.push_back({"events length short of the end", b, ReadError::InnerLength});
    b = good;
    // From here on the container's own lengths agree and the damage is inside an image, so these
    // cases get past the container checks first.
    setWord(b, 16, 12345);
    cases.push_back({"chart with a wrong first word", b, ReadError::ChartImage});
    cases.push_back({"no chart at all", write(QByteArray(), emptyEventsImage()), ReadError::ChartImage});
    cases.push_back(
        {"chart of noise", write(QByteArray(64, '\x7f'), emptyEventsImage()), ReadError::ChartImage});
    QByteArray events = emptyEventsImage();
    setWord(events, 0, 9);
    cases.push_back(
        {"events with a wrong first word", write(emptyChartImage(), events), ReadError::EventsImage});
    events = emptyEventsImage();
    // One entry is announced, but the image ends right after its 8-byte head.
    setWord(events, 4, 1);
    cases.push_back({"events count past the end", write(emptyChartImage(), events), ReadError::EventsImage});
    cases.push_back({"no events at all", write(emptyChartImage(), QByteArray()), ReadError::EventsImage});
    const QByteArray chart = qor::testing::chartWithBoxes(1);
    // The record is built like those of types 0 and 1, which pass in the test above, so the type
    // alone causes the refusal.
    cases.push_back({"a handler of no known type",
                     write(emptyChartImage(), qor::testing::eventsWith({7}, chart)), ReadError::EventsImage});
    // The lengths agree down to the 40 chart bytes, so the refusal has to come from reading the
    // handler's chart itself.
    cases.push_back({"a handler's chart refused",
                     write(emptyChartImage(), qor::testing::eventsWith({0, 1}, QByteArray(40, '\x7f'))),
                     ReadError::EventsImage});
    events = qor::testing::eventsWith({1}, chart);
    // The offset is 8 bytes of image head, 8 of entry type and length, then 8 into the handler
    // record.
    setWord(events, 8 + 8 + 8, 12); // the threshold record's own length
    cases.push_back(
        {"a handler's threshold record refused", write(emptyChartImage(), events), ReadError::EventsImage});
    events = qor::testing::eventsWith({0}, chart);
    // For a chart of n bytes the record has 20 + n bytes but now claims 36 + n, 16 more than its
    // entry holds.
    setWord(events, 8 + 8, uint32_t(events.size())); // the handler record claims more than its entry
    cases.push_back(
        {"a handler record past its entry", write(emptyChartImage(), events), ReadError::EventsImage});

    for (const Case& c : cases) {
        Parts parts;
        // A mark that must survive: a refused document leaves the caller's chart alone, even when
        // its own chart was good and the events were what failed.
        parts.chart = "kept";
        EXPECT_EQ(checkExact(c.bytes, &parts), c.expected) << c.what;
        EXPECT_EQ(parts.chart, QByteArray("kept")) << c.what;
    }
}
