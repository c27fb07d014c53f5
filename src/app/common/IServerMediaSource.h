#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <qcoro/qcorotask.h>

#include "mpv/MpvModels.h"

namespace rz::app {

// The data of one audio or subtitle entry of the player's lists.
struct TrackEntry {
    std::int32_t Id = 0;
    std::optional<std::string> Name;
    std::string Subtitle;
    std::optional<std::string> Language;
    std::optional<std::string> ExternalUrl;
    std::optional<std::int32_t> SourceIndex;
    bool IsSelected = false;
};

// One media source (version) of a server item as the player lists it.
struct SourceEntry {
    std::string Id;
    std::string Name;
    std::optional<std::string> Subtitle;  // video title, bit rate and size
    double Bitrate = 0;
};

struct MediaSnapshot;

// One stream of a media source in the server's terms, for the item detail page's track lists and
// stream descriptions. Flags the server leaves out are false.
struct StreamFacts {
    std::optional<std::string> TypeName;  // the server's type ("Video", "Audio", "Subtitle", ...); none: untyped
    std::optional<std::string> Title, DisplayTitle, Codec, Profile, AspectRatio, ColorSpace, PixelFormat, Language,
        ChannelLayout, Path;
    std::optional<std::string> DolbyProfile;  // the Dolby Vision profile as the server names it
    std::optional<std::string> ExternalUrl;   // the stream's address when the server serves it apart
    std::optional<double> Level;
    std::optional<float> AverageFrameRate;
    std::optional<std::int32_t> Index, Width, Height, BitRate, BitDepth, Channels, SampleRate;
    bool IsDefault = false, IsForced = false, IsHearingImpaired = false, IsExternal = false, IsExternalUrl = false;
};

// What the player asks a media server's source resolver beyond the stream: the item's sources,
// audio and subtitle streams and chapters as the server lists them, and the fallback to the next
// source when the first fails. UI thread.
class IServerMediaSource {
public:
    virtual ~IServerMediaSource() = default;

    // True when the player offers a choice among the server's sources.
    virtual bool ListsSources() const = 0;
    // The item's sources (loads them once).
    virtual QCoro::Task<std::vector<SourceEntry>> GetSourceEntriesAsync() = 0;
    // The id of the source the resolver chose, when it chose one.
    virtual std::optional<std::string> GetChosenSourceId() = 0;
    // The audio entries; none ends the listing (no subtitles or chapters follow).
    virtual QCoro::Task<std::optional<std::vector<TrackEntry>>> GetAudioEntriesAsync() = 0;
    // The subtitle entries; none ends the listing (no chapters follow).
    virtual QCoro::Task<std::optional<std::vector<TrackEntry>>> GetSubtitleEntriesAsync() = 0;
    virtual std::vector<mpv::MpvChapterInfo> GetChapterEntries() const = 0;
    // The load failed before anything played: true when the resolver turned to its next source
    // and the player should load again (at most once per item).
    virtual bool FallBackToNextSource() = 0;

    // ---- The item detail page: one resolver follows the page's prepared item.
    // Points the resolver at another request's item; its loads start again.
    virtual void ResetSource(std::shared_ptr<MediaSnapshot> snapshot) = 0;
    // Chooses the source by id (none: the resolver's own choice) and marks its default tracks afresh.
    virtual void ResetPreferSourceId(const std::optional<std::string>& id) = 0;
    // The audio and subtitle streams of the chosen source, in the resolver's order, IsDefault as the
    // resolver marked them (loads the item when needed).
    virtual QCoro::Task<std::vector<StreamFacts>> GetAudioStreamsAsync() = 0;
    virtual QCoro::Task<std::vector<StreamFacts>> GetSubtitleStreamsAsync() = 0;
    // The streams of the chosen source worth describing (the server's attachments and data left out),
    // in source order; none before the load or without a chosen source.
    virtual std::vector<StreamFacts> GetDescribedStreams() = 0;
};

// A byte size with up to two decimals and its unit, written with the current locale's decimal
// separator.
std::string LocalizedByteSizeText(std::int64_t bytes);
// A number in the shortest form that reads back the same, with the current locale's decimal
// separator and no grouping.
std::string LocalizedNumberText(double value);

}  // namespace rz::app
