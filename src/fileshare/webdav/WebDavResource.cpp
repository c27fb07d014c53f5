#include "fileshare/webdav/WebDavResource.h"

#include "fileshare/webdav/WebDavUrl.h"

#include <stdexcept>

namespace rz::webdav {

WebDavProperty::WebDavProperty(XmlName name, std::string value) : Name(std::move(name)), Value(std::move(value)) {
    if (Name.LocalName.empty()) throw std::invalid_argument("name");
}

std::string WebDavProperty::ToString() const { return "{ Name: " + Name.ToString() + ", Value: " + Value + " }"; }

WebDavPropertyStatus::WebDavPropertyStatus(XmlName name, int statusCode, std::optional<std::string> description)
    : Name(std::move(name)), StatusCode(statusCode), Description(std::move(description)) {
    if (Name.LocalName.empty()) throw std::invalid_argument("name");
}

std::string WebDavPropertyStatus::ToString() const {
    return "{ Name: " + Name.ToString() + ", StatusCode: " + std::to_string(StatusCode) +
           ", Description: " + Description.value_or("") + " }";
}

LockOwner LockOwner::FromUri(std::string absoluteUri) {
    if (!IsAbsoluteUri(absoluteUri))
        throw std::invalid_argument("The parameter uri should be a valid absolute uri. (absoluteUri)");
    return {Kind::Uri, std::move(absoluteUri)};
}

}  // namespace rz::webdav
