// The frame clipboard on the real X clipboard: frames copied by a panel in this process are
// pasted by a panel in a second process on the same display.
#include "motion_panel_fixture.h"

#include <QGuiApplication>
#include <QProcess>

using namespace qor::motion;
using namespace qor::motion::testing;

namespace
{

class FrameClipboardBetweenPrograms : public MotionPanelFixture
{
};

TEST_F(FrameClipboardBetweenPrograms, FramesCopiedHereArePastedByAnotherProgram)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs the xcb platform (run under Xvfb)";
    addGroup(3, "wave", {{1, pose(20, 100), 11, 1}, {2, pose(20, 110), 12, 0}, {3, pose(5, 40), 13, 2}});
    panel->SetData(&data, 3);
    clickViewButton();                                                                   // grid mode
    panel->FrameGrid()->setRangeSelected(QTableWidgetSelectionRange(1, 0, 2, 21), true); // frames 2 and 3
    panel->CopyFrames(2, 1);

    QProcess peer;
    peer.start(QStringLiteral(CLIPBOARD_PEER), {});
    ASSERT_TRUE(peer.waitForStarted(20000));
    // This process serves the clipboard while the peer reads it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.state() == QProcess::NotRunning; }, 60000));
    EXPECT_EQ(peer.exitCode(), 0) << peer.readAllStandardError().toStdString();
    const QStringList lines =
        QString::fromLatin1(peer.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    const QStringList expected = {
        QString("1 5 0 %1")
            .arg(QString::fromLatin1(qor::records::writeMotorAngleFrame(MotorAngleFrame{{{1, 1}}}).toHex())),
        QString("2 12 0 %1").arg(QString::fromLatin1(pose(20, 110).toHex())),
        QString("3 13 2 %1").arg(QString::fromLatin1(pose(5, 40).toHex())),
    };
    EXPECT_EQ(lines.filter(QRegularExpression("^\\d+ \\d+ \\d+ [0-9a-f]+$")), expected);
}

} // namespace
