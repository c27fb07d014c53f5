/*
 * Runs the client side of an SMB2 connection: connecting, negotiating, signing in and matching
 * responses to requests. One receiving thread per connection reads the socket and queues responses
 * by message id; callers send with TrySendCommand and collect with WaitForCommand, or take READ
 * data straight from the socket with PullRead. _stateMutex serialises connect, login and logoff,
 * _sendMutex the message ids and socket writes, _sessionMutex guards the keys, _queueMutex the
 * awaited ids and responses, and _targetMutex the buffers that READ data lands in. Connect comes
 * first, then Login, then TreeConnect or ListShares, which sign in again after a loss if the login
 * details were kept.
 */
#include "fileshare/smb2/SMB2Client.h"

#include <algorithm>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <spdlog/spdlog.h>

#include "fileshare/smb2/AesCcm.h"
#include "fileshare/smb2/CryptoPrimitives.h"
#include "fileshare/smb2/NTLMCryptography.h"
#include "fileshare/smb2/NameServiceClient.h"
#include "fileshare/smb2/SMB2Cryptography.h"
#include "fileshare/smb2/SMB2FileStore.h"
#include "fileshare/smb2/ServerServiceHelper.h"
#include "fileshare/smb2/NBTConnectionReceiveBuffer.h"
#include "fileshare/smb2/NetBiosUtils.h"

namespace rz::smb2 {

// State of one TCP connection, shared by the client, the receiving thread and waiting callers. A
// waiter keeps its own reference, so it can still see that its connection died after the client
// has moved on to a new one. The socket is closed only after the receiving thread has been joined,
// so that thread never reads from a descriptor number the system has given to something else.
struct SMB2Client::Connection {
    int Socket = -1;
    std::thread ReceiveThread;
    NBTConnectionReceiveBuffer ReceiveBuffer;
    // Longer packets are refused; raised by the negotiation.
    std::size_t MaxPacketLength = NBTConnectionReceiveBuffer::MinimumLength;
    std::atomic<bool> Alive{true};
    // Set by our own close, so that the end of the stream it causes is not recorded as an error of
    // the server.
    std::atomic<bool> Closing{false};
    // A sender, a PullRead and the receiving thread can all notice the same loss; the first one
    // sets this and its reason is the one kept.
    std::atomic<bool> LossHandled{false};
    // Limits the warning about responses nobody asked for to one per connection, however many
    // arrive.
    std::atomic<bool> UnsolicitedLogged{false};
    // The answer to a NetBIOS session request (guarded by the client's queue mutex).
    std::optional<SessionPacket> SessionResponse;
    // Where bytes of a directly received READ response that go nowhere are received.
    Bytes Scratch = Bytes(64 * 1024);
    // The deferred READ whose data the receiving thread stopped at (guarded by the client's queue
    // mutex). While it waits, no other thread reads the socket but one PullRead.
    struct ParkedRead {
        std::uint64_t MessageId = 0;
        std::size_t Remaining = 0;  // data bytes not yet pulled: Early's, then the socket's
        // A view into ReceiveBuffer. It stays valid because the receiving thread waits, and does
        // not clear the buffer, for as long as the READ is parked.
        ByteSpan Early;             // of them, received with the packet's start
        bool Release = false;       // the receiving thread takes the rest itself
        bool Pulling = false;       // a PullRead receives from the socket
    };
    std::optional<ParkedRead> Parked;
};

namespace {

constexpr std::uint64_t UnsolicitedMessageId = 0xFFFFFFFFFFFFFFFFull;
constexpr std::uint32_t LargeMtuCapability = 0x00000004;
constexpr std::uint32_t EncryptionCapability = 0x00000040;
// A READ response's fixed part: the header and the body up to the data.
constexpr std::size_t ReadResponseFixedLength = SMB2Header::Length + 16;
// The start of a packet that tells whether it can go straight to its reader: the session header, a
// transform header and a READ response's fixed part.
constexpr std::size_t DirectPrefixLength =
    SessionPacket::HeaderLength + SMB2TransformHeader::Length + ReadResponseFixedLength;

std::string OverlongReadText(std::size_t asked, std::size_t sent) {
    return "The server answered a READ of " + std::to_string(asked) + " bytes with " + std::to_string(sent) + " bytes";
}

std::string ErrnoText(int error) { return std::strerror(error); }

// Connects with a bounded wait; returns the socket or -1 with the reason.
int ConnectSocket(const std::string& host, std::uint16_t port, std::chrono::milliseconds timeout,
                  const core::CancelToken& token, std::string& error) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // The port is passed as digits, so no service name has to be looked up.
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* results = nullptr;
    std::string service = std::to_string(port);
    int rc = getaddrinfo(host.c_str(), service.c_str(), &hints, &results);
    if (rc != 0) {
        error = "Cannot resolve " + host + ": " + gai_strerror(rc);
        return -1;
    }
    // Frees the address list on every way out, including the throw on cancellation.
    std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> guard(results, &freeaddrinfo);
    // Stands if the list is empty; otherwise the text of the last address that failed replaces it.
    error = "No address for " + host;
    // Tries the addresses in the resolver's order and returns the first that connects. The timeout
    // counts anew for each address, so a host with two dead addresses can take twice as long.
    for (addrinfo* ai = results; ai; ai = ai->ai_next) {
        int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC, ai->ai_protocol);
        if (fd < 0) {
            error = "Cannot create a socket: " + ErrnoText(errno);
            continue;
        }
        // Non-blocking for the connect only: it then returns at once with EINPROGRESS, and the
        // wait below can be bounded and cancelled.
        int flags = fcntl(fd, F_GETFL, 0);
        fcntl(fd, F_SETFL, flags | O_NONBLOCK);
        rc = ::connect(fd, ai->ai_addr, ai->ai_addrlen);
        int connectError = rc == 0 ? 0 : errno;
        if (connectError == EINPROGRESS) {
            auto deadline = std::chrono::steady_clock::now() + timeout;
            // Presumed until the poll says otherwise, so a loop that runs out of time leaves the
            // right error behind.
            connectError = ETIMEDOUT;
            while (std::chrono::steady_clock::now() < deadline) {
                if (token.IsCancellationRequested()) {
                    ::close(fd);
                    throw core::OperationCanceled();
                }
                pollfd p{fd, POLLOUT, 0};
                // Waits in slices of 100 ms, because a cancelled token does not wake poll.
                int n = ::poll(&p, 1, 100);
                if (n > 0) {
                    socklen_t length = sizeof connectError;
                    // A writable socket only means that the attempt has ended. SO_ERROR tells how:
                    // 0 for connected, else the errno of the failure.
                    getsockopt(fd, SOL_SOCKET, SO_ERROR, &connectError, &length);
                    break;
                }
                if (n < 0 && errno != EINTR) {
                    connectError = errno;
                    break;
                }
            }
        }
        if (connectError != 0) {
            error = "Cannot connect to " + host + " port " + service + ": " + ErrnoText(connectError);
            ::close(fd);
            continue;
        }
        // Blocking again, as the receive loop and SendAll rely on it; receives that must not block
        // pass MSG_DONTWAIT themselves.
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
        int one = 1;
        // Requests are small and wait for an answer, so they must not be held back to be merged
        // with later data.
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        // Split into seconds and microseconds: 1500 ms becomes 1 s and 500000 us. With this limit
        // a send to a server that stops reading fails instead of blocking forever while the send
        // mutex is held.
        timeval sendTimeout{static_cast<time_t>(timeout.count() / 1000),
                            static_cast<suseconds_t>((timeout.count() % 1000) * 1000)};
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &sendTimeout, sizeof sendTimeout);
        return fd;
    }
    return -1;
}

