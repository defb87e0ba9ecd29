// The progress window of a picture run (template 18025): a bar without a caption that the
// picture thread moves with WM_MSG_PICTURE_PROGRESS(done, total), and that ends the modal loop
// with OK once every frame is done.
//
// Rules: user-interface thread only; the message arrives through the window's message handle
// (Hwnd()), on which the worker posts. A done below 0 or above total cancels the window.
#pragma once

#include "common/qor_types.h"

#include <QDialog>
#include <QProgressBar>
#include <QPointer>

class QProgressBar;

namespace qor::motion
{

constexpr UINT WM_MSG_FRAME_PICTURE = 1350;
constexpr UINT WM_MSG_PICTURE_PROGRESS = 1740;

class LoadPicProcessDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr UINT IDD = 18025;
    static constexpr int IDC_PROGRESS = 18029;

    explicit LoadPicProcessDlg(QWidget* parent = nullptr);

    // Builds the window from template 18025; false when the template cannot be read.
    bool Create();
    HWND Hwnd() const { return m_hwnd; }
    QProgressBar* Progress() const { return m_progress.data(); }
    bool RangeSet() const { return m_bRangeSet; }

    LRESULT OnPictureProgress(WPARAM done, LPARAM total);

private:
    QPointer<QProgressBar> m_progress;
    bool m_bRangeSet = false;
    HWND m_hwnd = nullptr;
};

} // namespace qor::motion
