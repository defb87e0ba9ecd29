/*
 * Runs a frameless QDialog that paints its own border, caption band and body and moves itself when
 * the band is dragged. DoModal, exec, Create and a plain show all reach ensureInitialized, which
 * has OnInitDialog build the caption buttons and then places them. Button clicks come back as a
 * message carrying the button's pointer; these, Esc, Enter and close requests meet in OnOK or
 * OnCancel, then pass through EndDialog to done. DestroyWindow hides the dialog and drops the
 * buttons, so the next show builds them afresh.
 */
#include "actionlib/widgets/my_color_dialog.h"

#include "actionlib/widgets/my_button.h"
#include "actionlib/widgets/widget_globals.h"
#include "common/resource_guard.h"
#include "platform/message.h"
#include "uibase/message_box.h"
#include "uibase/resources.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace
{

// ARGB, red first, while a COLORREF has blue first: this is the same colour as the default
// m_clrCaption, 0x00C48018, so the buttons' background blends into the band.
constexpr QRgb kCaptionButtonBack = 0xFF1880C4;

} // namespace

CMyColorDialog::CMyColorDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), CWidgetOwner(this)
{
    // Qt skips erasing the background because paintEvent fills the whole rectangle; a paintEvent
    // that left an area out would show stale pixels there.
    setAttribute(Qt::WA_OpaquePaintEvent);
    {
        // The template of the library this code is compiled into.
        CQORDllAutolockRes guard;
        qor::buildFromTemplate(this, IDD);
    }
    qor::messageWindow(this)->on(WM_MSG_IMGBUTTON_CLICK,
                                 [this](WPARAM w, LPARAM l) { return OnImgButtonClick(w, l); });
}

CMyColorDialog::~CMyColorDialog()
{
    // The handle goes stale first: a click still queued for the dialog finds nobody.
    delete qor::messageWindow(this);
    if (m_bInitialized) CMyColorDialog::OnDestroy();
}

// The buttons are deleted only after exec has returned: a click on the close button merely hides
// the dialog through done, so the button is not destroyed inside its own click.
int CMyColorDialog::DoModal()
{
    const int result = exec();
    DestroyWindow();
    return result;
}

int CMyColorDialog::exec()
{
    // The flag has to be set before show(), since Qt reads it when the window appears;
    // QDialog::exec would come too late for a window already up. The old value returns at the end,
    // so a later plain show is not modal by accident.
    const bool wasModal = testAttribute(Qt::WA_ShowModal);
    setAttribute(Qt::WA_ShowModal, true);
    m_bEndAsked = false;
    m_bStarting = true;
    ensureInitialized();
    show();
    m_bStarting = false;
    int result = 0;
    // Example: OnInitDialog calls EndDialog(IDCANCEL). done only stores the code, show() finishes,
    // and this second done, with m_bStarting now false, really hides the dialog and sets the
    // result that exec returns.
    if (m_bEndAsked) {
        // No loop would ever see that end: the dialog ends now, through the derived dialog's done.
        done(m_nEndResult);
        result = this->result();
    } else {
        result = QDialog::exec(); // already shown: straight into the loop
    }
    setAttribute(Qt::WA_ShowModal, wasModal);
    return result;
}

void CMyColorDialog::done(int result)
{
    // Hiding now would be undone by the show() still to come in exec, so the request is only
    // noted. When several arrive, the last code wins.
    if (m_bStarting) {
        m_bEndAsked = true;
        m_nEndResult = result;
        return;
    }
    QDialog::done(result);
}

BOOL CMyColorDialog::Create()
{
    ensureInitialized();
    return TRUE;
}

void CMyColorDialog::EndDialog(int result)
{
    done(result);
}

void CMyColorDialog::DestroyWindow()
{
    hide();
    // Once the dialog is hidden the release of the button may not arrive, and the next run must
    // not begin in the middle of a drag.
    m_bDragging = false;
    if (m_bInitialized) OnDestroy();
    // Cleared here as well, because a derived OnDestroy need not call the base's.
    m_bInitialized = FALSE;
}

