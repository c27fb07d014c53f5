/*
 * Drives a page that browses SMB shares: it lists the server's shares for an empty path and one
 * folder of a share otherwise, and hands an opened media file to the player. Initialization,
 * refresh, the path command and opening a folder all lead to LoadPathAsync, which signs in and
 * then goes on to LoadRootAsync or LoadFolderAsync. Blocking SMB calls run through
 * kit::background, and their results are applied after the await. Loads may overlap, so each
 * carries a generation number and gives up after an await once a newer load or ClearState has
 * moved it on. _currentShare and _fileStore change together and describe the one tree connection
 * being held.
 */
#include "app/files/SmbFilesPageViewModel.h"

#include <QPointer>

#include <spdlog/spdlog.h>

#include <algorithm>
#include <stdexcept>

#include "app/common/ConnectorSupport.h"
#include "app/files/SmbToolkit.h"
#include "app/common/AppToolkit.h"
#include "app/shell/AppViewModel.h"
#include "app/common/ResourceToolkit.h"
#include "app/common/StringNames.h"
#include "core/Logging.h"
#include "core/Text.h"
#include "fileshare/smb2/SMB2Client.h"
#include "fileshare/smb2/SMB2FileStore.h"
#include "ui-kit/Background.h"

namespace rz::app {
namespace {

// Share access for opening a folder: others may still open it for reading while the handle is
// held.
constexpr std::uint32_t FileShareRead = 0x1;

std::string SegmentName(const std::string& data) {
    if (data.empty()) return ResourceToolkit::GetLocalizedString(StringNames::Root);
    return SmbStorageItemViewModel::NameOf(data);
}

}  // namespace

SmbFilesPageViewModel::SmbFilesPageViewModel(kit::Kernel& kernel)
    : _kernel(kernel),
      _client(kernel.GetRequiredService<smb2::SMB2Client>()),
      _openPlayer(StorageItemSupport::AppOpenPlayer(kernel)) {}

SmbFilesPageViewModel::~SmbFilesPageViewModel() = default;

// Returns an empty list both before a listing exists and for an empty folder. The pointers stay
// owned by the page, and the next SetItems schedules them for deletion.
QList<QObject*> SmbFilesPageViewModel::ItemObjects() const {
    if (!_items) return {};
    return {_items->begin(), _items->end()};
}

// Runs on the background thread as part of a folder listing, so it must stay free of page state.
std::vector<smb2::QueryDirectoryFileInformation> SmbFilesPageViewModel::SortEntries(
    std::vector<smb2::QueryDirectoryFileInformation> entries) {
    // The directory test comes first, so a folder "z" precedes a file "a.mkv". Entries that
    // compare equal keep the order in which the server sent them.
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        if (a.IsDirectory() != b.IsDirectory()) return a.IsDirectory();
        return core::NaturalCompare(a.FileName, b.FileName) < 0;
    });
    std::erase_if(entries, [](const auto& entry) {
        if (entry.FileName == "." || entry.FileName == "..") return true;
        return !entry.IsDirectory() && !AppToolkit::IsMediaFile(entry.FileName);
    });
    return entries;
}

// Takes full paths, one for each breadcrumb step, with the empty string standing for the root. The
// signal is emitted even when the new steps equal the old ones.
void SmbFilesPageViewModel::ResetSegments(const std::vector<std::string>& data) {
    for (auto* segment : _segments) segment->deleteLater();
    _segments.clear();
    for (const auto& d : data) _segments.push_back(new PathSegmentItemViewModel(d, SegmentName(d), this));
    emit segmentsChanged();
}

// No value means nothing is listed, while an empty vector means a listing without entries. Old
// items go through deleteLater because the item whose command started this load may be among them
// and still be running.
void SmbFilesPageViewModel::SetItems(std::optional<std::vector<SmbStorageItemViewModel*>> items) {
    if (!_items && !items) return;
    if (_items)
        for (auto* item : *_items) item->deleteLater();
    _items = std::move(items);
    emit itemsChanged();
}

// One failure feeds two flags: isConnect selects the connect flag or the load flag, and the other
// is turned off. Passing no failure clears both flags and the text.
void SmbFilesPageViewModel::SetFailure(std::optional<FileFailure> failure, bool isConnect) {
    QString text = failure ? failure->Text() : QString();
    _failure = std::move(failure);
    SetIsConnectFailed(_failure && isConnect);
    SetProperty(_isLoadFailed, _failure && !isConnect, &SmbFilesPageViewModel::isLoadFailedChanged);
    SetProperty(_failureText, text, &SmbFilesPageViewModel::failureTextChanged);
}

