// Codecs of the plain types, hashing helpers and enum rules.
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <random>

#include "core/json/Codec.h"

namespace rz::json {
namespace {

template <class T>
const T& As(const void* p) {
    return *static_cast<const T*>(p);
}
template <class T>
T& As(void* p) {
    return *static_cast<T*>(p);
}

template <class T>
bool PlainEquals(const void* a, const void* b) {
    return As<T>(a) == As<T>(b);
}

// The length of the white-space character that ends (or starts) the text, 0 for none: ASCII \t to \r and
// space, and the Unicode spaces and separators (NEL, no-break spaces, U+2000 to U+200A, U+2028, U+2029, U+205F,
// U+3000, U+1680), as UTF-8.
constexpr std::string_view kWideSpaces[] = {
    "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82",
    "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88",
    "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F",
    "\xE3\x80\x80"};

bool IsAsciiBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::size_t LeadingSpace(std::string_view text) {
    if (text.empty()) return 0;
    if (IsAsciiBlank(text.front())) return 1;
    for (std::string_view s : kWideSpaces)
        if (text.starts_with(s)) return s.size();
    return 0;
}

std::size_t TrailingSpace(std::string_view text) {
    if (text.empty()) return 0;
    if (IsAsciiBlank(text.back())) return 1;
    for (std::string_view s : kWideSpaces)
        if (text.ends_with(s)) return s.size();
    return 0;
}

std::string_view TrimSpaces(std::string_view text) {
    while (std::size_t n = LeadingSpace(text)) text.remove_prefix(n);
    while (std::size_t n = TrailingSpace(text)) text.remove_suffix(n);
    return text;
}

void AppendShortest(std::string& out, double v) {
    if (std::isnan(v)) {
        out += "NaN";
        return;
    }
    if (std::isinf(v)) {
        out += v > 0 ? "Infinity" : "-Infinity";
        return;
    }
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    for (char* p = buf; p != r.ptr; ++p)
        if (*p == 'e') *p = 'E';
    out.append(buf, r.ptr);
}

void AppendShortest(std::string& out, float v) {
    if (std::isnan(v) || std::isinf(v)) return AppendShortest(out, static_cast<double>(v));
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    for (char* p = buf; p != r.ptr; ++p)
        if (*p == 'e') *p = 'E';
    out.append(buf, r.ptr);
}

std::uint64_t ProcessSeed() {
    static const std::uint64_t seed = [] {
        std::random_device rd;
        return (static_cast<std::uint64_t>(rd()) << 32) ^ rd() ^ 0x9E3779B97F4A7C15ull;
    }();
    return seed;
}

// bool
void WriteBool(Writer& w, const void* p) { w.Bool(As<bool>(p)); }
void ReadBool(Reader& r, void* p) { As<bool>(p) = r.ReadBool(); }
std::int32_t HashBool(const void* p) { return As<bool>(p) ? 1 : 0; }
void TextBool(std::string& out, const void* p) { out += As<bool>(p) ? "True" : "False"; }

// int32
void WriteInt32(Writer& w, const void* p) { w.Int(As<std::int32_t>(p)); }
void ReadInt32(Reader& r, void* p) {
    As<std::int32_t>(p) = static_cast<std::int32_t>(r.ReadInt(INT32_MIN, INT32_MAX, "int32"));
}
std::int32_t HashInt32(const void* p) { return As<std::int32_t>(p); }
void TextInt32(std::string& out, const void* p) { out += std::to_string(As<std::int32_t>(p)); }

// int64
void WriteInt64(Writer& w, const void* p) { w.Int(As<std::int64_t>(p)); }
void ReadInt64(Reader& r, void* p) { As<std::int64_t>(p) = r.ReadInt(INT64_MIN, INT64_MAX, "int64"); }
std::int32_t HashInt64P(const void* p) { return HashInt64(As<std::int64_t>(p)); }
void TextInt64(std::string& out, const void* p) { out += std::to_string(As<std::int64_t>(p)); }

// float and double
void WriteFloat(Writer& w, const void* p) { w.Float(As<float>(p)); }
void ReadFloat(Reader& r, void* p) { As<float>(p) = r.ReadFloat(); }
bool EqualsFloat(const void* a, const void* b) {
    float x = As<float>(a), y = As<float>(b);
    return x == y || (std::isnan(x) && std::isnan(y));
}
std::int32_t HashFloatP(const void* p) { return HashFloat(As<float>(p)); }
void TextFloat(std::string& out, const void* p) { AppendShortest(out, As<float>(p)); }

void WriteDouble(Writer& w, const void* p) { w.Double(As<double>(p)); }
void ReadDouble(Reader& r, void* p) { As<double>(p) = r.ReadDouble(); }
bool EqualsDouble(const void* a, const void* b) {
    double x = As<double>(a), y = As<double>(b);
    return x == y || (std::isnan(x) && std::isnan(y));
}
std::int32_t HashDoubleP(const void* p) { return HashDouble(As<double>(p)); }
void TextDouble(std::string& out, const void* p) { AppendShortest(out, As<double>(p)); }

// text
void WriteText(Writer& w, const void* p) { w.String(As<std::string>(p)); }
void ReadText(Reader& r, void* p) {
    auto& s = As<std::string>(p);
    if (r.TryNull()) {
        s.clear();
        return;
    }
    r.ReadString(s);
}
std::int32_t HashTextP(const void* p) { return HashText(As<std::string>(p)); }
void TextText(std::string& out, const void* p) { out += As<std::string>(p); }

// date-time with offset
void WriteDate(Writer& w, const void* p) {
    std::string s = As<DateTimeOffset>(p).ToIso();
    w.Out() += '"';
    w.Out() += s;
    w.Out() += '"';
}
void ReadDate(Reader& r, void* p) {
    std::size_t at = r.Offset();
    std::string scratch;
    std::string_view s = r.ReadStringRef(scratch);
    auto v = DateTimeOffset::ParseIso(s);
    if (!v) throw JsonError("the text is not an ISO 8601 date-time", at);
    As<DateTimeOffset>(p) = *v;
}
std::int32_t HashDate(const void* p) { return HashInt64(As<DateTimeOffset>(p).UtcTicks()); }
void TextDate(std::string& out, const void* p) {
    // Invariant form: MM/dd/yyyy HH:mm:ss ±hh:mm
    std::string iso = As<DateTimeOffset>(p).ToIso();
    out.append(iso, 5, 2).append("/").append(iso, 8, 2).append("/").append(iso, 0, 4);
    out.append(" ").append(iso, 11, 8).append(" ").append(iso, iso.size() - 6, 6);
}

// GUID
void WriteGuid(Writer& w, const void* p) {
    std::string s = As<Guid>(p).ToString();
    w.Out() += '"';
    w.Out() += s;
    w.Out() += '"';
}
void ReadGuid(Reader& r, void* p) {
    std::size_t at = r.Offset();
    std::string scratch;
    std::string_view s = r.ReadStringRef(scratch);
    auto v = Guid::Parse(s, r.Options().Guids == GuidRead::HyphenatedOrPlain);
    if (!v) throw JsonError("the text is not a GUID in the expected form", at);
    As<Guid>(p) = *v;
}
std::int32_t HashGuid(const void* p) {
    const auto& b = As<Guid>(p).Bytes;
    std::uint32_t h = 0;
    for (int i = 0; i < 16; i += 4) {
        std::uint32_t word;
        std::memcpy(&word, b.data() + i, 4);
        h ^= word;
    }
    return static_cast<std::int32_t>(h);
}
void TextGuid(std::string& out, const void* p) { out += As<Guid>(p).ToString(); }

// string map
void WriteMap(Writer& w, const void* p) {
    const auto& m = As<StringMap>(p);
    w.BeginObject();
    bool first = true;
    for (const auto& [key, value] : m) {
        w.KeyText(key, first);
        first = false;
        value ? w.String(*value) : w.Null();
    }
    w.EndObject(!first);
}
void ReadMap(Reader& r, void* p) {
    auto& m = As<StringMap>(p);
    m = StringMap{};
    if (!r.BeginObject()) return;
    std::string keyScratch;
    do {
        std::string key(r.Key(keyScratch));
        try {
            if (r.TryNull()) {
                m.Set(std::move(key), std::nullopt);
            } else {
                std::string value;
                r.ReadString(value);
                m.Set(std::move(key), std::move(value));
            }
        } catch (JsonError& e) {
            e.PrependKey(key);
            throw;
        }
    } while (r.NextMember());
}
std::int32_t HashMap(const void* p) {
    std::uint32_t h = 0x3C6EF372u;
    for (const auto& [key, value] : As<StringMap>(p)) {
        h = h * 31u + static_cast<std::uint32_t>(HashText(key));
        h = h * 31u + (value ? static_cast<std::uint32_t>(HashText(*value)) : 0u);
    }
    return static_cast<std::int32_t>(h);
}
void TextMap(std::string& out, const void*) { out += "Dictionary"; }

}  // namespace

std::int32_t HashText(std::string_view text) {
    // FNV-1a over the bytes, keyed by the process seed, then mixed.
    std::uint64_t h = 0xCBF29CE484222325ull ^ ProcessSeed();
    for (unsigned char c : text) {
        h ^= c;
        h *= 0x100000001B3ull;
    }
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(h));
}

