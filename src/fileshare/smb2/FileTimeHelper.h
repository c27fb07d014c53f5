#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>

namespace rz::smb2 {

// 100-nanosecond ticks: wide enough for 1601-01-01 to 9999-12-31.
using FileTimeTicks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
using DateTime = std::chrono::time_point<std::chrono::system_clock, FileTimeTicks>;

// FILETIME: a signed 64-bit count of 100 ns intervals since 1601-01-01 00:00 UTC.
struct FileTimeHelper {
    static constexpr std::int64_t UnixEpochFileTime = 116444736000000000LL;
    static constexpr std::int64_t MaxFileTime = 2650467743999999999LL;  // 9999-12-31 23:59:59.9999999

    static DateTime MinValue();  // 1601-01-01
    static DateTime MaxValue();  // 9999-12-31 23:59:59.9999999
    static DateTime FromFileTime(std::int64_t fileTime);
    static std::int64_t ToFileTime(DateTime time);
    static std::int64_t Now();

    // Negative or beyond the largest date gives the largest date.
    static DateTime ReadFileTimeSafe(std::span<const std::uint8_t> buffer, std::size_t offset);
    // 0 gives no value; a negative value throws std::runtime_error("FILETIME cannot be negative").
    static std::optional<DateTime> ReadNullableFileTime(std::span<const std::uint8_t> buffer, std::size_t offset);
    static void WriteFileTime(std::span<std::uint8_t> buffer, std::size_t offset, std::optional<DateTime> time);
};

}  // namespace rz::smb2
