#pragma once

#include <QObject>
#include <QStringList>
#include <chrono>
#include <filesystem>
#include <string>

class QLocalServer;
class QLocalSocket;

namespace rz::platform {

// One running instance per user and key. The first process to register a key owns it until it gives
// it up or ends; later processes find it owned and hand their activation (a list of strings) to the
// owner, which raises Activated.
//
// Ownership is an exclusive flock on "<key>.lock", held for as long as the key is owned, so two
// processes starting at the same moment agree on one owner and a crashed owner's key is free again
// at once (its stale socket is removed before listening). The owner listens on the local socket
// "<key>.sock", open to the user alone. Both live in the local folder when RZ_HOME is set, else in
// $XDG_RUNTIME_DIR when it is private to the user, else in the private folder /tmp/rarezorurozo-<uid>
// (refused when it is anything else); a socket path too long for the system goes to a short hashed
// name in that runtime folder. Either end drops a peer of another user: the owner takes no
// activation from it, a later process hands it none.
//
// Use from one thread. The owner needs a running Qt event loop on that thread: activations are
// accepted and Activated is raised there.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    explicit SingleInstance(QObject* parent = nullptr);
    ~SingleInstance() override;

    // Registers the key for this process unless another process owns it; true when this process
    // owns it (also when it already did). Throws on an invalid key or when the lock or the socket
    // cannot be set up; a lock file that cannot be opened is a std::filesystem::filesystem_error
    // naming its folder.
    bool FindOrRegister(const std::string& key);

    bool IsOwner() const noexcept { return _lockFd >= 0; }

    // Non-owner: sends the activation to the owner of the key found by FindOrRegister and waits for
    // its acknowledgement. Throws std::runtime_error when no owner answers within the timeout.
    void RedirectActivation(const QStringList& arguments,
                            std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;

    // Gives the key up (closes the socket, releases the lock); nothing happens when not owned.
    void Unregister();

    static std::filesystem::path SocketPath(const std::string& key);
    static std::filesystem::path LockPath(const std::string& key);

signals:
    void Activated(const QStringList& arguments);

private:
    void OnNewConnection();
    void OnReadyRead(QLocalSocket* socket);

    std::string _key;
    int _lockFd = -1;
    QLocalServer* _server = nullptr;
};

}  // namespace rz::platform
