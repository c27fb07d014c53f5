/*
 * Defines the record that the benchmark writes and reads, registers its members with the JSON
 * library through macros, and builds sample items from an index. The structs come first, the
 * registrations follow at global scope because they name the finished types, and the builder comes
 * last. A member therefore lives in three places that have to stay in step: its declaration, its
 * registration and its assignment in the builder. The sample data depends on the index alone, with
 * no clock or random source, so the same item count gives the same values on each run and timings
 * stay comparable.
 */
#pragma once

// A wide record shaped like a media server item (152 members), for the benchmark.
#include "core/json/Json.h"

namespace bench {

// Numbering starts at 1, so Series is 2, Season 3, Episode 4 and Folder 5. Zero has no enumerator,
// yet it is what a value-initialized ItemKind holds. MakeItem casts integers from 1 to 5 to this
// type, so adding, removing or renumbering a kind means revisiting the modulus there as well as
// the name list in RZ_ENUM_NAMES.
enum class ItemKind { Movie = 1, Series, Season, Episode, Folder };

// MakeItem fills this struct with a positional braced list, so the order of the members matters.
// Name, Id and Role share one type; swapping two of them would still compile and would put the
// values in the wrong members. The struct also has to stay an aggregate: adding a constructor
// would change what that braced list means.
struct Person {
    std::optional<std::string> Name;
    std::optional<std::string> Id;
    std::optional<std::string> Role;
    // Not optional, so there is no absent state here. The braces give 0 instead of an
    // indeterminate value when a Person is created without a kind, and 0 matches none of the
    // enumerators.
    ItemKind Type{};
    std::optional<std::string> PrimaryImageTag;
};

// Members are grouped by type, and MakeItem derives its values from a member's position in this
// order, counted from 0: strings take 0 to 61, bools 62 to 97, 32-bit integers 98 to 119, 64-bit
// integers 120 to 127, doubles 128 to 133, dates 134 to 139, enums 140 to 143, string lists 144 to
// 147, the person list 148, the maps 149 and 150, and the float 151. A default-constructed item
// has each optional empty and each enum at 0.
struct WideItem {
    std::optional<std::string> ImageCommunityCount;
    std::optional<std::string> ThumbAspect;
    std::optional<std::string> SeasonChannelName;
    std::optional<std::string> SpecialAspectType;
    std::optional<std::string> DisplayAudio;
    std::optional<std::string> PathParent;
    std::optional<std::string> ExternalBitrateType;
    std::optional<std::string> PathAspectType;
    std::optional<std::string> ChapterEpisodeInfo;
    std::optional<std::string> TagSpecial;
    std::optional<std::string> SortSpecialCount;
    std::optional<std::string> AspectEpisode;
    std::optional<std::string> SeriesCollectionName;
    std::optional<std::string> ParentCommunityType;
    std::optional<std::string> ChapterSortName;
    std::optional<std::string> SeriesUserId;
    std::optional<std::string> ChannelSpecialType;
    std::optional<std::string> TagDateName;
    std::optional<std::string> ChannelSeriesInfo;
    std::optional<std::string> BackdropSort;
    std::optional<std::string> StudioDisplayCount;
    std::optional<std::string> UserSeasonCount;
    std::optional<std::string> ImagePlayType;
    std::optional<std::string> PlayMediaName;
    std::optional<std::string> ExternalCustomInfo;
    std::optional<std::string> HomeRemoteCount;
    std::optional<std::string> IndexPersonName;
    std::optional<std::string> StatusBackdrop;
    std::optional<std::string> ProductionParentId;
    std::optional<std::string> IndexCommunityCount;
    std::optional<std::string> ParentAudioInfo;
    std::optional<std::string> BackdropSeriesType;
    std::optional<std::string> ImageIndexInfo;
    std::optional<std::string> LocationStatusCount;
    std::optional<std::string> SpecialPlay;
    std::optional<std::string> BitrateGenreCount;
    std::optional<std::string> VideoTime;
    std::optional<std::string> AspectVideoName;
    std::optional<std::string> ThumbSortInfo;
    std::optional<std::string> PersonHeightInfo;
    std::optional<std::string> NameTimeName;
    std::optional<std::string> ArtistPlayName;
    std::optional<std::string> CriticStudio;
    std::optional<std::string> PrimaryAspectId;
    std::optional<std::string> HeightCollectionInfo;
    std::optional<std::string> ExternalOfficialCount;
    std::optional<std::string> PrimaryBitrateId;
    std::optional<std::string> PersonOfficialType;
    std::optional<std::string> GenreCollectionCount;
    std::optional<std::string> SeriesGenreInfo;
    std::optional<std::string> ParentLocationInfo;
    std::optional<std::string> NameEpisodeId;
    std::optional<std::string> BitrateCustomId;
    std::optional<std::string> EpisodeTimeId;
    std::optional<std::string> AlbumPrimaryType;
    std::optional<std::string> CustomForcedName;
    std::optional<std::string> AlbumCommunityCount;
    std::optional<std::string> SeasonMediaType;
    std::optional<std::string> SortImageId;
    std::optional<std::string> VideoProductionType;
    std::optional<std::string> ThumbUserInfo;
    std::optional<std::string> AspectPlayInfo;
    // From here on the names say nothing about the type: several end in Count, Id or Name yet hold
    // a bool. Go by the declared type when changing a member, since an optional<bool> also accepts
    // an integer and would quietly turn a count into true or false.
    std::optional<bool> SeriesOfficialCount;
    std::optional<bool> OfficialOfficial;
    std::optional<bool> PremiereTagCount;
    std::optional<bool> AspectDate;
    std::optional<bool> DisplayPersonId;
    std::optional<bool> ChapterIndexType;
    std::optional<bool> AspectChannel;
    std::optional<bool> SortCommunityType;
    std::optional<bool> ChannelMediaType;
    std::optional<bool> ArtistBackdropId;
    std::optional<bool> StudioNameId;
    std::optional<bool> TagForcedName;
    std::optional<bool> StatusMediaCount;
    std::optional<bool> ChapterChapterCount;
    std::optional<bool> PlayPremiereCount;
    std::optional<bool> HomeBitrateId;
    std::optional<bool> ChannelIndexInfo;
    std::optional<bool> ForcedPremiereInfo;
    std::optional<bool> CriticRemote;
    std::optional<bool> DisplayRemoteName;
    std::optional<bool> CommunityVideoType;
    std::optional<bool> ArtistRemoteName;
    std::optional<bool> ThumbBitrateInfo;
    std::optional<bool> ForcedRemoteName;
    std::optional<bool> CriticLocationId;
    std::optional<bool> SeasonSeasonType;
    std::optional<bool> IndexTagId;
    std::optional<bool> StudioDateId;
    std::optional<bool> OfficialEpisodeId;
    std::optional<bool> RemotePrimaryName;
    std::optional<bool> ArtistArtistName;
    std::optional<bool> PremiereForcedId;
    std::optional<bool> VideoStatusName;
    std::optional<bool> PersonLocationName;
    std::optional<bool> BitrateEpisode;
    std::optional<bool> EpisodePremiereId;
    // The 32-bit members are kept apart from the 64-bit ones below because MakeItem computes their
    // values in plain int, while the 64-bit group gets values that would not fit in this type.
    std::optional<std::int32_t> IndexDisplayCount;
    std::optional<std::int32_t> StudioStudio;
    std::optional<std::int32_t> PremiereThumbName;
    std::optional<std::int32_t> ChapterNameInfo;
    std::optional<std::int32_t> DatePremiereId;
    std::optional<std::int32_t> PathTagName;
    std::optional<std::int32_t> BitrateOfficialCount;
    std::optional<std::int32_t> OfficialBitrateInfo;
    std::optional<std::int32_t> CriticCriticId;
    std::optional<std::int32_t> ArtistCommunityType;
    std::optional<std::int32_t> PlayThumbId;
    std::optional<std::int32_t> StudioStatusCount;
    std::optional<std::int32_t> TimeLocationId;
    std::optional<std::int32_t> SeriesSeriesId;
    std::optional<std::int32_t> ArtistAlbumInfo;
    std::optional<std::int32_t> ThumbChannelType;
    std::optional<std::int32_t> CollectionPathId;
    std::optional<std::int32_t> DisplayArtistName;
    std::optional<std::int32_t> DisplayHeightType;
    std::optional<std::int32_t> ExternalSpecialName;
    std::optional<std::int32_t> ForcedSeasonCount;
    std::optional<std::int32_t> CollectionAspectInfo;
    // Needs the full 64 bits: the sample values start at 1000000000000, far above the 2147483647
    // that an int32_t can hold. Narrowing one of these members would change its value before it
    // reached the JSON text.
    std::optional<std::int64_t> LocationPlayInfo;
    std::optional<std::int64_t> SpecialRemoteCount;
    std::optional<std::int64_t> ProductionCollectionType;
    std::optional<std::int64_t> CommunityRemoteType;
    std::optional<std::int64_t> ArtistPersonId;
    std::optional<std::int64_t> StatusAlbumId;
    std::optional<std::int64_t> CustomCommunityCount;
    std::optional<std::int64_t> StudioChapterType;
    std::optional<double> AspectImageInfo;
    std::optional<double> RemoteRemoteType;
    std::optional<double> PremiereChannelType;
    std::optional<double> AspectExternalId;
    std::optional<double> GenreAudio;
    std::optional<double> ProductionPersonType;
    std::optional<rz::json::DateTimeOffset> ArtistBackdropCount;
    std::optional<rz::json::DateTimeOffset> ImageStudioType;
    std::optional<rz::json::DateTimeOffset> StatusProductionId;
    std::optional<rz::json::DateTimeOffset> VideoGenreCount;
    std::optional<rz::json::DateTimeOffset> ProductionSeasonCount;
    std::optional<rz::json::DateTimeOffset> ProductionExternalInfo;
    // Unlike the members above, these four are plain values, so they cannot express absence. The
    // braces make them 0 until MakeItem assigns a kind from 1 to 5.
    ItemKind RemoteForcedType{};
    ItemKind DatePersonId{};
    ItemKind ParentChapterCount{};
    ItemKind PersonImage{};
    // There are two levels of optional here: the whole list may be absent, and a single element
    // may be absent inside a list that exists. An empty list is a third state, distinct from both.
    // Code that walks the list has to test the outer optional first and then each element.
    std::optional<std::vector<std::optional<std::string>>> TimeExternalCount;
    std::optional<std::vector<std::optional<std::string>>> BackdropDisplayInfo;
    std::optional<std::vector<std::optional<std::string>>> HomeChapterId;
    std::optional<std::vector<std::optional<std::string>>> WidthThumbInfo;
    // The elements are optional records, so a nested Person can be missing without shortening the
    // list. Person has to be declared above this struct and registered as well, since each element
    // is a record of its own within the JSON.
    std::optional<std::vector<std::optional<Person>>> MediaCommunityName;
    // A map from a string key to a value that may be absent: MakeItem stores std::nullopt under
    // one key. A key without a value is thus different from a key that is not in the map, and both
    // differ from an absent map.
    std::optional<rz::json::StringMap> CollectionPlayId;
    std::optional<rz::json::StringMap> ChannelOfficialCount;
    // The only single-precision member. It gives the number code a type whose shortest exact text
    // can differ from that of a double, so widening it would remove that case from the benchmark.
    std::optional<float> CriticTimeId;
};

}  // namespace bench

