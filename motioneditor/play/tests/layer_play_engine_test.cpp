// The layer area playing its layers through the play engine: one layer or the motion and LED
// layers together, the ends of plays on the window thread after their positions, stopping, and
// taking layers away while they play.
#include "common/testing/manual_clock.h"
#include "motioneditor/layerarea/tests/layer_area_fixture.h"
#include "motioneditor/layers/layer_common_impl.h"
#include "play_fixture.h"

#include <QCoreApplication>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace qor::motion;
using namespace qor::motion::testing;
using qor::testing::FakeRobotSession;
using qor::testing::ManualClock;
using ::testing::_;
using ::testing::AnyNumber;

namespace
{

// A thread-safe list of what happened, in order.
class EventList
{
public:
    void add(std::string what)
    {
        std::lock_guard lock(m_mutex);
        m_events.push_back(std::move(what));
    }
    std::vector<std::string> events() const
    {
        std::lock_guard lock(m_mutex);
        return m_events;
    }
    bool has(const std::string& what) const
    {
        const auto all = events();
        return std::find(all.begin(), all.end(), what) != all.end();
    }
    // The position of the first `what`, -1 when it never happened.
    int indexOf(const std::string& what) const
    {
        const auto all = events();
        const auto it = std::find(all.begin(), all.end(), what);
        return it == all.end() ? -1 : int(it - all.begin());
    }
    int lastIndexOf(const std::string& what) const
    {
        const auto all = events();
        const auto it = std::find(all.rbegin(), all.rend(), what);
        return it == all.rend() ? -1 : int(all.rend() - it) - 1;
    }
    void clear()
    {
        std::lock_guard lock(m_mutex);
        m_events.clear();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_events;
};

using LedPanel = PreviewPanel;

// A session that holds one chosen call of StopEyesLed (counted from the first) on the calling
// thread until it is let go.
class HoldingSession : public FakeRobotSession
{
public:
    bool StopEyesLed() override
    {
        {
            std::unique_lock lock(m_mutex);
            if (++m_stops == m_holdAt) {
                m_held = true;
                m_changed.notify_all();
                m_changed.wait(lock, [this] { return m_letGo; });
            }
        }
        return FakeRobotSession::StopEyesLed();
    }
    int stops() const
    {
        std::lock_guard lock(m_mutex);
        return m_stops;
    }
    void holdAt(int call)
    {
        std::lock_guard lock(m_mutex);
        m_holdAt = call;
    }
    bool waitUntilHeld()
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(20), [this] { return m_held; });
    }
    void letGo()
    {
        std::lock_guard lock(m_mutex);
        m_letGo = true;
        m_changed.notify_all();
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_stops = 0;
    int m_holdAt = 0;
    bool m_held = false;
    bool m_letGo = false;
};

class LayerPlayEngineTest : public LayerAreaTest
{
protected:
    LayerPlayEngineTest()
        : m_ledMakers{{LAYER_EYES_LED, [this] { return newLedPanel(LAYER_EYES_LED); }},
                      {LAYER_EARS_LED, [this] { return newLedPanel(LAYER_EARS_LED); }}}
    {
        manager->SetRobot3dView(&view);
        manager->SetRobotSession(&session);
        manager->SetMsPerCell(20);
        EXPECT_CALL(sink, OnPlayFinished(_)).Times(AnyNumber()).WillRepeatedly([this](int type) {
            log.add("finished " + std::to_string(type) + (onThisThread() ? "" : " off the window thread"));
        });
        EXPECT_CALL(sink, OnPlayPosition(_)).Times(AnyNumber()).WillRepeatedly([this](int cell) {
            log.add("position " + std::to_string(cell));
        });
        EXPECT_CALL(sink, RemoveOptionHandler(_))
            .Times(AnyNumber())
            .WillRepeatedly([this](ILayerOptionHandler* p) {
                log.add("remove panel " + std::to_string(typeOfPanel(p)));
            });
    }
    ~LayerPlayEngineTest() override
    {
        // The LED panels go with this fixture: the manager releases them first.
        if (manager) manager->Release();
        manager = nullptr;
    }

