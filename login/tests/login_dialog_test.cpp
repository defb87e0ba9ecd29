// The login dialog driven as a user drives it, against the web double's user service.
#include "login/tests/login_dialog_fixture.h"

#include <QFile>

namespace logindialogtest
{
namespace
{

using ::testing::_;
using ::testing::Eq;

// Runs the dialog modally while the function given to run() types, clicks and leaves fields, then
// checks the outcome: the texts shown, the requests the web double received, g_userinfo,
// m_ZoneCode and the names in Config.ini. That function has to bring about the end of the dialog,
// or run() would not return. Cancelling makes run() return false; a login, or an account made or
// reset through its button, makes it return true. The events mock is strict, so a test that
// expects no OnLoginChanged also proves that none was sent.
TEST_F(LoginDialogTest, OpensInPhoneModeWithTheRememberedNames)
{
    setConfig("phoneUser", QStringLiteral("13800138000"));
    setConfig("mailUser", QStringLiteral("a@b.c"));
    // A false result from run() alone would not show that the checks inside were reached; this
    // flag does.
    bool seen = false;
    EXPECT_FALSE(run([&](CQORLoginImpl* dlg) {
        seen = true;
        EXPECT_EQ(dlg->size(), QSize(CQORLoginImpl::kDialogWidth, CQORLoginImpl::kDialogHeight));
        EXPECT_EQ(dlg->GetCaptionHeight(), CQORLoginImpl::kCaptionHeight);
        EXPECT_EQ(dlg->GetLoginMode(), CQORLoginImpl::kLoginModePhone);
        EXPECT_EQ(dlg->GetLanguageSetting(), qor::kLanguageEnglish);
        // The test sets no country code, so 86 is what the dialog starts with.
        EXPECT_EQ(edit(dlg, CQORLoginImpl::IDC_EDIT_ZONECODE)->text(), QStringLiteral("86"));
        EXPECT_EQ(edit(dlg, CQORLoginImpl::IDC_EDIT_PHONE)->text(), QStringLiteral("13800138000"));
        EXPECT_EQ(edit(dlg, CQORLoginImpl::IDC_EDIT_EMAIL)->text(), QStringLiteral("a@b.c"));
        // isHidden looks at the field's own state, while isVisible would also depend on its
        // parents being shown.
        EXPECT_TRUE(edit(dlg, CQORLoginImpl::IDC_EDIT_EMAIL)->isHidden());
        EXPECT_FALSE(edit(dlg, CQORLoginImpl::IDC_EDIT_PHONE)->isHidden());
        EXPECT_EQ(edit(dlg, CQORLoginImpl::IDC_EDIT_PASSWORD)->echoMode(), QLineEdit::Password);
        EXPECT_EQ(status(dlg), text("ID_TEXT_USERNAME"));
        auto* phoneTab = static_cast<CColorButton*>(dlg->Control(CQORLoginImpl::IDC_BTN_PHONELOGIN));
        auto* mailTab = static_cast<CColorButton*>(dlg->Control(CQORLoginImpl::IDC_BTN_EMAILLOGIN));
        EXPECT_TRUE(phoneTab->GetChecked());
        EXPECT_EQ(phoneTab->GetState(), kButtonPressed);
        EXPECT_FALSE(mailTab->GetChecked());
        EXPECT_EQ(mailTab->GetState(), kButtonNormal);
        // The number fields take digits only.
        type(dlg, CQORLoginImpl::IDC_EDIT_PHONE, QStringLiteral("1a3-8"));
        EXPECT_EQ(edit(dlg, CQORLoginImpl::IDC_EDIT_PHONE)->text(), QStringLiteral("138"));
        QTest::keyClick(dlg, Qt::Key_Escape);
    }));
    EXPECT_TRUE(seen);
    EXPECT_EQ(requestCount(), 0);
    // Nothing was stored: the typed number stays in the dialog.
    EXPECT_EQ(config("phoneUser"), QStringLiteral("13800138000"));
}

// Both settings are 41 characters over the limit, 300 against 259. The different fill characters
// show that each field got its own setting.
TEST_F(LoginDialogTest, ALongRememberedNameIsCutTo259Characters)
{
    setConfig("phoneUser", QString(300, QLatin1Char('7')));
    setConfig("mailUser", QString(300, QLatin1Char('m')));
    EXPECT_FALSE(run([&](CQORLoginImpl* dlg) {
        EXPECT_EQ(edit(dlg, CQORLoginImpl::IDC_EDIT_PHONE)->text(), QString(259, QLatin1Char('7')));
        EXPECT_EQ(edit(dlg, CQORLoginImpl::IDC_EDIT_EMAIL)->text(), QString(259, QLatin1Char('m')));
        dlg->reject();
    }));
}

TEST_F(LoginDialogTest, APhoneLoginPublishesTheUserAndRemembersThePhoneOnly)
{
    setConfig("mailUser", QStringLiteral("old@example.com"));
    // The published name is the country code followed by the number: 86 and 13800138000 give
    // 8613800138000. The remembered phoneUser, checked further down, is the number without the
    // code.
    EXPECT_CALL(events,
                OnLoginChanged(Eq(QStringLiteral("8613800138000")), Eq(text("ID_TEXT_ACTDOWNLOAD")), TRUE))
        .Times(1);
    // Nothing rejects the dialog here: the successful login ends it, and run() returns true.
    EXPECT_TRUE(run([&](CQORLoginImpl* dlg) {
        type(dlg, CQORLoginImpl::IDC_EDIT_PHONE, QStringLiteral("13800138000"));
        type(dlg, CQORLoginImpl::IDC_EDIT_PASSWORD, QStringLiteral("demo123"));
        click(dlg, CQORLoginImpl::IDC_BTN_LOGIN);
    }));
    const std::string body = lastBody();
    // The request carries the country code twice, as the start of userName and in a field of its
    // own.
    EXPECT_NE(body.find(R"("userName":"8613800138000")"), std::string::npos) << body;
    EXPECT_NE(body.find(R"("countryCode":"86")"), std::string::npos) << body;
    EXPECT_EQ(g_userinfo.nUserId, 43);
    EXPECT_EQ(g_userinfo.sUserName, QStringLiteral("8613800138000"));
    EXPECT_EQ(g_userinfo.sPassword, QStringLiteral("demo123"));
    EXPECT_EQ(g_userinfo.bLogin, 1);
    EXPECT_EQ(m_ZoneCode, QStringLiteral("86"));
    EXPECT_EQ(config("phoneUser"), QStringLiteral("13800138000"));
    EXPECT_EQ(config("mailUser"), QString());
    // The whole file is searched, not one key, so the password would be found under whatever name
    // it was stored.
    QFile file(configIni());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("demo123"));
}

TEST_F(LoginDialogTest, AnEmailLoginRemembersTheAddressOnly)
{
    // The service has to know this account, or the login would be refused and the dialog would
    // stay open.
    ASSERT_TRUE(sim->addUser(QStringLiteral("someone@host"), QStringLiteral("abc123")));
    setConfig("phoneUser", QStringLiteral("13800138000"));
    EXPECT_CALL(events, OnLoginChanged(Eq(QStringLiteral("someone@host")), _, TRUE)).Times(1);
    EXPECT_TRUE(run([&](CQORLoginImpl* dlg) {
        click(dlg, CQORLoginImpl::IDC_BTN_EMAILLOGIN);
        EXPECT_EQ(dlg->GetLoginMode(), CQORLoginImpl::kLoginModeMail);
        // An address without a dot after the @ passes the dialog's format check;
        // someone.example.com, which has no @, fails it in InputErrorsSendNothing.
        type(dlg, CQORLoginImpl::IDC_EDIT_EMAIL, QStringLiteral("someone@host"));
        type(dlg, CQORLoginImpl::IDC_EDIT_PASSWORD, QStringLiteral("abc123"));
        // Enter logs in as the login button does.
        QTest::keyClick(edit(dlg, CQORLoginImpl::IDC_EDIT_PASSWORD), Qt::Key_Return);
    }));
    EXPECT_NE(lastBody().find(R"("userName":"someone@host")"), std::string::npos) << lastBody();
    EXPECT_EQ(g_userinfo.sUserName, QStringLiteral("someone@host"));
    EXPECT_EQ(g_userinfo.bLogin, 1);
    EXPECT_EQ(config("mailUser"), QStringLiteral("someone@host"));
    EXPECT_EQ(config("phoneUser"), QString());
}

// What the user typed, and the text the status line then shows; nothing is sent.
TEST_F(LoginDialogTest, InputErrorsSendNothing)
{
    const struct {
        bool mail;
        const char* zone;
        const char* user;
        const char* password;
        const char* shown;
    } cases[] = {
        {true, "", "", "abc123", "ID_TEXT_USEREMPTY"},
        {true, "", "someone.example.com", "abc123", "ID_TEXT_EMAILFORMATERROR"},
        {true, "", "a@b.c", "", "ID_TEXT_PWDEMPTY"},
        {false, "86", "", "abc123", "ID_TEXT_USEREMPTY"},
        {false, "", "", "abc123", "ID_TEXT_USEREMPTY"},
        {false, "", "13800138000", "abc123", "ID_TEXT_AREACODEEMPTY"},
        {false, "86", "13800138000", "", "ID_TEXT_PWDEMPTY"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.user) + " / " + c.password);
        EXPECT_FALSE(run([&](CQORLoginImpl* dlg) {
            if (c.mail) click(dlg, CQORLoginImpl::IDC_BTN_EMAILLOGIN);
            type(dlg, c.mail ? CQORLoginImpl::IDC_EDIT_EMAIL : CQORLoginImpl::IDC_EDIT_PHONE,
                 QLatin1String(c.user));
            // type clears the field before it sends keys, so an empty zone takes away the 86 the
            // dialog starts with. In the mail rows this field is hidden, and clearing it has no
            // effect on the result.
            type(dlg, CQORLoginImpl::IDC_EDIT_ZONECODE, QLatin1String(c.zone));
            type(dlg, CQORLoginImpl::IDC_EDIT_PASSWORD, QLatin1String(c.password));
            click(dlg, CQORLoginImpl::IDC_BTN_LOGIN);
            EXPECT_TRUE(dlg->isVisible());
            EXPECT_EQ(status(dlg), text(c.shown));
            dlg->reject();
        }));
    }
    // Counted over all the rows together, since they share one web double.
    EXPECT_EQ(requestCount(), 0);
    EXPECT_EQ(g_userinfo.bLogin, 0);
}

