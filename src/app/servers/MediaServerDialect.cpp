#include "app/servers/MediaServerDialect.h"

#include "app/servers/OnlineUtil.h"

namespace rz::app {

const MediaServerDialect& EmbyDialect() {
    static const MediaServerDialect dialect = [] {
        MediaServerDialect d;
        d.Name = "Emby";
        d.Column = 0;
        d.TellsSeriesChildren = true;
        d.ArtWidthKey = "maxWidth";
        d.RecordTakesParentBackdrop = true;
        d.SortsByFileName = true;
        d.SortsByCriticRatings = true;
        d.KeepsPlaylistOrder = true;
        d.EpisodeSearchSort = "SortName";
        d.NamesSubViews = true;
        d.ListsSubViewsRecursively = true;
        d.RepeatsFolderChildren = true;
        d.OpensAsFolder = [](const MediaItem& item) {
            return item.Kind == MediaItemKind::Folder || item.Kind == MediaItemKind::BoxSet;
        };
        return d;
    }();
    return dialect;
}

const MediaServerDialect& JellyfinDialect() {
    static const MediaServerDialect dialect = [] {
        MediaServerDialect d;
        d.Name = "Jellyfin";
        d.Column = 1;
        d.ArtWidthKey = "fillWidth";
        d.RecordParentThumbQuality = 90;
        d.RecordFallsBackToDefaultCover = true;
        d.SortsUnsortedByNameDescending = true;
        d.EpisodeSearchSort = "SeriesSortName,SortName";
        d.PrefixesSubViewKeys = true;
        d.UnnamedSubtitle = "--";
        d.OpensAsFolder = [](const MediaItem& item) {
            return item.IsFolder && (item.CollectionType.empty() || item.CollectionType == "boxsets" ||
                                     item.Kind == MediaItemKind::BoxSet);
        };
        return d;
    }();
    return dialect;
}

const MediaServerDialect& DialectOfVariant(std::size_t variant) {
    return variant == OnlineUtil::JellyfinVariant ? JellyfinDialect() : EmbyDialect();
}

}  // namespace rz::app
