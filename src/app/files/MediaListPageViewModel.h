#pragma once

#include <QAbstractItemModel>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/files/FileSource.h"
#include "app/files/LayoutType.h"
#include "app/files/MediaItemList.h"
#include "app/common/models/ConnectorConfig.h"
#include "app/common/MediaSnapshot.h"
#include "app/common/IPrimaryPageViewModel.h"
#include "ui-kit/Command.h"
#include "ui-kit/InfoType.h"
#include "ui-kit/Kernel.h"
#include "ui-kit/ViewModelBase.h"

namespace spdlog {
class logger;
}
namespace rz::data {
class CoreDataService;
}

namespace rz::app {

class IAppShell;

// What the media-library and recently-played page view models share over their file source: the list
// of item view models, the loading, empty and connection flags, the local layout, the initialise and
// refresh commands and the configuration they were loaded for.
//
// Initialisation: a configuration seen before only refreshes (or does nothing, see
// RefreshOnRevisit); another one is bound, the loading flag set, the source connected (SMB) and the
// list loaded. The loading flag is cleared on every way out, failures included. Work that a newer
// initialisation, refresh or ClearState has overtaken drops its result after each await.
class MediaListPageViewModel : public rz::kit::ViewModelBase, public IPrimaryPageViewModel {
    Q_OBJECT
    Q_PROPERTY(QAbstractItemModel* items READ ItemsModel CONSTANT)
    Q_PROPERTY(bool isLoading READ IsLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isItemsEmpty READ IsItemsEmpty NOTIFY isItemsEmptyChanged)
    Q_PROPERTY(bool isConnectFailed READ IsConnectFailed NOTIFY isConnectFailedChanged)
    // Why the connection failed, in the user's words (empty when no reason is known).
    Q_PROPERTY(QString connectFailureText READ ConnectFailureText NOTIFY connectFailureTextChanged)
    Q_PROPERTY(int layoutType READ LayoutTypeValue WRITE SetLayoutTypeValue NOTIFY layoutTypeChanged)
    Q_PROPERTY(bool isListLayout READ IsListLayout NOTIFY isListLayoutChanged)
    Q_PROPERTY(bool isGridLayout READ IsGridLayout NOTIFY isGridLayoutChanged)
    // The page has the list/grid switch (local files).
    Q_PROPERTY(bool hasLayout READ HasLayout CONSTANT)
    // The items are local files (their menu offers the file manager and other applications).
    Q_PROPERTY(bool isLocal READ IsLocal CONSTANT)
    Q_PROPERTY(rz::kit::Command* initializeCommand READ InitializeCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* refreshCommand READ RefreshCommand CONSTANT)
public:
    // Plays a request; the application's player by default.
    using PlayerOpener = std::function<QCoro::Task<>(MediaSnapshotPtr)>;

    MediaListPageViewModel(kit::Kernel& kernel, ConnectorType sourceType, FileList list, std::string className);
    ~MediaListPageViewModel() override;

    MediaItemList& Items() { return *_items; }
    QAbstractItemModel* ItemsModel() const { return _items; }
    bool IsLoading() const { return _isLoading; }
    bool IsItemsEmpty() const { return _isItemsEmpty; }
    bool IsConnectFailed() const { return _isConnectFailed; }
    QString ConnectFailureText() const { return _connectFailureText; }
    app::LayoutType LayoutType() const { return _layoutType; }
    int LayoutTypeValue() const { return static_cast<int>(_layoutType); }
    // A new value is stored in the shared local setting, the flags follow, and the grid starts the
    // thumbnail loads of every item; the same value does nothing.
    void SetLayoutType(app::LayoutType value);
    void SetLayoutTypeValue(int value);
    bool IsListLayout() const { return _isListLayout; }
    bool IsGridLayout() const { return _isGridLayout; }
    void CheckLayout();
    bool HasLayout() const { return _source->IsLocal(); }
    bool IsLocal() const { return _source->IsLocal(); }

    kit::Command* InitializeCommand();
    kit::Command* RefreshCommand();

