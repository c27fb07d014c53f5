#pragma once

// pugixml helpers of the reply parsers: namespace resolution and look-ups by local name.

#include "fileshare/webdav/XmlName.h"

#include <pugixml.hpp>

#include <string>
#include <string_view>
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

// The first / every direct child element with that local name, in any namespace.
pugi::xml_node LocalNameElement(pugi::xml_node parent, std::string_view localName, bool ignoreCase = true);
std::vector<pugi::xml_node> LocalNameElements(pugi::xml_node parent, std::string_view localName,
                                              bool ignoreCase = true);

// All text below the element, concatenated in document order.
std::string Text(pugi::xml_node element);

// The markup of the element's child nodes.
std::string InnerXml(pugi::xml_node element);

}  // namespace rz::webdav::XmlHelpers
