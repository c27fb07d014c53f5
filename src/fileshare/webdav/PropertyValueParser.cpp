/*
 * Turns the texts of WebDAV properties into numbers, dates, lock timeouts and lock depths. Dates
 * take the longest path: ParseDateTimeOffset trims the text and sends ISO shapes to ParseIso and
 * the rest to ParseHttpDate. That function moves one Cursor from left to right through the small
 * readers, so each reader starts where the one before it stopped. A text that does not fit gives
 * an empty optional, except for the lock depth, which has a default.
 */
#include "fileshare/webdav/PropertyValueParser.h"

#include "core/Text.h"

#include <array>
#include <stdexcept>

namespace rz::webdav::PropertyValueParser {

namespace {

// A small cursor over the date text.
struct Cursor {
    // Only a view: the text must outlive the cursor, and so must the pieces returned by Letters.
    std::string_view s;
    std::size_t i = 0;

    bool AtEnd() const { return i >= s.size(); }
    // The '\0' at the end matches none of the characters asked for here, so Take and the sign
    // checks need no end test of their own.
    char Peek() const { return AtEnd() ? '\0' : s[i]; }
    void SkipSpaces() {
        while (!AtEnd() && (s[i] == ' ' || s[i] == '\t')) ++i;
    }
    bool Take(char c) {
        if (Peek() != c) return false;
        ++i;
        return true;
    }
    std::string_view Letters() {
        const std::size_t start = i;
        while (!AtEnd() && core::IsAsciiAlpha(s[i])) ++i;
        return s.substr(start, i - start);
    }
    // Reads minDigits..maxDigits digits.
    std::optional<int> Number(std::size_t minDigits, std::size_t maxDigits) {
        // A run longer than maxDigits is refused rather than split: Number(2, 2) fails on "123" as
        // well as on "1". On failure the position goes back to the start, which lets ReadZone try
        // "+05:30" as four digits first and then as two.
        const std::size_t start = i;
        int value = 0;
        while (!AtEnd() && core::IsAsciiDigit(s[i]) && i - start < maxDigits) value = value * 10 + (s[i++] - '0');
        if (i - start < minDigits || (!AtEnd() && core::IsAsciiDigit(s[i]))) {
            i = start;
            return std::nullopt;
        }
        return value;
    }
};

// Accepts the full name or its first three letters in any case and gives 1 to 12; "Sept" or an
// empty name gives nothing.
std::optional<int> MonthFromName(std::string_view name) {
    static constexpr std::array<std::string_view, 12> months = {"january", "february", "march",     "april",
                                                                "may",     "june",     "july",      "august",
                                                                "september", "october", "november", "december"};
    for (std::size_t m = 0; m < months.size(); ++m) {
        if (core::EqualsIgnoreCaseAscii(name, months[m]) || core::EqualsIgnoreCaseAscii(name, months[m].substr(0, 3)))
            return static_cast<int>(m) + 1;
    }
    return std::nullopt;
}

// Seconds may be left out and then count as 0, so "8:49" gives 8, 49, 0. Only digit counts are
// checked here, not ranges, and the outputs stay untouched on failure.
bool ReadTime(Cursor& c, int& h, int& mi, int& sec) {
    auto hh = c.Number(1, 2);
    if (!hh || !c.Take(':')) return false;
    auto mm = c.Number(2, 2);
    if (!mm) return false;
    int ss = 0;
    if (c.Take(':')) {
        auto v = c.Number(2, 2);
        if (!v) return false;
        ss = *v;
    }
    h = *hh;
    mi = *mm;
    sec = ss;
    return true;
}

// A zone at the end: GMT, UTC, UT, Z, or +hhmm / -hh:mm; nothing given means UTC.
std::optional<int> ReadZone(Cursor& c) {
    c.SkipSpaces();
    if (c.AtEnd()) return 0;
    if (c.Peek() == '+' || c.Peek() == '-') {
        const int sign = c.Peek() == '-' ? -1 : 1;
        ++c.i;
        int hh = 0, mm = 0;
        if (auto hhmm = c.Number(4, 4)) {
            hh = *hhmm / 100;
            mm = *hhmm % 100;
        } else {
            auto h = c.Number(2, 2);
            if (!h || !c.Take(':')) return std::nullopt;
            auto m = c.Number(2, 2);
            if (!m) return std::nullopt;
            hh = *h;
            mm = *m;
        }
        // Minutes east of UTC: "-0800" gives -(8 * 60 + 0) = -480 and "+05:30" gives 330.
        return sign * (hh * 60 + mm);
    }
    auto name = c.Letters();
    if (core::EqualsIgnoreCaseAscii(name, "GMT") || core::EqualsIgnoreCaseAscii(name, "UTC") ||
        core::EqualsIgnoreCaseAscii(name, "UT") || core::EqualsIgnoreCaseAscii(name, "Z"))
        return 0;
    return std::nullopt;
}

// The number of digits typed decides, not the value: "49" becomes 2049 and "50" becomes 1950,
// while "0094" stays 94.
int ExpandYear(int year, std::size_t digits) {
    if (digits > 2) return year;
    return year < 50 ? 2000 + year : 1900 + year;
}

std::optional<json::DateTimeOffset> ParseHttpDate(std::string_view text) {
    Cursor c{text};
    int day = 0, month = 0, year = 0, h = 0, mi = 0, sec = 0;
    if (core::IsAsciiAlpha(c.Peek())) {
        c.Letters();  // the weekday, not checked against the date
        c.Take(',');
        c.SkipSpaces();
        // A second word after the weekday can only be the month of the asctime form; a digit here
        // falls through to the day-first forms below.
        if (core::IsAsciiAlpha(c.Peek())) {
            // asctime: "Sun Nov  6 08:49:37 1994"
            auto m = MonthFromName(c.Letters());
            if (!m) return std::nullopt;
            month = *m;
            c.SkipSpaces();
            auto d = c.Number(1, 2);
            if (!d) return std::nullopt;
            day = *d;
            c.SkipSpaces();
            if (!ReadTime(c, h, mi, sec)) return std::nullopt;
            c.SkipSpaces();
            const std::size_t start = c.i;
            auto y = c.Number(4, 4);
            if (!y) return std::nullopt;
            year = ExpandYear(*y, c.i - start);
            auto zone = ReadZone(c);
            if (!zone || !c.AtEnd()) return std::nullopt;
            try {
                return json::DateTimeOffset::FromParts(year, month, day, h, mi, sec);
            } catch (const std::invalid_argument&) {
                return std::nullopt;
            }
        }
    }
    // "06 Nov 1994 08:49:37 GMT" or "06-Nov-94 08:49:37 GMT"
    auto d = c.Number(1, 2);
    if (!d) return std::nullopt;
    day = *d;
    // The separator after the day settles the form: with a dash, a second dash must follow the
    // month; otherwise spaces are skipped.
    const bool dashed = c.Peek() == '-';
    if (dashed) ++c.i; else c.SkipSpaces();
    auto m = MonthFromName(c.Letters());
    if (!m) return std::nullopt;
    month = *m;
    if (dashed) {
        if (!c.Take('-')) return std::nullopt;
    } else {
        c.SkipSpaces();
    }
    const std::size_t yearStart = c.i;
    auto y = c.Number(2, 4);
    if (!y) return std::nullopt;
    year = ExpandYear(*y, c.i - yearStart);
    c.SkipSpaces();
    if (!ReadTime(c, h, mi, sec)) return std::nullopt;
    auto zone = ReadZone(c);
    // Anything left over after the zone makes the whole date invalid.
    if (!zone || !c.AtEnd()) return std::nullopt;
    try {
        return json::DateTimeOffset::FromParts(year, month, day, h, mi, sec, 0, *zone);
    } catch (const std::invalid_argument&) {
        return std::nullopt;
    }
}

}  // namespace

std::optional<std::int32_t> ParseInteger(std::string_view text) { return core::ParseInt32(core::Trim(text)); }

std::optional<std::int64_t> ParseLong(std::string_view text) { return core::ParseInt64(core::Trim(text)); }

std::optional<json::DateTimeOffset> ParseDateTimeOffset(std::string_view text) {
    text = core::Trim(text);
    if (text.empty()) return std::nullopt;
    // The length test comes before the reads at 4 and 7. "1994-11-06" has its dashes there,
    // whereas "06-Nov-94 08:49:37 GMT" has them at 2 and 6 and goes to ParseHttpDate.
    if (core::IsAsciiDigit(text[0]) && text.size() >= 10 && text[4] == '-' && text[7] == '-')
        return json::DateTimeOffset::ParseIso(text);
    return ParseHttpDate(text);
}

std::optional<std::chrono::seconds> ParseLockTimeout(std::string_view text) {
    // The prefix matches in any case, but the text is not trimmed first. For "Second-3600" the
    // dash is at 6, so the number is read from position 7.
    if (text.size() <= 6 || !core::StartsWithIgnoreCaseAscii(text, "Second-")) return std::nullopt;
    auto value = ParseInteger(text.substr(text.find('-') + 1));
    if (!value) return std::nullopt;
    return std::chrono::seconds(*value);
}

LockDepth ParseLockDepth(std::string_view text) {
    return text == "0" ? LockDepth::ResourceOnly : LockDepth::ResourceAndDescendants;
}

}  // namespace rz::webdav::PropertyValueParser
