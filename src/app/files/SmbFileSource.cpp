/*
 * Lists SMB shares and folders for the files pages and finds the media files beside a played one.
 * An empty path means the list of shares; otherwise the first part names the share and the rest
 * the folder inside it. ListFolderAsync renews the sign-in, cancels the listing before it and
 * hands over to ListSharesAsync or ListShareFolderAsync. Their client calls run in the background,
 * and isCurrent is asked after each wait before members are changed. _currentShare and _fileStore
 * belong together: they are the share connected last, reused for its folders and dropped with the
 * session or configuration.
 */
#include "app/files/SmbFileSource.h"

#include <algorithm>
#include <stdexcept>

#include "app/common/ConnectorSupport.h"
#include "app/files/MediaPageSupport.h"
#include "app/files/MediaRecords.h"
#include "app/files/SmbStorageItemViewModel.h"
#include "app/files/SmbToolkit.h"
#include "app/common/AppToolkit.h"
#include "app/common/ResourceToolkit.h"
#include "app/common/StringNames.h"
#include "core/Text.h"
#include "fileshare/smb2/SMB2Client.h"
#include "fileshare/smb2/SMB2FileStore.h"
#include "ui-kit/Background.h"

namespace rz::app {
namespace {

// Share access for opening folders: others may open the same folder for reading while the handle
// is held.
constexpr std::uint32_t FileShareRead = 0x1;

// A directory query normally finishes with "no more files", so that status counts as success too.
bool Succeeded(smb2::NTStatus status) {
    return status == smb2::NTStatus::STATUS_SUCCESS || status == smb2::NTStatus::STATUS_NO_MORE_FILES;
}

PathSegment SegmentOf(const std::string& data) {
    if (data.empty()) return {data, ResourceToolkit::GetLocalizedString(StringNames::Root)};
    return {data, SmbStorageItemViewModel::NameOf(data)};
}

// The non-empty parts of an SMB path; the path itself when it has none.
std::vector<std::string> PartsOf(const std::string& path) {
    auto parts = core::Split(path, '\\');
    std::erase_if(parts, [](const std::string& part) { return part.empty(); });
    // Keeps the result non-empty, which callers rely on when they take front() as the share.
    if (parts.empty()) parts.push_back(path);
    return parts;
}

// The path bar of a folder: the root, the share, then each folder below it.
std::vector<PathSegment> FolderSegments(const std::string& share, const std::vector<std::string>& parts) {
    // For the share media and the parts media, films, 2020 the places are the empty root, media,
    // media\films and media\films\2020. The loop starts at 1 because parts[0] is the share, which
    // is passed separately so that the spelling of the open connection can be used.
    std::vector<std::string> data{"", share};
    for (std::size_t i = 1; i < parts.size(); ++i) data.push_back(data.back() + "\\" + parts[i]);
    std::vector<PathSegment> segments;
    for (const auto& d : data) segments.push_back(SegmentOf(d));
    return segments;
}

}  // namespace

SmbFileSource::SmbFileSource(kit::Kernel& kernel, ConnectorType type)
    : IFileSource(type), _kernel(kernel), _client(kernel.GetRequiredService<smb2::SMB2Client>()) {}

// Signals a listing still running in the background to stop; that work holds its own references to
// the client and store and so does not depend on this object.
SmbFileSource::~SmbFileSource() { _listing.Cancel(); }

// Gives the order and selection of the files page: folders first, names in natural order, files
// only if they are media. It uses no member state and runs inside the background work of
// ListShareFolderAsync.
std::vector<smb2::QueryDirectoryFileInformation> SmbFileSource::SortEntries(
    std::vector<smb2::QueryDirectoryFileInformation> entries) {
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        if (a.IsDirectory() != b.IsDirectory()) return a.IsDirectory();
        return core::NaturalCompare(a.FileName, b.FileName) < 0;
    });
    // Removing entries keeps the order of the rest, so filtering after the sort does not disturb
    // it.
    std::erase_if(entries, [](const auto& entry) {
        if (entry.FileName == "." || entry.FileName == "..") return true;
        return !entry.IsDirectory() && !AppToolkit::IsMediaFile(entry.FileName);
    });
    return entries;
}

