#include "fileshare/smb2/QueryDirectoryFileInformation.h"
#include "fileshare/smb2/TextEncoding.h"

#include <stdexcept>

namespace rz::smb2 {
namespace {

std::string ReadName(ByteSpan b, std::size_t at, std::uint32_t length) {
    return TextEncoding::FromUtf16LE(ByteUtils::Slice(b, at, length & ~1u));
}

void ReadTimesAndSizes(QueryDirectoryFileInformation& e, ByteSpan b, std::size_t o) {
    e.CreationTime = FileTimeHelper::ReadFileTimeSafe(b, o + 8);
    e.LastAccessTime = FileTimeHelper::ReadFileTimeSafe(b, o + 16);
    e.LastWriteTime = FileTimeHelper::ReadFileTimeSafe(b, o + 24);
    e.ChangeTime = FileTimeHelper::ReadFileTimeSafe(b, o + 32);
    e.EndOfFile = LittleEndianConverter::ToUInt64(b, o + 40);
    e.AllocationSize = LittleEndianConverter::ToUInt64(b, o + 48);
    e.FileAttributes = LittleEndianConverter::ToUInt32(b, o + 56);
}

std::string ReadShortName(ByteSpan b, std::size_t o) {
    std::uint8_t length = ByteUtils::Slice(b, o + 68, 1)[0];
    return ReadName(b, o + 70, std::min<std::uint32_t>(length, 24));
}

// The bytes an entry of the class takes before its file name.
std::size_t FixedLength(FileInformationClass cls) {
    switch (cls) {
        case FileInformationClass::FileDirectoryInformation: return 64;
        case FileInformationClass::FileFullDirectoryInformation: return 68;
        case FileInformationClass::FileBothDirectoryInformation: return 94;
        case FileInformationClass::FileNamesInformation: return 12;
        case FileInformationClass::FileIdBothDirectoryInformation: return 104;
        case FileInformationClass::FileIdFullDirectoryInformation: return 80;
    }
    return 0;
}

MalformedListingError BadEntry(std::size_t offset, const std::string& what) {
    return MalformedListingError("The SMB2 directory entry at offset " + std::to_string(offset) + " " + what);
}

}  // namespace

QueryDirectoryFileInformation QueryDirectoryFileInformation::Read(ByteSpan b, std::size_t o, FileInformationClass cls) {
    QueryDirectoryFileInformation e;
    e.Class = cls;
    e.NextEntryOffset = LittleEndianConverter::ToUInt32(b, o);
    e.FileIndex = LittleEndianConverter::ToUInt32(b, o + 4);
    switch (cls) {
        case FileInformationClass::FileDirectoryInformation: {
            ReadTimesAndSizes(e, b, o);
            std::uint32_t length = LittleEndianConverter::ToUInt32(b, o + 60);
            e.FileName = ReadName(b, o + 64, length);
            break;
        }
        case FileInformationClass::FileFullDirectoryInformation: {
            ReadTimesAndSizes(e, b, o);
            std::uint32_t length = LittleEndianConverter::ToUInt32(b, o + 60);
            e.EaSize = LittleEndianConverter::ToUInt32(b, o + 64);
            e.FileName = ReadName(b, o + 68, length);
            break;
        }
        case FileInformationClass::FileBothDirectoryInformation: {
            ReadTimesAndSizes(e, b, o);
            std::uint32_t length = LittleEndianConverter::ToUInt32(b, o + 60);
            e.EaSize = LittleEndianConverter::ToUInt32(b, o + 64);
            e.ShortName = ReadShortName(b, o);
            e.FileName = ReadName(b, o + 94, length);
            break;
        }
        case FileInformationClass::FileNamesInformation: {
            std::uint32_t length = LittleEndianConverter::ToUInt32(b, o + 8);
            e.FileName = ReadName(b, o + 12, length);
            break;
        }
        case FileInformationClass::FileIdBothDirectoryInformation: {
            ReadTimesAndSizes(e, b, o);
            std::uint32_t length = LittleEndianConverter::ToUInt32(b, o + 60);
            e.EaSize = LittleEndianConverter::ToUInt32(b, o + 64);
            e.ShortName = ReadShortName(b, o);
            e.FileId = LittleEndianConverter::ToUInt64(b, o + 96);
            e.FileName = ReadName(b, o + 104, length);
            break;
        }
        case FileInformationClass::FileIdFullDirectoryInformation: {
            ReadTimesAndSizes(e, b, o);
            std::uint32_t length = LittleEndianConverter::ToUInt32(b, o + 60);
            e.EaSize = LittleEndianConverter::ToUInt32(b, o + 64);
            e.FileId = LittleEndianConverter::ToUInt64(b, o + 72);
            e.FileName = ReadName(b, o + 80, length);
            break;
        }
        default:
            throw std::logic_error("File information class " + std::to_string(static_cast<int>(cls)) +
                                   " is not supported.");
    }
    return e;
}

std::vector<QueryDirectoryFileInformation> QueryDirectoryFileInformation::ReadFileInformationList(
    ByteSpan b, FileInformationClass cls) {
    std::vector<QueryDirectoryFileInformation> entries;
    const std::size_t fixed = FixedLength(cls);
    std::size_t offset = 0;
    while (!b.empty()) {
        // Each entry ends where the next one starts (the last one at the end of the buffer), and
        // everything it holds lies inside it.
        const std::size_t next = LittleEndianConverter::ToUInt32(b, offset);
        const std::size_t left = b.size() - offset;
        if (next != 0 && next > left) throw BadEntry(offset, "runs past the end of the reply");
        const std::size_t length = next == 0 ? left : next;
        if (fixed != 0 && length < fixed) throw BadEntry(offset, next == 0 ? "is cut short" : "overlaps the next one");
        try {
            entries.push_back(Read(b.subspan(offset, length), 0, cls));
        } catch (const std::out_of_range&) {
            throw BadEntry(offset, "holds a name that runs past its end");
        }
        if (next == 0) break;
        offset += next;
    }
    return entries;
}

Bytes QueryDirectoryFileInformation::GetBytes() const {
    if (Class != FileInformationClass::FileDirectoryInformation)
        throw std::logic_error("Only FileDirectoryInformation entries are written");
    Bytes name = TextEncoding::ToUtf16LE(FileName);
    Bytes b(64 + name.size());
    LittleEndianWriter::WriteUInt32(b, 0, NextEntryOffset);
    LittleEndianWriter::WriteUInt32(b, 4, FileIndex);
    FileTimeHelper::WriteFileTime(b, 8, CreationTime);
    FileTimeHelper::WriteFileTime(b, 16, LastAccessTime);
    FileTimeHelper::WriteFileTime(b, 24, LastWriteTime);
    FileTimeHelper::WriteFileTime(b, 32, ChangeTime);
    LittleEndianWriter::WriteUInt64(b, 40, EndOfFile);
    LittleEndianWriter::WriteUInt64(b, 48, AllocationSize);
    LittleEndianWriter::WriteUInt32(b, 56, FileAttributes);
    LittleEndianWriter::WriteUInt32(b, 60, static_cast<std::uint32_t>(name.size()));
    ByteWriter::WriteBytes(b, 64, name);
    return b;
}

}  // namespace rz::smb2
