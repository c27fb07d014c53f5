/*
 * Loads the comments drawn over the video and keeps them in step with playback. An opening request
 * clears the last item's state; the start of playback then loads from a local file or, failing
 * that, through a stored or tracked link, and Show hands the result to the view at the player's
 * time. A load takes a new number from the shared _generation and compares it after its waits, so
 * results for an item that has since been left are dropped. _comments is kept apart from the view,
 * which may be attached later and is then drawn from it. Matching by hand stores a link and runs
 * the same load again.
 */
#include "app/player/PlayerDanmaku.h"

#include <QLocale>
#include <algorithm>
#include <utility>
#include <QUrl>
#include <cmath>
#include <filesystem>
#include <limits>

#include "app/danmaku/DanmakuSources.h"
#include "app/common/ResourceToolkit.h"
#include "app/common/SettingsToolkit.h"
#include "app/common/SourceKind.h"
#include "app/player/PlayerViewModel.h"
#include "core/EnumNames.h"
#include "core/Text.h"
#include "danmaku/engine/DanmakuParser.h"
#include "danmaku/sources/BiliRecords.h"
#include "danmaku/sources/DanmakuLinker.h"
#include "danmaku/sources/LocalDanmakuFile.h"
#include "danmaku/sources/DanDanPlaySearcher.h"
#include "ui-kit/Background.h"
#include "ui-kit/SharedFontToolkit.h"

#include <spdlog/spdlog.h>

