#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "fileshare/smb2/ByteUtils.h"

namespace rz::smb2 {

enum class SessionPacketType : std::uint8_t {
    SessionMessage = 0x00,
    SessionRequest = 0x81,
    PositiveSessionResponse = 0x82,
    NegativeSessionResponse = 0x83,
    RetargetSessionResponse = 0x84,
    SessionKeepAlive = 0x85,
};

// Thrown for incoming bytes that are not a session packet.
class InvalidSessionPacket : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A session packet of RFC 1002 (also the direct-TCP framing): type, 24-bit big-endian length, trailer.
struct SessionPacket {
    static constexpr std::size_t HeaderLength = 4;
    static constexpr std::size_t MaxTrailerLength = 0xFFFFFF;

    SessionPacketType Type = SessionPacketType::SessionMessage;
    Bytes Trailer;

    // std::overflow_error for a trailer longer than 16,777,215 bytes.
    Bytes GetBytes() const;
    // Reads the packet at offset; InvalidSessionPacket for an unknown type or a trailer past the end.
    static SessionPacket GetSessionPacket(ByteSpan buffer, std::size_t offset);
    static std::size_t GetSessionPacketLength(ByteSpan buffer, std::size_t offset);
    // The packet type of a header's first byte; InvalidSessionPacket for an unknown one.
    static SessionPacketType CheckedType(std::uint8_t type);

    static SessionPacket Message(Bytes smb2Message) { return {SessionPacketType::SessionMessage, std::move(smb2Message)}; }
    // Session request: called and calling names, each NetBIOS-encoded.
    static SessionPacket SessionRequest(const std::string& calledName, const std::string& callingName);
    // Negative session response: its error code.
    std::uint8_t ErrorCode() const;
    // Retarget response: IPv4 address (host order) and port.
    std::uint32_t RetargetAddress() const;
    std::uint16_t RetargetPort() const;
};

}  // namespace rz::smb2
