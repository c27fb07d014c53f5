#include "core/json/DateTimeOffset.h"

#include <chrono>
#include <ctime>
#include <stdexcept>

namespace rz::json {
namespace {

// Days from 0001-01-01 for a proleptic Gregorian date.
std::int64_t DaysFromCivil(int y, int m, int d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 days from 0000-03-01 to 1970-01-01; 719162 days from 0001-01-01 to 1970-01-01.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468 + 719162;
}

void CivilFromDays(std::int64_t days, int& y, int& m, int& d) {
    std::int64_t z = days - 719162 + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2));
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// The local zone's offset, in minutes, for a local clock time.
int LocalOffsetMinutes(int y, int mo, int d, int h, int mi, int s) {
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    tm.tm_isdst = -1;
    std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1)) return 0;
    std::tm local{};
    localtime_r(&t, &local);
    return static_cast<int>(local.tm_gmtoff / 60);
}

bool Digits(std::string_view s, std::size_t pos, std::size_t count, int& value) {
    if (pos + count > s.size()) return false;
    value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        char c = s[pos + i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

void Put2(std::string& out, int v) {
    out += static_cast<char>('0' + v / 10);
    out += static_cast<char>('0' + v % 10);
}

}  // namespace

DateTimeOffset DateTimeOffset::FromParts(int year, int month, int day, int hour, int minute, int second,
                                         std::int64_t fractionTicks, int offsetMinutes) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
        hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || fractionTicks < 0 ||
        fractionTicks >= TicksPerSecond || offsetMinutes < -840 || offsetMinutes > 840)
        throw std::invalid_argument("date-time out of range");
    DateTimeOffset v;
    v.Ticks = DaysFromCivil(year, month, day) * TicksPerDay +
              (hour * 3600LL + minute * 60LL + second) * TicksPerSecond + fractionTicks;
    v.OffsetMinutes = static_cast<std::int16_t>(offsetMinutes);
    if (v.UtcTicks() < 0 || v.UtcTicks() > MaxTicks) throw std::invalid_argument("date-time out of range");
    return v;
}

DateTimeOffset DateTimeOffset::FromUnixSeconds(std::int64_t seconds, int offsetMinutes) {
    DateTimeOffset v;
    v.OffsetMinutes = static_cast<std::int16_t>(offsetMinutes);
    v.Ticks = UnixEpochTicks + seconds * TicksPerSecond + offsetMinutes * TicksPerMinute;
    return v;
}

std::int64_t DateTimeOffset::ToUnixSeconds() const {
    std::int64_t t = UtcTicks() - UnixEpochTicks;
    return t >= 0 ? t / TicksPerSecond : -((-t + TicksPerSecond - 1) / TicksPerSecond);
}

DateTimeOffset DateTimeOffset::UtcNow() {
    auto now = std::chrono::system_clock::now().time_since_epoch();
    DateTimeOffset v;
    v.Ticks = UnixEpochTicks + std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() / 100;
    return v;
}

DateTimeOffset DateTimeOffset::Now() {
    DateTimeOffset utc = UtcNow();
    std::time_t t = static_cast<std::time_t>(utc.ToUnixSeconds());
    std::tm local{};
    localtime_r(&t, &local);
    return utc.ToOffset(static_cast<int>(local.tm_gmtoff / 60));
}

DateTimeOffset DateTimeOffset::ToOffset(int offsetMinutes) const {
    DateTimeOffset v;
    v.OffsetMinutes = static_cast<std::int16_t>(offsetMinutes);
    v.Ticks = UtcTicks() + offsetMinutes * TicksPerMinute;
    return v;
}

