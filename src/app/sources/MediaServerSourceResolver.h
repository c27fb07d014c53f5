#pragma once

#include <QFuture>

#include <qcoro/qcorotask.h>

#include <spdlog/spdlog.h>

#include <cmath>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/common/ConnectorSupport.h"
#include "app/common/IServerStreamDescriptions.h"
#include "app/common/MediaSnapshot.h"
#include "app/common/SettingsToolkit.h"
#include "app/servers/ResolverEnvironment.h"
#include "app/sources/MediaSourceResolverBase.h"
#include "app/sources/ServerSourceSupport.h"
#include "core/CancelToken.h"
#include "core/FuzzyMatcher.h"
#include "mpv/MpvMediaSource.h"
#include "ui-kit/Background.h"

namespace rz::app {

// The source resolver of a media server's items, written once over the server's records. Records
// names the types (Item, Response, Source, Stream, StreamType, Chapter, Config, Connection and
// Playback, what the playback-information requests bring back) and gives Name (the server's name
// in log lines and setting keys), Unnamed (the text of a missing name) and IsEpisode(item).
//
// One load per resolver, shared by every caller: the playback information (the kind's requests),
// then the item again from the server. The source is chosen by the remembered choices, the default
// audio and subtitle streams are marked in the held responses, and the kind builds the stream
// address. Everything runs on the UI thread; the requests run in the background. Hold it by
// shared_ptr (the loads keep it alive while they wait).
template <class Records>
class MediaServerSourceResolver : public MediaSourceResolverBase,
                                  public IServerMediaSource,
                                  public IServerStreamDescriptions,
                                  public std::enable_shared_from_this<MediaServerSourceResolver<Records>> {
public:
    using Item = typename Records::Item;
    using Response = typename Records::Response;
    using Source = typename Records::Source;
    using Stream = typename Records::Stream;
    using StreamType = typename Records::StreamType;
    using Chapter = typename Records::Chapter;
    using Config = typename Records::Config;
    using Connection = typename Records::Connection;
    using Playback = typename Records::Playback;

    // The external subtitles mpv fetches as the file opens; those after them stay in the subtitle
    // list and are fetched when picked. A real video has some dozens at most.
    static constexpr std::size_t kMaxOpeningSubtitles = 100;

    QFuture<mpv::MpvMediaSource> GetSourceAsync() override { return connectors::AsFuture(BuildSourceAsync()); }
    // The stream to play; loads the item first.
    virtual QCoro::Task<mpv::MpvMediaSource> BuildSourceAsync() = 0;

    // The player's and the detail page's lists of the item.
    IServerMediaSource* ServerMedia() override { return this; }
    IServerStreamDescriptions* StreamDescriptions() override { return this; }
    QCoro::Task<std::vector<SourceEntry>> GetSourceEntriesAsync() override;
    std::optional<std::string> GetChosenSourceId() override;
    std::vector<mpv::MpvChapterInfo> GetChapterEntries() const override;
    void ResetSource(MediaSnapshotPtr snapshot) override;
    void ResetPreferSourceId(const std::optional<std::string>& id) override;
    QCoro::Task<std::vector<StreamFacts>> GetAudioStreamsAsync() override;
    QCoro::Task<std::vector<StreamFacts>> GetSubtitleStreamsAsync() override;
    std::vector<StreamFacts> GetDescribedStreams() override;
    QCoro::Task<std::optional<std::vector<DescribedSource>>> GetDescribedSourcesAsync() override;

    // The shared load: requests once, later calls return at once (or wait for the pending one).
    QCoro::Task<> LoadMediaInfoAsync();
    QCoro::Task<std::optional<std::vector<Source>>> GetSourcesAsync();
    // The audio and subtitle streams of the chosen source by index; none without source or streams.
    QCoro::Task<std::optional<std::vector<Stream>>> GetAudiosAsync();
    QCoro::Task<std::optional<std::vector<Stream>>> GetSubtitlesAsync();
    // The chosen source (may choose and remember it); never loads.
    std::shared_ptr<Source> GetSourceInfo();
    const Item& GetSourceItem() const { return *_item; }
    std::vector<Chapter> GetChapters() const;
    std::string GetSubtitleUrl(const Stream& stream);
    void ResetCurrentSourceDefaultTrackIndex();
    // Leaves at most one default audio and one default subtitle stream in each held source.
    void EnsureSingleDefaultTrack();
    const MediaSnapshotPtr& Snapshot() const { return _snapshot; }

protected:
    // Throws std::invalid_argument without snapshot and std::logic_error
    // "Snapshot data is not a BaseItemDto." when its Data is no item of the server.
    MediaServerSourceResolver(MediaSnapshotPtr snapshot, Connection connection, ResolverEnvironment environment);

    // ---- What each kind does its own way.
    // The playback-information requests, run in the background (the load's config is read).
    virtual std::function<Playback()> PlaybackFetch(core::CancelToken cancel) = 0;
    // Takes what the requests brought (UI thread); throws when the load failed.
    virtual void TakePlayback(Playback playback) = 0;
    // The request of the item, run in the background.
    virtual std::function<std::optional<Item>()> ItemFetch(core::CancelToken cancel) = 0;
    // A source chosen (and remembered) before the request's preferred id; null: none.
    virtual Source* ChooseBeforePreferred(const std::vector<Source*>& sources) {
        (void)sources;
        return nullptr;
    }
    // The response the source choice reads.
    virtual std::shared_ptr<Response> CurrentResponse() const { return _playbackInfo; }
    // Every response held.
    virtual std::vector<Response*> HeldResponses() const { return {_playbackInfo.get()}; }
    // Forgets what the kind keeps of a load besides the playback information (ResetSource).
    virtual void ForgetLoad() {}
    // An external subtitle's address as the player fetches it: with what the server needs to let the
    // player in when the stream's headers do not carry it.
    virtual std::string AuthorizedSideFileUrl(std::string url) const { return url; }

    // A clone shares what the load brought: the responses, the chosen source and the config.
    void ShareLoadWith(MediaServerSourceResolver& clone) const;
    // The play options every stream starts with: the window and the remembered volume and speed.
    mpv::MpvPlayOptions StartOptions() const;
    // The source to play at the URL: the title of the item and the source's external subtitles.
    mpv::MpvMediaSource FinishSource(mpv::MpvPlayOptions options, std::string url, Source* source);
    std::string ConfigId() const { return _snapshot->Config.Id.value_or(std::string()); }

    MediaSnapshotPtr _snapshot;
    Connection _connection;
    ResolverEnvironment _env;
    std::shared_ptr<Item> _item;
    std::shared_ptr<Response> _playbackInfo;
    std::shared_ptr<Source> _preferSource;  // points into a response
    std::shared_ptr<Config> _config;

private:
    static const Item& ItemOf(const MediaSnapshotPtr& snapshot);
    QCoro::Task<> RunLoadAsync();
    void ResetDefaultTrackInSource(Source& source, StreamType type);

    connectors::LoadSignal _initTask;
    std::shared_ptr<core::CancelSource> _initCts;
    std::uint64_t _generation = 0;  // bumped by ResetSource; a load of an older one drops its results
};

// ---- definitions

template <class Records>
const typename Records::Item& MediaServerSourceResolver<Records>::ItemOf(const MediaSnapshotPtr& snapshot) {
    if (auto* item = ItemAs<Item>(snapshot->Data)) return *item;
    throw std::logic_error("Snapshot data is not a BaseItemDto.");
}

template <class Records>
MediaServerSourceResolver<Records>::MediaServerSourceResolver(MediaSnapshotPtr snapshot, Connection connection,
                                                              ResolverEnvironment environment)
    : _snapshot(std::move(snapshot)), _connection(std::move(connection)), _env(std::move(environment)) {
    if (!_snapshot) throw std::invalid_argument("Value cannot be null. (Parameter 'snapshot')");
    _item = std::make_shared<Item>(ItemOf(_snapshot));
}

template <class Records>
void MediaServerSourceResolver<Records>::ShareLoadWith(MediaServerSourceResolver& clone) const {
    clone.WindowHandle = WindowHandle;
    clone._playbackInfo = _playbackInfo;
    clone._preferSource = _preferSource;
    clone._config = _config;
}

template <class Records>
QCoro::Task<> MediaServerSourceResolver<Records>::LoadMediaInfoAsync() {
    auto self = this->shared_from_this();
    for (auto* response : HeldResponses())
        if (response) co_return;
    if (_initTask.Exists()) {
        if (_initTask.IsFinished()) co_return;
        co_await connectors::AwaitFinished(_initTask.Future());
        co_return;
    }
    co_await RunLoadAsync();
}

template <class Records>
QCoro::Task<> MediaServerSourceResolver<Records>::RunLoadAsync() {
    auto self = this->shared_from_this();
    _initTask.Start();
    const auto generation = _generation;
    _initCts = std::make_shared<core::CancelSource>();
    try {
        _config = std::make_shared<Config>(connectors::ReadConfigDetail<Config>(_snapshot->Config));
    } catch (...) {
        auto error = std::current_exception();
        _initTask.Fail(error);
        std::rethrow_exception(error);
    }

    auto cancel = _initCts->Token();
    bool failed = false;
    try {
        _preferSource.reset();
        auto fetch = PlaybackFetch(cancel);
        auto playback = co_await kit::background(fetch);
        if (generation != _generation) co_return;  // ResetSource dropped this load
        TakePlayback(std::move(playback));
    } catch (const std::exception& ex) {
        spdlog::error("Failed to load {} playback information: {}", Records::Name, ex.what());
        failed = true;
    }
    if (generation != _generation) co_return;
    if (failed) {
        _initTask.Fail(std::make_exception_ptr(std::logic_error("Failed to load media info.")));
        co_return;
    }

    if (_snapshot->IsDataFresh) {
        _initTask.Succeed();  // _item is the request's record already
        co_return;
    }
    auto fetchItem = ItemFetch(cancel);
    std::optional<Item> item;
    try {
        item = co_await kit::background(fetchItem);
    } catch (const std::exception& ex) {
        spdlog::error("Failed to load the {} item: {}", Records::Name, ex.what());
    }
    if (generation != _generation) co_return;
    if (!item) {
        _initTask.Fail(std::make_exception_ptr(std::logic_error("Failed to load item from user library.")));
        co_return;
    }
    _item = std::make_shared<Item>(std::move(*item));
    _initTask.Succeed();
}

template <class Records>
std::shared_ptr<typename Records::Source> MediaServerSourceResolver<Records>::GetSourceInfo() {
    auto response = CurrentResponse();
    if (!response) return nullptr;
    if (_preferSource) return _preferSource;
    auto sources = connectors::SourcesOf(response.get());
    auto hold = [&](Source* source) { return std::shared_ptr<Source>(response, source); };
    if (auto* first = ChooseBeforePreferred(sources)) return _preferSource = hold(first);

    const auto& preferId = _snapshot->PreferSourceId;
    if (preferId && !preferId->empty())
        for (auto* source : sources)
            if (source->Id == *preferId) return hold(source);

    auto& settings = *_env.Settings;
    const auto& item = *_item;
    std::string prefix = ConfigId() + "_" + connectors::IdText(Records::IsEpisode(item) ? item.SeriesId : item.Id);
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
        Source* nearest = nullptr;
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

template <class Records>
QCoro::Task<std::optional<std::vector<typename Records::Source>>> MediaServerSourceResolver<Records>::GetSourcesAsync() {
    auto self = this->shared_from_this();
    co_await LoadMediaInfoAsync();
    auto response = CurrentResponse();
    if (!response || !response->MediaSources) co_return std::nullopt;
    std::vector<Source> out;
    for (auto* source : connectors::SourcesOf(response.get())) out.push_back(*source);
    co_return out;
}

template <class Records>
QCoro::Task<std::optional<std::vector<typename Records::Stream>>> MediaServerSourceResolver<Records>::GetAudiosAsync() {
    auto self = this->shared_from_this();
    co_await LoadMediaInfoAsync();
    auto source = GetSourceInfo();
    if (!source) co_return std::nullopt;
    co_return connectors::SortedByIndex(connectors::StreamsOf(*source, StreamType::Audio));
}

template <class Records>
QCoro::Task<std::optional<std::vector<typename Records::Stream>>> MediaServerSourceResolver<Records>::GetSubtitlesAsync() {
    auto self = this->shared_from_this();
    co_await LoadMediaInfoAsync();
    auto source = GetSourceInfo();
    if (!source) co_return std::nullopt;
    co_return connectors::SortedByIndex(connectors::StreamsOf(*source, StreamType::Subtitle));
}

template <class Records>
std::vector<typename Records::Chapter> MediaServerSourceResolver<Records>::GetChapters() const {
    std::vector<Chapter> out;
    if (_item->Chapters)
        for (auto& chapter : *_item->Chapters)
            if (auto* present = connectors::Present(chapter)) out.push_back(*present);
    return out;
}

template <class Records>
void MediaServerSourceResolver<Records>::ResetSource(MediaSnapshotPtr snapshot) {
    if (!snapshot) throw std::invalid_argument("Value cannot be null. (Parameter 'snapshot')");
    _snapshot = std::move(snapshot);
    _item = std::make_shared<Item>(ItemOf(_snapshot));
    _playbackInfo.reset();
    _preferSource.reset();
    ForgetLoad();
    if (_initCts) _initCts->Cancel();
    _initTask.CancelAndForget();
    ++_generation;
}

template <class Records>
void MediaServerSourceResolver<Records>::ResetPreferSourceId(const std::optional<std::string>& id) {
    _snapshot->PreferSourceId = id && !id->empty() ? id : std::nullopt;
    _preferSource.reset();
    ResetCurrentSourceDefaultTrackIndex();
}

template <class Records>
mpv::MpvPlayOptions MediaServerSourceResolver<Records>::StartOptions() const {
    auto& settings = *_env.Settings;
    mpv::MpvPlayOptions options;
    options.WindowHandle = WindowHandle;
    options.Volume = settings.ReadLocalSetting<double>(std::string(Records::Name) + "_Volume", 100.0);
    options.Speed = settings.ReadLocalSetting<double>(std::string(Records::Name) + "_Speed", 1.0);
    return options;
}

template <class Records>
mpv::MpvMediaSource MediaServerSourceResolver<Records>::FinishSource(mpv::MpvPlayOptions options, std::string url,
                                                                     Source* source) {
    const auto& item = *_item;
    std::string title = item.Name.value_or("");
    if (Records::IsEpisode(item))
        title = item.SeriesName.value_or("") + " S" + connectors::NumberText(item.ParentIndexNumber) + ":E" +
                connectors::NumberText(item.IndexNumber) + " - " + item.Name.value_or("");
    options.Title = title;

    if (source) {
        std::size_t external = 0;
        for (auto* stream : connectors::StreamsOf(*source, StreamType::Subtitle))
            if (stream->IsExternal.value_or(false) && external++ < kMaxOpeningSubtitles)
                options.SubtitleFiles.push_back(GetSubtitleUrl(*stream));
        if (external > kMaxOpeningSubtitles)
            spdlog::warn("The {} source lists {} external subtitles; the first {} open with the file.", Records::Name,
                         external, kMaxOpeningSubtitles);
    }

    // The server names the address of a .strm source or a remote path: only a network stream is opened.
    if (!url.empty()) mpv::RequirePeerStreamAddress(url);
    mpv::MpvMediaSource result;
    result.Url = std::move(url);
    result.Id = connectors::IdText(item.Id);
    result.Title = _snapshot->Name;
    result.Options = std::move(options);
    return result;
}

template <class Records>
std::string MediaServerSourceResolver<Records>::GetSubtitleUrl(const Stream& stream) {
    auto source = GetSourceInfo();
    std::string sourceId = source ? source->Id.value_or("") : std::string();
    return AuthorizedSideFileUrl(connectors::SubtitleStreamUrl(_connection.Server(), connectors::IdText(_item->Id),
                                                               sourceId, stream.Path, stream.Codec, stream.Index));
}

template <class Records>
void MediaServerSourceResolver<Records>::ResetDefaultTrackInSource(Source& source, StreamType type) {
    bool episodeWithSeason = Records::IsEpisode(*_item) && connectors::HasId(_item->SeasonId);
    std::string keyId = connectors::IdText(episodeWithSeason ? _item->SeasonId : _item->Id);
    auto in = connectors::DefaultTrackInputs(*_snapshot, _env, keyId, episodeWithSeason, type == StreamType::Audio);
    connectors::ResetDefaultTrack(connectors::StreamsOf(source, type), in);
}

template <class Records>
void MediaServerSourceResolver<Records>::EnsureSingleDefaultTrack() {
    for (auto* response : HeldResponses())
        connectors::KeepFirstDefaults(connectors::SourcesOf(response), StreamType::Audio, StreamType::Subtitle);
}

template <class Records>
void MediaServerSourceResolver<Records>::ResetCurrentSourceDefaultTrackIndex() {
    auto source = GetSourceInfo();
    if (!source) return;
    ResetDefaultTrackInSource(*source, StreamType::Audio);
    ResetDefaultTrackInSource(*source, StreamType::Subtitle);
    EnsureSingleDefaultTrack();
}

// ---- the player's and the detail page's lists

template <class Records>
QCoro::Task<std::vector<SourceEntry>> MediaServerSourceResolver<Records>::GetSourceEntriesAsync() {
    auto self = this->shared_from_this();
    auto sources = co_await GetSourcesAsync();
    auto list = std::move(sources).value_or(std::vector<Source>{});
    co_return connectors::SourceEntriesOf(list, StreamType::Video, std::string(Records::Unnamed));
}

template <class Records>
std::optional<std::string> MediaServerSourceResolver<Records>::GetChosenSourceId() {
    if (auto chosen = GetSourceInfo()) return chosen->Id.value_or("");
    return std::nullopt;
}

template <class Records>
std::vector<mpv::MpvChapterInfo> MediaServerSourceResolver<Records>::GetChapterEntries() const {
    std::vector<mpv::MpvChapterInfo> chapters;
    for (const auto& c : GetChapters())
        chapters.push_back(
            {c.Name.value_or(Records::Unnamed), static_cast<double>(c.StartPositionTicks.value_or(0)) / 10000000.0});
    return chapters;
}

template <class Records>
QCoro::Task<std::vector<StreamFacts>> MediaServerSourceResolver<Records>::GetAudioStreamsAsync() {
    auto self = this->shared_from_this();
    auto audios = co_await GetAudiosAsync();
    co_return connectors::TrackFacts(audios, [](const auto&) { return std::string(); });
}

template <class Records>
QCoro::Task<std::vector<StreamFacts>> MediaServerSourceResolver<Records>::GetSubtitleStreamsAsync() {
    auto self = this->shared_from_this();
    auto subtitles = co_await GetSubtitlesAsync();
    co_return connectors::TrackFacts(subtitles, [this](const auto& stream) { return GetSubtitleUrl(stream); });
}

template <class Records>
std::vector<StreamFacts> MediaServerSourceResolver<Records>::GetDescribedStreams() {
    return connectors::DescribedFacts(GetSourceInfo().get());
}

template <class Records>
QCoro::Task<std::optional<std::vector<DescribedSource>>> MediaServerSourceResolver<Records>::GetDescribedSourcesAsync() {
    auto self = this->shared_from_this();
    co_await LoadMediaInfoAsync();
    auto response = CurrentResponse();
    if (!response || !response->MediaSources) co_return std::nullopt;
    co_return connectors::DescribedSourcesOf(response.get());
}

}  // namespace rz::app
