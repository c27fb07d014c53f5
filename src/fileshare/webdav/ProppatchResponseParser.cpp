#include "fileshare/webdav/ProppatchResponseParser.h"

#include "fileshare/webdav/MultiStatusParser.h"
#include "fileshare/webdav/XmlHelpers.h"

namespace rz::webdav::ProppatchResponseParser {

ProppatchResponse Parse(std::string_view text, int statusCode, std::string description) {
    ProppatchResponse response;
    response.StatusCode = statusCode;
    response.Description = std::move(description);
    pugi::xml_document doc;
    if (!XmlHelpers::TryParse(doc, text)) return response;
    for (pugi::xml_node element : XmlHelpers::LocalNameElements(doc.document_element(), "response")) {
        auto statuses = MultiStatusParser::GetPropertyStatuses(MultiStatusParser::GetPropstats(element));
        response.PropertyStatuses.insert(response.PropertyStatuses.end(), std::make_move_iterator(statuses.begin()),
                                         std::make_move_iterator(statuses.end()));
    }
    return response;
}

}  // namespace rz::webdav::ProppatchResponseParser
