/*
 * Registers an account under a phone number that an SMS code confirms. The chosen country fills
 * the dial-code field, from which m_ZoneCode is taken before a user name is built. SendCode and
 * Register run the local checks, make their service calls in one worker run and get a PhoneAnswer
 * back, from which the labels and flags are set. A code sent also starts the countdown, and
 * OnTimer gives the get-code button back when it ends. m_bPhoneOk and m_bCodeOk are cleared by the
 * local checks and set only from the service's answers.
 */
#include "login/register/phone_register.h"

#include "actionlib/widgets/color_button.h"
#include "actionlib/widgets/static_ex.h"
#include "common/login.h"
#include "login/login_dialog.h"
#include "login/login_rules.h"
#include "login/register/country_codes.h"
#include "login/user_web_api.h"
#include "platform/message.h"
#include "uibase/language.h"
#include "uibase/texts_locale.h"

#include <QCollator>
#include <QComboBox>
#include <QLineEdit>

#include <algorithm>

namespace
{
const UserNameTexts kPhoneTexts{"ID_TEXT_PHONENUMNOEMPTY", "ID_TEXT_PHONENUMERROR", "ID_TEXT_PHONENUMCANUSE",
                                "ID_TEXT_PHONEEXIST"};
} // namespace

CQORPhoneRegister::CQORPhoneRegister() : CRegisterPage("ID_TEXT_PWDERROR")
{
    qor::messageWindow(this)->on(WM_TIMER, [this](WPARAM id, LPARAM l) { return OnTimer(id, l); });
}

CQORPhoneRegister::~CQORPhoneRegister()
{
    // The timer goes before its handler, so a countdown still running does not outlast the page.
    qor::KillTimer(qor::windowHandle(this), AccountCountdown::kTimerId);
    qor::messageWindow(this)->off(WM_TIMER);
    // Nothing is laid out or checked while the controls go.
    delete m_pRegister;
    m_pRegister = nullptr;
}

int CQORPhoneRegister::OnCreate()
{
    m_pCountryLabel = MakeAccountLabel(this, "ID_TEXT_COUNTRY", IDC_STATIC_COUNTRY);
    m_pCountry = new QComboBox(this);
    m_pCountry->setFont(LoginEditFont());
    CreateChildWindow(m_pCountry, this, QRect(), IDC_COMBO_COUNTRY);
    FillCountries();
    m_pPhoneLabel = MakeAccountLabel(this, "ID_TEXT_PHONENUM", IDC_STATIC_PHONE);
    m_pDialCode = MakeAccountEdit(this, IDC_EDIT_DIALCODE);
    m_pDialCode->setReadOnly(true);
    // The field stays empty until a country is chosen; meanwhile it shows the code that counts.
    m_pDialCode->setPlaceholderText(u'+' + ZoneCodeOfDialCode(QString()));
    m_pPhone = MakeAccountEdit(this, IDC_EDIT_PHONE, true);
    m_pPhone->setMaxLength(kMaxPhoneChars);
    MakePasswordFields(IDC_STATIC_PASSWORD, IDC_EDIT_PASSWORD, IDC_STATIC_REPEAT, IDC_EDIT_REPEAT);
    m_pMessage = MakeAccountLabel(this, nullptr, IDC_STATIC_MESSAGE);
    m_pCode = MakeAccountEdit(this, IDC_EDIT_CODE);
    m_pGetCode = MakeAccountButton(this, "ID_TEXT_GETVERIFYCODE", IDC_BTN_GETCODE);
    WatchFocus(m_pPhone);
    // Connected after FillCountries, so the index changes made while the list is filled do not
    // reach TakeDialCode and the dial code stays empty.
    QObject::connect(m_pCountry, &QComboBox::currentIndexChanged, this, [this] { TakeDialCode(); });
    m_pRegister = MakeAccountButton(this, "ID_TEXT_REGISTE", IDC_BTN_REGISTER);
    LayoutControls();
    return 0;
}

void CQORPhoneRegister::FillCountries()
{
    QStringList texts;
    for (const char* key : kCountryKeys)
        texts.append(language_loadstringa(key));
    // Sorted by text as the reader of the current language sorts.
    QCollator collator(qor::textsLocale());
    // QCollator is itself callable as a less-than comparison of two strings, so it serves as the
    // sort predicate.
    std::sort(texts.begin(), texts.end(), collator);
    m_pCountry->addItems(texts);
    // A list that drops below the field, a screenful at most, rather than one centred on the
    // current entry.
    m_pCountry->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    m_pCountry->setMaxVisibleItems(12);
    // Adding items to an empty combo box selects the first one; -1 undoes that, so no country is
    // chosen until the user picks one.
    m_pCountry->setCurrentIndex(-1);
}

