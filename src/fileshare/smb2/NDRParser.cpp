#include "fileshare/smb2/NDRParser.h"

#include <algorithm>
#include <stdexcept>

#include "fileshare/smb2/TextEncoding.h"

namespace rz::smb2 {

void NDRParser::Align(std::size_t n) { _offset = (_offset + n - 1) / n * n; }
std::uint16_t NDRParser::ReadUInt16() {
    Align(2);
    auto v = LittleEndianConverter::ToUInt16(_buffer, _offset);
    _offset += 2;
    return v;
}
std::uint32_t NDRParser::ReadUInt32() {
    Align(4);
    auto v = LittleEndianConverter::ToUInt32(_buffer, _offset);
    _offset += 4;
    return v;
}
std::string NDRParser::ReadUnicodeString() {
    ReadUInt32();  // maximum count
    ReadUInt32();  // offset
    std::uint32_t actual = ReadUInt32();
    if (static_cast<std::uint64_t>(actual) * 2 > _buffer.size() - std::min(_offset, _buffer.size()))
        throw std::out_of_range("NDR string runs past the end of the stub data");
    std::u16string u;
    u.reserve(actual);
    for (std::uint32_t i = 0; i < actual; ++i) u.push_back(static_cast<char16_t>(ReadUInt16()));
    while (!u.empty() && u.back() == 0) u.pop_back();
    return TextEncoding::FromUtf16(u);
}
void NDRParser::ReadEmbeddedPointer(std::function<void(NDRParser&)> referent) {
    if (ReadUInt32() == 0) return;
    _deferred.push_back(std::move(referent));
}
void NDRParser::BeginStructure() { ++_depth; }
void NDRParser::EndStructure() {
    if (--_depth > 0) return;
    auto deferred = std::move(_deferred);
    _deferred.clear();
    for (auto& read : deferred) {
        BeginStructure();
        read(*this);
        EndStructure();
    }
}

}  // namespace rz::smb2
