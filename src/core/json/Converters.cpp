#include "core/json/Converters.h"

#include <charconv>
#include <unordered_map>
#include <vector>

namespace rz::json {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

std::string LowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// ---- IntOrString (int32) ----
void WriteIntOrString(Writer& w, const void* p) { w.Int(*static_cast<const std::int32_t*>(p)); }

void ReadIntOrString(Reader& r, void* p) {
    auto& v = *static_cast<std::int32_t*>(p);
    v = 0;
    std::optional<std::int64_t> n;
    switch (r.Peek()) {
        case Reader::Token::Number: {
            std::string_view tok = r.NumberToken();
            if (tok.find_first_of(".eE") == std::string_view::npos) n = ParseLenientInt64(tok);
            break;
        }
        case Reader::Token::String: {
            std::string scratch;
            n = ParseLenientInt64(r.ReadStringRef(scratch));
            break;
        }
        default: r.SkipValue(); return;
    }
    if (n && *n >= INT32_MIN && *n <= INT32_MAX) v = static_cast<std::int32_t>(*n);
}

bool EqualsInt32(const void* a, const void* b) {
    return *static_cast<const std::int32_t*>(a) == *static_cast<const std::int32_t*>(b);
}
std::int32_t HashInt32(const void* p) { return *static_cast<const std::int32_t*>(p); }
void TextInt32(std::string& out, const void* p) { out += std::to_string(*static_cast<const std::int32_t*>(p)); }

// ---- FlexibleLong (std::optional<int64_t>) ----
using OptLong = std::optional<std::int64_t>;

void WriteFlexibleLong(Writer& w, const void* p) {
    const auto& v = *static_cast<const OptLong*>(p);
    v ? w.Int(*v) : w.Null();
}

void ReadFlexibleLong(Reader& r, void* p) {
    auto& v = *static_cast<OptLong*>(p);
    const std::size_t at = r.Offset();
    switch (r.Peek()) {
        case Reader::Token::Null: r.TryNull(); v.reset(); return;
        case Reader::Token::Number: {
            std::string_view token = r.NumberToken();
            std::int64_t n = 0;
            auto res = std::from_chars(token.data(), token.data() + token.size(), n);
            if (res.ec != std::errc() || res.ptr != token.data() + token.size())
                throw JsonError("Number too large for Int64.", at);
            v = n;
            return;
        }
        case Reader::Token::String: {
            std::string scratch;
            std::string_view s = r.ReadStringRef(scratch);
            if (s.empty()) {
                v.reset();
                return;
            }
            auto n = ParseLenientInt64(s);
            if (!n) throw JsonError("Unable to convert \"" + std::string(s) + "\" to Int64.", at);
            v = *n;
            return;
        }
        case Reader::Token::Object: throw JsonError("Unexpected token StartObject when parsing a long.", at);
        case Reader::Token::Array: throw JsonError("Unexpected token StartArray when parsing a long.", at);
        case Reader::Token::True: throw JsonError("Unexpected token True when parsing a long.", at);
        case Reader::Token::False: throw JsonError("Unexpected token False when parsing a long.", at);
        default: r.FailExpected("an integer, a string holding one, or null");
    }
}

bool IsNullFlexibleLong(const void* p) { return !static_cast<const OptLong*>(p)->has_value(); }

// ---- IdsDictionary (std::optional<StringMap>) ----
using OptMap = std::optional<StringMap>;

void WriteIds(Writer& w, const void* p) {
    const auto& m = *static_cast<const OptMap*>(p);
    if (!m) return w.Null();
    w.BeginObject();
    bool first = true;
    for (const auto& [key, value] : *m) {
        w.KeyText(key, first);
        first = false;
        if (!value) {
            w.Null();
        } else if (auto n = ParseLenientInt64(*value)) {
            w.Int(*n);
        } else if (std::string_view t = Trim(*value); EqualsIgnoreCase(t, "true") || EqualsIgnoreCase(t, "false")) {
            w.Bool(EqualsIgnoreCase(t, "true"));
        } else {
            w.String(*value);
        }
    }
    w.EndObject(!first);
}

void ReadIds(Reader& r, void* p) {
    auto& out = *static_cast<OptMap*>(p);
    if (r.TryNull()) {
        out.reset();
        return;
    }
    // Keys that differ only in ASCII case share one entry: its first spelling and position, the last value.
    std::vector<StringMap::Entry> entries;
    std::unordered_map<std::string, std::size_t> positions;
    if (r.BeginObject()) {
        std::string keyScratch, valueScratch;
        for (;;) {
            if (r.Peek() == Reader::Token::End) r.Fail("Unexpected end when reading dictionary.");
            std::string key(r.Key(keyScratch));
            if (key.empty()) r.Fail("Property name cannot be null or empty in Ids dictionary.");
            std::optional<std::string> value;
            try {
                switch (r.Peek()) {
                    case Reader::Token::String: value = std::string(r.ReadStringRef(valueScratch)); break;
                    case Reader::Token::Number: value = std::to_string(r.ReadInt(INT64_MIN, INT64_MAX, "int64")); break;
                    case Reader::Token::True:
                    case Reader::Token::False: value = r.ReadBool() ? "true" : "false"; break;
                    case Reader::Token::Null: r.TryNull(); break;
                    case Reader::Token::End: r.Fail("Unexpected end when reading dictionary.");
                    default: r.FailExpected("a string, a number, a boolean or null");
                }
            } catch (JsonError& e) {
                e.PrependKey(key);
                throw;
            }
            auto [at, added] = positions.try_emplace(LowerAscii(key), entries.size());
            if (added)
                entries.emplace_back(std::move(key), std::move(value));
            else
                entries[at->second].second = std::move(value);
            if (r.Peek() == Reader::Token::End) r.Fail("Unexpected end when reading dictionary.");
            if (!r.NextMember()) break;
        }
    }
    StringMap map;
    for (auto& [key, value] : entries) map.Append(std::move(key), std::move(value));
    out = std::move(map);
}

bool IsNullIds(const void* p) { return !static_cast<const OptMap*>(p)->has_value(); }

}  // namespace

