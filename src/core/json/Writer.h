#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/json/Contract.h"

namespace rz::json {

// Appends JSON text to a string under one contract's layout and escaping. Containers are written as
// Begin, then per member or element a separator call, then End with the count of items written.
class Writer {
public:
    Writer(std::string& out, const Contract& contract) : _out(out), _contract(contract) {}

    const Contract& Options() const { return _contract; }
    std::string& Out() { return _out; }

    void Null() { _out.append("null", 4); }
    void Bool(bool v) { v ? _out.append("true", 4) : _out.append("false", 5); }
    void Int(std::int64_t v);
    void Double(double v);  // fails on NaN and infinities
    void Float(float v);
    void String(std::string_view utf8);
    // Appends the escaped form of text without quotes.
    static void Escape(std::string& out, std::string_view utf8, Escaping escaping);

    void BeginObject();
    // Before each member: the separator, a line break and indentation, then the pre-encoded quoted key.
    void Key(std::string_view quotedKey, bool first);
    void KeyText(std::string_view key, bool first);  // escapes the key
    void EndObject(bool any);
    void BeginArray();
    void Element(bool first);
    void EndArray(bool any);

    int Depth() const { return _depth; }

private:
    void Enter();
    void NewLine(int depth);

    std::string& _out;
    const Contract& _contract;
    int _depth = 0;
};

}  // namespace rz::json
