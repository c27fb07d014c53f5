#pragma once

#include <memory>

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>

namespace rz::platform {

enum class MediaPlaybackStatus { Stopped, Playing, Paused };

// A player's system media controls over MPRIS 2 on the session bus: play/pause, next, previous,
// status, can-go-next/previous, metadata (title, subtitle, art URL, length) and the position. Each
// instance registers its own bus name "org.mpris.MediaPlayer2.rarezorurozo.instance<pid>_<n>".
class SystemMediaControls : public QObject {
    Q_OBJECT
public:
    // Null when there is no session bus or the name cannot be taken: the player runs without.
    static std::unique_ptr<SystemMediaControls> Create();
    ~SystemMediaControls() override;

    void SetPlaybackStatus(MediaPlaybackStatus status);
    void SetCanGoNext(bool value);
    void SetCanGoPrevious(bool value);
    // Title, the line under it and the address of a cover picture (may be empty).
    void SetMetadata(const QString& id, const QString& title, const QString& subtitle, const QString& artUrl);
    // Where playback is and how long the item is, in seconds (0 or less, NaN: not known). The
    // position is read by the clients when they want it; a jump (a seek, a new item) is signalled.
    void SetTimeline(double position, double duration);

    const QString& ServiceName() const { return _service; }
    QString PlaybackStatus() const { return _status; }
    QVariantMap Metadata() const { return _metadata; }
    bool CanGoNext() const { return _canNext; }
    bool CanGoPrevious() const { return _canPrevious; }
    // Microseconds, as the clients read them.
    qlonglong Position() const { return _position; }

signals:
    void playPauseRequested();
    void playRequested();
    void pauseRequested();
    void nextRequested();
    void previousRequested();

private:
    explicit SystemMediaControls(QString service);
    void NotifyChanged(const QVariantMap& changed);

    QDBusConnection _bus;
    QString _service;
    QString _status = QStringLiteral("Stopped");
    QVariantMap _metadata;
    qlonglong _position = 0, _length = 0;
    bool _canNext = false, _canPrevious = false;
};

}  // namespace rz::platform