std::int32_t HashInt64(std::int64_t v) {
    auto u = static_cast<std::uint64_t>(v);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(u) ^ static_cast<std::uint32_t>(u >> 32));
}

std::int32_t HashDouble(double v) {
    std::uint64_t bits;
    if (v == 0)
        bits = 0;
    else if (std::isnan(v))
        bits = 0x7FF0000000000000ull;
    else
        bits = std::bit_cast<std::uint64_t>(v);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits) ^ static_cast<std::uint32_t>(bits >> 32));
}

std::int32_t HashFloat(float v) {
    std::uint32_t bits;
    if (v == 0)
        bits = 0;
    else if (std::isnan(v))
        bits = 0x7F800000u;
    else
        bits = std::bit_cast<std::uint32_t>(v);
    return static_cast<std::int32_t>(bits);
}

const Codec CodecOf<bool>::value{Kind::Bool, &TypeTag<bool>, "Boolean", &WriteBool, &ReadBool, nullptr,
                                 &PlainEquals<bool>, &HashBool, &TextBool};
const Codec CodecOf<std::int32_t>::value{Kind::Int32, &TypeTag<std::int32_t>, "Int32", &WriteInt32, &ReadInt32,
                                         nullptr, &PlainEquals<std::int32_t>, &HashInt32, &TextInt32};
