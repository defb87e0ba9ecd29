/*
 * Runs the registration dialog as two latching tabs with one child page each, kept in m_pages
 * under the page's key. A tab click passes through OnColorButtonClick to ShowPage, which swaps the
 * pages, sets both tabs and lays out again. Enter goes down to the current page as a message, and
 * a page's success comes back up to OnRegisterResult. The tabs and pages exist from OnInitDialog
 * to OnDestroy; outside that span the null tab pointers make clicks and layout do nothing.
 */
#include "login/register/user_register_dlg.h"

#include "actionlib/widgets/color_button.h"
#include "actionlib/widgets/widget_globals.h"
#include "login/account_widgets.h"
#include "login/login_module.h"
#include "login/register/mail_register.h"
#include "login/register/phone_register.h"
#include "platform/message.h"
#include "uibase/message_box.h"

namespace
{

// Blue with white bold text; the chosen tab white with blue text.
void ApplyTabStyles(CColorButton* tab)
{
    ColorButtonStyle styles[3];
    const COLORREF white = RGB(0xFF, 0xFF, 0xFF);
    const COLORREF blue = RGB(0x18, 0x80, 0xC4);
    QFont bold;
    bold.setWeight(QFont::Bold);
    for (ColorButtonStyle& s : styles) {
        s.nBorderWidth = 1;
        s.clrBorder = blue;
        s.font = bold;
    }
    // Entries 0 and 1 look the same; entry 2 is the look of the chosen tab.
    styles[0].clrBk = styles[1].clrBk = blue;
    styles[0].clrText = styles[1].clrText = white;
    styles[2].clrBk = white;
    styles[2].clrText = blue;
    tab->SetStateStyles(styles);
}

void Select(CColorButton* selected, CColorButton* other)
{
    // Both tabs are set in one place so that exactly one is checked. The settings match those
    // OnInitDialog gives the tabs at the start.
    selected->SetChecked(TRUE);
    selected->SetState(kButtonPressed);
    other->SetChecked(FALSE);
    other->SetState(kButtonNormal);
    other->SetArmed(TRUE);
    selected->update();
    other->update();
}

} // namespace

CQORUserRegister::CQORUserRegister() : CMyColorDialog(nullptr)
{
    qor::MessageWindow* window = qor::messageWindow(this);
    window->on(WM_MSG_COLORBTN_CLICK, [this](WPARAM w, LPARAM l) { return OnColorButtonClick(w, l); });
    window->on(WM_MSG_USER_REGISTER_RESULT, [this](WPARAM w, LPARAM l) { return OnRegisterResult(w, l); });
}

CQORUserRegister::~CQORUserRegister()
{
    qor::messageWindow(this)->off(WM_MSG_COLORBTN_CLICK);
    qor::messageWindow(this)->off(WM_MSG_USER_REGISTER_RESULT);
    // Frees the pages and tabs if the dialog is destroyed while still initialized. The handlers
    // are already off, so no message reaches them during the deletion.
    if (IsInitialized()) CQORUserRegister::OnDestroy();
}

BOOL CQORUserRegister::OnInitDialog()
{
    CMyColorDialog::OnInitDialog();
    // Set before any layout, because LayoutControls derives the top of the page from the caption
    // height.
    SetCaptionHeight(kCaptionHeight);
    LayoutCaptionButtons();
    auto tab = [this](const char* text, UINT id) {
        auto* b = new CColorButton(this);
        b->Create(LoginText(text), QRect(), this, id);
        ApplyTabStyles(b);
        b->SetMode(kButtonLatch);
        return b;
    };
    m_pMailTab = tab("ID_TEXT_EMAILREG", IDC_BTN_EMAILREG);
    m_pPhoneTab = tab("ID_TEXT_PHONEREG", IDC_BTN_PHONEREG);
    m_pPhoneTab->SetChecked(TRUE);
    m_pPhoneTab->SetState(kButtonPressed);
    m_pMailTab->SetChecked(FALSE);
    m_pMailTab->SetState(kButtonNormal);
    m_pMailTab->SetArmed(TRUE);

    auto* phone = new CQORPhoneRegister;
    phone->Create(QRect(), this, CQORPhoneRegister::IDD_PAGE);
    auto* mail = new CQORMailRegister;
    mail->Create(QRect(), this, CQORMailRegister::IDD_PAGE);
    m_pages[kPagePhone] = {phone};
    m_pages[kPageMail] = {mail};
    // Only the current page shows; the other keeps its fields hidden until its tab is chosen.
    mail->hide();
    // The pages are in the map and the current key is set before the geometry changes, since a
    // resize runs LayoutControls, which looks the page up.
    m_nCurrentPage = kPagePhone;
    setGeometry(0, 0, kDialogWidth, kDialogHeight);
    CenterWindow();
    // Called directly as well, because Qt holds back move and resize events while a window is
    // hidden.
    LayoutControls();
    return TRUE;
}