void SmbFilesPageViewModel::Fail(const FileFailure& failure, bool isConnect, const std::string& path,
                                 const std::string& detail) {
    spdlog::error("Failed to load path {}: {}", path, detail);
    SetFailure(failure, isConnect);
    // The tip is not awaited, so the load can finish while it is still showing.
    auto tip = _kernel.GetRequiredService<AppViewModel>()->ShowTipAsync(failure.Text(), kit::InfoType::Error);
    (void)tip;
}

QCoro::Task<> SmbFilesPageViewModel::InitializeAsync() {
    auto app = _kernel.GetRequiredService<AppViewModel>();
    const auto& config = app->Config();
    if (!config) throw std::runtime_error("No connector configuration is open.");
    QPointer<SmbFilesPageViewModel> self(this);
    // Coming back with the same configuration keeps the current listing; only a pending redirect
    // causes a load.
    if (_sourceConfig && _smbConfig && StorageItemSupport::IsSameConfig(*_sourceConfig, *config)) {
        if (!RedirectPath.empty()) {
            co_await LoadPathAsync(RedirectPath);
            if (self) RedirectPath.clear();
        }
        co_return;
    }
    _sourceConfig = *config;
    _smbConfig = connectors::ReadConfigDetail<SmbConnectorConfig>(*config);
    // The held tree connection belongs to the previous configuration and must not serve a share of
    // the same name on the new one.
    _currentShare.clear();
    _fileStore.reset();
    std::string path = RedirectPath;
    co_await LoadPathAsync(path);
    if (self && !path.empty()) RedirectPath.clear();
}

QCoro::Task<> SmbFilesPageViewModel::LoadPathAsync(std::string path) {
    // Taking a new number makes every load still in flight outdated. All later steps of this load
    // compare against it.
    const std::uint64_t generation = ++_generation;
    QPointer<SmbFilesPageViewModel> self(this);
    // Stored before the first await, so that a refresh repeats this path even if the load fails.
    _requestedPath = path;
    SetItems(std::nullopt);
    SetIsLoading(true);
    SetIsItemsEmpty(false);
    SetFailure(std::nullopt, false);

    // The shared client may have lost its session (the server restarted, another page signed in
    // elsewhere): sign in again before listing.
    SmbToolkit::ConnectOutcome outcome;
    std::string detail;
    try {
        outcome = co_await SmbToolkit::ConnectSmbAsync(_kernel);
    } catch (const std::invalid_argument& error) {
        // This handler has to precede the general one, since std::invalid_argument derives from
        // std::exception and would otherwise lose its own failure kind.
        outcome.Failure = FileFailure{FileFailureKind::InvalidAddress};
        detail = error.what();
    } catch (const std::exception& error) {
        outcome.Failure = FileFailure::FromException(error);
        detail = error.what();
    }
    // The pointer is tested first because IsCurrent is a member and the page may have been
    // destroyed during the await. An outdated load leaves the loading flag to whoever replaced it.
    if (!self || !IsCurrent(generation)) co_return;
    if (outcome.Failure) {
        Fail(*outcome.Failure, true, path, detail.empty() ? "the connection or sign-in failed" : detail);
        SetIsLoading(false);
        co_return;
    }
    // A tree connection lives within its session, so the held one is useless after a new sign-in.
    if (outcome.NewSession) {
        _currentShare.clear();
        _fileStore.reset();
    }
    if (path.empty())
        co_await LoadRootAsync(generation);
    else
        co_await LoadFolderAsync(std::move(path), generation);
}

QCoro::Task<> SmbFilesPageViewModel::LoadRootAsync(std::uint64_t generation) {
    QPointer<SmbFilesPageViewModel> self(this);
    ResetSegments({""});
    std::optional<std::vector<std::string>> names;
    smb2::NTStatus status = smb2::NTStatus::STATUS_SUCCESS;
    std::exception_ptr failure;
    try {
        // The lambda owns a reference to the client and does not capture the page, which may be
        // gone before the call returns.
        auto list = [client = _client] { return client->ListShares(); };
        std::tie(names, status) = co_await kit::background(list);
    } catch (...) {
        // Keeping the exception lets the check below run before any member is touched, for success
        // and failure alike.
        failure = std::current_exception();
    }
    if (!self || !IsCurrent(generation)) co_return;
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& error) {
            Fail(FileFailure::FromException(error), true, "", error.what());
        }
        SetIsLoading(false);
        co_return;
    }
    if (status != smb2::NTStatus::STATUS_SUCCESS) {
        Fail(FileFailure::FromSmbStatus(status), true, "", "share list status " + smb2::ToString(status));
        SetIsLoading(false);
        co_return;
    }
    std::vector<SmbStorageItemViewModel*> items;
    auto open = [this](SmbStorageItemViewModel* entry) { return OpenAsync(entry); };
    if (names)
        for (const auto& name : *names)
            if (AppToolkit::IsAvailableShare(name))
                items.push_back(new SmbStorageItemViewModel(name, true, _kernel, open, {}, this));
    // Also reached when no names came back or when IsAvailableShare rejected every one of them.
    if (items.empty()) {
        Fail(FileFailure{FileFailureKind::NoShares}, true, "", "the share list is empty");
        SetIsLoading(false);
        co_return;
    }
    SetItems(std::move(items));
    _currentShare.clear();
    _fileStore.reset();
    SetIsLoading(false);
}

