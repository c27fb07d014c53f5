#pragma once

// Enumerations of the Emby wire. Members count from 1; 0 is the value of a member never set and names
// no member (it travels as the number 0).

#include <cstdint>

#include "core/EnumNames.h"

namespace rz::emby {

enum class PersonType : std::int32_t {
    Actor = 1,
    Director = 2,
    Writer = 3,
    Producer = 4,
    GuestStar = 5,
    Composer = 6,
    Conductor = 7,
    Lyricist = 8,
};

enum class MarkerType : std::int32_t {
    Chapter = 1,
    IntroStart = 2,
    IntroEnd = 3,
    CreditsStart = 4,
};

enum class MediaStreamType : std::int32_t {
    Unknown = 1,
    Audio = 2,
    Video = 3,
    Subtitle = 4,
    EmbeddedImage = 5,
    Attachment = 6,
    Data = 7,
};

enum class SubtitleDeliveryMethod : std::int32_t {
    Encode = 1,
    Embed = 2,
    External = 3,
    Hls = 4,
    VideoSideData = 5,
};

enum class MediaProtocol : std::int32_t {
    File = 1,
    Http = 2,
    Rtmp = 3,
    Rtsp = 4,
    Udp = 5,
    Rtp = 6,
    Ftp = 7,
    Mms = 8,
};

enum class ExtendedVideoTypes : std::int32_t {
    None = 1,
    Hdr10 = 2,
    Hdr10Plus = 3,
    HyperLogGamma = 4,
    DolbyVision = 5,
};

enum class ExtendedVideoSubTypes : std::int32_t {
    None = 1,
    Hdr10 = 2,
    HyperLogGamma = 3,
    Hdr10Plus0 = 4,
    DoviProfile02 = 5,
    DoviProfile10 = 6,
    DoviProfile22 = 7,
    DoviProfile30 = 8,
    DoviProfile42 = 9,
    DoviProfile50 = 10,
    DoviProfile61 = 11,
    DoviProfile76 = 12,
    DoviProfile81 = 13,
    DoviProfile82 = 14,
    DoviProfile83 = 15,
    DoviProfile84 = 16,
    DoviProfile85 = 17,
    DoviProfile92 = 18,
};

enum class SubtitleLocationType : std::int32_t {
    InternalStream = 1,
    VideoSideData = 2,
};

enum class MediaSourceType : std::int32_t {
    Default = 1,
    Grouping = 2,
    Placeholder = 3,
};

enum class Video3DFormat : std::int32_t {
    HalfSideBySide = 1,
    FullSideBySide = 2,
    FullTopAndBottom = 3,
    HalfTopAndBottom = 4,
    MVC = 5,
};

enum class TransportStreamTimestamp : std::int32_t {
    None = 1,
    Zero = 2,
    Valid = 3,
};

enum class SyncJobItemStatus : std::int32_t {
    Queued = 1,
    Converting = 2,
    ReadyToTransfer = 3,
    Transferring = 4,
    Synced = 5,
    Failed = 6,
};

enum class DayOfWeek : std::int32_t {
    Sunday = 1,
    Monday = 2,
    Tuesday = 3,
    Wednesday = 4,
    Thursday = 5,
    Friday = 6,
    Saturday = 7,
};

enum class LocationType : std::int32_t {
    FileSystem = 1,
    Virtual = 2,
};

enum class MetadataFields : std::int32_t {
    Cast = 1,
    Genres = 2,
    ProductionLocations = 3,
    Studios = 4,
    Tags = 5,
    Name = 6,
    Overview = 7,
    Runtime = 8,
    OfficialRating = 9,
    Collections = 10,
    ChannelNumber = 11,
    SortName = 12,
    OriginalTitle = 13,
    SortIndexNumber = 14,
    SortParentIndexNumber = 15,
    CommunityRating = 16,
    CriticRating = 17,
    Tagline = 18,
    Composers = 19,
    Artists = 20,
    AlbumArtists = 21,
};

enum class DrawingImageOrientation : std::int32_t {
    TopLeft = 1,
    TopRight = 2,
    BottomRight = 3,
    BottomLeft = 4,
    LeftTop = 5,
    RightTop = 6,
    RightBottom = 7,
    LeftBottom = 8,
};

enum class LiveTvTimerType : std::int32_t {
    Program = 1,
    DateTime = 2,
    Keyword = 3,
};

enum class ImageType : std::int32_t {
    Primary = 1,
    Art = 2,
    Backdrop = 3,
    Banner = 4,
    Logo = 5,
    Thumb = 6,
    Disc = 7,
    Box = 8,
    Screenshot = 9,
    Menu = 10,
    Chapter = 11,
    BoxRear = 12,
    Thumbnail = 13,
    LogoLight = 14,
    LogoLightColor = 15,
};

enum class RecommendationType : std::int32_t {
    SimilarToRecentlyPlayed = 1,
    SimilarToLikedItem = 2,
    HasDirectorFromRecentlyPlayed = 3,
    HasActorFromRecentlyPlayed = 4,
    HasLikedDirector = 5,
    HasLikedActor = 6,
};

enum class SortOrder : std::int32_t {
    Ascending = 1,
    Descending = 2,
};

enum class ProfileConditionType : std::int32_t {
    Equals = 1,
    NotEquals = 2,
    LessThanEqual = 3,
    GreaterThanEqual = 4,
    EqualsAny = 5,
};

enum class ProfileConditionValue : std::int32_t {
    AudioChannels = 1,
    AudioBitrate = 2,
    AudioProfile = 3,
    Width = 4,
    Height = 5,
    Has64BitOffsets = 6,
    PacketLength = 7,
    VideoBitDepth = 8,
    VideoBitrate = 9,
    VideoFramerate = 10,
    VideoLevel = 11,
    VideoProfile = 12,
    VideoTimestamp = 13,
    IsAnamorphic = 14,
    RefFrames = 15,
    NumAudioStreams = 16,
    NumVideoStreams = 17,
    IsSecondaryAudio = 18,
    VideoCodecTag = 19,
    IsAvc = 20,
    IsInterlaced = 21,
    AudioSampleRate = 22,
    AudioBitDepth = 23,
    VideoRange = 24,
    VideoRotation = 25,
    IsExternalAudio = 26,
};

enum class CodecType : std::int32_t {
    Video = 1,
    VideoAudio = 2,
    Audio = 3,
};

enum class DlnaProfileType : std::int32_t {
    Audio = 1,
    Video = 2,
    Photo = 3,
};

enum class TranscodeSeekInfo : std::int32_t {
    Auto = 1,
    Bytes = 2,
};

enum class EncodingContext : std::int32_t {
    Streaming = 1,
    Static = 2,
};

enum class PlaybackErrorCode : std::int32_t {
    NotAllowed = 1,
    NoCompatibleStream = 2,
    RateLimitExceeded = 3,
};

enum class ProgressEvent : std::int32_t {
    TimeUpdate = 1,
    Pause = 2,
    Unpause = 3,
    VolumeChange = 4,
    RepeatModeChange = 5,
    AudioTrackChange = 6,
    SubtitleTrackChange = 7,
    PlaylistItemMove = 8,
    PlaylistItemRemove = 9,
    PlaylistItemAdd = 10,
    QualityChange = 11,
    StateChange = 12,
    SubtitleOffsetChange = 13,
    PlaybackRateChange = 14,
    ShuffleChange = 15,
    SleepTimerChange = 16,
};

enum class PlayMethod : std::int32_t {
    Transcode = 1,
    DirectStream = 2,
    DirectPlay = 3,
};

enum class RepeatMode : std::int32_t {
    RepeatNone = 1,
    RepeatAll = 2,
    RepeatOne = 3,
};

enum class SleepTimerMode : std::int32_t {
    None = 1,
    AfterItem = 2,
    AtTime = 3,
};

enum class TranscodingVpStepTypes : std::int32_t {
    Decoder = 1,
    Encoder = 2,
    Scaling = 3,
    Deinterlace = 4,
    SubtitleOverlay = 5,
    ToneMapping = 6,
    ColorConversion = 7,
    SplitCaptions = 8,
    TextSub2Video = 9,
    GraphicSub2Video = 10,
    GraphicSub2Text = 11,
    BurnInTextSubs = 12,
    BurnInGraphicSubs = 13,
    ScaleSubs = 14,
    TextMod = 15,
    Censor = 16,
    ShowSpeaker = 17,
    StripStyles = 18,
    ConnectTo = 19,
};

enum class TranscodeReason : std::int32_t {
    ContainerNotSupported = 1,
    VideoCodecNotSupported = 2,
    AudioCodecNotSupported = 3,
    ContainerBitrateExceedsLimit = 4,
    AudioBitrateNotSupported = 5,
    AudioChannelsNotSupported = 6,
    VideoResolutionNotSupported = 7,
    UnknownVideoStreamInfo = 8,
    UnknownAudioStreamInfo = 9,
    AudioProfileNotSupported = 10,
    AudioSampleRateNotSupported = 11,
    AnamorphicVideoNotSupported = 12,
    InterlacedVideoNotSupported = 13,
    SecondaryAudioNotSupported = 14,
    RefFramesNotSupported = 15,
    VideoBitDepthNotSupported = 16,
    VideoBitrateNotSupported = 17,
    VideoFramerateNotSupported = 18,
    VideoLevelNotSupported = 19,
    VideoProfileNotSupported = 20,
    AudioBitDepthNotSupported = 21,
    SubtitleCodecNotSupported = 22,
    DirectPlayError = 23,
    VideoRangeNotSupported = 24,
    SubtitleContentOptionsEnabled = 25,
    ExternalAudioNotSupported = 26,
    AudioDelayNotSupported = 27,
};

enum class SubtitlePlaybackMode : std::int32_t {
    Default = 1,
    Always = 2,
    OnlyForced = 3,
    None = 4,
    Smart = 5,
    HearingImpaired = 6,
};

enum class SegmentSkipMode : std::int32_t {
    ShowButton = 1,
    AutoSkip = 2,
    None = 3,
};

enum class DynamicDayOfWeek : std::int32_t {
    Sunday = 1,
    Monday = 2,
    Tuesday = 3,
    Wednesday = 4,
    Thursday = 5,
    Friday = 6,
    Saturday = 7,
    Everyday = 8,
    Weekday = 9,
    Weekend = 10,
};

enum class UnratedItem : std::int32_t {
    Movie = 1,
    Trailer = 2,
    Series = 3,
    Music = 4,
    Game = 5,
    Book = 6,
    LiveTvChannel = 7,
    LiveTvProgram = 8,
    ChannelContent = 9,
    Other = 10,
};

enum class ConnectUserLinkType : std::int32_t {
    LinkedUser = 1,
    Guest = 2,
};

enum class UserItemShareLevel : std::int32_t {
    None = 1,
    Read = 2,
    Write = 3,
    Manage = 4,
    ManageDelete = 5,
};

enum class PackageVersionClass : std::int32_t {
    Release = 1,
    Beta = 2,
    Dev = 3,
};

enum class ImageSavingConvention : std::int32_t {
    Legacy = 1,
    Compatible = 2,
};

enum class NetSocketsAddressFamily : std::int32_t {
    Unspecified = 1,
    Unix = 2,
    InterNetwork = 3,
    ImpLink = 4,
    Pup = 5,
    Chaos = 6,
    NS = 7,
    Ipx = 8,
    Iso = 9,
    Osi = 10,
    Ecma = 11,
    DataKit = 12,
    Ccitt = 13,
    Sna = 14,
    DecNet = 15,
    DataLink = 16,
    Lat = 17,
    HyperChannel = 18,
    AppleTalk = 19,
    NetBios = 20,
    VoiceView = 21,
    FireFox = 22,
    Banyan = 23,
    Atm = 24,
    InterNetworkV6 = 25,
    Cluster = 26,
    Ieee12844 = 27,
    Irda = 28,
    NetworkDesigners = 29,
    Max = 30,
    Packet = 31,
    ControllerAreaNetwork = 32,
    Unknown = 33,
};

enum class ProxyHeaderMode : std::int32_t {
    None = 1,
    LanAddressesOnly = 2,
    RemoteAddressesOnly = 3,
    AllAddresses = 4,
};

enum class LoggingLogSeverity : std::int32_t {
    Info = 1,
    Debug = 2,
    Warn = 3,
    Error = 4,
    Fatal = 5,
};

enum class FeatureType : std::int32_t {
    System = 1,
    User = 2,
};

}  // namespace rz::emby

