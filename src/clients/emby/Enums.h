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

enum class CodecDirections : std::int32_t {
    Encoder = 1,
    Decoder = 2,
};

enum class CodecKinds : std::int32_t {
    Audio = 1,
    Video = 2,
    SubTitles = 3,
};

enum class DlnaProfilesDeviceProfileType : std::int32_t {
    System = 1,
    User = 2,
};

enum class DlnaProfilesHeaderMatchType : std::int32_t {
    Equals = 1,
    Regex = 2,
    Substring = 3,
};

enum class LiveTvKeepUntil : std::int32_t {
    UntilDeleted = 1,
    UntilSpaceNeeded = 2,
    UntilWatched = 3,
    UntilDate = 4,
};

enum class LiveTvRecordingStatus : std::int32_t {
    New = 1,
    InProgress = 2,
    Completed = 3,
    Cancelled = 4,
    ConflictedOk = 5,
    ConflictedNotOk = 6,
    Error = 7,
};

enum class LiveTvKeywordType : std::int32_t {
    Name = 1,
    EpisodeTitle = 2,
    Overview = 3,
    Actor = 4,
    Director = 5,
};

enum class SecondaryFrameworks : std::int32_t {
    Unknown = 1,
    None = 2,
    AmdAmf = 3,
    MediaCodec = 4,
    NvEncDec = 5,
    OpenMax = 6,
    QuickSync = 7,
    VaApi = 8,
    V4L2 = 9,
    DxVa = 10,
    D3d11va = 11,
    VideoToolbox = 12,
    Mmal = 13,
};

enum class OperatingSystem : std::int32_t {
    Windows = 1,
    Linux = 2,
    OSX = 3,
    BSD = 4,
    Android = 5,
};

enum class MetadataFeatures : std::int32_t {
    Collections = 1,
    Adult = 2,
    RequiredSetup = 3,
};

enum class SeriesDisplayOrder : std::int32_t {
    Aired = 1,
    Dvd = 2,
    Absolute = 3,
};

enum class IOFileSystemEntryType : std::int32_t {
    File = 1,
    Directory = 2,
    NetworkComputer = 3,
    NetworkShare = 4,
};

enum class EnumsUIViewType : std::int32_t {
    RegularPage = 1,
    Dialog = 2,
    Wizard = 3,
};

enum class EnumsUICommandType : std::int32_t {
    Custom = 1,
    WizardCancel = 2,
    WizardBack = 3,
    WizardNext = 4,
    WizardFinish = 5,
    DialogCancel = 6,
    DialogOk = 7,
    PageSave = 8,
    PageBack = 9,
    WizardButton1 = 10,
    WizardButton2 = 11,
    WizardButton3 = 12,
};

enum class CommonEditorTypes : std::int32_t {
    Group = 1,
    Text = 2,
    Numeric = 3,
    Boolean = 4,
    SelectSingle = 5,
    SelectMultiple = 6,
    Date = 7,
    FilePath = 8,
    FolderPath = 9,
    StatusItem = 10,
    ProgressItem = 11,
    ButtonItem = 12,
    ButtonGroup = 13,
    CaptionItem = 14,
    LabelItem = 15,
    ItemList = 16,
    RadioGroup = 17,
    DxDataGrid = 18,
    DxPivotGrid = 19,
    SpacerItem = 20,
};

enum class ConditionsPropertyConditionType : std::int32_t {
    Visible = 1,
    Enabled = 2,
};

enum class AttributesSimpleCondition : std::int32_t {
    IsTrue = 1,
    IsFalse = 2,
    IsNull = 3,
    IsNotNullOrEmpty = 4,
};

enum class AttributesValueCondition : std::int32_t {
    IsEqual = 1,
    IsNotEqual = 2,
    IsGreater = 3,
    IsGreaterOrEqual = 4,
    IsLess = 5,
    IsLessOrEqual = 6,
};