QCoro::Task<> SmbFilesPageViewModel::LoadFolderAsync(std::string path, std::uint64_t generation) {
    QPointer<SmbFilesPageViewModel> self(this);
    auto parts = core::Split(path, '\\');
    std::erase_if(parts, [](const std::string& part) { return part.empty(); });
    // A path made only of separators, such as "\", leaves no parts; using the path itself keeps
    // front() valid.
    if (parts.empty()) parts.push_back(path);
    const std::string share = parts.front();
    auto showSegments = [&](const std::string& shareName) {
        std::vector<std::string> data{"", shareName};
        // For "Media\Films\2020" the steps are "", "Media", "Media\Films" and "Media\Films\2020".
        for (std::size_t i = 1; i < parts.size(); ++i) data.push_back(data.back() + "\\" + parts[i]);
        ResetSegments(data);
    };
    // The folder's entries, or the status that kept them back.
    struct Listing {
        std::optional<std::vector<smb2::QueryDirectoryFileInformation>> Entries;
        smb2::NTStatus Status = smb2::NTStatus::STATUS_SUCCESS;
    };
    try {
        // The held connection is reused when the share names differ only in ASCII case.
        // _currentShare keeps its first spelling, so with "Media" held, "media\Films" yields items
        // under "Media\Films\".
        if (!(_fileStore && !_currentShare.empty() && core::EqualsIgnoreCaseAscii(_currentShare, share))) {
            auto connect = [client = _client, share] { return client->TreeConnect(share); };
            auto [store, status] = co_await kit::background(connect);
            if (!self || !IsCurrent(generation)) co_return;
            if (status != smb2::NTStatus::STATUS_SUCCESS || !store) {
                showSegments(share);
                // A success status without a store still counts as a failure and needs a failing
                // status to report.
                if (status == smb2::NTStatus::STATUS_SUCCESS) status = smb2::NTStatus::STATUS_INVALID_SMB;
                Fail(FileFailure::FromSmbStatus(status), false, path, "tree connect status " + smb2::ToString(status));
                SetIsLoading(false);
                co_return;
            }
            _currentShare = share;
            _fileStore = store;
        }
        showSegments(_currentShare);

        std::string inShare;
        // The path inside the share, without the share name: "Media\Films\2020" gives
        // "Films\2020", and "Media" alone gives an empty string for the share's top folder.
        for (std::size_t i = 1; i < parts.size(); ++i) inShare += (inShare.empty() ? "" : "\\") + parts[i];
        auto list = [store = _fileStore, inShare]() -> Listing {
            auto opened = store->CreateFile(inShare, smb2::AccessMask::GenericRead, smb2::FileAttributes::Directory,
                                            FileShareRead, smb2::FILE_OPEN, smb2::CreateOptions::DirectoryFile);
            if (opened.Code != smb2::NTStatus::STATUS_SUCCESS || !opened.Handle) {
                if (opened.Handle) store->CloseFile(*opened.Handle);
                auto code = opened.Code != smb2::NTStatus::STATUS_SUCCESS ? opened.Code
                                                                           : smb2::NTStatus::STATUS_OBJECT_NAME_NOT_FOUND;
                return {std::nullopt, code};
            }
            auto listing = store->QueryDirectory(*opened.Handle, "*", smb2::FileInformationClass::FileDirectoryInformation);
            // Closed before the status is judged, so neither return below leaves the handle open.
            store->CloseFile(*opened.Handle);
            // A listing ends with "no more files" ("no such file" when nothing matches); anything
            // else cut it short.
            if (listing.Code != smb2::NTStatus::STATUS_NO_MORE_FILES && listing.Code != smb2::NTStatus::STATUS_NO_SUCH_FILE)
                return {std::nullopt, listing.Code};
            return {SortEntries(std::move(listing.Entries)), listing.Code};
        };
        auto listing = co_await kit::background(list);
        if (!self || !IsCurrent(generation)) co_return;
        if (!listing.Entries) {
            Fail(FileFailure::FromSmbStatus(listing.Status), false, path, "listing status " + smb2::ToString(listing.Status));
            SetIsLoading(false);
            co_return;
        }
        // Items need full paths that LoadPathAsync accepts again: share "Media" with "Films" gives
        // "Media\Films\", and an empty inner path gives "Media\".
        std::string prefix = _currentShare + "\\" + (inShare.empty() ? "" : inShare + "\\");
        std::vector<SmbStorageItemViewModel*> items;
        items.reserve(listing.Entries->size());
        auto open = [this](SmbStorageItemViewModel* entry) { return OpenAsync(entry); };
        for (const auto& entry : *listing.Entries)
            items.push_back(new SmbStorageItemViewModel(prefix + entry.FileName, entry.IsDirectory(), _kernel, open, {}, this));
        SetItems(std::move(items));
        // Started after SetItems, so the entries are published before their details are fetched.
        for (auto* item : *_items) item->UpdatePropertiesCommand()->execute();
    } catch (const std::exception& error) {
        if (self && IsCurrent(generation)) {
            if (_segments.size() < 2) showSegments(share);
            SetFailure(StorageItemSupport::ReportLoadFailure(_kernel, error, path), false);
        }
    }
    if (!self || !IsCurrent(generation)) co_return;
    SetIsLoading(false);
    // A failed load does not count as an empty folder; the two states stay apart.
    SetIsItemsEmpty(!_isLoadFailed && (!_items || _items->empty()));
}

