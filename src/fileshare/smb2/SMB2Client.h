#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/CancelToken.h"
#include "fileshare/smb2/NTLMAuthenticationClient.h"
#include "fileshare/smb2/SMB2Command.h"
#include "fileshare/smb2/SessionPacket.h"

namespace rz::smb2 {

class SMB2FileStore;

enum class SMBTransportType {
    DirectTCPTransport,  // port 445: session messages only
    NetBiosOverTCP,      // port 139: a NetBIOS session request first
};

// Misuse of the client (a login before connecting, a tree connect before login, ...).
class InvalidOperation : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// A signed-in client lost its connection, and connecting or signing in again failed. Status is the
// server's answer to the new login, or STATUS_SUCCESS when the server could not be reached.
class ReconnectError : public InvalidOperation {
public:
    ReconnectError(const std::string& message, NTStatus status) : InvalidOperation(message), Status(status) {}
    NTStatus Status;
};

// One SMB 2.x connection over direct TCP: dialects 2.0.2, 2.1 and 3.0, NTLMv2 (bare or in SPNEGO),
// signing and AES-128-CCM encryption.
//
// Threading: each connection has one receive thread that reads session packets, decrypts and parses
// them, checks each response against the protection its request went out with, and queues it; at
// a deferred READ's plain data it waits for PullRead (see TrySendCommand). Requests may be sent and
// awaited from any number of threads at once
// (TrySendCommand serialises the wire; WaitForCommand picks its own response by message id), so
// several file stores of one client can be used concurrently. Connect, Disconnect, Login and Logoff
// change the connection and session state; they are serialised with each other and with the
// automatic reconnect. All blocking calls are bounded by the response time-out (5 s by default) and
// stop early, with core::OperationCanceled, when their CancelToken is cancelled.
//
// A session opened by Login(domain, user, password) survives the loss of its connection: the next
// TreeConnect, ListShares or request of a file store connects and signs in again (once per request;
// ReconnectError when that fails). Stores re-connect their share after such a new login. Disconnect,
// Logoff, another Connect or another Login end this. Instead of the password the client keeps only
// its NTLMv2 key.
class SMB2Client {
public:
    static constexpr std::uint16_t DefaultPort = 445;
    static constexpr std::uint32_t ClientMaxTransactSize = 1048576;
    // READs may be as large as the server allows, up to this.
    static constexpr std::uint32_t ClientMaxReadSize = 8u * 1024 * 1024;
    static constexpr std::size_t LargeBufferSlack = 260;
    // Packets at least this long are received straight into a buffer of their own.
    static constexpr std::size_t DirectReceiveLength = 64 * 1024;
    // A login that needs more SESSION_SETUP exchanges than this fails.
    static constexpr int MaxSessionSetupRounds = 8;

    SMB2Client();
    ~SMB2Client();
    SMB2Client(const SMB2Client&) = delete;
    SMB2Client& operator=(const SMB2Client&) = delete;

    // Connects and negotiates. True when connected (at once when already connected to this end point;
    // a different end point closes the current connection first); false on failure, with the reason in
    // LastError(). The server name follows every call.
    bool Connect(const std::string& host, std::uint16_t port = DefaultPort, const core::CancelToken& token = {},
                 SMBTransportType transport = SMBTransportType::DirectTCPTransport);
    // Closes the connection and forgets the session (keys, flags, ids).
    void Disconnect();

    NTStatus Login(const std::string& domainName, const std::string& userName, const std::string& password,
                   const core::CancelToken& token = {});
    NTStatus Login(IAuthenticationClient& authenticationClient, const core::CancelToken& token = {});
    // True while the client is connected and signed in with a session that Login(domain, user, password)
    // opened for exactly this end point and these credentials. Any disconnect, loss, logoff, new login
    // or connection to another end point ends that; the automatic new login after a loss restores it.
    // Only a digest of the credentials is kept for this.
    bool IsSignedInAs(const std::string& host, std::uint16_t port, const std::string& domainName,
                      const std::string& userName, const std::string& password) const;
    NTStatus Logoff(const core::CancelToken& token = {});
    // True when signed in; when the connection of a Login(domain, user, password) session was lost,
    // connects and signs in again first. False when there is no session to restore. Throws
    // ReconnectError when connecting or signing in again fails.
    bool EnsureSession(const core::CancelToken& token = {});
    // Counts the successful logins: a store made under an older value belongs to an ended session.
    std::uint64_t SessionGeneration() const { return _sessionGeneration.load(); }

