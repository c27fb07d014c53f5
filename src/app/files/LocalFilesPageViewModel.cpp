/*
 * Drives a page that browses local folders, holding the current folder's items, the segment trail
 * from the root, the layout and the loading state. InitializeAsync reads the open configuration
 * and starts the first load; opening a folder, refreshing and the path command then all go through
 * LoadPathAsync, which lists in the background and builds the items once the listing is back.
 * Every load takes a new _generation, and so does ClearState, so a listing that finishes late is
 * dropped and can't overwrite newer content. Replaced items and segments are released with
 * deleteLater.
 */
#include "app/files/LocalFilesPageViewModel.h"

#include <QPointer>

#include <spdlog/spdlog.h>

#include <algorithm>
#include <stdexcept>

#include "app/common/ConnectorSupport.h"
#include "app/common/AppToolkit.h"
#include "app/shell/AppViewModel.h"
#include "app/common/SettingsToolkit.h"
#include "core/Logging.h"
#include "core/Text.h"
#include "ui-kit/Background.h"

namespace rz::app {
namespace {

// Used only to test whether a path lies below the root; the segments keep the stored spelling,
// trailing slash included.
std::string TrimTrailingSeparators(std::string text) {
    while (!text.empty() && (text.back() == '/' || text.back() == '\\')) text.pop_back();
    return text;
}

// The final component of a folder path; empty for a path that ends in a separator.
std::string FinalComponent(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string JoinPath(const std::string& base, const std::string& part) {
    if (base.empty() || base.back() == '/') return base + part;
    return base + "/" + part;
}

}  // namespace

LocalFilesPageViewModel::LocalFilesPageViewModel(kit::Kernel& kernel)
    : _kernel(kernel), _openPlayer(StorageItemSupport::AppOpenPlayer(kernel)) {}

LocalFilesPageViewModel::~LocalFilesPageViewModel() = default;

QList<QObject*> LocalFilesPageViewModel::ItemObjects() const {
    if (!_items) return {};
    return {_items->begin(), _items->end()};
}

// Static and free of page state, so LoadPathAsync can run it off the UI thread.
std::vector<LocalFilesPageViewModel::Entry> LocalFilesPageViewModel::ListFolder(const std::filesystem::path& folder) {
    std::vector<Entry> entries;
    for (const auto& child : std::filesystem::directory_iterator(folder)) {
        auto name = child.path().filename().string();
        if (name.empty() || name.front() == '.') continue;
        std::error_code error;
        bool isFolder = child.is_directory(error);
        if (!isFolder && !AppToolkit::IsMediaFile(name)) continue;
        entries.push_back({child.path(), isFolder});
    }
    // Folders come before files, and names decide only within one kind. Entries that compare equal
    // keep the order in which the file system gave them.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.IsFolder != b.IsFolder) return a.IsFolder;
        return core::NaturalCompare(a.Path.filename().string(), b.Path.filename().string()) < 0;
    });
    return entries;
}

void LocalFilesPageViewModel::SetLayoutType(LayoutType value) {
    if (_layoutType == value) return;
    _layoutType = value;
    SettingsToolkit::WriteLocalSetting<LayoutType>(SettingNames::LocalStorageLayoutType, value);
    // Must come before the test below, which reads the _isGridLayout flag that this call
    // refreshes. Thumbnails aren't loaded in list layout, so the switch to grid has to start them
    // for the items already shown.
    CheckLayout();
    if (_isGridLayout && _items)
        for (auto* item : *_items) item->TryLoadThumbnailCommand()->execute();
    emit layoutTypeChanged();
}

// Both flags are derived from _layoutType, so this has to follow every change of it.
void LocalFilesPageViewModel::CheckLayout() {
    SetProperty(_isListLayout, _layoutType == LayoutType::List, &LocalFilesPageViewModel::isListLayoutChanged);
    SetProperty(_isGridLayout, _layoutType == LayoutType::Grid, &LocalFilesPageViewModel::isGridLayoutChanged);
}