enum class VideoMediaTypes : std::int32_t {
    Unknown = 1,
    Copy = 2,
    Flv1 = 3,
    H263 = 4,
    H263p = 5,
    H264 = 6,
    Hevc = 7,
    Mjpeg = 8,
    Mpeg1video = 9,
    Mpeg2video = 10,
    Mpeg4 = 11,
    Msvideo1 = 12,
    Theora = 13,
    Vc1image = 14,
    Vc1 = 15,
    Vp8 = 16,
    Vp9 = 17,
    Wmv1 = 18,
    Wmv2 = 19,
    Wmv3 = 20,
    _012v = 21,
    _4xm = 22,
    _8bps = 23,
    A64multi = 24,
    A64multi5 = 25,
    Aasc = 26,
    Aic = 27,
    Aliaspix = 28,
    Amv = 29,
    Anm = 30,
    Ansi = 31,
    Apng = 32,
    Asv1 = 33,
    Asv2 = 34,
    Aura = 35,
    Aura2 = 36,
    Av1 = 37,
    Avrn = 38,
    Avrp = 39,
    Avs = 40,
    Avui = 41,
    Ayuv = 42,
    Bethsoftvid = 43,
    Bfi = 44,
    Binkvideo = 45,
    Bintext = 46,
    Bitpacked = 47,
    Bmp = 48,
    Bmvvideo = 49,
    Brenderpix = 50,
    C93 = 51,
    Cavs = 52,
    Cdgraphics = 53,
    Cdxl = 54,
    Cfhd = 55,
    Cinepak = 56,
    Clearvideo = 57,
    Cljr = 58,
    Cllc = 59,
    Cmv = 60,
    Cpia = 61,
    Cscd = 62,
    Cyuv = 63,
    Daala = 64,
    Dds = 65,
    Dfa = 66,
    Dirac = 67,
    Dnxhd = 68,
    Dpx = 69,
    Dsicinvideo = 70,
    Dvvideo = 71,
    Dxa = 72,
    Dxtory = 73,
    Dxv = 74,
    Escape124 = 75,
    Escape130 = 76,
    Exr = 77,
    Ffv1 = 78,
    Ffvhuff = 79,
    Fic = 80,
    Fits = 81,
    Flashsv = 82,
    Flashsv2 = 83,
    Flic = 84,
    Fmvc = 85,
    Fraps = 86,
    Frwu = 87,
    G2m = 88,
    Gdv = 89,
    Gif = 90,
    H261 = 91,
    H263i = 92,
    Hap = 93,
    Hnm4video = 94,
    Hqhqa = 95,
    Hqx = 96,
    Huffyuv = 97,
    Idcin = 98,
    Idf = 99,
    Iffilbm = 100,
    Indeo2 = 101,
    Indeo3 = 102,
    Indeo4 = 103,
    Indeo5 = 104,
    Interplayvideo = 105,
    Jpeg2000 = 106,
    Jpegls = 107,
    Jv = 108,
    Kgv1 = 109,
    Kmvc = 110,
    Lagarith = 111,
    Ljpeg = 112,
    Loco = 113,
    M101 = 114,
    Mad = 115,
    Magicyuv = 116,
    Mdec = 117,
    Mimic = 118,
    Mjpegb = 119,
    Mmvideo = 120,
    Motionpixels = 121,
    Msa1 = 122,
    Mscc = 123,
    Msmpeg4v1 = 124,
    Msmpeg4v2 = 125,
    Msmpeg4v3 = 126,
    Msrle = 127,
    Mss1 = 128,
    Mss2 = 129,
    Mszh = 130,
    Mts2 = 131,
    Mvc1 = 132,
    Mvc2 = 133,
    Mxpeg = 134,
    Nuv = 135,
    Pafvideo = 136,
    Pam = 137,
    Pbm = 138,
    Pcx = 139,
    Pgm = 140,
    Pgmyuv = 141,
    Pictor = 142,
    Pixlet = 143,
    Png = 144,
    Ppm = 145,
    Prores = 146,
    Psd = 147,
    Ptx = 148,
    Qdraw = 149,
    Qpeg = 150,
    Qtrle = 151,
    R10k = 152,
    R210 = 153,
    Rawvideo = 154,
    Rl2 = 155,
    Roq = 156,
    Rpza = 157,
    Rscc = 158,
    Rv10 = 159,
    Rv20 = 160,
    Rv30 = 161,
    Rv40 = 162,
    Sanm = 163,
    Scpr = 164,
    Screenpresso = 165,
    Sgi = 166,
    Sgirle = 167,
    Sheervideo = 168,
    Smackvideo = 169,
    Smc = 170,
    Smvjpeg = 171,
    Snow = 172,
    Sp5x = 173,
    Speedhq = 174,
    Srgc = 175,
    Sunrast = 176,
    Svg = 177,
    Svq1 = 178,
    Svq3 = 179,
    Targa = 180,
    Targay216 = 181,
    Tdsc = 182,
    Tgq = 183,
    Tgv = 184,
    Thp = 185,
    Tiertexseqvideo = 186,
    Tiff = 187,
    Tmv = 188,
    Tqi = 189,
    Truemotion1 = 190,
    Truemotion2 = 191,
    Truemotion2rt = 192,
    Tscc = 193,
    Tscc2 = 194,
    Txd = 195,
    Ulti = 196,
    Utvideo = 197,
    V210 = 198,
    V210x = 199,
    V308 = 200,
    V408 = 201,
    V410 = 202,
    Vb = 203,
    Vble = 204,
    Vcr1 = 205,
    Vixl = 206,
    Vmdvideo = 207,
    Vmnc = 208,
    Vp3 = 209,
    Vp5 = 210,
    Vp6 = 211,
    Vp6a = 212,
    Vp6f = 213,
    Vp7 = 214,
    Webp = 215,
    Wmv3image = 216,
    Wnv1 = 217,
    Wrappedavframe = 218,
    Wsvqa = 219,
    Xanwc3 = 220,
    Xanwc4 = 221,
    Xbin = 222,
    Xbm = 223,
    Xface = 224,
    Xpm = 225,
    Xwd = 226,
    Y41p = 227,
    Ylc = 228,
    Yop = 229,
    Yuv4 = 230,
    Zerocodec = 231,
    Zlib = 232,
    Zmbv = 233,
};