std::optional<std::int64_t> ParseLenientInt64(std::string_view text) {
    std::string_view s = Trim(text);
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return std::nullopt;
    std::uint64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        if (v > (UINT64_MAX - 9) / 10) return std::nullopt;
        v = v * 10 + static_cast<unsigned>(c - '0');
    }
    if (negative) {
        if (v > static_cast<std::uint64_t>(INT64_MAX) + 1) return std::nullopt;
        return static_cast<std::int64_t>(-static_cast<__int128>(v));
    }
    if (v > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
    return static_cast<std::int64_t>(v);
}

const Codec IntOrStringJsonConverter{Kind::Int32,
                                 &TypeTag<std::int32_t>,
                                 "Int32",
                                 &WriteIntOrString,
                                 &ReadIntOrString,
                                 nullptr,
                                 &EqualsInt32,
                                 &HashInt32,
                                 &TextInt32};

const Codec FlexibleLongConverter{Kind::Nullable,
                                  &TypeTag<OptLong>,
                                  "Nullable",
                                  &WriteFlexibleLong,
                                  &ReadFlexibleLong,
                                  &IsNullFlexibleLong,
                                  CodecOf<OptLong>::value.equals,
                                  CodecOf<OptLong>::value.hash,
                                  CodecOf<OptLong>::value.text,
                                  &CodecOf<std::int64_t>::value};

const Codec IdsDictionaryConverter{Kind::Nullable,
                                   &TypeTag<OptMap>,
                                   "Nullable",
                                   &WriteIds,
                                   &ReadIds,
                                   &IsNullIds,
                                   CodecOf<OptMap>::value.equals,
                                   CodecOf<OptMap>::value.hash,
                                   CodecOf<OptMap>::value.text,
                                   &CodecOf<StringMap>::value};

}  // namespace rz::json
