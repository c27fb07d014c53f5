/*
 * Builds JSON text by appending to the caller's string, under the layout, escaping and depth limit
 * of one contract. The caller drives the order: a Begin call, then Key, KeyText or Element before
 * each value, then the matching End. _depth, raised by Begin and lowered by End, sets the
 * indentation and enforces the limit. Text passes through Escape, which looks up each byte in a
 * table built at compile time.
 */
#include "core/json/Writer.h"

#include <charconv>
#include <cmath>

#include "core/Text.h"
#include "core/json/JsonError.h"

namespace rz::json {
namespace {

constexpr char kHexUpper[] = "0123456789ABCDEF";

// 0: copy as is; 1: escape as \uXXXX (HTML-safe set); 2: short escape; 3: non-ASCII lead byte.
struct EscapeTable {
    std::uint8_t html[256];
    std::uint8_t minimal[256];
    constexpr EscapeTable() : html(), minimal() {
        for (int c = 0; c < 256; ++c) {
            std::uint8_t v = 0;
            if (c < 0x20) v = 1;
            if (c >= 0x80) v = 3;
            html[c] = minimal[c] = v;
        }
        for (int c : {'\b', '\t', '\n', '\f', '\r', '\\'}) html[c] = minimal[c] = 2;
        minimal[static_cast<int>('"')] = 2;
        for (int c : {int('"'), int('&'), int('\''), int('+'), int('<'), int('>'), int('`'), 0x7F}) html[c] = 1;
        // Minimal output copies UTF-8 bytes unchanged, so only the HTML-safe table leads to the
        // decoding branch in Escape.
        for (int c = 0x80; c < 256; ++c) minimal[c] = 0;
    }
};
constexpr EscapeTable kEscapes;

void AppendU(std::string& out, unsigned unit) {
    char buf[6] = {'\\', 'u', kHexUpper[(unit >> 12) & 15], kHexUpper[(unit >> 8) & 15], kHexUpper[(unit >> 4) & 15],
                   kHexUpper[unit & 15]};
    out.append(buf, 6);
}

}  // namespace

void Writer::Escape(std::string& out, std::string_view s, Escaping escaping) {
    const std::uint8_t* table = escaping == Escaping::HtmlSafe ? kEscapes.html : kEscapes.minimal;
    std::size_t i = 0, n = s.size();
    while (i < n) {
        std::size_t start = i;
        while (i < n && table[static_cast<unsigned char>(s[i])] == 0) ++i;
        if (i > start) out.append(s.data() + start, i - start);
        if (i >= n) break;
        unsigned char c = static_cast<unsigned char>(s[i]);
        switch (table[c]) {
            case 1:
                AppendU(out, c);
                ++i;
                break;
            case 2: {
                char e = c == '\b' ? 'b' : c == '\t' ? 't' : c == '\n' ? 'n' : c == '\f' ? 'f' : c == '\r' ? 'r' : c;
                out += '\\';
                out += e;
                ++i;
                break;
            }
            default: {
                unsigned cp = core::DecodeUtf8At(s, i);
                if (cp >= 0x10000) {
                    cp -= 0x10000;
                    AppendU(out, 0xD800 + (cp >> 10));
                    AppendU(out, 0xDC00 + (cp & 0x3FF));
                } else {
                    AppendU(out, cp);
                }
            }
        }
    }
}

void Writer::String(std::string_view s) {
    _out += '"';
    Escape(_out, s, _contract.Escape);
    _out += '"';
}

void Writer::Int(std::int64_t v) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    _out.append(buf, r.ptr);
}

void Writer::Double(double v) {
    if (!std::isfinite(v)) throw JsonError("a number that is not finite (NaN or an infinity) cannot be written");
    char buf[32];
    // to_chars gives the shortest form that reads back as the same double, so 0.1 stays 0.1. 1e300
    // comes out as 1e+300 and is changed to 1E+300.
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    for (char* p = buf; p != r.ptr; ++p)
        if (*p == 'e') *p = 'E';
    _out.append(buf, r.ptr);
}

void Writer::Float(float v) {
    if (!std::isfinite(v)) throw JsonError("a number that is not finite (NaN or an infinity) cannot be written");
    char buf[32];
    // Kept as float: widened to double, 0.1f would print as 0.10000000149011612 instead of 0.1.
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    for (char* p = buf; p != r.ptr; ++p)
        if (*p == 'e') *p = 'E';
    _out.append(buf, r.ptr);
}

void Writer::Enter() {
    // Counted before the test, so a MaxDepth of 2 allows two open containers, and the third throws
    // before its bracket is appended.
    if (++_depth > _contract.MaxDepth)
        throw JsonError("the value nests deeper than the maximum depth of " + std::to_string(_contract.MaxDepth));
}

void Writer::NewLine(int depth) {
    if (!_contract.Indented) return;
    _out.append(_contract.NewLine);
    _out.append(static_cast<std::size_t>(depth * _contract.IndentSize), ' ');
}

void Writer::BeginObject() {
    Enter();
    _out += '{';
}

void Writer::Key(std::string_view quotedKey, bool first) {
    if (!first) _out += ',';
    NewLine(_depth);
    // Appended unchanged, so the key must already be escaped for this contract; WriteRecord picks
    // the matching list.
    _out.append(quotedKey);
    _contract.Indented ? _out.append(": ", 2) : _out.append(":", 1);
}

void Writer::KeyText(std::string_view key, bool first) {
    if (!first) _out += ',';
    NewLine(_depth);
    String(key);
    _contract.Indented ? _out.append(": ", 2) : _out.append(":", 1);
}

void Writer::EndObject(bool any) {
    // Lowered first, so the closing brace is indented like the line that opened the object. With
    // no members there is no line break, giving {}.
    --_depth;
    if (any) NewLine(_depth);
    _out += '}';
}

void Writer::BeginArray() {
    Enter();
    _out += '[';
}

void Writer::Element(bool first) {
    if (!first) _out += ',';
    NewLine(_depth);
}

void Writer::EndArray(bool any) {
    --_depth;
    if (any) NewLine(_depth);
    _out += ']';
}

}  // namespace rz::json
