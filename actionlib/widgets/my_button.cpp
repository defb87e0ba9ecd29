/*
 * Draws a button from a picture strip whose frames lie side by side, with an optional text to the
 * right. SetImages loads the strips and fixes the picture's display size, and SetText then widens
 * the button from that size. Each paint asks CurrentFrame for the frame that fits the button's
 * present mode, state and check mark, so no frame choice is stored.
 */
#include "actionlib/widgets/my_button.h"

#include "actionlib/widgets/image_cache.h"
#include "actionlib/widgets/widget_globals.h"

#include <QFontMetrics>
#include <QPainter>

namespace
{

// The caller keeps frames at 1 or more. A strip 78 wide with 2 frames gives 39; a remainder is cut
// off, so 80 with 3 frames gives 26 and leaves 2 columns unused.
int frameWidth(const QImage& image, int frames)
{
    return image.isNull() ? 0 : image.width() / frames;
}

} // namespace

CMyButton::CMyButton(QWidget* parent) : CTrackingButton(ButtonKind::Image, WM_MSG_IMGBUTTON_CLICK, parent) {}

void CMyButton::Create(QWidget* parent, UINT id)
{
    CreateChildWindow(this, parent, QRect(), id);
}

void CMyButton::SetImages(const QString& path, const QString& checkedPath, QSize size, int frameCount,
                          QRgb background)
{
    // No frames would leave no frame width to divide by.
    m_nFrames = std::max(frameCount, 1);
    m_image = CachedImage(path);
    m_nFrameWidth = frameWidth(m_image, m_nFrames);
    m_checkedImage = checkedPath.isEmpty() ? QImage() : CachedImage(checkedPath);
    m_nCheckedFrameWidth = frameWidth(m_checkedImage, m_nFrames);
    // This drops any width added for a text, so SetText belongs after SetImages.
    resize(size);
    m_sizeDisplay = size;
    SetBackColor(background);
}

void CMyButton::SetBackColor(QRgb background)
{
    m_clrBk = background;
    update();
}

void CMyButton::SetText(const QString& text, const QFont* font, COLORREF color)
{
    m_sText = text;
    if (font) setFont(*font);
    m_clrText = color;
    // Measured in the font it is drawn with.
    const int textWidth = QFontMetrics(this->font()).horizontalAdvance(text);
    // Added to the picture's width, not the current one, so repeated calls do not pile up. A
    // picture of 39 and a text of 50 give 95: the text starts 4 pixels after the picture and 2
    // remain behind it.
    resize(m_sizeDisplay.width() + textWidth + 6, height());
    update();
}

ButtonFrame CMyButton::CurrentFrame() const
{
    return ChooseButtonFrame(GetMode(), GetState(), GetChecked(), m_nFrames);
}

const QImage& CMyButton::currentImage() const
{
    return CurrentFrame().checkedImage ? m_checkedImage : m_image;
}

QRect CMyButton::CurrentSourceRect() const
{
    // An empty rectangle tells paintEvent to skip the picture; background and text are still
    // drawn.
    if (currentImage().isNull() || m_nFrameWidth <= 0) return QRect();
    return QRect(CurrentFrame().index * m_nFrameWidth, 0, m_nFrameWidth, m_image.height());
}

void CMyButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgba(m_clrBk));
    const QRect source = CurrentSourceRect();
    // The frame is scaled to the display size at the left edge, which keeps it clear of the text
    // area.
    if (!source.isEmpty()) p.drawImage(QRect(QPoint(0, 0), m_sizeDisplay), currentImage(), source);
    if (m_sText.isEmpty()) return;
    const QSize textSize = QFontMetrics(font()).size(0, m_sText);
    p.setPen(ColorFromRef(m_clrText));
    p.drawText(QRect(QPoint(m_sizeDisplay.width() + 4, (height() - textSize.height()) / 2), textSize),
               Qt::AlignLeft | Qt::AlignVCenter, m_sText);
}
