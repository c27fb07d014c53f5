#pragma once

#include "core/CancelToken.h"
#include "core/HttpClient.h"
#include "fileshare/webdav/WebDavDispatcher.h"
#include "fileshare/webdav/WebDavResponse.h"
#include "fileshare/webdav/XmlName.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rz::webdav {

enum class PropfindRequestType { AllProperties = 0, NamedProperties = 1, AllPropertiesImplied = 2 };
enum class PropfindDepth { ResourceOnly = 0, ResourceAndChildren = 1, ResourceAndDescendants = 2 };

namespace MediaTypes {
inline constexpr const char* XmlMediaType = "application/xml; charset=utf-8";
inline constexpr const char* BinaryDataMediaType = "application/octet-stream";
}  // namespace MediaTypes

struct PropfindParameters {
    PropfindRequestType RequestType = PropfindRequestType::AllProperties;
    std::vector<XmlName> CustomProperties;
    std::vector<NamespaceAttr> Namespaces;
    std::string ContentType = MediaTypes::XmlMediaType;
    // Replace headers of the same name (compared ignoring case), "Depth" included.
    core::HttpHeaders Headers;
    // ResourceAndChildren when unset.
    std::optional<PropfindDepth> ApplyTo;
    core::CancelToken CancellationToken;
    // When set, each resource is handed over as soon as it is read, in document order, on a thread
    // of the request's own (never after PropfindAsync returns), and PropfindResponse::Resources
    // stays empty. An exception it throws ends the request and comes out of PropfindAsync.
    std::function<void(WebDavResource&&)> OnResource;
};

// The "Depth" value of a PROPFIND: "0", "1" or "infinity". Throws std::out_of_range ("applyTo") for
// any other value.
std::string DepthHeaderValue(PropfindDepth depth);

// Entry point of the WebDAV protocol layer. Thread-safe; requests may overlap.
class WebDavClient {
public:
    // Builds the HTTP client from the settings (see WebDavDispatcher).
    explicit WebDavClient(WebDavClientParams params = {});

    // Sends a PROPFIND and parses the multistatus reply while it arrives. Any status outside 2xx
    // throws core::HttpException carrying the status, so a refused login or a missing folder is never
    // taken for an empty folder. Transport failures throw core::HttpException (IsTooLarge for a reply
    // over the size limit), cancellation core::OperationCanceled, a reply that is empty, not XML or
    // cut off PropfindResponseParser::MalformedReply, an entry without an href std::runtime_error.
    PropfindResponse PropfindAsync(std::string_view requestUrl, const PropfindParameters& parameters = {}) const;

    // Cancels requests in flight; later requests fail as cancelled.
    void Dispose();

private:
    std::size_t _maxResponseSize;
    std::unique_ptr<WebDavDispatcher> _dispatcher;
};

// A reply body as UTF-8, decoded by the charset of its Content-Type (UTF-8 when there is none or it
// is unknown). Latin-1/ASCII and UTF-16 are converted; UTF-8 comes back as it is.
std::string DecodeResponseText(std::string body, const std::optional<std::string>& contentType);

}  // namespace rz::webdav
