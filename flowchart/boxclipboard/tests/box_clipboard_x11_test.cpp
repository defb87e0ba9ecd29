// A box copied in this process pastes in another one through the real X clipboard (xcb under
// Xvfb).
#include "flowchart/boxclipboard/tests/box_clipboard_support.h"

#include <QGuiApplication>
#include <QProcess>
#include <QTest>

using namespace qor::flow;
using namespace qor::flow::testing;

namespace
{

TEST(BoxClipboardX11, BoxCopiedHerePastesInAnotherProgram)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs the xcb platform (run under Xvfb)";
    FakeBlockWindows windows;
    ChartModel model(&windows);
    NestedChart chart(model);
    model.setSelection(0, {ChartElement::node(chart.s)});
    ASSERT_TRUE(copyBox(model, 0));

    // What the other program should end up with: the same bytes pasted into a new chart here.
    const QByteArray image = commandBoxOfSelection(model, 0);
    ChartModel expected(&windows);
    ASSERT_NE(expected.insertCommandBox(0, image.constData(), int(image.size()), {5, 5}), 0);

    // This process serves the clipboard while the other one reads it.
    QProcess peer;
    peer.start(QStringLiteral(BOX_CLIPBOARD_PEER), {});
    ASSERT_TRUE(peer.waitForStarted(20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.state() == QProcess::NotRunning; }, 30000));
    EXPECT_EQ(peer.exitCode(), 0);
    const QByteArray answer = peer.readLine().trimmed();
    EXPECT_EQ(answer, expected.writeImage().toHex());
    EXPECT_EQ(expected.pages().size(), 3u);
}

} // namespace
