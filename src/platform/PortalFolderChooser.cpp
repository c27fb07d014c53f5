#include "platform/PortalFolderChooser.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMetaType>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QFile>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <QWindow>
#include <spdlog/spdlog.h>

#include "platform/Portal.h"

namespace rz::platform {
namespace {

int showLimit = 5000;
// How long the portal may take to accept a call (a portal started on demand may be slow): the call
// lives on past the show limit, so that a request taken after it can still be closed.
constexpr int CallLimit = 5 * 60 * 1000;

void CloseRequest(const QString& handle) {
    auto close = QDBusMessage::createMethodCall(portal::Service, handle, portal::RequestInterface, QStringLiteral("Close"));
    QDBusConnection::sessionBus().asyncCall(close);
}

// The portal's filters, a(sa(us)): a name and its rules (0: a glob pattern).
struct PortalFilterRule {
    uint Type = 0;
    QString Pattern;
};
struct PortalFilter {
    QString Name;
    QList<PortalFilterRule> Rules;
};

}  // namespace
}  // namespace rz::platform

Q_DECLARE_METATYPE(rz::platform::PortalFilterRule)
Q_DECLARE_METATYPE(rz::platform::PortalFilter)

namespace rz::platform {
namespace {

QDBusArgument& operator<<(QDBusArgument& out, const PortalFilterRule& rule) {
    out.beginStructure();
    out << rule.Type << rule.Pattern;
    out.endStructure();
    return out;
}
const QDBusArgument& operator>>(const QDBusArgument& in, PortalFilterRule& rule) {
    in.beginStructure();
    in >> rule.Type >> rule.Pattern;
    in.endStructure();
    return in;
}
QDBusArgument& operator<<(QDBusArgument& out, const PortalFilter& filter) {
    out.beginStructure();
    out << filter.Name << filter.Rules;
    out.endStructure();
    return out;
}
const QDBusArgument& operator>>(const QDBusArgument& in, PortalFilter& filter) {
    in.beginStructure();
    in >> filter.Name >> filter.Rules;
    in.endStructure();
    return in;
}

void RegisterFilterTypes() {
    static const bool registered = [] {
        qDBusRegisterMetaType<PortalFilterRule>();
        qDBusRegisterMetaType<QList<PortalFilterRule>>();
        qDBusRegisterMetaType<PortalFilter>();
        qDBusRegisterMetaType<QList<PortalFilter>>();
        return true;
    }();
    (void)registered;
}

// One filter with every extension (".srt", ".ass" → "*.srt, *.ass", each case-insensitively), so
// that the chooser shows every file offered at first.
QList<PortalFilter> FiltersOf(const QStringList& extensions) {
    PortalFilter filter;
    QStringList names;
    for (const auto& extension : extensions) {
        if (extension.isEmpty()) continue;
        QString pattern = QStringLiteral("*");
        for (const QChar ch : extension)
            pattern += ch.isLetter() ? QStringLiteral("[%1%2]").arg(ch.toLower(), ch.toUpper()) : QString(ch);
        filter.Rules.append({0, pattern});
        names << QStringLiteral("*") + extension;
    }
    if (filter.Rules.isEmpty()) return {};
    filter.Name = names.join(QStringLiteral(", "));
    return {filter};
}

}  // namespace

void PortalFolderChooser::SetShowLimit(int milliseconds) { showLimit = milliseconds; }

bool PortalFolderChooser::IsAvailable() {
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()) return false;
    if (bus.interface()->isServiceRegistered(portal::Service)) return true;
    auto message = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                                  QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListActivatableNames"));
    QDBusReply<QStringList> names = bus.call(message, QDBus::Block, 2000);
    return names.isValid() && names.value().contains(portal::Service);
}

QString PortalFolderChooser::ParentWindowOf(const QWindow* window) {
    if (!window || QGuiApplication::platformName() != QLatin1String("xcb")) return {};
    return QStringLiteral("x11:") + QString::number(window->winId(), 16);
}

bool PortalFolderChooser::Open(const QString& title, const QString& startFolder, const QString& parentWindow) {
    return Request(QStringLiteral("OpenFile"), title, {{QStringLiteral("directory"), true}}, startFolder, parentWindow);
}

