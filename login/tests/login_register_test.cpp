// The registration dialog and its two pages driven as a user drives them, against the web
// double's user service, with the send-code countdown on the steppable clock; and the country
// texts of the language file.
#include "common/testing/manual_clock.h"
#include "login/register/country_codes.h"
#include "login/register/mail_register.h"
#include "login/register/phone_register.h"
#include "login/register/user_register_dlg.h"
#include "login/tests/account_dialog_support.h"
#include "platform/message.h"

#include <QRegularExpression>

#include <tuple>

namespace registertest
{
namespace
{

using namespace accounttest;
using Dlg = CQORUserRegister;
using Phone = CQORPhoneRegister;
using Mail = CQORMailRegister;

// Fixture for the registration tests. It runs the dialog around a driver and gives access to its
// two pages, which are filled through helpers that type but do not leave the fields. A test that
// wants a field's verdict must therefore leave it or submit the page.
class RegisterTest : public logindialogtest::LoginDialogTest
{
protected:
    // Runs the dialog; act sees it once it is up and must end it (or let a page end it).
    int runRegister(std::function<void(Dlg*)> act)
    {
        qor::testing::whenModalOpens<Dlg>(std::move(act));
        Dlg dialog;
        return dialog.DoModal();
    }
    // An unchecked cast: it relies on the dialog holding its phone page under this constant, and
    // the same goes for the mail page below.
    static Phone* phonePage(Dlg* dlg) { return static_cast<Phone*>(dlg->Page(Dlg::kPagePhone)); }
    static Mail* mailPage(Dlg* dlg) { return static_cast<Mail*>(dlg->Page(Dlg::kPageMail)); }
    static void chooseCountry(Phone* page, const QString& text)
    {
        auto* combo = qobject_cast<QComboBox*>(item(page, Phone::IDC_COMBO_COUNTRY));
        const int index = combo->findText(text);
        // findText gives -1 for an unknown text, and setting that index would silently clear the
        // choice. The ASSERT leaves this helper alone; the calling test goes on with the failure
        // recorded.
        ASSERT_GE(index, 0) << text.toStdString();
        combo->setCurrentIndex(index);
    }
    // A page filled in as a user fills it: each field typed and left in turn.
    static void fillPhone(Phone* page, const QString& phone, const QString& password, const QString& code)
    {
        typeInto(page, Phone::IDC_EDIT_PHONE, phone);
        typeInto(page, Phone::IDC_EDIT_PASSWORD, password);
        // After the password, not before it: editing the password empties the repeat field. The
        // mail page needs the same order.
        typeInto(page, Phone::IDC_EDIT_REPEAT, password);
        typeInto(page, Phone::IDC_EDIT_CODE, code);
    }
    static void fillMail(Mail* page, const QString& address, const QString& password)
    {
        typeInto(page, Mail::IDC_EDIT_EMAIL, address);
        typeInto(page, Mail::IDC_EDIT_PASSWORD, password);
        typeInto(page, Mail::IDC_EDIT_REPEAT, password);
    }
    // The code the double sends, asked for the number as the service sees it.
    void sendCodeTo(const QString& phoneUserName)
    {
        // Asked through the service function and not through the page's button, so no countdown
        // starts on the page. The request does land in the double's log, which tests counting
        // requests must allow for.
        ASSERT_EQ(GetSmsCode(UserServiceUrl(kUserPathSmsCode), phoneUserName), 1);
        ASSERT_TRUE(sim->requests().size() > 0);
    }
};

TEST(CountryTexts, EveryCountryHasANameAndADialCodeInBothLanguages)
{
    qor::testing::ProgramFolder folder;
    // A name without an opening bracket, then a plus and digits in brackets up to the end, as in
    // China(+86). The dial code is cut out of this text, so an entry of another shape would give
    // none.
    const QRegularExpression shape(QStringLiteral("^[^(]+\\(\\+[0-9]+\\)$"));
    for (int language : {qor::kLanguageChinese, qor::kLanguageEnglish}) {
        folder.useLanguage(language);
        QStringList texts;
        for (const char* key : kCountryKeys) {
            const QString text = language_loadstringa(key);
            EXPECT_TRUE(shape.match(text).hasMatch()) << key << " " << language << ": " << text.toStdString();
            texts.append(text);
        }
        // The full count is checked first, so that a smaller number after removing duplicates can
        // mean nothing but equal texts. Countries are chosen by text, and two alike could not be
        // told apart.
        EXPECT_EQ(texts.size(), kCountryCount);
        texts.removeDuplicates();
        EXPECT_EQ(texts.size(), kCountryCount) << "two countries share a text in language " << language;
    }
}

TEST(CountryTexts, DialCodeAndZoneCode)
{
    // The dial code is the bracket's content with its plus, and the zone code is the same without
    // it: Anguilla(+1264) gives +1264 and then 1264. A text without brackets gives an empty dial
    // code, which becomes the default zone 86.
    const struct {
        const char* country;
        const char* dial;
        const char* zone;
    } cases[] = {
        {"China(+86)", "+86", "86"},
        {"United Kingdom(+44)", "+44", "44"},
        {"Anguilla(+1264)", "+1264", "1264"},
        {"", "", "86"},
        {"Nowhere", "", "86"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.country);
        EXPECT_EQ(DialCodeOfCountry(QLatin1String(c.country)), QLatin1String(c.dial));
        // Fed from the table and not from the result above, so an error in one function does not
        // show up as a failure of the other.
        EXPECT_EQ(ZoneCodeOfDialCode(QLatin1String(c.dial)), QLatin1String(c.zone));
    }
    // Without a leading plus there is nothing to strip, and the digits come back as they are.
    EXPECT_EQ(ZoneCodeOfDialCode(QStringLiteral("852")), QStringLiteral("852"));
}

TEST_F(RegisterTest, OpensOnThePhonePageAndEnterRegistersThere)
{
    EXPECT_EQ(runRegister([&](Dlg* dlg) {
                  EXPECT_EQ(dlg->size(), QSize(Dlg::kDialogWidth, Dlg::kDialogHeight));
                  EXPECT_EQ(dlg->GetCaptionHeight(), Dlg::kCaptionHeight);
                  EXPECT_EQ(dlg->GetCurrentPage(), Dlg::kPagePhone);
                  EXPECT_TRUE(phonePage(dlg)->isVisible());
                  EXPECT_FALSE(mailPage(dlg)->isVisible());
                  EXPECT_EQ(phonePage(dlg)->geometry(), QRect(1, 67, 458, 482));
                  auto* phoneTab = static_cast<CColorButton*>(item(dlg, Dlg::IDC_BTN_PHONEREG));
                  EXPECT_TRUE(phoneTab->GetChecked());
                  EXPECT_EQ(phoneTab->GetState(), kButtonPressed);
                  auto* combo = qobject_cast<QComboBox*>(item(phonePage(dlg), Phone::IDC_COMBO_COUNTRY));
                  EXPECT_EQ(combo->count(), kCountryCount);
                  // No country is chosen at the start, yet the check at the end of this test
                  // carries 86: the default fills the gap.
                  EXPECT_EQ(combo->currentIndex(), -1);
                  EXPECT_TRUE(field(phonePage(dlg), Phone::IDC_EDIT_DIALCODE)->isReadOnly());
                  // Both pages filled; Enter goes to the page in front only.
                  clickOn(dlg, Dlg::IDC_BTN_EMAILREG);
                  // Typed but not left, so the mail page has asked the service nothing so far.
                  fillMail(mailPage(dlg), QStringLiteral("new@example.com"), QStringLiteral("abc123"));
                  clickOn(dlg, Dlg::IDC_BTN_PHONEREG);
                  fillPhone(phonePage(dlg), QStringLiteral("13911112222"), QStringLiteral("abc123"),
                            QString());
                  pressEnter(phonePage(dlg), Phone::IDC_EDIT_CODE);
                  EXPECT_TRUE(dlg->isVisible());
                  // The number is free and the passwords agree, so the empty code is what stops
                  // the registration.
                  EXPECT_EQ(label(phonePage(dlg), Phone::IDC_STATIC_MESSAGE), tr("ID_TEXT_VERIFYCODEERROR"));
                  dlg->reject();
              }),
              IDCANCEL);
    // A single check, and for the phone number. Had Enter reached the hidden mail page as well, a
    // second one would stand here.
    EXPECT_EQ(paths(*sim), std::vector<std::string>{"/qor/user/check"});
    EXPECT_EQ(lastBodyTo(*sim, kUserPathCheck)["userPhone"].asString(), "8613911112222");
}

TEST_F(RegisterTest, SwitchingTabsKeepsBothPagesFieldsAndChecks)
{
    runRegister([&](Dlg* dlg) {
        Phone* phone = phonePage(dlg);
        Mail* mail = mailPage(dlg);
        typeInto(phone, Phone::IDC_EDIT_PASSWORD, QStringLiteral("abc123"));
        leaveField(phone, Phone::IDC_EDIT_PASSWORD);
        // The verdict is kept apart from the field's text, which is why the test follows both
        // through the change of tabs.
        EXPECT_TRUE(phone->PasswordAccepted());
        clickOn(dlg, Dlg::IDC_BTN_EMAILREG);
        EXPECT_EQ(dlg->GetCurrentPage(), Dlg::kPageMail);
        EXPECT_FALSE(phone->isVisible());
        EXPECT_TRUE(mail->isVisible());
        EXPECT_EQ(mail->geometry(), QRect(1, 67, 458, 482));
        auto* mailTab = static_cast<CColorButton*>(item(dlg, Dlg::IDC_BTN_EMAILREG));
        auto* phoneTab = static_cast<CColorButton*>(item(dlg, Dlg::IDC_BTN_PHONEREG));
        EXPECT_TRUE(mailTab->GetChecked());
        EXPECT_FALSE(phoneTab->GetChecked());
        EXPECT_EQ(phoneTab->GetState(), kButtonNormal);
        fillMail(mail, QStringLiteral("new@example.com"), QStringLiteral("xyz789"));
        // fillMail only types, so the fields are left one by one to get their verdicts. The
        // address is unknown to the double and therefore accepted.
        leaveField(mail, Mail::IDC_EDIT_EMAIL);
        leaveField(mail, Mail::IDC_EDIT_PASSWORD);
        leaveField(mail, Mail::IDC_EDIT_REPEAT);
        EXPECT_TRUE(mail->MailAccepted());
        EXPECT_TRUE(mail->RepeatMatches());
        clickOn(dlg, Dlg::IDC_BTN_PHONEREG);
        EXPECT_EQ(dlg->GetCurrentPage(), Dlg::kPagePhone);
        EXPECT_TRUE(phone->isVisible());
        EXPECT_FALSE(mail->isVisible());
        EXPECT_EQ(field(phone, Phone::IDC_EDIT_PASSWORD)->text(), QStringLiteral("abc123"));
        // Hiding and showing the page must not count as an edit, since an edit of the password
        // would withdraw this verdict.
        EXPECT_TRUE(phone->PasswordAccepted());
        clickOn(dlg, Dlg::IDC_BTN_EMAILREG);
        EXPECT_EQ(field(mail, Mail::IDC_EDIT_EMAIL)->text(), QStringLiteral("new@example.com"));
        EXPECT_TRUE(mail->MailAccepted());
        EXPECT_TRUE(mail->PasswordAccepted());
        EXPECT_TRUE(mail->RepeatMatches());
        dlg->reject();
    });
}

TEST_F(RegisterTest, TabWalksThePagesOwnFields)
{
    runRegister([&](Dlg* dlg) {
        Phone* phone = phonePage(dlg);
        // Keyboard focus needs an active window; without one focusWidget() could be null and the
        // key would have no target.
        QTest::qWaitForWindowActive(dlg);
        field(phone, Phone::IDC_EDIT_PHONE)->setFocus();
        // The walk goes through the six fields and back to the phone number where it began. The
        // page's buttons and the dialog's tabs are no stops on it.
        const UINT order[] = {Phone::IDC_EDIT_PASSWORD, Phone::IDC_EDIT_REPEAT,   Phone::IDC_EDIT_CODE,
                              Phone::IDC_COMBO_COUNTRY, Phone::IDC_EDIT_DIALCODE, Phone::IDC_EDIT_PHONE};
        for (UINT next : order) {
            // The key goes to whichever widget has the focus, so a wrong stop shows here and at
            // the stops that follow.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), item(phone, next)) << next;
        }
        dlg->reject();
    });
}

TEST_F(RegisterTest, MendedTheDialCodeFieldShowsTheDefault86AndTheCountryChosenGivesItsCode)
{
    runRegister([&](Dlg* dlg) {
        Phone* page = phonePage(dlg);
        // No country: 86, which the empty field shows (mended: it showed nothing).
        page->UpdateZoneCode();
        // The field's text is empty, so the 86 is the default and not something read from the
        // field. UpdateZoneCode writes it to the variable that the requests take their country
        // code from.
        EXPECT_EQ(m_ZoneCode, QStringLiteral("86"));
        QLineEdit* dialCode = field(page, Phone::IDC_EDIT_DIALCODE);
        EXPECT_TRUE(dialCode->text().isEmpty());
        EXPECT_EQ(dialCode->placeholderText(), QStringLiteral("+86"));
        // Having a placeholder does not prove that it can be seen. The field is drawn once with it
        // and once without, and the two pictures must differ. The text is put back afterwards.
        const QImage empty = dialCode->grab().toImage();
        dialCode->setPlaceholderText(QString());
        EXPECT_NE(dialCode->grab().toImage(), empty) << "the default code is drawn in the field";
        dialCode->setPlaceholderText(QStringLiteral("+86"));
        for (const auto& [country, dial, zone] :
             {std::tuple{"China(+86)", "+86", "86"}, std::tuple{"United Kingdom(+44)", "+44", "44"}}) {
            chooseCountry(page, QLatin1String(country));
            EXPECT_EQ(field(page, Phone::IDC_EDIT_DIALCODE)->text(), QLatin1String(dial));
            // Choosing a country fills the dial-code field at once, while the zone code is checked
            // after this explicit call: +44 in the field becomes 44.
            page->UpdateZoneCode();
            EXPECT_EQ(m_ZoneCode, QLatin1String(zone));
        }
        // The dial-code field takes no typing.
        QTest::keyClicks(field(page, Phone::IDC_EDIT_DIALCODE), QStringLiteral("99"));
        EXPECT_EQ(field(page, Phone::IDC_EDIT_DIALCODE)->text(), QStringLiteral("+44"));
        dlg->reject();
    });
}

TEST_F(RegisterTest, PhoneChecksShowTheirTexts)
{
    ASSERT_TRUE(sim->addUser(QStringLiteral("8613911112222"), QStringLiteral("abc123")));
    // The empty and the ten-digit number are refused on the page without a request. The three rows
    // with a canned reply use the free number 13911112223, so a failed check must not pass for a
    // free number: accepted is false in all of them.
    const struct {
        const char* phone;
        const char* answer; // the check's reply in place of the double's own; null: its own
        const char* shown;
        bool accepted;
        bool asked;
    } cases[] = {
        {"", nullptr, "ID_TEXT_PHONENUMNOEMPTY", false, false},
        {"1391111222", nullptr, "ID_TEXT_PHONENUMERROR", false, false},
        {"13911112223", nullptr, "ID_TEXT_PHONENUMCANUSE", true, true},
        {"13911112222", nullptr, "ID_TEXT_PHONEEXIST", false, true},
        {"13911112223", R"({"status":false,"info":"-1"})", "ID_TEXT_REQUEST_CONNECT_FAIL", false, true},
        {"13911112223", R"({"status":false,"info":"1"})", "ID_TEXT_REQUEST_NO_RESPONSES", false, true},
        {"13911112223", R"({"status":false,"info":"5"})", "ID_TEXT_UNKNOWNERROR", false, true},
    };
    runRegister([&](Dlg* dlg) {
        Phone* page = phonePage(dlg);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.phone) + " " + (c.answer ? c.answer : ""));
            // The rows share one dialog and one growing log, so the difference is compared and not
            // the total.
            const size_t before = sim->requests().size();
            if (c.answer) answerNext(*sim, kUserPathCheck, c.answer);
            typeInto(page, Phone::IDC_EDIT_PHONE, QLatin1String(c.phone));
            leaveField(page, Phone::IDC_EDIT_PHONE);
            EXPECT_EQ(label(page, Phone::IDC_STATIC_PHONE), tr(c.shown));
            EXPECT_EQ(page->PhoneAccepted(), c.accepted);
            EXPECT_EQ(sim->requests().size(), before + (c.asked ? 1 : 0));
        }
        // The password checks; the repeat check waits for an accepted password.
        typeInto(page, Phone::IDC_EDIT_PASSWORD, QString());
        leaveField(page, Phone::IDC_EDIT_PASSWORD);
        // An empty password has its own text on this page, unlike the password dialog of the
        // recovery, which calls it a length error.
        EXPECT_EQ(label(page, Phone::IDC_STATIC_PASSWORD), tr("ID_TEXT_PWDERROR"));
        typeInto(page, Phone::IDC_EDIT_REPEAT, QStringLiteral("abc"));
        leaveField(page, Phone::IDC_EDIT_REPEAT);
        // The label still holds its prompt: with the password refused, leaving the repeat field
        // gives no verdict, not even for a wrong repeat.
        EXPECT_EQ(label(page, Phone::IDC_STATIC_REPEAT), tr("ID_TEXT_INPUTPWD2"));
        typeInto(page, Phone::IDC_EDIT_PASSWORD, QStringLiteral("abc 123"));
        leaveField(page, Phone::IDC_EDIT_PASSWORD);
        EXPECT_EQ(label(page, Phone::IDC_STATIC_PASSWORD), tr("ID_TEXT_PWDFMTERROR"));
        typeInto(page, Phone::IDC_EDIT_PASSWORD, QStringLiteral("abc123"));
        leaveField(page, Phone::IDC_EDIT_PASSWORD);
        typeInto(page, Phone::IDC_EDIT_REPEAT, QStringLiteral("abc124"));
        leaveField(page, Phone::IDC_EDIT_REPEAT);
        EXPECT_EQ(label(page, Phone::IDC_STATIC_REPEAT), tr("ID_TEXT_PWD2ERROR"));
        typeInto(page, Phone::IDC_EDIT_REPEAT, QStringLiteral("abc123"));
        leaveField(page, Phone::IDC_EDIT_REPEAT);
        EXPECT_EQ(label(page, Phone::IDC_STATIC_REPEAT), tr("ID_TEXT_PWD2OK"));
        EXPECT_TRUE(page->RepeatMatches());
        // Editing the password takes back both password checks.
        QTest::keyClick(field(page, Phone::IDC_EDIT_PASSWORD), Qt::Key_4);
        // The edit alone withdraws the verdicts, without leaving the field. The repeat is emptied
        // and its label returns to the prompt, so the user has to type it again.
        EXPECT_FALSE(page->PasswordAccepted());
        EXPECT_FALSE(page->RepeatMatches());
        EXPECT_TRUE(field(page, Phone::IDC_EDIT_REPEAT)->text().isEmpty());
        EXPECT_EQ(label(page, Phone::IDC_STATIC_REPEAT), tr("ID_TEXT_INPUTPWD2"));
        dlg->reject();
    });
}

