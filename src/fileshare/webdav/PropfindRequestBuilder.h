#pragma once

#include "fileshare/webdav/XmlName.h"

#include <string>
#include <vector>

namespace rz::webdav::PropfindRequestBuilder {

// <D:propfind xmlns:D="DAV:"> holding an empty D:allprop and, when custom properties are given,
// a D:include that carries the namespace declarations and one empty element per property.
std::string BuildAllPropRequest(const std::vector<XmlName>& customProperties,
                                const std::vector<NamespaceAttr>& namespaces);

// <D:propfind xmlns:D="DAV:"> holding a D:prop with the namespace declarations and one empty element
// per property; an empty D:propfind when there are none.
std::string BuildNamedPropRequest(const std::vector<XmlName>& customProperties,
                                  const std::vector<NamespaceAttr>& namespaces);

}  // namespace rz::webdav::PropfindRequestBuilder
