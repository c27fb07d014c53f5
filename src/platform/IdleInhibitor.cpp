/*
 * Asks a session bus service to hold off idling and gives the hold back when it is no longer
 * wanted. SetInhibited records the wish and starts a request unless one is held or under way; the
 * answer arrives later in a callback, which keeps the hold or releases it according to the wish at
 * that moment. The inhibitor and the callback share one State, so an answer can still be dealt
 * with after the inhibitor is destroyed.
 */
#include "platform/IdleInhibitor.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>
#include <spdlog/spdlog.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "platform/Portal.h"

namespace rz::platform {

namespace {

const QString ScreenSaverService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString ScreenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");
// Unsigned, so that it is sent as the D-Bus type "u" that the portal's flags argument has.
constexpr unsigned PortalInhibitIdle = 8;

std::atomic<bool> g_failureLogged{false};

// The exchange lets exactly one caller in the process log at info level, even across threads;
// later failures go to debug.
void LogFailureOnce(const QString& what) {
    if (g_failureLogged.exchange(true)) {
        spdlog::debug("Idle inhibition failed: {}", what.toStdString());
        return;
    }
    spdlog::info("The screen saver cannot be held off (logged once): {}", what.toStdString());
}

}  // namespace

// Wanted is the wish, Pending an unanswered request, and Cookie or RequestHandle the hold itself.
// Kind decides which of those two is filled, so at most one is set.
struct IdleInhibitor::State {
    Interface Kind;
    QString Reason;
    IdleInhibitor* Owner = nullptr;  // null once the inhibitor is gone
    bool Wanted = false;
    bool Pending = false;
    std::optional<uint> Cookie;            // the screen saver's
    std::optional<QString> RequestHandle;  // the portal's

    // Tests whether a value is present, not what it is, so a cookie of 0 still counts as held.
    bool Held() const { return Cookie || RequestHandle; }

    void Release() {
        auto bus = QDBusConnection::sessionBus();
        QDBusMessage message;
        if (Cookie) {
            message = QDBusMessage::createMethodCall(ScreenSaverService, ScreenSaverPath, ScreenSaverService,
                                                     QStringLiteral("UnInhibit"));
            message << *Cookie;
        } else if (RequestHandle) {
            message = QDBusMessage::createMethodCall(portal::Service, *RequestHandle, portal::RequestInterface,
                                                     QStringLiteral("Close"));
        } else {
            return;
        }
        // Cleared before the signal, so a slot that calls IsHeld sees false and a repeated Release
        // returns early instead of sending twice.
        Cookie.reset();
        RequestHandle.reset();
        bus.send(message);
        if (Owner) emit Owner->heldChanged(false);
    }
};

IdleInhibitor::Interface IdleInhibitor::DefaultInterface() {
    std::error_code error;
    if (std::filesystem::exists("/.flatpak-info", error) || std::getenv("SNAP")) return Interface::Portal;
    return Interface::ScreenSaver;
}

IdleInhibitor::IdleInhibitor(QString reason, Interface interface, QObject* parent)
    : QObject(parent), _state(std::make_shared<State>()) {
    _state->Kind = interface;
    _state->Reason = std::move(reason);
    _state->Owner = this;
}

IdleInhibitor::~IdleInhibitor() {
    // With Owner null, neither this Release nor a late answer emits a signal on the destroyed
    // object; with Wanted false, a late answer is released.
    _state->Owner = nullptr;
    _state->Wanted = false;
    _state->Release();
}

bool IdleInhibitor::IsInhibited() const { return _state->Wanted; }

bool IdleInhibitor::IsHeld() const { return _state->Held(); }

void IdleInhibitor::SetInhibited(bool inhibited) {
    _state->Wanted = inhibited;
    if (inhibited) {
        // On, off and on again before the answer makes one request, whose hold is then kept. If
        // the last call was off, the callback releases it.
        if (!_state->Held() && !_state->Pending) Request();
    } else if (!_state->Pending) {
        _state->Release();
    }
}

void IdleInhibitor::Request() {
    auto bus = QDBusConnection::sessionBus();
    // Returns before Pending is set, so a later SetInhibited(true) tries again.
    if (!bus.isConnected()) {
        LogFailureOnce(QStringLiteral("there is no session bus"));
        return;
    }
    QDBusMessage message;
    const auto application = QCoreApplication::applicationName();
    if (_state->Kind == Interface::ScreenSaver) {
        message = QDBusMessage::createMethodCall(ScreenSaverService, ScreenSaverPath, ScreenSaverService,
                                                 QStringLiteral("Inhibit"));
        message << application << _state->Reason;
    } else {
        message = QDBusMessage::createMethodCall(portal::Service, portal::Path, portal::InhibitInterface,
                                                 QStringLiteral("Inhibit"));
        message << QString() << PortalInhibitIdle << QVariantMap{{QStringLiteral("reason"), _state->Reason}};
    }
    _state->Pending = true;
    // The watcher outlives the inhibitor when needed: an answer that comes late is released.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message, 5000));
    // The callback's own reference keeps State alive; capturing `this` instead would dangle once
    // the inhibitor is gone.
    auto state = _state;
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [state, watcher] {
        watcher->deleteLater();
        state->Pending = false;
        const auto reply = watcher->reply();
        // After a failure Wanted stays true with nothing held; there is no automatic retry, only
        // the next SetInhibited(true) asks again.
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            LogFailureOnce(reply.errorName() + QStringLiteral(": ") + reply.errorMessage());
            return;
        }
        const auto value = reply.arguments().constFirst();
        if (state->Kind == Interface::ScreenSaver)
            state->Cookie = value.toUInt();
        else
            state->RequestHandle = qvariant_cast<QDBusObjectPath>(value).path();
        if (!state->Wanted) {
            state->Release();
            return;
        }
        if (state->Owner) emit state->Owner->heldChanged(true);
    });
}

}  // namespace rz::platform
