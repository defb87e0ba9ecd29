/*
 * Sets up a mouse-transparent, word-wrapped label that paints no background, and keeps its text
 * colour both as a COLORREF and in the palette.
 */
#include "actionlib/widgets/static_ex.h"

#include "actionlib/widgets/widget_globals.h"
#include "actionlib/widgets/widget_owner.h"

CStaticEx::CStaticEx(QWidget* parent) : QLabel(parent)
{
    setAutoFillBackground(false);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setWordWrap(true);
    SetTextColor(0);
}

void CStaticEx::Create(const QString& text, const QRect& rect, QWidget* parent, UINT id,
                       Qt::Alignment alignment)
{
    setText(text);
    setAlignment(alignment);
    CreateChildWindow(this, parent, rect, id);
}

void CStaticEx::SetText(const QString& text)
{
    setText(text);
}

void CStaticEx::SetTextColor(COLORREF color)
{
    m_clrText = color;
    // Changes a copy of the current palette, so its other colours survive; QLabel draws plain text
    // in the WindowText colour.
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, ColorFromRef(color));
    setPalette(palette);
}
