// Under Xvfb with the xcb platform: a strip of three blocks, one selected, written to
// build/screenshots/motioneditor/ for a person to look at.
#include "common/testing/program_folder.h"
#include "motioneditor/layoutstrip/layout_dlg.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

namespace
{

class LayoutStripScreenshot : public qor::testing::UiTest
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs the xcb platform (run under Xvfb)";
    }
};

TEST_F(LayoutStripScreenshot, ThreeBlocksOneSelected)
{
    QWidget host;
    host.resize(500, 58);
    auto* strip = new CQORLayoutDlg(&host);
    ASSERT_TRUE(strip->Connect(&host, nullptr));
    const std::tuple<int, int, int, const char*> blocks[] = {
        {1, 10, 60, "wave"}, {2, 80, 140, "挥手"}, {3, 160, 230, "bow"}};
    for (const auto& [id, start, end, name] : blocks) {
        qor::records::CActionBlockGroupManager group;
        group.id = id;
        group.startTime = start;
        group.endTime = end;
        group.setName(QString::fromUtf8(name));
        strip->AddBlock(&group);
    }
    strip->SetSelectedLayerBlock(2, 80, 140, QString::fromUtf8("挥手"));
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    // The selected entry is drawn in its own colour with the outline round it.
    const QImage drawn = strip->grab().toImage();
    EXPECT_EQ(drawn.pixelColor(200, 30), QColor(200, 105, 55));
    EXPECT_EQ(drawn.pixelColor(40, 30), QColor(200, 10, 100));
    EXPECT_EQ(drawn.pixelColor(160, 30), QColor(255, 255, 0));
    EXPECT_EQ(drawn.pixelColor(150, 30), QColor(50, 105, 95));

    const QString dir = QStringLiteral(MOTION_SCREENSHOT_DIR);
    ASSERT_TRUE(QDir().mkpath(dir));
    const QPixmap shot = host.grab();
    ASSERT_FALSE(shot.isNull());
    ASSERT_TRUE(shot.save(dir + "/layout-strip.png"));
    std::printf("screenshot: %s\n", qPrintable(dir + "/layout-strip.png"));
    strip->Disconnect();
}

} // namespace
