/*
 * Creates the connect dialog on demand, acts on the messages the popups post to the frame's
 * window, and tears both down. The destructor repeats the two release steps, and each does nothing
 * if it has already run.
 */
#include "app/connect/frame_connect.h"

#include "app/connect/connect_dialog.h"
#include "app/connect/popup_notifier.h"
#include "app/frame_components.h"
#include "common/main_frame.h"
#include "platform/message.h"
#include "uibase/autolock_res.h"

#include <QWidget>

FrameConnect::FrameConnect(QWidget* frame, FrameComponents& components)
    : m_frame(frame), m_components(components),
      m_popups(std::make_unique<CPopupNotifier>(frame, components.frameWindow()))
{
    qor::messageWindow(frame)->on(WM_MSG_POPUP_NOTIFY,
                                  [this](WPARAM w, LPARAM l) { return OnPopupNotify(w, l); });
}

FrameConnect::~FrameConnect()
{
    releaseDialog();
    releasePopups();
}

void FrameConnect::OnConnect()
{
    if (!m_dialog) {
        CAutolockRes res;
        // The resource guard need only cover the constructor, which builds the dialog from its
        // template.
        m_dialog = new CConnectDlg(m_components, m_frame);
    }
    m_dialog->show();
    m_dialog->raise();
    m_dialog->activateWindow();
}

LRESULT FrameConnect::OnPopupNotify(WPARAM code, LPARAM param)
{
    // A notification still queued after releasePopups() finds no manager.
    if (!m_popups) return 1;
    if (code == kPopupItemClicked) {
        // The item's popup may have been deleted since the click was posted, so param is cast and
        // read only once a listed popup is found to hold it.
        CDevicePopup* popup = m_popups->popupOfItem(param);
        if (!popup) return 1;
        const int id = reinterpret_cast<const PopupItem*>(param)->id;
        if (id == kPopupItemConnect) OnConnect();
        if (id == kPopupItemClose) popup->closePopup();
    } else if (code == kPopupStateChanged) {
        m_popups->popupStateChanged(param);
    }
    return 1;
}

void FrameConnect::releaseDialog()
{
    if (!m_dialog) return;
    // The worker may be inside a detection operation: cancel it, wait for it, then the dialog
    // (and its worker lock) may go.
    if (IQORUsbDetection* detection = m_components.detection()) detection->Cancel();
    // Joining comes before the frame lock is taken, so this thread never waits for a worker while
    // holding it.
    m_dialog->joinWorkers();
    std::lock_guard lock(m_components.frameLock());
    delete m_dialog;
    m_dialog = nullptr;
}

void FrameConnect::releasePopups()
{
    m_popups.reset();
}
