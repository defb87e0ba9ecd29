// The motor table's line reader and the motor table built from it, over a table of files.
#include "view3d/fbxrender/motor_table.h"
#include "view3d/fbxrender/xml_config_reader.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace
{

// Binary mode keeps the "\r\n" of the CRLF case as written on every platform. The stream is a
// temporary, so it is flushed and closed at the end of its statement, before the path is handed to
// a reader.
std::string writeFile(const QTemporaryDir& dir, const std::string& name, const std::string& text)
{
    const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// The numbers are picked for the angle test: 120.5 with offset -120 gives 0.5, and 90 with offset
// 10.25 gives 100.25. These sums are exact in binary floating point.
const char* kTwoMotors =
    "<?xml version=\"1.0\"?>\n"
    "<!-- comment -->\n"
    "<Motors>\n"
    "<Motor>\n<ID>1</ID>\n<Name>right hand1</Name>\n<InitAngle>120.5</InitAngle>\n"
    "<Offset>-120</Offset>\n<Axis>1,0,0</Axis>\n</Motor>\n"
    "<Motor>\n<ID>2</ID>\n<Name>head2</Name>\n<InitAngle>90</InitAngle>\n<Offset>10.25</Offset>\n"
    "<Axis>0,0,-1</Axis>\n</Motor>\n"
    "</Motors>\n";

std::string replaceAll(std::string s, const std::string& from, const std::string& to)
{
    // The search resumes after the inserted text. Without that step, replacing "\n" by "\r\n"
    // would find the same newline again and never end.
    for (size_t p = 0; (p = s.find(from, p)) != std::string::npos; p += to.size())
        s.replace(p, from.size(), to);
    return s;
}

} // namespace

TEST(MotorTableReader, FilesReadAsTheFormatSays)
{
    struct Case {
        const char* what;
        std::string text;
        bool ok;
        std::vector<std::pair<int, std::string>> motors; // id, name
    };
    // The inner call indents each line that starts with '<' after a newline; the outer one moves
    // the closing root tag back to the margin. The file thus mixes indented and plain lines.
    const std::string tabs =
        replaceAll(replaceAll(kTwoMotors, "\n<", "\n\t\t<"), "\n\t\t</Motors>", "\n</Motors>");
    // In the failing cases `motors` is empty as well, so a failed read must hand back no motors,
    // not those read before the error. The self-closing case fails because "<Motor/>" opens an
    // element, "</Motors>" closes that one, and the root stays open.
    const std::vector<Case> cases = {
        {"plain child elements", kTwoMotors, true, {{1, "right hand1"}, {2, "head2"}}},
        {"CRLF line ends", replaceAll(kTwoMotors, "\n", "\r\n"), true, {{1, "right hand1"}, {2, "head2"}}},
        {"tab-indented lines", tabs, true, {{1, "right hand1"}, {2, "head2"}}},
        {"blank lines and trailing spaces",
         replaceAll(kTwoMotors, "\n", "  \n\n"),
         true,
         {{1, "right hand1"}, {2, "head2"}}},
        {"a self-closing tag leaves an element open", "<Motors>\n<Motor/>\n</Motors>\n", false, {}},
        {"a duplicate id keeps both motors",
         "<Motors>\n<Motor>\n<ID>3</ID>\n<Name>a</Name>\n</Motor>\n<Motor>\n<ID>3</ID>\n<Name>b</Name>\n</"
         "Motor>\n"
         "</Motors>\n",
         true,
         {{3, "a"}, {3, "b"}}},
        {"a second ID line replaces the first",
         "<Motors>\n<Motor>\n<ID>3</ID>\n<ID>4</ID>\n</Motor>\n</Motors>\n",
         true,
         {{4, ""}}},
        {"other children are skipped",
         "<Motors>\n<Group>\n<ID>9</ID>\n</Group>\n<Motor>\n<ID>5</ID>\n</Motor>\n</Motors>\n",
         true,
         {{5, ""}}},
        {"values as start-tag attributes are not read",
         "<Motors>\n<Motor ID=\"1\" Name=\"x\">\n</Motor>\n</Motors>\n",
         true,
         {{0, ""}}},
        {"a line without '<'", "<Motors>\nMotor\n</Motors>\n", false, {}},
        {"an end tag with nothing open", "</Motors>\n", false, {}},
        {"a one-line element outside any element", "<ID>1</ID>\n", false, {}},
        {"an element left open at the end", "<Motors>\n<Motor>\n<ID>1</ID>\n</Motor>\n", false, {}},
        {"a second top-level element", "<Motors>\n</Motors>\n<Other>\n</Other>\n", false, {}},
        {"a root without children", "<Motors>\n</Motors>\n", false, {}},
        {"an empty file", "", false, {}},
    };
    QTemporaryDir dir;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = writeFile(dir, "t" + std::to_string(n++) + ".xml", c.text);
        std::vector<MotorSpec> motors;
        EXPECT_EQ(ReadMotorTable(path, motors), c.ok);
        // This must be an ASSERT: the loop below indexes both vectors with one counter, and a size
        // mismatch would run past the shorter one.
        ASSERT_EQ(motors.size(), c.motors.size());
        for (size_t i = 0; i < motors.size(); ++i) {
            EXPECT_EQ(motors[i].id, c.motors[i].first);
            EXPECT_EQ(motors[i].name, c.motors[i].second);
        }
        // The counter is shared by the whole process, so zero here means the reader used inside
        // the call is gone, with its tree. That includes the failed loads whose nodes live until
        // the reader is destroyed.
        EXPECT_EQ(g_nXmlNodeCount.load(), 0) << "every node is freed with its reader";
    }
}

