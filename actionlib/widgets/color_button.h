// CColorButton: a button drawn from a style per state (normal, hover, pressed): a border, a
// background and a centred text. Its clicks arrive as "WM_MSG_COLORBTN_CLICK" (wParam the control
// id, lParam the CColorButton) at its owner, else its parent.
//
// Rules:
// - User-interface thread only.
// - The text shown is the style's text, or the button's own text when the style's is empty.
// - SetStateStyles does not repaint; SetText does.
#pragma once

#include "actionlib/widgets/color_button_style.h"
#include "actionlib/widgets/tracking_button.h"

#include <QRect>
#include <QString>

class CColorButton : public CTrackingButton
{
public:
    explicit CColorButton(QWidget* parent = nullptr);

    // Makes the button a visible child of parent at rect, with its text and control id.
    void Create(const QString& caption, const QRect& rect, QWidget* parent, UINT id);
    // Normal, hover and pressed, in that order (an array of three); the normal style is kept a
    // second time in slot 3.
    void SetStateStyles(const ColorButtonStyle* styles);
    // The button's own text; repaints.
    virtual void SetText(const QString& text);
    QString GetText() const { return m_sText; }

    // The style of a slot (0 normal, 1 hover, 2 pressed, 3 the copy of normal).
    const ColorButtonStyle& GetStyle(int slot) const { return m_styles[slot]; }
    // What the current state shows.
    QString ShownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ColorButtonStyle m_styles[4];
    QString m_sText;
};
