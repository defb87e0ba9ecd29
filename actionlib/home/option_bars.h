// The filter bars over the home panels: four latched type buttons (and, over the action panel, a
// button that chooses the action folder). A type click selects its button, disables the four
// until the owner panel's list reply arrives (at most about two seconds) and posts the query to
// the owner: NOTIFY_MSG_ACTLIB_QUERYLIST_SEND (0, action type) or NOTIFY_MSG_APPLIB_QUERYLIST_SEND
// (0, app type).
//
// Rules:
// - User-interface thread only. The busy spell is COptionBarBusy's (option_bar_busy.h).
// - The path button stores the chosen folder as the action folder under the manager's lock;
//   a cancelled choice changes nothing; tiles are not refreshed.
#pragma once

#include "actionlib/home/manager_observer.h"
#include "actionlib/home/option_bar_busy.h"
#include "actionlib/widgets/color_button_style.h"
#include "actionlib/widgets/color_panel.h"

#include <array>

class CColorButton;

class COptionBarBase : public CColorPanel, public CManagerObserver
{
public:
    static constexpr UINT kFirstTypeId = 1001;
    static constexpr UINT kPathId = 1005;
    ~COptionBarBase() override;

    CColorButton* GetTypeButton(int index) const { return m_types[size_t(index)]; }
    CColorButton* GetPathButton() const { return m_pPath; }
    bool IsBusy() const { return m_busy.IsBusy(); }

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
    void select(int index);
    void enableTypes(bool enabled);
    void choosePath();

    UINT m_queryMsg;
    UINT m_replyMsg;
    std::array<TypeButton, 4> m_buttons;
    bool m_bWithPath;
    std::array<CColorButton*, 4> m_types{};
    CColorButton* m_pPath = nullptr;
    COptionBarBusy m_busy{[this](bool enabled) { enableTypes(enabled); }};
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
