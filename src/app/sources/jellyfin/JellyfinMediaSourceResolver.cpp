#include "app/sources/jellyfin/JellyfinMediaSourceResolver.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <spdlog/spdlog.h>

#include "app/sources/ServerSourceSupport.h"
#include "app/common/SettingsToolkit.h"
#include "clients/jellyfin/JellyfinClient.h"
#include "core/FuzzyMatcher.h"
#include "core/Text.h"
#include "ui-kit/Background.h"

namespace rz::app {

using connectors::SourcesOf;
using connectors::StreamsOf;

std::string GuidText(const std::optional<json::Guid>& id) { return id ? id->ToString() : std::string(); }

namespace {

const jellyfin::BaseItemDto& ItemOf(const MediaSnapshotPtr& snapshot) {
    if (auto* item = ItemAs<jellyfin::BaseItemDto>(snapshot->Data)) return *item;
    throw std::logic_error("Snapshot data is not a BaseItemDto.");
}

}  // namespace

JellyfinMediaSourceResolver::JellyfinMediaSourceResolver(MediaSnapshotPtr snapshot, JellyfinConnection connection,
                                                         ResolverEnvironment environment)
    : _snapshot(std::move(snapshot)), _connection(std::move(connection)), _env(std::move(environment)) {
    if (!_snapshot) throw std::invalid_argument("Value cannot be null. (Parameter 'snapshot')");
    _item = ItemOf(_snapshot);
}

std::shared_ptr<MediaSourceResolverBase> JellyfinMediaSourceResolver::CloneResolver() const {
    auto clone = std::make_shared<JellyfinMediaSourceResolver>(_snapshot, _connection, _env);
    clone->WindowHandle = WindowHandle;
    clone->_playbackInfo = _playbackInfo;
    clone->_preferSource = _preferSource;
    clone->_config = _config;
    clone->_playSessionId = _playSessionId;
    return clone;
}

std::string JellyfinMediaSourceResolver::ConfigId() const { return _snapshot->Config.Id.value_or(std::string()); }

jellyfin::PlaybackInfoDto JellyfinMediaSourceResolver::BuildPlaybackInfoRequest() const {
    jellyfin::PlaybackInfoDto body;
    if (_config) body.UserId = _config->UserId;
    body.EnableDirectPlay = true;
    body.EnableDirectStream = true;
    body.AudioStreamIndex = _snapshot->PreferAudioIndex;
    body.SubtitleStreamIndex = _snapshot->PreferSubtitleIndex;
    body.DeviceProfile = jellyfin::DirectPlayDeviceProfile();
    return body;
}

QCoro::Task<> JellyfinMediaSourceResolver::LoadMediaInfoAsync() {
    auto self = shared_from_this();
    if (_playbackInfo) co_return;
    if (_initTask.Exists()) {
        if (_initTask.IsFinished()) co_return;
        co_await connectors::AwaitFinished(_initTask.Future());
        co_return;
    }
    co_await RunLoadAsync();
}

QCoro::Task<> JellyfinMediaSourceResolver::RunLoadAsync() {
    auto self = shared_from_this();
    _initTask.Start();
    const auto generation = _generation;
    _initCts = std::make_shared<core::CancelSource>();
    try {
        _config = std::make_shared<JellyfinConnectorConfig>(
            connectors::ReadConfigDetail<JellyfinConnectorConfig>(_snapshot->Config));
    } catch (...) {
        auto error = std::current_exception();
        _initTask.Fail(error);
        std::rethrow_exception(error);
    }

    auto client = _connection.Client;
    auto itemId = _item.Id;
    auto cancel = _initCts->Token();
    bool failed = false;
    try {
        _preferSource.reset();
        auto body = BuildPlaybackInfoRequest();
        auto fetch = [client, itemId, body] {
            if (!client) throw std::runtime_error("The Jellyfin server is not connected.");
            if (!itemId) throw std::runtime_error("The item has no id.");
            return client->GetPostedPlaybackInfo(*itemId, body);
        };
        auto info = co_await kit::background(fetch);
        if (generation != _generation) co_return;
        _playbackInfo = info ? std::make_shared<jellyfin::PlaybackInfoResponse>(std::move(*info)) : nullptr;
        _playSessionId = _playbackInfo ? _playbackInfo->PlaySessionId : std::nullopt;
        EnsureSingleDefaultTrack();
        ResetCurrentSourceDefaultTrackIndex();
    } catch (const std::exception& ex) {
        spdlog::error("Failed to load Jellyfin playback information: {}", ex.what());
        failed = true;
    }
    if (generation != _generation) co_return;
    if (failed) {
        _initTask.Fail(std::make_exception_ptr(std::logic_error("Failed to load media info.")));
        co_return;
    }

    auto userId = _config->UserId;
    auto fetchItem = [client, itemId, userId, cancel] {
        if (!client) throw std::runtime_error("The Jellyfin server is not connected.");
        if (!itemId) throw std::runtime_error("The item has no id.");
        return client->GetItem(*itemId, userId, cancel);
    };
    std::optional<jellyfin::BaseItemDto> item;
    try {
        item = co_await kit::background(fetchItem);
    } catch (const std::exception& ex) {
        spdlog::error("Failed to load the Jellyfin item: {}", ex.what());
    }
    if (generation != _generation) co_return;
    if (!item) {
        _initTask.Fail(std::make_exception_ptr(std::logic_error("Failed to load item from user library.")));
        co_return;
    }
    _item = std::move(*item);
    _initTask.Succeed();
}

std::shared_ptr<jellyfin::MediaSourceInfo> JellyfinMediaSourceResolver::GetSourceInfo() {
    if (!_playbackInfo) return nullptr;
    if (_preferSource) return _preferSource;
    auto sources = SourcesOf(_playbackInfo.get());
    auto hold = [&](jellyfin::MediaSourceInfo* s) { return std::shared_ptr<jellyfin::MediaSourceInfo>(_playbackInfo, s); };

    const auto& preferId = _snapshot->PreferSourceId;
    if (preferId && !preferId->empty())
        for (auto* source : sources)
            if (source->Id == *preferId) return hold(source);

    auto& settings = *_env.Settings;
    std::string keyId = _item.Type == jellyfin::BaseItemKind::Episode ? GuidText(_item.SeriesId) : GuidText(_item.Id);
    std::string prefix = ConfigId() + "_" + keyId;
    std::string titleKey = prefix + "_PreferSourceTitle";
    std::string title = settings.ReadLocalSetting<std::string>(titleKey, std::string());
    if (!title.empty() && !sources.empty()) {
        std::vector<std::string> names;
        for (auto* source : sources) names.push_back(source->Name.value_or(std::string()));
        auto best = core::FuzzyExtractOne(title, names);
        if (best && best->Score > 80) {
            _preferSource = hold(sources[best->Index]);
            settings.WriteLocalSetting<std::string>(titleKey, _preferSource->Name.value_or(std::string()));
            return _preferSource;
        }
    }

    std::string bitrateKey = prefix + "_Bitrate";
    double bitrate = settings.ReadLocalSetting<double>(bitrateKey, 0.0);
    if (!(bitrate > 0)) return sources.empty() ? nullptr : hold(sources.front());
    if (sources.empty()) return nullptr;
    jellyfin::MediaSourceInfo* nearest = nullptr;
    double distance = 0;
    for (auto* source : sources) {
        double d = std::abs(static_cast<double>(source->Bitrate.value_or(0)) - bitrate);
        if (!nearest || d < distance) {
            nearest = source;
            distance = d;
        }
    }
    settings.WriteLocalSetting<double>(bitrateKey, static_cast<double>(nearest->Bitrate.value_or(0)));
    return _preferSource = hold(nearest);
}

std::string JellyfinMediaSourceResolver::GetCurrentSessionId() const {
    if (!_playSessionId) throw std::logic_error("Play session ID is not initialized.");
    return *_playSessionId;
}

void JellyfinMediaSourceResolver::ResetSource(MediaSnapshotPtr snapshot) {
    if (!snapshot) throw std::invalid_argument("Value cannot be null. (Parameter 'snapshot')");
    _snapshot = std::move(snapshot);
    _item = ItemOf(_snapshot);
    _playbackInfo.reset();
    _playSessionId.reset();
    _preferSource.reset();
    if (_initCts) _initCts->Cancel();
    _initTask.CancelAndForget();
    ++_generation;
}

void JellyfinMediaSourceResolver::ResetPreferSourceId(const std::optional<std::string>& sourceId) {
    _snapshot->PreferSourceId = sourceId && !sourceId->empty() ? sourceId : std::nullopt;
    _preferSource.reset();
    ResetCurrentSourceDefaultTrackIndex();
}

QCoro::Task<std::optional<std::vector<jellyfin::MediaSourceInfo>>> JellyfinMediaSourceResolver::GetSourcesAsync() {
    auto self = shared_from_this();
    co_await LoadMediaInfoAsync();
    if (!_playbackInfo || !_playbackInfo->MediaSources) co_return std::nullopt;
    // A copy: co_return would move from a member.
    std::vector<jellyfin::MediaSourceInfo> sources = *_playbackInfo->MediaSources;
    co_return sources;
}

QCoro::Task<std::optional<std::vector<jellyfin::MediaStream>>> JellyfinMediaSourceResolver::GetAudiosAsync() {
    auto self = shared_from_this();
    co_await LoadMediaInfoAsync();
    auto source = GetSourceInfo();
    if (!source) co_return std::nullopt;
    co_return connectors::SortedByIndex(StreamsOf(*source, jellyfin::MediaStreamType::Audio));
}

QCoro::Task<std::optional<std::vector<jellyfin::MediaStream>>> JellyfinMediaSourceResolver::GetSubtitlesAsync() {
    auto self = shared_from_this();
    co_await LoadMediaInfoAsync();
    auto source = GetSourceInfo();
    if (!source) co_return std::nullopt;
    co_return connectors::SortedByIndex(StreamsOf(*source, jellyfin::MediaStreamType::Subtitle));
}

std::vector<jellyfin::ChapterInfo> JellyfinMediaSourceResolver::GetChapters() const {
    return _item.Chapters.value_or(std::vector<jellyfin::ChapterInfo>());
}

QCoro::Task<mpv::MpvMediaSource> JellyfinMediaSourceResolver::BuildSourceAsync() {
    auto self = shared_from_this();
    auto& settings = *_env.Settings;
    mpv::MpvPlayOptions options;
    options.WindowHandle = WindowHandle;
    options.Volume = settings.ReadLocalSetting<double>("Jellyfin_Volume", 100.0);
    options.Speed = settings.ReadLocalSetting<double>("Jellyfin_Speed", 1.0);

    co_await LoadMediaInfoAsync();

    auto token = _connection.Client ? _connection.Client->AccessToken() : std::nullopt;
    if (!token) throw std::logic_error("Access token is not initialized.");
    options.HttpHeaders = std::vector<std::pair<std::string, std::string>>{{"User-Agent", _env.UserAgent()}};
    auto source = GetSourceInfo();
    if (source && source->RequiredHttpHeaders)
        for (const auto& [name, value] : *source->RequiredHttpHeaders)
            connectors::SetHeader(*options.HttpHeaders, name, value.value_or(std::string()));

    std::string url;
    if (source) {
        std::string path = source->Path.value_or("");
        if (path.size() > 3 && core::StartsWithIgnoreCaseAscii(path, "http")) {
            url = path;
            options.Ytdl = false;
        } else {
            connectors::SetHeader(*options.HttpHeaders, "Authorization", "MediaBrowser Token=\"" + *token + "\"");
            url = _connection.Server() + "/Videos/" + GuidText(_item.Id) + "/stream." + source->Container.value_or("") +
                  "?MediaSourceId=" + source->Id.value_or("") + "&DeviceId=" + _env.DeviceId +
                  "&PlaySessionId=" + _playSessionId.value_or("") + "&static=true";
        }
    }

    std::string title = _item.Name.value_or("");
    if (_item.Type == jellyfin::BaseItemKind::Episode)
        title = _item.SeriesName.value_or("") + " S" + connectors::NumberText(_item.ParentIndexNumber) + ":E" +
                connectors::NumberText(_item.IndexNumber) + " - " + _item.Name.value_or("");
    options.Title = title;

    if (source && source->MediaStreams)
        for (auto& stream : *source->MediaStreams)
            if (stream.Type == jellyfin::MediaStreamType::Subtitle && stream.IsExternal.value_or(false))
                options.SubtitleFiles.push_back(GetSubtitleUrl(stream));

    mpv::MpvMediaSource result;
    result.Url = url;
    result.Id = GuidText(_item.Id);
    result.Title = _snapshot->Name;
    result.Options = std::move(options);
    co_return result;
}

QFuture<mpv::MpvMediaSource> JellyfinMediaSourceResolver::GetSourceAsync() {
    return connectors::AsFuture(BuildSourceAsync());
}

std::string JellyfinMediaSourceResolver::GetSubtitleUrl(const jellyfin::MediaStream& stream) {
    auto source = GetSourceInfo();
    return connectors::SubtitleStreamUrl(_connection.Server(), GuidText(_item.Id), source ? source->Id.value_or("") : "",
                                         stream.Path, stream.Codec, stream.Index);
}

void JellyfinMediaSourceResolver::ResetDefaultTrackInSource(jellyfin::MediaSourceInfo& source,
                                                           jellyfin::MediaStreamType type) {
    bool episodeWithSeason = _item.Type == jellyfin::BaseItemKind::Episode && _item.SeasonId && !_item.SeasonId->IsEmpty();
    std::string keyId = episodeWithSeason ? GuidText(_item.SeasonId) : GuidText(_item.Id);
    auto in = connectors::DefaultTrackInputs(*_snapshot, _env, keyId, episodeWithSeason,
                                             type == jellyfin::MediaStreamType::Audio);
    connectors::ResetDefaultTrack(StreamsOf(source, type), in);
}

void JellyfinMediaSourceResolver::EnsureSingleDefaultTrack() {
    connectors::KeepFirstDefaults(SourcesOf(_playbackInfo.get()), jellyfin::MediaStreamType::Audio,
                                  jellyfin::MediaStreamType::Subtitle);
}

void JellyfinMediaSourceResolver::ResetCurrentSourceDefaultTrackIndex() {
    auto source = GetSourceInfo();
    if (!source) return;
    ResetDefaultTrackInSource(*source, jellyfin::MediaStreamType::Audio);
    ResetDefaultTrackInSource(*source, jellyfin::MediaStreamType::Subtitle);
    EnsureSingleDefaultTrack();
}

// ---- the player's lists

bool JellyfinMediaSourceResolver::ListsSources() const { return false; }

QCoro::Task<std::vector<SourceEntry>> JellyfinMediaSourceResolver::GetSourceEntriesAsync() {
    auto self = shared_from_this();
    auto sources = co_await GetSourcesAsync();
    auto list = std::move(sources).value_or(std::vector<jellyfin::MediaSourceInfo>{});
    co_return connectors::SourceEntriesOf(list, jellyfin::MediaStreamType::Video, std::string("--"));
}

std::optional<std::string> JellyfinMediaSourceResolver::GetChosenSourceId() {
    if (auto chosen = GetSourceInfo()) return chosen->Id.value_or("");
    return std::nullopt;
}

QCoro::Task<std::optional<std::vector<TrackEntry>>> JellyfinMediaSourceResolver::GetAudioEntriesAsync() {
    auto self = shared_from_this();
    auto audios = co_await GetAudiosAsync();
    if (!audios || audios->empty()) co_return std::nullopt;
    std::vector<TrackEntry> entries;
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
        if (stream.IsExternal.value_or(false)) url = GetSubtitleUrl(stream);
        entries.push_back({static_cast<std::int32_t>(entries.size() + 1), stream.DisplayTitle.value_or("--"),
                           stream.Title.value_or(""), stream.Language, url, stream.Index,
                           stream.IsDefault.value_or(false)});
    }
    co_return entries;
}

