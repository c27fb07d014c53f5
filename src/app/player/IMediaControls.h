#pragma once

#include <QObject>
#include <QString>

#include "mpv/MpvEnums.h"

namespace rz::app {

// The desktop's media controls (media keys, the media applet) for one player.
class IMediaControls : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void SetPlaybackState(mpv::MpvPlayerState state) = 0;
    virtual void SetCanGoNext(bool value) = 0;
    virtual void SetCanGoPrevious(bool value) = 0;
    // Title, the line under it and the address of a cover picture (may be empty).
    virtual void SetMetadata(const QString& id, const QString& title, const QString& subtitle,
                             const QString& artUrl) = 0;
    // Where playback is and the item's length, in seconds.
    virtual void SetTimeline(double position, double duration) = 0;

signals:
    void playPauseRequested();
    void playRequested();
    void pauseRequested();
    void nextRequested();
    void previousRequested();
};

}  // namespace rz::app
