/*
 * Implements text work that does not follow the user's locale: UTF-8 and UTF-16 conversion,
 * comparison, hashing, rounding, formatting and parsing. UTF-8 is decoded through DecodeOne, which
 * moves forward on every call, so loops over damaged input still end; encoding goes through
 * AppendUtf8, which replaces code points UTF-8 cannot carry. Character tests handle ASCII by hand
 * and ask one cached locale object about the rest, with built-in ranges when it is absent. Numbers
 * pass through std::to_chars and std::from_chars, and the formatters pick digits and exponent out
 * of that text and lay them out themselves.
 */
#include "core/Text.h"

#include <openssl/evp.h>

#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <system_error>

namespace rz::core {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Decodes one code point at text[i] and advances i past it.
char32_t DecodeOne(std::string_view text, std::size_t& i) {
    // The cast to unsigned matters: where char is signed, bytes from 0x80 up would be negative and
    // fail the range tests below. The caller must make sure that i is below text.size().
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b0 = at(i);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    // need is the number of continuation bytes the lead byte calls for, and cp starts with the
    // lead byte's payload bits. For E2 82 AC, need is 2 and cp goes 0x02, 0x82, 0x20AC.
    std::size_t need = 0;
    char32_t cp = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2;
        cp = b0 & 0x0F;
        if (b0 == 0xE0) lo = 0xA0;  // overlong
        if (b0 == 0xED) hi = 0x9F;  // surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3;
        cp = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;  // overlong
        if (b0 == 0xF4) hi = 0x8F;  // above U+10FFFF
    } else {
        ++i;
        return kReplacement;
    }
    // The remaining length includes the lead byte, so it must exceed need. E2 82 at the end of the
    // text leaves 2 bytes with need 2: the lead gives one U+FFFD, and the next call gives another
    // for 82.
    if (text.size() - i <= need) {
        ++i;
        return kReplacement;
    }
    const unsigned char b1 = at(i + 1);
    if (b1 < lo || b1 > hi) {
        // Only the lead byte is skipped, so a valid character right after a broken sequence is
        // still decoded. In C3 41 the C3 becomes U+FFFD and the 41 is read as "A".
        ++i;
        return kReplacement;
    }
    cp = (cp << 6) | (b1 & 0x3F);
    for (std::size_t k = 2; k <= need; ++k) {
        const unsigned char b = at(i + k);
        if (!IsContinuation(b)) {
            ++i;
            return kReplacement;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    i += need + 1;
    return cp;
}

// The Unicode character tables of the C.UTF-8 locale, independent of the user's locale settings.
// Null when the locale is not installed; the functions below then fall back to ASCII and Latin-1.
locale_t UnicodeLocale() {
    // Created once on first use and kept for the life of the process; initialisation of a local
    // static is thread-safe. The second spelling is tried because systems differ in how they name
    // this locale.
    static const locale_t locale = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        if (l == nullptr) l = newlocale(LC_CTYPE_MASK, "C.utf8", static_cast<locale_t>(nullptr));
        return l;
    }();
    return locale;
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
// The range from \t to \r is codes 9 to 13: tab, line feed, vertical tab, form feed and carriage
// return.
bool IsAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Expects a value that is not negative, as the remainders are added to '0'. Higher digits are
// dropped, so 123 gives "23".
void AppendTwoDigits(std::string& out, std::int64_t value) {
    out += static_cast<char>('0' + value / 10 % 10);
    out += static_cast<char>('0' + value % 10);
}

template <class Int>
std::string IntegerText(Int value) {
    // The longest 64-bit integer takes 20 characters, sign included, so the conversion cannot run
    // out of room.
    std::array<char, 24> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

// Writes a positive finite value with at most two decimals, no trailing zeros: 15 significant
// digits first, then half away from zero on those digits. Used for values below 2^63.
std::string FormatUpToTwoDecimals(double value) {
    std::array<char, 40> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific, 14);
    const std::string_view text(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
    // text = "d.dddddddddddddde+XX"
    std::string digits;
    digits += text[0];
    digits.append(text.substr(2, 14));
    // std::from_chars rejects a leading '+', so it is stepped over, while '-' is left in place:
    // "e+03" reads as 3 and "e-03" as -3.
    int exponent = 0;
    const auto ePos = text.find('e');
    std::from_chars(text.data() + ePos + (text[ePos + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);

    // hundredths = round(value * 100) on the decimal digits.
    const int keep = exponent + 3;  // digits down to the hundredths place
    // For 1.125 the exponent is 0 and keep is 3: digits 112 are taken, the next digit is 5, and
    // the result is 113 hundredths, "1.13". Working on decimal digits keeps binary noise beyond
    // the 15th digit out of the rounding.
    std::uint64_t hundredths = 0;
    if (keep <= 0) {
        // With keep at 0 the first digit is the thousandths place, so 0.005 rounds up to one
        // hundredth; a smaller exponent means less than 0.001, which gives 0.
        hundredths = (keep == 0 && digits[0] >= '5') ? 1 : 0;
    } else {
        const int taken = keep < 15 ? keep : 15;
        for (int k = 0; k < taken; ++k) hundredths = hundredths * 10 + static_cast<std::uint64_t>(digits[k] - '0');
        for (int k = taken; k < keep; ++k) hundredths *= 10;
        if (keep < 15 && digits[keep] >= '5') ++hundredths;
    }
    std::string out = IntegerText(hundredths / 100);
    // The tens digit is written even when it is 0, and the units digit only when it is not: 105
    // gives "1.05" and 150 gives "1.5".
    const auto fraction = hundredths % 100;
    if (fraction != 0) {
        out += '.';
        out += static_cast<char>('0' + fraction / 10);
        if (fraction % 10 != 0) out += static_cast<char>('0' + fraction % 10);
    }
    return out;
}

double RoundToInteger(double x) {
    double floor = std::floor(x);
    const double diff = x - floor;  // exact
    // On a tie the floor is kept if it is even and raised if it is odd: 2.5 gives 2, 3.5 gives 4,
    // and -2.5 has floor -3 and gives -2.
    if (diff > 0.5 || (diff == 0.5 && std::fmod(floor, 2.0) != 0.0)) floor += 1.0;
    // Keeps the sign of a zero result, so -0.3 becomes -0.0 rather than 0.0.
    return floor == 0.0 ? std::copysign(0.0, x) : floor;
}

// UTF-8 of count UTF-16 units, unit(i) giving the i-th.
template <class Unit>
std::string DecodeUtf16(std::size_t count, Unit unit) {
    std::string out;
    // Only a first estimate: a unit can need up to three bytes, and the string grows if the text
    // calls for it.
    out.reserve(count * 3 / 2);
    for (std::size_t i = 0; i < count; ++i) {
        char32_t c = unit(i);
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        // The test on i + 1 stops a high surrogate in the last position from reading past the end.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < count) {
            const char32_t low = unit(i + 1);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // Each half supplies ten bits above 0x10000: D83D DE00 gives 0x10000 + 0xF400 +
                // 0x200 = 0x1F600. The extra increment then skips the low half.
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        AppendUtf8(out, c);  // a lone surrogate becomes U+FFFD
    }
    return out;
}

template <class Int>
std::optional<Int> ParseInteger(std::string_view text) {
    // std::from_chars takes '-' but not '+', so a plus is removed first. The second test is needed
    // because "+-5" would otherwise be read as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    Int value{};
    const auto end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value, 10);
    // An error code covers text without digits and values too large for Int; the end check refuses
    // leftovers, as in "12a", where parsing stops at the "a".
    if (result.ec != std::errc{} || result.ptr != end) return std::nullopt;
    return value;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    // A code point uses at least one byte, so the byte count is an upper bound and the loop does
    // not reallocate.
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) out += DecodeOne(text, i);
    return out;
}

// The caller must keep i below text.size(), as the first byte is read without a check.
char32_t DecodeUtf8At(std::string_view text, std::size_t& i) { return DecodeOne(text, i); }

void AppendUtf8(std::string& out, char32_t c) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
    // The length grows with the code point; the top bits go into the lead byte and six bits into
    // each following one. U+00E9 becomes C3 A9.
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool IsValidUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        // Eight ASCII bytes at a time: most text is ASCII.
        while (end - p >= 8) {
            // memcpy reads the word without any alignment demand on p. The mask tests the top bit
            // of all eight bytes at once, so byte order does not matter; on a hit the word is
            // examined byte by byte below.
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            if (word & 0x8080808080808080ULL) break;
            p += 8;
        }
        // The fast loop can stop exactly at the end, and then there is no byte left to read.
        if (p == end) break;
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        const int n = c >= 0xC2 && c <= 0xDF ? 1 : c >= 0xE0 && c <= 0xEF ? 2 : c >= 0xF0 && c <= 0xF4 ? 3 : -1;
        // Has to come before the tests on p[1]. The remaining length counts the lead byte, so it
        // must be greater than n for all continuation bytes to be present.
        if (n < 0 || end - p <= n) return false;
        if (c == 0xE0 && p[1] < 0xA0) return false;  // overlong
        if (c == 0xED && p[1] > 0x9F) return false;  // surrogate
        if (c == 0xF0 && p[1] < 0x90) return false;  // overlong
        if (c == 0xF4 && p[1] > 0x8F) return false;  // above U+10FFFF
        for (int i = 1; i <= n; ++i)
            if ((p[i] & 0xC0) != 0x80) return false;
        p += n + 1;
    }
    return true;
}

std::string Utf16ToUtf8(std::u16string_view units) {
    return DecodeUtf16(units.size(), [&](std::size_t i) { return char32_t{units[i]}; });
}

std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    // Units are put together from single bytes, so neither the machine's byte order nor the
    // alignment of the data plays a part.
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    return DecodeUtf16(bytes.size() / 2, [&](std::size_t i) {
        const char32_t first = b[2 * i], second = b[2 * i + 1];
        return bigEndian ? (first << 8) | second : (second << 8) | first;
    });
}

