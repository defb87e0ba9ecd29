// The login dialog while its request is out: a slow or failing user service, the dialog closed
// or the login object released meanwhile, and the texts a failure leaves.
#include "actionlib/web/web_worker.h"
#include "login/recovery/get_password_dlg.h"
#include "login/register/mail_register.h"
#include "login/register/phone_register.h"
#include "login/register/user_register_dlg.h"
#include "login/tests/account_dialog_support.h"
#include "login/tests/login_dialog_fixture.h"

#include <QTimer>

namespace logindialogtest
{
namespace
{

using ::testing::_;
using ::testing::Eq;

constexpr int kLimitMs = 30000; // an upper bound a passing test never reaches

// Counts the paint events a widget gets.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) ++count;
        return false;
    }
};

class LoginBusyTest : public LoginDialogTest
{
protected:
    // A phone login of the double's account, its request left out; false (and the dialog
    // closed) when the double never saw it.
    bool sendHeldLogin(CQORLoginImpl* dlg, const char* password = "demo123")
    {
        type(dlg, CQORLoginImpl::IDC_EDIT_PHONE, QStringLiteral("13800138000"));
        type(dlg, CQORLoginImpl::IDC_EDIT_PASSWORD, QLatin1String(password));
        QTest::mouseClick(dlg->Control(CQORLoginImpl::IDC_BTN_LOGIN), Qt::LeftButton);
        if (QTest::qWaitFor([&] { return requestCount() == 1; }, kLimitMs)) return true;
        ADD_FAILURE() << "the login never reached the service";
        dlg->reject();
        return false;
    }
    static void waitForWorkers()
    {
        ASSERT_TRUE(QTest::qWaitFor([] { return qor::web::RunningWebRequests() == 0; }, kLimitMs));
        QCoreApplication::processEvents();
    }
    int holdLogins() { return sim->addFault(QLatin1String(kUserPathLogin), QStringLiteral("hold")); }
};

