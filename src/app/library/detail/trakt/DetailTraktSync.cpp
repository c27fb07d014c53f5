/*
 * Matches the shown movie or season with Trakt and adds plays that the item has and the Trakt
 * history lacks. InitializeAsync runs ResolveAsync to find the Trakt ids, then SyncAsync to read
 * the history, send the missing plays and set the status text; TrySync repeats that second half
 * later. Requests run in the background, and the coroutines check their QPointer and cancel token
 * after waiting. Reset starts a new `_generation`, so runs begun for an earlier item can no longer
 * change the status, failure or running count.
 */
#include "app/library/detail/trakt/DetailTraktSync.h"

#include <QPointer>

#include <spdlog/spdlog.h>

#include "app/common/FailureText.h"
#include "app/common/ResourceToolkit.h"
#include "app/common/SettingsToolkit.h"
#include "clients/trakt/TraktService.h"
#include "core/Logging.h"
#include "core/Text.h"
#include "ui-kit/Background.h"

namespace rz::app {
namespace {

// The value of a provider id (an empty one counts as present); none when the key is missing.
std::optional<std::string> ProviderId(const DetailTraktSync::Item& item, std::string_view key) {
    for (const auto& [name, value] : item.ProviderIds)
        if (core::EqualsIgnoreCaseAscii(name, key)) return value;
    return std::nullopt;
}

// An id of a Trakt id map, keys compared ignoring ASCII case; empty when missing or absent.
std::string IdOf(const json::StringMap& ids, std::string_view key) {
    for (const auto& [name, value] : ids.Entries())
        if (core::EqualsIgnoreCaseAscii(name, key)) return value.value_or("");
    return {};
}
std::string IdOf(const std::optional<json::StringMap>& ids, std::string_view key) {
    return ids ? IdOf(*ids, key) : std::string();
}

// The sentence for a failed run: a sign-in the service gave up (it signed out) asks for a new one;
// anything else, a 403 included, says what failed.
QString FailureSentence(const std::exception& error) {
    if (dynamic_cast<const trakt::TraktNotAuthorized*>(&error)) return ResourceToolkit::Text(StringNames::TraktSessionExpired);
    return ResourceToolkit::Text(StringNames::TraktSyncFailed) + QLatin1Char(' ') + rz::app::FailureText(error);
}

bool IsCancellation(const std::exception& error) {
    return dynamic_cast<const core::OperationCanceled*>(&error) != nullptr;
}

// Builds text for the error log: the ids imdb "tt1" and tmdb "2" become "imdb: tt1, tmdb: 2".
// Without ids it is empty.
std::string Describe(const DetailTraktSync::Item& item) {
    std::string text;
    for (const auto& [name, value] : item.ProviderIds) {
        if (!text.empty()) text += ", ";
        text += name + ": " + value;
    }
    return text;
}

}  // namespace

DetailTraktSync::DetailTraktSync(std::shared_ptr<trakt::TraktService> service, ItemSource item, QObject* parent)
    : DetailTraktSync(ServiceSource([service] { return service; }), std::move(item), parent) {}

// The service is asked for anew at the start of each initialisation and sync, so the source may
// return another one later, or null. A null service makes InitializeAsync report Trakt as
// unavailable and SyncAsync return.
DetailTraktSync::DetailTraktSync(ServiceSource service, ItemSource item, QObject* parent)
    : QObject(parent), _service(std::move(service)), _item(std::move(item)) {
    // Both defaults can be replaced from outside. SyncAsync accepts an empty UserSlug and uses an
    // empty slug, but it calls Now without a check whenever a play has no date, so Now must stay
    // set.
    Now = [] { return json::DateTimeOffset::UtcNow(); };
    UserSlug = [] { return SettingsToolkit::ReadLocalSetting<std::string>(SettingNames::TraktUserSlug); };
}

// Cancels the running requests and completes the marker, so callers waiting in InitializeAsync
// resume.
DetailTraktSync::~DetailTraktSync() {
    if (_initCancel) _initCancel->Cancel();
    if (_syncCancel) _syncCancel->Cancel();
    if (_init) _init->Complete(false);
}

// Keeps two flags apart. Reset clears `_shownAvailable` but leaves `_isTraktAvailable` until a run
// for the new item decides. When an available item follows another available one, stateChanged is
// emitted here and isTraktAvailableChanged is not.
void DetailTraktSync::SetAvailable(bool value) {
    // Only runs for the current item decide availability, so it is the current item's too.
    if (_shownAvailable != value) {
        _shownAvailable = value;
        emit stateChanged();
    }
    if (_isTraktAvailable == value) return;
    _isTraktAvailable = value;
    emit isTraktAvailableChanged();
}

// Returns a guard whose deleter ends the run, so each exit of the calling coroutine is counted,
// early returns and exceptions included. The deleter frees nothing. Runs nest: InitializeAsync
// holds one while SyncAsync takes another, so the count goes 1, 2, 1, 0 and the running state is
// announced at the first 1 and at 0.
std::shared_ptr<void> DetailTraktSync::BeginRun() {
    const auto generation = _generation;
    ++_running;
    bool changed = _running == 1 || !_failure.isEmpty();
    _failure.clear();
    if (changed) emit stateChanged();
    QPointer<DetailTraktSync> self(this);
    return std::shared_ptr<void>(static_cast<void*>(this), [self, generation](void*) {
        // Reset has set the count to zero and moved the generation, so a guard from before it must
        // not lower the count of the next item's runs.
        if (!self || generation != self->_generation || self->_running == 0) return;
        if (--self->_running == 0) emit self->stateChanged();
    });
}

void DetailTraktSync::SetFailure(std::uint64_t generation, const std::exception& error) {
    if (generation != _generation) return;
    _failure = FailureSentence(error);
    emit stateChanged();
}

void DetailTraktSync::SetStatus(std::uint64_t generation, QString status) {
    if (generation != _generation || _status == status) return;
    _status = std::move(status);
    emit stateChanged();
}

// The pointer reaches into `_episodes` and must not be kept across Reset, which clears that map.
// Null means that the episode was not matched.
const json::StringMap* DetailTraktSync::EpisodeTraktIds(const std::string& episodeId) const {
    auto it = _episodes.find(episodeId);
    return it == _episodes.end() ? nullptr : &it->second;
}

// Cancels the initialisation but not a sync in progress; such a sync may still send its plays,
// while its status and failure are dropped because the generation has moved.
void DetailTraktSync::Reset() {
    _movieIds.reset();
    _seasons.clear();
    _episodes.clear();
    if (_initCancel) _initCancel->Cancel();
    _initCancel.reset();
    // The next item's initialisation does not wait for the old item's.
    _init.reset();
    ++_generation;
    _running = 0;
    _shownAvailable = false;
    _status.clear();
    _failure.clear();
    emit stateChanged();
}

QCoro::Task<> DetailTraktSync::InitializeAsync() {
    QPointer<DetailTraktSync> self(this);
    // A second caller waits for the running initialisation and starts none of its own. It holds
    // its own reference to the marker because Reset may drop the member meanwhile.
    if (_init && !_init->IsCompleted()) {
        auto running = _init;
        try {
            co_await running->Wait();
        } catch (const core::OperationCanceled&) {
        }
        co_return;
    }
    auto service = _service ? _service() : nullptr;
    if (!service || !service->IsSignedIn()) {
        SetAvailable(false);
        if (!_failure.isEmpty() || !_status.isEmpty()) {
            _failure.clear();
            _status.clear();
            emit stateChanged();
        }
        co_return;
    }
    const auto generation = _generation;
    // The marker and the cancel source are also held in locals, so this run can still complete its
    // own marker after Reset has dropped the members or the object is gone.
    auto marker = PendingMarker::Create();
    auto source = std::make_shared<core::CancelSource>();
    _init = marker;
    _initCancel = source;
    const auto item = _item();
    auto run = BeginRun();
    bool ok = true;
    try {
        auto resolve = ResolveAsync(service, item, source->Token());
        co_await resolve;
        if (self && !source->Token().IsCancellationRequested() && _isTraktAvailable) {
            auto sync = SyncAsync();
            co_await sync;
        }
    } catch (const std::exception& error) {
        ok = false;
        spdlog::error("[Trakt] Failed to initialize trakt for {} with provider IDs: {}: {}",
                      item.IsMovie ? "movie" : "series", Describe(item), error.what());
        // A reset cancelled it: the page shows another item now.
        if (self && !source->Token().IsCancellationRequested()) SetFailure(generation, error);
    }
    marker->Complete(ok);
    // After a Reset the member may already belong to the next item's run, which must stay
    // cancellable.
    if (self && _initCancel == source) _initCancel.reset();
}

QCoro::Task<> DetailTraktSync::ResolveAsync(std::shared_ptr<trakt::TraktService> service, Item item,
                                           core::CancelToken cancel) {
    QPointer<DetailTraktSync> self(this);
    if (!item.IsMovie) {
        // Season data already loaded is reused, so coming back to a season before a Reset sends no
        // new requests. An imdb id goes straight to the season request; a tvdb id first has to be
        // looked up to get the show's Trakt id.
        if (item.SelectedSeason && !HasSeasonData(item.SelectedSeason->Id)) {
            auto imdb = ProviderId(item, "imdb").value_or("");
            if (!imdb.empty()) {
                auto load = LoadSeasonAsync(service, imdb, *item.SelectedSeason, cancel);
                co_await load;
            } else if (auto tvdb = ProviderId(item, "tvdb").value_or(""); !tvdb.empty()) {
                // The look-up of a show is not cancelled with the page.
                auto lookup = [service, tvdb] { return service->IdLookUp(tvdb, "tvdb", "show", {}); };
                auto results = co_await kit::background(lookup);
                if (!self || cancel.IsCancellationRequested()) co_return;
                // The first result counts only if its own tvdb id equals the requested one.
                // Otherwise no season is loaded and the method ends below without marking Trakt as
                // available.
                if (!results.empty() && results.front().Show && IdOf(results.front().Show->Ids, "tvdb") == tvdb) {
                    auto load = LoadSeasonAsync(service, IdOf(results.front().Show->Ids, "trakt"), *item.SelectedSeason,
                                                cancel);
                    co_await load;
                }
            }
        }
        if (!self || !item.SelectedSeason) co_return;
        auto known = _seasons.find(item.SelectedSeason->Id);
        if (known == _seasons.end()) co_return;
        SetAvailable(true);
        for (const auto& episode : item.SelectedSeason->Episodes) {
            const trakt::TraktEpisode* match = nullptr;
            // Episodes are paired by number: the item's episode with index 3 takes the ids of the
            // first Trakt episode with Number 3.
            for (const auto& traktEpisode : known->second.TraktEpisodes)
                if (traktEpisode.Number == episode.Index) {
                    match = &traktEpisode;
                    break;
                }
            if (match) {
                // A match without ids is stored as an empty map; SyncAsync then finds no Trakt id
                // in it and skips the episode.
                _episodes[episode.Id] = match->Ids.value_or(json::StringMap{});
            } else {
                spdlog::warn("[Trakt] Trakt episode not found for item with index {} in season {}", episode.Index,
                             item.SelectedSeason->Id);
            }
        }
        co_return;
    }

    // Presence of the imdb key decides, not its content: an empty imdb value is not replaced by a
    // tmdb id, and the run ends as unavailable.
    const bool hasImdb = ProviderId(item, "imdb").has_value();
    const auto providerId = hasImdb ? *ProviderId(item, "imdb") : ProviderId(item, "tmdb").value_or("");
    if (providerId.empty()) {
        spdlog::warn("[Trakt] No valid provider ID found for trakt lookup.");
        SetAvailable(false);
        co_return;
    }
    const std::string kind = hasImdb ? "imdb" : "tmdb";
    auto lookup = [service, providerId, kind, cancel] { return service->IdLookUp(providerId, kind, "movie", cancel); };
    auto results = co_await kit::background(lookup);
    if (!self || cancel.IsCancellationRequested()) co_return;
    if (results.empty()) {
        spdlog::warn("[Trakt] Trakt lookup returned no results for provider ID {}", providerId);
    } else if (results.front().Movie) {
        _movieIds = results.front().Movie->Ids;
    } else {
        spdlog::warn("[Trakt] Trakt movie not found for provider ID {}", providerId);
    }
    // A movie found without ids counts as unavailable too, since SyncAsync needs its Trakt id.
    SetAvailable(_movieIds.has_value());
}

QCoro::Task<> DetailTraktSync::LoadSeasonAsync(std::shared_ptr<trakt::TraktService> service, std::string showId,
                                              Season season, core::CancelToken cancel) {
    QPointer<DetailTraktSync> self(this);
    const int number = season.Index;
    auto info = [service, showId, number, cancel] { return service->GetSeason(showId, number, cancel); };
    auto answer = co_await kit::background(info);
    if (!self) co_return;
    cancel.ThrowIfCancellationRequested();
    auto episodes = [service, showId, number, cancel] { return service->GetSeasonEpisodes(showId, number, cancel); };
    auto list = co_await kit::background(episodes);
    if (!self) co_return;
    cancel.ThrowIfCancellationRequested();
    // Stored after both requests have succeeded, so a failed or cancelled load leaves no partial
    // season behind and a later initialisation can try again.
    _seasons[season.Id] = SeasonData{answer.Ids, std::move(list)};
}

void DetailTraktSync::TrySync() {
    if (!_isTraktAvailable) return;
    // `self` is a parameter and not a capture: parameters are copied into the coroutine frame,
    // while the captures of this temporary lambda would be gone after the first wait.
    [](QPointer<DetailTraktSync> self) -> QCoro::Task<> {
        if (!self) co_return;
        auto sync = self->SyncAsync();
        co_await sync;
    }(this);
}

QCoro::Task<> DetailTraktSync::SyncAsync() {
    QPointer<DetailTraktSync> self(this);
    // The newest sync wins. The older one sees its token cancelled when it resumes and leaves the
    // reporting to this one.
    if (_syncCancel) _syncCancel->Cancel();
    auto service = _service ? _service() : nullptr;
    if (!service) co_return;
    auto source = std::make_shared<core::CancelSource>();
    _syncCancel = source;
    const auto cancel = source->Token();
    const auto slug = UserSlug ? UserSlug() : std::string();
    const auto item = _item();
    const auto generation = _generation;
    auto run = BeginRun();
    // Uses `this` without a check, so it may be called only after `self` has been tested, with no
    // wait in between. A play without a date is sent with the current time.
    auto watchedAt = [this](const std::optional<json::DateTimeOffset>& played) {
        return trakt::WatchedAtText(played ? *played : Now());
    };
    try {
        if (item.IsMovie) {
            const auto* movieId = _movieIds ? _movieIds->Find("trakt") : nullptr;
            if (!movieId || !*movieId || (*movieId)->empty()) co_return;
            const auto traktId = **movieId;
            auto read = [service, slug, traktId, cancel] {
                return service->GetWatchedHistory(slug, "movie", traktId, cancel);
            };
            auto history = co_await kit::background(read);
            if (!self) co_return;
            cancel.ThrowIfCancellationRequested();
            // Sent only when Trakt has no play at all, so syncing again does not add a second one.
            // Empty history and a played movie give an add and the watched text; empty history and
            // an unplayed movie give the not watched text.
            const bool add = history.empty() && item.IsPlayed;
            if (add) {
                std::vector<trakt::TraktSearchIdData> entries(1);
                entries[0].Ids = _movieIds;
                entries[0].WatchedAt = watchedAt(item.LastPlayed);
                auto send = [service, entries, cancel] { service->AddWatchedHistory(entries, "movie", cancel); };
                co_await kit::background(send);
                if (!self) co_return;
            }
            if (!cancel.IsCancellationRequested())
                SetStatus(generation, ResourceToolkit::Text(!history.empty() || add ? StringNames::TraktMovieWatched
                                                                                    : StringNames::TraktMovieNotWatched));
        } else if (item.SelectedSeason) {
            const auto& season = *item.SelectedSeason;
            // The iterator is used up to the first wait and not after it, because Reset can clear
            // `_seasons` while the history loads.
            auto known = _seasons.find(season.Id);
            // Nothing of the season is known on Trakt (another item, or not looked up yet): nothing to add.
            if (known == _seasons.end()) co_return;
            const auto seasonId = IdOf(known->second.TraktIds, "trakt");
            if (seasonId.empty()) spdlog::warn("[Trakt] Not found trakt id for season {}", season.Id);
            auto read = [service, slug, seasonId, cancel] {
                return service->GetWatchedHistory(slug, "season", seasonId, cancel);
            };
            auto history = co_await kit::background(read);
            if (!self) co_return;
            std::vector<trakt::TraktSearchIdData> entries;
            int watchedCount = 0;
            for (const auto& episode : season.Episodes) {
                auto ids = _episodes.find(episode.Id);
                // Episodes without a Trakt id are neither counted nor sent, yet they remain in the
                // total shown, which is the size of the season's list.
                if (ids == _episodes.end()) continue;
                const auto traktId = IdOf(ids->second, "trakt");
                if (traktId.empty()) continue;
                bool watched = false;
                for (const auto& entry : history)
                    if (entry.Episode && IdOf(entry.Episode->Ids, "trakt") == traktId) watched = true;
                // Counts plays known to either side. With 10 matched episodes, 4 in the history
                // and 2 others played here, 2 entries are sent and the status shows 6 of 10.
                if (watched || episode.IsPlayed) ++watchedCount;
                if (watched || !episode.IsPlayed) continue;
                trakt::TraktSearchIdData data;
                data.Ids = ids->second;
                data.WatchedAt = watchedAt(episode.LastPlayed);
                entries.push_back(std::move(data));
            }
            if (!entries.empty() && !cancel.IsCancellationRequested()) {
                auto add = [service, entries, cancel] { service->AddWatchedHistory(entries, "episode", cancel); };
                co_await kit::background(add);
                if (!self) co_return;
            }
            // Reached after the add has finished, so the count, which already includes the plays
            // just sent, is not shown when sending them failed.
            if (!cancel.IsCancellationRequested())
                SetStatus(generation, ResourceToolkit::Format(StringNames::TraktSeasonWatchedTemplate,
                                                              {QString::number(watchedCount),
                                                               QString::number(season.Episodes.size())}));
        }
    } catch (const std::exception& error) {
        // A newer sync cancelled this one: it reports instead.
        const bool superseded = IsCancellation(error) || cancel.IsCancellationRequested();
        core::LogException(superseded ? spdlog::level::debug : spdlog::level::err, error,
                           "[Trakt] Failed to sync trakt history");
        if (self && !superseded) SetFailure(generation, error);
    }
    if (self && _syncCancel == source) _syncCancel.reset();
}

}  // namespace rz::app
