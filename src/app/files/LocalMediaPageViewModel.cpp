/*
 * Fills a local configuration's library page from its saved material records and opens what the
 * user picks. LoadItemsAsync reads the records in the background, gives up if its generation is no
 * longer current, and reconciles the shared item list by path. The items it creates carry this
 * page's OpenAsync and RemoveAsync as callbacks. OpenAsync then either redirects to the files page
 * or plays a snapshot whose playlist comes from that same list.
 */
#include "app/files/LocalMediaPageViewModel.h"

#include <spdlog/spdlog.h>

#include "app/files/MediaListReconciler.h"
#include "app/files/MediaPageSupport.h"
#include "app/files/MediaRecords.h"
#include "data-center/CoreDataService.h"
#include "ui-kit/Background.h"

namespace rz::app {

LocalMediaPageViewModel::LocalMediaPageViewModel(kit::Kernel& kernel)
    : MediaListPageViewModel(kernel, ConnectorType::Local, "LocalMediaPageViewModel") {}

void LocalMediaPageViewModel::ParseConfig(const ConnectorConfig& config) {
    _localConfig = ReadConfigDetail<LocalConnectorConfig>(config);
}

// The path doubles as the record's media id, because LoadItemsAsync builds each item from that id.
std::string LocalMediaPageViewModel::KeyOf(QObject* item) const {
    return static_cast<LocalStorageItemViewModel*>(item)->Path();
}

void LocalMediaPageViewModel::RemoveRecord(data::CoreDataService& store, const std::string& configId,
                                           const std::string& key) {
    store.RemoveMaterialAsync(configId, key);
}

QCoro::Task<> LocalMediaPageViewModel::LoadItemsAsync(std::string configId, std::uint64_t generation) {
    auto store = Store();
    // Captures copies and not this, so the background work does not touch the page.
    auto load = [store, configId] { return ListLocalMaterials(store->GetMaterialsAsync(configId)); };
    auto wanted = co_await kit::background(load);
    // The page may have moved on during the wait, and a stale result must not alter the list.
    if (!IsCurrent(generation)) co_return;

    MediaListReconciler<LocalStorageItemViewModel, LocalMaterialEntry> reconciler;
    reconciler.KeyOfItem = [](const LocalStorageItemViewModel& item) { return item.Path(); };
    reconciler.KeyOfWanted = [](const LocalMaterialEntry& entry) { return *entry.Record.MediaId; };
    reconciler.Create = [this](const LocalMaterialEntry& entry) -> LocalStorageItemViewModel* {
        if (!entry.CanOpen) {
            Logger()->error("Failed to found file: {}", *entry.Record.MediaId);
            return nullptr;
        }
        return new LocalStorageItemViewModel(
            *entry.Record.MediaId, entry.IsDirectory, Kernel(),
            [this](LocalStorageItemViewModel* item) { return OpenAsync(item); },
            [this](LocalStorageItemViewModel* item) { return RemoveAsync(item); });
    };
    reconciler.Apply(Items(), wanted);

    auto items = Items().ItemsAs<LocalStorageItemViewModel>();
    // Runs over the whole list after each load: an item with a known length is not probed again,
    // but its watched progress is reloaded.
    for (auto* item : items) {
        item->SetIsInMediaLibrary(true);
        item->TryLoadVideoPropertiesCommand()->execute();
    }
    // A list layout requests no thumbnails here; LoadThumbnails can ask for them later.
    if (IsGridLayout())
        for (auto* item : items) item->TryLoadThumbnailCommand()->execute();
    SetIsItemsEmpty(Items().IsEmpty());
}

void LocalMediaPageViewModel::LoadThumbnails() {
    for (auto* item : Items().ItemsAs<LocalStorageItemViewModel>()) item->TryLoadThumbnailCommand()->execute();
}

QCoro::Task<> LocalMediaPageViewModel::OpenAsync(QObject* object) {
    auto* item = static_cast<LocalStorageItemViewModel*>(object);
    if (item->IsFolder()) {
        RedirectLocalFilesPage(Kernel(), item->Path());
        co_return;
    }
    auto snapshot = NewSnapshot();
    snapshot->Path = item->Path();
    // Only the last extension is cut: "/films/Part.1.mkv" gives "Part.1".
    snapshot->Name = std::filesystem::path(item->Path()).stem().string();
    // File() is empty for a folder, so saved folders stay out of the playlist.
    for (auto* entry : Items().ItemsAs<LocalStorageItemViewModel>())
        if (auto file = entry->File()) snapshot->Playlist.emplace_back(*file);
    co_await PlayAsync(std::move(snapshot));
}

}  // namespace rz::app
