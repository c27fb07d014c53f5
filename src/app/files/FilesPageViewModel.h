#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/files/FileFailure.h"
#include "app/files/FileSource.h"
#include "app/files/LayoutType.h"
#include "app/files/LocalStorageItemViewModel.h"
#include "app/files/OneOneFiveStorageItemViewModel.h"
#include "app/files/PathSegmentItemViewModel.h"
#include "app/files/SmbFileSource.h"
#include "app/files/SmbStorageItemViewModel.h"
#include "app/files/StorageItemSupport.h"
#include "app/files/WebDavFileSource.h"
#include "app/files/WebDavStorageItemViewModel.h"
#include "app/common/models/ConnectorConfig.h"
#include "app/common/IPrimaryPageViewModel.h"
#include "ui-kit/Command.h"
#include "ui-kit/Kernel.h"
#include "ui-kit/ViewModelBase.h"

namespace rz::app {

// The files page of a configuration over its file source: one folder at a time with a path bar from
// the source's root down to it (local: the configured folder; SMB: the server's shares, "" for the
// root, then "Share", "Share\Folder", ...; WebDAV: absolute folder URLs from the base folder), its
// subfolders and media files, and the reason when it could not be listed. Local folders add the
// grid/list switch. When an SMB server cannot be reached or refuses the sign-in, the page says so
// (IsConnectFailed); a folder that cannot be listed says why (IsLoadFailed); the path bar stays in
// both. Loading a place or refreshing while a listing runs stops that listing (SMB).
class FilesPageViewModel : public rz::kit::ViewModelBase, public IPrimaryPageViewModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Page view models come from the service container.")
    Q_PROPERTY(QList<QObject*> segments READ SegmentObjects NOTIFY segmentsChanged)
    Q_PROPERTY(QList<QObject*> items READ ItemObjects NOTIFY itemsChanged)
    Q_PROPERTY(bool isLoading READ IsLoading NOTIFY isLoadingChanged)
    // A further page of the folder is being fetched.
    Q_PROPERTY(bool isIncrementLoading READ IsIncrementLoading NOTIFY isIncrementLoadingChanged)
    Q_PROPERTY(bool hasMore READ HasMore NOTIFY hasMoreChanged)
    Q_PROPERTY(bool isItemsEmpty READ IsItemsEmpty NOTIFY isItemsEmptyChanged)
    Q_PROPERTY(bool isConnectFailed READ IsConnectFailed NOTIFY isConnectFailedChanged)
    Q_PROPERTY(bool isLoadFailed READ IsLoadFailed NOTIFY isLoadFailedChanged)
    Q_PROPERTY(QString failureText READ FailureText NOTIFY failureTextChanged)
    // The heading of a connection failure: the source that could not be reached.
    Q_PROPERTY(QString connectFailedTitle READ ConnectFailedTitle CONSTANT)
    // The failure is a sign-in the drive no longer takes: signInAgain offers a new one.
    Q_PROPERTY(bool canSignInAgain READ CanSignInAgain NOTIFY failureTextChanged)
    Q_PROPERTY(int layoutType READ LayoutTypeValue WRITE SetLayoutTypeValue NOTIFY layoutTypeChanged)
    Q_PROPERTY(bool isListLayout READ IsListLayout NOTIFY isListLayoutChanged)
    Q_PROPERTY(bool isGridLayout READ IsGridLayout NOTIFY isGridLayoutChanged)
    // The page has the list/grid switch (local files).
    Q_PROPERTY(bool hasLayout READ HasLayout CONSTANT)
    // The items are local files (their menu offers the file manager and other applications).
    Q_PROPERTY(bool isLocal READ IsLocal CONSTANT)
    Q_PROPERTY(rz::kit::Command* initializeCommand READ InitializeCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* refreshCommand READ RefreshCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* loadPathCommand READ LoadPathCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* loadMoreCommand READ LoadMoreCommand CONSTANT)
public:
    FilesPageViewModel(kit::Kernel& kernel, ConnectorType sourceType);
    ~FilesPageViewModel() override;

