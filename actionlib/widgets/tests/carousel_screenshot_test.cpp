// Under Xvfb with the xcb platform: the home panels' banner with its page buttons over the
// library's own picture, beside a busy indicator on a tile's colour; and the progress window of
// a synchronisation at 40 %, in English and in Chinese. Written as
// build/screenshots/actionlib/carousel-banner.png and progress-window-<language>.png.
#include "carousel_fixture.h"

#include "actionlib/widgets/color_button.h"
#include "actionlib/widgets/gif_progress_ctrl.h"
#include "actionlib/widgets/image_browser.h"
#include "actionlib/widgets/image_view_panel.h"
#include "actionlib/widgets/my_button.h"
#include "actionlib/widgets/picture_ex.h"
#include "actionlib/widgets/progress_wnd.h"
#include "actionlib/widgets/static_ex.h"
#include "common/testing/manual_clock.h"
#include "common/testing/program_folder.h"

#include <QDir>
#include <QGuiApplication>
#include <QProgressBar>

#include <cstdio>

namespace
{

bool onXcb()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

void save(const QPixmap& shot, const QString& name)
{
    const QString dir = QStringLiteral(QOR_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    const QString path = dir + QLatin1Char('/') + name;
    ASSERT_TRUE(shot.save(path));
    std::printf("screenshot: %s\n", qPrintable(path));
}

TEST(Screenshot, BannerWithPageButtonsAndBusyIndicator)
{
    if (!onXcb()) GTEST_SKIP() << "needs the xcb platform (run under Xvfb)";
    qor::testing::ManualClock clock;
    QWidget host;
    host.setGeometry(50, 50, 940, 330);
    host.setAutoFillBackground(true);

    auto* banner = new CImageViewPanel;
    banner->setParent(&host);
    banner->Create(QRect(20, 20, 900, 220), &host, 3000);
    banner->SetBackColor(RGB(0xEE, 0xEE, 0xEE));
    banner->SetBrowserAreaSize(800, 200);
    banner->GetBrowser()->AddImage(g_sImagesDir + QStringLiteral("display1.png"));
    banner->GetBrowser()->AddImage(g_sImagesDir + QStringLiteral("defaultacthead.png"));

    // A tile's strip with the busy indicator at its right edge, as a download shows it.
    auto* tile = new CColorPanel(RGB(0xF2, 0xF7, 0xF8));
    tile->setParent(&host);
    tile->Create(QRect(20, 260, 900, 50), &host, 1000);
    auto* busy = new CGifProgressCtrl;
    busy->setParent(tile);
    busy->Create(QRect(900 - 40 - 2, (50 - 37) / 2, 40, 37), tile, 1006);
    busy->SetBackColor(RGB(0xF2, 0xF7, 0xF8));
    busy->GetAnimation()->Load(g_sImagesDir + QStringLiteral("downloading.gif"));
    busy->GetAnimation()->Draw();
    busy->GetLabel()->SetText(QStringLiteral("45%"));

    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    clock.advance(300);
    QTest::qWait(100);
    CImageBrowser* browser = banner->GetBrowser();
    EXPECT_EQ(browser->geometry(), QRect(50, 10, 800, 200));
    EXPECT_EQ(browser->GetPictureRect(), QRect(0, 0, 800, 200));
    EXPECT_EQ(busy->GetAnimation()->GetCurrentFrame(), 3);

    const QPixmap shot = host.grab();
    const QImage image = shot.toImage();
    // The page buttons lie in the banner's margins, on its colour.
    EXPECT_EQ(QColor(image.pixel(20 + 5 + 1, 20 + 75 + 1)), QColor(0xEE, 0xEE, 0xEE));
    // The banner's picture is the library's first one.
    const QImage first(g_sImagesDir + QStringLiteral("display1.png"));
    EXPECT_EQ(QColor(image.pixel(20 + 50 + 400, 20 + 10 + 180)), QColor(first.pixel(400, 180)));
    save(shot, QStringLiteral("carousel-banner.png"));
    // The indicator is small: a copy four times as large, to look at.
    const QPixmap indicator = busy->grab();
    save(indicator.scaled(indicator.size() * 4, Qt::KeepAspectRatio, Qt::FastTransformation),
         QStringLiteral("busy-indicator-x4.png"));
}

struct Texts {
    const char* file;
    int language;
    QString label;
    QString cancel;
};

class ProgressScreenshot : public qor::testing::UiTest, public ::testing::WithParamInterface<Texts>
{
};

TEST_P(ProgressScreenshot, ProgressWindowAtFortyPercent)
{
    if (!onXcb()) GTEST_SKIP() << "needs the xcb platform (run under Xvfb)";
    const Texts& t = GetParam();
    folder.useLanguage(t.language);
    QWidget owner;
    owner.setGeometry(100, 80, 1000, 640);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));

    CProgressWnd wnd;
    ASSERT_TRUE(wnd.Create(&owner));
    wnd.SetCaptionHeight(30);
    wnd.LayoutCaptionButtons();
    wnd.SetOwner(&owner);
    wnd.GetProgressBar()->setValue(40);
    wnd.GetLabel()->SetText(t.label);
    wnd.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wnd));
    QTest::qWait(100);
    EXPECT_EQ(wnd.GetCancelButton()->ShownText(), t.cancel);

    const QPixmap shot = wnd.grab();
    const QImage image = shot.toImage();
    EXPECT_EQ(image.size(), QSize(550, 240) * shot.devicePixelRatio());
    // The caption band is 30 high; the body below it is white.
    EXPECT_EQ(QColor(image.pixel(200, 15)), QColor(0x18, 0x80, 0xC4));
    EXPECT_EQ(QColor(image.pixel(200, 60)), QColor(Qt::white));
    // The cancel button's background.
    EXPECT_EQ(QColor(image.pixel(195 + 5, 169 + 5)), QColor(225, 225, 225));
    save(shot, QStringLiteral("progress-window-%1.png").arg(QLatin1String(t.file)));
}

INSTANTIATE_TEST_SUITE_P(
    Languages, ProgressScreenshot,
    ::testing::Values(Texts{"en", qor::kLanguageEnglish,
                            QStringLiteral("Synchronising actions with the robot: 4 of 10"),
                            QStringLiteral("Cancel")},
                      Texts{"zh", qor::kLanguageChinese,
                            QStringLiteral("正在与机器人同步动作：第 4 个，共 10 个"),
                            QStringLiteral("取消")}),
    [](const ::testing::TestParamInfo<Texts>& info) { return std::string(info.param.file); });

} // namespace
