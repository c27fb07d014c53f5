/*
 * Backs the list of recently played SMB files and plays them. A load reads history records in the
 * background and merges them into the items by their link. Opening a file lists its folder on the
 * share, also in the background, to build the playlist, then hands a snapshot to PlayAsync. That
 * listing and the sign-in both go through the SMB2Client the kernel provides.
 */
#include "app/files/SmbRecentPageViewModel.h"

#include <QPointer>

#include <algorithm>

#include "app/files/MediaListReconciler.h"
#include "app/files/MediaPageSupport.h"
#include "app/files/MediaRecords.h"
#include "app/files/SmbToolkit.h"
#include "app/common/AppToolkit.h"
#include "core/Text.h"
#include "data-center/CoreDataService.h"
#include "fileshare/smb2/SMB2Client.h"
#include "fileshare/smb2/SMB2FileStore.h"
#include "ui-kit/Background.h"

namespace rz::app {

namespace {
constexpr std::uint32_t FileShareRead = 1;

// STATUS_NO_MORE_FILES is how a directory query reports its end, so a listing that stops with it
// counts as complete.
bool Succeeded(smb2::NTStatus status) {
    return status == smb2::NTStatus::STATUS_SUCCESS || status == smb2::NTStatus::STATUS_NO_MORE_FILES;
}
}  // namespace

SmbRecentPageViewModel::SmbRecentPageViewModel(kit::Kernel& kernel)
    : MediaListPageViewModel(kernel, ConnectorType::Smb, "SmbRecentPageViewModel") {}

void SmbRecentPageViewModel::ParseConfig(const ConnectorConfig& config) {
    _smbConfig = ReadConfigDetail<SmbConnectorConfig>(config);
}

QCoro::Task<bool> SmbRecentPageViewModel::ConnectAsync() {
    // The await may outlast the page; self is then null and only the returned result remains.
    QPointer<SmbRecentPageViewModel> self(this);
    auto outcome = co_await SmbToolkit::ConnectSmbAsync(Kernel());
    if (self) SetConnectFailureText(outcome.Failure ? outcome.Failure->Text() : QString());
    co_return !outcome.Failure;
}

std::string SmbRecentPageViewModel::KeyOf(QObject* item) const {
    return static_cast<SmbStorageItemViewModel*>(item)->Path();
}

void SmbRecentPageViewModel::RemoveRecord(data::CoreDataService& store, const std::string& configId,
                                          const std::string& key) {
    store.RemoveHistoryAsync(configId, key);
}

void SmbRecentPageViewModel::ResetFlagsOnClear() {
    SetIsItemsEmpty(true);
    SetIsLoading(false);
    SetIsConnectFailed(false);
}

QCoro::Task<> SmbRecentPageViewModel::LoadItemsAsync(std::string configId, std::uint64_t generation) {
    auto store = Store();
    auto load = [store, configId] { return ListRecentRecords(store->GetHistoriesByConfigIdAsync(configId)); };
    auto wanted = co_await kit::background(load);
    // Must precede any change to the list: records of an overtaken load are dropped here.
    if (!IsCurrent(generation)) co_return;

    MediaListReconciler<SmbStorageItemViewModel, data::MediaHistory> reconciler;
    reconciler.KeyOfItem = [](const SmbStorageItemViewModel& item) { return item.Path(); };
    // Link is dereferenced here and in Create, so ListRecentRecords must hand over only records
    // that have one.
    reconciler.KeyOfWanted = [](const data::MediaHistory& record) { return *record.Link; };
    reconciler.Create = [this](const data::MediaHistory& record) {
        return new SmbStorageItemViewModel(
            *record.Link, false, Kernel(), [this](SmbStorageItemViewModel* item) { return OpenAsync(item); },
            [this](SmbStorageItemViewModel* item) { return RemoveAsync(item); });
    };
    reconciler.Apply(Items(), wanted);

    for (auto* item : Items().ItemsAs<SmbStorageItemViewModel>()) {
        item->SetIsInRecent(true);
        item->UpdatePropertiesCommand()->execute();
    }
    SetIsItemsEmpty(Items().IsEmpty());
}

// Blocks on tree connect, open and query, so it belongs on a background thread. It does not sign
// in: the client's session is used as it stands, and a failed tree connect or open gives an empty
// list.
std::vector<std::string> SmbRecentPageViewModel::ListSiblingMediaFiles(kit::Kernel& kernel,
                                                                       const std::string& smbPath) {
    auto client = kernel.GetRequiredService<smb2::SMB2Client>();
    const auto location = SmbParentFolderOf(smbPath);
    std::vector<std::string> paths;
    auto [store, status] = client->TreeConnect(location.Share);
    if (!store || status != smb2::NTStatus::STATUS_SUCCESS) return paths;
    auto opened = store->CreateFile(location.Folder, smb2::AccessMask::GenericRead, smb2::FileAttributes::Directory,
                                    FileShareRead, smb2::FILE_OPEN, smb2::CreateOptions::DirectoryFile);
    if (!opened.Handle || opened.Code != smb2::NTStatus::STATUS_SUCCESS) return paths;
    auto listing =
        store->QueryDirectory(*opened.Handle, "*", smb2::FileInformationClass::FileDirectoryInformation);
    if (Succeeded(listing.Code)) {
        auto entries = std::move(listing.Entries);
        std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
            if (a.IsDirectory() != b.IsDirectory()) return a.IsDirectory();
            return core::NaturalCompare(a.FileName, b.FileName) < 0;
        });
        // Turns bare file names back into full SMB paths: share "Media" with folder "Films\2020"
        // gives "Media\Films\2020\", and an empty folder gives just "Media\".
        const std::string prefix = location.Share + "\\" + (location.Folder.empty() ? "" : location.Folder + "\\");
        for (const auto& entry : entries) {
            if (entry.IsDirectory() || entry.FileName == "." || entry.FileName == ".." ||
                !AppToolkit::IsMediaFile(entry.FileName))
                continue;
            paths.push_back(prefix + entry.FileName);
        }
    }
    // Reached after a failed query too, so the handle opened above is released either way.
    store->CloseFile(*opened.Handle);
    // Compares file names without their folders, numbers by value: "Ep 2.mkv" comes before "Ep
    // 10.mkv".
    std::stable_sort(paths.begin(), paths.end(), [](const std::string& a, const std::string& b) {
        return core::NaturalCompare(LastSegmentOf(a), LastSegmentOf(b)) < 0;
    });
    return paths;
}

QCoro::Task<> SmbRecentPageViewModel::OpenAsync(QObject* object) {
    auto* item = static_cast<SmbStorageItemViewModel*>(object);
    // The item is read in full before the first await, so it is not touched again should the list
    // drop it meanwhile.
    auto snapshot = NewSnapshot();
    snapshot->Path = item->Path();
    snapshot->Name = item->Name();
    kit::Kernel* kernel = &Kernel();
    // Captures the kernel and a copy of the path instead of this, so the background work does not
    // touch the page.
    auto list = [kernel, path = item->Path()] { return ListSiblingMediaFiles(*kernel, path); };
    auto paths = co_await kit::background(list);
    // Without paths the playlist stays empty, and the snapshot still goes to the player with its
    // Path and Name.
    for (auto& path : paths) snapshot->Playlist.emplace_back(std::move(path));
    co_await PlayAsync(std::move(snapshot));
}

}  // namespace rz::app
