// The filter bars over the home panels: four latched type buttons (and, over the action panel, a
// button that chooses the action folder). A type click selects its button, disables the four
// until the owner panel's list reply arrives (at most about two seconds) and posts the query to
// the owner: NOTIFY_MSG_ACTLIB_QUERYLIST_SEND (0, action type) or NOTIFY_MSG_APPLIB_QUERYLIST_SEND
// (0, app type).
//
// Rules:
// - User-interface thread only. The busy spell runs on timer 1 of the message layer (100 ms);
//   the buttons come back on the first tick after the reply, or on the 21st tick without one.
// - A reply counts when it answers the owner's latest query (list_reply.h).
// - The path button stores the chosen folder as the action folder under the manager's lock;
//   a cancelled choice changes nothing; tiles are not refreshed.
#pragma once

#include "actionlib/home/manager_observer.h"
#include "actionlib/widgets/color_button_style.h"
#include "actionlib/widgets/color_panel.h"

#include <array>

class CColorButton;

class COptionBarBase : public CColorPanel, public CManagerObserver
{
public:
    static constexpr UINT kFirstTypeId = 1001;
    static constexpr UINT kPathId = 1005;
    static constexpr UINT_PTR kTimerId = 1;
    static constexpr UINT kTimerPeriod = 100;
    static constexpr int kBusyLimit = 2000;

    ~COptionBarBase() override;

    CColorButton* GetTypeButton(int index) const { return m_types[size_t(index)]; }
    CColorButton* GetPathButton() const { return m_pPath; }
    bool IsBusy() const { return m_bBusy; }

protected:
    struct TypeButton {
        const char* text;
        int value;
    };
    COptionBarBase(UINT queryMessage, UINT replyMessage, std::array<TypeButton, 4> buttons, bool withPath);

    int OnCreate() override;
    void LayoutChildren() override;
    bool Takes(UINT msgId) const override { return msgId == m_replyMsg; }

private:
    LRESULT onButtonClick(WPARAM wParam, LPARAM lParam);
    LRESULT onTimer(WPARAM wParam, LPARAM lParam);
    LRESULT onReply(WPARAM wParam, LPARAM lParam);
    void select(int index);
    void choosePath();

    UINT m_queryMsg;
    UINT m_replyMsg;
    std::array<TypeButton, 4> m_buttons;
    bool m_bWithPath;
    std::array<CColorButton*, 4> m_types{};
    CColorButton* m_pPath = nullptr;
    HWND m_hWnd = nullptr;
    bool m_bBusy = false;
    int m_nBusyMs = 0;
};

class CDlgActOptionBar : public COptionBarBase
{
public:
    CDlgActOptionBar();
};

class CDlgAppOptionBar : public COptionBarBase
{
public:
    CDlgAppOptionBar();
};

// The looks of the library's filter buttons: "#1880C4" text on white with a one-pixel "#1880C4"
// border, pressed white on "#1880C4", in font.
void FilterButtonStyles(ColorButtonStyle styles[3], const QFont& font);