bool PortalFolderChooser::OpenFile(const QString& title, const QString& startFolder, const QStringList& extensions,
                                   const QString& parentWindow) {
    QVariantMap options;
    if (auto filters = FiltersOf(extensions); !filters.isEmpty())
        options.insert(QStringLiteral("filters"), QVariant::fromValue(filters));
    return Request(QStringLiteral("OpenFile"), title, options, startFolder, parentWindow);
}

bool PortalFolderChooser::SaveFile(const QString& title, const QString& startFolder, const QString& name,
                                   const QStringList& extensions, const QString& parentWindow) {
    QVariantMap options;
    if (auto filters = FiltersOf(extensions); !filters.isEmpty())
        options.insert(QStringLiteral("filters"), QVariant::fromValue(filters));
    if (!name.isEmpty()) options.insert(QStringLiteral("current_name"), name);
    return Request(QStringLiteral("SaveFile"), title, options, startFolder, parentWindow);
}

bool PortalFolderChooser::Request(const QString& method, const QString& title, QVariantMap options,
                                  const QString& startFolder, const QString& parentWindow) {
    // Without a portal nothing opens (the caller falls back to a dialog of its own).
    if (IsOpen() || !IsAvailable()) return false;
    auto bus = QDBusConnection::sessionBus();
    RegisterFilterTypes();
    // The request's object path is known before the call: listening first misses no answer.
    const auto token = QStringLiteral("rz%1").arg(QRandomGenerator::global()->generate());
    auto sender = bus.baseService().mid(1).replace(QLatin1Char('.'), QLatin1Char('_'));
    Listen(portal::Path + QStringLiteral("/request/") + sender + QLatin1Char('/') + token);

    options.insert(QStringLiteral("handle_token"), token);
    options.insert(QStringLiteral("modal"), true);
    if (!startFolder.isEmpty()) options.insert(QStringLiteral("current_folder"), QFile::encodeName(startFolder).append('\0'));
    auto message = QDBusMessage::createMethodCall(portal::Service, portal::Path, portal::FileChooserInterface,
                                                  method);
    message << parentWindow << title << options;
    _asked.start();
    _accepted = false;
    _showCheck.setSingleShot(true);
    _showCheck.callOnTimeout(this, &PortalFolderChooser::CheckShown, Qt::UniqueConnection);
    _showCheck.start(showLimit);
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message, CallLimit), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, request = ++_requests] {
        watcher->deleteLater();
        const auto reply = watcher->reply();
        const bool named = reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty();
        // Given up before the portal took it: the request it made now is closed, its chooser with it.
        if (_givenUpUnaccepted.remove(request)) {
            if (named) {
                spdlog::info("The desktop's chooser took the call after it was given up; its request is closed.");
                CloseRequest(qvariant_cast<QDBusObjectPath>(reply.arguments().constFirst()).path());
            }
            return;
        }
        // A request answered meanwhile has had its answer.
        if (request != _requests || !IsOpen()) return;
        _accepted = true;
        if (!named) {
            spdlog::info("The desktop's chooser failed: {} {}", reply.errorName().toStdString(),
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
    if (!_handle.isEmpty())
        QDBusConnection::sessionBus().disconnect(portal::Service, _handle, portal::RequestInterface,
                                                 QStringLiteral("Response"), this, SLOT(OnResponse(uint, QVariantMap)));
    _handle = handle;
    QDBusConnection::sessionBus().connect(portal::Service, _handle, portal::RequestInterface, QStringLiteral("Response"), this,
                                          SLOT(OnResponse(uint, QVariantMap)));
}

void PortalFolderChooser::CheckShown() {
    if (!IsOpen()) return;
    // A chooser that shows takes the focus from the program's windows; while one of them keeps it,
    // nothing showed. Once the focus went elsewhere the user may take as long as they like.
    if (!QGuiApplication::focusWindow()) {
        _showCheck.start(showLimit);
        return;
    }
    spdlog::info("The desktop's chooser did not show within {} ms; the program's own opens.", showLimit);
    Abandon();
    emit failed();
}

void PortalFolderChooser::Abandon() {
    if (!IsOpen()) return;
    // A portal that has not taken the call yet has no request to close: it is closed once named.
    if (_accepted)
        CloseRequest(_handle);
    else
        _givenUpUnaccepted.insert(_requests);
    Stop();
}

void PortalFolderChooser::Stop() {
    _showCheck.stop();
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
        spdlog::info("The desktop's chooser answered {} without a local path.", response);
        emit failed();
        return;
    }
    emit chosen(url.toLocalFile());
}

}  // namespace rz::platform