// The login dialog that remembers what its fields held when its run ended.
class FieldsAtTheEnd : public CQORLoginImpl
{
public:
    void OnDestroy() override
    {
        // With no phone field there are no texts to copy, and the three strings stay empty.
        if (Control(IDC_EDIT_PHONE)) {
            phone = qobject_cast<QLineEdit*>(Control(IDC_EDIT_PHONE))->text();
            mail = qobject_cast<QLineEdit*>(Control(IDC_EDIT_EMAIL))->text();
            password = qobject_cast<QLineEdit*>(Control(IDC_EDIT_PASSWORD))->text();
        }
        // Comes after the copying, as the fields have to exist while they are read.
        CQORLoginImpl::OnDestroy();
    }
    QString phone;
    QString mail;
    QString password;
};

TEST_F(RegisterTest, APhoneRegistrationWithAnotherCountryFromTheLoginDialog)
{
    // An earlier user with values of its own, so it shows that the registration replaces all four
    // fields.
    g_userinfo = {9, QStringLiteral("old"), QStringLiteral("old123"), 1};
    FieldsAtTheEnd login;
    qor::testing::whenModalOpens<CQORLoginImpl>([&](CQORLoginImpl* loginDlg) {
        qor::testing::whenModalOpens<Dlg>([&](Dlg* dlg) {
            Phone* page = phonePage(dlg);
            chooseCountry(page, QStringLiteral("United Kingdom(+44)"));
            // Counted from here, so the requests of the two tries below can be told from earlier
            // ones.
            const size_t before = sim->requests().size();
            // An empty code: checks but no registration.
            fillPhone(page, QStringLiteral("7700900123"), QStringLiteral("abc123"), QString());
            clickOn(page, Phone::IDC_BTN_REGISTER);
            EXPECT_EQ(label(page, Phone::IDC_STATIC_PHONE), tr("ID_TEXT_PHONENUMERROR"));
            fillPhone(page, QStringLiteral("77009001234"), QStringLiteral("abc123"), QString());
            clickOn(page, Phone::IDC_BTN_REGISTER);
            EXPECT_EQ(label(page, Phone::IDC_STATIC_MESSAGE), tr("ID_TEXT_VERIFYCODEERROR"));
            EXPECT_TRUE(dlg->isVisible());
            const Json::Value afterEmpty = sim->requests();
            // Two clicks but one request: 7700900123 has ten digits and is refused on the page,
            // while 77009001234 has eleven and gets as far as the check. The empty code then stops
            // it before any registration.
            ASSERT_EQ(afterEmpty.size(), before + 1);
            EXPECT_EQ(afterEmpty[Json::ArrayIndex(before)]["path"].asString(), "/qor/user/check");
            // The code of that number, and the success box answered.
            sendCodeTo(QStringLiteral("4477009001234"));
            // The answer to the success box must be waiting before the click, because the box
            // opens modally inside it. The code was asked for 4477009001234, the name under which
            // the page will verify it.
            boxes.expect(IDOK, tr("ID_TEXT_REGSUCCESS"));
            typeInto(page, Phone::IDC_EDIT_CODE, QStringLiteral("123456"));
            clickOn(page, Phone::IDC_BTN_REGISTER);
            EXPECT_FALSE(dlg->isVisible());
            // Reached if the registration failed: the dialog is closed so that the test ends with
            // a failure and does not hang.
            if (dlg->isVisible()) dlg->reject();
        });
        click(loginDlg, CQORLoginImpl::IDC_BTN_REGISTER);
    });
    EXPECT_TRUE(login.ShowLoginDlg(nullptr, &events));
    const Json::Value all = sim->requests();
    std::vector<std::string> tail;
    // The log also holds the check of the first try and the request for the code. The last three
    // entries are those of the successful registration.
    for (Json::ArrayIndex i = all.size() - 3; i < all.size(); ++i)
        tail.push_back(all[i]["path"].asString());
    EXPECT_EQ(tail,
              (std::vector<std::string>{"/qor/user/check", "/qor/system/verifySms", "/qor/user/register"}));
    // The same full name goes out under three keys: userPhone in the check, phoneNumber in the
    // verification and userName in the registration.
    EXPECT_EQ(all[all.size() - 3]["json"]["userPhone"].asString(), "4477009001234");
    EXPECT_EQ(all[all.size() - 2]["json"]["phoneNumber"].asString(), "4477009001234");
    const Json::Value reg = all[all.size() - 1]["json"];
    // The country code is sent separately as well, although the user name already begins with it.
    EXPECT_EQ(reg["countryCode"].asString(), "44");
    EXPECT_EQ(reg["userName"].asString(), "4477009001234");
    EXPECT_EQ(reg["type"].asInt(), 2);
    EXPECT_EQ(reg["userPassword"].asString(), "abc123");
    // The 9 set above is gone: a registration clears the user id, whereas a recovered password
    // leaves it as it was.
    EXPECT_EQ(g_userinfo.nUserId, 0);
    EXPECT_EQ(g_userinfo.sUserName, QStringLiteral("4477009001234"));
    EXPECT_EQ(g_userinfo.sPassword, QStringLiteral("abc123"));
    EXPECT_EQ(g_userinfo.bLogin, 0);
    EXPECT_EQ(boxes.count(), 1u);
    // The login dialog is filled with the name including its country code, not with the number as
    // typed.
    EXPECT_EQ(login.phone, QStringLiteral("4477009001234"));
    EXPECT_EQ(login.password, QStringLiteral("abc123"));
}