std::string EncodeUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) AppendUtf8(out, c);
    return out;
}

char32_t ToLowerChar(char32_t c) {
    // ASCII is settled before the locale is consulted, so it folds the same way with or without
    // the tables and costs no lookup.
    if (c < 0x80) return static_cast<char32_t>(LowerAscii(static_cast<char>(c)));
    if (const locale_t locale = UnicodeLocale()) {
        return static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), locale));
    }
    // Latin-1 capitals without the locale tables.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
    return c;
}

bool IsLetterOrDigit(char32_t c) {
    if (c < 0x80) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    }
    if (const locale_t locale = UnicodeLocale()) return iswalnum_l(static_cast<wint_t>(c), locale) != 0;
    // Without the locale tables, anything outside the Latin-1 symbols and general punctuation
    // counts as a letter.
    if (c < 0xC0) return c == 0xAA || c == 0xB5 || c == 0xBA;
    // The multiplication and division signs sit in the middle of the Latin-1 letters and have to
    // be excluded one by one.
    if (c == 0xD7 || c == 0xF7) return false;
    return !(c >= 0x2000 && c <= 0x206F) && !(c >= 0x3000 && c <= 0x3003);
}

bool IsWhiteSpace(char32_t c) {
    if (c < 0x80) return IsAsciiSpace(static_cast<char>(c));
    if (const locale_t locale = UnicodeLocale()) return iswspace_l(static_cast<wint_t>(c), locale) != 0;
    return c == 0x85 || c == 0xA0 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
           c == 0x3000;
}

