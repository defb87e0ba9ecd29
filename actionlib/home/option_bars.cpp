/*
 * Builds the filter bars and turns clicks into queries. OnCreate wires the click and reply
 * handlers, makes the buttons and subscribes last; from then on a type click selects, starts the
 * busy spell and posts the button's value to the owner, while a path click changes the action
 * folder without any query. The two derived bars differ only in the messages, texts, values and
 * path button they hand to the base.
 */
#include "actionlib/home/option_bars.h"

#include "actionlib/home/list_reply.h"
#include "actionlib/lib/act_update_mangr.h"
#include "actionlib/lib/module_resources.h"
#include "actionlib/lib/registered_names.h"
#include "actionlib/web/web_helpers.h"
#include "actionlib/widgets/color_button.h"
#include "actionlib/widgets/widget_globals.h"
#include "platform/message.h"
#include "uibase/language.h"

void FilterButtonStyles(ColorButtonStyle styles[3], const QFont& font)
{
    for (int i = 0; i < 3; ++i) {
        styles[i].clrBk = RGB(0xFF, 0xFF, 0xFF);
        styles[i].clrText = RGB(0x18, 0x80, 0xC4);
        styles[i].font = font;
        styles[i].nBorderWidth = 1;
        styles[i].clrBorder = RGB(0x18, 0x80, 0xC4);
    }
    // The third style swaps the two colours and keeps the font and border from the loop.
    styles[2].clrBk = RGB(0x18, 0x80, 0xC4);
    styles[2].clrText = RGB(0xFF, 0xFF, 0xFF);
}

COptionBarBase::COptionBarBase(UINT queryMessage, UINT replyMessage, std::array<TypeButton, 4> buttons,
                               bool withPath)
    : CColorPanel(0xFFFFFF), m_queryMsg(queryMessage), m_replyMsg(replyMessage), m_buttons(buttons),
      m_bWithPath(withPath)
{
}

COptionBarBase::~COptionBarBase()
{
    RemoveAllSubscribe();
}

int COptionBarBase::OnCreate()
{
    qor::messageWindow(this)->on(WM_MSG_COLORBTN_CLICK,
                                 [this](WPARAM a, LPARAM b) { return onButtonClick(a, b); });
    m_busy.Attach(this, m_replyMsg);

    QFont bold = g_fontLib;
    bold.setWeight(QFont::Bold);
    ColorButtonStyle styles[3];
    FilterButtonStyles(styles, bold);
    // The ids run from 1001 to 1004 and kPathId is 1005, so a fifth type button would collide with
    // it.
    for (size_t i = 0; i < m_types.size(); ++i) {
        m_types[i] = new CColorButton;
        m_types[i]->Create(language_loadstringa(m_buttons[i].text), QRect(), this, kFirstTypeId + UINT(i));
        m_types[i]->SetStateStyles(styles);
        m_types[i]->SetMode(kButtonLatch);
    }
    if (m_bWithPath) {
        m_pPath = new CColorButton;
        m_pPath->Create(language_loadstringa("ID_TEXT_SELECT_PATH"), QRect(), this, kPathId);
        m_pPath->SetStateStyles(styles);
    }
    // select walks the whole array, so it has to wait until all four buttons exist.
    select(0);
    ObserveManager(this);
    LayoutChildren();
    return 0;
}

void COptionBarBase::select(int index)
{
    for (size_t i = 0; i < m_types.size(); ++i) {
        const bool on = int(i) == index;
        m_types[i]->SetChecked(on ? TRUE : FALSE);
        m_types[i]->SetState(on ? kButtonPressed : kButtonNormal);
    }
}

void COptionBarBase::enableTypes(bool enabled)
{
    for (CColorButton* b : m_types)
        b->setEnabled(enabled);
}

LRESULT COptionBarBase::onButtonClick(WPARAM, LPARAM lParam)
{
    auto* button = reinterpret_cast<CColorButton*>(lParam);
    // Without the null test, a bar that has no path button would take a click with a null lParam
    // for a path click.
    if (m_pPath && button == m_pPath) {
        choosePath();
        return 0;
    }
    for (size_t i = 0; i < m_types.size(); ++i) {
        if (m_types[i] != button) continue;
        select(int(i));
        // m_busy is set before the query goes out, so the reply always finds a spell to end.
        m_busy.Start();
        PostToOwner(m_queryMsg, 0, LPARAM(m_buttons[i].value));
        break;
    }
    return 0;
}

void COptionBarBase::choosePath()
{
    const QString folder = BrowseForFolder(this, language_loadstringa("ID_TEXT_SELECTACTDIR"));
    if (folder.isEmpty()) return;
    // One step under the lock of the list files: no download records into a half-changed folder.
    ActLockHolder lock(g_actUpdateMangr.ListLock());
    SetActPath(folder);
}

void COptionBarBase::LayoutChildren()
{
    // The pointers are null until OnCreate has made the buttons; a layout before that has nothing
    // to place.
    if (!m_types[0]) return;
    const int w = width();
    const int h = height();
    const int y = (h - 30) / 2;
    int x = (w - 480) / 2;
    for (CColorButton* b : m_types) {
        b->setGeometry(x, y, 120, 30);
        // One pixel less than the width, so neighbouring borders overlap into one line. In a bar
        // 1000 wide the buttons start at 260, 379, 498 and 617.
        x += 119;
    }
    if (m_pPath) m_pPath->setGeometry(5, y, 120, 30);
}

CDlgActOptionBar::CDlgActOptionBar()
    : COptionBarBase(
          NOTIFY_MSG_ACTLIB_QUERYLIST_SEND, NOTIFY_MSG_ACTLIB_QUERYLIST_RECV,
          {{{"ID_TEXT_ALL", 0}, {"ID_TEXT_BASICACT", 1}, {"ID_TEXT_MUSICACT", 2}, {"ID_TEXT_STORYACT", 3}}},
          true)
{
}

// "All" is -1 here but 0 in the action bar.
CDlgAppOptionBar::CDlgAppOptionBar()
    : COptionBarBase(
          NOTIFY_MSG_APPLIB_QUERYLIST_SEND, NOTIFY_MSG_APPLIB_QUERYLIST_RECV,
          {{{"ID_TEXT_ALL", -1}, {"ID_TEXT_HAPPY", 1}, {"ID_TEXT_INTELLIGENT", 2}, {"ID_TEXT_ENUCATION", 3}}},
          false)
{
}
