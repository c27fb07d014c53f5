#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "fileshare/smb2/ByteUtils.h"
#include "fileshare/smb2/RPCPDU.h"

namespace rz::smb2 {

enum class ShareType : std::uint32_t { DiskDrive = 0, PrintQueue = 1, CommunicationDevice = 2, IPC = 3 };

class UnsupportedLevelException : public std::runtime_error {
public:
    explicit UnsupportedLevelException(std::uint32_t level)
        : std::runtime_error("Share enumeration level " + std::to_string(level) + " is not supported"), Level(level) {}
    std::uint32_t Level;
};

class InvalidLevelException : public std::runtime_error {
public:
    explicit InvalidLevelException(std::uint32_t level)
        : std::runtime_error("Invalid share enumeration level " + std::to_string(level)), Level(level) {}
    std::uint32_t Level;
};

namespace ServerService {
constexpr const char* PipeName = "srvsvc";
constexpr std::uint16_t NetrShareEnumOpNum = 15;
SyntaxID Interface();  // 4B324FC8-1670-01D3-1278-5A47BF6EE188, version 3.0
}  // namespace ServerService

// SHARE_INFO_0 / SHARE_INFO_1.
struct ShareInfo1Entry {
    std::optional<std::string> NetName;
    ShareType Type = ShareType::DiskDrive;  // low 28 bits of the wire value
    bool IsSpecial = false;                 // bit 31
    bool IsTemporary = false;               // bit 30
    std::optional<std::string> Remark;

    std::uint32_t TypeValue() const;
    void SetTypeValue(std::uint32_t value);
};

// SHARE_ENUM_STRUCT at level 0 or 1; a missing container or entry array stays empty.
struct ShareEnum {
    std::uint32_t Level = 1;
    bool HasContainer = false;
    std::optional<std::vector<ShareInfo1Entry>> Entries;  // level 0 entries carry names only
};

struct NetrShareEnumRequest {
    std::string ServerName;  // written as is: callers prefix the two backslashes
    ShareEnum InfoStruct;
    std::uint32_t PreferedMaximumLength = 0xFFFFFFFF;
    std::uint32_t ResumeHandle = 0;
    Bytes GetBytes() const;
};

struct NetrShareEnumResponse {
    ShareEnum InfoStruct;
    std::uint32_t TotalEntries = 0;
    std::optional<std::uint32_t> ResumeHandle;
    std::uint32_t Result = 0;  // Win32 error code

    NetrShareEnumResponse() = default;
    // Reads stub data; UnsupportedLevelException / InvalidLevelException / std::out_of_range on bad data.
    explicit NetrShareEnumResponse(ByteSpan stub);
    Bytes GetBytes() const;  // for test peers
};

}  // namespace rz::smb2