    // Adds the layers and gives each data layer one group at 0 of one block of `run` ticks.
    void addLayers(const std::vector<std::pair<int, int>>& typeAndRun)
    {
        manager->AddLayer(LAYER_TIME_RULER);
        for (const auto& [type, run] : typeAndRun) {
            manager->AddLayer(type);
            auto* group = new CActionBlockGroupManager;
            group->id = 1;
            auto* block = new CActionBlockData;
            block->id = 1;
            block->runTime = run;
            const QByteArray ext = type == LAYER_MOTION     ? pose(7)
                                   : type == LAYER_EYES_LED ? eyesBytes(0xFF, 0xC8, 9, 7, 2, 3)
                                                            : earsBytes(0xFF, 0x0F, 5, 2, 2);
            block->SetExtData(ext.constData(), int(ext.size()));
            group->AddBlock(block);
            group->RecalcEndTime();
            groupsOf(type)->AddGroup(group);
        }
    }
    LedPanel* ledPanel(int type)
    {
        for (auto it = m_ledPanels.rbegin(); it != m_ledPanels.rend(); ++it)
            if (it->first == type) return it->second.get();
        return nullptr;
    }
    CUILayerCommonImpl* layer(int type)
    {
        return dynamic_cast<CUILayerCommonImpl*>(manager->GetLayerByType(type));
    }
    bool onThisThread() const { return std::this_thread::get_id() == m_thread; }
    // Waits, without handling any message, until the session was asked for op `times` times.
    bool sessionGot(const std::string& op, size_t times = 1)
    {
        for (int i = 0; i < 20000; ++i) {
            if (session.callsOf(op).size() >= times) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    ManualClock clock; // before any tick thread
    OrderedView view;
    FakeRobotSession session;
    EventList log;

private:
    int typeOfPanel(ILayerOptionHandler* p)
    {
        for (const auto& [type, panel] : m_ledPanels)
            if (panel.get() == p) return type;
        for (const auto& [type, panel] : m_panels)
            if (panel.get() == p) return type;
        return -1;
    }
    ILayerOptionHandler* newLedPanel(int type)
    {
        auto panel = std::make_unique<LedPanel>();
        LedPanel* raw = panel.get();
        raw->onCall = [this, type](const std::string& op) { log.add(op + " " + std::to_string(type)); };
        ON_CALL(*raw, EnableWindow(_)).WillByDefault([this, type](BOOL on) {
            log.add((on ? "enable " : "disable ") + std::to_string(type));
            return TRUE;
        });
        ON_CALL(*raw, Release()).WillByDefault([this, type] {
            log.add("release panel " + std::to_string(type));
        });
        m_ledPanels.emplace_back(type, std::move(panel));
        return raw;
    }

    std::thread::id m_thread = std::this_thread::get_id();
    std::vector<std::pair<int, std::unique_ptr<LedPanel>>> m_ledPanels;
    ScopedOptionPanelMaker m_ledMakers[2];
};

} // namespace

TEST_F(LayerPlayEngineTest, ALayerPlaysOnItsTickThreadAndEndsOnTheWindowThreadAfterItsPositions)
{
    addLayers({{LAYER_MOTION, 3}});
    EXPECT_CALL(*panelOf(LAYER_MOTION), EnableWindow(FALSE));
    manager->StartPlay(LAYER_MOTION, nullptr);
    EXPECT_TRUE(manager->IsPlaying());
    EXPECT_TRUE(layer(LAYER_MOTION)->IsPlaying());
    ASSERT_EQ(view.poses().size(), 1u);
    EXPECT_EQ(view.poses()[0].timeMs, 60);
    ::testing::Mock::VerifyAndClearExpectations(panelOf(LAYER_MOTION));

    EXPECT_CALL(*panelOf(LAYER_MOTION), EnableWindow(TRUE));
    ASSERT_TRUE(ManualClock::waitForSleepers(1));
    for (int tick = 1; tick <= 3; ++tick) {
        clock.advance(20);
        const std::string position = "position " + std::to_string(tick + 1);
        ASSERT_TRUE(qor::pumpingWait([&] { return log.has(position); }, 20000)) << position;
        EXPECT_EQ(manager->GetCurrentCell(), tick + 1);
        if (tick < 3) {
            ASSERT_TRUE(ManualClock::waitForSleepers(1));
        }
    }
    // The last tick ends the group: its end comes after the positions posted before it.
    EXPECT_EQ(log.events(), (std::vector<std::string>{"position 1", "position 2", "position 3", "finished 1",
                                                      "position 4"}));
    EXPECT_FALSE(manager->IsPlaying());
    EXPECT_FALSE(layer(LAYER_MOTION)->IsPlaying());
}

TEST_F(LayerPlayEngineTest, PlayingAllLayersLeavesTheCursorToTheMotionLayerUntilTheFirstLayerEnds)
{
    addLayers({{LAYER_MOTION, 3}, {LAYER_EYES_LED, 6}, {LAYER_EARS_LED, 6}});
    manager->PlayAll(); // the clock stands: the layers stay at their first cell
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(manager->GetCurrentCell(), 1);
    for (int type : {LAYER_MOTION, LAYER_EYES_LED, LAYER_EARS_LED})
        EXPECT_TRUE(layer(type)->IsPlaying()) << type;
    EXPECT_EQ(session.operations(), (std::vector<std::string>{"SetEarsLed", "SetEyesLed"}));

    manager->OnPlayPosition(4, LAYER_EYES_LED);
    manager->OnPlayPosition(4, LAYER_EARS_LED);
    EXPECT_EQ(manager->GetCurrentCell(), 1);
    manager->OnPlayPosition(2, LAYER_MOTION);
    EXPECT_EQ(manager->GetCurrentCell(), 2);

    // The motion layer ends: from now on every layer's position moves the cursor.
    manager->OnPlayFinished(LAYER_MOTION);
    EXPECT_TRUE(manager->IsPlaying());
    manager->OnPlayPosition(5, LAYER_EYES_LED);
    EXPECT_EQ(manager->GetCurrentCell(), 5);

    manager->StopAll();
    EXPECT_FALSE(manager->IsPlaying());
    EXPECT_EQ(session.callsOf("StopEyesLed").size(), 1u);
    EXPECT_EQ(session.callsOf("StopEarsLed").size(), 1u);
    for (int type : {LAYER_MOTION, LAYER_EYES_LED, LAYER_EARS_LED})
        EXPECT_FALSE(layer(type)->IsPlaying()) << type;
}

TEST_F(LayerPlayEngineTest, PlayingAllWithoutALayerToPlayLeavesNothingPlaying)
{
    manager->AddLayer(LAYER_TIME_RULER);
    manager->AddLayer(LAYER_MUSIC);
    manager->PlayAll();
    EXPECT_FALSE(manager->IsPlaying());
}

TEST_F(LayerPlayEngineTest, StopPlayStopsTheLedOutputAndTheNextPlayStartsAtCellOne)
{
    addLayers({{LAYER_MOTION, 3}, {LAYER_EYES_LED, 4}});
    manager->StartPlay(LAYER_EYES_LED, nullptr);
    ASSERT_TRUE(ManualClock::waitForSleepers(1));
    clock.advance(20);
    ASSERT_TRUE(qor::pumpingWait([&] { return manager->GetCurrentCell() == 2; }, 20000));

    manager->StopPlay();
    EXPECT_EQ(session.operations(), (std::vector<std::string>{"SetEyesLed", "StopEyesLed"}));
    EXPECT_EQ(ledPanel(LAYER_EYES_LED)->previewOps(),
              (std::vector<std::string>{"StartPreview", "StopPreview"}));
    EXPECT_EQ(log.events(),
              (std::vector<std::string>{"disable 2", "StartPreview 2", "position 1", "position 2",
                                        "StopPreview 2", "finished 2", "enable 2"}));
    EXPECT_FALSE(manager->IsPlaying());
    EXPECT_FALSE(layer(LAYER_EYES_LED)->IsPlaying());

    manager->StartPlay(LAYER_EYES_LED, nullptr);
    ASSERT_TRUE(qor::pumpingWait([&] { return manager->GetCurrentCell() == 1; }, 20000));
    EXPECT_TRUE(manager->IsPlaying());
}

TEST_F(LayerPlayEngineTest, AnEndStillOnItsWayIsHandledBeforeTheNextPlayStarts)
{
    addLayers({{LAYER_MOTION, 3}, {LAYER_EYES_LED, 1}});
    manager->StartPlay(LAYER_EYES_LED, nullptr);
    ASSERT_TRUE(ManualClock::waitForSleepers(1));
    // The only block ends: its player stops the LEDs, then the play, ended, stops them again and
    // reports the end from the tick thread.
    clock.advance(20);
    ASSERT_TRUE(sessionGot("StopEyesLed", 2));
    EXPECT_FALSE(log.has("finished 2"));

    manager->StartPlay(LAYER_EYES_LED, nullptr);
    EXPECT_EQ(log.indexOf("finished 2"), log.indexOf("enable 2") - 1);
    EXPECT_TRUE(manager->IsPlaying());
    // The message that carried the end finds it handled: the new play goes on.
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(manager->IsPlaying());
    EXPECT_TRUE(layer(LAYER_EYES_LED)->IsPlaying());
    const auto events = log.events();
    EXPECT_EQ(std::count(events.begin(), events.end(), "finished 2"), 1);
    EXPECT_GT(log.lastIndexOf("disable 2"), log.lastIndexOf("enable 2"));
}

// Pins a race of the stop: a play that ran out of groups reads as ended on its tick thread a
// moment before it has told its end. A stop in that moment found nothing to stop and no end to
// handle, and the layer stayed marked as playing; the stop now waits for that end.
TEST_F(LayerPlayEngineTest, AStopWhileAnEndedPlayIsStillTellingItsEndHandlesThatEnd)
{
    HoldingSession holding;
    manager->SetRobotSession(&holding);
    addLayers({{LAYER_MOTION, 3}, {LAYER_EYES_LED, 1}});
    // A play to its end: the LED stops it makes, the last one after it reads as ended.
    manager->StartPlay(LAYER_EYES_LED, nullptr);
    ASSERT_TRUE(ManualClock::waitForSleepers(1));
    clock.advance(20);
    ASSERT_TRUE(qor::pumpingWait([&] { return !manager->IsPlaying(); }, 20000));
    const int stopsPerPlay = holding.stops();
    ASSERT_GE(stopsPerPlay, 1);

    // The same play again, its last LED stop held on the tick thread; the user stops meanwhile.
    holding.holdAt(2 * stopsPerPlay);
    manager->StartPlay(LAYER_EYES_LED, nullptr);
    ASSERT_TRUE(ManualClock::waitForSleepers(1));
    clock.advance(20);
    ASSERT_TRUE(holding.waitUntilHeld());
    QTimer letGo; // fires while the stop waits with the messages flowing
    letGo.setSingleShot(true);
    QObject::connect(&letGo, &QTimer::timeout, [&] { holding.letGo(); });
    letGo.start(0);
    manager->StopPlay();
    const bool playingAfterStop = manager->IsPlaying();
    const bool layerPlayingAfterStop = layer(LAYER_EYES_LED)->IsPlaying();
    holding.letGo();
    EXPECT_FALSE(playingAfterStop);
    EXPECT_FALSE(layerPlayingAfterStop);
    const auto events = log.events();
    EXPECT_EQ(std::count(events.begin(), events.end(), "finished 2"), 2);

    manager->Release(); // before the session goes
    manager = nullptr;
}

// Pins a fault of StopPlay: a layer played on its own while all layers play, and the end of
// another layer's play cleared the flag StopPlay went by, so the play went on after the stop.
TEST_F(LayerPlayEngineTest, StopPlayStopsALayersOwnPlayAfterAnotherLayersPlayEnded)
{
    addLayers({{LAYER_MOTION, 5}, {LAYER_EYES_LED, 1}, {LAYER_EARS_LED, 5}});
    manager->PlayAll();
    manager->StartPlay(LAYER_EARS_LED, nullptr);
    ASSERT_TRUE(ManualClock::waitForSleepers(4));
    clock.advance(20); // the eyes' only block ends
    ASSERT_TRUE(qor::pumpingWait([&] { return log.has("finished 2"); }, 20000));
    EXPECT_FALSE(log.has("finished 3"));

    manager->StopPlay();
    EXPECT_TRUE(log.has("finished 3")); // the ears' own play was stopped
    manager->StopAll();
    EXPECT_FALSE(manager->IsPlaying());
    EXPECT_FALSE(layer(LAYER_EARS_LED)->IsPlaying());
}

TEST_F(LayerPlayEngineTest, DeletingALayerWhileAllLayersPlayStopsItsPlayBeforeTheLayerGoes)
{
    addLayers({{LAYER_MOTION, 5}, {LAYER_EYES_LED, 5}, {LAYER_EARS_LED, 5}});
    manager->PlayAll();
    ASSERT_TRUE(manager->DeleteLayer(LAYER_EYES_LED));
    const int stopped = log.indexOf("StopPreview 2");
    ASSERT_GE(stopped, 0);
    EXPECT_LT(stopped, log.indexOf("finished 2"));
    EXPECT_LT(log.indexOf("finished 2"), log.indexOf("enable 2"));
    EXPECT_LT(log.indexOf("enable 2"), log.indexOf("remove panel 2"));
    EXPECT_LT(log.indexOf("remove panel 2"), log.indexOf("release panel 2"));
    EXPECT_EQ(session.callsOf("StopEyesLed").size(), 1u);
    EXPECT_EQ(session.callsOf("StopEarsLed").size(), 0u);
    // The other layers play on.
    EXPECT_TRUE(manager->IsPlaying());
    EXPECT_TRUE(layer(LAYER_MOTION)->IsPlaying());
    EXPECT_TRUE(layer(LAYER_EARS_LED)->IsPlaying());
    manager->StopAll();
    EXPECT_FALSE(manager->IsPlaying());
}

TEST_F(LayerPlayEngineTest, LoadingATimelineOrReleasingWhileLayersPlayStopsEveryPlayFirst)
{
    for (const bool release : {false, true}) {
        SCOPED_TRACE(release ? "Release" : "SetData");
        addLayers({{LAYER_MOTION, 5}, {LAYER_EYES_LED, 5}, {LAYER_EARS_LED, 5}});
        manager->PlayAll();
        if (release) {
            manager->Release();
            manager = nullptr;
        } else {
            load(QByteArray());
            EXPECT_FALSE(manager->IsPlaying());
            EXPECT_EQ(layerTypes(), (std::vector<int>{0, 1}));
            EXPECT_FALSE(layer(LAYER_MOTION)->IsPlaying());
        }
        for (int type : {LAYER_MOTION, LAYER_EYES_LED, LAYER_EARS_LED}) {
            const std::string finished = "finished " + std::to_string(type);
            ASSERT_GE(log.indexOf(finished), 0) << type;
            EXPECT_LT(log.indexOf(finished), log.indexOf("remove panel " + std::to_string(type))) << type;
        }
        for (int type : {LAYER_EYES_LED, LAYER_EARS_LED})
            EXPECT_LT(log.indexOf("StopPreview " + std::to_string(type)),
                      log.indexOf("release panel " + std::to_string(type)));
        EXPECT_EQ(session.callsOf("StopEyesLed").size(), 1u);
        EXPECT_EQ(session.callsOf("StopEarsLed").size(), 1u);
        session.clearCalls();
        if (!release) {
            manager->RemoveAllLayers();
            log.clear();
        }
    }
}

TEST_F(LayerPlayEngineTest, ANewPlayEndsTheOneStillRunningSoItsLayerIsBack)
{
    addLayers({{LAYER_MOTION, 3}, {LAYER_EYES_LED, 4}});
    manager->StartPlay(LAYER_EYES_LED, nullptr);
    manager->StartPlay(LAYER_MOTION, nullptr);
    EXPECT_EQ(session.operations(), (std::vector<std::string>{"SetEyesLed", "StopEyesLed"}));
    EXPECT_LT(log.indexOf("StopPreview 2"), log.indexOf("finished 2"));
    EXPECT_LT(log.indexOf("finished 2"), log.indexOf("enable 2"));
    EXPECT_FALSE(layer(LAYER_EYES_LED)->IsPlaying());
    EXPECT_TRUE(layer(LAYER_MOTION)->IsPlaying());
    EXPECT_TRUE(manager->IsPlaying());

    // The same for a play of all layers started again.
    manager->StopPlay();
    manager->PlayAll();
    log.clear();
    manager->PlayAll();
    EXPECT_LT(log.indexOf("StopPreview 2"), log.indexOf("finished 2"));
    EXPECT_LT(log.indexOf("finished 2"), log.lastIndexOf("disable 2"));
    EXPECT_TRUE(layer(LAYER_EYES_LED)->IsPlaying());
    EXPECT_TRUE(manager->IsPlaying());
}

TEST_F(LayerPlayEngineTest, StopPlayLeavesAPlayOfAllLayersAndAnEndedPlayAlone)
{
    addLayers({{LAYER_MOTION, 3}, {LAYER_EYES_LED, 1}});
    manager->StartPlay(LAYER_EYES_LED, nullptr);
    ASSERT_TRUE(ManualClock::waitForSleepers(1));
    clock.advance(20); // the eyes play ends by itself
    ASSERT_TRUE(qor::pumpingWait([&] { return log.has("finished 2"); }, 20000));
    const size_t stops = session.callsOf("StopEyesLed").size();

    manager->PlayAll();
    manager->StopPlay(); // the editor's stop: not the tools bar's play of all layers
    EXPECT_EQ(session.callsOf("StopEyesLed").size(), stops);
    EXPECT_TRUE(manager->IsPlaying());
    EXPECT_TRUE(layer(LAYER_EYES_LED)->IsPlaying());
    EXPECT_TRUE(layer(LAYER_MOTION)->IsPlaying());
    manager->StopAll();
    EXPECT_EQ(session.callsOf("StopEyesLed").size(), stops + 1);
    EXPECT_FALSE(manager->IsPlaying());
}
