#include "fileshare/webdav/MultiStatusParser.h"

#include "fileshare/webdav/XmlHelpers.h"

namespace rz::webdav::MultiStatusParser {

int StatusCodeFromText(std::string_view text) {
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    if (text.size() < 3) return 0;
    for (std::size_t i = text.size() - 3 + 1; i-- > 0;) {
        if (isDigit(text[i]) && isDigit(text[i + 1]) && isDigit(text[i + 2]))
            return (text[i] - '0') * 100 + (text[i + 1] - '0') * 10 + (text[i + 2] - '0');
    }
    return 0;
}

std::vector<Propstat> GetPropstats(pugi::xml_node response) {
    std::vector<Propstat> result;
    for (pugi::xml_node element : XmlHelpers::LocalNameElements(response, "propstat")) {
        Propstat propstat;
        propstat.Element = element;
        std::optional<std::string> statusText;
        if (auto status = XmlHelpers::LocalNameElement(element, "status")) statusText = XmlHelpers::Text(status);
        propstat.StatusCode = statusText ? StatusCodeFromText(*statusText) : 0;
        if (auto description = XmlHelpers::LocalNameElement(element, "responsedescription"))
            propstat.Description = XmlHelpers::Text(description);
        else
            propstat.Description = statusText;
        result.push_back(std::move(propstat));
    }
    return result;
}

bool IsSuccessStatusCode(int statusCode) { return statusCode >= 200 && statusCode <= 299; }

std::vector<WebDavPropertyStatus> GetPropertyStatuses(const std::vector<Propstat>& propstats) {
    std::vector<WebDavPropertyStatus> result;
    for (const auto& propstat : propstats) {
        for (pugi::xml_node prop : XmlHelpers::LocalNameElements(propstat.Element, "prop"))
            for (pugi::xml_node child = prop.first_child(); child; child = child.next_sibling())
                if (child.type() == pugi::node_element && !XmlHelpers::LocalName(child).empty())
                    result.emplace_back(XmlHelpers::ResolveName(child), propstat.StatusCode, propstat.Description);
    }
    return result;
}

}  // namespace rz::webdav::MultiStatusParser