QCoro::Task<> SmbFilesPageViewModel::OpenAsync(SmbStorageItemViewModel* entry) {
    if (!entry) co_return;
    if (entry->IsFolder()) {
        // The load discards the current items, this entry included, so the entry must not be used
        // after this call.
        co_await LoadPathAsync(entry->Path());
        co_return;
    }
    auto snapshot = std::make_shared<MediaSnapshot>();
    if (_sourceConfig) snapshot->Config = *_sourceConfig;
    snapshot->Type = ConnectorType::Smb;
    snapshot->Path = entry->Path();
    snapshot->Name = entry->Name();
    // The playlist takes the listed files in display order, including the opened one, and skips
    // folders.
    if (_items)
        for (auto* item : *_items)
            if (!item->IsFolder()) snapshot->Playlist.emplace_back(item->Path());
    // The copy lives in the coroutine, so the function stays valid if the page is destroyed while
    // the player opens.
    auto openPlayer = _openPlayer;
    co_await openPlayer(snapshot);
}

// Needs an initialized page: it throws before the first InitializeAsync and after ClearState. An
// empty requested path reloads the share list.
QCoro::Task<> SmbFilesPageViewModel::RefreshAsync() {
    if (!_sourceConfig) throw std::logic_error("There is no folder to refresh.");
    co_await LoadPathAsync(_requestedPath);
}

void SmbFilesPageViewModel::ClearState() {
    // Outdates running loads first, so that none of them can fill the page again after the reset
    // below. RedirectPath is left untouched.
    ++_generation;
    _requestedPath.clear();
    _smbConfig.reset();
    _sourceConfig.reset();
    _currentShare.clear();
    _fileStore.reset();
    SetItems(std::nullopt);
    SetFailure(std::nullopt, false);
    SetIsItemsEmpty(false);
    // A load the clearing overtook will not finish its own flags.
    SetIsLoading(false);
    if (!_segments.empty()) ResetSegments({});
}

kit::Command* SmbFilesPageViewModel::InitializeCommand() {
    return kit::Command::Lazy(_initializeCommand, this, "InitializeCommand",
                              [this](QVariant) { return InitializeAsync(); });
}

kit::Command* SmbFilesPageViewModel::RefreshCommand() {
    return kit::Command::Lazy(_refreshCommand, this, "RefreshCommand", [this](QVariant) { return RefreshAsync(); });
}

// A missing argument converts to an empty string and so opens the share list.
kit::Command* SmbFilesPageViewModel::LoadPathCommand() {
    return kit::Command::Lazy(_loadPathCommand, this, "LoadPathCommand",
                              [this](QVariant path) { return LoadPathAsync(path.toString().toStdString()); });
}

}  // namespace rz::app