// Mended: the request used to block the dialog's thread until the service answered.
TEST_F(LoginBusyTest, MendedASlowServiceLeavesTheDialogWorking)
{
    const int held = holdLogins();
    ASSERT_GT(held, 0);
    EXPECT_CALL(events, OnLoginChanged(Eq(QStringLiteral("8613800138000")), _, TRUE)).Times(1);
    EXPECT_TRUE(run([&](CQORLoginImpl* dlg) {
        if (!sendHeldLogin(dlg)) return;
        // The thread goes on while the service holds the reply: timers fire, the dialog paints
        // and moves, and it shows that it waits.
        bool timerFired = false;
        QTimer::singleShot(0, [&] { timerFired = true; });
        PaintCounter paints(dlg);
        dlg->update();
        EXPECT_TRUE(QTest::qWaitFor([&] { return timerFired && paints.count > 0; }, kLimitMs));
        auto* button = static_cast<CColorButton*>(dlg->Control(CQORLoginImpl::IDC_BTN_LOGIN));
        EXPECT_EQ(button->GetText(), text("ID_TEXT_REQUEST_WAITING"));
        EXPECT_FALSE(button->isEnabled());
        EXPECT_FALSE(dlg->Control(CQORLoginImpl::IDC_BTN_REGISTER)->isEnabled());
        EXPECT_EQ(dlg->cursor().shape(), Qt::BusyCursor);
        EXPECT_TRUE(dlg->IsBusy());
        const QPoint at = dlg->pos();
        dlg->move(at + QPoint(30, 20));
        QCoreApplication::processEvents();
        EXPECT_EQ(dlg->pos(), at + QPoint(30, 20));
        EXPECT_EQ(button->geometry(), QRect(41, 400, 375, 45));
        // One login at a time: Enter sends no second one.
        QTest::keyClick(edit(dlg, CQORLoginImpl::IDC_EDIT_PASSWORD), Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(requestCount(), 1);
        // The answer ends the dialog.
        EXPECT_TRUE(sim->releaseFault(held));
    }));
    EXPECT_EQ(g_userinfo.bLogin, 1);
    EXPECT_EQ(requestCount(), 1);
    EXPECT_EQ(config("phoneUser"), QStringLiteral("13800138000"));
}

// Closed while the login is out: the answer goes to nobody, and the next run logs in as usual.
TEST_F(LoginBusyTest, ClosingDuringALoginDropsItsAnswer)
{
    setConfig("phoneUser", QStringLiteral("13900000000"));
    const int held = holdLogins();
    EXPECT_FALSE(run([&](CQORLoginImpl* dlg) {
        if (!sendHeldLogin(dlg)) return;
        EXPECT_TRUE(dlg->IsBusy());
        QTest::keyClick(dlg, Qt::Key_Escape);
    }));
    EXPECT_FALSE(login->IsBusy());
    EXPECT_EQ(qor::web::RunningWebRequests(), 1);
    ASSERT_TRUE(sim->releaseFault(held));
    waitForWorkers();
    // The strict mock takes no OnLoginChanged.
    EXPECT_EQ(g_userinfo.bLogin, 0);
    EXPECT_TRUE(g_userinfo.sUserName.isEmpty());
    EXPECT_EQ(config("phoneUser"), QStringLiteral("13900000000"));

    EXPECT_CALL(events, OnLoginChanged(_, _, TRUE)).Times(1);
    EXPECT_TRUE(run([&](CQORLoginImpl* dlg) {
        EXPECT_EQ(static_cast<CColorButton*>(dlg->Control(CQORLoginImpl::IDC_BTN_LOGIN))->GetText(),
                  text("ID_TEXT_LOGIN"));
        type(dlg, CQORLoginImpl::IDC_EDIT_PHONE, QStringLiteral("13800138000"));
        type(dlg, CQORLoginImpl::IDC_EDIT_PASSWORD, QStringLiteral("demo123"));
        click(dlg, CQORLoginImpl::IDC_BTN_LOGIN);
    }));
    EXPECT_EQ(g_userinfo.bLogin, 1);
}

// The main program goes while a login is out: the login object is released, the answer dropped.
TEST_F(LoginBusyTest, ReleasingTheLoginObjectDuringALoginIsSafe)
{
    const int held = holdLogins();
    EXPECT_FALSE(run([&](CQORLoginImpl* dlg) {
        if (sendHeldLogin(dlg)) dlg->reject();
    }));
    login->Release();
    login = nullptr;
    ASSERT_TRUE(sim->releaseFault(held));
    waitForWorkers();
    EXPECT_EQ(g_userinfo.bLogin, 0);
}

// Mended: a reply with an HTTP error status said that the server did not answer.
TEST_F(LoginBusyTest, MendedAnHttpErrorIsShownWithItsStatus)
{
    for (int code : {500, 503}) {
        SCOPED_TRACE(code);
        Json::Value more(Json::objectValue);
        more["status"] = code;
        ASSERT_GT(sim->addFault(QLatin1String(kUserPathLogin), QStringLiteral("status"), more), 0);
        EXPECT_FALSE(run([&](CQORLoginImpl* dlg) {
            type(dlg, CQORLoginImpl::IDC_EDIT_PHONE, QStringLiteral("13800138000"));
            type(dlg, CQORLoginImpl::IDC_EDIT_PASSWORD, QStringLiteral("demo123"));
            click(dlg, CQORLoginImpl::IDC_BTN_LOGIN);
            EXPECT_EQ(status(dlg),
                      text("ID_TEXT_REQUEST_HTTP_STATUS") + QLatin1Char(' ') + QString::number(code));
            dlg->reject();
        }));
    }
    EXPECT_EQ(g_userinfo.bLogin, 0);
}

// Mended: the password's length text stayed from an earlier, empty password beside a valid one.
TEST_F(LoginBusyTest, MendedThePasswordTextGoesWhenThePasswordChanges)
{
    EXPECT_FALSE(run([&](CQORLoginImpl* dlg) {
        type(dlg, CQORLoginImpl::IDC_EDIT_PHONE, QStringLiteral("13800138000"));
        leave(dlg, CQORLoginImpl::IDC_EDIT_PASSWORD);
        EXPECT_EQ(passwordLabel(dlg), text("ID_TEXT_PWDLENERROR"));
        type(dlg, CQORLoginImpl::IDC_EDIT_PASSWORD, QStringLiteral("wrong123"));
        QTest::keyClick(edit(dlg, CQORLoginImpl::IDC_EDIT_PASSWORD), Qt::Key_Return);
        waitForAnswer(dlg);
        EXPECT_EQ(status(dlg), text("ID_TEXT_PWDERROR"));
        EXPECT_EQ(passwordLabel(dlg), text("ID_TEXT_PASSWORD"));
        // Leaving the field checks the password it holds now.
        leave(dlg, CQORLoginImpl::IDC_EDIT_PASSWORD);
        EXPECT_EQ(passwordLabel(dlg), text("ID_TEXT_PWDCANUSE"));
        dlg->reject();
    }));
}

// The recovery dialog while its check is out: it keeps working and shows that it waits; closed,
// it goes with its answer still on the way.
TEST_F(LoginBusyTest, ARecoveryClosedWhileItsCheckIsOutGoesSafely)
{
    m_ZoneCode = QStringLiteral("86");
    const int held = sim->addFault(QLatin1String(kUserPathCheck), QStringLiteral("hold"));
    qor::testing::whenModalOpens<CQORGetPasswordDlg>([&](CQORGetPasswordDlg* dlg) {
        accounttest::typeInto(dlg, CQORGetPasswordDlg::IDC_EDIT_ACCOUNT, QStringLiteral("demo@example.com"));
        QTest::mouseClick(accounttest::item(dlg, CQORGetPasswordDlg::IDC_BTN_SUBMIT), Qt::LeftButton);
        bool timerFired = false;
        QTimer::singleShot(0, [&] { timerFired = true; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return timerFired && requestCount() == 1; }, kLimitMs));
        auto* button = static_cast<CColorButton*>(accounttest::item(dlg, CQORGetPasswordDlg::IDC_BTN_SUBMIT));
        EXPECT_EQ(button->GetText(), text("ID_TEXT_REQUEST_WAITING"));
        EXPECT_FALSE(button->isEnabled());
        // Enter asks nothing more.
        accounttest::pressEnterWithoutWaiting(dlg, CQORGetPasswordDlg::IDC_EDIT_ACCOUNT);
        EXPECT_EQ(requestCount(), 1);
        QTest::keyClick(dlg, Qt::Key_Escape);
    });
    {
        CQORGetPasswordDlg dialog;
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    }
    ASSERT_TRUE(sim->releaseFault(held));
    waitForWorkers();
    EXPECT_EQ(requestCount(), 1) << "no mail after the check";
}

