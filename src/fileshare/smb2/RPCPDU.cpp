#include "fileshare/smb2/RPCPDU.h"
#include "fileshare/smb2/TextEncoding.h"

#include <stdexcept>

namespace rz::smb2 {
namespace {

SyntaxID ReadSyntax(ByteSpan b, std::size_t o) {
    return SyntaxID{LittleEndianConverter::ToGuid(b, o), LittleEndianConverter::ToUInt32(b, o + 16)};
}

void WriteSyntax(ByteBuilder& out, const SyntaxID& s) {
    out.Append(s.InterfaceUUID.Data).U32(s.InterfaceVersion);
}

// The PDU's own bytes: fragment length must lie within the buffer.
std::size_t FragmentEnd(ByteSpan b, std::size_t o) {
    std::uint16_t length = LittleEndianConverter::ToUInt16(b, o + 8);
    if (length < RPCPDU::CommonFieldsLength || o + length > b.size())
        throw std::out_of_range("RPC PDU runs past the end of the data");
    return o + length;
}

}  // namespace

SyntaxID RemoteServiceHelper::NDRTransferSyntax() {
    return SyntaxID{Guid::Parse("8A885D04-1CEB-11C9-9FE8-08002B104860"), 2};
}
Guid RemoteServiceHelper::BindTimeFeatureIdentifier() { return Guid::Parse("6CB71C2C-9812-4540-0300-000000000000"); }

void RPCPDU::ReadCommonFields(ByteSpan b, std::size_t o) {
    FragmentEnd(b, o);
    VersionMajor = b[o];
    VersionMinor = b[o + 1];
    PacketType = static_cast<PacketTypeName>(b[o + 2]);
    Flags = b[o + 3];
    DataRepresentation = LittleEndianConverter::ToUInt32(b, o + 4);
    FragmentLength = LittleEndianConverter::ToUInt16(b, o + 8);
    AuthLength = LittleEndianConverter::ToUInt16(b, o + 10);
    CallID = LittleEndianConverter::ToUInt32(b, o + 12);
    if (AuthLength > FragmentLength - CommonFieldsLength) throw std::out_of_range("RPC auth verifier runs past the end");
    AuthVerifier = ByteUtils::Slice(b, o + FragmentLength - AuthLength, AuthLength);
}

Bytes RPCPDU::GetBytes() const {
    ByteBuilder out;
    out.U8(VersionMajor).U8(VersionMinor).U8(static_cast<std::uint8_t>(PacketType)).U8(Flags).U32(DataRepresentation);
    out.U16(0).U16(static_cast<std::uint16_t>(AuthVerifier.size())).U32(CallID);
    WriteBody(out);
    out.Append(AuthVerifier);
    Bytes b = out.Take();
    if (b.size() > 0xFFFF) throw std::length_error("RPC PDU is too long");
    LittleEndianWriter::WriteUInt16(b, 8, static_cast<std::uint16_t>(b.size()));
    return b;
}

std::unique_ptr<RPCPDU> RPCPDU::GetPDU(ByteSpan b, std::size_t o) {
    if (b.size() < o + CommonFieldsLength) throw std::out_of_range("RPC PDU runs past the end of the data");
    switch (static_cast<PacketTypeName>(b[o + 2])) {
        case PacketTypeName::Request: return std::make_unique<RequestPDU>(b, o);
        case PacketTypeName::Response: return std::make_unique<ResponsePDU>(b, o);
        case PacketTypeName::Fault: return std::make_unique<FaultPDU>(b, o);
        case PacketTypeName::Bind: return std::make_unique<BindPDU>(b, o);
        case PacketTypeName::BindAck: return std::make_unique<BindAckPDU>(b, o);
        case PacketTypeName::BindNak: return std::make_unique<BindNakPDU>(b, o);
    }
    throw std::logic_error("RPC PDU type " + std::to_string(b[o + 2]) + " is not implemented");
}

BindPDU::BindPDU(ByteSpan b, std::size_t o) : RPCPDU(PacketTypeName::Bind) {
    ReadCommonFields(b, o);
    MaxTransmitFragmentSize = LittleEndianConverter::ToUInt16(b, o + 16);
    MaxReceiveFragmentSize = LittleEndianConverter::ToUInt16(b, o + 18);
    AssociationGroupID = LittleEndianConverter::ToUInt32(b, o + 20);
    std::uint8_t count = ByteUtils::Slice(b, o + 24, 1)[0];
    std::size_t p = o + 28;
    for (int i = 0; i < count; ++i) {
        ContextElement e;
        e.ContextID = LittleEndianConverter::ToUInt16(b, p);
        std::uint8_t syntaxes = ByteUtils::Slice(b, p + 2, 1)[0];
        e.AbstractSyntax = ReadSyntax(b, p + 4);
        p += 24;
        for (int k = 0; k < syntaxes; ++k, p += 20) e.TransferSyntaxList.push_back(ReadSyntax(b, p));
        ContextList.push_back(std::move(e));
    }
}

void BindPDU::WriteBody(ByteBuilder& out) const {
    out.U16(MaxTransmitFragmentSize).U16(MaxReceiveFragmentSize).U32(AssociationGroupID);
    out.U8(static_cast<std::uint8_t>(ContextList.size())).U8(0).U16(0);
    for (const auto& e : ContextList) {
        out.U16(e.ContextID).U8(static_cast<std::uint8_t>(e.TransferSyntaxList.size())).U8(0);
        WriteSyntax(out, e.AbstractSyntax);
        for (const auto& s : e.TransferSyntaxList) WriteSyntax(out, s);
    }
}

BindAckPDU::BindAckPDU(ByteSpan b, std::size_t o) : RPCPDU(PacketTypeName::BindAck) {
    ReadCommonFields(b, o);
    MaxTransmitFragmentSize = LittleEndianConverter::ToUInt16(b, o + 16);
    MaxReceiveFragmentSize = LittleEndianConverter::ToUInt16(b, o + 18);
    AssociationGroupID = LittleEndianConverter::ToUInt32(b, o + 20);
    std::uint16_t addressLength = LittleEndianConverter::ToUInt16(b, o + 24);
    Bytes address = ByteUtils::Slice(b, o + 26, addressLength);
    if (!address.empty() && address.back() == 0) address.pop_back();
    SecondaryAddress = TextEncoding::FromLatin1(address);
    std::size_t p = 26 + addressLength;
    p = (p + 3) / 4 * 4;
    std::uint8_t count = ByteUtils::Slice(b, o + p, 1)[0];
    p += 4;
    for (int i = 0; i < count; ++i, p += 24) {
        ResultElement r;
        r.Result = LittleEndianConverter::ToUInt16(b, o + p);
        r.Reason = LittleEndianConverter::ToUInt16(b, o + p + 2);
        r.TransferSyntax = ReadSyntax(b, o + p + 4);
        ResultList.push_back(r);
    }
}

void BindAckPDU::WriteBody(ByteBuilder& out) const {
    out.U16(MaxTransmitFragmentSize).U16(MaxReceiveFragmentSize).U32(AssociationGroupID);
    Bytes address = TextEncoding::ToLatin1(SecondaryAddress);
    address.push_back(0);
    out.U16(static_cast<std::uint16_t>(address.size())).Append(address);
    while (out.Size() % 4) out.U8(0);
    out.U8(static_cast<std::uint8_t>(ResultList.size())).U8(0).U16(0);
    for (const auto& r : ResultList) {
        out.U16(r.Result).U16(r.Reason);
        WriteSyntax(out, r.TransferSyntax);
    }
}

BindNakPDU::BindNakPDU(ByteSpan b, std::size_t o) : RPCPDU(PacketTypeName::BindNak) {
    ReadCommonFields(b, o);
    RejectReason = LittleEndianConverter::ToUInt16(b, o + 16);
    std::uint8_t count = ByteUtils::Slice(b, o + 18, 1)[0];
    for (int i = 0; i < count; ++i) {
        Bytes pair = ByteUtils::Slice(b, o + 19 + 2 * i, 2);
        VersionsSupported.emplace_back(pair[0], pair[1]);
    }
}

void BindNakPDU::WriteBody(ByteBuilder& out) const {
    out.U16(RejectReason).U8(static_cast<std::uint8_t>(VersionsSupported.size()));
    for (auto [major, minor] : VersionsSupported) out.U8(major).U8(minor);
}

RequestPDU::RequestPDU(ByteSpan b, std::size_t o) : RPCPDU(PacketTypeName::Request) {
    ReadCommonFields(b, o);
    AllocationHint = LittleEndianConverter::ToUInt32(b, o + 16);
    ContextID = LittleEndianConverter::ToUInt16(b, o + 20);
    OpNum = LittleEndianConverter::ToUInt16(b, o + 22);
    std::size_t p = 24;
    if (Flags & PacketFlags::ObjectUUID) {
        ObjectGuid = LittleEndianConverter::ToGuid(b, o + p);
        p += 16;
    }
    if (FragmentLength < p + AuthLength) throw std::out_of_range("RPC request stub runs past the end");
    Data = ByteUtils::Slice(b, o + p, FragmentLength - p - AuthLength);
}

void RequestPDU::WriteBody(ByteBuilder& out) const {
    out.U32(AllocationHint).U16(ContextID).U16(OpNum);
    if (Flags & PacketFlags::ObjectUUID) out.Append(ObjectGuid.Data);
    out.Append(Data);
}

ResponsePDU::ResponsePDU(ByteSpan b, std::size_t o) : RPCPDU(PacketTypeName::Response) {
    ReadCommonFields(b, o);
    AllocationHint = LittleEndianConverter::ToUInt32(b, o + 16);
    ContextID = LittleEndianConverter::ToUInt16(b, o + 20);
    CancelCount = ByteUtils::Slice(b, o + 22, 1)[0];
    if (FragmentLength < 24 + AuthLength) throw std::out_of_range("RPC response stub runs past the end");
    Data = ByteUtils::Slice(b, o + 24, FragmentLength - 24 - AuthLength);
}

void ResponsePDU::WriteBody(ByteBuilder& out) const {
    out.U32(AllocationHint).U16(ContextID).U8(CancelCount).U8(0).Append(Data);
}

FaultPDU::FaultPDU(ByteSpan b, std::size_t o) : RPCPDU(PacketTypeName::Fault) {
    ReadCommonFields(b, o);
    AllocationHint = LittleEndianConverter::ToUInt32(b, o + 16);
    ContextID = LittleEndianConverter::ToUInt16(b, o + 20);
    CancelCount = ByteUtils::Slice(b, o + 22, 1)[0];
    Status = LittleEndianConverter::ToUInt32(b, o + 24);
    if (FragmentLength < 32 + AuthLength) throw std::out_of_range("RPC fault runs past the end");
    Data = ByteUtils::Slice(b, o + 32, FragmentLength - 32 - AuthLength);
}

void FaultPDU::WriteBody(ByteBuilder& out) const {
    out.U32(AllocationHint).U16(ContextID).U8(CancelCount).U8(0).U32(Status).U32(0).Append(Data);
}

}  // namespace rz::smb2
