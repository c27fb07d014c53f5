/*
 * Runs the files page of a WebDAV server: it binds the open configuration, lists one folder at a
 * time, and opens folders or starts the player. InitializeAsync binds and hands over to
 * LoadPathAsync, which folder clicks, refreshes and redirects also use. A generation number,
 * raised by a new load and by ClearState, lets a listing that finishes late see that it was
 * overtaken and leave the page alone. Item and segment objects are children of the page, and
 * replaced ones are deleted later from the event loop.
 */
#include "app/files/WebDavFilesPageViewModel.h"

#include <QByteArray>
#include <QPointer>
#include <QUrl>

#include <spdlog/spdlog.h>

#include <algorithm>
#include <stdexcept>

#include "app/common/ConnectorSupport.h"
#include "app/files/MediaPageSupport.h"
#include "app/common/AppToolkit.h"
#include "app/shell/AppViewModel.h"
#include "app/common/ResourceToolkit.h"
#include "app/common/StringNames.h"
#include "core/Logging.h"
#include "core/Text.h"
#include "fileshare/webdav/WebDavService.h"
#include "ui-kit/Background.h"

namespace rz::app {
namespace {

// For segment titles only; a segment's Data keeps the encoded URL.
std::string PercentDecoded(const std::string& text) {
    return QUrl::fromPercentEncoding(QByteArray::fromStdString(text)).toStdString();
}

}  // namespace

WebDavFilesPageViewModel::WebDavFilesPageViewModel(kit::Kernel& kernel)
    : _kernel(kernel),
      _service(kernel.GetRequiredService<webdav::WebDavService>()),
      _openPlayer(StorageItemSupport::AppOpenPlayer(kernel)) {}

WebDavFilesPageViewModel::~WebDavFilesPageViewModel() = default;

// A list that is not loaded and an empty one look the same here; IsLoading, IsLoadFailed and
// IsItemsEmpty tell them apart.
QList<QObject*> WebDavFilesPageViewModel::ItemObjects() const {
    if (!_items) return {};
    return {_items->begin(), _items->end()};
}

void WebDavFilesPageViewModel::SetItems(std::optional<std::vector<WebDavStorageItemViewModel*>> items) {
    if (!_items && !items) return;
    // Deletion is deferred because an item may still be in use: opening a folder replaces the very
    // list that holds its entry.
    if (_items)
        for (auto* item : *_items) item->deleteLater();
    _items = std::move(items);
    emit itemsChanged();
}

QCoro::Task<> WebDavFilesPageViewModel::InitializeAsync() {
    auto app = _kernel.GetRequiredService<AppViewModel>();
    const auto& config = app->Config();
    if (!config) throw std::runtime_error("No connector configuration is open.");
    QPointer<WebDavFilesPageViewModel> self(this);
    // A failed bind leaves _webdavConfig empty, so the same configuration is bound again on the
    // next call. One already bound is reused with its path bar and items.
    if (!(_sourceConfig && _webdavConfig && StorageItemSupport::IsSameConfig(*_sourceConfig, *config))) {
        auto webdavConfig = connectors::ReadConfigDetail<WebDavConfig>(*config);
        std::string root;
        try {
            auto server = ToServerConfig(webdavConfig);
            root = server.RootUrl();
            if (root.empty()) throw std::invalid_argument("The WebDAV server address is empty.");
            _service->Initialize(server);
        } catch (const std::invalid_argument& error) {
            // An address the service cannot use: the page says so; a retry binds again.
            core::LogException(spdlog::level::err, error, "Failed to bind the WebDAV configuration");
            ClearState();
            // Must follow ClearState, which resets it; together with the failure it lets
            // RefreshAsync recognise a failed bind.
            _sourceConfig = *config;
            SetFailure(FileFailure{FileFailureKind::InvalidAddress});
            co_return;
        }
        while (!root.empty() && root.back() == '/') root.pop_back();
        _sourceConfig = *config;
        _webdavConfig = std::move(webdavConfig);
        _rootUrl = root;
        for (auto* segment : _segments) segment->deleteLater();
        _segments.clear();
        _segments.push_back(
            new PathSegmentItemViewModel(_rootUrl, ResourceToolkit::GetLocalizedString(StringNames::Root), this));
        emit segmentsChanged();
        // With a redirect pending the root is not listed; the load below goes straight to the
        // target.
        if (RedirectPath.empty()) {
            co_await LoadPathAsync(_rootUrl);
            co_return;
        }
    }
    if (!RedirectPath.empty()) {
        co_await LoadPathAsync(RedirectPath);
        // The page may be destroyed during the wait, so its member is touched only while self is
        // still set.
        if (self) RedirectPath.clear();
    }
}

void WebDavFilesPageViewModel::UpdateSegments(const std::string& path, const std::string& relative) {
    if (!_segments.empty() && _segments.back()->Data() == path) return;
    for (std::size_t i = 0; i < _segments.size(); ++i) {
        if (_segments[i]->Data() != path) continue;
        // Going back drops the deeper levels: root, root/a, root/a/b with path root/a becomes
        // root, root/a.
        while (_segments.size() > i + 1) {
            _segments.back()->deleteLater();
            _segments.pop_back();
        }
        emit segmentsChanged();
        return;
    }
    std::string running = _rootUrl;
    bool changed = false;
    for (const auto& piece : core::Split(relative, '/')) {
        if (piece.empty()) continue;
        running += "/" + piece;
        bool present = std::any_of(_segments.begin(), _segments.end(),
                                   [&](const PathSegmentItemViewModel* s) { return s->Data() == running; });
        // With only the root in the bar, relative "a/b" adds root/a and root/a/b; with root/a
        // present it adds just the second.
        if (present) continue;
        _segments.push_back(new PathSegmentItemViewModel(running, PercentDecoded(piece), this));
        changed = true;
    }
    if (changed) emit segmentsChanged();
}

QCoro::Task<> WebDavFilesPageViewModel::LoadPathAsync(std::string path) {
    if (_rootUrl.empty()) throw std::logic_error("The WebDAV page is not bound to a configuration.");
    if (path.compare(0, _rootUrl.size(), _rootUrl) != 0)
        throw std::invalid_argument("The folder " + path + " is not below the configured WebDAV folder.");
    std::string relative = path.substr(_rootUrl.size());
    relative.erase(0, std::min(relative.size(), relative.find_first_not_of('/')));
    SetIsItemsEmpty(false);
    SetFailure(std::nullopt);
    UpdateSegments(path, relative);
    SetIsLoading(true);
    SetItems(std::nullopt);
    // If one load takes 5 and another takes 6 before the first returns, the first finds 5 != 6 and
    // stops without touching the items, the failure or the loading flag.
    const std::uint64_t generation = ++_generation;
    QPointer<WebDavFilesPageViewModel> self(this);
    try {
        std::string folder = relative;
        while (!folder.empty() && folder.back() == '/') folder.pop_back();
        if (folder.empty()) folder = "/";
        auto list = [service = _service, folder] { return service->GetItemsAsync(folder); };
        auto found = co_await kit::background(list);
        // self is tested first, since reading _generation needs a live page.
        if (!self || generation != _generation) co_return;
        std::erase_if(found, [&path](const webdav::WebDavStorageItem& item) {
            return item.FullPath == path || (!item.IsFolder && !AppToolkit::IsMediaFile(item.FullPath));
        });
        // Folders come first, and entries that compare equal keep the service's order.
        std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
            if (a.IsFolder != b.IsFolder) return a.IsFolder;
            return core::NaturalCompare(a.Name, b.Name) < 0;
        });
        std::vector<WebDavStorageItemViewModel*> items;
        items.reserve(found.size());
        auto open = [this](WebDavStorageItemViewModel* entry) { return OpenAsync(entry); };
        for (auto& item : found) items.push_back(new WebDavStorageItemViewModel(std::move(item), _kernel, open, {}, this));
        SetItems(std::move(items));
        // Goes over _items because the local vector has been moved from.
        for (auto* item : *_items) item->UpdatePropertiesCommand()->execute();
    } catch (const std::exception& error) {
        if (self && generation == _generation) SetFailure(StorageItemSupport::ReportLoadFailure(_kernel, error, path));
    }
    // Tested again because an overtaken call whose listing threw also arrives here.
    if (!self || generation != _generation) co_return;
    SetIsLoading(false);
    // A failed load has no items either, but must not be shown as an empty folder.
    SetIsItemsEmpty(!_failure && (!_items || _items->empty()));
}

