/*
 * Builds a progress bar, a label and a cancel button when the dialog initialises, and places them
 * by one calculation on each move and resize. A click on the button arrives as a message on the
 * window's own message window and ends in OnCancel, which posts a request and changes nothing
 * here. The three control pointers are null before initialisation and after destruction, and
 * layout depends on that.
 */
#include "actionlib/widgets/progress_wnd.h"

#include "actionlib/lib/module_resources.h"
#include "actionlib/lib/registered_names.h"
#include "actionlib/web/web_helpers.h"
#include "actionlib/widgets/color_button.h"
#include "actionlib/widgets/static_ex.h"
#include "actionlib/widgets/widget_globals.h"
#include "platform/message.h"
#include "uibase/language.h"
#include "uibase/resources.h"

#include <QProgressBar>

CProgressWnd::CProgressWnd() : CMyColorDialog(nullptr)
{
    // The sender's address tells the cancel button from other colour buttons. The test for zero
    // keeps an empty lParam from matching while m_pBtnCancel is null.
    qor::messageWindow(this)->on(WM_MSG_COLORBTN_CLICK, [this](WPARAM, LPARAM lParam) {
        if (lParam && lParam == reinterpret_cast<LPARAM>(m_pBtnCancel)) OnCancel();
        return LRESULT(0);
    });
}

CProgressWnd::~CProgressWnd()
{
    // A click still queued for the window finds nobody.
    delete qor::messageWindow(this);
    destroyControls();
}

BOOL CProgressWnd::Create(QWidget* parent)
{
    // The flags are passed on because setParent with a parent alone would turn the window into an
    // embedded child.
    setParent(parent, windowFlags());
    return CMyColorDialog::Create();
}

BOOL CProgressWnd::OnInitDialog()
{
    CMyColorDialog::OnInitDialog();
    // A second initialisation would otherwise leave the old controls behind as children.
    destroyControls();

    m_pProgress = new QProgressBar(this);
    m_pProgress->setTextVisible(false);
    qor::SetDlgCtrlID(m_pProgress, int(kProgressId));
    m_pProgress->show();
    m_pLabel = new CStaticEx(this);
    m_pLabel->Create(QString(), QRect(), this, kLabelId);
    m_pBtnCancel = new CColorButton(this);
    m_pBtnCancel->Create(QString(), QRect(), this, kCancelId);

    ColorButtonStyle styles[3];
    styles[0].clrBk = RGB(225, 225, 225);
    styles[0].clrText = RGB(237, 84, 79);
    styles[0].sText = language_loadstringa("IDS_STRING_CANCEL");
    styles[0].font = g_fontLib;
    styles[0].nBorderWidth = 0;
    styles[1] = styles[0];
    styles[1].clrBk = RGB(236, 236, 236);
    styles[1].clrText = RGB(223, 151, 154);
    styles[2] = styles[0];
    m_pBtnCancel->SetStateStyles(styles);

    m_pProgress->setRange(0, 100);
    m_pProgress->setValue(0);

    m_pLabel->setFont(font());
    m_pLabel->SetTextColor(ParseColorText(QStringLiteral("#464646")));

    // The size comes before centring, which depends on it. The explicit layout is needed because
    // Qt holds back the resize event of a hidden window until it is shown.
    setGeometry(0, 0, kWidth, kHeight);
    CenterWindow();
    layoutControls();
    return TRUE;
}

void CProgressWnd::OnOK() {}

void CProgressWnd::OnCancel()
{
    PostToOwner(WM_MSG_ACTION_SYNCACTION_CANCEL, 0, 0);
}

void CProgressWnd::OnDestroy()
{
    destroyControls();
    CMyColorDialog::OnDestroy();
}

void CProgressWnd::destroyControls()
{
    delete m_pProgress;
    m_pProgress = nullptr;
    delete m_pLabel;
    m_pLabel = nullptr;
    delete m_pBtnCancel;
    m_pBtnCancel = nullptr;
}

// For a 550 x 240 client, border 1 and caption 50, the bar lies at (21, 90), 549 - 1 - 40 = 508
// wide, and the button at x = 1 + (548 - 160) / 2 = 195, y = 240 - 1 - 70 = 169.
CProgressWnd::ControlRects CProgressWnd::ControlLayout(QSize client, int border, int caption)
{
    const int l = 0, r = client.width(), b = client.height();
    ControlRects rects;
    rects.progress = QRect(l + border + 20, caption + 40, (r - border) - (l + border) - 40, 30);
    rects.label = QRect(l + border + 20, caption + 90, (r - border - 20) - (l + border) - 20, 20);
    const int span = (r - border) - (l + border);
    rects.cancel = QRect(l + border + (span - 160) / 2, b - border - 70, 160, 50);
    return rects;
}

void CProgressWnd::moveEvent(QMoveEvent* event)
{
    CMyColorDialog::moveEvent(event);
    layoutControls();
}

void CProgressWnd::resizeEvent(QResizeEvent* event)
{
    CMyColorDialog::resizeEvent(event);
    layoutControls();
}

void CProgressWnd::layoutControls()
{
    // Moves and resizes can come before initialisation. The button is made last, so once it exists
    // the bar and the label do too.
    if (!m_pBtnCancel) return;
    // Below a band of the default 50 pixels, whatever band the owner chooses: the controls stay
    // where they are when it changes.
    const ControlRects rects = ControlLayout(size(), GetBorderWidth(), kLayoutCaptionHeight);
    m_pProgress->setGeometry(rects.progress);
    m_pLabel->setGeometry(rects.label);
    m_pBtnCancel->setGeometry(rects.cancel);
}