// Blocks on the network, so it has to run off the UI thread, as SiblingPlaylistAsync does. It
// opens its own connection to the share and leaves the page's store alone; a share or folder that
// cannot be opened gives an empty list.
std::vector<std::string> SmbFileSource::ListSiblingMediaFiles(kit::Kernel& kernel, const std::string& smbPath) {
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
        const std::string prefix = location.Share + "\\" + (location.Folder.empty() ? "" : location.Folder + "\\");
        for (const auto& entry : entries) {
            // Folders are left out here, unlike in SortEntries, since a playlist holds files only.
            if (entry.IsDirectory() || entry.FileName == "." || entry.FileName == ".." ||
                !AppToolkit::IsMediaFile(entry.FileName))
                continue;
            paths.push_back(prefix + entry.FileName);
        }
    }
    store->CloseFile(*opened.Handle);
    std::stable_sort(paths.begin(), paths.end(), [](const std::string& a, const std::string& b) {
        return core::NaturalCompare(LastSegmentOf(a), LastSegmentOf(b)) < 0;
    });
    return paths;
}

// Drops the store of the previous configuration; otherwise a share of the same name on another
// server would be taken for the one already open. The connection itself is made later.
std::optional<FileFailure> SmbFileSource::Bind(const ConnectorConfig& config) {
    _config = connectors::ReadConfigDetail<SmbConnectorConfig>(config);
    _currentShare.clear();
    _fileStore.reset();
    return std::nullopt;
}

void SmbFileSource::Unbind() {
    _config.reset();
    _currentShare.clear();
    _fileStore.reset();
}

QCoro::Task<std::optional<FileFailure>> SmbFileSource::ConnectAsync() {
    auto outcome = co_await SmbToolkit::ConnectSmbAsync(_kernel);
    co_return outcome.Failure;
}

std::optional<std::vector<PathSegment>> SmbFileSource::SegmentsAfterError(
    const std::string& path, const std::vector<PathSegment>& current) const {
    // Steps in only when the bar shows the root at most; a bar with two or more segments already
    // offers a way up, and the root needs none.
    if (path.empty() || current.size() >= 2) return std::nullopt;
    auto parts = PartsOf(path);
    return FolderSegments(parts.front(), parts);
}

QCoro::Task<FolderListing> SmbFileSource::ListFolderAsync(std::string path, IsCurrentFunc isCurrent,
                                                          ShowSegmentsFunc showSegments) {
    // The shared client may have lost its session (the server restarted, another page signed in
    // elsewhere): sign in again before listing.
    SmbToolkit::ConnectOutcome outcome;
    std::string detail;
    try {
        outcome = co_await SmbToolkit::ConnectSmbAsync(_kernel);
    } catch (const std::invalid_argument& error) {
        // std::invalid_argument derives from std::exception, so this handler must come first or a
        // bad address would be reported as a general failure.
        outcome.Failure = FileFailure{FileFailureKind::InvalidAddress};
        detail = error.what();
    } catch (const std::exception& error) {
        outcome.Failure = FileFailure::FromException(error);
        detail = error.what();
    }
    // Asked before the outcome is used, so that a failed sign-in for a place already left does not
    // change the path bar.
    if (!isCurrent()) co_return FolderListing{};
    if (outcome.Failure) {
        // The path bar shows the place asked for, with the way up from it.
        if (path.empty()) {
            showSegments({SegmentOf("")});
        } else {
            auto parts = PartsOf(path);
            showSegments(FolderSegments(parts.front(), parts));
        }
        FolderListing failed;
        failed.Failure = outcome.Failure;
        failed.IsConnectFailure = true;
        // Detail is empty when the sign-in reported a failure without throwing, so a general text
        // stands in.
        failed.Detail = detail.empty() ? "the connection or sign-in failed" : detail;
        co_return failed;
    }
    if (outcome.NewSession) {
        // The store belongs to the old session. If it stayed, ListShareFolderAsync would find the
        // share name unchanged and list through a dead connection.
        _currentShare.clear();
        _fileStore.reset();
    }
    // A listing still running for an earlier place stops; this one can be stopped in turn.
    _listing.Cancel();
    // A fresh source, so that the cancel above reaches only the earlier listing's token.
    _listing = core::CancelSource();
    auto token = _listing.Token();
    auto list = path.empty()
                    ? ListSharesAsync(std::move(isCurrent), std::move(showSegments), token)
                    : ListShareFolderAsync(std::move(path), std::move(isCurrent), std::move(showSegments), token);
    co_return co_await std::move(list);
}