    // The store of a share, or nothing with the server's status.
    std::pair<std::shared_ptr<SMB2FileStore>, NTStatus> TreeConnect(const std::string& shareName,
                                                                    const core::CancelToken& token = {});
    // Names of the disk shares (hidden "$" shares included), through srvsvc on IPC$.
    std::pair<std::optional<std::vector<std::string>>, NTStatus> ListShares(const core::CancelToken& token = {});

    // ---- request engine ----
    // Stamps credits, message id and session id, signs or encrypts, and writes the request. Throws
    // std::runtime_error("Not enough credits") when the charge exceeds the credits granted.
    // `readInto` (a READ's) receives the data of its response, which must not be longer; it is
    // written by the receiving thread until the response is taken or given up (WaitForCommand,
    // AbandonCommand), and never after. A `deferred` READ's data, when its response comes neither
    // signed nor encrypted, is left in the socket for PullRead; any wait for a response (this one's
    // or another's) has the receiving thread take it into `readInto` instead.
    void TrySendCommand(SMB2Command& request, std::optional<bool> encrypt = std::nullopt,
                        std::span<std::uint8_t> readInto = {}, bool deferred = false);
    // The response with the message id (interim STATUS_PENDING responses are skipped), or nothing on
    // time-out or when the connection ended (connectionTerminated set). Responses whose message id no
    // request waits for are dropped on arrival. A response is taken only when it is protected as its
    // request went out (see SentRequest); any other ends the connection before it is queued.
    std::unique_ptr<SMB2Command> WaitForCommand(std::uint64_t messageId, bool& connectionTerminated,
                                                const core::CancelToken& token = {});

    enum class PullState {
        Pulled,    // Count bytes of the data were received
        Ready,     // the response came otherwise (its data in `readInto`, or none): WaitForCommand takes it
        TimedOut,  // the server sent nothing for the response timeout
        Lost,      // the connection ended
    };
    struct PullResult {
        std::size_t Count = 0;
        PullState State = PullState::Ready;
    };
    // Receives the next bytes of a deferred READ's data from the socket straight into `into`, as
    // many as fit up to the end of its data, once the receiving thread has stopped at them. Bytes
    // received before a time-out or a loss count. Throws core::OperationCanceled when none came.
    PullResult PullRead(std::uint64_t messageId, std::span<std::uint8_t> into, const core::CancelToken& token = {});

    // Drops the response of a request nobody will wait for (credits still count).
    void AbandonCommand(std::uint64_t messageId);
    // Responses that arrived and wait to be taken.
    std::size_t QueuedResponseCount();

    bool IsConnected() const { return _isConnected.load(); }
    bool IsLoggedIn() const { return _isLoggedIn.load(); }
    SMB2Dialect Dialect() const { return _dialect; }
    std::uint32_t MaxTransactSize() const { return _maxTransactSize; }
    std::uint32_t MaxReadSize() const { return _maxReadSize; }
    std::uint32_t MaxWriteSize() const { return _maxWriteSize; }
    std::uint16_t AvailableCredits() const { return _availableCredits.load(); }
    // Hands back the bytes of a large response once read, for the next one to be received into.
    void RecycleBuffer(Bytes buffer);
    std::string ServerName() const;
    bool SigningRequired() const;
    bool EncryptSessionData() const;
    std::uint64_t SessionId() const;
    // The reason of the last connection failure or loss, empty when none.
    std::string LastError() const;

