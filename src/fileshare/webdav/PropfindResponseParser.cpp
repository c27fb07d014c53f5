#include "fileshare/webdav/PropfindResponseParser.h"

#include "fileshare/webdav/LockResponseParser.h"
#include "fileshare/webdav/MultiStatusParser.h"
#include "fileshare/webdav/PropertyValueParser.h"
#include "fileshare/webdav/WebDavUrl.h"
#include "fileshare/webdav/XmlHelpers.h"

#include <stdexcept>

namespace rz::webdav::PropfindResponseParser {

namespace {

struct NamedProperty {
    XmlName Name;
    pugi::xml_node Element;
};

// The first property named {DAV:}localName (exact, case-sensitive).
pugi::xml_node FindProp(const std::vector<NamedProperty>& properties, std::string_view localName) {
    for (const auto& p : properties)
        if (p.Name.Namespace == DavNamespace && p.Name.LocalName == localName) return p.Element;
    return {};
}

std::optional<std::string> PropText(const std::vector<NamedProperty>& properties, std::string_view localName) {
    if (auto e = FindProp(properties, localName)) return XmlHelpers::Text(e);
    return std::nullopt;
}

std::string DisplayNameFromHref(std::string_view href) {
    std::string_view last;
    std::size_t start = 0;
    while (start <= href.size()) {
        std::size_t end = href.find('/', start);
        if (end == std::string_view::npos) end = href.size();
        if (end > start) last = href.substr(start, end - start);
        start = end + 1;
    }
    return PercentDecode(last);
}

WebDavResource CreateResource(std::optional<std::string> href, const std::vector<MultiStatusParser::Propstat>& propstats) {
    // One pass over every property: each status is kept, the values of successful ones are read.
    WebDavResource resource;
    std::vector<NamedProperty> properties;
    for (const auto& propstat : propstats) {
        const bool success = MultiStatusParser::IsSuccessStatusCode(propstat.StatusCode);
        for (pugi::xml_node prop : XmlHelpers::LocalNameElements(propstat.Element, "prop")) {
            for (pugi::xml_node child = prop.first_child(); child; child = child.next_sibling()) {
                if (child.type() != pugi::node_element || XmlHelpers::LocalName(child).empty()) continue;
                XmlName name = XmlHelpers::ResolveName(child);
                if (success) properties.push_back({name, child});
                resource.PropertyStatuses.emplace_back(std::move(name), propstat.StatusCode, propstat.Description);
            }
        }
    }

    resource.ActiveLocks = LockResponseParser::ParseLockDiscovery(FindProp(properties, "lockdiscovery"));
    resource.ContentLanguage = PropText(properties, "getcontentlanguage");
    resource.ContentType = PropText(properties, "getcontenttype");
    resource.ETag = PropText(properties, "getetag");
    if (auto text = PropText(properties, "getcontentlength")) resource.ContentLength = PropertyValueParser::ParseLong(*text);
    if (auto text = PropText(properties, "creationdate"))
        resource.CreationDate = PropertyValueParser::ParseDateTimeOffset(*text);
    if (auto text = PropText(properties, "getlastmodified"))
        resource.LastModifiedDate = PropertyValueParser::ParseDateTimeOffset(*text);

    auto displayName = PropText(properties, "displayname");
    if (displayName && !displayName->empty()) resource.DisplayName = std::move(*displayName);
    else if (href) resource.DisplayName = DisplayNameFromHref(*href);

    if (auto text = PropText(properties, "ishidden")) resource.IsHidden = PropertyValueParser::ParseInteger(*text).value_or(0) > 0;
    bool collection = false;
    if (auto text = PropText(properties, "iscollection"))
        collection = PropertyValueParser::ParseInteger(*text).value_or(0) > 0;
    if (!collection) {
        if (auto type = FindProp(properties, "resourcetype"))
            collection = static_cast<bool>(XmlHelpers::LocalNameElement(type, "collection", false));
    }
    resource.IsCollection = collection;

    // Last: the names move into the property list.
    resource.Properties.reserve(properties.size());
    for (auto& p : properties) resource.Properties.emplace_back(std::move(p.Name), XmlHelpers::InnerXml(p.Element));

    if (!href) {
        if (collection) throw std::runtime_error("A WebDAV reply holds a collection entry without an href.");
        if (resource.DisplayName.empty())
            throw std::runtime_error("A WebDAV reply holds an entry without an href or a display name.");
    } else if (collection) {
        std::string_view trimmed = *href;
        while (!trimmed.empty() && trimmed.back() == '/') trimmed.remove_suffix(1);
        resource.Uri = std::string(trimmed) + "/";
    } else {
        resource.Uri = std::move(href);
    }
    return resource;
}

PropfindResponse FromDocument(const pugi::xml_document& doc, bool parsed, int statusCode, std::string description) {
    PropfindResponse response;
    response.StatusCode = statusCode;
    response.Description = std::move(description);
    if (!parsed) return response;
    const auto elements = XmlHelpers::LocalNameElements(doc.document_element(), "response");
    response.Resources.reserve(elements.size());
    for (pugi::xml_node element : elements) {
        std::optional<std::string> href;
        if (auto e = XmlHelpers::LocalNameElement(element, "href")) href = XmlHelpers::Text(e);
        response.Resources.push_back(CreateResource(std::move(href), MultiStatusParser::GetPropstats(element)));
    }
    return response;
}

}  // namespace

PropfindResponse Parse(std::string_view text, int statusCode, std::string description) {
    pugi::xml_document doc;
    const bool parsed = XmlHelpers::TryParse(doc, text);
    return FromDocument(doc, parsed, statusCode, std::move(description));
}

PropfindResponse Parse(std::string&& text, int statusCode, std::string description) {
    std::string buffer = std::move(text);
    pugi::xml_document doc;
    const bool parsed = XmlHelpers::TryParseInPlace(doc, buffer);
    return FromDocument(doc, parsed, statusCode, std::move(description));
}

}  // namespace rz::webdav::PropfindResponseParser
