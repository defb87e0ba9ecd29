/*
 * Measures how long an audio file plays and holds the process-wide measure that musicLength
 * returns. LengthMs makes an asynchronous player look synchronous: it waits in a local event loop
 * for the media to load, then plays it muted if the duration is still unknown. ScopedMusicLength
 * swaps the shared pointer for a function of the caller's and restores it when destroyed.
 */
#include "motioneditor/music/music_length.h"

#include <QAudioOutput>
#include <QEventLoop>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <climits>

namespace qor::motion
{

int CMediaMusicLength::LengthMs(const QString& path)
{
    QMediaPlayer player;
    // The back end works out the duration with an audio sink in place; nothing is heard.
    QAudioOutput output;
    output.setMuted(true);
    player.setAudioOutput(&output);
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    // Loaded media counts as settled even with no duration yet; that case goes on to the playing
    // step below.
    const auto settled = [&player] {
        const QMediaPlayer::MediaStatus status = player.mediaStatus();
        return player.duration() > 0 || status == QMediaPlayer::InvalidMedia ||
               status == QMediaPlayer::LoadedMedia || player.error() != QMediaPlayer::NoError;
    };
    QObject::connect(&player, &QMediaPlayer::durationChanged, &loop, [&] {
        if (settled()) loop.quit();
    });
    QObject::connect(&player, &QMediaPlayer::mediaStatusChanged, &loop, [&] {
        if (settled()) loop.quit();
    });
    QObject::connect(&player, &QMediaPlayer::errorOccurred, &loop, &QEventLoop::quit);
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    player.setSource(QUrl::fromLocalFile(path));
    // If setSource has settled things already, the signals are past and the loop would sit until
    // the timeout.
    if (!settled()) {
        timeout.start(m_timeoutMs);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    // The back end may learn the duration only once the media runs: play it without an audio
    // output (nothing is heard) until the duration comes, the media ends or the time is up.
    if (player.duration() <= 0 && player.mediaStatus() == QMediaPlayer::LoadedMedia &&
        player.error() == QMediaPlayer::NoError) {
        // The first handlers would also quit on a mere loaded status, so they are dropped. The
        // timeout's connection to the loop stays and serves the second wait, which gets the full
        // time again: with 5000 ms, both waits together can take about 10 seconds.
        QObject::disconnect(&player, nullptr, &loop, nullptr);
        QObject::connect(&player, &QMediaPlayer::durationChanged, &loop, [&](qint64 ms) {
            if (ms > 0) loop.quit();
        });
        QObject::connect(&player, &QMediaPlayer::mediaStatusChanged, &loop,
                         [&](QMediaPlayer::MediaStatus status) {
                             if (status == QMediaPlayer::EndOfMedia || status == QMediaPlayer::InvalidMedia)
                                 loop.quit();
                         });
        QObject::connect(&player, &QMediaPlayer::errorOccurred, &loop, &QEventLoop::quit);
        timeout.start(m_timeoutMs);
        player.play();
        if (player.duration() <= 0) loop.exec(QEventLoop::ExcludeUserInputEvents);
        player.stop();
    }
    // An unknown duration gives 0, and one beyond the int range is held at INT_MAX.
    return int(std::clamp<qint64>(player.duration(), 0, INT_MAX));
}

namespace
{

// Returns a reference to the pointer itself, so that ScopedMusicLength can replace it.
IMusicLength*& current()
{
    static CMediaMusicLength media;
    static IMusicLength* measure = &media;
    return measure;
}

} // namespace

IMusicLength& musicLength()
{
    return *current();
}

struct ScopedMusicLength::Fixed final : IMusicLength {
    explicit Fixed(std::function<int(const QString&)> f) : lengthMs(std::move(f)) {}
    int LengthMs(const QString& path) override { return lengthMs(path); }
    std::function<int(const QString&)> lengthMs;
};

// The previous measure is saved before the new one is set. Nested scopes must therefore end in
// reverse order, or an ended one could be put back.
ScopedMusicLength::ScopedMusicLength(std::function<int(const QString&)> lengthMs)
    : m_previous(current()), m_own(new Fixed(std::move(lengthMs)))
{
    current() = m_own;
}

ScopedMusicLength::~ScopedMusicLength()
{
    // Restored before the delete, so the shared pointer does not refer to a destroyed measure.
    current() = m_previous;
    delete m_own;
}

} // namespace qor::motion
