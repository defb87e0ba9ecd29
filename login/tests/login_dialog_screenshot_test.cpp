// Under Xvfb with the xcb platform: the login dialog as a person sees it, in phone and e-mail
// mode and with a failure in its status line, in Chinese and English, written to
// build/screenshots/login/.
#include "login/tests/login_dialog_fixture.h"

#include <QDir>
#include <QGuiApplication>

namespace logindialogtest
{
namespace
{

using Screenshot = LoginDialogTest;

void save(QWidget* window, const QString& name)
{
    QCoreApplication::processEvents();
    QDir().mkpath(QStringLiteral(QOR_SCREENSHOT_DIR));
    const QString path = QStringLiteral(QOR_SCREENSHOT_DIR "/") + name + QStringLiteral(".png");
    EXPECT_TRUE(window->grab().save(path)) << path.toStdString();
}

TEST_F(Screenshot, LoginDialogInBothModesAndLanguages)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs the xcb platform (run under Xvfb)";
    setConfig("phoneUser", QStringLiteral("13800138000"));
    setConfig("mailUser", QStringLiteral("someone@example.com"));
    const struct {
        int language;
        const char* suffix;
    } languages[] = {{qor::kLanguageEnglish, "en"}, {qor::kLanguageChinese, "zh"}};
    for (const auto& l : languages) {
        folder.useLanguage(l.language);
        const QString suffix = QLatin1String(l.suffix);
        EXPECT_FALSE(run([&](CQORLoginImpl* dlg) {
            QTest::qWaitForWindowExposed(dlg);
            type(dlg, CQORLoginImpl::IDC_EDIT_PASSWORD, QStringLiteral("demo12"));
            save(dlg, QStringLiteral("login-phone-") + suffix);
            // A refused login: the status line says why.
            type(dlg, CQORLoginImpl::IDC_EDIT_PASSWORD, QStringLiteral("wrong1"));
            click(dlg, CQORLoginImpl::IDC_BTN_LOGIN);
            EXPECT_EQ(status(dlg), text("ID_TEXT_PWDERROR"));
            save(dlg, QStringLiteral("login-error-") + suffix);
            click(dlg, CQORLoginImpl::IDC_BTN_EMAILLOGIN);
            leave(dlg, CQORLoginImpl::IDC_EDIT_PASSWORD);
            save(dlg, QStringLiteral("login-mail-") + suffix);
            dlg->reject();
        }));
    }
}

} // namespace
} // namespace logindialogtest
