#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <memory>

#include "app/common/IPrimaryPageViewModel.h"
#include "app/library/home/ItemListModel.h"
#include "app/library/home/MediaCollectionViewModels.h"
#include "app/library/home/MediaRecordItemViewModel.h"
#include "app/library/home/RefreshThrottle.h"
#include "app/library/items/ProductItemViewModel.h"
#include "core/CancelToken.h"
#include "ui-kit/Command.h"
#include "ui-kit/ViewModelBase.h"

namespace rz::app {

// The home page of a media server: suggestions (a carousel and three side cards), continue watching,
// next up (where the server keeps it), the library tiles and a row of newest items per library.
// A refresh loads all blocks together and merges each answer into its list by id, so cards that stay
// keep their identity. Overlapping refreshes join the running one. ClearState (a configuration
// switch) empties everything and makes the answers still on their way stale: nothing of the old
// server lands in the new lists. UI thread; a container singleton.
class MediaHomePageViewModel : public kit::ViewModelBase, public IPrimaryPageViewModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The home page comes from the service container.")
    Q_PROPERTY(rz::app::ItemListModel* collections READ Collections CONSTANT)
    Q_PROPERTY(rz::app::ItemListModel* sections READ Sections CONSTANT)
    Q_PROPERTY(rz::app::ItemListModel* primaryProducts READ PrimaryProducts CONSTANT)
    Q_PROPERTY(rz::app::ItemListModel* history READ History CONSTANT)
    Q_PROPERTY(rz::app::ItemListModel* nextUp READ NextUp CONSTANT)
    Q_PROPERTY(bool isInitialized READ IsInitialized NOTIFY stateChanged)
    Q_PROPERTY(bool isEmpty READ IsEmpty NOTIFY stateChanged)
    Q_PROPERTY(bool isLoading READ IsLoading NOTIFY stateChanged)
    Q_PROPERTY(bool isFailed READ IsFailed NOTIFY stateChanged)
    Q_PROPERTY(bool isNoHistory READ IsNoHistory NOTIFY stateChanged)
    Q_PROPERTY(bool isHistoryFailed READ IsHistoryFailed NOTIFY stateChanged)
    Q_PROPERTY(bool isNextUpFailed READ IsNextUpFailed NOTIFY stateChanged)
    Q_PROPERTY(bool isRecommendFailed READ IsRecommendFailed NOTIFY stateChanged)
    Q_PROPERTY(bool isCollectionsFailed READ IsCollectionsFailed NOTIFY stateChanged)
    Q_PROPERTY(bool useSlimCollectionLayout READ UseSlimCollectionLayout NOTIFY stateChanged)
    Q_PROPERTY(bool isRecommendVisible READ IsRecommendVisible NOTIFY stateChanged)
    Q_PROPERTY(bool isRecommendInNarrow READ IsRecommendInNarrow WRITE SetIsRecommendInNarrow NOTIFY stateChanged)
    Q_PROPERTY(bool isNextUpVisible READ IsNextUpVisible NOTIFY stateChanged)
    Q_PROPERTY(bool isMediaCollectionVisible READ IsMediaCollectionVisible NOTIFY stateChanged)
    Q_PROPERTY(bool isMediaCollectionTitleVisible READ IsMediaCollectionTitleVisible NOTIFY stateChanged)
    Q_PROPERTY(rz::app::ProductItemViewModel* secondaryTopItem READ SecondaryTopItem NOTIFY secondaryChanged)
    Q_PROPERTY(rz::app::ProductItemViewModel* secondaryLeftItem READ SecondaryLeftItem NOTIFY secondaryChanged)
    Q_PROPERTY(rz::app::ProductItemViewModel* secondaryRightItem READ SecondaryRightItem NOTIFY secondaryChanged)
    Q_PROPERTY(rz::kit::Command* initializeCommand READ InitializeCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* refreshCommand READ RefreshCommand CONSTANT)
public:
    static constexpr int kRecommendLimit = 8;
    static constexpr int kHistoryLimit = 12;
    static constexpr int kNextUpLimit = 8;
    static constexpr int kLatestLimit = 16;
    // Each library shown costs a row's call per refresh; a real server lists some dozens.
    static constexpr std::size_t kMaxLibraries = 200;
    static constexpr std::chrono::seconds kRefreshInterval{30};

    explicit MediaHomePageViewModel(LibraryContextPtr context, QObject* parent = nullptr);
    ~MediaHomePageViewModel() override;

