/*
 * Runs the life of a source's list page: bind a configuration, connect, load its records on a
 * worker thread and reconcile the visible items with them. InitializeAsync binds and connects,
 * then RefreshAsync passes the configuration's id to LoadItemsAsync. Two counters keep overlapping
 * coroutines apart: _generation tells whose result may still be applied, _loadingToken tells who
 * may switch the loading flag off. ClearState undoes the binding, after which a refresh does
 * nothing until the next initialisation.
 */
#include "app/files/MediaListPageViewModel.h"

#include <spdlog/spdlog.h>

#include <stdexcept>

#include "app/files/FileSources.h"
#include "app/files/MediaListReconciler.h"
#include "app/common/FailureText.h"
#include "app/common/IAppShell.h"
#include "app/common/SettingsToolkit.h"
#include "data-center/CoreDataService.h"
#include "ui-kit/Background.h"

namespace rz::app {

namespace {
// A changed DetailJson under the same Id counts as another configuration, so InitializeAsync binds
// and connects again instead of only refreshing.
bool SameConfig(const ConnectorConfig& a, const ConnectorConfig& b) {
    return a.Id == b.Id && a.Type == b.Type && a.DetailJson == b.DetailJson;
}
}  // namespace

MediaListPageViewModel::MediaListPageViewModel(kit::Kernel& kernel, ConnectorType sourceType, FileList list,
                                               std::string className)
    : _kernel(kernel),
      _sourceType(sourceType),
      _list(list),
      _source(CreateFileSource(sourceType, kernel)),
      _logger(spdlog::default_logger()->clone(std::move(className))),
      _items(new MediaItemList(this)) {}

MediaListPageViewModel::~MediaListPageViewModel() = default;

std::shared_ptr<data::CoreDataService> MediaListPageViewModel::Store() const {
    return _kernel.GetRequiredService<data::CoreDataService>();
}

IAppShell& MediaListPageViewModel::App() const { return *_kernel.GetRequiredService<IAppShell>(); }

kit::Command* MediaListPageViewModel::InitializeCommand() {
    return kit::Command::Lazy(_initializeCommand, this, "InitializeCommand",
                              [this](QVariant) { return InitializeAsync(); });
}

kit::Command* MediaListPageViewModel::RefreshCommand() {
    return kit::Command::Lazy(_refreshCommand, this, "RefreshCommand", [this](QVariant) { return RefreshAsync(); });
}

void MediaListPageViewModel::SetLayoutType(app::LayoutType value) {
    if (_layoutType == value) return;
    _layoutType = value;
    SettingsToolkit::WriteLocalSetting(SettingNames::LocalStorageLayoutType, value);
    CheckLayout();
    // Loads start thumbnails only in the grid, so a switch to it has to start them for the items
    // already listed.
    if (_isGridLayout) LoadThumbnails();
    emit layoutTypeChanged();
}

void MediaListPageViewModel::SetLayoutTypeValue(int value) {
    // Numbers outside the two enum values are ignored, so none of them can become the stored
    // setting.
    if (value != static_cast<int>(app::LayoutType::Grid) && value != static_cast<int>(app::LayoutType::List)) return;
    SetLayoutType(static_cast<app::LayoutType>(value));
}

void MediaListPageViewModel::CheckLayout() {
    SetProperty(_isListLayout, _layoutType == app::LayoutType::List, &MediaListPageViewModel::isListLayoutChanged);
    SetProperty(_isGridLayout, _layoutType == app::LayoutType::Grid, &MediaListPageViewModel::isGridLayoutChanged);
}

QCoro::Task<> MediaListPageViewModel::InitializeAsync() {
    if (HasLayout()) {
        SetLayoutType(SettingsToolkit::ReadLocalSetting<app::LayoutType>(SettingNames::LocalStorageLayoutType,
                                                                           app::LayoutType::Grid));
        // SetLayoutType returns early when the stored value is Grid, the starting value, yet both
        // layout flags start false; this call is what turns isGridLayout on in that case.
        CheckLayout();
    }
    const auto& current = App().Config();
    if (!current) co_return;
    // A page whose connection failed connects again: that is its retry.
    if (_isParsed && _sourceConfig && SameConfig(*_sourceConfig, *current) && !_isConnectFailed) {
        if (RefreshOnRevisit()) RefreshCommand()->execute();
        co_return;
    }
    ConnectorConfig config = *current;
    // What belonged to the former configuration is dropped before Bind, so a throw there leaves
    // the page uninitialised and RefreshAsync idle. The raised generation makes loads still
    // running for the former configuration discard their results.
    _source->Unbind();
    _isParsed = false;
    _sourceConfig.reset();
    const std::uint64_t generation = ++_generation;
    if (_source->Bind(config)) throw std::invalid_argument("The address of the configuration cannot be used.");
    _sourceConfig = config;
    _isParsed = true;

    SetIsLoading(true);
    SetIsConnectFailed(false);
    // The loading flag needs its own counter: RefreshAsync raises _generation below, so the
    // generation taken above no longer matches at the end of this call, although the call still
    // owns the flag.
    const std::uint64_t token = ++_loadingToken;
    try {
        QPointer<MediaListPageViewModel> self(this);
        auto failure = co_await _source->ConnectAsync();
        if (!self) co_return;
        SetConnectFailureText(failure ? failure->Text() : QString());
        if (!IsCurrent(generation)) {
            FinishLoading(token);
            co_return;
        }
        // The configuration stays stored and parsed after a failed connection; the failed flag
        // alone keeps the next initialisation from taking the path that only refreshes.
        if (failure) {
            SetIsConnectFailed(true);
            FinishLoading(token);
            co_return;
        }
        co_await RefreshAsync();
    } catch (...) {
        FinishLoading(token);
        throw;
    }
    FinishLoading(token);
}

// With two overlapping initialisations holding tokens 1 and 2, the first one ends with 1 against 2
// and leaves the flag on; the second one clears it.
void MediaListPageViewModel::FinishLoading(std::uint64_t token) {
    // A newer initialisation owns the flag now.
    if (token == _loadingToken) SetIsLoading(false);
}

QCoro::Task<> MediaListPageViewModel::RefreshAsync() {
    if (!_sourceConfig || !_isParsed) co_return;
    // Of two overlapping refreshes only the later one applies its records, whichever load finishes
    // first.
    const std::uint64_t generation = ++_generation;
    co_await LoadItemsAsync(_sourceConfig->Id.value_or(""), generation);
}

QCoro::Task<> MediaListPageViewModel::LoadItemsAsync(std::string configId, std::uint64_t generation) {
    // The worker gets copies of the store, the source pointer, the list kind and the id, and never
    // the page itself, so it reads no member that the page may change meanwhile, and the source
    // lives until the load ends.
    auto load = [store = Store(), source = _source, list = _list, configId] {
        if (list == FileList::Library) return source->ListLibrary(store->GetMaterialsAsync(configId));
        return source->ListRecent(store->GetHistoriesByConfigIdAsync(configId));
    };
    auto wanted = co_await kit::background(load);
    // A stale result must not reach the reconciler, which would remove the items of the newer list
    // as no longer wanted.
    if (!IsCurrent(generation) || !_source->IsBound()) co_return;

    MediaListReconciler<StorageItemViewModelBase, FileEntry> reconciler;
    reconciler.KeyOfItem = [](const StorageItemViewModelBase& item) { return item.Key(); };
    reconciler.KeyOfWanted = [](const FileEntry& entry) { return entry.Key; };
    // Runs only for keys that are not listed yet, so CanOpen is not consulted for an item already
    // shown. Null makes the reconciler skip the entry.
    reconciler.Create = [this](const FileEntry& entry) -> StorageItemViewModelBase* {
        if (!entry.CanOpen) {
            Logger()->error("Failed to found file: {}", entry.Key);
            return nullptr;
        }
        return _source->CreateItem(
            entry, _list, [this](StorageItemViewModelBase* item) { return OpenAsync(item); },
            [this](StorageItemViewModelBase* item) { return RemoveAsync(item); }, nullptr);
    };
    reconciler.Apply(Items(), wanted);

    // Kept items pass through here again on each load, not just the newly created ones.
    for (auto* item : Items().ItemsAs<StorageItemViewModelBase>()) {
        if (_list == FileList::Library)
            item->SetIsInMediaLibrary(true);
        else
            item->SetIsInRecent(true);
        _source->LoadDetails(item);
    }
    if (IsGridLayout()) LoadThumbnails();
    SetIsItemsEmpty(Items().IsEmpty());
}

void MediaListPageViewModel::LoadThumbnails() {
    for (auto* item : Items().ItemsAs<StorageItemViewModelBase>()) _source->LoadThumbnail(item);
}

QCoro::Task<> MediaListPageViewModel::RemoveAsync(QObject* item) {
    if (!item || !_sourceConfig) co_return;
    // A refresh can delete the item while the record is being removed. The guard then turns null
    // and the list is left alone, and the key is copied now so that the error log does not need
    // the item.
    QPointer<QObject> guarded(item);
    const std::string configId = _sourceConfig->Id.value_or("");
    const std::string key = static_cast<StorageItemViewModelBase*>(item)->Key();
    try {
        auto store = Store();
        auto remove = [store, list = _list, configId, key] {
            if (list == FileList::Library)
                store->RemoveMaterialAsync(configId, key);
            else
                store->RemoveHistoryAsync(configId, key);
        };
        co_await kit::background(remove);
        if (guarded) _items->Remove(guarded.data());
        SetIsItemsEmpty(_items->IsEmpty());
    } catch (const std::exception& error) {
        ShowTip(ActionFailureText(StringNames::MediaRemoveFailed, error), kit::InfoType::Error);
        const char* message = _list == FileList::Library ? "Failed to remove media for" : "Failed to remove history for";
        _logger->error("{} {}: {}", message, key, error.what());
    }
}

void MediaListPageViewModel::ForgetConfigAndItems() {
    // Without the new generation a load still in flight would fill the list again after the Clear
    // below.
    ++_generation;
    _source->Unbind();
    _isParsed = false;
    _sourceConfig.reset();
    _items->Clear();
}

void MediaListPageViewModel::ClearState() {
    ForgetConfigAndItems();
    SetIsLoading(false);
    SetIsItemsEmpty(_source->IsEmptyAfterClear(_list));
    SetIsConnectFailed(false);
}

void MediaListPageViewModel::ShowTip(const QString& text, kit::InfoType type) const {
    auto tip = App().ShowTipAsync(text, type);
    (void)tip;
}

QCoro::Task<> MediaListPageViewModel::PlayAsync(MediaSnapshotPtr snapshot) {
    if (_openPlayer) {
        co_await _openPlayer(std::move(snapshot));
        co_return;
    }
    co_await App().OpenPlayerAsync(std::move(snapshot));
}

MediaSnapshotPtr MediaListPageViewModel::NewSnapshot() const {
    auto snapshot = std::make_shared<MediaSnapshot>();
    if (_sourceConfig) snapshot->Config = *_sourceConfig;
    snapshot->Type = _sourceType;
    return snapshot;
}

// Only PlayRefused becomes a tip and false; other exceptions reach the caller. A page destroyed
// during the listing gives false too, which stops the caller from playing.
QCoro::Task<bool> MediaListPageViewModel::AddFolderPlaylistAsync(MediaSnapshotPtr snapshot,
                                                                  StorageItemViewModelBase* item) {
    QPointer<MediaListPageViewModel> self(this);
    try {
        auto list = _source->SiblingPlaylistAsync(item, _logger);
        auto playlist = co_await std::move(list);
        if (!self) co_return false;
        for (auto& element : playlist) snapshot->Playlist.push_back(std::move(element));
        co_return true;
    } catch (const PlayRefused& refused) {
        _logger->warn("Not played: {}", refused.what());
        if (self) ShowTip(QString::fromStdString(refused.what()), kit::InfoType::Error);
    }
    co_return false;
}

}  // namespace rz::app
