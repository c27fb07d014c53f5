#include "fileshare/webdav/LockResponseParser.h"

#include "core/Text.h"
#include "fileshare/webdav/PropertyValueParser.h"
#include "fileshare/webdav/WebDavUrl.h"
#include "fileshare/webdav/XmlHelpers.h"

namespace rz::webdav::LockResponseParser {

namespace {

std::optional<LockScope> ParseLockScope(pugi::xml_node element) {
    if (XmlHelpers::LocalNameElement(element, "shared")) return LockScope::Shared;
    if (XmlHelpers::LocalNameElement(element, "exclusive")) return LockScope::Exclusive;
    return std::nullopt;
}

std::optional<LockOwner> ParseOwner(pugi::xml_node element) {
    if (auto href = XmlHelpers::LocalNameElement(element, "href")) {
        auto text = XmlHelpers::Text(href);
        if (IsAbsoluteUri(core::Trim(text))) return LockOwner::FromUri(std::string(core::Trim(text)));
    }
    auto text = XmlHelpers::Text(element);
    if (!text.empty()) return LockOwner::Principal(std::move(text));
    return std::nullopt;
}

ActiveLock CreateActiveLock(pugi::xml_node activeLock) {
    ActiveLock lock;
    if (auto e = XmlHelpers::LocalNameElement(activeLock, "depth"))
        lock.ApplyTo = PropertyValueParser::ParseLockDepth(XmlHelpers::Text(e));
    if (auto e = XmlHelpers::LocalNameElement(activeLock, "lockscope")) lock.LockScope = ParseLockScope(e);
    if (auto e = XmlHelpers::LocalNameElement(activeLock, "locktoken")) lock.LockToken = XmlHelpers::Text(e);
    if (auto e = XmlHelpers::LocalNameElement(activeLock, "owner")) lock.Owner = ParseOwner(e);
    if (auto e = XmlHelpers::LocalNameElement(activeLock, "lockroot")) lock.LockRoot = XmlHelpers::Text(e);
    if (auto e = XmlHelpers::LocalNameElement(activeLock, "timeout"))
        lock.Timeout = PropertyValueParser::ParseLockTimeout(XmlHelpers::Text(e));
    return lock;
}

}  // namespace

std::vector<ActiveLock> ParseLockDiscovery(pugi::xml_node lockDiscovery) {
    std::vector<ActiveLock> locks;
    if (!lockDiscovery) return locks;
    for (pugi::xml_node element : XmlHelpers::LocalNameElements(lockDiscovery, "activelock"))
        locks.push_back(CreateActiveLock(element));
    return locks;
}

LockResponse Parse(std::string_view text, int statusCode, std::string description) {
    LockResponse response;
    response.StatusCode = statusCode;
    response.Description = std::move(description);
    pugi::xml_document doc;
    if (XmlHelpers::TryParse(doc, text))
        response.ActiveLocks =
            ParseLockDiscovery(XmlHelpers::LocalNameElement(doc.document_element(), "lockdiscovery"));
    return response;
}

}  // namespace rz::webdav::LockResponseParser