void CQORUserRegister::OnDestroy()
{
    for (auto& [key, windows] : m_pages)
        for (QWidget* page : windows)
            delete page;
    // The map held plain pointers to the deleted pages; once it is empty, Page returns null.
    m_pages.clear();
    delete m_pMailTab;
    delete m_pPhoneTab;
    // LayoutControls and OnColorButtonClick test these pointers, so late events find nothing to
    // work on.
    m_pMailTab = m_pPhoneTab = nullptr;
    CMyColorDialog::OnDestroy();
}

QWidget* CQORUserRegister::Page(int key) const
{
    const auto it = m_pages.find(key);
    return it == m_pages.end() || it->second.empty() ? nullptr : it->second.front();
}

void CQORUserRegister::OnOK()
{
    // Enter registers on the page in front; the dialog stays.
    if (QWidget* page = Page(m_nCurrentPage)) qor::PostMessage(qor::windowHandle(page), WM_MSG_ON_OK, 0, 0);
}

LRESULT CQORUserRegister::OnColorButtonClick(WPARAM, LPARAM lParam)
{
    // Without this test a zero lParam would match the null tab pointer and switch pages on a
    // dialog without tabs.
    if (!m_pMailTab) return 0;
    if (lParam == reinterpret_cast<LPARAM>(m_pMailTab))
        ShowPage(kPageMail);
    else if (lParam == reinterpret_cast<LPARAM>(m_pPhoneTab))
        ShowPage(kPagePhone);
    return 0;
}

void CQORUserRegister::ShowPage(int key)
{
    // The other page is hidden first, so the two are never shown together. The key must be
    // kPageMail or kPagePhone: another one would add an empty list to the map and select the phone
    // tab.
    for (auto& [k, windows] : m_pages)
        if (k != key)
            for (QWidget* page : windows)
                page->hide();
    for (QWidget* page : m_pages[key])
        page->show();
    if (key == kPageMail)
        Select(m_pMailTab, m_pPhoneTab);
    else
        Select(m_pPhoneTab, m_pMailTab);
    // Has to precede LayoutControls, which places just the current page. A page that was hidden
    // during a resize gets its new size here.
    m_nCurrentPage = key;
    LayoutControls();
}

LRESULT CQORUserRegister::OnRegisterResult(WPARAM wParam, LPARAM)
{
    if (wParam == 0) return 0;
    // The message box is modal, so the dialog ends only after the user has answered it.
    qor::AfxMessageBox(LoginText("ID_TEXT_REGSUCCESS"), MB_OK);
    EndDialog(IDOK);
    return 0;
}

void CQORUserRegister::LayoutControls()
{
    if (!m_pPhoneTab) return;
    const int b = GetBorderWidth();
    const int x0 = rect().left() + b;
    const int top = rect().top() + b;
    m_pPhoneTab->setGeometry(x0, top, 180, 65);
    // Tabs 180 wide set 179 apart overlap by one pixel column, so their borders show as one line.
    // With x0 = 1 the phone tab covers 1 to 180 and the mail tab starts at 180.
    m_pMailTab->setGeometry(x0 + 179, top, 180, 65);
    // QRect's bottom is the last row inside, hence the + 1 in the height below. With a height of
    // 550, a border of 1 and a caption of 65, the page starts at 67 and is 549 + 1 - 1 - 67 = 482
    // high, which leaves row 549 to the border.
    const int pageTop = GetCaptionHeight() + 2;
    if (QWidget* page = Page(m_nCurrentPage))
        page->setGeometry(rect().left() + b, pageTop, width() - 2 * b, rect().bottom() + 1 - b - pageTop);
}

void CQORUserRegister::moveEvent(QMoveEvent* event)
{
    CMyColorDialog::moveEvent(event);
    LayoutControls();
}

void CQORUserRegister::resizeEvent(QResizeEvent* event)
{
    CMyColorDialog::resizeEvent(event);
    LayoutControls();
}
