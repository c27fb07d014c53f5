#pragma once

#include <string>
#include <string_view>

#include "fileshare/smb2/ByteUtils.h"

namespace rz::smb2 {

// Text conversions used on the wire: UTF-16LE, ISO-8859-1 (Latin-1).
struct TextEncoding {
    static Bytes ToUtf16LE(std::string_view utf8);
    static std::u16string ToUtf16(std::string_view utf8);
    // Decodes UTF-16LE; an odd trailing byte is ignored, unpaired surrogates become U+FFFD.
    static std::string FromUtf16LE(ByteSpan bytes);
    static std::string FromUtf16(std::u16string_view text);
    // Characters above U+00FF become '?'.
    static Bytes ToLatin1(std::string_view utf8);
    static std::string FromLatin1(ByteSpan bytes);
    // Upper case with culture-independent (simple Unicode) rules.
    static std::string ToUpperInvariant(std::string_view utf8);
};

}  // namespace rz::smb2
