// Under Xvfb with the xcb platform: the system update dialog run modally as the main frame runs
// it, in its adb stage and, after a silent enter-fastboot from a recording adb, in its fastboot
// stage with a flash under way; in Chinese and English, written as pictures for a person.
#include "app/toolrunner/update_system_dlg.h"
#include "common/testing/fake_android_tool.h"
#include "common/testing/program_folder.h"
#include "common/testing/when_modal.h"

#include <QDir>
#include <QGuiApplication>
#include <QPushButton>
#include <QTest>

namespace
{

class UpdateSystemScreenshot : public qor::testing::UiTest
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs the xcb platform (run under Xvfb)";
    }

    static bool save(QWidget* window, const QString& name)
    {
        const QString dir = QStringLiteral(QOR_SCREENSHOT_DIR);
        QDir().mkpath(dir);
        QTest::qWait(150);
        const QPixmap shot = window->grab();
        if (shot.isNull() || !shot.save(dir + "/" + name)) return false;
        std::printf("screenshot: %s\n", qPrintable(dir + "/" + name));
        return true;
    }

    void shoot(int language, const QString& suffix)
    {
        folder.useLanguage(language);
        qor::testing::FakeAndroidTool adb(folder.path(), "adb");
        qor::testing::FakeAndroidTool fastboot(folder.path(), "fastboot");
        fastboot.answer({"flash", "system"}, QString(), 0, 0,
                        qor::testing::FakeAndroidTool::HoldUntilReleased);
        fileDialogs.answer({folder.scratchPath("system.img")});

        bool adbStage = false, fastbootStage = false;
        qor::testing::whenModalOpens<UpdateSystemDlg>([&](UpdateSystemDlg* dialog) {
            if (!QTest::qWaitForWindowExposed(dialog)) return;
            adbStage = save(dialog, "update-system-adb-" + suffix + ".png");
            dialog->button(UpdateSystemDlg::IDC_BUTTON_ENTER_FASTBOOT_MODE)->click();
            if (!QTest::qWaitFor([&] { return !dialog->isRunning(); }, 60000)) return;
            dialog->button(UpdateSystemDlg::IDC_BUTTON_UPDATE_SYSTEM)->click();
            if (fastboot.waitForCalls(1))
                fastbootStage = save(dialog, "update-system-fastboot-" + suffix + ".png");
            fastboot.release();
            EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->isRunning(); }, 60000));
            dialog->reject();
        });
        QWidget frame;
        frame.resize(800, 600);
        frame.show();
        RunUpdateSystemDialog(&frame);
        EXPECT_TRUE(adbStage);
        EXPECT_TRUE(fastbootStage);
    }
};

TEST_F(UpdateSystemScreenshot, AdbAndFastbootStagesInChinese)
{
    shoot(qor::kLanguageChinese, "chs");
}

TEST_F(UpdateSystemScreenshot, AdbAndFastbootStagesInEnglish)
{
    shoot(qor::kLanguageEnglish, "eng");
}

} // namespace