// Sends the whole range, going on after partial writes and interrupts. On failure errno is left
// for the caller, and part of the data may already be out, so the stream cannot be used for
// another packet. MSG_NOSIGNAL turns a write to a closed connection into EPIPE instead of a signal
// that would end the process.
bool SendAll(int fd, const std::uint8_t* data, std::size_t length) {
    while (length > 0) {
        ssize_t n = ::send(fd, data, length, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        length -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

SMB2Client::SMB2Client() = default;

// The receiving thread uses this object, so it has to be joined before the members go; destroying
// a std::thread that is still joinable would also terminate the process.
SMB2Client::~SMB2Client() { CloseConnection(); }

std::string SMB2Client::ServerName() const {
    std::lock_guard lock(_sessionMutex);
    return _serverName;
}
bool SMB2Client::SigningRequired() const {
    std::lock_guard lock(_sessionMutex);
    return _signingRequired;
}
bool SMB2Client::EncryptSessionData() const {
    std::lock_guard lock(_sessionMutex);
    return _encryptSessionData;
}
std::uint64_t SMB2Client::SessionId() const {
    std::lock_guard lock(_sessionMutex);
    return _sessionId;
}
// Returns a copy made under the lock, because the receiving thread may replace the text at any
// moment.
std::string SMB2Client::LastError() const {
    std::lock_guard lock(_sessionMutex);
    return _lastError;
}
void SMB2Client::SetLastError(const std::string& text) {
    std::lock_guard lock(_sessionMutex);
    _lastError = text;
}

// Forgets the session but neither the connection nor the saved sign-in. _signingRequired is
// cleared too; LoginCore sets it again from what the negotiation recorded.
void SMB2Client::ResetSession() {
    std::lock_guard lock(_sessionMutex);
    _sessionId = 0;
    _sessionIdentity.clear();
    _sessionKey.clear();
    _signingKey.clear();
    _encryptionKey.clear();
    _decryptionKey.clear();
    _signingRequired = false;
    _encryptSessionData = false;
    _isLoggedIn = false;
}

// The returned reference keeps the Connection object alive even if CloseConnection takes it out of
// the client meanwhile.
std::shared_ptr<SMB2Client::Connection> SMB2Client::CurrentConnection() const {
    std::lock_guard lock(_connectionMutex);
    return _connection;
}

// A live connection to the same host and port is kept as it is, with its session. Any other call
// drops the saved sign-in, which belongs to the previous server, so the caller has to log in
// again.
bool SMB2Client::Connect(const std::string& host, std::uint16_t port, const core::CancelToken& token,
                         SMBTransportType transport) {
    std::lock_guard state(_stateMutex);
    if (_isConnected && host == _host && port == _port) return true;
    ForgetRelogin();
    return ConnectCore(host, port, token, transport);
}

void SMB2Client::ForgetRelogin() {
    std::lock_guard lock(_sessionMutex);
    _relogin.reset();
}

// Replaces the connection by a new, negotiated one. The caller holds _stateMutex. The old
// connection is closed first, because its receiving thread could otherwise still touch the
// counters and queues that are reset here. On failure the new connection is closed again and
// LastError has the reason.
bool SMB2Client::ConnectCore(const std::string& host, std::uint16_t port, const core::CancelToken& token,
                             SMBTransportType transport) {
    CloseConnection();
    _host = host;
    _port = port;
    _transport = transport;
    {
        std::lock_guard lock(_sessionMutex);
        _serverName = host;
    }
    ResetSession();
    {
        std::lock_guard lock(_sendMutex);
        // A connection starts at message id 0 with a single credit, which the negotiate request
        // spends. Until the dialect is known no packet is treated as encrypted, and a NetBIOS
        // session response is still acceptable.
        _nextMessageId = 0;
        _availableCredits = 1;
        _dialect = SMB2Dialect::None;
    }
    {
        std::lock_guard lock(_queueMutex);
        // Message ids start over, so an entry left from the old connection would be taken for a
        // request of the new one.
        _awaited.clear();
        _responses.clear();
        _abandoned.clear();
    }
    {
        std::lock_guard lock(_targetMutex);
        _readTargets.clear();
        _readTargetCount = 0;
    }
    auto connection = OpenConnection(host, port, token);
    if (!connection) return false;
    bool negotiated = false;
    try {
        if (transport == SMBTransportType::NetBiosOverTCP) {
            // "*SMBSERVER" is the generic name that many servers accept from a client that does
            // not know their own.
            if (!RequestNetBiosSession(*connection, NetBiosUtils::GetMSNetBiosName("*SMBSERVER", NetBiosUtils::FileServiceServer),
                                       token)) {
                // Refused: ask the server for its own name and request the session again under it.
                std::string refusal = LastError();
                // The refusal text is saved before this, because OpenConnection clears the last
                // error and the name query may find nothing better to report.
                CloseConnection();
                auto name = NameServiceClient(host, _nameServicePort).GetServerName();
                if (!name) {
                    SetLastError(refusal + "; the server did not tell its NetBIOS name");
                    return false;
                }
                connection = OpenConnection(host, port, token);
                if (!connection) return false;
                if (!RequestNetBiosSession(*connection, *name, token)) {
                    CloseConnection();
                    return false;
                }
            }
        }
        negotiated = NegotiateDialect(token);
    } catch (...) {
        // Mainly for cancellation, which leaves by an exception: the receiving thread must not go
        // on behind a failed connect.
        CloseConnection();
        throw;
    }
    if (!negotiated) {
        // Only a fallback: a more exact reason from the negotiation or from a lost connection is
        // kept.
        if (LastError().empty()) SetLastError("The server at " + host + " port " + std::to_string(port) +
                                              " did not complete the SMB2 negotiation");
        CloseConnection();
        return false;
    }
    // LoginCore and Logoff test this flag, so it is set only once a dialect has been agreed.
    _isConnected = true;
    return true;
}

// Connects, publishes the connection for TrySendCommand and starts its receiving thread. Returns
// null with the reason in LastError. Success clears LastError, so what it holds afterwards belongs
// to this connection.
std::shared_ptr<SMB2Client::Connection> SMB2Client::OpenConnection(const std::string& host, std::uint16_t port,
                                                                   const core::CancelToken& token) {
    std::string error;
    int fd = ConnectSocket(host, port, _responseTimeout, token, error);
    if (fd < 0) {
        SetLastError(error);
        return nullptr;
    }
    SetLastError("");
    auto connection = std::make_shared<Connection>();
    connection->Socket = fd;
    {
        std::lock_guard lock(_connectionMutex);
        _connection = connection;
    }
    // The lambda holds a reference to the connection, so the object outlives the thread; the
    // client itself is kept valid by the join in CloseConnection.
    connection->ReceiveThread = std::thread([this, connection] { ReceiveLoop(connection); });
    return connection;
}

// Opens the NetBIOS session that has to come before any SMB2 message on this transport. The frame
// is written directly, since it has no SMB2 header, message id or credits. The answer arrives
// through ProcessPacket, which stores it in the connection and signals. False leaves the reason in
// LastError.
bool SMB2Client::RequestNetBiosSession(Connection& connection, const std::string& calledName,
                                       const core::CancelToken& token) {
    Bytes request = SessionPacket::SessionRequest(
                        calledName, NetBiosUtils::GetMSNetBiosName(NTLMAuthenticationHelper::LocalComputerName(),
                                                                   NetBiosUtils::WorkstationService))
                        .GetBytes();
    {
        std::lock_guard lock(_sendMutex);
        if (!SendAll(connection.Socket, request.data(), request.size())) {
            SetLastError("Sending the NetBIOS session request failed: " + ErrnoText(errno));
            return false;
        }
    }
    auto deadline = std::chrono::steady_clock::now() + _responseTimeout;
    std::unique_lock lock(_queueMutex);
    while (!connection.SessionResponse) {
        // ConnectionLost has recorded the reason already.
        if (!connection.Alive) return false;
        token.ThrowIfCancellationRequested();
        if (std::chrono::steady_clock::now() >= deadline) {
            SetLastError("The server did not answer the NetBIOS session request in time");
            return false;
        }
        // Bounded, so that the token and the deadline are looked at about ten times a second even
        // when nothing is signalled.
        _queueSignal.wait_for(lock, std::chrono::milliseconds(100));
    }
    const SessionPacket& response = *connection.SessionResponse;
    if (response.Type == SessionPacketType::PositiveSessionResponse) return true;
    char text[96];
    // Without a trailer there is no error byte to show, so such a refusal is reported by its
    // packet type.
    if (response.Type == SessionPacketType::NegativeSessionResponse && !response.Trailer.empty())
        std::snprintf(text, sizeof text, "The server refused the NetBIOS session (error 0x%02X)", response.ErrorCode());
    else
        std::snprintf(text, sizeof text, "The server answered the NetBIOS session request with packet type 0x%02X",
                      static_cast<unsigned>(response.Type));
    lock.unlock();
    SetLastError(text);
    return false;
}

// Offers three dialects and records what the server chose: dialect, size limits, signing and the
// security blob. The request is built like any other command but is neither signed nor encrypted,
// as there are no keys yet.
bool SMB2Client::NegotiateDialect(const core::CancelToken& token) {
    NegotiateRequest request;
    request.SecurityMode = 0x0001;
    request.Capabilities = EncryptionCapability;
    request.ClientGuid = Guid::NewGuid();
    request.ClientStartTime = FileTimeHelper::Now();
    request.Dialects = {SMB2Dialect::SMB202, SMB2Dialect::SMB210, SMB2Dialect::SMB300};
    TrySendCommand(request, false);
    bool terminated = false;
    auto response = WaitForCommand(request.Header.MessageId, terminated, token);
    auto* negotiate = dynamic_cast<NegotiateResponse*>(response.get());
    if (!negotiate) {
        // Three ways to get here: another kind of response, which carries a status; a timeout,
        // which needs a text; and a lost connection, whose reason is already in place.
        if (response)
            SetLastError("The server refused the SMB2 negotiation: " + ToString(response->Header.Status));
        else if (!terminated)
            SetLastError("The server did not answer the SMB2 negotiation in time");
        return false;
    }
    if (negotiate->Header.Status != NTStatus::STATUS_SUCCESS) return false;
    auto dialect = negotiate->DialectRevision;
    // The dialect decides key derivation, credit use and whether transforms are recognised, so one
    // that was not offered cannot be worked with.
    if (dialect != SMB2Dialect::SMB202 && dialect != SMB2Dialect::SMB210 && dialect != SMB2Dialect::SMB300) {
        SetLastError("The server chose a dialect that was not offered");
        return false;
    }
    // From here on the receiving thread accepts encrypted packets if this is an SMB3 dialect, and
    // refuses further NetBIOS session responses.
    _dialect = dialect;
    // The smaller of the server's limit and our own applies to each size.
    _maxTransactSize = std::min(negotiate->MaxTransactSize, ClientMaxTransactSize);
    _maxReadSize = std::min(negotiate->MaxReadSize, ClientMaxReadSize);
    _maxWriteSize = std::min(negotiate->MaxWriteSize, ClientMaxTransactSize);
    std::lock_guard lock(_sessionMutex);
    // Bit 0x0002 of the security mode means that signing is required: 0x0003 has it set, 0x0001
    // only says that signing is possible. The result is kept apart from _signingRequired, which a
    // guest login or a reset clears.
    _negotiatedSigningRequired = (negotiate->SecurityMode & 0x0002) != 0 || dialect == SMB2Dialect::SMB311;
    _signingRequired = _negotiatedSigningRequired;
    // LoginCore copies this blob to start the authentication, so it remains for a second login on
    // the same connection.
    _securityBlob = negotiate->SecurityBuffer;
    return true;
}

// Moves the connection out of the member first, so that of two callers only one finds it and the
// join and close happen once. It joins the receiving thread and therefore must not run on it; code
// there uses ConnectionLost instead.
void SMB2Client::CloseConnection() {
    std::shared_ptr<Connection> connection;
    {
        std::lock_guard lock(_connectionMutex);
        connection = std::move(_connection);
    }
    _isConnected = false;
    if (!connection) return;
    {
        std::lock_guard lock(_queueMutex);  // wakes a receiving thread stopped at a deferred READ
        connection->Closing = true;
    }
    _queueSignal.notify_all();
    ::shutdown(connection->Socket, SHUT_RDWR);
    // The shutdown before this makes a blocked recv return, so the join ends. Closing the
    // descriptor any earlier would let its number be reused under the thread.
    if (connection->ReceiveThread.joinable()) connection->ReceiveThread.join();
    ::close(connection->Socket);
    connection->ReceiveBuffer.Dispose();
    _queueSignal.notify_all();
}

// A wanted end: the saved sign-in goes as well, so EnsureSession will not bring the connection
// back by itself.
void SMB2Client::Disconnect() {
    std::lock_guard state(_stateMutex);
    ForgetRelogin();
    CloseConnection();
    ResetSession();
    std::lock_guard lock(_sendMutex);
    _nextMessageId = 0;
    _availableCredits = 1;
}

// Marks a connection as dead and wakes everyone who waits on it. It can run on the receiving
// thread or on a sending or pulling one, so it only shuts the socket down; joining and closing are
// left to CloseConnection. The saved sign-in survives, which is what lets EnsureSession reconnect.
void SMB2Client::ConnectionLost(Connection& connection, const std::string& reason) {
    // The reason and the reset state are in place before any waiter can see the loss.
    if (!connection.LossHandled.exchange(true)) {
        if (!connection.Closing) SetLastError(reason);
        _isConnected = false;
        // Released at the end of this block, so the session mutex is not held when the queue mutex
        // is taken below.
        std::lock_guard lock(_sessionMutex);
        // Keys and flags belong to the lost session.
        _sessionId = 0;
        _sessionIdentity.clear();
        _sessionKey.clear();
        _signingKey.clear();
        _encryptionKey.clear();
        _decryptionKey.clear();
        _encryptSessionData = false;
        _signingRequired = false;
        _isLoggedIn = false;
    }
    ::shutdown(connection.Socket, SHUT_RDWR);
    std::lock_guard lock(_queueMutex);
    // Changed under the queue mutex, so a waiter that has just tested it is already waiting when
    // the signal comes.
    connection.Alive = false;
    _queueSignal.notify_all();
}

// Each round receives some bytes, handles the packets that are complete and then decides about a
// large one that is not: hand its data straight to the reader, receive it into a buffer of its
// own, or keep filling the shared buffer. The loop ends when the connection is lost or closed.
void SMB2Client::ReceiveLoop(std::shared_ptr<Connection> connection) {
    auto& buffer = connection->ReceiveBuffer;
    // Receives some bytes into [data, data + length); false once the connection is lost (reported).
    auto receive = [&](std::uint8_t* data, std::size_t length, std::size_t& received) {
        while (true) {
            ssize_t n = ::recv(connection->Socket, data, length, 0);
            if (n > 0) {
                Heard();
                received = static_cast<std::size_t>(n);
                return true;
            }
            if (n == 0) {
                ConnectionLost(*connection, "The server closed the connection");
                return false;
            }
            if (errno == EINTR) continue;
            ConnectionLost(*connection, "Receiving from the server failed: " + ErrnoText(errno));
            return false;
        }
    };
    while (connection->Alive) {
        // The buffer is full and still holds no complete packet, so this packet can never fit.
        if (buffer.AvailableLength() == 0) {
            std::size_t pending = buffer.PendingPacketLength().value_or(0);
            ConnectionLost(*connection, "The server sent a packet of " + std::to_string(pending) +
                                            " bytes, larger than the receive buffer of " +
                                            std::to_string(buffer.BufferLength()) + " bytes");
            break;
        }
        std::size_t received = 0;
        // While a READ waits for its data, never far into a packet that may go straight to its reader:
        // the rest of a small packet and the start of the next one. Else as much as the buffer takes.
        std::size_t want = 0;
        if (_readTargetCount.load(std::memory_order_relaxed) > 0) {
            // The prefix is the sum of three headers. With the standard sizes of 4, 52 and 64 + 16
            // bytes it is 136, so with 100 bytes buffered 36 more are asked for.
            want = DirectPrefixLength - std::min(buffer.BytesInBuffer(), DirectPrefixLength);
            try {
                // For a small packet of 200 bytes with 150 buffered, this asks for the missing 50
                // plus the 136 of the next packet's start, which saves a system call per small
                // packet.
                if (auto pending = buffer.PendingPacketLength(); pending && *pending < DirectReceiveLength)
                    want = *pending - buffer.BytesInBuffer() + DirectPrefixLength;
            } catch (const std::exception& e) {
                ConnectionLost(*connection, e.what());
                break;
            }
        }
        // Zero means that no limit applies. It must not reach recv: a receive of length 0 returns
        // 0, which would be read as the server closing the connection.
        if (want == 0 || want > buffer.AvailableLength()) want = buffer.AvailableLength();
        if (!receive(buffer.WritePointer(), want, received)) break;
        buffer.SetNumberOfBytesReceived(received);
        try {
            while (connection->Alive && buffer.HasCompletePacket()) ProcessPacket(*connection, buffer.DequeuePacket());
            auto pending = buffer.PendingPacketLength();
            // Judged from the length in the packet's header, before its body is received or any
            // memory is set aside for it.
            if (pending && *pending > connection->MaxPacketLength)
                throw std::runtime_error("The server sent a packet of " + std::to_string(*pending) +
                                         " bytes, larger than the receive buffer of " +
                                         std::to_string(connection->MaxPacketLength) + " bytes");
            if (pending && *pending >= DirectReceiveLength && connection->Alive) {
                // Declined falls through to the ordinary way below. Done goes on with the next
                // packet, and NeedMore receives more of this one's start. Lost has been reported
                // already, so the thread just ends.
                DirectRead direct = ReceiveReadDirectly(*connection, *pending);
                if (direct == DirectRead::Lost) return;
                if (direct != DirectRead::Declined) continue;
            }
            // A large packet (a READ's data) goes straight into its own buffer, copied no more.
            if (auto large = buffer.DetachLargePacket(DirectReceiveLength, [this] { return TakeSpareBuffer(); })) {
                auto& [packet, filled] = *large;
                // `filled` starts at the bytes that had already arrived in the shared buffer; only
                // the rest is read from the socket.
                while (filled < packet.Trailer.size()) {
                    if (!receive(packet.Trailer.data() + filled, packet.Trailer.size() - filled, received)) return;
                    filled += received;
                }
                if (connection->Alive) ProcessPacket(*connection, std::move(packet));
            }
        } catch (const std::exception& e) {
            // A packet that is malformed or fails its check ends the connection, since it may be
            // half consumed and the start of the next packet is then unknown.
            ConnectionLost(*connection, e.what());
            break;
        }
    }
}

// Reuses the memory of an earlier large packet. An empty result means that there is no spare one.
Bytes SMB2Client::TakeSpareBuffer() {
    std::lock_guard lock(_spareMutex);
    if (_spareBuffers.empty()) return {};
    Bytes buffer = std::move(_spareBuffers.back());
    _spareBuffers.pop_back();
    return buffer;
}

void SMB2Client::RecycleBuffer(Bytes buffer) {
    // As many as a reader keeps in flight, and one more.
    constexpr std::size_t MaxSpareBuffers = 5;
    // Spare buffers serve large packets only, so small ones are simply freed, as is a sixth when
    // five are kept.
    if (buffer.capacity() < DirectReceiveLength) return;
    std::lock_guard lock(_spareMutex);
    if (_spareBuffers.size() < MaxSpareBuffers) _spareBuffers.push_back(std::move(buffer));
}

// Receives a large READ response without an intermediate copy, placing its data in the reader's
// buffer. Declined and NeedMore leave the shared buffer untouched, so the packet can still be
// handled as a whole; for that reason all the checks that may decline come before the first
// take(). After that the packet is partly consumed, and the method ends with Done, Lost or an
// exception.
SMB2Client::DirectRead SMB2Client::ReceiveReadDirectly(Connection& connection, std::size_t packetLength) {
    auto& buffer = connection.ReceiveBuffer;
    const ByteSpan start = buffer.Received();
    if (start.empty() || start[0] != static_cast<std::uint8_t>(SessionPacketType::SessionMessage) ||
        start.size() >= packetLength)
        return DirectRead::Declined;
    const ByteSpan trailer = start.subspan(SessionPacket::HeaderLength);
    const std::size_t trailerLength = packetLength - SessionPacket::HeaderLength;
    if (trailer.size() < SMB2TransformHeader::ProtocolSignature.size()) return DirectRead::NeedMore;
    const bool transformed = IsSMB3(_dialect) && SMB2TransformHeader::IsTransformHeader(trailer, 0);
    const std::size_t skip = transformed ? SMB2TransformHeader::Length : 0;  // before the message
    if (trailer.size() < skip + ReadResponseFixedLength) return DirectRead::NeedMore;

    // The message up to its data (the data offset is one byte).
    std::array<std::uint8_t, 256> head{};
    std::unique_ptr<AesCcmDecryptor> decryptor;
    SMB2TransformHeader transform;
    std::size_t messageLength = trailerLength;
    if (transformed) {
        transform = SMB2TransformHeader::Read(trailer, 0);
        // Stays empty unless the transform names our current session; an empty key then declines
        // the packet.
        Bytes key;
        {
            std::lock_guard lock(_sessionMutex);
            if (_sessionId != 0 && transform.SessionId == _sessionId) key = _decryptionKey;
        }
        // Anything wrong with the transform is refused, with its reason, as a whole packet.
        if (key.empty() || transform.OriginalMessageSize > trailerLength - skip ||
            transform.OriginalMessageSize < ReadResponseFixedLength)
            return DirectRead::Declined;
        messageLength = transform.OriginalMessageSize;
        // AES-CCM uses only the first 11 bytes of the 16-byte nonce field.
        decryptor = std::make_unique<AesCcmDecryptor>(key, ByteSpan(transform.Nonce.data(), 11),
                                                      transform.GetAssociatedData(), messageLength);
        // Decrypts into `head` and not in place, so the buffered bytes remain ciphertext and a
        // declined packet can still be decrypted from its beginning.
        decryptor->Decrypt(trailer.data() + skip, head.data(), ReadResponseFixedLength);
    } else {
        std::copy_n(trailer.begin(), ReadResponseFixedLength, head.begin());
    }
    const ByteSpan fixed(head.data(), ReadResponseFixedLength);
    // Offsets in the SMB2 header: 8 status, 12 command, 14 credits granted, 16 flags, 20 next
    // command, 24 message id, 40 session id, 48 signature. The body begins at 64.
    const auto command = static_cast<SMB2CommandName>(LittleEndianConverter::ToUInt16(fixed, 12));
    const auto status = static_cast<NTStatus>(LittleEndianConverter::ToUInt32(fixed, 8));
    const std::uint32_t flags = LittleEndianConverter::ToUInt32(fixed, 16);
    const std::uint64_t messageId = LittleEndianConverter::ToUInt64(fixed, 24);
    // Counted from the start of the SMB2 header, so 80 means that the data follows the fixed part
    // directly. The check below wants at least that, and an end within the message: 80 + 4096
    // needs a message of 4176 bytes or more.
    const std::size_t dataOffset = fixed[SMB2Header::Length + 2];
    const std::size_t dataLength = LittleEndianConverter::ToUInt32(fixed, SMB2Header::Length + 4);
    // Only a single, final, successful READ response with data.
    if (!SMB2Header::IsValidSMB2Header(fixed) || command != SMB2CommandName::Read ||
        status != NTStatus::STATUS_SUCCESS || !(flags & SMB2PacketHeaderFlags::ServerToRedir) ||
        LittleEndianConverter::ToUInt32(fixed, 20) != 0 ||
        LittleEndianConverter::ToUInt16(fixed, SMB2Header::Length) != 17 || dataOffset < ReadResponseFixedLength ||
        dataLength == 0 || dataOffset + dataLength > messageLength)
        return DirectRead::Declined;
    bool deferred = false;
    {
        std::lock_guard lock(_targetMutex);
        auto target = _readTargets.find(messageId);
        if (target == _readTargets.end()) return DirectRead::Declined;  // received whole, then dropped or copied
        // The buffer belongs to the reader, so more data than it holds is refused before a single
        // byte is written.
        if (dataLength > target->second.Buffer.size())
            throw std::runtime_error(OverlongReadText(target->second.Buffer.size(), dataLength));
        deferred = target->second.Deferred;
    }
    // A copy, so the decisions below need not hold the queue mutex.
    const std::optional<SentRequest> sent = AwaitedRequest(messageId);
    if (!sent) return DirectRead::Declined;
    bool signedBySession = false;
    if (!transformed) {
        const auto judged = sent->JudgeClearReply((flags & SMB2PacketHeaderFlags::Signed) != 0,
                                                  LittleEndianConverter::ToUInt64(fixed, 40));
        // A response that cannot be as protected as its request asks never reaches the reader's
        // buffer: it is received whole and refused with its reason.
        if (judged == SentRequest::ClearReply::Refused) return DirectRead::Declined;
        signedBySession = judged == SentRequest::ClearReply::CheckSignature;
    }
    std::unique_ptr<MessageSigner> signer;
    if (signedBySession) {
        static constexpr std::array<std::uint8_t, 16> zeros{};
        signer = std::make_unique<MessageSigner>(sent->SigningKey, sent->Dialect);
        // An SMB2 signature covers the message with its own 16 signature bytes taken as zero:
        // bytes 0 to 47, sixteen zeros, then everything from byte 64. The remaining bytes are
        // added by take() as they arrive.
        signer->Update(fixed.first(48));
        signer->Update(zeros);
        signer->Update(fixed.subspan(64));
    }

    ByteSpan early = trailer.subspan(skip + ReadResponseFixedLength);  // received with the start
    AesCcmDecryptor* cipher = decryptor.get();
    auto lose = [&](const std::string& reason) {
        ConnectionLost(connection, reason);
        return false;
    };
    // Moves the next `length` bytes of the packet into `into`, or for the data (from its byte
    // `from`) into its request's buffer while the request keeps it (else nowhere), decrypting and
    // signing them on the way.
    auto take = [&](std::size_t length, std::uint8_t* into, bool data, std::size_t from = 0) {
        for (std::size_t done = 0; done < length;) {
            std::unique_lock lock(_targetMutex, std::defer_lock);
            std::uint8_t* to = into ? into + done : connection.Scratch.data();
            std::size_t room = into ? length - done : std::min(length - done, connection.Scratch.size());
            if (data) {
                // The target is looked up anew for each piece and the mutex is held while the
                // piece is written. Once ForgetReadTarget has returned, nothing more goes into the
                // reader's buffer, and the rest of the data ends in Scratch.
                lock.lock();
                if (auto target = _readTargets.find(messageId); target != _readTargets.end()) {
                    to = target->second.Buffer.data() + from + done;
                    room = length - done;
                }
            }
            std::size_t count = 0;
            if (!early.empty()) {
                // Bytes that came with the packet's start are used up first; only then is the
                // socket next in the stream.
                count = std::min(room, early.size());
                std::memcpy(to, early.data(), count);
                early = early.subspan(count);
            } else {
                ssize_t n = ::recv(connection.Socket, to, room, MSG_DONTWAIT);
                if (n == 0) {
                    if (lock.owns_lock()) lock.unlock();
                    return lose("The server closed the connection");
                }
                if (n < 0) {
                    const int error = errno;
                    if (lock.owns_lock()) lock.unlock();
                    if (error == EINTR) continue;
                    if (error != EAGAIN && error != EWOULDBLOCK)
                        return lose("Receiving from the server failed: " + ErrnoText(error));
                    // Nothing there: wait without holding the buffer (a loss wakes the wait).
                    pollfd p{connection.Socket, POLLIN, 0};
                    if (::poll(&p, 1, -1) < 0 && errno != EINTR)
                        return lose("Receiving from the server failed: " + ErrnoText(errno));
                    continue;
                }
                count = static_cast<std::size_t>(n);
                Heard();
            }
            // At most one of the two is in use, since an encrypted response gets no signer. Both
            // depend on the bytes passing in stream order and exactly once.
            if (cipher) cipher->Decrypt(to, to, count);
            if (signer) signer->Update(ByteSpan(to, count));
            done += count;
        }
        return true;
    };
    const std::size_t dataEnd = dataOffset + dataLength;
    // Fetches the padding between the fixed part and the data into `head`: 8 bytes for a data
    // offset of 88, none for 80.
    if (!take(dataOffset - ReadResponseFixedLength, head.data() + ReadResponseFixedLength, false))
        return DirectRead::Lost;
    const std::uint16_t granted = LittleEndianConverter::ToUInt16(fixed, 14);
    std::size_t pulled = 0;  // data bytes a PullRead received
    // Plain data of a deferred READ waits in the socket for its reader, who receives it straight
    // into its own buffer. Signed or encrypted data reaches nobody before its check, below.
    const bool parks = deferred && !transformed && !signer;
    if (parks) {
        AddCredits(granted);  // the reader sends its next READs meanwhile
        std::unique_lock lock(_queueMutex);
        // Offers the data to PullRead. From here until the wait ends this thread does not touch
        // the socket.
        connection.Parked = Connection::ParkedRead{messageId, dataLength, early};
        _queueSignal.notify_all();
        // The first condition matters most: a PullRead works with a reference to the parked entry
        // after giving up the mutex, so the entry must not go away while Pulling is set. After
        // that, a release, the end of the data or a closing connection ends the wait.
        _queueSignal.wait(lock, [&] {
            const auto& parked = *connection.Parked;
            return !parked.Pulling &&
                   (parked.Release || parked.Remaining == 0 || !connection.Alive || connection.Closing);
        });
        const Connection::ParkedRead parked = *connection.Parked;
        connection.Parked.reset();
        if (!connection.Alive || connection.Closing) {
            lock.unlock();
            ConnectionLost(connection, "The connection was closed");
            return DirectRead::Lost;
        }
        // With 1000 data bytes and 300 remaining, 700 were pulled, and take() goes on at byte 700
        // of the request's buffer.
        pulled = dataLength - parked.Remaining;
        early = parked.Early;
    }
    if (!take(dataLength - pulled, nullptr, true, pulled) || !take(messageLength - dataEnd, nullptr, false))
        return DirectRead::Lost;
    cipher = nullptr;  // what follows a transform's message is not part of it
    if (!take(trailerLength - skip - messageLength, nullptr, false)) return DirectRead::Lost;
    // Not earlier, because `early` points into this buffer. Nothing else is lost: it was found
    // above to hold less than this one packet.
    buffer.Clear();
    // The data already lies in the reader's buffer at this point, but the response has not been
    // delivered. The exception ends the connection, so the waiter gets a loss and not a success.
    if (decryptor && !decryptor->Authenticate(transform.Signature))
        throw CryptographicError("The computed authentication value did not match the input");

    if (!parks) AddCredits(granted);
    auto response = std::make_unique<ReadResponse>();
    response->Header = SMB2Header::Read(head, 0);
    response->DataRemaining = LittleEndianConverter::ToUInt32(fixed, SMB2Header::Length + 8);
    response->RawBytes.assign(head.begin(), head.begin() + static_cast<std::ptrdiff_t>(dataOffset));
    // Tells the reader that the data is in its own buffer; RawBytes ends where the data would
    // begin.
    response->PlacedCount = dataLength;
    response->Encrypted = transformed;
    if (signer) response->ComputedSignature = signer->Finish();
    Deliver(messageId, std::move(response), transformed ? std::optional(transform.SessionId) : std::nullopt);
    return DirectRead::Done;
}

// The length check for a READ response that was received whole. A request without a registered
// buffer has no limit to check here.
void SMB2Client::CheckReadLength(std::uint64_t messageId, std::size_t length) {
    std::lock_guard lock(_targetMutex);
    auto target = _readTargets.find(messageId);
    if (target != _readTargets.end() && length > target->second.Buffer.size())
        throw std::runtime_error(OverlongReadText(target->second.Buffer.size(), length));
}

void SMB2Client::ForgetReadTarget(std::uint64_t messageId) {
    std::lock_guard lock(_targetMutex);
    _readTargets.erase(messageId);
    // Mirrors the size of the map so that ReceiveLoop can ask on every round whether a READ waits
    // without taking the mutex.
    _readTargetCount = _readTargets.size();
}

// Handles one complete packet on the receiving thread: session-level packets first, then
// decryption, then the question whether anyone waits for the message, and only after that parsing
// and delivery. An exception from here makes ReceiveLoop end the connection.
void SMB2Client::ProcessPacket(Connection& connection, SessionPacket packet) {
    if (packet.Type == SessionPacketType::SessionKeepAlive) return;
    if (packet.Type == SessionPacketType::PositiveSessionResponse ||
        packet.Type == SessionPacketType::NegativeSessionResponse ||
        packet.Type == SessionPacketType::RetargetSessionResponse) {
        std::lock_guard lock(_queueMutex);
        // Such an answer makes sense once, and only before the SMB2 negotiation has finished.
        if (connection.SessionResponse || _dialect != SMB2Dialect::None)
            throw std::runtime_error("Unexpected NetBIOS session response");
        connection.SessionResponse = std::move(packet);
        _queueSignal.notify_all();
        return;
    }
    if (packet.Type != SessionPacketType::SessionMessage) {
        char text[64];
        std::snprintf(text, sizeof text, "Unexpected session packet of type 0x%02X", static_cast<unsigned>(packet.Type));
        throw std::runtime_error(text);
    }
    Bytes message;
    bool encrypted = false;
    std::optional<std::uint64_t> transformSession;
    if (IsSMB3(_dialect) && SMB2TransformHeader::IsTransformHeader(packet.Trailer, 0)) {
        auto header = SMB2TransformHeader::Read(packet.Trailer, 0);
        Bytes key;
        {
            std::lock_guard lock(_sessionMutex);
            if (_sessionId == 0 || header.SessionId != _sessionId)
                throw std::runtime_error("The server sent an encrypted message for another session");
            key = _decryptionKey;
        }
        if (key.empty()) throw std::runtime_error("The server sent an encrypted message without a session key");
        if (packet.Trailer.size() - SMB2TransformHeader::Length < header.OriginalMessageSize)
            throw std::runtime_error("Encrypted message shorter than its original size");
        // Only the size given in the transform header is decrypted; bytes behind it are not part
        // of the message.
        ByteSpan cipher(packet.Trailer.data() + SMB2TransformHeader::Length, header.OriginalMessageSize);
        message = SMB2Cryptography::DecryptMessage(key, header, cipher);
        encrypted = true;
        transformSession = header.SessionId;
        // The message now has its own memory, so the ciphertext's buffer can serve the next large
        // packet. `cipher` points into it and must not be used afterwards.
        RecycleBuffer(std::move(packet.Trailer));
    } else {
        message = std::move(packet.Trailer);
    }
    if (!SMB2Header::IsValidSMB2Header(message)) throw std::runtime_error("The server sent a message that is not SMB2");
    const std::uint16_t granted = LittleEndianConverter::ToUInt16(message, 14);
    const std::uint64_t messageId = LittleEndianConverter::ToUInt64(message, 24);
    if (messageId == UnsolicitedMessageId) {  // oplock and lease breaks: we request none
        AddCredits(granted);
        return;
    }
    const auto status = static_cast<NTStatus>(LittleEndianConverter::ToUInt32(message, 8));
    const bool interim = (LittleEndianConverter::ToUInt32(message, 16) & SMB2PacketHeaderFlags::AsyncCommand) &&
                         status == NTStatus::STATUS_PENDING;
    {
        // Only a request's response counts; one nobody asked for is dropped before it is parsed.
        std::lock_guard lock(_queueMutex);
        // Abandoned ids are looked up first: their requests are no longer in _awaited, and their
        // responses would otherwise be logged as unsolicited.
        if (_abandoned.count(messageId)) {
            // Its credits still count; an interim response keeps the id abandoned for the final one.
            if (!interim) _abandoned.erase(messageId);
            AddCredits(granted);
            return;
        }
        auto sent = _awaited.find(messageId);
        // Unlike an abandoned one, such a response adds no credits.
        if (sent == _awaited.end()) {
            if (!connection.UnsolicitedLogged.exchange(true))
                spdlog::warn("The SMB server {} sent a response with message id {} that no request waits for; "
                             "such responses are dropped",
                             _host, messageId);
            return;
        }
        // An interim response carries no signature, yet one to an encrypted request comes encrypted.
        if (interim && sent->second.Encrypted && !encrypted)
            throw std::runtime_error("The server's response was neither properly signed nor encrypted");
    }
    AddCredits(granted);
    if (interim) return;  // the final response follows under the same id

    auto response = SMB2Command::ReadResponse(std::move(message));
    // Before delivery, so a waiter never receives more data than the buffer it registered can
    // hold.
    if (auto* read = dynamic_cast<ReadResponse*>(response.get()); read && status == NTStatus::STATUS_SUCCESS)
        CheckReadLength(messageId, read->Payload().size());
    if (auto* negotiate = dynamic_cast<NegotiateResponse*>(response.get())) {
        // Without large MTU support the smallest packet limit stays. With it the limit covers the
        // larger of the transact and READ sizes, while the shared buffer grows for the transact
        // size only.
        if (negotiate->Capabilities & LargeMtuCapability) {
            std::size_t transact = std::min(negotiate->MaxTransactSize, ClientMaxTransactSize) + LargeBufferSlack;
            std::size_t read = std::min(negotiate->MaxReadSize, ClientMaxReadSize) + LargeBufferSlack;
            connection.MaxPacketLength = std::max({connection.MaxPacketLength, transact, read});
            // Longer packets than the buffer are received into buffers of their own.
            if (connection.ReceiveBuffer.BufferLength() < transact) connection.ReceiveBuffer.IncreaseBufferSize(transact);
        }
    }
    response->Encrypted = encrypted;
    Deliver(messageId, std::move(response), transformSession);
}

// With 65000 credits and a grant of 1000 the count becomes 65535. Senders subtract from the same
// counter concurrently, so the sum is redone with the fresh value whenever the exchange finds the
// counter changed.
void SMB2Client::AddCredits(std::uint16_t granted) {
    // Saturates: a server cannot wrap the count around.
    std::uint16_t current = _availableCredits.load();
    std::uint16_t next;
    do {
        next = static_cast<std::uint16_t>(std::min<std::uint32_t>(0xFFFFu, std::uint32_t{current} + granted));
    } while (!_availableCredits.compare_exchange_weak(current, next));
}

// Completes the request's header, signs or encrypts it and sends it. The send mutex is held
// throughout, so message ids go out in order and frames do not mix. A lost connection is not
// reported here but by the WaitForCommand that follows. `readInto` must stay valid until that wait
// has ended or the command is abandoned.
void SMB2Client::TrySendCommand(SMB2Command& request, std::optional<bool> encryptOption,
                                std::span<std::uint8_t> readInto, bool deferred) {
    std::lock_guard sendLock(_sendMutex);
    std::shared_ptr<Connection> connection = CurrentConnection();
    SMB2Dialect dialect = _dialect;
    auto& header = request.Header;
    if (dialect != SMB2Dialect::SMB202) {
        if (header.CreditCharge == 0) header.CreditCharge = 1;
        std::uint16_t available = _availableCredits.load();
        if (available < header.CreditCharge) throw std::runtime_error("Not enough credits");
        _availableCredits.fetch_sub(header.CreditCharge);
        std::uint16_t remaining = static_cast<std::uint16_t>(available - header.CreditCharge);
        // Asks for enough to get back to the wanted level: if that were 64, with 10 available and
        // a charge of 1, then 9 remain and 55 more are requested.
        if (remaining < _desiredCredits) header.Credits = static_cast<std::uint16_t>(header.Credits + _desiredCredits - remaining);
    } else {
        header.CreditCharge = 0;
        header.Credits = 1;
        _availableCredits.fetch_sub(1);
    }
    header.MessageId = _nextMessageId;

    bool encrypt, sign;
    Bytes signingKey, encryptionKey;
    SentRequest sent;
    {
        std::lock_guard lock(_sessionMutex);
        header.SessionId = _sessionId;
        // Kept even when the request itself goes out unsigned, because a signed reply to it is
        // checked with this key.
        if (_sessionId != 0) sent.SigningKey = _signingKey;
        // These two establish the session, so they go out in clear and unsigned even while old
        // settings or partial ones are in place.
        const bool setupCommand =
            header.Command == SMB2CommandName::Negotiate || header.Command == SMB2CommandName::SessionSetup;
        // The caller's choice overrides the session's default, but encryption still needs an SMB3
        // dialect, a session and a key; otherwise the message falls back to signing if that is
        // required.
        encrypt = encryptOption.value_or(_encryptSessionData) && !setupCommand && IsSMB3(dialect) &&
                  !_encryptionKey.empty() && _sessionId != 0;
        // Every request of an established session is signed when signing is required (servers with
        // mandatory signing refuse an unsigned LOGOFF on 2.x too).
        sign = !encrypt && _signingRequired && _sessionId != 0 && !_signingKey.empty() && !setupCommand;
        if (sign) signingKey = _signingKey;
        if (encrypt) encryptionKey = _encryptionKey;
    }
    // The signature is computed over a message whose signature field is zero, so whatever an
    // earlier sending of this object left behind has to go.
    header.Flags &= ~SMB2PacketHeaderFlags::Signed;
    header.Signature = {};
    Bytes message = request.GetBytes();
    if (sign) {
        SMB2Cryptography::SignMessage(message, signingKey, dialect);
        // The signature sits at bytes 48 to 63 of the message; copying it back makes the request's
        // header match what is sent.
        std::copy_n(message.begin() + 48, 16, header.Signature.begin());
        header.Flags |= SMB2PacketHeaderFlags::Signed;
    }
    if (encrypt) message = SMB2Cryptography::TransformMessage(encryptionKey, message, header.SessionId);
    sent.SessionId = header.SessionId;
    sent.Dialect = dialect;
    sent.Signed = sign;
    sent.Encrypted = encrypt;

    // A request uses as many ids as it costs credits: one with id 10 and a charge of 4 makes the
    // next one 14. SMB 2.0.2 has no charge and counts by one.
    _nextMessageId += dialect == SMB2Dialect::SMB202 ? 1 : header.CreditCharge;

    // Nothing is registered as awaited, and WaitForCommand reports the connection as terminated.
    if (!connection || !connection->Alive) {
        _isConnected = false;
        return;
    }
    {
        std::lock_guard lock(_queueMutex);
        // Registered before the bytes go out, since the answer can arrive before SendAll returns
        // and would then be dropped as unsolicited. The read target below has to be in place for
        // the same reason.
        _awaited[header.MessageId] = std::move(sent);
    }
    if (!readInto.empty()) {
        std::lock_guard lock(_targetMutex);
        _readTargets[header.MessageId] = {readInto, deferred};
        _readTargetCount = _readTargets.size();
    }
    Bytes frame = SessionPacket::Message(std::move(message)).GetBytes();
    if (!SendAll(connection->Socket, frame.data(), frame.size()))
        ConnectionLost(*connection, "Sending to the server failed: " + ErrnoText(errno));
}

std::optional<SMB2Client::SentRequest> SMB2Client::AwaitedRequest(std::uint64_t messageId) {
    std::lock_guard lock(_queueMutex);
    auto it = _awaited.find(messageId);
    if (it == _awaited.end()) return std::nullopt;
    return it->second;
}

// Tells whether a response is protected as well as its request demands. An encrypted one must come
// from the request's session; for a clear one the rules of the request decide whether it is taken,
// refused or has its signature verified.
bool SMB2Client::IsProtectedAsSent(const SentRequest& sent, const SMB2Command& response,
                                   std::optional<std::uint64_t> transformSession) {
    // Decrypted and authenticated with the keys of its transform's session: it must be the request's.
    if (transformSession) return sent.SessionId != 0 && *transformSession == sent.SessionId;
    const SMB2Header& header = response.Header;
    switch (sent.JudgeClearReply(header.IsSigned(), header.SessionId)) {
    case SentRequest::ClearReply::Refused: return false;
    case SentRequest::ClearReply::Taken: return true;
    case SentRequest::ClearReply::CheckSignature: break;
    }
    // For a READ placed directly the signature was computed on the way, as RawBytes lacks the
    // data. Other responses are verified over their raw bytes.
    if (response.ComputedSignature)
        return ByteUtils::ConstantTimeEquals(ByteSpan(*response.ComputedSignature), ByteSpan(header.Signature));
    // A response whose data went elsewhere without its signature being computed cannot be checked.
    if (auto* read = dynamic_cast<const ReadResponse*>(&response); read && read->PlacedCount) return false;
    return SMB2Cryptography::VerifySignature(response.RawBytes, sent.SigningKey, sent.Dialect);
}

// Hands a response to its waiter. A response without the protection its request calls for throws,
// which ends the connection instead of passing the answer on.
void SMB2Client::Deliver(std::uint64_t messageId, std::unique_ptr<SMB2Command> response,
                         std::optional<std::uint64_t> transformSession) {
    std::optional<SentRequest> sent = AwaitedRequest(messageId);
    if (sent && !IsProtectedAsSent(*sent, *response, transformSession))
        throw std::runtime_error("The server's response was neither properly signed nor encrypted");
    std::lock_guard lock(_queueMutex);
    // The check above ran without the mutex, so the request may have been given up in between;
    // erase tells whether someone still waits.
    if (!sent || _awaited.erase(messageId) == 0) {
        _abandoned.erase(messageId);  // the waiter gave up while the response was read
        return;
    }
    _responses[messageId] = std::move(response);
    _queueSignal.notify_all();
}

// Waits for the response to one request. Null with connectionTerminated set means that the
// connection is gone, null without it that the time ran out; cancellation throws. One response is
// returned once, since it leaves the queue here.
std::unique_ptr<SMB2Command> SMB2Client::WaitForCommand(std::uint64_t messageId, bool& connectionTerminated,
                                                        const core::CancelToken& token) {
    connectionTerminated = false;
    // However the wait ends, the receiving thread writes no more into the request's buffer.
    struct ForgetTarget {
        SMB2Client& Client;
        std::uint64_t MessageId;
        ~ForgetTarget() { Client.ForgetReadTarget(MessageId); }
    } forgetTarget{*this, messageId};
    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    auto deadline = started + _responseTimeout;
    bool silenceSaid = !_silenceListener;
    // The request went out on this connection; a later one reuses message ids.
    const std::shared_ptr<Connection> sentOn = CurrentConnection();
    // Declared after forgetTarget and so destroyed before it: the queue mutex is free again when
    // the target is forgotten.
    std::unique_lock lock(_queueMutex);
    // A response that is still to come is dropped when it arrives; its credits count.
    auto giveUp = [&] {
        if (_awaited.erase(messageId)) _abandoned.insert(messageId);
    };
    while (true) {
        // Looked for first, so a response that was delivered just before a loss, a cancellation or
        // the deadline is still returned.
        if (auto it = _responses.find(messageId); it != _responses.end()) {
            std::unique_ptr<SMB2Command> response = std::move(it->second);
            _responses.erase(it);
            return response;
        }
        // CurrentConnection takes _connectionMutex while the queue mutex is held here, so no code
        // may lock them the other way round.
        if (!sentOn || !sentOn->Alive || CurrentConnection() != sentOn) {
            // Not moved to the abandoned ids: no response can come on a dead connection, and the
            // next one uses the same numbers again.
            _awaited.erase(messageId);
            connectionTerminated = true;
            return nullptr;
        }
        // Whatever response this is, it may come behind the data the receiving thread stopped at.
        ReleaseParked(*sentOn);
        if (token.IsCancellationRequested()) {
            giveUp();
            throw core::OperationCanceled();
        }
        auto now = Clock::now();
        if (now >= deadline) {
            giveUp();
            return nullptr;
        }
        if (!silenceSaid && SilentSince(started, now)) {
            silenceSaid = true;
            // The listener is foreign code and may take its time, so it runs without the mutex. A
            // response may have come meanwhile, hence the fresh start of the loop.
            lock.unlock();
            SaySilence();
            lock.lock();
            continue;
        }
        _queueSignal.wait_for(lock, std::min<Clock::duration>(deadline - now, std::chrono::milliseconds(100)));
    }
}

// Counts from the later of the wait's start and the last reception, so idle time before the
// request is not held against the server. If a wait starts at 10 s, the last bytes came at 4 s and
// the delay is 5 s, silence is reported at 15 s.
bool SMB2Client::SilentSince(std::chrono::steady_clock::time_point waitStart,
                             std::chrono::steady_clock::time_point now) const {
    using Clock = std::chrono::steady_clock;
    const auto heard = std::max(waitStart, Clock::time_point(Clock::duration(_lastHeard.load(std::memory_order_relaxed))));
    return now - heard >= _silenceAfter;
}

void SMB2Client::SaySilence() const {
    try {
        _silenceListener();
    } catch (...) {
        // Only a notice: the wait goes on as it would without it.
    }
}

// Tells the receiving thread to take the parked data itself, so that the packets behind it can be
// read. The caller holds the queue mutex. Without an id it applies to whichever READ is parked; a
// second call does nothing.
void SMB2Client::ReleaseParked(Connection& connection, std::optional<std::uint64_t> messageId) {
    auto& parked = connection.Parked;
    if (!parked || parked->Release || (messageId && parked->MessageId != *messageId)) return;
    parked->Release = true;
    _queueSignal.notify_all();
}

// Receives the next part of a deferred READ's data into the caller's memory. Ready means that
// there is nothing to pull and the caller should collect the response with WaitForCommand; Lost
// and TimedOut may come with bytes that did arrive. Only one pull uses the socket at a time, which
// the Pulling flag ensures.
SMB2Client::PullResult SMB2Client::PullRead(std::uint64_t messageId, std::span<std::uint8_t> into,
                                            const core::CancelToken& token) {
    using Clock = std::chrono::steady_clock;
    const std::shared_ptr<Connection> connection = CurrentConnection();
    if (!connection || into.empty()) return {0, connection ? PullState::Ready : PullState::Lost};
    const auto started = Clock::now();
    auto deadline = started + _responseTimeout;
    // Starts out as true when there is no listener, so an empty function is never called.
    bool silenceSaid = !_silenceListener;
    // The listener is told once when nothing came from the server for the silence delay.
    auto silent = [&](Clock::time_point now) { return !silenceSaid && (silenceSaid = SilentSince(started, now)); };
    std::unique_lock lock(_queueMutex);
    while (true) {
        // The response is complete, or the request is no longer waited for: either way no data
        // will be parked for it.
        if (_responses.count(messageId) || !_awaited.count(messageId)) return {0, PullState::Ready};
        if (!connection->Alive || connection->Closing || CurrentConnection() != connection) return {0, PullState::Lost};
        auto& parked = connection->Parked;
        if (parked && parked->MessageId == messageId && !parked->Release && !parked->Pulling && parked->Remaining > 0)
            break;
        // Another READ's data is ahead of this one's in the stream.
        if (parked && parked->MessageId != messageId) ReleaseParked(*connection);
        if (token.IsCancellationRequested()) throw core::OperationCanceled();
        const auto now = Clock::now();
        if (now >= deadline) return {0, PullState::TimedOut};
        if (silent(now)) {
            lock.unlock();
            SaySilence();
            lock.lock();
            continue;
        }
        _queueSignal.wait_for(lock, std::min<Clock::duration>(deadline - now, std::chrono::milliseconds(100)));
    }
    auto& parked = *connection->Parked;  // stays while Pulling
    // With room for 4096 bytes, 10000 remaining and 500 received early, 500 are copied and the
    // other 3596 come from the socket.
    const std::size_t want = std::min(into.size(), parked.Remaining);
    std::size_t done = std::min(want, parked.Early.size());
    std::memcpy(into.data(), parked.Early.data(), done);
    parked.Early = parked.Early.subspan(done);
    // Set before the mutex is released: it keeps the receiving thread from removing the entry and
    // from reading the socket at the same time.
    parked.Pulling = true;
    lock.unlock();
    PullState state = PullState::Pulled;
    std::string lost;
    bool cancelled = false;
    while (done < want) {
        const ssize_t n = ::recv(connection->Socket, into.data() + done, want - done, MSG_DONTWAIT);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            Heard();
            // Every reception renews the time allowed, so a slow but steady transfer does not time
            // out.
            deadline = Clock::now() + _responseTimeout;
            continue;
        }
        if (n == 0) {
            lost = "The server closed the connection";
            break;
        }
        const int error = errno;
        if (error == EINTR) continue;
        if (error != EAGAIN && error != EWOULDBLOCK) {
            lost = "Receiving from the server failed: " + ErrnoText(error);
            break;
        }
        // Looked at only when the socket is empty, so data that has already arrived is taken
        // first.
        if (token.IsCancellationRequested()) {
            cancelled = true;
            break;
        }
        const auto now = Clock::now();
        if (now >= deadline) {
            state = PullState::TimedOut;
            break;
        }
        if (silent(now)) SaySilence();
        pollfd p{connection->Socket, POLLIN, 0};
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::min<Clock::duration>(deadline - now, std::chrono::milliseconds(100)));
        // The conversion cuts off fractions, and 0.4 ms left would become a poll of 0 that spins
        // until the deadline; one more millisecond prevents that.
        if (::poll(&p, 1, static_cast<int>(wait.count()) + 1) < 0 && errno != EINTR) {
            lost = "Receiving from the server failed: " + ErrnoText(errno);
            break;
        }
    }
    lock.lock();
    // Recorded on every outcome, also after an error, because these bytes have left the stream and
    // the receiving thread continues from this count.
    parked.Remaining -= done;
    parked.Pulling = false;
    // Only then does the receiving thread go on; waking it at every pull would cost a switch each.
    const bool wake = parked.Remaining == 0 || parked.Release;
    lock.unlock();
    if (wake) _queueSignal.notify_all();
    if (!lost.empty()) {
        // Called after the mutex is released, since ConnectionLost locks it itself.
        ConnectionLost(*connection, lost);
        state = PullState::Lost;
    }
    // Bytes already received cannot be put back into the stream, so they are returned to the
    // caller and the exception is thrown only when there are none.
    if (cancelled && done == 0) throw core::OperationCanceled();
    return {done, state};
}

std::size_t SMB2Client::QueuedResponseCount() {
    std::lock_guard lock(_queueMutex);
    return _responses.size();
}

// Gives up a request nobody will wait for. Its buffer is released first, so the caller may free it
// on return. A parked READ is let go so that the stream can move on. A response already queued is
// discarded; for one still to come the id is remembered, so that its credits are counted.
void SMB2Client::AbandonCommand(std::uint64_t messageId) {
    ForgetReadTarget(messageId);
    const std::shared_ptr<Connection> connection = CurrentConnection();
    std::lock_guard lock(_queueMutex);
    if (connection) ReleaseParked(*connection, messageId);
    if (_responses.erase(messageId)) return;
    if (_awaited.erase(messageId)) _abandoned.insert(messageId);
}

namespace {
// A digest that stands for a sign-in, so that two can be compared without keeping the password.
// The zero characters separate the parts: without them domain "ab" with user "c" would give the
// same text as "a" with "bc".
Bytes SessionIdentityOf(const std::string& host, std::uint16_t port, const std::string& domainName,
                        const std::string& userName, const std::string& password) {
    std::string text = host + '\0' + std::to_string(port) + '\0' + domainName + '\0' + userName;
    // Never empty, even without a password. Sized at once: GCC 12 at -O2 takes an insert after a
    // one-byte start for a write past it (-Warray-bounds).
    Bytes key(password.size() + 1, 0x01);
    std::copy(password.begin(), password.end(), key.begin() + 1);
    Bytes data(text.begin(), text.end());
    return CryptoPrimitives::HmacSha256(key, data);
}
}  // namespace

// Signs in with a user name and password. Only a success leaves the details for a later reconnect,
// so a wrong password is not tried again behind the caller's back.
NTStatus SMB2Client::Login(const std::string& domainName, const std::string& userName, const std::string& password,
                           const core::CancelToken& token) {
    std::lock_guard state(_stateMutex);
    ForgetRelogin();
    NTLMAuthenticationClient client(domainName, userName, password, "cifs/" + ServerName());
    NTStatus status = LoginCore(client, token);
    if (status == NTStatus::STATUS_SUCCESS) {
        Relogin relogin;
        relogin.Host = _host;
        relogin.Port = _port;
        relogin.Transport = _transport;
        relogin.DomainName = domainName;
        relogin.UserName = userName;
        relogin.Anonymous = userName.empty() && password.empty();
        // This key is all that NTLMv2 needs to answer a challenge, so the password itself is not
        // stored.
        if (!relogin.Anonymous) relogin.ResponseKey = NTLMCryptography::NTOWFv2(password, userName, domainName);
        relogin.Identity = SessionIdentityOf(_host, _port, domainName, userName, password);
        std::lock_guard lock(_sessionMutex);
        _sessionIdentity = relogin.Identity;
        _relogin = std::move(relogin);
    }
    return status;
}

// Returns true at once while signed in, else signs in again with the saved details. False means
// that there are none, and a failed attempt throws ReconnectError from Reconnect.
bool SMB2Client::EnsureSession(const core::CancelToken& token) {
    if (_isConnected && _isLoggedIn) return true;
    std::lock_guard state(_stateMutex);
    // Asked again under the mutex, because another thread may have reconnected while this one
    // waited for it.
    if (_isConnected && _isLoggedIn) return true;
    std::optional<Relogin> relogin;
    {
        std::lock_guard lock(_sessionMutex);
        relogin = _relogin;
    }
    if (!relogin) return false;
    Reconnect(*relogin, token);
    return true;
}

// The caller holds _stateMutex. A failure to connect is thrown with STATUS_SUCCESS, as no sign-in
// took place that could have a status; a failed sign-in carries its own.
void SMB2Client::Reconnect(const Relogin& relogin, const core::CancelToken& token) {
    const std::string where = "The connection to the SMB server " + relogin.Host + " port " + std::to_string(relogin.Port);
    if (!ConnectCore(relogin.Host, relogin.Port, token, relogin.Transport))
        throw ReconnectError(where + " was lost, and connecting again failed: " + LastError(), NTStatus::STATUS_SUCCESS);
    // Stays unset for a named user, where the response key takes its place; only an anonymous
    // sign-in passes an empty password.
    std::optional<std::string> password;
    if (relogin.Anonymous) password = "";
    NTLMAuthenticationClient client(relogin.DomainName, relogin.UserName, password, "cifs/" + ServerName());
    if (!relogin.Anonymous) client.SetResponseKey(relogin.ResponseKey);
    NTStatus status = LoginCore(client, token);
    if (status != NTStatus::STATUS_SUCCESS) {
        std::string reason = ToString(status);
        if (!LastError().empty()) reason += " (" + LastError() + ")";
        // Leaves no connection without a session behind. The saved sign-in is kept, so the next
        // EnsureSession tries again.
        CloseConnection();
        ResetSession();
        throw ReconnectError(where + " was lost, and signing in again failed: " + reason, status);
    }
    std::lock_guard lock(_sessionMutex);
    // LoginCore cleared the identity when it began, so it is put back for IsSignedInAs.
    _sessionIdentity = relogin.Identity;
}

// Compares digests of all five values, so a different password counts as a different sign-in. A
// session from the overload that takes an authentication client has no identity and never matches.
bool SMB2Client::IsSignedInAs(const std::string& host, std::uint16_t port, const std::string& domainName,
                              const std::string& userName, const std::string& password) const {
    if (!_isConnected || !_isLoggedIn) return false;
    Bytes expected = SessionIdentityOf(host, port, domainName, userName, password);
    std::lock_guard lock(_sessionMutex);
    return !_sessionIdentity.empty() && _sessionIdentity == expected;
}

// Keeps nothing for a reconnect, since the credentials are inside `auth`: after a loss
// EnsureSession returns false and the caller has to log in again.
NTStatus SMB2Client::Login(IAuthenticationClient& auth, const core::CancelToken& token) {
    std::lock_guard state(_stateMutex);
    ForgetRelogin();
    return LoginCore(auth, token);
}

// Exchanges authentication tokens with the server until it accepts or refuses, then derives the
// session's keys. The caller holds _stateMutex. A refusal is returned as a status, and only a
// missing connection or a cancellation is thrown from here directly or by the wait.
NTStatus SMB2Client::LoginCore(IAuthenticationClient& auth, const core::CancelToken& token) {
    if (!_isConnected) throw InvalidOperation("A connection must be successfully established before attempting login");
    Bytes blob;
    {
        std::lock_guard lock(_sessionMutex);
        blob = _securityBlob;
        // A new login starts a new session.
        _sessionId = 0;
        _sessionIdentity.clear();
        _sessionKey.clear();
        _signingKey.clear();
        _encryptionKey.clear();
        _decryptionKey.clear();
        _encryptSessionData = false;
        // Taken from the negotiation again, because an earlier guest login or a reset may have
        // cleared it.
        _signingRequired = _negotiatedSigningRequired;
    }
    _isLoggedIn = false;
    auto nextToken = auth.InitializeSecurityContext(blob);
    if (!nextToken) return NTStatus::SEC_E_INVALID_TOKEN;

    std::unique_ptr<SMB2Command> response;
    for (int round = 1;; ++round) {
        // Ends the exchange with a server that keeps asking for another round.
        if (round > MaxSessionSetupRounds) {
            SetLastError("The server did not finish the login within " + std::to_string(MaxSessionSetupRounds) +
                         " session setup exchanges");
            std::lock_guard lock(_sessionMutex);
            _sessionId = 0;
            return NTStatus::SEC_E_INVALID_TOKEN;
        }
        SessionSetupRequest request;
        request.SecurityMode = 0x01;
        request.SecurityBuffer = std::move(*nextToken);
        TrySendCommand(request);
        bool terminated = false;
        response = WaitForCommand(request.Header.MessageId, terminated, token);
        // Covers both a lost connection and a timeout; LoginCore does not tell them apart.
        if (!response) return NTStatus::STATUS_INVALID_SMB;
        auto* setup = dynamic_cast<SessionSetupResponse*>(response.get());
        // Anything but a request for another token ends the loop and is judged below.
        if (!setup || setup->Header.Status != NTStatus::STATUS_MORE_PROCESSING_REQUIRED) break;
        nextToken = auth.InitializeSecurityContext(setup->SecurityBuffer);
        if (!nextToken) return NTStatus::SEC_E_INVALID_TOKEN;
        std::lock_guard lock(_sessionMutex);
        // The server assigns the id in its first answer, and the next request must carry it to
        // continue the same login.
        _sessionId = setup->Header.SessionId;
    }
    auto* setup = dynamic_cast<SessionSetupResponse*>(response.get());
    if (!setup || setup->Header.Status != NTStatus::STATUS_SUCCESS) {
        std::lock_guard lock(_sessionMutex);
        _sessionId = 0;
        return response->Header.Status;
    }
    const bool guest = setup->SessionFlags & SessionFlags::IsGuest;
    const bool anonymous = setup->SessionFlags & SessionFlags::IsNull;
    const SMB2Dialect dialect = _dialect;
    Bytes sessionKey = auth.GetSessionKey();
    bool finalTokenValid = auth.VerifyFinalToken(setup->SecurityBuffer);
    bool signatureValid = true;
    {
        std::lock_guard lock(_sessionMutex);
        _sessionId = setup->Header.SessionId;
        _sessionKey = sessionKey;
        if (guest) {
            // A guest session has no signing key, so requiring signatures would leave nothing to
            // sign with.
            _signingRequired = false;
        } else {
            _signingKey = SMB2Cryptography::GenerateSigningKey(sessionKey, dialect);
            // The key is derived from this very login, so the response can be checked only now,
            // after the receiving thread has already delivered it.
            if (setup->Header.IsSigned() && !setup->Encrypted)
                signatureValid = SMB2Cryptography::VerifySignature(setup->RawBytes, _signingKey, dialect);
            else if (_signingRequired && !anonymous && !setup->Encrypted)
                signatureValid = false;  // only the signature proves that the server knows the session key
        }
        if (IsSMB3(dialect)) {
            _encryptSessionData = (setup->SessionFlags & SessionFlags::EncryptData) != 0;
            _encryptionKey = SMB2Cryptography::GenerateClientEncryptionKey(sessionKey, dialect);
            _decryptionKey = SMB2Cryptography::GenerateClientDecryptionKey(sessionKey, dialect);
        }
    }
    if (!finalTokenValid || !signatureValid) {
        SetLastError(!finalTokenValid ? "The server's final authentication token was rejected or did not verify"
                     : setup->Header.IsSigned()
                         ? "The signature of the server's session setup response did not verify"
                         : "The server's session setup response is not signed although signing is required");
        // The keys set above must not stay in use when the server's proof failed.
        ResetSession();
        return NTStatus::SEC_E_INVALID_TOKEN;
    }
    // Raised before the client counts as logged in. TreeConnect hands the number to the file
    // store, so a tree id can be told from those of an earlier session.
    ++_sessionGeneration;
    _isLoggedIn = true;
    return NTStatus::STATUS_SUCCESS;
}

// Ends the session but leaves the connection open for another login. Only a success from the
// server clears the session and the saved sign-in; with any other status the client still counts
// as logged in.
NTStatus SMB2Client::Logoff(const core::CancelToken& token) {
    std::lock_guard state(_stateMutex);
    if (!_isConnected)
        throw InvalidOperation("A login session must be successfully established before attempting logoff");
    LogoffRequest request;
    TrySendCommand(request);
    bool terminated = false;
    auto response = WaitForCommand(request.Header.MessageId, terminated, token);
    if (!response) return NTStatus::STATUS_INVALID_SMB;
    _isLoggedIn = response->Header.Status != NTStatus::STATUS_SUCCESS;
    if (!_isLoggedIn) {
        ResetSession();
        ForgetRelogin();
    }
    return response->Header.Status;
}

std::pair<std::shared_ptr<SMB2FileStore>, NTStatus> SMB2Client::TreeConnect(const std::string& shareName,
                                                                           const core::CancelToken& token) {
    if (!EnsureSession(token))
        throw InvalidOperation("A login session must be successfully established before connecting to a share");
    TreeConnectRequest request;
    // For server "nas" and share "data" the path is \\nas\data.
    request.Path = "\\\\" + ServerName() + "\\" + shareName;
    TrySendCommand(request);
    bool terminated = false;
    auto response = WaitForCommand(request.Header.MessageId, terminated, token);
    if (!response) return {nullptr, NTStatus::STATUS_INVALID_SMB};
    auto* tree = dynamic_cast<TreeConnectResponse*>(response.get());
    if (!tree || tree->Header.Status != NTStatus::STATUS_SUCCESS) return {nullptr, response->Header.Status};
    // Either the share or the session can demand encryption; the store is told the combined
    // answer.
    bool encrypt = (tree->ShareFlags & ShareFlags::EncryptData) != 0 || EncryptSessionData();
    // The store works through this client by reference, so the client must outlive it.
    return {std::make_shared<SMB2FileStore>(*this, tree->Header.TreeId, encrypt, shareName, SessionGeneration()),
            NTStatus::STATUS_SUCCESS};
}

// Asks the server's share service through the IPC$ share and returns the disk shares. Without a
// tree connection the list is empty as an optional and the status tells why.
std::pair<std::optional<std::vector<std::string>>, NTStatus> SMB2Client::ListShares(const core::CancelToken& token) {
    if (!EnsureSession(token))
        throw InvalidOperation("A login session must be successfully established before retrieving share list");
    auto [store, status] = TreeConnect("IPC$", token);
    if (!store) return {std::nullopt, status};
    std::pair<std::optional<std::vector<std::string>>, NTStatus> result;
    try {
        result = ServerServiceHelper::ListShares(*store, ServerName(), ShareType::DiskDrive, token);
    } catch (...) {
        // Gives the tree connection back without the token, which may be the very one whose
        // cancellation led here, and then passes the original exception on.
        if (_isConnected) store->Disconnect();
        throw;
    }
    store->Disconnect(token);
    return result;
}

}  // namespace rz::smb2
