// The layer-control column's interfaces keep their slot order, and their mocks answer through
// them.
#include "motioneditor/testing/mock_layer_control.h"
#include "motioneditor/testing/slot_order.h"

#include <gtest/gtest.h>

#include <memory>

using namespace qor::motion;
using namespace qor::motion::testing;
using ::testing::Return;

namespace
{

// Pins the slot order of the layer-control interfaces, checks that their mocks answer through
// them, and exercises the MissingLayerTypes action with and without types. The slot tests compare
// the listed operations with 0, 1, 2 and so on, so a new virtual has to be entered at its place
// and the count raised. The action tests play the caller's part, which includes freeing the array.
TEST(LayerControlInterfaces, ColumnOperationsInSlotOrder)
{
    EXPECT_EQ((std::vector<std::ptrdiff_t>{
                  SLOT_OF(ILayerControl, Create), SLOT_OF(ILayerControl, Release),
                  SLOT_OF(ILayerControl, AddLayerControl), SLOT_OF(ILayerControl, DeleteLayer),
                  SLOT_OF(ILayerControl, SetTimeScale), SLOT_OF(ILayerControl, GetTimeScale),
                  SLOT_OF(ILayerControl, GetCWnd), SLOT_OF(ILayerControl, RemoveAllLayerControls),
                  SLOT_OF(ILayerControl, StartPlay), SLOT_OF(ILayerControl, ActivateLayer),
                  SLOT_OF(ILayerControl, StopPlay), SLOT_OF(ILayerControl, OnPlayFinished)}),
              firstSlots(12));
    // These three operations also open ILayerControlEvent in the same order, but each interface is
    // pinned by its own list.
    EXPECT_EQ((std::vector<std::ptrdiff_t>{SLOT_OF(LayerControlToolsEvent, GetMissingLayerTypes),
                                           SLOT_OF(LayerControlToolsEvent, GetLayerName),
                                           SLOT_OF(LayerControlToolsEvent, AddLayer)}),
              firstSlots(3));
    EXPECT_EQ(
        (std::vector<std::ptrdiff_t>{SLOT_OF(IUILayerControl, Create), SLOT_OF(IUILayerControl, Release),
                                     SLOT_OF(IUILayerControl, GetType), SLOT_OF(IUILayerControl, GetCWnd),
                                     SLOT_OF(IUILayerControl, ResetPlayState)}),
        firstSlots(5));
}

TEST(LayerControlInterfaces, EventOperationsInSlotOrder)
{
    // Play and activation are ordered differently from the column: StopPlay is 7 and ActivateLayer
    // 8 here, against 10 and 9 in ILayerControl.
    EXPECT_EQ((std::vector<std::ptrdiff_t>{
                  SLOT_OF(ILayerControlEvent, GetMissingLayerTypes),
                  SLOT_OF(ILayerControlEvent, GetLayerName), SLOT_OF(ILayerControlEvent, AddLayer),
                  SLOT_OF(ILayerControlEvent, DeleteLayer), SLOT_OF(ILayerControlEvent, SetTimeScale),
                  SLOT_OF(ILayerControlEvent, GetTimeScale), SLOT_OF(ILayerControlEvent, StartPlay),
                  SLOT_OF(ILayerControlEvent, StopPlay), SLOT_OF(ILayerControlEvent, ActivateLayer)}),
              firstSlots(9));
}

TEST(LayerControlInterfaces, MocksAnswerThroughTheirInterfaces)
{
    MockILayerControlEvent events;
    EXPECT_CALL(events, GetTimeScale()).WillOnce(Return(50));
    EXPECT_EQ(static_cast<ILayerControlEvent&>(events).GetTimeScale(), 50);
    // Without an argument list the expectation accepts any pointers. The action sets count to 2
    // and hands out a new int[2] holding 2 and 4.
    EXPECT_CALL(events, GetMissingLayerTypes).WillOnce(MissingLayerTypes({2, 4}));
    int* types = nullptr;
    int count = 0;
    static_cast<ILayerControlEvent&>(events).GetMissingLayerTypes(&types, &count);
    // Takes ownership before the ASSERT, which returns from the test on failure and would
    // otherwise leak the array.
    const std::unique_ptr<int[]> owned(types);
    // An ASSERT, because the two reads below are valid only if the array has two elements.
    ASSERT_EQ(count, 2);
    EXPECT_EQ(types[0], 2);
    EXPECT_EQ(types[1], 4);

    MockLayerControlToolsEvent tools;
    EXPECT_CALL(tools, GetLayerName(3)).WillOnce(Return(QString("Ears LED")));
    EXPECT_EQ(static_cast<LayerControlToolsEvent&>(tools).GetLayerName(3), "Ears LED");

    MockILayerControl column;
    EXPECT_CALL(column, OnPlayFinished(4));
    static_cast<ILayerControl&>(column).OnPlayFinished(4);

    MockIUILayerControl row;
    EXPECT_CALL(row, GetType()).WillOnce(Return(2));
    EXPECT_EQ(static_cast<IUILayerControl&>(row).GetType(), 2);
}

TEST(LayerControlInterfaces, NoMissingTypesHandsOutNoArray)
{
    MockILayerControlEvent events;
    EXPECT_CALL(events, GetMissingLayerTypes).WillOnce(MissingLayerTypes({}));
    // Both variables start with values the action must overwrite, so the checks fail if it leaves
    // either one alone.
    int* types = reinterpret_cast<int*>(&events); // anything but null
    int count = -1;
    static_cast<ILayerControlEvent&>(events).GetMissingLayerTypes(&types, &count);
    EXPECT_EQ(types, nullptr);
    EXPECT_EQ(count, 0);
}

} // namespace
