#pragma once

#include <cstddef>
#include <string_view>

#include "app/servers/MediaServerRecords.h"

namespace rz::app {

// What differs between the libraries of the media servers, for the pages written once for both.
// Each server has one (IMediaServer::Dialect, EmbyDialect, JellyfinDialect).
struct MediaServerDialect {
    // "Emby" or "Jellyfin": the start of the server's settings keys and log lines.
    std::string_view Name;
    // The column of this server in tables written once per server (0 Emby, 1 Jellyfin).
    std::size_t Column = 0;

    // List answers tell a series' children (ChildCount), so an empty series shows as one.
    bool TellsSeriesChildren = false;
    // The width key of scaled backdrops, logos and thumbs ("maxWidth", "fillWidth"); primary
    // pictures always take "maxWidth".
    std::string_view ArtWidthKey;

    // Lists sort by file name.
    bool SortsByFileName = false;
    // Movies and series sort by critic rating and by IMDb rating; otherwise by community rating.
    bool SortsByCriticRatings = false;
    // A playlist keeps the order its owner gave it, the default order of its entries.
    bool KeepsPlaylistOrder = false;
    // A list without an active sort is asked for by name, last names first.
    bool SortsUnsortedByNameDescending = false;
    // The sort of episodes found by a search ("SortName", "SeriesSortName,SortName").
    std::string_view EpisodeSearchSort;

    // A library's item names its sub-views; otherwise its collection type chooses them.
    bool NamesSubViews = false;
    // The sub-view lists of a library go down its folders (Emby), or only episodes do.
    bool ListsSubViewsRecursively = false;
    // The sort keys of a library's sub-views are kept per configuration like the list pages' keys.
    bool PrefixesSubViewKeys = false;
    // A folder's children may come twice across pages; they are listed once.
    bool RepeatsFolderChildren = false;
    // The collection opens as a folder (its children with folders first) rather than by sub-views.
    bool (*OpensAsFolder)(const MediaItem& collection) = nullptr;

    // Covers of the continue-watching and next-up cards (at ArtWidthKey, width 900): the quality of the
    // parent's thumb (own pictures take 100), whether the parent's backdrop comes after it, and whether
    // an item without parent or own pictures takes the default cover order.
    int RecordParentThumbQuality = 100;
    bool RecordTakesParentBackdrop = false;
    bool RecordFallsBackToDefaultCover = false;

    // The name shown for a subtitle stream the server leaves unnamed; empty: it stays unnamed.
    std::string_view UnnamedSubtitle;
};

const MediaServerDialect& EmbyDialect();
const MediaServerDialect& JellyfinDialect();
// The dialect of a media server kind's variant (SourceKind::ServerVariant: 0 Emby, 1 Jellyfin).
const MediaServerDialect& DialectOfVariant(std::size_t variant);

}  // namespace rz::app
