// What each group player does with a block: the LED commands and previews of the LED layers, the
// music player's kept values, and the players' place in their interfaces.
#include "motioneditor/play/block_players.h"
#include "motioneditor/play/group_data_manager_play.h"
#include "motioneditor/testing/slot_order.h"
#include "play_fixture.h"

#include <climits>
#include <cstring>

using namespace qor::motion;
using namespace qor::motion::testing;
using qor::testing::FakeRobotSession;
using qor::testing::SessionCall;

namespace
{

// The bytes of an LED record whose first word is changed to `first`.
QByteArray withFirstWord(QByteArray bytes, uint32_t first)
{
    // The array comes in by value and data() detaches it from any copy that shares its bytes, so
    // the caller's record keeps its own first word. The array must hold at least four bytes.
    std::memcpy(bytes.data(), &first, sizeof first);
    return bytes;
}

// Reads a recorded call's arguments as ints in call order, so that a whole command is compared at
// once. Signs are kept: a byte of 0xFF sent as signed shows up as -1.
std::vector<int> intsOf(const SessionCall& call)
{
    std::vector<int> out;
    for (const QVariant& v : call.args)
        out.push_back(v.toInt());
    return out;
}

} // namespace

// Runs each record through a play manager and checks both outputs, since a record that is refused
// must reach neither the session nor the panel.
TEST(LedPlayers, ABlockIsSentAndPreviewedOnlyWhenItHoldsAWholeRecord)
{
    struct Case {
        const char* name;
        int layerType;
        BlockSpec block;
        std::vector<int> command; // the LED command's arguments; empty: no command
        std::vector<int> preview; // StartPreview's arguments; empty: no preview
    };
    // The last two values are tick counts. At 50 ms per tick the eyes command carries them as 2 *
    // 50 = 100 and 3 * 50 = 150, followed by the block's run time, 4 * 50 = 200. The preview gets
    // the same counts unscaled, with the 50 as its last argument.
    const QByteArray eyes = eyesBytes(0xFF, 0xC8, 9, 7, 2, 3);
    // Read as an ears record, the eyes bytes shift by one: the first tick count begins at the byte
    // 7, so 07 02 00 00 gives 0x0207, or 519 ticks and 25950 ms. The 14 byte case also sets its
    // first word to 14, so the length word agrees with the size and the record is refused only for
    // being too short.
    const std::vector<Case> cases = {
        {"eyes",
         LAYER_EYES_LED,
         {4, 1, eyes},
         {255, 200, 9, 7, 100, 150, 200},
         {0xFF, 0xC8, 7, 4, 1, 2, 3, 50}},
        {"ears, bytes signed",
         LAYER_EARS_LED,
         {6, 0, earsBytes(0xFF, 0x0F, 5, 2, 2)},
         {300, -1, 15, 5, 100, 100},
         {0xFF, 0x0F, 0, 6, 0, 2, 2, 50}},
        // An eyes record is long enough for an ears record: its bytes read as one.
        {"eyes record on the ears layer",
         LAYER_EARS_LED,
         {4, 0, eyes},
         {200, -1, -56, 9, 0x0207 * 50, 0x0300 * 50},
         {0xFF, 0xC8, 0, 4, 0, 0x0207, 0x0300, 50}},
        {"eyes, first word not the length", LAYER_EYES_LED, {4, 0, withFirstWord(eyes, 17)}, {}, {}},
        {"eyes, a record of one word", LAYER_EYES_LED, {4, 0, QByteArray("\x04\0\0\0", 4)}, {}, {}},
        {"ears, 14 bytes",
         LAYER_EARS_LED,
         {4, 0, withFirstWord(earsBytes(1, 1, 1, 1, 1).left(14), 14)},
         {},
         {}},
        {"eyes, no extension", LAYER_EYES_LED, {4, 0}, {}, {}},
        {"ears, no extension", LAYER_EARS_LED, {4, 0}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayLayer layer(c.layerType, 50);
        layer.addGroup(0, {c.block});
        PreviewPanel panel;
        FakeRobotSession session;
        FinishLog log;
        IGroupDataManagerPlay* play = nullptr;
        ASSERT_TRUE(CreateGroupDataManagerPlay(&play));
        // The target travels as void*, so the cast must pick the exact interface pointer the
        // player reads it back as. With ownThread false no thread starts, and the null notify
        // window means no position is posted.
        play->Init(&layer, nullptr, &log, static_cast<ILayerOptionHandler*>(&panel), false);
        // This has to come before Start: the manager hands its session to a player when it makes
        // that player, so a session set later would only reach the next group's player.
        play->SetRobotSession(&session);
        // The group starts at position 0, so its first block is handled before Start returns and
        // the checks need no tick.
        play->Start();

        const std::string op = c.layerType == LAYER_EYES_LED ? "SetEyesLed" : "SetEarsLed";
        const auto commands = session.callsOf(op);
        if (c.command.empty()) {
            // Looks at every call, not just those of this layer's operation, so a refused record
            // cannot slip out as another command.
            EXPECT_TRUE(session.calls().empty());
        } else {
            ASSERT_EQ(commands.size(), 1u);
            EXPECT_EQ(intsOf(commands[0]), c.command);
        }
        const auto previews = panel.previews();
        if (c.preview.empty()) {
            EXPECT_TRUE(previews.empty());
        } else {
            ASSERT_EQ(previews.size(), 1u);
            EXPECT_EQ(previews[0].op, "StartPreview");
            EXPECT_EQ(previews[0].args, c.preview);
        }
        // The manager and its player hold pointers to the layer, panel and session, which end with
        // this pass of the loop, so they are released first.
        play->Release();
    }
}

TEST(LedPlayers, WithoutASessionThePreviewRunsAndWithoutAPreviewTheCommandsGo)
{
    PlayLayer eyes(LAYER_EYES_LED, 50);
    eyes.addGroup(0, {{2, 0, eyesBytes(1, 2, 3, 4, 1, 1)}});
    FinishLog log;

    PreviewPanel panel;
    IGroupDataManagerPlay* play = nullptr;
    ASSERT_TRUE(CreateGroupDataManagerPlay(&play));
    play->Init(&eyes, nullptr, &log, static_cast<ILayerOptionHandler*>(&panel), false);
    play->Start();
    // The block runs for two ticks, so after one it is still the current block and nothing new is
    // started or stopped.
    play->OnTick(1);
    EXPECT_EQ(panel.previewOps(), std::vector<std::string>{"StartPreview"});
    // Stopping in mid-block goes through the player to its block handler, which ends the preview
    // exactly once.
    play->Stop();
    EXPECT_EQ(panel.previewOps(), (std::vector<std::string>{"StartPreview", "StopPreview"}));
    play->Release();

    // A panel without a preview (a plain option panel) and a session.
    ::testing::NiceMock<MockILayerOptionHandler> plainPanel;
    FakeRobotSession session;
    ASSERT_TRUE(CreateGroupDataManagerPlay(&play));
    play->Init(&eyes, nullptr, &log, static_cast<ILayerOptionHandler*>(&plainPanel), false);
    play->SetRobotSession(&session);
    play->Start();
    play->OnTick(1);
    play->Stop();
    // Stop reaches the robot in the same way, although this panel offers no preview.
    EXPECT_EQ(session.operations(), (std::vector<std::string>{"SetEyesLed", "StopEyesLed"}));
    play->Release();
}

TEST(LedPlayers, TicksBeyondTheIntRangeAreHeldAtItsEdge)
{
    PlayLayer eyes(LAYER_EYES_LED, 5000);
    // Both counts pass INT_MAX once scaled: 1000000 * 5000 is already 5000000000. The first would
    // be -1 if it were taken as a signed int, and would then give -5000 instead of the upper
    // limit. The block's own run time, 1 * 5000, stays exact.
    eyes.addGroup(0, {{1, 0, eyesBytes(1, 1, 1, 1, 0xFFFFFFFFu, 1000000)}});
    FakeRobotSession session;
    FinishLog log;
    IGroupDataManagerPlay* play = nullptr;
    ASSERT_TRUE(CreateGroupDataManagerPlay(&play));
    play->Init(&eyes, nullptr, &log, nullptr, false);
    play->SetRobotSession(&session);
    play->Start();
    const auto sent = session.callsOf("SetEyesLed");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(intsOf(sent[0]), (std::vector<int>{1, 1, 1, 1, INT_MAX, INT_MAX, 5000}));
    play->Release();
}

TEST(MusicPlayer, KeepsTheBlockValuesAndSendsNothing)
{
    PlayLayer music(LAYER_MUSIC, 40);
    // The blocks last 3 + 1 = 4 and 2 + 4 = 6 ticks, which together make the 10 group ticks handed
    // to Start below.
    CActionBlockGroupManager* group = music.addGroup(0, {{3, 1}, {2, 4}});
    group->BlockAt(0)->setName(QStringLiteral("intro.mp3"));
    group->BlockAt(1)->setName(QStringLiteral("歌.mp3"));
    IGroupDataPlay* player = MakeGroupDataPlay(LAYER_MUSIC);
    ASSERT_NE(player, nullptr);
    auto* musicPlayer = dynamic_cast<CMusicDataPlay*>(player);
    ASSERT_NE(musicPlayer, nullptr);
    FakeRobotSession session;
    // Without a thread of its own the player moves only when the test calls OnTick.
    player->Init(group, false, 40, nullptr);
    player->SetRobotSession(&session);
    player->Start(10, nullptr);
    EXPECT_EQ(musicPlayer->FileName(), "intro.mp3");
    // The fourth tick brings the count up to the first block's duration of 4, and that same tick
    // begins the second block. After three ticks the first name would still be kept.
    for (int t = 0; t < 4; ++t)
        player->OnTick(1);
    EXPECT_EQ(musicPlayer->FileName(), "歌.mp3");
    EXPECT_EQ(musicPlayer->RunTicks(), 2);
    EXPECT_EQ(musicPlayer->StopTicks(), 4);
    EXPECT_EQ(musicPlayer->MsPerTick(), 40);
    EXPECT_EQ(musicPlayer->GroupTicks(), 10);
    EXPECT_TRUE(session.calls().empty());
    player->Release();
}

TEST(GroupPlayers, OnePlayerPerDataLayerType)
{
    // These types have no group player. A play manager still counts ticks for such a layer, so
    // null is an expected result here.
    for (int type : {int(LAYER_TIME_RULER), 5, -1})
        EXPECT_EQ(MakeGroupDataPlay(type), nullptr) << type;
    // The second argument is a null pointer used only for its type. The cast is done before
    // Release, because Release deletes the player.
    const auto isA = [](IGroupDataPlay* p, auto* typed) {
        const bool ok = dynamic_cast<decltype(typed)>(p) != nullptr;
        p->Release();
        return ok;
    };
    EXPECT_TRUE(isA(MakeGroupDataPlay(LAYER_MOTION), static_cast<CMotionDataPlay*>(nullptr)));
    EXPECT_TRUE(isA(MakeGroupDataPlay(LAYER_EYES_LED), static_cast<CEyesLedDataPlay*>(nullptr)));
    EXPECT_TRUE(isA(MakeGroupDataPlay(LAYER_EARS_LED), static_cast<CEarsLedDataPlay*>(nullptr)));
    EXPECT_TRUE(isA(MakeGroupDataPlay(LAYER_MUSIC), static_cast<CMusicDataPlay*>(nullptr)));
}

TEST(GroupPlayers, APlayerWithoutBlocksEndsInStartAndOneNeverStartedIgnoresTicks)
{
    PlayLayer eyes(LAYER_EYES_LED, 50);
    CActionBlockGroupManager* empty = eyes.addGroup(0, {});
    PreviewPanel panel;
    IGroupDataPlay* player = MakeGroupDataPlay(LAYER_EYES_LED);
    player->Init(empty, false, 50, nullptr);
    // No block is current before Start, so the tick returns before it touches the group.
    player->OnTick(1); // before Start: nothing
    EXPECT_TRUE(panel.previews().empty());
    // The panel is taken as the target before the common start finds the group empty. That start
    // then marks the player finished and stops it, so the panel sees a StopPreview with no
    // StartPreview before it.
    player->Start(0, static_cast<ILayerOptionHandler*>(&panel));
    EXPECT_TRUE(dynamic_cast<CGroupDataPlayThread*>(player)->IsFinished());
    EXPECT_EQ(panel.previewOps(), std::vector<std::string>{"StopPreview"});
    player->Release();
}

TEST(GroupPlayers, BlockHandlerAndPreviewOperationsInSlotOrder)
{
    // Expected slots follow the order of declaration. The handler's destructor is not virtual and
    // takes no slot, so the three operations fill the first three. Moving one, or adding a virtual
    // function ahead of them, changes the slots that already built callers use.
    EXPECT_EQ((std::vector<std::ptrdiff_t>{SLOT_OF(CActionBlockProcess, ProcessBlock),
                                           SLOT_OF(CActionBlockProcess, StopProcess),
                                           SLOT_OF(CActionBlockProcess, StopPlayer)}),
              firstSlots(3));
    EXPECT_EQ((std::vector<std::ptrdiff_t>{SLOT_OF(ILedBlockPreview, StartPreview),
                                           SLOT_OF(ILedBlockPreview, StopPreview)}),
              firstSlots(2));
}
