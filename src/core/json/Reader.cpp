#include "core/json/Reader.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "core/Text.h"
#include "core/json/JsonError.h"

namespace rz::json {
namespace {

// 0: plain; 1: quote; 2: backslash; 3: control character; 4: non-ASCII.
struct StringTable {
    std::uint8_t v[256];
    constexpr StringTable() : v() {
        for (int c = 0; c < 0x20; ++c) v[c] = 3;
        v[static_cast<int>('"')] = 1;
        v[static_cast<int>('\\')] = 2;
        for (int c = 0x80; c < 256; ++c) v[c] = 4;
    }
};
constexpr StringTable kString;

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Length of the valid UTF-8 sequence at p, or 0.
int Utf8Length(const unsigned char* p, const unsigned char* end) {
    unsigned c = p[0];
    int len;
    unsigned cp;
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    if (end - p < len) return 0;
    for (int i = 1; i < len; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    if (len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) return 0;
    if (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) return 0;
    return len;
}

}  // namespace

const char* TokenName(Reader::Token token) {
    switch (token) {
        case Reader::Token::Object: return "an object";
        case Reader::Token::Array: return "an array";
        case Reader::Token::String: return "a string";
        case Reader::Token::Number: return "a number";
        case Reader::Token::True: return "true";
        case Reader::Token::False: return "false";
        case Reader::Token::Null: return "null";
        case Reader::Token::End: return "the end of the input";
        default: return "an invalid character";
    }
}

Reader::Reader(std::string_view input, const Contract& contract)
    : _begin(input.data()), _p(input.data()), _end(input.data() + input.size()), _contract(contract) {
    if (input.size() >= 3 && std::memcmp(_p, "\xEF\xBB\xBF", 3) == 0) _p += 3;
}

void Reader::Fail(std::string description) const { throw JsonError(std::move(description), Offset()); }

void Reader::FailHeld() const {
    Fail("the lists take more than " + std::to_string(_contract.MaxHeldBytes >> 20) + " MiB in memory");
}

void Reader::FailExpected(const char* what) {
    Token t = Peek();
    Fail(std::string("expected ") + what + ", got " + TokenName(t));
}

void Reader::SkipComment() {
    if (_p + 1 >= _end) Fail("unexpected end of input in a comment");
    if (_p[1] == '/') {
        _p += 2;
        while (_p < _end && *_p != '\n') ++_p;
    } else if (_p[1] == '*') {
        const char* close = nullptr;
        for (const char* q = _p + 2; q + 1 < _end; ++q)
            if (q[0] == '*' && q[1] == '/') {
                close = q;
                break;
            }
        if (!close) Fail("unterminated comment");
        _p = close + 2;
    } else {
        Fail("invalid character '/'");
    }
}

Reader::Token Reader::Peek() {
    SkipWs();
    if (_p >= _end) return Token::End;
    switch (*_p) {
        case '{': return Token::Object;
        case '[': return Token::Array;
        case '"': return Token::String;
        case 't': return Token::True;
        case 'f': return Token::False;
        case 'n': return Token::Null;
        case '-':
        case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': case '8': case '9':
            return Token::Number;
        default: return Token::Invalid;
    }
}

void Reader::Literal(const char* word, std::size_t len) {
    if (static_cast<std::size_t>(_end - _p) < len || std::memcmp(_p, word, len) != 0)
        Fail("invalid literal, expected '" + std::string(word, len) + "'");
    _p += len;
}

bool Reader::TryNull() {
    SkipWs();
    if (_p < _end && *_p == 'n') {
        Literal("null", 4);
        return true;
    }
    return false;
}

bool Reader::ReadBool() {
    SkipWs();
    if (_p < _end) {
        if (*_p == 't') {
            Literal("true", 4);
            return true;
        }
        if (*_p == 'f') {
            Literal("false", 5);
            return false;
        }
    }
    FailExpected("true or false");
}

std::string_view Reader::ScanNumber() {
    const char* start = _p;
    const char* q = _p;
    if (q < _end && *q == '-') ++q;
    if (q >= _end || *q < '0' || *q > '9') {
        _p = q;
        Fail("invalid number");
    }
    if (*q == '0') {
        ++q;
        if (q < _end && *q >= '0' && *q <= '9') {
            _p = q;
            Fail("invalid number: leading zeros are not allowed");
        }
    } else {
        while (q < _end && *q >= '0' && *q <= '9') ++q;
    }
    if (q < _end && *q == '.') {
        ++q;
        if (q >= _end || *q < '0' || *q > '9') {
            _p = q;
            Fail("invalid number: a digit must follow the decimal point");
        }
        while (q < _end && *q >= '0' && *q <= '9') ++q;
    }
    if (q < _end && (*q == 'e' || *q == 'E')) {
        ++q;
        if (q < _end && (*q == '+' || *q == '-')) ++q;
        if (q >= _end || *q < '0' || *q > '9') {
            _p = q;
            Fail("invalid number: a digit must follow the exponent");
        }
        while (q < _end && *q >= '0' && *q <= '9') ++q;
    }
    _p = q;
    return {start, static_cast<std::size_t>(q - start)};
}

std::string_view Reader::NumberToken() {
    if (Peek() != Token::Number) FailExpected("a number");
    return ScanNumber();
}

std::int64_t Reader::ReadInt(std::int64_t min, std::int64_t max, const char* typeName) {
    SkipWs();
    std::string numberScratch;
    const char* p;
    const char* end;
    std::size_t at = Offset();
    if (StringAsNumber()) {
        std::string_view text = ReadStringRef(numberScratch);
        p = text.data();
        end = p + text.size();
    } else {
        if (_p >= _end || !((*_p >= '0' && *_p <= '9') || *_p == '-'))
            FailExpected((std::string("an integer (") + typeName + ")").c_str());
        // Fast path: plain digits.
        p = _p;
        std::string_view tok = ScanNumber();
        end = tok.data() + tok.size();
    }
    bool negative = p < end && *p == '-';
    const char* q = negative ? p + 1 : p;
    if (q == end) throw JsonError(std::string("the value is not an integer (") + typeName + ")", at);
    std::uint64_t value = 0;
    for (; q < end; ++q) {
        char c = *q;
        if (c < '0' || c > '9')
            throw JsonError(std::string("the number is not an integer (") + typeName + ")", at);
        if (value > (UINT64_MAX - 9) / 10)
            throw JsonError(std::string("the number is out of the range of ") + typeName, at);
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (negative) {
        if (value > static_cast<std::uint64_t>(INT64_MAX) + 1 ||
            -static_cast<__int128>(value) < static_cast<__int128>(min))
            throw JsonError(std::string("the number is out of the range of ") + typeName, at);
        return static_cast<std::int64_t>(-static_cast<__int128>(value));
    }
    if (value > static_cast<std::uint64_t>(max))
        throw JsonError(std::string("the number is out of the range of ") + typeName, at);
    return static_cast<std::int64_t>(value);
}

template <class T>
T Reader::ReadFloating(const char* typeName) {
    SkipWs();
    std::size_t at = Offset();
    std::string numberScratch;
    std::string_view tok;
    if (StringAsNumber()) {
        tok = ReadStringRef(numberScratch);
    } else {
        if (Peek() != Token::Number) FailExpected("a number");
        tok = ScanNumber();
    }
    T value = 0;
    auto r = std::from_chars(tok.data(), tok.data() + tok.size(), value);
    if (r.ptr != tok.data() + tok.size() || (r.ec != std::errc() && r.ec != std::errc::result_out_of_range))
        throw JsonError("the value is not a number", at);
    if (r.ec == std::errc::result_out_of_range) {
        // Underflow reads as zero; overflow is outside the type's range.
        auto e = tok.find_first_of("eE");
        if (e == std::string_view::npos || tok[e + 1] != '-')
            throw JsonError(std::string("the number is out of the range of ") + typeName, at);
        value = tok[0] == '-' ? T(-0.0) : T(0.0);
    }
    return value;
}

double Reader::ReadDouble() {
    return ReadFloating<double>("a double");
}

float Reader::ReadFloat() {
    return ReadFloating<float>("a float");
}

std::string_view Reader::ReadStringRef(std::string& scratch) {
    SkipWs();
    if (_p >= _end || *_p != '"') FailExpected("a string");
    ++_p;
    const char* start = _p;
    // Fast path: no escapes.
    for (;;) {
        while (_p < _end && kString.v[static_cast<unsigned char>(*_p)] == 0) ++_p;
        if (_p >= _end) Fail("unterminated string");
        std::uint8_t k = kString.v[static_cast<unsigned char>(*_p)];
        if (k == 1) {
            std::string_view s(start, static_cast<std::size_t>(_p - start));
            ++_p;
            return s;
        }
        if (k == 4) {
            int len = Utf8Length(reinterpret_cast<const unsigned char*>(_p), reinterpret_cast<const unsigned char*>(_end));
            if (len == 0) Fail("invalid UTF-8 in a string");
            _p += len;
            continue;
        }
        if (k == 3) Fail("a control character must be escaped inside a string");
        break;  // backslash
    }
    scratch.assign(start, static_cast<std::size_t>(_p - start));
    for (;;) {
        const char* run = _p;
        while (_p < _end && kString.v[static_cast<unsigned char>(*_p)] == 0) ++_p;
        scratch.append(run, static_cast<std::size_t>(_p - run));
        if (_p >= _end) Fail("unterminated string");
        std::uint8_t k = kString.v[static_cast<unsigned char>(*_p)];
        if (k == 1) {
            ++_p;
            return scratch;
        }
        if (k == 3) Fail("a control character must be escaped inside a string");
        if (k == 4) {
            int len = Utf8Length(reinterpret_cast<const unsigned char*>(_p), reinterpret_cast<const unsigned char*>(_end));
            if (len == 0) Fail("invalid UTF-8 in a string");
            scratch.append(_p, static_cast<std::size_t>(len));
            _p += len;
            continue;
        }
        // Escape sequence.
        if (_p + 1 >= _end) Fail("unterminated string");
        char e = _p[1];
        _p += 2;
        switch (e) {
            case '"': scratch += '"'; break;
            case '\\': scratch += '\\'; break;
            case '/': scratch += '/'; break;
            case 'b': scratch += '\b'; break;
            case 'f': scratch += '\f'; break;
            case 'n': scratch += '\n'; break;
            case 'r': scratch += '\r'; break;
            case 't': scratch += '\t'; break;
            case 'u': {
                auto hex4 = [&](const char* at) -> int {
                    if (_end - at < 4) return -1;
                    int a = Hex(at[0]), b = Hex(at[1]), c = Hex(at[2]), d = Hex(at[3]);
                    if (a < 0 || b < 0 || c < 0 || d < 0) return -1;
                    return (a << 12) | (b << 8) | (c << 4) | d;
                };
                int unit = hex4(_p);
                if (unit < 0) Fail("invalid \\u escape");
                _p += 4;
                unsigned cp = static_cast<unsigned>(unit);
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    int low = (_end - _p >= 6 && _p[0] == '\\' && _p[1] == 'u') ? hex4(_p + 2) : -1;
                    if (low >= 0xDC00 && low <= 0xDFFF) {
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<unsigned>(low) - 0xDC00);
                        _p += 6;
                    } else {
                        cp = 0xFFFD;
                    }
                } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                    cp = 0xFFFD;
                }
                core::AppendUtf8(scratch, cp);
                break;
            }
            default:
                _p -= 1;
                Fail("invalid escape sequence");
        }
    }
}

