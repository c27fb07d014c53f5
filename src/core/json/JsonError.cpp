#include "core/json/JsonError.h"

#include <algorithm>

namespace rz::json {

JsonError::JsonError(std::string description, std::size_t offset)
    : _description(std::move(description)), _offset(offset) {}

std::string JsonError::Path() const {
    std::string path = "$";
    for (auto it = _segmentsReversed.rbegin(); it != _segmentsReversed.rend(); ++it) path += *it;
    return path;
}

void JsonError::PrependKey(std::string_view key) {
    bool plain = !key.empty() && std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
    if (plain) {
        std::string seg(1, '.');
        seg.append(key);
        _segmentsReversed.push_back(std::move(seg));
    } else {
        std::string seg = "['";
        for (char c : key) {
            if (c == '\'' || c == '\\') seg += '\\';
            seg += c;
        }
        seg += "']";
        _segmentsReversed.push_back(std::move(seg));
    }
    _what.clear();
}

void JsonError::PrependIndex(std::size_t index) {
    std::string seg(1, '[');
    seg.append(std::to_string(index));
    seg += ']';
    _segmentsReversed.push_back(std::move(seg));
    _what.clear();
}

void JsonError::Locate(std::string_view input) {
    if (_located) return;
    _located = true;
    std::size_t end = std::min(_offset, input.size());
    std::size_t line = 1, lineStart = 0;
    for (std::size_t i = 0; i < end; ++i)
        if (input[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    _line = line;
    _column = end - lineStart;
    _what.clear();
}

const char* JsonError::what() const noexcept {
    if (_what.empty()) {
        try {
            _what = _description;
            if (!_what.empty() && _what.back() != '.') _what += '.';
            _what += " Path: " + Path();
            if (_located && !_write)
                _what += " | LineNumber: " + std::to_string(_line) +
                         " | BytePositionInLine: " + std::to_string(_column) + ".";
        } catch (...) {
            return "JSON error";
        }
    }
    return _what.c_str();
}

}  // namespace rz::json