// The registration while its requests are out: a field check, then a registration that replaces
// it; closed before either answered, the dialog goes with them.
TEST_F(LoginBusyTest, ARegistrationClosedWhileItsRequestsAreOutGoesSafely)
{
    const int held = sim->addFault(QLatin1String(kUserPathCheck), QStringLiteral("hold"), Json::Value(), -1);
    qor::testing::whenModalOpens<CQORUserRegister>([&](CQORUserRegister* dlg) {
        auto* page = static_cast<CQORPhoneRegister*>(dlg->Page(CQORUserRegister::kPagePhone));
        accounttest::typeInto(page, CQORPhoneRegister::IDC_EDIT_PHONE, QStringLiteral("13900000001"));
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(accounttest::field(page, CQORPhoneRegister::IDC_EDIT_PHONE), &out);
        EXPECT_EQ(accounttest::label(page, CQORPhoneRegister::IDC_STATIC_PHONE),
                  text("ID_TEXT_REQUEST_WAITING"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return requestCount() == 1; }, kLimitMs));
        accounttest::typeInto(page, CQORPhoneRegister::IDC_EDIT_PASSWORD, QStringLiteral("abc123"));
        accounttest::typeInto(page, CQORPhoneRegister::IDC_EDIT_REPEAT, QStringLiteral("abc123"));
        accounttest::typeInto(page, CQORPhoneRegister::IDC_EDIT_CODE, QStringLiteral("123456"));
        QTest::mouseClick(accounttest::item(page, CQORPhoneRegister::IDC_BTN_REGISTER), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return requestCount() == 2; }, kLimitMs));
        auto* button =
            static_cast<CColorButton*>(accounttest::item(page, CQORPhoneRegister::IDC_BTN_REGISTER));
        EXPECT_EQ(button->GetText(), text("ID_TEXT_REQUEST_WAITING"));
        QTest::keyClick(dlg, Qt::Key_Escape);
    });
    {
        CQORUserRegister dialog;
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    }
    ASSERT_TRUE(sim->releaseFault(held));
    waitForWorkers();
    EXPECT_TRUE(g_userinfo.sUserName.isEmpty());
}

} // namespace
} // namespace logindialogtest