RZ_ENUM_NAMES(rz::emby::PersonType, Actor, Director, Writer, Producer, GuestStar, Composer, Conductor, Lyricist)
RZ_ENUM_NAMES(rz::emby::MarkerType, Chapter, IntroStart, IntroEnd, CreditsStart)
RZ_ENUM_NAMES(rz::emby::MediaStreamType, Unknown, Audio, Video, Subtitle, EmbeddedImage, Attachment, Data)
RZ_ENUM_NAMES(rz::emby::SubtitleDeliveryMethod, Encode, Embed, External, Hls, VideoSideData)
RZ_ENUM_NAMES(rz::emby::MediaProtocol, File, Http, Rtmp, Rtsp, Udp, Rtp, Ftp, Mms)
RZ_ENUM_NAMES(rz::emby::ExtendedVideoTypes, None, Hdr10, Hdr10Plus, HyperLogGamma, DolbyVision)
RZ_ENUM_NAMES(rz::emby::ExtendedVideoSubTypes, None, Hdr10, HyperLogGamma, Hdr10Plus0, DoviProfile02, DoviProfile10,
               DoviProfile22, DoviProfile30, DoviProfile42, DoviProfile50, DoviProfile61, DoviProfile76,
               DoviProfile81, DoviProfile82, DoviProfile83, DoviProfile84, DoviProfile85, DoviProfile92)
