#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include "app/common/SnapshotItem.h"
#include "app/danmaku/DanmakuEpisodeListViewModel.h"
#include "core/CancelToken.h"
#include "danmaku/sources/IDanmakuSearcher.h"
#include "ui-kit/Command.h"
#include "ui-kit/ViewModelBase.h"

namespace rz::app {

// The library item a match is made for.
struct DanmakuSubject {
    std::string Id;
    std::string Title;  // the first keyword: the series name of a season or an episode, else the name
    bool IsEpisode = false;  // one playable item (a movie or an episode): one child is chosen
    std::optional<std::int32_t> Index;  // an episode's number
    int EpisodeCount = 1;  // how many library episodes a season's match is for

    // The subject of an Emby or Jellyfin item; none for other items.
    static std::optional<DanmakuSubject> Of(const SnapshotItem& item, int episodeCount = 1);
};

// What the user chose: the search result, its ticked children in list order, and the offset from a
// child's index to the library episode's number.
struct DanmakuMatch {
    std::string SourceId;
    danmaku::DanmakuMedia Parent;
    std::vector<danmaku::DanmakuMedia> Episodes;
    std::int32_t Offset = 0;
};

// Matching one library item with a danmaku source by hand: the title searched on every source at
// once, one result chosen in the search dialog, its children fetched and ticked in the episode
// dialog, and the choice handed to the owner. It fetches no danmaku itself. A search or a fetch that
// fails (or runs out of time) says so and can be tried again.
class DanmakuSelectorViewModel : public rz::kit::ViewModelBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A danmaku selector is made for a library item.")
    Q_PROPERTY(QString searchTitle READ SearchTitle WRITE SetSearchTitle NOTIFY searchTitleChanged)
    Q_PROPERTY(QList<QObject*> results READ Results NOTIFY resultsChanged)
    Q_PROPERTY(bool isSearchOpen READ IsSearchOpen NOTIFY stateChanged)
    Q_PROPERTY(bool isSearching READ IsSearching NOTIFY stateChanged)
    Q_PROPERTY(bool isFetching READ IsFetching NOTIFY stateChanged)
    Q_PROPERTY(bool isResultEmpty READ IsResultEmpty NOTIFY stateChanged)
    // A sentence saying what failed; empty when nothing did.
    Q_PROPERTY(QString failure READ Failure NOTIFY stateChanged)
    Q_PROPERTY(bool canConfirm READ CanConfirm NOTIFY stateChanged)
    Q_PROPERTY(QString primaryText READ PrimaryText NOTIFY stateChanged)
    // The open episode list, or null.
    Q_PROPERTY(rz::app::DanmakuEpisodeListViewModel* episodes READ Episodes NOTIFY episodesChanged)
    Q_PROPERTY(rz::kit::Command* searchCommand READ SearchCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* confirmCommand READ ConfirmCommand CONSTANT)
public:
    using SearcherOf = std::function<std::shared_ptr<danmaku::IDanmakuSearcher>(data::DanmakuServiceType)>;
    using Matched = std::function<void(const DanmakuMatch&)>;

    DanmakuSelectorViewModel(DanmakuSubject subject, SearcherOf searchers, QObject* parent = nullptr);
    ~DanmakuSelectorViewModel() override;

    // The sources searched; by default both services.
    void SetServices(std::vector<data::DanmakuServiceType> services) { _services = std::move(services); }
    void SetLimit(std::chrono::milliseconds limit) { _limit = limit; }
    void OnMatched(Matched handler) { _matched = std::move(handler); }

    const DanmakuSubject& Subject() const { return _subject; }
    QString SearchTitle() const { return _searchTitle; }
    void SetSearchTitle(const QString& value) { SetProperty(_searchTitle, value, &DanmakuSelectorViewModel::searchTitleChanged); }
    QList<QObject*> Results() const { return _results; }
    bool IsSearchOpen() const { return _isSearchOpen; }
    bool IsSearching() const { return _isSearching; }
    bool IsFetching() const { return _isFetching; }
    bool IsResultEmpty() const { return _isResultEmpty; }
    QString Failure() const { return _failure; }
    bool CanConfirm() const;
    QString PrimaryText() const;
    DanmakuEpisodeListViewModel* Episodes() const { return _episodes; }
    // One of the two dialogs shows.
    bool IsDialogShowing() const { return _isSearchOpen || _episodes; }
    kit::Command* SearchCommand();
    kit::Command* ConfirmCommand();

    // Opens the search dialog and searches the current title; nothing while a search runs.
    Q_INVOKABLE void open();
    // Closes whichever dialog shows; a running search or fetch is dropped.
    Q_INVOKABLE void close();
    // Chooses the rows with the id of the given row.
    Q_INVOKABLE void select(QObject* row);
    // Runs again what failed: the fetch of the chosen result, else the search.
    Q_INVOKABLE void retry();

    QCoro::Task<> SearchAsync();
    // Fetches the children of the chosen result and opens the episode list.
    QCoro::Task<> FetchSelectedAsync();

signals:
    void searchTitleChanged();
    void resultsChanged();
    void stateChanged();
    void episodesChanged();
    // Left both dialogs: a match handed over, or closed without one.
    void finished(bool matched);

private:
    void ClearResults();
    void CloseEpisodes();
    void Cancel();

    DanmakuSubject _subject;
    SearcherOf _searchers;
    std::vector<data::DanmakuServiceType> _services{data::DanmakuServiceType::BiliBili,
                                                     data::DanmakuServiceType::DanDanPlay};
    std::chrono::milliseconds _limit;
    Matched _matched;
    QString _searchTitle;
    QList<QObject*> _results;
    bool _isSearchOpen = false, _isSearching = false, _isFetching = false, _isResultEmpty = false;
    QString _failure;
    bool _fetchFailed = false;
    QPointer<DanmakuEpisodeListViewModel> _episodes;
    std::unique_ptr<core::CancelSource> _cancel;
    std::uint64_t _generation = 0;
    kit::Command* _searchCommand = nullptr;
    kit::Command* _confirmCommand = nullptr;
};

}  // namespace rz::app
