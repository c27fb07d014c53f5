/*
 * Runs a small SMB2 server on the loopback address whose behaviour comes from a test's script. One
 * thread accepts connections one after another and hands each to the script as a PeerConnection,
 * which frames, decrypts and answers messages. AcceptLogin fills in the session id and keys, so
 * helpers that sign or encrypt only work after it has succeeded. An exception from a script is
 * kept as text for the test to read, and the stop flag is passed down into the receive loop so
 * that destroying the peer need not wait out the idle limit.
 */
#include "ScriptedPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <stdexcept>

#include "fileshare/smb2/CryptoPrimitives.h"
#include "fileshare/smb2/NTLMCryptography.h"
#include "fileshare/smb2/AuthenticateMessage.h"
#include "fileshare/smb2/AuthenticationMessageUtils.h"
#include "fileshare/smb2/ChallengeMessage.h"
#include "fileshare/smb2/NegotiateMessage.h"
#include "fileshare/smb2/SMB2Cryptography.h"
#include "fileshare/smb2/SessionPacket.h"
#include "fileshare/smb2/TextEncoding.h"

namespace rz::smb2::test {
namespace {

// False when the client closed, sent nothing for `idle`, or the peer stops.
bool ReadExactly(int fd, std::uint8_t* data, std::size_t length, std::chrono::milliseconds idle,
                 const std::atomic<bool>* stop) {
    // The limit measures silence, not the whole read: it starts again after each piece received.
    // With 5000 ms, a client sending one byte every 4 seconds is still read to the end.
    auto deadline = std::chrono::steady_clock::now() + idle;
    while (length > 0) {
        pollfd p{fd, POLLIN, 0};
        // Waiting in slices of 50 ms lets the loop notice the stop flag soon, however long the
        // idle limit is.
        const int ready = poll(&p, 1, 50);
        if (ready < 0) return false;
        if (ready == 0) {
            if ((stop && *stop) || std::chrono::steady_clock::now() >= deadline) return false;
            continue;
        }
        ssize_t n = recv(fd, data, length, 0);
        // Zero means an orderly close and a negative value an error. Both end the read, and the
        // bytes already taken are given up.
        if (n <= 0) return false;
        data += n;
        length -= static_cast<std::size_t>(n);
        deadline = std::chrono::steady_clock::now() + idle;
    }
    return true;
}

}  // namespace

// Reads a four-byte header, then the body it announces. The first byte is the packet type and the
// other three a big-endian length: 00 01 00 02 announces 65538 bytes.
std::optional<Bytes> PeerConnection::Receive() {
    std::uint8_t header[4];
    if (!ReadExactly(_socket, header, 4, IdleLimit, _stop)) return std::nullopt;
    std::size_t length = (static_cast<std::size_t>(header[1]) << 16) | (header[2] << 8) | header[3];
    Bytes message(length);
    if (!ReadExactly(_socket, message.data(), length, IdleLimit, _stop)) return std::nullopt;
    _lastEncrypted = false;
    _lastType = header[0];
    // Packets of another type, such as a NetBIOS session request, are returned as they came. A
    // script that expects one has to look at LastPacketType.
    if (_lastType != 0) return message;
    // The key is empty until AcceptLogin succeeds with an SMB 3 dialect. Until then a transform is
    // handed to the script still encrypted, and LastWasEncrypted stays false.
    if (SMB2TransformHeader::IsTransformHeader(message, 0) && !Session.ServerInKey.empty()) {
        auto transform = SMB2TransformHeader::Read(message, 0);
        ByteSpan cipher(message.data() + SMB2TransformHeader::Length, transform.OriginalMessageSize);
        message = SMB2Cryptography::DecryptMessage(Session.ServerInKey, transform, cipher);
        _lastEncrypted = true;
    }
    return message;
}

void PeerConnection::SendRaw(ByteSpan bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise
        // SIGPIPE would end the test process. The loop is needed because send may take only part
        // of the bytes.
        ssize_t n = send(_socket, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

void PeerConnection::SendMessage(const Bytes& message) { SendRaw(SessionPacket::Message(message).GetBytes()); }

Bytes PeerConnection::BuildReply(ByteSpan request, SMB2Command& response, NTStatus status, std::uint16_t credits) {
    SMB2Header in = SMB2Header::Read(request, 0);
    response.Header.Command = in.Command;
    response.Header.MessageId = in.MessageId;
    // The first SESSION_SETUP carries session id 0, because the client has none yet, so the reply
    // brings the one AcceptLogin has just chosen.
    response.Header.SessionId = in.SessionId == 0 ? Session.SessionId : in.SessionId;
    response.Header.TreeId = in.TreeId;
    response.Header.Status = status;
    response.Header.Credits = credits;
    // The flag is added rather than assigned, so flags the script set beforehand, such as
    // AsyncCommand, survive.
    response.Header.Flags |= SMB2PacketHeaderFlags::ServerToRedir;
    return response.GetBytes();
}

Bytes PeerConnection::Reply(ByteSpan request, SMB2Command& response, NTStatus status, std::uint16_t credits) {
    Bytes bytes = BuildReply(request, response, status, credits);
    SendMessage(bytes);
    return bytes;
}

void PeerConnection::SendEncrypted(const Bytes& message) {
    SendMessage(SMB2Cryptography::TransformMessage(Session.ServerOutKey, message, Session.SessionId));
}

bool PeerConnection::AcceptLogin(SMB2Dialect dialect, std::uint16_t securityMode, std::uint16_t sessionFlags,
                                 const std::string& password, std::uint32_t maxTransactSize, std::uint16_t credits,
                                 std::uint32_t capabilities) {
    Session.Dialect = dialect;
    auto negotiate = Receive();
    if (!negotiate) return false;
    NegotiateResponse nr;
    nr.DialectRevision = dialect;
    nr.SecurityMode = securityMode;
    nr.MaxTransactSize = nr.MaxReadSize = nr.MaxWriteSize = maxTransactSize;
    nr.Capabilities = capabilities;
    nr.SystemTime = FileTimeHelper::FromFileTime(FileTimeHelper::Now());
    nr.ServerStartTime = FileTimeHelper::MinValue();
    Reply(*negotiate, nr, NTStatus::STATUS_SUCCESS, credits);

    auto first = Receive();
    if (!first) return false;
    ChallengeMessage challenge;
    challenge.TargetName = "PEER";
    challenge.NegotiateFlags = NegotiateFlags::Unicode | NegotiateFlags::NTLMSessionSecurity |
                               NegotiateFlags::ExtendedSessionSecurity | NegotiateFlags::TargetInfo |
                               NegotiateFlags::Use128BitEncryption | NegotiateFlags::Sign;
    challenge.ServerChallenge = ByteUtils::FromHex("0102030405060708");
    challenge.TargetInfo = {{AVPairKey::NbDomainName, TextEncoding::ToUtf16LE("PEER")}};
    SessionSetupResponse more;
    more.SecurityBuffer = challenge.GetBytes();
    // Set before the reply is built, since BuildReply takes the id from here for a request that
    // carries 0.
    Session.SessionId = 0x0000400000000011ull;
    Reply(*first, more, NTStatus::STATUS_MORE_PROCESSING_REQUIRED, credits);

    auto second = Receive();
    if (!second) return false;
    // The security buffer's offset and length sit at bytes 12 and 14 of the request body, after
    // the 64-byte header. The offset counts from the start of the header, so the slice is taken
    // from the whole message.
    std::uint16_t offset = LittleEndianConverter::ToUInt16(*second, 64 + 12);
    std::uint16_t length = LittleEndianConverter::ToUInt16(*second, 64 + 14);
    AuthenticateMessage auth(ByteUtils::Slice(*second, offset, length));
    // An NTLMv2 response is a 16-byte proof followed by the data it was computed over. Recomputing
    // the proof from that data and the expected password shows whether the client knew it.
    Bytes proof(auth.NtChallengeResponse.begin(), auth.NtChallengeResponse.begin() + 16);
    Bytes temp(auth.NtChallengeResponse.begin() + 16, auth.NtChallengeResponse.end());
    Bytes expected = NTLMCryptography::ComputeNTLMv2Proof(challenge.ServerChallenge, temp, password, auth.UserName,
                                                          auth.DomainName);
    SessionSetupResponse done;
    if (expected != proof) {
        ErrorResponse error(SMB2CommandName::SessionSetup);
        Reply(*second, error, NTStatus::STATUS_LOGON_FAILURE, credits);
        return false;
    }
    // Without a key exchange the session key is used as derived: the HMAC-MD5 of the proof under
    // the NTLMv2 hash.
    Session.SessionKey =
        CryptoPrimitives::HmacMd5(NTLMCryptography::NTOWFv2(password, auth.UserName, auth.DomainName), proof);
    Session.SigningKey = SMB2Cryptography::GenerateSigningKey(Session.SessionKey, dialect);
    if (IsSMB3(dialect)) {
        // The key names take the client's side: what the client encrypts with is what the peer
        // decrypts with, and the other way round.
        Session.ServerInKey = SMB2Cryptography::GenerateClientEncryptionKey(Session.SessionKey, dialect);
        Session.ServerOutKey = SMB2Cryptography::GenerateClientDecryptionKey(Session.SessionKey, dialect);
    }
    done.SessionFlags = sessionFlags;
    Bytes reply = BuildReply(*second, done, NTStatus::STATUS_SUCCESS, credits);
    // Bit 0x0002 means signing is required: mode 0x0003 has it, mode 0x0001 does not.
    if ((securityMode & 0x0002) && FinalSetupSignature != FinalSignature::None) {
        SMB2Cryptography::SignMessage(reply, Session.SigningKey, dialect);
        // The signature fills bytes 48 to 63 of the header, so changing byte 50 spoils it and
        // leaves the rest of the reply intact.
        if (FinalSetupSignature == FinalSignature::Forged) reply[50] ^= 0x01;
    }
    SendMessage(reply);
    return true;
}

ScriptedPeer::ScriptedPeer(std::function<void(PeerConnection&)> script) {
    _listener = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(_listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(_listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(_listener, 4) != 0)
        throw std::runtime_error("The scripted peer cannot listen on 127.0.0.1");
    // The address was bound with port 0, so the system picked a free port, which has to be read
    // back.
    socklen_t length = sizeof addr;
    getsockname(_listener, reinterpret_cast<sockaddr*>(&addr), &length);
    _port = ntohs(addr.sin_port);
    // Started in the constructor body, when the members the thread uses are all initialised. A
    // second client waits in the listen queue until the script for the first has returned.
    _thread = std::thread([this, script = std::move(script)] {
        while (!_stop) {
            pollfd p{_listener, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            int fd = accept(_listener, nullptr, nullptr);
            if (fd < 0) continue;
            ++_running;
            try {
                PeerConnection connection(fd, &_stop);
                script(connection);
            } catch (const std::exception& e) {
                std::lock_guard lock(_mutex);
                // A later failure replaces an earlier one.
                _failure = e.what();
            }
            // Closing follows the script's return, so a script drops its client simply by
            // returning.
            close(fd);
            --_running;
        }
    });
}

ScriptedPeer::~ScriptedPeer() {
    // The order matters: the flag ends the loop, the join waits for the thread, and only then may
    // the listener it polls be closed.
    _stop = true;
    _thread.join();
    close(_listener);
}

bool ScriptedPeer::WaitIdle(int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (_running > 0) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

std::string ScriptedPeer::Failure() const {
    std::lock_guard lock(_mutex);
    return _failure;
}

SMB2Header HeaderOf(const Bytes& message) { return SMB2Header::Read(message, 0); }

Bytes Expect(PeerConnection& c, SMB2CommandName command) {
    auto message = c.Receive();
    if (!message) throw std::runtime_error("the client sent nothing");
    if (HeaderOf(*message).Command != command)
        throw std::runtime_error("unexpected command " + std::to_string(static_cast<int>(HeaderOf(*message).Command)));
    return *message;
}

void AnswerTreeConnect(PeerConnection& c, std::uint32_t shareFlags) {
    Bytes request = Expect(c, SMB2CommandName::TreeConnect);
    TreeConnectResponse tree;
    tree.ShareFlags = shareFlags;
    tree.Header.TreeId = 7;
    Bytes reply = c.BuildReply(request, tree);
    // BuildReply has copied the request's tree id into the header, so the new one is written over
    // it in the finished bytes, at header offset 36. A signed reply would need this done before
    // signing.
    LittleEndianWriter::WriteUInt32(reply, 36, 7);
    c.SendMessage(reply);
}

void Drain(PeerConnection& c) {
    while (c.Receive()) {
    }
}

bool AnswerClosingRequest(PeerConnection& c, const Bytes& message, Guard guard) {
    auto answer = [&](SMB2Command&& response) {
        c.SendMessage(Secure(c, c.BuildReply(message, response), guard));
        return true;
    };
    switch (HeaderOf(message).Command) {
        case SMB2CommandName::Close: return answer(CloseResponse());
        case SMB2CommandName::TreeDisconnect: return answer(TreeDisconnectResponse());
        case SMB2CommandName::Logoff: return answer(LogoffResponse());
        default: return false;
    }
}

void AnswerClosing(PeerConnection& c) {
    while (auto message = c.Receive()) AnswerClosingRequest(c, *message, Guard::Plain);
}

Bytes Secure(PeerConnection& c, Bytes reply, Guard guard, Tamper tamper) {
    if (guard == Guard::Signed) SMB2Cryptography::SignMessage(reply, c.Session.SigningKey, c.Session.Dialect);
    if (guard == Guard::Encrypted)
        reply = SMB2Cryptography::TransformMessage(c.Session.ServerOutKey, reply, c.Session.SessionId);
    // Changed last, so that the signature or tag no longer matches the bytes.
    if (tamper == Tamper::DataByte) reply[reply.size() / 2] ^= 0x01;
    return reply;
}

}  // namespace rz::smb2::test
