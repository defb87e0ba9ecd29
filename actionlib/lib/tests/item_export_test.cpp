// ActItemData made outside QORActionLib: the library's constructor gives each record a GUID.
#include "common/actionlib.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

TEST(ActItemDataExport, RecordsMadeElsewhereGetTheirOwnGuid)
{
    std::vector<ActItemData> items(3);
    EXPECT_EQ(items[0].sGuid.size(), 38);
    EXPECT_NE(items[0].sGuid, items[1].sGuid);
    EXPECT_NE(items[1].sGuid, items[2].sGuid);
    const ActItemData copy = items[2];
    EXPECT_EQ(copy.sGuid, items[2].sGuid);
}

} // namespace
