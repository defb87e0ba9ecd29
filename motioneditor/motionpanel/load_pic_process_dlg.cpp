/*
 * Shows the progress of a picture run and closes itself when the run ends or is cancelled. The
 * constructor registers the message handler and keeps the handle to post to, Create then builds
 * the bar from the template, and each progress message moves the bar or ends the dialog.
 */
#include "motioneditor/motionpanel/load_pic_process_dlg.h"

#include <QProgressBar>

#include "common/resource_guard.h"
#include "platform/message.h"
#include "uibase/language.h"
#include "uibase/resources.h"

#include <QProgressBar>

#include <algorithm>

namespace qor::motion
{

LoadPicProcessDlg::LoadPicProcessDlg(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setModal(true);
    qor::MessageWindow* window = qor::messageWindow(this);
    window->on(WM_MSG_PICTURE_PROGRESS,
               [this](WPARAM done, LPARAM total) { return OnPictureProgress(done, total); });
    m_hwnd = window->hwnd();
}

bool LoadPicProcessDlg::Create()
{
    CQORDllAutolockRes guard;
    if (!qor::buildFromTemplate(this, IDD)) return false;
    // Stays null when the template has no such bar; the handler then skips the display but still
    // closes the dialog.
    m_progress = qobject_cast<QProgressBar*>(qor::GetDlgItem(this, IDC_PROGRESS));
    if (m_progress) {
        QPalette palette = m_progress->palette();
        palette.setColor(QPalette::Text, Qt::black);
        palette.setColor(QPalette::WindowText, Qt::black);
        m_progress->setPalette(palette);
        m_progress->setTextVisible(true);
        m_progress->setAlignment(Qt::AlignCenter);
    }
    return true;
}

LRESULT LoadPicProcessDlg::OnPictureProgress(WPARAM doneParam, LPARAM totalParam)
{
    // The signed step keeps a negative done negative, so a posted -1 reaches the cancel check
    // below.
    const int done = int(intptr_t(doneParam));
    const int total = int(totalParam);
    if (m_progress) {
        if (!m_bRangeSet) {
            // At least 1, because a QProgressBar with range 0 to 0 shows a busy indicator. The
            // range is set by the first message only.
            m_progress->setRange(0, std::max(total, 1));
            m_bRangeSet = true;
        }
        QString text = language_loadstringa("IDS_STRING_LOADING_PICTURES");
        if (text.isEmpty()) text = QStringLiteral("正在加载图片");
        m_progress->setFormat(text);
    }
    if (done < 0 || done > total) {
        reject();
        return 0;
    }
    if (m_progress) m_progress->setValue(done);
    // A larger done was rejected above, so this means done equals total; 0 of 0 also accepts at
    // once.
    if (done >= total) accept();
    return 0;
}

} // namespace qor::motion
