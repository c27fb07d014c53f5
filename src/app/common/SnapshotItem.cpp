/*
 * Reduces an Emby or Jellyfin record to the strings that identify it, with absent fields as empty
 * strings; an item of another kind gives nullopt.
 */
#include "app/common/SnapshotItem.h"

#include "core/EnumNames.h"

namespace rz::app {

std::optional<ServerItemIdentity> ServerIdentityOf(const SnapshotItem& item) {
    if (const auto* emby = ItemAs<emby::BaseItemDto>(item)) {
        ServerItemIdentity identity{emby->Id.value_or(""), emby->Type.value_or(""), {}, {}};
        bool episode = emby->Type == "Episode";
        // An episode "e1" of season "s1" gives Season "s1", while a film "m1" gives "m1". An
        // episode without a season id gives an empty string, not its own id.
        identity.Season = episode ? emby->SeasonId.value_or("") : identity.Id;
        identity.Series = episode ? emby->SeriesId.value_or("") : identity.Id;
        return identity;
    }
    if (const auto* jellyfin = ItemAs<jellyfin::BaseItemDto>(item)) {
        auto text = [](const auto& id) { return id ? id->ToString() : std::string(); };
        ServerItemIdentity identity{text(jellyfin->Id),
                                    jellyfin->Type ? std::string(core::EnumName(*jellyfin->Type)) : std::string(), {}, {}};
        bool episode = jellyfin->Type == jellyfin::BaseItemKind::Episode;
        identity.Season = episode ? text(jellyfin->SeasonId) : identity.Id;
        identity.Series = episode ? text(jellyfin->SeriesId) : identity.Id;
        return identity;
    }
    return std::nullopt;
}

}  // namespace rz::app
