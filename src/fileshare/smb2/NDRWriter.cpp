#include "fileshare/smb2/NDRWriter.h"

#include "fileshare/smb2/TextEncoding.h"

namespace rz::smb2 {

void NDRWriter::Align(std::size_t n) {
    while (_bytes.size() % n) _bytes.push_back(0);
}
void NDRWriter::WriteUInt16(std::uint16_t v) {
    Align(2);
    auto b = LittleEndianConverter::GetBytes(v);
    _bytes.insert(_bytes.end(), b.begin(), b.end());
}
void NDRWriter::WriteUInt32(std::uint32_t v) {
    Align(4);
    auto b = LittleEndianConverter::GetBytes(v);
    _bytes.insert(_bytes.end(), b.begin(), b.end());
}
void NDRWriter::WriteUnicodeString(const std::string& text) {
    std::u16string u = TextEncoding::ToUtf16(text);
    u.push_back(0);
    WriteUInt32(static_cast<std::uint32_t>(u.size()));
    WriteUInt32(0);
    WriteUInt32(static_cast<std::uint32_t>(u.size()));
    for (char16_t c : u) WriteUInt16(c);
}
void NDRWriter::WriteTopLevelUnicodeStringPointer(const std::optional<std::string>& text) {
    if (!text) {
        WriteUInt32(0);
        return;
    }
    WriteUInt32(_nextReferentId++);
    WriteUnicodeString(*text);
}
void NDRWriter::WriteEmbeddedPointer(std::function<void(NDRWriter&)> referent) {
    if (!referent) {
        WriteUInt32(0);
        return;
    }
    WriteUInt32(_nextReferentId++);
    _deferred.push_back(std::move(referent));
}
void NDRWriter::BeginStructure() { ++_depth; }
void NDRWriter::EndStructure() {
    if (--_depth > 0) return;
    auto deferred = std::move(_deferred);
    _deferred.clear();
    for (auto& write : deferred) {
        BeginStructure();
        write(*this);
        EndStructure();
    }
}

}  // namespace rz::smb2
