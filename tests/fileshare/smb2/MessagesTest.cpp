/*
 * Checks how SMB2 messages are laid out and parsed, mostly by serializing one, changing bytes at
 * known offsets and reading it back. The header takes 64 bytes, so body positions are written as
 * 64 + n. ResponseBytes gives a response the flag and status of a server reply, and
 * SMB2Command::ReadResponse then picks the class that the tests find by dynamic_cast. Directory
 * entries and create contexts are both chains linked by relative offsets, and small builders write
 * false offsets and lengths into them. The refusal tests check the exception type and often its
 * text, so rewording a message can break them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "fileshare/smb2/FileTimeHelper.h"
#include "fileshare/smb2/QueryDirectoryFileInformation.h"
#include "fileshare/smb2/SMB2Command.h"
#include "fileshare/smb2/TextEncoding.h"

using namespace rz::smb2;

namespace {

// Takes the response by value, so the caller's object keeps its own flags and status and can be
// compared with the parsed result.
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
    // The fixed part is 56 bytes. One more is sent even though the name is empty, and the name
    // offset still points there: 64 + 56 = 120.
    ASSERT_EQ(b.size(), 64u + 57u);
    EXPECT_EQ(LittleEndianConverter::ToUInt16(b, 64 + 44), 120);  // name offset
    EXPECT_EQ(LittleEndianConverter::ToUInt16(b, 64 + 46), 0);    // name length
    EXPECT_EQ(LittleEndianConverter::ToUInt32(b, 64 + 4), 2u);    // impersonation

    TreeConnectRequest tree;
    tree.Path = "\\\\S\\M";
    b = tree.GetBytes();
    // The path starts after the header and 8 fixed bytes, at 72, and runs to the end of the
    // message in UTF-16.
    EXPECT_EQ(TextEncoding::FromUtf16LE(ByteSpan(b.data() + 72, b.size() - 72)), "\\\\S\\M");
    EXPECT_EQ(LittleEndianConverter::ToUInt16(b, 64 + 4), 72);

    NegotiateRequest negotiate;
    negotiate.Dialects = {SMB2Dialect::SMB202, SMB2Dialect::SMB210, SMB2Dialect::SMB300};
    b = negotiate.GetBytes();
    // 36 fixed bytes and three dialects of 2 bytes each. The third is therefore at 36 + 4 within
    // the body.
    EXPECT_EQ(b.size(), 64u + 36u + 6u);
    EXPECT_EQ(LittleEndianConverter::ToUInt16(b, 64 + 36 + 4), 0x0300);
    // The signed flag clear: a zero signature whatever the field holds.
    negotiate.Header.Signature.fill(0xAB);
    b = negotiate.GetBytes();
    for (int i = 48; i < 64; ++i) EXPECT_EQ(b[i], 0);
}

TEST(Smb2Messages, ResponseClassFollowsCommandSizeAndStatus) {
    // This status is not a success, yet the reply carries a security buffer needed for the next
    // logon step, so it must not be read as an error.
    SessionSetupResponse more;
    more.SecurityBuffer = Bytes{1, 2, 3};
    auto parsed = SMB2Command::ReadResponse(ResponseBytes(more, NTStatus::STATUS_MORE_PROCESSING_REQUIRED), 0);
    ASSERT_TRUE(dynamic_cast<SessionSetupResponse*>(parsed.get()));
    EXPECT_EQ(dynamic_cast<SessionSetupResponse*>(parsed.get())->SecurityBuffer, (Bytes{1, 2, 3}));

    // Same command as above, but with an error body and a failing status, so the other class is
    // chosen.
    ErrorResponse logon(SMB2CommandName::SessionSetup);
    parsed = SMB2Command::ReadResponse(ResponseBytes(logon, NTStatus::STATUS_LOGON_FAILURE), 0);
    EXPECT_TRUE(dynamic_cast<ErrorResponse*>(parsed.get()));
    EXPECT_EQ(parsed->Header.Status, NTStatus::STATUS_LOGON_FAILURE);

    ErrorResponse noMore(SMB2CommandName::QueryDirectory);
    parsed = SMB2Command::ReadResponse(ResponseBytes(noMore, NTStatus::STATUS_NO_MORE_FILES), 0);
    EXPECT_TRUE(dynamic_cast<ErrorResponse*>(parsed.get()));

    TreeConnectResponse tree;
    Bytes treeBytes = ResponseBytes(tree);
    // Overwrites the structure size, the first field of the body. The status still says success,
    // so a size that does not fit the command has to be refused instead of being parsed by
    // guesswork.
    LittleEndianWriter::WriteUInt16(treeBytes, 64, 12);
    EXPECT_THROW(SMB2Command::ReadResponse(treeBytes, 0), std::runtime_error);

    Bytes oplock = ResponseBytes(LogoffResponse());
    // Offset 12 of the header is the command. The message pads it to four hex digits.
    LittleEndianWriter::WriteUInt16(oplock, 12, 0x12);
    try {
        SMB2Command::ReadResponse(oplock, 0);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Invalid SMB2 command 0x0012");
    }

    Bytes truncated = ResponseBytes(CreateResponse());
    // Keeps 36 of the 88 fixed body bytes, so the structure size is still right and the fields
    // after it run out.
    truncated.resize(100);
    EXPECT_THROW(SMB2Command::ReadResponse(truncated, 0), std::out_of_range);
}

TEST(Smb2Messages, RepliesShorterThanTheirFixedPartAreAClearError) {
    struct Case {
        const char* Name;
        Bytes Full;
        std::size_t KeptBody;  // body bytes left after the structure size
    };
    // The cuts fall at different depths. Create, for instance, is cut once after its structure
    // size and once at 80, just before the offset and length of its contexts, so a check covering
    // the earlier fields alone would not do.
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
        // The cut is made at 64 + KeptBody, so the count takes in the 2-byte structure size: 2
        // leaves that field and nothing else. The class can still be chosen, and the missing
        // remainder must then be noticed.
        Bytes shortReply(c.Full.begin(), c.Full.begin() + 64 + static_cast<std::ptrdiff_t>(c.KeptBody));
        try {
            SMB2Command::ReadResponse(shortReply, 0);
            ADD_FAILURE() << c.Name << ": accepted";
        } catch (const std::out_of_range& e) {
            // One wording is shared by all these replies, whichever class does the reading.
            EXPECT_NE(std::string(e.what()).find("shorter than its header and"), std::string::npos) << c.Name << ": " << e.what();
        }
        // The whole reply still reads.
        EXPECT_NO_THROW(SMB2Command::ReadResponse(c.Full, 0)) << c.Name;
    }
}

TEST(Smb2Messages, ReadDataStartingInsideTheHeaderIsRefused) {
    ReadResponse read;
    read.Data = Bytes(200, 0x42);
    const Bytes full = ResponseBytes(read);
    // The offset counts from the start of the header, and the fixed part ends at 64 + 16 = 80, so
    // 79 is the last value to refuse. The length is left alone: an earlier start also ends
    // earlier, inside the reply, so a check of the end alone would let these through.
    for (std::uint8_t offset : {0, 1, 64, 79}) {
        Bytes forged = full;
        forged[64 + 2] = offset;
        try {
            SMB2Command::ReadResponse(forged, 0);
            ADD_FAILURE() << "data offset " << int(offset) << " accepted";
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "READ response data starts inside its header") << int(offset);
        }
    }
    // Right after the fixed part, and past it, the data reads; so does no data at any offset.
    for (std::uint8_t offset : {80, 96}) {
        Bytes shifted = full;
        shifted[64 + 2] = offset;
        // The length shrinks as the offset grows, so that the data still ends with the reply. At
        // 96 it is 16 bytes less than at 80; unchanged, it would run past the end.
        LittleEndianWriter::WriteUInt32(shifted, 64 + 4, static_cast<std::uint32_t>(full.size() - offset));
        auto parsed = SMB2Command::ReadResponse(shifted, 0);
        auto* data = dynamic_cast<ReadResponse*>(parsed.get());
        ASSERT_TRUE(data);
        // The payload is a view into RawBytes, not a copy, so it is valid only as long as the
        // parsed response lives.
        EXPECT_EQ(data->Payload().data(), data->RawBytes.data() + offset);
        EXPECT_EQ(data->Payload().size(), full.size() - offset);
    }
    Bytes empty = ResponseBytes(ReadResponse());
    // With a length of zero the offset is not judged, and even 0 is accepted.
    empty[64 + 2] = 0;
    auto parsed = SMB2Command::ReadResponse(empty, 0);
    ASSERT_TRUE(dynamic_cast<ReadResponse*>(parsed.get()));
    EXPECT_TRUE(dynamic_cast<ReadResponse*>(parsed.get())->Payload().empty());
}

TEST(Smb2Messages, AsyncHeaderCarriesAsyncIdInsteadOfTreeId) {
    ErrorResponse pending(SMB2CommandName::Read);
    // The async id occupies the bytes that otherwise hold the tree id, so the flag decides how
    // they are read. With the flag set, TreeId stays 0 instead of picking up part of the id.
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
    auto* parsedRead = dynamic_cast<ReadResponse*>(parsed.get());
    EXPECT_TRUE(std::ranges::equal(parsedRead->Payload(), read.Data));

    IOCtlResponse ioctl;
    ioctl.Output = Bytes{9, 8, 7};
    // This status warns that the output was cut short. The bytes that did fit are still wanted, so
    // the reply is read as an IOCTL response and not as an error.
    parsed = SMB2Command::ReadResponse(ResponseBytes(ioctl, NTStatus::STATUS_BUFFER_OVERFLOW), 0);
    ASSERT_TRUE(dynamic_cast<IOCtlResponse*>(parsed.get()));
    EXPECT_EQ(dynamic_cast<IOCtlResponse*>(parsed.get())->Output, ioctl.Output);
}

TEST(FileTime, SafeAndNullableReads) {
    // Stores a signed value as 8 little-endian bytes; -1 becomes eight 0xFF bytes.
    auto at = [](std::int64_t v) {
        Bytes b(8);
        LittleEndianWriter::WriteUInt64(b, 0, static_cast<std::uint64_t>(v));
        return b;
    };
    // The safe read never rejects these values but clamps them: 0 gives the minimum, while a
    // negative value or one above MaxFileTime gives the maximum.
    EXPECT_EQ(FileTimeHelper::ReadFileTimeSafe(at(0), 0), FileTimeHelper::MinValue());
    EXPECT_EQ(FileTimeHelper::ReadFileTimeSafe(at(-1), 0), FileTimeHelper::MaxValue());
    EXPECT_EQ(FileTimeHelper::ReadFileTimeSafe(at(FileTimeHelper::MaxFileTime + 1), 0), FileTimeHelper::MaxValue());
    // The nullable read takes 0 to mean that no time is set, and throws on a negative value
    // instead of clamping it.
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
    // The name takes 9 * 2 = 18 bytes after the 64 fixed ones, 82 in all, and is padded to 88 so
    // that the next entry starts on a multiple of 8.
    Bytes first = a.GetBytes();
    while (first.size() % 8) first.push_back(0);
    // Written after the padding, because the offset leads from the start of this entry to the
    // start of the next. The second entry keeps 0, which ends the chain.
    LittleEndianWriter::WriteUInt32(first, 0, static_cast<std::uint32_t>(first.size()));
    Bytes all = ByteUtils::Concatenate(first, b.GetBytes());
    auto entries = QueryDirectoryFileInformation::ReadFileInformationList(all, FileInformationClass::FileDirectoryInformation);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].FileName, "first.mkv");
    EXPECT_EQ(entries[0].EndOfFile, 123u);
    EXPECT_EQ(entries[1].FileName, "第二 file");
    EXPECT_TRUE(entries[1].IsDirectory());
    EXPECT_EQ(entries[1].CreationTime, FileTimeHelper::MinValue());
    // An empty buffer is an empty listing, not an error.
    EXPECT_TRUE(QueryDirectoryFileInformation::ReadFileInformationList({}, FileInformationClass::FileDirectoryInformation).empty());
    try {
        QueryDirectoryFileInformation::Read(all, 0, static_cast<FileInformationClass>(4));
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "File information class 4 is not supported.");
    }
    // Keeps the fixed part and 6 of the 18 name bytes. A direct Read reports this as out_of_range,
    // whereas the list reader's refusals below are expected as runtime_error.
    Bytes cut(all.begin(), all.begin() + 70);
    EXPECT_THROW(QueryDirectoryFileInformation::Read(cut, 0, FileInformationClass::FileDirectoryInformation),
                 std::out_of_range);
}

// Directory entries of the FileDirectoryInformation layout: a 64-byte fixed part, then the name.
Bytes DirectoryEntry(std::uint32_t next, std::uint32_t nameLength, std::size_t size) {
    // The size must be at least 64, as that much is zeroed. The offset and name length are written
    // unchecked, so they may contradict the real size. Whatever follows the fixed part stays 'a'.
    Bytes entry(size, 'a');
    std::fill(entry.begin(), entry.begin() + 64, 0);
    LittleEndianWriter::WriteUInt32(entry, 0, next);
    LittleEndianWriter::WriteUInt32(entry, 60, nameLength);
    return entry;
}

TEST(DirectoryEntries, EntriesThatOverlapOrRunPastTheirBoundsAreRefused) {
    struct Case {
        const char* Name;
        Bytes Buffer;
    };
    auto chain = [](std::initializer_list<Bytes> parts) {
        Bytes all;
        for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    // Entries every 64 bytes whose names each claim all the bytes after them.
    Bytes everyName;
    const std::size_t count = 64;
    for (std::size_t i = 0; i < count; ++i) {
        // Entry 0 claims 63 * 64 = 4032 bytes, entry 1 claims 3968, and the last claims none. No
        // name leaves the buffer, so checking against its end is not enough. Accepting them would
        // turn 4096 bytes of input into 129024 bytes of names.
        auto entry = DirectoryEntry(i + 1 < count ? 64 : 0, static_cast<std::uint32_t>((count - i - 1) * 64), 64);
        everyName.insert(everyName.end(), entry.begin(), entry.end());
    }
    Bytes cutEntry = DirectoryEntry(0, 0, 64);
    // Cuts through the name length itself, which occupies bytes 60 to 63.
    cutEntry.resize(62);
    // An entry of 72 bytes has room for an 8-byte name, so 16 reaches into its neighbour and 40
    // leaves the buffer. An offset of 32 lands inside the 64 fixed bytes, and 200 lies beyond the
    // 144 bytes present.
    const Case cases[] = {
        {"names that hold the entries after them", everyName},
        {"a name running into the next entry", chain({DirectoryEntry(72, 16, 72), DirectoryEntry(0, 8, 72)})},
        {"the next entry starting inside the fixed part", chain({DirectoryEntry(32, 0, 64), DirectoryEntry(0, 0, 64)})},
        {"the next entry past the end", chain({DirectoryEntry(200, 0, 72), DirectoryEntry(0, 0, 72)})},
        {"the last name past the end", DirectoryEntry(0, 40, 72)},
        {"the last entry cut inside its fixed part", cutEntry},
    };
    for (const auto& c : cases) {
        try {
            auto entries = QueryDirectoryFileInformation::ReadFileInformationList(c.Buffer,
                                                                                  FileInformationClass::FileDirectoryInformation);
            ADD_FAILURE() << c.Name << ": accepted " << entries.size() << " entries";
        } catch (const std::runtime_error& e) {
            // The text must say where the bad entry is, so that a refused listing can be traced.
            EXPECT_NE(std::string(e.what()).find("The SMB2 directory entry at offset"), std::string::npos)
                << c.Name << ": " << e.what();
        }
    }
    // Names that fill their entries exactly, and padding after a name, still read.
    auto entries = QueryDirectoryFileInformation::ReadFileInformationList(
        chain({DirectoryEntry(80, 8, 80), DirectoryEntry(0, 6, 70)}), FileInformationClass::FileDirectoryInformation);
    ASSERT_EQ(entries.size(), 2u);
    // Each pair of 'a' bytes (0x61) reads as one UTF-16 unit, 0x6161, so 8 bytes give four
    // characters and 6 give three.
    EXPECT_EQ(entries[0].FileName, "\u6161\u6161\u6161\u6161");
    EXPECT_EQ(entries[1].FileName, "\u6161\u6161\u6161");
}

// A CREATE response with the given create contexts appended after its fixed part, as servers send it.
Bytes CreateReplyWithContexts(const Bytes& contexts, std::uint32_t offset = 64 + 88, std::optional<std::uint32_t> length = {}) {
    // Body fields 80 and 84 hold the list's offset, counted from the start of the header, and its
    // length. By default they describe the appended bytes truthfully, starting at 64 + 88 = 152.
    // Passing other values makes the reply lie about its list while the bytes stay the same.
    CreateResponse create;
    create.Header.Flags = SMB2PacketHeaderFlags::ServerToRedir;
    Bytes reply = create.GetBytes();
    reply.insert(reply.end(), contexts.begin(), contexts.end());
    LittleEndianWriter::WriteUInt32(reply, 64 + 80, contexts.empty() ? 0 : offset);
    LittleEndianWriter::WriteUInt32(reply, 64 + 84, length.value_or(static_cast<std::uint32_t>(contexts.size())));
    return reply;
}

// One create context: header, then name at 16 and data at dataOffset, padded to `size` bytes.
Bytes Context(std::uint32_t next, const std::string& name, std::uint16_t dataOffset, std::uint32_t dataLength,
              std::size_t size) {
    // The size must cover the 16 header bytes and the name, which is copied without a check.
    // Offsets count from the start of the context. Bytes not overwritten stay 0x5A, which is how
    // the data is recognised later.
    Bytes c(size, 0x5A);
    LittleEndianWriter::WriteUInt32(c, 0, next);
    LittleEndianWriter::WriteUInt16(c, 4, 16);
    LittleEndianWriter::WriteUInt16(c, 6, static_cast<std::uint16_t>(name.size()));
    LittleEndianWriter::WriteUInt16(c, 8, 0);
    LittleEndianWriter::WriteUInt16(c, 10, dataOffset);
    LittleEndianWriter::WriteUInt32(c, 12, dataLength);
    std::copy(name.begin(), name.end(), c.begin() + 16);
    return c;
}

TEST(CreateContexts, ContextsInsideTheReplyAreReadOthersAreAProtocolError) {
    // The name fills 16 to 20, padding reaches 24, and 8 data bytes end at 32, exactly where the
    // next context starts. Touching that boundary is allowed.
    Bytes good = Context(32, "MxAc", 24, 8, 32);
    Bytes last = Context(0, "QFid", 24, 32, 56);
    Bytes both = ByteUtils::Concatenate(good, last);
    auto parsed = SMB2Command::ReadResponse(CreateReplyWithContexts(both), 0);
    auto* create = dynamic_cast<CreateResponse*>(parsed.get());
    ASSERT_NE(create, nullptr);
    ASSERT_EQ(create->CreateContexts.size(), 2u);
    EXPECT_EQ(create->CreateContexts[0].Name, "MxAc");
    EXPECT_EQ(create->CreateContexts[0].Data, Bytes(8, 0x5A));
    EXPECT_EQ(create->CreateContexts[1].Name, "QFid");
    EXPECT_EQ(create->CreateContexts[1].Data.size(), 32u);

    // 1,024 contexts 16 bytes apart whose data each claims the rest of the reply.
    Bytes chained;
    for (int i = 0; i < 1024; ++i) {
        // The data begins at 16, which is also where the next context begins. The first claims
        // 1023 * 16 = 16368 bytes and each later one 16 fewer, all within the reply. Copying every
        // claim would take 8380416 bytes for a list of 16384.
        auto c = Context(i < 1023 ? 16 : 0, "", 16, static_cast<std::uint32_t>((1023 - i) * 16), 16);
        chained.insert(chained.end(), c.begin(), c.end());
    }
    Bytes cutName = Context(0, "MxAc", 24, 0, 24);
    // Leaves 2 of the 4 name bytes.
    cutName.resize(18);
    struct Case {
        const char* Name;
        Bytes Reply;
    };
    // Each row breaks one bound. In the second, data at 24 with 16 bytes ends at 40, past the next
    // context at 32. In the third, an offset of 8 falls within the 16-byte header. The two
    // contexts together take 88 bytes, so an offset of 400 or a length of 4096 leaves the list.
    const Case cases[] = {
        {"data running over the contexts after it", CreateReplyWithContexts(chained)},
        {"data running into the next context", CreateReplyWithContexts(ByteUtils::Concatenate(Context(32, "MxAc", 24, 16, 32), last))},
        {"the next context inside this one's header", CreateReplyWithContexts(ByteUtils::Concatenate(Context(8, "", 0, 0, 16), last))},
        {"the next context past the list", CreateReplyWithContexts(ByteUtils::Concatenate(Context(400, "", 0, 0, 32), last))},
        {"a name past the end", CreateReplyWithContexts(cutName)},
        {"the list longer than the reply", CreateReplyWithContexts(both, 64 + 88, 4096)},
        {"the list starting past the reply", CreateReplyWithContexts(both, 0x10000)},
        {"the list over the fixed part", CreateReplyWithContexts(both, 64)},
        {"a list too short for a context", CreateReplyWithContexts(Bytes(8, 0))},
    };
    for (const auto& c : cases) {
        try {
            parsed = SMB2Command::ReadResponse(c.Reply, 0);
            create = dynamic_cast<CreateResponse*>(parsed.get());
            ADD_FAILURE() << c.Name << ": accepted " << (create ? create->CreateContexts.size() : 0) << " contexts";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("The CREATE response's create contexts"), std::string::npos)
                << c.Name << ": " << e.what();
        }
    }
}

TEST(NtStatus, TextNamesTheStatus) {
    EXPECT_EQ(ToString(NTStatus::STATUS_LOGON_FAILURE), "STATUS_LOGON_FAILURE (0xC000006D)");
    // A status without a known name still gives its hex value, so it can be looked up from a log.
    EXPECT_EQ(ToString(static_cast<NTStatus>(0xC0001234)), "0xC0001234");
}
