/*
 * Models connection-oriented DCE/RPC packets as a small hierarchy: the base class holds the common
 * header and the derived classes hold the fields of one packet type apiece. To send, a caller
 * fills the public fields and calls GetBytes, with WriteBody supplying the part that differs by
 * type. To receive, GetPDU picks the class from the type byte, and the constructor that takes a
 * buffer and an offset parses the fields.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "fileshare/smb2/ByteUtils.h"

namespace rz::smb2 {

// These are the values of byte 2 on the wire, so they cannot be renumbered.
enum class PacketTypeName : std::uint8_t {
    Request = 0,
    Response = 2,
    Fault = 3,
    Bind = 11,
    BindAck = 12,
    BindNak = 13,
};

namespace PacketFlags {
// The flags are single bits that combine: a PDU sent whole is both the first and the last
// fragment, 0x01 | 0x02 = 0x03, which is the default of RPCPDU::Flags.
constexpr std::uint8_t FirstFragment = 0x01;
constexpr std::uint8_t LastFragment = 0x02;
constexpr std::uint8_t ObjectUUID = 0x80;
}  // namespace PacketFlags

struct SyntaxID {
    Guid InterfaceUUID;
    std::uint32_t InterfaceVersion = 0;  // major in the low 16 bits, minor in the high 16 bits
    friend bool operator==(const SyntaxID&, const SyntaxID&) = default;
};

namespace RemoteServiceHelper {
SyntaxID NDRTransferSyntax();
Guid BindTimeFeatureIdentifier();
}  // namespace RemoteServiceHelper

// A connection-oriented DCE/RPC PDU. Every field is little-endian.
class RPCPDU {
public:
    // The sum of the header fields below: 4 single bytes, 4 for the data representation, 2 + 2 for
    // the lengths and 4 for the call id make 16.
    static constexpr std::size_t CommonFieldsLength = 16;
    std::uint8_t VersionMajor = 5;
    std::uint8_t VersionMinor = 0;
    PacketTypeName PacketType = PacketTypeName::Request;
    std::uint8_t Flags = PacketFlags::FirstFragment | PacketFlags::LastFragment;
    std::uint32_t DataRepresentation = 0x00000010;  // ASCII, little-endian, IEEE
    // GetBytes is const, so the lengths it works out go into its output and not back into these
    // fields.
    std::uint16_t FragmentLength = 0;
    std::uint16_t AuthLength = 0;
    std::uint32_t CallID = 0;
    Bytes AuthVerifier;

    // Virtual because GetPDU returns derived objects through a pointer to this base, and they are
    // destroyed through it.
    virtual ~RPCPDU() = default;
    // Serialises with the fragment and auth lengths filled in.
    Bytes GetBytes() const;
    // The PDU of the type in byte 2. std::logic_error for an unknown type, std::out_of_range when the
    // fields run past the end.
    static std::unique_ptr<RPCPDU> GetPDU(ByteSpan buffer, std::size_t offset);

protected:
    explicit RPCPDU(PacketTypeName type) : PacketType(type) {}
    void ReadCommonFields(ByteSpan buffer, std::size_t offset);
    virtual void WriteBody(ByteBuilder& out) const = 0;
};

class BindPDU : public RPCPDU {
public:
    std::uint16_t MaxTransmitFragmentSize = 5680;
    std::uint16_t MaxReceiveFragmentSize = 5680;
    std::uint32_t AssociationGroupID = 0;
    struct ContextElement {
        std::uint16_t ContextID = 0;
        SyntaxID AbstractSyntax;
        // One context offers one interface with several encodings; the server picks among them.
        std::vector<SyntaxID> TransferSyntaxList;
    };
    std::vector<ContextElement> ContextList;
    BindPDU() : RPCPDU(PacketTypeName::Bind) {}
    BindPDU(ByteSpan buffer, std::size_t offset);

protected:
    void WriteBody(ByteBuilder& out) const override;
};

class BindAckPDU : public RPCPDU {
public:
    std::uint16_t MaxTransmitFragmentSize = 0;
    std::uint16_t MaxReceiveFragmentSize = 0;
    std::uint32_t AssociationGroupID = 0;
    std::string SecondaryAddress;
    struct ResultElement {
        std::uint16_t Result = 0;
        std::uint16_t Reason = 0;
        SyntaxID TransferSyntax;
    };
    // The elements carry no context id: they answer the contexts of the bind by position, so the
    // order must be kept.
    std::vector<ResultElement> ResultList;
    BindAckPDU() : RPCPDU(PacketTypeName::BindAck) {}
    BindAckPDU(ByteSpan buffer, std::size_t offset);

protected:
    void WriteBody(ByteBuilder& out) const override;
};

class BindNakPDU : public RPCPDU {
public:
    std::uint16_t RejectReason = 0;
    std::vector<std::pair<std::uint8_t, std::uint8_t>> VersionsSupported;
    BindNakPDU() : RPCPDU(PacketTypeName::BindNak) {}
    BindNakPDU(ByteSpan buffer, std::size_t offset);

protected:
    void WriteBody(ByteBuilder& out) const override;
};

class RequestPDU : public RPCPDU {
public:
    std::uint32_t AllocationHint = 0;
    std::uint16_t ContextID = 0;
    std::uint16_t OpNum = 0;
    // On the wire only when Flags has PacketFlags::ObjectUUID; without that bit the data follows
    // the operation number directly.
    Guid ObjectGuid;
    Bytes Data;
    RequestPDU() : RPCPDU(PacketTypeName::Request) {}
    RequestPDU(ByteSpan buffer, std::size_t offset);

protected:
    void WriteBody(ByteBuilder& out) const override;
};

class ResponsePDU : public RPCPDU {
public:
    std::uint32_t AllocationHint = 0;
    std::uint16_t ContextID = 0;
    std::uint8_t CancelCount = 0;
    Bytes Data;
    ResponsePDU() : RPCPDU(PacketTypeName::Response) {}
    ResponsePDU(ByteSpan buffer, std::size_t offset);

protected:
    void WriteBody(ByteBuilder& out) const override;
};

class FaultPDU : public RPCPDU {
public:
    std::uint32_t AllocationHint = 0;
    std::uint16_t ContextID = 0;
    std::uint8_t CancelCount = 0;
    std::uint32_t Status = 0;
    Bytes Data;
    FaultPDU() : RPCPDU(PacketTypeName::Fault) {}
    FaultPDU(ByteSpan buffer, std::size_t offset);

protected:
    void WriteBody(ByteBuilder& out) const override;
};

}  // namespace rz::smb2
