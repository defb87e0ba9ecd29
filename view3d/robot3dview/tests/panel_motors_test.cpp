// The motor table as the panel reads it: one motor per id (the first wins), in id order, integer
// angles, the panel's axis code and the name's limit.
#include "view3d/robot3dview/panel_motors.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

namespace
{

// Each test writes a small XML table to a temporary folder, has ReadPanelMotors parse it and
// inspects the resulting vector. The fixture is new for each test, but calls within one test share
// both the vector and the file name, so a later table replaces an earlier one.
class PanelMotors : public ::testing::Test
{
protected:
    // The temporary stream closes at the end of its statement, so the text is on disk before the
    // path is returned.
    std::string write(const std::string& text)
    {
        const std::string path = dir.filePath(QStringLiteral("table.xml")).toStdString();
        std::ofstream(path) << text;
        return path;
    }
    // The defaults let a test spell out just the fields it is about. Values go in unescaped, so
    // they must not contain markup characters.
    static std::string motor(const std::string& id, const std::string& name, const std::string& init = "120",
                             const std::string& offset = "0", const std::string& axis = "1,0,0")
    {
        return "\t<Motor>\n\t\t<ID>" + id + "</ID>\n\t\t<Name>" + name + "</Name>\n\t\t<InitAngle>" + init +
               "</InitAngle>\n\t\t<Offset>" + offset + "</Offset>\n\t\t<Axis>" + axis +
               "</Axis>\n\t</Motor>\n";
    }
    QTemporaryDir dir;
    std::vector<PanelMotor> motors;
};

TEST_F(PanelMotors, OneMotorPerIdTheFirstWinsInIdOrder)
{
    // The motors stand in the order 3, 1, 3, 2, and the second 3 has the default angle 120, so the
    // checks on the last entry tell the two apart.
    const std::string path =
        write("<?xml version=\"1.0\"?>\n<Motors>\n" + motor("3", "c", "130.9", "-110.7") +
              "\t<Other>\n\t\t<ID>1</ID>\n\t</Other>\n" + motor("1", "a") + motor("3", "duplicate") +
              motor("2", "b", "-5") + "</Motors>\n");
    ASSERT_TRUE(ReadPanelMotors(path, &motors));
    ASSERT_EQ(motors.size(), 3u);
    EXPECT_EQ(motors[0].id, 1);
    EXPECT_EQ(motors[1].id, 2);
    EXPECT_EQ(motors[1].initAngle, -5);
    EXPECT_EQ(motors[2].id, 3);
    EXPECT_EQ(motors[2].name, QStringLiteral("c")) << "the first motor with an id wins";
    EXPECT_EQ(motors[2].initAngle, 130) << "integer part";
    // Truncation goes toward zero: -110.7 becomes -110, where rounding down would give -111.
    EXPECT_EQ(motors[2].offset, -110) << "integer part";
}

TEST_F(PanelMotors, MissingUnreadableOrEmptyTablesGiveNoMotors)
{
    EXPECT_FALSE(ReadPanelMotors(dir.filePath(QStringLiteral("none.xml")).toStdString(), &motors));
    EXPECT_FALSE(ReadPanelMotors(write("<Motors>\n</Motors>\n"), &motors)) << "a root without children";
    EXPECT_FALSE(ReadPanelMotors(write("<Motors>\n" + motor("1", "a")), &motors)) << "left open";
    EXPECT_FALSE(ReadPanelMotors(write("not a table\n"), &motors));
    // Nothing has filled the vector yet, so this shows that failed reads add no motors, not that
    // they clear old ones.
    EXPECT_TRUE(motors.empty());
    // Children, but none of them a motor: read, and no motors.
    EXPECT_TRUE(ReadPanelMotors(write("<Motors>\n\t<Other>\n\t</Other>\n</Motors>\n"), &motors));
    EXPECT_TRUE(motors.empty());
}

TEST_F(PanelMotors, AxisCodeIsBuiltStepByStepFromTheThreeComponents)
{
    // The code is x + 2y + 3z, cut to an integer after each step. Different axes can share a code:
    // 1,1,0 gives 1 + 2 = 3, the same as 0,0,1. Absent components count as 0, so "0,-1" gives -2.
    const struct {
        const char* axis;
        int code;
    } cases[] = {
        {"1,0,0", 1},
        {"0,0,-1", -3},
        {"0,1,0", 2},
        {"-1,0,0", -1},
        {"1,1,0", 3},
        {"", 0},
        {"0,-1", -2},
        {"0,0", 0},
        {"2.9,0,0", 2},
        // Each step truncates the running sum: 0.5 -> 0, then 2 * 0.5 + 0 = 1, then 0 + 1 = 1.
        {"0.5,0.5,0", 1},
        // -0.6 -> 0 (toward zero); 2 * 0.7 + 0 -> 1; 3 * 0.4 + 1 = 2.2 -> 2.
        {"-0.6,0.7,0.4", 2},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(ReadPanelMotors(write("<Motors>\n" + motor("1", "a", "120", "0", c.axis) + "</Motors>\n"),
                                    &motors));
        // The vector still holds the previous case's motor at each read, so a size of 1 shows that
        // a read replaces the contents instead of appending.
        ASSERT_EQ(motors.size(), 1u);
        EXPECT_EQ(motors[0].axisCode(), c.code) << c.axis;
    }
}

TEST_F(PanelMotors, NamesKeepAtMost59Characters)
{
    const std::string long70(70, 'n');
    // 30 two-byte characters: 60 bytes, so the renderer's name drops the last one whole.
    std::string wide;
    for (int i = 0; i < 30; ++i)
        wide += "\xC3\xA9"; // e with acute accent
    ASSERT_TRUE(ReadPanelMotors(write("<Motors>\n" + motor("1", long70) + motor("2", wide) + "</Motors>\n"),
                                &motors));
    ASSERT_EQ(motors.size(), 2u);
    EXPECT_EQ(motors[0].name.size(), 59);
    EXPECT_EQ(motors[0].modelName, std::string(59, 'n'));
    EXPECT_EQ(motors[1].name.size(), 30);
    // The name is limited by characters, so all 30 fit, but modelName is limited to 59 bytes. The
    // 30th character would end at byte 60, so 29 * 2 = 58 bytes remain.
    EXPECT_EQ(motors[1].modelName.size(), 58u);
    // Decoding back to 29 characters confirms that no half character is left at the end.
    EXPECT_EQ(QString::fromUtf8(motors[1].modelName.c_str()).size(), 29);
}

} // namespace
