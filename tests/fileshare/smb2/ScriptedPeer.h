#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "fileshare/smb2/SMB2Command.h"

namespace rz::smb2::test {

// The server side of one scripted session: keys once logged in.
struct PeerSession {
    std::uint64_t SessionId = 0;
    SMB2Dialect Dialect = SMB2Dialect::SMB210;
    Bytes SessionKey, SigningKey, ServerInKey, ServerOutKey;
};

// One accepted connection of a ScriptedPeer.
class PeerConnection {
public:
    explicit PeerConnection(int socket, const std::atomic<bool>* stop = nullptr) : _socket(socket), _stop(stop) {}

    // The next SMB2 message (decrypted when it came in a transform and keys are known), or nothing when
    // the client closed, sent nothing for IdleLimit or the peer stops.
    std::optional<Bytes> Receive();
    std::chrono::milliseconds IdleLimit{5000};
    bool LastWasEncrypted() const { return _lastEncrypted; }
    std::uint8_t LastPacketType() const { return _lastType; }
    void SendRaw(ByteSpan bytes);
    void SendMessage(const Bytes& message);
    // Answers a request: same command and message id, response flag, the given status and credits.
    Bytes Reply(ByteSpan request, SMB2Command& response, NTStatus status = NTStatus::STATUS_SUCCESS,
                std::uint16_t credits = 64);
    // Builds the response bytes without sending (signing or encryption applied by the caller).
    Bytes BuildReply(ByteSpan request, SMB2Command& response, NTStatus status = NTStatus::STATUS_SUCCESS,
                     std::uint16_t credits = 64);
    void SendEncrypted(const Bytes& message);

    // Negotiate and an NTLMv2 login (bare tokens, no key exchange). Returns false when the client did not
    // prove the password.
    bool AcceptLogin(SMB2Dialect dialect, std::uint16_t securityMode, std::uint16_t sessionFlags,
                     const std::string& password, std::uint32_t maxTransactSize = 65536,
                     std::uint16_t credits = 64, std::uint32_t capabilities = 0);
    PeerSession Session;
    // How AcceptLogin signs its final SESSION_SETUP response when the security mode requires signing.
    enum class FinalSignature { AsRequired, None, Forged };
    FinalSignature FinalSetupSignature = FinalSignature::AsRequired;

private:
    int _socket;
    const std::atomic<bool>* _stop;
    bool _lastEncrypted = false;
    std::uint8_t _lastType = 0;
};

// A loopback SMB2 peer that runs a script per accepted connection, for faults real servers do not make.
class ScriptedPeer {
public:
    explicit ScriptedPeer(std::function<void(PeerConnection&)> script);
    ~ScriptedPeer();
    std::uint16_t Port() const { return _port; }
    // Waits (bounded) until the script of every accepted connection has returned.
    bool WaitIdle(int timeoutMs = 5000);
    std::string Failure() const;  // an exception text from a script, if any

private:
    int _listener = -1;
    std::uint16_t _port = 0;
    std::thread _thread;
    std::atomic<bool> _stop{false};
    std::atomic<int> _running{0};
    std::string _failure;
    mutable std::mutex _mutex;
};

// Script helpers.
SMB2Header HeaderOf(const Bytes& message);
// The next request, which must be of this command (throws otherwise).
Bytes Expect(PeerConnection& c, SMB2CommandName command);
// Answers a TREE_CONNECT with tree id 7.
void AnswerTreeConnect(PeerConnection& c, std::uint32_t shareFlags = 0);
// Keeps a connection open until the client goes away (bounded by the receive time-out).
void Drain(PeerConnection& c);
enum class Guard { Plain, Signed, Encrypted };
// Answers a CLOSE, TREE_DISCONNECT or LOGOFF, protected as `guard` says; false for another request.
bool AnswerClosingRequest(PeerConnection& c, const Bytes& message, Guard guard);
// Answers the requests of a closing client (CLOSE, TREE_DISCONNECT, LOGOFF) until it goes away.
void AnswerClosing(PeerConnection& c);

enum class Tamper { None, DataByte };
// Signs or encrypts a reply as the session asks; DataByte changes a byte in its middle afterwards.
Bytes Secure(PeerConnection& c, Bytes reply, Guard guard, Tamper tamper = Tamper::None);

}  // namespace rz::smb2::test