// The login button does not apply the length rule that runs when the password field loses the
// focus. There abc12 gives ID_TEXT_PWDLENERROR; here it goes out in a request, and the text shown
// is the one for a password the service refuses.
TEST_F(LoginDialogTest, AFiveCharacterPasswordIsSent)
{
    EXPECT_FALSE(run([&](CQORLoginImpl* dlg) {
        type(dlg, CQORLoginImpl::IDC_EDIT_PHONE, QStringLiteral("13800138000"));
        type(dlg, CQORLoginImpl::IDC_EDIT_PASSWORD, QStringLiteral("abc12"));
        click(dlg, CQORLoginImpl::IDC_BTN_LOGIN);
        EXPECT_EQ(status(dlg), text("ID_TEXT_PWDERROR"));
        dlg->reject();
    }));
    EXPECT_EQ(requestCount(), 1);
    EXPECT_NE(lastBody().find(R"("userPassword":"abc12")"), std::string::npos) << lastBody();
}

// Each failure shows its text and leaves the dialog, its fields, the user and the file alone.
TEST_F(LoginDialogTest, FailedLoginsShowTheirTextAndChangeNothing)
{
    // Neither name is one that the rows below type, so a failed login that stored its name, or
    // cleared the other one, would change the file.
    setConfig("phoneUser", QStringLiteral("13900000000"));
    setConfig("mailUser", QStringLiteral("kept@example.com"));
    QFile file(configIni());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    // The same QFile is opened again at the end, and open fails on a file that is still open.
    file.close();
    const struct {
        const char* name;
        const char* fault; // null: a correct request the service refuses, or no server
        const char* body;
        const char* phone;
        const char* password;
        bool noServer;
        const char* shown;
    } cases[] = {
        {"unknown user", nullptr, nullptr, "13900000001", "abc123", false, "ID_TEXT_USERORPWDERROR"},
        {"no server", nullptr, nullptr, "13800138000", "demo123", true, "ID_TEXT_REQUEST_NO_RESPONSES"},
        {"wrong password", nullptr, nullptr, "13800138000", "wrong1", false, "ID_TEXT_PWDERROR"},
        {"cut short", "badjson", nullptr, "13800138000", "demo123", false, "ID_TEXT_REQUEST_CONNECT_FAIL"},
        {"another code", "json", R"({"status":false,"info":"7777"})", "13800138000", "demo123", false,
         "ID_TEXT_UNKNOWNERROR"},
    };
    // The "no server" row points g_sServer elsewhere, so the address of the web double is kept for
    // the rows that follow.
    const QString server = g_sServer;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set anew for each row: the second row gets an address where no service is expected to
        // answer, and the third is back at the web double.
        g_sServer = c.noServer ? QStringLiteral("http://127.0.0.1:1") : server;
        if (c.fault) {
            Json::Value more(Json::objectValue);
            // Only the "another code" row has a body. Its info value 7777 leads to the general
            // ID_TEXT_UNKNOWNERROR, while a refused password has a text of its own.
            if (c.body) more["body"] = c.body;
            ASSERT_GT(sim->addFault(QLatin1String(kUserPathLogin), QLatin1String(c.fault), more), 0);
        }
        EXPECT_FALSE(run([&](CQORLoginImpl* dlg) {
            type(dlg, CQORLoginImpl::IDC_EDIT_PHONE, QLatin1String(c.phone));
            type(dlg, CQORLoginImpl::IDC_EDIT_PASSWORD, QLatin1String(c.password));
            click(dlg, CQORLoginImpl::IDC_BTN_LOGIN);
            EXPECT_TRUE(dlg->isVisible());
            EXPECT_EQ(status(dlg), text(c.shown));
            // The typed values must survive the failure, so that the user can correct one field
            // and try again without filling in the rest.
            EXPECT_EQ(edit(dlg, CQORLoginImpl::IDC_EDIT_PHONE)->text(), QLatin1String(c.phone));
            EXPECT_EQ(edit(dlg, CQORLoginImpl::IDC_EDIT_PASSWORD)->text(), QLatin1String(c.password));
            EXPECT_EQ(edit(dlg, CQORLoginImpl::IDC_EDIT_ZONECODE)->text(), QStringLiteral("86"));
            dlg->reject();
        }));
        // Takes away a fault that was not used up, which would otherwise answer the next row's
        // request.
        sim->clearFaults();
        EXPECT_EQ(g_userinfo.nUserId, 0);
        EXPECT_TRUE(g_userinfo.sUserName.isEmpty());
        EXPECT_EQ(g_userinfo.bLogin, 0);
    }
    // Comparing the bytes covers the entire file, including keys this test does not know of.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

