// CColorPanel: a window filled with one colour, the base of every panel of the library. It may
// forward left-button releases on itself to its owner (else its parent) as WM_LBUTTONUP. A panel
// that places its children itself does so in LayoutChildren, which runs on every move and resize.
//
// Rules:
// - User-interface thread only.
// - Panels are containers: the panel draws no text of its own; the text colour is kept for the
//   panels built on it.
// - A forwarded release carries the key flags in wParam and the point in the panel's own client
//   coordinates in lParam (x low word, y high word).
#pragma once

#include "actionlib/widgets/widget_owner.h"
#include "common/qor_types.h"

#include <QRect>
#include <QWidget>

class CColorPanel : public QWidget, public CWidgetOwner
{
public:
    explicit CColorPanel(COLORREF background = 0xFFFFFF, COLORREF text = 0, BOOL forwardClicks = FALSE,
                         QWidget* parent = nullptr);

    // Makes the panel a visible child of parent at rect with the control id, running OnCreate
    // before it shows. FALSE (the panel stays hidden) when OnCreate refuses.
    BOOL Create(const QRect& rect, QWidget* parent, UINT id);
    // Stores the colour and repaints; panels pass it on to their children.
    virtual void SetBackColor(COLORREF color);
    COLORREF GetBackColor() const { return m_clrBk; }
    void SetTextColor(COLORREF color) { m_clrText = color; }
    COLORREF GetTextColor() const { return m_clrText; }
    void SetForwardClicks(BOOL forward) { m_bForwardClicks = forward; }
    BOOL GetForwardClicks() const { return m_bForwardClicks; }

protected:
    // The panel's children are made here; -1 refuses the creation.
    virtual int OnCreate() { return 0; }
    // Places the children; called after each move and resize (the base places nothing).
    virtual void LayoutChildren() {}

    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    COLORREF m_clrBk;
    COLORREF m_clrText;
    BOOL m_bForwardClicks;
};

// The WM_LBUTTONUP parameters of a Qt release: the key flags and the point packed as the platform
// packs them (each coordinate a signed 16-bit word).
WPARAM MouseKeyFlags(const QMouseEvent* event);
LPARAM MousePointParam(QPoint point);
