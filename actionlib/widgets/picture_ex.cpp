#include "actionlib/widgets/picture_ex.h"

#include "actionlib/widgets/widget_globals.h"
#include "actionlib/widgets/widget_owner.h"
#include "platform/message.h"

#include <QMovie>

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
    UnLoad();
    auto movie = std::make_unique<QMovie>(path);
    // Frames are stepped by hand, on the message layer's clock.
    movie->setCacheMode(QMovie::CacheAll);
    if (!movie->isValid() || !movie->jumpToFrame(0) || movie->currentImage().isNull()) return FALSE;
    m_movie = std::move(movie);
    return TRUE;
}

BOOL CPictureEx::Draw()
{
    if (!m_movie) return FALSE;
    m_movie->jumpToFrame(0);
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
    m_movie.reset();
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
    return m_movie != nullptr;
}

int CPictureEx::GetFrameCount() const
{
    return m_movie ? m_movie->frameCount() : 0;
}

int CPictureEx::GetCurrentFrame() const
{
    return m_movie ? m_movie->currentFrameNumber() : -1;
}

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
    if (!m_movie) return updateTimer();
    // Past the last frame the picture starts over.
    if (!m_movie->jumpToNextFrame()) m_movie->jumpToFrame(0);
    showFrame();
    updateTimer();
}

void CPictureEx::showFrame()
{
    setPixmap(m_movie->currentPixmap());
}

int CPictureEx::frameDelay() const
{
    const int delay = m_movie ? m_movie->nextFrameDelay() : 0;
    return delay > 0 ? delay : kDefaultFrameDelayMs;
}

void CPictureEx::updateTimer()
{
    const HWND self = qor::windowHandle(this);
    const bool run = m_bPlaying && m_movie && isVisible();
    if (!run) {
        if (m_bTimerRunning) qor::KillTimer(self, kFrameTimerId);
        m_bTimerRunning = false;
        return;
    }
    const int delay = frameDelay();
    if (m_bTimerRunning && delay == m_nTimerDelay) return;
    qor::SetTimer(self, kFrameTimerId, UINT(delay));
    m_bTimerRunning = true;
    m_nTimerDelay = delay;
}