    // Credits the client asks the server to keep granted (16 by default; pipelined reads want more).
    void SetDesiredCredits(std::uint16_t credits) { _desiredCredits = credits; }
    void SetResponseTimeout(std::chrono::milliseconds timeout) { _responseTimeout = timeout; }
    // Where the NetBIOS name query of NetBIOS-over-TCP connects goes (UDP 137 by default).
    void SetNameServicePort(std::uint16_t port) { _nameServicePort = port; }
    std::chrono::milliseconds ResponseTimeout() const { return _responseTimeout; }
    // Called on the waiting thread, once per wait, when WaitForCommand has heard nothing from the
    // server for `after` (neither the answer nor any other byte): the server does not answer, long
    // before the response timeout gives up on it. Set while no wait runs.
    void SetSilenceListener(std::chrono::milliseconds after, std::function<void()> listener) {
        _silenceAfter = after;
        _silenceListener = std::move(listener);
    }

private:
    struct Connection;
    // What a new login after a lost connection needs: the end point and the NTLMv2 key, no password.
    struct Relogin {
        std::string Host;
        std::uint16_t Port = 0;
        SMBTransportType Transport = SMBTransportType::DirectTCPTransport;
        std::string DomainName, UserName;
        Bytes ResponseKey;  // empty for an anonymous login
        bool Anonymous = false;
        Bytes Identity;
    };

    bool ConnectCore(const std::string& host, std::uint16_t port, const core::CancelToken& token,
                     SMBTransportType transport);
    NTStatus LoginCore(IAuthenticationClient& authenticationClient, const core::CancelToken& token);
    void Reconnect(const Relogin& relogin, const core::CancelToken& token);
    void ForgetRelogin();
    void AddCredits(std::uint16_t granted);
    bool NegotiateDialect(const core::CancelToken& token);
    std::shared_ptr<Connection> OpenConnection(const std::string& host, std::uint16_t port,
                                               const core::CancelToken& token);
    bool RequestNetBiosSession(Connection& connection, const std::string& calledName, const core::CancelToken& token);
    void ReceiveLoop(std::shared_ptr<Connection> connection);
    void ProcessPacket(Connection& connection, SessionPacket packet);
    enum class DirectRead { NeedMore, Declined, Done, Lost };
    // A large packet whose start is in the receive buffer: when it is a READ response for a buffer
    // of a request, receives its data straight into that buffer (decrypting or checking the
    // signature on the way) and queues the response.
    DirectRead ReceiveReadDirectly(Connection& connection, std::size_t packetLength);
    // Refuses the data of a READ response longer than the buffer its request gave.
    void CheckReadLength(std::uint64_t messageId, std::size_t length);
    void ForgetReadTarget(std::uint64_t messageId);
    // Has the receiving thread take the rest of the READ data it stopped at on its own (once a
    // PullRead receiving it now is done), unless `messageId` names another READ. Holds the queue mutex.
    void ReleaseParked(Connection& connection, std::optional<std::uint64_t> messageId = std::nullopt);
    Bytes TakeSpareBuffer();
    void ConnectionLost(Connection& connection, const std::string& reason);
    void ResetSession();
    void CloseConnection();
    void SetLastError(const std::string& text);
    // Nothing came from the server for the silence delay, in a wait that began at waitStart.
    bool SilentSince(std::chrono::steady_clock::time_point waitStart, std::chrono::steady_clock::time_point now) const;
    // Calls the silence listener (set for a wait that says its silence); what it throws is dropped.
    void SaySilence() const;
    // Bytes came from the server just now.
    void Heard() { _lastHeard.store(std::chrono::steady_clock::now().time_since_epoch().count(), std::memory_order_relaxed); }

    // The protection a request went out with, kept until its final response comes: the response is
    // judged by this, whatever becomes of the session or the connection meanwhile. A request of a
    // signed session takes only a response signed with that session's key, an encrypted request only
    // a response encrypted for its session.
    struct SentRequest {
        std::uint64_t SessionId = 0;
        SMB2Dialect Dialect = SMB2Dialect::None;
        bool Signed = false;
        bool Encrypted = false;
        Bytes SigningKey;  // of the request's session; empty when it had none

