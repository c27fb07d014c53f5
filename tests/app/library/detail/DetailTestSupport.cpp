/*
 * Builds the request paths and JSON bodies that detail tests can give a fake media server, with
 * ItemId(n) turning the same small number into the same id in paths, bodies and cards.
 */
#include "DetailTestSupport.h"

namespace rz::app::test {

namespace {
bool IsEmby(core::ConnectorType type) { return type == core::ConnectorType::Emby; }
}  // namespace

// Emby puts the user id in the path; for any other connector type the item stands directly under
// /Items/.
std::string DetailPaths::Item(int n) const {
    return IsEmby(Type) ? "/emby/Users/" + kUserId + "/Items/" + ItemId(n) : "/Items/" + ItemId(n);
}
std::string DetailPaths::Seasons(int series) const {
    return (IsEmby(Type) ? "/emby/Shows/" : "/Shows/") + ItemId(series) + "/Seasons";
}
std::string DetailPaths::Episodes(int series) const {
    return (IsEmby(Type) ? "/emby/Shows/" : "/Shows/") + ItemId(series) + "/Episodes";
}
std::string DetailPaths::NextUp() const { return IsEmby(Type) ? "/emby/Shows/NextUp" : "/Shows/NextUp"; }
std::string DetailPaths::Similar(int n) const { return (IsEmby(Type) ? "/emby/Items/" : "/Items/") + ItemId(n) + "/Similar"; }
// Takes the /emby prefix whatever Type is, unlike the other paths.
std::string DetailPaths::AdditionalParts(int n) const { return "/emby/Videos/" + ItemId(n) + "/AdditionalParts"; }
std::string DetailPaths::Played(int n) const {
    return IsEmby(Type) ? "/emby/Users/" + kUserId + "/PlayedItems/" + ItemId(n) : "/UserPlayedItems/" + ItemId(n);
}

// `extra` is raw JSON members without a leading comma, such as "IndexNumber":2. Nothing is
// escaped, so a quote or backslash in `name` must arrive already escaped.
std::string DetailItem(int n, const std::string& type, const std::string& name, const std::string& extra) {
    return R"({"Name":")" + name + R"(","Id":")" + ItemId(n) + R"(","Type":")" + type + "\"" +
           (extra.empty() ? "" : "," + extra) + "}";
}

// The total is the number of items passed, so the list reads as complete, not as one page of more;
// no items give an empty array and 0.
std::string ItemList(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& item : items) out += (out.empty() ? "" : ",") + item;
    return R"({"Items":[)" + out + R"(],"TotalRecordCount":)" + std::to_string(items.size()) + "}";
}

// TypeName is derived from the kind, so the two agree; other fields keep their defaults.
MediaItem Card(int n, MediaItemKind kind, const std::string& name) {
    MediaItem item;
    item.Id = ItemId(n);
    item.Name = name;
    item.Kind = kind;
    item.TypeName = std::string(MediaItemKindName(kind));
    return item;
}

}  // namespace rz::app::test