const Codec CodecOf<std::int64_t>::value{Kind::Int64, &TypeTag<std::int64_t>, "Int64", &WriteInt64, &ReadInt64,
                                         nullptr, &PlainEquals<std::int64_t>, &HashInt64P, &TextInt64};
const Codec CodecOf<float>::value{Kind::Float, &TypeTag<float>, "Single", &WriteFloat, &ReadFloat, nullptr,
                                  &EqualsFloat, &HashFloatP, &TextFloat};
const Codec CodecOf<double>::value{Kind::Double, &TypeTag<double>, "Double", &WriteDouble, &ReadDouble, nullptr,
                                   &EqualsDouble, &HashDoubleP, &TextDouble};
const Codec CodecOf<std::string>::value{Kind::Text, &TypeTag<std::string>, "String", &WriteText, &ReadText, nullptr,
                                        &PlainEquals<std::string>, &HashTextP, &TextText};
const Codec CodecOf<DateTimeOffset>::value{Kind::DateTimeOffset, &TypeTag<DateTimeOffset>, "DateTimeOffset",
                                           &WriteDate, &ReadDate, nullptr, &PlainEquals<DateTimeOffset>, &HashDate,
                                           &TextDate};
const Codec CodecOf<Guid>::value{Kind::Guid, &TypeTag<Guid>, "Guid", &WriteGuid, &ReadGuid, nullptr,
                                 &PlainEquals<Guid>, &HashGuid, &TextGuid};
const Codec CodecOf<StringMap>::value{Kind::Map, &TypeTag<StringMap>, "Dictionary", &WriteMap, &ReadMap, nullptr,
                                      &PlainEquals<StringMap>, &HashMap, &TextMap};

namespace detail {

void WriteEnum(Writer& w, const void* value, const Codec& codec) {
    std::int64_t v = codec.enumGet(value);
    if (w.Options().EnumsAs == EnumWrite::Name) {
        std::string_view name = codec.enumName(v);
        if (!name.empty()) return w.String(name);
    }
    w.Int(v);
}

void ReadEnum(Reader& r, void* value, const Codec& codec) {
    Reader::Token t = r.Peek();
    if (t == Reader::Token::Number) {
        codec.enumSet(value, r.ReadInt(INT32_MIN, INT32_MAX, "int32 enum"));
        return;
    }
    if (t == Reader::Token::String && r.Options().EnumsFrom == EnumRead::NameOrNumber) {
        std::size_t at = r.Offset();
        std::string scratch;
        std::string_view text = r.ReadStringRef(scratch);
        text = TrimSpaces(text);
        if (auto v = codec.enumFromName(text, false)) return codec.enumSet(value, *v);
        std::size_t i = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
        bool digits = i < text.size();
        for (std::size_t k = i; k < text.size(); ++k) digits = digits && text[k] >= '0' && text[k] <= '9';
        if (digits) {
            std::int64_t n = 0;
            auto res = std::from_chars(text.data() + i, text.data() + text.size(), n);
            if (res.ec == std::errc() && n <= INT32_MAX + (text[0] == '-' ? 1LL : 0LL))
                return codec.enumSet(value, text[0] == '-' ? -n : n);
        }
        if (auto v = codec.enumFromName(text, true)) return codec.enumSet(value, *v);
        if (auto* handler = r.UnknownEnumName(); handler && (*handler)(text)) return codec.enumSet(value, 0);
        if (auto* unknown = r.Options().UnknownEnumNames; unknown && unknown(text))
            return codec.enumSet(value, 0);
        throw JsonError("the text '" + std::string(text) + "' names no member of the enumeration", at);
    }
    r.FailExpected(r.Options().EnumsFrom == EnumRead::NameOrNumber ? "an enumeration name or number"
                                                                   : "an enumeration number");
}

void EnumText(std::string& out, const void* value, const Codec& codec) {
    std::int64_t v = codec.enumGet(value);
    std::string_view name = codec.enumName(v);
    if (!name.empty())
        out += name;
    else
        out += std::to_string(v);
}

}  // namespace detail
}  // namespace rz::json
