/*
 * Draws a button from the style that matches its state. The base class supplies the state through
 * GetState; paintEvent and ShownText both map it to a slot of m_styles, which SetStateStyles
 * fills.
 */
#include "actionlib/widgets/color_button.h"

#include "actionlib/widgets/widget_globals.h"

#include <QPainter>

CColorButton::CColorButton(QWidget* parent)
    : CTrackingButton(ButtonKind::Color, WM_MSG_COLORBTN_CLICK, parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent); // every pixel is painted
}

void CColorButton::Create(const QString& caption, const QRect& rect, QWidget* parent, UINT id)
{
    m_sText = caption;
    CreateChildWindow(this, parent, rect, id);
}

void CColorButton::SetStateStyles(const ColorButtonStyle* styles)
{
    for (int i = 0; i < 3; ++i)
        m_styles[i] = styles[i];
    m_styles[3] = styles[0];
}

void CColorButton::SetText(const QString& text)
{
    m_sText = text;
    update();
}

QString CColorButton::ShownText() const
{
    const int state = GetState();
    // A state outside the four slots falls back to the normal style, so the index stays in bounds.
    const ColorButtonStyle& style = m_styles[state >= 0 && state < 4 ? state : 0];
    return style.sText.isEmpty() ? m_sText : style.sText;
}

void CColorButton::paintEvent(QPaintEvent*)
{
    const int state = GetState();
    const ColorButtonStyle& style = m_styles[state >= 0 && state < 4 ? state : 0];
    QPainter p(this);
    // The border colour under everything, the background inside the border.
    const int border = std::max(style.nBorderWidth, 0);
    // Two fills make the border: the second, inset by its width, leaves a ring of the first. With
    // width 0 it covers the whole rectangle.
    p.fillRect(rect(), ColorFromRef(style.clrBorder));
    p.fillRect(rect().adjusted(border, border, -border, -border), ColorFromRef(style.clrBk));
    p.setFont(style.font);
    p.setPen(ColorFromRef(style.clrText));
    p.drawText(rect(), Qt::AlignCenter, ShownText());
}
