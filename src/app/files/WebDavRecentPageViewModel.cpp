/*
 * Shows the play history of the loaded WebDAV configuration as a list of cards and plays the card
 * the user opens. ParseConfig has to run first: it points the WebDAV service at the server and
 * keeps the configuration from which OpenAsync works out the folder to list. LoadItemsAsync reads
 * the history on a background thread and reconciles it into Items(). The file's full path is the
 * key throughout, for reconciling, for KeyOf and for removing a history record.
 */
#include "app/files/WebDavRecentPageViewModel.h"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "app/files/MediaListReconciler.h"
#include "app/files/MediaPageSupport.h"
#include "app/files/MediaRecords.h"
#include "app/common/AppToolkit.h"
#include "core/Text.h"
#include "data-center/CoreDataService.h"
#include "fileshare/webdav/WebDavService.h"
#include "ui-kit/Background.h"

namespace rz::app {

WebDavRecentPageViewModel::WebDavRecentPageViewModel(kit::Kernel& kernel)
    : MediaListPageViewModel(kernel, ConnectorType::WebDav, "WebDavRecentPageViewModel") {}

void WebDavRecentPageViewModel::ParseConfig(const ConnectorConfig& config) {
    auto parsed = ReadConfigDetail<WebDavConfig>(config);
    // The service is set up while parsed is still whole; the next statement moves it away.
    Kernel().GetRequiredService<webdav::WebDavService>()->Initialize(ToServerConfig(parsed));
    _webdavConfig = std::move(parsed);
}

std::string WebDavRecentPageViewModel::KeyOf(QObject* item) const {
    // The cast is unchecked, so the list may hold nothing but the view models LoadItemsAsync
    // creates.
    return static_cast<WebDavStorageItemViewModel*>(item)->Data().FullPath;
}

void WebDavRecentPageViewModel::RemoveRecord(data::CoreDataService& store, const std::string& configId,
                                             const std::string& key) {
    store.RemoveHistoryAsync(configId, key);
}

void WebDavRecentPageViewModel::ResetFlagsOnClear() {
    SetIsItemsEmpty(true);
    SetIsLoading(false);
}

QCoro::Task<> WebDavRecentPageViewModel::LoadItemsAsync(std::string configId, std::uint64_t generation) {
    auto store = Store();
    // Captures copies of the store and the id, not this, so the background work does not touch the
    // view model.
    auto load = [store, configId] { return ListRecentRecords(store->GetHistoriesByConfigIdAsync(configId)); };
    auto wanted = co_await kit::background(load);
    // Another load has taken over while this one waited: it owns the list and the flags now.
    if (!IsCurrent(generation)) co_return;

    MediaListReconciler<WebDavStorageItemViewModel, data::MediaHistory> reconciler;
    reconciler.KeyOfItem = [](const WebDavStorageItemViewModel& item) { return item.Data().FullPath; };
    // Link is dereferenced unchecked here and in Create, so each record from ListRecentRecords
    // must carry one.
    reconciler.KeyOfWanted = [](const data::MediaHistory& record) { return *record.Link; };
    reconciler.Create = [this](const data::MediaHistory& record) {
        webdav::WebDavStorageItem data;
        data.Name = record.Name.value_or("");
        data.FullPath = *record.Link;
        data.IsFolder = false;
        return new WebDavStorageItemViewModel(
            std::move(data), Kernel(), [this](WebDavStorageItemViewModel* item) { return OpenAsync(item); },
            [this](WebDavStorageItemViewModel* item) { return RemoveAsync(item); });
    };
    reconciler.Apply(Items(), wanted);

    // Runs over the whole list, so cards kept from an earlier load also read their progress again.
    for (auto* item : Items().ItemsAs<WebDavStorageItemViewModel>()) {
        item->SetIsInRecent(true);
        item->UpdatePropertiesCommand()->execute();
    }
    SetIsItemsEmpty(Items().IsEmpty());
}

QCoro::Task<> WebDavRecentPageViewModel::OpenAsync(QObject* object) {
    auto* item = static_cast<WebDavStorageItemViewModel*>(object);
    auto snapshot = NewSnapshot();
    snapshot->Path = item->Data().FullPath;
    snapshot->Name = item->Name();
    try {
        // Caught below like a failed listing: the file still plays, with an empty playlist.
        if (!_webdavConfig) throw std::logic_error("No WebDAV configuration is loaded.");
        const std::string folder = WebDavParentFolderOf(item->Data().FullPath, WebDavRootUrl(*_webdavConfig));
        auto service = Kernel().GetRequiredService<webdav::WebDavService>();
        auto list = [service, folder] {
            auto items = service->GetItemsAsync(folder);
            std::erase_if(items, [](const webdav::WebDavStorageItem& i) {
                return i.IsFolder || !AppToolkit::IsMediaFile(i.FullPath);
            });
            // Files whose names compare equal keep the order in which the server listed them.
            std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
                return core::NaturalCompare(a.Name, b.Name) < 0;
            });
            return items;
        };
        auto files = co_await kit::background(list);
        for (auto& file : files) snapshot->Playlist.emplace_back(std::move(file));
    } catch (const std::exception& error) {
        Logger()->error("Failed to load webdav parent folder children: {}", error.what());
    }
    co_await PlayAsync(std::move(snapshot));
}

}  // namespace rz::app
