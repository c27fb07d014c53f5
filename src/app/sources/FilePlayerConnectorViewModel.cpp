/*
 * Plays files out of a list for a local folder, an SMB share or a WebDAV server. InitializeAsync
 * turns a request into the current key, the texts and the playlist entries, then waits for the
 * cover and announces the result. Picking another entry changes none of that state: PlayItem only
 * emits a new request, and the entry becomes current once InitializeAsync runs with that request.
 * The sources supply the reading and filling steps, and the key from ReadCurrent must have the
 * same form as the keys from ReadElement, because the current entry is found by comparing them.
 */
#include "app/sources/FilePlayerConnectorViewModel.h"

#include <QPointer>
#include <QUrl>

#include <spdlog/spdlog.h>

#include <filesystem>
#include <stdexcept>

#include "app/common/ConnectorSupport.h"
#include "app/sources/local/LocalPlayerConnectorViewModel.h"
#include "app/sources/smb/SmbPlayerConnectorViewModel.h"
#include "app/sources/webdav/WebDavPlayerConnectorViewModel.h"
#include "core/Text.h"
#include "media/VideoThumbnail.h"
#include "ui-kit/Background.h"
#include "fileshare/webdav/WebDavStorageItem.h"
#include "fileshare/webdav/WebDavUrl.h"

