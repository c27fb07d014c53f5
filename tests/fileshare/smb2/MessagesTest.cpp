#include <gtest/gtest.h>

#include "fileshare/smb2/FileTimeHelper.h"
#include "fileshare/smb2/QueryDirectoryFileInformation.h"
#include "fileshare/smb2/SMB2Command.h"
#include "fileshare/smb2/TextEncoding.h"

using namespace rz::smb2;

namespace {

template <class T>
Bytes ResponseBytes(T response, NTStatus status = NTStatus::STATUS_SUCCESS) {
    response.Header.Flags = SMB2PacketHeaderFlags::ServerToRedir;
    response.Header.Status = status;
    return response.GetBytes();
}

}  // namespace

TEST(Smb2Messages, RequestLayouts) {
    CreateRequest root;
    Bytes b = root.GetBytes();
    ASSERT_EQ(b.size(), 64u + 57u);
    EXPECT_EQ(LittleEndianConverter::ToUInt16(b, 64 + 44), 120);  // name offset
    EXPECT_EQ(LittleEndianConverter::ToUInt16(b, 64 + 46), 0);    // name length
    EXPECT_EQ(LittleEndianConverter::ToUInt32(b, 64 + 4), 2u);    // impersonation

    TreeConnectRequest tree;
    tree.Path = "\\\\S\\M";
    b = tree.GetBytes();
    EXPECT_EQ(TextEncoding::FromUtf16LE(ByteSpan(b.data() + 72, b.size() - 72)), "\\\\S\\M");
    EXPECT_EQ(LittleEndianConverter::ToUInt16(b, 64 + 4), 72);

    NegotiateRequest negotiate;
    negotiate.Dialects = {SMB2Dialect::SMB202, SMB2Dialect::SMB210, SMB2Dialect::SMB300};
    b = negotiate.GetBytes();
    EXPECT_EQ(b.size(), 64u + 36u + 6u);
    EXPECT_EQ(LittleEndianConverter::ToUInt16(b, 64 + 36 + 4), 0x0300);
    // The signed flag clear: a zero signature whatever the field holds.
    negotiate.Header.Signature.fill(0xAB);
    b = negotiate.GetBytes();
    for (int i = 48; i < 64; ++i) EXPECT_EQ(b[i], 0);
}

TEST(Smb2Messages, ResponseClassFollowsCommandSizeAndStatus) {
    SessionSetupResponse more;
    more.SecurityBuffer = Bytes{1, 2, 3};
    auto parsed = SMB2Command::ReadResponse(ResponseBytes(more, NTStatus::STATUS_MORE_PROCESSING_REQUIRED), 0);
    ASSERT_TRUE(dynamic_cast<SessionSetupResponse*>(parsed.get()));
    EXPECT_EQ(dynamic_cast<SessionSetupResponse*>(parsed.get())->SecurityBuffer, (Bytes{1, 2, 3}));

    ErrorResponse logon(SMB2CommandName::SessionSetup);
    parsed = SMB2Command::ReadResponse(ResponseBytes(logon, NTStatus::STATUS_LOGON_FAILURE), 0);
    EXPECT_TRUE(dynamic_cast<ErrorResponse*>(parsed.get()));
    EXPECT_EQ(parsed->Header.Status, NTStatus::STATUS_LOGON_FAILURE);

    ErrorResponse noMore(SMB2CommandName::QueryDirectory);
    parsed = SMB2Command::ReadResponse(ResponseBytes(noMore, NTStatus::STATUS_NO_MORE_FILES), 0);
    EXPECT_TRUE(dynamic_cast<ErrorResponse*>(parsed.get()));

    TreeConnectResponse tree;
    Bytes treeBytes = ResponseBytes(tree);
    LittleEndianWriter::WriteUInt16(treeBytes, 64, 12);
    EXPECT_THROW(SMB2Command::ReadResponse(treeBytes, 0), std::runtime_error);

    Bytes oplock = ResponseBytes(LogoffResponse());
    LittleEndianWriter::WriteUInt16(oplock, 12, 0x12);
    try {
        SMB2Command::ReadResponse(oplock, 0);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Invalid SMB2 command 0x0012");
    }

    Bytes truncated = ResponseBytes(CreateResponse());
    truncated.resize(100);
    EXPECT_THROW(SMB2Command::ReadResponse(truncated, 0), std::out_of_range);
}

TEST(Smb2Messages, RepliesShorterThanTheirFixedPartAreAClearError) {
    struct Case {
        const char* Name;
        Bytes Full;
        std::size_t KeptBody;  // body bytes left after the structure size
    };
    const Case cases[] = {
        {"error", ResponseBytes(ErrorResponse(SMB2CommandName::Create), NTStatus::STATUS_OBJECT_NAME_NOT_FOUND), 2},
        {"error cut in its byte count", ResponseBytes(ErrorResponse(SMB2CommandName::Read), NTStatus::STATUS_ACCESS_DENIED), 6},
        {"tree connect", ResponseBytes(TreeConnectResponse()), 2},
        {"create", ResponseBytes(CreateResponse()), 2},
        {"create without its contexts", ResponseBytes(CreateResponse()), 80},
        {"close", ResponseBytes(CloseResponse()), 2},
        {"read", ResponseBytes(ReadResponse()), 2},
        {"negotiate", ResponseBytes(NegotiateResponse()), 40},
        {"session setup", ResponseBytes(SessionSetupResponse(), NTStatus::STATUS_MORE_PROCESSING_REQUIRED), 4},
        {"ioctl", ResponseBytes(IOCtlResponse()), 30},
        {"query directory", ResponseBytes(QueryDirectoryResponse()), 6},
        {"logoff", ResponseBytes(LogoffResponse()), 2},
    };
    for (const auto& c : cases) {
        Bytes shortReply(c.Full.begin(), c.Full.begin() + 64 + static_cast<std::ptrdiff_t>(c.KeptBody));
        try {
            SMB2Command::ReadResponse(shortReply, 0);
            ADD_FAILURE() << c.Name << ": accepted";
        } catch (const std::out_of_range& e) {
            EXPECT_NE(std::string(e.what()).find("shorter than its header and"), std::string::npos) << c.Name << ": " << e.what();
        }
        // The whole reply still reads.
        EXPECT_NO_THROW(SMB2Command::ReadResponse(c.Full, 0)) << c.Name;
    }
}

