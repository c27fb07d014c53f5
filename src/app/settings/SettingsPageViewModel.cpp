/*
 * Holds the state and commands behind the settings page: setting controls, the open
 * configuration's card, backup lines, keywords, caches and export. The constructor builds groups
 * and commands once; InitializeAsync then reloads the controls on each call and loads the rest
 * only while _isLoaded is false, which ClearState brings about when the configuration changes.
 * Slow work goes to kit::background with captured copies, and a QPointer is tested after such a
 * wait before members are touched. Backup line edits end in StoreLinesAsync and keyword edits in
 * SaveKeywords, which write the whole list and emit its change signal.
 */
#include "app/settings/SettingsPageViewModel.h"

#include <QLocale>
#include <QUrl>

#include <spdlog/spdlog.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <variant>

#include "app/common/AppToolkit.h"
#include "app/common/IAppShell.h"
#include "app/common/models/PreferVideoKeyword.h"
#include "app/common/ResourceToolkit.h"
#include "app/common/SettingsToolkit.h"
#include "app/common/SourceKind.h"
#include "app/settings/PageSettings.h"
#include "app/startup/ConfigPackageExporter.h"
#include "app/startup/ConfigIconSelectorViewModel.h"
#include "app/startup/ConfigPackageFormat.h"
#include "app/startup/ConfigSwitcherViewModel.h"
#include "core/Logging.h"
#include "core/Paths.h"
#include "core/json/Json.h"
#include "data-center/CoreDataService.h"
#include "platform/FileLauncher.h"
#include "ui-kit/Background.h"
#include "ui-kit/ElementTheme.h"
#include "ui-kit/ImageCache.h"