        // How a response that came outside a transform is judged: refused (it answers an encrypted
        // request, or a signed one without being signed for its session), taken once its signature
        // checks with the session's key (signed and naming the request's session, which has a key),
        // or taken as it is (unsigned, to an unsigned request).
        enum class ClearReply { Refused, CheckSignature, Taken };
        ClearReply JudgeClearReply(bool headerSigned, std::uint64_t headerSessionId) const {
            if (Encrypted) return ClearReply::Refused;
            if (headerSigned && headerSessionId == SessionId && !SigningKey.empty()) return ClearReply::CheckSignature;
            return Signed ? ClearReply::Refused : ClearReply::Taken;
        }
    };
    // The request a response answers, while it waits for it.
    std::optional<SentRequest> AwaitedRequest(std::uint64_t messageId);
    // Whether a final response is protected as its request asks. transformSession: the session of
    // the transform it came in, none for a response in the clear.
    static bool IsProtectedAsSent(const SentRequest& sent, const SMB2Command& response,
                                  std::optional<std::uint64_t> transformSession);
    // Queues a final response for its waiter; throws (ending the connection) when it is not
    // protected as its request went out.
    void Deliver(std::uint64_t messageId, std::unique_ptr<SMB2Command> response,
                 std::optional<std::uint64_t> transformSession);

    std::shared_ptr<Connection> CurrentConnection() const;

    std::shared_ptr<Connection> _connection;  // guarded by _connectionMutex
    mutable std::mutex _connectionMutex;
    std::mutex _stateMutex;  // Connect, Disconnect, Login, Logoff and the automatic reconnect
    std::string _host;
    std::uint16_t _port = 0;
    SMBTransportType _transport = SMBTransportType::DirectTCPTransport;
    bool _negotiatedSigningRequired = false;
    std::uint16_t _nameServicePort = 137;
    mutable std::mutex _sendMutex;     // wire order, message ids, credit charge
    mutable std::mutex _sessionMutex;  // session state below
    std::string _serverName;
    Bytes _securityBlob, _sessionKey, _signingKey, _encryptionKey, _decryptionKey;
    std::uint64_t _sessionId = 0;
    bool _signingRequired = false;
    bool _encryptSessionData = false;
    std::string _lastError;
    Bytes _sessionIdentity;  // digest of end point and credentials of the current session; empty when none
    std::optional<Relogin> _relogin;
    std::atomic<std::uint64_t> _sessionGeneration{0};

    std::mutex _queueMutex;
    std::condition_variable _queueSignal;
    std::unordered_map<std::uint64_t, SentRequest> _awaited;  // sent; the final response has not come
    std::unordered_map<std::uint64_t, std::unique_ptr<SMB2Command>> _responses;  // came; not yet taken
    std::unordered_set<std::uint64_t> _abandoned;  // nobody waits; a late response still grants credits
    // Where READ responses' data goes, by message id. The receiving thread writes into a buffer only
    // while holding the mutex and finding it here, so that removing it ends all writes.
    struct ReadTarget {
        std::span<std::uint8_t> Buffer;
        bool Deferred = false;
    };
    std::mutex _targetMutex;
    std::unordered_map<std::uint64_t, ReadTarget> _readTargets;
    std::atomic<std::size_t> _readTargetCount{0};  // _readTargets.size(), read without the lock

    std::atomic<bool> _isConnected{false};
    std::atomic<bool> _isLoggedIn{false};
    std::atomic<std::uint16_t> _availableCredits{1};
    std::uint64_t _nextMessageId = 0;
    std::atomic<SMB2Dialect> _dialect{SMB2Dialect::None};
    std::uint32_t _maxTransactSize = 0, _maxReadSize = 0, _maxWriteSize = 0;
    std::uint16_t _desiredCredits = 16;
    std::mutex _spareMutex;
    std::vector<Bytes> _spareBuffers;  // of large responses, for the receiving thread to reuse
    std::chrono::milliseconds _responseTimeout{5000};
    std::chrono::milliseconds _silenceAfter{0};
    std::function<void()> _silenceListener;
    // When a byte last came from the server (steady clock ticks).
    std::atomic<std::chrono::steady_clock::rep> _lastHeard{0};
};

}  // namespace rz::smb2
