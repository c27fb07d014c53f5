/*
 * Publishes a player on the session bus as an MPRIS object and passes the clients' commands back
 * as Qt signals. Create opens a connection for the instance, attaches the two adaptors and
 * registers the object and its name. State flows outward: the setters store values which the
 * adaptors read on demand, and announce changes with D-Bus signals. Commands flow inward: the
 * player adaptor emits a request signal on the controls, and the reported state stays as it was
 * until a setter is called.
 */
#include "platform/SystemMediaControls.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QStringList>

namespace rz::platform {

namespace {

const QString ObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString LengthKey = QStringLiteral("mpris:length");

// NaN, infinity, zero and negative values all give 0, which SetTimeline treats as an unknown
// length. 1.5 gives 1500000; the cap of 31622400 seconds is applied before the multiplication, so
// llround gets a value it can represent.
qlonglong Microseconds(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0) return 0;
    // Beyond a year is no media length: kept out of the 64-bit range's way.
    return static_cast<qlonglong>(std::llround(std::min(seconds, 366.0 * 86400) * 1e6));
}

}  // namespace

// org.mpris.MediaPlayer2: the application part.
class MprisRootAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ False)
    Q_PROPERTY(bool CanRaise READ False)
    Q_PROPERTY(bool HasTrackList READ False)
    Q_PROPERTY(QString Identity READ Identity)
    Q_PROPERTY(QString DesktopEntry READ DesktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ Empty)
    Q_PROPERTY(QStringList SupportedMimeTypes READ Empty)
public:
    // An adaptor has to be a child of the object it describes: QtDBus finds it among the children
    // of the registered object.
    explicit MprisRootAdaptor(QObject* parent) : QDBusAbstractAdaptor(parent) {}
    bool False() const { return false; }
    QString Identity() const { return QStringLiteral("RarezoRurozo"); }
    QString DesktopEntry() const { return QStringLiteral("rarezorurozo"); }
    QStringList Empty() const { return {}; }
public slots:
    // Raise and Quit must exist because the interface has them, but they do nothing, in line with
    // CanRaise and CanQuit being false.
    void Raise() {}
    void Quit() {}
};

// org.mpris.MediaPlayer2.Player: the transport part.
class MprisPlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
    Q_PROPERTY(QVariantMap Metadata READ Metadata)
    Q_PROPERTY(double Rate READ One)
    Q_PROPERTY(double MinimumRate READ One)
    Q_PROPERTY(double MaximumRate READ One)
    Q_PROPERTY(double Volume READ One)
    Q_PROPERTY(qlonglong Position READ Position)
    Q_PROPERTY(bool CanGoNext READ CanGoNext)
    Q_PROPERTY(bool CanGoPrevious READ CanGoPrevious)
    Q_PROPERTY(bool CanPlay READ True)
    Q_PROPERTY(bool CanPause READ True)
    Q_PROPERTY(bool CanSeek READ False)
    Q_PROPERTY(bool CanControl READ True)
public:
    // The controls are both parent and data source, so the adaptor is deleted with them and needs
    // no ownership of its pointer.
    explicit MprisPlayerAdaptor(SystemMediaControls* controls) : QDBusAbstractAdaptor(controls), _controls(controls) {}
    QString PlaybackStatus() const { return _controls->PlaybackStatus(); }
    QVariantMap Metadata() const { return _controls->Metadata(); }
    // Rate and both its limits read 1, which tells clients that no other speed can be chosen. The
    // properties have no WRITE part, so a client cannot set them or the volume.
    double One() const { return 1; }
    qlonglong Position() const { return _controls->Position(); }
    bool True() const { return true; }
    bool False() const { return false; }
    bool CanGoNext() const { return _controls->CanGoNext(); }
    bool CanGoPrevious() const { return _controls->CanGoPrevious(); }
signals:
    // Sent by SystemMediaControls::SetTimeline; declared for the introspection.
    void Seeked(qlonglong Position);
public slots:
    // A request leaves PlaybackStatus untouched. Clients see a change once the player has acted
    // and SetPlaybackStatus is called.
    void Play() { emit _controls->playRequested(); }
    void Pause() { emit _controls->pauseRequested(); }
    void PlayPause() { emit _controls->playPauseRequested(); }
    // Only play, pause, next and previous reach the player.
    void Stop() {}
    void Next() { emit _controls->nextRequested(); }
    void Previous() { emit _controls->previousRequested(); }
    // Seek and SetPosition are empty to match CanSeek, which is false; making one work means
    // changing that property too.
    void Seek(qlonglong) {}
    void SetPosition(const QDBusObjectPath&, qlonglong) {}
    void OpenUri(const QString&) {}

private:
    SystemMediaControls* _controls;
};