// ---------------------------------------------------------------------------------------------

int NaturalCompare(std::string_view a, std::string_view b) {
    // Both positions move independently, since equal stretches can differ in length: "x01" and
    // "x1" reach their ends at different offsets.
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const bool digitA = IsAsciiDigit(a[i]);
        const bool digitB = IsAsciiDigit(b[j]);
        if (digitA && digitB) {
            const std::size_t startA = i, startB = j;
            while (i < a.size() && IsAsciiDigit(a[i])) ++i;
            while (j < b.size() && IsAsciiDigit(b[j])) ++j;
            std::string_view runA = a.substr(startA, i - startA);
            std::string_view runB = b.substr(startB, j - startB);
            // For a run of zeros only, find_first_not_of returns npos; the minimum turns that into
            // the run's length, leaving an empty run, so "0" and "000" are equal.
            runA.remove_prefix(std::min(runA.find_first_not_of('0'), runA.size()));
            runB.remove_prefix(std::min(runB.find_first_not_of('0'), runB.size()));
            // Without leading zeros the longer run is the larger number, so "9" sorts before "10".
            // Runs of equal length compare as text, and since nothing is converted to an integer,
            // long runs cannot overflow.
            if (runA.size() != runB.size()) return runA.size() < runB.size() ? -1 : 1;
            if (const int c = runA.compare(runB); c != 0) return c < 0 ? -1 : 1;
            continue;
        }
        if (digitA) return -1;
        if (digitB) return 1;
        // Each call moves its position past one character, which is what brings the loop to an
        // end. Invalid bytes all decode to U+FFFD, so texts that differ only in such bytes can
        // compare equal.
        const char32_t ca = ToLowerChar(DecodeOne(a, i));
        const char32_t cb = ToLowerChar(DecodeOne(b, j));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    // At most one of the texts has anything left here, because the loop ends when either runs out.
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

// ---------------------------------------------------------------------------------------------

std::string Sha256Hex(std::string_view bytes) {
    // The buffer has room for the largest digest OpenSSL produces; length receives the actual
    // size, 32 bytes for SHA-256.
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 digest failed");
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (unsigned int k = 0; k < length; ++k) {
        // The high half of the byte goes first, so 0xAF is written as "af".
        out += kHex[digest[k] >> 4];
        out += kHex[digest[k] & 0x0F];
    }
    return out;
}

// The bytes are hashed exactly as given, so two spellings of the same path, differing in case for
// instance, get different ids.
std::string HashPath(std::string_view path) { return path.empty() ? std::string() : Sha256Hex(path); }

// ---------------------------------------------------------------------------------------------

std::string ToLowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = LowerAscii(c);
    return out;
}