    QCoro::Task<> InitializeAsync();
    // Reloads the list; nothing happens before the first initialisation or after ClearState.
    QCoro::Task<> RefreshAsync();
    // The item's activation: a folder opens on the files page, a file plays.
    virtual QCoro::Task<> OpenAsync(QObject* item) = 0;
    // Deletes the item's record and takes it off the list; a failure shows a tip and keeps it.
    QCoro::Task<> RemoveAsync(QObject* item);

    // The configuration the list was loaded for.
    const std::optional<ConnectorConfig>& SourceConfig() const { return _sourceConfig; }
    ConnectorType SourceType() const { return _sourceType; }

    void SetPlayerOpener(PlayerOpener opener) { _openPlayer = std::move(opener); }

signals:
    void isLoadingChanged();
    void isItemsEmptyChanged();
    void isConnectFailedChanged();
    void connectFailureTextChanged();
    void layoutTypeChanged();
    void isListLayoutChanged();
    void isGridLayoutChanged();

protected:
    // ---- what a page kind adds
    // Whether an initialisation with the configuration already loaded refreshes the list.
    virtual bool RefreshOnRevisit() const { return true; }

    // ---- helpers
    bool IsCurrent(std::uint64_t generation) const { return generation == _generation; }
    IFileSource& Source() const { return *_source; }
    kit::Kernel& Kernel() const { return _kernel; }
    std::shared_ptr<data::CoreDataService> Store() const;
    IAppShell& App() const;
    std::shared_ptr<spdlog::logger> Logger() const { return _logger; }
    void SetIsLoading(bool value) { SetProperty(_isLoading, value, &MediaListPageViewModel::isLoadingChanged); }
    void SetIsItemsEmpty(bool value) {
        SetProperty(_isItemsEmpty, value, &MediaListPageViewModel::isItemsEmptyChanged);
    }
    void SetIsConnectFailed(bool value) {
        SetProperty(_isConnectFailed, value, &MediaListPageViewModel::isConnectFailedChanged);
    }
    void SetConnectFailureText(const QString& value) {
        SetProperty(_connectFailureText, value, &MediaListPageViewModel::connectFailureTextChanged);
    }
    // The base of ClearState: forgets the configuration, drops work in flight and clears the list.
    void ForgetConfigAndItems();
    void ShowTip(const QString& text, kit::InfoType type) const;
    // Hands the request to the player; its failure reaches the caller.
    QCoro::Task<> PlayAsync(MediaSnapshotPtr snapshot);
    // A request of this page's configuration and source type.
    MediaSnapshotPtr NewSnapshot() const;
    // Appends the media files of the item's folder to the request's playlist; false, with the
    // source's tip shown, when the file cannot be played now.
    QCoro::Task<bool> AddFolderPlaylistAsync(MediaSnapshotPtr snapshot, StorageItemViewModelBase* item);

public:
    void ClearState() override;

private:
    void FinishLoading(std::uint64_t token);
    // Loads the records of the configuration and reconciles Items.
    QCoro::Task<> LoadItemsAsync(std::string configId, std::uint64_t generation);
    void LoadThumbnails();

    kit::Kernel& _kernel;
    ConnectorType _sourceType;
    FileList _list;
    // Shared with the record loads in flight on the thread pool.
    std::shared_ptr<IFileSource> _source;
    std::shared_ptr<spdlog::logger> _logger;
    MediaItemList* _items;
    std::optional<ConnectorConfig> _sourceConfig;
    bool _isParsed = false;
    std::uint64_t _generation = 0;
    std::uint64_t _loadingToken = 0;
    bool _isLoading = false;
    bool _isItemsEmpty = false;
    bool _isConnectFailed = false;
    QString _connectFailureText;
    app::LayoutType _layoutType = app::LayoutType::Grid;
    bool _isListLayout = false;
    bool _isGridLayout = false;
    kit::Command* _initializeCommand = nullptr;
    kit::Command* _refreshCommand = nullptr;
    PlayerOpener _openPlayer;
};

}  // namespace rz::app