RZ_ENUM_NAMES(rz::emby::SubtitleLocationType, InternalStream, VideoSideData)
RZ_ENUM_NAMES(rz::emby::MediaSourceType, Default, Grouping, Placeholder)
RZ_ENUM_NAMES(rz::emby::Video3DFormat, HalfSideBySide, FullSideBySide, FullTopAndBottom, HalfTopAndBottom, MVC)
RZ_ENUM_NAMES(rz::emby::TransportStreamTimestamp, None, Zero, Valid)
RZ_ENUM_NAMES(rz::emby::SyncJobItemStatus, Queued, Converting, ReadyToTransfer, Transferring, Synced, Failed)
RZ_ENUM_NAMES(rz::emby::DayOfWeek, Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday)
RZ_ENUM_NAMES(rz::emby::LocationType, FileSystem, Virtual)
RZ_ENUM_NAMES(rz::emby::MetadataFields, Cast, Genres, ProductionLocations, Studios, Tags, Name, Overview, Runtime,
               OfficialRating, Collections, ChannelNumber, SortName, OriginalTitle, SortIndexNumber,
               SortParentIndexNumber, CommunityRating, CriticRating, Tagline, Composers, Artists, AlbumArtists)
RZ_ENUM_NAMES(rz::emby::DrawingImageOrientation, TopLeft, TopRight, BottomRight, BottomLeft, LeftTop, RightTop,
               RightBottom, LeftBottom)
