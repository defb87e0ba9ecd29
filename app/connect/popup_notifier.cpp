/*
 * Draws and runs the device popups and keeps the list of those open. The manager fills a popup
 * with items, sizes it to fit and shows it above the others; two timers then drive it, one for the
 * slide and one for the closing. Clicks and closes are posted to the notify window, and its
 * handler comes back to the manager, which matches the posted address against its list and deletes
 * a closed popup. Item addresses serve as message parameters and as hover and press state, so
 * items must not move in memory.
 */
#include "app/connect/popup_notifier.h"

#include "common/main_frame.h"
#include "platform/clock.h"
#include "platform/message.h"
#include "uibase/language.h"
#include "uibase/resources.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>

namespace
{
constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kSlideTimer = 2;
constexpr UINT kSlideStepMs = 10;
constexpr UINT kPictureId = 10044;
constexpr UINT kButtonBitmapId = 10046;
constexpr int kButtonStateWidth = 72, kButtonStateHeight = 22;

// Right and bottom are exclusive here, unlike QRect::right() and bottom(): ltrb(5, 0, 300, 25) is
// 295 wide and its last column is 299.
QRect ltrb(int l, int t, int r, int b)
{
    return QRect(l, t, r - l, b - t);
}

QPixmap resourcePixmap(UINT id)
{
    // An unknown id gives a null pixmap, which paints nothing.
    const QString path = qor::findResource(QStringLiteral("icon"), id);
    return path.isEmpty() ? QPixmap() : QPixmap(path);
}
} // namespace

CDevicePopup::CDevicePopup(QWidget* owner, HWND notifyWnd, const PopupSettings& settings)
    : QWidget(owner,
              Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      m_settings(settings), m_notifyWnd(notifyWnd)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setMouseTracking(true);
    setWindowOpacity(settings.transparency / 255.0);
    resize(settings.width, settings.height);
    qor::MessageWindow* window = qor::messageWindow(this);
    m_hwnd = window->hwnd();
    window->on(WM_TIMER, [this](WPARAM id, LPARAM) {
        onTimer(id);
        return 0;
    });
}

CDevicePopup::~CDevicePopup()
{
    qor::KillTimer(m_hwnd, kShowTimer);
    qor::KillTimer(m_hwnd, kSlideTimer);
}

PopupItem* CDevicePopup::addItem(PopupItem item)
{
    item.popup = this;
    m_items.push_back(std::move(item));
    return &m_items.back();
}

// With a shared id the item added first is returned; of the link and the tip, that is the link.
const PopupItem* CDevicePopup::itemWithId(int id) const
{
    for (const PopupItem& i : m_items)
        if (i.id == id) return &i;
    return nullptr;
}

void CDevicePopup::showAt(const QPoint& bottomRight)
{
    // The + 1 is there because the corner is itself the popup's last pixel: width 300 ending at x
    // 1919 starts at 1620.
    m_target = QRect(bottomRight.x() - width() + 1, bottomRight.y() - height() + 1, width(), height());
    m_state = Showing;
    m_slideStart = qor::tickCount();
    // It rises from below the screen's bottom edge into its place.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int startY = screen ? screen->availableGeometry().bottom() + 1 : m_target.bottom() + 1;
    move(m_target.x(), m_settings.animation == 2 ? startY : m_target.y());
    show();
    // The show time starts together with the slide, so 3000 ms with a 250 ms slide leaves about
    // 2750 ms in place.
    qor::SetTimer(m_hwnd, kShowTimer, m_settings.showMs);
    if (m_settings.animation == 2 && m_settings.animationMs > 0) {
        qor::SetTimer(m_hwnd, kSlideTimer, kSlideStepMs);
    } else {
        // Needed when the slide is chosen but its time is 0: the popup was just put below the
        // screen edge.
        move(m_target.topLeft());
        m_state = Shown;
    }
}

void CDevicePopup::stepSlide()
{
    // The unsigned difference stays right when the tick count wraps around.
    const DWORD elapsed = qor::tickCount() - m_slideStart;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int startY = screen ? screen->availableGeometry().bottom() + 1 : m_target.bottom() + 1;
    if (elapsed >= m_settings.animationMs) {
        qor::KillTimer(m_hwnd, kSlideTimer);
        move(m_target.topLeft());
        m_state = Shown;
        return;
    }
    // Linear in time: from startY 1040 to target 840, after 100 of 250 ms, y is 1040 - 200 * 100 /
    // 250 = 960. The qint64 keeps the negative distance signed when multiplied by the unsigned
    // elapsed time.
    const int y = startY + int(qint64(m_target.y() - startY) * elapsed / m_settings.animationMs);
    move(m_target.x(), y);
}