void Reader::ReadString(std::string& out) {
    std::string_view v = ReadStringRef(out);
    if (v.data() != out.data()) out.assign(v.data(), v.size());
}

void Reader::Enter() {
    if (++_depth > _contract.MaxDepth)
        Fail("the input nests deeper than the maximum depth of " + std::to_string(_contract.MaxDepth));
}

bool Reader::BeginObject() {
    SkipWs();
    if (_p >= _end || *_p != '{') FailExpected("an object");
    Enter();
    ++_p;
    SkipWs();
    if (_p < _end && *_p == '}') {
        ++_p;
        --_depth;
        return false;
    }
    return true;
}

std::string_view Reader::Key(std::string& scratch) {
    SkipWs();
    if (_p >= _end || *_p != '"') {
        if (_p >= _end) Fail("unexpected end of input inside an object");
        Fail("expected a property name");
    }
    std::string_view key = ReadStringRef(scratch);
    SkipWs();
    if (_p >= _end || *_p != ':') Fail("expected ':' after a property name");
    ++_p;
    return key;
}

// Inlined in both callers: they run after every member and element read.
[[gnu::always_inline]] inline bool Reader::NextIn(char close, const char* container, const char* expected) {
    SkipWs();
    if (_p < _end) {
        if (*_p == ',') {
            ++_p;
            SkipWs();
            if (_p < _end && *_p == close) {
                if (!_contract.AllowTrailingCommas) Fail("a trailing comma is not allowed");
                ++_p;
                --_depth;
                return false;
            }
            return true;
        }
        if (*_p == close) {
            ++_p;
            --_depth;
            return false;
        }
    }
    if (_p >= _end) Fail(std::string("unexpected end of input inside ") + container);
    Fail(expected);
}

