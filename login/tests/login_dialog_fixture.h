// The login dialog's tests: a program folder with the language texts, the web double as the
// user service (g_sServer), and the dialog run as the main program runs it, driven by the test
// once it is up.
#pragma once

#include "actionlib/widgets/color_button.h"
#include "actionlib/widgets/my_button.h"
#include "common/testing/mock_main_program.h"
#include "common/testing/program_folder.h"
#include "common/testing/when_modal.h"
#include "login/login_dialog.h"
#include "login/tests/login_test_support.h"
#include "uibase/language.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <functional>

namespace logindialogtest
{

class LoginDialogTest : public qor::testing::UiTest
{
protected:
    void SetUp() override
    {
        logintest::resetAccountState();
        SetRequestClockForTesting(logintest::fixedTime);
        qor::testing::WebSimOptions options;
        options.configIni = configIni();
        options.extraArgs += {QStringLiteral("--max-skew"), QStringLiteral("0")};
        sim = std::make_unique<qor::testing::WebSimProcess>(options);
        QString error;
        ASSERT_TRUE(sim->start(&error)) << error.toStdString();
        g_sServer = sim->userServer();
        ILogin* out = nullptr;
        ASSERT_TRUE(CreateLoginUI(&out, nullptr));
        login = static_cast<CQORLoginImpl*>(out);
    }
    void TearDown() override
    {
        if (login) login->Release();
        sim.reset();
        SetRequestClockForTesting({});
        logintest::resetAccountState();
    }

    QString configIni() const { return folder.path(QStringLiteral("Robot/Config.ini")); }
    QString config(const char* key) const
    {
        return qor::GetPrivateProfileString(QStringLiteral("Config"), QLatin1String(key),
                                            QStringLiteral("<none>"), configIni());
    }
    void setConfig(const char* key, const QString& value)
    {
        qor::WritePrivateProfileString(QStringLiteral("Config"), QLatin1String(key), value, configIni());
    }

    // Runs the dialog as the main program does; act sees it once it is up and must end it.
    bool run(std::function<void(CQORLoginImpl*)> act)
    {
        qor::testing::whenModalOpens<CQORLoginImpl>(std::move(act));
        return login->ShowLoginDlg(nullptr, &events);
    }

    static QLineEdit* edit(CQORLoginImpl* dlg, UINT id) { return qobject_cast<QLineEdit*>(dlg->Control(id)); }
    static QString status(CQORLoginImpl* dlg)
    {
        return static_cast<QLabel*>(dlg->Control(CQORLoginImpl::IDC_STATIC_USERNAME))->text();
    }
    static QString passwordLabel(CQORLoginImpl* dlg)
    {
        return static_cast<QLabel*>(dlg->Control(CQORLoginImpl::IDC_STATIC_PASSWORD))->text();
    }
    // A click as the user makes it; the button's notification is posted, so it is handled here,
    // and a login it sent is answered before this returns.
    static void click(CQORLoginImpl* dlg, UINT id)
    {
        QTest::mouseClick(dlg->Control(id), Qt::LeftButton);
        QCoreApplication::processEvents();
        waitForAnswer(dlg);
    }
    static void waitForAnswer(CQORLoginImpl* dlg)
    {
        ASSERT_TRUE(QTest::qWaitFor([dlg] { return !dlg->IsBusy(); }, 30000));
    }
    static void type(CQORLoginImpl* dlg, UINT id, const QString& text)
    {
        QLineEdit* e = edit(dlg, id);
        e->clear();
        QTest::keyClicks(e, text);
    }
    // The field loses the focus.
    static void leave(CQORLoginImpl* dlg, UINT id)
    {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(edit(dlg, id), &out);
    }
    static QString text(const char* name) { return language_loadstringa(name); }

    int requestCount() const { return int(sim->requests().size()); }
    std::string lastBody() const
    {
        const Json::Value last = sim->lastRequest();
        return QByteArray::fromBase64(QByteArray::fromStdString(last["body_base64"].asString()))
            .toStdString();
    }

    std::unique_ptr<qor::testing::WebSimProcess> sim;
    CQORLoginImpl* login = nullptr;
    ::testing::StrictMock<qor::testing::MockILoginEvent> events;
};

} // namespace logindialogtest
