// qor_add_gtest's launcher runs the test executable: here `cmake -E env`, which sets a variable
// only the launched test sees.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

TEST(QorAddGtest, TheLauncherRunsTheTest)
{
    const char* launched = std::getenv("QOR_LAUNCHED_BY");
    ASSERT_NE(launched, nullptr);
    EXPECT_EQ(std::string(launched), "cmake");
}
