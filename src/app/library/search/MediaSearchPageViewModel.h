#pragma once

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <cstdint>

#include "app/library/items/LibraryContext.h"
#include "core/CancelToken.h"
#include "ui-kit/Command.h"
#include "ui-kit/PagedListModel.h"
#include "ui-kit/ViewModelBase.h"

namespace rz::app {

// A keyword search of the open server, the same for Emby and Jellyfin, in two partitions: movies and
// series, or episodes, each its own list paged by 30 and loaded when first shown. Emby first asks
// which kinds match and starts in a partition that has matches; Jellyfin starts in the remembered
// one. The partition shown is remembered per server kind ("EmbyLastSearchPartition2",
// "JellyfinLastSearchPartition2"). A new keyword drops the load in flight; the loading flags are
// cleared on every path. UI thread; a container singleton.
class MediaSearchPageViewModel : public rz::kit::ViewModelBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The search page comes from the service container.")
    Q_PROPERTY(rz::kit::PagedListModel* products READ Products CONSTANT)
    Q_PROPERTY(rz::kit::PagedListModel* episodes READ Episodes CONSTANT)
    Q_PROPERTY(QString keyword READ Keyword NOTIFY stateChanged)
    Q_PROPERTY(bool isLoading READ IsLoading NOTIFY stateChanged)
    Q_PROPERTY(bool isIncrementalLoading READ IsIncrementalLoading NOTIFY stateChanged)
    Q_PROPERTY(bool isNoItems READ IsNoItems NOTIFY stateChanged)
    Q_PROPERTY(bool isFailed READ IsFailed NOTIFY stateChanged)
    Q_PROPERTY(int partition READ PartitionValue NOTIFY stateChanged)
    Q_PROPERTY(bool isProductPartition READ IsProductPartition NOTIFY stateChanged)
    Q_PROPERTY(bool isEpisodePartition READ IsEpisodePartition NOTIFY stateChanged)
    Q_PROPERTY(bool isProductAvailable READ IsProductAvailable NOTIFY stateChanged)
    Q_PROPERTY(bool isEpisodeAvailable READ IsEpisodeAvailable NOTIFY stateChanged)
    Q_PROPERTY(rz::kit::Command* initializeCommand READ InitializeCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* refreshCommand READ RefreshCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* changePartitionCommand READ ChangePartitionCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* loadItemsCommand READ LoadItemsCommand CONSTANT)
public:
    enum class Partition { None = 0, Product = 1, Episode = 2 };
    static constexpr int kPageSize = 30;

    explicit MediaSearchPageViewModel(LibraryContextPtr context, QObject* parent = nullptr);

    kit::PagedListModel* Products() const noexcept { return _products; }
    kit::PagedListModel* Episodes() const noexcept { return _episodes; }
    QString Keyword() const { return _keyword; }
    bool IsLoading() const noexcept { return _isLoading; }
    bool IsIncrementalLoading() const noexcept { return _isIncrementalLoading; }
    bool IsNoItems() const noexcept { return _isNoItems; }
    // The last load of the partition shown failed.
    bool IsFailed() const noexcept { return _isFailed; }
    Partition CurrentPartition() const noexcept { return _partition; }
    int PartitionValue() const noexcept { return static_cast<int>(_partition); }
    bool IsProductPartition() const noexcept { return _partition == Partition::Product; }
    bool IsEpisodePartition() const noexcept { return _partition == Partition::Episode; }
    bool IsProductAvailable() const noexcept { return _isProductAvailable; }
    bool IsEpisodeAvailable() const noexcept { return _isEpisodeAvailable; }

    kit::Command* InitializeCommand();
    kit::Command* RefreshCommand();
    kit::Command* ChangePartitionCommand();
    kit::Command* LoadItemsCommand();

    QCoro::Task<> InitializeAsync(QString keyword);
    QCoro::Task<> RefreshAsync();
    QCoro::Task<> ChangePartitionAsync(Partition partition);
    QCoro::Task<> LoadItemsAsync();

    // The settings key of the remembered partition of the open server kind.
    std::string PartitionKey() const;

signals:
    void stateChanged();
    void itemsUpdated();

private:
    void Reset();
    void SetPartition(Partition partition);
    void CheckItemsEmpty();
    kit::PagedListModel* ListOf(Partition partition) const;

    LibraryContextPtr _context;
    kit::PagedListModel* _products;
    kit::PagedListModel* _episodes;
    QString _keyword;
    bool _started = false;
    bool _isLoading = false;
    bool _isIncrementalLoading = false;
    bool _isNoItems = false;
    bool _isFailed = false;
    Partition _partition = Partition::None;
    bool _isProductAvailable = true;
    bool _isEpisodeAvailable = true;
    std::uint64_t _generation = 0;
    core::CancelSource _cancel;
    kit::Command* _initializeCommand = nullptr;
    kit::Command* _refreshCommand = nullptr;
    kit::Command* _changePartitionCommand = nullptr;
    kit::Command* _loadItemsCommand = nullptr;
};

}  // namespace rz::app