// These registrations use qualified names because they stand outside namespace bench. The
// RZ_RECORD list below follows the declaration order of WideItem, and its size is what the
// benchmark prints as members per item. A new member needs an RZ_FIELD entry as well as a
// declaration. The round trip check would not reveal a forgotten one: a member that is not written
// is missing from both texts, so they still match. The printed member count is the place to notice
// it.
RZ_ENUM_NAMES(bench::ItemKind, Movie, Series, Season, Episode, Folder)
RZ_RECORD(bench::Person, RZ_FIELD(Name), RZ_FIELD(Id), RZ_FIELD(Role), RZ_FIELD(Type), RZ_FIELD(PrimaryImageTag))
RZ_RECORD(bench::WideItem,
          RZ_FIELD(ImageCommunityCount),
          RZ_FIELD(ThumbAspect),
          RZ_FIELD(SeasonChannelName),
          RZ_FIELD(SpecialAspectType),
          RZ_FIELD(DisplayAudio),
          RZ_FIELD(PathParent),
          RZ_FIELD(ExternalBitrateType),
          RZ_FIELD(PathAspectType),
          RZ_FIELD(ChapterEpisodeInfo),
          RZ_FIELD(TagSpecial),
          RZ_FIELD(SortSpecialCount),
          RZ_FIELD(AspectEpisode),
          RZ_FIELD(SeriesCollectionName),
          RZ_FIELD(ParentCommunityType),
          RZ_FIELD(ChapterSortName),
          RZ_FIELD(SeriesUserId),
          RZ_FIELD(ChannelSpecialType),
          RZ_FIELD(TagDateName),
          RZ_FIELD(ChannelSeriesInfo),
          RZ_FIELD(BackdropSort),
          RZ_FIELD(StudioDisplayCount),
          RZ_FIELD(UserSeasonCount),
          RZ_FIELD(ImagePlayType),
          RZ_FIELD(PlayMediaName),
          RZ_FIELD(ExternalCustomInfo),
          RZ_FIELD(HomeRemoteCount),
          RZ_FIELD(IndexPersonName),
          RZ_FIELD(StatusBackdrop),
          RZ_FIELD(ProductionParentId),
          RZ_FIELD(IndexCommunityCount),
          RZ_FIELD(ParentAudioInfo),
          RZ_FIELD(BackdropSeriesType),
          RZ_FIELD(ImageIndexInfo),
          RZ_FIELD(LocationStatusCount),
          RZ_FIELD(SpecialPlay),
          RZ_FIELD(BitrateGenreCount),
          RZ_FIELD(VideoTime),
          RZ_FIELD(AspectVideoName),
          RZ_FIELD(ThumbSortInfo),
          RZ_FIELD(PersonHeightInfo),
          RZ_FIELD(NameTimeName),
          RZ_FIELD(ArtistPlayName),
          RZ_FIELD(CriticStudio),
          RZ_FIELD(PrimaryAspectId),
          RZ_FIELD(HeightCollectionInfo),
          RZ_FIELD(ExternalOfficialCount),
          RZ_FIELD(PrimaryBitrateId),
          RZ_FIELD(PersonOfficialType),
          RZ_FIELD(GenreCollectionCount),
          RZ_FIELD(SeriesGenreInfo),
          RZ_FIELD(ParentLocationInfo),
          RZ_FIELD(NameEpisodeId),
          RZ_FIELD(BitrateCustomId),
          RZ_FIELD(EpisodeTimeId),
          RZ_FIELD(AlbumPrimaryType),
          RZ_FIELD(CustomForcedName),
          RZ_FIELD(AlbumCommunityCount),
          RZ_FIELD(SeasonMediaType),
          RZ_FIELD(SortImageId),
          RZ_FIELD(VideoProductionType),
          RZ_FIELD(ThumbUserInfo),
          RZ_FIELD(AspectPlayInfo),
          RZ_FIELD(SeriesOfficialCount),
          RZ_FIELD(OfficialOfficial),
          RZ_FIELD(PremiereTagCount),
          RZ_FIELD(AspectDate),
          RZ_FIELD(DisplayPersonId),
          RZ_FIELD(ChapterIndexType),
          RZ_FIELD(AspectChannel),
          RZ_FIELD(SortCommunityType),
          RZ_FIELD(ChannelMediaType),
          RZ_FIELD(ArtistBackdropId),
          RZ_FIELD(StudioNameId),
          RZ_FIELD(TagForcedName),
          RZ_FIELD(StatusMediaCount),
          RZ_FIELD(ChapterChapterCount),
          RZ_FIELD(PlayPremiereCount),
          RZ_FIELD(HomeBitrateId),
          RZ_FIELD(ChannelIndexInfo),
          RZ_FIELD(ForcedPremiereInfo),
          RZ_FIELD(CriticRemote),
          RZ_FIELD(DisplayRemoteName),
          RZ_FIELD(CommunityVideoType),
          RZ_FIELD(ArtistRemoteName),
          RZ_FIELD(ThumbBitrateInfo),
          RZ_FIELD(ForcedRemoteName),
          RZ_FIELD(CriticLocationId),
          RZ_FIELD(SeasonSeasonType),
          RZ_FIELD(IndexTagId),
          RZ_FIELD(StudioDateId),
          RZ_FIELD(OfficialEpisodeId),
          RZ_FIELD(RemotePrimaryName),
          RZ_FIELD(ArtistArtistName),
          RZ_FIELD(PremiereForcedId),
          RZ_FIELD(VideoStatusName),
          RZ_FIELD(PersonLocationName),
          RZ_FIELD(BitrateEpisode),
          RZ_FIELD(EpisodePremiereId),
          RZ_FIELD(IndexDisplayCount),
          RZ_FIELD(StudioStudio),
          RZ_FIELD(PremiereThumbName),
          RZ_FIELD(ChapterNameInfo),
          RZ_FIELD(DatePremiereId),
          RZ_FIELD(PathTagName),
          RZ_FIELD(BitrateOfficialCount),
          RZ_FIELD(OfficialBitrateInfo),
          RZ_FIELD(CriticCriticId),
          RZ_FIELD(ArtistCommunityType),
          RZ_FIELD(PlayThumbId),
          RZ_FIELD(StudioStatusCount),
          RZ_FIELD(TimeLocationId),
          RZ_FIELD(SeriesSeriesId),
          RZ_FIELD(ArtistAlbumInfo),
          RZ_FIELD(ThumbChannelType),
          RZ_FIELD(CollectionPathId),
          RZ_FIELD(DisplayArtistName),
          RZ_FIELD(DisplayHeightType),
          RZ_FIELD(ExternalSpecialName),
          RZ_FIELD(ForcedSeasonCount),
          RZ_FIELD(CollectionAspectInfo),
          RZ_FIELD(LocationPlayInfo),
          RZ_FIELD(SpecialRemoteCount),
          RZ_FIELD(ProductionCollectionType),
          RZ_FIELD(CommunityRemoteType),
          RZ_FIELD(ArtistPersonId),
          RZ_FIELD(StatusAlbumId),
          RZ_FIELD(CustomCommunityCount),
          RZ_FIELD(StudioChapterType),
          RZ_FIELD(AspectImageInfo),
          RZ_FIELD(RemoteRemoteType),
          RZ_FIELD(PremiereChannelType),
          RZ_FIELD(AspectExternalId),
          RZ_FIELD(GenreAudio),
          RZ_FIELD(ProductionPersonType),
          RZ_FIELD(ArtistBackdropCount),
          RZ_FIELD(ImageStudioType),
          RZ_FIELD(StatusProductionId),
          RZ_FIELD(VideoGenreCount),
          RZ_FIELD(ProductionSeasonCount),
          RZ_FIELD(ProductionExternalInfo),
          RZ_FIELD(RemoteForcedType),
          RZ_FIELD(DatePersonId),
          RZ_FIELD(ParentChapterCount),
          RZ_FIELD(PersonImage),
          RZ_FIELD(TimeExternalCount),
          RZ_FIELD(BackdropDisplayInfo),
          RZ_FIELD(HomeChapterId),
          RZ_FIELD(WidthThumbInfo),
          RZ_FIELD(MediaCommunityName),
          RZ_FIELD(CollectionPlayId),
          RZ_FIELD(ChannelOfficialCount),
          RZ_FIELD(CriticTimeId))

