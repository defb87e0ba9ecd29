// CMyButton: a button drawn from a strip of pictures side by side (1, 2 or 3 frames: normal,
// hover, pressed) over a background colour, with an optional checked strip for toggles and
// latches and an optional text to the right of the picture. Its clicks arrive as
// "WM_MSG_IMGBUTTON_CLICK" (wParam the control id, lParam the CMyButton) at its owner, else its
// parent.
//
// Rules:
// - User-interface thread only.
// - The frame geometry comes from the image; the checked image is drawn with the same source
//   rectangle, so both strips must have the same geometry.
// - A picture file that cannot be read draws nothing (the background still shows).
#pragma once

#include "actionlib/widgets/button_rules.h"
#include "actionlib/widgets/tracking_button.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRgb>
#include <QSize>
#include <QString>

class CMyButton : public CTrackingButton
{
public:
    explicit CMyButton(QWidget* parent = nullptr);

    // Makes the button a visible child of parent with the control id and an empty rectangle;
    // SetImages gives it its size.
    void Create(QWidget* parent, UINT id);
    // Loads the strip (and the checked strip, when checkedPath is not empty) of frameCount
    // frames, sizes the button to size keeping its top-left corner, and sets the background
    // (ARGB). A frame count below 1 counts as 1.
    void SetImages(const QString& path, const QString& checkedPath, QSize size, int frameCount,
                   QRgb background);
    // The background as ARGB; repaints.
    void SetBackColor(QRgb background);
    // A text right of the picture, in font (null: the button's font as it is) and colour. The
    // button widens to the picture's width + the text's width + 6, keeping its position and
    // height.
    virtual void SetText(const QString& text, const QFont* font, COLORREF color);

    QString GetText() const { return m_sText; }
    QRgb GetBackColor() const { return m_clrBk; }
    int GetFrameCount() const { return m_nFrames; }
    int GetFrameWidth() const { return m_nFrameWidth; }
    QSize GetDisplaySize() const { return m_sizeDisplay; }
    // What a paint draws now.
    ButtonFrame CurrentFrame() const;
    // The source rectangle of that frame in its strip; empty when there is nothing to draw.
    QRect CurrentSourceRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QImage& currentImage() const;

    QImage m_image;
    int m_nFrameWidth = 0;
    QRgb m_clrBk = 0;
    COLORREF m_clrText = 0;
    QImage m_checkedImage;
    int m_nCheckedFrameWidth = 0;
    int m_nFrames = 1;
    QString m_sText;
    QSize m_sizeDisplay;
};
