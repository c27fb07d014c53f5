#pragma once

// Enumerations of the Jellyfin server API (10.9/10.10), named as the server names their members.
// Enumerations that arrive in replies have an Unknown member: a name this build does not know reads
// as Unknown. Enumerations that are only sent list the members the program sends.

#include "clients/jellyfin/LenientEnumCodec.h"

namespace rz::jellyfin {

// The kind of a library item. Unknown (-1) stands for a kind that this build does not know.
enum class BaseItemKind {
    Unknown = -1,
    AggregateFolder,
    Audio,
    AudioBook,
    BasePluginFolder,
    Book,
    BoxSet,
    Channel,
    ChannelFolderItem,
    CollectionFolder,
    Episode,
    Folder,
    Genre,
    ManualPlaylistsFolder,
    Movie,
    LiveTvChannel,
    LiveTvProgram,
    MusicAlbum,
    MusicArtist,
    MusicGenre,
    MusicVideo,
    Person,
    Photo,
    PhotoAlbum,
    Playlist,
    PlaylistsFolder,
    Program,
    Recording,
    Season,
    Series,
    Studio,
    Trailer,
    TvChannel,
    TvProgram,
    UserRootFolder,
    UserView,
    Video,
    Year,
};

// The collection type of a library view; the server writes the names in lower case.
enum class CollectionType {
    Unknown,
    Movies,
    Tvshows,
    Music,
    Musicvideos,
    Trailers,
    Homevideos,
    Boxsets,
    Books,
    Photos,
    Livetv,
    Playlists,
    Folders,
};

// The kind of a media stream. Unknown (-1) stands for a kind that this build does not know.
enum class MediaStreamType { Unknown = -1, Audio, Video, Subtitle, EmbeddedImage, Data, Lyric };

// The kind of a person's part in an item.
enum class PersonKind {
    Unknown,
    Actor,
    Director,
    Composer,
    Writer,
    GuestStar,
    Producer,
    Conductor,
    Lyricist,
    Arranger,
    Engineer,
    Mixer,
    Remixer,
    Creator,
    Artist,
    AlbumArtist,
    Author,
    Illustrator,
    Penciller,
    Inker,
    Colorist,
    Letterer,
    CoverArtist,
    Editor,
    Translator,
};

// Sort keys of item queries (the whole set of the server, since pages parse stored names).
enum class ItemSortBy {
    Default,
    AiredEpisodeOrder,
    Album,
    AlbumArtist,
    Artist,
    DateCreated,
    OfficialRating,
    DatePlayed,
    PremiereDate,
    StartDate,
    SortName,
    Name,
    Random,
    Runtime,
    CommunityRating,
    ProductionYear,
    PlayCount,
    CriticRating,
    IsFolder,
    IsUnplayed,
    IsPlayed,
    SeriesSortName,
    VideoBitRate,
    AirTime,
    Studio,
    IsFavoriteOrLiked,
    DateLastContentAdded,
    SeriesDatePlayed,
    ParentIndexNumber,
    IndexNumber,
    SimilarityScore,
    SearchScore,
};

enum class SortOrder { Ascending, Descending };

// Extra item fields a query asks the server to fill (the ones the program asks for).
enum class ItemFields { ChildCount, CustomRating, MediaSourceCount, Overview, PrimaryImageAspectRatio, SeasonUserData };

// Image types a query names (the ones the program names).
enum class ImageType { Primary, Backdrop, Logo, Thumb };

// Item filters of item queries (the ones the program uses).
enum class ItemFilter { IsUnplayed, IsFavorite, IsPlayed };

// Media types of item queries (the one the program uses).
enum class MediaType { Video };

// How a session plays its media.
enum class PlayMethod { Transcode, DirectStream, DirectPlay };

// The media kind of a direct-play profile.
enum class DlnaProfileType { Audio, Video, Photo, Subtitle, Lyric };

// The member whose name equals text ignoring ASCII case (the way the pages parse stored sort and kind
// names); nothing when no member has that name.
template <class E>
    requires core::HasEnumNames<E>
std::optional<E> ParseEnumIgnoreCase(std::string_view text) {
    for (const auto& [value, name] : core::EnumMembers<E>()) {
        bool same = name.size() == text.size();
        for (std::size_t i = 0; same && i < name.size(); ++i) {
            char a = name[i], b = text[i];
            if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
            if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
            same = a == b;
        }
        if (same) return value;
    }
    return std::nullopt;
}

}  // namespace rz::jellyfin

