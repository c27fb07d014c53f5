#include "fileshare/smb2/FileTimeHelper.h"

#include <stdexcept>

#include "fileshare/smb2/ByteUtils.h"

namespace rz::smb2 {

DateTime FileTimeHelper::FromFileTime(std::int64_t fileTime) {
    return DateTime(FileTimeTicks(fileTime - UnixEpochFileTime));
}
std::int64_t FileTimeHelper::ToFileTime(DateTime time) { return time.time_since_epoch().count() + UnixEpochFileTime; }
DateTime FileTimeHelper::MinValue() { return FromFileTime(0); }
DateTime FileTimeHelper::MaxValue() { return FromFileTime(MaxFileTime); }
std::int64_t FileTimeHelper::Now() {
    return ToFileTime(std::chrono::time_point_cast<FileTimeTicks>(std::chrono::system_clock::now()));
}

DateTime FileTimeHelper::ReadFileTimeSafe(std::span<const std::uint8_t> buffer, std::size_t offset) {
    auto v = static_cast<std::int64_t>(LittleEndianConverter::ToUInt64(buffer, offset));
    if (v < 0 || v > MaxFileTime) return MaxValue();
    return FromFileTime(v);
}

std::optional<DateTime> FileTimeHelper::ReadNullableFileTime(std::span<const std::uint8_t> buffer, std::size_t offset) {
    auto v = static_cast<std::int64_t>(LittleEndianConverter::ToUInt64(buffer, offset));
    if (v < 0) throw std::runtime_error("FILETIME cannot be negative");
    if (v == 0) return std::nullopt;
    return FromFileTime(v);
}

void FileTimeHelper::WriteFileTime(std::span<std::uint8_t> buffer, std::size_t offset, std::optional<DateTime> time) {
    LittleEndianWriter::WriteUInt64(buffer, offset, time ? static_cast<std::uint64_t>(ToFileTime(*time)) : 0);
}

}  // namespace rz::smb2
