/*
 * Builds a picture browser with two page buttons over it and turns their clicks into moves of the
 * browser. OnCreate makes the three children; until then the layout does nothing and a colour
 * reaches just the panel itself. A click arrives as a message whose lParam identifies the button,
 * and OnImgButtonClick passes the matching direction to CImageBrowser::Move. A new browser area
 * takes effect at once through LayoutChildren.
 */
#include "actionlib/widgets/image_view_panel.h"

#include "actionlib/widgets/image_browser.h"
#include "actionlib/widgets/my_button.h"
#include "actionlib/widgets/widget_globals.h"
#include "platform/message.h"

namespace
{

constexpr QRgb kPageButtonBack = 0xFFEEEEEE;

} // namespace

CImageViewPanel::CImageViewPanel() : CColorPanel(0xFFFFFF, 0, FALSE)
{
    qor::messageWindow(this)->on(WM_MSG_IMGBUTTON_CLICK,
                                 [this](WPARAM w, LPARAM l) { return OnImgButtonClick(w, l); });
}

CImageViewPanel::~CImageViewPanel()
{
    // A click still queued for the panel finds nobody.
    delete qor::messageWindow(this);
    delete m_pBtnLeft;
    delete m_pBtnRight;
    delete m_pBrowser;
}

int CImageViewPanel::OnCreate()
{
    auto makeButton = [this](UINT id, const QString& picture) {
        auto* button = new CMyButton(this);
        button->Create(this, id);
        button->SetImages(g_sImagesDir + picture, QString(), QSize(kPageButtonWidth, kPageButtonHeight), 2,
                          kPageButtonBack);
        return button;
    };
    // Both buttons are made before the browser because LayoutChildren tests just the browser
    // pointer and then uses the buttons unchecked.
    m_pBtnLeft = makeButton(kPageLeftId, QStringLiteral("pageleft.png"));
    m_pBtnRight = makeButton(kPageRightId, QStringLiteral("pageright.png"));
    m_pBrowser = new CImageBrowser;
    m_pBrowser->Create(QRect(), this, kBrowserId);
    // The buttons lie over the pictures' edges.
    m_pBtnLeft->raise();
    m_pBtnRight->raise();
    LayoutChildren();
    return 0;
}

void CImageViewPanel::SetBrowserAreaSize(int width, int height)
{
    m_nAreaWidth = width;
    m_nAreaHeight = height;
    LayoutChildren();
}

void CImageViewPanel::SetBackColor(COLORREF color)
{
    CColorPanel::SetBackColor(color);
    const QRgb argb = qRgb(GetRValue(color), GetGValue(color), GetBValue(color));
    if (m_pBtnLeft) m_pBtnLeft->SetBackColor(argb);
    if (m_pBtnRight) m_pBtnRight->SetBackColor(argb);
    if (m_pBrowser) m_pBrowser->SetBackColor(color);
}

// The lParam is compared with the button addresses and never dereferenced, so an unknown sender is
// ignored.
LRESULT CImageViewPanel::OnImgButtonClick(WPARAM, LPARAM lParam)
{
    if (!m_pBrowser || !lParam) return 0;
    if (lParam == reinterpret_cast<LPARAM>(m_pBtnLeft))
        m_pBrowser->Move(-1);
    else if (lParam == reinterpret_cast<LPARAM>(m_pBtnRight))
        m_pBrowser->Move(+1);
    return 0;
}

void CImageViewPanel::LayoutChildren()
{
    if (!m_pBrowser) return;
    const int w = width();
    const int h = height();
    // The whole panel is used only when both sides are 0. Otherwise the area is centred: 600 x 200
    // in a panel of 800 x 300 lands at (100, 50), and an area larger than the panel gets a
    // negative origin and overhangs it.
    if (m_nAreaWidth == 0 && m_nAreaHeight == 0)
        m_pBrowser->setGeometry(0, 0, w, h);
    else
        m_pBrowser->setGeometry((w - m_nAreaWidth) / 2, (h - m_nAreaHeight) / 2, m_nAreaWidth, m_nAreaHeight);
    const int y = (h - kPageButtonHeight) / 2;
    m_pBtnLeft->setGeometry(kPageButtonMargin, y, kPageButtonWidth, kPageButtonHeight);
    // In a panel 800 wide the right button starts at 800 - 39 - 5 = 756, mirroring the left one's
    // margin.
    m_pBtnRight->setGeometry(w - kPageButtonWidth - kPageButtonMargin, y, kPageButtonWidth,
                             kPageButtonHeight);
}