std::string DateTimeOffset::ToIso() const {
    std::int64_t days = Ticks / TicksPerDay;
    std::int64_t rest = Ticks % TicksPerDay;
    if (rest < 0) {
        rest += TicksPerDay;
        --days;
    }
    int y, m, d;
    CivilFromDays(days, y, m, d);
    std::int64_t secs = rest / TicksPerSecond;
    std::int64_t frac = rest % TicksPerSecond;
    std::string out;
    out.reserve(33);
    out += static_cast<char>('0' + y / 1000 % 10);
    out += static_cast<char>('0' + y / 100 % 10);
    Put2(out, y % 100);
    out += '-';
    Put2(out, m);
    out += '-';
    Put2(out, d);
    out += 'T';
    Put2(out, static_cast<int>(secs / 3600));
    out += ':';
    Put2(out, static_cast<int>(secs / 60 % 60));
    out += ':';
    Put2(out, static_cast<int>(secs % 60));
    if (frac != 0) {
        char digits[7];
        for (int i = 6; i >= 0; --i) {
            digits[i] = static_cast<char>('0' + frac % 10);
            frac /= 10;
        }
        int len = 7;
        while (digits[len - 1] == '0') --len;
        out += '.';
        out.append(digits, static_cast<std::size_t>(len));
    }
    int off = OffsetMinutes;
    out += off < 0 ? '-' : '+';
    if (off < 0) off = -off;
    Put2(out, off / 60);
    out += ':';
    Put2(out, off % 60);
    return out;
}

std::optional<DateTimeOffset> DateTimeOffset::ParseIso(std::string_view s) {
    int y, mo, d, h = 0, mi = 0, sec = 0;
    std::int64_t frac = 0;
    if (!Digits(s, 0, 4, y) || s.size() < 10 || s[4] != '-' || !Digits(s, 5, 2, mo) || s[7] != '-' ||
        !Digits(s, 8, 2, d))
        return std::nullopt;
    std::size_t pos = 10;
    bool hasTime = false;
    if (pos < s.size() && s[pos] == 'T') {
        hasTime = true;
        if (!Digits(s, pos + 1, 2, h) || pos + 3 >= s.size() || s[pos + 3] != ':' || !Digits(s, pos + 4, 2, mi))
            return std::nullopt;
        pos += 6;
        if (pos < s.size() && s[pos] == ':') {
            if (!Digits(s, pos + 1, 2, sec)) return std::nullopt;
            pos += 3;
            if (pos < s.size() && (s[pos] == '.' || s[pos] == ',')) {
                ++pos;
                std::size_t start = pos;
                std::int64_t scale = 1'000'000;
                while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
                    if (scale > 0) {
                        frac += (s[pos] - '0') * scale;
                        scale /= 10;
                    }
                    ++pos;
                }
                if (pos == start || pos - start > 16) return std::nullopt;
            }
        }
    }
    std::optional<int> offset;
    if (pos < s.size()) {
        if (!hasTime) return std::nullopt;
        if (s[pos] == 'Z') {
            offset = 0;
            ++pos;
        } else if (s[pos] == '+' || s[pos] == '-') {
            int oh, om = 0;
            if (!Digits(s, pos + 1, 2, oh)) return std::nullopt;
            std::size_t next = pos + 3;
            if (next < s.size()) {
                if (s[next] != ':' || !Digits(s, next + 1, 2, om)) return std::nullopt;
                next += 3;
            }
            if (oh > 14 || om > 59) return std::nullopt;
            int total = oh * 60 + om;
            offset = s[pos] == '-' ? -total : total;
            pos = next;
        } else {
            return std::nullopt;
        }
    }
    if (pos != s.size()) return std::nullopt;
    if (mo < 1 || mo > 12 || d < 1 || y < 1 || d > DaysInMonth(y, mo) || h > 23 || mi > 59 || sec > 59)
        return std::nullopt;
    int off = offset ? *offset : LocalOffsetMinutes(y, mo, d, h, mi, sec);
    try {
        return FromParts(y, mo, d, h, mi, sec, frac, off);
    } catch (const std::invalid_argument&) {
        return std::nullopt;
    }
}

}  // namespace rz::json
