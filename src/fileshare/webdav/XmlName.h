#pragma once

#include <string>

namespace rz::webdav {

inline constexpr const char* DavNamespace = "DAV:";

// An XML name with its resolved namespace; written "{namespace}local".
struct XmlName {
    std::string Namespace;
    std::string LocalName;

    static XmlName Dav(std::string localName) { return XmlName{DavNamespace, std::move(localName)}; }
    std::string ToString() const { return "{" + Namespace + "}" + LocalName; }
    friend bool operator==(const XmlName&, const XmlName&) = default;
};

// A namespace declaration put on a request body: xmlns:Prefix="Namespace", or xmlns="Namespace" when
// the prefix is empty.
struct NamespaceAttr {
    std::string Prefix;
    std::string Namespace;
};

}  // namespace rz::webdav
