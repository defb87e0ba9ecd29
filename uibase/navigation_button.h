// QORNavigationButton: a flat push button of a breadcrumb strip. A click sends WM_USER + 4 to
// its parent window (the message layer's handle of the parent widget) with the stored id in
// wParam and 0 in lParam. User-interface thread only.
#pragma once

#include "common/qor_types.h"
#include "uibase/uibase_export.h"

#include <QPushButton>
#include <QRect>

class QOR_UIBASE_EXPORT QORNavigationButton : public QPushButton
{
    Q_OBJECT

public:
    static constexpr UINT kClickMessage = WM_USER + 4;

    QORNavigationButton();

    void SetId(int id) { m_nId = id; }
    int GetId() const { return m_nId; }
    void SetTooltip(const QString& text) { setToolTip(text); }
    // Makes the button a visible child of parent at rect with the caption.
    bool Create(const QString& caption, QWidget* parent, const QRect& rect);

private:
    void notifyParent();

    int m_nId = 0;
};