RZ_ENUM_NAMES(rz::emby::LiveTvTimerType, Program, DateTime, Keyword)
RZ_ENUM_NAMES(rz::emby::ImageType, Primary, Art, Backdrop, Banner, Logo, Thumb, Disc, Box, Screenshot, Menu,
               Chapter, BoxRear, Thumbnail, LogoLight, LogoLightColor)
RZ_ENUM_NAMES(rz::emby::RecommendationType, SimilarToRecentlyPlayed, SimilarToLikedItem,
               HasDirectorFromRecentlyPlayed, HasActorFromRecentlyPlayed, HasLikedDirector, HasLikedActor)
RZ_ENUM_NAMES(rz::emby::SortOrder, Ascending, Descending)
RZ_ENUM_NAMES(rz::emby::ProfileConditionType, Equals, NotEquals, LessThanEqual, GreaterThanEqual, EqualsAny)
RZ_ENUM_NAMES(rz::emby::ProfileConditionValue, AudioChannels, AudioBitrate, AudioProfile, Width, Height,
               Has64BitOffsets, PacketLength, VideoBitDepth, VideoBitrate, VideoFramerate, VideoLevel, VideoProfile,
               VideoTimestamp, IsAnamorphic, RefFrames, NumAudioStreams, NumVideoStreams, IsSecondaryAudio,
               VideoCodecTag, IsAvc, IsInterlaced, AudioSampleRate, AudioBitDepth, VideoRange, VideoRotation,
               IsExternalAudio)
