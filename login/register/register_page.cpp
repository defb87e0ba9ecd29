/*
 * Ties the input of a registration page to the page's own virtual methods. Button clicks and Enter
 * arrive as messages, focus losses through an event filter, and both lead to Register, a password
 * check or a hook of the derived page. The results of the password checks live in m_passwords,
 * which CheckPassword and CheckRepeat fill and a change of the password clears. A derived page has
 * to call MakePasswordFields before these checks, because the controls they use are null until
 * then.
 */
#include "login/register/register_page.h"

#include "actionlib/widgets/color_button.h"
#include "actionlib/widgets/static_ex.h"
#include "actionlib/widgets/widget_globals.h"
#include "common/login.h"
#include "login/account_widgets.h"
#include "login/login_module.h"
#include "login/user_web_api.h"
#include "platform/message.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>

CRegisterPage::CRegisterPage(const char* emptyPasswordKey)
    : CColorPanel(RGB(0xFF, 0xFF, 0xFF)), m_passwords(emptyPasswordKey, true)
{
    qor::MessageWindow* window = qor::messageWindow(this);
    window->on(WM_MSG_COLORBTN_CLICK, [this](WPARAM w, LPARAM l) { return OnColorButtonClick(w, l); });
    window->on(WM_MSG_ON_OK, [this](WPARAM, LPARAM) {
        Register();
        return LRESULT(0);
    });
}

CRegisterPage::~CRegisterPage()
{
    // Both handlers capture this and lead to Register, which has no implementation left once the
    // derived part is destroyed.
    qor::messageWindow(this)->off(WM_MSG_COLORBTN_CLICK);
    qor::messageWindow(this)->off(WM_MSG_ON_OK);
}

LRESULT CRegisterPage::OnColorButtonClick(WPARAM, LPARAM lParam)
{
    // lParam carries the address of the clicked button. A zero lParam, or a click before the
    // register button exists, is ignored.
    CColorButton* button = RegisterButton();
    if (!lParam || !button) return 0;
    if (lParam == reinterpret_cast<LPARAM>(button))
        Register();
    else
        OnButtonClick(reinterpret_cast<CColorButton*>(lParam));
    return 0;
}

void CRegisterPage::WatchFocus(QLineEdit* field)
{
    field->installEventFilter(this);
}

bool CRegisterPage::eventFilter(QObject* watched, QEvent* event)
{
    // A page being hidden (another tab, the dialog closing) takes the focus along: no check then.
    if (event->type() == QEvent::FocusOut && RegisterButton() && isVisible() &&
        LeavesField(static_cast<QFocusEvent*>(event)))
        if (auto* field = qobject_cast<QLineEdit*>(watched)) {
            if (field == m_pPassword)
                CheckPassword();
            else if (field == m_pRepeat)
                CheckRepeat();
            else
                OnFieldFocusOut(field);
        }
    // The checks above do not consume the event; the base filter's answer decides whether the
    // field receives it.
    return CColorPanel::eventFilter(watched, event);
}

bool CRegisterPage::focusNextPrevChild(bool next)
{
    if (!next) return CColorPanel::focusNextPrevChild(next);
    // Tab stays on the page: the next of its own fields that takes Tab, round to the first.
    QWidget* from = QApplication::focusWidget();
    // With the focus nowhere or outside the page, the search starts at the page itself and finds
    // its first field.
    if (!from || !isAncestorOf(from)) from = this;
    // The focus chain is a ring through the whole window, so controls outside the page turn up too
    // and are skipped. Coming back to the start ends the loop.
    for (QWidget* w = from->nextInFocusChain(); w && w != from; w = w->nextInFocusChain()) {
        if (w != this && isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
            w->isVisibleTo(this)) {
            w->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    // True even when no other field can take the focus: false would tell Qt that the Tab key found
    // no target here.
    return true;
}

void CRegisterPage::MakePasswordFields(UINT passwordLabelId, UINT passwordId, UINT repeatLabelId,
                                       UINT repeatId)
{
    m_pPasswordLabel = MakeAccountLabel(this, "ID_TEXT_PASSWORD", passwordLabelId);
    m_pPassword = MakeAccountEdit(this, passwordId);
    m_pPassword->setEchoMode(QLineEdit::Password);
    m_pRepeatLabel = MakeAccountLabel(this, "ID_TEXT_INPUTPWD2", repeatLabelId);
    m_pRepeat = MakeAccountEdit(this, repeatId);
    m_pRepeat->setEchoMode(QLineEdit::Password);
    WatchFocus(m_pPassword);
    WatchFocus(m_pRepeat);
    // Connected last because the handler uses m_pRepeat and its label. textChanged also fires when
    // code sets the text, not just on typing.
    QObject::connect(m_pPassword, &QLineEdit::textChanged, this, [this] { OnPasswordChanged(); });
}

void CRegisterPage::OnPasswordChanged()
{
    m_passwords.Clear();
    m_pRepeat->clear();
    m_pRepeatLabel->SetText(LoginText("ID_TEXT_INPUTPWD2"));
}

void CRegisterPage::CheckPassword()
{
    m_passwords.CheckPassword(m_pPasswordLabel, m_pPassword->text());
}

void CRegisterPage::CheckRepeat()
{
    m_passwords.CheckRepeat(m_pRepeatLabel, m_pRepeat->text());
}

bool CRegisterPage::CheckPasswords()
{
    // Both checks run even if the first fails, so both labels are up to date. The password goes
    // first because the repeat check depends on its result.
    CheckPassword();
    CheckRepeat();
    return m_passwords.PasswordOk() && m_passwords.RepeatOk();
}

void CRegisterPage::StartUserNameCheck(CStaticEx* label, const QString& userName, int type,
                                       std::function<void(int)> show)
{
    label->SetText(LoginText("ID_TEXT_REQUEST_WAITING"));
    // The address is worked out before the worker starts. The worker's function holds only copies
    // and no pointer to the page or label, so it does not depend on their lifetime.
    const QString url = UserServiceUrl(kUserPathCheck);
    m_request.Start<int>(
        AccountRequest::Check, nullptr, {},
        [url, userName, type](const AbandonFlag&) { return CheckUser(url, userName, type); },
        [show = std::move(show)](const int& result) { show(result); });
}

void CRegisterPage::ReportSuccess(const QString& userName, const QString& password)
{
    // Starting from a fresh USERINFO leaves nothing of an earlier user in the fields not set here.
    // It is filled before the message goes out, so the receiver already finds the new account.
    g_userinfo = USERINFO();
    g_userinfo.sUserName = userName;
    g_userinfo.sPassword = password;
    QObject* target = GetOwner() ? GetOwner() : parentWidget();
    if (target) qor::SendMessage(qor::windowHandle(target), WM_MSG_USER_REGISTER_RESULT, 1, 0);
}

void CRegisterPage::moveEvent(QMoveEvent* event)
{
    CColorPanel::moveEvent(event);
    // Move and resize events can arrive before the derived page has made its controls.
    if (RegisterButton()) LayoutControls();
}

void CRegisterPage::resizeEvent(QResizeEvent* event)
{
    CColorPanel::resizeEvent(event);
    if (RegisterButton()) LayoutControls();
}