namespace rz::app {
namespace {

using Settings = SettingsToolkit;

// The number is grouped as the default locale does it: 12345 reads "12,345" in English.
QString CountTextOf(std::size_t count) {
    return ResourceToolkit::Format(StringNames::DanmakuCountTemplate, {QLocale().toString(static_cast<qlonglong>(count))});
}

// The library item of a server request, as the links know it.
struct LinkedItem {
    std::string Id, Type, SeasonId;
    std::optional<std::int32_t> Index;
    double DurationSeconds = 0;
};

// Gives nothing for an item without a server identity, and callers then leave out all work on
// links. The episode number and the duration come from the server's record and stay unset or 0 if
// it lacks them.
std::optional<LinkedItem> LinkedItemOf(const SnapshotItem& data) {
    auto identity = ServerIdentityOf(data);
    if (!identity) return std::nullopt;
    LinkedItem item{identity->Id, identity->Type, identity->Season, std::nullopt, 0};
    // Generic because the two record types share these field names but are separate types. Run
    // time is counted in ticks of 100 nanoseconds: 14,400,000,000 ticks become 1440 seconds.
    auto fill = [&](const auto& record) {
        item.Index = record.IndexNumber;
        item.DurationSeconds = record.RunTimeTicks ? static_cast<double>(*record.RunTimeTicks) / 1e7 : 0;
    };
    if (auto* e = ItemAs<emby::BaseItemDto>(data)) fill(*e);
    if (auto* j = ItemAs<jellyfin::BaseItemDto>(data)) fill(*j);
    return item;
}

// Keeps the playlist's order and leaves out films and episodes without a number, since episode
// links are looked up by season and number.
std::vector<danmaku::LibraryEpisode> PlaylistEpisodes(const MediaSnapshot& snapshot) {
    std::vector<danmaku::LibraryEpisode> out;
    for (const auto& entry : snapshot.Playlist) {
        auto item = LinkedItemOf(entry);
        if (item && item->Type == "Episode" && item->Index) out.push_back({item->Id, item->SeasonId, *item->Index});
    }
    return out;
}

}  // namespace

// A null store is allowed: the linked load then ends as empty and matching is not offered.
PlayerDanmakuServices PlayerDanmakuServices::Standard(std::shared_ptr<data::CoreDataService> store) {
    PlayerDanmakuServices services;
    services.DataStore = std::move(store);
    services.Searcher = StandardDanmakuSearchers();
    return services;
}

// The style is read here so that it is ready before a view is attached. The signal ReadOptions
// emits reaches nobody yet, as nothing can be connected during construction.
PlayerDanmaku::PlayerDanmaku(PlayerViewModel& vm, PlayerDanmakuServices services)
    : QObject(nullptr), PlayerPart(vm), _services(std::move(services)) {
    ReadOptions();
}

// Background work holds its own copies and the token, not this object, so cancelling is enough.
// Coroutines still waiting notice the end through their QPointer.
PlayerDanmaku::~PlayerDanmaku() {
    if (_trackCancel) _trackCancel->Cancel();
}

// Each type and key here must match the ones the setters at the end write. The delay is not among
// them, because it is stored per item.
void PlayerDanmaku::ReadOptions() {
    _style.IsShown = Settings::ReadLocalSetting<bool>(SettingNames::IsShowDanmaku, true);
    _style.Opacity = Settings::ReadLocalSetting<double>(SettingNames::DanmakuOpacity, 0.8);
    _style.FontScale = Settings::ReadLocalSetting<double>(SettingNames::DanmakuFontSize, 1.2);
    _style.Area = Settings::ReadLocalSetting<double>(SettingNames::DanmakuArea, 1.0);
    _style.Speed = Settings::ReadLocalSetting<double>(SettingNames::DanmakuSpeed, 1.2);
    _style.FontFamily =
        Settings::ReadLocalSetting<std::string>(SettingNames::DanmakuFontFamily, kit::DefaultFontFamily());
    _style.IsBold = Settings::ReadLocalSetting<bool>(SettingNames::IsDanmakuBold, true);
    _style.OutlineWidth = Settings::ReadLocalSetting<double>(SettingNames::DanmakuOutlineSize, 1.0);
    _style.Rolling = Settings::ReadLocalSetting<bool>(SettingNames::IsRollingDanmakuEnabled, true);
    _style.Top = Settings::ReadLocalSetting<bool>(SettingNames::IsTopDanmakuEnabled, true);
    _style.Bottom = Settings::ReadLocalSetting<bool>(SettingNames::IsBottomDanmakuEnabled, true);
    emit optionsChanged();
}

std::string PlayerDanmaku::LocalPathKey() const { return _vm.GetSnapshotItemKey() + "_DanmakuPath"; }

// The source type is part of the key, so equal item keys from two kinds of source keep separate
// delays.
std::string PlayerDanmaku::DelayKey() const {
    const auto* snapshot = _vm.Snapshot().get();
    return "DanmakuDelay_" + std::string(snapshot ? core::EnumName(snapshot->Type) : "") + "_" + _vm.GetSnapshotItemKey();
}

std::optional<std::uint32_t> PlayerDanmaku::EngineTime(double positionSeconds, double delaySeconds) {
    const double seconds = core::RoundHalfEven(positionSeconds) + (std::isfinite(delaySeconds) ? delaySeconds : 0);
    // Written as a negation so that NaN, for which every comparison is false, is refused too.
    if (!(seconds >= 0)) return std::nullopt;
    const double ms = std::nearbyint(seconds * 1000);
    // Checked before the cast, because converting a double beyond the range of the integer type is
    // undefined.
    if (ms > static_cast<double>(std::numeric_limits<std::uint32_t>::max())) return std::nullopt;
    return static_cast<std::uint32_t>(ms);
}

// Emits even if neither flag changed, as callers also rely on it after setting the count or the
// problem text. A count has to be set after the call with loading true, which erases it.
void PlayerDanmaku::SetState(bool enabled, bool loading) {
    _enabled = enabled;
    _loading = loading;
    if (loading) _countText.clear();  // one state at a time: loading, a count, or none
    emit stateChanged();
}

// A null view detaches. A view that comes after the comments were loaded gets them here, since the
// load does not run again for it.
void PlayerDanmaku::attachView(danmaku::DanmakuView* view) {
    _view = view;
    if (!_view) return;
    _view->ApplyStyle(_style);
    if (_enabled) Show(_comments);
}

// Taken by value because callers pass _comments itself: the copy keeps the assignment below from
// moving the member into itself.
void PlayerDanmaku::Show(std::vector<danmaku::DanmakuItem> comments) {
    _comments = std::move(comments);
    if (!_view) return;
    auto* player = _vm.Player();
    const auto time = EngineTime(player ? player->Position() : 0, _delay);
    _view->ApplyStyle(_style);
    // A time before the start is drawn as 0, so a negative delay at the beginning of an item still
    // prepares the comments.
    _view->Redraw(_comments, time.value_or(0));
    // The player's present state is applied by hand, as isPlayingChanged does not fire for a state
    // reached earlier.
    if (player && !player->IsPlaying()) _view->Pause();
    else _view->Resume();
}

void PlayerDanmaku::OnRequestOpening(const MediaSnapshotPtr&) {
    // A load still waiting finds another number when it comes back and ends without writing into
    // the new item.
    ++*_generation;
    if (_trackCancel) _trackCancel->Cancel();
    _canRetry = false;
    _comments.clear();
    // No real second is -1, so the first position of the new item is passed on even when it is 0.
    _lastSecond = -1;
    _localPath.clear();
    _title.clear();
    _poolName.clear();
    _countText.clear();
    _problem.clear();
    _matchVisible = false;
    _addLocalVisible = false;
    if (_selector) _selector->close();
    if (_view) _view->Clear();
    SetState(false, false);
}

// The load is started and not awaited; it handles its own exceptions and reports through the
// state.
void PlayerDanmaku::OnPlaybackStarted() {
    FollowPlayer();
    InitializeAsync();
}

void PlayerDanmaku::FollowPlayer() {
    auto* player = _vm.Player();
    // Without the test for the followed player, each start of playback would add another set of
    // connections to the same player.
    if (!player || player == _followedPlayer) return;
    _followedPlayer = player;
    connect(player, &mpv::MpvPlayer::playbackRateChanged, this, [this, player] {
        _style.PlaybackRate = player->PlaybackRate();
        if (_view) _view->ApplyStyle(_style);
    });
    connect(player, &mpv::MpvPlayer::isPlayingChanged, this, [this, player] {
        // While the comments are hidden or disabled the view is left alone; Show brings it in line
        // with the player when they return.
        if (!_enabled || !_style.IsShown || !_view) return;
        if (player->IsPlaying()) _view->Resume();
        else _view->Pause();
    });
}

void PlayerDanmaku::OnPositionChanged(double position) {
    if (!_enabled || !_view) return;
    const auto second = static_cast<std::int64_t>(core::RoundHalfEven(position));
    // Positions come more often than needed: 12.6, 12.9 and 13.2 all round to 13 and cause one
    // update.
    if (second == _lastSecond) return;
    _lastSecond = second;
    // With a delay of -5 the seconds 0 to 4 give no time, and the view gets its first update at
    // second 5.
    if (auto time = EngineTime(position, _delay)) _view->UpdateTime(*time);
}

void PlayerDanmaku::OnDisposing() {
    ++*_generation;
    if (_trackCancel) _trackCancel->Cancel();
    if (_view) _view->Clear();
    _comments.clear();
}

// A path attached by hand comes before a file lying next to the video. A stored path whose file is
// gone is forgotten, and the search goes on.
std::optional<std::string> PlayerDanmaku::PreferredLocalFile() {
    auto settings = Settings::Shared();
    const std::string key = LocalPathKey();
    const std::string stored = settings->ReadLocalSetting<std::string>(key, std::string());
    std::error_code ec;
    if (!stored.empty()) {
        if (std::filesystem::is_regular_file(stored, ec)) return stored;
        settings->DeleteLocalSetting(key);
    }
    const auto* snapshot = _vm.Snapshot().get();
    if (snapshot && snapshot->Kind() && snapshot->Kind()->HasLocalPaths && snapshot->Path) {
        // The detached path is left out, or a file beside the video would be loaded again right
        // after the user detached it.
        if (auto beside = danmaku::LocalDanmakuFile::BesideVideo(*snapshot->Path); beside && beside->string() != _detachedPath)
            return beside->string();
    }
    return std::nullopt;
}

QCoro::Task<> PlayerDanmaku::InitializeAsync() {
    const auto generation = _generation;
    // If this load holds number 5 and a later event raises the counter to 6, every check below
    // ends it. The counter is held through a copied shared pointer, and self is tested first
    // because this object may be gone after a wait.
    const std::uint64_t mine = ++*generation;
    QPointer<PlayerDanmaku> self(this);
    try {
        _problem.clear();
        _canRetry = false;
        const bool enabled = Settings::ReadLocalSetting<bool>(SettingNames::IsDanmakuEnabled, false);
        // With danmaku off nothing would show what a file holds: attaching one is not offered.
        _addLocalVisible = enabled && _vm.Snapshot();
        if (!enabled || !_vm.Snapshot()) {
            _matchVisible = false;
            SetState(false, false);
            co_return;
        }
        const auto linked = LinkedItemOf(_vm.Snapshot()->Data);
        // Matching by hand needs a store, a searcher and an item that links can describe, which
        // means a film or an episode.
        _matchVisible = _services.DataStore && _services.Searcher && linked &&
                        (linked->Type == "Movie" || linked->Type == "Episode");
        // Options changed elsewhere (the settings page) hold from the next item on.
        ReadOptions();
        if (_view) _view->ApplyStyle(_style);
        _delay = Settings::Shared()->ReadLocalSetting<double>(DelayKey(), 0.0);
        emit optionsChanged();
        // A local file takes precedence: when there is one, no link is looked up and nothing is
        // downloaded.
        if (auto local = PreferredLocalFile()) {
            _addLocalVisible = false;
            SetState(true, true);
            // Set before the wait on purpose: if loading fails, the last handler below tells a
            // file that cannot be read from a failed link by this path.
            _localPath = QString::fromStdString(*local);
            _title = QString::fromStdString(std::filesystem::path(*local).stem().string());
            _poolName = ResourceToolkit::Text(StringNames::LocalDanmaku);
            auto load = [path = *local] {
                std::uint32_t count = 0;
                auto comments = danmaku::LocalDanmakuFile::Load(path, count);
                return std::make_pair(std::move(comments), count);
            };
            auto loaded = co_await kit::background(load);
            if (!self || *generation != mine) co_return;
            _countText = CountTextOf(loaded.second);
            SetState(true, false);
            Show(std::move(loaded.first));
            co_return;
        }
        co_await InitializeLinkedAsync(generation, mine);
    } catch (const danmaku::LocalDanmakuFile::EncodingError& ex) {
        // An exception from an outdated load must not show its problem on the new item, so each
        // handler checks the number before it touches any state.
        if (!self || *generation != mine) co_return;
        spdlog::default_logger()->error("Failed to load danmaku: {}", ex.what());
        Fail(ResourceToolkit::Text(StringNames::DanmakuFileEncoding));
    } catch (const danmaku::LocalDanmakuFile::TooLargeError& ex) {
        if (!self || *generation != mine) co_return;
        spdlog::default_logger()->error("Failed to load danmaku: {}", ex.what());
        Fail(ResourceToolkit::Text(StringNames::DanmakuFileTooLarge));
    } catch (const std::exception& ex) {
        if (!self || *generation != mine) co_return;
        spdlog::default_logger()->error("Failed to load danmaku: {}", ex.what());
        Fail(ResourceToolkit::Text(_localPath.isEmpty() ? StringNames::DanmakuEmpty : StringNames::DanmakuFileUnreadable));
    }
}

namespace {

// What the look-up off the UI thread found: the link, its comments, and what failed on the way.
struct LinkedDanmaku {
    std::optional<data::DanmakuLink> Link;
    std::optional<data::DanmakuCache> Cache;
    std::exception_ptr Failure;  // the download's
    // Kept apart from Failure because it only raises a warning: without a link there is no
    // download to retry.
    std::exception_ptr TrackFailure;
    data::DanmakuServiceType TrackService = data::DanmakuServiceType::DanDanPlay;  // the neighbour link's, once known
};

}  // namespace

// Runs as a part of InitializeAsync and uses its number instead of taking a new one. Exceptions
// that leave it end in that method's handlers.
QCoro::Task<> PlayerDanmaku::InitializeLinkedAsync(std::shared_ptr<std::uint64_t> generation, std::uint64_t mine) {
    QPointer<PlayerDanmaku> self(this);
    const auto snapshot = _vm.Snapshot();
    auto item = LinkedItemOf(snapshot->Data);
    if (!_services.DataStore || !item || (item->Type != "Movie" && item->Type != "Episode")) {
        _countText = ResourceToolkit::Text(StringNames::DanmakuEmpty);
        SetState(false, false);
        co_return;
    }
    SetState(true, true);
    auto store = _services.DataStore;
    auto searchers = _services.Searcher;
    auto log = spdlog::default_logger();
    const bool track = Settings::ReadLocalSetting<bool>(SettingNames::DanmakuAutoTrack, true);
    // The playlist is read here, before the background work starts, so that the work needs only
    // its own copies.
    auto episodes = PlaylistEpisodes(*snapshot);
    if (_trackCancel) _trackCancel->Cancel();  // a load still running is dropped
    // A cancelled source stays cancelled, so each load needs a fresh one.
    _trackCancel = std::make_shared<core::CancelSource>();
    auto work = [store, searchers, log, item = *item, track, episodes, config = snapshot->Config.Id.value_or(""),
                 type = snapshot->Type, token = _trackCancel->Token()] {
        danmaku::DanmakuLinker linker(store, searchers, config, type, log);
        LinkedDanmaku found;
        if (item.Type == "Movie") {
            found.Link = linker.FindMovieLink(item.Id);
        } else if (item.Index) {
            found.Link = linker.FindEpisodeLink(item.SeasonId, *item.Index);
            // Tracking is tried only for a numbered episode without a stored link, when the
            // setting is on and the playlist holds usable episodes.
            if (!found.Link && track && !episodes.empty()) {
                try {
                    found.Link = linker.TrackEpisode(item.Id, item.SeasonId, episodes, token, &found.TrackService);
                } catch (const std::exception& ex) {
                    // A tracking error does not stop the work: it goes on without a link, and the
                    // warning is raised back on the UI side.
                    log->error("Failed to track current episode danmaku. ({})", ex.what());
                    found.TrackFailure = std::current_exception();
                }
            }
        }
        if (!found.Link) {
            log->warn("[Danmaku] No danmaku link found for current item.");
            return found;
        }
        log->info("[Danmaku] Found danmaku link: {} ({}) for connector: {}", found.Link->Id.value_or(""),
                  core::EnumName(found.Link->DanmakuService), core::EnumName(found.Link->Connector));
        try {
            found.Cache = linker.LoadCache(*found.Link, item.DurationSeconds, token);
        } catch (const core::OperationCanceled&) {
            // Called off is neither a result nor a failure: Cache and Failure both stay empty, so
            // no error text is shown for it.
            log->info("[Danmaku] The danmaku download was called off.");
        } catch (const std::exception& ex) {
            log->error("[Danmaku] The danmaku of {} could not be loaded. ({})", found.Link->Id.value_or(""), ex.what());
            // The exception is carried back as a pointer, because texts are made and signals
            // emitted only after the return from the background.
            found.Failure = std::current_exception();
        }
        return found;
    };
    auto found = co_await kit::background(work);
    if (!self || *generation != mine) co_return;
    if (found.TrackFailure) emit _vm.warningOccurred(DanmakuFailureText(found.TrackFailure, found.TrackService));
    auto& link = found.Link;
    auto& cache = found.Cache;
    if (!link || !cache) {
        // Failure is set only once a link was found, so the link can be read here. Without a
        // failure the item just counts as empty and no retry is offered.
        if (found.Failure) {
            // A download that failed says why and can be tried again; only "nothing there" is empty.
            _problem = DanmakuFailureText(found.Failure, link->DanmakuService);
            _canRetry = true;
        }
        spdlog::default_logger()->warn("[Danmaku] No danmaku cache found, initializing with empty data.");
        _countText = ResourceToolkit::Text(StringNames::DanmakuEmpty);
        SetState(false, false);
        co_return;
    }
    const bool bili = link->DanmakuService == data::DanmakuServiceType::BiliBili;
    std::string title;
    // The title is only for display. If the stored request cannot be read it stays blank, and the
    // comments are loaded all the same.
    try {
        const auto request = danmaku::DanmakuLinker::RequestOf(*link);
        if (auto d = request.Source.Get<dandanplay::DanDanEpisodeItem>()) title = d->episodeTitle.value_or("");
        if (auto b = request.Source.Get<danmaku::BiliMediaInfo>()) title = b->Title.value_or("");
    } catch (const std::exception&) {
    }
    _title = QString::fromStdString(title);
    _poolName = ResourceToolkit::Format(StringNames::DanmakuPoolTemplate,
                                        {ResourceToolkit::Text(bili ? StringNames::BiliBili : StringNames::DanDanPlay)});
    spdlog::default_logger()->info("[Danmaku] Initializing danmaku with cache: {}", cache->Id.value_or(""));
    // Missing JSON is read as an empty list. Parsing runs in the background since a list can be
    // long, and null entries are dropped before the count is taken.
    auto parse = [items = cache->ItemsJson.value_or("[]")] {
        auto list = json::Read<json::List<data::DanmakuItem>>(items, json::AppContract);
        std::vector<data::DanmakuItem> stored;
        if (list)
            for (auto& i : *list)
                if (i) stored.push_back(std::move(*i));
        return std::make_pair(danmaku::DanmakuParser::FromStored(stored, true), stored.size());
    };
    auto parsed = co_await kit::background(parse);
    if (!self || *generation != mine) co_return;
    // This counts the stored entries, which need not equal the number of items the parser returns.
    _countText = CountTextOf(parsed.second);
    // A download that kept only part says so; failed parts can be fetched again.
    _problem = DanmakuShortfallText(*cache, parsed.second);
    // With two failed parts the comments that did arrive are shown and a retry is offered as well;
    // with none there is nothing to fetch again.
    _canRetry = cache->FailedParts > 0;
    SetState(true, false);
    Show(std::move(parsed.first));
}

// Ends a load that broke off. Unlike an empty result it allows a retry, and with _enabled off the
// position updates stop.
void PlayerDanmaku::Fail(const QString& problem) {
    _problem = problem;
    _countText = ResourceToolkit::Text(StringNames::DanmakuEmpty);
    _canRetry = true;
    SetState(false, false);
}

void PlayerDanmaku::retry() {
    // Ignored during a load, so pressing twice does not start a second one.
    if (_loading || !_canRetry) return;
    InitializeAsync();
}

void PlayerDanmaku::attachLocalFile(const QString& path) {
    const QUrl url(path);
    const std::string local = url.isLocalFile() ? url.toLocalFile().toStdString() : path.toStdString();
    if (local.empty() || !_vm.Snapshot()) return;
    try {
        std::error_code ec;
        // Thrown into the handler below, so a missing file and a failed write are logged and
        // reported in the same way.
        if (!std::filesystem::is_regular_file(local, ec))
            throw std::runtime_error("The danmaku file does not exist or is not a file: " + local);
        _detachedPath.clear();
        // Has to be stored before the load starts, because InitializeAsync takes the path from the
        // settings and not from here.
        Settings::Shared()->WriteLocalSetting<std::string>(LocalPathKey(), local);
    } catch (const std::exception& ex) {
        spdlog::default_logger()->error("Failed to attach local danmaku. ({})", ex.what());
        emit _vm.warningOccurred(ResourceToolkit::Text(StringNames::AttachLocalDanmakuFailed));
        return;
    }
    InitializeAsync();
}

void PlayerDanmaku::detachLocalFile() {
    std::error_code ec;
    if (_localPath.isEmpty() || !std::filesystem::is_regular_file(_localPath.toStdString(), ec)) return;
    try {
        // Deleted first: if this throws, _localPath and _detachedPath still describe the file as
        // attached.
        Settings::Shared()->DeleteLocalSetting(LocalPathKey());
        // Remembered so that PreferredLocalFile passes over this file. The new load then turns to
        // the link.
        _detachedPath = _localPath.toStdString();
        _localPath.clear();
    } catch (const std::exception& ex) {
        spdlog::default_logger()->error("Failed to detach local danmaku. ({})", ex.what());
        emit _vm.warningOccurred(ResourceToolkit::Text(StringNames::DetachLocalDanmakuFailed));
        return;
    }
    InitializeAsync();
}

void PlayerDanmaku::applyStyle() {
    if (_view) _view->ApplyStyle(_style);
}

// For an episode a new selector is built each time, so it starts from the current item and not
// from an earlier search.
void PlayerDanmaku::match() {
    const auto snapshot = _vm.Snapshot();
    if (!snapshot) return;
    if (auto subject = DanmakuSubject::Of(snapshot->Data); subject && subject->IsEpisode) {
        // Deleted later, as the old selector may still be in the middle of a signal.
        if (_selector) _selector->deleteLater();
        _selector = new DanmakuSelectorViewModel(std::move(*subject), _services.Searcher, this);
        _selector->OnMatched([this](const DanmakuMatch& m) { StoreMatchAsync(m); });
        connect(_selector, &DanmakuSelectorViewModel::finished, this, [this](bool matched) {
            if (!matched) ResumeAfterMatch();  // a match resumes once it is loaded
        });
        emit selectorChanged();
    }
    if (!_selector) {
        spdlog::default_logger()->warn("DanmakuSelector is null, cannot execute ShowSearchDialogCommand.");
        return;
    }
    // The command toggles, so it runs only while the player wants to play. The flag records that
    // the pause came from here and not from the user.
    if (auto* player = _vm.Player(); player && player->WantsToPlay()) {
        _vm.PlayPauseCommand()->execute();
        _pausedForMatch = true;
    }
    _selector->open();
}

void PlayerDanmaku::ResumeAfterMatch() {
    // Reading and clearing in one step lets a single pause cause at most one resume.
    if (!std::exchange(_pausedForMatch, false)) return;
    // If the user has started playback in the meantime, the toggle would pause it again, hence the
    // test.
    if (auto* player = _vm.Player(); player && !player->WantsToPlay()) _vm.PlayPauseCommand()->execute();
}

// The match is taken by value because the coroutine goes on after its caller has returned, when a
// reference could be dangling.
QCoro::Task<> PlayerDanmaku::StoreMatchAsync(DanmakuMatch match) {
    QPointer<PlayerDanmaku> self(this);
    const auto snapshot = _vm.Snapshot();
    const auto item = snapshot ? LinkedItemOf(snapshot->Data) : std::nullopt;
    if (!item || !_services.DataStore) co_return;
    SetState(_enabled, true);
    auto episodes = PlaylistEpisodes(*snapshot);
    // The playlist may lack the current item; it is added so that the match covers the episode
    // being watched. An item without a number cannot be added.
    if (item->Index && std::none_of(episodes.begin(), episodes.end(), [&](const auto& e) { return e.Id == item->Id; }))
        episodes.push_back({item->Id, item->SeasonId, *item->Index});
    auto save = [store = _services.DataStore, searchers = _services.Searcher, config = snapshot->Config.Id.value_or(""),
                  type = snapshot->Type, item = *item, episodes, match] {
        danmaku::DanmakuLinker linker(store, searchers, config, type, spdlog::default_logger());
        if (item.Type == "Movie") return linker.MatchMovie(match.SourceId, match.Episodes);
        if (item.Type == "Episode")
            return linker.MatchEpisode(match.SourceId, item.SeasonId, episodes, match.Episodes, match.Offset);
        return danmaku::MatchOutcome::Mismatch;
    };
    // Stays empty if saving threw. That case gets the same warning as a mismatch, while a linked
    // episode gets no message.
    std::optional<danmaku::MatchOutcome> outcome;
    try {
        outcome = co_await kit::background(save);
    } catch (const std::exception& ex) {
        spdlog::default_logger()->error("[Danmaku] The danmaku match was not stored: {}", ex.what());
    }
    if (!self) co_return;
    if (outcome == danmaku::MatchOutcome::MovieLinked)
        emit _vm.successOccurred(ResourceToolkit::Text(StringNames::MovieDanmakuMatched));
    else if (!outcome || *outcome != danmaku::MatchOutcome::EpisodeLinked)
        emit _vm.warningOccurred(ResourceToolkit::Text(StringNames::DanmakuNotMatchMediaType));
    // Runs after a failed match too, since it also ends the loading state set above. After a good
    // match it finds the new link in the store.
    co_await InitializeAsync();
    if (self) ResumeAfterMatch();
}

// ---- options: each change is stored at once; the view takes them in applyStyle

#define RZ_DANMAKU_OPTION(Setter, Field, Type, Key)                      \
    void PlayerDanmaku::Setter(Type value) {                              \
        if (_style.Field == value) return;                                \
        _style.Field = value;                                             \
        Settings::WriteLocalSetting<Type>(SettingNames::Key, value);      \
        emit optionsChanged();                                            \
    }
// Each setter returns early on an equal value, which stops a two-way binding from looping and
// saves a write. The type given here is also the stored type and has to agree with ReadOptions:
// opacity is a double in both.
RZ_DANMAKU_OPTION(SetOpacity, Opacity, double, DanmakuOpacity)
RZ_DANMAKU_OPTION(SetFontScale, FontScale, double, DanmakuFontSize)
RZ_DANMAKU_OPTION(SetArea, Area, double, DanmakuArea)
RZ_DANMAKU_OPTION(SetSpeed, Speed, double, DanmakuSpeed)
RZ_DANMAKU_OPTION(SetIsBold, IsBold, bool, IsDanmakuBold)
RZ_DANMAKU_OPTION(SetOutlineSize, OutlineWidth, double, DanmakuOutlineSize)
RZ_DANMAKU_OPTION(SetIsRollingEnabled, Rolling, bool, IsRollingDanmakuEnabled)
RZ_DANMAKU_OPTION(SetIsTopEnabled, Top, bool, IsTopDanmakuEnabled)
RZ_DANMAKU_OPTION(SetIsBottomEnabled, Bottom, bool, IsBottomDanmakuEnabled)
#undef RZ_DANMAKU_OPTION

void PlayerDanmaku::SetFontFamily(const QString& value) {
    const std::string family = value.toStdString();
    if (_style.FontFamily == family) return;
    _style.FontFamily = family;
    Settings::WriteLocalSetting<std::string>(SettingNames::DanmakuFontFamily, family);
    emit optionsChanged();
}

void PlayerDanmaku::SetIsShown(bool value) {
    if (_style.IsShown == value) return;
    _style.IsShown = value;
    Settings::WriteLocalSetting<bool>(SettingNames::IsShowDanmaku, value);
    emit optionsChanged();
    // Without a view the choice is still stored and applies once one is attached.
    if (!_view) return;
    if (value) Show(_comments);  // shown again: rebuilt at the current time
    else _view->Pause();
}

void PlayerDanmaku::SetDelay(double value) {
    // NaN and infinity are refused before they can reach the settings.
    if (!std::isfinite(value) || _delay == value) return;
    _delay = value;
    // The key is made from the current item, so without one the delay holds in memory only.
    if (_vm.Snapshot()) Settings::Shared()->WriteLocalSetting<double>(DelayKey(), value);
    emit optionsChanged();
    // Comments already placed belong to the old delay, so all are drawn anew: a change from 0 to 2
    // at position 60 redraws at 62000 ms.
    if (_enabled) Show(_comments);
}

}  // namespace rz::app