std::unique_ptr<SystemMediaControls> SystemMediaControls::Create() {
    // The process id keeps processes apart and the counter keeps players within one apart: process
    // 4321 gets "instance4321_0", then "instance4321_1". A number is used up even when the
    // registration below fails.
    static std::atomic<int> instances{0};
    if (!QDBusConnection::sessionBus().isConnected()) return nullptr;
    QString service = QStringLiteral("org.mpris.MediaPlayer2.rarezorurozo.instance%1_%2")
                          .arg(QCoreApplication::applicationPid())
                          .arg(instances++);
    std::unique_ptr<SystemMediaControls> controls(new SystemMediaControls(service));
    // The adaptors are owned by the controls as their parent. They are made before registerObject,
    // whose default options export an object's adaptors, and the object is registered before the
    // name, so a client that sees the name appear finds the object in place. On failure the
    // unique_ptr runs the destructor, which takes back what was registered.
    new MprisRootAdaptor(controls.get());
    new MprisPlayerAdaptor(controls.get());
    // Each player has its own connection so that every one can own the same object path.
    if (!controls->_bus.registerObject(ObjectPath, controls.get()) || !controls->_bus.registerService(service))
        return nullptr;
    return controls;
}

// The service name also names the connection. _bus is declared before _service, so the string is
// read here before it is moved from; keep the members in that order.
SystemMediaControls::SystemMediaControls(QString service)
    : _bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, service)), _service(std::move(service)) {}

// The name is given up before the object, the reverse of Create. disconnectFromBus needs the very
// name that was passed to connectToBus.
SystemMediaControls::~SystemMediaControls() {
    _bus.unregisterService(_service);
    _bus.unregisterObject(ObjectPath);
    QDBusConnection::disconnectFromBus(_service);
}

// QtDBus does not announce property changes of an adaptor by itself, so the standard signal is
// built by hand: the interface name, the new values and an empty list of properties that changed
// without a value being sent.
void SystemMediaControls::NotifyChanged(const QVariantMap& changed) {
    auto signal = QDBusMessage::createSignal(ObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                             QStringLiteral("PropertiesChanged"));
    signal << QStringLiteral("org.mpris.MediaPlayer2.Player") << changed << QStringList();
    _bus.send(signal);
}

void SystemMediaControls::SetPlaybackStatus(MediaPlaybackStatus state) {
    QString status = state == MediaPlaybackStatus::Playing  ? QStringLiteral("Playing")
                     : state == MediaPlaybackStatus::Paused ? QStringLiteral("Paused")
                                                            : QStringLiteral("Stopped");
    // Setting the same status again sends nothing, so callers may repeat it freely.
    if (status == _status) return;
    _status = status;
    NotifyChanged({{QStringLiteral("PlaybackStatus"), status}});
}

void SystemMediaControls::SetCanGoNext(bool value) {
    if (value == _canNext) return;
    _canNext = value;
    NotifyChanged({{QStringLiteral("CanGoNext"), value}});
}

void SystemMediaControls::SetCanGoPrevious(bool value) {
    if (value == _canPrevious) return;
    _canPrevious = value;
    NotifyChanged({{QStringLiteral("CanGoPrevious"), value}});
}

void SystemMediaControls::SetMetadata(const QString& id, const QString& title, const QString& subtitle,
                                     const QString& artUrl) {
    // An element of a D-Bus object path may hold only ASCII letters, digits and underscores, so
    // "ep-12" becomes "ep_12". An empty element is not allowed either, hence "none" for an empty
    // id.
    QString safe = id;
    for (auto& c : safe)
        if (!c.isLetterOrNumber() || c.unicode() > 127) c = '_';
    QVariantMap metadata{{QStringLiteral("mpris:trackid"),
                          QVariant::fromValue(QDBusObjectPath(QStringLiteral("/rarezorurozo/item/") + (safe.isEmpty() ? "none" : safe)))},
                         {QStringLiteral("xesam:title"), title}};
    if (!subtitle.isEmpty()) metadata.insert(QStringLiteral("xesam:album"), subtitle);
    if (!artUrl.isEmpty()) metadata.insert(QStringLiteral("mpris:artUrl"), artUrl);
    // The map is built anew, so the length last given to SetTimeline has to be put back or it
    // would be lost until the duration changes.
    if (_length > 0) metadata.insert(LengthKey, _length);
    _metadata = metadata;
    NotifyChanged({{QStringLiteral("Metadata"), metadata}});
}

// Meant to be called repeatedly during playback: the metadata is sent again only when the length
// in microseconds differs. An unknown length removes the key instead of reporting 0.
void SystemMediaControls::SetTimeline(double position, double duration) {
    const qlonglong length = Microseconds(duration);
    if (length != _length) {
        _length = length;
        if (length > 0)
            _metadata.insert(LengthKey, length);
        else
            _metadata.remove(LengthKey);
        NotifyChanged({{QStringLiteral("Metadata"), _metadata}});
    }
    // The position is stored without a PropertiesChanged, and the old value is kept for the
    // comparison below.
    const qlonglong previous = std::exchange(_position, Microseconds(position));
    // Clients carry the position on with the clock while playing and read it again on a Seeked:
    // steps of playback are no jump, anything else (a seek, a new item) is.
    constexpr qlonglong step = 2'000'000;
    // From 10 s to 10.25 s the difference is 250000 and nothing is sent; from 10 s to 12.5 s it is
    // 2500000 and Seeked goes out. A step of exactly 2 s is still playback, while any step
    // backwards is a jump.
    if (_position < previous || _position - previous > step) {
        auto signal = QDBusMessage::createSignal(ObjectPath, QStringLiteral("org.mpris.MediaPlayer2.Player"),
                                                 QStringLiteral("Seeked"));
        signal << _position;
        _bus.send(signal);
    }
}

}  // namespace rz::platform

#include "SystemMediaControls.moc"