QCoro::Task<> LocalFilesPageViewModel::InitializeAsync() {
    auto stored = SettingsToolkit::ReadLocalSetting<LayoutType>(SettingNames::LocalStorageLayoutType, LayoutType::Grid);
    if (stored != _layoutType) {
        _layoutType = stored;
        emit layoutTypeChanged();
    }
    // Runs even when the stored layout equals the current one, so that the two flags match it from
    // the first call on.
    CheckLayout();

    auto app = _kernel.GetRequiredService<AppViewModel>();
    const auto& config = app->Config();
    if (!config) throw std::runtime_error("No connector configuration is open.");
    QPointer<LocalFilesPageViewModel> self(this);
    // With the same configuration as last time, the folder and items on show stay as they are, and
    // only a pending RedirectPath causes a load.
    if (_sourceConfig && _localConfig && StorageItemSupport::IsSameConfig(*_sourceConfig, *config)) {
        if (!RedirectPath.empty()) {
            co_await LoadPathAsync(RedirectPath);
            // The page can be gone after the await, so the member is touched only if it still
            // exists. LoadPathAsync turns a failed listing into page state, so the redirect is
            // cleared in that case too and isn't tried again.
            if (self) RedirectPath.clear();
        }
        co_return;
    }
    _sourceConfig = *config;
    _localConfig = connectors::ReadConfigDetail<LocalConnectorConfig>(*config);
    std::string root = _localConfig->Path.value_or("");
    if (root.empty()) throw std::runtime_error("The local configuration has no folder.");
    // The trail is reset to the root before any load: loading the root then finds its segment in
    // place, and a redirect below the root extends it.
    ClearSegments();
    AddSegment(root);
    emit segmentsChanged();
    if (!RedirectPath.empty()) {
        co_await LoadPathAsync(RedirectPath);
        if (self) RedirectPath.clear();
    } else {
        co_await LoadPathAsync(root);
    }
}

void LocalFilesPageViewModel::ClearSegments() {
    for (auto* segment : _segments) segment->deleteLater();
    _segments.clear();
}

void LocalFilesPageViewModel::AddSegment(const std::string& data) {
    _segments.push_back(new PathSegmentItemViewModel(data, FinalComponent(data), this));
}

void LocalFilesPageViewModel::UpdateSegments(const std::string& path) {
    if (!_localConfig) return;
    const std::string stored = _localConfig->Path.value_or("");
    const std::string root = TrimTrailingSeparators(stored);
    // A refresh ends here: the path is already the last segment, so the trail stays and no signal
    // is raised.
    if (!_segments.empty() && !_segments.back()->Data().empty() && _segments.back()->Data() == path) return;

    auto truncateAfter = [this](std::size_t keep) {
        while (_segments.size() > keep) {
            _segments.back()->deleteLater();
            _segments.pop_back();
        }
    };
    // A path already in the trail cuts it there: with /m, /m/a, /m/a/b, going to /m leaves one
    // segment.
    for (std::size_t i = 0; i < _segments.size(); ++i) {
        if (_segments[i]->Data() == path) {
            truncateAfter(i + 1);
            emit segmentsChanged();
            return;
        }
    }
    if (_segments.empty()) AddSegment(stored);
    // The slash test keeps "/media2" from counting as below "/media".
    bool underRoot = path.size() > root.size() && path.compare(0, root.size(), root) == 0 && path[root.size()] == '/';
    std::vector<std::string> levels;
    if (underRoot) {
        std::string level = stored;
        for (const auto& part : core::Split(path.substr(root.size()), '/')) {
            if (part.empty()) continue;
            level = JoinPath(level, part);
            levels.push_back(level);
        }
    } else {
        // A folder outside the root (a saved folder of an earlier root): the root, then the folder.
        levels.push_back(path);
    }
    // Keeps the segments that still match, so their objects survive, and replaces the rest. Index
    // 0 is the root: from /m, /m/a, /m/a/b to /m/a/c the loop stops at 2, /m/a/b goes and /m/a/c
    // is added.
    std::size_t index = 1;
    for (; index - 1 < levels.size() && index < _segments.size(); ++index)
        if (_segments[index]->Data() != levels[index - 1]) break;
    truncateAfter(index);
    for (; index - 1 < levels.size(); ++index) AddSegment(levels[index - 1]);
    emit segmentsChanged();
}

// No value means nothing is loaded, while an empty vector is a loaded folder without entries. The
// old items are scheduled for deletion, so the new list must not contain any of them.
void LocalFilesPageViewModel::SetItems(std::optional<std::vector<LocalStorageItemViewModel*>> items) {
    if (!_items && !items) return;
    if (_items)
        for (auto* item : *_items) item->deleteLater();
    _items = std::move(items);
    emit itemsChanged();
}

void LocalFilesPageViewModel::SetFailure(std::optional<FileFailure> failure) {
    bool was = _failure.has_value();
    // The text is read before the move below empties the argument. isLoadFailedChanged is raised
    // only when a failure appears or goes, not when one replaces another.
    QString text = failure ? failure->Text() : QString();
    _failure = std::move(failure);
    if (was != _failure.has_value()) emit isLoadFailedChanged();
    SetProperty(_failureText, text, &LocalFilesPageViewModel::failureTextChanged);
}

