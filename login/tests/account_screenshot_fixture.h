// The fixture of the recovery and registration screenshots: under Xvfb with the xcb platform,
// a window as a person sees it, written to build/screenshots/login/.
#pragma once

#include "login/tests/account_dialog_support.h"

#include <QDir>
#include <QGuiApplication>

namespace accountshots
{

class AccountScreenshot : public logindialogtest::LoginDialogTest
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs the xcb platform (run under Xvfb)";
        LoginDialogTest::SetUp();
        m_ZoneCode = QStringLiteral("86");
    }
    static void save(QWidget* window, const QString& name)
    {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        QCoreApplication::processEvents();
        QDir().mkpath(QStringLiteral(QOR_SCREENSHOT_DIR));
        const QString path = QStringLiteral(QOR_SCREENSHOT_DIR "/") + name + QStringLiteral(".png");
        EXPECT_TRUE(window->grab().save(path)) << path.toStdString();
    }
    struct Language {
        int id;
        const char* suffix;
    };
    static constexpr Language kLanguages[] = {{qor::kLanguageEnglish, "en"}, {qor::kLanguageChinese, "zh"}};
};

} // namespace accountshots