enum class ColorFormats : std::int32_t {
    Unknown = 1,
    Yuv420p = 2,
    Yuyv422 = 3,
    Rgb24 = 4,
    Bgr24 = 5,
    Yuv422p = 6,
    Yuv444p = 7,
    Yuv410p = 8,
    Yuv411p = 9,
    Gray = 10,
    Monow = 11,
    Monob = 12,
    Pal8 = 13,
    Yuvj420p = 14,
    Yuvj422p = 15,
    Yuvj444p = 16,
    Uyvy422 = 17,
    Uyyvyy411 = 18,
    Bgr8 = 19,
    Bgr4 = 20,
    Bgr4byte = 21,
    Rgb8 = 22,
    Rgb4 = 23,
    Rgb4byte = 24,
    Nv12 = 25,
    Nv21 = 26,
    Argb = 27,
    Rgba = 28,
    Abgr = 29,
    Bgra = 30,
    Gray16 = 31,
    Yuv440p = 32,
    Yuvj440p = 33,
    Yuva420p = 34,
    Rgb48 = 35,
    Rgb565 = 36,
    Rgb555 = 37,
    Bgr565 = 38,
    Bgr555 = 39,
    Vaapimoco = 40,
    Vaapiidct = 41,
    Vaapivld = 42,
    Yuv420p16 = 43,
    Yuv422p16 = 44,
    Yuv444p16 = 45,
    Dxva2vld = 46,
    Rgb444 = 47,
    Bgr444 = 48,
    Ya8 = 49,
    Bgr48 = 50,
    Yuv420p9 = 51,
    Yuv420p10 = 52,
    Yuv422p10 = 53,
    Yuv444p9 = 54,
    Yuv444p10 = 55,
    Yuv422p9 = 56,
    Gbrp = 57,
    Gbrp9 = 58,
    Gbrp10 = 59,
    Gbrp16 = 60,
    Yuva422p = 61,
    Yuva444p = 62,
    Yuva420p9 = 63,
    Yuva422p9 = 64,
    Yuva444p9 = 65,
    Yuva420p10 = 66,
    Yuva422p10 = 67,
    Yuva444p10 = 68,
    Yuva420p16 = 69,
    Yuva422p16 = 70,
    Yuva444p16 = 71,
    Vdpau = 72,
    Xyz12 = 73,
    Nv16 = 74,
    Nv20 = 75,
    Rgba64 = 76,
    Bgra64 = 77,
    Yvyu422 = 78,
    Ya16 = 79,
    Gbrap = 80,
    Gbrap16 = 81,
    Qsv = 82,
    Mmal = 83,
    D3d11vavld = 84,
    Cuda = 85,
    _0rgb = 86,
    Rgb0 = 87,
    _0bgr = 88,
    Bgr0 = 89,
    Yuv420p12 = 90,
    Yuv420p14 = 91,
    Yuv422p12 = 92,
    Yuv422p14 = 93,
    Yuv444p12 = 94,
    Yuv444p14 = 95,
    Gbrp12 = 96,
    Gbrp14 = 97,
    Yuvj411p = 98,
    Bayerbggr8 = 99,
    Bayerrggb8 = 100,
    Bayergbrg8 = 101,
    Bayergrbg8 = 102,
    Bayerbggr16 = 103,
    Bayerrggb16 = 104,
    Bayergbrg16 = 105,
    Bayergrbg16 = 106,
    Xvmc = 107,
    Yuv440p10 = 108,
    Yuv440p12 = 109,
    Ayuv64 = 110,
    Videotoolboxvld = 111,
    P010 = 112,
    Gbrap12 = 113,
    Gbrap10 = 114,
    Mediacodec = 115,
    Gray12 = 116,
    Gray10 = 117,
    Gray14 = 118,
    P016 = 119,
    D3d11 = 120,
    Gray9 = 121,
    Gbrpf32 = 122,
    Gbrapf32 = 123,
    Drmprime = 124,
    Opencl = 125,
    Grayf32 = 126,
    Yuva422p12 = 127,
    Yuva444p12 = 128,
    Nv24 = 129,
    Nv42 = 130,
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
RZ_ENUM_NAMES(rz::emby::CodecDirections, Encoder, Decoder)
RZ_ENUM_NAMES(rz::emby::CodecKinds, Audio, Video, SubTitles)
RZ_ENUM_NAMES(rz::emby::DlnaProfilesDeviceProfileType, System, User)
RZ_ENUM_NAMES(rz::emby::DlnaProfilesHeaderMatchType, Equals, Regex, Substring)
RZ_ENUM_NAMES(rz::emby::LiveTvKeepUntil, UntilDeleted, UntilSpaceNeeded, UntilWatched, UntilDate)
RZ_ENUM_NAMES(rz::emby::LiveTvRecordingStatus, New, InProgress, Completed, Cancelled, ConflictedOk, ConflictedNotOk,
               Error)
RZ_ENUM_NAMES(rz::emby::LiveTvKeywordType, Name, EpisodeTitle, Overview, Actor, Director)
RZ_ENUM_NAMES(rz::emby::SecondaryFrameworks, Unknown, None, AmdAmf, MediaCodec, NvEncDec, OpenMax, QuickSync, VaApi,
               V4L2, DxVa, D3d11va, VideoToolbox, Mmal)
RZ_ENUM_NAMES(rz::emby::OperatingSystem, Windows, Linux, OSX, BSD, Android)
RZ_ENUM_NAMES(rz::emby::MetadataFeatures, Collections, Adult, RequiredSetup)
RZ_ENUM_NAMES(rz::emby::SeriesDisplayOrder, Aired, Dvd, Absolute)
RZ_ENUM_NAMES(rz::emby::IOFileSystemEntryType, File, Directory, NetworkComputer, NetworkShare)
RZ_ENUM_NAMES(rz::emby::EnumsUIViewType, RegularPage, Dialog, Wizard)
RZ_ENUM_NAMES(rz::emby::EnumsUICommandType, Custom, WizardCancel, WizardBack, WizardNext, WizardFinish, DialogCancel,
               DialogOk, PageSave, PageBack, WizardButton1, WizardButton2, WizardButton3)
RZ_ENUM_NAMES(rz::emby::CommonEditorTypes, Group, Text, Numeric, Boolean, SelectSingle, SelectMultiple, Date, FilePath,
               FolderPath, StatusItem, ProgressItem, ButtonItem, ButtonGroup, CaptionItem, LabelItem, ItemList,
               RadioGroup, DxDataGrid, DxPivotGrid, SpacerItem)
RZ_ENUM_NAMES(rz::emby::ConditionsPropertyConditionType, Visible, Enabled)
RZ_ENUM_NAMES(rz::emby::AttributesSimpleCondition, IsTrue, IsFalse, IsNull, IsNotNullOrEmpty)
RZ_ENUM_NAMES(rz::emby::AttributesValueCondition, IsEqual, IsNotEqual, IsGreater, IsGreaterOrEqual, IsLess,
               IsLessOrEqual)
RZ_ENUM_NAMES(rz::emby::VideoMediaTypes, Unknown, Copy, Flv1, H263, H263p, H264, Hevc, Mjpeg, Mpeg1video, Mpeg2video,
               Mpeg4, Msvideo1, Theora, Vc1image, Vc1, Vp8, Vp9, Wmv1, Wmv2, Wmv3, _012v, _4xm, _8bps, A64multi,
               A64multi5, Aasc, Aic, Aliaspix, Amv, Anm, Ansi, Apng, Asv1, Asv2, Aura, Aura2, Av1, Avrn, Avrp, Avs,
               Avui, Ayuv, Bethsoftvid, Bfi, Binkvideo, Bintext, Bitpacked, Bmp, Bmvvideo, Brenderpix, C93, Cavs,
               Cdgraphics, Cdxl, Cfhd, Cinepak, Clearvideo, Cljr, Cllc, Cmv, Cpia, Cscd, Cyuv, Daala, Dds, Dfa, Dirac,
               Dnxhd, Dpx, Dsicinvideo, Dvvideo, Dxa, Dxtory, Dxv, Escape124, Escape130, Exr, Ffv1, Ffvhuff, Fic, Fits,
               Flashsv, Flashsv2, Flic, Fmvc, Fraps, Frwu, G2m, Gdv, Gif, H261, H263i, Hap, Hnm4video, Hqhqa, Hqx,
               Huffyuv, Idcin, Idf, Iffilbm, Indeo2, Indeo3, Indeo4, Indeo5, Interplayvideo, Jpeg2000, Jpegls, Jv, Kgv1,
               Kmvc, Lagarith, Ljpeg, Loco, M101, Mad, Magicyuv, Mdec, Mimic, Mjpegb, Mmvideo, Motionpixels, Msa1, Mscc,
               Msmpeg4v1, Msmpeg4v2, Msmpeg4v3, Msrle, Mss1, Mss2, Mszh, Mts2, Mvc1, Mvc2, Mxpeg, Nuv, Pafvideo, Pam,
               Pbm, Pcx, Pgm, Pgmyuv, Pictor, Pixlet, Png, Ppm, Prores, Psd, Ptx, Qdraw, Qpeg, Qtrle, R10k, R210,
               Rawvideo, Rl2, Roq, Rpza, Rscc, Rv10, Rv20, Rv30, Rv40, Sanm, Scpr, Screenpresso, Sgi, Sgirle,
               Sheervideo, Smackvideo, Smc, Smvjpeg, Snow, Sp5x, Speedhq, Srgc, Sunrast, Svg, Svq1, Svq3, Targa,
               Targay216, Tdsc, Tgq, Tgv, Thp, Tiertexseqvideo, Tiff, Tmv, Tqi, Truemotion1, Truemotion2, Truemotion2rt,
               Tscc, Tscc2, Txd, Ulti, Utvideo, V210, V210x, V308, V408, V410, Vb, Vble, Vcr1, Vixl, Vmdvideo, Vmnc,
               Vp3, Vp5, Vp6, Vp6a, Vp6f, Vp7, Webp, Wmv3image, Wnv1, Wrappedavframe, Wsvqa, Xanwc3, Xanwc4, Xbin, Xbm,
               Xface, Xpm, Xwd, Y41p, Ylc, Yop, Yuv4, Zerocodec, Zlib, Zmbv)
RZ_ENUM_NAMES(rz::emby::ColorFormats, Unknown, Yuv420p, Yuyv422, Rgb24, Bgr24, Yuv422p, Yuv444p, Yuv410p, Yuv411p, Gray,
               Monow, Monob, Pal8, Yuvj420p, Yuvj422p, Yuvj444p, Uyvy422, Uyyvyy411, Bgr8, Bgr4, Bgr4byte, Rgb8, Rgb4,
               Rgb4byte, Nv12, Nv21, Argb, Rgba, Abgr, Bgra, Gray16, Yuv440p, Yuvj440p, Yuva420p, Rgb48, Rgb565, Rgb555,
               Bgr565, Bgr555, Vaapimoco, Vaapiidct, Vaapivld, Yuv420p16, Yuv422p16, Yuv444p16, Dxva2vld, Rgb444,
               Bgr444, Ya8, Bgr48, Yuv420p9, Yuv420p10, Yuv422p10, Yuv444p9, Yuv444p10, Yuv422p9, Gbrp, Gbrp9, Gbrp10,
               Gbrp16, Yuva422p, Yuva444p, Yuva420p9, Yuva422p9, Yuva444p9, Yuva420p10, Yuva422p10, Yuva444p10,
               Yuva420p16, Yuva422p16, Yuva444p16, Vdpau, Xyz12, Nv16, Nv20, Rgba64, Bgra64, Yvyu422, Ya16, Gbrap,
               Gbrap16, Qsv, Mmal, D3d11vavld, Cuda, _0rgb, Rgb0, _0bgr, Bgr0, Yuv420p12, Yuv420p14, Yuv422p12,
               Yuv422p14, Yuv444p12, Yuv444p14, Gbrp12, Gbrp14, Yuvj411p, Bayerbggr8, Bayerrggb8, Bayergbrg8,
               Bayergrbg8, Bayerbggr16, Bayerrggb16, Bayergbrg16, Bayergrbg16, Xvmc, Yuv440p10, Yuv440p12, Ayuv64,
               Videotoolboxvld, P010, Gbrap12, Gbrap10, Mediacodec, Gray12, Gray10, Gray14, P016, D3d11, Gray9, Gbrpf32,
               Gbrapf32, Drmprime, Opencl, Grayf32, Yuva422p12, Yuva444p12, Nv24, Nv42)
