#pragma once

#include <memory>

#include <QDBusConnection>
#include <QVariantMap>

#include "app/player/IMediaControls.h"

namespace rz::app {

// The player's system media controls over MPRIS 2 on the session bus: play/pause, next, previous,
// status, can-go-next/previous and metadata (title, subtitle, art URL). Each player registers its
// own bus name "org.mpris.MediaPlayer2.rarezorurozo.instance<pid>_<n>".
class MprisMediaControls : public IMediaControls {
    Q_OBJECT
public:
    // Null when there is no session bus or the name cannot be taken: the player runs without.
    static std::unique_ptr<MprisMediaControls> Create();
    ~MprisMediaControls() override;

    void SetPlaybackState(mpv::MpvPlayerState state) override;
    void SetCanGoNext(bool value) override;
    void SetCanGoPrevious(bool value) override;
    void SetMetadata(const QString& id, const QString& title, const QString& subtitle, const QString& artUrl) override;

    const QString& ServiceName() const { return _service; }
    QString PlaybackStatus() const { return _status; }
    QVariantMap Metadata() const { return _metadata; }
    bool CanGoNext() const { return _canNext; }
    bool CanGoPrevious() const { return _canPrevious; }

private:
    MprisMediaControls(QDBusConnection bus, QString service);
    void NotifyChanged(const QVariantMap& changed);

    QDBusConnection _bus;
    QString _service;
    QString _status = QStringLiteral("Stopped");
    QVariantMap _metadata;
    bool _canNext = false, _canPrevious = false;
};

}  // namespace rz::app
