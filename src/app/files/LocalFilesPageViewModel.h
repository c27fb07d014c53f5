#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/files/FileFailure.h"
#include "app/files/LayoutType.h"
#include "app/files/LocalStorageItemViewModel.h"
#include "app/files/PathSegmentItemViewModel.h"
#include "app/files/StorageItemSupport.h"
#include "app/common/models/ConnectorConfig.h"
#include "app/common/IPrimaryPageViewModel.h"
#include "ui-kit/Command.h"
#include "ui-kit/Kernel.h"
#include "ui-kit/ViewModelBase.h"

namespace rz::app {

// The files page of a Local configuration: a path bar from the configured root folder down to the
// current folder, a grid or list layout, and the current folder's subfolders and media files.
class LocalFilesPageViewModel : public kit::ViewModelBase, public IPrimaryPageViewModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Page view models come from the service container.")
    Q_PROPERTY(QList<QObject*> segments READ SegmentObjects NOTIFY segmentsChanged)
    Q_PROPERTY(QList<QObject*> items READ ItemObjects NOTIFY itemsChanged)
    Q_PROPERTY(bool isLoading READ IsLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isItemsEmpty READ IsItemsEmpty NOTIFY isItemsEmptyChanged)
    Q_PROPERTY(bool isLoadFailed READ IsLoadFailed NOTIFY isLoadFailedChanged)
    Q_PROPERTY(QString failureText READ FailureText NOTIFY failureTextChanged)
    Q_PROPERTY(int layoutType READ LayoutTypeValue WRITE SetLayoutTypeValue NOTIFY layoutTypeChanged)
    Q_PROPERTY(bool isListLayout READ IsListLayout NOTIFY isListLayoutChanged)
    Q_PROPERTY(bool isGridLayout READ IsGridLayout NOTIFY isGridLayoutChanged)
    Q_PROPERTY(rz::kit::Command* initializeCommand READ InitializeCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* refreshCommand READ RefreshCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* loadPathCommand READ LoadPathCommand CONSTANT)
public:
    explicit LocalFilesPageViewModel(kit::Kernel& kernel);
    ~LocalFilesPageViewModel() override;

    const std::vector<PathSegmentItemViewModel*>& Segments() const { return _segments; }
    QList<QObject*> SegmentObjects() const { return {_segments.begin(), _segments.end()}; }
    // Null before the first listing, while one runs and after a failed one.
    const std::optional<std::vector<LocalStorageItemViewModel*>>& Items() const { return _items; }
    QList<QObject*> ItemObjects() const;
    bool IsLoading() const { return _isLoading; }
    bool IsItemsEmpty() const { return _isItemsEmpty; }
    // The folder could not be listed; FailureText says why, for the user.
    bool IsLoadFailed() const { return _failure.has_value(); }
    const QString& FailureText() const { return _failureText; }
    const std::optional<FileFailure>& Failure() const { return _failure; }
    LayoutType GetLayoutType() const { return _layoutType; }
    void SetLayoutType(LayoutType value);
    int LayoutTypeValue() const { return static_cast<int>(_layoutType); }
    void SetLayoutTypeValue(int value) { SetLayoutType(value == 1 ? LayoutType::List : LayoutType::Grid); }
    bool IsListLayout() const { return _isListLayout; }
    bool IsGridLayout() const { return _isGridLayout; }
    std::string RedirectPath;

    QCoro::Task<> InitializeAsync();
    QCoro::Task<> LoadPathAsync(std::string path);
    QCoro::Task<> OpenAsync(LocalStorageItemViewModel* entry);
    // Lists the current folder again.
    QCoro::Task<> RefreshAsync();
    void CheckLayout();
    void ClearState() override;

    kit::Command* InitializeCommand();
    kit::Command* RefreshCommand();
    kit::Command* LoadPathCommand();

    // Where playback requests go (the application's OpenPlayerCommand by default).
    void SetOpenPlayer(StorageItemSupport::OpenPlayerFunc openPlayer) { _openPlayer = std::move(openPlayer); }

    // The folder's subfolders and media files, folders first, then in natural name order (stable);
    // hidden entries (names starting with ".") are left out. Throws std::filesystem::filesystem_error.
    struct Entry {
        std::filesystem::path Path;
        bool IsFolder = false;
    };
    static std::vector<Entry> ListFolder(const std::filesystem::path& folder);

signals:
    void segmentsChanged();
    void itemsChanged();
    void isLoadingChanged();
    void isItemsEmptyChanged();
    void isLoadFailedChanged();
    void failureTextChanged();
    void layoutTypeChanged();
    void isListLayoutChanged();
    void isGridLayoutChanged();

private:
    void UpdateSegments(const std::string& path);
    void ClearSegments();
    void AddSegment(const std::string& data);
    void SetItems(std::optional<std::vector<LocalStorageItemViewModel*>> items);
    void SetIsLoading(bool v) { SetProperty(_isLoading, v, &LocalFilesPageViewModel::isLoadingChanged); }
    void SetIsItemsEmpty(bool v) { SetProperty(_isItemsEmpty, v, &LocalFilesPageViewModel::isItemsEmptyChanged); }
    void SetFailure(std::optional<FileFailure> failure);

    kit::Kernel& _kernel;
    StorageItemSupport::OpenPlayerFunc _openPlayer;
    std::optional<LocalConnectorConfig> _localConfig;
    std::optional<ConnectorConfig> _sourceConfig;
    std::vector<PathSegmentItemViewModel*> _segments;
    std::optional<std::vector<LocalStorageItemViewModel*>> _items;
    bool _isLoading = false;
    bool _isItemsEmpty = false;
    std::optional<FileFailure> _failure;
    QString _failureText;
    LayoutType _layoutType = LayoutType::Grid;
    bool _isListLayout = false;
    bool _isGridLayout = false;
    std::uint64_t _generation = 0;  // of the listing in flight; a newer one supersedes it
    kit::Command* _initializeCommand = nullptr;
    kit::Command* _refreshCommand = nullptr;
    kit::Command* _loadPathCommand = nullptr;
};

}  // namespace rz::app