std::vector<mpv::MpvChapterInfo> JellyfinMediaSourceResolver::GetChapterEntries() const {
    std::vector<mpv::MpvChapterInfo> chapters;
    for (const auto& c : GetChapters())
        chapters.push_back({c.Name.value_or("--"), static_cast<double>(c.StartPositionTicks.value_or(0)) / 10000000.0});
    return chapters;
}

bool JellyfinMediaSourceResolver::FallBackToNextSource() { return false; }

QCoro::Task<std::vector<StreamFacts>> JellyfinMediaSourceResolver::GetAudioStreamsAsync() {
    auto self = shared_from_this();
    auto audios = co_await GetAudiosAsync();
    co_return connectors::TrackFacts(audios, [](const auto&) { return std::string(); });
}

QCoro::Task<std::vector<StreamFacts>> JellyfinMediaSourceResolver::GetSubtitleStreamsAsync() {
    auto self = shared_from_this();
    auto subtitles = co_await GetSubtitlesAsync();
    co_return connectors::TrackFacts(subtitles, [this](const auto& stream) { return GetSubtitleUrl(stream); });
}

std::vector<StreamFacts> JellyfinMediaSourceResolver::GetDescribedStreams() {
    return connectors::DescribedFacts(GetSourceInfo().get());
}

}  // namespace rz::app
