/*
 * Formats each kind of reply as one line of text with its status code and description; the lists
 * the derived types carry are not printed. ToString is not virtual, so a call through a
 * WebDavResponse reference gives the generic text.
 */
#include "fileshare/webdav/WebDavResponse.h"

namespace rz::webdav {

std::string WebDavResponse::ToString() const {
    return "WebDAV response - StatusCode: " + std::to_string(StatusCode) + ", Description: " + Description;
}

std::string PropfindResponse::ToString() const {
    return "PROPFIND WebDAV response - StatusCode: " + std::to_string(StatusCode) + ", Description: " + Description;
}

std::string ProppatchResponse::ToString() const {
    return "PROPPATCH WebDAV response - StatusCode: " + std::to_string(StatusCode) + ", Description: " + Description;
}

std::string LockResponse::ToString() const {
    return "LOCK response - StatusCode: " + std::to_string(StatusCode) + ", Description: " + Description;
}

}  // namespace rz::webdav
