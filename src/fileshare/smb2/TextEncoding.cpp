#include "fileshare/smb2/TextEncoding.h"

#include <locale.h>
#include <wctype.h>

#include "core/Text.h"

namespace rz::smb2 {

std::u16string TextEncoding::ToUtf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = core::DecodeUtf8At(utf8, i);
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

Bytes TextEncoding::ToUtf16LE(std::string_view utf8) {
    std::u16string u = ToUtf16(utf8);
    Bytes out(u.size() * 2);
    for (std::size_t i = 0; i < u.size(); ++i) {
        out[2 * i] = static_cast<std::uint8_t>(u[i]);
        out[2 * i + 1] = static_cast<std::uint8_t>(u[i] >> 8);
    }
    return out;
}

std::string TextEncoding::FromUtf16(std::u16string_view u) { return core::Utf16ToUtf8(u); }

std::string TextEncoding::FromUtf16LE(ByteSpan bytes) {
    return core::Utf16ToUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), false);
}

Bytes TextEncoding::ToLatin1(std::string_view utf8) {
    Bytes out;
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = core::DecodeUtf8At(utf8, i);
        out.push_back(cp <= 0xFF ? static_cast<std::uint8_t>(cp) : static_cast<std::uint8_t>('?'));
    }
    return out;
}

std::string TextEncoding::FromLatin1(ByteSpan bytes) {
    std::string out;
    for (auto b : bytes) core::AppendUtf8(out, b);
    return out;
}

std::string TextEncoding::ToUpperInvariant(std::string_view utf8) {
    static locale_t utf8Locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = core::DecodeUtf8At(utf8, i);
        if (cp < 0x80) {
            if (cp >= 'a' && cp <= 'z') cp -= 32;
        } else if (utf8Locale) {
            cp = static_cast<char32_t>(towupper_l(static_cast<wint_t>(cp), utf8Locale));
        }
        core::AppendUtf8(out, cp);
    }
    return out;
}

}  // namespace rz::smb2
