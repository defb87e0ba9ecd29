// CProgressWnd: the borderless progress window of a long synchronisation: a progress bar (0 to
// 100), a line of text under it and a cancel button, 550 x 240, centred on its owner.
//
// Rules:
// - User-interface thread only. QORActionLib's alone.
// - Made once by its panel: Create(panel), then the panel sets the caption height, lays out the
//   caption buttons, makes itself the owner (SetOwner), and shows, hides and drives the window
//   through GetProgressBar()->setValue and GetLabel()->SetText.
// - Cancelling (the cancel button, Esc, the caption's close button, a close request) posts
//   "WM_MSG_ACTION_SYNCACTION_CANCEL" (wParam 0, lParam 0) to the owner, else the parent. The
//   window never closes itself, Enter included: the owner decides.
#pragma once

#include "actionlib/widgets/my_color_dialog.h"

#include <QRect>
#include <QSize>

class CColorButton;
class CStaticEx;
class QProgressBar;

class CProgressWnd : public CMyColorDialog
{
    Q_OBJECT

public:
    static constexpr UINT kProgressId = 1001;
    static constexpr UINT kLabelId = 1002;
    static constexpr UINT kCancelId = 1003;
    static constexpr int kWidth = 550;
    static constexpr int kHeight = 240;
    // The caption height the controls are laid out below.
    static constexpr int kLayoutCaptionHeight = 50;

    CProgressWnd();
    ~CProgressWnd() override;

    // Initialises the window (hidden) with parent as its parent.
    BOOL Create(QWidget* parent);

    BOOL OnInitDialog() override;
    // Nothing: the window stays open.
    void OnOK() override;
    // Posts the cancel request; the window stays open.
    void OnCancel() override;
    void OnDestroy() override;

    // Null while the window is not initialised.
    QProgressBar* GetProgressBar() const { return m_pProgress; }
    CColorButton* GetCancelButton() const { return m_pBtnCancel; }
    CStaticEx* GetLabel() const { return m_pLabel; }

    // Where the controls go in a client area of that size with that border and caption height.
    struct ControlRects {
        QRect progress, label, cancel;
    };
    static ControlRects ControlLayout(QSize client, int border, int caption);

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutControls();
    void destroyControls();

    QProgressBar* m_pProgress = nullptr;
    CColorButton* m_pBtnCancel = nullptr;
    CStaticEx* m_pLabel = nullptr;
};