std::string ToUpperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = UpperAscii(c);
    return out;
}

bool EqualsIgnoreCaseAscii(std::string_view a, std::string_view b) {
    // ASCII folding never changes the length, so texts of different sizes cannot match.
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k) {
        if (LowerAscii(a[k]) != LowerAscii(b[k])) return false;
    }
    return true;
}

bool StartsWithIgnoreCaseAscii(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsIgnoreCaseAscii(text.substr(0, prefix.size()), prefix);
}

bool EndsWithIgnoreCaseAscii(std::string_view text, std::string_view suffix) {
    // The size check must run first: with a longer suffix the unsigned subtraction would wrap to a
    // huge offset and substr would throw.
    return text.size() >= suffix.size() && EqualsIgnoreCaseAscii(text.substr(text.size() - suffix.size()), suffix);
}

bool ContainsIgnoreCaseAscii(std::string_view text, std::string_view part) {
    // Both early returns protect the code below: an empty part has no first character, and a part
    // longer than the text would make the subtraction wrap.
    if (part.empty()) return true;
    if (part.size() > text.size()) return false;
    // memchr finds the candidates for each case of the first character; only those are compared.
    const char* const last = text.data() + (text.size() - part.size()) + 1;  // one past the last start
    // Gives last when there is no further candidate. Because last is beyond every valid start, the
    // smaller of two results is the next place to try, and equality with last means none is left.
    const auto next = [last](const char* from, char c) {
        const void* found = std::memchr(from, c, static_cast<std::size_t>(last - from));
        return found ? static_cast<const char*>(found) : last;
    };
    const char lower = LowerAscii(part.front()), upper = UpperAscii(part.front());
    const std::string_view rest = part.substr(1);
    const char* atLower = next(text.data(), lower);
    // When the first character has no case, one search is enough, and the other pointer stays at
    // last.
    const char* atUpper = lower == upper ? last : next(text.data(), upper);
    while (true) {
        const char* at = std::min(atLower, atUpper);
        if (at == last) return false;
        // As at lies before last, the whole of part fits from there, so this view stays inside the
        // text.
        if (EqualsIgnoreCaseAscii(std::string_view(at + 1, rest.size()), rest)) return true;
        // Only the candidate just tested moves on; the other lies further ahead and is still
        // untried.
        if (at == atLower) atLower = next(at + 1, lower);
        else atUpper = next(at + 1, upper);
    }
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsAsciiSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsAsciiSpace(text.back())) text.remove_suffix(1);
    // The result is a view into the caller's characters, so it is valid only while they are.
    return text;
}

