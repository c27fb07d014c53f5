#include "app/sources/emby/EmbyMediaSourceResolver.h"

#include <QLocale>
#include <QUrl>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include <spdlog/spdlog.h>

#include "app/sources/ServerSourceSupport.h"
#include "app/common/SettingsToolkit.h"
#include "clients/emby/MediaInfoServiceApi.h"
#include "clients/emby/UserLibraryServiceApi.h"
#include "core/FuzzyMatcher.h"
#include "core/Text.h"
#include "ui-kit/Background.h"

namespace rz::app {

using connectors::CheckHeader;
using connectors::ExtensionOf;
using connectors::SourcesOf;
using connectors::StreamsOf;

namespace {

const emby::BaseItemDto& ItemOf(const MediaSnapshotPtr& snapshot) {
    if (auto* item = ItemAs<emby::BaseItemDto>(snapshot->Data)) return *item;
    throw std::logic_error("Snapshot data is not a BaseItemDto.");
}

// Keeps the sources that are no ".strm" sources, unless every source is one.
void DropStrmSources(emby::PlaybackInfoResponse* response) {
    if (!response || !response->MediaSources) return;
    std::vector<std::optional<emby::MediaSourceInfo>> kept;
    for (auto& source : *response->MediaSources) {
        bool strm = source && source->DirectStreamUrl && core::ContainsIgnoreCaseAscii(*source->DirectStreamUrl, ".strm");
        if (!strm) kept.push_back(source);
    }
    if (!kept.empty()) *response->MediaSources = std::move(kept);
}

std::vector<PreferVideoKeyword> ReadKeywords(const std::filesystem::path& file) {
    std::string text = "[]";
    std::ifstream in(file, std::ios::binary);
    if (in) {
        std::ostringstream buffer;
        buffer << in.rdbuf();
        text = buffer.str();
    }
    auto list = json::Read<std::vector<std::optional<PreferVideoKeyword>>>(text, json::AppContract);
    std::vector<PreferVideoKeyword> out;
    for (auto& keyword : list)
        if (keyword) out.push_back(*keyword);
    return out;
}

// Replaces every occurrence of `part` (ASCII case ignored) by `with`.
std::string ReplaceIgnoreCase(const std::string& text, const std::string& part, const std::string& with) {
    if (part.empty()) return text;
    std::string lower = core::ToLowerAscii(text), lowerPart = core::ToLowerAscii(part), out;
    std::size_t from = 0;
    for (auto at = lower.find(lowerPart); at != std::string::npos; at = lower.find(lowerPart, from)) {
        out += text.substr(from, at - from) + with;
        from = at + part.size();
    }
    return out + text.substr(from);
}

}  // namespace

EmbyMediaSourceResolver::EmbyMediaSourceResolver(MediaSnapshotPtr snapshot, EmbyConnection connection,
                                                 ResolverEnvironment environment)
    : _snapshot(std::move(snapshot)), _connection(std::move(connection)), _env(std::move(environment)) {
    if (!_snapshot) throw std::invalid_argument("Value cannot be null. (Parameter 'snapshot')");
    _item = std::make_shared<emby::BaseItemDto>(ItemOf(_snapshot));
    _preferVideoKeywords = std::make_shared<std::vector<PreferVideoKeyword>>();
}

std::shared_ptr<MediaSourceResolverBase> EmbyMediaSourceResolver::CloneResolver() const {
    auto clone = std::make_shared<EmbyMediaSourceResolver>(_snapshot, _connection, _env);
    clone->WindowHandle = WindowHandle;
    clone->_isPrimaryPlaybackFailed = _isPrimaryPlaybackFailed;
    clone->_preferSource = _preferSource;
    clone->_playbackInfo = _playbackInfo;
    clone->_backupPlaybackInfo = _backupPlaybackInfo;
    clone->_config = _config;
    clone->_item = _item;
    clone->_preferVideoKeywords = _preferVideoKeywords;
    return clone;
}

std::shared_ptr<emby::PlaybackInfoResponse> EmbyMediaSourceResolver::CurrentResponse() const {
    return _isPrimaryPlaybackFailed ? _backupPlaybackInfo : _playbackInfo;
}

std::string EmbyMediaSourceResolver::ConfigId() const { return _snapshot->Config.Id.value_or(std::string()); }

std::string EmbyMediaSourceResolver::SeriesKey() const {
    if (_item->Type == "Episode") return _item->SeriesId.value_or(std::string());
    return _item->Id.value_or(std::string());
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
    profile.DirectPlayProfiles = std::vector<std::optional<emby::DirectPlayProfile>>{video, audio};
    body.DeviceProfile = profile;
    return body;
}

QCoro::Task<> EmbyMediaSourceResolver::LoadMediaInfoAsync() {
    auto self = shared_from_this();
    if (_playbackInfo || _backupPlaybackInfo) co_return;
    if (_initTask.Exists()) {
        if (_initTask.IsFinished()) co_return;
        co_await connectors::AwaitFinished(_initTask.Future());
        co_return;
    }
    co_await RunLoadAsync();
}

struct EmbyMediaSourceResolver::PlaybackInfos {
    bool PrimaryDone = false;
    std::optional<emby::PlaybackInfoResponse> Primary;
    std::optional<emby::PlaybackInfoResponse> Backup;
    std::exception_ptr Error;
    std::vector<PreferVideoKeyword> Keywords;
    std::exception_ptr KeywordError;
};

QCoro::Task<> EmbyMediaSourceResolver::RunLoadAsync() {
    auto self = shared_from_this();
    _initTask.Start();
    const auto generation = _generation;
    _initCts = std::make_shared<core::CancelSource>();
    try {
        _config = std::make_shared<EmbyConnectorConfig>(connectors::ReadConfigDetail<EmbyConnectorConfig>(_snapshot->Config));
    } catch (...) {
        auto error = std::current_exception();
        _initTask.Fail(error);
        std::rethrow_exception(error);
    }

    _preferSource.reset();
    auto body = BuildPlaybackInfoRequest();
    auto client = _connection.Client;
    auto itemId = _item->Id;
    auto cancel = _initCts->Token();
    auto keywordFile = _env.LocalFolder / "PreferVideoKeywords.json";
    auto fetch = [client, body, itemId, cancel, keywordFile] {
        PlaybackInfos infos;
        try {
            if (!client) throw std::runtime_error("The Emby server is not connected.");
            emby::MediaInfoServiceApi api(client);
            infos.Primary = api.PostItemsByIdPlaybackinfoByWebAsync(body, itemId, cancel);
            infos.PrimaryDone = true;
            infos.Backup = api.PostItemsByIdPlaybackinfoAsync(body, itemId, cancel);
        } catch (...) {
            infos.Error = std::current_exception();
        }
        try {
            infos.Keywords = ReadKeywords(keywordFile);
        } catch (...) {
            infos.KeywordError = std::current_exception();
        }
        return infos;
    };
    auto infos = co_await kit::background(fetch);
    if (generation != _generation) co_return;  // ResetSource dropped this load

    try {
        if (infos.PrimaryDone)
            _playbackInfo = infos.Primary ? std::make_shared<emby::PlaybackInfoResponse>(*infos.Primary) : nullptr;
        if (infos.Error) std::rethrow_exception(infos.Error);
        _backupPlaybackInfo = infos.Backup ? std::make_shared<emby::PlaybackInfoResponse>(*infos.Backup) : nullptr;
        _isPrimaryPlaybackFailed = !_playbackInfo || (_playbackInfo->MediaSources && _playbackInfo->MediaSources->empty());
        DropStrmSources(_playbackInfo.get());
        DropStrmSources(_backupPlaybackInfo.get());
        EnsureSingleDefaultTrack();
        ResetCurrentSourceDefaultTrackIndex();
        if (infos.KeywordError) std::rethrow_exception(infos.KeywordError);
        *_preferVideoKeywords = std::move(infos.Keywords);
    } catch (const std::exception& ex) {
        spdlog::error("Failed to load Emby playback information: {}", ex.what());
        _initTask.Fail(std::make_exception_ptr(std::logic_error("Failed to load media info.")));
        co_return;
    }

    auto userId = _config->UserId;
    auto fetchItem = [client, userId, itemId, cancel] {
        if (!client) throw std::runtime_error("The Emby server is not connected.");
        return emby::UserLibraryServiceApi(client).GetUsersByUseridItemsByIdAsync(userId, itemId, cancel);
    };
    std::optional<emby::BaseItemDto> item;
    bool failed = false;
    try {
        item = co_await kit::background(fetchItem);
    } catch (const std::exception& ex) {
        spdlog::error("Failed to load the Emby item: {}", ex.what());
        failed = true;
    }
    if (generation != _generation) co_return;
    if (failed || !item) {
        _initTask.Fail(std::make_exception_ptr(std::logic_error("Failed to load item from user library.")));
        co_return;
    }
    _item = std::make_shared<emby::BaseItemDto>(std::move(*item));
    _initTask.Succeed();
}

std::shared_ptr<emby::MediaSourceInfo> EmbyMediaSourceResolver::GetSourceInfo() {
    auto response = CurrentResponse();
    if (!response) return nullptr;
    if (_preferSource) return _preferSource;
    auto sources = SourcesOf(response.get());
    auto hold = [&](emby::MediaSourceInfo* source) { return std::shared_ptr<emby::MediaSourceInfo>(response, source); };
    if (sources.size() == 1) return _preferSource = hold(sources.front());

    auto& settings = *_env.Settings;
    bool useKeywords = settings.ReadLocalSetting<bool>(SettingsToolkit::KeyName(SettingNames::UsePreferVideoKeywords), false);
    if (useKeywords && !_preferVideoKeywords->empty()) {
        for (const auto& keyword : *_preferVideoKeywords) {
            if (!keyword.Keyword) continue;
            for (auto* source : sources)
                if (source->Name && core::ContainsIgnoreCaseAscii(*source->Name, *keyword.Keyword))
                    return _preferSource = hold(source);
        }
    }

    const auto& preferId = _snapshot->PreferSourceId;
    if (preferId && !preferId->empty())
        for (auto* source : sources)
            if (source->Id == *preferId) return hold(source);

    std::string prefix = ConfigId() + "_" + SeriesKey();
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
    if (bitrate > 0 && !sources.empty()) {
        emby::MediaSourceInfo* nearest = nullptr;
        double distance = 0;
        for (auto* source : sources) {
            double d = std::abs(static_cast<double>(source->Bitrate.value_or(0)) - bitrate);
            if (!nearest || d < distance) {
                nearest = source;
                distance = d;
            }
        }
        _preferSource = hold(nearest);
        settings.WriteLocalSetting<double>(bitrateKey, static_cast<double>(nearest->Bitrate.value_or(0)));
        return _preferSource;
    }
    return sources.empty() ? nullptr : hold(sources.front());
}

QCoro::Task<std::optional<std::vector<emby::MediaSourceInfo>>> EmbyMediaSourceResolver::GetSourcesAsync() {
    auto self = shared_from_this();
    co_await LoadMediaInfoAsync();
    auto response = CurrentResponse();
    if (!response || !response->MediaSources) co_return std::nullopt;
    std::vector<emby::MediaSourceInfo> out;
    for (auto* source : SourcesOf(response.get())) out.push_back(*source);
    co_return out;
}

QCoro::Task<std::optional<std::vector<emby::MediaStream>>> EmbyMediaSourceResolver::GetAudiosAsync() {
    auto self = shared_from_this();
    co_await LoadMediaInfoAsync();
    auto source = GetSourceInfo();
    if (!source) co_return std::nullopt;
    co_return connectors::SortedByIndex(StreamsOf(*source, emby::MediaStreamType::Audio));
}

QCoro::Task<std::optional<std::vector<emby::MediaStream>>> EmbyMediaSourceResolver::GetSubtitlesAsync() {
    auto self = shared_from_this();
    co_await LoadMediaInfoAsync();
    auto source = GetSourceInfo();
    if (!source) co_return std::nullopt;
    co_return connectors::SortedByIndex(StreamsOf(*source, emby::MediaStreamType::Subtitle));
}

std::vector<emby::ChapterInfo> EmbyMediaSourceResolver::GetChapters() const {
    std::vector<emby::ChapterInfo> out;
    if (_item->Chapters)
        for (auto& chapter : *_item->Chapters)
            if (chapter) out.push_back(*chapter);
    return out;
}

std::optional<std::string> EmbyMediaSourceResolver::GetCurrentSessionId() const {
    auto response = CurrentResponse();
    return response ? response->PlaySessionId : std::nullopt;
}

void EmbyMediaSourceResolver::MarkPrimaryPlaybackFailed() {
    _isPrimaryPlaybackFailed = true;
    if (!_preferSource) return;
    auto id = _preferSource->Id;
    _preferSource.reset();
    for (auto* source : SourcesOf(_backupPlaybackInfo.get()))
        if (source->Id == id) {
            _preferSource = std::shared_ptr<emby::MediaSourceInfo>(_backupPlaybackInfo, source);
            break;
        }
}

void EmbyMediaSourceResolver::ResetSource(MediaSnapshotPtr snapshot) {
    if (!snapshot) throw std::invalid_argument("Value cannot be null. (Parameter 'snapshot')");
    _snapshot = std::move(snapshot);
    _item = std::make_shared<emby::BaseItemDto>(ItemOf(_snapshot));
    _playbackInfo.reset();
    _backupPlaybackInfo.reset();
    _preferSource.reset();
    _isPrimaryPlaybackFailed = false;
    if (_initCts) _initCts->Cancel();
    _initTask.CancelAndForget();
    ++_generation;
}

void EmbyMediaSourceResolver::ResetPreferSourceId(const std::optional<std::string>& id) {
    _snapshot->PreferSourceId = id && !id->empty() ? id : std::nullopt;
    _preferSource.reset();
    ResetCurrentSourceDefaultTrackIndex();
}

QCoro::Task<mpv::MpvMediaSource> EmbyMediaSourceResolver::BuildSourceAsync() {
    auto self = shared_from_this();
    auto& settings = *_env.Settings;
    mpv::MpvPlayOptions options;
    options.WindowHandle = WindowHandle;
    options.Volume = settings.ReadLocalSetting<double>("Emby_Volume", 100.0);
    options.Speed = settings.ReadLocalSetting<double>("Emby_Speed", 1.0);

    co_await LoadMediaInfoAsync();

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
    if (!source->DirectStreamUrl || source->DirectStreamUrl->empty() || isoPath) {
        if (source->Container == "strm" || httpPath) {
            url = path;
            options.Ytdl = false;
        } else {
            url = _connection.Server() + "/videos/" + item.Id.value_or("") + "/stream." +
                  source->Container.value_or("") + "?MediaSourceId=" + source->Id.value_or("") +
                  "&DeviceId=" + _env.DeviceId + "&PlaySessionId=" + GetCurrentSessionId().value_or("") +
                  "&static=true";
            if (!core::ContainsIgnoreCaseAscii(url, "X-Emby-Token="))
                url += "&X-Emby-Token=" + (_connection.AccessToken ? _connection.AccessToken() : std::string());
        }
    } else {
        bool playDirectly = settings.ReadLocalSetting<bool>(SettingsToolkit::KeyName(SettingNames::UseStrmPlayDirectly), false);
        if (playDirectly && source->Container == "strm" && httpPath) {
            url = path;
        } else {
            std::string direct = *source->DirectStreamUrl;
            direct.erase(0, direct.find_first_not_of('/'));
            url = _connection.Server() + "/" + direct;
            std::string beforeQuery = url.substr(0, url.find('?'));
            std::string segment = connectors::FileNameOf(beforeQuery);
            if (core::EqualsIgnoreCaseAscii(ExtensionOf(segment), ".strm"))
                url = ReplaceIgnoreCase(url, segment, "stream.m3u8");
            QUrl parsed(QString::fromStdString(url), QUrl::StrictMode);
            if (!parsed.isValid() || parsed.isRelative() || parsed.host().isEmpty())
                throw std::runtime_error("The Emby stream address is not a valid absolute address.");
        }
        options.Ytdl = false;
    }

    std::string title = item.Name.value_or("");
    if (item.Type == "Episode")
        title = item.SeriesName.value_or("") + " S" + connectors::NumberText(item.ParentIndexNumber) + ":E" +
                connectors::NumberText(item.IndexNumber) + " - " + item.Name.value_or("");
    options.Title = title;

    if (source->MediaStreams)
        for (auto& stream : *source->MediaStreams)
            if (stream && stream->Type == emby::MediaStreamType::Subtitle && stream->IsExternal.value_or(false))
                options.SubtitleFiles.push_back(GetSubtitleUrl(*stream));

    mpv::MpvMediaSource result;
    result.Url = url;
    result.Id = item.Id.value_or("");
    result.Title = _snapshot->Name;
    result.Options = std::move(options);
    co_return result;
}

QFuture<mpv::MpvMediaSource> EmbyMediaSourceResolver::GetSourceAsync() { return connectors::AsFuture(BuildSourceAsync()); }

std::string EmbyMediaSourceResolver::GetSubtitleUrl(const emby::MediaStream& stream) {
    auto source = GetSourceInfo();
    std::string sourceId = source ? source->Id.value_or("") : std::string();
    return connectors::SubtitleStreamUrl(_connection.Server(), _item->Id.value_or(""), sourceId, stream.Path, stream.Codec,
                                         stream.Index);
}

void EmbyMediaSourceResolver::ResetDefaultTrackInSource(emby::MediaSourceInfo& source, emby::MediaStreamType type) {
    bool episodeWithSeason = _item->Type == "Episode" && _item->SeasonId && !_item->SeasonId->empty();
    std::string seasonKey = episodeWithSeason ? *_item->SeasonId : _item->Id.value_or("");
    auto in = connectors::DefaultTrackInputs(*_snapshot, _env, seasonKey, episodeWithSeason,
                                             type == emby::MediaStreamType::Audio);
    connectors::ResetDefaultTrack(StreamsOf(source, type), in);
}

void EmbyMediaSourceResolver::ResetDefaultAudioTrackInSource(emby::MediaSourceInfo& source) {
    ResetDefaultTrackInSource(source, emby::MediaStreamType::Audio);
}

void EmbyMediaSourceResolver::ResetDefaultSubtitleTrackInSource(emby::MediaSourceInfo& source) {
    ResetDefaultTrackInSource(source, emby::MediaStreamType::Subtitle);
}

void EmbyMediaSourceResolver::EnsureSingleDefaultTrack() {
    for (auto* response : {_playbackInfo.get(), _backupPlaybackInfo.get()})
        connectors::KeepFirstDefaults(SourcesOf(response), emby::MediaStreamType::Audio, emby::MediaStreamType::Subtitle);
}

void EmbyMediaSourceResolver::ResetCurrentSourceDefaultTrackIndex() {
    auto source = GetSourceInfo();
    if (!source) return;
    ResetDefaultAudioTrackInSource(*source);
    ResetDefaultSubtitleTrackInSource(*source);
    EnsureSingleDefaultTrack();
}

// ---- the player's lists

bool EmbyMediaSourceResolver::ListsSources() const { return true; }

QCoro::Task<std::vector<SourceEntry>> EmbyMediaSourceResolver::GetSourceEntriesAsync() {
    auto self = shared_from_this();
    auto sources = co_await GetSourcesAsync();
    auto list = std::move(sources).value_or(std::vector<emby::MediaSourceInfo>{});
    co_return connectors::SourceEntriesOf(list, emby::MediaStreamType::Video, std::string());
}

std::optional<std::string> EmbyMediaSourceResolver::GetChosenSourceId() {
    if (auto chosen = GetSourceInfo()) return chosen->Id.value_or("");
    return std::nullopt;
}

QCoro::Task<std::optional<std::vector<TrackEntry>>> EmbyMediaSourceResolver::GetAudioEntriesAsync() {
    auto self = shared_from_this();
    auto audios = co_await GetAudiosAsync();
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
        if (stream.IsExternal.value_or(false)) url = GetSubtitleUrl(stream);
        entries.push_back({static_cast<std::int32_t>(entries.size() + 1), stream.DisplayTitle, stream.Title.value_or(""),
                           stream.Language, url, stream.Index, stream.IsDefault.value_or(false)});
    }
    co_return entries;
}

