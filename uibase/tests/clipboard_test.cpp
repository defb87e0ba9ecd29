// Named clipboard formats through the real X clipboard (xcb under Xvfb): another process on the
// same display reads what this one put and puts what this one reads.
#include "uibase/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

class Clipboard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs the xcb platform (run under Xvfb)";
    }

    // Runs the peer to its end, keeping this process's events going so that it can serve the
    // clipboard; its first output line.
    static QString peerGet(const QString& format)
    {
        QProcess peer;
        peer.start(QStringLiteral(CLIPBOARD_PEER), {"get", format});
        if (!peer.waitForStarted(20000)) return "not started";
        if (!QTest::qWaitFor([&] { return peer.state() == QProcess::NotRunning; }, 30000)) return "no end";
        return QString::fromLatin1(peer.readLine()).trimmed();
    }
};

TEST_F(Clipboard, BytesOfANamedFormatGoToAnotherProgramAndComeBack)
{
    const QByteArray zeros(1000, '\0');
    ASSERT_TRUE(qor::setClipboardData("COMMONLAYER_CLIPBOARD", zeros));
    EXPECT_EQ(peerGet("COMMONLAYER_CLIPBOARD"), QString::fromLatin1(zeros.toHex()));
    // Names are case-insensitive; another name is another format.
    EXPECT_EQ(peerGet("commonlayer_clipboard"), QString::fromLatin1(zeros.toHex()));
    EXPECT_EQ(peerGet("PAGE_CLIPBOARD"), QString("none"));

    QByteArray record(1000, '\0');
    record[0] = 1;
    record[999] = char(0xFF);
    QProcess peer;
    peer.start(QStringLiteral(CLIPBOARD_PEER),
               {"put", "OptionsMotionDlg_CLIPBOARD", QString::fromLatin1(record.toHex())});
    ASSERT_TRUE(peer.waitForStarted(20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.canReadLine(); }, 30000));
    ASSERT_EQ(peer.readLine().trimmed(), QByteArray("ready"));
    // This process learns that it no longer owns the clipboard from an event of the server.
    std::optional<QByteArray> got;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (got = qor::getClipboardData("OptionsMotionDlg_CLIPBOARD")).has_value(); }, 20000));
    EXPECT_EQ(*got, record);
    EXPECT_FALSE(qor::getClipboardData("COMMONLAYER_CLIPBOARD").has_value());
    peer.closeWriteChannel();
    EXPECT_TRUE(QTest::qWaitFor([&] { return peer.state() == QProcess::NotRunning; }, 30000));
}

TEST_F(Clipboard, OtherDataNeverComesBackAsANamedFormat)
{
    QGuiApplication::clipboard()->setText("plain text");
    EXPECT_FALSE(qor::getClipboardData("PAGE_CLIPBOARD").has_value());
    ASSERT_TRUE(qor::setClipboardData("PAGE_CLIPBOARD", QByteArray()));
    const std::optional<QByteArray> empty = qor::getClipboardData("PAGE_CLIPBOARD");
    ASSERT_TRUE(empty.has_value()); // present, with no bytes
    EXPECT_TRUE(empty->isEmpty());
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty()); // the put emptied the clipboard
    EXPECT_FALSE(qor::setClipboardData("", "x"));
    EXPECT_EQ(qor::clipboardMimeType("PAGE_CLIPBOARD"), QString("application/x-qor-page_clipboard"));
}

} // namespace
