#include "platform/PortalFolderChooser.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QFile>
#include <QRandomGenerator>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <spdlog/spdlog.h>

#include "platform/Portal.h"

namespace rz::platform {

bool PortalFolderChooser::IsAvailable() {
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()) return false;
    if (bus.interface()->isServiceRegistered(portal::Service)) return true;
    auto message = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                                  QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListActivatableNames"));
    QDBusReply<QStringList> names = bus.call(message, QDBus::Block, 2000);
    return names.isValid() && names.value().contains(portal::Service);
}

bool PortalFolderChooser::Open(const QString& title, const QString& startFolder) {
    if (IsOpen() || !IsAvailable()) return false;
    auto bus = QDBusConnection::sessionBus();
    // The request's object path is known before the call: listening first misses no answer.
    const auto token = QStringLiteral("rz%1").arg(QRandomGenerator::global()->generate());
    auto sender = bus.baseService().mid(1).replace(QLatin1Char('.'), QLatin1Char('_'));
    Listen(portal::Path + QStringLiteral("/request/") + sender + QLatin1Char('/') + token);

    QVariantMap options{{QStringLiteral("handle_token"), token},
                        {QStringLiteral("directory"), true},
                        {QStringLiteral("modal"), true}};
    if (!startFolder.isEmpty()) options.insert(QStringLiteral("current_folder"), QFile::encodeName(startFolder).append('\0'));
    auto message = QDBusMessage::createMethodCall(portal::Service, portal::Path, portal::FileChooserInterface,
                                                  QStringLiteral("OpenFile"));
    message << QString() << title << options;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message, 10000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        const auto reply = watcher->reply();
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            spdlog::info("The desktop's folder chooser failed: {} {}", reply.errorName().toStdString(),
                         reply.errorMessage().toStdString());
            Stop();
            emit failed();
            return;
        }
        // Older portals name a request path of their own.
        const auto handle = qvariant_cast<QDBusObjectPath>(reply.arguments().constFirst()).path();
        if (IsOpen() && handle != _handle) Listen(handle);
    });
    return true;
}

void PortalFolderChooser::Listen(const QString& handle) {
    Stop();
    _handle = handle;
    QDBusConnection::sessionBus().connect(portal::Service, _handle, portal::RequestInterface, QStringLiteral("Response"), this,
                                          SLOT(OnResponse(uint, QVariantMap)));
}

void PortalFolderChooser::Stop() {
    if (_handle.isEmpty()) return;
    QDBusConnection::sessionBus().disconnect(portal::Service, _handle, portal::RequestInterface, QStringLiteral("Response"), this,
                                             SLOT(OnResponse(uint, QVariantMap)));
    _handle.clear();
}

void PortalFolderChooser::OnResponse(uint response, const QVariantMap& results) {
    Stop();
    if (response == 1) {
        emit cancelled();
        return;
    }
    const auto uris = results.value(QStringLiteral("uris")).toStringList();
    const QUrl url = uris.isEmpty() ? QUrl() : QUrl(uris.constFirst());
    if (response != 0 || !url.isLocalFile()) {
        spdlog::info("The desktop's folder chooser answered {} without a local folder.", response);
        emit failed();
        return;
    }
    emit chosen(url.toLocalFile());
}

}  // namespace rz::platform
