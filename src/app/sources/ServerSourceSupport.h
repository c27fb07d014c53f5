#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "app/common/IServerMediaSource.h"
#include "app/common/IServerStreamDescriptions.h"
#include "app/common/MediaSnapshot.h"
#include "app/servers/ResolverEnvironment.h"
#include "app/sources/TrackRules.h"
#include "clients/emby/Records.h"
#include "clients/jellyfin/MediaRecords.h"
#include "core/Text.h"
#include "core/json/Guid.h"

// What the Emby and Jellyfin source resolvers share over their servers' records: the sources and
// streams of a playback-information response, the default tracks and the external subtitle address.
namespace rz::app::connectors {

// The record a list element holds: the element itself, or the value of an optional (null when empty).
template <class T>
T* Present(T& value) {
    return &value;
}
template <class T>
T* Present(std::optional<T>& value) {
    return value ? &*value : nullptr;
}

// The media sources of a playback-information response, in order; none without a response.
template <class Response>
auto SourcesOf(Response* response) {
    using Source = std::remove_pointer_t<decltype(Present((*response->MediaSources)[0]))>;
    std::vector<Source*> out;
    if (response && response->MediaSources)
        for (auto& source : *response->MediaSources)
            if (auto* present = Present(source)) out.push_back(present);
    return out;
}

// The streams of one type of a media source, in order.
template <class Source, class StreamType>
auto StreamsOf(Source& source, StreamType type) {
    using Stream = std::remove_pointer_t<decltype(Present((*source.MediaStreams)[0]))>;
    std::vector<Stream*> out;
    if (source.MediaStreams)
        for (auto& stream : *source.MediaStreams)
            if (auto* present = Present(stream); present && present->Type == type) out.push_back(present);
    return out;
}

// Leaves at most one default audio and one default subtitle stream in each source.
template <class Source, class StreamType>
void KeepFirstDefaults(const std::vector<Source*>& sources, StreamType audio, StreamType subtitle) {
    for (auto* source : sources) {
        KeepFirstDefault(StreamsOf(*source, audio));
        KeepFirstDefault(StreamsOf(*source, subtitle));
    }
}

// An item id as text: a server's text id as it is, a GUID lower-case hyphenated; empty when absent.
inline std::string IdText(const std::optional<std::string>& id) { return id.value_or(std::string()); }
inline std::string IdText(const std::optional<json::Guid>& id) { return id ? id->ToString() : std::string(); }
// Whether an id is present and not empty (a GUID of zeros is empty).
inline bool HasId(const std::optional<std::string>& id) { return id && !id->empty(); }
inline bool HasId(const std::optional<json::Guid>& id) { return id && !id->IsEmpty(); }

// A number as text; empty when absent.
inline std::string NumberText(const std::optional<std::int32_t>& value) {
    return value ? std::to_string(*value) : std::string();
}

// The inputs of the default-track rules of an item: the request's wish and the choices remembered
// under the configuration and keyId (the season of an episode that has one, else the item); only
// an episode with a season remembers a new choice.
TrackRuleInputs DefaultTrackInputs(const MediaSnapshot& snapshot, const ResolverEnvironment& environment,
                                   const std::string& keyId, bool episodeWithSeason, bool audio);

// The address of an external subtitle stream: "<server>/Videos/<item>/<source>/Subtitles/<index>/Stream"
// and the extension of its path or codec (".sup" for PGS). The server's ids and extension are encoded
// to stay in their segments; an id of "." or ".." throws std::invalid_argument.
std::string SubtitleStreamUrl(const std::string& server, const std::string& itemId, const std::string& sourceId,
                              const std::optional<std::string>& path, const std::optional<std::string>& codec,
                              const std::optional<std::int32_t>& index);
// A file as the server stores it: "<videos><item>/stream.<container>?MediaSourceId=…&DeviceId=…&
// PlaySessionId=…&static=true", `videos` ending in "/Videos/"; the values are encoded to stay in their
// segment or parameter, an item id of "." or ".." throws std::invalid_argument.
std::string StaticStreamUrl(const std::string& videos, const std::string& itemId, const std::string& container,
                            const std::string& sourceId, const std::string& deviceId, const std::string& playSessionId);

// A server's stream in the common terms. Emby: the Dolby Vision sub-type description as the Dolby
// profile; Jellyfin: "Profile <DvProfile>". The external address is left to the resolver.
StreamFacts FactsOf(const emby::MediaStream& stream);
StreamFacts FactsOf(const jellyfin::MediaStream& stream);
// Whether a stream is worth describing (Emby: no unknown, attachment or data stream; Jellyfin: no
// data stream).
bool IsDescribed(const emby::MediaStream& stream);
bool IsDescribed(const jellyfin::MediaStream& stream);

// The entries of media sources: the name (`unnamed` when the server gives none) and the line of the
// first video stream's title, the bit rate in binary megabits ("7.6 Mbps") and the size.
template <class Source, class StreamType>
std::vector<SourceEntry> SourceEntriesOf(std::vector<Source>& sources, StreamType video, const std::string& unnamed) {
    std::vector<SourceEntry> entries;
    for (auto& source : sources) {
        std::vector<std::string> parts;
        if (auto videos = StreamsOf(source, video); !videos.empty() && !videos.front()->DisplayTitle.value_or("").empty())
            parts.push_back(*videos.front()->DisplayTitle);
        if (source.Bitrate && *source.Bitrate > 0)
            parts.push_back(LocalizedNumberText(core::RoundHalfEven(*source.Bitrate / 1048576.0, 1)) + " Mbps");
        if (source.Size && *source.Size > 0) parts.push_back(LocalizedByteSizeText(*source.Size));
        std::optional<std::string> line;
        for (const auto& part : parts) line = (line ? *line + " / " : std::string()) + part;
        entries.push_back({source.Id.value_or(""), source.Name.value_or(unnamed), line,
                           static_cast<double>(source.Bitrate.value_or(0))});
    }
    return entries;
}

// The facts of a resolver's track streams; `url` gives an external stream's address.
template <class Stream, class Url>
std::vector<StreamFacts> TrackFacts(const std::optional<std::vector<Stream>>& streams, Url url) {
    std::vector<StreamFacts> out;
    for (const auto& stream : streams.value_or(std::vector<Stream>{})) {
        out.push_back(FactsOf(stream));
        if (out.back().IsExternalUrl) out.back().ExternalUrl = url(stream);
    }
    return out;
}

// The described streams of a source, in source order; none without a source.
template <class Source>
std::vector<StreamFacts> DescribedFacts(Source* source) {
    std::vector<StreamFacts> out;
    if (source && source->MediaStreams)
        for (auto& stream : *source->MediaStreams)
            if (auto* present = Present(stream); present && IsDescribed(*present)) out.push_back(FactsOf(*present));
    return out;
}

// The sources of a playback-information response with their described streams, in order.
template <class Response>
std::vector<DescribedSource> DescribedSourcesOf(Response* response) {
    std::vector<DescribedSource> out;
    for (auto* source : SourcesOf(response)) {
        DescribedSource described{source->Id, std::nullopt};
        if (source->MediaStreams) described.Streams = DescribedFacts(source);
        out.push_back(std::move(described));
    }
    return out;
}

}  // namespace rz::app::connectors