namespace bench {

// Fills every member with a value that depends on i.
inline WideItem MakeItem(int i) {
    // Starts with the optionals empty and the enums at 0; the assignments below then go through
    // the members in declaration order. A member added to the struct but not assigned here would
    // keep that starting state in each item, which makes the record lighter than it looks.
    WideItem w;
    // Each string is the first six characters of the member name, the word value, and i times the
    // member's position plus one. For i = 3 this member ends in 3, ThumbAspect in 6 and
    // SeasonChannelName in 9. The fixed part is 13 characters long, so the length grows only with
    // the digits of the product. For i = 0 each product is 0, and members with the same prefix
    // then hold equal text.
    w.ImageCommunityCount = "ImageC value " + std::to_string(i * 1);
    w.ThumbAspect = "ThumbA value " + std::to_string(i * 2);
    w.SeasonChannelName = "Season value " + std::to_string(i * 3);
    w.SpecialAspectType = "Specia value " + std::to_string(i * 4);
    w.DisplayAudio = "Displa value " + std::to_string(i * 5);
    w.PathParent = "PathPa value " + std::to_string(i * 6);
    w.ExternalBitrateType = "Extern value " + std::to_string(i * 7);
    w.PathAspectType = "PathAs value " + std::to_string(i * 8);
    w.ChapterEpisodeInfo = "Chapte value " + std::to_string(i * 9);
    w.TagSpecial = "TagSpe value " + std::to_string(i * 10);
    w.SortSpecialCount = "SortSp value " + std::to_string(i * 11);
    w.AspectEpisode = "Aspect value " + std::to_string(i * 12);
    w.SeriesCollectionName = "Series value " + std::to_string(i * 13);
    w.ParentCommunityType = "Parent value " + std::to_string(i * 14);
    // Shares its prefix with ChapterEpisodeInfo, so only the multiplier tells the two apart: for i
    // = 2 they read "Chapte value 30" and "Chapte value 18". Keeping the multipliers distinct is
    // what lets a mix-up between such members show in the data.
    w.ChapterSortName = "Chapte value " + std::to_string(i * 15);
    w.SeriesUserId = "Series value " + std::to_string(i * 16);
    w.ChannelSpecialType = "Channe value " + std::to_string(i * 17);
    w.TagDateName = "TagDat value " + std::to_string(i * 18);
    w.ChannelSeriesInfo = "Channe value " + std::to_string(i * 19);
    w.BackdropSort = "Backdr value " + std::to_string(i * 20);
    w.StudioDisplayCount = "Studio value " + std::to_string(i * 21);
    w.UserSeasonCount = "UserSe value " + std::to_string(i * 22);
    w.ImagePlayType = "ImageP value " + std::to_string(i * 23);
    w.PlayMediaName = "PlayMe value " + std::to_string(i * 24);
    w.ExternalCustomInfo = "Extern value " + std::to_string(i * 25);
    w.HomeRemoteCount = "HomeRe value " + std::to_string(i * 26);
    w.IndexPersonName = "IndexP value " + std::to_string(i * 27);
    w.StatusBackdrop = "Status value " + std::to_string(i * 28);
    w.ProductionParentId = "Produc value " + std::to_string(i * 29);
    w.IndexCommunityCount = "IndexC value " + std::to_string(i * 30);
    w.ParentAudioInfo = "Parent value " + std::to_string(i * 31);
    w.BackdropSeriesType = "Backdr value " + std::to_string(i * 32);
    w.ImageIndexInfo = "ImageI value " + std::to_string(i * 33);
    w.LocationStatusCount = "Locati value " + std::to_string(i * 34);
    w.SpecialPlay = "Specia value " + std::to_string(i * 35);
    w.BitrateGenreCount = "Bitrat value " + std::to_string(i * 36);
    w.VideoTime = "VideoT value " + std::to_string(i * 37);
    w.AspectVideoName = "Aspect value " + std::to_string(i * 38);
    w.ThumbSortInfo = "ThumbS value " + std::to_string(i * 39);
    w.PersonHeightInfo = "Person value " + std::to_string(i * 40);
    w.NameTimeName = "NameTi value " + std::to_string(i * 41);
    w.ArtistPlayName = "Artist value " + std::to_string(i * 42);
    w.CriticStudio = "Critic value " + std::to_string(i * 43);
    w.PrimaryAspectId = "Primar value " + std::to_string(i * 44);
    w.HeightCollectionInfo = "Height value " + std::to_string(i * 45);
    w.ExternalOfficialCount = "Extern value " + std::to_string(i * 46);
    w.PrimaryBitrateId = "Primar value " + std::to_string(i * 47);
    w.PersonOfficialType = "Person value " + std::to_string(i * 48);
    w.GenreCollectionCount = "GenreC value " + std::to_string(i * 49);
    w.SeriesGenreInfo = "Series value " + std::to_string(i * 50);
    w.ParentLocationInfo = "Parent value " + std::to_string(i * 51);
    w.NameEpisodeId = "NameEp value " + std::to_string(i * 52);
    w.BitrateCustomId = "Bitrat value " + std::to_string(i * 53);
    w.EpisodeTimeId = "Episod value " + std::to_string(i * 54);
    w.AlbumPrimaryType = "AlbumP value " + std::to_string(i * 55);
    w.CustomForcedName = "Custom value " + std::to_string(i * 56);
    w.AlbumCommunityCount = "AlbumC value " + std::to_string(i * 57);
    w.SeasonMediaType = "Season value " + std::to_string(i * 58);
    w.SortImageId = "SortIm value " + std::to_string(i * 59);
    w.VideoProductionType = "VideoP value " + std::to_string(i * 60);
    w.ThumbUserInfo = "ThumbU value " + std::to_string(i * 61);
    // The last string has the largest multiplier of the group. At i = 9999, the last item of a
    // default run, it reads "Aspect value 619938".
    w.AspectPlayInfo = "Aspect value " + std::to_string(i * 62);
    // The offsets run from 62 to 97, one per bool, and a member is true when i plus its offset
    // divides by 3. Those are 36 consecutive numbers, so each item has exactly 12 true and 24
    // false members, and the pattern shifts by one member from item to item. For i = 0 the first
    // three are false, true, false, because 62, 63 and 64 leave remainders 2, 0 and 1. False is a
    // stored value here, not an empty optional.
    w.SeriesOfficialCount = (i + 62) % 3 == 0;
    w.OfficialOfficial = (i + 63) % 3 == 0;
    w.PremiereTagCount = (i + 64) % 3 == 0;
    w.AspectDate = (i + 65) % 3 == 0;
    w.DisplayPersonId = (i + 66) % 3 == 0;
    w.ChapterIndexType = (i + 67) % 3 == 0;
    w.AspectChannel = (i + 68) % 3 == 0;
    w.SortCommunityType = (i + 69) % 3 == 0;
    w.ChannelMediaType = (i + 70) % 3 == 0;
    w.ArtistBackdropId = (i + 71) % 3 == 0;
    w.StudioNameId = (i + 72) % 3 == 0;
    w.TagForcedName = (i + 73) % 3 == 0;
    w.StatusMediaCount = (i + 74) % 3 == 0;
    w.ChapterChapterCount = (i + 75) % 3 == 0;
    w.PlayPremiereCount = (i + 76) % 3 == 0;
    w.HomeBitrateId = (i + 77) % 3 == 0;
    w.ChannelIndexInfo = (i + 78) % 3 == 0;
    w.ForcedPremiereInfo = (i + 79) % 3 == 0;
    w.CriticRemote = (i + 80) % 3 == 0;
    w.DisplayRemoteName = (i + 81) % 3 == 0;
    w.CommunityVideoType = (i + 82) % 3 == 0;
    w.ArtistRemoteName = (i + 83) % 3 == 0;
    w.ThumbBitrateInfo = (i + 84) % 3 == 0;
    w.ForcedRemoteName = (i + 85) % 3 == 0;
    w.CriticLocationId = (i + 86) % 3 == 0;
    w.SeasonSeasonType = (i + 87) % 3 == 0;
    w.IndexTagId = (i + 88) % 3 == 0;
    w.StudioDateId = (i + 89) % 3 == 0;
    w.OfficialEpisodeId = (i + 90) % 3 == 0;
    w.RemotePrimaryName = (i + 91) % 3 == 0;
    w.ArtistArtistName = (i + 92) % 3 == 0;
    w.PremiereForcedId = (i + 93) % 3 == 0;
    w.VideoStatusName = (i + 94) % 3 == 0;
    w.PersonLocationName = (i + 95) % 3 == 0;
    w.BitrateEpisode = (i + 96) % 3 == 0;
    w.EpisodePremiereId = (i + 97) % 3 == 0;
    // A member at position n gets i * (n + 1) + n, so the values differ between members even for i
    // = 0, where this one is 98 and the next 99. For i = 2 they are 296 and 299. The arithmetic is
    // done in int; the steepest formula, in CollectionAspectInfo, stays in range up to i =
    // 17895696 and gives 1199999 at i = 9999.
    w.IndexDisplayCount = i * 99 + 98;
    w.StudioStudio = i * 100 + 99;
    w.PremiereThumbName = i * 101 + 100;
    w.ChapterNameInfo = i * 102 + 101;
    w.DatePremiereId = i * 103 + 102;
    w.PathTagName = i * 104 + 103;
    w.BitrateOfficialCount = i * 105 + 104;
    w.OfficialBitrateInfo = i * 106 + 105;
    w.CriticCriticId = i * 107 + 106;
    w.ArtistCommunityType = i * 108 + 107;
    w.PlayThumbId = i * 109 + 108;
    w.StudioStatusCount = i * 110 + 109;
    w.TimeLocationId = i * 111 + 110;
    w.SeriesSeriesId = i * 112 + 111;
    w.ArtistAlbumInfo = i * 113 + 112;
    w.ThumbChannelType = i * 114 + 113;
    w.CollectionPathId = i * 115 + 114;
    w.DisplayArtistName = i * 116 + 115;
    w.DisplayHeightType = i * 117 + 116;
    w.ExternalSpecialName = i * 118 + 117;
    w.ForcedSeasonCount = i * 119 + 118;
    w.CollectionAspectInfo = i * 120 + 119;
    // The LL suffixes make both the product and the sum 64-bit. The base alone does not fit in 32
    // bits, so each of these values has to be handled as a 64-bit number when written and read.
    // Neighbouring members differ by i: for i = 2 this one is 1000000000254 and the next
    // 1000000000256, while for i = 0 all eight equal the base.
    w.LocationPlayInfo = 1000000000000LL + i * 127LL;
    w.SpecialRemoteCount = 1000000000000LL + i * 128LL;
    w.ProductionCollectionType = 1000000000000LL + i * 129LL;
    w.CommunityRemoteType = 1000000000000LL + i * 130LL;
    w.ArtistPersonId = 1000000000000LL + i * 131LL;
    w.StatusAlbumId = 1000000000000LL + i * 132LL;
    w.CustomCommunityCount = 1000000000000LL + i * 133LL;
    w.StudioChapterType = 1000000000000LL + i * 134LL;
    // Quarters and halves are exact in binary, so these values carry no rounding error into the
    // text. For i = 1 this member is 128.75. For i = 2 it is 129, so the group also covers doubles
    // without a fractional part. Each following member is larger by 1.
    w.AspectImageInfo = i * 0.25 + 128.5;
    w.RemoteRemoteType = i * 0.25 + 129.5;
    w.PremiereChannelType = i * 0.25 + 130.5;
    w.AspectExternalId = i * 0.25 + 131.5;
    w.GenreAudio = i * 0.25 + 132.5;
    w.ProductionPersonType = i * 0.25 + 133.5;
    // Each argument is reduced by a modulus, so it stays in range for whatever non-negative i
    // comes in; the day stops at 28 and therefore exists in every month. For i = 30 the arguments
    // are 2020, 7, 3, 6, 30, 30, 7037010 and 0. The LL suffix matters because the product would
    // overflow a 32-bit int from i = 1740 on. All six date members of an item receive the same
    // arguments.
    w.ArtistBackdropCount = rz::json::DateTimeOffset::FromParts(2020 + i % 5, 1 + i % 12, 1 + i % 28, i % 24, i % 60, i % 60, (i * 1234567LL) % 10000000, 0);
    w.ImageStudioType = rz::json::DateTimeOffset::FromParts(2020 + i % 5, 1 + i % 12, 1 + i % 28, i % 24, i % 60, i % 60, (i * 1234567LL) % 10000000, 0);
    w.StatusProductionId = rz::json::DateTimeOffset::FromParts(2020 + i % 5, 1 + i % 12, 1 + i % 28, i % 24, i % 60, i % 60, (i * 1234567LL) % 10000000, 0);
    w.VideoGenreCount = rz::json::DateTimeOffset::FromParts(2020 + i % 5, 1 + i % 12, 1 + i % 28, i % 24, i % 60, i % 60, (i * 1234567LL) % 10000000, 0);
    w.ProductionSeasonCount = rz::json::DateTimeOffset::FromParts(2020 + i % 5, 1 + i % 12, 1 + i % 28, i % 24, i % 60, i % 60, (i * 1234567LL) % 10000000, 0);
    w.ProductionExternalInfo = rz::json::DateTimeOffset::FromParts(2020 + i % 5, 1 + i % 12, 1 + i % 28, i % 24, i % 60, i % 60, (i * 1234567LL) % 10000000, 0);
    // The remainder is 0 to 4, and adding 1 moves it onto the enumerators, so the cast never
    // yields the unnamed 0. The four offsets are consecutive, so an item uses four different kinds
    // and skips one: i = 0 gives Movie, Series, Season and Episode, and i = 1 gives Series,
    // Season, Episode and Folder.
    w.RemoteForcedType = static_cast<ItemKind>(1 + (i + 140) % 5);
    w.DatePersonId = static_cast<ItemKind>(1 + (i + 141) % 5);
    w.ParentChapterCount = static_cast<ItemKind>(1 + (i + 142) % 5);
    w.PersonImage = static_cast<ItemKind>(1 + (i + 143) % 5);
    // Naming the vector type gives the outer optional a finished value to take in, and the strings
    // convert to engaged optionals. All four lists of an item are equal; only the middle element
    // changes with i, so item 7 has "Action 7".
    w.TimeExternalCount = std::vector<std::optional<std::string>>{"Drama", "Action " + std::to_string(i), "Comedy"};
    w.BackdropDisplayInfo = std::vector<std::optional<std::string>>{"Drama", "Action " + std::to_string(i), "Comedy"};
    w.HomeChapterId = std::vector<std::optional<std::string>>{"Drama", "Action " + std::to_string(i), "Comedy"};
    w.WidthThumbInfo = std::vector<std::optional<std::string>>{"Drama", "Action " + std::to_string(i), "Comedy"};
    // Creates an empty vector inside the optional. The loop below reaches through the optional
    // with ->, which is undefined behaviour while it holds no value, so this line has to come
    // first.
    w.MediaCommunityName.emplace();
    // Adding k makes neighbouring items overlap: item 5 holds persons 5, 6 and 7 with ids 100005,
    // 100006 and 100007, and item 6 starts with person 6. The braced values follow the member
    // order of Person. The tag is 32 characters long, more than the common standard libraries keep
    // inside a std::string, so each copy costs an allocation.
    for (int k = 0; k < 3; ++k) w.MediaCommunityName->push_back(Person{"Person " + std::to_string(i + k), std::to_string(100000 + i + k), "Role", ItemKind::Movie, "0123456789abcdef0123456789abcdef"});
    // Thumb is present with no value. This entry, with its twin in the map below, is the only
    // empty optional in a finished item, so it is the one place where the sample data exercises a
    // missing value. Dropping it would leave that path out of the round trip.
    w.CollectionPlayId = rz::json::StringMap{{"Primary", "abcdef" + std::to_string(i)}, {"Backdrop", "0123456789"}, {"Thumb", std::nullopt}};
    w.ChannelOfficialCount = rz::json::StringMap{{"Primary", "abcdef" + std::to_string(i)}, {"Backdrop", "0123456789"}, {"Thumb", std::nullopt}};
    // The cast and the f suffixes keep the sum in single precision. Steps of one half from 1.25
    // are exact in a float at the sizes used here: i = 3 gives 2.75 and i = 9999 gives 5000.75.
    w.CriticTimeId = static_cast<float>(i) * 0.5f + 1.25f;
    return w;
}

}  // namespace bench
