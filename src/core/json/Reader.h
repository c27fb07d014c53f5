#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/json/Contract.h"

namespace rz::json {

// A strict tokenizer over UTF-8 JSON bytes, read straight into values by the codecs. It checks the
// grammar as it goes (also inside skipped values), counts nesting depth and throws JsonError at the
// failing byte. Objects are read as BeginObject, then Key and the value per member, then NextMember.
class Reader {
public:
    enum class Token { Object, Array, String, Number, True, False, Null, End, Invalid };

    Reader(std::string_view input, const Contract& contract);

    const Contract& Options() const { return _contract; }

    // Asked by the enumeration codecs about a name that names no member: true reads it as 0
    // instead of failing. Installed by a codec around the values it reads leniently; returns the
    // handler it replaces (none by default). The handler must outlive its installation.
    using UnknownEnumNameHandler = std::function<bool(std::string_view name)>;
    const UnknownEnumNameHandler* SetUnknownEnumNameHandler(const UnknownEnumNameHandler* handler) {
        auto* previous = _unknownEnumName;
        _unknownEnumName = handler;
        return previous;
    }
    const UnknownEnumNameHandler* UnknownEnumName() const { return _unknownEnumName; }
    std::string_view Input() const { return {_begin, static_cast<std::size_t>(_end - _begin)}; }
    std::size_t Offset() const { return static_cast<std::size_t>(_p - _begin); }

    // The kind of the next value, after white space.
    Token Peek();
    // Consumes null when it comes next.
    bool TryNull();

    bool ReadBool();
    // A JSON number without fraction or exponent within [min, max].
    std::int64_t ReadInt(std::int64_t min, std::int64_t max, const char* typeName);
    double ReadDouble();
    float ReadFloat();
    // The text of the next JSON string; a view into the input, or into scratch when it had escapes.
    std::string_view ReadStringRef(std::string& scratch);
    void ReadString(std::string& out);

    // Consumes '{'; false when the object is empty (and then also consumes '}').
    bool BeginObject();
    // The next member's key, with its ':' consumed.
    std::string_view Key(std::string& scratch);
    // After a member's value: true when another member follows, false at '}'.
    bool NextMember();
    bool BeginArray();
    bool NextElement();

    // Counts `bytes` of decoded values against the contract's MaxHeldBytes; throws JsonError past it.
    void Hold(std::size_t bytes) {
        if (bytes > _contract.MaxHeldBytes - _held) FailHeld();
        _held += bytes;
    }

    void SkipValue();
    // Skips the next value and returns its text exactly as it stands in the input.
    std::string_view CaptureValue();
    // Only white space may remain.
    void ExpectEnd();

    [[noreturn]] void Fail(std::string description) const;
    // "expected <what>, got <the next token>"
    [[noreturn]] void FailExpected(const char* what);

    // Numeric text of the next number token without consuming anything else (validated).
    std::string_view NumberToken();

private:
    // A number as T; "a double" or "a float" names the type in the range error.
    template <class T>
    T ReadFloating(const char* typeName);
    void SkipWs() {
        while (_p < _end) {
            char c = *_p;
            if (c == ' ' || c == '\n' || c == '\r' || c == '\t')
                ++_p;
            else if (c == '/' && _contract.AllowComments)
                SkipComment();
            else
                break;
        }
    }
    void SkipComment();
    [[noreturn]] void FailHeld() const;
    void Enter();
    // After a value inside an object or array closed by `close`: true when another one follows.
    bool NextIn(char close, const char* container, const char* expected);
    void Literal(const char* word, std::size_t len);
    std::string_view ScanNumber();
    bool StringAsNumber() const { return _contract.NumbersFromStrings && _p < _end && *_p == '"'; }

    const char* _begin;
    const char* _p;
    const char* _end;
    const Contract& _contract;
    int _depth = 0;
    std::size_t _held = 0;
    const UnknownEnumNameHandler* _unknownEnumName = nullptr;
};

const char* TokenName(Reader::Token token);

}  // namespace rz::json