RZ_ENUM_NAMES(rz::jellyfin::BaseItemKind, Unknown, AggregateFolder, Audio, AudioBook, BasePluginFolder, Book, BoxSet,
              Channel, ChannelFolderItem, CollectionFolder, Episode, Folder, Genre, ManualPlaylistsFolder, Movie,
              LiveTvChannel, LiveTvProgram, MusicAlbum, MusicArtist, MusicGenre, MusicVideo, Person, Photo,
              PhotoAlbum, Playlist, PlaylistsFolder, Program, Recording, Season, Series, Studio, Trailer, TvChannel,
              TvProgram, UserRootFolder, UserView, Video, Year)
RZ_JELLYFIN_LENIENT_ENUM(rz::jellyfin::BaseItemKind)

RZ_ENUM_NAMES(rz::jellyfin::CollectionType, Unknown, Movies, Tvshows, Music, Musicvideos, Trailers, Homevideos,
              Boxsets, Books, Photos, Livetv, Playlists, Folders)
RZ_JELLYFIN_LENIENT_ENUM(rz::jellyfin::CollectionType)

RZ_ENUM_NAMES(rz::jellyfin::MediaStreamType, Unknown, Audio, Video, Subtitle, EmbeddedImage, Data, Lyric)
RZ_JELLYFIN_LENIENT_ENUM(rz::jellyfin::MediaStreamType)

RZ_ENUM_NAMES(rz::jellyfin::PersonKind, Unknown, Actor, Director, Composer, Writer, GuestStar, Producer, Conductor,
              Lyricist, Arranger, Engineer, Mixer, Remixer, Creator, Artist, AlbumArtist, Author, Illustrator,
              Penciller, Inker, Colorist, Letterer, CoverArtist, Editor, Translator)
RZ_JELLYFIN_LENIENT_ENUM(rz::jellyfin::PersonKind)

RZ_ENUM_NAMES(rz::jellyfin::ItemSortBy, Default, AiredEpisodeOrder, Album, AlbumArtist, Artist, DateCreated,
              OfficialRating, DatePlayed, PremiereDate, StartDate, SortName, Name, Random, Runtime, CommunityRating,
              ProductionYear, PlayCount, CriticRating, IsFolder, IsUnplayed, IsPlayed, SeriesSortName, VideoBitRate,
              AirTime, Studio, IsFavoriteOrLiked, DateLastContentAdded, SeriesDatePlayed, ParentIndexNumber,
              IndexNumber, SimilarityScore, SearchScore)
RZ_ENUM_NAMES(rz::jellyfin::SortOrder, Ascending, Descending)
RZ_ENUM_NAMES(rz::jellyfin::ItemFields, ChildCount, CustomRating, MediaSourceCount, Overview, PrimaryImageAspectRatio,
              SeasonUserData)
RZ_ENUM_NAMES(rz::jellyfin::ImageType, Primary, Backdrop, Logo, Thumb)
RZ_ENUM_NAMES(rz::jellyfin::ItemFilter, IsUnplayed, IsFavorite, IsPlayed)
RZ_ENUM_NAMES(rz::jellyfin::MediaType, Video)
RZ_ENUM_NAMES(rz::jellyfin::PlayMethod, Transcode, DirectStream, DirectPlay)
RZ_ENUM_NAMES(rz::jellyfin::DlnaProfileType, Audio, Video, Photo, Subtitle, Lyric)
