// CMyColorDialog: a borderless dialog that draws its own frame: a border, a caption band that
// moves the window when dragged, and a body, with minimise, maximise/restore and close buttons
// in the band (the minimise and maximise buttons hidden until a derived dialog shows them).
//
// Rules:
// - User-interface thread only.
// - It is built from the empty dialog template IDD of the library its code is compiled into
//   (4103 in QORActionLib, 8000 in QORLogin), which only sets its first size; derived dialogs
//   size and place themselves in OnInitDialog, after calling the base's.
// - OnInitDialog runs once when the dialog first shows (or in DoModal or Create); OnDestroy runs
//   when a modal run ends and from DestroyWindow, and the next show initialises it again.
// - An end asked for while a modal run initialises and shows the dialog (a wait in the
//   initialisation that keeps the thread's messages flowing delivers a queued close) takes effect
//   once the dialog is up: the run then returns without entering its loop.
// - Enter ends the dialog through OnOK unless a default push button takes it; Esc, the close
//   button and a close request end it through OnCancel.
// - Caption button clicks arrive as "WM_MSG_IMGBUTTON_CLICK" in the dialog's message map; a
//   derived dialog with image buttons of its own replaces that handler with its own (and
//   calls OnImgButtonClick for the caption buttons).
#pragma once

#include "actionlib/widgets/widget_owner.h"
#include "common/qor_types.h"

#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QSize>

class CMyButton;

class CMyColorDialog : public QDialog, public CWidgetOwner
{
    Q_OBJECT

public:
    // The dialog template of this library's copy.
    static const UINT IDD;
    static constexpr UINT kMinimizeButtonId = 1001;
    static constexpr UINT kMaximizeButtonId = 1002;
    static constexpr UINT kCloseButtonId = 1003;
    static constexpr int kCaptionButtonSize = 25;

    explicit CMyColorDialog(QWidget* parent = nullptr);
    ~CMyColorDialog() override;

    // Runs the dialog modally: initialises it, waits for EndDialog, destroys it. The code given to
    // EndDialog (IDOK, IDCANCEL).
    int DoModal();
    // Initialises the dialog without showing it (a modeless dialog shows itself when its owner
    // says so).
    BOOL Create();
    // Ends a modal run with result (a modeless dialog hides).
    void EndDialog(int result);
    // Hides the dialog and runs OnDestroy.
    void DestroyWindow();
    BOOL IsInitialized() const { return m_bInitialized; }
    // A modal run is initialising and showing the dialog (an end asked for now waits, see above).
    BOOL IsStarting() const { return m_bStarting; }
    // Places the dialog in the middle of its parent's window, or of its screen without a parent.
    void CenterWindow();

    // Creates the caption buttons. Derived dialogs call it first.
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    // Destroys the caption buttons and clears the initialised flag.
    virtual void OnDestroy();

    // Places the caption buttons at the band's right end: close, then maximise and minimise to
    // its left when they are shown.
    void LayoutCaptionButtons();
    // The caption buttons' handler: close cancels, maximise toggles maximised and restored,
    // minimise minimises. Returns 0.
    LRESULT OnImgButtonClick(WPARAM wParam, LPARAM lParam);

    // Look (each repaints): caption "#1880C4", body white, border black, caption 50 high,
    // border 1 wide by default.
    void SetCaptionColor(COLORREF color);
    void SetBodyColor(COLORREF color);
    void SetBorderColor(COLORREF color);
    void SetCaptionHeight(int height);
    void SetBorderWidth(int width);
    COLORREF GetCaptionColor() const { return m_clrCaption; }
    COLORREF GetBodyColor() const { return m_clrBody; }
    COLORREF GetBorderColor() const { return m_clrBorder; }
    int GetCaptionHeight() const { return m_nCaptionHeight; }
    int GetBorderWidth() const { return m_nBorderWidth; }

    // The caption buttons; null while the dialog is not initialised.
    CMyButton* GetMinimizeButton() const { return m_pBtnMin; }
    CMyButton* GetMaximizeButton() const { return m_pBtnMax; }
    CMyButton* GetCloseButton() const { return m_pBtnClose; }

    // Where the caption buttons go in a client area clientWidth wide with that border, for a
    // close button of closeSize; a hidden button's rectangle is empty.
    struct CaptionButtonRects {
        QRect close, maximize, minimize;
    };
    static CaptionButtonRects CaptionButtonLayout(int clientWidth, int border, QSize closeSize,
                                                  bool maximizeShown, bool minimizeShown);
    // Whether a client point lies in the band that moves the window: (border, border) to
    // (clientWidth - border, captionHeight), right and bottom edges excluded.
    static bool InCaptionBand(QPoint point, int clientWidth, int border, int captionHeight);

    // QDialog's ends go through OnOK and OnCancel.
    void accept() override;
    void reject() override;
    // The modal run (DoModal's too) and its end, as the rules above say.
    int exec() override;
    void done(int result) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void ensureInitialized();
    void destroyCaptionButtons();

    COLORREF m_clrCaption = 0x00C48018;
    COLORREF m_clrBody = 0xFFFFFF;
    COLORREF m_clrBorder = 0;
    int m_nCaptionHeight = 50;
    int m_nBorderWidth = 1;
    CMyButton* m_pBtnMin = nullptr;
    CMyButton* m_pBtnMax = nullptr;
    CMyButton* m_pBtnClose = nullptr;
    BOOL m_bInitialized = FALSE;

    // A modal run is initialising and showing the dialog; an end asked for meanwhile waits.
    bool m_bStarting = false;
    bool m_bEndAsked = false;
    int m_nEndResult = 0;

    bool m_bDragging = false;
    QPoint m_dragStartGlobal;
    QPoint m_dragStartPos;
};
