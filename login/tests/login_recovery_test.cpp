// The password recovery driven as a user drives it: the account dialog, the code dialog and the
// new-password dialog, against the web double's user service, with the countdown on the
// steppable clock.
#include "common/testing/manual_clock.h"
#include "login/recovery/get_password_dlg.h"
#include "login/recovery/reset_password_dlg.h"
#include "login/recovery/verify_code_dlg.h"
#include "login/tests/account_dialog_support.h"

namespace recoverytest
{
namespace
{

using namespace accounttest;
using Dlg = CQORGetPasswordDlg;
using Verify = CQORVerifyCodeDlg;
using Reset = CQORResetPasswordDlg;

// Fixture for the recovery tests. The base fixture gives the web double and the dialog helpers;
// this one adds a known country code and a way to run the account dialog without the login dialog
// around it. Users are stored in the double under the full name, so a number typed as 13800001234
// must reach it as 8613800001234.
class RecoveryTest : public logindialogtest::LoginDialogTest
{
protected:
    void SetUp() override
    {
        LoginDialogTest::SetUp();
        // Set after the base has done its own set-up. The code goes in front of a typed phone
        // number in the requests; tests about where the code comes from clear it again.
        m_ZoneCode = QStringLiteral("86");
    }
    // Runs the account dialog on its own; act sees it once it is up and must end it.
    int runGetPassword(std::function<void(Dlg*)> act)
    {
        qor::testing::whenModalOpens<Dlg>(std::move(act));
        Dlg dialog;
        return dialog.DoModal();
    }
};

// What the account field holds, the check's answer, and what the dialog then shows and asks.
TEST_F(RecoveryTest, CheckAccountShowsItsTextAndAsksForACodeOrMailOnlyForAKnownAccount)
{
    ASSERT_TRUE(sim->addUser(QStringLiteral("first.last@example.com"), QStringLiteral("abc123")));
    // The first five rows are settled inside the dialog, hence their empty request lists. An
    // account without an @ is judged as a phone number: 1380000123 has ten digits instead of
    // eleven, and 1380000123x has eleven characters but one is no digit. With an @ the mail rule
    // decides. The other rows reach the service and follow its reply.
    const struct {
        const char* account;
        const char* answer; // the check's reply in place of the double's own; null: its own
        const char* shown;
        std::vector<std::string> asked;
    } cases[] = {
        {"", nullptr, "ID_TEXT_USEREMPTY", {}},
        {"1380000123", nullptr, "ID_TEXT_PHONENUMERROR", {}},
        {"1380000123x", nullptr, "ID_TEXT_PHONENUMERROR", {}},
        {"x@y", nullptr, "ID_TEXT_MAILERROR", {}},
        {"a.b@example", nullptr, "ID_TEXT_MAILERROR", {}},
        {"13800001234", R"({"status":true,"info":"0"})", "ID_TEXT_PHONENOTREG", {"/qor/user/check"}},
        {"13800001234",
         R"({"status":false,"info":"-1"})",
         "ID_TEXT_REQUEST_CONNECT_FAIL",
         {"/qor/user/check"}},
        {"13800001234",
         R"({"status":false,"info":"1"})",
         "ID_TEXT_REQUEST_NO_RESPONSES",
         {"/qor/user/check"}},
        {"nobody@example.com", nullptr, "ID_TEXT_MAILNOTREG", {"/qor/user/check"}},
        {"first.last@example.com",
         R"({"status":false,"info":"-1"})",
         "ID_TEXT_REQUEST_CONNECT_FAIL",
         {"/qor/user/check"}},
        {"first.last@example.com",
         R"({"status":false,"info":"1"})",
         "ID_TEXT_REQUEST_NO_RESPONSES",
         {"/qor/user/check"}},
        {"first.last@example.com",
         nullptr,
         "ID_TEXT_MAILSENDED",
         {"/qor/user/check", "/qor/user/fopassword"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.account) + " " + (c.answer ? c.answer : ""));
        // The last check of the loop compares the whole request log, so requests left from the row
        // before would break it. The reset also makes it necessary to add the known user again.
        ASSERT_TRUE(sim->reset());
        ASSERT_TRUE(sim->addUser(QStringLiteral("first.last@example.com"), QStringLiteral("abc123")));
        if (c.answer) answerNext(*sim, kUserPathCheck, c.answer);
        EXPECT_EQ(runGetPassword([&](Dlg* dlg) {
                      EXPECT_EQ(label(dlg, Dlg::IDC_STATIC_MESSAGE), tr("ID_TEXT_PHONEORMAIL"));
                      typeInto(dlg, Dlg::IDC_EDIT_ACCOUNT, QLatin1String(c.account));
                      clickOn(dlg, Dlg::IDC_BTN_SUBMIT);
                      EXPECT_TRUE(dlg->isVisible());
                      // Read straight after the click with no wait, so the request and its reply
                      // must be finished when clickOn returns.
                      EXPECT_EQ(label(dlg, Dlg::IDC_STATIC_MESSAGE), tr(c.shown));
                      dlg->reject();
                  }),
                  IDCANCEL);
        // An exact comparison: it catches a request too many as well as one missing. A reset mail
        // may be asked for after a passed check, so the last row expects both paths in that order.
        EXPECT_EQ(paths(*sim), c.asked);
    }
    // A known phone account: the check says so, and the code dialog opens.
    ASSERT_TRUE(sim->reset());
    ASSERT_TRUE(sim->addUser(QStringLiteral("8613800001234"), QStringLiteral("abc123")));
    runGetPassword([&](Dlg* dlg) {
        typeInto(dlg, Dlg::IDC_EDIT_ACCOUNT, QStringLiteral("13800001235"));
        clickOn(dlg, Dlg::IDC_BTN_SUBMIT);
        EXPECT_EQ(label(dlg, Dlg::IDC_STATIC_MESSAGE), tr("ID_TEXT_PHONENOTREG"));
        bool verifyOpened = false;
        // Queued before the second click, because that click opens the code dialog modally and
        // returns after it has closed. The flag proves that the driver ran; without it the
        // expectation inside could be skipped unnoticed.
        qor::testing::whenModalOpens<Verify>([&](Verify* verify) {
            verifyOpened = true;
            EXPECT_EQ(label(dlg, Dlg::IDC_STATIC_MESSAGE), tr("ID_TEXT_PHONENUMCANUSE"));
            verify->reject();
        });
        typeInto(dlg, Dlg::IDC_EDIT_ACCOUNT, QStringLiteral("13800001234"));
        clickOn(dlg, Dlg::IDC_BTN_SUBMIT);
        EXPECT_TRUE(verifyOpened);
        dlg->reject();
    });
    // The unknown number 13800001235 costs one check and stops there. The known one costs a check
    // and then the request for a code.
    EXPECT_EQ(paths(*sim),
              (std::vector<std::string>{"/qor/user/check", "/qor/user/check", "/qor/system/getSmsCode"}));
    const Json::Value check = lastBodyTo(*sim, kUserPathCheck);
    EXPECT_EQ(check["userPhone"].asString(), "8613800001234");
}

TEST_F(RecoveryTest, ThePhoneCheckCarriesTheLoginDialogsCountryCodeEvenWhenItsFieldWasNeverLeft)
{
    // Takes back the 86 set by the fixture, so the code in the requests has to come from the login
    // dialog itself.
    m_ZoneCode.clear();
    EXPECT_FALSE(run([&](CQORLoginImpl* login) {
        qor::testing::whenModalOpens<Dlg>([&](Dlg* dlg) {
            typeInto(dlg, Dlg::IDC_EDIT_ACCOUNT, QStringLiteral("13800001234"));
            clickOn(dlg, Dlg::IDC_BTN_SUBMIT);
            // The double has no users in this test, so neither number leads on to a code dialog,
            // and each of the two rounds leaves one check in the log.
            EXPECT_EQ(label(dlg, Dlg::IDC_STATIC_MESSAGE), tr("ID_TEXT_PHONENOTREG"));
            dlg->reject();
        });
        click(login, CQORLoginImpl::IDC_BTN_FORGETPWD);
        EXPECT_TRUE(login->isVisible());
        // A code typed into the field counts too, also when the field was not left.
        qor::testing::whenModalOpens<Dlg>([&](Dlg* dlg) {
            typeInto(dlg, Dlg::IDC_EDIT_ACCOUNT, QStringLiteral("13800001234"));
            clickOn(dlg, Dlg::IDC_BTN_SUBMIT);
            dlg->reject();
        });
        // The field is typed into but not left, so a value taken over on leaving would be missed.
        // The click on the recovery button has to read the field itself.
        type(login, CQORLoginImpl::IDC_EDIT_ZONECODE, QStringLiteral("852"));
        click(login, CQORLoginImpl::IDC_BTN_FORGETPWD);
        login->reject();
    }));
    const Json::Value all = sim->requests();
    // An ASSERT, since the lines below index both entries.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]["json"]["userPhone"].asString(), "8613800001234");
    // A check of type 2: the phone user name goes as "userPhone".
    EXPECT_FALSE(all[0]["json"].isMember("userEmail"));
    // The typed code replaces the default: 852 in front of 13800001234 gives 85213800001234.
    EXPECT_EQ(all[1]["json"]["userPhone"].asString(), "85213800001234");
}

TEST_F(RecoveryTest, TheResetMailStartsTheCountdownAndTheDialogStays)
{
    // Stands before the dialog runs, so that the countdown started in it follows this clock and a
    // minute passes without waiting.
    qor::testing::ManualClock clock;
    ASSERT_TRUE(sim->addUser(QStringLiteral("first.last@example.com"), QStringLiteral("abc123")));
    runGetPassword([&](Dlg* dlg) {
        auto* button = item(dlg, Dlg::IDC_BTN_SUBMIT);
        auto* countdown = item(dlg, Dlg::IDC_STATIC_COUNTDOWN);
        typeInto(dlg, Dlg::IDC_EDIT_ACCOUNT, QStringLiteral("first.last@example.com"));
        // Enter in the account field has to do the same as a click on the submit button: check the
        // account, then ask for the mail.
        pressEnter(dlg, Dlg::IDC_EDIT_ACCOUNT);
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_EQ(label(dlg, Dlg::IDC_STATIC_MESSAGE), tr("ID_TEXT_MAILSENDED"));
        EXPECT_FALSE(button->isEnabled());
        EXPECT_EQ(lastBodyTo(*sim, kUserPathResetMail)["userEmail"].asString(), "first.last@example.com");

        const QString tip = tr("ID_TEXT_GETVCODE_TIMETIP");
        clock.advance(1000);
        EXPECT_EQ(label(dlg, Dlg::IDC_STATIC_COUNTDOWN), QStringLiteral("59s ") + tip);
        EXPECT_FALSE(countdown->isHidden());
        // While it runs neither the button nor Enter asks again.
        clickOn(dlg, Dlg::IDC_BTN_SUBMIT);
        // Nothing is checked on the spot here. The request list at the end of the test shows it: a
        // second mail would add another path.
        pressEnter(dlg, Dlg::IDC_EDIT_ACCOUNT);
        // One second has passed already, so this makes 60 in all and the text reaches 0s. The
        // button is still locked then; it takes the 61st second to end the countdown, free the
        // button and hide the text.
        clock.advance(59000);
        EXPECT_EQ(label(dlg, Dlg::IDC_STATIC_COUNTDOWN), QStringLiteral("0s ") + tip);
        EXPECT_FALSE(button->isEnabled());
        clock.advance(1000);
        EXPECT_TRUE(button->isEnabled());
        EXPECT_TRUE(countdown->isHidden());
        // The timer is gone: later seconds change nothing.
        clock.advance(5000);
        EXPECT_TRUE(countdown->isHidden());
        // The end of the countdown puts the remaining time back to the full value. A timer still
        // running would have taken the five extra seconds off it.
        EXPECT_EQ(dlg->Countdown().RemainingMs(), AccountCountdown::kFullTimeMs);
        dlg->reject();
    });
    EXPECT_EQ(paths(*sim), (std::vector<std::string>{"/qor/user/check", "/qor/user/fopassword"}));
}

TEST_F(RecoveryTest, ARefusedMailOrCodeLeavesTheButtonEnabled)
{
    ASSERT_TRUE(sim->addUser(QStringLiteral("first.last@example.com"), QStringLiteral("abc123")));
    ASSERT_TRUE(sim->addUser(QStringLiteral("8613800001234"), QStringLiteral("abc123")));
    // Both accounts are known, so the check passes and the refusal falls on the second request,
    // the one named by path. The double's answer to the check itself is left as it is.
    const struct {
        const char* account;
        const char* path;
        const char* shown;
    } cases[] = {
        {"first.last@example.com", kUserPathResetMail, "ID_TEXT_MAILSENDFAILED"},
        {"13800001234", kUserPathSmsCode, "ID_TEXT_SMSSENDFAILED"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.account);
        answerNext(*sim, c.path, R"({"status":false,"info":"1001"})");
        runGetPassword([&](Dlg* dlg) {
            typeInto(dlg, Dlg::IDC_EDIT_ACCOUNT, QLatin1String(c.account));
            clickOn(dlg, Dlg::IDC_BTN_SUBMIT);
            EXPECT_EQ(label(dlg, Dlg::IDC_STATIC_MESSAGE), tr(c.shown));
            EXPECT_TRUE(item(dlg, Dlg::IDC_BTN_SUBMIT)->isEnabled());
            // The countdown must wait for a good reply. Started on a refused one, it would lock
            // the button for a minute with no mail or message on its way. No driver is queued for
            // the code dialog either, as a refused message must not open it.
            EXPECT_FALSE(dlg->Countdown().IsRunning());
            dlg->reject();
        });
    }
}

TEST_F(RecoveryTest, TheCodeDialogNamesTheNumbersLastDigitsAndStaysOnAWrongCode)
{
    Verify dialog;
    // The number is handed over without a country code. The dialog shows its last four digits,
    // 1234, but sends it to the service with the 86 of the fixture in front.
    dialog.SetPhoneNumber(QStringLiteral("13800001234"));
    qor::testing::whenModalOpens<Verify>([&](Verify* dlg) {
        EXPECT_EQ(dlg->size(), QSize(460, 400));
        EXPECT_EQ(label(dlg, Verify::IDC_STATIC_MESSAGE), tr("ID_TEXT_VERIFYCODE_SMS_HEAD") +
                                                              QStringLiteral(" 1234 ") +
                                                              tr("ID_TEXT_VERIFYCODE_SMS_TAIL"));
        // An empty code is refused here.
        pressEnter(dlg, Verify::IDC_EDIT_CODE);
        EXPECT_EQ(label(dlg, Verify::IDC_STATIC_MESSAGE), tr("ID_TEXT_VERIFYCODEERROR"));
        // An empty and a wrong code show the same text, so the request count is what tells a
        // refusal in the dialog from one by the service.
        EXPECT_EQ(requestCount(), 0);
        typeInto(dlg, Verify::IDC_EDIT_CODE, QStringLiteral("000000"));
        pressEnter(dlg, Verify::IDC_EDIT_CODE);
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_EQ(label(dlg, Verify::IDC_STATIC_MESSAGE), tr("ID_TEXT_VERIFYCODEERROR"));
        dlg->reject();
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    const Json::Value body = lastBodyTo(*sim, kUserPathVerifySms);
    EXPECT_EQ(body["phoneNumber"].asString(), "8613800001234");
    EXPECT_EQ(body["code"].asString(), "000000");
    // The one request belongs to the code 000000; the empty code added none.
    EXPECT_EQ(requestCount(), 1);
}

TEST_F(RecoveryTest, TheNewPasswordIsCheckedBeforeAnythingIsSent)
{
    // Run on its own, so the number and the code that the code dialog would hand over are set by
    // hand before DoModal.
    Reset dialog;
    dialog.SetPhoneNumber(QStringLiteral("13800001234"));
    dialog.SetCode(QStringLiteral("123456"));
    qor::testing::whenModalOpens<Reset>([&](Reset* dlg) {
        EXPECT_EQ(field(dlg, Reset::IDC_EDIT_PHONE)->text(), QStringLiteral("13800001234"));
        EXPECT_FALSE(field(dlg, Reset::IDC_EDIT_PHONE)->isEnabled());
        EXPECT_EQ(label(dlg, Reset::IDC_STATIC_PASSWORD), tr("ID_TEXT_INPUTNEWPWD"));
        EXPECT_EQ(label(dlg, Reset::IDC_STATIC_REPEAT), tr("ID_TEXT_INPUTPWD2"));
        // The length rule refuses five characters and sixteen, while the six of new456 pass
        // further down. The middle row has seven, a length between those, so its refusal is due to
        // the space.
        const struct {
            const char* password;
            const char* shown;
        } refused[] = {{"abc12", "ID_TEXT_PWDLENERROR"},
                       {"abc 123", "ID_TEXT_PWDFMTERROR"},
                       {"abcdefgh12345678", "ID_TEXT_PWDLENERROR"}};
        for (const auto& r : refused) {
            SCOPED_TRACE(r.password);
            typeInto(dlg, Reset::IDC_EDIT_PASSWORD, QLatin1String(r.password));
            // The repeat equals the password in each row, so a refusal can come from the password
            // rule alone.
            typeInto(dlg, Reset::IDC_EDIT_REPEAT, QLatin1String(r.password));
            clickOn(dlg, Reset::IDC_BTN_SUBMIT);
            EXPECT_EQ(label(dlg, Reset::IDC_STATIC_PASSWORD), tr(r.shown));
            EXPECT_TRUE(dlg->isVisible());
        }
        // Unlike the registration pages: an empty password is judged by the length rule, and
        // the repeat is checked whatever the password's verdict.
        typeInto(dlg, Reset::IDC_EDIT_PASSWORD, QString());
        leaveField(dlg, Reset::IDC_EDIT_PASSWORD);
        EXPECT_EQ(label(dlg, Reset::IDC_STATIC_PASSWORD), tr("ID_TEXT_PWDLENERROR"));
        typeInto(dlg, Reset::IDC_EDIT_REPEAT, QStringLiteral("x"));
        leaveField(dlg, Reset::IDC_EDIT_REPEAT);
        EXPECT_EQ(label(dlg, Reset::IDC_STATIC_REPEAT), tr("ID_TEXT_PWD2ERROR"));
        // A good pair, then the password edited: the repeat goes and both checks are due again.
        typeInto(dlg, Reset::IDC_EDIT_PASSWORD, QStringLiteral("new456"));
        leaveField(dlg, Reset::IDC_EDIT_PASSWORD);
        EXPECT_EQ(label(dlg, Reset::IDC_STATIC_PASSWORD), tr("ID_TEXT_PWDCANUSE"));
        typeInto(dlg, Reset::IDC_EDIT_REPEAT, QStringLiteral("new457"));
        leaveField(dlg, Reset::IDC_EDIT_REPEAT);
        EXPECT_EQ(label(dlg, Reset::IDC_STATIC_REPEAT), tr("ID_TEXT_PWD2ERROR"));
        typeInto(dlg, Reset::IDC_EDIT_REPEAT, QStringLiteral("new456"));
        leaveField(dlg, Reset::IDC_EDIT_REPEAT);
        EXPECT_EQ(label(dlg, Reset::IDC_STATIC_REPEAT), tr("ID_TEXT_PWD2OK"));
        EXPECT_TRUE(dlg->PasswordAccepted());
        EXPECT_TRUE(dlg->RepeatMatches());
        // One key is enough to withdraw both verdicts, before the field is left. Otherwise a
        // submit could send a password that was not the one checked and repeated.
        QTest::keyClick(field(dlg, Reset::IDC_EDIT_PASSWORD), Qt::Key_7);
        EXPECT_TRUE(field(dlg, Reset::IDC_EDIT_REPEAT)->text().isEmpty());
        EXPECT_FALSE(dlg->PasswordAccepted());
        EXPECT_FALSE(dlg->RepeatMatches());
        clickOn(dlg, Reset::IDC_BTN_SUBMIT);
        // Submitting runs the checks again. The repeat was emptied by the edit, so it no longer
        // matches and the dialog stays.
        EXPECT_EQ(label(dlg, Reset::IDC_STATIC_REPEAT), tr("ID_TEXT_PWD2ERROR"));
        EXPECT_TRUE(dlg->isVisible());
        dlg->reject();
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // Holds for the accepted pair too: its verdicts came from leaving the fields, without asking
    // the service.
    EXPECT_EQ(requestCount(), 0);
}

TEST_F(RecoveryTest, ARefusedResetShowsItsTextAndLeavesTheUserAlone)
{
    // Values unlike the defaults, so that a write to any of the three fields checked at the end
    // would show.
    g_userinfo = {5, QStringLiteral("someone@example.com"), QStringLiteral("old123"), 1};
    Reset dialog;
    dialog.SetPhoneNumber(QStringLiteral("13800001234"));
    dialog.SetCode(QStringLiteral("123456"));
    qor::testing::whenModalOpens<Reset>([&](Reset* dlg) {
        // A pair that passes the dialog's own checks, so that the refusal comes from the service
        // and not from the length or repeat rule.
        typeInto(dlg, Reset::IDC_EDIT_PASSWORD, QStringLiteral("new456"));
        typeInto(dlg, Reset::IDC_EDIT_REPEAT, QStringLiteral("new456"));
        // No such account at the service.
        pressEnter(dlg, Reset::IDC_EDIT_REPEAT);
        EXPECT_EQ(label(dlg, Reset::IDC_STATIC_PASSWORD), tr("ID_TEXT_PWDMODFAILED"));
        EXPECT_TRUE(dlg->isVisible());
        dlg->reject();
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(g_userinfo.sUserName, QStringLiteral("someone@example.com"));
    EXPECT_EQ(g_userinfo.sPassword, QStringLiteral("old123"));
    EXPECT_EQ(g_userinfo.bLogin, 1);
}

// The login dialog that remembers what its fields held when its run ended.
class FieldsAtTheEnd : public CQORLoginImpl
{
public:
    void OnDestroy() override
    {
        // Without the control there is nothing to copy and both strings stay empty.
        if (Control(IDC_EDIT_PHONE)) {
            phone = qobject_cast<QLineEdit*>(Control(IDC_EDIT_PHONE))->text();
            password = qobject_cast<QLineEdit*>(Control(IDC_EDIT_PASSWORD))->text();
        }
        // Called last: the texts must be copied while the fields still exist, since the test reads
        // them after the dialog's run is over.
        CQORLoginImpl::OnDestroy();
    }
    QString phone;
    QString password;
};

TEST_F(RecoveryTest, APhoneRecoveryRunsThroughAllThreeDialogsAndFillsTheLoginDialog)
{
    qor::testing::ManualClock clock;
    m_ZoneCode.clear();
    ASSERT_TRUE(sim->addUser(QStringLiteral("8613800001234"), QStringLiteral("old123")));
    // A marker: the recovery rewrites name, password and login flag but has to leave the user id
    // alone.
    g_userinfo.nUserId = 77;
    int verifyEnded = 0;
    int resetEnded = 0;
    FieldsAtTheEnd login;
    // The drivers are nested because the dialogs are. Each one queues the next before the click or
    // key that opens it, as that call does not return until the inner dialog has closed.
    qor::testing::whenModalOpens<CQORLoginImpl>([&](CQORLoginImpl* dlg) {
        qor::testing::whenModalOpens<Dlg>([&](Dlg* get) {
            typeInto(get, Dlg::IDC_EDIT_ACCOUNT, QStringLiteral("13800001234"));
            qor::testing::whenModalOpens<Verify>([&](Verify* verify) {
                // The countdown goes on behind the code dialog.
                clock.advance(3000);
                // 60 seconds less the 3 just passed. The label belongs to the account dialog,
                // which goes on being updated while it lies behind the modal code dialog.
                EXPECT_EQ(label(get, Dlg::IDC_STATIC_COUNTDOWN),
                          QStringLiteral("57s ") + tr("ID_TEXT_GETVCODE_TIMETIP"));
                typeInto(verify, Verify::IDC_EDIT_CODE, QStringLiteral("654321"));
                pressEnter(verify, Verify::IDC_EDIT_CODE);
                EXPECT_EQ(label(verify, Verify::IDC_STATIC_MESSAGE), tr("ID_TEXT_VERIFYCODEERROR"));
                // Queued after the wrong code was refused and before the right one is entered, so
                // this driver belongs to the dialog that 123456 opens.
                qor::testing::whenModalOpens<Reset>([&](Reset* reset) {
                    EXPECT_EQ(label(verify, Verify::IDC_STATIC_MESSAGE), tr("ID_TEXT_VERIFYCODEOK"));
                    typeInto(reset, Reset::IDC_EDIT_PASSWORD, QStringLiteral("new456"));
                    leaveField(reset, Reset::IDC_EDIT_PASSWORD);
                    typeInto(reset, Reset::IDC_EDIT_REPEAT, QStringLiteral("new456"));
                    clickOn(reset, Reset::IDC_BTN_SUBMIT);
                    resetEnded = reset->isVisible() ? 0 : 1;
                });
                typeInto(verify, Verify::IDC_EDIT_CODE, QStringLiteral("123456"));
                pressEnter(verify, Verify::IDC_EDIT_CODE);
                // Reached once the password dialog has closed. The code dialog must have ended
                // itself by then, as nothing here rejects it.
                verifyEnded = verify->isVisible() ? 0 : 1;
            });
            clickOn(get, Dlg::IDC_BTN_SUBMIT);
        });
        click(dlg, CQORLoginImpl::IDC_BTN_FORGETPWD);
    });
    // None of the drivers rejects a dialog. After a successful reset all four must end by
    // themselves, or this call would not come back.
    EXPECT_TRUE(login.ShowLoginDlg(nullptr, &events));
    EXPECT_EQ(resetEnded, 1);
    EXPECT_EQ(verifyEnded, 1);
    // Two entered codes, but three verifySms requests: one for 654321, one for 123456 and another
    // ahead of the reset itself.
    EXPECT_EQ(paths(*sim), (std::vector<std::string>{"/qor/user/check", "/qor/system/getSmsCode",
                                                     "/qor/system/verifySms", "/qor/system/verifySms",
                                                     "/qor/system/verifySms", "/qor/user/rpasswordPhone"}));
    // In this request the field named code carries the phone user name, not the code from the
    // message.
    EXPECT_EQ(lastBodyTo(*sim, kUserPathSmsCode)["code"].asString(), "8613800001234");
    const Json::Value reset = lastBodyTo(*sim, kUserPathResetByPhone);
    EXPECT_EQ(reset["userPhone"].asString(), "8613800001234");
    EXPECT_EQ(reset["userPassword"].asString(), "new456");
    EXPECT_EQ(reset["code"].asString(), "123456");
    EXPECT_EQ(reset["type"].asInt(), 2);
    EXPECT_EQ(g_userinfo.nUserId, 77);
    EXPECT_EQ(g_userinfo.sUserName, QStringLiteral("8613800001234"));
    EXPECT_EQ(g_userinfo.sPassword, QStringLiteral("new456"));
    // A reset password is no login: the flag stays 0, and name and password are put into the login
    // dialog's fields instead.
    EXPECT_EQ(g_userinfo.bLogin, 0);
    EXPECT_EQ(login.phone, QStringLiteral("8613800001234"));
    EXPECT_EQ(login.password, QStringLiteral("new456"));
    // The service took the new password.
    int32_t id = 0;
    // Comes after the request log was compared, because this login adds a request of its own. A
    // result of 0 means that new456 has replaced the old123 the user was created with.
    EXPECT_EQ(LoginByPhone(UserServiceUrl(kUserPathLogin), QStringLiteral("8613800001234"),
                           QStringLiteral("new456"), &id),
              0);
}

} // namespace
} // namespace recoverytest
