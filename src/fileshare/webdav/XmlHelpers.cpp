/*
 * Parses XML replies with pugixml and finds elements by local name, so the prefix a server picks
 * does not matter. Where the namespace counts, ResolveName finds it either through a chain of
 * NamespaceScope objects built on the way down or by walking up the element's parents. Text and
 * InnerXml return an element's content as plain text or as markup. LocalName and NamespaceScope
 * hand out views into the document, so they must not be used once it is gone or reloaded.
 */
#include "fileshare/webdav/XmlHelpers.h"

#include "core/Text.h"

#include <cstring>
#include <optional>
#include <utility>
#include <sstream>

namespace rz::webdav::XmlHelpers {

bool TryParse(pugi::xml_document& doc, std::string_view text) {
    if (text.empty()) return false;
    // parse_default leaves out parse_doctype: a DOCTYPE is skipped, never interpreted.
    const auto result = doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    return result && doc.document_element();
}

bool TryParseInPlace(pugi::xml_document& doc, std::string& text) {
    if (text.empty()) return false;
    // pugixml writes into this buffer while parsing, so text no longer holds the original reply
    // afterwards. Names and values of the document point into it: changing or moving the string
    // would break them.
    const auto result = doc.load_buffer_inplace(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    return result && doc.document_element();
}

std::string_view LocalName(pugi::xml_node element) {
    std::string_view name = element.name();
    if (auto colon = name.find(':'); colon != std::string_view::npos) name.remove_prefix(colon + 1);
    return name;
}

namespace {
constexpr std::string_view XmlNamespace = "http://www.w3.org/XML/1998/namespace";

// The prefix and the local part of the element's name.
std::pair<std::string_view, std::string_view> SplitName(pugi::xml_node element) {
    std::string_view name = element.name();
    if (auto colon = name.find(':'); colon != std::string_view::npos) return {name.substr(0, colon), name.substr(colon + 1)};
    return {{}, name};
}

// The prefix an attribute declares ("" for the default namespace); nullopt when it declares none.
std::optional<std::string_view> DeclaredPrefix(pugi::xml_attribute attribute) {
    std::string_view name = attribute.name();
    if (name == "xmlns") return std::string_view();
    // The size test refuses a bare "xmlns:", which would otherwise declare an empty prefix and
    // pass for the default namespace.
    if (name.size() > 6 && name.starts_with("xmlns:")) return name.substr(6);
    return std::nullopt;
}
}  // namespace

// emplace leaves an existing key alone, which keeps the first of repeated declarations. The link
// past an empty outer scope is enough at any depth, because that scope has already skipped its own
// empty outer one. Every scope still linked must stay alive and in place.
NamespaceScope::NamespaceScope(pugi::xml_node element, const NamespaceScope* outer) : _outer(outer) {
    // The first declaration of a prefix on an element holds, as pugixml's look-up by name finds it.
    for (pugi::xml_attribute attribute = element.first_attribute(); attribute; attribute = attribute.next_attribute())
        if (auto prefix = DeclaredPrefix(attribute)) _declared.emplace(*prefix, std::string_view(attribute.value()));
    // A scope that declares nothing is skipped by the look-ups below it.
    if (_declared.empty() && outer && outer->_declared.empty()) _outer = outer->_outer;
}

const std::string_view* NamespaceScope::Find(std::string_view prefix) const {
    // Goes from the inside out, so the nearest declaration wins. A prefix declared with an empty
    // value gives a pointer to an empty view, not null, and so hides an outer declaration.
    for (const NamespaceScope* scope = this; scope; scope = scope->_outer)
        if (auto it = scope->_declared.find(prefix); it != scope->_declared.end()) return &it->second;
    return nullptr;
}

XmlName ResolveName(pugi::xml_node element, const NamespaceScope& scope) {
    const auto [prefix, local] = SplitName(element);
    // The XML namespaces standard binds "xml" without any declaration, so a look-up could miss it.
    if (prefix == "xml") return XmlName{std::string(XmlNamespace), std::string(local)};
    // The element's own attributes are read here, so the scope may be either the surrounding one
    // or one made from this element. An ordinary attribute yields nullopt, which does not equal
    // even the empty prefix of an unprefixed name.
    for (pugi::xml_attribute attribute = element.first_attribute(); attribute; attribute = attribute.next_attribute())
        if (DeclaredPrefix(attribute) == prefix) return XmlName{attribute.value(), std::string(local)};
    const std::string_view* uri = scope.Find(prefix);
    return XmlName{uri ? std::string(*uri) : std::string(), std::string(local)};
}

XmlName ResolveName(pugi::xml_node element) {
    const auto [prefix, local] = SplitName(element);
    if (prefix == "xml") return XmlName{std::string(XmlNamespace), std::string(local)};
    // For "d:href" the attribute sought is "xmlns:d", for "href" it is "xmlns".
    std::string attribute = prefix.empty() ? std::string("xmlns") : "xmlns:" + std::string(prefix);
    // Starts at the element itself, so the nearest declaration wins; the document node above the
    // root is no element and ends the walk.
    for (pugi::xml_node node = element; node && node.type() == pugi::node_element; node = node.parent()) {
        if (auto attr = node.attribute(attribute.c_str())) return XmlName{attr.value(), std::string(local)};
    }
    return XmlName{std::string(), std::string(local)};
}

namespace {
bool NameMatches(pugi::xml_node child, std::string_view localName, bool ignoreCase) {
    if (child.type() != pugi::node_element) return false;
    const auto local = LocalName(child);
    return ignoreCase ? core::EqualsIgnoreCaseAscii(local, localName) : local == localName;
}

// Walks the subtree without recursion: a hostile reply may nest elements deeper than the stack.
void AppendText(pugi::xml_node root, std::string& out) {
    pugi::xml_node node = root.first_child();
    while (node) {
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
            out += node.value();
        } else if (node.type() == pugi::node_element && node.first_child()) {
            // Goes down before going sideways, which keeps document order. An element without
            // children is not entered and adds nothing.
            node = node.first_child();
            continue;
        }
        // Climbs to the nearest ancestor with a next sibling. The root test comes before that
        // ancestor's siblings are looked at, so the walk cannot leave the subtree. For
        // "<a>x<b>y</b>z</a>" it takes x, enters b for y, climbs back to b, takes z and stops at
        // a: "xyz".
        while (!node.next_sibling()) {
            node = node.parent();
            if (node == root) return;
        }
        node = node.next_sibling();
    }
}

// Collects what pugixml prints; the output may come in several pieces, so each one is appended.
struct StringWriter : pugi::xml_writer {
    std::string Out;
    void write(const void* data, size_t size) override { Out.append(static_cast<const char*>(data), size); }
};
}  // namespace

pugi::xml_node LocalNameElement(pugi::xml_node parent, std::string_view localName, bool ignoreCase) {
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling())
        if (NameMatches(child, localName, ignoreCase)) return child;
    // A null node, which tests false. pugixml's accessors accept it and give empty results, so
    // look-ups can be chained without a check between them.
    return {};
}

