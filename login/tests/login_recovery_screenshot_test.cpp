// Under Xvfb with the xcb platform: the three password recovery dialogs, in Chinese and English.
#include "common/testing/manual_clock.h"
#include "login/recovery/get_password_dlg.h"
#include "login/recovery/reset_password_dlg.h"
#include "login/recovery/verify_code_dlg.h"
#include "login/tests/account_screenshot_fixture.h"

namespace accountshots
{
namespace
{

using namespace accounttest;

// Opens the three password recovery dialogs one after another, in each language, and saves
// pictures of them. The dialogs are not reached through one another here: the test makes each one
// itself and gives it the phone number and code it would otherwise lack. DoModal blocks until the
// dialog ends, so the function that fills, saves and rejects it is registered beforehand.
TEST_F(AccountScreenshot, RecoveryDialogs)
{
    qor::testing::ManualClock clock;
    // Added once before the loop, as both languages ask for the same account.
    ASSERT_TRUE(sim->addUser(QStringLiteral("first.last@example.com"), QStringLiteral("abc123")));
    for (const Language& l : kLanguages) {
        folder.useLanguage(l.id);
        const QString suffix = QLatin1String(l.suffix);
        qor::testing::whenModalOpens<CQORGetPasswordDlg>([&](CQORGetPasswordDlg* dlg) {
            save(dlg, QStringLiteral("recovery-account-") + suffix);
            typeInto(dlg, CQORGetPasswordDlg::IDC_EDIT_ACCOUNT, QStringLiteral("first.last@example.com"));
            clickOn(dlg, CQORGetPasswordDlg::IDC_BTN_SUBMIT);
            // The clock is moved by hand, without a real wait, before the label is read and the
            // picture taken.
            clock.advance(1000);
            EXPECT_EQ(label(dlg, CQORGetPasswordDlg::IDC_STATIC_MESSAGE), tr("ID_TEXT_MAILSENDED"));
            save(dlg, QStringLiteral("recovery-mail-sent-") + suffix);
            dlg->reject();
        });
        CQORGetPasswordDlg get;
        get.DoModal();

        qor::testing::whenModalOpens<CQORVerifyCodeDlg>([&](CQORVerifyCodeDlg* dlg) {
            typeInto(dlg, CQORVerifyCodeDlg::IDC_EDIT_CODE, QStringLiteral("123456"));
            save(dlg, QStringLiteral("recovery-code-") + suffix);
            dlg->reject();
        });
        CQORVerifyCodeDlg verify;
        verify.SetPhoneNumber(QStringLiteral("13800001234"));
        verify.DoModal();

        qor::testing::whenModalOpens<CQORResetPasswordDlg>([&](CQORResetPasswordDlg* dlg) {
            typeInto(dlg, CQORResetPasswordDlg::IDC_EDIT_PASSWORD, QStringLiteral("new456"));
            leaveField(dlg, CQORResetPasswordDlg::IDC_EDIT_PASSWORD);
            // The repeat lacks the last character of new456, so the picture shows two entries that
            // differ, after both fields have lost the focus.
            typeInto(dlg, CQORResetPasswordDlg::IDC_EDIT_REPEAT, QStringLiteral("new45"));
            leaveField(dlg, CQORResetPasswordDlg::IDC_EDIT_REPEAT);
            save(dlg, QStringLiteral("recovery-new-password-") + suffix);
            dlg->reject();
        });
        CQORResetPasswordDlg reset;
        reset.SetPhoneNumber(QStringLiteral("13800001234"));
        reset.SetCode(QStringLiteral("123456"));
        reset.DoModal();
    }
}

} // namespace
} // namespace accountshots