TEST_F(RegisterTest, ARegistrationTheServiceRefusesKeepsTheDialog)
{
    const struct {
        const char* answer;
        const char* shown;
    } cases[] = {
        {R"({"status":false,"info":"1003"})", "ID_TEXT_PHONEEXIST"},
        {R"({"status":false,"info":"7"})", "ID_TEXT_UNKNOWNERROR"},
    };
    runRegister([&](Dlg* dlg) {
        Phone* page = phonePage(dlg);
        // Filled once for both cases: a refused registration leaves the fields as they are, so the
        // next Enter sends the same data again.
        fillPhone(page, QStringLiteral("13911113333"), QStringLiteral("abc123"), QStringLiteral("123456"));
        for (const auto& c : cases) {
            SCOPED_TRACE(c.answer);
            // The double registers the number whatever it answers: each case starts afresh.
            ASSERT_TRUE(sim->reset());
            // Needed again after the reset, because the code is verified before the registration
            // is sent and this test is about the refusal of the latter.
            sendCodeTo(QStringLiteral("8613911113333"));
            answerNext(*sim, kUserPathRegister, c.answer);
            pressEnter(page, Phone::IDC_EDIT_CODE);
            EXPECT_TRUE(dlg->isVisible());
            EXPECT_EQ(label(page, Phone::IDC_STATIC_PHONE), tr(c.shown));
            // Shows that the refusal came from the registration itself and that the check and the
            // code before it had passed.
            EXPECT_EQ(paths(*sim).back(), "/qor/user/register");
        }
        dlg->reject();
    });
    // Name and success box belong to an accepted registration; after a refusal neither may appear.
    EXPECT_EQ(g_userinfo.sUserName, QString());
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(RegisterTest, SendCodeCountsDownOnTheButton)
{
    // In place before the dialog opens, so the countdown on the page runs on this clock.
    qor::testing::ManualClock clock;
    runRegister([&](Dlg* dlg) {
        Phone* page = phonePage(dlg);
        auto* button = static_cast<CColorButton*>(item(page, Phone::IDC_BTN_GETCODE));
        // A refused code leaves the button as it was.
        fillPhone(page, QStringLiteral("13911114444"), QStringLiteral("abc123"), QString());
        // Replaces one reply. The second click below gets the double's own answer and succeeds.
        answerNext(*sim, kUserPathSmsCode, R"({"status":false,"info":"1"})");
        clickOn(page, Phone::IDC_BTN_GETCODE);
        EXPECT_EQ(label(page, Phone::IDC_STATIC_MESSAGE), tr("ID_TEXT_SMSSENDFAILED"));
        EXPECT_TRUE(button->isEnabled());
        // A refused request must not lock the button, or the user could not try again at once.
        EXPECT_FALSE(page->Countdown().IsRunning());

        clickOn(page, Phone::IDC_BTN_GETCODE);
        EXPECT_EQ(label(page, Phone::IDC_STATIC_MESSAGE), tr("ID_TEXT_SMSSENDED"));
        EXPECT_EQ(lastBodyTo(*sim, kUserPathSmsCode)["code"].asString(), "8613911114444");
        EXPECT_FALSE(button->isEnabled());
        clock.advance(1000);
        EXPECT_EQ(button->GetText(), QStringLiteral("59s"));
        // A click on the counting button asks for nothing.
        const size_t before = sim->requests().size();
        clickOn(page, Phone::IDC_BTN_GETCODE);
        EXPECT_EQ(sim->requests().size(), before);
        // With the first second this makes 60, and the caption reads 0s with the button still
        // locked. One second more ends the countdown and brings back both the caption and the
        // click.
        clock.advance(59000);
        EXPECT_EQ(button->GetText(), QStringLiteral("0s"));
        EXPECT_FALSE(button->isEnabled());
        clock.advance(1000);
        EXPECT_EQ(button->GetText(), tr("ID_TEXT_GETVERIFYCODE"));
        EXPECT_TRUE(button->isEnabled());
        // The captions differ in length, from 0s to the full text, but the button must keep its
        // place at x 266 and its width of 150.
        EXPECT_EQ(button->geometry(), QRect(41 + 225, 325, 150, 40));
        dlg->reject();
    });
}

TEST_F(RegisterTest, SendCodeWaitsForTheNumberAndBothPasswords)
{
    runRegister([&](Dlg* dlg) {
        Phone* page = phonePage(dlg);
        // Five characters, one short of the accepted abc123. The number is fine, so the password
        // is the one thing in the way.
        fillPhone(page, QStringLiteral("13911114444"), QStringLiteral("abc12"), QString());
        clickOn(page, Phone::IDC_BTN_GETCODE);
        EXPECT_EQ(label(page, Phone::IDC_STATIC_PASSWORD), tr("ID_TEXT_PWDLENERROR"));
        // An empty message means that no code was asked for: both a sent and a refused one would
        // leave a text here.
        EXPECT_TRUE(label(page, Phone::IDC_STATIC_MESSAGE).isEmpty());
        dlg->reject();
    });
    // The number is checked at the service even though the password fails, but no getSmsCode
    // request follows.
    EXPECT_EQ(paths(*sim), std::vector<std::string>{"/qor/user/check"});
}

TEST_F(RegisterTest, MailChecksShowTheirTexts)
{
    ASSERT_TRUE(sim->addUser(QStringLiteral("taken@example.com"), QStringLiteral("abc123")));
    // The same pattern as for phone numbers: an empty or malformed address is refused without a
    // request. Replies with info -1, 1 and 5 leave even a free address unaccepted, each with its
    // own text.
    const struct {
        const char* address;
        const char* answer;
        const char* shown;
        bool accepted;
        bool asked;
    } cases[] = {
        {"", nullptr, "ID_TEXT_MAILNOEMPTY", false, false},
        {"x@y", nullptr, "ID_TEXT_MAILERROR", false, false},
        {"first.last@example.com", nullptr, "ID_TEXT_MAILCANUSE", true, true},
        {"taken@example.com", nullptr, "ID_TEXT_EMAILEXIST", false, true},
        {"first.last@example.com", R"({"status":false,"info":"-1"})", "ID_TEXT_REQUEST_CONNECT_FAIL", false,
         true},
        {"first.last@example.com", R"({"status":false,"info":"1"})", "ID_TEXT_REQUEST_NO_RESPONSES", false,
         true},
        {"first.last@example.com", R"({"status":false,"info":"5"})", "ID_TEXT_UNKNOWNERROR", false, true},
    };
    runRegister([&](Dlg* dlg) {
        clickOn(dlg, Dlg::IDC_BTN_EMAILREG);
        Mail* page = mailPage(dlg);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.address) + " " + (c.answer ? c.answer : ""));
            // The log grows from row to row, so what counts is whether this row added one request
            // or none.
            const size_t before = sim->requests().size();
            if (c.answer) answerNext(*sim, kUserPathCheck, c.answer);
            typeInto(page, Mail::IDC_EDIT_EMAIL, QLatin1String(c.address));
            leaveField(page, Mail::IDC_EDIT_EMAIL);
            EXPECT_EQ(label(page, Mail::IDC_STATIC_EMAIL), tr(c.shown));
            EXPECT_EQ(page->MailAccepted(), c.accepted);
            EXPECT_EQ(sim->requests().size(), before + (c.asked ? 1 : 0));
        }
        EXPECT_EQ(lastBodyTo(*sim, kUserPathCheck)["userEmail"].asString(), "first.last@example.com");
        // The 33rd character cannot be typed.
        typeInto(page, Mail::IDC_EDIT_EMAIL, QString(40, QLatin1Char('a')));
        // Forty characters go in and 32 stay. This comes after the look at the last check, which
        // is about the addresses of the table.
        EXPECT_EQ(field(page, Mail::IDC_EDIT_EMAIL)->text(), QString(32, QLatin1Char('a')));
        // Leaving the repeat field before the password was accepted changes nothing.
        typeInto(page, Mail::IDC_EDIT_PASSWORD, QStringLiteral("abc"));
        leaveField(page, Mail::IDC_EDIT_PASSWORD);
        EXPECT_EQ(label(page, Mail::IDC_STATIC_PASSWORD), tr("ID_TEXT_PWDLENERROR"));
        typeInto(page, Mail::IDC_EDIT_REPEAT, QStringLiteral("abc"));
        leaveField(page, Mail::IDC_EDIT_REPEAT);
        EXPECT_EQ(label(page, Mail::IDC_STATIC_REPEAT), tr("ID_TEXT_INPUTPWD2"));
        // The repeat equals the password, yet it does not count as matching, because abc is too
        // short to be accepted.
        EXPECT_FALSE(page->RepeatMatches());
        typeInto(page, Mail::IDC_EDIT_PASSWORD, QString());
        leaveField(page, Mail::IDC_EDIT_PASSWORD);
        // The mail page has its own text for an empty password, different from the one on the
        // phone page.
        EXPECT_EQ(label(page, Mail::IDC_STATIC_PASSWORD), tr("ID_TEXT_PWDEMPTY"));
        dlg->reject();
    });
}

