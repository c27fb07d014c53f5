#pragma once

// Propstat helpers shared by the PROPFIND and PROPPATCH reply parsers.

#include "fileshare/webdav/WebDavResource.h"

#include <pugixml.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rz::webdav::MultiStatusParser {

struct Propstat {
    pugi::xml_node Element;
    int StatusCode = 0;
    std::optional<std::string> Description;
};

// The last three consecutive digits of a status line ("HTTP/1.1 404 Not Found" gives 404); 0 when
// there are none.
int StatusCodeFromText(std::string_view statusLine);

std::vector<Propstat> GetPropstats(pugi::xml_node response);
bool IsSuccessStatusCode(int statusCode);
// Every property element of every propstat with that propstat's status.
std::vector<WebDavPropertyStatus> GetPropertyStatuses(const std::vector<Propstat>& propstats);

}  // namespace rz::webdav::MultiStatusParser
