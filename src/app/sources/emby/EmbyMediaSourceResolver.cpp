/*
 * Turns an Emby item into something the player can open. PlaybackFetch and ItemFetch return
 * closures that work on copies, and TakePlayback later stores the answers in the resolver. The
 * flag _isPrimaryPlaybackFailed decides through CurrentResponse which of the two held answers
 * counts; an empty primary answer sets it, and so does FallBackToNextSource. BuildSourceAsync
 * awaits the load before it reads the flag, the source or the session id, since all three depend
 * on it.
 */
#include "app/sources/emby/EmbyMediaSourceResolver.h"

#include <QUrl>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include <spdlog/spdlog.h>

#include "app/common/SettingsToolkit.h"
#include "app/sources/ServerSourceSupport.h"
#include "clients/emby/ApiClient.h"
#include "clients/emby/MediaInfoServiceApi.h"
#include "clients/emby/UserLibraryServiceApi.h"
#include "core/Text.h"

namespace rz::app {

using connectors::ExtensionOf;
using connectors::SourcesOf;
using connectors::StreamsOf;

namespace {

// Keeps the sources that are no ".strm" sources, unless every source is one.
void DropStrmSources(emby::PlaybackInfoResponse* response) {
    if (!response || !response->MediaSources) return;
    std::vector<std::optional<emby::MediaSourceInfo>> kept;
    for (auto& source : *response->MediaSources) {
        // An empty entry or one without a direct-stream address is kept. The text may stand
        // anywhere in the address, so "/videos/7/a.strm?x=1" counts too.
        bool strm = source && source->DirectStreamUrl && core::ContainsIgnoreCaseAscii(*source->DirectStreamUrl, ".strm");
        if (!strm) kept.push_back(source);
    }
    // Replacing the list invalidates pointers to its old elements, so this has to run before a
    // source is chosen from the response.
    if (!kept.empty()) *response->MediaSources = std::move(kept);
}

// A file that cannot be opened leaves the default "[]" and so gives no keywords. Null entries are
// dropped and the order is kept, because ChooseBeforePreferred ranks by it.
std::vector<PreferVideoKeyword> ReadKeywords(const std::filesystem::path& file) {
    std::string text = "[]";
    std::ifstream in(file, std::ios::binary);
    if (in) {
        std::ostringstream buffer;
        buffer << in.rdbuf();
        // An empty file, as the settings page reads it, holds no keywords.
        if (!buffer.str().empty()) text = buffer.str();
    }
    auto list = json::Read<std::vector<std::optional<PreferVideoKeyword>>>(text, json::AppContract);
    std::vector<PreferVideoKeyword> out;
    for (auto& keyword : list)
        if (keyword) out.push_back(*keyword);
    return out;
}

// Replaces every occurrence of `part` (ASCII case ignored) by `with`.
std::string ReplaceIgnoreCase(const std::string& text, const std::string& part, const std::string& with) {
    // An empty part would be found at the same position again and again, and the loop below would
    // not end.
    if (part.empty()) return text;
    // The search runs on lowered copies while the output is cut from the original text, which
    // relies on lowering to keep every position.
    std::string lower = core::ToLowerAscii(text), lowerPart = core::ToLowerAscii(part), out;
    std::size_t from = 0;
    for (auto at = lower.find(lowerPart); at != std::string::npos; at = lower.find(lowerPart, from)) {
        // With "a.strm" replaced by "m", "/a.STRM?n=a.strm" is hit at 1 and 10: the first round
        // adds "/m" and sets from to 7, the second adds "?n=m", giving "/m?n=m".
        out += text.substr(from, at - from) + with;
        from = at + part.size();
    }
    return out + text.substr(from);
}

}  // namespace

EmbyMediaSourceResolver::EmbyMediaSourceResolver(MediaSnapshotPtr snapshot, EmbyConnection connection,
                                                 ResolverEnvironment environment)
    : MediaServerSourceResolver(std::move(snapshot), std::move(connection), std::move(environment)),
      _preferVideoKeywords(std::make_shared<std::vector<PreferVideoKeyword>>()) {}

// The clone shares the backup answer and the keyword list by pointer but has its own copy of the
// failed flag, so marking one resolver as failed later does not switch the other.
std::shared_ptr<MediaSourceResolverBase> EmbyMediaSourceResolver::CloneResolver() const {
    auto clone = std::make_shared<EmbyMediaSourceResolver>(_snapshot, _connection, _env);
    ShareLoadWith(*clone);
    clone->_isPrimaryPlaybackFailed = _isPrimaryPlaybackFailed;
    clone->_backupPlaybackInfo = _backupPlaybackInfo;
    clone->_item = _item;
    clone->_preferVideoKeywords = _preferVideoKeywords;
    return clone;
}

// Null when the answer in use was not delivered, for example after a switch with no backup held;
// callers have to check.
std::shared_ptr<emby::PlaybackInfoResponse> EmbyMediaSourceResolver::CurrentResponse() const {
    return _isPrimaryPlaybackFailed ? _backupPlaybackInfo : _playbackInfo;
}

// Either pointer may be null, and both are valid only as long as the resolver holds the responses.
std::vector<emby::PlaybackInfoResponse*> EmbyMediaSourceResolver::HeldResponses() const {
    return {_playbackInfo.get(), _backupPlaybackInfo.get()};
}

// The flag goes back together with the backup, as CurrentResponse would otherwise keep pointing at
// an answer that is gone. The keywords stay until TakePlayback replaces them.
void EmbyMediaSourceResolver::ForgetLoad() {
    _backupPlaybackInfo.reset();
    _isPrimaryPlaybackFailed = false;
}

emby::PlaybackInfoRequest EmbyMediaSourceResolver::BuildPlaybackInfoRequest() const {
    emby::PlaybackInfoRequest body;
    body.Id = _item->Id;
    if (_config) body.UserId = _config->UserId;
    body.AudioStreamIndex = _snapshot->PreferAudioIndex;
    body.SubtitleStreamIndex = _snapshot->PreferSubtitleIndex;
    emby::DeviceProfile profile;
    profile.MaxStreamingBitrate = 200000000;
    profile.MusicStreamingTranscodingBitrate = 200000000;
    profile.MaxStaticMusicBitrate = 200000000;
    emby::DirectPlayProfile video, audio;
    video.Type = emby::DlnaProfileType::Video;
    audio.Type = emby::DlnaProfileType::Audio;
    // Both profiles set a type and no container or codec.
    profile.DirectPlayProfiles = std::vector<std::optional<emby::DirectPlayProfile>>{video, audio};
    body.DeviceProfile = profile;
    return body;
}

// Everything the closure needs is copied here, so it reads no member of the resolver when it runs.
std::function<EmbyPlaybackInfos()> EmbyMediaSourceResolver::PlaybackFetch(core::CancelToken cancel) {
    auto body = BuildPlaybackInfoRequest();
    auto client = _connection.Client;
    auto itemId = _item->Id;
    auto keywordFile = _env.LocalFolder / "PreferVideoKeywords.json";
    return [client, body, itemId, cancel, keywordFile] {
        EmbyPlaybackInfos infos;
        // One try spans both requests. If the primary throws, PrimaryDone stays false and the
        // backup is not asked; if the backup throws, the primary answer is kept beside the error.
        try {
            if (!client) throw std::runtime_error("The Emby server is not connected.");
            emby::MediaInfoServiceApi api(client);
            infos.Primary = api.PostItemsByIdPlaybackinfoByWebAsync(body, itemId, cancel);
            infos.PrimaryDone = true;
            infos.Backup = api.PostItemsByIdPlaybackinfoAsync(body, itemId, cancel);
        } catch (...) {
            infos.Error = std::current_exception();
        }
        // The keywords are read even after a failed request, and their failure has its own slot so
        // that it cannot hide the answers.
        try {
            infos.Keywords = ReadKeywords(keywordFile);
        } catch (...) {
            infos.KeywordError = std::current_exception();
        }
        return infos;
    };
}

// The order of the steps decides what survives a failure: the primary answer is stored before a
// request error is rethrown, and both answers are in place before a keyword error is.
void EmbyMediaSourceResolver::TakePlayback(EmbyPlaybackInfos infos) {
    // Without a finished primary request the answer held before stays untouched.
    if (infos.PrimaryDone)
        _playbackInfo = infos.Primary ? std::make_shared<emby::PlaybackInfoResponse>(*infos.Primary) : nullptr;
    if (infos.Error) std::rethrow_exception(infos.Error);
    _backupPlaybackInfo = infos.Backup ? std::make_shared<emby::PlaybackInfoResponse>(*infos.Backup) : nullptr;
    // No answer or an empty source list counts as failed; an answer whose list is absent does not.
    // DropStrmSources never empties a list, so it cannot change this result afterwards.
    _isPrimaryPlaybackFailed = !_playbackInfo || (_playbackInfo->MediaSources && _playbackInfo->MediaSources->empty());
    DropStrmSources(_playbackInfo.get());
    DropStrmSources(_backupPlaybackInfo.get());
    // Runs after the dropping, so that default tracks are settled on the sources that remain.
    EnsureSingleDefaultTrack();
    ResetCurrentSourceDefaultTrackIndex();
    // On a keyword error the previous keywords stay. Otherwise the list is written through the
    // shared pointer, so clones see the new keywords as well.
    if (infos.KeywordError) std::rethrow_exception(infos.KeywordError);
    *_preferVideoKeywords = std::move(infos.Keywords);
}

// Reads _config and _item at once, so both must be set before the call; the closure then works on
// the copies.
std::function<std::optional<emby::BaseItemDto>()> EmbyMediaSourceResolver::ItemFetch(core::CancelToken cancel) {
    auto client = _connection.Client;
    auto userId = _config->UserId;
    auto itemId = _item->Id;
    return [client, userId, itemId, cancel] {
        if (!client) throw std::runtime_error("The Emby server is not connected.");
        return emby::UserLibraryServiceApi(client).GetUsersByUseridItemsByIdAsync(userId, itemId, cancel);
    };
}

// A single source is taken at once; else the first keyword (in the keywords' order) that a source's
// name contains, when the keywords are switched on.
emby::MediaSourceInfo* EmbyMediaSourceResolver::ChooseBeforePreferred(const std::vector<emby::MediaSourceInfo*>& sources) {
    if (sources.size() == 1) return sources.front();
    bool useKeywords =
        _env.Settings->ReadLocalSetting<bool>(SettingsToolkit::KeyName(SettingNames::UsePreferVideoKeywords), false);
    if (!useKeywords) return nullptr;
    // Keywords are the outer loop, so their order beats that of the sources: with "4K" before
    // "1080p", the sources "Film 1080p" and "Film 4K" give the second one. Null means that nothing
    // was chosen here.
    for (const auto& keyword : *_preferVideoKeywords) {
        if (!keyword.Keyword) continue;
        for (auto* source : sources)
            if (source->Name && core::ContainsIgnoreCaseAscii(*source->Name, *keyword.Keyword)) return source;
    }
    return nullptr;
}

// The id follows the answer in use, so after a switch to the backup the backup's session is
// returned.
std::optional<std::string> EmbyMediaSourceResolver::GetCurrentSessionId() const {
    auto response = CurrentResponse();
    return response ? response->PlaySessionId : std::nullopt;
}

void EmbyMediaSourceResolver::MarkPrimaryPlaybackFailed() {
    _isPrimaryPlaybackFailed = true;
    if (!_preferSource) return;
    // The id is copied first because the reset may destroy the source it is read from. If the
    // backup has no source with this id, _preferSource stays empty.
    auto id = _preferSource->Id;
    _preferSource.reset();
    for (auto* source : SourcesOf(_backupPlaybackInfo.get()))
        if (source->Id == id) {
            // The pointer aims at an element inside the response but shares ownership of the whole
            // response, which keeps the source alive even after _backupPlaybackInfo is reset.
            _preferSource = std::shared_ptr<emby::MediaSourceInfo>(_backupPlaybackInfo, source);
            break;
        }
}

QCoro::Task<mpv::MpvMediaSource> EmbyMediaSourceResolver::BuildSourceAsync() {
    // Keeps the resolver alive while the coroutine is suspended.
    auto self = shared_from_this();
    auto& settings = *_env.Settings;
    auto options = StartOptions();

    co_await LoadMediaInfoAsync();

    // Tested after the load, which may itself have set the flag. Playing from the backup starts a
    // fresh header list, and the source's required headers are added to it below.
    if (_isPrimaryPlaybackFailed)
        options.HttpHeaders = std::vector<std::pair<std::string, std::string>>{{"User-Agent", _env.UserAgent()}};
    auto source = GetSourceInfo();
    if (source && source->RequiredHttpHeaders && !source->RequiredHttpHeaders->empty()) {
        if (!options.HttpHeaders) options.HttpHeaders.emplace();
        for (const auto& [name, value] : *source->RequiredHttpHeaders)
            connectors::SetHeader(*options.HttpHeaders, name, value.value_or(std::string()));
    }
    if (!source) throw std::runtime_error("The Emby item has no media source to play.");

    const auto& item = *_item;
    std::string path = source->Path.value_or(std::string());
    bool isoPath = core::StartsWithIgnoreCaseAscii(ExtensionOf(path), ".iso");
    bool httpPath = core::StartsWithIgnoreCaseAscii(path, "http");
    std::string url;
    // An ".iso" path comes here even when the server offers a direct-stream address.
    if (!source->DirectStreamUrl || source->DirectStreamUrl->empty() || isoPath) {
        // A "strm" container or an http path is opened by the path itself; other sources go
        // through the server's static stream.
        if (source->Container == "strm" || httpPath) {
            url = path;
            options.Ytdl = false;
        } else {
            url = connectors::StaticStreamUrl(_connection.Server() + "/videos/", item.Id.value_or(""),
                                              source->Container.value_or(""), source->Id.value_or(""), _env.DeviceId,
                                              GetCurrentSessionId().value_or(""));
            // The "&" relies on the static address having a query already.
            if (!core::ContainsIgnoreCaseAscii(url, "X-Emby-Token="))
                url += "&X-Emby-Token=" + (_connection.AccessToken ? _connection.AccessToken() : std::string());
        }
    } else {
        // With the setting on, a "strm" source whose path is an http address is played from that
        // path instead of through the server.
        bool playDirectly = settings.ReadLocalSetting<bool>(SettingsToolkit::KeyName(SettingNames::UseStrmPlayDirectly), false);
        if (playDirectly && source->Container == "strm" && httpPath) {
            url = path;
        } else {
            std::string direct = *source->DirectStreamUrl;
            // Leading slashes go so that exactly one stands after the server address:
            // "/videos/7/a" and "//videos/7/a" give the same result.
            direct.erase(0, direct.find_first_not_of('/'));
            url = _connection.Server() + "/" + direct;
            // The query is cut off first so that the extension is taken from the file name:
            // "7/a.strm?x=1" has the segment "a.strm" and becomes "7/stream.m3u8?x=1".
            std::string beforeQuery = url.substr(0, url.find('?'));
            std::string segment = connectors::FileNameOf(beforeQuery);
            if (core::EqualsIgnoreCaseAscii(ExtensionOf(segment), ".strm"))
                url = ReplaceIgnoreCase(url, segment, "stream.m3u8");
            // A malformed or relative address fails here with a clear message instead of reaching
            // the player.
            QUrl parsed(QString::fromStdString(url), QUrl::StrictMode);
            if (!parsed.isValid() || parsed.isRelative() || parsed.host().isEmpty())
                throw std::runtime_error("The Emby stream address is not a valid absolute address.");
        }
        options.Ytdl = false;
    }

    co_return FinishSource(std::move(options), std::move(url), source.get());
}

// ---- the player's lists

QCoro::Task<std::optional<std::vector<TrackEntry>>> EmbyMediaSourceResolver::GetAudioEntriesAsync() {
    auto self = shared_from_this();
    auto audios = co_await GetAudiosAsync();
    // Entries are numbered from 1 in list order, apart from the server's index: streams with the
    // indexes 1 and 4 get the numbers 1 and 2. An absent list gives an empty one.
    std::vector<TrackEntry> entries;
    for (const auto& stream : audios.value_or(std::vector<emby::MediaStream>{}))
        entries.push_back({static_cast<std::int32_t>(entries.size() + 1), stream.DisplayTitle, stream.Title.value_or(""),
                           stream.Language, std::nullopt, stream.Index, stream.IsDefault.value_or(false)});
    co_return entries;
}

QCoro::Task<std::optional<std::vector<TrackEntry>>> EmbyMediaSourceResolver::GetSubtitleEntriesAsync() {
    auto self = shared_from_this();
    auto subtitles = co_await GetSubtitlesAsync();
    std::vector<TrackEntry> entries;
    for (const auto& stream : subtitles.value_or(std::vector<emby::MediaStream>{})) {
        std::optional<std::string> url;
        // Only an external subtitle gets an address; an embedded one is found by its index.
        if (stream.IsExternal.value_or(false)) url = GetSubtitleUrl(stream);
        entries.push_back({static_cast<std::int32_t>(entries.size() + 1), stream.DisplayTitle, stream.Title.value_or(""),
                           stream.Language, url, stream.Index, stream.IsDefault.value_or(false)});
    }
    co_return entries;
}

std::string EmbyMediaSourceResolver::AuthorizedSideFileUrl(std::string url) const {
    auto token = _connection.AccessToken ? _connection.AccessToken() : std::string();
    // An address that already carries a token comes back unchanged, so applying this twice adds
    // nothing. Otherwise "a.srt" gets "?" and "a.srt?x=1" gets "&" before the token.
    if (token.empty() || core::ContainsIgnoreCaseAscii(url, "X-Emby-Token=")) return url;
    return url + (url.find('?') == std::string::npos ? "?" : "&") + "X-Emby-Token=" + emby::ApiClient::UrlEncode(token);
}

// Switches at most once per load: it returns false when the primary was already marked as failed,
// be it by an earlier call or by TakePlayback.
bool EmbyMediaSourceResolver::FallBackToNextSource() {
    if (IsPrimaryPlaybackFailed()) return false;
    MarkPrimaryPlaybackFailed();
    return true;
}

}  // namespace rz::app