QCoro::Task<> WebDavFilesPageViewModel::OpenAsync(WebDavStorageItemViewModel* entry) {
    if (!entry) co_return;
    if (entry->IsFolder()) {
        // The URL is copied into the new coroutine before that load schedules this entry for
        // deletion.
        co_await LoadPathAsync(entry->Data().FullPath);
        co_return;
    }
    auto snapshot = std::make_shared<MediaSnapshot>();
    snapshot->Path = entry->Data().FullPath;
    snapshot->Name = entry->Name();
    if (_sourceConfig) snapshot->Config = *_sourceConfig;
    snapshot->Type = ConnectorType::WebDav;
    if (_items)
        for (auto* item : *_items)
            if (!item->IsFolder()) snapshot->Playlist.emplace_back(item->Data());
    // The copy lives in this coroutine's frame, so the function outlasts the wait even if
    // SetOpenPlayer replaces the member.
    auto openPlayer = _openPlayer;
    co_await openPlayer(snapshot);
}

void WebDavFilesPageViewModel::SetFailure(std::optional<FileFailure> failure) {
    bool was = _failure.has_value();
    QString text = failure ? failure->Text() : QString();
    _failure = std::move(failure);
    // Replacing one failure with another changes at most the text, so this signal stays silent.
    if (was != _failure.has_value()) emit isLoadFailedChanged();
    SetProperty(_failureText, text, &WebDavFilesPageViewModel::failureTextChanged);
}