RZ_ENUM_NAMES(rz::emby::CodecType, Video, VideoAudio, Audio)
RZ_ENUM_NAMES(rz::emby::DlnaProfileType, Audio, Video, Photo)
RZ_ENUM_NAMES(rz::emby::TranscodeSeekInfo, Auto, Bytes)
RZ_ENUM_NAMES(rz::emby::EncodingContext, Streaming, Static)
RZ_ENUM_NAMES(rz::emby::PlaybackErrorCode, NotAllowed, NoCompatibleStream, RateLimitExceeded)
RZ_ENUM_NAMES(rz::emby::ProgressEvent, TimeUpdate, Pause, Unpause, VolumeChange, RepeatModeChange, AudioTrackChange,
               SubtitleTrackChange, PlaylistItemMove, PlaylistItemRemove, PlaylistItemAdd, QualityChange,
               StateChange, SubtitleOffsetChange, PlaybackRateChange, ShuffleChange, SleepTimerChange)
RZ_ENUM_NAMES(rz::emby::PlayMethod, Transcode, DirectStream, DirectPlay)
RZ_ENUM_NAMES(rz::emby::RepeatMode, RepeatNone, RepeatAll, RepeatOne)
RZ_ENUM_NAMES(rz::emby::SleepTimerMode, None, AfterItem, AtTime)
RZ_ENUM_NAMES(rz::emby::TranscodingVpStepTypes, Decoder, Encoder, Scaling, Deinterlace, SubtitleOverlay,
               ToneMapping, ColorConversion, SplitCaptions, TextSub2Video, GraphicSub2Video, GraphicSub2Text,
               BurnInTextSubs, BurnInGraphicSubs, ScaleSubs, TextMod, Censor, ShowSpeaker, StripStyles, ConnectTo)
RZ_ENUM_NAMES(rz::emby::TranscodeReason, ContainerNotSupported, VideoCodecNotSupported, AudioCodecNotSupported,
               ContainerBitrateExceedsLimit, AudioBitrateNotSupported, AudioChannelsNotSupported,
               VideoResolutionNotSupported, UnknownVideoStreamInfo, UnknownAudioStreamInfo,
               AudioProfileNotSupported, AudioSampleRateNotSupported, AnamorphicVideoNotSupported,
               InterlacedVideoNotSupported, SecondaryAudioNotSupported, RefFramesNotSupported,
               VideoBitDepthNotSupported, VideoBitrateNotSupported, VideoFramerateNotSupported,
               VideoLevelNotSupported, VideoProfileNotSupported, AudioBitDepthNotSupported,
               SubtitleCodecNotSupported, DirectPlayError, VideoRangeNotSupported, SubtitleContentOptionsEnabled,
               ExternalAudioNotSupported, AudioDelayNotSupported)
RZ_ENUM_NAMES(rz::emby::SubtitlePlaybackMode, Default, Always, OnlyForced, None, Smart, HearingImpaired)
RZ_ENUM_NAMES(rz::emby::SegmentSkipMode, ShowButton, AutoSkip, None)
RZ_ENUM_NAMES(rz::emby::DynamicDayOfWeek, Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday, Everyday,
               Weekday, Weekend)
RZ_ENUM_NAMES(rz::emby::UnratedItem, Movie, Trailer, Series, Music, Game, Book, LiveTvChannel, LiveTvProgram,
               ChannelContent, Other)
RZ_ENUM_NAMES(rz::emby::ConnectUserLinkType, LinkedUser, Guest)
RZ_ENUM_NAMES(rz::emby::UserItemShareLevel, None, Read, Write, Manage, ManageDelete)
RZ_ENUM_NAMES(rz::emby::PackageVersionClass, Release, Beta, Dev)
RZ_ENUM_NAMES(rz::emby::ImageSavingConvention, Legacy, Compatible)
RZ_ENUM_NAMES(rz::emby::NetSocketsAddressFamily, Unspecified, Unix, InterNetwork, ImpLink, Pup, Chaos, NS, Ipx, Iso,
               Osi, Ecma, DataKit, Ccitt, Sna, DecNet, DataLink, Lat, HyperChannel, AppleTalk, NetBios, VoiceView,
               FireFox, Banyan, Atm, InterNetworkV6, Cluster, Ieee12844, Irda, NetworkDesigners, Max, Packet,
               ControllerAreaNetwork, Unknown)
RZ_ENUM_NAMES(rz::emby::ProxyHeaderMode, None, LanAddressesOnly, RemoteAddressesOnly, AllAddresses)
RZ_ENUM_NAMES(rz::emby::LoggingLogSeverity, Info, Debug, Warn, Error, Fatal)
RZ_ENUM_NAMES(rz::emby::FeatureType, System, User)
