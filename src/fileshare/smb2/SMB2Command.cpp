/*
 * Turns SMB2 requests into wire bytes and received bytes into typed response objects. Outgoing,
 * GetBytes sizes one buffer from CommandLength, writes the header and lets the command's
 * WriteCommandBytes fill in its body. Incoming, ReadResponse hands the message to Parse, which
 * picks a class by command, structure size and sometimes status; the constructors here then check
 * their fixed part before they read fields. Offsets stored in a message count from the start of
 * its header, not of its body. Malformed input ends in an exception rather than a half-filled
 * object.
 */
#include "fileshare/smb2/SMB2Command.h"
#include "fileshare/smb2/TextEncoding.h"

#include <cstdio>
#include <stdexcept>

namespace rz::smb2 {
namespace {

// An SMB2 header is 64 bytes, the number the worked examples below use for H.
constexpr std::size_t H = SMB2Header::Length;

// Returns the exception instead of throwing it, so that the throw stands at the place that found
// the bad data. Contradictory or unknown values use this type; several checks on plain message
// bounds throw std::out_of_range instead.
std::runtime_error InvalidData(const std::string& text) { return std::runtime_error(text); }

}  // namespace

// The persistent half comes first, in the same order as WriteBytes puts it. Both must agree, since
// a handle the server issued has to go back to it unchanged in later requests.
FileID FileID::Read(ByteSpan b, std::size_t o) {
    return FileID{LittleEndianConverter::ToUInt64(b, o), LittleEndianConverter::ToUInt64(b, o + 8)};
}
void FileID::WriteBytes(std::span<std::uint8_t> b, std::size_t o) const {
    LittleEndianWriter::WriteUInt64(b, o, Persistent);
    LittleEndianWriter::WriteUInt64(b, o + 8, Volatile);
}

// Guards the unchecked b[...] accesses of the constructors that call it: once it returns, the
// header and fixedLength body bytes after o exist. A READ response asks for 16, so it needs 64 +
// 16 = 80 bytes and one of 70 throws. It says nothing about variable data after the fixed part,
// which needs its own check.
void SMB2Command::CheckFixedPart(ByteSpan b, std::size_t o, std::size_t fixedLength, const char* name) {
    // The offset is tested first because both sides are unsigned: with o past the end, b.size() -
    // o would wrap to a huge number and pass.
    if (o > b.size() || b.size() - o < H + fixedLength) {
        char text[128];
        std::snprintf(text, sizeof text, "The SMB2 %s is %zu bytes long, shorter than its header and %zu-byte fixed part",
                      name, o > b.size() ? std::size_t{0} : b.size() - o, fixedLength);
        throw std::out_of_range(text);
    }
}

// CommandLength and WriteCommandBytes must agree for a command: the buffer is allocated once, from
// the former, and the latter writes into it without growing it. The header goes out as it stands
// at the time of the call, so its fields have to be set before.
Bytes SMB2Command::GetBytes() const {
    Bytes b(H + CommandLength());
    Header.WriteBytes(b, 0);
    // The body is written right behind a header at offset 0. The writers rely on this, because the
    // offsets they store are computed from H and not from their parameter o.
    WriteCommandBytes(b, H);
    return b;
}

// ---- requests ----

void NegotiateRequest::WriteCommandBytes(std::span<std::uint8_t> b, std::size_t o) const {
    // The structure size covers the 36 fixed bytes and leaves out the dialect list. It stays 36
    // however many dialects follow.
    LittleEndianWriter::WriteUInt16(b, o, 36);
    LittleEndianWriter::WriteUInt16(b, o + 2, static_cast<std::uint16_t>(Dialects.size()));
    LittleEndianWriter::WriteUInt16(b, o + 4, SecurityMode);
    LittleEndianWriter::WriteUInt16(b, o + 6, 0);
    LittleEndianWriter::WriteUInt32(b, o + 8, Capabilities);
    LittleEndianWriter::WriteGuid(b, o + 12, ClientGuid);
    LittleEndianWriter::WriteUInt64(b, o + 28, static_cast<std::uint64_t>(ClientStartTime));
    // Dialects are packed two bytes apiece from body offset 36; three of them fill offsets 36 to
    // 41 and make the body 42 bytes long.
    for (std::size_t i = 0; i < Dialects.size(); ++i)
        LittleEndianWriter::WriteUInt16(b, o + 36 + 2 * i, static_cast<std::uint16_t>(Dialects[i]));
}

void SessionSetupRequest::WriteCommandBytes(std::span<std::uint8_t> b, std::size_t o) const {
    // SMB2 counts a variable part as one byte in the structure size, whatever its real length: 24
    // fixed bytes plus 1 gives 25. The other odd sizes written in this file come about the same
    // way and must not be computed from the buffer.
    LittleEndianWriter::WriteUInt16(b, o, 25);
    LittleEndianWriter::WriteUInt8(b, o + 2, Flags);
    LittleEndianWriter::WriteUInt8(b, o + 3, SecurityMode);
    LittleEndianWriter::WriteUInt32(b, o + 4, Capabilities);
    LittleEndianWriter::WriteUInt32(b, o + 8, Channel);
    // The offset counts from the header, so the token at body offset 24 is announced as 64 + 24 =
    // 88. Without a token the offset is 0.
    LittleEndianWriter::WriteUInt16(b, o + 12, SecurityBuffer.empty() ? 0 : static_cast<std::uint16_t>(H + 24));
    LittleEndianWriter::WriteUInt16(b, o + 14, static_cast<std::uint16_t>(SecurityBuffer.size()));
    LittleEndianWriter::WriteUInt64(b, o + 16, PreviousSessionId);
    ByteWriter::WriteBytes(b, o + 24, SecurityBuffer);
}

// The length is that of the encoded path, not of the string's characters, and must come from the
// same conversion that WriteCommandBytes uses. A path of 14 encoded bytes gives a body of 22.
std::size_t TreeConnectRequest::CommandLength() const { return 8 + TextEncoding::ToUtf16LE(Path).size(); }

void TreeConnectRequest::WriteCommandBytes(std::span<std::uint8_t> b, std::size_t o) const {
    Bytes path = TextEncoding::ToUtf16LE(Path);
    LittleEndianWriter::WriteUInt16(b, o, 9);
    LittleEndianWriter::WriteUInt16(b, o + 2, 0);
    LittleEndianWriter::WriteUInt16(b, o + 4, path.empty() ? 0 : static_cast<std::uint16_t>(H + 8));
    // The length field counts bytes of UTF-16, not characters.
    LittleEndianWriter::WriteUInt16(b, o + 6, static_cast<std::uint16_t>(path.size()));
    ByteWriter::WriteBytes(b, o + 8, path);
}

// The protocol wants at least one byte in the variable part, even when the name is empty, as it is
// when the root of a share is opened. An empty name would give 56, which is raised to 57; a name
// of 10 encoded bytes gives 66 and is not affected.
std::size_t CreateRequest::CommandLength() const {
    return std::max<std::size_t>(56 + TextEncoding::ToUtf16LE(Name).size(), 57);
}

void CreateRequest::WriteCommandBytes(std::span<std::uint8_t> b, std::size_t o) const {
    Bytes name = TextEncoding::ToUtf16LE(Name);
    LittleEndianWriter::WriteUInt16(b, o, 57);
    LittleEndianWriter::WriteUInt8(b, o + 2, SecurityFlags);
    LittleEndianWriter::WriteUInt8(b, o + 3, RequestedOplockLevel);
    LittleEndianWriter::WriteUInt32(b, o + 4, ImpersonationLevel);
    LittleEndianWriter::WriteUInt64(b, o + 8, SmbCreateFlags);
    LittleEndianWriter::WriteUInt64(b, o + 16, 0);
    LittleEndianWriter::WriteUInt32(b, o + 24, DesiredAccess);
    LittleEndianWriter::WriteUInt32(b, o + 28, FileAttributes);
    LittleEndianWriter::WriteUInt32(b, o + 32, ShareAccess);
    LittleEndianWriter::WriteUInt32(b, o + 36, CreateDisposition);
    LittleEndianWriter::WriteUInt32(b, o + 40, CreateOptions);
    // The name offset, 64 + 56 = 120, is written for an empty name too; the length of 0 beside it
    // is what marks the name as empty.
    LittleEndianWriter::WriteUInt16(b, o + 44, static_cast<std::uint16_t>(H + 56));
    LittleEndianWriter::WriteUInt16(b, o + 46, static_cast<std::uint16_t>(name.size()));
    // Offset and length of the create contexts: both 0, as this request sends none.
    LittleEndianWriter::WriteUInt32(b, o + 48, 0);
    LittleEndianWriter::WriteUInt32(b, o + 52, 0);
    ByteWriter::WriteBytes(b, o + 56, name);
}

// The flags decide what the answer is worth: a server fills in the times, sizes and attributes of
// a CLOSE response only when the request asked for them.
void CloseRequest::WriteCommandBytes(std::span<std::uint8_t> b, std::size_t o) const {
    LittleEndianWriter::WriteUInt16(b, o, 24);
    LittleEndianWriter::WriteUInt16(b, o + 2, Flags);
    LittleEndianWriter::WriteUInt32(b, o + 4, 0);
    FileId.WriteBytes(b, o + 8);
}

void ReadRequest::WriteCommandBytes(std::span<std::uint8_t> b, std::size_t o) const {
    LittleEndianWriter::WriteUInt16(b, o, 49);
    LittleEndianWriter::WriteUInt8(b, o + 2, Padding);
    LittleEndianWriter::WriteUInt8(b, o + 3, Flags);
    LittleEndianWriter::WriteUInt32(b, o + 4, ReadLength);
    LittleEndianWriter::WriteUInt64(b, o + 8, Offset);
    FileId.WriteBytes(b, o + 16);
    // A server fails the read when it can deliver fewer bytes than this, so a non-zero value turns
    // a short read near the end of the file into an error.
    LittleEndianWriter::WriteUInt32(b, o + 32, MinimumCount);
    LittleEndianWriter::WriteUInt32(b, o + 36, Channel);
    LittleEndianWriter::WriteUInt32(b, o + 40, RemainingBytes);
    // Offset and length of the channel information, which this request does not carry.
    LittleEndianWriter::WriteUInt16(b, o + 44, 0);
    LittleEndianWriter::WriteUInt16(b, o + 46, 0);
    // The structure size of 49 includes one byte of variable part that has to be sent although it
    // holds nothing. Dropping it would leave the request a byte shorter than the protocol demands.
    LittleEndianWriter::WriteUInt8(b, o + 48, 0);
}

void IOCtlRequest::WriteCommandBytes(std::span<std::uint8_t> b, std::size_t o) const {
    LittleEndianWriter::WriteUInt16(b, o, 57);
    LittleEndianWriter::WriteUInt16(b, o + 2, 0);
    LittleEndianWriter::WriteUInt32(b, o + 4, CtlCode);
    FileId.WriteBytes(b, o + 8);
    // Input starts at 64 + 56 = 120 from the header. Unlike the 16-bit fields of the other
    // requests here, IOCTL offsets and counts are 32 bits wide.
    LittleEndianWriter::WriteUInt32(b, o + 24, Input.empty() ? 0 : static_cast<std::uint32_t>(H + 56));
    LittleEndianWriter::WriteUInt32(b, o + 28, static_cast<std::uint32_t>(Input.size()));
    LittleEndianWriter::WriteUInt32(b, o + 32, MaxInputResponse);
    // Offset and count of output data. A request has none to send; how much the server may return
    // is set by MaxOutputResponse below.
    LittleEndianWriter::WriteUInt32(b, o + 36, 0);
    LittleEndianWriter::WriteUInt32(b, o + 40, 0);
    LittleEndianWriter::WriteUInt32(b, o + 44, MaxOutputResponse);
    LittleEndianWriter::WriteUInt32(b, o + 48, Flags);
    LittleEndianWriter::WriteUInt32(b, o + 52, 0);
    ByteWriter::WriteBytes(b, o + 56, Input);
}

// FileName is the search pattern, measured in encoded bytes like the path of a tree connect. An
// empty one leaves just the 32 fixed bytes.
std::size_t QueryDirectoryRequest::CommandLength() const { return 32 + TextEncoding::ToUtf16LE(FileName).size(); }

void QueryDirectoryRequest::WriteCommandBytes(std::span<std::uint8_t> b, std::size_t o) const {
    Bytes name = TextEncoding::ToUtf16LE(FileName);
    LittleEndianWriter::WriteUInt16(b, o, 33);
    LittleEndianWriter::WriteUInt8(b, o + 2, FileInformationClass);
    LittleEndianWriter::WriteUInt8(b, o + 3, Flags);
    LittleEndianWriter::WriteUInt32(b, o + 4, FileIndex);
    FileId.WriteBytes(b, o + 8);
    LittleEndianWriter::WriteUInt16(b, o + 24, name.empty() ? 0 : static_cast<std::uint16_t>(H + 32));
    LittleEndianWriter::WriteUInt16(b, o + 26, static_cast<std::uint16_t>(name.size()));
    LittleEndianWriter::WriteUInt32(b, o + 28, OutputBufferLength);
    ByteWriter::WriteBytes(b, o + 32, name);
}

// ---- responses ----

ErrorResponse::ErrorResponse(ByteSpan b, std::size_t o) : SMB2Command(SMB2CommandName::Negotiate) {
    // Eight bytes are enough although an error body states a size of 9, so an error without any
    // data byte is accepted. The command given to the base class is just a starting value: the
    // header read next carries the command that really failed.
    CheckFixedPart(b, o, 8, "error response");
    Header = SMB2Header::Read(b, o);
    ErrorContextCount = b[o + H + 2];
    std::uint32_t count = LittleEndianConverter::ToUInt32(b, o + H + 4);
    // Error data has no offset field; it always begins right behind the eight fixed bytes.
    if (count > 0) ErrorData = ByteUtils::Slice(b, o + H + 8, count);
}

void ErrorResponse::WriteCommandBytes(std::span<std::uint8_t> b, std::size_t o) const {
    LittleEndianWriter::WriteUInt16(b, o, 9);
    LittleEndianWriter::WriteUInt8(b, o + 2, ErrorContextCount);
    LittleEndianWriter::WriteUInt8(b, o + 3, 0);
    LittleEndianWriter::WriteUInt32(b, o + 4, static_cast<std::uint32_t>(ErrorData.size()));
    ByteWriter::WriteBytes(b, o + 8, ErrorData);
}

NegotiateResponse::NegotiateResponse(ByteSpan b, std::size_t o) : SMB2Command(SMB2CommandName::Negotiate) {
    CheckFixedPart(b, o, 64, "NEGOTIATE response");
    Header = SMB2Header::Read(b, o);
    // p is the start of the body and serves for the fixed fields. Offsets found inside the message
    // are still added to o, the start of the header.
    std::size_t p = o + H;
    SecurityMode = LittleEndianConverter::ToUInt16(b, p + 2);
    DialectRevision = static_cast<SMB2Dialect>(LittleEndianConverter::ToUInt16(b, p + 4));
    ServerGuid = LittleEndianConverter::ToGuid(b, p + 8);
    Capabilities = LittleEndianConverter::ToUInt32(b, p + 24);
    MaxTransactSize = LittleEndianConverter::ToUInt32(b, p + 28);
    MaxReadSize = LittleEndianConverter::ToUInt32(b, p + 32);
    MaxWriteSize = LittleEndianConverter::ToUInt32(b, p + 36);
    auto systemTime = static_cast<std::int64_t>(LittleEndianConverter::ToUInt64(b, p + 40));
    auto startTime = static_cast<std::int64_t>(LittleEndianConverter::ToUInt64(b, p + 48));
    // Times are checked before they are converted. A raw value with its top bit set became
    // negative in the cast, so the tests against 0 catch it; 0 itself is accepted.
    if (systemTime < 0 || systemTime > FileTimeHelper::MaxFileTime || startTime < 0 ||
        startTime > FileTimeHelper::MaxFileTime)
        throw InvalidData("Invalid FILETIME in the NEGOTIATE response");
    SystemTime = FileTimeHelper::FromFileTime(systemTime);
    ServerStartTime = FileTimeHelper::FromFileTime(startTime);
    std::uint16_t offset = LittleEndianConverter::ToUInt16(b, p + 56);
    std::uint16_t length = LittleEndianConverter::ToUInt16(b, p + 58);
    // The server chooses where the token lies, so its offset is followed instead of assuming that
    // it starts right after the fixed part, at 64 + 64 = 128. A length of 0 leaves the buffer
    // empty and the offset unread.
    if (length > 0) SecurityBuffer = ByteUtils::Slice(b, o + offset, length);
}

void NegotiateResponse::WriteCommandBytes(std::span<std::uint8_t> b, std::size_t o) const {
    LittleEndianWriter::WriteUInt16(b, o, 65);
    LittleEndianWriter::WriteUInt16(b, o + 2, SecurityMode);
    LittleEndianWriter::WriteUInt16(b, o + 4, static_cast<std::uint16_t>(DialectRevision));
    LittleEndianWriter::WriteUInt16(b, o + 6, 0);
    LittleEndianWriter::WriteGuid(b, o + 8, ServerGuid);
    LittleEndianWriter::WriteUInt32(b, o + 24, Capabilities);
    LittleEndianWriter::WriteUInt32(b, o + 28, MaxTransactSize);
    LittleEndianWriter::WriteUInt32(b, o + 32, MaxReadSize);
    LittleEndianWriter::WriteUInt32(b, o + 36, MaxWriteSize);
    FileTimeHelper::WriteFileTime(b, o + 40, SystemTime);
    FileTimeHelper::WriteFileTime(b, o + 48, ServerStartTime);
    // With a token the offset is 64 + 64 = 128, counted from the header as the parsing constructor
    // expects it.
    LittleEndianWriter::WriteUInt16(b, o + 56, SecurityBuffer.empty() ? 0 : static_cast<std::uint16_t>(H + 64));
    LittleEndianWriter::WriteUInt16(b, o + 58, static_cast<std::uint16_t>(SecurityBuffer.size()));
    LittleEndianWriter::WriteUInt32(b, o + 60, 0);
    ByteWriter::WriteBytes(b, o + 64, SecurityBuffer);
}

SessionSetupResponse::SessionSetupResponse(ByteSpan b, std::size_t o) : SMB2Command(SMB2CommandName::SessionSetup) {
    CheckFixedPart(b, o, 8, "SESSION_SETUP response");
    Header = SMB2Header::Read(b, o);
    SessionFlags = LittleEndianConverter::ToUInt16(b, o + H + 2);
    std::uint16_t offset = LittleEndianConverter::ToUInt16(b, o + H + 4);
    std::uint16_t length = LittleEndianConverter::ToUInt16(b, o + H + 6);
    // The token of a login round, found by its offset from the header. When the length is 0 the
    // offset is not looked at.
    if (length > 0) SecurityBuffer = ByteUtils::Slice(b, o + offset, length);
}

void SessionSetupResponse::WriteCommandBytes(std::span<std::uint8_t> b, std::size_t o) const {
    LittleEndianWriter::WriteUInt16(b, o, 9);
    LittleEndianWriter::WriteUInt16(b, o + 2, SessionFlags);
    LittleEndianWriter::WriteUInt16(b, o + 4, SecurityBuffer.empty() ? 0 : static_cast<std::uint16_t>(H + 8));
    LittleEndianWriter::WriteUInt16(b, o + 6, static_cast<std::uint16_t>(SecurityBuffer.size()));
    ByteWriter::WriteBytes(b, o + 8, SecurityBuffer);
}

TreeConnectResponse::TreeConnectResponse(ByteSpan b, std::size_t o) : SMB2Command(SMB2CommandName::TreeConnect) {
    // This response has no variable part, which is why its structure size and its fixed part are
    // both 16.
    CheckFixedPart(b, o, 16, "TREE_CONNECT response");
    Header = SMB2Header::Read(b, o);
    ShareType = b[o + H + 2];
    ShareFlags = LittleEndianConverter::ToUInt32(b, o + H + 4);
    Capabilities = LittleEndianConverter::ToUInt32(b, o + H + 8);
    MaximalAccess = LittleEndianConverter::ToUInt32(b, o + H + 12);
}

void TreeConnectResponse::WriteCommandBytes(std::span<std::uint8_t> b, std::size_t o) const {
    LittleEndianWriter::WriteUInt16(b, o, 16);
    LittleEndianWriter::WriteUInt8(b, o + 2, ShareType);
    LittleEndianWriter::WriteUInt8(b, o + 3, 0);
    LittleEndianWriter::WriteUInt32(b, o + 4, ShareFlags);
    LittleEndianWriter::WriteUInt32(b, o + 8, Capabilities);
    LittleEndianWriter::WriteUInt32(b, o + 12, MaximalAccess);
}

CreateResponse::CreateResponse(ByteSpan b, std::size_t o) : SMB2Command(SMB2CommandName::Create) {
    CheckFixedPart(b, o, 88, "CREATE response");
    Header = SMB2Header::Read(b, o);
    std::size_t p = o + H;
    OplockLevel = b[p + 2];
    Flags = b[p + 3];
    CreateAction = LittleEndianConverter::ToUInt32(b, p + 4);
    CreationTime = FileTimeHelper::ReadNullableFileTime(b, p + 8);
    LastAccessTime = FileTimeHelper::ReadNullableFileTime(b, p + 16);
    LastWriteTime = FileTimeHelper::ReadNullableFileTime(b, p + 24);
    ChangeTime = FileTimeHelper::ReadNullableFileTime(b, p + 32);
    AllocationSize = LittleEndianConverter::ToUInt64(b, p + 40);
    EndofFile = LittleEndianConverter::ToUInt64(b, p + 48);
    FileAttributes = LittleEndianConverter::ToUInt32(b, p + 56);
    // The four bytes before the file id, at p + 60, are reserved and are skipped.
    FileId = FileID::Read(b, p + 64);
    std::uint32_t contextsOffset = LittleEndianConverter::ToUInt32(b, p + 80);
    std::uint32_t contextsLength = LittleEndianConverter::ToUInt32(b, p + 84);
    if (contextsLength > 0) {
        // The contexts lie inside the reply, one after the other: each one's name and data inside
        // its own bytes, which end where the next one starts (the last one at the end of the list).
        auto invalid = [](const char* what) {
            return InvalidData(std::string("The CREATE response's create contexts ") + what);
        };
        // Context offsets count from the header, so they are compared with the bytes from o
        // onwards and not with the whole buffer. The subtraction cannot wrap, as CheckFixedPart
        // has already shown that o lies inside.
        const std::size_t message = b.size() - o;
        // The list may not begin before 64 + 88 = 152, inside the fixed part. Testing the offset
        // against the message before subtracting keeps the last comparison from wrapping, and
        // comparing the length with what remains avoids a sum that could overflow.
        if (contextsOffset < H + 88 || contextsOffset > message || contextsLength > message - contextsOffset)
            throw invalid("lie outside the response");
        std::size_t at = contextsOffset;
        const std::size_t end = std::size_t{contextsOffset} + contextsLength;
        constexpr std::size_t ContextHeader = 16;
        // Ends because a context that has a successor moves the position on by at least 16 bytes
        // and never beyond end. In a list of 56 bytes, a first context with next = 32 owns 32
        // bytes, and a second with next = 0 owns the remaining 24.
        for (;;) {
            if (end - at < ContextHeader) throw invalid("end inside a context's header");
            std::uint32_t next = LittleEndianConverter::ToUInt32(b, o + at);
            std::uint16_t nameOffset = LittleEndianConverter::ToUInt16(b, o + at + 4);
            std::uint16_t nameLength = LittleEndianConverter::ToUInt16(b, o + at + 6);
            std::uint16_t dataOffset = LittleEndianConverter::ToUInt16(b, o + at + 10);
            std::uint32_t dataLength = LittleEndianConverter::ToUInt32(b, o + at + 12);
            // next is the distance to the following context, 0 for the last. Holding it to end -
            // at keeps the subtraction at the top of the loop from wrapping; a value that lands
            // exactly on end passes here and is refused there, as no header fits.
            if (next != 0 && (next < ContextHeader || next > end - at)) throw invalid("overlap or run past their list");
            const std::size_t size = next == 0 ? end - at : next;
            // Name and data offsets count from the start of their own context. An empty part
            // passes with whatever offset it has, since there is nothing to locate. In a context
            // of 32 bytes, offset 24 with length 8 just fits and length 9 does not.
            auto inside = [&](std::size_t offset, std::size_t length) {
                return length == 0 || (offset >= ContextHeader && offset <= size && length <= size - offset);
            };
            if (!inside(nameOffset, nameLength) || !inside(dataOffset, dataLength))
                throw invalid("hold a name or data that runs past its context");
            CreateContext c;
            // Latin-1 has a character for every byte value, so a name made of binary bytes
            // converts as well as a readable tag.
            c.Name = TextEncoding::FromLatin1(ByteUtils::Slice(b, o + at + nameOffset, nameLength));
            c.Data = ByteUtils::Slice(b, o + at + dataOffset, dataLength);
            CreateContexts.push_back(std::move(c));
            if (next == 0) break;
            at += next;
        }
    }
}

void CreateResponse::WriteCommandBytes(std::span<std::uint8_t> b, std::size_t o) const {
    LittleEndianWriter::WriteUInt16(b, o, 89);
    LittleEndianWriter::WriteUInt8(b, o + 2, OplockLevel);
    LittleEndianWriter::WriteUInt8(b, o + 3, Flags);
    LittleEndianWriter::WriteUInt32(b, o + 4, CreateAction);
    FileTimeHelper::WriteFileTime(b, o + 8, CreationTime);
    FileTimeHelper::WriteFileTime(b, o + 16, LastAccessTime);
    FileTimeHelper::WriteFileTime(b, o + 24, LastWriteTime);
    FileTimeHelper::WriteFileTime(b, o + 32, ChangeTime);
    LittleEndianWriter::WriteUInt64(b, o + 40, AllocationSize);
    LittleEndianWriter::WriteUInt64(b, o + 48, EndofFile);
    LittleEndianWriter::WriteUInt32(b, o + 56, FileAttributes);
    LittleEndianWriter::WriteUInt32(b, o + 60, 0);
    FileId.WriteBytes(b, o + 64);
    // Zero offset and length announce that no create contexts follow; the contexts held by the
    // object are not written.
    LittleEndianWriter::WriteUInt32(b, o + 80, 0);
    LittleEndianWriter::WriteUInt32(b, o + 84, 0);
}

CloseResponse::CloseResponse(ByteSpan b, std::size_t o) : SMB2Command(SMB2CommandName::Close) {
    // Nothing variable follows the 60 bytes, so the structure size is 60 too.
    CheckFixedPart(b, o, 60, "CLOSE response");
    Header = SMB2Header::Read(b, o);
    std::size_t p = o + H;
    Flags = b[p + 2];
    CreationTime = FileTimeHelper::ReadNullableFileTime(b, p + 8);
    LastAccessTime = FileTimeHelper::ReadNullableFileTime(b, p + 16);
    LastWriteTime = FileTimeHelper::ReadNullableFileTime(b, p + 24);
    ChangeTime = FileTimeHelper::ReadNullableFileTime(b, p + 32);
    AllocationSize = LittleEndianConverter::ToUInt64(b, p + 40);
    EndofFile = LittleEndianConverter::ToUInt64(b, p + 48);
    FileAttributes = LittleEndianConverter::ToUInt32(b, p + 56);
}

void CloseResponse::WriteCommandBytes(std::span<std::uint8_t> b, std::size_t o) const {
    LittleEndianWriter::WriteUInt16(b, o, 60);
    LittleEndianWriter::WriteUInt16(b, o + 2, Flags);
    LittleEndianWriter::WriteUInt32(b, o + 4, 0);
    FileTimeHelper::WriteFileTime(b, o + 8, CreationTime);
    FileTimeHelper::WriteFileTime(b, o + 16, LastAccessTime);
    FileTimeHelper::WriteFileTime(b, o + 24, LastWriteTime);
    FileTimeHelper::WriteFileTime(b, o + 32, ChangeTime);
    LittleEndianWriter::WriteUInt64(b, o + 40, AllocationSize);
    LittleEndianWriter::WriteUInt64(b, o + 48, EndofFile);
    LittleEndianWriter::WriteUInt32(b, o + 56, FileAttributes);
}

// Copies no file data: it records where the data lies within b. Those positions are of use only
// together with the same bytes, which is why SMB2Command::ReadResponse keeps the message in
// RawBytes.
ReadResponse::ReadResponse(ByteSpan b, std::size_t o) : SMB2Command(SMB2CommandName::Read) {
    CheckFixedPart(b, o, 16, "READ response");
    Header = SMB2Header::Read(b, o);
    std::uint8_t offset = b[o + H + 2];
    std::uint32_t length = LittleEndianConverter::ToUInt32(b, o + H + 4);
    DataRemaining = LittleEndianConverter::ToUInt32(b, o + H + 8);
    LittleEndianConverter::ToUInt32(b, o + H + 12);
    // A response without data skips the checks, so its offset may hold anything.
    if (length > 0) {
        // Data that starts before the end of the fixed part would hand out header bytes as file data.
        if (offset < H + 16) throw std::out_of_range("READ response data starts inside its header");
        // The first test keeps the subtraction in the second from wrapping. In a message of 90
        // bytes that starts at 0, data at offset 80 may be up to 10 bytes long; 11 throws.
        if (o + offset > b.size() || b.size() - (o + offset) < length)
            throw std::out_of_range("READ response data runs past the end of the message");
        _dataOffset = o + offset;
        _dataLength = length;
    }
}

void ReadResponse::WriteCommandBytes(std::span<std::uint8_t> b, std::size_t o) const {
    LittleEndianWriter::WriteUInt16(b, o, 17);
    // The data offset is a single byte in this response; 64 + 16 = 80 fits. It is written even
    // when there is no data.
    LittleEndianWriter::WriteUInt8(b, o + 2, static_cast<std::uint8_t>(H + 16));
    LittleEndianWriter::WriteUInt8(b, o + 3, 0);
    LittleEndianWriter::WriteUInt32(b, o + 4, static_cast<std::uint32_t>(Data.size()));
    LittleEndianWriter::WriteUInt32(b, o + 8, DataRemaining);
    LittleEndianWriter::WriteUInt32(b, o + 12, 0);
    // The bytes come from Data, not from the range that the parsing constructor records.
    ByteWriter::WriteBytes(b, o + 16, Data);
}

WriteResponse::WriteResponse(ByteSpan b, std::size_t o) : SMB2Command(SMB2CommandName::Write) {
    CheckFixedPart(b, o, 16, "WRITE response");
    Header = SMB2Header::Read(b, o);
    Count = LittleEndianConverter::ToUInt32(b, o + H + 4);
    Remaining = LittleEndianConverter::ToUInt32(b, o + H + 8);
    std::uint16_t offset = LittleEndianConverter::ToUInt16(b, o + H + 12);
    std::uint16_t length = LittleEndianConverter::ToUInt16(b, o + H + 14);
    // Channel information is optional and located from the header like the other buffers; with
    // length 0 the member stays empty.
    if (length > 0) WriteChannelInfo = ByteUtils::Slice(b, o + offset, length);
}

void WriteResponse::WriteCommandBytes(std::span<std::uint8_t> b, std::size_t o) const {
    LittleEndianWriter::WriteUInt16(b, o, 17);
    LittleEndianWriter::WriteUInt16(b, o + 2, 0);
    LittleEndianWriter::WriteUInt32(b, o + 4, Count);
    LittleEndianWriter::WriteUInt32(b, o + 8, Remaining);
    LittleEndianWriter::WriteUInt16(b, o + 12, WriteChannelInfo.empty() ? 0 : static_cast<std::uint16_t>(H + 16));
    LittleEndianWriter::WriteUInt16(b, o + 14, static_cast<std::uint16_t>(WriteChannelInfo.size()));
    ByteWriter::WriteBytes(b, o + 16, WriteChannelInfo);
}

IOCtlResponse::IOCtlResponse(ByteSpan b, std::size_t o) : SMB2Command(SMB2CommandName::IOCtl) {
    CheckFixedPart(b, o, 48, "IOCTL response");
    Header = SMB2Header::Read(b, o);
    std::size_t p = o + H;
    CtlCode = LittleEndianConverter::ToUInt32(b, p + 4);
    FileId = FileID::Read(b, p + 8);
    std::uint32_t inputOffset = LittleEndianConverter::ToUInt32(b, p + 24);
    std::uint32_t inputCount = LittleEndianConverter::ToUInt32(b, p + 28);
    std::uint32_t outputOffset = LittleEndianConverter::ToUInt32(b, p + 32);
    std::uint32_t outputCount = LittleEndianConverter::ToUInt32(b, p + 36);
    Flags = LittleEndianConverter::ToUInt32(b, p + 40);
    // Input and output each have their own offset from the header, so they may come in either
    // order or with a gap between them.
    if (inputCount > 0) Input = ByteUtils::Slice(b, o + inputOffset, inputCount);
    if (outputCount > 0) Output = ByteUtils::Slice(b, o + outputOffset, outputCount);
}

void IOCtlResponse::WriteCommandBytes(std::span<std::uint8_t> b, std::size_t o) const {
    LittleEndianWriter::WriteUInt16(b, o, 49);
    LittleEndianWriter::WriteUInt16(b, o + 2, 0);
    LittleEndianWriter::WriteUInt32(b, o + 4, CtlCode);
    FileId.WriteBytes(b, o + 8);
    // Output is placed directly behind Input without padding. Input starts at 64 + 48 = 112, so
    // with 8 bytes of it the output offset is 120. The two WriteBytes calls at the end must keep
    // to this layout.
    auto inputOffset = static_cast<std::uint32_t>(H + 48);
    auto outputOffset = static_cast<std::uint32_t>(inputOffset + Input.size());
    LittleEndianWriter::WriteUInt32(b, o + 24, Input.empty() ? 0 : inputOffset);
    LittleEndianWriter::WriteUInt32(b, o + 28, static_cast<std::uint32_t>(Input.size()));
    LittleEndianWriter::WriteUInt32(b, o + 32, Output.empty() ? 0 : outputOffset);
    LittleEndianWriter::WriteUInt32(b, o + 36, static_cast<std::uint32_t>(Output.size()));
    LittleEndianWriter::WriteUInt32(b, o + 40, Flags);
    LittleEndianWriter::WriteUInt32(b, o + 44, 0);
    ByteWriter::WriteBytes(b, o + 48, Input);
    ByteWriter::WriteBytes(b, o + 48 + Input.size(), Output);
}

// Copies the bytes from o to the end, so that the message starts at 0 in a buffer the response
// owns and the caller's buffer is free afterwards. The other overload avoids the copy when the
// caller can give its buffer away.
std::unique_ptr<SMB2Command> SMB2Command::ReadResponse(ByteSpan b, std::size_t o) {
    if (o > b.size()) throw std::out_of_range("SMB2 message offset past the end of the buffer");
    return ReadResponse(Bytes(b.begin() + static_cast<std::ptrdiff_t>(o), b.end()));
}

std::unique_ptr<SMB2Command> SMB2Command::ReadResponse(Bytes message) {
    // Parsing has to come before the move, as it reads through a view of message. With the message
    // at offset 0, the positions a READ response records are also valid in RawBytes.
    auto response = Parse(message, 0);
    response->RawBytes = std::move(message);  // the vector's bytes stay where the parse found them
    return response;
}

// Decides by the command first, then by the structure size at the start of the body, and looks at
// the status only where the size cannot tell a normal answer from an error.
std::unique_ptr<SMB2Command> SMB2Command::Parse(ByteSpan b, std::size_t o) {
    auto command = static_cast<SMB2CommandName>(LittleEndianConverter::ToUInt16(b, o + 12));
    auto status = static_cast<NTStatus>(LittleEndianConverter::ToUInt32(b, o + 8));
    std::uint16_t size = LittleEndianConverter::ToUInt16(b, o + H);
    auto invalidSize = [&]() {
        char text[96];
        std::snprintf(text, sizeof text, "Invalid structure size %u for the response to SMB2 command 0x%04X", size,
                      static_cast<unsigned>(command));
        return InvalidData(text);
    };
    auto error = [&]() -> std::unique_ptr<SMB2Command> {
        auto r = std::make_unique<ErrorResponse>(b, o);
        r->Header = SMB2Header::Read(b, o);
        return r;
    };
    // For commands whose normal body is not 9 bytes in size, a size of 9 marks an error body. A
    // READ answer of size 17 becomes a ReadResponse, one of size 9 an ErrorResponse, and one of 16
    // throws. The status is not consulted, so an IOCTL answer with a warning status and size 49 is
    // still parsed in full.
    auto sized = [&]<class T>(std::uint16_t own) -> std::unique_ptr<SMB2Command> {
        if (size == own) return std::make_unique<T>(b, o);
        if (size == 9) return error();
        throw invalidSize();
    };
    switch (command) {
        case SMB2CommandName::Negotiate: return sized.operator()<NegotiateResponse>(65);
        case SMB2CommandName::Logoff: return sized.operator()<LogoffResponse>(4);
        case SMB2CommandName::TreeConnect: return sized.operator()<TreeConnectResponse>(16);
        case SMB2CommandName::TreeDisconnect: return sized.operator()<TreeDisconnectResponse>(4);
        case SMB2CommandName::Create: return sized.operator()<CreateResponse>(89);
        case SMB2CommandName::Close: return sized.operator()<CloseResponse>(60);
        case SMB2CommandName::Flush: return sized.operator()<FlushResponse>(4);
        // The name is qualified because inside this class a plain ReadResponse means the static
        // function, not the response type.
        case SMB2CommandName::Read: return sized.operator()<rz::smb2::ReadResponse>(17);
        case SMB2CommandName::Write: return sized.operator()<WriteResponse>(17);
        case SMB2CommandName::Lock: return sized.operator()<LockResponse>(4);
        case SMB2CommandName::IOCtl: return sized.operator()<IOCtlResponse>(49);
        case SMB2CommandName::Echo: return sized.operator()<EchoResponse>(4);
        case SMB2CommandName::SetInfo: return sized.operator()<SetInfoResponse>(2);
        // SMB2 defines no normal answer to CANCEL, so an error body is the one form accepted.
        case SMB2CommandName::Cancel:
            if (size == 9) return error();
            throw invalidSize();
        // A normal answer has size 9 here, just like an error, so the status decides.
        // STATUS_MORE_PROCESSING_REQUIRED is no failure: it brings the token for the next round of
        // the login.
        case SMB2CommandName::SessionSetup:
            if (size != 9) throw invalidSize();
            if (status == NTStatus::STATUS_SUCCESS || status == NTStatus::STATUS_MORE_PROCESSING_REQUIRED)
                return std::make_unique<SessionSetupResponse>(b, o);
            return error();
        // Size 9 is ambiguous here too. The end of a listing arrives with a status other than
        // success and therefore as an ErrorResponse, which callers have to tell from a real
        // failure by its status.
        case SMB2CommandName::QueryDirectory:
            if (size != 9) throw invalidSize();
            if (status == NTStatus::STATUS_SUCCESS) return std::make_unique<QueryDirectoryResponse>(b, o);
            return error();
        // The two notify statuses report a closed directory handle and more changes than the
        // buffer could hold; both are taken as normal answers.
        case SMB2CommandName::ChangeNotify:
            if (size != 9) throw invalidSize();
            if (status == NTStatus::STATUS_SUCCESS || status == NTStatus::STATUS_NOTIFY_CLEANUP ||
                status == NTStatus::STATUS_NOTIFY_ENUM_DIR)
                return std::make_unique<ChangeNotifyResponse>(b, o);
            return error();
        // STATUS_BUFFER_OVERFLOW is a warning that the information was cut to the requested
        // length, so the part that came is still parsed.
        case SMB2CommandName::QueryInfo:
            if (size != 9) throw invalidSize();
            if (status == NTStatus::STATUS_SUCCESS || status == NTStatus::STATUS_BUFFER_OVERFLOW)
                return std::make_unique<QueryInfoResponse>(b, o);
            return error();
        // Commands without a case end here. An oplock break, command 0x12, is reported as "Invalid
        // SMB2 command 0x0012".
        default: break;
    }
    char text[48];
    std::snprintf(text, sizeof text, "Invalid SMB2 command 0x%04X", static_cast<unsigned>(command));
    throw InvalidData(text);
}

}  // namespace rz::smb2
