#pragma once

#include <cstddef>
#include <string_view>

namespace rz::json {

// How enum values are written.
enum class EnumWrite { Number, Name };  // Name: a named value as its name, any other as its number

// How enum values are read.
enum class EnumRead {
    Number,        // JSON numbers only
    NameOrNumber,  // a JSON number, a member name (exact, else ignoring ASCII case) or a string of digits
};

// Which characters are written as \uXXXX escapes.
enum class Escaping {
    HtmlSafe,  // also " & ' + < > ` , DEL and every non-ASCII character
    Minimal,   // only what JSON requires
};

// Accepted GUID texts.
enum class GuidRead { Hyphenated, HyphenatedOrPlain };

// The wire options of one component. Records and the engine are shared; a contract decides the form.
struct Contract {
    bool WriteNulls = true;          // false: members that hold no value are left out
    EnumWrite EnumsAs = EnumWrite::Number;
    EnumRead EnumsFrom = EnumRead::Number;
    bool Indented = true;
    std::string_view NewLine = "\r\n";
    int IndentSize = 2;
    Escaping Escape = Escaping::HtmlSafe;
    int MaxDepth = 64;
    bool NumbersFromStrings = false;  // accept "12" where a number is expected
    bool AllowComments = false;
    bool AllowTrailingCommas = false;
    GuidRead Guids = GuidRead::Hyphenated;
    // Asked about an enumeration text that names no member (trimmed): true reads it as 0 instead of failing.
    // None: such a text fails the read.
    bool (*UnknownEnumNames)(std::string_view name) = nullptr;
    // The most bytes the elements of one read's lists (and the records behind shared pointers) may
    // take in memory: a reply of empty objects would take thousands of times its own size.
    std::size_t MaxHeldBytes = std::size_t{256} << 20;
};

// The program's own records, files and stored JSON: every member written, nulls as null, enums as numbers.
inline constexpr Contract AppContract{};

// The Emby server wire: absent members left out, enums as names, names or numbers accepted.
inline constexpr Contract EmbyContract{
    .WriteNulls = false, .EnumsAs = EnumWrite::Name, .EnumsFrom = EnumRead::NameOrNumber};

// Emby records kept in the program's own form: every member written, enums as numbers.
inline constexpr Contract ServerItemContract{};

// The Bilibili REST records: every member written, strict numbers, enums as numbers.
inline constexpr Contract BiliContract{};

// Compact output with the same reading rules as the app contract (request bodies, hashing inputs).
inline constexpr Contract CompactContract{.Indented = false};

}  // namespace rz::json
