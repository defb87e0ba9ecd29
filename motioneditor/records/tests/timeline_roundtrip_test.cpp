// Write, read, write again gives the same bytes, for random valid timelines (fixed seed).
#include "motioneditor/records/timeline_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace qor::records;

namespace
{

// Every value comes from the one engine, so a timeline depends on the seed and on all draws before
// it. Adding or reordering a draw changes every later case, and the standard distributions may
// give other values with another standard library.
class RandomTimeline
{
public:
    explicit RandomTimeline(uint32_t seed) : rng_(seed) {}

    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

    // Draws n nonzero units and fills the rest with zeros. When n equals kRecordNameUnits there is
    // no terminator, and unpaired surrogates can occur, so a reader that treated the field as text
    // could change it.
    void fillName(char16_t* field)
    {
        // Any units, terminator or not, are kept as stored.
        int n = pick(0, int(kRecordNameUnits));
        for (size_t i = 0; i < kRecordNameUnits; ++i)
            field[i] = int(i) < n ? char16_t(pick(1, 0xFFFF)) : u'\0';
    }

    QByteArray bytes(int maxLen)
    {
        QByteArray b(pick(0, maxLen), '\0');
        for (auto& c : b)
            c = char(pick(0, 255));
        return b;
    }

    // Distinct ids from 1 to 60, plus the occasional negative one.
    std::vector<int> ids(int count)
    {
        // Shuffling a pool and cutting it gives distinct ids without retries. count must not
        // exceed the pool's 62 entries, or resize would append zeros as repeated ids.
        std::vector<int> pool;
        for (int i = 1; i <= 60; ++i)
            pool.push_back(i);
        pool.push_back(-1);
        pool.push_back(-7);
        std::shuffle(pool.begin(), pool.end(), rng_);
        pool.resize(size_t(count));
        return pool;
    }

    CActionBlockGroupManager* group(int id)
    {
        auto* g = new CActionBlockGroupManager;
        g->id = id;
        g->startTime = pick(0, 5) * 10; // equal starts are common
        g->endTime = g->startTime + pick(0, 400);
        fillName(g->description);
        for (int blockId : ids(pick(0, 6))) {
            auto* b = new CActionBlockData;
            b->id = blockId;
            b->runTime = pick(-2, 200);
            b->stopTime = pick(0, 50);
            fillName(b->description);
            QByteArray ext = bytes(48);
            b->SetExtData(ext.constData(), int(ext.size()));
            EXPECT_TRUE(g->AddBlock(b));
        }
        return g;
    }

    TimelineImage timeline()
    {
        TimelineImage t;
        // Drops the ruler and motion layers the constructor adds. Otherwise addLayer would refuse
        // those two types below, and they would stay first in every timeline instead of taking
        // their shuffled places.
        t.clear();
        std::vector<LayerType> types = {LayerType::TimeRuler, LayerType::Motion, LayerType::EyesLed,
                                        LayerType::EarsLed, LayerType::Music};
        std::shuffle(types.begin(), types.end(), rng_);
        types.resize(size_t(pick(0, 5)));
        for (LayerType type : types) {
            t.addLayer(type);
            if (type == LayerType::TimeRuler) {
                t.timeScale = {pick(1, 5000), pick(0, 100000)};
                continue;
            }
            for (int id : ids(pick(0, 5)))
                EXPECT_TRUE(t.layer(type)->groups->AddGroup(group(id)));
        }
        return t;
    }

private:
    std::mt19937 rng_;
};

} // namespace

// Comparing bytes covers order, names and extensions at once, but only what toBytes writes: a
// field left out of the image would go unnoticed here.
TEST(TimelineRoundTrip, RandomTimelinesWriteReadWriteToTheSameBytes)
{
    RandomTimeline gen(20240901);
    for (int i = 0; i < 300; ++i) {
        TimelineImage t = gen.timeline();
        QByteArray first = t.toBytes();
        TimelineImage back;
        ASSERT_EQ(back.read(first.constData(), int(first.size())), TimelineImage::ReadResult::Read) << i;
        ASSERT_EQ(back.toBytes(), first) << "timeline " << i;

        char* data = nullptr;
        int len = 0;
        // GetData hands over a new array, which the caller releases with delete[].
        ASSERT_TRUE(back.GetData(&data, &len));
        EXPECT_EQ(QByteArray(data, len), first);
        delete[] data;
    }
}

TEST(TimelineRoundTrip, RandomGroupsAsBbcTemplates)
{
    RandomTimeline gen(77);
    for (int i = 0; i < 300; ++i) {
        std::unique_ptr<CActionBlockGroupManager> g(gen.group(gen.pick(1, 9)));
        char* data = nullptr;
        int len = 0;
        ASSERT_TRUE(g->GetData(&data, &len));
        CActionBlockGroupManager back;
        ASSERT_TRUE(back.SetData(data, len));
        EXPECT_EQ(back.toBytes(), QByteArray(data, len)) << i;
        delete[] data;
    }
}
