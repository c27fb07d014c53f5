/*
 * Shows the media-library records of a WebDAV configuration as a list of files and folders.
 * ParseConfig sets up the shared service; LoadItemsAsync then reads and sorts the records in the
 * background and reconciles them with the items on the page by full URL. Opening a folder leads to
 * the files page, while opening a file plays it with the listed files as its playlist.
 */
#include "app/files/WebDavMediaPageViewModel.h"

#include "app/files/MediaListReconciler.h"
#include "app/files/MediaPageSupport.h"
#include "app/files/MediaRecords.h"
#include "data-center/CoreDataService.h"
#include "fileshare/webdav/WebDavService.h"
#include "ui-kit/Background.h"

namespace rz::app {

WebDavMediaPageViewModel::WebDavMediaPageViewModel(kit::Kernel& kernel)
    : MediaListPageViewModel(kernel, ConnectorType::WebDav, "WebDavMediaPageViewModel") {}

void WebDavMediaPageViewModel::ParseConfig(const ConnectorConfig& config) {
    auto parsed = ReadConfigDetail<WebDavConfig>(config);
    Kernel().GetRequiredService<webdav::WebDavService>()->Initialize(ToServerConfig(parsed));
    // Stored last, so a configuration that cannot be read or initialised does not replace the
    // current one.
    _webdavConfig = std::move(parsed);
}

// LoadItemsAsync fills FullPath from the record's MediaId, so this key also names the record in
// the store.
std::string WebDavMediaPageViewModel::KeyOf(QObject* item) const {
    return static_cast<WebDavStorageItemViewModel*>(item)->Data().FullPath;
}

void WebDavMediaPageViewModel::RemoveRecord(data::CoreDataService& store, const std::string& configId,
                                            const std::string& key) {
    store.RemoveMaterialAsync(configId, key);
}

void WebDavMediaPageViewModel::ResetFlagsOnClear() {
    SetIsItemsEmpty(true);
    SetIsLoading(false);
}

QCoro::Task<> WebDavMediaPageViewModel::LoadItemsAsync(std::string configId, std::uint64_t generation) {
    auto store = Store();
    auto load = [store, configId] {
        auto records = store->GetMaterialsAsync(configId);
        SortMaterials(records, [](const data::MediaMaterial& r) { return !r.FileName || HasNoExtension(*r.FileName); });
        return MaterialsWithMediaId(std::move(records));
    };
    auto wanted = co_await kit::background(load);
    // The page may have been cleared or loaded again during the wait, and without a configuration
    // there is no root to cut off.
    if (!IsCurrent(generation) || !_webdavConfig) co_return;

    const std::string root = WebDavRootUrl(*_webdavConfig);
    MediaListReconciler<WebDavStorageItemViewModel, data::MediaMaterial> reconciler;
    reconciler.KeyOfItem = [](const WebDavStorageItemViewModel& item) { return item.Data().FullPath; };
    reconciler.KeyOfWanted = [](const data::MediaMaterial& record) { return *record.MediaId; };
    // root is held by reference, which is valid because Apply runs while this coroutine's frame
    // still holds it.
    reconciler.Create = [this, &root](const data::MediaMaterial& record) {
        webdav::WebDavStorageItem data;
        data.Name = record.FileName.value_or("");
        data.FullPath = *record.MediaId;
        data.Path = RemoveAll(*record.MediaId, root);
        // The id alone decides the kind, so a record without a file name still gets one.
        data.IsFolder = HasNoExtension(*record.MediaId);
        return new WebDavStorageItemViewModel(
            std::move(data), Kernel(), [this](WebDavStorageItemViewModel* item) { return OpenAsync(item); },
            [this](WebDavStorageItemViewModel* item) { return RemoveAsync(item); });
    };
    reconciler.Apply(Items(), wanted);

    // Goes over the whole list, not just the items made by Create, so every load asks for current
    // properties.
    for (auto* item : Items().ItemsAs<WebDavStorageItemViewModel>()) {
        item->SetIsInMediaLibrary(true);
        item->UpdatePropertiesCommand()->execute();
    }
    SetIsItemsEmpty(Items().IsEmpty());
}

QCoro::Task<> WebDavMediaPageViewModel::OpenAsync(QObject* object) {
    auto* item = static_cast<WebDavStorageItemViewModel*>(object);
    if (item->IsFolder()) {
        // This page does not list folders itself; the files page is sent to the folder's URL.
        RedirectWebDavFilesPage(Kernel(), item->Data().FullPath);
        co_return;
    }
    auto snapshot = NewSnapshot();
    snapshot->Path = item->Data().FullPath;
    snapshot->Name = item->Name();
    for (auto* entry : Items().ItemsAs<WebDavStorageItemViewModel>())
        if (!entry->IsFolder()) snapshot->Playlist.emplace_back(entry->Data());
    co_await PlayAsync(std::move(snapshot));
}

}  // namespace rz::app
