#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "app/common/MediaSnapshot.h"
#include "app/servers/ResolverEnvironment.h"
#include "app/sources/TrackRules.h"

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
// and the extension of its path or codec (".sup" for PGS).
std::string SubtitleStreamUrl(const std::string& server, const std::string& itemId, const std::string& sourceId,
                              const std::optional<std::string>& path, const std::optional<std::string>& codec,
                              const std::optional<std::int32_t>& index);

}  // namespace rz::app::connectors