void CMyColorDialog::CenterWindow()
{
    QRect area;
    if (QWidget* parent = parentWidget())
        area = parent->window()->frameGeometry();
    else if (QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isEmpty()) return;
    // Example: in an area of 1920 x 1040 at (0, 0) the centre is (959, 519), so a 400 x 300 dialog
    // goes to (759, 369).
    move(area.center() - QPoint(width() / 2, height() / 2));
}

// The flag makes repeated calls harmless. It is set by the base OnInitDialog, so an override that
// does not call the base is run again at the next show. The BOOL that OnInitDialog returns is
// ignored.
void CMyColorDialog::ensureInitialized()
{
    if (m_bInitialized) return;
    OnInitDialog();
    // The buttons find their place now, whatever size the dialog was given before it showed.
    LayoutCaptionButtons();
}

BOOL CMyColorDialog::OnInitDialog()
{
    // A direct second call replaces the buttons instead of adding another set.
    destroyCaptionButtons();
    auto make = [this](UINT id, const QString& picture, const QString& checkedPicture) {
        auto* button = new CMyButton(this);
        button->Create(this, id);
        button->SetImages(g_sImagesDir + picture,
                          checkedPicture.isEmpty() ? QString() : g_sImagesDir + checkedPicture,
                          QSize(kCaptionButtonSize, kCaptionButtonSize), 3, kCaptionButtonBack);
        return button;
    };
    m_pBtnMin = make(kMinimizeButtonId, QStringLiteral("minsize.png"), QString());
    m_pBtnMax = make(kMaximizeButtonId, QStringLiteral("maxsize.png"), QStringLiteral("restore.png"));
    m_pBtnClose = make(kCloseButtonId, QStringLiteral("close.png"), QString());
    m_pBtnMax->SetMode(kButtonToggle);
    m_pBtnMin->hide();
    m_pBtnMax->hide();
    m_bInitialized = TRUE;
    return TRUE;
}

void CMyColorDialog::OnOK()
{
    EndDialog(IDOK);
}

void CMyColorDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CMyColorDialog::OnDestroy()
{
    m_bInitialized = FALSE;
    destroyCaptionButtons();
}

void CMyColorDialog::destroyCaptionButtons()
{
    for (CMyButton** button : {&m_pBtnMin, &m_pBtnMax, &m_pBtnClose}) {
        delete *button;
        *button = nullptr;
    }
}

// Example with width 400, border 1 and a 25 pixel button: close at x = 400 - 2 - 5 - 25 = 368,
// maximise at 343, minimise at 318. With maximise hidden, minimise moves up to 343.
CMyColorDialog::CaptionButtonRects CMyColorDialog::CaptionButtonLayout(int clientWidth, int border,
                                                                       QSize closeSize, bool maximizeShown,
                                                                       bool minimizeShown)
{
    CaptionButtonRects r;
    const int w = closeSize.width();
    r.close = QRect(QPoint(clientWidth - 2 * border - 5 - w, 5), closeSize);
    int x = r.close.x();
    if (maximizeShown) {
        x -= w;
        r.maximize = QRect(QPoint(x, 5), closeSize);
    }
    if (minimizeShown) {
        x -= w;
        r.minimize = QRect(QPoint(x, 5), closeSize);
    }
    return r;
}

bool CMyColorDialog::InCaptionBand(QPoint point, int clientWidth, int border, int captionHeight)
{
    return point.x() >= border && point.x() < clientWidth - border && point.y() >= border &&
           point.y() < captionHeight;
}

void CMyColorDialog::LayoutCaptionButtons()
{
    if (!m_pBtnClose) return;
    // isHidden tells an explicit hide from a parent not yet on screen. isVisible would be false
    // for every button before the dialog shows, and the first layout would leave them out.
    const CaptionButtonRects r =
        CaptionButtonLayout(width(), m_nBorderWidth, m_pBtnClose->size(), m_pBtnMax && !m_pBtnMax->isHidden(),
                            m_pBtnMin && !m_pBtnMin->isHidden());
    m_pBtnClose->setGeometry(r.close);
    if (m_pBtnMax && !r.maximize.isEmpty()) m_pBtnMax->setGeometry(r.maximize);
    if (m_pBtnMin && !r.minimize.isEmpty()) m_pBtnMin->setGeometry(r.minimize);
}

