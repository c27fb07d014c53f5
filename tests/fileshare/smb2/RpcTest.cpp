/*
 * Checks the wire layout of the share listing calls and of the RPC packets that carry them,
 * without a server. Requests and bind packets are compared at fixed offsets, while responses are
 * written and parsed back. Damaged or unusual packets must end in a specific exception type, which
 * lets callers tell a short packet from an unsupported one.
 */
#include <gtest/gtest.h>

#include "fileshare/smb2/RPCPDU.h"
#include "fileshare/smb2/ServerService.h"
#include "fileshare/smb2/TextEncoding.h"

using namespace rz::smb2;

TEST(Srvsvc, NetrShareEnumRequestLayout) {
    NetrShareEnumRequest request;
    request.ServerName = "\\\\10.0.0.2";
    request.InfoStruct.Level = 1;
    request.InfoStruct.HasContainer = true;
    Bytes b = request.GetBytes();
    EXPECT_EQ(LittleEndianConverter::ToUInt32(b, 0), 0x00020000u);  // server name referent
    // The 10 characters of the server name and its terminator make 11; NDR counts characters here,
    // not bytes.
    EXPECT_EQ(LittleEndianConverter::ToUInt32(b, 4), 11u);          // max count
    EXPECT_EQ(LittleEndianConverter::ToUInt32(b, 8), 0u);           // offset
    EXPECT_EQ(LittleEndianConverter::ToUInt32(b, 12), 11u);         // actual count
    // 11 UTF-16 units take 22 bytes, starting after the referent and the three counts.
    EXPECT_EQ(TextEncoding::FromUtf16LE(ByteSpan(b.data() + 16, 22)), std::string("\\\\10.0.0.2") + '\0');
    // 38 bytes of string, padded to 40: level, discriminant, container pointer.
    EXPECT_EQ(LittleEndianConverter::ToUInt32(b, 40), 1u);
    // The level appears twice, once as a field and once as the discriminant of the union, and the
    // two must agree.
    EXPECT_EQ(LittleEndianConverter::ToUInt32(b, 44), 1u);
    // Referent ids count up from 0x00020000, so the container, as the second pointer, gets the
    // next one.
    EXPECT_EQ(LittleEndianConverter::ToUInt32(b, 48), 0x00020001u);
    EXPECT_EQ(LittleEndianConverter::ToUInt32(b, 52), 0u);  // entries read
    // Entries was never set, so its pointer is null and no array follows.
    EXPECT_EQ(LittleEndianConverter::ToUInt32(b, 56), 0u);  // null entry array
    // The preferred maximum length, set to its largest value, leaves the size of the reply to the
    // server.
    EXPECT_EQ(LittleEndianConverter::ToUInt32(b, 60), 0xFFFFFFFFu);
    EXPECT_EQ(LittleEndianConverter::ToUInt32(b, 64), 0u);
    // 40 bytes up to the level plus seven 4-byte fields make 68.
    EXPECT_EQ(b.size(), 68u);
}

TEST(Srvsvc, ResponseRoundTripKeepsOrderTypesAndRemarks) {
    NetrShareEnumResponse response;
    response.InfoStruct.Level = 1;
    response.InfoStruct.HasContainer = true;
    // Entries is optional, and it must hold a vector before add can push into it.
    response.InfoStruct.Entries.emplace();
    auto add = [&](std::string name, std::uint32_t type, std::string remark) {
        ShareInfo1Entry e;
        e.NetName = name;
        // The raw value combines the kind of share with a flag in the top bit: 0x80000000 reads
        // back as a special DiskDrive.
        e.SetTypeValue(type);
        e.Remark = remark;
        response.InfoStruct.Entries->push_back(e);
    };
    add("IPC$", 0x80000003, "IPC Service");
    add("C$", 0x80000000, "Default share");
    add("printer", 1, "");
    // A name outside ASCII shows that the counts are taken from the UTF-16 form and not from the
    // UTF-8 bytes.
    add("媒体", 0, "long remark");
    response.TotalEntries = 4;
    NetrShareEnumResponse parsed(response.GetBytes());
    ASSERT_TRUE(parsed.InfoStruct.Entries);
    ASSERT_EQ(parsed.InfoStruct.Entries->size(), 4u);
    EXPECT_EQ((*parsed.InfoStruct.Entries)[0].NetName, "IPC$");
    EXPECT_EQ((*parsed.InfoStruct.Entries)[0].Type, ShareType::IPC);
    EXPECT_TRUE((*parsed.InfoStruct.Entries)[1].IsSpecial);
    EXPECT_EQ((*parsed.InfoStruct.Entries)[1].Type, ShareType::DiskDrive);
    EXPECT_EQ((*parsed.InfoStruct.Entries)[3].NetName, "媒体");
    EXPECT_EQ((*parsed.InfoStruct.Entries)[3].Remark, "long remark");
    EXPECT_EQ(parsed.TotalEntries, 4u);
}