    const std::vector<PathSegmentItemViewModel*>& Segments() const { return _segments; }
    QList<QObject*> SegmentObjects() const { return {_segments.begin(), _segments.end()}; }
    // Null before the first listing, while one runs and after a failed one.
    const std::optional<std::vector<StorageItemViewModelBase*>>& ItemViewModels() const { return _items; }
    QList<QObject*> ItemObjects() const;
    bool IsLoading() const { return _isLoading; }
    bool IsIncrementLoading() const { return _isIncrementLoading; }
    // The folder listed goes on beyond the items shown (a drive that lists in pages).
    bool HasMore() const { return _hasMore; }
    bool IsItemsEmpty() const { return _isItemsEmpty; }
    bool IsConnectFailed() const { return _isConnectFailed; }
    bool IsLoadFailed() const { return _isLoadFailed; }
    // The reason of the failure shown, for the user; empty without one.
    const QString& FailureText() const { return _failureText; }
    QString ConnectFailedTitle() const;
    bool CanSignInAgain() const { return _failure && _failure->Kind == FileFailureKind::DriveSignInExpired; }
    // Back to the startup page, where the drive's entry signs in again by QR code: the program
    // restarts without opening this configuration.
    Q_INVOKABLE void signInAgain();
    const std::optional<FileFailure>& Failure() const { return _failure; }
    bool HasLayout() const { return _source->IsLocal(); }
    bool IsLocal() const { return _source->IsLocal(); }
    LayoutType GetLayoutType() const { return _layoutType; }
    // A new value is stored in the shared local setting, the flags follow, and the grid starts the
    // thumbnail loads of every item.
    void SetLayoutType(LayoutType value);
    int LayoutTypeValue() const { return static_cast<int>(_layoutType); }
    void SetLayoutTypeValue(int value) { SetLayoutType(value == 1 ? LayoutType::List : LayoutType::Grid); }
    bool IsListLayout() const { return _isListLayout; }
    bool IsGridLayout() const { return _isGridLayout; }
    void CheckLayout();
    // Where the next initialisation opens the page (a folder of the media library).
    std::string RedirectPath;

    // Binds the open configuration and lists its first folder; a page already bound to it keeps its
    // listing, or lists again after a failure that may have passed (FileFailure::MayPassByItself).
    QCoro::Task<> InitializeAsync();
    QCoro::Task<> LoadPathAsync(std::string path);
    // Appends the next entries of the folder listed; nothing when it has no more or a listing runs.
    QCoro::Task<> LoadMoreAsync();
    QCoro::Task<> OpenAsync(StorageItemViewModelBase* entry);
    // Lists the current folder again; binds the configuration again when that failed.
    QCoro::Task<> RefreshAsync();
    void ClearState() override;

    kit::Command* InitializeCommand();
    kit::Command* RefreshCommand();
    kit::Command* LoadPathCommand();
    kit::Command* LoadMoreCommand();

    // Where playback requests go (the application's OpenPlayerCommand by default).
    void SetOpenPlayer(StorageItemSupport::OpenPlayerFunc openPlayer) { _openPlayer = std::move(openPlayer); }

signals:
    void segmentsChanged();
    void itemsChanged();
    void isLoadingChanged();
    void isIncrementLoadingChanged();
    void hasMoreChanged();
    // Items are about to be appended (followed by itemsChanged): a view keeps its place.
    void itemsAboutToGrow();
    void isItemsEmptyChanged();
    void isConnectFailedChanged();
    void isLoadFailedChanged();
    void failureTextChanged();
    void layoutTypeChanged();
    void isListLayoutChanged();
    void isGridLayoutChanged();

protected:
    IFileSource& Source() const { return *_source; }
    // The items changed; a typed view of them follows.
    virtual void OnItemsReplaced() {}

private:
    std::vector<PathSegment> SegmentData() const;
    // Shows the segments, keeping the objects of the unchanged beginning.
    void ShowSegments(const std::vector<PathSegment>& segments);
    void SetItems(std::optional<std::vector<StorageItemViewModelBase*>> items);
    // The view models of listed entries, their detail loads started after they are shown.
    std::vector<StorageItemViewModelBase*> MakeItems(const std::vector<FileEntry>& entries);
    void StartLoads(std::size_t from);
    void SetHasMore(bool v) { SetProperty(_hasMore, v, &FilesPageViewModel::hasMoreChanged); }
    void SetIsIncrementLoading(bool v) {
        SetProperty(_isIncrementLoading, v, &FilesPageViewModel::isIncrementLoadingChanged);
    }
    void SetIsLoading(bool v) { SetProperty(_isLoading, v, &FilesPageViewModel::isLoadingChanged); }
    void SetIsItemsEmpty(bool v) { SetProperty(_isItemsEmpty, v, &FilesPageViewModel::isItemsEmptyChanged); }
    // Shows the failure: as a failed connection or as a failed listing.
    void SetFailure(std::optional<FileFailure> failure, bool isConnect);
    void Fail(const FileFailure& failure, bool isConnect, const std::string& path, const std::string& detail);