LRESULT CMyColorDialog::OnImgButtonClick(WPARAM, LPARAM lParam)
{
    // The button pointers are null while the dialog is not initialised, so a null lParam would
    // match the close button and cancel the dialog.
    if (!lParam) return 0;
    if (lParam == reinterpret_cast<LPARAM>(m_pBtnClose)) {
        OnCancel();
    } else if (lParam == reinterpret_cast<LPARAM>(m_pBtnMax)) {
        if (m_pBtnMax->GetChecked())
            showMaximized();
        else
            showNormal();
    } else if (lParam == reinterpret_cast<LPARAM>(m_pBtnMin)) {
        showMinimized();
    }
    return 0;
}

void CMyColorDialog::SetCaptionColor(COLORREF color)
{
    m_clrCaption = color;
    update();
}

void CMyColorDialog::SetBodyColor(COLORREF color)
{
    m_clrBody = color;
    update();
}

void CMyColorDialog::SetBorderColor(COLORREF color)
{
    m_clrBorder = color;
    update();
}

void CMyColorDialog::SetCaptionHeight(int height)
{
    m_nCaptionHeight = height;
    update();
}

void CMyColorDialog::SetBorderWidth(int width)
{
    m_nBorderWidth = width;
    update();
}

// Ending through the virtual OnOK lets a derived dialog stay open by not calling EndDialog. OnOK
// must not call accept in turn, or the two would recurse without end; reject and OnCancel are
// bound in the same way.
void CMyColorDialog::accept()
{
    OnOK();
}

void CMyColorDialog::reject()
{
    OnCancel();
}

void CMyColorDialog::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int b = m_nBorderWidth;
    const int c = m_nCaptionHeight;
    // Later fills cover earlier ones, and what stays uncovered is the border. At 400 x 300 with
    // border 1 and caption 50, the caption is 398 x 50 at (1, 1) and the body 398 x 248 at (1,
    // 51).
    p.fillRect(rect(), ColorFromRef(m_clrBorder));
    p.fillRect(QRect(b, b, width() - 2 * b, c), ColorFromRef(m_clrCaption));
    p.fillRect(QRect(b, b + c, width() - 2 * b, height() - 2 * b - c), ColorFromRef(m_clrBody));
}

void CMyColorDialog::moveEvent(QMoveEvent* event)
{
    QDialog::moveEvent(event);
    if (m_bInitialized) LayoutCaptionButtons();
}

void CMyColorDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (m_bInitialized) LayoutCaptionButtons();
}

void CMyColorDialog::showEvent(QShowEvent* event)
{
    ensureInitialized();
    QDialog::showEvent(event);
}

void CMyColorDialog::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter on the numeric keypad carries KeypadModifier, so that one is masked out; Ctrl+Enter
    // and the like go on to QDialog.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        const QList<QPushButton*> buttons = findChildren<QPushButton*>();
        const bool takenByButton = std::any_of(
            buttons.begin(), buttons.end(), [](QPushButton* b) { return b->isDefault() && b->isVisible(); });
        if (!takenByButton) return OnOK();
    }
    QDialog::keyPressEvent(event);
}

void CMyColorDialog::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && !isMaximized() &&
        InCaptionBand(event->position().toPoint(), width(), m_nBorderWidth, m_nCaptionHeight)) {
        m_bDragging = true;
        // Global coordinates, because the window moves under the pointer and local ones would
        // shift with it. Example: window at (100, 100), pressed at (150, 110), pointer now at
        // (170, 105): the window goes to (120, 95).
        m_dragStartGlobal = event->globalPosition().toPoint();
        m_dragStartPos = pos();
        return event->accept();
    }
    QDialog::mousePressEvent(event);
}

void CMyColorDialog::mouseMoveEvent(QMouseEvent* event)
{
    if (m_bDragging && (event->buttons() & Qt::LeftButton)) {
        move(m_dragStartPos + event->globalPosition().toPoint() - m_dragStartGlobal);
        return event->accept();
    }
    QDialog::mouseMoveEvent(event);
}

void CMyColorDialog::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_bDragging && event->button() == Qt::LeftButton) {
        m_bDragging = false;
        return event->accept();
    }
    QDialog::mouseReleaseEvent(event);
}
