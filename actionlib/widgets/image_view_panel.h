// CImageViewPanel: the picture banner of the library's home panels: a carousel (CImageBrowser)
// with a page-left and a page-right button over its left and right edges.
//
// Rules:
// - User-interface thread only. QORActionLib's alone.
// - The owner sets the browser's area (0 x 0: the whole panel) and adds the pictures through
//   GetBrowser()->AddImage; the next resize lays them out.
// - Page-left shows the next picture, page-right the previous one; both wrap round.
#pragma once

#include "actionlib/widgets/color_panel.h"

#include <QSize>

class CImageBrowser;
class CMyButton;

class CImageViewPanel : public CColorPanel
{
public:
    static constexpr UINT kBrowserId = 1001;
    static constexpr UINT kPageLeftId = 1002;
    static constexpr UINT kPageRightId = 1003;
    static constexpr int kPageButtonWidth = 39;
    static constexpr int kPageButtonHeight = 70;
    static constexpr int kPageButtonMargin = 5;

    CImageViewPanel();
    ~CImageViewPanel() override;

    // The browser's size, centred in the panel; 0 x 0 for the whole panel. Lays out again.
    void SetBrowserAreaSize(int width, int height);
    QSize GetBrowserAreaSize() const { return QSize(m_nAreaWidth, m_nAreaHeight); }
    // Stores the colour and gives it to the page buttons and the browser.
    void SetBackColor(COLORREF color) override;

    // Null until the panel is created.
    CImageBrowser* GetBrowser() const { return m_pBrowser; }
    CMyButton* GetPageLeftButton() const { return m_pBtnLeft; }
    CMyButton* GetPageRightButton() const { return m_pBtnRight; }

    // The page buttons' handler ("WM_MSG_IMGBUTTON_CLICK", told apart by lParam). Returns 0.
    LRESULT OnImgButtonClick(WPARAM wParam, LPARAM lParam);

protected:
    int OnCreate() override;
    void LayoutChildren() override;

private:
    int m_nAreaWidth = 0;
    int m_nAreaHeight = 0;
    CMyButton* m_pBtnLeft = nullptr;
    CMyButton* m_pBtnRight = nullptr;
    CImageBrowser* m_pBrowser = nullptr;
};
