// CStaticEx: a text label with no background of its own: whatever its parent paints shows
// through, also behind a text that changes. Clicks pass through it to what lies beneath.
//
// Rules:
// - User-interface thread only.
// - Left and top aligned and wrapped at word boundaries unless the caller aligns it otherwise.
#pragma once

#include "common/qor_types.h"

#include <QLabel>
#include <QRect>
#include <QString>

class CStaticEx : public QLabel
{
public:
    explicit CStaticEx(QWidget* parent = nullptr);

    // Makes the label a visible child of parent at rect, with its text and control id.
    void Create(const QString& text, const QRect& rect, QWidget* parent, UINT id,
                Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop);
    // Replaces the text; the parent repaints behind it.
    virtual void SetText(const QString& text);
    QString GetText() const { return text(); }
    // The text colour (0 at construction).
    void SetTextColor(COLORREF color);
    COLORREF GetTextColor() const { return m_clrText; }

private:
    COLORREF m_clrText = 0;
};
