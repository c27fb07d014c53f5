/*
 * Resolves a Jellyfin item to a stream address with one playback-information request.
 * PlaybackFetch and ItemFetch return closures over copied values, and TakePlayback stores the
 * answer and its play session. BuildSourceAsync awaits the load, then plays an http path as it is
 * or builds a static stream address with the access token in its query.
 */
#include "app/sources/jellyfin/JellyfinMediaSourceResolver.h"

#include <stdexcept>

#include "clients/jellyfin/JellyfinClient.h"
#include "core/Text.h"
#include "core/Url.h"

namespace rz::app {

namespace {

// The token in the query rather than an Authorization field, which libmpv would hand on to any host a
// redirect leads to: "ApiKey" for servers from 10.9, "api_key" for those before, which 10.9 still reads.
std::string WithToken(std::string url, const std::string& token) {
    // Either parameter already present means that the address has its token, so a second pass
    // changes nothing.
    if (token.empty() || core::ContainsIgnoreCaseAscii(url, "api_key=") ||
        core::ContainsIgnoreCaseAscii(url, "ApiKey="))
        return url;
    // The token is escaped so that its characters cannot break the query: "s?x=1" with the token
    // "a&b" becomes "s?x=1&ApiKey=a%26b&api_key=a%26b".
    const auto escaped = core::EscapeDataString(token);
    return url + (url.find('?') == std::string::npos ? "?" : "&") + "ApiKey=" + escaped + "&api_key=" + escaped;
}

}  // namespace

JellyfinMediaSourceResolver::JellyfinMediaSourceResolver(MediaSnapshotPtr snapshot, JellyfinConnection connection,
                                                         ResolverEnvironment environment)
    : MediaServerSourceResolver(std::move(snapshot), std::move(connection), std::move(environment)) {}

// The play session goes along with the shared load, so the clone can build addresses and reports
// without loading again.
std::shared_ptr<MediaSourceResolverBase> JellyfinMediaSourceResolver::CloneResolver() const {
    auto clone = std::make_shared<JellyfinMediaSourceResolver>(_snapshot, _connection, _env);
    ShareLoadWith(*clone);
    clone->_playSessionId = _playSessionId;
    return clone;
}

jellyfin::PlaybackInfoDto JellyfinMediaSourceResolver::BuildPlaybackInfoRequest() const {
    jellyfin::PlaybackInfoDto body;
    // The user is sent only when a configuration is there; ItemFetch, in contrast, needs one.
    if (_config) body.UserId = _config->UserId;
    body.EnableDirectPlay = true;
    body.EnableDirectStream = true;
    body.AudioStreamIndex = _snapshot->PreferAudioIndex;
    body.SubtitleStreamIndex = _snapshot->PreferSubtitleIndex;
    body.DeviceProfile = jellyfin::DirectPlayDeviceProfile();
    return body;
}

std::function<JellyfinRecords::Playback()> JellyfinMediaSourceResolver::PlaybackFetch(core::CancelToken) {
    auto client = _connection.Client;
    auto itemId = _item->Id;
    auto body = BuildPlaybackInfoRequest();
    // The checks for client and id stand inside the closure, so a missing one fails when the fetch
    // runs and not when it is created.
    return [client, itemId, body] {
        if (!client) throw std::runtime_error("The Jellyfin server is not connected.");
        if (!itemId) throw std::runtime_error("The item has no id.");
        return client->GetPostedPlaybackInfo(*itemId, body);
    };
}

void JellyfinMediaSourceResolver::TakePlayback(Playback info) {
    _playbackInfo = info ? std::make_shared<jellyfin::PlaybackInfoResponse>(std::move(*info)) : nullptr;
    // Taken from the stored response, as the argument has been moved from by now. Without an
    // answer the old session is cleared too.
    _playSessionId = _playbackInfo ? _playbackInfo->PlaySessionId : std::nullopt;
    EnsureSingleDefaultTrack();
    ResetCurrentSourceDefaultTrackIndex();
}

std::function<std::optional<jellyfin::BaseItemDto>()> JellyfinMediaSourceResolver::ItemFetch(core::CancelToken cancel) {
    auto client = _connection.Client;
    auto itemId = _item->Id;
    // _config must be set before this call, as it is read without a check.
    auto userId = _config->UserId;
    return [client, itemId, userId, cancel] {
        if (!client) throw std::runtime_error("The Jellyfin server is not connected.");
        if (!itemId) throw std::runtime_error("The item has no id.");
        return client->GetItem(*itemId, userId, cancel);
    };
}

std::string JellyfinMediaSourceResolver::GetCurrentSessionId() const {
    // The exception type matters: the history resolver catches logic_error to put off the failure
    // until a report is sent.
    if (!_playSessionId) throw std::logic_error("Play session ID is not initialized.");
    return *_playSessionId;
}

QCoro::Task<mpv::MpvMediaSource> JellyfinMediaSourceResolver::BuildSourceAsync() {
    // Holds the resolver until the coroutine ends, even if its last outside owner goes during the
    // load.
    auto self = shared_from_this();
    auto options = StartOptions();

    co_await LoadMediaInfoAsync();

    auto token = _connection.Client ? _connection.Client->AccessToken() : std::nullopt;
    // The token is required even for a source that will be played from its own http path.
    if (!token) throw std::logic_error("Access token is not initialized.");
    // The list starts with the user agent alone, and the headers that the source requires are set
    // after it.
    options.HttpHeaders = std::vector<std::pair<std::string, std::string>>{{"User-Agent", _env.UserAgent()}};
    auto source = GetSourceInfo();
    if (source && source->RequiredHttpHeaders)
        for (const auto& [name, value] : *source->RequiredHttpHeaders)
            connectors::SetHeader(*options.HttpHeaders, name, value.value_or(std::string()));

    std::string url;
    if (source) {
        std::string path = source->Path.value_or("");
        // Such a path, https included, is played without the server and gets no token.
        if (path.size() > 3 && core::StartsWithIgnoreCaseAscii(path, "http")) {
            url = path;
            options.Ytdl = false;
        } else {
            // A missing play session gives an empty value here instead of the exception that
            // GetCurrentSessionId would throw.
            url = WithToken(connectors::StaticStreamUrl(_connection.Server() + "/Videos/", GuidText(_item->Id),
                                                        source->Container.value_or(""), source->Id.value_or(""),
                                                        _env.DeviceId, _playSessionId.value_or("")),
                            *token);
        }
    }
    // Without a source the address is still empty and the source pointer is null.
    co_return FinishSource(std::move(options), std::move(url), source.get());
}

std::string JellyfinMediaSourceResolver::AuthorizedSideFileUrl(std::string url) const {
    auto token = _connection.Client ? _connection.Client->AccessToken() : std::nullopt;
    // No client or no token gives an empty string, for which WithToken returns the address as it
    // came.
    return WithToken(std::move(url), token.value_or(std::string()));
}

// ---- the player's lists

QCoro::Task<std::optional<std::vector<TrackEntry>>> JellyfinMediaSourceResolver::GetAudioEntriesAsync() {
    auto self = shared_from_this();
    auto audios = co_await GetAudiosAsync();
    // An item without audio gives no list at all, not an empty one.
    if (!audios || audios->empty()) co_return std::nullopt;
    std::vector<TrackEntry> entries;
    // Numbers are counted from the first stream's index: with the indexes 2 and 3 the base is 2,
    // so they become 2 - 1 = 1 and 3 - 1 = 2.
    std::int32_t base = audios->front().Index.value_or(0);
    for (const auto& stream : *audios)
        entries.push_back({stream.Index.value_or(0) - (base - 1), stream.DisplayTitle.value_or("--"),
                           stream.Title.value_or(""), stream.Language, std::nullopt, stream.Index,
                           stream.IsDefault.value_or(false)});
    co_return entries;
}

QCoro::Task<std::optional<std::vector<TrackEntry>>> JellyfinMediaSourceResolver::GetSubtitleEntriesAsync() {
    auto self = shared_from_this();
    auto subtitles = co_await GetSubtitlesAsync();
    if (!subtitles || subtitles->empty()) co_return std::nullopt;
    std::vector<TrackEntry> entries;
    for (const auto& stream : *subtitles) {
        std::optional<std::string> url;
        // Embedded subtitles keep an empty address. The numbers here count the entries from 1 and
        // do not depend on the server's index, unlike those of the audio list.
        if (stream.IsExternal.value_or(false)) url = GetSubtitleUrl(stream);
        entries.push_back({static_cast<std::int32_t>(entries.size() + 1), stream.DisplayTitle.value_or("--"),
                           stream.Title.value_or(""), stream.Language, url, stream.Index,
                           stream.IsDefault.value_or(false)});
    }
    co_return entries;
}

}  // namespace rz::app