void CQORPhoneRegister::LayoutControls()
{
    const int left = ColumnLeft();
    const int t = rect().top();
    m_pCountryLabel->setGeometry(left, t + 10, kColumnWidth, 40);
    m_pCountry->setGeometry(left, t + 33, kColumnWidth, 40);
    m_pPhoneLabel->setGeometry(left, t + 83, kColumnWidth, 40);
    // Dial code 100 wide, a gap of 25 and the number 250 wide make 375 in all.
    m_pDialCode->setGeometry(left, t + 106, 100, 40);
    m_pPhone->setGeometry(left + 125, t + 106, 250, 40);
    m_pPasswordLabel->setGeometry(left, t + 156, kColumnWidth, 40);
    m_pPassword->setGeometry(left, t + 179, kColumnWidth, 40);
    m_pRepeatLabel->setGeometry(left, t + 229, kColumnWidth, 40);
    m_pRepeat->setGeometry(left, t + 252, kColumnWidth, 40);
    m_pMessage->setGeometry(left, t + 302, kColumnWidth, 40);
    // The field is 226 wide and the button starts at 225, so they overlap by one pixel. The button
    // ends at 375, level with the phone field above.
    m_pCode->setGeometry(left, t + 325, 226, 40);
    m_pGetCode->setGeometry(left + 225, t + 325, 150, 40);
    m_pRegister->setGeometry(left, t + 388, kColumnWidth, 40);
}

void CQORPhoneRegister::OnButtonClick(CColorButton* button)
{
    // Also tests the enabled state, so a click reported during the countdown asks for no second
    // code.
    if (button == m_pGetCode && m_pGetCode->isEnabled()) SendCode();
}

void CQORPhoneRegister::OnFieldFocusOut(QLineEdit* field)
{
    if (field == m_pPhone) CheckPhone();
}

void CQORPhoneRegister::TakeDialCode()
{
    const QString text = m_pCountry->currentText();
    // The text is empty when no entry is selected; the dial code then keeps what it had.
    if (text.isEmpty()) return;
    // The code comes out of the displayed text, so each language's text needs its "(+86)" part:
    // "China(+86)" puts "+86" in the field, and UpdateZoneCode later makes "86" of it.
    m_pDialCode->setText(DialCodeOfCountry(text));
}

void CQORPhoneRegister::UpdateZoneCode()
{
    m_ZoneCode = ZoneCodeOfDialCode(m_pDialCode->text());
}

bool CQORPhoneRegister::CheckPhoneShape(QString* phone)
{
    // From here the number counts as unaccepted until ShowPhoneCheck gets an answer from the
    // service.
    m_bPhoneOk = 0;
    *phone = m_pPhone->text();
    // The shape check does not need the zone code, but the callers build the user name from it
    // right after this returns.
    UpdateZoneCode();
    return ShowUserNameShape(m_pPhoneLabel, *phone, CheckPhoneNumber(*phone), kPhoneTexts);
}

void CQORPhoneRegister::ShowPhoneCheck(int result)
{
    m_bPhoneOk = ShowUserNameCheck(m_pPhoneLabel, result, kPhoneTexts);
}

void CQORPhoneRegister::CheckPhone()
{
    // A code or registration request out checks the number itself.
    if (m_request.IsOperationOut()) return;
    QString phone;
    if (!CheckPhoneShape(&phone)) return;
    // The service knows the account by zone code and number together, so the same number under
    // another country is a different name.
    StartUserNameCheck(m_pPhoneLabel, PhoneUserName(m_ZoneCode, phone), kCheckUserPhone,
                       [this](int result) { ShowPhoneCheck(result); });
}

bool CQORPhoneRegister::CodeGiven(const QString& code)
{
    // A code confirmed by an earlier attempt does not count for this one; ShowCodeCheck has to set
    // the flag again.
    m_bCodeOk = 0;
    UpdateZoneCode();
    if (!code.isEmpty()) return true;
    m_pMessage->SetText(LoginText("ID_TEXT_VERIFYCODEERROR"));
    return false;
}

void CQORPhoneRegister::ShowCodeCheck(int result)
{
    if (result == 1) {
        m_bCodeOk = 1;
        m_pMessage->SetText(LoginText("ID_TEXT_VERIFYCODEOK"));
    } else {
        m_pMessage->SetText(LoginText("ID_TEXT_VERIFYCODEERROR"));
    }
}