std::vector<std::string> Split(std::string_view text, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    // A text with n separators gives n + 1 pieces. After a trailing separator start equals
    // text.size(), which find and substr both accept, so "a," ends with an empty piece.
    while (true) {
        const auto end = text.find(separator, start);
        if (end == std::string_view::npos) {
            pieces.emplace_back(text.substr(start));
            return pieces;
        }
        pieces.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
}

// ---------------------------------------------------------------------------------------------

double RoundHalfEven(double x, int decimals) {
    if (decimals < 0) throw std::invalid_argument("RoundHalfEven: decimals must not be negative");
    if (!std::isfinite(x)) return x;
    if (decimals == 0) return RoundToInteger(x);
    // Doubles from 2^52 on are whole numbers; no double has more than 1074 binary (and so decimal)
    // fraction digits.
    if (std::fabs(x) >= 0x1p52 || decimals > 1100) return x;
    // std::to_chars rounds the exact binary value correctly, ties to even.
    std::string buffer(static_cast<std::size_t>(decimals) + 32, '\0');
    // Below 2^52 the whole part has at most 16 digits, so the 32 spare characters cover it
    // together with the sign and the point.
    const auto written =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), x, std::chars_format::fixed, decimals);
    double rounded = 0;
    // Reading the decimal text back yields the double nearest to it; if that fails, x is returned
    // as it was.
    const auto read = std::from_chars(buffer.data(), written.ptr, rounded);
    if (read.ec != std::errc{}) return x;
    return rounded == 0.0 ? std::copysign(0.0, x) : rounded;
}

int RoundHalfEvenToInt(double x) {
    const double rounded = RoundHalfEven(x);
    // Both int limits are exact as doubles, and the test is on the rounded value: 2147483647.4 is
    // accepted, while 2147483647.5 rounds to 2147483648 and throws. Checking before the cast is
    // essential, since converting an out-of-range double is undefined.
    if (std::isnan(rounded) || rounded < static_cast<double>(INT_MIN) || rounded > static_cast<double>(INT_MAX)) {
        throw std::out_of_range("RoundHalfEvenToInt: value is not representable as int");
    }
    return static_cast<int>(rounded);
}

// ---------------------------------------------------------------------------------------------

std::string FormatByteSize(std::int64_t bytes) {
    static constexpr const char* kUnits[] = {"B", "KB", "MB", "GB", "TB"};
    // Also takes the negative values, so the formatter below receives positive ones only.
    if (bytes < 1024) return IntegerText(bytes) + " B";
    double value = static_cast<double>(bytes);
    int unit = 0;
    // 1536 is divided once and gives "1.5 KB". The unit is fixed before rounding, so 1048575 bytes
    // read "1024 KB", and division stops at TB, so 2^50 bytes read "1024 TB".
    while (value >= 1024.0 && unit < 4) {
        value /= 1024.0;
        ++unit;
    }
    return FormatUpToTwoDecimals(value) + " " + kUnits[unit];
}