TEST_F(RegisterTest, AnEmailRegistration)
{
    ASSERT_TRUE(sim->addUser(QStringLiteral("taken@example.com"), QStringLiteral("abc123")));
    EXPECT_EQ(runRegister([&](Dlg* dlg) {
                  clickOn(dlg, Dlg::IDC_BTN_EMAILREG);
                  Mail* page = mailPage(dlg);
                  // Known already: the checks run, nothing is registered.
                  fillMail(page, QStringLiteral("taken@example.com"), QStringLiteral("abc123"));
                  clickOn(page, Mail::IDC_BTN_REGISTER);
                  EXPECT_EQ(label(page, Mail::IDC_STATIC_EMAIL), tr("ID_TEXT_EMAILEXIST"));
                  // The checks go to the service, but a taken address ends there, with no register
                  // request after them.
                  EXPECT_EQ(paths(*sim), std::vector<std::string>{"/qor/user/check"});
                  // Free at the check, taken at the registration.
                  fillMail(page, QStringLiteral("other.one@example.com"), QStringLiteral("abc123"));
                  answerNext(*sim, kUserPathRegister, R"({"status":false,"info":"1003"})");
                  pressEnter(page, Mail::IDC_EDIT_REPEAT);
                  // The check found the address free and the registration answers 1003, so
                  // somebody else may take a name between the two. The user sees the same text as
                  // for an address known from the start.
                  EXPECT_EQ(label(page, Mail::IDC_STATIC_EMAIL), tr("ID_TEXT_EMAILEXIST"));
                  EXPECT_TRUE(dlg->isVisible());
                  // Queued just before the try that succeeds. The two refused tries above must not
                  // open a box, and the count at the end confirms that one appeared.
                  boxes.expect(IDOK, tr("ID_TEXT_REGSUCCESS"));
                  fillMail(page, QStringLiteral("first.last@example.com"), QStringLiteral("abc123"));
                  pressEnter(page, Mail::IDC_EDIT_REPEAT);
                  EXPECT_FALSE(dlg->isVisible());
                  // Reached if the dialog stayed open against expectation; closing it keeps
                  // DoModal from waiting without end.
                  if (dlg->isVisible()) dlg->reject();
              }),
              IDOK);
    // One request for the taken address, then a check and a registration for each of the other
    // two. There is no code to verify on this page, so no verifySms stands between them.
    EXPECT_EQ(paths(*sim),
              (std::vector<std::string>{"/qor/user/check", "/qor/user/check", "/qor/user/register",
                                        "/qor/user/check", "/qor/user/register"}));
    const Json::Value reg = lastBodyTo(*sim, kUserPathRegister);
    EXPECT_EQ(reg["userName"].asString(), "first.last@example.com");
    // Type 1 marks an e-mail user name; the phone registration sends 2.
    EXPECT_EQ(reg["type"].asInt(), 1);
    EXPECT_EQ(g_userinfo.nUserId, 0);
    EXPECT_EQ(g_userinfo.sUserName, QStringLiteral("first.last@example.com"));
    EXPECT_EQ(g_userinfo.sPassword, QStringLiteral("abc123"));
    // A registration is not a login: name and password are stored, but the flag stays 0.
    EXPECT_EQ(g_userinfo.bLogin, 0);
    EXPECT_EQ(boxes.count(), 1u);
}

TEST_F(RegisterTest, AResultWithoutSuccessChangesNothing)
{
    EXPECT_EQ(runRegister([&](Dlg* dlg) {
                  // Stands in for a page reporting its result, with both parameters 0. SendMessage
                  // returns after the message has been handled, so the dialog's state can be read
                  // on the next line.
                  qor::SendMessage(
                      qor::windowHandle(dlg),
                      qor::RegisterWindowMessage(QLatin1String(qor::msgname::WM_MSG_USER_REGISTER_RESULT)), 0,
                      0);
                  EXPECT_TRUE(dlg->isVisible());
                  dlg->reject();
              }),
              IDCANCEL);
    // A result of 0 brings no success box and does not end the dialog; the IDCANCEL above comes
    // from the driver's reject().
    EXPECT_EQ(boxes.count(), 0u);
}

} // namespace
} // namespace registertest