namespace rz::app {

void FilePlayerConnectorViewModel::ClearPlaylist() {
    // Deferred deletion, because an entry's own callback can lead here through PlayItem and
    // newMediaRequest while that entry is still on the call stack.
    for (auto* entry : _playlist) entry->deleteLater();
    _playlist.clear();
    emit playlistChanged();
}

// Signals only real changes. titleChanged goes out before the subtitle is replaced, so a handler
// that reads both at that moment still sees the old subtitle.
void FilePlayerConnectorViewModel::SetTexts(std::optional<std::string> title, std::optional<std::string> subtitle) {
    if (_title != title) {
        _title = std::move(title);
        emit titleChanged();
    }
    if (_subtitle != subtitle) {
        _subtitle = std::move(subtitle);
        emit subtitleChanged();
    }
}

QCoro::Task<> FilePlayerConnectorViewModel::InitializeAsync(MediaSnapshotPtr snapshot,
                                                            std::shared_ptr<IPlayerSourceResolver>) {
    if (!snapshot) throw std::invalid_argument("Value cannot be null. (Parameter 'snapshot')");
    ClearPlaylist();
    _snapshot = snapshot;
    // Must come before the loop below, which marks the playing entry by comparing its key with the
    // _currentKey set here.
    ReadCurrent(*snapshot);
    if (!snapshot->Playlist.empty()) {
        for (const auto& element : snapshot->Playlist) {
            auto read = ReadElement(element);
            // The entry is a child of this object, so the captured pointer stays valid for as long
            // as the entry exists.
            auto* entry = new PlaylistEntryViewModel(element, read.Key, read.Name, 0, false,
                                                     [this](PlaylistEntryViewModel* e) { PlayItem(e); }, this);
            entry->SetIsPlaying(read.Key == _currentKey);
            _playlist.push_back(entry);
        }
        emit playlistChanged();
        int index = GetCurrentIndex();
        int count = static_cast<int>(_playlist.size());
        PlaylistInitializedEventArgs args;
        // The neighbours' names are set only where a neighbour exists. With three entries and
        // index 0 there is no previous name, and the next name is that of entry 1.
        if (index > 0) args.PreviousName = _playlist[index - 1]->Name();
        if (index < count - 1) args.NextName = _playlist[index + 1]->Name();
        args.HasPrevious = index > 0;
        args.HasNext = index < count - 1;
        emit playlistInitialized(args);
    }
    // A single entry still fills the playlist and sends playlistInitialized, but there is nothing
    // to choose from, so the playlist counts as available from two entries on.
    bool available = _playlist.size() > 1;
    if (available != _isPlaylistAvailable) {
        _isPlaylistAvailable = available;
        emit isPlaylistAvailableChanged();
    }
    // The wait for the cover can outlast this object or overlap a second call, so both are
    // recorded first. If call 2 starts while call 1 waits, _generation is 2 and call 1 ends
    // without sending its outdated texts and cover.
    QPointer<FilePlayerConnectorViewModel> alive(this);
    const auto generation = ++_generation;
    QVariant cover = co_await LoadCoverAsync();
    if (!alive || generation != _generation) co_return;  // closed, or a newer request took over
    PlayerInformationUpdatedEventArgs info;
    info.Title = _title.value_or("");
    info.Subtitle = _subtitle;
    info.Cover = cover;
    emit propertiesUpdated(info);
}

// A current key that is not in the list counts as position 0, so next then leads to entry 1 and
// previous leads nowhere.
int FilePlayerConnectorViewModel::GetCurrentIndex() const {
    if (_playlist.empty()) throw std::logic_error("Sequence contains no elements");
    for (std::size_t i = 0; i < _playlist.size(); ++i)
        if (_playlist[i]->Key() == _currentKey) return static_cast<int>(i);
    return 0;
}

QCoro::Task<> FilePlayerConnectorViewModel::PlayNextAsync() {
    int index = GetCurrentIndex();
    // The cast matters: size() is unsigned, and comparing as int keeps the arithmetic signed. At
    // the last entry nothing happens; the list does not wrap around.
    if (index < static_cast<int>(_playlist.size()) - 1) PlayItem(_playlist[index + 1]);
    co_return;
}

QCoro::Task<> FilePlayerConnectorViewModel::PlayPreviousAsync() {
    int index = GetCurrentIndex();
    if (index >= 1) PlayItem(_playlist[index - 1]);
    co_return;
}

// Ignores a null entry, a pick before the first initialisation and a pick of what already plays.
// The request is a new snapshot with the same configuration, type and playlist, so a start
// position in the old request is not carried over to the next file.
void FilePlayerConnectorViewModel::PlayItem(PlaylistEntryViewModel* entry) {
    if (!entry || !_snapshot || entry->Key() == _currentKey) return;
    auto request = std::make_shared<MediaSnapshot>();
    request->Config = _snapshot->Config;
    request->Type = _snapshot->Type;
    request->Playlist = _snapshot->Playlist;
    FillRequest(*request, *entry);
    emit newMediaRequest(request);
}

// ---- local folder

LocalPlayerConnectorViewModel::LocalPlayerConnectorViewModel(QObject* parent, Thumbnailer thumbnailer)
    : FilePlayerConnectorViewModel(parent),
      _thumbnailer(thumbnailer ? std::move(thumbnailer) : Thumbnailer(&media::VideoThumbnail::GetOrCreate)) {}

void LocalPlayerConnectorViewModel::SetCover(const QString& cover) {
    if (_cover == cover) return;
    _cover = cover;
    emit coverChanged();
}

// Clears the old cover at once, so it is not shown for the new file while the thumbnail is made. A
// failure is logged and gives an empty QVariant, so playback information still goes out without a
// cover.
QCoro::Task<QVariant> LocalPlayerConnectorViewModel::LoadCoverAsync() {
    SetCover({});
    QPointer<LocalPlayerConnectorViewModel> alive(this);
    std::string path = _currentKey;
    // The background work gets copies of the thumbnailer and the path, so it does not touch this
    // object, which may be gone or on another file by then.
    auto thumbnailer = _thumbnailer;
    auto make = [thumbnailer, path] { return thumbnailer(path); };
    QString cover;
    try {
        auto file = co_await kit::background(make);
        if (file) cover = QUrl::fromLocalFile(QString::fromStdString(file->string())).toString();
    } catch (const std::exception& ex) {
        spdlog::info("No thumbnail for the cover: {}", ex.what());
    }
    // The alive test must come first, as _currentKey is a member. A thumbnail that arrives after a
    // switch to another file is not shown.
    if (alive && path == _currentKey) SetCover(cover);
    co_return cover.isEmpty() ? QVariant() : QVariant(cover);
}

void LocalPlayerConnectorViewModel::ReadCurrent(const MediaSnapshot& snapshot) {
    std::string path = snapshot.Path.value_or("");
    std::error_code error;
    // The error_code overload reports a failed lookup as false instead of throwing, so an absent
    // path, a folder and an unreachable file all end in the same exception.
    if (!std::filesystem::is_regular_file(path, error)) throw std::runtime_error("The file cannot be opened: " + path);
    _currentKey = path;
    // Files of one folder get the same container, because only the directory part is hashed.
    _containerId = core::HashPath(connectors::DirectoryOf(path));
    SetTexts(connectors::FileNameOf(path), path);
}

// Playlist elements may be strings or filesystem paths; both become the string that serves as the
// key. Any other type is rejected.
FilePlayerConnectorViewModel::Element LocalPlayerConnectorViewModel::ReadElement(const SnapshotItem& element) const {
    std::string path;
    if (auto* text = ItemAs<std::string>(element))
        path = *text;
    else if (auto* file = ItemAs<std::filesystem::path>(element))
        path = file->string();
    else
        throw std::invalid_argument("A playlist element is not a file path.");
    return {path, connectors::FileNameOf(path)};
}

void LocalPlayerConnectorViewModel::FillRequest(MediaSnapshot& request, const PlaylistEntryViewModel& entry) const {
    request.Path = entry.Key();
    request.Name = entry.Name();
}

// ---- SMB share

void SmbPlayerConnectorViewModel::ReadCurrent(const MediaSnapshot& snapshot) {
    // No existence check here, unlike for local files: an absent path simply becomes an empty key.
    std::string path = snapshot.Path.value_or("");
    _currentKey = path;
    _containerId = core::HashPath(connectors::DirectoryOf(path));
    // The name, not the share's internal path.
    SetTexts(connectors::FileStemOf(path), connectors::FileNameOf(path));
}

FilePlayerConnectorViewModel::Element SmbPlayerConnectorViewModel::ReadElement(const SnapshotItem& element) const {
    auto* path = ItemAs<std::string>(element);
    if (!path) throw std::invalid_argument("A playlist element is not a share path.");
    return {*path, connectors::FileNameOf(*path)};
}

void SmbPlayerConnectorViewModel::FillRequest(MediaSnapshot& request, const PlaylistEntryViewModel& entry) const {
    request.Path = entry.Key();
    request.Name = entry.Name();
}

// ---- WebDAV server

void WebDavPlayerConnectorViewModel::ReadCurrent(const MediaSnapshot& snapshot) {
    std::string url = snapshot.Path.value_or("");
    // The address stays as given, since it has to equal the FullPath that ReadElement uses as the
    // key.
    _currentKey = url;
    // The directory part as a file-path function gives it: separators as '\', runs collapsed.
    std::string directory = connectors::DirectoryOf(url), folded;
    // For example "a//b/c" becomes "a\b\c", so addresses that differ only in repeated or mixed
    // separators hash to the same container.
    for (char c : directory) {
        char s = c == '/' ? '\\' : c;
        if (s == '\\' && !folded.empty() && folded.back() == '\\') continue;
        folded += s;
    }
    _containerId = core::HashPath(folded);
    // The file's name as the user reads it, not its percent-encoded address.
    SetTexts(snapshot.Name, webdav::PercentDecode(connectors::FileNameOf(url.substr(0, url.find_first_of("?#")))));
}

FilePlayerConnectorViewModel::Element WebDavPlayerConnectorViewModel::ReadElement(const SnapshotItem& element) const {
    auto* item = ItemAs<webdav::WebDavStorageItem>(element);
    if (!item) throw std::invalid_argument("A playlist element is not a WebDAV item.");
    // The name comes from the item itself, so it needs no decoding from the address.
    return {item->FullPath, item->Name};
}

void WebDavPlayerConnectorViewModel::FillRequest(MediaSnapshot& request, const PlaylistEntryViewModel& entry) const {
    request.Path = entry.Key();
    request.Name = entry.Name();
}

}  // namespace rz::app
