/*
 * Declares the state and commands behind the WebDAV files page. InitializeAsync has to bind a
 * configuration before LoadPathAsync can list a folder, and ClearState undoes the binding. During
 * a load the path bar, items, loading flag and failure change in step, each with its own signal
 * for QML. The private setters compare or replace the value and emit that signal, so writing the
 * members directly would leave the view out of date.
 */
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
#include "app/files/StorageItemSupport.h"
#include "app/files/WebDavStorageItemViewModel.h"
#include "app/common/models/ConnectorConfig.h"
#include "app/common/models/WebDavConfig.h"
#include "app/common/IPrimaryPageViewModel.h"
#include "ui-kit/Command.h"
#include "ui-kit/Kernel.h"
#include "ui-kit/ViewModelBase.h"

namespace rz::webdav {
class WebDavService;
}

namespace rz::app {

// The files page of a WebDAV configuration: one folder of the server at a time, with a path bar of
// absolute folder URLs from the configured base folder (the root URL) down to the current folder.
class WebDavFilesPageViewModel : public kit::ViewModelBase, public IPrimaryPageViewModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Page view models come from the service container.")
    Q_PROPERTY(QList<QObject*> segments READ SegmentObjects NOTIFY segmentsChanged)
    Q_PROPERTY(QList<QObject*> items READ ItemObjects NOTIFY itemsChanged)
    Q_PROPERTY(bool isLoading READ IsLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isItemsEmpty READ IsItemsEmpty NOTIFY isItemsEmptyChanged)
    Q_PROPERTY(bool isLoadFailed READ IsLoadFailed NOTIFY isLoadFailedChanged)
    Q_PROPERTY(QString failureText READ FailureText NOTIFY failureTextChanged)
    Q_PROPERTY(rz::kit::Command* initializeCommand READ InitializeCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* refreshCommand READ RefreshCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* loadPathCommand READ LoadPathCommand CONSTANT)
public:
    explicit WebDavFilesPageViewModel(kit::Kernel& kernel);
    ~WebDavFilesPageViewModel() override;

    // The page owns these objects; a pointer taken from here may be stale once segmentsChanged has
    // fired.
    const std::vector<PathSegmentItemViewModel*>& Segments() const { return _segments; }
    QList<QObject*> SegmentObjects() const { return {_segments.begin(), _segments.end()}; }
    // nullopt means that no listing is held, because one is running, has failed or was not
    // started; an empty vector is a folder with nothing to show.
    const std::optional<std::vector<WebDavStorageItemViewModel*>>& Items() const { return _items; }
    QList<QObject*> ItemObjects() const;
    bool IsLoading() const { return _isLoading; }
    // True only after a listing that succeeded and left nothing to show.
    bool IsItemsEmpty() const { return _isItemsEmpty; }
    // The folder could not be listed; FailureText says why, for the user.
    bool IsLoadFailed() const { return _failure.has_value(); }
    const QString& FailureText() const { return _failureText; }
    const std::optional<FileFailure>& Failure() const { return _failure; }
    // The root URL of the bound configuration (no trailing "/"); empty when unbound.
    const std::string& RootUrl() const { return _rootUrl; }
    // Absolute URL of a folder to open instead of the root; InitializeAsync loads it and then
    // clears it.
    std::string RedirectPath;

    // Throws std::runtime_error when no configuration is open; an unusable address becomes a
    // failure on the page instead.
    QCoro::Task<> InitializeAsync();
    // Takes an absolute URL that begins with the root URL and throws for others or when unbound; a
    // failed listing is shown on the page. By value, because the path is still needed after the
    // wait.
    QCoro::Task<> LoadPathAsync(std::string path);
    // Lists a folder, or plays a file with the files on the page as its playlist; null does
    // nothing.
    QCoro::Task<> OpenAsync(WebDavStorageItemViewModel* entry);
    // Lists the current folder again; binds the configuration again when that failed.
    QCoro::Task<> RefreshAsync();
    void ClearState() override;

    kit::Command* InitializeCommand();
    kit::Command* RefreshCommand();
    kit::Command* LoadPathCommand();

    void SetOpenPlayer(StorageItemSupport::OpenPlayerFunc openPlayer) { _openPlayer = std::move(openPlayer); }


signals:
    void segmentsChanged();
    void itemsChanged();
    void isLoadingChanged();
    void isItemsEmptyChanged();
    void isLoadFailedChanged();
    void failureTextChanged();

private:
    // `relative` is `path` without the root URL and the slashes after it.
    void UpdateSegments(const std::string& path, const std::string& relative);
    void SetItems(std::optional<std::vector<WebDavStorageItemViewModel*>> items);
    void SetIsLoading(bool v) { SetProperty(_isLoading, v, &WebDavFilesPageViewModel::isLoadingChanged); }
    void SetIsItemsEmpty(bool v) { SetProperty(_isItemsEmpty, v, &WebDavFilesPageViewModel::isItemsEmptyChanged); }
    void SetFailure(std::optional<FileFailure> failure);

    kit::Kernel& _kernel;
    std::shared_ptr<webdav::WebDavService> _service;
    StorageItemSupport::OpenPlayerFunc _openPlayer;
    std::optional<WebDavConfig> _webdavConfig;
    // The configuration last tried, kept even when binding failed; _webdavConfig is set only by a
    // successful bind.
    std::optional<ConnectorConfig> _sourceConfig;
    std::string _rootUrl;
    std::vector<PathSegmentItemViewModel*> _segments;
    std::optional<std::vector<WebDavStorageItemViewModel*>> _items;
    bool _isLoading = false;
    bool _isItemsEmpty = false;
    std::optional<FileFailure> _failure;
    QString _failureText;
    // Number of the newest load, compared after the wait for a listing.
    std::uint64_t _generation = 0;
    kit::Command* _initializeCommand = nullptr;
    kit::Command* _refreshCommand = nullptr;
    kit::Command* _loadPathCommand = nullptr;
};

}  // namespace rz::app