void CDevicePopup::onTimer(UINT_PTR id)
{
    if (id == kSlideTimer) stepSlide();
    if (id == kShowTimer) closePopup();
}

void CDevicePopup::closePopup()
{
    // Lets the timer and a click both close the popup while the closed state is reported once.
    if (m_state == Closed) return;
    qor::KillTimer(m_hwnd, kShowTimer);
    qor::KillTimer(m_hwnd, kSlideTimer);
    m_state = Closed;
    hide();
    // Posted rather than sent, because the handler deletes this popup, which must not happen while
    // its own code is still running.
    qor::PostMessage(m_notifyWnd, WM_MSG_POPUP_NOTIFY, kPopupStateChanged, LPARAM(this));
}

void CDevicePopup::clickItem(const PopupItem* item)
{
    if (!item || item->id == 0 || m_state == Closed) return;
    qor::PostMessage(m_notifyWnd, WM_MSG_POPUP_NOTIFY, kPopupItemClicked, LPARAM(item));
}

const PopupItem* CDevicePopup::itemAt(const QPoint& p) const
{
    // Items with id 0, such as the title and the picture, are passed over, so a press on them can
    // start a drag.
    for (const PopupItem& i : m_items)
        if (i.id != 0 && i.rect.contains(p)) return &i;
    return nullptr;
}

void CDevicePopup::drawBackground(QPainter& painter)
{
    const QRect r = rect();
    painter.fillRect(r, QColor(116, 116, 116));
    // The + 1 turns QRect's inclusive edge into ltrb's exclusive one. At width 300 the white area
    // spans x 3 to 296, leaving a 3 pixel border; the 25 at the top is the title's height.
    const QRect inner = ltrb(r.left() + 3, r.top() + 25, r.right() + 1 - 3, r.bottom() + 1 - 3);
    painter.fillRect(inner, Qt::white);
    const QRect band = ltrb(inner.left() + 2, inner.top() + 2, inner.right() + 1 - 2, inner.top() + 2 + 30);
    QLinearGradient gradient(band.topLeft(), band.bottomLeft());
    gradient.setColorAt(0, QColor(231, 231, 231));
    gradient.setColorAt(1, Qt::white);
    painter.fillRect(band, gradient);
}

void CDevicePopup::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawBackground(painter);
    for (const PopupItem& i : m_items) {
        switch (i.kind) {
        case PopupItem::Text: {
            QFont f = font();
            f.setBold(i.bold);
            f.setUnderline(i.id != 0 && m_hot == &i);
            painter.setFont(f);
            painter.setPen(i.color);
            painter.drawText(i.rect, i.flags, i.text);
            break;
        }
        case PopupItem::Picture:
            painter.drawPixmap(i.rect.topLeft(), i.normal);
            break;
        case PopupItem::Button: {
            // Pressed wins over hot, as the mouse is normally over the item in both cases.
            const QPixmap& p = m_pressed == &i ? i.pressed : m_hot == &i ? i.hot : i.normal;
            painter.drawPixmap(i.rect.topLeft(), p);
            break;
        }
        }
    }
}

void CDevicePopup::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    m_pressed = itemAt(e->position().toPoint());
    // A press on a clickable item never starts a drag, so a click cannot move the popup.
    if (!m_pressed && m_settings.movable) {
        m_dragging = true;
        m_dragOffset = e->globalPosition().toPoint() - pos();
    }
    update();
}

void CDevicePopup::mouseMoveEvent(QMouseEvent* e)
{
    if (m_dragging) {
        // Moved by the user: it stays where it was put.
        qor::KillTimer(m_hwnd, kSlideTimer);
        // With the slide timer gone stepSlide() no longer runs to set this state. The show timer
        // goes on, so a dragged popup still closes by itself.
        if (m_state == Showing) m_state = Shown;
        move(e->globalPosition().toPoint() - m_dragOffset);
        return;
    }
    const PopupItem* hot = itemAt(e->position().toPoint());
    if (hot != m_hot) {
        m_hot = hot;
        setCursor(hot ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }
}

void CDevicePopup::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    m_dragging = false;
    const PopupItem* pressed = m_pressed;
    m_pressed = nullptr;
    update();
    // A click counts only if the button is released over the item it was pressed on; moving off it
    // first cancels the click.
    if (pressed && pressed == itemAt(e->position().toPoint())) clickItem(pressed);
}

void CDevicePopup::leaveEvent(QEvent*)
{
    m_hot = nullptr;
    update();
}

CPopupNotifier::CPopupNotifier(QWidget* owner, HWND notifyWnd) : m_owner(owner), m_notifyWnd(notifyWnd) {}

