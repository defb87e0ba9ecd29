/*
 * Keeps a strip of picture controls, one of them current, and animates the change between them.
 * AddImage appends controls and remembers the size of the first readable picture; LayoutChildren
 * fits that size into the browser, and until it has done so Move switches without a slide, because
 * the slide length is the laid-out width. Move settles the new index first, then gives the strip
 * an offset that slideTick shrinks to zero on a timer. FinishSlide ends a slide early or on time
 * and leaves just the current picture visible.
 */
#include "actionlib/widgets/image_browser.h"

#include "actionlib/lib/registered_names.h"
#include "actionlib/widgets/carousel_strip.h"
#include "actionlib/widgets/img_view_ctrl.h"
#include "platform/message.h"
#include "uibase/resources.h"

#include <QImage>

#include <algorithm>
#include <memory>

namespace
{

// COLORREF holds red in its low byte and QRgb holds blue there, so the channels are swapped over:
// 0x00FF8000 becomes 0xFF0080FF, with alpha set to opaque.
QRgb opaque(COLORREF c)
{
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

} // namespace

CImageBrowser::CImageBrowser() : CColorPanel(0xFFFFFF, 0, FALSE)
{
    qor::MessageWindow* window = qor::messageWindow(this);
    window->on(WM_MSG_IMAGEBROWSER_MOVE, [this](WPARAM, LPARAM direction) {
        // Reduced to its sign while still an LPARAM, since narrowing a wide value to int could
        // lose the direction.
        Move(direction < 0 ? -1 : direction > 0 ? 1 : 0);
        return LRESULT(0);
    });
    window->on(WM_TIMER, [this](WPARAM id, LPARAM) {
        if (id == kStepTimerId) Move(-1);
        if (id == kSlideTimerId) slideTick();
        return LRESULT(0);
    });
}

CImageBrowser::~CImageBrowser()
{
    // The timers are stopped through the window handle, so this comes before the message window is
    // deleted.
    const HWND self = qor::windowHandle(this);
    qor::KillTimer(self, kStepTimerId);
    qor::KillTimer(self, kSlideTimerId);
    // A move still queued for the browser finds nobody.
    delete qor::messageWindow(this);
    for (CIMGViewCtrl* ctrl : m_ctrls)
        delete ctrl;
    m_ctrls.clear();
    m_pCurrent = m_pLeaving = nullptr;
}

void CImageBrowser::AddImage(const QString& path)
{
    auto* ctrl = new CIMGViewCtrl(this);
    // Shown only as the current picture (or while it slides in or out).
    ctrl->hide();
    ctrl->SetBackColor(opaque(GetBackColor()));
    qor::SetDlgCtrlID(ctrl, int(kFirstPictureId + m_ctrls.size()));
    auto image = std::make_unique<QImage>(path);
    // A later picture can still supply the size when the first one was unreadable.
    if (m_sizeSource.isEmpty() && !image->isNull()) m_sizeSource = image->size();
    ctrl->SetImage(std::move(image), TRUE);
    if (m_ctrls.empty()) {
        m_pCurrent = ctrl;
        m_nCurIndex = 0;
        m_nWidth = m_sizeSource.width();
        m_nHeight = m_sizeSource.height();
        ctrl->show();
    }
    m_ctrls.push_back(ctrl);
}

void CImageBrowser::Move(int direction)
{
    FinishSlide();
    if (m_ctrls.empty()) return;
    const int d = direction < 0 ? -1 : direction > 0 ? 1 : 0;
    CIMGViewCtrl* leaving = m_pCurrent;
    StepCarousel(m_ctrls, m_nCurIndex, d);
    m_pCurrent = m_ctrls[size_t(m_nCurIndex)];
    // The strip starts one width to the side of its final place and slides there.
    const int width = m_rcPicture.width();
    if (d != 0 && width > 0) {
        // The offset is opposite to the direction: with a width of 640, next (-1) starts at +640
        // and travels left.
        m_nSlideOffset = -d * width;
        // Rounded up so that the slide ends within kSlideTicks: a width of 100 gives steps of 7,
        // and the 15th tick finds 2 pixels left and finishes.
        m_nSlideStep = std::max(1, (width + kSlideTicks - 1) / kSlideTicks);
        m_pLeaving = leaving;
        placePictures();
        m_pCurrent->show();
        qor::SetTimer(qor::windowHandle(this), kSlideTimerId, kSlideTickMs);
        return;
    }
    placePictures();
    FinishSlide();
}

void CImageBrowser::FinishSlide()
{
    if (m_nSlideOffset != 0) {
        // Cleared before placePictures, which would otherwise shift the strip by the rest of the
        // slide.
        m_nSlideOffset = 0;
        qor::KillTimer(qor::windowHandle(this), kSlideTimerId);
        placePictures();
    }
    m_pLeaving = nullptr;
    for (CIMGViewCtrl* ctrl : m_ctrls)
        ctrl->setVisible(ctrl == m_pCurrent);
}

void CImageBrowser::slideTick()
{
    if (m_nSlideOffset == 0) return FinishSlide();
    if (std::abs(m_nSlideOffset) <= m_nSlideStep) return FinishSlide();
    m_nSlideOffset += m_nSlideOffset < 0 ? m_nSlideStep : -m_nSlideStep;
    placePictures();
}

void CImageBrowser::SetBackColor(COLORREF color)
{
    CColorPanel::SetBackColor(color);
    for (CIMGViewCtrl* ctrl : m_ctrls)
        ctrl->SetBackColor(opaque(color));
}

void CImageBrowser::LayoutChildren()
{
    if (!m_pCurrent) return;
    // Fitted from the picture's own size each time: a layout at no height loses nothing.
    const QSize fitted = FitPictureSize(m_sizeSource, size());
    if (fitted.isEmpty()) return;
    // The offset and step were derived from the old width, so the slide ends before the picture
    // rectangle changes.
    FinishSlide();
    m_nWidth = fitted.width();
    m_nHeight = fitted.height();
    m_rcPicture = CentredPictureRect(fitted, size());
    placePictures();
}

void CImageBrowser::placePictures()
{
    if (m_rcPicture.isEmpty()) return;
    const QRect picture = m_rcPicture.translated(m_nSlideOffset, 0);
    for (size_t i = 0; i < m_ctrls.size(); ++i)
        m_ctrls[i]->setGeometry(StripRect(picture, int(i), m_nCurIndex));
    if (m_pLeaving) m_pLeaving->show();
}
