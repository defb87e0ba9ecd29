/*
 * Plays a video from a URL in a widget and keeps the reason when that fails. SetUrl only starts
 * the loading; playback begins when the player reports the media as loaded, and both kinds of
 * failure end in fail(). CreateVideoSurface picks between this player and a factory set by a test,
 * which is shared state behind a mutex.
 */
#include "actionlib/detail/video_surface.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>
#include <QVideoWidget>

#include <mutex>

namespace
{

class MediaVideoSurface : public IVideoSurface
{
public:
    explicit MediaVideoSurface(QWidget* parent)
        : m_widget(new QVideoWidget(parent)), m_player(new QMediaPlayer(m_widget)),
          m_audio(new QAudioOutput(m_widget))
    {
        m_player->setVideoOutput(m_widget);
        m_player->setAudioOutput(m_audio);
        // Follow the media status, not the playback state: a missing file keeps "playing".
        QObject::connect(m_player, &QMediaPlayer::mediaStatusChanged, m_widget,
                         [this](QMediaPlayer::MediaStatus s) {
                             if (s == QMediaPlayer::LoadedMedia) {
                                 m_player->play();
                             } else if (s == QMediaPlayer::InvalidMedia) {
                                 fail(QStringLiteral("invalid media"));
                             }
                         });
        QObject::connect(m_player, &QMediaPlayer::errorOccurred, m_widget,
                         [this](QMediaPlayer::Error, const QString& text) { fail(text); });
    }

    QWidget* Widget() override { return m_widget; }
    void SetUrl(const QString& url) override
    {
        m_url = url;
        // The old error goes before the new source is set, so a failure of the new video is not
        // wiped out.
        m_error.clear();
        m_player->stop();
        m_player->setSource(url.isEmpty() ? QUrl() : QUrl(url));
    }
    QString GetUrl() const override { return m_url; }
    QString ErrorText() const override { return m_error; }

private:
    void fail(const QString& text)
    {
        // Callers tell failure by a non-empty text, so an error without one gets a placeholder.
        m_error = text.isEmpty() ? QStringLiteral("error") : text;
        m_player->stop();
    }

    QVideoWidget* m_widget;
    QMediaPlayer* m_player;
    QAudioOutput* m_audio;
    QString m_url;
    QString m_error;
};

std::mutex g_factoryMutex;
VideoSurfaceFactory g_factory;

} // namespace

std::unique_ptr<IVideoSurface> CreateVideoSurface(QWidget* parent)
{
    VideoSurfaceFactory factory;
    {
        std::lock_guard lock(g_factoryMutex);
        // The factory is copied under the lock and called outside it, so it may itself replace the
        // factory without a deadlock.
        factory = g_factory;
    }
    if (factory) return factory(parent);
    return std::make_unique<MediaVideoSurface>(parent);
}

void SetVideoSurfaceFactoryForTesting(VideoSurfaceFactory factory)
{
    std::lock_guard lock(g_factoryMutex);
    g_factory = std::move(factory);
}
