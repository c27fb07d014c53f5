/*
 * Backs the media library list of an SMB configuration by overriding the steps of
 * MediaListPageViewModel. A load reads the saved records in the background, merges them into the
 * shown items by SMB path, then has each item fetch its progress. Opening an item either moves to
 * the files page or plays it with the listed files as playlist.
 */
#include "app/files/SmbMediaPageViewModel.h"

#include <QPointer>

#include "app/files/MediaListReconciler.h"
#include "app/files/MediaPageSupport.h"
#include "app/files/MediaRecords.h"
#include "app/files/SmbToolkit.h"
#include "data-center/CoreDataService.h"
#include "ui-kit/Background.h"

namespace rz::app {

SmbMediaPageViewModel::SmbMediaPageViewModel(kit::Kernel& kernel)
    : MediaListPageViewModel(kernel, ConnectorType::Smb, "SmbMediaPageViewModel") {}

void SmbMediaPageViewModel::ParseConfig(const ConnectorConfig& config) {
    _smbConfig = ReadConfigDetail<SmbConnectorConfig>(config);
}

QCoro::Task<bool> SmbMediaPageViewModel::ConnectAsync() {
    // Destroying the page during sign-in clears self, so its failure text is left alone; outcome
    // lives in the coroutine, so the result is still returned.
    QPointer<SmbMediaPageViewModel> self(this);
    auto outcome = co_await SmbToolkit::ConnectSmbAsync(Kernel());
    if (self) SetConnectFailureText(outcome.Failure ? outcome.Failure->Text() : QString());
    co_return !outcome.Failure;
}

std::string SmbMediaPageViewModel::KeyOf(QObject* item) const {
    return static_cast<SmbStorageItemViewModel*>(item)->Path();
}

void SmbMediaPageViewModel::RemoveRecord(data::CoreDataService& store, const std::string& configId,
                                         const std::string& key) {
    store.RemoveMaterialAsync(configId, key);
}

void SmbMediaPageViewModel::ResetFlagsOnClear() {
    SetIsLoading(false);
    SetIsItemsEmpty(false);
    SetIsConnectFailed(false);
}

QCoro::Task<> SmbMediaPageViewModel::LoadItemsAsync(std::string configId, std::uint64_t generation) {
    auto store = Store();
    auto load = [store, configId] {
        auto records = store->GetMaterialsAsync(configId);
        SortMaterials(records, [](const data::MediaMaterial& r) { return !r.FileName || HasNoExtension(*r.FileName); });
        return MaterialsWithMediaId(std::move(records));
    };
    auto wanted = co_await kit::background(load);
    // A load overtaken while the records were read must not change the list, so this check comes
    // before the first use of Items().
    if (!IsCurrent(generation)) co_return;

    MediaListReconciler<SmbStorageItemViewModel, data::MediaMaterial> reconciler;
    reconciler.KeyOfItem = [](const SmbStorageItemViewModel& item) { return item.Path(); };
    // Needs a MediaId in each record, so wanted has to pass through MaterialsWithMediaId before it
    // gets here.
    reconciler.KeyOfWanted = [](const data::MediaMaterial& record) { return *record.MediaId; };
    reconciler.Create = [this](const data::MediaMaterial& record) {
        const std::string& path = *record.MediaId;
        // A stored flag decides; without one the path does: "Share\Films" becomes a folder,
        // "Share\a.mkv" a file.
        bool isFolder = record.IsDirectory ? *record.IsDirectory : HasNoExtension(path);
        return new SmbStorageItemViewModel(
            path, isFolder, Kernel(), [this](SmbStorageItemViewModel* item) { return OpenAsync(item); },
            [this](SmbStorageItemViewModel* item) { return RemoveAsync(item); });
    };
    reconciler.Apply(Items(), wanted);

    // Covers the whole list, not just items created by this load, so a reload refreshes progress
    // too; for a folder the command ends without reading any.
    for (auto* item : Items().ItemsAs<SmbStorageItemViewModel>()) {
        item->SetIsInMediaLibrary(true);
        item->UpdatePropertiesCommand()->execute();
    }
    SetIsItemsEmpty(Items().IsEmpty());
}

QCoro::Task<> SmbMediaPageViewModel::OpenAsync(QObject* object) {
    auto* item = static_cast<SmbStorageItemViewModel*>(object);
    if (item->IsFolder()) {
        RedirectSmbFilesPage(Kernel(), item->Path());
        co_return;
    }
    auto snapshot = NewSnapshot();
    snapshot->Path = item->Path();
    snapshot->Name = item->Name();
    // Keeps the order of the list and includes the opened file itself.
    for (auto* entry : Items().ItemsAs<SmbStorageItemViewModel>())
        if (!entry->IsFolder()) snapshot->Playlist.emplace_back(entry->Path());
    co_await PlayAsync(std::move(snapshot));
}

}  // namespace rz::app
