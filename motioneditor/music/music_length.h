// The playing length of an audio file, for a music block's run time.
//
// Rules: window thread only. The default measures through Qt Multimedia: the file is loaded and a
// local event loop waits, at most a few seconds, for its duration or an error. Tests set lengths
// with ScopedMusicLength.
#pragma once

#include <QString>

#include <functional>

namespace qor::motion
{

class IMusicLength
{
public:
    virtual ~IMusicLength() = default;
    // Milliseconds; 0 when the file cannot be read as audio.
    virtual int LengthMs(const QString& path) = 0;
};

// Through QMediaPlayer.
class CMediaMusicLength final : public IMusicLength
{
public:
    explicit CMediaMusicLength(int timeoutMs = 5000) : m_timeoutMs(timeoutMs) {}
    int LengthMs(const QString& path) override;

private:
    int m_timeoutMs;
};

// The measure in use.
IMusicLength& musicLength();

// Replaces the measure for its lifetime and puts the one before back.
class ScopedMusicLength
{
public:
    explicit ScopedMusicLength(std::function<int(const QString&)> lengthMs);
    ~ScopedMusicLength();
    ScopedMusicLength(const ScopedMusicLength&) = delete;
    ScopedMusicLength& operator=(const ScopedMusicLength&) = delete;

private:
    struct Fixed;
    IMusicLength* m_previous;
    IMusicLength* m_own;
};

} // namespace qor::motion
