#pragma once

#include <chrono>
#include <deque>
#include <functional>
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

// How a read that finds the connection gone tries again: it reconnects at once, then waits between
// attempts (doubling from FirstDelay up to MaxDelay) until Window has passed since the loss.
struct SMB2ReconnectPolicy {
    std::chrono::milliseconds Window{0};  // zero: one reconnect only
    std::chrono::milliseconds FirstDelay{250};
    std::chrono::milliseconds MaxDelay{4000};
};

// Reads one file of a share for streaming: open with its size, read at any offset with several READs
// in flight within the granted credits, close. Reads smaller than the read-ahead window (4 MiB by
// default) are served from a stream of pipelined READs kept up to two windows ahead (windows counted
// from where the stream started; the next window's READs go out once a read enters the current
// one), so a player's small sequential reads stay fast. In a session that neither signs nor
// encrypts, their data is received from the socket straight into the caller's buffer. A read
// behind the stream or past what was asked for starts it again there. A read that finds the
// connection gone (closed, reset, or silent past the response timeout) reconnects (connect, login,
// tree connect, open) and is retried as the reconnect policy allows; a refused login, a missing
// share or file fails at once.
//
// Threading: one reader serves one stream; use it from one thread at a time (it owns its client).
class SMB2FileReader {
public:
    static constexpr std::uint16_t DesiredCredits = 256;
    // A stream whose READs are at least this large sends them one after another's data began.
    static constexpr std::uint32_t InOrderReadSize = 1u << 20;

    SMB2FileReader(SMB2ConnectionSettings settings, std::string shareName, std::string path);
    ~SMB2FileReader();

    // Throws SMB2Error with a clear message when the server cannot be reached, refuses the login,
    // the share or the file.
    void Open(const core::CancelToken& token = {});
    std::uint64_t Size() const { return _size; }
    // Fills the buffer from offset; fewer bytes only at the end of the file (0 at or past it).
    std::size_t Read(std::uint64_t offset, std::span<std::uint8_t> buffer, const core::CancelToken& token = {});
    void Close();

    // At most this many READs are in flight (default 8); chunks are as large as the server reads.
    void SetMaxReadsInFlight(std::size_t count) { _maxInFlight = count ? count : 1; }
    // 0 turns the window off: every read goes to the server as asked.
    void SetReadAhead(std::size_t bytes) {
        _readAhead = bytes;
        DropStream();
    }
    void SetReconnectPolicy(SMB2ReconnectPolicy policy) { _policy = policy; }
    // Called with true when a read starts waiting for the server (the server has sent nothing for the
    // silence delay while the read waits for it, or a reconnect failed), with false when a read
    // succeeds again after that. Runs on the reading thread, during Read only.
    void SetWaitListener(std::function<void(bool waiting)> listener) { _waitListener = std::move(listener); }
    // How long a read waits for a silent server before it says that it waits (zero: only once a
    // reconnect failed). Takes effect from the next Open.
    void SetSilenceDelay(std::chrono::milliseconds delay) { _silenceDelay = delay; }
    int ReconnectCount() const { return _reconnects; }
    SMB2Client& Client() { return *_client; }

private:
    struct ConnectionLostError : std::runtime_error {
        using std::runtime_error::runtime_error;
    };
    struct InFlight {
        std::uint64_t MessageId, Offset;
        std::uint32_t Length;
    };
    // A READ of the stream.
    struct Chunk {
        std::uint64_t MessageId = 0, Offset = 0;
        std::uint32_t Length = 0;
        bool Deferred = false;  // its data may be pulled from the socket
        std::unique_ptr<std::uint8_t[]> Landing;  // where its data lands when it is not pulled
        std::uint32_t Taken = 0;  // bytes from its start handed out or passed over
        std::optional<std::uint32_t> Filled;  // once its response is taken: the data it had
    };
    void Connect(const core::CancelToken& token);
    // Reads [offset, offset + buffer size) with several READs in flight.
    std::size_t ReadOnce(std::uint64_t offset, std::span<std::uint8_t> buffer, const core::CancelToken& token);
    // The READ size for a range in `parts` READs: at most the server's largest.
    std::uint32_t ChunkFor(std::uint64_t length, std::size_t parts) const;
    // Sends READs of at most chunk bytes from next (moved on) up to end while fewer than the most
    // are in flight and the credits allow (the first whatever the credits); their data goes into
    // `into`, which holds the file from `intoOffset`. Checks the session before each (throws
    // ConnectionLostError).
    void SendReads(std::deque<InFlight>& inFlight, std::uint64_t& next, std::uint64_t end, std::uint32_t chunk,
                   std::span<std::uint8_t> into, std::uint64_t intoOffset);
    // A client that signed in again on its own has dropped the handle with the old session.
    bool SessionLost() const { return !_client->IsConnected() || _client->SessionGeneration() != _sessionGeneration; }
    // Fills buffer[done...) from the stream; `done` counts what it holds when this throws.
    void ReadStreamed(std::uint64_t offset, std::span<std::uint8_t> buffer, const core::CancelToken& token,
                      std::size_t& done);
    // Sends the stream's READs up to two windows past the one `at` is in, within the credits.
    void TopUpStream(std::uint64_t at);
    // Takes the response of a chunk (its data lands, unless it was all pulled).
    void FinishChunk(Chunk& chunk, const core::CancelToken& token);
    // The data count of a READ's reply into `into` (none at the end of the file); throws
    // ConnectionLostError for a connection gone or a silent server, SMB2Error for another failure.
    std::optional<std::size_t> ReceiveRead(std::uint64_t messageId, std::uint64_t offset, std::span<std::uint8_t> into,
                                           const core::CancelToken& token);
    ConnectionLostError SilentServer() const;
    void DropFront();
    void DropStream();
    // Reads with the retries of the reconnect policy; `lost` when the connection is known gone.
    std::size_t ReadWithRetry(std::uint64_t offset, std::span<std::uint8_t> buffer, const core::CancelToken& token,
                              std::optional<std::string> lost = std::nullopt);
    // Tells the wait listener, once per change, that a read waits for the server or reads again.
    void SayWaiting(bool waiting);
    void Teardown();
    // Why the connection is gone: the client's last error, or `otherwise` when it has none (a silent server).
    std::string LostReason(const std::string& otherwise) const;
    // Whether a failed connect, login, tree connect or open with this status may work once the server is back.
    static bool IsConnectionFailure(NTStatus status);

    SMB2ConnectionSettings _settings;
    std::string _shareName;
    std::string _path;
    std::unique_ptr<SMB2Client> _client;
    std::shared_ptr<SMB2FileStore> _store;
    std::optional<FileID> _handle;
    std::uint64_t _size = 0;
    std::size_t _maxInFlight = 8;
    std::size_t _readAhead = 4u * 1024 * 1024;
    std::deque<Chunk> _stream;  // contiguous READs, the first holding the next byte to hand out
    std::uint64_t _streamStart = 0, _sentTo = 0;
    // Landing buffers of chunks gone, of _landingSize bytes; left uninitialised, so a buffer the
    // data never lands in costs no memory.
    std::vector<std::unique_ptr<std::uint8_t[]>> _spareLandings;
    std::uint32_t _landingSize = 0;
    int _reconnects = 0;
    SMB2ReconnectPolicy _policy;
    std::function<void(bool)> _waitListener;
    std::chrono::milliseconds _silenceDelay{0};
    bool _reading = false;  // within Read
    bool _waiting = false;  // the listener was told that a read waits
    std::uint64_t _sessionGeneration = 0;  // the client's login the handle belongs to
};

}  // namespace rz::smb2
