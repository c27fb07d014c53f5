#pragma once

#include <array>
#include <cstdint>

#include "fileshare/smb2/ByteUtils.h"
#include "fileshare/smb2/NTStatus.h"

namespace rz::smb2 {

enum class SMB2CommandName : std::uint16_t {
    Negotiate = 0x00,
    SessionSetup = 0x01,
    Logoff = 0x02,
    TreeConnect = 0x03,
    TreeDisconnect = 0x04,
    Create = 0x05,
    Close = 0x06,
    Flush = 0x07,
    Read = 0x08,
    Write = 0x09,
    Lock = 0x0A,
    IOCtl = 0x0B,
    Cancel = 0x0C,
    Echo = 0x0D,
    QueryDirectory = 0x0E,
    ChangeNotify = 0x0F,
    QueryInfo = 0x10,
    SetInfo = 0x11,
    OplockBreak = 0x12,
};

enum class SMB2Dialect : std::uint16_t {
    None = 0,
    SMB202 = 0x0202,
    SMB210 = 0x0210,
    SMB300 = 0x0300,
    SMB302 = 0x0302,
    SMB311 = 0x0311,
    SMB2xx = 0x02FF,
};

inline bool IsSMB3(SMB2Dialect d) { return static_cast<std::uint16_t>(d) >= 0x0300 && d != SMB2Dialect::SMB2xx; }

namespace SMB2PacketHeaderFlags {
constexpr std::uint32_t ServerToRedir = 0x00000001;
constexpr std::uint32_t AsyncCommand = 0x00000002;
constexpr std::uint32_t RelatedOperations = 0x00000004;
constexpr std::uint32_t Signed = 0x00000008;
}  // namespace SMB2PacketHeaderFlags

// The 64-byte SMB2 header, synchronous or asynchronous form.
struct SMB2Header {
    static constexpr std::size_t Length = 64;
    static constexpr std::array<std::uint8_t, 4> ProtocolSignature{0xFE, 'S', 'M', 'B'};

    std::array<std::uint8_t, 4> ProtocolId = ProtocolSignature;
    std::uint16_t StructureSize = 64;
    std::uint16_t CreditCharge = 0;
    NTStatus Status = NTStatus::STATUS_SUCCESS;
    SMB2CommandName Command = SMB2CommandName::Negotiate;
    std::uint16_t Credits = 0;  // credit request or credit response
    std::uint32_t Flags = 0;
    std::uint32_t NextCommand = 0;
    std::uint64_t MessageId = 0;
    std::uint32_t Reserved = 0;  // synchronous form
    std::uint32_t TreeId = 0;    // synchronous form
    std::uint64_t AsyncId = 0;   // asynchronous form
    std::uint64_t SessionId = 0;
    std::array<std::uint8_t, 16> Signature{};

    SMB2Header() = default;
    explicit SMB2Header(SMB2CommandName command) : Command(command) {}
    static SMB2Header Read(ByteSpan buffer, std::size_t offset);
    void WriteBytes(std::span<std::uint8_t> buffer, std::size_t offset) const;

    bool IsAsync() const { return Flags & SMB2PacketHeaderFlags::AsyncCommand; }
    bool IsSigned() const { return Flags & SMB2PacketHeaderFlags::Signed; }
    bool IsResponse() const { return Flags & SMB2PacketHeaderFlags::ServerToRedir; }
    static bool IsValidSMB2Header(ByteSpan buffer);
};

// The 52-byte header of an encrypted (transform) message.
struct SMB2TransformHeader {
    static constexpr std::size_t Length = 52;
    static constexpr std::size_t AssociatedDataOffset = 20;
    static constexpr std::size_t AssociatedDataLength = 32;
    static constexpr std::array<std::uint8_t, 4> ProtocolSignature{0xFD, 'S', 'M', 'B'};

    std::array<std::uint8_t, 16> Signature{};
    std::array<std::uint8_t, 16> Nonce{};
    std::uint32_t OriginalMessageSize = 0;
    std::uint16_t Reserved = 0;
    std::uint16_t Flags = 1;  // encryption algorithm: AES-128-CCM
    std::uint64_t SessionId = 0;

    static SMB2TransformHeader Read(ByteSpan buffer, std::size_t offset);
    void WriteBytes(std::span<std::uint8_t> buffer, std::size_t offset) const;
    Bytes GetBytes() const;
    Bytes GetAssociatedData() const;
    static bool IsTransformHeader(ByteSpan buffer, std::size_t offset);
};

}  // namespace rz::smb2