TEST(Smb2Messages, AsyncHeaderCarriesAsyncIdInsteadOfTreeId) {
    ErrorResponse pending(SMB2CommandName::Read);
    pending.Header.Flags = SMB2PacketHeaderFlags::ServerToRedir | SMB2PacketHeaderFlags::AsyncCommand;
    pending.Header.AsyncId = 0x0102030405060708ull;
    pending.Header.Status = NTStatus::STATUS_PENDING;
    auto header = SMB2Header::Read(pending.GetBytes(), 0);
    EXPECT_TRUE(header.IsAsync());
    EXPECT_EQ(header.AsyncId, 0x0102030405060708ull);
    EXPECT_EQ(header.TreeId, 0u);
}

TEST(Smb2Messages, ReadAndIoctlResponsesRoundTrip) {
    ReadResponse read;
    read.Data = Bytes(1000, 0x42);
    auto parsed = SMB2Command::ReadResponse(ResponseBytes(read), 0);
    ASSERT_TRUE(dynamic_cast<ReadResponse*>(parsed.get()));
    EXPECT_EQ(dynamic_cast<ReadResponse*>(parsed.get())->Data, read.Data);

    IOCtlResponse ioctl;
    ioctl.Output = Bytes{9, 8, 7};
    parsed = SMB2Command::ReadResponse(ResponseBytes(ioctl, NTStatus::STATUS_BUFFER_OVERFLOW), 0);
    ASSERT_TRUE(dynamic_cast<IOCtlResponse*>(parsed.get()));
    EXPECT_EQ(dynamic_cast<IOCtlResponse*>(parsed.get())->Output, ioctl.Output);
}

TEST(FileTime, SafeAndNullableReads) {
    auto at = [](std::int64_t v) {
        Bytes b(8);
        LittleEndianWriter::WriteUInt64(b, 0, static_cast<std::uint64_t>(v));
        return b;
    };
    EXPECT_EQ(FileTimeHelper::ReadFileTimeSafe(at(0), 0), FileTimeHelper::MinValue());
    EXPECT_EQ(FileTimeHelper::ReadFileTimeSafe(at(-1), 0), FileTimeHelper::MaxValue());
    EXPECT_EQ(FileTimeHelper::ReadFileTimeSafe(at(FileTimeHelper::MaxFileTime + 1), 0), FileTimeHelper::MaxValue());
    EXPECT_EQ(FileTimeHelper::ReadNullableFileTime(at(0), 0), std::nullopt);
    EXPECT_THROW(FileTimeHelper::ReadNullableFileTime(at(-5), 0), std::runtime_error);
    // 1970-01-01 is the Unix epoch.
    auto epoch = FileTimeHelper::ReadFileTimeSafe(at(FileTimeHelper::UnixEpochFileTime), 0);
    EXPECT_EQ(epoch.time_since_epoch().count(), 0);
}

TEST(DirectoryEntries, ChainFollowsNextEntryOffset) {
    QueryDirectoryFileInformation a, b;
    a.FileName = "first.mkv";
    a.EndOfFile = 123;
    b.FileName = "第二 file";
    b.FileAttributes = FileAttributes::Directory;
    b.CreationTime = FileTimeHelper::FromFileTime(0);
    Bytes first = a.GetBytes();
    while (first.size() % 8) first.push_back(0);
    LittleEndianWriter::WriteUInt32(first, 0, static_cast<std::uint32_t>(first.size()));
    Bytes all = ByteUtils::Concatenate(first, b.GetBytes());
    auto entries = QueryDirectoryFileInformation::ReadFileInformationList(all, FileInformationClass::FileDirectoryInformation);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].FileName, "first.mkv");
    EXPECT_EQ(entries[0].EndOfFile, 123u);
    EXPECT_EQ(entries[1].FileName, "第二 file");
    EXPECT_TRUE(entries[1].IsDirectory());
    EXPECT_EQ(entries[1].CreationTime, FileTimeHelper::MinValue());
    EXPECT_TRUE(QueryDirectoryFileInformation::ReadFileInformationList({}, FileInformationClass::FileDirectoryInformation).empty());
    try {
        QueryDirectoryFileInformation::Read(all, 0, static_cast<FileInformationClass>(4));
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "File information class 4 is not supported.");
    }
    Bytes cut(all.begin(), all.begin() + 70);
    EXPECT_THROW(QueryDirectoryFileInformation::Read(cut, 0, FileInformationClass::FileDirectoryInformation),
                 std::out_of_range);
}

TEST(NtStatus, TextNamesTheStatus) {
    EXPECT_EQ(ToString(NTStatus::STATUS_LOGON_FAILURE), "STATUS_LOGON_FAILURE (0xC000006D)");
    EXPECT_EQ(ToString(static_cast<NTStatus>(0xC0001234)), "0xC0001234");
}