    ItemListModel* Collections() const noexcept { return _collections; }
    ItemListModel* Sections() const noexcept { return _sections; }
    ItemListModel* PrimaryProducts() const noexcept { return _primary; }
    ItemListModel* History() const noexcept { return _history; }
    ItemListModel* NextUp() const noexcept { return _nextUp; }
    bool IsInitialized() const noexcept { return _isInitialized; }
    bool IsEmpty() const noexcept { return _isEmpty; }
    bool IsLoading() const noexcept { return _isLoading; }
    // The last refresh could not reach the server.
    bool IsFailed() const noexcept { return _isFailed; }
    bool IsNoHistory() const noexcept { return _isNoHistory; }
    // The row's last load failed: it says so in its place (and keeps what it listed before).
    bool IsHistoryFailed() const noexcept { return _isHistoryFailed; }
    bool IsNextUpFailed() const noexcept { return _isNextUpFailed; }
    // The suggestions could not be loaded (the block shows the failure in place of the carousel).
    bool IsRecommendFailed() const noexcept { return _isRecommendFailed; }
    // The libraries could not be loaded: the tiles and the library rows keep what they listed.
    bool IsCollectionsFailed() const noexcept { return _isCollectionsFailed; }
    bool UseSlimCollectionLayout() const noexcept { return _useSlim; }
    bool IsRecommendVisible() const noexcept { return _isRecommendVisible; }
    bool IsRecommendInNarrow() const noexcept { return _isRecommendInNarrow; }
    void SetIsRecommendInNarrow(bool value) { SetFlag(_isRecommendInNarrow, value); }
    bool IsNextUpVisible() const noexcept { return _isNextUpVisible; }
    bool IsMediaCollectionVisible() const noexcept { return _isMediaCollectionVisible; }
    // The library tiles write their names over their pictures (else they show the picture alone).
    bool IsMediaCollectionTitleVisible() const noexcept { return _isMediaCollectionTitleVisible; }
    ProductItemViewModel* SecondaryTopItem() const noexcept { return _secondary[0]; }
    ProductItemViewModel* SecondaryLeftItem() const noexcept { return _secondary[1]; }
    ProductItemViewModel* SecondaryRightItem() const noexcept { return _secondary[2]; }

    kit::Command* InitializeCommand();
    kit::Command* RefreshCommand();
    // Reads the layout settings; the first call after construction or ClearState refreshes.
    QCoro::Task<> InitializeAsync();
    // One refresh of every block. Asked for while one runs, another follows that one (one for all
    // who asked meanwhile); the call completes when it has ended.
    QCoro::Task<> RefreshAsync();
    // Drops the card from continue watching and reloads that row.
    QCoro::Task<> RemoveHistoryItemAsync(MediaRecordItemViewModel* item);
    void ClearState() override;

    // What the page does when it loads and when the navigation asks it to refresh: an unforced
    // refresh within kRefreshInterval of the last one does nothing.
    Q_INVOKABLE void pageInitialize();
    Q_INVOKABLE void pageRefresh(bool force);
    RefreshThrottle& Throttle() noexcept { return _throttle; }

signals:
    void stateChanged();
    void secondaryChanged();
    // A refresh ended (or was dropped by ClearState).
    void refreshEnded();

private:
    struct Reload;
    void SetFlag(bool& field, bool value);
    void CheckEmpty();
    // Ends the loading state of the first load once every block above a shown one has landed.
    void ShowWhatLanded(Reload& reload, std::size_t landed);
    // Awaits a block of the refresh, then lets the page show what it landed.
    QCoro::Task<> LandAsync(QCoro::Task<> block, std::shared_ptr<Reload> reload, std::size_t index);
    void SetSecondary(int slot, ProductItemViewModel* item);
    // The reloads; each returns when its merge is done, throws when the merge failed.
    QCoro::Task<> ReloadRecommendItemsAsync(std::shared_ptr<Reload> reload);
    QCoro::Task<> ReloadHistoryAsync(std::shared_ptr<Reload> reload);
    QCoro::Task<> ReloadNextUpAsync(std::shared_ptr<Reload> reload);
    QCoro::Task<> ReloadCollectionsAsync(std::shared_ptr<Reload> reload);
    std::shared_ptr<Reload> BeginReload();
    bool IsCurrent(const Reload& reload) const;
    void MergeHistory(const IMediaServer& server, std::vector<MediaItem> items);
    void MarkSectionsFailed();
    void MarkBlocksFailed();

    LibraryContextPtr _context;
    ItemListModel* _collections;
    ItemListModel* _sections;
    ItemListModel* _primary;
    ItemListModel* _history;
    ItemListModel* _nextUp;
    ProductItemViewModel* _secondary[3] = {nullptr, nullptr, nullptr};
    bool _isInitialized = false;
    bool _isEmpty = false;
    bool _isFailed = false;
    bool _isLoading = false;
    bool _isNoHistory = false;
    bool _isHistoryFailed = false;
    bool _isNextUpFailed = false;
    bool _isRecommendFailed = false;
    bool _isCollectionsFailed = false;
    bool _toldLibrariesCut = false;  // the tip that only the first kMaxLibraries are shown
    bool _useSlim = false;
    bool _isRecommendVisible = false;
    bool _isRecommendInNarrow = false;
    bool _isNextUpVisible = false;
    bool _isMediaCollectionVisible = false;
    bool _isMediaCollectionTitleVisible = true;
    bool _isRefreshing = false;
    // Raised by ClearState: a reload of an older generation merges nothing.
    std::uint64_t _generation = 0;
    core::CancelSource _cancel;
    RefreshThrottle _throttle{kRefreshInterval};
    kit::Command* _initializeCommand = nullptr;
    kit::Command* _refreshCommand = nullptr;
};

}  // namespace rz::app
