/*
 * Drives the danmaku dialog in two steps: a search across the services, then the fetch of the
 * chosen result's children, which opens an episode list whose confirmation yields the match. Both
 * steps run their slow part in the background and resume here. They share one cancel source and
 * one generation counter, so starting either step, closing or destroying the view model makes
 * earlier work stale. After each wait a step checks that the object still exists and that its
 * generation is current before it touches any state.
 */
#include "app/danmaku/DanmakuSelectorViewModel.h"

#include <spdlog/spdlog.h>

#include <QCollator>
#include <QLocale>
#include <QStringList>

#include "app/common/ResourceToolkit.h"
#include "app/danmaku/DanmakuSources.h"
#include "ui-kit/Background.h"

namespace rz::app {

std::optional<DanmakuSubject> DanmakuSubject::Of(const SnapshotItem& item, int episodeCount) {
    auto make = [episodeCount](const std::string& id, const std::string& type, const std::string& name,
                               const std::string& series, std::optional<std::int32_t> index) {
        DanmakuSubject s;
        s.Id = id;
        s.IsEpisode = type == "Episode" || type == "Movie";
        // Seasons and episodes are searched by their series name, since this title becomes the
        // initial search text.
        s.Title = type == "Season" || type == "Episode" ? series : name;
        // Only an episode carries its number; a movie is treated as a single episode without one.
        if (type == "Episode") s.Index = index;
        s.EpisodeCount = s.IsEpisode ? 1 : episodeCount;
        return s;
    };
    auto identity = ServerIdentityOf(item);
    if (!identity) return std::nullopt;
    if (auto* e = ItemAs<emby::BaseItemDto>(item))
        return make(identity->Id, identity->Type, e->Name.value_or(""), e->SeriesName.value_or(""), e->IndexNumber);
    if (auto* j = ItemAs<jellyfin::BaseItemDto>(item))
        return make(identity->Id, identity->Type, j->Name.value_or(""), j->SeriesName.value_or(""), j->IndexNumber);
    return std::nullopt;
}

DanmakuSelectorViewModel::DanmakuSelectorViewModel(DanmakuSubject subject, SearcherOf searchers, QObject* parent)
    : ViewModelBase(parent),
      _subject(std::move(subject)),
      _searchers(std::move(searchers)),
      _limit(danmaku::DanmakuSelection::SearchLimit),
      _searchTitle(QString::fromStdString(_subject.Title)) {}

// Work still running in the background is told to stop, as nobody is left to take its result.
DanmakuSelectorViewModel::~DanmakuSelectorViewModel() { Cancel(); }

kit::Command* DanmakuSelectorViewModel::SearchCommand() {
    return kit::Command::Lazy(_searchCommand, this, "SearchCommand", [this](QVariant) { return SearchAsync(); });
}

kit::Command* DanmakuSelectorViewModel::ConfirmCommand() {
    return kit::Command::Lazy(_confirmCommand, this, "FetchSelectedItemCommand",
                              [this](QVariant) { return FetchSelectedAsync(); });
}

bool DanmakuSelectorViewModel::CanConfirm() const {
    if (_isFetching || _isSearching) return false;
    for (auto* row : _results)
        if (static_cast<DanmakuMediaItemViewModel*>(row)->IsSelected()) return true;
    return false;
}

QString DanmakuSelectorViewModel::PrimaryText() const {
    return ResourceToolkit::Text(_isFetching ? StringNames::GettingDetail : StringNames::Confirm);
}

void DanmakuSelectorViewModel::Cancel() {
    // The token asks running work to stop; the new generation makes a result that arrives all the
    // same be dropped.
    ++_generation;
    if (_cancel) _cancel->Cancel();
    _cancel.reset();
}

void DanmakuSelectorViewModel::ClearResults() {
    // The list is emptied before the signal, so a view reading it again finds no row that is about
    // to go. Deletion waits for the event loop, since a row may still be in use by the current
    // call.
    for (auto* row : std::exchange(_results, {})) row->deleteLater();
    emit resultsChanged();
}

void DanmakuSelectorViewModel::CloseEpisodes() {
    if (!_episodes) return;
    _episodes->deleteLater();
    _episodes = nullptr;
    emit episodesChanged();
}

void DanmakuSelectorViewModel::open() {
    if (_isSearching || IsDialogShowing()) return;
    ClearResults();
    _isFetching = _isResultEmpty = false;
    _failure.clear();
    _isSearchOpen = true;
    emit stateChanged();
    // A blank title opens the dialog without a search, because SearchAsync returns at once.
    SearchCommand()->execute();
}

void DanmakuSelectorViewModel::close() {
    if (!IsDialogShowing()) return;
    // Cancelling comes first, so no search or fetch can resume later and reopen state that is
    // reset here.
    Cancel();
    CloseEpisodes();
    _isSearchOpen = _isSearching = _isFetching = false;
    emit stateChanged();
    emit finished(false);
}

void DanmakuSelectorViewModel::select(QObject* row) {
    auto* chosen = qobject_cast<DanmakuMediaItemViewModel*>(row);
    if (!chosen || _isFetching) return;
    for (auto* r : _results) {
        auto* item = static_cast<DanmakuMediaItemViewModel*>(r);
        item->SetIsSelected(item->Data().Id == chosen->Data().Id);
    }
    emit stateChanged();
}

void DanmakuSelectorViewModel::retry() {
    // Repeats the step that failed: the fetch for the row still selected, else the search.
    if (_fetchFailed) ConfirmCommand()->execute();
    else SearchCommand()->execute();
}

QCoro::Task<> DanmakuSelectorViewModel::SearchAsync() {
    const std::string keyword = _searchTitle.trimmed().toStdString();
    if (keyword.empty() || _isSearching) co_return;
    // The object can be destroyed during the wait; this pointer then turns null, and it must be
    // tested before any member is read.
    QPointer<DanmakuSelectorViewModel> self(this);
    Cancel();
    // Read after Cancel, which raises the counter: from 4 it goes to 5 and this search owns 5. If
    // the dialog is closed meanwhile it becomes 6, and the result is dropped.
    const auto mine = _generation;
    _cancel = std::make_unique<core::CancelSource>();
    ClearResults();
    _isSearching = true;
    _isResultEmpty = _fetchFailed = false;
    _failure.clear();
    emit stateChanged();
    std::vector<std::shared_ptr<danmaku::IDanmakuSearcher>> searchers;
    std::vector<data::DanmakuServiceType> services;
    for (auto service : _services)
        if (auto s = _searchers ? _searchers(service) : nullptr) {
            searchers.push_back(std::move(s));
            // Kept in step with the searchers. Services without a searcher are skipped, so a
            // failure's source index would not fit the full service list.
            services.push_back(service);
        }
    // Titles in the user's language order.
    auto order = [collator = std::make_shared<QCollator>(QLocale())](const std::string& a, const std::string& b) {
        return collator->compare(QString::fromStdString(a), QString::fromStdString(b));
    };
    // Captures copies and not this object, so the background work stays valid if the view model
    // goes away.
    auto search = [searchers, keyword, token = _cancel->Token(), limit = _limit, order] {
        return danmaku::DanmakuSelection::SearchAll(searchers, keyword, token, limit, order);
    };
    auto outcome = co_await kit::background(search);
    if (!self || _generation != mine) co_return;
    _cancel.reset();
    for (auto& media : outcome.Results) _results.append(new DanmakuMediaItemViewModel(std::move(media), this));
    if (outcome.Failure) {
        // Each source that failed says what went wrong; what the others found stays listed.
        QStringList sentences;
        for (const auto& [source, failure] : outcome.Failures) {
            const auto sentence = DanmakuFailureText(failure, services.at(source));
            // Sources that failed with the same sentence are shown as one line.
            if (!sentences.contains(sentence)) sentences << sentence;
        }
        _failure = sentences.join(QLatin1Char('\n'));
        spdlog::warn("[Danmaku] A source failed the search for '{}'.", keyword);
    } else if (outcome.Failed) {
        spdlog::warn("[Danmaku] The search for '{}' failed or ran out of time.", keyword);
        // A failure without details of its own gets the general text.
        _failure = ResourceToolkit::Text(StringNames::DanmakuSearchFailed);
    }
    _isSearching = false;
    // "No results" is claimed only when nothing failed; otherwise the failure text explains the
    // empty list.
    _isResultEmpty = _results.isEmpty() && _failure.isEmpty();
    emit resultsChanged();
    emit stateChanged();
}

QCoro::Task<> DanmakuSelectorViewModel::FetchSelectedAsync() {
    DanmakuMediaItemViewModel* selected = nullptr;
    for (auto* r : _results)
        if (auto* item = static_cast<DanmakuMediaItemViewModel*>(r); item->IsSelected()) {
            selected = item;
            break;
        }
    if (!selected || _isFetching || _isSearching) co_return;
    QPointer<DanmakuSelectorViewModel> self(this);
    Cancel();
    const auto mine = _generation;
    _cancel = std::make_unique<core::CancelSource>();
    // A copy, because the row can be deleted by a new search while the fetch runs.
    const danmaku::DanmakuMedia parent = selected->Data();
    _isFetching = true;
    _fetchFailed = false;
    _failure.clear();
    emit stateChanged();
    auto fetch = [searcher = _searchers ? _searchers(parent.Service) : nullptr, parent, token = _cancel->Token(),
                  limit = _limit] { return danmaku::DanmakuSelection::FetchChildren(searcher, parent, token, limit); };
    auto outcome = co_await kit::background(fetch);
    if (!self || _generation != mine) co_return;
    _cancel.reset();
    _isFetching = false;
    auto& children = outcome.Children;
    // A failure says what went wrong; an empty list leaves nothing to choose from.
    if (!children || children->empty()) {
        spdlog::warn("[Danmaku] No children of '{}' could be fetched.", parent.Title.value_or(""));
        _failure = outcome.Failure ? DanmakuFailureText(outcome.Failure, parent.Service)
                                   : ResourceToolkit::Text(StringNames::DanmakuFetchFailed);
        // Makes retry fetch again instead of searching; the results and the selection stay as they
        // are.
        _fetchFailed = true;
        emit stateChanged();
        co_return;
    }
    // Only the search page closes. The result rows are kept, so cancelling the episode list can
    // return to them.
    _isSearchOpen = false;
    emit stateChanged();
    _episodes = new DanmakuEpisodeListViewModel(std::move(*children), _subject.EpisodeCount, _subject.IsEpisode,
                                                _subject.Index, this);
    // The handlers are in place before episodesChanged shows the list, so no early click is lost.
    _episodes->OnConfirmed([this, parent](std::vector<danmaku::DanmakuMedia> chosen, std::int32_t offset) {
        // For a single episode with a known number the offset is worked out, replacing the one
        // entered: episode 5 matched to a child with index 17 gives -12.
        if (_subject.IsEpisode && _subject.Index && !chosen.empty()) offset = *_subject.Index - chosen.front().Index;
        DanmakuMatch match{_subject.Id, parent, std::move(chosen), offset};
        // The list is deleted only later, from the event loop, so the confirm call that led here
        // can still return into it.
        CloseEpisodes();
        if (_matched) _matched(match);
        emit finished(true);
    });
    _episodes->OnCancelled([this] {
        // Back to the results, the chosen one still chosen.
        CloseEpisodes();
        _isSearchOpen = true;
        emit stateChanged();
    });
    emit episodesChanged();
}

}  // namespace rz::app