TEST(Srvsvc, LevelsAndTruncation) {
    NetrShareEnumResponse denied;
    denied.InfoStruct.Level = 1;
    // A failed call carries no container, yet it must still parse so that the caller can read the
    // result code.
    denied.Result = 5;
    NetrShareEnumResponse parsed(denied.GetBytes());
    EXPECT_FALSE(parsed.InfoStruct.HasContainer);
    EXPECT_EQ(parsed.Result, 5u);

    Bytes level2 = denied.GetBytes();
    // Offset 4 is the union discriminant; level 2 is valid in the protocol but not handled here,
    // whereas 7 below is no level at all.
    LittleEndianWriter::WriteUInt32(level2, 4, 2);
    EXPECT_THROW(NetrShareEnumResponse{level2}, UnsupportedLevelException);
    LittleEndianWriter::WriteUInt32(level2, 4, 7);
    EXPECT_THROW(NetrShareEnumResponse{level2}, InvalidLevelException);

    NetrShareEnumResponse full;
    full.InfoStruct.HasContainer = true;
    full.InfoStruct.Entries = std::vector<ShareInfo1Entry>(3, ShareInfo1Entry{std::string("share"), ShareType::DiskDrive, false, false, std::string("r")});
    Bytes cut = full.GetBytes();
    // Half of the packet still announces three entries, so the parser has to notice the end
    // instead of returning a partial list.
    cut.resize(cut.size() / 2);
    EXPECT_THROW(NetrShareEnumResponse{cut}, std::out_of_range);
}

TEST(RpcPdu, BindLayoutAndPduKinds) {
    BindPDU bind;
    BindPDU::ContextElement e;
    e.AbstractSyntax = ServerService::Interface();
    e.TransferSyntaxList.push_back(RemoteServiceHelper::NDRTransferSyntax());
    bind.ContextList.push_back(e);
    Bytes b = bind.GetBytes();
    // 16 bytes of common header, 12 of bind fields and 44 for one context element: 4 of its own
    // and two 20-byte syntax ids.
    ASSERT_EQ(b.size(), 72u);
    EXPECT_EQ(b[2], 11);
    // Both the first and the last fragment bit are set, as the packet is not split.
    EXPECT_EQ(b[3], 0x03);
    EXPECT_EQ(LittleEndianConverter::ToUInt16(b, 8), 72);
    // No size was set above, so this is the default of BindPDU.
    EXPECT_EQ(LittleEndianConverter::ToUInt16(b, 16), 5680);
    // The abstract syntax starts at 28 + 4. Its first three GUID fields are little-endian, and the
    // last four bytes are interface version 3.
    EXPECT_EQ(ByteUtils::ToHex(ByteSpan(b.data() + 32, 20)), "c84f324b7016d30112785a47bf6ee18803000000");

    BindAckPDU ack;
    ack.MaxTransmitFragmentSize = 4280;
    ack.SecondaryAddress = "\\PIPE\\srvsvc";
    ack.ResultList.push_back({0, 0, RemoteServiceHelper::NDRTransferSyntax()});
    // GetPDU picks the class from the type byte, so the cast checks that choice.
    auto parsed = RPCPDU::GetPDU(ack.GetBytes(), 0);
    ASSERT_TRUE(dynamic_cast<BindAckPDU*>(parsed.get()));
    EXPECT_EQ(dynamic_cast<BindAckPDU*>(parsed.get())->MaxTransmitFragmentSize, 4280);
    EXPECT_EQ(dynamic_cast<BindAckPDU*>(parsed.get())->SecondaryAddress, "\\PIPE\\srvsvc");

    FaultPDU fault;
    fault.Status = 0x1C010003;
    parsed = RPCPDU::GetPDU(fault.GetBytes(), 0);
    ASSERT_TRUE(dynamic_cast<FaultPDU*>(parsed.get()));
    EXPECT_EQ(dynamic_cast<FaultPDU*>(parsed.get())->Status, 0x1C010003u);

    Bytes unknown = fault.GetBytes();
    // Byte 2 is the packet type, and 9 is not one that GetPDU builds.
    unknown[2] = 9;
    EXPECT_THROW(RPCPDU::GetPDU(unknown, 0), std::logic_error);
    Bytes truncated = fault.GetBytes();
    // The cut leaves the 16-byte header whole but ends before Status, which lies at offset 24.
    truncated.resize(20);
    EXPECT_THROW(RPCPDU::GetPDU(truncated, 0), std::out_of_range);
}
