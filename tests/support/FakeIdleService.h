/*
 * Poses as one well-known bus service and routes each incoming message by its interface and member
 * in handleMessage. A grant appends a line to the log, raises the count of open inhibitions and
 * replies with a handle; a release or close lowers that count. Those messages arrive on another
 * thread than the test's, so the log and the counters are shared under one mutex, which the test's
 * readers take too.
 */
#pragma once

// The desktop's idle inhibition on a (private) session bus: org.freedesktop.ScreenSaver and the
// portal's Inhibit with its request objects. It answers on the bus's own thread and records each
// call as a line ("inhibit <application> <reason> -> 41", "release 41", "portal '' 8 <reason>",
// "close <request>").

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <mutex>
#include <vector>

namespace rz::test {

class FakeIdleService : public QDBusVirtualObject {
public:
    // Picks only the bus name to claim; handleMessage answers the calls of both interfaces
    // whichever kind was chosen.
    enum class Kind { ScreenSaver, Portal };

    // Takes the service's name on the bus at the address; Serving() says whether that worked.
    FakeIdleService(const QByteArray& address, Kind kind)
        : _name(kind == Kind::ScreenSaver ? QStringLiteral("org.freedesktop.ScreenSaver")
                                          : QStringLiteral("org.freedesktop.portal.Desktop")),
          _bus(QDBusConnection::connectToBus(QString::fromUtf8(address), _name + QStringLiteral(".fake"))) {
        // The object goes up before the name, so a client that sees the name already finds it
        // answering. SubPath sends calls on paths below this one here too, which request paths
        // made up per call rely on.
        _serving = _bus.registerVirtualObject(QStringLiteral("/org/freedesktop"), this, QDBusConnection::SubPath) &&
                   _bus.registerService(_name);
    }
    ~FakeIdleService() override {
        _bus.unregisterService(_name);
        _bus.unregisterObject(QStringLiteral("/org/freedesktop"), QDBusConnection::UnregisterTree);
        QDBusConnection::disconnectFromBus(_bus.name());
    }

    bool Serving() const { return _serving; }
    // Hands out a copy, so a test can walk it while the bus thread appends.
    std::vector<QString> Calls() const {
        std::lock_guard lock(_mutex);
        return _calls;
    }
    // Whether an inhibition is granted and not released.
    bool IsInhibited() const {
        std::lock_guard lock(_mutex);
        return _open > 0;
    }

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        const auto member = message.member();
        const auto interface = message.interface();
        const auto args = message.arguments();
        std::lock_guard lock(_mutex);
        if (interface == QLatin1String("org.freedesktop.ScreenSaver") && member == QLatin1String("Inhibit") &&
            args.size() == 2) {
            ++_next;
            ++_open;
            _calls.push_back(QStringLiteral("inhibit %1 %2 -> %3").arg(args[0].toString(), args[1].toString()).arg(_next));
            connection.send(message.createReply(QVariant::fromValue(_next)));
        } else if (interface == QLatin1String("org.freedesktop.ScreenSaver") && member == QLatin1String("UnInhibit")) {
            --_open;
            // A call without arguments is logged as "release 0", since value(0) then yields an
            // invalid variant.
            _calls.push_back(QStringLiteral("release %1").arg(args.value(0).toUInt()));
            connection.send(message.createReply());
        } else if (interface == QLatin1String("org.freedesktop.portal.Inhibit") && member == QLatin1String("Inhibit") &&
                   args.size() == 3) {
            ++_next;
            ++_open;
            auto options = qdbus_cast<QVariantMap>(args[2]);
            _calls.push_back(QStringLiteral("portal '%1' %2 %3")
                                 .arg(args[0].toString())
                                 .arg(args[1].toUInt())
                                 .arg(options.value(QStringLiteral("reason")).toString()));
            // The last path segment identifies the request: a first grant gets t41, and a Close on
            // that path is logged as "close t41".
            auto path = QStringLiteral("/org/freedesktop/portal/desktop/request/1_1/t%1").arg(_next);
            connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(path))));
        } else if (interface == QLatin1String("org.freedesktop.portal.Request") && member == QLatin1String("Close")) {
            --_open;
            _calls.push_back(QStringLiteral("close ") + message.path().section(QLatin1Char('/'), -1));
            connection.send(message.createReply());
        } else {
            // Leaves the message to QtDBus, with nothing logged or counted.
            return false;
        }
        return true;
    }

private:
    // Must stay declared before _bus, whose initializer builds the connection name from it.
    QString _name;
    QDBusConnection _bus;
    bool _serving = false;
    mutable std::mutex _mutex;
    std::vector<QString> _calls;
    // Raised before use, so the first grant of either interface is 41.
    uint _next = 40;
    int _open = 0;
};

}  // namespace rz::test