QCoro::Task<> WebDavFilesPageViewModel::RefreshAsync() {
    // No segments, a remembered configuration and a failure together are what a failed bind leaves
    // behind.
    if (_segments.empty() && _sourceConfig && _failure) {
        _sourceConfig.reset();
        co_await InitializeAsync();
        co_return;
    }
    if (_segments.empty()) throw std::logic_error("There is no folder to refresh.");
    co_await LoadPathAsync(_segments.back()->Data());
}

// RedirectPath is kept, so a retry after a failed bind still opens the redirect target.
void WebDavFilesPageViewModel::ClearState() {
    // Disowns a listing still under way. That listing will then not lower the loading flag, so it
    // is lowered here.
    ++_generation;
    _sourceConfig.reset();
    _webdavConfig.reset();
    _rootUrl.clear();
    SetIsLoading(false);
    SetItems(std::nullopt);
    SetIsItemsEmpty(false);
    SetFailure(std::nullopt);
    if (!_segments.empty()) {
        for (auto* segment : _segments) segment->deleteLater();
        _segments.clear();
        emit segmentsChanged();
    }
}

kit::Command* WebDavFilesPageViewModel::InitializeCommand() {
    return kit::Command::Lazy(_initializeCommand, this, "InitializeCommand",
                              [this](QVariant) { return InitializeAsync(); });
}

kit::Command* WebDavFilesPageViewModel::RefreshCommand() {
    return kit::Command::Lazy(_refreshCommand, this, "RefreshCommand", [this](QVariant) { return RefreshAsync(); });
}

// A value with no string form becomes an empty path, which LoadPathAsync refuses with an
// exception.
kit::Command* WebDavFilesPageViewModel::LoadPathCommand() {
    return kit::Command::Lazy(_loadPathCommand, this, "LoadPathCommand",
                              [this](QVariant path) { return LoadPathAsync(path.toString().toStdString()); });
}

}  // namespace rz::app
