// Under Xvfb with the xcb platform: the device information page as the online-info pane shows it,
// and its progress window raised by the head firmware button, in Chinese and English, written as
// pictures for a person to look at.
#include "app/deviceinfo/device_info_dlg.h"
#include "app/deviceinfo/update_software_progress_dlg.h"
#include "common/testing/manual_clock.h"
#include "common/testing/program_folder.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace
{

class DeviceInfoScreenshot : public qor::testing::UiTest
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs the xcb platform (run under Xvfb)";
    }

    static void save(const QPixmap& shot, const QString& name)
    {
        const QString dir = QStringLiteral(QOR_SCREENSHOT_DIR);
        QDir().mkpath(dir);
        ASSERT_FALSE(shot.isNull());
        ASSERT_TRUE(shot.save(dir + "/" + name));
        std::printf("screenshot: %s\n", qPrintable(dir + "/" + name));
    }

    void shoot(int language, const QString& suffix)
    {
        folder.useLanguage(language);
        qor::testing::ManualClock clock;
        QWidget host; // the pane's page area
        host.resize(300, 360);
        auto* page = new CDeviceInfoDlg;
        ASSERT_TRUE(page->Create(&host));
        page->setGeometry(host.rect());
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        QTest::qWait(100);
        save(host.grab(), "device-info-page-" + suffix + ".png");

        // The head button with one chosen file: the window stays until the page's timer.
        const QString file = folder.scratchPath("head.bin");
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("firmware");
        f.close();
        fileDialogs.answer({file});
        CUpdateSoftwareProgressDlg& window = page->progressWindow();
        bool shot = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (QApplication::activeModalWidget() != &window) return;
            poll.stop();
            if (QTest::qWaitForWindowExposed(&window)) {
                QTest::qWait(200);
                save(window.grab(), "device-info-progress-" + suffix + ".png");
                shot = true;
            }
            clock.advance(CDeviceInfoDlg::kTimerProgressMs);
        });
        poll.start(5);
        QTest::mouseClick(page->button(CDeviceInfoDlg::IDC_BUTTON_UPDATE_HEAD_SOFTS), Qt::LeftButton);
        EXPECT_TRUE(shot);
        EXPECT_FALSE(window.isVisible());
    }
};

TEST_F(DeviceInfoScreenshot, PageAndProgressWindowInChinese)
{
    shoot(qor::kLanguageChinese, "chs");
}

TEST_F(DeviceInfoScreenshot, PageAndProgressWindowInEnglish)
{
    shoot(qor::kLanguageEnglish, "eng");
}

} // namespace
