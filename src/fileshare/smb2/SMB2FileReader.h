#pragma once

#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/CancelToken.h"
#include "fileshare/smb2/SMB2Client.h"
#include "fileshare/smb2/SMB2FileStore.h"

namespace rz::smb2 {

// A failed SMB operation: a clear message and, when the server gave one, its status.
class SMB2Error : public std::runtime_error {
public:
    SMB2Error(const std::string& message, NTStatus status = NTStatus::STATUS_SUCCESS)
        : std::runtime_error(message), Status(status) {}
    NTStatus Status;
};

struct SMB2ConnectionSettings {
    std::string Host;
    std::uint16_t Port = SMB2Client::DefaultPort;
    std::string DomainName;  // the server's host when empty
    std::string UserName;
    std::string Password;
};

// Reads one file of a share for streaming: open with its size, read at any offset with several READs
// in flight within the granted credits, close. Reads smaller than the read-ahead window (4 MiB by
// default) are served from a window filled with pipelined READs, so a player's small sequential reads
// stay fast. A read that finds the connection gone reconnects (connect, login, tree connect, open) and
// is retried once.
//
// Threading: one reader serves one stream; use it from one thread at a time (it owns its client).
class SMB2FileReader {
public:
    static constexpr std::uint16_t DesiredCredits = 256;

    SMB2FileReader(SMB2ConnectionSettings settings, std::string shareName, std::string path);
    ~SMB2FileReader();

    // Throws SMB2Error with a clear message when the server cannot be reached, refuses the login,
    // the share or the file.
    void Open(const core::CancelToken& token = {});
    std::uint64_t Size() const { return _size; }
    // Fills the buffer from offset; fewer bytes only at the end of the file (0 at or past it).
    std::size_t Read(std::uint64_t offset, std::span<std::uint8_t> buffer, const core::CancelToken& token = {});
    void Close();

    // At most this many READs are in flight (default 4); chunks are the server's max read size.
    void SetMaxReadsInFlight(std::size_t count) { _maxInFlight = count ? count : 1; }
    // 0 turns the window off: every read goes to the server as asked.
    void SetReadAhead(std::size_t bytes) {
        _readAhead = bytes;
        _window.clear();
    }
    int ReconnectCount() const { return _reconnects; }
    SMB2Client& Client() { return *_client; }

private:
    struct ConnectionLostError : std::runtime_error {
        using std::runtime_error::runtime_error;
    };
    void Connect(const core::CancelToken& token);
    std::size_t ReadOnce(std::uint64_t offset, std::span<std::uint8_t> buffer, const core::CancelToken& token);
    std::size_t ReadWithRetry(std::uint64_t offset, std::span<std::uint8_t> buffer, const core::CancelToken& token);
    void Teardown();

    SMB2ConnectionSettings _settings;
    std::string _shareName;
    std::string _path;
    std::unique_ptr<SMB2Client> _client;
    std::shared_ptr<SMB2FileStore> _store;
    std::optional<FileID> _handle;
    std::uint64_t _size = 0;
    std::size_t _maxInFlight = 4;
    std::size_t _readAhead = 4u * 1024 * 1024;
    std::vector<std::uint8_t> _window;  // file bytes from _windowOffset
    std::uint64_t _windowOffset = 0;
    int _reconnects = 0;
    std::uint64_t _sessionGeneration = 0;  // the client's login the handle belongs to
};

}  // namespace rz::smb2