void CQORPhoneRegister::SendCode()
{
    if (m_request.IsOperationOut()) return;
    QString phone;
    const bool shapeOk = CheckPhoneShape(&phone);
    const bool passwordsOk = CheckPasswords();
    // Bad passwords do not stop the request here: the number is still checked and its result
    // shown, but no SMS is sent.
    if (!shapeOk) return;
    const QString userName = PhoneUserName(m_ZoneCode, phone);
    const QString checkUrl = UserServiceUrl(kUserPathCheck);
    const QString codeUrl = UserServiceUrl(kUserPathSmsCode);
    m_request.Start<PhoneAnswer>(
        AccountRequest::AccountOperation, m_pGetCode, {},
        [userName, passwordsOk, checkUrl, codeUrl](const AbandonFlag& abandoned) {
            PhoneAnswer answer;
            answer.check = CheckUser(checkUrl, userName, kCheckUserPhone);
            // The code is asked for only once the number proved free, so a number already
            // registered gets no SMS.
            if (answer.check == kUserCodeFree && passwordsOk && !*abandoned)
                answer.code = GetSmsCode(codeUrl, userName);
            return answer;
        },
        [this, passwordsOk](const PhoneAnswer& answer) {
            ShowPhoneCheck(answer.check);
            // Leaves before the SMS texts: if the number or the passwords failed, no code was
            // asked for, and answer.code is still -1, which would read as a failed sending.
            if (!m_bPhoneOk || !passwordsOk) return;
            if (answer.code != 1) {
                m_pMessage->SetText(LoginText("ID_TEXT_SMSSENDFAILED"));
                return;
            }
            m_pMessage->SetText(LoginText("ID_TEXT_SMSSENDED"));
            m_countdown.Start();
            // Stays disabled until OnTimer sees the countdown end, which spaces out the requests
            // for a code.
            m_pGetCode->setEnabled(false);
            qor::SetTimer(qor::windowHandle(this), AccountCountdown::kTimerId, AccountCountdown::kTickMs);
        });
}

LRESULT CQORPhoneRegister::OnTimer(WPARAM id, LPARAM)
{
    // A null m_pRegister means that the page is not built yet or is going away, and the controls
    // used below may not exist.
    if (id != AccountCountdown::kTimerId || !m_pRegister) return 0;
    // Tick counts one step down and returns true when the countdown is over; the timer has to be
    // killed then, as it repeats by itself.
    if (m_countdown.Tick()) {
        qor::KillTimer(qor::windowHandle(this), AccountCountdown::kTimerId);
        m_pGetCode->setEnabled(true);
        m_pGetCode->SetText(LoginText("ID_TEXT_GETVERIFYCODE"));
    } else {
        // With 59 seconds left the button reads "59s".
        m_pGetCode->SetText(QStringLiteral("%1s").arg(m_countdown.RemainingSeconds()));
    }
    LayoutControls();
    return 0;
}

void CQORPhoneRegister::Register()
{
    if (m_request.IsOperationOut()) return;
    QString phone;
    const bool shapeOk = CheckPhoneShape(&phone);
    const bool passwordsOk = CheckPasswords();
    const QString code = m_pCode->text();
    const bool codeGiven = CodeGiven(code);
    // Gives up only if both number and code are unusable. A good number with an empty code is
    // still checked, and a code typed beside a bad number is still confirmed, so the user sees the
    // state of each.
    if (!shapeOk && !codeGiven) return;
    // Copied because m_ZoneCode can change while the request is out; the user name and the country
    // code sent with it must match.
    const QString countryCode = m_ZoneCode;
    const QString userName = PhoneUserName(countryCode, phone);
    const QString password = m_pPassword->text();
    const QString checkUrl = UserServiceUrl(kUserPathCheck);
    const QString verifyUrl = UserServiceUrl(kUserPathVerifySms);
    const QString registerUrl = UserServiceUrl(kUserPathRegister);
    // The worker lambda copies the locals it names and uses no member, so it does not hold the
    // page.
    m_request.Start<PhoneAnswer>(
        AccountRequest::AccountOperation, m_pRegister, {},
        [=](const AbandonFlag& abandoned) {
            PhoneAnswer answer;
            if (shapeOk) answer.check = CheckUser(checkUrl, userName, kCheckUserPhone);
            // Runs even if the number is taken, so that both results can be shown at once.
            if (codeGiven && !*abandoned) answer.code = VerifySms(verifyUrl, userName, code);
            // The registration comes last because it needs both earlier answers. With a free
            // number but a refused code, answer.registered stays -1.
            if (shapeOk && answer.check == kUserCodeFree && passwordsOk && answer.code == 1 && !*abandoned)
                answer.registered = RegisterByPhone(registerUrl, userName, password, countryCode);
            return answer;
        },
        [this, shapeOk, codeGiven, passwordsOk, userName, password](const PhoneAnswer& answer) {
            // Without this test the -1 of a check never made would replace the shape text already
            // on the label.
            if (shapeOk) ShowPhoneCheck(answer.check);
            if (codeGiven) ShowCodeCheck(answer.code);
            // A number or code that was not asked about still has its flag at 0 from the local
            // checks, so this also covers the skipped requests.
            if (!m_bPhoneOk || !passwordsOk || !m_bCodeOk) return;
            if (answer.registered == 0)
                ReportSuccess(userName, password);
            else
                ShowRegisterFailure(m_pPhoneLabel, answer.registered, kPhoneTexts);
        });
}