bool Reader::NextMember() { return NextIn('}', "an object", "expected ',' or '}' after a property value"); }

bool Reader::BeginArray() {
    SkipWs();
    if (_p >= _end || *_p != '[') FailExpected("an array");
    Enter();
    ++_p;
    SkipWs();
    if (_p < _end && *_p == ']') {
        ++_p;
        --_depth;
        return false;
    }
    return true;
}

bool Reader::NextElement() { return NextIn(']', "an array", "expected ',' or ']' after an array element"); }

void Reader::SkipValue() {
    std::string scratch;
    switch (Peek()) {
        case Token::Object:
            if (BeginObject()) do {
                    Key(scratch);
                    SkipValue();
                } while (NextMember());
            return;
        case Token::Array:
            if (BeginArray()) do
                    SkipValue();
                while (NextElement());
            return;
        case Token::String: ReadStringRef(scratch); return;
        case Token::Number: ScanNumber(); return;
        case Token::True: Literal("true", 4); return;
        case Token::False: Literal("false", 5); return;
        case Token::Null: Literal("null", 4); return;
        case Token::End: Fail("unexpected end of input, expected a value");
        default: Fail("invalid character, expected a value");
    }
}

std::string_view Reader::CaptureValue() {
    SkipWs();
    const char* start = _p;
    SkipValue();
    return {start, static_cast<std::size_t>(_p - start)};
}

void Reader::ExpectEnd() {
    SkipWs();
    if (_p != _end) Fail("unexpected data after the end of the JSON value");
}

}  // namespace rz::json
