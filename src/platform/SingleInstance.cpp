#include "platform/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "core/Paths.h"
#include "platform/ErrnoText.h"
#include "platform/PrivateFolder.h"

namespace rz::platform {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// An activation on the socket: the magic, the payload's size (big-endian) and the payload, a JSON
// array of strings. The owner answers with kAck once it has raised Activated.
constexpr char kMagic[4] = {'R', 'Z', 'A', '1'};
constexpr qsizetype kHeaderSize = 8;
constexpr quint32 kMaxPayload = 1 << 20;
constexpr char kAck[2] = {'O', 'K'};
constexpr int kClientIdleMs = 5000;

void CheckKey(const std::string& key) {
    bool ok = !key.empty() && key.size() <= 100 && key.front() != '.';
    for (char c : key)
        ok = ok && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                    c == '_' || c == '-');
    if (!ok) throw std::invalid_argument("Invalid single-instance key '" + key + "'.");
}

std::string EnvText(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// A per-user folder for sockets: $XDG_RUNTIME_DIR when it is private to the user (and short enough
// for the hashed names), else /tmp/rarezorurozo-<uid>, which must be private too. A folder others may
// write to is never used: they could listen in the program's place or hold its lock.
fs::path RuntimeFolder() {
    if (auto runtime = PrivateRuntimeFolder(); !runtime.empty() && runtime.native().size() < 64) return runtime;
    return EnsurePrivateFolder("/tmp/rarezorurozo-" + std::to_string(::geteuid()));
}

// The user on the other end of a local socket, as the kernel saw it connect or listen.
std::optional<uid_t> PeerUser(qintptr descriptor) {
#ifdef SO_PEERCRED
    ucred peer{};
    socklen_t size = sizeof peer;
    if (descriptor >= 0 && ::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0)
        return peer.uid;
#else
    uid_t user = 0;
    gid_t group = 0;
    if (descriptor >= 0 && ::getpeereid(static_cast<int>(descriptor), &user, &group) == 0) return user;
#endif
    return std::nullopt;
}

bool IsOwnUser(qintptr descriptor) {
    auto user = PeerUser(descriptor);
    return user && *user == ::geteuid();
}

fs::path KeyFolder() {
    if (!EnvText("RZ_HOME").empty()) return core::LocalFolder();
    return RuntimeFolder();
}

QByteArray EncodeActivation(const QStringList& arguments) {
    QJsonArray array;
    for (const auto& a : arguments) array.append(a);
    QByteArray payload = QJsonDocument(array).toJson(QJsonDocument::Compact);
    if (payload.size() > static_cast<qsizetype>(kMaxPayload))
        throw std::invalid_argument("The activation arguments are too long to redirect.");
    QByteArray frame(kMagic, sizeof kMagic);
    auto size = static_cast<quint32>(payload.size());
    for (int shift = 24; shift >= 0; shift -= 8) frame.append(static_cast<char>((size >> shift) & 0xff));
    return frame + payload;
}

}  // namespace

fs::path SingleInstance::LockPath(const std::string& key) {
    CheckKey(key);
    return KeyFolder() / (key + ".lock");
}

fs::path SingleInstance::SocketPath(const std::string& key) {
    CheckKey(key);
    auto path = KeyFolder() / (key + ".sock");
    // Qt needs room for the terminating zero and one more byte.
    if (path.native().size() + 1 < sizeof(sockaddr_un::sun_path)) return path;
    auto hash = QCryptographicHash::hash(QByteArray::fromStdString(path.native()), QCryptographicHash::Sha256);
    return RuntimeFolder() / ("rz-" + hash.toHex().left(24).toStdString() + ".sock");
}

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {}

SingleInstance::~SingleInstance() {
    Unregister();
}

bool SingleInstance::FindOrRegister(const std::string& key) {
    if (IsOwner()) {
        if (key == _key) return true;
        throw std::logic_error("This process already owns the single-instance key '" + _key + "'.");
    }
    auto lockPath = LockPath(key);
    auto socketPath = SocketPath(key);

    int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    // Named after the folder: the lock file is made there, and a file in the folder's place is why.
    if (fd < 0)
        throw fs::filesystem_error("Cannot open the single-instance lock " + lockPath.filename().string(),
                                   lockPath.parent_path(), std::error_code(errno, std::generic_category()));
    int locked;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        int error = errno;
        ::close(fd);
        if (error != EWOULDBLOCK)
            throw std::runtime_error("Cannot lock " + lockPath.string() + ": " + ErrnoText(error));
        _key = key;
        return false;
    }

    // Holding the lock, any socket file left behind is stale: its owner is gone.
    ::unlink(socketPath.c_str());
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(QString::fromStdString(socketPath.native()))) {
        auto message = server->errorString().toStdString();
        delete server;
        ::close(fd);
        throw std::runtime_error("Cannot listen on " + socketPath.string() + ": " + message);
    }
    connect(server, &QLocalServer::newConnection, this, &SingleInstance::OnNewConnection);
    _server = server;
    _lockFd = fd;
    _key = key;
    return true;
}

