/*
 * Turns the typed account into one background job that asks the service whether the account exists
 * and, only if it does, requests the SMS code or the reset mail. Submit validates the field and
 * starts the job through m_request; OnAnswer shows the outcome, starts the countdown and, for a
 * phone, runs the code dialog. m_pSubmit also acts as the gate: it is null outside a run and
 * disabled during the countdown, so clicks, Enter and timer ticks test it first.
 */
#include "login/recovery/get_password_dlg.h"

#include "actionlib/widgets/color_button.h"
#include "actionlib/widgets/static_ex.h"
#include "actionlib/widgets/widget_globals.h"
#include "common/login.h"
#include "login/login_rules.h"
#include "login/recovery/verify_code_dlg.h"
#include "login/user_web_api.h"
#include "platform/message.h"
#include "uibase/message_box.h"

#include <QLineEdit>

CQORGetPasswordDlg::CQORGetPasswordDlg() : CRecoveryDialog(IDC_IMG_LOGO)
{
    qor::MessageWindow* window = qor::messageWindow(this);
    window->on(WM_MSG_COLORBTN_CLICK, [this](WPARAM w, LPARAM l) { return OnColorButtonClick(w, l); });
    window->on(WM_TIMER, [this](WPARAM id, LPARAM l) { return OnTimer(id, l); });
}

CQORGetPasswordDlg::~CQORGetPasswordDlg()
{
    // The handlers capture this, so they are removed before the object goes.
    qor::messageWindow(this)->off(WM_MSG_COLORBTN_CLICK);
    qor::messageWindow(this)->off(WM_TIMER);
    // The teardown has to happen here: once this destructor has finished, a virtual call to
    // DestroyControls no longer reaches this class.
    if (IsInitialized()) CQORGetPasswordDlg::OnDestroy();
}

void CQORGetPasswordDlg::CreateControls()
{
    // Offsets count from the caption height: the message covers 80 to 100, the field 110 to 150,
    // the countdown 155 to 175 and the button 185 to 230, so no rows overlap.
    m_pMessage = MakeAccountLabel(this, "ID_TEXT_PHONEORMAIL", IDC_STATIC_MESSAGE);
    m_pMessage->setGeometry(Place(40, 80, 375, 20));
    m_pAccount = MakeAccountEdit(this, IDC_EDIT_ACCOUNT);
    m_pAccount->setGeometry(Place(40, 110, 375, 40));
    m_pCountdownLabel = MakeAccountLabel(this, nullptr, IDC_STATIC_COUNTDOWN);
    m_pCountdownLabel->setGeometry(Place(40, 155, 375, 20));
    m_pSubmit = MakeAccountButton(this, "ID_TEXT_FINDPWD", IDC_BTN_SUBMIT);
    m_pSubmit->setGeometry(Place(40, 185, 375, 45));
    m_pAccount->setFocus();
}

void CQORGetPasswordDlg::DestroyControls()
{
    // A countdown does not outlive the run that started it.
    qor::KillTimer(qor::windowHandle(this), AccountCountdown::kTimerId);
    m_countdown = AccountCountdown();
    delete m_pSubmit;
    m_pSubmit = nullptr;
    for (QWidget* control : {static_cast<QWidget*>(m_pMessage), static_cast<QWidget*>(m_pCountdownLabel),
                             static_cast<QWidget*>(m_pAccount)})
        delete control;
    m_pMessage = m_pCountdownLabel = nullptr;
    m_pAccount = nullptr;
}

void CQORGetPasswordDlg::OnOK()
{
    // While the countdown runs the button is disabled, and Enter asks for nothing either.
    if (m_pSubmit && m_pSubmit->isEnabled()) Submit();
}

LRESULT CQORGetPasswordDlg::OnColorButtonClick(WPARAM, LPARAM lParam)
{
    // lParam carries the address of the clicked button, so a click on another button does nothing
    // here.
    if (m_pSubmit && lParam == reinterpret_cast<LPARAM>(m_pSubmit) && m_pSubmit->isEnabled()) Submit();
    return 0;
}

void CQORGetPasswordDlg::ShowMessage(const char* name)
{
    m_pMessage->SetText(LoginText(name));
}

