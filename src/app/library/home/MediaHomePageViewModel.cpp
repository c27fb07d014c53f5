/*
 * Loads the home page of a media server: suggestions, continue watching, next up, library tiles,
 * and a row of newest items per library. RefreshAsync gets the server, starts the four block
 * loaders at once and waits for them through LandAsync, which reports each landing so that the
 * first load can show the page early. Server calls run in the background on copied data, and their
 * results are merged into the lists by id. After each wait a coroutine checks that the page still
 * exists and that its Reload carries the current generation, before it touches any member.
 * ClearState raises the generation, which turns every answer still on its way into a no-op.
 */
#include "app/library/home/MediaHomePageViewModel.h"

#include <QLocale>
#include <QPointer>

#include <qcoro/qcorosignal.h>

#include <array>
#include <stdexcept>
#include <unordered_set>
#include <utility>

#include "app/common/FailureText.h"
#include "app/common/ResourceToolkit.h"
#include "app/common/SettingNames.h"
#include "app/library/home/HomeServerCalls.h"
#include "core/EnumNames.h"

namespace rz::app {

using kit::Command;

// Order is kept and the first occurrence wins: names A, B, A give the first A and B. Items with an
// empty name count as sharing one name, so only the first of them stays.
std::vector<MediaItem> FirstOfEachName(std::vector<MediaItem> items) {
    std::unordered_set<std::string> names;
    std::vector<MediaItem> out;
    // The name is copied into the set before the item is moved out, so the test doesn't read a
    // moved-from string.
    for (auto& item : items)
        if (names.insert(item.Name).second) out.push_back(std::move(item));
    return out;
}

namespace {

bool ReadFlag(LibraryContext& context, SettingNames name, bool fallback) {
    return context.Settings().ReadLocalSetting<bool>(std::string(core::EnumName(name)), fallback);
}

}  // namespace

// What one refresh's reloads share: the server they ask and the generation they belong to.
struct MediaHomePageViewModel::Reload {
    // Copied from the page when the reload begins; IsCurrent compares it with the page's present
    // value.
    std::uint64_t Generation;
    // Null until RefreshAsync or RemoveHistoryItemAsync has obtained the server; the block loaders
    // use it without a check, so they must start only after that.
    std::shared_ptr<IMediaServer> Server;
    core::CancelToken Cancel;
    std::shared_ptr<int> Failures = std::make_shared<int>(0);  // server calls that failed
    // The blocks that have landed, in the page's order: suggestions, continue watching, next up, the
    // library tiles (the libraries' rows come last on the page).
    std::array<bool, 4> Landed{};
};

MediaHomePageViewModel::MediaHomePageViewModel(LibraryContextPtr context, QObject* parent)
    : ViewModelBase(parent),
      _context(std::move(context)),
      _collections(new ItemListModel(this)),
      _sections(new ItemListModel(this)),
      _primary(new ItemListModel(this)),
      _history(new ItemListModel(this)),
      _nextUp(new ItemListModel(this)) {}

MediaHomePageViewModel::~MediaHomePageViewModel() = default;

Command* MediaHomePageViewModel::InitializeCommand() {
    return Command::Lazy(_initializeCommand, this, "InitializeCommand", [this](QVariant) { return InitializeAsync(); });
}
Command* MediaHomePageViewModel::RefreshCommand() {
    // The early return keeps the setup below to the first call, when the command is created.
    if (_refreshCommand) return _refreshCommand;
    auto* command = Command::Lazy(_refreshCommand, this, "RefreshCommand", [this](QVariant) { return RefreshAsync(); });
    // A Try again pressed while the command runs refreshes once more after it.
    command->SetKeepsLatest(true);
    return command;
}

void MediaHomePageViewModel::SetFlag(bool& field, bool value) { SetProperty(field, value, &MediaHomePageViewModel::stateChanged); }

// Looks at the lists only. The three secondary cards need no test of their own, because they are
// filled only when at least one item is left for _primary.
void MediaHomePageViewModel::CheckEmpty() {
    SetFlag(_isEmpty, _sections->IsEmpty() && _collections->IsEmpty() && _primary->IsEmpty() && _history->IsEmpty() &&
                          _nextUp->IsEmpty());
}

// The first load shows the page as soon as its top is settled: the blocks above the first one that
// shows something have landed, so nothing lands above what is shown. The blocks below come in as
// they land (a library's newest items wait for the library list).
void MediaHomePageViewModel::ShowWhatLanded(Reload& reload, std::size_t landed) {
    // Recorded even when the page is already shown; only the decision to end the loading state
    // depends on _isLoading.
    reload.Landed[landed] = true;
    if (!_isLoading) return;
    const bool shows[] = {_isRecommendVisible && !_primary->IsEmpty(), !_history->IsEmpty(), !_nextUp->IsEmpty(),
                          _isMediaCollectionVisible && !_collections->IsEmpty()};
    // Stops at the first block still outstanding. With suggestions and history landed but empty,
    // next up pending and the tiles filled, the loop ends at index 2 and the page keeps loading;
    // once next up lands empty too, it reaches index 3 and shows the page.
    for (std::size_t i = 0; i < reload.Landed.size() && reload.Landed[i]; ++i) {
        if (!shows[i]) continue;
        // These flags are settled before loading ends, so that the page appears with the right
        // blocks in place.
        SetFlag(_isNoHistory, _history->IsEmpty());
        SetFlag(_isNextUpVisible, !_nextUp->IsEmpty());
        CheckEmpty();
        SetFlag(_isLoading, false);
        return;
    }
}

// Waits for one block and marks it landed even when it threw. Otherwise a failed block would hold
// back every block below it until the whole refresh ended. The exception is passed on afterwards
// for RefreshAsync to log.
QCoro::Task<> MediaHomePageViewModel::LandAsync(QCoro::Task<> block, std::shared_ptr<Reload> reload,
                                                std::size_t index) {
    // The page may be destroyed while the coroutine is suspended; the QPointer then reads null,
    // whereas `this` would dangle.
    QPointer<MediaHomePageViewModel> self(this);
    std::exception_ptr failure;
    try {
        co_await block;
    } catch (...) {
        failure = std::current_exception();
    }
    if (self && IsCurrent(*reload)) ShowWhatLanded(*reload, index);
    if (failure) std::rethrow_exception(failure);
}

// Replaces one of the cards shown beside the main suggestions. The old card is deleted later, as a
// view may still be bound to it; null just empties the slot.
void MediaHomePageViewModel::SetSecondary(int slot, ProductItemViewModel* item) {
    if (_secondary[slot] == item) return;
    if (_secondary[slot]) _secondary[slot]->deleteLater();
    _secondary[slot] = item;
    emit secondaryChanged();
}

void MediaHomePageViewModel::pageInitialize() {
    InitializeCommand()->execute();
    _throttle.Stamp();
}

void MediaHomePageViewModel::pageRefresh(bool force) {
    // Until the first load has finished even a forced refresh does nothing, since initialization
    // is already loading the page.
    if (!_isInitialized || !_throttle.Allows(force)) return;
    RefreshCommand()->execute();
    _throttle.Stamp();
}

QCoro::Task<> MediaHomePageViewModel::InitializeAsync() {
    // The layout settings are read before the early return, so a change of settings takes effect
    // on a page that is already initialized.
    SetFlag(_useSlim, ReadFlag(*_context, SettingNames::UseSlimCollectionLayout, false));
    SetFlag(_isMediaCollectionVisible, ReadFlag(*_context, SettingNames::IsMediaCollectionVisible, true));
    SetFlag(_isMediaCollectionTitleVisible, ReadFlag(*_context, SettingNames::IsMediaCollectionTitleVisible, true));
    if (_isInitialized) co_return;
    QPointer<MediaHomePageViewModel> self(this);
    auto generation = _generation;
    co_await RefreshAsync();
    // If ClearState ran during the refresh, the generation differs and the page stays
    // uninitialized, so the next visit loads it for the new configuration.
    if (self && generation == _generation) SetFlag(_isInitialized, true);
}

// Takes generation and cancel token together. Call it before the first wait of an operation: taken
// afterwards, it would pick up the generation of a later ClearState and pass old work off as
// current.
std::shared_ptr<MediaHomePageViewModel::Reload> MediaHomePageViewModel::BeginReload() {
    return std::make_shared<Reload>(Reload{_generation, nullptr, _cancel.Token()});
}

bool MediaHomePageViewModel::IsCurrent(const Reload& reload) const { return reload.Generation == _generation; }

QCoro::Task<> MediaHomePageViewModel::RefreshAsync() {
    // While the first load still hides the page, a further request is dropped. Once ShowWhatLanded
    // has revealed the page, or when there was content from the start, the request reaches the
    // queue below.
    if (_isLoading) co_return;
    QPointer<MediaHomePageViewModel> self(this);
    if (_isRefreshing) {
        // Asked for while a refresh runs (a Try again pressed during a load, after the running
        // refresh has asked the server): another refresh follows it, one for all who asked meanwhile.
        const auto generation = _generation;
        // ClearState also emits this signal, after raising the generation, so waiters from before
        // the reset leave here instead of starting a refresh.
        co_await qCoro(this, &MediaHomePageViewModel::refreshEnded);
        if (!self || generation != _generation || _isLoading) co_return;
        // Of several waiters, the first to resume passes this test and starts the next refresh.
        // The others find it running and just wait for its end.
        if (_isRefreshing) {
            co_await qCoro(this, &MediaHomePageViewModel::refreshEnded);
            co_return;
        }
    }
    _isRefreshing = true;
    // The loading state is used only when there is neither a library row nor history to show;
    // otherwise the refresh updates the visible content in place.
    if (_sections->IsEmpty() && _history->IsEmpty()) SetFlag(_isLoading, true);
    auto reload = BeginReload();
    auto context = _context;
    try {
        // On failure Server stays null, which sends the refresh to MarkBlocksFailed below.
        reload->Server = co_await context->GetServerAsync();
    } catch (const std::exception& error) {
        core::LogException(spdlog::level::err, error, "Failed to get Media views.");
    }
    // A stale refresh leaves without touching _isRefreshing: ClearState has already reset it and
    // woken the waiters, and a newer refresh may own the flag by now.
    if (!self || !IsCurrent(*reload)) co_return;
    if (reload->Server) {
        // The four blocks load together; a failed merge ends only its own block.
        auto recommend = ReloadRecommendItemsAsync(reload);
        // A QCoro::Task starts running when its function is called, so all four loads are under
        // way before the first one is awaited.
        auto history = ReloadHistoryAsync(reload);
        auto nextUp = ReloadNextUpAsync(reload);
        auto collections = ReloadCollectionsAsync(reload);
        QCoro::Task<> reloads[] = {LandAsync(std::move(recommend), reload, 0), LandAsync(std::move(history), reload, 1),
                                   LandAsync(std::move(nextUp), reload, 2),
                                   LandAsync(std::move(collections), reload, 3)};
        // Each task has its own try block, so an exception from one is logged and the rest are
        // still awaited.
        for (auto& task : reloads) {
            try {
                co_await task;
            } catch (const std::exception& error) {
                core::LogException(spdlog::level::err, error, "Failed to get Media views.");
            }
        }
        if (!self || !IsCurrent(*reload)) co_return;
    } else {
        MarkBlocksFailed();
    }
    // Set again here because ShowWhatLanded may have shown the page before all blocks were in, or
    // not at all if nothing had content.
    SetFlag(_isNoHistory, _history->IsEmpty());
    SetFlag(_isNextUpVisible, !_nextUp->IsEmpty());
    CheckEmpty();
    // A page left empty because the server's calls failed is a failure with its retry, not "nothing
    // here".
    SetFlag(_isFailed, reload->Server == nullptr || (_isEmpty && *reload->Failures > 0));
    SetFlag(_isLoading, false);
    // The flag must fall before the signal: a waiter that resumes and still finds it set would
    // wait for another refresh that nobody starts.
    _isRefreshing = false;
    emit refreshEnded();
}

QCoro::Task<> MediaHomePageViewModel::ReloadRecommendItemsAsync(std::shared_ptr<Reload> reload) {
    // With suggestions switched off the block is hidden and carries no failure, but cards fetched
    // earlier stay listed and are shown again if the setting returns.
    if (!ReadFlag(*_context, SettingNames::IsRecommendEnabled, true)) {
        SetFlag(_isRecommendVisible, false);
        SetFlag(_isRecommendFailed, false);
        co_return;
    }
    // Fetched once per configuration.
    if (!_primary->IsEmpty()) {
        SetFlag(_isRecommendVisible, true);
        co_return;
    }
    QPointer<MediaHomePageViewModel> self(this);
    auto server = reload->Server;
    auto cancel = reload->Cancel;
    // The call runs off the UI thread and may outlast the page, so it captures its own copies of
    // the server pointer and token and no member.
    auto load = [server, cancel] { return server->GetRecommended(kRecommendLimit, cancel); };
    // Held as a local of this coroutine, because FetchItemsAsync keeps only a view of the text
    // while it runs.
    std::string failure = "Failed to get " + std::string(server->Dialect().Name) + " recommends.";
    // A counter of its own tells a failed call from a server that has no items, as both come back
    // as an empty vector.
    auto failed = std::make_shared<int>(0);
    auto items = co_await FetchItemsAsync(load, failure, failed);
    if (!self || !IsCurrent(*reload)) co_return;
    *reload->Failures += *failed;
    SetFlag(_isRecommendFailed, *failed > 0);
    // Three items go to the secondary slots, so at least four are needed to leave one for the main
    // list. A failed fetch, being empty, ends here too.
    if (items.size() <= 3) {
        SetFlag(_isRecommendVisible, false);
        co_return;
    }
    auto context = _context;
    auto card = [&](MediaItem item) -> ProductItemViewModel* {
        return new ProductItemViewModel(context, *server, std::move(item), {}, QStringLiteral("Backdrop"), 2000, this);
    };
    // Fills the slots from the back, keeping the server's order. Of six items 0 to 5, slot 2 takes
    // item 5, slot 1 item 4 and slot 0 item 3; items 0 to 2 remain for the main list.
    for (int slot = 2; slot >= 0; --slot) {
        SetSecondary(slot, card(std::move(items.back())));
        items.pop_back();
    }
    auto make = [&](MediaItem& item) -> QObject* { return card(std::move(item)); };
    auto update = [&](ProductItemViewModel* entry, MediaItem& item) { entry->UpdateProperties(*server, std::move(item)); };
    if (!MergeByKey<ProductItemViewModel>(*_primary, items, IdKeyOf<MediaItem>, make, update))
        throw std::invalid_argument("The recommended items repeat an id.");
    SetFlag(_isRecommendVisible, true);
}

void MediaHomePageViewModel::MergeHistory(const IMediaServer& server, std::vector<MediaItem> items) {
    auto context = _context;
    QPointer<MediaHomePageViewModel> self(this);
    // The card keeps this action and may call it late; the QPointer makes the call do nothing once
    // the page is gone.
    MediaRecordItemViewModel::RemoveAction remove = [self](MediaRecordItemViewModel* item) -> QCoro::Task<> {
        if (self) co_await self->RemoveHistoryItemAsync(item);
    };
    auto make = [&](MediaItem& item) -> QObject* {
        return new MediaRecordItemViewModel(context, server, std::move(item), remove);
    };
    auto update = [&](MediaRecordItemViewModel* entry, MediaItem& item) { entry->UpdateProperties(server, std::move(item)); };
    if (!MergeByKey<MediaRecordItemViewModel>(*_history, items, IdKeyOf<MediaItem>, make, update))
        throw std::invalid_argument("The continue-watching items repeat an id.");
    SetFlag(_isNoHistory, _history->IsEmpty());
}

// Used by a full refresh and, on its own, after an entry was removed. It relies on the caller
// having set the reload's server.
QCoro::Task<> MediaHomePageViewModel::ReloadHistoryAsync(std::shared_ptr<Reload> reload) {
    QPointer<MediaHomePageViewModel> self(this);
    auto server = reload->Server;
    auto cancel = reload->Cancel;
    auto load = [server, cancel] { return server->GetResume(kHistoryLimit, cancel).Items; };
    std::string failure = "Failed to get " + std::string(server->Dialect().Name) + " history.";
    auto failed = std::make_shared<int>(0);
    auto items = co_await FetchItemsAsync(load, failure, failed);
    if (!self || !IsCurrent(*reload)) co_return;
    *reload->Failures += *failed;
    SetFlag(_isHistoryFailed, *failed > 0);
    // A failed call must not be merged: its empty result would remove every card, whereas now the
    // earlier ones stay beside the failure flag.
    if (*failed == 0) MergeHistory(*server, std::move(items));
}

QCoro::Task<> MediaHomePageViewModel::ReloadNextUpAsync(std::shared_ptr<Reload> reload) {
    QPointer<MediaHomePageViewModel> self(this);
    auto server = reload->Server;
    std::vector<MediaItem> items;
    // A server without this feature is not asked. The empty vector then goes through the merge and
    // clears cards left in the list.
    if (server->HasNextUp()) {
        auto cancel = reload->Cancel;
        auto load = [server, cancel] { return server->GetNextUp({}, kNextUpLimit, cancel).Items; };
        std::string failure = "Failed to get " + std::string(server->Dialect().Name) + " next up.";
        auto failed = std::make_shared<int>(0);
        items = co_await FetchItemsAsync(load, failure, failed);
        if (!self || !IsCurrent(*reload)) co_return;
        *reload->Failures += *failed;
        SetFlag(_isNextUpFailed, *failed > 0);
        // Leaves before the merge, so that the empty result of a failed call doesn't wipe the
        // list.
        if (*failed > 0) co_return;
    }
    auto context = _context;
    auto make = [&](MediaItem& item) -> QObject* { return new MediaRecordItemViewModel(context, *server, std::move(item)); };
    auto update = [&](MediaRecordItemViewModel* entry, MediaItem& item) { entry->UpdateProperties(*server, std::move(item)); };
    if (!MergeByKey<MediaRecordItemViewModel>(*_nextUp, items, IdKeyOf<MediaItem>, make, update))
        throw std::invalid_argument("The next-up items repeat an id.");
    SetFlag(_isNextUpVisible, !_nextUp->IsEmpty());
}

namespace {

// The parameters are taken by value and live in the coroutine's frame, so a load doesn't depend on
// the page or on the library record it was started from.
QCoro::Task<std::vector<MediaItem>> LatestOfAsync(std::shared_ptr<IMediaServer> server, std::string libraryId,
                                                  core::CancelToken cancel, std::shared_ptr<int> failed) {
    auto load = [server, libraryId, cancel] {
        // Repeated names are dropped within the background call, so the row may hold fewer than
        // kLatestLimit cards.
        return FirstOfEachName(server->GetHomeLatest(libraryId, MediaHomePageViewModel::kLatestLimit, cancel));
    };
    static const char* const failures[] = {"Failed to get Emby collection latest items.",
                                           "Failed to get Jellyfin collection latest."};
    // The column indexes the messages above: 0 and 1 pick theirs, while 2 or more gets the general
    // text instead of reading past the array.
    std::string failure = server->Dialect().Column < std::size(failures) ? failures[server->Dialect().Column]
                                                                         : "Failed to get collection latest items.";
    co_return co_await FetchItemsAsync(load, failure, failed);
}

}  // namespace

QCoro::Task<> MediaHomePageViewModel::ReloadCollectionsAsync(std::shared_ptr<Reload> reload) {
    QPointer<MediaHomePageViewModel> self(this);
    auto server = reload->Server;
    auto cancel = reload->Cancel;
    auto load = [server, cancel] { return server->GetHomeViews(cancel); };
    std::string failure = "Failed to get " + std::string(server->Dialect().Name) + " collections.";
    auto failed = std::make_shared<int>(0);
    auto libraries = co_await FetchItemsAsync(load, failure, failed);
    if (!self || !IsCurrent(*reload)) co_return;
    *reload->Failures += *failed;
    SetFlag(_isCollectionsFailed, *failed > 0);
    // Without the libraries the tiles and rows keep what they listed, each saying it was not loaded.
    if (*failed > 0) {
        MarkSectionsFailed();
        co_return;
    }
    auto context = _context;
    // Caps the tiles and also the number of parallel calls below, since each remaining library
    // starts one.
    if (libraries.size() > kMaxLibraries) {
        spdlog::warn("{} lists {} libraries; the first {} are shown.", server->Dialect().Name, libraries.size(),
                     kMaxLibraries);
        libraries.erase(libraries.begin() + kMaxLibraries, libraries.end());
        // The log line above repeats with each refresh, but the tip appears once until ClearState
        // resets the flag.
        if (!std::exchange(_toldLibrariesCut, true))
            context->ShowTip(
                ResourceToolkit::Format(StringNames::HomeLibrariesCut, {QLocale().toString(qulonglong{kMaxLibraries})}),
                kit::InfoType::Warning);
    }
    {
        // Tiles follow the libraries by id, so a changed set of the same size is not left stale.
        auto copy = libraries;
        // Records are moved out of `copy`. `libraries` has to stay whole, since its ids start the
        // row loads and its records go into the rows.
        auto make = [&](MediaItem& item) -> QObject* { return new MediaCollectionItemViewModel(context, *server, std::move(item)); };
        auto update = [&](MediaCollectionItemViewModel* tile, MediaItem& item) { tile->UpdateProperties(*server, std::move(item)); };
        if (!MergeByKey<MediaCollectionItemViewModel>(*_collections, copy, IdKeyOf<MediaItem>, make, update))
            throw std::invalid_argument("The libraries repeat an id.");
    }
    // Reports the tiles now. LandAsync does so only when this whole coroutine ends, which would
    // make the first display wait for the newest items of every library.
    ShowWhatLanded(*reload, 3);
    // Each library's newest items load in parallel, each counting its own failure.
    std::vector<QCoro::Task<std::vector<MediaItem>>> loads;
    // Runs parallel to `loads` and `libraries`: index i means the same library in all three.
    std::vector<std::shared_ptr<int>> rowFailures;
    for (const auto& library : libraries) {
        rowFailures.push_back(std::make_shared<int>(0));
        loads.push_back(LatestOfAsync(server, library.Id, cancel, rowFailures.back()));
    }
    struct Row {
        MediaItem Library;
        std::vector<MediaItem> Items;
        bool Failed = false;
    };
    std::vector<Row> rows;
    // The loads are already running; this loop only collects them. Awaiting by index keeps the
    // rows in library order, whichever answer comes first, and it touches only locals, so one
    // check after the loop is enough.
    for (std::size_t i = 0; i < loads.size(); ++i) {
        auto items = co_await loads[i];
        bool rowFailed = *rowFailures[i] > 0;
        *reload->Failures += *rowFailures[i];
        // A library that loaded no items is left out, so the merge removes the row it had. A
        // failed one is kept despite its empty vector, since its row must survive to show the
        // failure.
        if (rowFailed || !items.empty()) rows.push_back({libraries[i], std::move(items), rowFailed});
    }
    if (!self || !IsCurrent(*reload)) co_return;
    // A library without new items has no row; a failed one says so in its row and keeps its cards.
    auto key = [](const Row& row) { return IdKeyOf(row.Library); };
    // A library that fails on its first appearance gets a row without cards, marked as failed.
    auto make = [&](Row& row) -> QObject* {
        auto* section =
            new MediaCollectionSectionViewModel(context, *server, std::move(row.Library), std::move(row.Items));
        section->SetFailed(row.Failed);
        return section;
    };
    auto update = [&](MediaCollectionSectionViewModel* section, Row& row) {
        // On failure the old cards and record are left alone, because the row's vector is empty
        // and merging it would clear them.
        if (!row.Failed) section->UpdateData(*server, std::move(row.Library), std::move(row.Items));
        section->SetFailed(row.Failed);
    };
    if (!MergeByKey<MediaCollectionSectionViewModel>(*_sections, rows, key, make, update))
        throw std::invalid_argument("The libraries repeat an id.");
}

void MediaHomePageViewModel::MarkSectionsFailed() {
    for (auto* entry : _sections->Items())
        if (auto* section = qobject_cast<MediaCollectionSectionViewModel*>(entry)) section->SetFailed(true);
}

// Without a server nothing was asked: every block that shows what an earlier refresh listed says it
// could not be loaded (the suggestions, fetched once, stay).
void MediaHomePageViewModel::MarkBlocksFailed() {
    SetFlag(_isHistoryFailed, true);
    // Next up is marked only if it lists something or had failed before, so a server without the
    // feature doesn't gain a failed block.
    SetFlag(_isNextUpFailed, _isNextUpFailed || !_nextUp->IsEmpty());
    // Suggestions count as failed only when they are switched on and none have been fetched yet.
    SetFlag(_isRecommendFailed, _primary->IsEmpty() && ReadFlag(*_context, SettingNames::IsRecommendEnabled, true));
    SetFlag(_isCollectionsFailed, true);
    MarkSectionsFailed();
}

QCoro::Task<> MediaHomePageViewModel::RemoveHistoryItemAsync(MediaRecordItemViewModel* item) {
    if (!item) co_return;
    // The card leaves before the server is asked. Should the server still list the item, the
    // reload below brings it back as a new card. The old one is due for deletion, so `item` must
    // not be used after the first wait.
    _history->Remove(item);
    QPointer<MediaHomePageViewModel> self(this);
    auto reload = BeginReload();
    // A copy of the pointer, so that the catch block can show its tip even if the page was
    // destroyed meanwhile.
    auto context = _context;
    try {
        reload->Server = co_await context->GetServerAsync();
        if (!self || !IsCurrent(*reload) || !reload->Server) co_return;
        co_await ReloadHistoryAsync(reload);
    } catch (const std::exception& error) {
        // FetchItemsAsync handles failed history calls itself, so what arrives here is mainly a
        // server that couldn't be obtained or a repeated id in the merge.
        core::LogException(spdlog::level::err, error, "Failed to remove history item.");
        context->ShowTip(FailureText(error), kit::InfoType::Error);
    }
}

// Returns the page to its state before initialization. Running coroutines aren't waited for: they
// find their generation outdated at the next check and leave.
void MediaHomePageViewModel::ClearState() {
    ++_generation;
    _cancel.Cancel();
    // A cancelled source stays cancelled, so later reloads need a new one; tokens already handed
    // out belong to the old.
    _cancel = core::CancelSource();
    SetFlag(_isLoading, false);
    SetFlag(_isNoHistory, false);
    SetFlag(_isHistoryFailed, false);
    SetFlag(_isNextUpFailed, false);
    SetFlag(_isRecommendFailed, false);
    SetFlag(_isCollectionsFailed, false);
    SetFlag(_isFailed, false);
    SetFlag(_isInitialized, false);
    _toldLibrariesCut = false;
    // The secondary cards are in none of the lists cleared below and have to be released
    // separately.
    for (int slot = 0; slot < 3; ++slot) SetSecondary(slot, nullptr);
    for (auto* list : {_collections, _sections, _primary, _history, _nextUp}) list->Clear();
    // The interrupted refresh returns early and no longer reaches its own signal. Without this
    // one, callers waiting in RefreshAsync would stay suspended. As there, the flag falls before
    // the signal.
    if (_isRefreshing) {
        _isRefreshing = false;
        emit refreshEnded();
    }
}

}  // namespace rz::app
