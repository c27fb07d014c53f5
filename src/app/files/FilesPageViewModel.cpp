/*
 * Drives one files page: it binds the open configuration to a file source, lists a folder and
 * turns the entries into item view models, or keeps the failure to show. Opening a folder,
 * refreshing and initialising all end in LoadPathAsync, while LoadMoreAsync appends to what that
 * listed. The listings share _generation: a new load or ClearState raises it, and a coroutine that
 * resumes with an older number leaves without touching the page. Code after an await must
 * therefore check isCurrent, or the QPointer, before using a member.
 */
#include "app/files/FilesPageViewModel.h"

#include <QPointer>

#include <spdlog/spdlog.h>

#include <stdexcept>

#include "app/files/FileSources.h"
#include "app/common/IAppShell.h"
#include "app/common/ResourceToolkit.h"
#include "app/common/SettingsToolkit.h"
#include "core/CancelToken.h"

namespace rz::app {

FilesPageViewModel::FilesPageViewModel(kit::Kernel& kernel, ConnectorType sourceType)
    : _kernel(kernel),
      _sourceType(sourceType),
      _source(CreateFileSource(sourceType, kernel)),
      _openPlayer(StorageItemSupport::AppOpenPlayer(kernel)) {}

FilesPageViewModel::~FilesPageViewModel() = default;

QList<QObject*> FilesPageViewModel::ItemObjects() const {
    if (!_items) return {};
    return {_items->begin(), _items->end()};
}

void FilesPageViewModel::SetLayoutType(LayoutType value) {
    if (_layoutType == value) return;
    _layoutType = value;
    SettingsToolkit::WriteLocalSetting<LayoutType>(SettingNames::LocalStorageLayoutType, value);
    CheckLayout();
    // Covers were not requested while the list layout was shown, so the switch to the grid asks
    // for those of the items already there.
    if (_isGridLayout && _items)
        for (auto* item : *_items) _source->LoadThumbnail(item);
    emit layoutTypeChanged();
}

void FilesPageViewModel::CheckLayout() {
    SetProperty(_isListLayout, _layoutType == LayoutType::List, &FilesPageViewModel::isListLayoutChanged);
    SetProperty(_isGridLayout, _layoutType == LayoutType::Grid, &FilesPageViewModel::isGridLayoutChanged);
}

std::vector<PathSegment> FilesPageViewModel::SegmentData() const {
    std::vector<PathSegment> data;
    data.reserve(_segments.size());
    for (auto* segment : _segments) data.push_back({segment->Data(), segment->Name()});
    return data;
}

void FilesPageViewModel::ShowSegments(const std::vector<PathSegment>& segments) {
    // Counts the leading segments that are the same in both paths. Going from A, B, C to A, B, D
    // gives keep = 2: C is released, D is created, and the objects of A and B stay.
    std::size_t keep = 0;
    while (keep < _segments.size() && keep < segments.size() && _segments[keep]->Data() == segments[keep].Data &&
           _segments[keep]->Name() == segments[keep].Name)
        ++keep;
    while (_segments.size() > keep) {
        // Released through the event loop, since QML or a running signal handler may still be
        // using the object.
        _segments.back()->deleteLater();
        _segments.pop_back();
    }
    for (std::size_t i = keep; i < segments.size(); ++i)
        _segments.push_back(new PathSegmentItemViewModel(segments[i].Data, segments[i].Name, this));
    emit segmentsChanged();
}

void FilesPageViewModel::SetItems(std::optional<std::vector<StorageItemViewModelBase*>> items) {
    // Null means that no listing is shown and differs from an empty vector, which is a folder
    // listed without entries.
    if (!_items && !items) return;
    if (_items)
        for (auto* item : *_items) item->deleteLater();
    _items = std::move(items);
    // Runs before the signal, so that a typed view of the items is already rebuilt when listeners
    // read it.
    OnItemsReplaced();
    emit itemsChanged();
}

std::vector<StorageItemViewModelBase*> FilesPageViewModel::MakeItems(const std::vector<FileEntry>& entries) {
    std::vector<StorageItemViewModelBase*> items;
    items.reserve(entries.size());
    auto open = [this](StorageItemViewModelBase* entry) { return OpenAsync(entry); };
    for (const auto& entry : entries) items.push_back(_source->CreateItem(entry, FileList::Folder, open, {}, this));
    return items;
}

void FilesPageViewModel::StartLoads(std::size_t from) {
    if (!_items) return;
    for (std::size_t i = from; i < _items->size(); ++i) {
        _source->LoadDetails((*_items)[i]);
        if (_isGridLayout) _source->LoadThumbnail((*_items)[i]);
    }
}

// The text is taken before the failure is moved away. At most one of the two flags ends up true,
// and passing no failure clears both along with the text.
void FilesPageViewModel::SetFailure(std::optional<FileFailure> failure, bool isConnect) {
    QString text = failure ? failure->Text() : QString();
    _failure = std::move(failure);
    SetProperty(_isConnectFailed, _failure && isConnect, &FilesPageViewModel::isConnectFailedChanged);
    SetProperty(_isLoadFailed, _failure && !isConnect, &FilesPageViewModel::isLoadFailedChanged);
    SetProperty(_failureText, text, &FilesPageViewModel::failureTextChanged);
}

QString FilesPageViewModel::ConnectFailedTitle() const {
    return ResourceToolkit::Text(_sourceType == ConnectorType::OneOneFive ? StringNames::OneOneFiveConnectFailed
                                                                          : StringNames::SmbConnectFailed);
}

void FilesPageViewModel::signInAgain() {
    if (!CanSignInAgain()) return;
    auto shell = _kernel.GetRequiredService<IAppShell>();
    // The startup page opens this configuration's QR sign-in.
    if (const auto& config = shell->Config(); config && config->Id)
        SettingsToolkit::WriteLocalSetting<std::string>(SettingNames::SignInAgainConfig, *config->Id);
    // Everything the next start has to know must be in the settings before Restart(), because the
    // state of this page ends with the process.
    SettingsToolkit::DeleteLocalSetting(SettingNames::LastOpenConfig);
    shell->Restart();
}

void FilesPageViewModel::Fail(const FileFailure& failure, bool isConnect, const std::string& path,
                              const std::string& detail) {
    spdlog::error("Failed to load path {}: {}", path, detail);
    SetFailure(failure, isConnect);
    auto tip = _kernel.GetRequiredService<IAppShell>()->ShowTipAsync(failure.Text(), kit::InfoType::Error);
    (void)tip;
}

QCoro::Task<> FilesPageViewModel::InitializeAsync() {
    if (HasLayout()) {
        auto stored =
            SettingsToolkit::ReadLocalSetting<LayoutType>(SettingNames::LocalStorageLayoutType, LayoutType::Grid);
        if (stored != _layoutType) {
            _layoutType = stored;
            emit layoutTypeChanged();
        }
        // Needed even when the stored value equals _layoutType: at first that is Grid while both
        // layout flags are still false.
        CheckLayout();
    }

    auto app = _kernel.GetRequiredService<IAppShell>();
    const auto& config = app->Config();
    if (!config) throw std::runtime_error("No connector configuration is open.");
    QPointer<FilesPageViewModel> self(this);
    // Binding again would throw away the listing shown. A waiting redirect goes first, then a
    // retry after a failure that may pass, provided RefreshAsync has a place to list; otherwise
    // the page stays as it is.
    if (_sourceConfig && _source->IsBound() && StorageItemSupport::IsSameConfig(*_sourceConfig, *config)) {
        if (!RedirectPath.empty()) {
            co_await LoadPathAsync(RedirectPath);
            if (self) RedirectPath.clear();
        } else if (_failure && _failure->MayPassByItself() && !_isLoading &&
                   (_source->RefreshesRequestedPlace() || !_segments.empty())) {
            // Shown again after a failed listing, the page asks again (the server may be back).
            co_await RefreshAsync();
        }
        co_return;
    }
    const ConnectorConfig bound = *config;
    _source->Unbind();
    _sourceConfig = bound;
    if (auto failure = _source->Bind(bound)) {
        // An address the source cannot use: the page says so; a refresh binds again.
        ClearState();
        // ClearState has just dropped the configuration. RefreshAsync needs it, together with the
        // failure and the empty path bar, to recognise that it should bind again.
        _sourceConfig = bound;
        SetFailure(*failure, false);
        co_return;
    }
    if (auto segments = _source->RootSegments()) ShowSegments(*segments);
    // Copied before the await. A RedirectPath set while the root folder loads is not cleared below
    // and serves the next initialisation.
    const std::string redirect = RedirectPath;
    const std::string first = redirect.empty() ? _source->RootFolder() : redirect;
    co_await LoadPathAsync(first);
    if (self && !redirect.empty()) RedirectPath.clear();
}

QCoro::Task<> FilesPageViewModel::LoadPathAsync(std::string path) {
    // A path the source rejects throws here, before the running listing is stopped or the
    // generation raised, so the page keeps what it shows.
    _source->CheckFolder(path);
    // A listing still running is left: it stops instead of running on unseen.
    _source->CancelListing();
    // If load 4 is waiting when a click starts load 5, load 4 resumes, compares 5 with 4 and
    // returns. The flags then belong to load 5.
    const std::uint64_t generation = ++_generation;
    QPointer<FilesPageViewModel> self(this);
    // The pointer is tested first: once the page is destroyed it is null, and _generation is not
    // read.
    auto isCurrent = [self, generation] { return self && self->_generation == generation; };
    _requestedPath = path;
    if (auto segments = _source->SegmentsFor(path, SegmentData())) ShowSegments(*segments);
    SetItems(std::nullopt);
    SetFailure(std::nullopt, false);
    SetIsItemsEmpty(false);
    SetHasMore(false);
    // A LoadMoreAsync overtaken by this load returns without resetting its own flag.
    SetIsIncrementLoading(false);
    SetIsLoading(true);
    try {
        IFileSource::ShowSegmentsFunc show = [this, isCurrent](const std::vector<PathSegment>& segments) {
            if (isCurrent()) ShowSegments(segments);
        };
        // The task first: temporaries of a co_await expression are best kept trivial.
        auto list = _source->ListFolderAsync(path, isCurrent, std::move(show));
        auto listing = co_await std::move(list);
        if (!isCurrent()) co_return;
        if (listing.Failure) {
            Fail(*listing.Failure, listing.IsConnectFailure, path, listing.Detail);
        } else {
            _listedPath = path;
            SetHasMore(listing.HasMore);
            SetItems(MakeItems(listing.Entries));
            StartLoads(0);
        }
    } catch (const core::OperationCanceled&) {
        // Stopped for a newer execution of the same command, which follows at once.
        if (isCurrent()) {
            // CancelListing can run without raising the generation, as the interrupt handlers of
            // the commands do. This load is then still the current one and has to take back its
            // loading flag itself.
            SetIsLoading(false);
            SetIsItemsEmpty(false);
        }
        co_return;
    } catch (const std::exception& error) {
        if (isCurrent()) {
            if (auto segments = _source->SegmentsAfterError(path, SegmentData())) ShowSegments(*segments);
            // Exceptions are shown as a failed folder. Only a failure returned in the listing can
            // be marked as a failed connection.
            SetFailure(StorageItemSupport::ReportLoadFailure(_kernel, error, path), false);
        }
    }
    // The catch block above also ends here for a stale load, so the check is repeated before the
    // flags are changed.
    if (!isCurrent()) co_return;
    SetIsLoading(false);
    // A failed listing is not an empty folder: no entries without a failure gives true, any
    // failure gives false.
    SetIsItemsEmpty(!_failure && (!_items || _items->empty()));
}

QCoro::Task<> FilesPageViewModel::LoadMoreAsync() {
    if (!_hasMore || _isLoading || _isIncrementLoading || !_items) co_return;
    // A new folder or a clearing makes this page stale.
    const std::uint64_t generation = _generation;
    // The generation was read without raising it, so fetching more entries never makes a folder
    // load stale, while a folder load makes this fetch stale.
    QPointer<FilesPageViewModel> self(this);
    auto isCurrent = [self, generation] { return self && self->_generation == generation; };
    const std::string path = _listedPath;
    SetIsIncrementLoading(true);
    try {
        // The number of items shown is the offset: with 100 shown, the source is asked for what
        // follows the first 100.
        auto list = _source->ListMoreAsync(path, _items->size(), isCurrent);
        auto listing = co_await std::move(list);
        if (!isCurrent()) co_return;
        if (listing.Failure) {
            Fail(*listing.Failure, listing.IsConnectFailure, path, listing.Detail);
        } else {
            SetHasMore(listing.HasMore);
            if (!listing.Entries.empty()) {
                emit itemsAboutToGrow();
                // Taken before the insertion. With 100 items shown and 50 added, the loads start
                // for indexes 100 to 149 and are not repeated for the earlier ones.
                const std::size_t from = _items->size();
                auto added = MakeItems(listing.Entries);
                _items->insert(_items->end(), added.begin(), added.end());
                OnItemsReplaced();
                emit itemsChanged();
                StartLoads(from);
            }
        }
    } catch (const std::exception& error) {
        // The items shown stay and the folder stays open: the next scroll to the end asks again.
        if (isCurrent()) StorageItemSupport::ReportLoadFailure(_kernel, error, path);
    }
    if (!isCurrent()) co_return;
    SetIsIncrementLoading(false);
}

QCoro::Task<> FilesPageViewModel::OpenAsync(StorageItemViewModelBase* entry) {
    if (!entry) co_return;
    if (entry->IsFolder()) {
        // The key is copied into the parameter of LoadPathAsync, which matters because that load
        // releases the entry along with the other items.
        co_await LoadPathAsync(entry->Key());
        co_return;
    }
    auto snapshot = std::make_shared<MediaSnapshot>();
    _source->FillRequest(*snapshot, entry);
    snapshot->Name = _source->PlayNameOf(entry);
    if (_sourceConfig) snapshot->Config = *_sourceConfig;
    snapshot->Type = _sourceType;
    // The playlist is built from the items fetched so far, in the order shown; entries without an
    // element, such as folders, are skipped.
    if (_items)
        for (auto* item : *_items)
            if (auto element = _source->PlaylistElementOf(item)) snapshot->Playlist.push_back(std::move(*element));
    // The local copy lives in the coroutine's frame, so the function stays valid during the await
    // even if the page goes away or SetOpenPlayer replaces it.
    auto openPlayer = _openPlayer;
    co_await openPlayer(snapshot);
}

QCoro::Task<> FilesPageViewModel::RefreshAsync() {
    // This is the state left when Bind returned a failure: no path bar, a configuration and an
    // unbound source. InitializeAsync then binds from the start.
    if (_segments.empty() && _sourceConfig && _failure && !_source->IsBound()) {
        _sourceConfig.reset();
        co_await InitializeAsync();
        co_return;
    }
    if (_source->RefreshesRequestedPlace()) {
        // The requested path cannot tell whether there is a place to list, since "" is the root of
        // an SMB server. The configuration is tested instead.
        if (!_sourceConfig) throw std::logic_error("There is no folder to refresh.");
        co_await LoadPathAsync(_requestedPath);
        co_return;
    }
    if (_segments.empty()) throw std::logic_error("There is no folder to refresh.");
    co_await LoadPathAsync(_segments.back()->Data());
}

void FilesPageViewModel::ClearState() {
    _source->CancelListing();
    // Makes every listing still waiting stale, so its result cannot appear on the cleared page.
    // Such a listing also leaves its flags alone, which is why they are reset here.
    ++_generation;
    _requestedPath.clear();
    _listedPath.clear();
    SetHasMore(false);
    SetIsIncrementLoading(false);
    _sourceConfig.reset();
    _source->Unbind();
    SetItems(std::nullopt);
    SetIsItemsEmpty(false);
    SetFailure(std::nullopt, false);
    // A load the clearing overtook will not finish its own flags.
    SetIsLoading(false);
    // ShowSegments emits its signal even when nothing changes, so an empty path bar is left alone.
    if (!_segments.empty()) ShowSegments({});
}

kit::Command* FilesPageViewModel::InitializeCommand() {
    return kit::Command::Lazy(_initializeCommand, this, "InitializeCommand",
                              [this](QVariant) { return InitializeAsync(); });
}

kit::Command* FilesPageViewModel::RefreshCommand() {
    // The command is made on first use, and the test ensures that the interrupt handler is set
    // only that once.
    if (!_refreshCommand) {
        kit::Command::Lazy(_refreshCommand, this, "RefreshCommand", [this](QVariant) { return RefreshAsync(); });
        // A refresh while a listing runs stops it and lists again.
        _refreshCommand->SetInterruptible([this] { _source->CancelListing(); });
    }
    return _refreshCommand;
}

kit::Command* FilesPageViewModel::LoadMoreCommand() {
    return kit::Command::Lazy(_loadMoreCommand, this, "LoadMoreCommand", [this](QVariant) { return LoadMoreAsync(); });
}

kit::Command* FilesPageViewModel::LoadPathCommand() {
    if (!_loadPathCommand) {
        kit::Command::Lazy(_loadPathCommand, this, "LoadPathCommand",
                           [this](QVariant path) { return LoadPathAsync(path.toString().toStdString()); });
        // Leaving a folder that still loads (the path bar, the folder above) stops its listing.
        _loadPathCommand->SetInterruptible([this] { _source->CancelListing(); });
    }
    return _loadPathCommand;
}

}  // namespace rz::app
