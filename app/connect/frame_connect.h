// The main frame's side of the connect dialog and the device popups: the Connect command, the
// popup manager with the popups' clicks, and their places in the close.
//
// Rules:
// - User-interface thread.
// - There is one connect dialog: Connect, or a click on a popup, while it exists raises it.
// - At the close, after the session, the running detection operation is cancelled, the
//   dialog's workers are joined and the dialog is deleted under the frame lock; after the
//   template tree the popups are destroyed.
#pragma once

#include "common/qor_types.h"

#include <QObject>

#include <memory>

class CConnectDlg;
class CPopupNotifier;
class FrameComponents;
class QWidget;

class FrameConnect : public QObject
{
    Q_OBJECT

public:
    // Makes the popup manager (the frame its owner) and takes WM_MSG_POPUP_NOTIFY on the frame's
    // window; frame.create() must have run.
    FrameConnect(QWidget* frame, FrameComponents& components);
    ~FrameConnect() override;

    // Command 32773: the connect dialog, made on first use, shown and raised.
    void OnConnect();
    CConnectDlg* dialog() const { return m_dialog; }
    CPopupNotifier* popups() const { return m_popups.get(); }

    // The popups' notification: an item click (1 opens the connect dialog, 2 closes its popup),
    // a state change (a closed popup leaves the list).
    LRESULT OnPopupNotify(WPARAM code, LPARAM param);

    // The close's steps (also run by the destructor when the close did not).
    void releaseDialog();
    void releasePopups();

private:
    QWidget* m_frame;
    FrameComponents& m_components;
    CConnectDlg* m_dialog = nullptr;
    std::unique_ptr<CPopupNotifier> m_popups;
};
