#pragma once

#include <cstddef>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace rz::json {

// A failed read or write. Carries the description, the JSON path of the failing value ("$.Items[3].Port")
// and, for reads, its line (from 1) and byte in that line (from 0).
class JsonError : public std::exception {
public:
    JsonError(std::string description, std::size_t offset = 0);

    const char* what() const noexcept override;
    const std::string& Description() const noexcept { return _description; }
    std::string Path() const;
    std::size_t Line() const noexcept { return _line; }
    std::size_t BytePositionInLine() const noexcept { return _column; }
    std::size_t Offset() const noexcept { return _offset; }

    // Used while the error travels out of nested values: each level adds its own path segment.
    void PrependKey(std::string_view key);
    void PrependIndex(std::size_t index);
    // Fixes line and column from the input once the error reaches the top.
    void Locate(std::string_view input);
    void MarkWrite() { _write = true; }

private:
    std::string _description;
    std::vector<std::string> _segmentsReversed;
    std::size_t _offset = 0;
    std::size_t _line = 0;
    std::size_t _column = 0;
    bool _located = false;
    bool _write = false;
    mutable std::string _what;
};

}  // namespace rz::json