CPopupNotifier::~CPopupNotifier()
{
    // The popups are also children of the owner widget. Deleting them here detaches them from it,
    // so the manager must end before the owner destroys its children.
    for (CDevicePopup* p : m_popups)
        delete p;
    m_popups.clear();
}

// Lays the items out from top to bottom, each placed by the measured text heights above it. With
// h2 = 15 and h3 = 30, B is 100, the picture starts at 110, the button spans 127 to 147 and the
// height returned is 161.
int CPopupNotifier::BuildDeviceItems(CDevicePopup* popup)
{
    const int W = m_settings.width;
    const QFontMetrics plain(popup->font());
    QFont boldFont = popup->font();
    boldFont.setBold(true);

    PopupItem title;
    title.rect = ltrb(5, 0, W, 25);
    title.text = QStringLiteral("Orvel is available");
    title.flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    title.bold = true;
    title.color = Qt::white;
    popup->addItem(title);

    PopupItem link;
    link.id = kPopupItemConnect;
    link.text = QStringLiteral("Options");
    link.flags = Qt::AlignRight | Qt::AlignTop;
    link.color = QColor(177, 177, 177);
    // The rectangle has no height on purpose: the text's bounds may grow past it, and only the
    // width limits the measurement.
    const int h2 = plain.boundingRect(ltrb(15, 30, W - 15, 30), link.flags, link.text).height();
    link.rect = ltrb(15, 30, W - 15, 30 + h2);
    popup->addItem(link);

    PopupItem tip;
    tip.id = kPopupItemConnect;
    tip.text = language_loadstringa("IDS_ORVEL_GOOGLE_USBTIPS");
    tip.flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
    tip.color = Qt::black;
    const int h3 = plain.boundingRect(ltrb(15, h2 + 55, W - 15, h2 + 55), tip.flags, tip.text).height();
    tip.rect = ltrb(15, h2 + 55, W - 15, h2 + 55 + h3);
    popup->addItem(tip);
    const int B = h2 + 55 + h3;

    PopupItem picture;
    picture.kind = PopupItem::Picture;
    picture.rect = ltrb(20, B + 10, W - 10, B + 40);
    picture.normal = resourcePixmap(kPictureId);
    popup->addItem(picture);

    PopupItem close;
    close.kind = PopupItem::Button;
    close.id = kPopupItemClose;
    close.rect = ltrb(W - 82, B + 27, W - 10, B + 47);
    const QPixmap states = resourcePixmap(kButtonBitmapId);
    // The bitmap holds the three states side by side, 72 pixels each, so the pressed one starts at
    // x = 144.
    close.normal = states.copy(0, 0, kButtonStateWidth, kButtonStateHeight);
    close.hot = states.copy(kButtonStateWidth, 0, kButtonStateWidth, kButtonStateHeight);
    close.pressed = states.copy(2 * kButtonStateWidth, 0, kButtonStateWidth, kButtonStateHeight);
    popup->addItem(close);
    return B + 61;
}

CDevicePopup* CPopupNotifier::ShowDevicePopup()
{
    auto* popup = new CDevicePopup(m_owner, m_notifyWnd, m_settings);
    const int height = BuildDeviceItems(popup);
    // Must come before showAt(), which works out the target from the current height.
    popup->resize(m_settings.width, height);
    // Above the popups still open.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
    int bottom = area.bottom();
    // Uses the target rather than the current position, since a popup may still be sliding. If the
    // area ends at 1039 and the open popup is 161 high, its top is 879 and the new one ends at
    // 878. A gap left below a popup that is still open is not filled.
    for (const CDevicePopup* p : m_popups)
        if (p->state() != CDevicePopup::Closed) bottom = std::min(bottom, p->targetGeometry().top() - 1);
    popup->showAt(QPoint(area.right(), bottom));
    m_popups.push_back(popup);
    return popup;
}

CDevicePopup* CPopupNotifier::popupOfItem(LPARAM item) const
{
    // Compares addresses without reading through item, so the address of a deleted item can be
    // passed in.
    for (CDevicePopup* p : m_popups)
        for (const PopupItem& i : p->items())
            if (LPARAM(&i) == item) return p;
    return nullptr;
}

bool CPopupNotifier::popupStateChanged(LPARAM popup)
{
    const auto it = std::find_if(m_popups.begin(), m_popups.end(),
                                 [popup](const CDevicePopup* p) { return LPARAM(p) == popup; });
    // A popup no longer listed, or not closed, is left alone.
    if (it == m_popups.end() || (*it)->state() != CDevicePopup::Closed) return false;
    CDevicePopup* closed = *it;
    // Leaves the list before it is deleted, so the list never holds a dead pointer.
    m_popups.erase(it);
    delete closed;
    return true;
}
