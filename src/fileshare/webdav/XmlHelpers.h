#pragma once

// pugixml helpers of the reply parsers: namespace resolution and look-ups by local name.

#include "fileshare/webdav/XmlName.h"

#include <pugixml.hpp>

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rz::webdav::XmlHelpers {

// Parses UTF-8 text. No DTD is processed and no entity other than the five predefined ones and
// character references is expanded, so nothing outside the text is ever read. False on any error
// or when there is no root element.
bool TryParse(pugi::xml_document& doc, std::string_view text);
// The same over a buffer that the document then uses in place; it must outlive the document.
bool TryParseInPlace(pugi::xml_document& doc, std::string& text);

// The part of the element's name after its prefix.
std::string_view LocalName(pugi::xml_node element);

// The element's name with its prefix resolved through the xmlns declarations in scope. An
// undeclared prefix resolves to the empty namespace.
XmlName ResolveName(pugi::xml_node element);

// The xmlns declarations in scope inside an element: its own over those of the scope it lies in.
// A reply's parsers make one per element on the way down, so an element's attributes are read
// once however many names below it are resolved (resolving each name up through its ancestors
// reads them again for every one). Views into the document, and the outer scope: both must outlive it.
class NamespaceScope {
public:
    NamespaceScope() = default;
    NamespaceScope(pugi::xml_node element, const NamespaceScope* outer);

    // The namespace the prefix ("" for the default) is declared with; null when it is not.
    const std::string_view* Find(std::string_view prefix) const;

private:
    const NamespaceScope* _outer = nullptr;
    std::unordered_map<std::string_view, std::string_view> _declared;  // prefix -> namespace
};

// As ResolveName, the element's own declarations first, then those of the scope it lies in.
XmlName ResolveName(pugi::xml_node element, const NamespaceScope& scope);

// The first / every direct child element with that local name, in any namespace.
pugi::xml_node LocalNameElement(pugi::xml_node parent, std::string_view localName, bool ignoreCase = true);
std::vector<pugi::xml_node> LocalNameElements(pugi::xml_node parent, std::string_view localName,
                                              bool ignoreCase = true);

// All text below the element, concatenated in document order.
std::string Text(pugi::xml_node element);

// The markup of the element's child nodes.
std::string InnerXml(pugi::xml_node element);

}  // namespace rz::webdav::XmlHelpers
