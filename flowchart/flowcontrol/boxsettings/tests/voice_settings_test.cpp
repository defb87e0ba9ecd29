// The text of a voice input box without a window: its default payload, the code page of its
// bytes, and the reports of its changes.
#include "flowchart/flowcontrol/boxsettings/voice_settings.h"
#include "flowchart/flowcontrol/testing/mock_logic_blocks.h"

#include <gtest/gtest.h>

using namespace qor::flow;
using qor::flow::testing::MockVoiceBlock;
using qor::flow::testing::MockVoiceBlockNotify;
using ::testing::StrictMock;

namespace
{

// Takes ints because a value such as 0xC4 would be a narrowing error in a list of char.
QByteArray bytes(std::initializer_list<int> v)
{
    QByteArray b;
    for (int x : v)
        b.append(char(x));
    return b;
}

TEST(VoiceSettings, ANewVoiceBoxSaysHelloFriendInTwentyFourBytes)
{
    MockVoiceBlock block;
    VoiceSettings settings(&block);
    EXPECT_EQ(settings.text(), "Hello,friend");
    // Three little-endian 32-bit fields come before the text: total size 24 (12 + 12), kind 1,
    // text length 12.
    EXPECT_EQ(settings.data(), bytes({24, 0, 0, 0, 1, 0, 0, 0, 12, 0, 0, 0}) + QByteArray("Hello,friend"));
}

TEST(VoiceSettings, ChineseTextTravelsAsCp936AndReadsBack)
{
    MockVoiceBlock block;
    StrictMock<MockVoiceBlockNotify> notify;
    VoiceSettings settings(&block);
    settings.setNotify(&notify);
    settings.setNodeId(4);
    // Set before the edit, since a StrictMock fails on a call it does not expect yet.
    EXPECT_CALL(notify, OnVoiceDataChanged(4, &block));
    settings.textChanged(QString::fromUtf8("你好"));
    const QByteArray data = settings.data();
    // Two characters of two bytes each give text length 4, so the total is 12 + 4 = 16.
    EXPECT_EQ(data, bytes({16, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0, 0xC4, 0xE3, 0xBA, 0xC3}));

    VoiceSettings again(&block);
    EXPECT_TRUE(again.setData(data.constData(), int(data.size())));
    EXPECT_EQ(again.text(), QString::fromUtf8("你好"));
}

TEST(VoiceSettings, EveryChangeIsReportedOnceAndTheSameTextNotAgain)
{
    MockVoiceBlock block;
    StrictMock<MockVoiceBlockNotify> notify;
    VoiceSettings settings(&block);
    settings.setNotify(&notify);
    // The node id is still -1 because setNodeId was not called. Of the three edits below, the
    // first equals the default, which leaves two reports.
    EXPECT_CALL(notify, OnVoiceDataChanged(-1, &block)).Times(2);
    settings.textChanged("Hello,friend"); // as it was: no change
    settings.textChanged("Hello,friend!");
    settings.textChanged("");
    EXPECT_EQ(settings.text(), "");
}

} // namespace