TEST_F(LoginDialogTest, FocusLossChecksOnlyShowATextEach)
{
    // The values sit on both sides of the limits. A phone number of 10 digits is refused and one
    // of 11 is accepted. A password of 5 characters is too short, 6 are enough, and the 16 of
    // abcdefghij123456 are too many. For an address, a@b is already enough.
    const struct {
        UINT field;
        bool mail;
        const char* value;
        const char* shown;
        bool inPasswordLabel;
    } cases[] = {
        {CQORLoginImpl::IDC_EDIT_ZONECODE, false, "", "ID_TEXT_AREACODEEMPTY", false},
        {CQORLoginImpl::IDC_EDIT_ZONECODE, false, "852", "ID_TEXT_CODECANUSE", false},
        {CQORLoginImpl::IDC_EDIT_PHONE, false, "1380013800", "ID_TEXT_USERFMT_ERROR", false},
        {CQORLoginImpl::IDC_EDIT_PHONE, false, "13800138000", "ID_TEXT_USERCANUSE", false},
        {CQORLoginImpl::IDC_EDIT_EMAIL, true, "someone.example.com", "ID_TEXT_EMAILFORMATERROR", false},
        {CQORLoginImpl::IDC_EDIT_EMAIL, true, "a@b", "ID_TEXT_USERCANUSE", false},
        {CQORLoginImpl::IDC_EDIT_PASSWORD, false, "abc12", "ID_TEXT_PWDLENERROR", true},
        {CQORLoginImpl::IDC_EDIT_PASSWORD, false, "abc123", "ID_TEXT_PWDCANUSE", true},
        {CQORLoginImpl::IDC_EDIT_PASSWORD, false, "abcdefghij123456", "ID_TEXT_PWDLENERROR", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // m_ZoneCode is a global that outlives the dialog. Without this, a code left by an earlier
        // row could pass for the one this row should set.
        m_ZoneCode.clear();
        EXPECT_FALSE(run([&](CQORLoginImpl* dlg) {
            if (c.mail) click(dlg, CQORLoginImpl::IDC_BTN_EMAILLOGIN);
            type(dlg, c.field, QLatin1String(c.value));
            // leave sends the FocusOut event straight to the field, so the check runs without a
            // real change of focus between windows or controls.
            leave(dlg, c.field);
            // The password check writes to the label of the password field; the other checks share
            // the status line.
            EXPECT_EQ(c.inPasswordLabel ? passwordLabel(dlg) : status(dlg), text(c.shown));
            EXPECT_EQ(edit(dlg, c.field)->text(), QLatin1String(c.value));
            dlg->reject();
        }));
        // The country code check also takes the code for the next phone request.
        if (c.field == CQORLoginImpl::IDC_EDIT_ZONECODE) EXPECT_EQ(m_ZoneCode, QLatin1String(c.value));
    }
    EXPECT_EQ(requestCount(), 0);
}

TEST_F(LoginDialogTest, TabsSwitchTheModeAndTheCheckedTabChangesNothing)
{
    EXPECT_FALSE(run([&](CQORLoginImpl* dlg) {
        auto* phoneTab = static_cast<CColorButton*>(dlg->Control(CQORLoginImpl::IDC_BTN_PHONELOGIN));
        auto* mailTab = static_cast<CColorButton*>(dlg->Control(CQORLoginImpl::IDC_BTN_EMAILLOGIN));
        type(dlg, CQORLoginImpl::IDC_EDIT_PHONE, QStringLiteral("13800138000"));
        // Phone mode is already on. The number typed before must still be there afterwards, which
        // shows that this click does not set up the mode afresh.
        click(dlg, CQORLoginImpl::IDC_BTN_PHONELOGIN);
        EXPECT_EQ(dlg->GetLoginMode(), CQORLoginImpl::kLoginModePhone);
        EXPECT_TRUE(phoneTab->GetChecked());
        EXPECT_FALSE(mailTab->GetChecked());
        EXPECT_EQ(edit(dlg, CQORLoginImpl::IDC_EDIT_PHONE)->text(), QStringLiteral("13800138000"));
        EXPECT_TRUE(edit(dlg, CQORLoginImpl::IDC_EDIT_EMAIL)->isHidden());

        click(dlg, CQORLoginImpl::IDC_BTN_EMAILLOGIN);
        EXPECT_EQ(dlg->GetLoginMode(), CQORLoginImpl::kLoginModeMail);
        EXPECT_TRUE(mailTab->GetChecked());
        EXPECT_EQ(mailTab->GetState(), kButtonPressed);
        EXPECT_FALSE(phoneTab->GetChecked());
        EXPECT_EQ(phoneTab->GetState(), kButtonNormal);
        for (UINT id : {CQORLoginImpl::IDC_EDIT_PHONE, CQORLoginImpl::IDC_EDIT_ZONECODE,
                        CQORLoginImpl::IDC_STATIC_ADDSYMBOL})
            EXPECT_TRUE(dlg->Control(id)->isHidden()) << id;
        EXPECT_FALSE(edit(dlg, CQORLoginImpl::IDC_EDIT_EMAIL)->isHidden());
        // In mail mode one field takes the place of the country code and the number. It runs from
        // 41 to 41 + 260 = 301, the same right edge as the phone field, 158 + 143.
        EXPECT_EQ(dlg->Control(CQORLoginImpl::IDC_EDIT_EMAIL)->geometry(), QRect(41, 240, 260, 40));

        // A status text goes when the mode is chosen again.
        leave(dlg, CQORLoginImpl::IDC_EDIT_EMAIL);
        click(dlg, CQORLoginImpl::IDC_BTN_PHONELOGIN);
        EXPECT_EQ(status(dlg), text("ID_TEXT_USERNAME"));
        EXPECT_FALSE(dlg->Control(CQORLoginImpl::IDC_EDIT_PHONE)->isHidden());
        EXPECT_TRUE(edit(dlg, CQORLoginImpl::IDC_EDIT_EMAIL)->isHidden());
        dlg->reject();
    }));
    EXPECT_EQ(requestCount(), 0);
}

TEST_F(LoginDialogTest, ControlsKeepTheirPlacesWhenTheDialogMoves)
{
    EXPECT_FALSE(run([&](CQORLoginImpl* dlg) {
        // geometry() is relative to the parent, so moving the window must leave the rectangles
        // below unchanged.
        dlg->move(dlg->pos() + QPoint(37, 23));
        QCoreApplication::processEvents();
        // x0 = the border (1), T = the caption (120).
        EXPECT_EQ(dlg->Control(CQORLoginImpl::IDC_EDIT_ZONECODE)->geometry(), QRect(91, 240, 68, 40));
        // The country code field ends at 91 + 68 = 159 and this one starts at 158, so the two
        // overlap by one pixel.
        EXPECT_EQ(dlg->Control(CQORLoginImpl::IDC_EDIT_PHONE)->geometry(), QRect(158, 240, 143, 40));
        // Measured from the border and the caption, this is x0 + 40 and T + 205; the login button
        // below shares the left edge and lies at T + 280.
        EXPECT_EQ(dlg->Control(CQORLoginImpl::IDC_EDIT_PASSWORD)->geometry(), QRect(41, 325, 260, 40));
        EXPECT_EQ(dlg->Control(CQORLoginImpl::IDC_BTN_LOGIN)->geometry(), QRect(41, 400, 375, 45));
        EXPECT_EQ(dlg->Control(CQORLoginImpl::IDC_IMG_LOGO)->geometry(), QRect(171, 3, 118, 118));
        dlg->reject();
    }));
}

TEST_F(LoginDialogTest, EachRunStartsFromTheSettingsAgain)
{
    setConfig("phoneUser", QStringLiteral("13800138000"));
    // Changes the number, the password and the mode, and then cancels; none of the three may show
    // up in the second run.
    EXPECT_FALSE(run([&](CQORLoginImpl* dlg) {
        type(dlg, CQORLoginImpl::IDC_EDIT_PHONE, QStringLiteral("139"));
        type(dlg, CQORLoginImpl::IDC_EDIT_PASSWORD, QStringLiteral("secret1"));
        click(dlg, CQORLoginImpl::IDC_BTN_EMAILLOGIN);
        dlg->reject();
    }));
    // The dialog object outlives the run, but its edit fields do not. The next ShowLoginDlg makes
    // new ones, which is why they start from the settings.
    EXPECT_EQ(login->GetDialogWnd()->findChildren<QLineEdit*>().size(), 0);
    // Uses the same login object as the first run, so a mode or text kept in its members would
    // show here.
    EXPECT_FALSE(run([&](CQORLoginImpl* dlg) {
        EXPECT_EQ(dlg->GetLoginMode(), CQORLoginImpl::kLoginModePhone);
        EXPECT_EQ(edit(dlg, CQORLoginImpl::IDC_EDIT_PHONE)->text(), QStringLiteral("13800138000"));
        EXPECT_TRUE(edit(dlg, CQORLoginImpl::IDC_EDIT_PASSWORD)->text().isEmpty());
        EXPECT_TRUE(edit(dlg, CQORLoginImpl::IDC_EDIT_EMAIL)->isHidden());
        // The close button of the caption cancels too.
        QTest::mouseClick(dlg->GetCloseButton(), Qt::LeftButton);
        QCoreApplication::processEvents();
    }));
    EXPECT_EQ(requestCount(), 0);
}

// The registration and the recovery, as their dialogs report them: an account made or reset
// ends the login dialog with OK, without a login and without telling the main frame.
class AccountDialogsAnswer : public CQORLoginImpl
{
public:
    // What both replaced dialogs return. The test starts with a cancel and switches to IDOK for
    // the later runs.
    int answer = IDCANCEL;
    int registerRuns = 0;
    int recoveryRuns = 0;

protected:
    // Replaces the real registration dialog, so no second modal dialog opens and no request is
    // sent.
    int RunRegisterDialog() override { return finish(&registerRuns); }
    int RunPasswordDialog() override { return finish(&recoveryRuns); }

private:
    // Stands for one run of either dialog. On IDOK it leaves the new account in g_userinfo before
    // it returns, as the login dialog fills its fields with that name and password. The last
    // value, bLogin, stays 0: the account exists, but nobody is logged in.
    int finish(int* runs)
    {
        ++*runs;
        if (answer == IDOK) g_userinfo = {0, QStringLiteral("new@example.com"), QStringLiteral("fresh1"), 0};
        return answer;
    }
};

TEST_F(LoginDialogTest, RegistrationAndRecoveryEndTheDialogOnlyWhenTheySucceed)
{
    for (UINT button : {CQORLoginImpl::IDC_BTN_REGISTER, CQORLoginImpl::IDC_BTN_FORGETPWD}) {
        SCOPED_TRACE(button);
        // A new object for each button, so that the run counters start from zero.
        AccountDialogsAnswer dialog;
        // Cancelled: the login dialog stays, its fields as they were.
        qor::testing::whenModalOpens<CQORLoginImpl>([&](CQORLoginImpl* dlg) {
            type(dlg, CQORLoginImpl::IDC_EDIT_PHONE, QStringLiteral("13800138000"));
            click(dlg, button);
            EXPECT_TRUE(dlg->isVisible());
            EXPECT_EQ(edit(dlg, CQORLoginImpl::IDC_EDIT_PHONE)->text(), QStringLiteral("13800138000"));
            dlg->reject();
        });
        EXPECT_FALSE(dialog.ShowLoginDlg(nullptr, &events));
        // Done: the field of the mode and the password field get the new account.
        dialog.answer = IDOK;
        qor::testing::whenModalOpens<CQORLoginImpl>([&](CQORLoginImpl* dlg) {
            // In mail mode the new account's name goes to the e-mail field, and the phone field
            // has to stay empty.
            click(dlg, CQORLoginImpl::IDC_BTN_EMAILLOGIN);
            // Called directly, because a click on the button would end the dialog before its
            // fields could be read. The call returns true but leaves the dialog open, so reject
            // ends it and ShowLoginDlg returns false.
            EXPECT_TRUE(button == CQORLoginImpl::IDC_BTN_REGISTER ? dlg->RunRegistration()
                                                                  : dlg->RunPasswordRecovery());
            EXPECT_EQ(edit(dlg, CQORLoginImpl::IDC_EDIT_EMAIL)->text(), QStringLiteral("new@example.com"));
            EXPECT_EQ(edit(dlg, CQORLoginImpl::IDC_EDIT_PASSWORD)->text(), QStringLiteral("fresh1"));
            EXPECT_TRUE(edit(dlg, CQORLoginImpl::IDC_EDIT_PHONE)->text().isEmpty());
            dlg->reject();
        });
        EXPECT_FALSE(dialog.ShowLoginDlg(nullptr, &events));
        // ... and the button ends the dialog with OK.
        qor::testing::whenModalOpens<CQORLoginImpl>([&](CQORLoginImpl* dlg) { click(dlg, button); });
        EXPECT_TRUE(dialog.ShowLoginDlg(nullptr, &events));
        // Three runs per button: the cancelled one, the direct call and the final click. With the
        // sum at 3 and the button's own counter at 3, the other dialog was not run at all.
        EXPECT_EQ(dialog.registerRuns + dialog.recoveryRuns, 3);
        EXPECT_EQ(button == CQORLoginImpl::IDC_BTN_REGISTER ? dialog.registerRuns : dialog.recoveryRuns, 3);
        EXPECT_EQ(g_userinfo.bLogin, 0);
        // The account left by this button must not be there when the next one is tested.
        g_userinfo = USERINFO();
    }
    EXPECT_EQ(requestCount(), 0);
}

} // namespace
} // namespace logindialogtest
