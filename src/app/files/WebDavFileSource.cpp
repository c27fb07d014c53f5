/*
 * Turns a WebDAV server's folders, and the saved library and history records that point into them,
 * into the entries, path segments, item view models and playlists of a page. Bind has to succeed
 * before a folder is listed: it points the shared service at the configuration and keeps the root
 * URL that is later cut off absolute paths. Listings run in the background and are then filtered
 * into entries. CreateItem makes view models from entries, and the later calls take those back
 * through AsWebDav.
 */
#include "app/files/WebDavFileSource.h"

#include <QByteArray>
#include <QUrl>

#include <spdlog/spdlog.h>

#include <algorithm>
#include <stdexcept>

#include "app/common/ConnectorSupport.h"
#include "app/files/MediaPageSupport.h"
#include "app/files/MediaRecords.h"
#include "app/files/WebDavStorageItemViewModel.h"
#include "app/common/AppToolkit.h"
#include "app/common/ResourceToolkit.h"
#include "app/common/StringNames.h"
#include "core/Logging.h"
#include "core/Text.h"
#include "fileshare/webdav/WebDavService.h"
#include "ui-kit/Background.h"

namespace rz::app {
namespace {

// Gives a segment its readable title: "My%20Films" becomes "My Films". The URL that identifies the
// folder stays encoded.
std::string PercentDecoded(const std::string& text) {
    return QUrl::fromPercentEncoding(QByteArray::fromStdString(text)).toStdString();
}

// A folder below the base folder as the service lists it: no slash around it, "/" for the base.
std::string ServiceFolderOf(std::string relative) {
    // For text made only of slashes find_first_not_of returns npos, which min limits to the
    // length, so everything is erased. "/films/2020/" ends as "films/2020", while "/" ends empty
    // and comes back as "/".
    relative.erase(0, std::min(relative.size(), relative.find_first_not_of('/')));
    while (!relative.empty() && relative.back() == '/') relative.pop_back();
    return relative.empty() ? std::string("/") : relative;
}

// The cast is unchecked, so the item must be one that CreateItem made.
WebDavStorageItemViewModel* AsWebDav(StorageItemViewModelBase* item) {
    return static_cast<WebDavStorageItemViewModel*>(item);
}

}  // namespace

WebDavFileSource::WebDavFileSource(kit::Kernel& kernel, ConnectorType type)
    : IFileSource(type), _kernel(kernel), _service(kernel.GetRequiredService<webdav::WebDavService>()) {}

WebDavFileSource::~WebDavFileSource() = default;

// Results stay in locals until the end, so _config and _rootUrl always belong together. Only
// std::invalid_argument from this block becomes a FileFailure; other exceptions, such as those
// from reading the configuration, reach the caller.
std::optional<FileFailure> WebDavFileSource::Bind(const ConnectorConfig& config) {
    auto webdavConfig = connectors::ReadConfigDetail<WebDavConfig>(config);
    std::string root;
    try {
        auto server = ToServerConfig(webdavConfig);
        root = server.RootUrl();
        if (root.empty()) throw std::invalid_argument("The WebDAV server address is empty.");
        _service->Initialize(server);
    } catch (const std::invalid_argument& error) {
        // An address the service cannot use.
        core::LogException(spdlog::level::err, error, "Failed to bind the WebDAV configuration");
        // Without this a failed rebind would leave the previous configuration in place and IsBound
        // true.
        Unbind();
        return FileFailure{FileFailureKind::InvalidAddress};
    }
    while (!root.empty() && root.back() == '/') root.pop_back();
    _config = std::move(webdavConfig);
    // Stored without a trailing slash because SegmentsFor adds "/" itself: a root ending in
    // "/dav/" must give "/dav/films", not "/dav//films".
    _rootUrl = root;
    return std::nullopt;
}

void WebDavFileSource::Unbind() {
    _config.reset();
    _rootUrl.clear();
}

std::optional<std::vector<PathSegment>> WebDavFileSource::RootSegments() const {
    return std::vector<PathSegment>{{_rootUrl, ResourceToolkit::GetLocalizedString(StringNames::Root)}};
}

// Callers need this check before ListFolderAsync and SegmentsFor, which cut the root off by its
// length: substr throws std::out_of_range when the path is shorter than that.
void WebDavFileSource::CheckFolder(const std::string& path) const {
    if (_rootUrl.empty()) throw std::logic_error("The WebDAV page is not bound to a configuration.");
    if (path.compare(0, _rootUrl.size(), _rootUrl) != 0)
        throw std::invalid_argument("The folder " + path + " is not below the configured WebDAV folder.");
}

// A path that is already last needs no change and gives nullopt. One found earlier cuts the list
// after it: root, root/a, root/a/b with path root/a returns the first two. Otherwise the levels
// not yet present are appended.
std::optional<std::vector<PathSegment>> WebDavFileSource::SegmentsFor(const std::string& path,
                                                                      const std::vector<PathSegment>& current) const {
    if (!current.empty() && current.back().Data == path) return std::nullopt;
    for (std::size_t i = 0; i < current.size(); ++i)
        if (current[i].Data == path) return std::vector<PathSegment>(current.begin(), current.begin() + i + 1);
    std::string relative = path.substr(_rootUrl.size());
    relative.erase(0, std::min(relative.size(), relative.find_first_not_of('/')));
    std::vector<PathSegment> segments = current;
    std::string running = _rootUrl;
    bool changed = false;
    for (const auto& piece : core::Split(relative, '/')) {
        if (piece.empty()) continue;
        running += "/" + piece;
        bool present = std::any_of(segments.begin(), segments.end(),
                                   [&](const PathSegment& s) { return s.Data == running; });
        if (present) continue;
        segments.push_back({running, PercentDecoded(piece)});
        changed = true;
    }
    // Reached, for example, when the path is the root plus a slash: it equals no segment but has
    // no piece to add.
    if (!changed) return std::nullopt;
    return segments;
}

QCoro::Task<FolderListing> WebDavFileSource::ListFolderAsync(std::string path, IsCurrentFunc isCurrent,
                                                             ShowSegmentsFunc) {
    const std::string folder = ServiceFolderOf(path.substr(_rootUrl.size()));
    // The service pointer and the folder are copied in, so the background work does not depend on
    // this source staying alive.
    auto list = [service = _service, folder] { return service->GetItemsAsync(folder); };
    auto found = co_await kit::background(list);
    FolderListing listing;
    // If the caller has moved on during the wait, the result is dropped and an empty listing
    // returned.
    if (!isCurrent()) co_return listing;
    // The service lists folders first, each group in natural name order; filtering keeps that order.
    std::erase_if(found, [&path](const webdav::WebDavStorageItem& item) {
        // Drops an entry for the listed folder itself and files that are not media; other folders
        // stay whatever their name.
        return item.FullPath == path || (!item.IsFolder && !AppToolkit::IsMediaFile(item.FullPath));
    });
    listing.Entries.reserve(found.size());
    for (auto& item : found) {
        FileEntry entry{item.FullPath, item.IsFolder};
        entry.Data = std::move(item);
        listing.Entries.push_back(std::move(entry));
    }
    co_return listing;
}

std::vector<FileEntry> WebDavFileSource::ListLibrary(std::vector<data::MediaMaterial> records) const {
    SortMaterials(records, [](const data::MediaMaterial& r) { return !r.FileName || HasNoExtension(*r.FileName); });
    std::vector<FileEntry> entries;
    for (auto& record : MaterialsWithMediaId(std::move(records))) {
        webdav::WebDavStorageItem data;
        data.Name = record.FileName.value_or("");
        // The dereference relies on MaterialsWithMediaId passing on only records that have a
        // MediaId.
        data.FullPath = *record.MediaId;
        // The kind is derived from the URL's ending: "/Series" gives a folder, "/film.mkv" a file.
        data.IsFolder = HasNoExtension(*record.MediaId);
        FileEntry entry{data.FullPath, data.IsFolder};
        entry.Data = std::move(data);
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<FileEntry> WebDavFileSource::ListRecent(std::vector<data::MediaHistory> records) const {
    std::vector<FileEntry> entries;
    for (auto& record : ListRecentRecords(std::move(records))) {
        webdav::WebDavStorageItem data;
        data.Name = record.Name.value_or("");
        data.FullPath = *record.Link;
        data.IsFolder = false;
        FileEntry entry{data.FullPath, false};
        entry.Data = std::move(data);
        entries.push_back(std::move(entry));
    }
    return entries;
}

StorageItemViewModelBase* WebDavFileSource::CreateItem(const FileEntry& entry, FileList list, ItemFunc activate,
                                                       ItemFunc remove, QObject* parent) {
    // Rewraps a function over the base item as one over the WebDAV item; an empty one stays empty,
    // so a missing action does not look callable.
    auto typed = [](ItemFunc func) -> WebDavStorageItemViewModel::ItemFunc {
        if (!func) return {};
        return [func = std::move(func)](WebDavStorageItemViewModel* item) { return func(item); };
    };
    // Copied, so the entry can serve again; std::get throws if the entry holds another kind of
    // data.
    auto data = std::get<webdav::WebDavStorageItem>(entry.Data);
    // A saved entry's path below the base folder, as a listing would give it.
    if (list == FileList::Library && _config) data.Path = RemoveAll(data.FullPath, WebDavRootUrl(*_config));
    return new WebDavStorageItemViewModel(std::move(data), _kernel, typed(std::move(activate)),
                                          typed(std::move(remove)), parent);
}

void WebDavFileSource::LoadDetails(StorageItemViewModelBase* item) { AsWebDav(item)->UpdatePropertiesCommand()->execute(); }

std::optional<SnapshotItem> WebDavFileSource::PlaylistElementOf(StorageItemViewModelBase* item) const {
    if (item->IsFolder()) return std::nullopt;
    return SnapshotItem(AsWebDav(item)->Data());
}

// A missing configuration or a failed listing is logged and gives an empty playlist, so the caller
// sees no std::exception.
QCoro::Task<std::vector<SnapshotItem>> WebDavFileSource::SiblingPlaylistAsync(StorageItemViewModelBase* item,
                                                                          std::shared_ptr<spdlog::logger> logger) {
    std::vector<SnapshotItem> playlist;
    try {
        if (!_config) throw std::logic_error("No WebDAV configuration is loaded.");
        // The item is read before the wait and not after it, since it may be deleted meanwhile.
        const std::string folder = WebDavParentFolderOf(AsWebDav(item)->Data().FullPath, WebDavRootUrl(*_config));
        auto list = [service = _service, folder] {
            auto items = service->GetItemsAsync(folder);
            std::erase_if(items, [](const webdav::WebDavStorageItem& i) {
                return i.IsFolder || !AppToolkit::IsMediaFile(i.FullPath);
            });
            return items;
        };
        auto files = co_await kit::background(list);
        for (auto& file : files) playlist.emplace_back(std::move(file));
    } catch (const std::exception& error) {
        logger->error("Failed to load webdav parent folder children: {}", error.what());
    }
    co_return playlist;
}

}  // namespace rz::app