void SingleInstance::Unregister() {
    if (!IsOwner()) return;
    _server->disconnect(this);
    _server->close();
    ::unlink(SocketPath(_key).c_str());
    // Later, so that an Activated handler may give the key up while its connection is still in use.
    _server->deleteLater();
    _server = nullptr;
    ::close(_lockFd);  // releases the lock
    _lockFd = -1;
}

void SingleInstance::OnNewConnection() {
    while (_server && _server->hasPendingConnections()) {
        QLocalSocket* socket = _server->nextPendingConnection();
        // Only this user's processes may hand it files.
        if (!IsOwnUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
        QTimer::singleShot(kClientIdleMs, socket, [socket] { socket->abort(); });
        if (socket->bytesAvailable() > 0) OnReadyRead(socket);
    }
}

void SingleInstance::OnReadyRead(QLocalSocket* socket) {
    if (socket->bytesAvailable() < kHeaderSize) return;
    QByteArray header = socket->peek(kHeaderSize);
    if (!header.startsWith(QByteArray(kMagic, sizeof kMagic))) {
        socket->abort();
        return;
    }
    quint32 size = 0;
    for (int i = 4; i < 8; ++i) size = (size << 8) | static_cast<unsigned char>(header[i]);
    if (size > kMaxPayload) {
        socket->abort();
        return;
    }
    if (socket->bytesAvailable() < kHeaderSize + static_cast<qsizetype>(size)) return;
    socket->read(kHeaderSize);
    QByteArray payload = socket->read(size);

    QJsonParseError error{};
    auto doc = QJsonDocument::fromJson(payload, &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray()) {
        socket->abort();
        return;
    }
    QStringList arguments;
    for (const auto& value : doc.array()) {
        if (!value.isString()) {
            socket->abort();
            return;
        }
        arguments.append(value.toString());
    }
    QPointer<QLocalSocket> guard(socket);
    emit Activated(arguments);
    if (!guard) return;
    socket->write(kAck, sizeof kAck);
    socket->flush();
    socket->disconnectFromServer();
}

void SingleInstance::RedirectActivation(const QStringList& arguments, std::chrono::milliseconds timeout) const {
    if (_key.empty()) throw std::logic_error("RedirectActivation needs FindOrRegister first.");
    if (IsOwner()) throw std::logic_error("The owner of a single-instance key cannot redirect to itself.");
    auto frame = EncodeActivation(arguments);
    auto path = QString::fromStdString(SocketPath(_key).native());
    auto deadline = Clock::now() + timeout;
    auto remaining = [&] {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        return static_cast<int>(std::max<long long>(left, 0));
    };
    auto fail = [&](const std::string& what) -> void {
        throw std::runtime_error("Cannot redirect the activation to the running instance of '" + _key + "': " + what);
    };

    QLocalSocket socket;
    // The owner may hold the key but not listen yet; retry until the deadline.
    for (;;) {
        socket.connectToServer(path);
        if (socket.waitForConnected(remaining())) break;
        auto error = socket.errorString().toStdString();
        socket.abort();
        if (remaining() <= 0) fail(error);
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(50, remaining())));
    }
    // Files and addresses go only to a listener of this user.
    if (!IsOwnUser(socket.socketDescriptor())) fail("the socket is held by another user");
    socket.write(frame);
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(remaining())) fail("sending failed: " + socket.errorString().toStdString());
    QByteArray answer;
    while (answer.size() < static_cast<qsizetype>(sizeof kAck)) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(remaining()))
            fail(remaining() <= 0 ? "no acknowledgement within " + std::to_string(timeout.count()) + " ms"
                                  : "the connection closed without an acknowledgement");
        answer += socket.readAll();
    }
    if (!answer.startsWith(QByteArray(kAck, sizeof kAck))) fail("unexpected answer");
    socket.disconnectFromServer();
}

}  // namespace rz::platform
