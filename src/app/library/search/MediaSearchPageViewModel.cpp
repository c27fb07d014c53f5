/*
 * Searches the server for a keyword and pages the results into two lists, one for movies and
 * series and one for episodes. InitializeAsync clears the old search, settles which partition to
 * show and then calls LoadItemsAsync, which fetches the next page of that partition and also
 * serves refreshes and partition changes. Reset raises the generation and cancels the token, so a
 * coroutine that resumes afterwards finds another number and leaves the flags alone. Within a
 * search, the list's ticket also tells whether a page is still wanted.
 */
#include "app/library/search/MediaSearchPageViewModel.h"

#include <QPointer>

#include <algorithm>

#include <spdlog/spdlog.h>

#include "app/common/FailureText.h"
#include "app/library/items/ProductItemViewModel.h"
#include "app/library/lists/EpisodeEntries.h"
#include "core/Logging.h"
#include "core/Text.h"
#include "ui-kit/Background.h"

namespace rz::app {
namespace {

using kit::Command;
using Partition = MediaSearchPageViewModel::Partition;

// These names are written to the settings and read back by PartitionOf, so both functions have to
// agree on them.
const char* PartitionName(Partition partition) {
    switch (partition) {
    case Partition::Product: return "Product";
    case Partition::Episode: return "Episode";
    case Partition::None: break;
    }
    return "None";
}

Partition PartitionOf(const std::string& name) {
    if (name == "Episode") return Partition::Episode;
    if (name == "None") return Partition::None;
    // "Product" and unknown stored values both end here.
    return Partition::Product;
}

// One match is enough, and case is ignored: {"episode"} matches {"Episode"}.
bool Matches(const std::vector<std::string>& types, std::initializer_list<const char*> names) {
    return std::any_of(types.begin(), types.end(), [&](const std::string& type) {
        for (const char* name : names)
            if (core::EqualsIgnoreCaseAscii(type, name)) return true;
        return false;
    });
}

MediaItemQuery SearchQuery(const MediaServerDialect& server, Partition partition, const std::string& keyword, int start) {
    MediaItemQuery q;
    q.SearchTerm = keyword;
    q.StartIndex = start;
    q.Limit = MediaSearchPageViewModel::kPageSize;
    q.Recursive = true;
    q.SortOrder = MediaSortOrder::Ascending;
    if (partition == Partition::Product) {
        q.Types = {MediaItemKind::Movie, MediaItemKind::Series};
        q.SortFields = "SortName";
        q.Fields = "ChildCount,ProductionYear,EndDate,Status,CommunityRating,PrimaryImageAspectRatio";
    } else {
        // LoadItemsAsync returns before this point for None, which has no list, so this branch
        // serves episodes.
        q.Types = {MediaItemKind::Episode};
        q.SortFields = server.EpisodeSearchSort;
        q.Fields = "Container,PrimaryImageAspectRatio";
    }
    return q;
}

}  // namespace

MediaSearchPageViewModel::MediaSearchPageViewModel(LibraryContextPtr context, QObject* parent)
    : ViewModelBase(parent),
      _context(std::move(context)),
      _products(new kit::PagedListModel(kPageSize, this)),
      _episodes(new kit::PagedListModel(kPageSize, this)) {}

Command* MediaSearchPageViewModel::InitializeCommand() {
    return Command::Lazy(_initializeCommand, this, "InitializeCommand",
                         [this](QVariant keyword) { return InitializeAsync(keyword.toString()); });
}
Command* MediaSearchPageViewModel::RefreshCommand() {
    return Command::Lazy(_refreshCommand, this, "RefreshCommand", [this](QVariant) { return RefreshAsync(); });
}
Command* MediaSearchPageViewModel::ChangePartitionCommand() {
    return Command::Lazy(_changePartitionCommand, this, "ChangePartitionCommand", [this](QVariant partition) {
        return ChangePartitionAsync(static_cast<Partition>(partition.toInt()));
    });
}
Command* MediaSearchPageViewModel::LoadItemsCommand() {
    return Command::Lazy(_loadItemsCommand, this, "LoadItemsCommand", [this](QVariant) { return LoadItemsAsync(); });
}

std::string MediaSearchPageViewModel::PartitionKey() const {
    return std::string(_context->Dialect().Name) + "LastSearchPartition2";
}

kit::PagedListModel* MediaSearchPageViewModel::ListOf(Partition partition) const {
    switch (partition) {
    case Partition::Product: return _products;
    case Partition::Episode: return _episodes;
    case Partition::None: break;
    }
    // None has no list; callers have to check for null.
    return nullptr;
}

void MediaSearchPageViewModel::SetPartition(Partition partition) {
    // An unchanged partition is neither written nor announced.
    if (_partition == partition) return;
    _partition = partition;
    // A fallback picked by InitializeAsync is remembered here just like a choice of the user.
    _context->Settings().WriteLocalSetting<std::string>(PartitionKey(), PartitionName(partition));
    emit stateChanged();
}

void MediaSearchPageViewModel::CheckItemsEmpty() {
    auto* list = ListOf(_partition);
    // A missing list counts as empty. The signal below is sent even if the value stays the same,
    // and LoadItemsAsync relies on it to announce its other flags.
    _isNoItems = !list || list->IsEmpty();
    emit stateChanged();
}

void MediaSearchPageViewModel::Reset() {
    // Raised before the cancel, so anything the cancel wakes already counts as old.
    ++_generation;
    _cancel.Cancel();
    _cancel = core::CancelSource();
    _products->Reset();
    _episodes->Reset();
    // Dropped loads return without clearing these flags, so it has to happen here; a loading flag
    // left set would make LoadItemsAsync return at once. Keyword and partition are kept for
    // RefreshAsync.
    _isLoading = _isIncrementalLoading = _isNoItems = _isFailed = false;
    emit stateChanged();
}

QCoro::Task<> MediaSearchPageViewModel::InitializeAsync(QString keyword) {
    Reset();
    // Read after Reset, which has just raised it.
    auto generation = _generation;
    _keyword = keyword;
    _started = true;
    auto stored = PartitionOf(_context->Settings().ReadLocalSetting<std::string>(PartitionKey(), "Product"));
    // Both kinds count as available until the server says otherwise.
    _isProductAvailable = _isEpisodeAvailable = true;
    // Also keeps LoadItemsAsync from starting while the partition is still being settled.
    _isLoading = true;
    emit stateChanged();
    QPointer<MediaSearchPageViewModel> self(this);
    auto context = _context;
    auto cancel = _cancel.Token();
    try {
        auto server = co_await context->GetServerAsync();
        if (!self || generation != _generation) co_return;
        if (server) {
            auto term = keyword.toStdString();
            auto probe = [server, term, cancel] { return server->GetMatchingItemTypes(term, cancel); };
            // Stays unset when the probe fails; the search then goes on with the stored partition.
            std::optional<std::vector<std::string>> types;
            try {
                types = co_await kit::background(probe);
            } catch (const core::OperationCanceled&) {
                // Passed on to the outer handler, which ends the search instead of going on
                // without the kinds.
                throw;
            } catch (const std::exception& error) {
                core::LogException(spdlog::level::err, error, "Failed to fetch Emby partitions.");
            }
            if (!self || generation != _generation) co_return;
            // Only Emby tells the matching kinds; an empty answer tells nothing.
            if (types && !types->empty()) {
                _isProductAvailable = Matches(*types, {"Movie", "Series"});
                _isEpisodeAvailable = Matches(*types, {"Episode"});
                // With matches of {"Movie"} and a stored Episode, the stored partition is not
                // usable and Product is taken. With neither kind matching, the result is None and
                // the search ends without items.
                bool usable = (stored == Partition::Product && _isProductAvailable) ||
                              (stored == Partition::Episode && _isEpisodeAvailable);
                if (!usable)
                    stored = _isProductAvailable ? Partition::Product
                                                 : (_isEpisodeAvailable ? Partition::Episode : Partition::None);
            }
        }
    } catch (const core::OperationCanceled&) {
        // The Reset that cancelled this search has already cleared the flags.
        co_return;
    } catch (const std::exception& error) {
        // No server: the search ends here, its flags cleared.
        if (self && generation == _generation) {
            core::LogException(spdlog::level::err, error, "Failed to start the search.");
            context->ShowTip(FailureText(error), kit::InfoType::Error);
            _isLoading = false;
            _isFailed = true;
            // The partition is still set, so the page shows the failure in the place the user last
            // chose.
            SetPartition(stored);
            CheckItemsEmpty();
        }
        co_return;
    }
    if (!self || generation != _generation) co_return;
    SetPartition(stored);
    // Must come before the call below, which returns at once while _isLoading is set.
    _isLoading = false;
    emit stateChanged();
    co_await LoadItemsAsync();
}

QCoro::Task<> MediaSearchPageViewModel::ChangePartitionAsync(Partition partition) {
    // Before the first search there is no keyword to load a partition for.
    if (partition == _partition || !_started) co_return;
    SetPartition(partition);
    // The failure belonged to the partition being left.
    _isFailed = false;
    CheckItemsEmpty();
    // A partition that already has items is shown as it is.
    if (_isNoItems) co_await LoadItemsAsync();
}

QCoro::Task<> MediaSearchPageViewModel::RefreshAsync() {
    // Starts again from the first page with the same keyword and partition; the matching kinds are
    // not asked for again.
    Reset();
    co_await LoadItemsAsync();
}

QCoro::Task<> MediaSearchPageViewModel::LoadItemsAsync() {
    // One load at a time, and none without a keyword.
    if (_keyword.isEmpty() || !_started || _isLoading || _isIncrementalLoading) co_return;
    auto partition = _partition;
    auto* list = ListOf(partition);
    if (!list || list->IsEnd()) {
        CheckItemsEmpty();
        co_return;
    }
    // Brings _isNoItems up to date, which decides the flag below: an empty list shows the full
    // loading state, a filled one the incremental state.
    CheckItemsEmpty();
    if (_isNoItems)
        _isLoading = true;
    else
        _isIncrementalLoading = true;
    emit stateChanged();
    QPointer<MediaSearchPageViewModel> self(this);
    auto generation = _generation;
    auto ticket = list->BeginLoad();
    auto cancel = _cancel.Token();
    auto context = _context;
    auto keyword = _keyword.toStdString();
    const auto& dialect = context->Dialect();
    // self comes first because the list is a child of this view model and goes with it.
    auto current = [&] { return self && generation == _generation && list->IsCurrent(ticket); };
    bool failed = false;
    try {
        auto server = co_await context->RequireServerAsync();
        if (current()) {
            // The start index is read after the await and the check, so it fits the list as it is
            // now.
            auto query = SearchQuery(server->Dialect(), partition, keyword, list->NextStartIndex());
            auto load = [server, query, cancel] { return server->GetItems(query, cancel); };
            auto page = co_await kit::background(load);
            if (current()) {
                std::vector<QObject*> cards;
                for (auto& item : page.Items) {
                    if (partition == Partition::Episode)
                        cards.push_back(new EpisodeItemViewModel(context, *server, std::move(item), OpenEpisodeActions(context)));
                    else
                        cards.push_back(new ProductItemViewModel(context, *server, std::move(item)));
                }
                // Noted before the vector is moved into the list, after which its content can't be
                // relied on.
                bool added = !cards.empty();
                list->AppendPage(ticket, std::move(cards));
                if (added) emit itemsUpdated();
            }
        }
    } catch (const core::OperationCanceled&) {
    } catch (const std::exception& error) {
        // Kept local until the last check, so a dropped load can't mark the new search as failed.
        failed = true;
        if (current()) {
            core::LogException(spdlog::level::err, error,
                               "Failed to load " + std::string(dialect.Name) + " search items.");
            context->ShowTip(FailureText(error), kit::InfoType::Error);
        }
    }
    // The flags now belong to the load that replaced this one.
    if (!current()) co_return;
    _isLoading = _isIncrementalLoading = false;
    _isFailed = failed;
    // Runs last because its signal also announces the three flags set above.
    CheckItemsEmpty();
}

}  // namespace rz::app
