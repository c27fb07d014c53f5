#include "app/files/SmbFilesPageViewModel.h"

#include <QPointer>

#include <spdlog/spdlog.h>

#include <algorithm>

#include "app/connectors/ConnectorSupport.h"
#include "app/files/SmbToolkit.h"
#include "app/shell/AppToolkit.h"
#include "app/shell/AppViewModel.h"
#include "app/shell/ResourceToolkit.h"
#include "app/shell/StringNames.h"
#include "core/Logging.h"
#include "core/Text.h"
#include "fileshare/smb2/SMB2Client.h"
#include "fileshare/smb2/SMB2FileStore.h"
#include "ui-kit/Background.h"

namespace rz::app {
namespace {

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

QList<QObject*> SmbFilesPageViewModel::ItemObjects() const {
    if (!_items) return {};
    return {_items->begin(), _items->end()};
}

std::vector<smb2::QueryDirectoryFileInformation> SmbFilesPageViewModel::SortEntries(
    std::vector<smb2::QueryDirectoryFileInformation> entries) {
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

void SmbFilesPageViewModel::ResetSegments(const std::vector<std::string>& data) {
    for (auto* segment : _segments) segment->deleteLater();
    _segments.clear();
    for (const auto& d : data) _segments.push_back(new PathSegmentItemViewModel(d, SegmentName(d), this));
    emit segmentsChanged();
}

void SmbFilesPageViewModel::SetItems(std::optional<std::vector<SmbStorageItemViewModel*>> items) {
    if (!_items && !items) return;
    if (_items)
        for (auto* item : *_items) item->deleteLater();
    _items = std::move(items);
    emit itemsChanged();
}

QCoro::Task<> SmbFilesPageViewModel::InitializeAsync() {
    auto app = _kernel.GetRequiredService<AppViewModel>();
    const auto& config = app->Config();
    if (!config) throw std::runtime_error("No connector configuration is open.");
    QPointer<SmbFilesPageViewModel> self(this);
    if (_sourceConfig && _smbConfig && StorageItemSupport::IsSameConfig(*_sourceConfig, *config)) {
        if (!RedirectPath.empty()) {
            co_await LoadPathAsync(RedirectPath);
            if (self) RedirectPath.clear();
        }
        co_return;
    }
    _sourceConfig = *config;
    _smbConfig = connectors::ReadConfigDetail<SmbConnectorConfig>(*config);
    SetIsLoading(true);
    const std::uint64_t generation = ++_generation;
    bool connected = false;
    std::exception_ptr failure;
    try {
        connected = co_await SmbToolkit::TryConnectSmbAsync(_kernel);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !IsCurrent(generation)) co_return;
    if (failure) {
        // An address the client cannot use: the page shows that it could not connect.
        SetIsConnectFailed(true);
        SetIsLoading(false);
        std::rethrow_exception(failure);
    }
    if (!connected) {
        SetIsConnectFailed(true);
        SetIsLoading(false);
        co_return;
    }
    if (!RedirectPath.empty()) {
        co_await LoadPathAsync(RedirectPath);
        if (self) RedirectPath.clear();
    } else {
        co_await LoadPathAsync("");
    }
}

QCoro::Task<> SmbFilesPageViewModel::LoadPathAsync(std::string path) {
    const std::uint64_t generation = ++_generation;
    SetItems(std::nullopt);
    SetIsLoading(true);
    SetIsItemsEmpty(false);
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
        auto list = [client = _client] { return client->ListShares(); };
        std::tie(names, status) = co_await kit::background(list);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !IsCurrent(generation)) co_return;
    if (failure) {
        SetIsConnectFailed(true);
        SetIsLoading(false);
        std::rethrow_exception(failure);
    }
    if (status != smb2::NTStatus::STATUS_SUCCESS) {
        spdlog::error("SMB share list failed, status: {}", smb2::ToString(status));
        SetIsConnectFailed(true);
        SetIsLoading(false);
        co_return;
    }
    std::vector<SmbStorageItemViewModel*> items;
    auto open = [this](SmbStorageItemViewModel* entry) { return OpenAsync(entry); };
    if (names)
        for (const auto& name : *names)
            if (AppToolkit::IsAvailableShare(name))
                items.push_back(new SmbStorageItemViewModel(name, true, _kernel, open, {}, this));
    if (items.empty()) {
        SetIsConnectFailed(true);
        SetIsLoading(false);
        spdlog::error("SMB share list is empty.");
        co_return;
    }
    SetItems(std::move(items));
    _currentShare.clear();
    _fileStore.reset();
    SetIsLoading(false);
}

QCoro::Task<> SmbFilesPageViewModel::LoadFolderAsync(std::string path, std::uint64_t generation) {
    QPointer<SmbFilesPageViewModel> self(this);
    try {
        auto parts = core::Split(path, '\\');
        std::string share = parts.empty() ? path : parts.front();
        bool connected = true;
        if (!(_fileStore && !_currentShare.empty() && core::EqualsIgnoreCaseAscii(_currentShare, share))) {
            auto connect = [client = _client, share] { return client->TreeConnect(share); };
            auto [store, status] = co_await kit::background(connect);
            if (!self || !IsCurrent(generation)) co_return;
            if (status != smb2::NTStatus::STATUS_SUCCESS || !store) {
                connected = false;
            } else {
                _currentShare = share;
                _fileStore = store;
            }
        }
        if (connected) {
            std::vector<std::string> data{"", _currentShare};
            for (std::size_t i = 1; i < parts.size(); ++i) data.push_back(data.back() + "\\" + parts[i]);
            ResetSegments(data);

            std::string inShare = path.substr(std::min(path.size(), _currentShare.size()));
            inShare.erase(0, inShare.find_first_not_of('\\') == std::string::npos ? inShare.size()
                                                                                   : inShare.find_first_not_of('\\'));
            auto list = [store = _fileStore, inShare]() -> std::optional<std::vector<smb2::QueryDirectoryFileInformation>> {
                auto opened = store->CreateFile(inShare, smb2::AccessMask::GenericRead, smb2::FileAttributes::Directory,
                                                FileShareRead, smb2::FILE_OPEN, smb2::CreateOptions::DirectoryFile);
                if (opened.Code != smb2::NTStatus::STATUS_SUCCESS ||
                    opened.Status == smb2::FileStatus::FILE_DOES_NOT_EXIST || !opened.Handle) {
                    if (opened.Handle) store->CloseFile(*opened.Handle);
                    return std::nullopt;
                }
                auto listing = store->QueryDirectory(*opened.Handle, "*", smb2::FileInformationClass::FileDirectoryInformation);
                store->CloseFile(*opened.Handle);
                return SortEntries(std::move(listing.Entries));
            };
            auto entries = co_await kit::background(list);
            if (!self || !IsCurrent(generation)) co_return;
            if (entries) {
                std::string prefix = _currentShare + "\\" + (inShare.empty() ? "" : inShare + "\\");
                std::vector<SmbStorageItemViewModel*> items;
                items.reserve(entries->size());
                auto open = [this](SmbStorageItemViewModel* entry) { return OpenAsync(entry); };
                for (const auto& entry : *entries)
                    items.push_back(
                        new SmbStorageItemViewModel(prefix + entry.FileName, entry.IsDirectory(), _kernel, open, {}, this));
                SetItems(std::move(items));
                for (auto* item : *_items) item->UpdatePropertiesCommand()->execute();
            }
        }
    } catch (const std::exception& error) {
        if (self && IsCurrent(generation)) {
            StorageItemSupport::ReportLoadFailure(_kernel, error, path);
        }
    }
    if (!self || !IsCurrent(generation)) co_return;
    SetIsLoading(false);
    SetIsItemsEmpty(!_items || _items->empty());
}

QCoro::Task<> SmbFilesPageViewModel::OpenAsync(SmbStorageItemViewModel* entry) {
    if (!entry) co_return;
    if (entry->IsFolder()) {
        co_await LoadPathAsync(entry->Path());
        co_return;
    }
    auto snapshot = std::make_shared<MediaSnapshot>();
    if (_sourceConfig) snapshot->Config = *_sourceConfig;
    snapshot->Type = ConnectorType::Smb;
    snapshot->Path = entry->Path();
    snapshot->Name = entry->Name();
    if (_items)
        for (auto* item : *_items)
            if (!item->IsFolder()) snapshot->Playlist.emplace_back(item->Path());
    auto openPlayer = _openPlayer;
    co_await openPlayer(snapshot);
}

void SmbFilesPageViewModel::ClearState() {
    ++_generation;
    _smbConfig.reset();
    _sourceConfig.reset();
    _currentShare.clear();
    _fileStore.reset();
    SetItems(std::nullopt);
    SetIsConnectFailed(false);
    SetIsItemsEmpty(false);
    // A load the clearing overtook will not finish its own flags.
    SetIsLoading(false);
    if (!_segments.empty()) ResetSegments({});
}

kit::Command* SmbFilesPageViewModel::InitializeCommand() {
    return kit::Command::Lazy(_initializeCommand, this, "InitializeCommand",
                              [this](QVariant) { return InitializeAsync(); });
}

kit::Command* SmbFilesPageViewModel::LoadPathCommand() {
    return kit::Command::Lazy(_loadPathCommand, this, "LoadPathCommand",
                              [this](QVariant path) { return LoadPathAsync(path.toString().toStdString()); });
}

}  // namespace rz::app