    kit::Kernel& _kernel;
    ConnectorType _sourceType;
    std::unique_ptr<IFileSource> _source;
    StorageItemSupport::OpenPlayerFunc _openPlayer;
    std::optional<ConnectorConfig> _sourceConfig;
    std::vector<PathSegmentItemViewModel*> _segments;
    std::optional<std::vector<StorageItemViewModelBase*>> _items;
    bool _isLoading = false;
    bool _isIncrementLoading = false;
    bool _hasMore = false;
    std::string _listedPath;  // the folder the items belong to
    bool _isItemsEmpty = false;
    bool _isConnectFailed = false;
    bool _isLoadFailed = false;
    std::optional<FileFailure> _failure;
    QString _failureText;
    LayoutType _layoutType = LayoutType::Grid;
    bool _isListLayout = false;
    bool _isGridLayout = false;
    std::string _requestedPath;  // the place the page was asked for last
    std::uint64_t _generation = 0;  // of the listing in flight; a newer one supersedes it
    kit::Command* _initializeCommand = nullptr;
    kit::Command* _refreshCommand = nullptr;
    kit::Command* _loadPathCommand = nullptr;
    kit::Command* _loadMoreCommand = nullptr;
};

// The files pages of the sources, by the names the container and the tests know, with typed views
// of their items; made by the kind's registration (AddFilePages) with the kind's type.
template <class Item>
class TypedFilesPageViewModel : public FilesPageViewModel {
public:
    using FilesPageViewModel::FilesPageViewModel;
    const std::optional<std::vector<Item*>>& Items() const { return _typedItems; }

protected:
    void OnItemsReplaced() override {
        _typedItems.reset();
        if (!ItemViewModels()) return;
        _typedItems.emplace();
        for (auto* item : *ItemViewModels()) _typedItems->push_back(static_cast<Item*>(item));
    }

private:
    std::optional<std::vector<Item*>> _typedItems;
};

class LocalFilesPageViewModel : public TypedFilesPageViewModel<LocalStorageItemViewModel> {
public:
    using TypedFilesPageViewModel::TypedFilesPageViewModel;
};

class SmbFilesPageViewModel : public TypedFilesPageViewModel<SmbStorageItemViewModel> {
public:
    using TypedFilesPageViewModel::TypedFilesPageViewModel;
    // The share whose tree connection the page holds; empty when none.
    const std::string& CurrentShare() const { return static_cast<SmbFileSource&>(Source()).CurrentShare(); }
};

class OneOneFiveFilesPageViewModel : public TypedFilesPageViewModel<OneOneFiveStorageItemViewModel> {
public:
    using TypedFilesPageViewModel::TypedFilesPageViewModel;
};

class WebDavFilesPageViewModel : public TypedFilesPageViewModel<WebDavStorageItemViewModel> {
public:
    using TypedFilesPageViewModel::TypedFilesPageViewModel;
    // The root URL of the bound configuration (no trailing "/"); empty when unbound.
    const std::string& RootUrl() const { return static_cast<WebDavFileSource&>(Source()).RootUrl(); }
};

}  // namespace rz::app