std::vector<mpv::MpvChapterInfo> EmbyMediaSourceResolver::GetChapterEntries() const {
    std::vector<mpv::MpvChapterInfo> chapters;
    for (const auto& c : GetChapters())
        chapters.push_back({c.Name.value_or(""), static_cast<double>(c.StartPositionTicks.value_or(0)) / 10000000.0});
    return chapters;
}

bool EmbyMediaSourceResolver::FallBackToNextSource() {
    if (IsPrimaryPlaybackFailed()) return false;
    MarkPrimaryPlaybackFailed();
    return true;
}

QCoro::Task<std::vector<StreamFacts>> EmbyMediaSourceResolver::GetAudioStreamsAsync() {
    auto self = shared_from_this();
    auto audios = co_await GetAudiosAsync();
    co_return connectors::TrackFacts(audios, [](const auto&) { return std::string(); });
}

QCoro::Task<std::vector<StreamFacts>> EmbyMediaSourceResolver::GetSubtitleStreamsAsync() {
    auto self = shared_from_this();
    auto subtitles = co_await GetSubtitlesAsync();
    co_return connectors::TrackFacts(subtitles, [this](const auto& stream) { return GetSubtitleUrl(stream); });
}

std::vector<StreamFacts> EmbyMediaSourceResolver::GetDescribedStreams() {
    return connectors::DescribedFacts(GetSourceInfo().get());
}

}  // namespace rz::app
