/*
 * Plays an animated picture on a label. Load turns cached frames into pixmaps but shows nothing;
 * Draw shows the first one and starts playing, and each timer message moves on by one frame.
 * updateTimer alone decides whether the timer runs, which takes playing, loaded frames and a
 * visible widget, so code that changes one of these calls it afterwards.
 */
#include "actionlib/widgets/picture_ex.h"

#include "actionlib/widgets/image_cache.h"
#include "actionlib/widgets/widget_globals.h"
#include "actionlib/widgets/widget_owner.h"
#include "platform/message.h"

CPictureEx::CPictureEx(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setAutoFillBackground(true);
    SetBkColor(m_clrBk);
    qor::messageWindow(this)->on(WM_TIMER, [this](WPARAM id, LPARAM) {
        if (id == kFrameTimerId) nextFrame();
        return LRESULT(0);
    });
}

CPictureEx::~CPictureEx()
{
    qor::KillTimer(qor::windowHandle(this), kFrameTimerId);
    delete qor::messageWindow(this);
}

void CPictureEx::Create(const QRect& rect, QWidget* parent, UINT id)
{
    CreateChildWindow(this, parent, rect, id);
}

BOOL CPictureEx::Load(const QString& path)
{
    // Unloading first means a failed load leaves the label empty rather than showing the previous
    // picture.
    UnLoad();
    const CachedAnimation animation = CachedAnimationFrames(path, kMaxFrames);
    std::vector<QPixmap> frames;
    for (const QImage& image : animation.frames)
        frames.push_back(QPixmap::fromImage(image));
    std::vector<int> delays = animation.delays;
    if (frames.empty()) return FALSE;
    m_frames = std::move(frames);
    m_delays = std::move(delays);
    m_nFrame = 0;
    return TRUE;
}

BOOL CPictureEx::Draw()
{
    if (m_frames.empty()) return FALSE;
    m_nFrame = 0;
    showFrame();
    m_bPlaying = TRUE;
    updateTimer();
    return TRUE;
}

void CPictureEx::Stop()
{
    m_bPlaying = FALSE;
    updateTimer();
}

void CPictureEx::UnLoad()
{
    Stop();
    m_frames.clear();
    m_delays.clear();
    m_nFrame = 0;
    clear();
}

void CPictureEx::SetBkColor(COLORREF color)
{
    m_clrBk = color;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ColorFromRef(color));
    setPalette(palette);
    update();
}

BOOL CPictureEx::IsLoaded() const
{
    return !m_frames.empty();
}

int CPictureEx::GetFrameCount() const
{
    return int(m_frames.size());
}

int CPictureEx::GetCurrentFrame() const
{
    return m_frames.empty() ? -1 : m_nFrame;
}

// Hiding stops the timer but leaves m_bPlaying and m_nFrame alone, so showing the widget again
// resumes at the same frame.
void CPictureEx::showEvent(QShowEvent* event)
{
    QLabel::showEvent(event);
    updateTimer();
}

void CPictureEx::hideEvent(QHideEvent* event)
{
    QLabel::hideEvent(event);
    updateTimer();
}

void CPictureEx::nextFrame()
{
    // A timer message may still arrive after UnLoad; the modulo below would then divide by zero.
    if (m_frames.empty()) return updateTimer();
    // Past the last frame the picture starts over.
    m_nFrame = (m_nFrame + 1) % int(m_frames.size());
    showFrame();
    updateTimer();
}

void CPictureEx::showFrame()
{
    setPixmap(m_frames[size_t(m_nFrame)]);
}

int CPictureEx::frameDelay() const
{
    const int delay = m_frames.empty() ? 0 : m_delays[size_t(m_nFrame)];
    return delay > 0 ? delay : kDefaultFrameDelayMs;
}

void CPictureEx::updateTimer()
{
    const HWND self = qor::windowHandle(this);
    const bool run = m_bPlaying && !m_frames.empty() && isVisible();
    if (!run) {
        if (m_bTimerRunning) qor::KillTimer(self, kFrameTimerId);
        m_bTimerRunning = false;
        return;
    }
    const int delay = frameDelay();
    // A running timer is left alone while the delay stays the same. With delays 100, 100, 50 it is
    // set for the first frame, kept for the second and set again for the third.
    if (m_bTimerRunning && delay == m_nTimerDelay) return;
    qor::SetTimer(self, kFrameTimerId, UINT(delay));
    m_bTimerRunning = true;
    m_nTimerDelay = delay;
}
