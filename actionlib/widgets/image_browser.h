// CImageBrowser: a carousel of pictures, one shown at a time, fitted into the browser with their
// aspect kept. Move slides the strip of pictures one picture width and wraps round at both ends.
//
// Rules:
// - User-interface thread only. QORActionLib's alone (the banner of its home panels).
// - "WM_MSG_IMAGEBROWSER_MOVE" with the direction in lParam moves it (< 0 next, > 0 previous);
//   timer 1000 on its window (qor::SetTimer), when an owner starts it, moves to the next picture
//   at every tick.
// - The slide is a short animation on the message layer's clock; the order, the current picture
//   and the places are the final ones as soon as Move returns. A second move, a layout or
//   FinishSlide completes a slide under way at once.
// - Pictures are laid out on the next resize, not when added. Their common size is fitted each
//   time from the first picture that could be read; while that or the browser has no extent,
//   layout waits. A picture that cannot be read still takes its place and shows the background.
#pragma once

#include "actionlib/widgets/color_panel.h"

#include <QRect>
#include <QSize>
#include <QString>

#include <deque>

class CIMGViewCtrl;

class CImageBrowser : public CColorPanel
{
public:
    static constexpr UINT_PTR kStepTimerId = 1000;
    static constexpr UINT_PTR kSlideTimerId = 1001;
    static constexpr UINT kFirstPictureId = 1001;
    // The slide: one tick of kSlideTickMs moves the pictures 1 / kSlideTicks of a width.
    static constexpr UINT kSlideTickMs = 15;
    static constexpr int kSlideTicks = 16;

    CImageBrowser();
    ~CImageBrowser() override;

    // Adds the picture of a file as the last of the strip; the first becomes the current one.
    void AddImage(const QString& path);
    // Slides to the next picture (direction < 0) or the previous one (> 0).
    void Move(int direction);
    // Stores the colour and gives it to every picture.
    void SetBackColor(COLORREF color) override;

    // Completes a slide under way.
    void FinishSlide();
    bool IsSliding() const { return m_nSlideOffset != 0; }

    // The pictures in the strip's order, the current one and its position in the strip.
    const std::deque<CIMGViewCtrl*>& GetPictures() const { return m_ctrls; }
    CIMGViewCtrl* GetCurrent() const { return m_pCurrent; }
    int GetCurrentIndex() const { return m_nCurIndex; }
    // The current picture's place (client coordinates) and the pictures' fitted size.
    QRect GetPictureRect() const { return m_rcPicture; }
    QSize GetPictureSize() const { return QSize(m_nWidth, m_nHeight); }

protected:
    void LayoutChildren() override;

private:
    // Places every picture in the strip, shifted by the slide still to go.
    void placePictures();
    void slideTick();

    std::deque<CIMGViewCtrl*> m_ctrls;
    CIMGViewCtrl* m_pCurrent = nullptr;
    int m_nCurIndex = 0;
    QRect m_rcPicture;
    int m_nWidth = 0;
    int m_nHeight = 0;
    // The own size of the first picture that could be read: what every layout fits.
    QSize m_sizeSource{0, 0};
    // Pixels the strip still has to slide (towards 0), and per tick.
    int m_nSlideOffset = 0;
    int m_nSlideStep = 0;
    CIMGViewCtrl* m_pLeaving = nullptr;
};
