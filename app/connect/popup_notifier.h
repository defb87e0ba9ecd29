// The device popup: a small frameless tool window that slides in at the bottom right of the
// screen when a robot is plugged in ("Orvel is available", a link and a tip that open the
// connect dialog, a close button), shows for a while and closes by itself; and its manager,
// which keeps the list of open popups and stacks them.
//
// Rules:
// - User-interface thread. The show time and the slide are timers of the message layer, so a
//   test steps them with the steppable clock.
// - A popup reports to the frame window it was made for with WM_MSG_POPUP_NOTIFY: an item
//   click (kPopupItemClicked, lParam the item) and its close (kPopupStateChanged, lParam the
//   popup). Both are posted; the frame finds the popup through the manager, never through a
//   pointer that may have gone.
// - The manager deletes the popups still open when it ends.
#pragma once

#include "common/qor_types.h"

#include <QPixmap>
#include <QRect>
#include <QString>
#include <QWidget>

#include <list>
#include <vector>

struct PopupSettings {
    int width = 300;
    int height = 500; // replaced by the height the items need
    int theme = 14;   // the device theme
    int transparency = 255;
    int animation = 2; // slide
    UINT animationMs = 250;
    UINT showMs = 3000;
    bool movable = true;
};

class CDevicePopup;

struct PopupItem {
    enum Kind { Text, Picture, Button };
    CDevicePopup* popup = nullptr;
    int id = 0; // 0: a click does nothing
    Kind kind = Text;
    QRect rect;
    QString text;
    int flags = 0; // Qt alignment and wrap flags of a text
    bool bold = false;
    QColor color;
    QPixmap normal, hot, pressed;
};

class CDevicePopup : public QWidget
{
    Q_OBJECT

public:
    enum State { Hidden, Showing, Shown, Closed };

    CDevicePopup(QWidget* owner, HWND notifyWnd, const PopupSettings& settings);
    ~CDevicePopup() override;

    PopupItem* addItem(PopupItem item);
    const std::list<PopupItem>& items() const { return m_items; }
    const PopupItem* itemWithId(int id) const;
    // Shows it sliding up into place: its bottom-right corner ends at bottomRight.
    void showAt(const QPoint& bottomRight);
    // Closes it and reports the closed state.
    void closePopup();
    State state() const { return m_state; }
    // Where it is headed (its place once the slide ended).
    QRect targetGeometry() const { return m_target; }
    // The same click as the user's on the item (tests).
    void clickItem(const PopupItem* item);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    void onTimer(UINT_PTR id);
    void stepSlide();
    const PopupItem* itemAt(const QPoint& p) const;
    void drawBackground(QPainter& painter);

    PopupSettings m_settings;
    HWND m_notifyWnd;
    HWND m_hwnd = nullptr;
    std::list<PopupItem> m_items; // stable addresses: a click carries the item's
    State m_state = Hidden;
    QRect m_target;
    DWORD m_slideStart = 0;
    const PopupItem* m_hot = nullptr;
    const PopupItem* m_pressed = nullptr;
    bool m_dragging = false;
    QPoint m_dragOffset;
};

class CPopupNotifier
{
public:
    // owner: the frame, parent of the popups; notifyWnd: its message window.
    CPopupNotifier(QWidget* owner, HWND notifyWnd);
    ~CPopupNotifier();
    CPopupNotifier(const CPopupNotifier&) = delete;
    CPopupNotifier& operator=(const CPopupNotifier&) = delete;

    const PopupSettings& settings() const { return m_settings; }
    // A new popup with the device items, shown above the ones still open; it joins the list.
    CDevicePopup* ShowDevicePopup();
    // The device items of popup (width W); returns the popup's height.
    int BuildDeviceItems(CDevicePopup* popup);

    const std::vector<CDevicePopup*>& popups() const { return m_popups; }
    // The listed popup that holds the item, or null (the lParam of an item click).
    CDevicePopup* popupOfItem(LPARAM item) const;
    // A popup reported a state change: a listed popup that is closed leaves the list and is
    // deleted. True when it did.
    bool popupStateChanged(LPARAM popup);

private:
    QWidget* m_owner;
    HWND m_notifyWnd;
    PopupSettings m_settings;
    std::vector<CDevicePopup*> m_popups;
};
