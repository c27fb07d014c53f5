#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "mpv/MpvClient.h"

namespace rz::app {

// Where a file of an SMB share is: the server's end point, the share and the path below it.
struct SmbStreamLocation {
    std::string Host;
    std::uint16_t Port = 445;
    std::string Share;
    std::vector<std::string> Path;  // folder names and the file name
    std::string UserName;           // whose login reads the file; empty for a guest
};

// The player's "rzsmb" stream protocol: rzsmb://user@host:port/share/folder/file (every name
// percent-encoded) is read from the share with pipelined SMB reads. Logins are kept per server end
// point and user name, in memory only, whichever connector stored them: every connector of that
// server and user reuses the login. The password never appears in the URL. A stream whose server goes
// away reconnects with back-off in the background for the reconnect window (ten minutes) before its
// reads fail; the player gives it up sooner, once its playback itself has waited its own window
// (MpvPlayerTiming::WaitWindow), so buffered video plays on meanwhile.
class SmbStreamProtocol : public std::enable_shared_from_this<SmbStreamProtocol> {
public:
    static constexpr const char* Scheme = "rzsmb";

    // The protocol the application's player uses.
    static std::shared_ptr<SmbStreamProtocol> Shared();

    // Throws std::invalid_argument for an empty host or share, a "." or ".." name or an empty name.
    static std::string BuildUrl(const SmbStreamLocation& location);
    // Throws std::invalid_argument for another scheme, a bad port or escape, and names that are
    // empty, "." or "..", or that hold a slash or backslash once decoded.
    static SmbStreamLocation ParseUrl(const std::string& url);

    // The password of userName on host:port; replaces an earlier one of the same server and user.
    void SetCredentials(const std::string& host, std::uint16_t port, const std::string& userName,
                        const std::string& password);

    static constexpr std::chrono::milliseconds DefaultReconnectWindow{600000};
    // A read that has heard nothing from its server this long says that it waits for the share, so
    // the share's own sentence shows, not the player's generic one (which waits for
    // MpvPlayerTiming::WaitShownAfter, a second, of playback waiting; a seek's read and its wait start
    // together).
    static constexpr std::chrono::milliseconds SilenceDelay{500};
    // How long the streams opened from now on keep reconnecting to a server that went away.
    void SetReconnectWindow(std::chrono::milliseconds window);

    // Opens the file of the URL; throws (a bad URL, no login for the server and user, a refused login,
    // a missing share or file) with a message that holds no secret.
    std::unique_ptr<mpv::IMpvStream> Open(const std::string& url) const;

    // Registers the scheme on the client (once per client: a client that has the scheme already
    // is left as it is); the client's opener keeps this protocol alive. Create the protocol with
    // std::make_shared. Throws MpvException when libmpv refuses otherwise.
    void RegisterOn(mpv::MpvClient& client);

private:
    static std::string Key(const std::string& host, std::uint16_t port, const std::string& userName);

    mutable std::mutex _mutex;
    std::map<std::string, std::string> _passwords;  // by Key
    std::chrono::milliseconds _reconnectWindow = DefaultReconnectWindow;
};

}  // namespace rz::app