std::string FormatTimeSpan(double seconds) {
    // A span of whole 100-nanosecond ticks, truncated toward zero.
    const double ticks = seconds * 1e7;
    std::int64_t totalSeconds = 0;
    // The range is checked before the cast, which is undefined for values that do not fit; values
    // that fail leave the total at 0.
    if (std::isfinite(ticks) && ticks > -0x1p63 && ticks < 0x1p63) {
        totalSeconds = static_cast<std::int64_t>(ticks) / 10'000'000;
    }
    // Cannot overflow, because the tick count has already been divided by ten million.
    if (totalSeconds < 0) totalSeconds = -totalSeconds;
    std::string out;
    // 90061 seconds are 25 hours, 1 minute and 1 second; the whole day is dropped and the text is
    // "01:01:01".
    AppendTwoDigits(out, totalSeconds / 3600 % 24);
    out += ':';
    AppendTwoDigits(out, totalSeconds / 60 % 60);
    out += ':';
    AppendTwoDigits(out, totalSeconds % 60);
    return out;
}

std::string FormatDuration(double seconds) {
    // The comparisons are negated on purpose: any comparison with NaN is false, so NaN ends up in
    // the empty result too.
    if (!(seconds > 0) || !(seconds * 1e7 < 0x1p63)) return {};
    return FormatTimeSpan(seconds);
}

std::string FormatNumber(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // signbit sees the sign of negative zero, which a test for less than 0 would miss.
    std::string out = std::signbit(value) ? "-" : "";
    value = std::fabs(value);
    if (value == 0.0) return out + "0";

    // Shortest round-trip digits in scientific form: "d[.ddd]e±XX".
    std::array<char, 40> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific);
    const std::string_view text(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
    const auto ePos = text.find('e');
    std::string digits;
    for (char c : text.substr(0, ePos)) {
        if (c != '.') digits += c;
    }
    int exponent = 0;
    std::from_chars(text.data() + ePos + (text[ePos + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);

    if (exponent > -5 && exponent < 15) {
        if (exponent >= 0) {
            // The exponent is one less than the number of digits before the point. 300 has the
            // digit "3" and exponent 2, so two zeros are added; 1234.5 has digits 12345 and
            // exponent 3, so the point goes after the fourth.
            const auto integerDigits = static_cast<std::size_t>(exponent) + 1;
            if (digits.size() <= integerDigits) {
                out += digits;
                out.append(integerDigits - digits.size(), '0');
            } else {
                out += digits.substr(0, integerDigits);
                out += '.';
                out += digits.substr(integerDigits);
            }
        } else {
            // 0.001 has exponent -3, which puts two zeros between the point and the digit.
            out += "0.";
            out.append(static_cast<std::size_t>(-exponent - 1), '0');
            out += digits;
        }
        return out;
    }
    out += digits[0];
    if (digits.size() > 1) {
        out += '.';
        out += digits.substr(1);
    }
    out += exponent < 0 ? "E-" : "E+";
    // The sign is already written, so only the size follows, padded to two digits: -5 gives
    // "E-05", while 100 gives "E+100".
    const int magnitude = exponent < 0 ? -exponent : exponent;
    if (magnitude < 10) out += '0';
    out += IntegerText(magnitude);
    return out;
}

// ---------------------------------------------------------------------------------------------

std::optional<double> ParseDouble(std::string_view text) {
    // A plus is handled as in ParseInteger, including the refusal of "+-".
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    double value = 0;
    const auto end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value, std::chars_format::general);
    // std::from_chars also reads "inf" and "nan", which the finite test turns away. Hexadecimal
    // text fails the end check: in "0x10" parsing stops after the 0.
    if (result.ec != std::errc{} || result.ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<std::int32_t> ParseInt32(std::string_view text) { return ParseInteger<std::int32_t>(text); }

std::optional<std::int64_t> ParseInt64(std::string_view text) { return ParseInteger<std::int64_t>(text); }

}  // namespace rz::core
