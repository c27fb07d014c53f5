/*
 * Shows the play history of a local configuration and replays files from it. LoadItemsAsync reads
 * the history in the background, checks that its generation is still current, and reconciles the
 * shared item list by path. The resulting items call back into OpenAsync and RemoveAsync.
 * OpenAsync does not use the history as playlist: it lists the played file's own folder through
 * MediaFilesIn, then hands the snapshot to PlayAsync.
 */
#include "app/files/LocalRecentPageViewModel.h"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "app/files/MediaListReconciler.h"
#include "app/files/MediaPageSupport.h"
#include "app/files/MediaRecords.h"
#include "app/common/AppToolkit.h"
#include "core/Text.h"
#include "data-center/CoreDataService.h"
#include "ui-kit/Background.h"

namespace rz::app {

namespace {
// The media files directly in the folder, in natural name order.
std::vector<std::filesystem::path> MediaFilesIn(const std::filesystem::path& folder) {
    // Subfolders are not entered. The iterator throws if the folder cannot be opened, and
    // OpenAsync catches that.
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        // With an error code the check does not throw: an entry whose type cannot be read counts
        // as no directory, and its name decides.
        std::error_code error;
        if (entry.is_directory(error)) continue;
        if (AppToolkit::IsMediaFile(entry.path().filename().string())) files.push_back(entry.path());
    }
    // Names that compare equal keep the order in which the directory returned them.
    std::stable_sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
        return core::NaturalCompare(a.filename().string(), b.filename().string()) < 0;
    });
    return files;
}
}  // namespace

LocalRecentPageViewModel::LocalRecentPageViewModel(kit::Kernel& kernel)
    : MediaListPageViewModel(kernel, ConnectorType::Local, "LocalRecentPageViewModel") {}

void LocalRecentPageViewModel::ParseConfig(const ConnectorConfig& config) {
    _localConfig = ReadConfigDetail<LocalConnectorConfig>(config);
}

std::string LocalRecentPageViewModel::KeyOf(QObject* item) const {
    return static_cast<LocalStorageItemViewModel*>(item)->Path();
}

void LocalRecentPageViewModel::RemoveRecord(data::CoreDataService& store, const std::string& configId,
                                            const std::string& key) {
    store.RemoveHistoryAsync(configId, key);
}

QCoro::Task<> LocalRecentPageViewModel::LoadItemsAsync(std::string configId, std::uint64_t generation) {
    auto store = Store();
    auto load = [store, configId] { return ListLocalRecent(store->GetHistoriesByConfigIdAsync(configId)); };
    auto wanted = co_await kit::background(load);
    // Another load or a change of page may have happened during the wait; the list then belongs to
    // that newer state.
    if (!IsCurrent(generation)) co_return;

    MediaListReconciler<LocalStorageItemViewModel, LocalRecentEntry> reconciler;
    // Both key functions must give the same string for the same file, or an existing item would
    // not be matched to its entry.
    reconciler.KeyOfItem = [](const LocalStorageItemViewModel& item) { return item.Path(); };
    reconciler.KeyOfWanted = [](const LocalRecentEntry& entry) { return entry.Path; };
    reconciler.Create = [this](const LocalRecentEntry& entry) -> LocalStorageItemViewModel* {
        if (!entry.CanOpen) {
            Logger()->error("Failed to found file: {}", entry.Path);
            return nullptr;
        }
        // History entries are created as files, never as folders, so OpenAsync needs no folder
        // case.
        return new LocalStorageItemViewModel(
            entry.Path, false, Kernel(), [this](LocalStorageItemViewModel* item) { return OpenAsync(item); },
            [this](LocalStorageItemViewModel* item) { return RemoveAsync(item); });
    };
    reconciler.Apply(Items(), wanted);

    for (auto* item : Items().ItemsAs<LocalStorageItemViewModel>()) {
        item->SetIsInRecent(true);
        item->TryLoadVideoPropertiesCommand()->execute();
        // An item that already has a cover returns early from this command, so repeating it on
        // each load is cheap.
        if (IsGridLayout()) item->TryLoadThumbnailCommand()->execute();
    }
    SetIsItemsEmpty(Items().IsEmpty());
}

void LocalRecentPageViewModel::LoadThumbnails() {
    for (auto* item : Items().ItemsAs<LocalStorageItemViewModel>()) item->TryLoadThumbnailCommand()->execute();
}

QCoro::Task<> LocalRecentPageViewModel::OpenAsync(QObject* object) {
    auto* item = static_cast<LocalStorageItemViewModel*>(object);
    // Copied before the wait below, after which the item is not used again, so it may be removed
    // meanwhile.
    const std::string path = item->Path();
    auto snapshot = NewSnapshot();
    snapshot->Path = path;
    snapshot->Name = std::filesystem::path(path).stem().string();
    // Listing the folder is optional for playback: on failure the playlist stays as it was and the
    // file still plays.
    try {
        auto list = [path] { return MediaFilesIn(std::filesystem::path(path).parent_path()); };
        auto files = co_await kit::background(list);
        for (auto& file : files) snapshot->Playlist.emplace_back(std::move(file));
    } catch (const std::exception& error) {
        Logger()->error("Failed to load parent folder children: {}", error.what());
    }
    co_await PlayAsync(std::move(snapshot));
}

}  // namespace rz::app
