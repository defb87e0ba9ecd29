// The editor's internal interfaces keep their slot order, and every mock answers through its
// interface.
#include "motioneditor/testing/fake_layer_manager.h"
#include "motioneditor/testing/mock_motion_interfaces.h"
#include "motioneditor/testing/slot_order.h"

#include <gtest/gtest.h>

#include <vector>

using namespace qor::motion;
using namespace qor::motion::testing;
using ::testing::Return;

namespace
{

// Pins the vtable layout of the editor's internal interfaces, then checks that the mocks are
// reached through those interfaces and that FakeLayerManager works out a total length. A slot test
// lists an interface's operations in order, SLOT_OF turns each into its slot number, and the list
// has to equal 0, 1, 2 and so on. Inserting or swapping virtuals therefore shows up at the first
// place that moved. An operation added at the end needs its own entry and a higher count. SLOT_OF
// relies on the Itanium C++ ABI and on names that are not overloaded.
TEST(MotionInterfaces, LayerOperationsInSlotOrder)
{
    // With 8-byte pointers, Init's member pointer holds 1 + 0 and gives slot 0, while Release's
    // holds 1 + 8 and gives (9 - 1) / 8 = 1. A virtual destructor declared ahead of Init would
    // take two slots and move Init to 2.
    const std::vector<std::ptrdiff_t> order = {
        SLOT_OF(ILayerUI, Init),
        SLOT_OF(ILayerUI, Release),
        SLOT_OF(ILayerUI, SetLayerUIEvent),
        SLOT_OF(ILayerUI, GetLayerUIEvent),
        SLOT_OF(ILayerUI, GetBlockDataManager),
        SLOT_OF(ILayerUI, ClearSelection),
        SLOT_OF(ILayerUI, OnLButtonDblClk),
        SLOT_OF(ILayerUI, OnLButtonDown),
        SLOT_OF(ILayerUI, OnRButtonDown),
        SLOT_OF(ILayerUI, AddBlankCells),
        SLOT_OF(ILayerUI, Draw),
        SLOT_OF(ILayerUI, GetData),
        SLOT_OF(ILayerUI, SetData),
        SLOT_OF(ILayerUI, GetType),
        SLOT_OF(ILayerUI, GetName),
        SLOT_OF(ILayerUI, SetPosition),
        SLOT_OF(ILayerUI, GetPosition),
        SLOT_OF(ILayerUI, SetScrollOffset),
        SLOT_OF(ILayerUI, SetMsPerCell),
        SLOT_OF(ILayerUI, GetMsPerCell),
        SLOT_OF(ILayerUI, GetTotalWidth),
        SLOT_OF(ILayerUI, SetFirstVisibleCell),
        SLOT_OF(ILayerUI, GetFirstVisibleCell),
        SLOT_OF(ILayerUI, GetCellCount),
        SLOT_OF(ILayerUI, SetCellWidth),
        SLOT_OF(ILayerUI, GetCellWidth),
        SLOT_OF(ILayerUI, SetHeight),
        SLOT_OF(ILayerUI, GetHeight),
        SLOT_OF(ILayerUI, SetLineWidth),
        SLOT_OF(ILayerUI, GetLineWidth),
        SLOT_OF(ILayerUI, CreateOptionHandler),
        SLOT_OF(ILayerUI, GetOptionHandler),
        SLOT_OF(ILayerUI, GetEndTime),
        SLOT_OF(ILayerUI, OnSimulationFinished),
        SLOT_OF(ILayerUI, SetPlaying),
        SLOT_OF(ILayerUI, StopPlay),
        SLOT_OF(ILayerUI, DropGroup),
        SLOT_OF(ILayerUI, GetLastVisibleCell),
    };
    // Length and positions both have to agree: 38 entries, with GetLastVisibleCell in slot 37.
    EXPECT_EQ(order, firstSlots(38));
}

TEST(MotionInterfaces, OptionPanelOperationsInSlotOrder)
{
    // The parentheses around the vector are needed: the preprocessor would otherwise split the
    // braced list at its commas into extra macro arguments.
    EXPECT_EQ((std::vector<std::ptrdiff_t>{
                  SLOT_OF(ILayerOptionHandler, Create), SLOT_OF(ILayerOptionHandler, Release),
                  SLOT_OF(ILayerOptionHandler, GetCWnd), SLOT_OF(ILayerOptionHandler, SetData),
                  SLOT_OF(ILayerOptionHandler, SetRobot3dView), SLOT_OF(ILayerOptionHandler, EnableWindow)}),
              firstSlots(6));
    // Numbering starts again at 0, because this interface has its own vtable.
    EXPECT_EQ((std::vector<std::ptrdiff_t>{SLOT_OF(ILayerOptionHandler_Event, AddBlock),
                                           SLOT_OF(ILayerOptionHandler_Event, SelectGroup),
                                           SLOT_OF(ILayerOptionHandler_Event, OnBlockTimeChanged),
                                           SLOT_OF(ILayerOptionHandler_Event, OnGroupTimeChanged),
                                           SLOT_OF(ILayerOptionHandler_Event, GetTimeScale),
                                           SLOT_OF(ILayerOptionHandler_Event, DeleteSelectedGroups)}),
              firstSlots(6));
}

TEST(MotionInterfaces, LayerManagerOperationsInSlotOrder)
{
    using M = IUILayerManager;
    // Read row by row, three to a row, so StartPlay, first in the eleventh row, is slot 30.
    // Reserved has to keep slot 3: removing it would move SetData from 4 to 3 and shift the
    // operations after it.
    const std::vector<std::ptrdiff_t> order = {
        SLOT_OF(M, Create),          SLOT_OF(M, Release),         SLOT_OF(M, GetCWnd),
        SLOT_OF(M, Reserved),        SLOT_OF(M, SetData),         SLOT_OF(M, GetData),
        SLOT_OF(M, AddLayerUI),      SLOT_OF(M, AddLayer),        SLOT_OF(M, GetLayerByType),
        SLOT_OF(M, DeleteLayer),     SLOT_OF(M, RemoveAllLayers), SLOT_OF(M, GetLayerCount),
        SLOT_OF(M, GetLayerAt),      SLOT_OF(M, ScrollToCell),    SLOT_OF(M, GetLayerName),
        SLOT_OF(M, GetCurrentCell),  SLOT_OF(M, SetOptionData),   SLOT_OF(M, SetRobot3dView),
        SLOT_OF(M, GetRobot3dView),  SLOT_OF(M, UpdateLayout),    SLOT_OF(M, GetTotalLength),
        SLOT_OF(M, SetMsPerCell),    SLOT_OF(M, GetMsPerCell),    SLOT_OF(M, GetLineWidth),
        SLOT_OF(M, SetLineWidth),    SLOT_OF(M, GetCellWidth),    SLOT_OF(M, SetCellWidth),
        SLOT_OF(M, GetCellCount),    SLOT_OF(M, SetCellCount),    SLOT_OF(M, GetCursorCell),
        SLOT_OF(M, StartPlay),       SLOT_OF(M, StopPlay),        SLOT_OF(M, PlayAll),
        SLOT_OF(M, StopAll),         SLOT_OF(M, IsPlaying),       SLOT_OF(M, GetOptionHandler),
        SLOT_OF(M, SetRobotSession), SLOT_OF(M, ActivateLayer),   SLOT_OF(M, SetHost),
        SLOT_OF(M, GetHost),         SLOT_OF(M, DropFile),        SLOT_OF(M, SetMotionBox),
    };
    EXPECT_EQ(order, firstSlots(42));

    using E = IUILayerManager_Event;
    // A name shared with the manager has an unrelated slot here: GetOptionHandler is 8 in this
    // interface and 35 in IUILayerManager.
    EXPECT_EQ((std::vector<std::ptrdiff_t>{
                  SLOT_OF(E, OnCellChanged), SLOT_OF(E, OnLayerAdded), SLOT_OF(E, ShowOptionHandler),
                  SLOT_OF(E, SetOptionData), SLOT_OF(E, OnLayoutChanged), SLOT_OF(E, RemoveOptionHandler),
                  SLOT_OF(E, OnPlayFinished), SLOT_OF(E, OnPlayPosition), SLOT_OF(E, GetOptionHandler)}),
              firstSlots(9));
}

TEST(MotionInterfaces, PlayEngineOperationsInSlotOrder)
{
    // OnTick comes before Stop here (slots 3 and 4), but after it in IGroupDataPlay below. The two
    // orders are not interchangeable.
    EXPECT_EQ((std::vector<std::ptrdiff_t>{
                  SLOT_OF(IGroupDataManagerPlay, Init), SLOT_OF(IGroupDataManagerPlay, Release),
                  SLOT_OF(IGroupDataManagerPlay, Start), SLOT_OF(IGroupDataManagerPlay, OnTick),
                  SLOT_OF(IGroupDataManagerPlay, Stop), SLOT_OF(IGroupDataManagerPlay, SetRobotSession)}),
              firstSlots(6));
    EXPECT_EQ((std::vector<std::ptrdiff_t>{SLOT_OF(IGroupDataPlay, Init), SLOT_OF(IGroupDataPlay, Release),
                                           SLOT_OF(IGroupDataPlay, Start), SLOT_OF(IGroupDataPlay, Stop),
                                           SLOT_OF(IGroupDataPlay, OnTick),
                                           SLOT_OF(IGroupDataPlay, SetRobotSession)}),
              firstSlots(6));
    EXPECT_EQ((std::vector<std::ptrdiff_t>{SLOT_OF(IGroupDataManagerPlay_Event, OnPlayFinished),
                                           SLOT_OF(IGroupDataManagerPlay_Event, OnPlayPosition)}),
              firstSlots(2));
}

// The casts to the interface make each call go through the base type, as production code would. An
// EXPECT_CALL with WillOnce, or with no action at all, requires exactly one call, which is checked
// when the mock goes out of scope.
TEST(MotionInterfaces, MocksAnswerThroughTheirInterfaces)
{
    MockILayerUI layer;
    // 11 differs from the default 0, so the result shows that the configured action ran.
    EXPECT_CALL(layer, GetLastVisibleCell()).WillOnce(Return(11));
    EXPECT_EQ(static_cast<ILayerUI&>(layer).GetLastVisibleCell(), 11);

    MockILayerOptionHandler panel;
    // The answer TRUE differs both from the argument and from the default FALSE.
    EXPECT_CALL(panel, EnableWindow(FALSE)).WillOnce(Return(TRUE));
    EXPECT_EQ(static_cast<ILayerOptionHandler&>(panel).EnableWindow(FALSE), TRUE);

    MockILayerOptionHandlerEvent panelEvents;
    EXPECT_CALL(panelEvents, GetTimeScale()).WillOnce(Return(50));
    EXPECT_EQ(static_cast<ILayerOptionHandler_Event&>(panelEvents).GetTimeScale(), 50);

    MockIUILayerManager manager;
    // Null is also the default answer, so it is the expected call that proves the point here. The
    // cast goes to LayerUI_Event, the type through which a layer sees its manager.
    EXPECT_CALL(manager, GetHost()).WillOnce(Return(nullptr));
    EXPECT_EQ(static_cast<LayerUI_Event&>(manager).GetHost(), nullptr);
    // QString arguments match by value, so the separately built string in the call below satisfies
    // this.
    EXPECT_CALL(manager, DropFile(nullptr, 0, nullptr, QString("eye/blink.bbc")));
    static_cast<IUILayerManager&>(manager).DropFile(nullptr, 0, nullptr, QStringLiteral("eye/blink.bbc"));

    MockIUILayerManagerEvent managerEvents;
    EXPECT_CALL(managerEvents, OnPlayPosition(7));
    static_cast<IUILayerManager_Event&>(managerEvents).OnPlayPosition(7);

    MockIGroupDataManagerPlay playManager;
    EXPECT_CALL(playManager, OnTick(1));
    static_cast<IGroupDataManagerPlay&>(playManager).OnTick(1);

    MockIGroupDataManagerPlayEvent playEvents;
    EXPECT_CALL(playEvents, OnPlayFinished(2));
    static_cast<IGroupDataManagerPlay_Event&>(playEvents).OnPlayFinished(2);

    MockIGroupDataPlay player;
    EXPECT_CALL(player, Start(10, nullptr));
    static_cast<IGroupDataPlay&>(player).Start(10, nullptr);
}

TEST(MotionInterfaces, FakeManagerSumsTheDataLayersEnds)
{
    FakeLayerManager manager;
    MockILayerUI ruler, motion, eyes;
    EXPECT_CALL(ruler, GetType()).WillRepeatedly(Return(0));
    EXPECT_CALL(motion, GetType()).WillRepeatedly(Return(1));
    EXPECT_CALL(eyes, GetType()).WillRepeatedly(Return(2));
    // The ruler, type 0, must not be asked for its end: even one call fails the test.
    EXPECT_CALL(ruler, GetEndTime()).Times(0);
    EXPECT_CALL(motion, GetEndTime()).WillRepeatedly(Return(120));
    EXPECT_CALL(eyes, GetEndTime()).WillRepeatedly(Return(80));
    // With no layers attached, the length is just the argument.
    EXPECT_EQ(manager.GetTotalLength(0), 0);
    manager.attach(&ruler);
    manager.attach(&motion);
    manager.attach(&eyes);
    // The result is the larger of 120 and 80, not their sum of 200.
    EXPECT_EQ(manager.GetTotalLength(0), 120);
    // The argument acts as a lower bound: 200 exceeds both ends, so it is returned.
    EXPECT_EQ(manager.GetTotalLength(200), 200);
    // The lookup goes by what GetType returns and hands back the attached pointer itself.
    EXPECT_EQ(manager.GetLayerByType(2), &eyes);
}

} // namespace
