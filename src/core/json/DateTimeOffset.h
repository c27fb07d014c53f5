#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rz::json {

// A clock time to 100 ns together with its offset from UTC in minutes. Ticks count from
// 0001-01-01T00:00:00 of the clock at that offset; a default value is that moment at offset zero.
struct DateTimeOffset {
    std::int64_t Ticks = 0;
    std::int16_t OffsetMinutes = 0;

    static constexpr std::int64_t TicksPerSecond = 10'000'000;
    static constexpr std::int64_t TicksPerMinute = 60 * TicksPerSecond;
    static constexpr std::int64_t TicksPerDay = 1440 * TicksPerMinute;
    static constexpr std::int64_t MaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31T23:59:59.9999999
    static constexpr std::int64_t UnixEpochTicks = 621'355'968'000'000'000;

    // The instant in UTC ticks; equality and ordering use it.
    std::int64_t UtcTicks() const { return Ticks - OffsetMinutes * TicksPerMinute; }
    std::int64_t ToUnixSeconds() const;

    // Fails (std::invalid_argument) for a date outside years 1 to 9999 or an offset beyond 14 hours.
    static DateTimeOffset FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                                    std::int64_t fractionTicks = 0, int offsetMinutes = 0);
    static DateTimeOffset FromUnixSeconds(std::int64_t seconds, int offsetMinutes = 0);
    static DateTimeOffset Now();  // local clock with the local offset
    static DateTimeOffset UtcNow();

    // "yyyy-MM-ddTHH:mm:ss[.fffffff without trailing zeros]±hh:mm"; a zero offset is "+00:00".
    std::string ToIso() const;
    // ISO 8601 extended form: a date, optionally T and hh:mm[:ss[.fraction]], optionally Z or ±hh:mm.
    // Without an offset the local time zone's offset at that moment applies.
    static std::optional<DateTimeOffset> ParseIso(std::string_view text);

    // The same instant at another offset.
    DateTimeOffset ToOffset(int offsetMinutes) const;

    friend bool operator==(const DateTimeOffset& a, const DateTimeOffset& b) { return a.UtcTicks() == b.UtcTicks(); }
    friend auto operator<=>(const DateTimeOffset& a, const DateTimeOffset& b) { return a.UtcTicks() <=> b.UtcTicks(); }
};

}  // namespace rz::json
