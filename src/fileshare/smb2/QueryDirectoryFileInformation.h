#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "fileshare/smb2/ByteUtils.h"
#include "fileshare/smb2/FileTimeHelper.h"

namespace rz::smb2 {

enum class FileInformationClass : std::uint8_t {
    FileDirectoryInformation = 1,
    FileFullDirectoryInformation = 2,
    FileBothDirectoryInformation = 3,
    FileNamesInformation = 12,
    FileIdBothDirectoryInformation = 37,
    FileIdFullDirectoryInformation = 38,
};

namespace FileAttributes {
constexpr std::uint32_t ReadOnly = 0x1;
constexpr std::uint32_t Hidden = 0x2;
constexpr std::uint32_t System = 0x4;
constexpr std::uint32_t Directory = 0x10;
constexpr std::uint32_t Archive = 0x20;
constexpr std::uint32_t Normal = 0x80;
constexpr std::uint32_t Temporary = 0x100;
constexpr std::uint32_t SparseFile = 0x200;
constexpr std::uint32_t ReparsePoint = 0x400;
constexpr std::uint32_t Compressed = 0x800;
constexpr std::uint32_t Offline = 0x1000;
constexpr std::uint32_t NotContentIndexed = 0x2000;
constexpr std::uint32_t Encrypted = 0x4000;
constexpr std::uint32_t IntegrityStream = 0x8000;
constexpr std::uint32_t NoScrubData = 0x20000;
}  // namespace FileAttributes

// A directory listing whose entries overlap or run past their bounds: the program cannot read it.
class MalformedListingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One directory entry of any supported information class; fields the class lacks stay at their defaults.
struct QueryDirectoryFileInformation {
    FileInformationClass Class = FileInformationClass::FileDirectoryInformation;
    std::uint32_t NextEntryOffset = 0;
    std::uint32_t FileIndex = 0;
    DateTime CreationTime{}, LastAccessTime{}, LastWriteTime{}, ChangeTime{};
    std::uint64_t EndOfFile = 0;
    std::uint64_t AllocationSize = 0;
    std::uint32_t FileAttributes = 0;
    std::uint32_t EaSize = 0;
    std::string ShortName;
    std::uint64_t FileId = 0;
    std::string FileName;

    bool IsDirectory() const { return FileAttributes & FileAttributes::Directory; }

    // Reads one entry at offset. std::logic_error "File information class {0} is not supported." for other
    // classes; std::out_of_range when the entry runs past the end.
    static QueryDirectoryFileInformation Read(ByteSpan buffer, std::size_t offset, FileInformationClass cls);
    // Every entry of an output buffer, following NextEntryOffset. MalformedListingError when an entry
    // overlaps the next one or anything it holds runs past its end (the next entry or the buffer's).
    static std::vector<QueryDirectoryFileInformation> ReadFileInformationList(ByteSpan buffer, FileInformationClass cls);
    // Serialises one entry (test peers); the name decides the length.
    Bytes GetBytes() const;
};

}  // namespace rz::smb2
