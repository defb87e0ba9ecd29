// The drag cursor of the template tree control over the targets it knows.
#include "app/templatetree/x_tree_ctrl.h"

#include <gtest/gtest.h>

namespace
{
struct CursorCase {
    int id;
    const char* root;
    Qt::CursorShape shape;
};

TEST(TreeDragCursor, ByTargetAndTemplateSet)
{
    // Id 100 takes the two flow sets and 1354 the two motion sets, user or built-in alike. For
    // 10020 the shape is the same with a flow and a motion set. An id outside these three, or an
    // empty root name at 1354, gives the forbidden cursor.
    const CursorCase cases[] = {
        {100, "newFlow", Qt::CrossCursor},       {100, "FlowLayer", Qt::CrossCursor},
        {100, "newMotion", Qt::ForbiddenCursor}, {100, "motionLayer", Qt::ForbiddenCursor},
        {1354, "newMotion", Qt::CrossCursor},    {1354, "motionLayer", Qt::CrossCursor},
        {1354, "newFlow", Qt::ForbiddenCursor},  {1354, "", Qt::ForbiddenCursor},
        {10020, "newFlow", Qt::WhatsThisCursor}, {10020, "motionLayer", Qt::WhatsThisCursor},
        {1007, "newFlow", Qt::ForbiddenCursor},  {0, "newFlow", Qt::ForbiddenCursor},
    };
    for (const CursorCase& c : cases)
        EXPECT_EQ(CXTreeCtrl::cursorFor(c.id, c.root), c.shape) << c.id << " " << c.root;
}
} // namespace