QCoro::Task<FolderListing> SmbFileSource::ListSharesAsync(IsCurrentFunc isCurrent, ShowSegmentsFunc showSegments,
                                                          core::CancelToken token) {
    // The root's path bar needs no answer from the server, so it is shown before the request.
    showSegments({SegmentOf("")});
    FolderListing listing;
    // Set in advance for the failures below; the listing-limit case takes it back.
    listing.IsConnectFailure = true;
    std::optional<std::vector<std::string>> names;
    smb2::NTStatus status = smb2::NTStatus::STATUS_SUCCESS;
    std::exception_ptr failure;
    try {
        auto list = [client = _client, token] { return client->ListShares(token); };
        std::tie(names, status) = co_await kit::background(list);
    } catch (...) {
        // Held until isCurrent has been asked: an outdated listing, often one just cancelled by
        // its successor, then ends quietly with an empty result instead of an error.
        failure = std::current_exception();
    }
    if (!isCurrent()) co_return FolderListing{};
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const core::OperationCanceled&) {
            // Cancelling a listing that is still current is no server failure, so it goes to the
            // caller as an exception.
            throw;
        } catch (const std::exception& error) {
            listing.Failure = FileFailure::FromException(error);
            listing.Detail = error.what();
            // The server answered, with a share list that never ended: the listing failed, not the sign-in.
            if (listing.Failure->Kind == FileFailureKind::ListingLimit) listing.IsConnectFailure = false;
        }
        co_return listing;
    }
    if (status != smb2::NTStatus::STATUS_SUCCESS) {
        listing.Failure = FileFailure::FromSmbStatus(status);
        listing.Detail = "share list status " + smb2::ToString(status);
        co_return listing;
    }
    if (names)
        for (const auto& name : *names)
            if (AppToolkit::IsAvailableShare(name)) listing.Entries.push_back({name, true});
    // Also reached when the server named shares but IsAvailableShare accepted none of them.
    if (listing.Entries.empty()) {
        listing.Failure = FileFailure{FileFailureKind::NoShares};
        listing.Detail = "the share list is empty";
        co_return listing;
    }
    // The root lies in no share, so the open one is released; this happens only after the list has
    // succeeded.
    _currentShare.clear();
    _fileStore.reset();
    co_return listing;
}

QCoro::Task<FolderListing> SmbFileSource::ListShareFolderAsync(std::string path, IsCurrentFunc isCurrent,
                                                               ShowSegmentsFunc showSegments, core::CancelToken token) {
    const auto parts = PartsOf(path);
    const std::string share = parts.front();
    // The folder's entries, or the status that kept them back.
    struct Listing {
        // Its presence marks success: an empty folder has an empty vector, a failed listing has
        // none.
        std::optional<std::vector<smb2::QueryDirectoryFileInformation>> Entries;
        smb2::NTStatus Status = smb2::NTStatus::STATUS_SUCCESS;
    };
    FolderListing listing;
    // The open store is reused while the share stays the same, ignoring ASCII case, so Media and
    // media do not connect twice. Going down through folders then costs only the listing itself.
    if (!(_fileStore && !_currentShare.empty() && core::EqualsIgnoreCaseAscii(_currentShare, share))) {
        auto connect = [client = _client, share, token] { return client->TreeConnect(share, token); };
        auto [store, status] = co_await kit::background(connect);
        // Asked before the new connection is stored, so that an outdated request cannot replace
        // the share of the place now shown.
        if (!isCurrent()) co_return FolderListing{};
        if (status != smb2::NTStatus::STATUS_SUCCESS || !store) {
            showSegments(FolderSegments(share, parts));
            // Success without a store is still a failure; it gets an error status so that the
            // message does not report success.
            if (status == smb2::NTStatus::STATUS_SUCCESS) status = smb2::NTStatus::STATUS_INVALID_SMB;
            listing.Failure = FileFailure::FromSmbStatus(status);
            listing.Detail = "tree connect status " + smb2::ToString(status);
            co_return listing;
        }
        _currentShare = share;
        _fileStore = store;
    }
    // Uses the spelling of the open connection, as the entry paths below do, so that both match
    // even if the path was written in another case.
    showSegments(FolderSegments(_currentShare, parts));

    std::string inShare;
    // media\films\2020 gives films\2020; media alone leaves it empty, which opens the top folder
    // of the share.
    for (std::size_t i = 1; i < parts.size(); ++i) inShare += (inShare.empty() ? "" : "\\") + parts[i];
    // The store refers to the client: the work keeps it alive, also past a page closed meanwhile.
    auto list = [client = _client, store = _fileStore, inShare, token]() -> Listing {
        auto opened = store->CreateFile(inShare, smb2::AccessMask::GenericRead, smb2::FileAttributes::Directory,
                                        FileShareRead, smb2::FILE_OPEN, smb2::CreateOptions::DirectoryFile, token);
        if (opened.Code != smb2::NTStatus::STATUS_SUCCESS || !opened.Handle) {
            if (opened.Handle) store->CloseFile(*opened.Handle);
            // As with the connection, a success status without a handle is replaced by an error,
            // here "name not found".
            auto code = opened.Code != smb2::NTStatus::STATUS_SUCCESS ? opened.Code
                                                                       : smb2::NTStatus::STATUS_OBJECT_NAME_NOT_FOUND;
            return {std::nullopt, code};
        }
        smb2::DirectoryListing found;
        try {
            found = store->QueryDirectory(*opened.Handle, "*", smb2::FileInformationClass::FileDirectoryInformation,
                                          token);
        } catch (...) {
            // Stopped (cancelled, or past the listing's bounds): the handle is closed all the same.
            try {
                // A failure to close is swallowed, so that the original exception, such as a
                // cancellation, is the one that reaches the caller.
                store->CloseFile(*opened.Handle);
            } catch (const std::exception&) {
            }
            throw;
        }
        store->CloseFile(*opened.Handle);
        // A listing ends with "no more files" ("no such file" when nothing matches); anything
        // else cut it short.
        if (found.Code != smb2::NTStatus::STATUS_NO_MORE_FILES && found.Code != smb2::NTStatus::STATUS_NO_SUCH_FILE)
            return {std::nullopt, found.Code};
        // Sorting and filtering happen here, still in the background, so a large folder does not
        // hold up the UI thread.
        return {SortEntries(std::move(found.Entries)), found.Code};
    };
    auto entries = co_await kit::background(list);
    if (!isCurrent()) co_return FolderListing{};
    // The status is looked at only without entries: a complete listing carries "no more files" or
    // "no such file", which is no error here.
    if (!entries.Entries) {
        listing.Failure = FileFailure::FromSmbStatus(entries.Status);
        listing.Detail = "listing status " + smb2::ToString(entries.Status);
        co_return listing;
    }
    std::string prefix = _currentShare + "\\" + (inShare.empty() ? "" : inShare + "\\");
    listing.Entries.reserve(entries.Entries->size());
    for (const auto& entry : *entries.Entries) listing.Entries.push_back({prefix + entry.FileName, entry.IsDirectory()});
    co_return listing;
}