// The path is by value because the caller's copy may belong to an item or segment that the first
// steps release.
QCoro::Task<> LocalFilesPageViewModel::LoadPathAsync(std::string path) {
    UpdateSegments(path);
    SetItems(std::nullopt);
    SetFailure(std::nullopt);
    SetIsItemsEmpty(false);
    SetIsLoading(true);
    // If load 5 is still listing when load 6 starts, load 5 finds 6 in _generation on its return
    // and leaves the page alone.
    const std::uint64_t generation = ++_generation;
    QPointer<LocalFilesPageViewModel> self(this);
    try {
        auto list = [folder = std::filesystem::path(path)] { return ListFolder(folder); };
        auto entries = co_await kit::background(list);
        // self is tested first, since reading _generation on a destroyed page would be invalid.
        if (!self || generation != _generation) co_return;
        std::vector<LocalStorageItemViewModel*> items;
        items.reserve(entries.size());
        auto open = [this](LocalStorageItemViewModel* entry) { return OpenAsync(entry); };
        for (auto& entry : entries)
            items.push_back(new LocalStorageItemViewModel(std::move(entry.Path), entry.IsFolder, _kernel, open, {}, this));
        SetItems(std::move(items));
        for (auto* item : *_items) item->TryLoadVideoPropertiesCommand()->execute();
        if (_isGridLayout)
            for (auto* item : *_items) item->TryLoadThumbnailCommand()->execute();
    } catch (const std::exception& error) {
        if (self && generation == _generation) SetFailure(StorageItemSupport::ReportLoadFailure(_kernel, error, path));
    }
    // Needed again because the catch block falls through to here: an outdated load must not switch
    // off the loading flag that a newer one has set.
    if (!self || generation != _generation) co_return;
    SetIsLoading(false);
    // A failed load isn't an empty folder, so the page never shows both states at once.
    SetIsItemsEmpty(!_failure && (!_items || _items->empty()));
}

// A folder is loaded in place; a file goes to the player with a playlist built from the items on
// show, in their order.
QCoro::Task<> LocalFilesPageViewModel::OpenAsync(LocalStorageItemViewModel* entry) {
    if (!entry) co_return;
    if (entry->IsFolder()) {
        co_await LoadPathAsync(entry->Path());
        co_return;
    }
    auto snapshot = std::make_shared<MediaSnapshot>();
    snapshot->Path = entry->Path();
    snapshot->Name = std::filesystem::path(entry->Name()).stem().string();
    if (_sourceConfig) snapshot->Config = *_sourceConfig;
    snapshot->Type = ConnectorType::Local;
    if (_items)
        for (auto* item : *_items)
            if (auto file = item->File()) snapshot->Playlist.emplace_back(*file);
    // The copy lives in the coroutine frame, so the function stays valid if the page is destroyed
    // while it runs.
    auto openPlayer = _openPlayer;
    co_await openPlayer(snapshot);
}

QCoro::Task<> LocalFilesPageViewModel::RefreshAsync() {
    if (_segments.empty()) throw std::logic_error("There is no folder to refresh.");
    co_await LoadPathAsync(_segments.back()->Data());
}

void LocalFilesPageViewModel::ClearState() {
    // Makes a running load drop its result. That load then won't reset the loading flag either,
    // which is why it is done below.
    ++_generation;
    // With both configurations gone, the next InitializeAsync can't take its shortcut and loads
    // the folder again.
    _sourceConfig.reset();
    _localConfig.reset();
    RedirectPath.clear();
    if (!_segments.empty()) {
        ClearSegments();
        emit segmentsChanged();
    }
    SetItems(std::nullopt);
    SetIsItemsEmpty(false);
    SetFailure(std::nullopt);
    SetIsLoading(false);
}

kit::Command* LocalFilesPageViewModel::InitializeCommand() {
    return kit::Command::Lazy(_initializeCommand, this, "InitializeCommand",
                              [this](QVariant) { return InitializeAsync(); });
}

kit::Command* LocalFilesPageViewModel::RefreshCommand() {
    return kit::Command::Lazy(_refreshCommand, this, "RefreshCommand", [this](QVariant) { return RefreshAsync(); });
}

// An argument that holds no text becomes an empty path, which can't be listed and so ends as a
// load failure.
kit::Command* LocalFilesPageViewModel::LoadPathCommand() {
    return kit::Command::Lazy(_loadPathCommand, this, "LoadPathCommand",
                              [this](QVariant path) { return LoadPathAsync(path.toString().toStdString()); });
}

}  // namespace rz::app
