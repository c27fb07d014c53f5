#pragma once

// The desktop portal's file chooser on a (private) session bus, answering on the bus's own thread.

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <mutex>
#include <utility>
#include <vector>

namespace rz::test {

// The portal's file chooser: answers OpenFile with the request path, then the request's Response
// as the test set it (a folder, a cancel, a non-local address), never (silent: the request taken,
// no chooser shown), or refuses the call. Held: the call waits unanswered (a portal still starting)
// until Release, which takes it and then answers with the folder. Close on a request is counted.
class FakeFileChooserPortal : public QDBusVirtualObject {
public:
    enum class Answer { Folder, Cancel, RemoteAddress, Refuse, Silent, Held };

    explicit FakeFileChooserPortal(const QByteArray& address)
        : _bus(QDBusConnection::connectToBus(QString::fromUtf8(address), QStringLiteral("file-chooser-fake"))) {
        _serving = _bus.registerVirtualObject(QStringLiteral("/org/freedesktop/portal/desktop"), this,
                                                QDBusConnection::SubPath) &&
                   _bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
    }
    ~FakeFileChooserPortal() override {
        _bus.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
        _bus.unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"));
        QDBusConnection::disconnectFromBus(_bus.name());
    }
    bool Serving() const { return _serving; }
    void Set(Answer answer, QString folder = {}) {
        std::lock_guard lock(_mutex);
        _answer = answer;
        _folder = std::move(folder);
    }
    std::vector<std::pair<QString, QVariantMap>> Calls() const {
        std::lock_guard lock(_mutex);
        return _calls;
    }
    // The method of each call ("OpenFile", "SaveFile"), in order.
    std::vector<QString> Methods() const {
        std::lock_guard lock(_mutex);
        return _methods;
    }
    // The parent window of each call, in order.
    std::vector<QString> Parents() const {
        std::lock_guard lock(_mutex);
        return _parents;
    }

    int Closes() const {
        std::lock_guard lock(_mutex);
        return _closes;
    }
    // The request paths Close was called on, in order.
    std::vector<QString> Closed() const {
        std::lock_guard lock(_mutex);
        return _closed;
    }
    // The calls held unanswered.
    std::size_t Held() const {
        std::lock_guard lock(_mutex);
        return _held.size();
    }
    // Takes the held calls: each gets its request path, then the folder set as its answer.
    void Release() {
        std::vector<std::pair<QDBusMessage, QDBusConnection>> held;
        QString folder;
        {
            std::lock_guard lock(_mutex);
            held.swap(_held);
            folder = _folder;
        }
        for (auto& [message, connection] : held) {
            const auto handle = HandleOf(message);
            connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(handle))));
            auto response = QDBusMessage::createSignal(handle, QStringLiteral("org.freedesktop.portal.Request"),
                                                       QStringLiteral("Response"));
            response << uint(0) << QVariantMap{{"uris", QStringList{QUrl::fromLocalFile(folder).toString()}}};
            connection.send(response);
        }
    }

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.interface() == QLatin1String("org.freedesktop.portal.Request") &&
            message.member() == QLatin1String("Close")) {
            std::lock_guard lock(_mutex);
            ++_closes;
            _closed.push_back(message.path());
            connection.send(message.createReply());
            return true;
        }
        if (message.interface() != QLatin1String("org.freedesktop.portal.FileChooser") ||
            (message.member() != QLatin1String("OpenFile") && message.member() != QLatin1String("SaveFile")) ||
            message.arguments().size() != 3)
            return false;
        std::lock_guard lock(_mutex);
        auto options = qdbus_cast<QVariantMap>(message.arguments()[2]);
        _calls.emplace_back(message.arguments()[1].toString(), options);
        _parents.push_back(message.arguments()[0].toString());
        _methods.push_back(message.member());
        if (_answer == Answer::Refuse) {
            connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.Failed"), "no"));
            return true;
        }
        if (_answer == Answer::Held) {
            message.setDelayedReply(true);
            _held.emplace_back(message, connection);
            return true;
        }
        const auto handle = HandleOf(message);
        connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(handle))));
        if (_answer == Answer::Silent) return true;
        auto response = QDBusMessage::createSignal(handle, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        QVariantMap results;
        if (_answer == Answer::Folder) results.insert("uris", QStringList{QUrl::fromLocalFile(_folder).toString()});
        if (_answer == Answer::RemoteAddress) results.insert("uris", QStringList{"sftp://host/films"});
        response << uint(_answer == Answer::Cancel ? 1 : 0) << results;
        connection.send(response);
        return true;
    }

private:
    static QString HandleOf(const QDBusMessage& message) {
        auto sender = message.service().mid(1).replace('.', '_');
        return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
            .arg(sender, qdbus_cast<QVariantMap>(message.arguments()[2]).value("handle_token").toString());
    }

    QDBusConnection _bus;
    bool _serving = false;
    mutable std::mutex _mutex;
    Answer _answer = Answer::Folder;
    QString _folder;
    std::vector<std::pair<QString, QVariantMap>> _calls;
    std::vector<QString> _parents;
    std::vector<QString> _methods;
    int _closes = 0;
    std::vector<QString> _closed;
    std::vector<std::pair<QDBusMessage, QDBusConnection>> _held;
};

}  // namespace rz::test