std::vector<FileEntry> SmbFileSource::ListLibrary(std::vector<data::MediaMaterial> records) const {
    // For the order, a record counts as a folder when its name is missing or has no extension.
    SortMaterials(records, [](const data::MediaMaterial& r) { return !r.FileName || HasNoExtension(*r.FileName); });
    std::vector<FileEntry> entries;
    for (auto& record : MaterialsWithMediaId(std::move(records))) {
        const std::string& path = *record.MediaId;
        // A stored flag wins; without one the path decides: media\films is taken for a folder,
        // media\a.mkv for a file.
        entries.push_back({path, record.IsDirectory ? *record.IsDirectory : HasNoExtension(path)});
    }
    return entries;
}

std::vector<FileEntry> SmbFileSource::ListRecent(std::vector<data::MediaHistory> records) const {
    std::vector<FileEntry> entries;
    // ListRecentRecords lets through only records with a Link, so the dereference has a value;
    // played entries are listed as files.
    for (auto& record : ListRecentRecords(std::move(records))) entries.push_back({*record.Link, false});
    return entries;
}

StorageItemViewModelBase* SmbFileSource::CreateItem(const FileEntry& entry, FileList, ItemFunc activate,
                                                    ItemFunc remove, QObject* parent) {
    // Wraps a callback for the derived type and leaves an empty one empty, so that a test for "no
    // callback" still works.
    auto typed = [](ItemFunc func) -> SmbStorageItemViewModel::ItemFunc {
        if (!func) return {};
        return [func = std::move(func)](SmbStorageItemViewModel* item) { return func(item); };
    };
    return new SmbStorageItemViewModel(entry.Key, entry.IsFolder, _kernel, typed(std::move(activate)),
                                       typed(std::move(remove)), parent);
}

void SmbFileSource::LoadDetails(StorageItemViewModelBase* item) {
    // The cast is unchecked and relies on the item coming from CreateItem above.
    static_cast<SmbStorageItemViewModel*>(item)->UpdatePropertiesCommand()->execute();
}

std::optional<SnapshotItem> SmbFileSource::PlaylistElementOf(StorageItemViewModelBase* item) const {
    if (item->IsFolder()) return std::nullopt;
    // The key is the full SMB path, the same form SiblingPlaylistAsync puts into its playlist.
    return SnapshotItem(item->Key());
}

QCoro::Task<std::vector<SnapshotItem>> SmbFileSource::SiblingPlaylistAsync(StorageItemViewModelBase* item,
                                                                       std::shared_ptr<spdlog::logger>) {
    kit::Kernel* kernel = &_kernel;
    // The background work takes the kernel pointer and a copy of the path, not the item or this
    // source, so either may go away while it runs; the kernel must stay.
    auto list = [kernel, path = item->Key()] { return ListSiblingMediaFiles(*kernel, path); };
    auto paths = co_await kit::background(list);
    std::vector<SnapshotItem> playlist;
    for (auto& path : paths) playlist.emplace_back(std::move(path));
    co_return playlist;
}

}  // namespace rz::app
