#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fileshare/smb2/ByteUtils.h"
#include "fileshare/smb2/FileTimeHelper.h"
#include "fileshare/smb2/SMB2Header.h"

namespace rz::smb2 {

// A 16-byte file handle: persistent part then volatile part.
struct FileID {
    std::uint64_t Persistent = 0;
    std::uint64_t Volatile = 0;
    static FileID Read(ByteSpan buffer, std::size_t offset);
    void WriteBytes(std::span<std::uint8_t> buffer, std::size_t offset) const;
    friend bool operator==(const FileID&, const FileID&) = default;
};

// Every request and response: a header and a body. Responses keep the bytes they were read from.
class SMB2Command {
public:
    SMB2Header Header;
    Bytes RawBytes;          // the received message (responses only)
    bool Encrypted = false;  // received inside a transform message
    // The signature computed while the message was received, for a response whose data went
    // straight into its reader's buffer (RawBytes then holds only the part before the data).
    std::optional<std::array<std::uint8_t, 16>> ComputedSignature;

    virtual ~SMB2Command() = default;
    virtual std::size_t CommandLength() const = 0;
    virtual void WriteCommandBytes(std::span<std::uint8_t> buffer, std::size_t offset) const = 0;
    Bytes GetBytes() const;

    // Reads a received message as its response class; throws std::runtime_error ("Invalid SMB2 command 0x0012",
    // an invalid structure size) or std::out_of_range (a body shorter than its fields).
    static std::unique_ptr<SMB2Command> ReadResponse(ByteSpan buffer, std::size_t offset);
    // The same for a whole message, which becomes the response's RawBytes without a copy.
    static std::unique_ptr<SMB2Command> ReadResponse(Bytes message);

protected:
    explicit SMB2Command(SMB2CommandName command) : Header(command) {}
    // Throws std::out_of_range unless the message at offset holds the header and a body of at least
    // fixedLength bytes: every fixed field is read after this check.
    static void CheckFixedPart(ByteSpan buffer, std::size_t offset, std::size_t fixedLength, const char* name);

private:
    static std::unique_ptr<SMB2Command> Parse(ByteSpan buffer, std::size_t offset);
};

// ---- requests ----

class NegotiateRequest : public SMB2Command {
public:
    std::uint16_t SecurityMode = 0x0001;
    std::uint32_t Capabilities = 0x00000040;
    Guid ClientGuid;
    std::int64_t ClientStartTime = 0;
    std::vector<SMB2Dialect> Dialects;
    NegotiateRequest() : SMB2Command(SMB2CommandName::Negotiate) {}
    std::size_t CommandLength() const override { return 36 + 2 * Dialects.size(); }
    void WriteCommandBytes(std::span<std::uint8_t> b, std::size_t o) const override;
};

class SessionSetupRequest : public SMB2Command {
public:
    std::uint8_t Flags = 0;
    std::uint8_t SecurityMode = 0x01;
    std::uint32_t Capabilities = 0;
    std::uint32_t Channel = 0;
    std::uint64_t PreviousSessionId = 0;
    Bytes SecurityBuffer;
    SessionSetupRequest() : SMB2Command(SMB2CommandName::SessionSetup) {}
    std::size_t CommandLength() const override { return 24 + SecurityBuffer.size(); }
    void WriteCommandBytes(std::span<std::uint8_t> b, std::size_t o) const override;
};

// LOGOFF and TREE_DISCONNECT requests, and the 4-byte responses (structure size 4, reserved).
template <SMB2CommandName C>
class SimpleCommand : public SMB2Command {
public:
    SimpleCommand() : SMB2Command(C) {}
    SimpleCommand(ByteSpan b, std::size_t o) : SMB2Command(C) {
        CheckFixedPart(b, o, 4, "response");
        Header = SMB2Header::Read(b, o);
    }
    std::size_t CommandLength() const override { return 4; }
    void WriteCommandBytes(std::span<std::uint8_t> b, std::size_t o) const override {
        LittleEndianWriter::WriteUInt16(b, o, 4);
        LittleEndianWriter::WriteUInt16(b, o + 2, 0);
    }
};
using LogoffRequest = SimpleCommand<SMB2CommandName::Logoff>;
using TreeDisconnectRequest = SimpleCommand<SMB2CommandName::TreeDisconnect>;

class TreeConnectRequest : public SMB2Command {
public:
    std::string Path;
    TreeConnectRequest() : SMB2Command(SMB2CommandName::TreeConnect) {}
    std::size_t CommandLength() const override;
    void WriteCommandBytes(std::span<std::uint8_t> b, std::size_t o) const override;
};

class CreateRequest : public SMB2Command {
public:
    std::uint8_t SecurityFlags = 0;
    std::uint8_t RequestedOplockLevel = 0;
    std::uint32_t ImpersonationLevel = 2;
    std::uint64_t SmbCreateFlags = 0;
    std::uint32_t DesiredAccess = 0;
    std::uint32_t FileAttributes = 0;
    std::uint32_t ShareAccess = 0;
    std::uint32_t CreateDisposition = 0;
    std::uint32_t CreateOptions = 0;
    std::string Name;
    CreateRequest() : SMB2Command(SMB2CommandName::Create) {}
    std::size_t CommandLength() const override;
    void WriteCommandBytes(std::span<std::uint8_t> b, std::size_t o) const override;
};

class CloseRequest : public SMB2Command {
public:
    std::uint16_t Flags = 0;
    FileID FileId;
    CloseRequest() : SMB2Command(SMB2CommandName::Close) {}
    std::size_t CommandLength() const override { return 24; }
    void WriteCommandBytes(std::span<std::uint8_t> b, std::size_t o) const override;
};

class ReadRequest : public SMB2Command {
public:
    std::uint8_t Padding = 0;
    std::uint8_t Flags = 0;
    std::uint32_t ReadLength = 0;
    std::uint64_t Offset = 0;
    FileID FileId;
    std::uint32_t MinimumCount = 0;
    std::uint32_t Channel = 0;
    std::uint32_t RemainingBytes = 0;
    ReadRequest() : SMB2Command(SMB2CommandName::Read) {}
    std::size_t CommandLength() const override { return 49; }
    void WriteCommandBytes(std::span<std::uint8_t> b, std::size_t o) const override;
};

class IOCtlRequest : public SMB2Command {
public:
    std::uint32_t CtlCode = 0;
    FileID FileId;
    Bytes Input;
    std::uint32_t MaxInputResponse = 0;
    std::uint32_t MaxOutputResponse = 0;
    std::uint32_t Flags = 0x00000001;  // file-system control
    IOCtlRequest() : SMB2Command(SMB2CommandName::IOCtl) {}
    std::size_t CommandLength() const override { return 56 + Input.size(); }
    void WriteCommandBytes(std::span<std::uint8_t> b, std::size_t o) const override;
};

class QueryDirectoryRequest : public SMB2Command {
public:
    static constexpr std::uint8_t Reopen = 0x10;
    std::uint8_t FileInformationClass = 1;
    std::uint8_t Flags = 0;
    std::uint32_t FileIndex = 0;
    FileID FileId;
    std::string FileName;
    std::uint32_t OutputBufferLength = 0;
    QueryDirectoryRequest() : SMB2Command(SMB2CommandName::QueryDirectory) {}
    std::size_t CommandLength() const override;
    void WriteCommandBytes(std::span<std::uint8_t> b, std::size_t o) const override;
};

// ---- responses (readable from bytes, and writable for test peers) ----

class ErrorResponse : public SMB2Command {
public:
    std::uint8_t ErrorContextCount = 0;
    Bytes ErrorData;
    explicit ErrorResponse(SMB2CommandName command) : SMB2Command(command) {}
    ErrorResponse(ByteSpan b, std::size_t o);
    std::size_t CommandLength() const override { return 8 + std::max<std::size_t>(ErrorData.size(), 1); }
    void WriteCommandBytes(std::span<std::uint8_t> b, std::size_t o) const override;
};

class NegotiateResponse : public SMB2Command {
public:
    std::uint16_t SecurityMode = 0;
    SMB2Dialect DialectRevision = SMB2Dialect::None;
    Guid ServerGuid;
    std::uint32_t Capabilities = 0;
    std::uint32_t MaxTransactSize = 0;
    std::uint32_t MaxReadSize = 0;
    std::uint32_t MaxWriteSize = 0;
    DateTime SystemTime{};
    DateTime ServerStartTime{};
    Bytes SecurityBuffer;
    NegotiateResponse() : SMB2Command(SMB2CommandName::Negotiate) {}
    NegotiateResponse(ByteSpan b, std::size_t o);
    std::size_t CommandLength() const override { return 64 + SecurityBuffer.size(); }
    void WriteCommandBytes(std::span<std::uint8_t> b, std::size_t o) const override;
};

namespace SessionFlags {
constexpr std::uint16_t IsGuest = 0x0001;
constexpr std::uint16_t IsNull = 0x0002;
constexpr std::uint16_t EncryptData = 0x0004;
}  // namespace SessionFlags

class SessionSetupResponse : public SMB2Command {
public:
    std::uint16_t SessionFlags = 0;
    Bytes SecurityBuffer;
    SessionSetupResponse() : SMB2Command(SMB2CommandName::SessionSetup) {}
    SessionSetupResponse(ByteSpan b, std::size_t o);
    std::size_t CommandLength() const override { return 8 + SecurityBuffer.size(); }
    void WriteCommandBytes(std::span<std::uint8_t> b, std::size_t o) const override;
};

using LogoffResponse = SimpleCommand<SMB2CommandName::Logoff>;
using TreeDisconnectResponse = SimpleCommand<SMB2CommandName::TreeDisconnect>;
using FlushResponse = SimpleCommand<SMB2CommandName::Flush>;
using LockResponse = SimpleCommand<SMB2CommandName::Lock>;
using EchoResponse = SimpleCommand<SMB2CommandName::Echo>;

namespace ShareFlags {
constexpr std::uint32_t EncryptData = 0x00008000;
}

class TreeConnectResponse : public SMB2Command {
public:
    std::uint8_t ShareType = 0;
    std::uint32_t ShareFlags = 0;
    std::uint32_t Capabilities = 0;
    std::uint32_t MaximalAccess = 0;
    TreeConnectResponse() : SMB2Command(SMB2CommandName::TreeConnect) {}
    TreeConnectResponse(ByteSpan b, std::size_t o);
    std::size_t CommandLength() const override { return 16; }
    void WriteCommandBytes(std::span<std::uint8_t> b, std::size_t o) const override;
};

struct CreateContext {
    std::string Name;
    Bytes Data;
};

class CreateResponse : public SMB2Command {
public:
    std::uint8_t OplockLevel = 0;
    std::uint8_t Flags = 0;
    std::uint32_t CreateAction = 0;
    std::optional<DateTime> CreationTime, LastAccessTime, LastWriteTime, ChangeTime;
    std::uint64_t AllocationSize = 0;
    std::uint64_t EndofFile = 0;
    std::uint32_t FileAttributes = 0;
    FileID FileId;
    std::vector<CreateContext> CreateContexts;
    CreateResponse() : SMB2Command(SMB2CommandName::Create) {}
    CreateResponse(ByteSpan b, std::size_t o);
    std::size_t CommandLength() const override { return 88; }
    void WriteCommandBytes(std::span<std::uint8_t> b, std::size_t o) const override;
};

class CloseResponse : public SMB2Command {
public:
    std::uint16_t Flags = 0;
    std::optional<DateTime> CreationTime, LastAccessTime, LastWriteTime, ChangeTime;
    std::uint64_t AllocationSize = 0;
    std::uint64_t EndofFile = 0;
    std::uint32_t FileAttributes = 0;
    CloseResponse() : SMB2Command(SMB2CommandName::Close) {}
    CloseResponse(ByteSpan b, std::size_t o);
    std::size_t CommandLength() const override { return 60; }
    void WriteCommandBytes(std::span<std::uint8_t> b, std::size_t o) const override;
};

class ReadResponse : public SMB2Command {
public:
    std::uint32_t DataRemaining = 0;
    Bytes Data;  // what a response to be sent carries
    ReadResponse() : SMB2Command(SMB2CommandName::Read) {}
    // Leaves the data where it is: Payload() finds it in RawBytes.
    ReadResponse(ByteSpan b, std::size_t o);
    // Set when the data was received straight into the buffer its request named; Payload() is then empty.
    std::optional<std::size_t> PlacedCount;
    // The data read: inside RawBytes for a received response, else Data.
    ByteSpan Payload() const {
        return _dataLength ? ByteSpan(RawBytes).subspan(_dataOffset, _dataLength) : ByteSpan(Data);
    }
    std::size_t CommandLength() const override { return 16 + std::max<std::size_t>(Data.size(), 1); }
    void WriteCommandBytes(std::span<std::uint8_t> b, std::size_t o) const override;

private:
    std::size_t _dataOffset = 0, _dataLength = 0;
};

class WriteResponse : public SMB2Command {
public:
    std::uint32_t Count = 0;
    std::uint32_t Remaining = 0;
    Bytes WriteChannelInfo;
    WriteResponse() : SMB2Command(SMB2CommandName::Write) {}
    WriteResponse(ByteSpan b, std::size_t o);
    std::size_t CommandLength() const override { return 16 + WriteChannelInfo.size(); }
    void WriteCommandBytes(std::span<std::uint8_t> b, std::size_t o) const override;
};

class IOCtlResponse : public SMB2Command {
public:
    std::uint32_t CtlCode = 0;
    FileID FileId;
    Bytes Input;
    Bytes Output;
    std::uint32_t Flags = 0;
    IOCtlResponse() : SMB2Command(SMB2CommandName::IOCtl) {}
    IOCtlResponse(ByteSpan b, std::size_t o);
    std::size_t CommandLength() const override { return 48 + Input.size() + Output.size(); }
    void WriteCommandBytes(std::span<std::uint8_t> b, std::size_t o) const override;
};

// QUERY_DIRECTORY, CHANGE_NOTIFY and QUERY_INFO responses: an output buffer.
template <SMB2CommandName C>
class OutputBufferResponse : public SMB2Command {
public:
    Bytes OutputBuffer;
    OutputBufferResponse() : SMB2Command(C) {}
    OutputBufferResponse(ByteSpan b, std::size_t o) : SMB2Command(C) {
        CheckFixedPart(b, o, 8, "response");
        Header = SMB2Header::Read(b, o);
        std::uint16_t offset = LittleEndianConverter::ToUInt16(b, o + 64 + 2);
        std::uint32_t length = LittleEndianConverter::ToUInt32(b, o + 64 + 4);
        if (length > 0) OutputBuffer = ByteUtils::Slice(b, o + offset, length);
    }
    std::size_t CommandLength() const override { return 8 + std::max<std::size_t>(OutputBuffer.size(), 1); }
    void WriteCommandBytes(std::span<std::uint8_t> b, std::size_t o) const override {
        LittleEndianWriter::WriteUInt16(b, o, 9);
        LittleEndianWriter::WriteUInt16(b, o + 2, OutputBuffer.empty() ? 0 : 72);
        LittleEndianWriter::WriteUInt32(b, o + 4, static_cast<std::uint32_t>(OutputBuffer.size()));
        ByteWriter::WriteBytes(b, o + 8, OutputBuffer);
    }
};
using QueryDirectoryResponse = OutputBufferResponse<SMB2CommandName::QueryDirectory>;
using ChangeNotifyResponse = OutputBufferResponse<SMB2CommandName::ChangeNotify>;
using QueryInfoResponse = OutputBufferResponse<SMB2CommandName::QueryInfo>;

class SetInfoResponse : public SMB2Command {
public:
    SetInfoResponse() : SMB2Command(SMB2CommandName::SetInfo) {}
    SetInfoResponse(ByteSpan b, std::size_t o) : SMB2Command(SMB2CommandName::SetInfo) {
        CheckFixedPart(b, o, 2, "SET_INFO response");
        Header = SMB2Header::Read(b, o);
    }
    std::size_t CommandLength() const override { return 2; }
    void WriteCommandBytes(std::span<std::uint8_t> b, std::size_t o) const override {
        LittleEndianWriter::WriteUInt16(b, o, 2);
    }
};

}  // namespace rz::smb2