TEST(MotorTableReader, ValuesAnglesAndAxes)
{
    QTemporaryDir dir;
    std::vector<MotorSpec> motors;
    ASSERT_TRUE(ReadMotorTable(writeFile(dir, "m.xml", kTwoMotors), motors));
    ASSERT_EQ(motors.size(), 2u);
    EXPECT_FLOAT_EQ(motors[0].initModelAngle(), 0.5f);
    EXPECT_EQ(motors[0].axisCode, 1);
    EXPECT_FLOAT_EQ(motors[1].initModelAngle(), 100.25f);
    EXPECT_EQ(motors[1].axisCode, -3);
}

TEST(MotorTableReader, MissingFileFails)
{
    // One motor is put in beforehand so that the test can tell a cleared output from an untouched
    // one.
    std::vector<MotorSpec> motors{MotorSpec{}};
    EXPECT_FALSE(ReadMotorTable("/nonexistent/orvel2.xml", motors));
    EXPECT_TRUE(motors.empty());
}

TEST(MotorTableReader, TableFileIsOpenedReadOnly)
{
    QTemporaryDir dir;
    const std::string path = writeFile(dir, "ro.xml", kTwoMotors);
    // With only the owner's read bit set, an open that also asked for write access would be
    // refused to an ordinary user.
    ASSERT_TRUE(QFile::setPermissions(QString::fromStdString(path), QFile::ReadOwner));
    std::vector<MotorSpec> motors;
    EXPECT_TRUE(ReadMotorTable(path, motors));
    EXPECT_EQ(motors.size(), 2u);
}

TEST(MotorTableReader, LongLinesArriveInPieces)
{
    // A line longer than the reader's buffer is read as several lines; the second piece does
    // not start with '<', so the file fails instead of being misread.
    QTemporaryDir dir;
    // fgets stores at most 999 characters of the 1000-byte buffer, so the first piece is "<Name>"
    // and 993 x's. It has no second '<' and opens an element; the next piece starts with 'x' and
    // is rejected.
    std::string text =
        "<Motors>\n<Motor>\n<Name>" + std::string(1200, 'x') + "</Name>\n</Motor>\n</Motors>\n";
    std::vector<MotorSpec> motors;
    EXPECT_FALSE(ReadMotorTable(writeFile(dir, "long.xml", text), motors));
}

TEST(MotorTableReader, TwoOneLineElementsOnALineKeepTheFirst)
{
    QTemporaryDir dir;
    // The value runs from the first '>' to the next '<', here "7". The rest of the line is
    // dropped, so Name is never stored and reads back as an empty string.
    XmlConfigReader reader(writeFile(dir, "two.xml", "<M>\n<ID>7</ID><Name>x</Name>\n</M>\n"));
    ASSERT_TRUE(reader.loaded());
    EXPECT_EQ(reader.GetRoot()->GetAttribute("ID"), "7");
    EXPECT_EQ(reader.GetRoot()->GetAttribute("Name"), "");
}

TEST(MotorTableReader, ChildrenComeBackInFileOrder)
{
    QTemporaryDir dir;
    XmlConfigReader reader(writeFile(dir, "order.xml", "<R>\n<A>\n</A>\n<B>\n</B>\n<C>\n</C>\n</R>\n"));
    ASSERT_TRUE(reader.loaded());
    // The count covers R, A, B and C. It would be off if a reader from an earlier test were still
    // alive.
    EXPECT_EQ(g_nXmlNodeCount.load(), 4);
    std::string names;
    for (XmlConfigNode* c = reader.GetRoot()->FirstChild(); c; c = reader.GetRoot()->NextChild())
        names += c->name();
    EXPECT_EQ(names, "ABC");
}

TEST(MotorTableNumbers, AxisCodesAndDecimals)
{
    // The expected codes fit x + 2*y + 3*z on the integer parts, with missing or unreadable parts
    // as 0: "1.9,0,0" gives 1 and "0,0,2" gives 6. Different axes can share a code, as "1,1,0" and
    // "0,0,1" both give 3.
    struct Case {
        const char* axis;
        int code;
    } axes[] = {{"1,0,0", 1},   {"0,1,0", 2},       {"0,-1,0", -2}, {"0,0,1", 3},     {"0,0,-1", -3},
                {"1,1,0", 3},   {"1,0,1", 4},       {"", 0},        {"1", 1},         {"0,1", 2},
                {"1.9,0,0", 1}, {" -1 , 0 ,0", -1}, {"abc", 0},     {"1e400,0,0", 0}, {"0,0,2", 6}};
    for (const auto& c : axes)
        EXPECT_EQ(ParseAxisCode(c.axis), c.code) << c.axis;
    EXPECT_EQ(ParseInteger("42"), 42);
    EXPECT_EQ(ParseInteger(" +7x"), 7);
    EXPECT_EQ(ParseInteger("12.9"), 12);
    EXPECT_EQ(ParseInteger(""), 0);
    // An integer too large for the type stops at the limit instead of wrapping round.
    EXPECT_EQ(ParseInteger("99999999999"), INT32_MAX);
    EXPECT_DOUBLE_EQ(ParseDecimal("-120.25"), -120.25);
    EXPECT_DOUBLE_EQ(ParseDecimal("3.5deg"), 3.5);
    EXPECT_DOUBLE_EQ(ParseDecimal("nan"), 0.0);
}
