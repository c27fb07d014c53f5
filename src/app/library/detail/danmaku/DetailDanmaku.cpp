/*
 * Matches, clears and fills in danmaku links by copying what the linker needs on the UI thread,
 * running the linker through kit::background, then checking on resumption that the result still
 * matters. Two counters decide that: one changes with each Reset, the other with each
 * InitializeAsync run. A match flows from the installed selector into StoreMatchAsync, which, like
 * ClearCacheAsync, ends in InitializeAsync to read the links again. InitializeAsync in turn may
 * start the fill-in, which the two tracking flags hold to one run per item.
 */
#include "app/library/detail/danmaku/DetailDanmaku.h"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "app/common/ResourceToolkit.h"
#include "app/common/SettingNames.h"
#include "core/EnumNames.h"
#include "core/Logging.h"
#include "ui-kit/Background.h"

namespace rz::app {

using kit::Command;

namespace {

// Copies ids and indexes out of the view models, so work off the UI thread never touches them. A
// null season gives an empty list.
std::vector<danmaku::LibraryEpisode> EpisodesOf(const SeasonItemViewModel* season) {
    std::vector<danmaku::LibraryEpisode> episodes;
    if (!season) return episodes;
    for (int i = 0; i < season->Items()->Count(); ++i) {
        const auto* e = season->EpisodeAt(i);
        episodes.push_back({e->Data().Id, e->SeasonId(), e->Index()});
    }
    return episodes;
}

// The distinct season ids of the episodes in first-seen order; an episode without one is in the season shown.
std::vector<std::string> SeasonIdsOf(const std::vector<danmaku::LibraryEpisode>& episodes, const std::string& current) {
    std::vector<std::string> ids;
    for (const auto& e : episodes) {
        const std::string& id = e.SeasonId.empty() ? current : e.SeasonId;
        // With current "s1" and episode seasons "", "s2", "s1", the empty id becomes "s1" and the
        // last one is a repeat, so the result is s1, s2.
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    }
    return ids;
}

}  // namespace

// Called inside the background work, so each job builds its own linker; the seed's shared pointer
// keeps the store alive even if the page goes away first.
danmaku::DanmakuLinker DetailDanmaku::LinkerSeed::Make() const {
    return danmaku::DanmakuLinker(Store, Searchers, ConfigId, Type, spdlog::default_logger());
}

DetailDanmaku::DetailDanmaku(LibraryContextPtr context, DetailDanmakuPage page, QObject* parent)
    : ViewModelBase(parent), _context(std::move(context)), _page(std::move(page)) {}

DetailDanmaku::~DetailDanmaku() {
    // The running coroutine holds its own reference to the cancel source, so cancelling here is
    // enough; it then finds its guard null and touches no member.
    if (_trackCancel) _trackCancel->Cancel();
}

Command* DetailDanmaku::MatchProductCommand() {
    return Command::Lazy(_matchProductCommand, this, "MatchProductDanmakuCommand", [this](QVariant) -> QCoro::Task<> {
        MatchProduct();
        co_return;
    });
}

Command* DetailDanmaku::ClearCacheCommand() {
    return Command::Lazy(_clearCacheCommand, this, "ClearDanmakuCacheCommand", [this](QVariant) { return ClearCacheAsync(); });
}

Command* DetailDanmaku::CheckUpdatesCommand() {
    return Command::Lazy(_checkUpdatesCommand, this, "CheckDanmakuUpdatesCommand",
                         [this](QVariant) { return CheckUpdatesAsync(); });
}

DetailDanmaku::LinkerSeed DetailDanmaku::Seed() const {
    // Positional: the order must follow the fields of LinkerSeed.
    return {_context->DataStore(), _context->DanmakuSources(), _context->ConfigId(), _context->ServerType()};
}

bool DetailDanmaku::IsMovie() const { return _page.Item().Kind == MediaItemKind::Movie; }

DanmakuSubject DetailDanmaku::SubjectOf(const MediaItem& item, int episodeCount) const {
    DanmakuSubject subject;
    subject.Id = item.Id;
    // A movie counts as a single episode here, which also fixes its episode count at 1 below,
    // whatever the caller passes.
    subject.IsEpisode = item.Kind == MediaItemKind::Movie || item.Kind == MediaItemKind::Episode;
    const bool inSeries = item.Kind == MediaItemKind::Season || item.Kind == MediaItemKind::Episode;
    // A season or an episode is searched by its series' name; the page's item is that series.
    subject.Title = !inSeries ? item.Name : !item.SeriesName.empty() ? item.SeriesName : _page.Item().Name;
    if (item.Kind == MediaItemKind::Episode) subject.Index = item.IndexNumber;
    // A season with 12 episodes passes 12 through; an episode or a movie gives 1.
    subject.EpisodeCount = subject.IsEpisode ? 1 : episodeCount;
    return subject;
}

void DetailDanmaku::ShowTip(StringNames text, kit::InfoType type) { _context->ShowTip(ResourceToolkit::Text(text), type); }

void DetailDanmaku::Install(DanmakuSelectorViewModel* selector) {
    if (auto old = _selector) {
        // The callback is replaced before closing, so the old selector can no longer store a
        // match. deleteLater keeps the object alive until the event loop runs, as a call from it
        // may still be on the stack.
        old->OnMatched({});
        old->close();
        old->deleteLater();
    }
    _selector = selector;
    if (selector) {
        QPointer<DanmakuSelectorViewModel> guard(selector);
        // Only the current selector's match reaches the page.
        selector->OnMatched([this, guard](const DanmakuMatch& match) {
            if (!guard || guard != _selector) return;
            // A QCoro task starts at once and runs on after its handle is dropped; the outcome
            // reaches the user through the tips, not through this caller.
            auto store = StoreMatchAsync(match);
            (void)store;
        });
    }
    emit selectorChanged();
}

void DetailDanmaku::Reset() {
    // Coroutines suspended for the old item compare their saved generation with this one and stop,
    // so it must change before the next item's work begins.
    ++_generation;
    if (_trackCancel) _trackCancel->Cancel();
    _trackCancel.reset();
    // Cleared here and not left to the cancelled run, so the next item can start its own fill-in
    // while the old one is still winding down.
    _isAutoTracking = _isAutoTracked = false;
    if (_selector) Install(nullptr);
    SetProperty(_canClearCache, false, &DetailDanmaku::canClearCacheChanged);
    SetProperty(_matchText, QString(), &DetailDanmaku::matchTextChanged);
}

void DetailDanmaku::SelectFor(const MediaItem& item) {
    auto* season = _page.Season();
    // The episode count is known only for the season shown; any other item gets 1.
    const int count = season && season->Data().Id == item.Id ? season->Items()->Count() : 1;
    Install(new DanmakuSelectorViewModel(SubjectOf(item, count), _context->DanmakuSources(), this));
}

void DetailDanmaku::MatchProduct() {
    if (auto* season = _page.Season())
        Install(new DanmakuSelectorViewModel(SubjectOf(season->Data(), season->Items()->Count()), _context->DanmakuSources(), this));
    else if (IsMovie())
        Install(new DanmakuSelectorViewModel(SubjectOf(_page.Item(), 1), _context->DanmakuSources(), this));
    // Without a season or a movie, a selector installed earlier by SelectFor is opened again; the
    // warning is for when there is none.
    if (!_selector) {
        spdlog::warn("DanmakuSelector is null, cannot execute ShowSearchDialogCommand.");
        return;
    }
    _selector->open();
}

void DetailDanmaku::MatchEpisode(EpisodeItemViewModel* episode) {
    if (!episode) return;
    Install(new DanmakuSelectorViewModel(SubjectOf(episode->Data(), 1), _context->DanmakuSources(), this));
    _selector->open();
}

QCoro::Task<> DetailDanmaku::InitializeAsync() {
    // The object may be destroyed while the coroutine is suspended, so this guard is tested before
    // any member is read again.
    QPointer<DetailDanmaku> self(this);
    const auto generation = _generation;
    // Orders overlapping runs for the same item, which share a generation: if run 1 resumes after
    // run 2 has started, 1 differs from 2 and the older answer is dropped.
    const auto mine = ++_initSequence;
    const auto seed = Seed();
    const auto* season = _page.Season();
    // With a season: its link or any of its episodes' (none while it has no episodes); else the item's.
    const std::string id = season ? season->Data().Id : _page.Item().Id;
    const auto seasonIds = season ? SeasonIdsOf(EpisodesOf(season), id) : std::vector<std::string>();
    bool canClear = false;
    if (seed.Store && !id.empty() && (!season || !seasonIds.empty())) {
        // Captures copies only; the season pointer is not used after the await, when it could be
        // gone.
        auto look = [seed, id, seasonIds] { return seed.Make().HasLinks(id, seasonIds); };
        try {
            canClear = co_await kit::background(look);
        } catch (const std::exception& error) {
            core::LogException(spdlog::level::err, error, "Failed to look up the danmaku links of the item.");
        }
        if (!self || generation != _generation || mine != _initSequence) co_return;
    }
    SetProperty(_canClearCache, canClear, &DetailDanmaku::canClearCacheChanged);
    // Anything but a movie gets the batch text, linked or not; only a movie's text depends on
    // canClear.
    const auto text = !IsMovie() ? StringNames::BatchMatchDanmaku
                      : canClear ? StringNames::RematchDanmaku
                                 : StringNames::MatchDanmaku;
    SetProperty(_matchText, ResourceToolkit::Text(text), &DetailDanmaku::matchTextChanged);
    const auto autoTrack = std::string(core::EnumName(SettingNames::DanmakuAutoTrack));
    // On unless the setting says otherwise. The command decides for itself whether there is
    // anything to do, and without a season it returns at once.
    if (_context->Settings().ReadLocalSetting<bool>(autoTrack, true)) CheckUpdatesCommand()->execute();
}

QCoro::Task<> DetailDanmaku::StoreMatchAsync(DanmakuMatch match) {
    QPointer<DetailDanmaku> self(this);
    const auto generation = _generation;
    _isAutoTracked = true;  // a match by hand: no fill-in for this item
    const auto seed = Seed();
    if (!seed.Store) co_return;
    const bool movie = IsMovie();
    const auto* season = _page.Season();
    const std::string seasonId = season ? season->Data().Id : std::string();
    // The episodes are copied while the capture list is built, still on the UI thread.
    auto store = [seed, match, movie, seasonId, episodes = EpisodesOf(season)] {
        auto linker = seed.Make();
        if (movie) return linker.MatchMovie(match.SourceId, match.Episodes);
        if (seasonId.empty() || match.Episodes.empty()) {
            spdlog::warn("Received danmaku fetch result with mismatched source ID or target type.");
            return danmaku::MatchOutcome::Mismatch;
        }
        // The selector's source id tells the scope: with season "s1" shown, a match from "s1"
        // links the whole season, while one from "e5" is handed on as a single episode's.
        if (match.SourceId == seasonId)
            return linker.MatchSeason(seasonId, episodes, match.Parent, match.Episodes, match.Offset);
        return linker.MatchEpisode(match.SourceId, seasonId, episodes, match.Episodes, match.Offset);
    };
    // Stays empty when storing threw, which separates a failed save from an outcome the linker
    // returned.
    std::optional<danmaku::MatchOutcome> outcome;
    try {
        outcome = co_await kit::background(store);
    } catch (const std::exception& error) {
        core::LogException(spdlog::level::err, error, "Failed to store the danmaku match.");
    }
    // After a reset the match may already be stored; only the tip and the refresh are left out.
    if (!self || generation != _generation) co_return;
    if (!outcome) {
        ShowTip(StringNames::DanmakuMatchSaveFailed, kit::InfoType::Error);
        co_return;
    }
    switch (*outcome) {
    case danmaku::MatchOutcome::MovieLinked:
        ShowTip(StringNames::MovieDanmakuMatched, kit::InfoType::Success);
        break;
    case danmaku::MatchOutcome::SeasonLinked:
    case danmaku::MatchOutcome::EpisodeLinked:
        ShowTip(StringNames::SeasonDanmakuMatched, kit::InfoType::Success);
        break;
    case danmaku::MatchOutcome::NoSuchEpisode:
    case danmaku::MatchOutcome::BadEpisodeIndex:
        ShowTip(StringNames::DanmakuEpisodeNotMatched, kit::InfoType::Warning);
        break;
    case danmaku::MatchOutcome::Mismatch:
        // A movie with nothing chosen is no match and says nothing.
        if (!movie && !seasonId.empty() && match.SourceId == seasonId)
            ShowTip(StringNames::DanmakuNotMatchMediaType, kit::InfoType::Error);
        break;
    }
    // The new link can change both the clear state and the match text. No fill-in follows, since
    // the flag set at the start stops it.
    co_await InitializeAsync();
}

QCoro::Task<> DetailDanmaku::ClearCacheAsync() {
    QPointer<DetailDanmaku> self(this);
    const auto generation = _generation;
    const auto seed = Seed();
    if (!seed.Store) co_return;
    const bool movie = IsMovie();
    const auto* season = _page.Season();
    const std::string itemId = _page.Item().Id;
    // Episodes shown under one season may belong to several, so the links of each of those seasons
    // are cleared.
    const auto seasonIds = !movie && season ? SeasonIdsOf(EpisodesOf(season), season->Data().Id) : std::vector<std::string>();
    auto clear = [seed, movie, itemId, seasonIds] {
        auto linker = seed.Make();
        if (movie) linker.ClearMovie(itemId);
        else if (!seasonIds.empty()) linker.ClearSeasons(seasonIds);
    };
    bool cleared = true;
    try {
        co_await kit::background(clear);
    } catch (const std::exception& error) {
        core::LogException(spdlog::level::err, error, "Failed to clear the danmaku of the item.");
        cleared = false;
    }
    if (!self || generation != _generation) co_return;
    ShowTip(cleared ? StringNames::ClearDanmakuCacheSuccess : StringNames::ClearDanmakuCacheFailed,
            cleared ? kit::InfoType::Success : kit::InfoType::Error);
    // Runs after a failure too, so the clear state comes from the store and not from an assumed
    // result.
    co_await InitializeAsync();
}

QCoro::Task<> DetailDanmaku::CheckUpdatesAsync() {
    const auto* season = _page.Season();
    if (!season || _isAutoTracking || _isAutoTracked) co_return;
    auto episodes = EpisodesOf(season);
    const auto seed = Seed();
    // Returns before any flag is set, so a season whose episodes arrive later can still get its
    // fill-in.
    if (episodes.empty() || !seed.Store) co_return;
    QPointer<DetailDanmaku> self(this);
    const auto generation = _generation;
    // Set before the await, so a second call made meanwhile returns at its first check.
    _isAutoTracking = true;
    auto cancel = std::make_shared<core::CancelSource>();
    _trackCancel = cancel;
    const std::string seasonId = season->Data().Id, name = season->Data().Name;
    auto fill = [seed, seasonId, name, episodes, token = cancel->Token()] {
        return seed.Make().FillMissingEpisodeLinks(seasonId, name, episodes, token).size();
    };
    try {
        co_await kit::background(fill);
    } catch (const core::OperationCanceled&) {
    } catch (const std::exception& error) {
        core::LogException(spdlog::level::err, error, "[AutoUpdate] Failed to fetch danmaku links for " + name + ".");
    }
    if (!self) co_return;
    // After a reset the member may already hold the next run's source, which must stay
    // cancellable; only this run's own is dropped.
    if (_trackCancel == cancel) _trackCancel.reset();
    // A run that outlived the page's reset leaves the next item's state alone.
    if (generation != _generation) co_return;
    _isAutoTracking = false;
    // Also reached when the fill-in failed, so it is not tried again for this item until Reset
    // clears the flag.
    _isAutoTracked = true;
}

}  // namespace rz::app
