#pragma once

#include <cstdint>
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
};

// A byte size with up to two decimals and its unit, written with the current locale's decimal
// separator.
std::string LocalizedByteSizeText(std::int64_t bytes);

}  // namespace rz::app
