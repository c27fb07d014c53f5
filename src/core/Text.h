#pragma once

// Text helpers that never depend on the user's locale: natural-order comparison, hashing,
// ASCII case handling, rounding, number/size/time formatting and number parsing.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rz::core {

// ---------------------------------------------------------------------------------------------
// UTF-8 and Unicode characters

// Decodes UTF-8 into code points. Each byte of an invalid or truncated sequence (overlong forms,
// surrogates and values above U+10FFFF included) becomes U+FFFD.
std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view text);
// Decodes the code point at text[i] and moves i past it; an invalid sequence gives U+FFFD and moves
// i by one byte.
char32_t DecodeUtf8At(std::string_view text, std::size_t& i);
// Appends the UTF-8 form of cp; surrogates and values above U+10FFFF append U+FFFD.
void AppendUtf8(std::string& out, char32_t cp);
// Well-formed UTF-8: no stray continuation byte, truncated sequence, overlong form, surrogate or
// value above U+10FFFF.
bool IsValidUtf8(std::string_view text);
// UTF-16 to UTF-8: a surrogate pair becomes one character, an unpaired surrogate U+FFFD. The byte
// form reads little or big endian units and ignores an odd trailing byte.
std::string Utf16ToUtf8(std::u16string_view units);
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian);

// Simple (one to one) Unicode lower-casing, the same on every machine whatever the user's locale.
char32_t ToLowerChar(char32_t c);
// True for letters and digits of any script (Unicode-aware, locale-independent).
bool IsLetterOrDigit(char32_t c);
// True for ASCII white space and the Unicode space characters.
bool IsWhiteSpace(char32_t c);

// ---------------------------------------------------------------------------------------------
// Natural order, for sorting names the way people expect ("Episode 2" before "Episode 10").

// Compares a and b: <0, 0 or >0.
// - A run of ASCII digits compares by numeric value, of any length; leading zeros are ignored, so
//   "x01" and "x1" compare equal.
// - Where one text has a digit and the other any other character, the digit sorts first.
// - Other characters compare one code point at a time after Unicode lower-casing ("abc" == "ABC",
//   "É" == "é"); lower-cased code points compare by value.
// - A text that is a prefix of the other sorts first.
int NaturalCompare(std::string_view a, std::string_view b);

// Strict weak ordering for std::sort and ordered containers.
struct NaturalLess {
    bool operator()(std::string_view a, std::string_view b) const { return NaturalCompare(a, b) < 0; }
};

// ---------------------------------------------------------------------------------------------
// Hashing

// SHA-256 of the bytes as 64 lower-case hexadecimal digits.
std::string Sha256Hex(std::string_view bytes);

// The stable id of a file path: empty for an empty path, otherwise Sha256Hex of its UTF-8 bytes.
std::string HashPath(std::string_view path);

// ---------------------------------------------------------------------------------------------
// ASCII case and simple splitting. Only A-Z/a-z are case-folded; other bytes compare exactly.

inline bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsAsciiAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool IsAsciiHexDigit(char c) { return IsAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// The value of a hex digit, -1 for any other character.
inline int AsciiHexValue(char c) {
    if (IsAsciiDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
std::string ToLowerAscii(std::string_view text);
std::string ToUpperAscii(std::string_view text);
bool EqualsIgnoreCaseAscii(std::string_view a, std::string_view b);
bool StartsWithIgnoreCaseAscii(std::string_view text, std::string_view prefix);
bool EndsWithIgnoreCaseAscii(std::string_view text, std::string_view suffix);
bool ContainsIgnoreCaseAscii(std::string_view text, std::string_view part);

// Removes ASCII white space (space, \t, \n, \v, \f, \r) from both ends.
std::string_view Trim(std::string_view text);

// Splits at every separator; empty pieces are kept ("a,,b" gives "a", "", "b"; "" gives one "").
std::vector<std::string> Split(std::string_view text, char separator);

// True when any key of the map equals key, ignoring ASCII case.
template <class Map>
bool ContainsKey2(const Map& map, std::string_view key) {
    for (const auto& entry : map) {
        if (EqualsIgnoreCaseAscii(entry.first, key)) return true;
    }
    return false;
}

// The value of the first entry (in the map's iteration order) whose key equals key ignoring ASCII
// case; a value-initialised mapped_type when there is none.
template <class Map>
typename Map::mapped_type GetValueOrDefault2(const Map& map, std::string_view key) {
    for (const auto& entry : map) {
        if (EqualsIgnoreCaseAscii(entry.first, key)) return entry.second;
    }
    return typename Map::mapped_type{};
}

// ---------------------------------------------------------------------------------------------
// Rounding

// Rounds to the given number of decimals (>= 0), ties to the even neighbour. The decision is made
// on the exact binary value of x: 7.25 (exact) gives 7.2 with one decimal, while 7.35 (stored just
// below 7.35) gives 7.3 and 2.675 gives 2.67 with two. NaN and infinities come back unchanged.
// Throws std::invalid_argument for negative decimals.
double RoundHalfEven(double x, int decimals = 0);

// RoundHalfEven(x) as an int; throws std::out_of_range for NaN or a result outside int.
int RoundHalfEvenToInt(double x);

// ---------------------------------------------------------------------------------------------
// Formatting (C locale, whatever the user's locale is)

// "1023 B", "1.5 KB", "1 MB": the value in the largest of B, KB, MB, GB, TB (steps of 1024) in which
// it is at least 1, with at most two decimals and no trailing zeros. Like the usual "0.##" number
// format, the value is first taken to 15 significant digits and then rounded half away from zero,
// so 1152 bytes (1.125 KB) gives "1.13 KB". Values below 1024, negative ones included, are in B.
std::string FormatByteSize(std::int64_t bytes);

// "hh:mm:ss" of a span of seconds: hours within the day (whole days dropped), minutes and seconds,
// two digits each; the sign is not shown and fractions of a second are cut off. NaN, infinities and
// spans beyond the 64-bit range of 100-nanosecond ticks give "00:00:00".
std::string FormatTimeSpan(double seconds);

// Empty for 0 or less (and for NaN, infinities and out-of-range spans), else FormatTimeSpan.
std::string FormatDuration(double seconds);

// The shortest text that reads back as the same double. Plain decimal notation when the decimal
// exponent is from -5 (exclusive) to 15 (exclusive) ("300", "0.1", "0.0001"), else scientific
// notation with "E", a sign and at least two exponent digits ("1E+15", "1.5E-05").
// NaN, infinities and negative zero give "NaN", "Infinity", "-Infinity" and "-0".
std::string FormatNumber(double value);

// ---------------------------------------------------------------------------------------------
// Parsing (C locale). The whole text must be a number: no leading or trailing blanks, no
// thousands separators. One leading '+' is accepted ("+5"), as is '-'. Out-of-range values give
// nothing. ParseDouble takes decimal and exponent forms ("1.5", ".5", "1e3") but not hexadecimal
// floats, "inf" or "nan".

std::optional<double> ParseDouble(std::string_view text);
std::optional<std::int32_t> ParseInt32(std::string_view text);
std::optional<std::int64_t> ParseInt64(std::string_view text);

}  // namespace rz::core
