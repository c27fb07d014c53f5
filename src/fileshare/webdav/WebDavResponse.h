#pragma once

#include "fileshare/webdav/WebDavResource.h"

#include <string>
#include <vector>

namespace rz::webdav {

// The HTTP status and reason phrase of a WebDAV reply.
struct WebDavResponse {
    int StatusCode = 0;
    std::string Description;

    std::string ToString() const;
};

struct PropfindResponse : WebDavResponse {
    // In document order.
    std::vector<WebDavResource> Resources;

    std::string ToString() const;
};

struct ProppatchResponse : WebDavResponse {
    std::vector<WebDavPropertyStatus> PropertyStatuses;

    std::string ToString() const;
};

struct LockResponse : WebDavResponse {
    std::vector<ActiveLock> ActiveLocks;

    std::string ToString() const;
};

}  // namespace rz::webdav
