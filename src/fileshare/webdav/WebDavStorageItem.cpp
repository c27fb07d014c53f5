/*
 * Takes a name's extension from its last dot: "a.tar.GZ" gives ".gz", while "readme" and "notes."
 * give an empty text.
 */
#include "fileshare/webdav/WebDavStorageItem.h"

#include "core/Text.h"

namespace rz::webdav {

std::string WebDavStorageItem::ExtensionOf(std::string_view name) {
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot + 1 == name.size()) return {};
    std::u32string text = core::DecodeUtf8(name.substr(dot));
    for (auto& c : text) c = core::ToLowerChar(c);
    return core::EncodeUtf8(text);
}

}  // namespace rz::webdav
