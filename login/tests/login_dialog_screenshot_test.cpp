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

// Takes PNG pictures of the login dialog in its states. Both tests switch the program folder to
// English and then to Chinese, and set the dialog to the wanted state inside the function passed
// to run(). save handles the queued events and then grabs the window, so the order of typing,
// clicking and saving decides what a picture shows. The language suffix in the file name keeps the
// second pass from overwriting the first.
void save(QWidget* window, const QString& name)
{
    QCoreApplication::processEvents();
    // mkpath also succeeds when the folder is already there; if it fails, the expectation on save
    // reports it.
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

// The dialog while its login waits for a slow service, and after an HTTP error, in both languages.
TEST_F(Screenshot, LoginDialogWaitingAndAfterAnHttpError)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs the xcb platform (run under Xvfb)";
    setConfig("phoneUser", QStringLiteral("13800138000"));
    // Two logins succeed, one per language. The refused attempts must not be reported: a third
    // call would break the count.
    EXPECT_CALL(events, OnLoginChanged(::testing::_, ::testing::_, TRUE)).Times(2);
    for (const auto& [language, suffix] :
         {std::pair{qor::kLanguageEnglish, "en"}, {qor::kLanguageChinese, "zh"}}) {
        folder.useLanguage(language);
        Json::Value error(Json::objectValue);
        error["status"] = 500;
        // The faults are met in the order they are added: the first login gets status 500, the
        // second is held.
        ASSERT_GT(sim->addFault(QLatin1String(kUserPathLogin), QStringLiteral("status"), error), 0);
        const int held = sim->addFault(QLatin1String(kUserPathLogin), QStringLiteral("hold"));
        const int before = requestCount();
        EXPECT_TRUE(run([&](CQORLoginImpl* dlg) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(dlg));
            type(dlg, CQORLoginImpl::IDC_EDIT_PASSWORD, QStringLiteral("demo123"));
            click(dlg, CQORLoginImpl::IDC_BTN_LOGIN);
            save(dlg, QStringLiteral("login-http-error-") + QLatin1String(suffix));
            // The fixture's click would wait for an answer that is held back until releaseFault,
            // and fail after 30 seconds.
            QTest::mouseClick(dlg->Control(CQORLoginImpl::IDC_BTN_LOGIN), Qt::LeftButton);
            // The failed login and the held one make two requests since before.
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return dlg->IsBusy() && requestCount() == before + 2; }, 30000));
            save(dlg, QStringLiteral("login-waiting-") + QLatin1String(suffix));
            // Once released, the login succeeds and ends the dialog with OK, so nothing rejects it
            // here.
            EXPECT_TRUE(sim->releaseFault(held));
        }));
    }
}

} // namespace
} // namespace logindialogtest
