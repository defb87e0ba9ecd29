// Under Xvfb with the xcb platform: the registration dialog's phone page (also with the country
// list open) and e-mail page, in Chinese and English.
#include "login/register/mail_register.h"
#include "login/register/phone_register.h"
#include "login/register/user_register_dlg.h"
#include "login/tests/account_screenshot_fixture.h"
#include "common/testing/window_shot.h"

#include <QAbstractItemView>
#include <QScreen>

namespace accountshots
{
namespace
{

using namespace accounttest;

// Takes three pictures for each language: the phone page, the same page with its country list
// open, and the mail page. The language is switched before the dialog is built, and each language
// gets a new dialog.
TEST_F(AccountScreenshot, RegistrationPages)
{
    for (const Language& l : kLanguages) {
        folder.useLanguage(l.id);
        const QString suffix = QLatin1String(l.suffix);
        qor::testing::whenModalOpens<CQORUserRegister>([&](CQORUserRegister* dlg) {
            QWidget* phone = dlg->Page(CQORUserRegister::kPagePhone);
            auto* combo = qobject_cast<QComboBox*>(item(phone, CQORPhoneRegister::IDC_COMBO_COUNTRY));
            typeInto(phone, CQORPhoneRegister::IDC_EDIT_PHONE, QStringLiteral("13911112222"));
            leaveField(phone, CQORPhoneRegister::IDC_EDIT_PHONE);
            typeInto(phone, CQORPhoneRegister::IDC_EDIT_PASSWORD, QStringLiteral("abc123"));
            leaveField(phone, CQORPhoneRegister::IDC_EDIT_PASSWORD);
            save(dlg, QStringLiteral("register-phone-") + suffix);
            // The country list open over the page: the picture shows both.
            combo->setCurrentIndex(combo->findText(tr("ID_TEXT_CHINA")));
            combo->showPopup();
            QWidget* popup = combo->view()->window();
            // The open list is a top-level window of its own, so its exposure is awaited
            // separately before the picture is taken.
            EXPECT_TRUE(QTest::qWaitForWindowExposed(popup));
            QCoreApplication::processEvents();
            const QPixmap shot = qor::testing::windowShot(dlg);
            QDir().mkpath(QStringLiteral(QOR_SCREENSHOT_DIR));
            EXPECT_TRUE(shot.save(QStringLiteral(QOR_SCREENSHOT_DIR "/register-countries-") + suffix +
                                  QStringLiteral(".png")));
            // An open popup takes the mouse input, so it has to go before the tab is clicked.
            combo->hidePopup();
            clickOn(dlg, CQORUserRegister::IDC_BTN_EMAILREG);
            QWidget* mail = dlg->Page(CQORUserRegister::kPageMail);
            typeInto(mail, CQORMailRegister::IDC_EDIT_EMAIL, QStringLiteral("first.last@example.com"));
            leaveField(mail, CQORMailRegister::IDC_EDIT_EMAIL);
            // Five characters are one too few, so the picture shows a refusal, whereas the phone
            // page shows an accepted password.
            typeInto(mail, CQORMailRegister::IDC_EDIT_PASSWORD, QStringLiteral("abc12"));
            leaveField(mail, CQORMailRegister::IDC_EDIT_PASSWORD);
            save(dlg, QStringLiteral("register-mail-") + suffix);
            dlg->reject();
        });
        CQORUserRegister dialog;
        dialog.DoModal();
    }
}

} // namespace
} // namespace accountshots
