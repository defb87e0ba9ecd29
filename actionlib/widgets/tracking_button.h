// The part that CColorButton and CMyButton share: mode, state, checked and armed flags moved by
// the mouse as button_rules.h says, and the click posted to the owner (else the parent) on every
// release of a press on the button, with wParam the control id and lParam the button.
//
// Rules:
// - User-interface thread only.
// - The hover look comes from entering the button and moving over it with no button held; the
//   press holds the mouse (Qt's grab) until the release, which therefore always reaches the
//   button.
// - Callers may set the mode, state, checked and armed flags directly (a tab bar marks its
//   selected tab with latch mode, checked and the pressed state).
#pragma once

#include "actionlib/widgets/button_rules.h"
#include "actionlib/widgets/widget_owner.h"
#include "common/qor_types.h"

#include <QWidget>

class CTrackingButton : public QWidget, public CWidgetOwner
{
public:
    int GetMode() const { return m_flags.mode; }
    void SetMode(int mode) { m_flags.mode = mode; }
    int GetState() const { return m_flags.state; }
    // Switches the look and repaints.
    void SetState(int state);
    BOOL GetChecked() const { return m_flags.checked; }
    // Sets the checked flag and repaints.
    void SetChecked(BOOL checked);
    BOOL GetArmed() const { return m_flags.armed; }
    void SetArmed(BOOL armed) { m_flags.armed = armed ? 1 : 0; }

protected:
    CTrackingButton(ButtonKind kind, UINT clickMessage, QWidget* parent);

    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void track(ButtonEvent event);

    ButtonKind m_kind;
    UINT m_clickMessage;
    ButtonFlags m_flags;
};