namespace rz::app {
namespace fs = std::filesystem;
using kit::Command;

namespace {
fs::path LocalPath(const QString& text) {
    QUrl url(text);
    return (url.isLocalFile() ? url.toLocalFile() : text).toStdString();
}

// Loading and saving both take the path from here, and the entry name is the one the configuration
// package uses for the keywords.
fs::path KeywordFile() { return core::LocalFolder() / ConfigPackageFormat::PreferVideoKeywordsEntry; }

// The switch has no default label, so a compiler that warns about unhandled enumerators points
// here when a group is added. A value outside the list gives a null name.
QString GroupName(SettingsGroup group) {
    switch (group) {
    case SettingsGroup::Appearance: return QStringLiteral("appearance");
    case SettingsGroup::General: return QStringLiteral("general");
    case SettingsGroup::Library: return QStringLiteral("library");
    case SettingsGroup::Playback: return QStringLiteral("playback");
    case SettingsGroup::PlayerWindow: return QStringLiteral("playerWindow");
    case SettingsGroup::Subtitles: return QStringLiteral("subtitles");
    case SettingsGroup::Danmaku: return QStringLiteral("danmaku");
    case SettingsGroup::Network: return QStringLiteral("network");
    case SettingsGroup::OneOneFive: return QStringLiteral("oneOneFive");
    case SettingsGroup::Storage: return QStringLiteral("storage");
    case SettingsGroup::Trakt: return QStringLiteral("trakt");
    }
    return {};
}

// The configuration with its settings' backup lines replaced; fails when the settings do not read
// or the kind keeps no backup lines.
ConnectorConfig WithBackupLines(const ConnectorConfig& config, const std::vector<BackupLine>& lines) {
    const auto& kind = SourceKinds::Shared().Get(config.Type);
    auto settings = kind.ReadSettings(config.DetailJson.value_or(""));
    std::optional<std::string> detail;
    // Each kind of configuration has its own record type in the variant. The requires test is
    // settled at compile time for each type, so a record without BackupLinesJson compiles to an
    // empty branch and leaves detail unset, which the throw below turns into an error. The lines
    // are written as JSON text inside the record, which is then written as JSON itself.
    std::visit(
        [&](auto& record) {
            if constexpr (requires { record.BackupLinesJson; }) {
                record.BackupLinesJson = json::Write(lines, json::AppContract);
                detail = json::Write(record, json::AppContract);
            }
        },
        settings);
    if (!detail) throw std::logic_error("This kind of configuration keeps no backup lines.");
    ConnectorConfig updated = config;
    updated.DetailJson = *detail;
    return updated;
}

QVariantMap LineMap(const BackupLine& line) {
    QVariantMap map;
    map[QStringLiteral("Id")] = QString::fromStdString(line.Id.value_or(""));
    map[QStringLiteral("Name")] = QString::fromStdString(line.Name.value_or(""));
    map[QStringLiteral("Host")] = QString::fromStdString(line.Host.value_or(""));
    map[QStringLiteral("Port")] = line.Port;
    map[QStringLiteral("Path")] = QString::fromStdString(line.Path.value_or(""));
    QString url;
    try {
        // GetServer can throw for a line whose address does not form a URL. The bare host is shown
        // then, so that one bad line does not keep the whole list from the page.
        url = QString::fromStdString(line.GetServer(false));
    } catch (const std::exception&) {
        url = map[QStringLiteral("Host")].toString();
    }
    map[QStringLiteral("Url")] = url;
    return map;
}

// Reverse of LineMap for what the page sends; Url is not read back, as it is derived from the
// other fields.
BackupLine LineFromMap(const QVariantMap& map) {
    BackupLine line;
    auto text = [&](const char* key) -> json::Text {
        auto value = map.value(QString::fromLatin1(key)).toString();
        // A missing key gives a null string and stays unset, while a field the user left blank is
        // empty but not null and is kept as "". A missing or non-numeric Port becomes 0.
        if (value.isNull()) return std::nullopt;
        return value.toStdString();
    };
    line.Id = text("Id");
    line.Name = text("Name");
    line.Host = text("Host");
    line.Port = map.value(QStringLiteral("Port")).toInt();
    line.Path = text("Path");
    return line;
}

}  // namespace

SettingGroupViewModel::SettingGroupViewModel(QString name, QString title, QList<SettingItemViewModel*> items,
                                             QObject* parent)
    : QObject(parent), _name(std::move(name)), _title(std::move(title)), _items(std::move(items)) {
    // The group takes over the items, which were created with the page as parent, so they are
    // destroyed with their group.
    for (auto* item : _items) item->setParent(this);
}

SettingsPageViewModel::SettingsPageViewModel(kit::Kernel& kernel)
    : _kernel(kernel), _container(SettingsToolkit::Shared()->GetSettingContainer()) {
    std::optional<SettingsGroup> current;
    QList<SettingItemViewModel*> items;
    // Turns the items collected so far into one group. The first call comes before any group is
    // known and does nothing.
    auto flush = [&] {
        if (current && !items.isEmpty())
            _groups.append(new SettingGroupViewModel(GroupName(*current), ResourceToolkit::Text(GroupTitle(*current)),
                                                     items, this));
        items.clear();
    };
    // A group is a run of neighbouring settings with the same Group value: the order General,
    // General, Library gives two groups with two items and one item. A group that came back later
    // in the list would get a second section, so PageSettings must keep each group together.
    for (const auto& setting : PageSettings()) {
        if (current != setting.Group) {
            flush();
            current = setting.Group;
        }
        items.append(new SettingItemViewModel(setting, _container, this));
    }
    // The loop closes a group only when the next one starts, so the last group has to be closed
    // here. Item() below searches _groups and therefore needs this done first.
    flush();

    // A theme applies at once.
    if (auto* theme = Item(SettingNames::AppTheme))
        connect(theme, &SettingItemViewModel::valueChanged, this, [this, theme] {
            // The stored value is the enumerator's name. A name that matches no theme gives no
            // value and leaves the current theme alone.
            auto value = core::EnumFromName<kit::ElementTheme>(theme->Value().toString().toStdString());
            if (value && _kernel.IsRegistered<IAppShell>()) _kernel.GetRequiredService<IAppShell>()->ChangeTheme(*value);
        });

    // The default opener; SetFileOpener can put another function in its place, and OpenMpvConfig
    // calls whichever is set.
    _fileOpener = [](const fs::path& file) { return platform::FileLauncher::OpenWithChooser(file); };
    // The commands are children of this object, and their bodies capture this, so they end
    // together with it.
    _initializeCommand = new Command("InitializeCommand", Command::AsyncBody([this](QVariant) { return InitializeAsync(); }),
                                     {}, this);
    _exportConfigCommand = new Command(
        "ExportConfigCommand", Command::AsyncBody([this](QVariant target) { return ExportConfigAsync(target.toString()); }),
        {}, this);
    _clearImageCacheCommand = new Command("ClearImageCacheCommand",
                                          Command::AsyncBody([this](QVariant) { return ClearImageCacheAsync(); }), {}, this);
    _clearDanmakuCacheCommand = new Command(
        "ClearDanmakuCacheCommand", Command::AsyncBody([this](QVariant) { return ClearDanmakuCacheAsync(); }), {}, this);
    _openMpvConfigCommand =
        new Command("OpenMpvConfigCommand", Command::SyncBody([this](QVariant) { OpenMpvConfig(); }), {}, this);
    _saveBackupLineCommand = new Command(
        "SaveBackupLineCommand",
        Command::AsyncBody([this](QVariant line) { return SaveBackupLineAsync(LineFromMap(line.toMap())); }), {}, this);
    _deleteBackupLineCommand = new Command(
        "DeleteBackupLineCommand",
        Command::AsyncBody([this](QVariant id) { return DeleteBackupLineAsync(id.toString().toStdString()); }), {}, this);
    _reselectConfigCommand =
        new Command("ReselectConfigCommand", Command::SyncBody([this](QVariant) { ReselectConfig(); }), {}, this);
}

// A linear search through the groups. The pointer belongs to its group, so callers must not delete
// it.
SettingItemViewModel* SettingsPageViewModel::Item(SettingNames key) const {
    for (auto* group : _groups)
        for (auto* item : group->Items())
            if (item->Setting().Key == key) return item;
    return nullptr;
}

QVariantList SettingsPageViewModel::BackupLines() const {
    QVariantList list;
    for (const auto& line : _lines) list.append(LineMap(line));
    return list;
}

void SettingsPageViewModel::ShowTip(QString text, kit::InfoType type) {
    // The tip is not awaited: the coroutine goes on after its task object is dropped, and the
    // caller continues at once. The shell must be registered by the time this is called.
    auto task = _kernel.GetRequiredService<IAppShell>()->ShowTipAsync(std::move(text), type);
    (void)task;
}

QCoro::Task<> SettingsPageViewModel::InitializeAsync() {
    // The controls are read again on every visit, even when the rest is loaded, because a setting
    // may have been changed elsewhere since.
    for (auto* group : _groups)
        for (auto* item : group->Items()) item->Reload();
    ReportUnreadable();
    if (_isLoaded) co_return;
    // Set before the first wait, so that a second call arriving while the load is suspended does
    // not start another one.
    _isLoaded = true;
    LoadKeywords();
    QPointer<SettingsPageViewModel> self(this);
    co_await LoadConfigAsync();
    if (!self) co_return;
    co_await UpdateCacheSizeAsync();
}

void SettingsPageViewModel::ReportUnreadable() {
    QStringList titles;
    // insert() reports true only for a key not seen before, so each unreadable setting is named
    // once in the lifetime of this object, and ClearState does not reset that. All new titles
    // share one tip.
    for (auto* group : _groups)
        for (auto* item : group->Items())
            if (item->IsUnreadable() && _reportedUnreadable.insert(item->Setting().Key).second)
                titles.append(item->Title());
    if (titles.isEmpty()) return;
    ShowTip(ResourceToolkit::Format(StringNames::SettingUnreadableTemplate,
                                    {titles.join(QStringLiteral(", "))}),
            kit::InfoType::Warning);
}

void SettingsPageViewModel::ClearState() {
    // deleteLater leaves the card alive until control returns to the event loop, so code still
    // running on it can finish. The pointer is cleared at once, so readers of configChanged
    // already get null.
    if (_config) _config->deleteLater();
    _config = nullptr;
    _lines.clear();
    _isBackupLineSupported = false;
    _isLoaded = false;
    emit configChanged();
    emit backupLinesChanged();
}

QCoro::Task<> SettingsPageViewModel::LoadConfigAsync() {
    auto shell = _kernel.GetRequiredService<IAppShell>();
    const auto& config = shell->Config();
    // Without an open configuration the card and lines keep their present values, which are empty
    // after ClearState.
    if (!config) co_return;
    if (_config) _config->deleteLater();
    _config = new ConnectorConfigItemViewModel(*config, {}, false, this);
    ConnectIconSelector();
    // Find gives null for a type it does not know; such a configuration still gets its card, but
    // no backup lines.
    const auto* kind = SourceKinds::Shared().Find(config->Type);
    _isBackupLineSupported = kind && kind->HasServerAccount && kind->BackupLines;
    _lines.clear();
    if (_isBackupLineSupported) {
        try {
            // Settings that do not read leave the list empty but keep the card. Saving a line
            // cannot overwrite them in that state, as WithBackupLines reads the same settings
            // first and fails.
            _lines = kind->BackupLines(kind->ReadSettings(config->DetailJson.value_or("")));
        } catch (const std::exception& error) {
            core::LogException(spdlog::level::warn, error, "The backup lines of the configuration do not read.");
        }
    }
    emit configChanged();
    emit backupLinesChanged();
    co_return;
}

void SettingsPageViewModel::ConnectIconSelector() {
    // One connection serves every later card, because the handler looks at _config when the signal
    // arrives. Without the flag each reload would add a connection, and one icon change would be
    // handled several times. When the selector is not registered the flag stays false and the next
    // load tries again.
    if (_iconSelectorConnected || !_kernel.IsRegistered<ConfigIconSelectorViewModel>()) return;
    _iconSelectorConnected = true;
    auto selector = _kernel.GetRequiredService<ConfigIconSelectorViewModel>();
    connect(selector.get(), &ConfigIconSelectorViewModel::configIconChanged, this,
            [this](const QString& configId, const QString& icon) {
                // The selector can change the icon of any configuration, so only a change to the
                // one on the card counts. An empty icon is stored as unset.
                if (!_config || _config->Id() != configId) return;
                auto data = _config->Data();
                data.Icon = icon.isEmpty() ? json::Text() : json::Text(icon.toStdString());
                _config->SetData(std::move(data));
                _config->ReloadIconCommand()->execute();
            });
}

void SettingsPageViewModel::LoadKeywords() {
    QStringList keywords;
    _keywordsReadable = true;
    std::error_code error;
    // A missing file is the normal state before the first keyword is saved and gives an empty list
    // without a tip. The error_code overload keeps exists() from throwing.
    if (fs::exists(KeywordFile(), error)) {
        try {
            std::ifstream in(KeywordFile(), std::ios::binary);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // An empty file is no valid JSON, so it is taken as an empty list rather than reported
            // as unreadable. Entries are used in file order, and those without a Keyword are
            // skipped.
            if (!text.empty())
                for (const auto& entry : json::Read<std::vector<PreferVideoKeyword>>(text, json::AppContract))
                    if (entry.Keyword) keywords.append(QString::fromStdString(*entry.Keyword));
        } catch (const std::exception& failure) {
            core::LogException(spdlog::level::warn, failure, "The preferred video keywords do not read.");
            _keywordsReadable = false;
            keywords.clear();
            ShowTip(ResourceToolkit::Format(StringNames::SettingUnreadableTemplate,
                                            {ResourceToolkit::Text(StringNames::VideoKeywords)}),
                    kit::InfoType::Warning);
        }
    }
    _keywords = keywords;
    emit keywordsChanged();
}

void SettingsPageViewModel::SaveKeywords() {
    std::vector<PreferVideoKeyword> entries;
    // Index is written anew from the position on every save. Deleting "a" from "a", "b", "c"
    // therefore stores "b" with 0 and "c" with 1, leaving no gap.
    for (int i = 0; i < _keywords.size(); ++i) {
        PreferVideoKeyword entry;
        entry.Keyword = _keywords[i].toStdString();
        entry.Index = i;
        entries.push_back(std::move(entry));
    }
    try {
        PendingFile file(KeywordFile(), json::Write(entries, json::AppContract));
        file.Commit();
        file.Finish();
        _keywordsReadable = true;
    } catch (const std::exception& error) {
        core::LogException(spdlog::level::err, error, "The preferred video keywords cannot be saved.");
        ShowTip(ResourceToolkit::Text(StringNames::SaveFailed), kit::InfoType::Error);
    }
    // Emitted on failure too, because the callers have already changed _keywords and the page must
    // show that list.
    emit keywordsChanged();
}

void SettingsPageViewModel::addKeyword(const QString& keyword) {
    auto text = keyword.trimmed();
    // Spaces around the word do not count, and a word already in the list is ignored. The
    // comparison is case-sensitive, so "HDR" and "hdr" are two keywords.
    if (text.isEmpty() || _keywords.contains(text)) return;
    _keywords.append(text);
    SaveKeywords();
}

void SettingsPageViewModel::editKeyword(int index, const QString& keyword) {
    auto text = keyword.trimmed();
    // The index comes from the page and is checked before use. Blank text leaves the old keyword
    // in place; removal is left to deleteKeyword.
    if (index < 0 || index >= _keywords.size() || text.isEmpty()) return;
    _keywords[index] = text;
    SaveKeywords();
}

void SettingsPageViewModel::deleteKeyword(int index) {
    if (index < 0 || index >= _keywords.size()) return;
    _keywords.removeAt(index);
    SaveKeywords();
}

QCoro::Task<> SettingsPageViewModel::ExportConfigAsync(QString target) {
    auto path = LocalPath(target);
    if (path.empty()) co_return;
    // The extension is added only when the name has none: "backup" gets it, while "backup.old" is
    // kept. operator+= appends to the name itself, where /= would start a new path component.
    if (!path.has_extension()) path += ConfigPackageFormat::Extension;
    auto store = _kernel.GetRequiredService<data::CoreDataService>();
    auto folder = core::LocalFolder();
    QPointer<SettingsPageViewModel> self(this);
    bool exported = false;
    bool holdsDrive = false;
    try {
        // Collecting and writing both run in the background, so the lambda captures copies and
        // does not touch this object. It also reports whether a OneOneFive configuration went into
        // the package, which decides on the warning below.
        auto work = [store, folder, path] {
            auto content = ConfigPackageExporter::Collect(*store, folder);
            ConfigPackageExporter::Write(content, path);
            return std::any_of(content.Data.Configs.begin(), content.Data.Configs.end(),
                               [](const auto& config) { return config.Type == ConnectorType::OneOneFive; });
        };
        holdsDrive = co_await kit::background(work);
        exported = true;
    } catch (const std::exception& error) {
        core::LogException(spdlog::level::err, error, "Failed to export the configurations.");
    }
    if (!self) co_return;
    // The result is shown after the catch block, since the page may have gone during the wait and
    // co_await is not allowed inside a handler.
    if (!exported) {
        ShowTip(ResourceToolkit::Text(StringNames::ExportConfigFailed), kit::InfoType::Error);
        co_return;
    }
    ShowTip(ResourceToolkit::Text(StringNames::Exported), kit::InfoType::Success);
    // The drive rotates a refresh token on use: the copy and this program cannot both keep it.
    if (holdsDrive) ShowTip(ResourceToolkit::Text(StringNames::ExportOneOneFiveSessionTip), kit::InfoType::Warning);
}

kit::ImageCache SettingsPageViewModel::CurrentCoverCache() const {
    // The covers keep one folder per configuration (named by its id).
    const auto& config = _kernel.GetRequiredService<IAppShell>()->Config();
    const std::string id = config ? config->Id.value_or("") : std::string();
    // An id that cannot serve as a folder name is replaced by an empty one, as is the id when no
    // configuration is open.
    return kit::ImageCache(kit::ImageCache::IsValidSubFolder(id) ? id : std::string());
}

QCoro::Task<> SettingsPageViewModel::UpdateCacheSizeAsync() {
    // The cache object is made here, before the switch to the background, because choosing its
    // folder asks the shell for the open configuration.
    auto measure = [cache = CurrentCoverCache()] { return cache.GetAllCacheSize(); };
    QPointer<SettingsPageViewModel> self(this);
    auto bytes = co_await kit::background(measure);
    if (!self) co_return;
    auto text = bytes == 0 ? ResourceToolkit::Text(StringNames::NoCache)
                           : QLocale().formattedDataSize(static_cast<qint64>(bytes));
    SetProperty(_imageCacheSize, text, &SettingsPageViewModel::imageCacheSizeChanged);
}

QCoro::Task<> SettingsPageViewModel::ClearImageCacheAsync() {
    auto clear = [cache = CurrentCoverCache()] { cache.ClearCache(); };
    QPointer<SettingsPageViewModel> self(this);
    try {
        co_await kit::background(clear);
    } catch (const std::exception& error) {
        core::LogException(spdlog::level::err, error, "Failed to clear the image cache.");
        if (self) ShowTip(ResourceToolkit::Text(StringNames::ClearCacheFailed), kit::InfoType::Error);
        co_return;
    }
    if (!self) co_return;
    ShowTip(ResourceToolkit::Text(StringNames::ClearCacheTip), kit::InfoType::Success);
    // Measured again so that the displayed size follows the clearing.
    co_await UpdateCacheSizeAsync();
}

QCoro::Task<> SettingsPageViewModel::ClearDanmakuCacheAsync() {
    auto store = _kernel.GetRequiredService<data::CoreDataService>();
    // Storing an empty set replaces all cached entries. An exception passes to the awaiting caller
    // and skips the success tip.
    auto clear = [store] { store->OverrideDanmakuCachesAsync({}); };
    QPointer<SettingsPageViewModel> self(this);
    co_await kit::background(clear);
    if (!self) co_return;
    ShowTip(ResourceToolkit::Text(StringNames::ClearDanmakuCacheSuccess), kit::InfoType::Success);
}

void SettingsPageViewModel::OpenMpvConfig() {
    auto file = AppToolkit::EnsureMpvConfigExist();
    if (SettingsToolkit::ReadLocalSetting<bool>(SettingNames::FirstOpenMpvEditor)) {
        // The flag is cleared before the tip, so the explanation appears only on the first
        // opening, even if the file then fails to open.
        SettingsToolkit::WriteLocalSetting(SettingNames::FirstOpenMpvEditor, false);
        ShowTip(ResourceToolkit::Text(StringNames::FirstOpenMpvConfigTip), kit::InfoType::Information);
    }
    if (!_fileOpener(file)) ShowTip(ResourceToolkit::Text(StringNames::OpenFileFailed), kit::InfoType::Error);
}

QCoro::Task<> SettingsPageViewModel::SaveBackupLineAsync(BackupLine line) {
    if (!line.Id || line.Id->empty()) co_return;
    // The change is made on a copy, and _lines is replaced only after StoreLinesAsync has saved
    // it. A failed save thus leaves the shown list as it was.
    auto lines = _lines;
    auto it = std::find(lines.begin(), lines.end(), line);
    if (it != lines.end()) *it = line;
    else lines.push_back(line);
    co_await StoreLinesAsync(std::move(lines));
}

QCoro::Task<> SettingsPageViewModel::DeleteBackupLineAsync(std::string lineId) {
    auto lines = _lines;
    std::erase_if(lines, [&](const BackupLine& l) { return l.Id.value_or("") == lineId; });
    // An equal size means that no line had this id, so there is nothing to store.
    if (lines.size() == _lines.size()) co_return;
    co_await StoreLinesAsync(std::move(lines));
}

QCoro::Task<> SettingsPageViewModel::StoreLinesAsync(std::vector<BackupLine> lines) {
    auto shell = _kernel.GetRequiredService<IAppShell>();
    if (!shell->Config()) co_return;
    // The new configuration is complete before the background work starts. If its settings do not
    // read or its kind keeps no lines, the exception leaves here with nothing stored.
    auto updated = WithBackupLines(*shell->Config(), lines);
    auto store = _kernel.GetRequiredService<data::CoreDataService>();
    auto save = [store, updated] { store->AddOrUpdateConnectorConfigAsync(updated); };
    QPointer<SettingsPageViewModel> self(this);
    co_await kit::background(save);
    if (!self) co_return;
    // The order matters: the store first, then the list shown here, then the shell, which reads
    // the configuration again by id and so must find the new lines already saved.
    _lines = std::move(lines);
    emit backupLinesChanged();
    // The application's lines (the switcher's list) follow the stored configuration.
    std::string id = updated.Id.value_or("");
    co_await shell->ReloadConfigAsync(id);
    if (!self) co_return;
    // The card or the configuration may have gone during the reload, so both are tested again
    // before the card takes the fresh data.
    if (_config && shell->Config()) {
        _config->SetData(*shell->Config());
        _config->UpdateProperties();
    }
}

void SettingsPageViewModel::ReselectConfig() {
    _kernel.GetRequiredService<ConfigSwitcherViewModel>()->AddAnotherConfig();
}

}  // namespace rz::app
