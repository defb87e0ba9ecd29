// The video of the action detail view behind a small interface: the real one plays the item's
// video with Qt Multimedia in a video widget; tests put a recording stand-in in its place, so they
// need no media back end.
//
// Rules:
// - User-interface thread only.
// - The real surface starts playing once the media has loaded and follows the player's errors:
//   a video that cannot be played stops the player and leaves the surface dark with a short
//   reason in ErrorText().
#pragma once

#include <QString>

#include <functional>
#include <memory>

class QWidget;

class IVideoSurface
{
public:
    virtual ~IVideoSurface() = default;
    // The window that shows the video (a child of the parent given to the factory).
    virtual QWidget* Widget() = 0;
    // Opens url and plays it; an empty url stops and clears.
    virtual void SetUrl(const QString& url) = 0;
    virtual QString GetUrl() const = 0;
    // Empty while nothing went wrong.
    virtual QString ErrorText() const = 0;
};

using VideoSurfaceFactory = std::function<std::unique_ptr<IVideoSurface>(QWidget* parent)>;

// A surface as the detail view makes it: the one a test set, else the Qt Multimedia one.
std::unique_ptr<IVideoSurface> CreateVideoSurface(QWidget* parent);
// Null gives the real surface back.
void SetVideoSurfaceFactoryForTesting(VideoSurfaceFactory factory);
