#include "fileshare/smb2/SessionPacket.h"

#include "fileshare/smb2/NetBiosUtils.h"

#include <cstdio>
#include <cstring>

namespace rz::smb2 {

Bytes SessionPacket::GetBytes() const {
    if (Trailer.size() > MaxTrailerLength) throw std::overflow_error("Session packet trailer is too long");
    Bytes b(HeaderLength + Trailer.size());
    b[0] = static_cast<std::uint8_t>(Type);
    b[1] = static_cast<std::uint8_t>(Trailer.size() >> 16);
    b[2] = static_cast<std::uint8_t>(Trailer.size() >> 8);
    b[3] = static_cast<std::uint8_t>(Trailer.size());
    if (!Trailer.empty()) std::memcpy(b.data() + HeaderLength, Trailer.data(), Trailer.size());
    return b;
}

std::size_t SessionPacket::GetSessionPacketLength(ByteSpan b, std::size_t o) {
    if (b.size() < o + HeaderLength) throw std::out_of_range("Session packet header runs past the end");
    return HeaderLength + ((static_cast<std::size_t>(b[o + 1]) << 16) | (b[o + 2] << 8) | b[o + 3]);
}

SessionPacketType SessionPacket::CheckedType(std::uint8_t type) {
    switch (static_cast<SessionPacketType>(type)) {
        case SessionPacketType::SessionMessage:
        case SessionPacketType::SessionRequest:
        case SessionPacketType::PositiveSessionResponse:
        case SessionPacketType::NegativeSessionResponse:
        case SessionPacketType::RetargetSessionResponse:
        case SessionPacketType::SessionKeepAlive:
            return static_cast<SessionPacketType>(type);
    }
    char text[64];
    std::snprintf(text, sizeof text, "Invalid NetBIOS session packet type: 0x%02X", type);
    throw InvalidSessionPacket(text);
}

SessionPacket SessionPacket::GetSessionPacket(ByteSpan b, std::size_t o) {
    try {
        std::size_t length = GetSessionPacketLength(b, o);
        SessionPacket p;
        p.Type = CheckedType(b[o]);
        p.Trailer = ByteUtils::Slice(b, o + HeaderLength, length - HeaderLength);
        return p;
    } catch (const InvalidSessionPacket& e) {
        throw InvalidSessionPacket(std::string("Invalid NetBIOS session packet: ") + e.what());
    } catch (const std::out_of_range& e) {
        throw InvalidSessionPacket(std::string("Invalid NetBIOS session packet: ") + e.what());
    }
}

SessionPacket SessionPacket::SessionRequest(const std::string& calledName, const std::string& callingName) {
    SessionPacket p;
    p.Type = SessionPacketType::SessionRequest;
    p.Trailer = NetBiosUtils::EncodeName(calledName, "");
    Bytes calling = NetBiosUtils::EncodeName(callingName, "");
    p.Trailer.insert(p.Trailer.end(), calling.begin(), calling.end());
    return p;
}

std::uint8_t SessionPacket::ErrorCode() const {
    if (Trailer.empty()) throw std::out_of_range("Negative session response without an error code");
    return Trailer[0];
}
std::uint32_t SessionPacket::RetargetAddress() const { return BigEndianConverter::ToUInt32(Trailer, 0); }
std::uint16_t SessionPacket::RetargetPort() const { return BigEndianConverter::ToUInt16(Trailer, 4); }

}  // namespace rz::smb2
