/*
 * Writes the XML bodies of PROPFIND requests as plain strings. Both builders open a propfind
 * element that binds the prefix D to DAV:, and PropertyList fills in the requested properties
 * under the caller's namespace declarations. EmptyElement relies on both sets of declarations when
 * it picks a prefix.
 */
#include "fileshare/webdav/PropfindRequestBuilder.h"

namespace rz::webdav::PropfindRequestBuilder {

namespace {

constexpr const char* Declaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n";

// The apostrophe needs no escape because the attribute values written here stand in double quotes.
std::string EscapeAttribute(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

// Each declaration starts with its own space, so the result can directly follow an element name.
// An empty prefix declares the default namespace.
std::string NamespaceDeclarations(const std::vector<NamespaceAttr>& namespaces) {
    std::string out;
    for (const auto& ns : namespaces) {
        out += ns.Prefix.empty() ? " xmlns=\"" : " xmlns:" + ns.Prefix + "=\"";
        out += EscapeAttribute(ns.Namespace);
        out += '"';
    }
    return out;
}

// An empty element for the property, using a declared prefix of its namespace where there is one.
std::string EmptyElement(const XmlName& name, const std::vector<NamespaceAttr>& namespaces) {
    // The first declaration of the namespace wins. With prefix Z declared for it, a property color
    // is written as Z:color; with an empty prefix, as plain color.
    for (const auto& ns : namespaces) {
        if (ns.Namespace != name.Namespace) continue;
        return "<" + (ns.Prefix.empty() ? name.LocalName : ns.Prefix + ":" + name.LocalName) + " />";
    }
    // The prefix D is bound on the propfind element, so this works only inside a body that has it.
    // Other undeclared namespaces are declared on the element itself.
    if (name.Namespace == DavNamespace) return "<D:" + name.LocalName + " />";
    return "<" + name.LocalName + " xmlns=\"" + EscapeAttribute(name.Namespace) + "\" />";
}

std::string PropertyList(const char* element, const std::vector<XmlName>& properties,
                         const std::vector<NamespaceAttr>& namespaces) {
    std::string out = "  <D:" + std::string(element) + NamespaceDeclarations(namespaces) + ">\r\n";
    for (const auto& p : properties) out += "    " + EmptyElement(p, namespaces) + "\r\n";
    out += "  </D:" + std::string(element) + ">\r\n";
    return out;
}

}  // namespace

std::string BuildAllPropRequest(const std::vector<XmlName>& customProperties,
                                const std::vector<NamespaceAttr>& namespaces) {
    std::string out = Declaration;
    out += "<D:propfind xmlns:D=\"DAV:\">\r\n  <D:allprop />\r\n";
    if (!customProperties.empty()) out += PropertyList("include", customProperties, namespaces);
    out += "</D:propfind>";
    return out;
}

std::string BuildNamedPropRequest(const std::vector<XmlName>& customProperties,
                                  const std::vector<NamespaceAttr>& namespaces) {
    std::string out = Declaration;
    // Without properties the namespaces argument has no effect.
    if (customProperties.empty()) return out + "<D:propfind xmlns:D=\"DAV:\" />";
    out += "<D:propfind xmlns:D=\"DAV:\">\r\n";
    out += PropertyList("prop", customProperties, namespaces);
    out += "</D:propfind>";
    return out;
}

}  // namespace rz::webdav::PropfindRequestBuilder
