/*
 * Lays out a button strip between two scroll buttons and scrolls it while the pointer rests on one
 * of them. Create must succeed first: it builds the template, hooks both buttons and makes the
 * strip. A mouse move over a button then starts a timer, and each tick in onTimer either scrolls
 * the strip or stops that timer.
 */
#include "flowchart/flowcontrol/chartview/breadcrumb_bar.h"

#include "common/resource_guard.h"
#include "flowchart/flowcontrol/chartview/breadcrumb_strip.h"
#include "uibase/dialog_keys.h"
#include "platform/message.h"
#include "uibase/resources.h"

#include <QAbstractButton>
#include <QCursor>
#include <QEvent>

namespace qor::flow
{

CQORModuleLinkDialog::CQORModuleLinkDialog() = default;

CQORModuleLinkDialog::~CQORModuleLinkDialog() = default;

bool CQORModuleLinkDialog::Create(QWidget* parent, IUInavigationNotify* notify)
{
    // A strip means Create has already succeeded, so a second call changes nothing.
    if (m_strip) return false;
    setParent(parent);
    {
        CQORDllAutolockRes guard; // the template is this library's
        if (!qor::buildFromTemplate(this, IDD)) return false;
    }
    m_left = qobject_cast<QAbstractButton*>(qor::GetDlgItem(this, IDC_BTN_LEFT));
    m_right = qobject_cast<QAbstractButton*>(qor::GetDlgItem(this, IDC_BTN_RIGHT));
    for (QAbstractButton* b : {m_left, m_right}) {
        if (!b) continue;
        // Without tracking, Qt sends moves only while a mouse button is down, and hovering would
        // not scroll.
        b->setMouseTracking(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->installEventFilter(this);
    }
    m_strip = new CQORCreatButtonDialog(this);
    if (!m_strip->build()) {
        // Cleared as well as deleted, because the other methods take a null m_strip to mean there
        // is no strip.
        delete m_strip;
        m_strip = nullptr;
        return false;
    }
    m_notify = notify;
    m_strip->SetNotify(notify);
    m_strip->show();
    qor::messageWindow(this)->on(WM_TIMER, [this](WPARAM id, LPARAM) {
        onTimer(UINT_PTR(id));
        return LRESULT(0);
    });
    placeChildren();
    show();
    return true;
}

// The object is gone on return; the caller must drop its pointer.
void CQORModuleLinkDialog::Release()
{
    delete this;
}

bool CQORModuleLinkDialog::AddButton(int id, const char16_t* caption)
{
    if (m_strip) m_strip->AddButton(id, caption ? QString::fromUtf16(caption) : QString());
    return true;
}

void CQORModuleLinkDialog::keyPressEvent(QKeyEvent* event)
{
    if (!qor::swallowDialogKey(event)) QWidget::keyPressEvent(event);
}

void CQORModuleLinkDialog::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeChildren();
}

void CQORModuleLinkDialog::placeChildren()
{
    // At width 300 the strip gets x 20 and width 260. The null checks matter because a resize can
    // arrive before Create has made the children.
    if (m_left) m_left->setGeometry(0, 0, kScrollButtonWidth, height());
    if (m_right) m_right->setGeometry(width() - kScrollButtonWidth, 0, kScrollButtonWidth, height());
    if (m_strip) m_strip->setGeometry(kScrollButtonWidth, 0, width() - 2 * kScrollButtonWidth, kStripHeight);
}

bool CQORModuleLinkDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove) {
        if (watched == m_left) qor::SetTimer(qor::windowHandle(this), kTimerScrollRight, kScrollIntervalMs);
        if (watched == m_right) qor::SetTimer(qor::windowHandle(this), kTimerScrollLeft, kScrollIntervalMs);
    }
    // The move is passed on, so the button still handles it.
    return QWidget::eventFilter(watched, event);
}

bool CQORModuleLinkDialog::pointerInside(const QWidget* w)
{
    return w && QRect(w->mapToGlobal(QPoint(0, 0)), w->size()).contains(QCursor::pos());
}

// No leave event is needed: the first tick that finds the pointer off the button kills the timer.
void CQORModuleLinkDialog::onTimer(UINT_PTR id)
{
    if (!m_strip) return;
    if (id == kTimerScrollRight) {
        if (pointerInside(m_left))
            m_strip->ScrollRight();
        else
            qor::KillTimer(qor::windowHandle(this), kTimerScrollRight);
    } else if (id == kTimerScrollLeft) {
        if (pointerInside(m_right))
            m_strip->ScrollLeft();
        else
            qor::KillTimer(qor::windowHandle(this), kTimerScrollLeft);
    }
}

} // namespace qor::flow