void CQORGetPasswordDlg::Submit()
{
    if (!m_pSubmit || m_request.IsBusy()) return;
    m_sAccount = m_pAccount->text();
    if (m_sAccount.isEmpty()) {
        ShowMessage("ID_TEXT_USEREMPTY");
        return;
    }
    // The "@" alone picks the path: "abc" counts as a phone number and fails the digit check.
    const bool mail = m_sAccount.contains(QLatin1Char('@'));
    if (!mail && !CheckPhoneNumber(m_sAccount)) {
        ShowMessage("ID_TEXT_PHONENUMERROR");
        return;
    }
    if (mail && !CheckMailShape(m_sAccount)) {
        ShowMessage("ID_TEXT_MAILERROR");
        return;
    }
    const QString account = m_sAccount;
    // With m_ZoneCode "86", the number 12345678901 becomes "8612345678901"; account keeps the
    // typed form for the code dialog.
    const QString userName = mail ? account : PhoneUserName(m_ZoneCode, account);
    const QString checkUrl = UserServiceUrl(kUserPathCheck);
    const QString sendUrl = UserServiceUrl(mail ? kUserPathResetMail : kUserPathSmsCode);
    m_request.Start<Answer>(
        AccountRequest::Check, m_pSubmit, {},
        [mail, userName, checkUrl, sendUrl](const AbandonFlag& abandoned) {
            Answer answer;
            answer.check = CheckUser(checkUrl, userName, mail ? kCheckUserEmail : kCheckUserPhone);
            // The flag is read between the two requests, so a run abandoned during the check sends
            // no code or mail, and sent stays 0.
            if (answer.check == kUserCodeExists && !*abandoned)
                answer.sent = mail ? SendResetMail(sendUrl, userName) : GetSmsCode(sendUrl, userName);
            return answer;
        },
        [this, mail, account](const Answer& answer) { OnAnswer(answer, mail, account); });
}

void CQORGetPasswordDlg::OnAnswer(const Answer& answer, bool mail, const QString& account)
{
    switch (answer.check) {
    case kUserCodeExists:
        ShowMessage(mail ? "ID_TEXT_MAILCANUSE" : "ID_TEXT_PHONENUMCANUSE");
        break;
    case kUserUnreadable:
        ShowMessage("ID_TEXT_REQUEST_CONNECT_FAIL");
        return;
    case kUserNoReply:
        ShowMessage("ID_TEXT_REQUEST_NO_RESPONSES");
        return;
    // Any other result counts as an unregistered account. Only kUserCodeExists gets past this
    // switch.
    default:
        ShowMessage(mail ? "ID_TEXT_MAILNOTREG" : "ID_TEXT_PHONENOTREG");
        return;
    }
    if (!mail) {
        if (answer.sent != 1) {
            ShowMessage("ID_TEXT_SMSSENDFAILED");
            return;
        }
        // The countdown starts before the modal run, which returns only when the code dialog
        // closes. If that ends without IDOK, this dialog stays open with the countdown still in
        // force.
        StartCountdown();
        if (RunVerifyDialog(account) == IDOK) EndDialog(IDOK);
    } else {
        if (answer.sent != 1) {
            ShowMessage("ID_TEXT_MAILSENDFAILED");
            return;
        }
        ShowMessage("ID_TEXT_MAILSENDED");
        StartCountdown();
    }
}

int CQORGetPasswordDlg::RunVerifyDialog(const QString& phone)
{
    CQORVerifyCodeDlg dialog;
    dialog.SetPhoneNumber(phone);
    return dialog.DoModal();
}

void CQORGetPasswordDlg::StartCountdown()
{
    m_countdown.Start();
    m_pSubmit->setEnabled(false);
    m_pCountdownLabel->show();
    qor::SetTimer(qor::windowHandle(this), AccountCountdown::kTimerId, AccountCountdown::kTickMs);
}

LRESULT CQORGetPasswordDlg::OnTimer(WPARAM id, LPARAM)
{
    // A tick arriving after the controls were destroyed finds m_pSubmit null and stops here.
    if (id != AccountCountdown::kTimerId || !m_pSubmit) return 0;
    // Tick returns true when the count has run out; the timer repeats, so it must be killed here
    // before the button is enabled again.
    if (m_countdown.Tick()) {
        qor::KillTimer(qor::windowHandle(this), AccountCountdown::kTimerId);
        m_pSubmit->setEnabled(true);
        m_pCountdownLabel->hide();
    } else {
        // The tip is appended as it stands, never used as a format.
        m_pCountdownLabel->SetText(QString::number(m_countdown.RemainingSeconds()) + QStringLiteral("s ") +
                                   LoginText("ID_TEXT_GETVCODE_TIMETIP"));
    }
    return 0;
}