std::vector<pugi::xml_node> LocalNameElements(pugi::xml_node parent, std::string_view localName, bool ignoreCase) {
    std::vector<pugi::xml_node> result;
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling())
        if (NameMatches(child, localName, ignoreCase)) result.push_back(child);
    return result;
}

std::string Text(pugi::xml_node element) {
    std::string out;
    AppendText(element, out);
    return out;
}

std::string InnerXml(pugi::xml_node element) {
    // Most properties hold one plain text: it prints as itself.
    pugi::xml_node only = element.first_child();
    // CDATA does not qualify, since it prints with its own markup around the text.
    if (only && !only.next_sibling() && only.type() == pugi::node_pcdata) {
        std::string_view text = only.value();
        // Text holding one of these characters goes through the printer, which escapes where
        // needed: "a &amp; b" is stored as "a & b" and must come back as markup.
        if (text.find_first_of("&<>\"'\r") == std::string_view::npos) return std::string(text);
    }
    StringWriter writer;
    // Raw format adds no indentation or line breaks. Prefixes are printed as they stand, without
    // the xmlns declarations made on this element or above it.
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling())
        child.print(writer, "", pugi::format_raw | pugi::format_no_declaration);
    return std::move(writer.Out);
}

}  // namespace rz::webdav::XmlHelpers
