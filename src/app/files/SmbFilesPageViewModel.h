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
#include "app/files/PathSegmentItemViewModel.h"
#include "app/files/SmbStorageItemViewModel.h"
#include "app/files/StorageItemSupport.h"
#include "app/common/models/ConnectorConfig.h"
#include "app/common/IPrimaryPageViewModel.h"
#include "fileshare/smb2/QueryDirectoryFileInformation.h"
#include "ui-kit/Command.h"
#include "ui-kit/Kernel.h"
#include "ui-kit/ViewModelBase.h"

namespace rz::smb2 {
class SMB2Client;
class SMB2FileStore;
}  // namespace rz::smb2

namespace rz::app {

// The files page of an SMB configuration: the server's shares at the root, one folder at a time
// inside a share, with a path bar of SMB paths ("" for the root, then "Share", "Share\Folder", ...).
class SmbFilesPageViewModel : public kit::ViewModelBase, public IPrimaryPageViewModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Page view models come from the service container.")
    Q_PROPERTY(QList<QObject*> segments READ SegmentObjects NOTIFY segmentsChanged)
    Q_PROPERTY(QList<QObject*> items READ ItemObjects NOTIFY itemsChanged)
    Q_PROPERTY(bool isLoading READ IsLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isConnectFailed READ IsConnectFailed NOTIFY isConnectFailedChanged)
    Q_PROPERTY(bool isLoadFailed READ IsLoadFailed NOTIFY isLoadFailedChanged)
    Q_PROPERTY(QString failureText READ FailureText NOTIFY failureTextChanged)
    Q_PROPERTY(bool isItemsEmpty READ IsItemsEmpty NOTIFY isItemsEmptyChanged)
    Q_PROPERTY(rz::kit::Command* initializeCommand READ InitializeCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* refreshCommand READ RefreshCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* loadPathCommand READ LoadPathCommand CONSTANT)
public:
    explicit SmbFilesPageViewModel(kit::Kernel& kernel);
    ~SmbFilesPageViewModel() override;

    const std::vector<PathSegmentItemViewModel*>& Segments() const { return _segments; }
    QList<QObject*> SegmentObjects() const { return {_segments.begin(), _segments.end()}; }
    const std::optional<std::vector<SmbStorageItemViewModel*>>& Items() const { return _items; }
    QList<QObject*> ItemObjects() const;
    bool IsLoading() const { return _isLoading; }
    // The server could not be reached, refused the sign-in or listed no share: the page shows only
    // the reason. IsLoadFailed: a share or folder could not be listed; the path bar stays.
    bool IsConnectFailed() const { return _isConnectFailed; }
    bool IsLoadFailed() const { return _isLoadFailed; }
    // The reason of the failure shown, for the user; empty without one.
    const QString& FailureText() const { return _failureText; }
    const std::optional<FileFailure>& Failure() const { return _failure; }
    bool IsItemsEmpty() const { return _isItemsEmpty; }
    // The share whose tree connection the page holds; empty when none.
    const std::string& CurrentShare() const { return _currentShare; }
    std::string RedirectPath;

    QCoro::Task<> InitializeAsync();
    QCoro::Task<> LoadPathAsync(std::string path);
    QCoro::Task<> OpenAsync(SmbStorageItemViewModel* entry);
    // Lists the place asked for last again, connecting anew when the connection failed.
    QCoro::Task<> RefreshAsync();
    void ClearState() override;

    kit::Command* InitializeCommand();
    kit::Command* RefreshCommand();
    kit::Command* LoadPathCommand();

    void SetOpenPlayer(StorageItemSupport::OpenPlayerFunc openPlayer) { _openPlayer = std::move(openPlayer); }

    // The entries to show, in order: folders first, then by natural name order (stable); "." and ".."
    // and files that are no media files are left out.
    static std::vector<smb2::QueryDirectoryFileInformation> SortEntries(
        std::vector<smb2::QueryDirectoryFileInformation> entries);

signals:
    void segmentsChanged();
    void itemsChanged();
    void isLoadingChanged();
    void isConnectFailedChanged();
    void isLoadFailedChanged();
    void failureTextChanged();
    void isItemsEmptyChanged();

private:
    QCoro::Task<> LoadRootAsync(std::uint64_t generation);
    QCoro::Task<> LoadFolderAsync(std::string path, std::uint64_t generation);
    bool IsCurrent(std::uint64_t generation) const { return generation == _generation; }
    void ResetSegments(const std::vector<std::string>& data);
    void SetItems(std::optional<std::vector<SmbStorageItemViewModel*>> items);
    void SetIsLoading(bool v) { SetProperty(_isLoading, v, &SmbFilesPageViewModel::isLoadingChanged); }
    void SetIsConnectFailed(bool v) { SetProperty(_isConnectFailed, v, &SmbFilesPageViewModel::isConnectFailedChanged); }
    // Shows the failure: as a failed connection or as a failed listing.
    void SetFailure(std::optional<FileFailure> failure, bool isConnect);
    void Fail(const FileFailure& failure, bool isConnect, const std::string& path, const std::string& detail);
    void SetIsItemsEmpty(bool v) { SetProperty(_isItemsEmpty, v, &SmbFilesPageViewModel::isItemsEmptyChanged); }

    kit::Kernel& _kernel;
    std::shared_ptr<smb2::SMB2Client> _client;
    StorageItemSupport::OpenPlayerFunc _openPlayer;
    std::optional<SmbConnectorConfig> _smbConfig;
    std::optional<ConnectorConfig> _sourceConfig;
    std::string _currentShare;
    std::shared_ptr<smb2::SMB2FileStore> _fileStore;
    std::vector<PathSegmentItemViewModel*> _segments;
    std::optional<std::vector<SmbStorageItemViewModel*>> _items;
    bool _isLoading = false;
    bool _isConnectFailed = false;
    bool _isLoadFailed = false;
    std::optional<FileFailure> _failure;
    QString _failureText;
    bool _isItemsEmpty = false;
    std::string _requestedPath;  // the place the page was asked for last
    std::uint64_t _generation = 0;
    kit::Command* _initializeCommand = nullptr;
    kit::Command* _refreshCommand = nullptr;
    kit::Command* _loadPathCommand = nullptr;
};

}  // namespace rz::app
