/*
 * Drives the startup page: it lists the stored source configurations, opens, edits, adds and
 * imports them, and decides which panel is shown. The current connector type selects the panel; no
 * type means the list. _needModifyConfig and _reenterConfig tell a save whether it renews a stored
 * entry or creates one, so they are set before a panel shows and reset when the edit ends. Opening
 * passes the id through the LastOpenConfig setting, which ShowMainWindowAsync reads back. Store
 * work runs through kit::background on copies, and the code that resumes checks a QPointer before
 * touching the page.
 */
#include "app/startup/StartupPageViewModel.h"

#include <QPointer>
#include <QStringList>
#include <QUuid>

#include <spdlog/spdlog.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "app/common/IAppShell.h"
#include "app/common/ResourceToolkit.h"
#include "app/common/SettingsToolkit.h"
#include "app/common/SourceKind.h"
#include "app/common/models/ConnectorConfig.h"
#include "app/startup/ConfigPackageImporter.h"
#include "app/startup/ConnectorConfigItemViewModel.h"
#include "app/startup/EmbyConfigPanelViewModel.h"
#include "app/startup/JellyfinConfigPanelViewModel.h"
#include "app/startup/SmbConfigPanelViewModel.h"
#include "app/startup/WebDavConfigPanelViewModel.h"
#include "core/Logging.h"
#include "core/Paths.h"
#include "core/Text.h"
#include "core/Url.h"
#include "data-center/CoreDataService.h"
#include "ui-kit/Background.h"
#include "ui-kit/SharedAppToolkit.h"

namespace rz::app {
namespace {
using kit::Command;

std::string LocalPath(const QString& folder) {
    QUrl url(folder);
    return (url.isLocalFile() ? url.toLocalFile() : folder).toStdString();
}

// The type of a new configuration with the settings.
ConnectorType TypeOfSettings(const ConnectorSettings& settings) {
    const auto* kind = SourceKinds::Shared().OfSettings(settings);
    if (!kind) throw std::logic_error("No source kind has these settings.");
    return kind->Type;
}

// A source setting's title as the user reads it.
QString SettingTitle(SettingNames key) {
    // A key without a case is shown by its stored name, so a setting added later still gets a
    // label, though an untranslated one.
    switch (key) {
    case SettingNames::OneOneFive_ApiAddress: return ResourceToolkit::Text(StringNames::OneOneFiveApiAddress);
    case SettingNames::OneOneFive_ClientId: return ResourceToolkit::Text(StringNames::OneOneFiveClientId);
    case SettingNames::TraktApiAddress: return ResourceToolkit::Text(StringNames::TraktApiAddress);
    case SettingNames::TraktClientId: return ResourceToolkit::Text(StringNames::TraktClientId);
    case SettingNames::DanDanApiAddress: return ResourceToolkit::Text(StringNames::DanDanApiAddress);
    case SettingNames::DanDanCustomEndpoint: return ResourceToolkit::Text(StringNames::DanDanCustomEndpointOfService);
    case SettingNames::DanDanAppId: return ResourceToolkit::Text(StringNames::DanDanAppId);
    default: return QString::fromStdString(SettingsToolkit::KeyName(key));
    }
}

// The reason a package was refused, as the user reads it.
QString ImportProblemText(const ConfigPackageError& error) {
    const QString entry = QString::fromStdString(error.Entry());
    const QString detail = QString::fromStdString(error.Detail());
    // What Entry and Detail hold depends on the problem: Detail is a byte count for one, a
    // setting's key name for another. A value outside the cases yields empty text, and the import
    // then shows its general sentence alone.
    switch (error.Problem()) {
    case ConfigPackageProblem::NotAPackage: return ResourceToolkit::Text(StringNames::ImportProblemNotAPackage);
    case ConfigPackageProblem::UnsafeEntry:
        return ResourceToolkit::Format(StringNames::ImportProblemUnsafeEntryTemplate, {entry});
    case ConfigPackageProblem::DuplicateEntry:
        return ResourceToolkit::Format(StringNames::ImportProblemDuplicateEntryTemplate, {entry});
    case ConfigPackageProblem::DamagedEntry:
        return ResourceToolkit::Format(StringNames::ImportProblemDamagedEntryTemplate, {entry});
    case ConfigPackageProblem::EntryTooLarge:
        return ResourceToolkit::Format(StringNames::ImportProblemEntryTooLargeTemplate, {entry});
    case ConfigPackageProblem::PackageTooLarge:
        // Detail is the limit in bytes, written as digits; "10485760" is shown as 10. The division
        // drops a remainder.
        return ResourceToolkit::Format(StringNames::ImportProblemPackageTooLargeTemplate,
                                       {QString::number(detail.toULongLong() / (1024 * 1024))});
    case ConfigPackageProblem::TooManyEntries:
        return ResourceToolkit::Format(StringNames::ImportProblemTooManyEntriesTemplate, {detail});
    case ConfigPackageProblem::InvalidList:
        return ResourceToolkit::Format(StringNames::ImportProblemInvalidListTemplate, {entry});
    case ConfigPackageProblem::InvalidId:
        return ResourceToolkit::Format(StringNames::ImportProblemInvalidIdTemplate, {entry});
    case ConfigPackageProblem::UnknownKind:
        return ResourceToolkit::Format(StringNames::ImportProblemUnknownKindTemplate, {entry, detail});
    case ConfigPackageProblem::UnreadableSettings:
        return ResourceToolkit::Format(StringNames::ImportProblemUnreadableSettingsTemplate, {entry, detail});
    case ConfigPackageProblem::SettingTooLong: {
        // Detail names the setting by its key. It is replaced by the title when the key is one of
        // the package's source settings, and shown as it is otherwise.
        QString title = detail;
        for (auto key : ConfigPackageFormat::SourceSettings)
            if (SettingsToolkit::KeyName(key) == error.Detail()) title = SettingTitle(key);
        return ResourceToolkit::Format(StringNames::ImportProblemSettingTooLongTemplate, {entry, title});
    }
    }
    return {};
}

// A setting as the question shows it: a long one keeps its start and its end.
QString Elided(const std::string& value) {
    // Texts of up to 48 + 24 + 1 = 73 UTF-16 units stay whole. One of 74 loses two units and gains
    // the ellipsis, so the result is 73 long and shortening does not make a text longer.
    constexpr qsizetype Head = 48, Tail = 24;
    auto text = QString::fromStdString(value);
    if (text.size() <= Head + Tail + 1) return text;
    return text.left(Head) + QChar(0x2026) + text.right(Tail);
}

// A package's text as a question shows it, so that it cannot pass for other lines or other text: a
// line break, a carriage return and a tab as "\n", "\r" and "\t", any other control character and an
// invisible or direction-changing one as its code. The signs of the control pictures block (␊) are in
// none of the system's usual fonts: they would draw as empty boxes.
QString Visible(const QString& text) {
    QString shown;
    for (const QChar ch : text) {
        // These three are control characters too, so they have to be tested before the categories
        // or they would be shown as codes. A bell character becomes "<U+0007>", a right-to-left
        // override "<U+202E>".
        if (ch == QLatin1Char('\n'))
            shown += QStringLiteral("\\n");
        else if (ch == QLatin1Char('\r'))
            shown += QStringLiteral("\\r");
        else if (ch == QLatin1Char('\t'))
            shown += QStringLiteral("\\t");
        else if (ch.category() == QChar::Other_Control || ch.category() == QChar::Other_Format ||
                 ch.category() == QChar::Separator_Line || ch.category() == QChar::Separator_Paragraph)
            shown += QStringLiteral("<U+%1>").arg(QString::number(ch.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0')));
        else
            shown += ch;
    }
    return shown;
}

// The server an address reaches when a user name goes before it ("https://api.example@other.example:8443"
// reaches other.example:8443), with its port when one is written; empty for any other text.
QString ServerBehindUser(std::string_view address) {
    // Trimming a view copies nothing: address, and the pieces cut from it below, point into the
    // caller's text and are valid only as long as that text is.
    address = core::Trim(address);
    const auto scheme = address.find("://");
    if (scheme == std::string_view::npos) return {};
    const auto authority = address.substr(scheme + 3, address.find_first_of("/?#", scheme + 3) - (scheme + 3));
    if (authority.find('@') == std::string_view::npos) return {};
    // Read from the authority alone: the rest of a package's text may hold what no address parses.
    const auto serverText = authority.substr(authority.rfind('@') + 1);
    const auto url = core::ParseAbsoluteUrl(std::string(address.substr(0, scheme + 3)) + std::string(serverText));
    // A server that does not parse is still named, as written, so the question does not hide that
    // the address leads elsewhere. The view has no terminating zero, hence the explicit size.
    if (!url) return QString::fromUtf8(serverText.data(), static_cast<qsizetype>(serverText.size()));
    auto server = QString::fromStdString(url->Host);
    // An IPv6 host needs its brackets here, or its last group could not be told from the port.
    if (server.contains(QLatin1Char(':')) && !server.startsWith(QLatin1Char('['))) server = '[' + server + ']';
    if (url->Port) server += QLatin1Char(':') + QString::number(*url->Port);
    return server;
}

// One value of a setting in the import's question.
QString QuestionValue(SettingNames key, const std::string& value) {
    // Shortening comes before Visible, so a code such as "<U+202E>" is not cut in two; the text
    // shown may therefore be longer than Elided's limit.
    auto text = ResourceToolkit::Format(StringNames::ImportAddressChangeValueTemplate, {Visible(Elided(value))});
    if (!SettingsToolkit::IsAddressKey(key)) return text;
    // Works on the whole value, not the shortened one: a server that falls into the part left out
    // by Elided is still named.
    if (auto server = ServerBehindUser(value); !server.isEmpty())
        text += QLatin1Char(' ') + ResourceToolkit::Format(StringNames::ImportAddressServerTemplate, {Visible(server)});
    return text;
}

// The question before an import moves stored credentials: one line per setting, old and new value.
QString AddressChangeText(const std::vector<ConfigPackageAddressChange>& moves) {
    QStringList lines;
    for (const auto& move : moves) {
        // An address is named by its service, the other settings by their titles.
        QString label = SettingTitle(move.Setting);
        if (move.Setting == SettingNames::OneOneFive_ApiAddress) label = ResourceToolkit::Text(StringNames::OneOneFive);
        if (move.Setting == SettingNames::TraktApiAddress) label = ResourceToolkit::Text(StringNames::TraktSetting);
        if (move.Setting == SettingNames::DanDanApiAddress) label = ResourceToolkit::Text(StringNames::DanDanPlay);
        // The lines are joined with real line breaks below. QuestionValue has turned those inside
        // a value into "\n", so one setting cannot look like two.
        lines.append(ResourceToolkit::Format(StringNames::ImportAddressChangeLineTemplate,
                                             {label, QuestionValue(move.Setting, move.Current),
                                              QuestionValue(move.Setting, move.Package)}));
    }
    return ResourceToolkit::Format(StringNames::ImportAddressChangeTemplate, {lines.join(QLatin1Char('\n'))});
}

// The 115 tokens the open configuration holds in memory (it may be one the package removes).
HeldCredentials LiveCredentials(IAppShell& shell) {
    // Empty when no configuration is open or the open one is of another type. Tokens that are
    // missing or empty are not added.
    HeldCredentials held;
    const auto& open = shell.Config();
    if (!open || open->Type != ConnectorType::OneOneFive) return held;
    try {
        auto drive = json::Read<OneOneFiveConnectorConfig>(open->DetailJson.value_or(""), json::AppContract);
        for (const auto& token : {drive.AccessToken, drive.RefreshToken})
            if (token && !token->empty()) held.OneOneFiveTokens.push_back(*token);
    } catch (const std::exception& error) {
        core::LogException(spdlog::level::warn, error, "The open 115 configuration does not read.");
    }
    return held;
}

}  // namespace

// The four panels get the page both as the object they work with and as their QObject parent. The
// service for the store is fetched once and shared with background work, which copies the pointer.
StartupPageViewModel::StartupPageViewModel(kit::Kernel& kernel)
    : _kernel(kernel), _store(kernel.GetRequiredService<data::CoreDataService>()) {
    _embyPanel = new EmbyConfigPanelViewModel(*this, this);
    _jellyfinPanel = new JellyfinConfigPanelViewModel(*this, this);
    _smbPanel = new SmbConfigPanelViewModel(*this, this);
    _webDavPanel = new WebDavConfigPanelViewModel(*this, this);
    _initializeCommand =
        new Command("InitializeCommand", Command::AsyncBody([this](QVariant) { return InitializeAsync(); }), {}, this);
    _showMainWindowCommand = new Command(
        "ShowMainWindowCommand", Command::AsyncBody([this](QVariant) { return ShowMainWindowAsync(); }), {}, this);
    // The temporary string behind c_str() lives until the call's argument has been built, so the
    // QString has its own copy before the coroutine first waits.
    _importConfigCommand = new Command(
        "ImportConfigCommand",
        Command::AsyncBody([this](QVariant file) { return ImportConfigAsync(LocalPath(file.toString()).c_str()); }),
        {}, this);
    _createLocalConfigCommand = new Command(
        "CreateLocalConfigCommand",
        Command::AsyncBody([this](QVariant folder) { return CreateLocalConfigAsync(folder.toString()); }), {}, this);
}

// Panels, commands and items are QObject children of the page. They are deleted by the QObject
// base, after this class's own members are gone, so their destructors must not call back into the
// page.
StartupPageViewModel::~StartupPageViewModel() = default;

QObject* StartupPageViewModel::EmbyPanelObject() const { return _embyPanel; }
QObject* StartupPageViewModel::JellyfinPanelObject() const { return _jellyfinPanel; }
QObject* StartupPageViewModel::SmbPanelObject() const { return _smbPanel; }
QObject* StartupPageViewModel::WebDavPanelObject() const { return _webDavPanel; }

QList<QObject*> StartupPageViewModel::ConfigObjects() const { return {_configs.begin(), _configs.end()}; }
QList<QObject*> StartupPageViewModel::SearchResultObjects() const {
    return {_searchResult.begin(), _searchResult.end()};
}

// The types go out as plain numbers; SetCurrentConnectorTypeValue takes the same numbers back.
QVariantList StartupPageViewModel::MenuItemValues() const {
    QVariantList values;
    for (auto type : _menuItems) values.append(static_cast<int>(type));
    return values;
}

// No type means that no panel is shown. Setting the type already current does nothing, so no
// signal is sent and a panel that is open stays as it is.
void StartupPageViewModel::SetCurrentConnectorType(std::optional<ConnectorType> type) {
    if (_currentConnectorType == type) return;
    _currentConnectorType = type;
    emit currentConnectorTypeChanged();
    CheckSectionVisible();
}

void StartupPageViewModel::SetCurrentConnectorTypeValue(int type) {
    auto value = static_cast<ConnectorType>(type);
    // The number is checked against the known source kinds. One that no kind has closes the panel
    // instead of leaving a type without a panel name.
    if (SourceKinds::Shared().Find(value))
        SetCurrentConnectorType(value);
    else
        SetCurrentConnectorType(std::nullopt);
}

QString StartupPageViewModel::ShownPanel() const {
    if (!_currentConnectorType) return {};
    const auto* kind = SourceKinds::Shared().Find(*_currentConnectorType);
    return kind ? kind->PanelName : QString();
}

// One signal stands for the visibility of the sections, which follows from the current type, so it
// has to be sent whenever that type changes.
void StartupPageViewModel::CheckSectionVisible() { emit sectionVisibilityChanged(); }

void StartupPageViewModel::SetSearchKeyword(const QString& keyword) {
    if (SetProperty(_searchKeyword, keyword, &StartupPageViewModel::searchKeywordChanged)) ReloadSearchResult();
}

// The result borrows its items from _configs and owns none, so it must be rebuilt or emptied
// whenever items leave that list.
void StartupPageViewModel::ReloadSearchResult() {
    _searchResult.clear();
    const QString keyword = _searchKeyword.trimmed();
    if (!_searchKeyword.isEmpty()) {
        for (auto* item : _configs)
            if (item->MatchesSearch(keyword)) _searchResult.append(item);
        emit searchResultChanged();
        SetProperty(_isNoSearchResult, _searchResult.isEmpty(), &StartupPageViewModel::isNoSearchResultChanged);
    } else {
        // With no keyword the result is empty, but that does not count as a search that found
        // nothing.
        emit searchResultChanged();
        SetProperty(_isNoSearchResult, false, &StartupPageViewModel::isNoSearchResultChanged);
    }
}

QCoro::Task<> StartupPageViewModel::InitializeAsync() {
    SetProperty(_isConfigsEmpty, true, &StartupPageViewModel::isConfigsEmptyChanged);
    CheckSectionVisible();
    // Built anew from the source kinds, so running the command a second time does not list the
    // types twice.
    _menuItems.clear();
    for (const auto* kind : SourceKinds::Shared().All())
        if (kind->IsOffered) _menuItems.append(kind->Type);
    emit menuItemsChanged();
    QPointer<StartupPageViewModel> self(this);
    co_await ReloadConfigsAsync();
    if (!self) co_return;
    // "Sign in again" restarted the program to renew this configuration's sign-in.
    const auto again = SettingsToolkit::ReadLocalSetting<std::string>(SettingNames::SignInAgainConfig, "");
    if (again.empty()) co_return;
    // Deleted before it is used, so the request works once: it is gone even if the configuration
    // is no longer listed or the user leaves the panel.
    SettingsToolkit::DeleteLocalSetting(SettingNames::SignInAgainConfig);
    // An entry without an id does not match. A locked one is skipped, and nothing is opened if no
    // entry has the id.
    for (auto* item : _configs)
        if (item->Data().Id == again && !item->IsLocked()) SignInAgain(item);
}

// Applies to 115 entries alone: one without a refresh token, or with an empty one, cannot renew
// its sign-in. ActiveConfig asks this before it opens the entry.
bool StartupPageViewModel::NeedsNewSignIn(const ConnectorConfig& config) {
    if (config.Type != ConnectorType::OneOneFive) return false;
    try {
        auto settings = json::Read<OneOneFiveConnectorConfig>(config.DetailJson.value_or(""), json::AppContract);
        return !settings.RefreshToken || settings.RefreshToken->empty();
    } catch (const std::exception&) {
        return false;  // opening it says what is wrong
    }
}

void StartupPageViewModel::SignInAgain(ConnectorConfigItemViewModel* item) {
    // The sign-in stores the account's configuration again (the same user's entry is renewed).
    _needModifyConfig.reset();
    _reenterConfig.reset();
    // Both edit states are empty by now, so the panel that appears treats this as a new sign-in
    // and not as the editing of an entry.
    SetCurrentConnectorType(item->Data().Type);
    // The task is not awaited; it runs on by itself while the panel is already shown.
    auto tip = ShowTipAsync(ResourceToolkit::Text(StringNames::OneOneFiveSignInExpired), kit::InfoType::Warning);
    (void)tip;
}

void StartupPageViewModel::ClearConfigs() {
    // Deleted later, not at once, since a view or a callback of the item may still be using it.
    // Both lists are empty before the signals go out, so whoever reacts to them finds no item on
    // its way out.
    for (auto* item : _configs) item->deleteLater();
    _configs.clear();
    _searchResult.clear();
    emit configsChanged();
    emit searchResultChanged();
}

QCoro::Task<> StartupPageViewModel::ReloadConfigsAsync() {
    // Marks this reload. If reload 1 is still waiting when reload 2 starts, the member becomes 2;
    // reload 1 then sees 1 != 2, drops its rows and leaves the loading state to reload 2. Without
    // this the entries would be listed twice.
    const auto generation = ++_reloadGeneration;
    SetProperty(_isLoading, true, &StartupPageViewModel::isLoadingChanged);
    ClearConfigs();
    data::ConnectorConfigRows rows;
    QPointer<StartupPageViewModel> self(this);  // the page may go while the store reads
    try {
        // The worker gets its own pointer to the store, so it does not touch the page, which may
        // be gone by then.
        auto store = _store;
        auto load = [store] { return store->GetConnectorConfigRowsAsync(); };
        rows = co_await kit::background(load);
    } catch (...) {
        // A reload that was overtaken must not end the loading state of the newer one. The error
        // goes on to the caller in either case.
        if (self && generation == _reloadGeneration)
            SetProperty(_isLoading, false, &StartupPageViewModel::isLoadingChanged);
        throw;
    }
    if (!self || generation != _reloadGeneration) co_return;
    // Locked rows are listed with the others (to be removed or entered again), never rewritten.
    std::vector<std::pair<ConnectorConfig, bool>> configs;
    // The flag beside each configuration remembers which list it came from, since sorting mixes
    // the two.
    for (auto& config : rows.Readable) configs.emplace_back(std::move(config), false);
    for (auto& config : rows.Locked) configs.emplace_back(std::move(config), true);
    // Latest opened first, entries without a time last: 10:00, none, 12:00 becomes 12:00, 10:00,
    // none. Two without a time count as equal, as strict ordering demands, and the stable sort
    // keeps them in stored order, readable before locked.
    std::stable_sort(configs.begin(), configs.end(), [](const auto& x, const auto& y) {
        const auto& a = x.first;
        const auto& b = y.first;
        if (!a.LastOpenTime || !b.LastOpenTime) return a.LastOpenTime.has_value() && !b.LastOpenTime.has_value();
        return *a.LastOpenTime > *b.LastOpenTime;
    });
    for (auto& [config, locked] : configs) {
        auto* item = CreateItem(std::move(config));
        // Marked before the item joins the list, so that the view does not first meet it as an
        // ordinary entry.
        if (locked) item->SetIsLocked(true);
        _configs.append(item);
    }
    // Sent once after the whole list is filled; from here on the flags and the search result are
    // brought in line with it.
    emit configsChanged();
    SetProperty(_isLotsOfConfigs, _configs.size() > LotsOfConfigs, &StartupPageViewModel::isLotsOfConfigsChanged);
    SetProperty(_isConfigsEmpty, _configs.isEmpty(), &StartupPageViewModel::isConfigsEmptyChanged);
    SetProperty(_isLoading, false, &StartupPageViewModel::isLoadingChanged);
    // ClearConfigs emptied the search result, so a keyword still in the box is applied to the new
    // items.
    ReloadSearchResult();
    // The configurations were moved out of this vector, but moving from elements does not remove
    // them, so the test and the count still hold.
    if (!rows.Locked.empty()) {
        spdlog::warn("{} stored configuration(s) cannot be unlocked with the current data protection key.",
                     rows.Locked.size());
        co_await ShowTipAsync(ResourceToolkit::Text(StringNames::ConfigsLocked), kit::InfoType::Warning);
    }
}

// The callbacks hold a plain pointer to the page. That works because the items are the page's
// children and do not outlive it.
ConnectorConfigItemViewModel* StartupPageViewModel::CreateItem(ConnectorConfig config) {
    auto* item = new ConnectorConfigItemViewModel(
        std::move(config), [this](ConnectorConfigItemViewModel* i) { ActiveConfig(i); }, true, this);
    item->SetModifyAction([this](ConnectorConfigItemViewModel* i) { ModifyConfig(i); });
    item->SetRemovedAction([this](ConnectorConfigItemViewModel* i) { RemoveItem(i); });
    return item;
}

// Puts a configuration just written into the list without reading the store again. It makes a new
// item, which is not locked, so an entry that was locked becomes an ordinary one once its settings
// have been entered again.
void StartupPageViewModel::ListStored(const ConnectorConfig& config) {
    auto* item = CreateItem(config);
    auto old = std::find_if(_configs.begin(), _configs.end(), [&](auto* i) { return i->Data().Id == config.Id; });
    // A known id keeps its place in the list; a new one goes to the front. The old item is deleted
    // later because the search result still points to it until ReloadSearchResult runs below.
    if (old != _configs.end()) {
        (*old)->deleteLater();
        *old = item;
    } else {
        _configs.prepend(item);
    }
    emit configsChanged();
    SetProperty(_isLotsOfConfigs, _configs.size() > LotsOfConfigs, &StartupPageViewModel::isLotsOfConfigsChanged);
    SetProperty(_isConfigsEmpty, false, &StartupPageViewModel::isConfigsEmptyChanged);
    ReloadSearchResult();
}

void StartupPageViewModel::RemoveItem(ConnectorConfigItemViewModel* item) {
    // An item that is no longer listed was already replaced or cleared, and its deletion is under
    // way, so there is nothing left to do.
    if (!_configs.removeOne(item)) return;
    emit configsChanged();
    if (_searchResult.removeOne(item)) emit searchResultChanged();
    SetProperty(_isLotsOfConfigs, _configs.size() > LotsOfConfigs, &StartupPageViewModel::isLotsOfConfigsChanged);
    SetProperty(_isConfigsEmpty, _configs.isEmpty(), &StartupPageViewModel::isConfigsEmptyChanged);
    // This runs inside the item's own callback; deleting it at once would destroy the object whose
    // method is still running.
    item->deleteLater();
}

// Leaves exactly one of the two edit states set. CreateOrUpdateAsync takes either of them as the
// entry to renew, and a leftover in the other could send the settings to the wrong entry.
void StartupPageViewModel::ModifyConfig(ConnectorConfigItemViewModel* item) {
    if (!item) return;
    // The panel reads NeedModifyConfig as it becomes visible, so it is set first. A locked entry's
    // settings are unknown: its panel opens empty, and what is saved replaces the entry.
    if (item->IsLocked()) {
        _needModifyConfig.reset();
        _reenterConfig = item->Data();
    } else {
        _needModifyConfig = item->Data();
        _reenterConfig.reset();
    }
    SetCurrentConnectorType(item->Data().Type);
}

// Starts the coroutine and returns at once; the panel may stay open until the user has answered.
void StartupPageViewModel::leavePanel() {
    auto leave = LeavePanelAsync();
    (void)leave;
}

QCoro::Task<> StartupPageViewModel::LeavePanelAsync() {
    // With no panel open there is nothing to leave. While the question is up, a second request is
    // ignored, so the user is not asked twice.
    if (IsMainVisible() || _isAskingToLeave) co_return;
    // These are the panels built on StartupPageControlBase, which can tell whether input is
    // unsaved. For another source type form stays null, and its panel closes without a question.
    const std::pair<ConnectorType, StartupPageControlBase*> forms[] = {{ConnectorType::WebDav, _webDavPanel},
                                                                      {ConnectorType::Smb, _smbPanel},
                                                                      {ConnectorType::Emby, _embyPanel},
                                                                      {ConnectorType::Jellyfin, _jellyfinPanel}};
    StartupPageControlBase* form = nullptr;
    for (const auto& [type, panel] : forms)
        if (IsPanelShown(type)) form = panel;
    if (form && form->HasUnsavedInput()) {
        QPointer<StartupPageViewModel> self(this);
        // Set before the wait, because leavePanel can be called again while the dialog is open.
        _isAskingToLeave = true;
        const bool discard = co_await _kernel.GetRequiredService<IAppShell>()->ConfirmAsync(
            ResourceToolkit::Text(StringNames::DiscardFormTitle), ResourceToolkit::Text(StringNames::DiscardFormText));
        if (!self) co_return;
        _isAskingToLeave = false;
        // Refusing keeps the panel and what was typed; the current type has not been touched.
        if (!discard) co_return;
    }
    SetCurrentConnectorType(std::nullopt);
}

// After this the next CreateOrUpdateAsync creates an entry instead of renewing one.
void StartupPageViewModel::clearModifyConfig() {
    _needModifyConfig.reset();
    _reenterConfig.reset();
}

// Has three outcomes: a locked entry opens its panel or shows a tip, a 115 entry without a refresh
// token goes to its sign-in, and any other is opened.
void StartupPageViewModel::ActiveConfig(ConnectorConfigItemViewModel* item) {
    if (!item) return;
    // A locked entry cannot be opened: it asks for its settings instead.
    if (item->IsLocked()) {
        if (item->IsModifyEnabled()) {
            ModifyConfig(item);
        } else {
            auto tip = ShowTipAsync(ResourceToolkit::Text(StringNames::ConfigsLocked), kit::InfoType::Warning);
            (void)tip;
        }
        return;
    }
    // Asked before LastOpenConfig is written, so an entry that first needs a sign-in does not take
    // the place of the one opened last.
    if (NeedsNewSignIn(item->Data())) {
        SignInAgain(item);
        return;
    }
    // The command takes no id; it reads this setting, so the setting must be written first.
    SettingsToolkit::WriteLocalSetting<std::string>(SettingNames::LastOpenConfig, item->Data().Id.value_or(""));
    _showMainWindowCommand->execute();
}

// Opens the configuration named by LastOpenConfig. The shell pointer is held locally, so it stays
// valid across the waits even when the page does not.
QCoro::Task<> StartupPageViewModel::ShowMainWindowAsync() {
    auto app = _kernel.GetRequiredService<IAppShell>();
    auto id = SettingsToolkit::ReadLocalSetting<std::string>(SettingNames::LastOpenConfig, "");
    QPointer<StartupPageViewModel> self(this);
    // Unreadable settings fail here, before anything changed: the command shows the error.
    bool loaded = false;
    // Shown over a main window ("Add another source"), the page opens the source in that window.
    const bool overMain = app->HasMainWindow();
    // An empty id loads nothing and ends in the same error tip as an id that is not stored.
    if (!id.empty())
        loaded = overMain ? co_await app->OpenConfigOverMainWindowAsync(id) : co_await app->ReloadConfigAsync(id);
    if (!self) co_return;
    // The source is open: the page shows its list again the next time it shows.
    if (loaded) SetCurrentConnectorType(std::nullopt);
    // The source was opened in the window that is already there, so no window has to be shown.
    if (overMain && loaded) co_return;
    // The current type was left as it was, so after a failure the user is still on the same panel
    // or list.
    if (!loaded) {
        spdlog::warn("The configuration to open ({}) is not stored.", id);
        co_await ShowTipAsync(ResourceToolkit::Text(StringNames::ConnectFailed), kit::InfoType::Error);
        co_return;
    }
    app->ShowMainWindow();
}

std::string StartupPageViewModel::NewConfigId() {
    // Gives 32 lower-case hexadecimal digits without braces or dashes.
    return QUuid::createUuid().toString(QUuid::Id128).toLower().toStdString();
}

// The settings come by reference although this is a coroutine. The callers await it at once, which
// keeps their copy alive, and the settings are last read before the first wait.
template <class T>
QCoro::Task<> StartupPageViewModel::CreateOrUpdateAsync(const T& settings, std::optional<std::string> newId) {
    // Either edit state means that a stored entry is renewed. It keeps its id, type, creation time
    // and last open time, and newId is then ignored.
    const bool editing = _needModifyConfig.has_value() || _reenterConfig.has_value();
    ConnectorConfig target;
    if (editing) {
        target = _needModifyConfig ? *_needModifyConfig : *_reenterConfig;
    } else {
        // A new entry takes its type from the kind of settings. Its open time equals its creation
        // time, so it sorts among the latest at the next reload.
        target.Type = TypeOfSettings(ConnectorSettings(settings));
        target.Id = newId ? *newId : NewConfigId();
        target.CreatedTime = json::DateTimeOffset::Now();
        target.LastOpenTime = target.CreatedTime;
    }
    // Set for new and edited entries alike, along with the settings' text, which replaces the old
    // one as a whole.
    target.LastUpdateTime = json::DateTimeOffset::Now();
    target.DetailJson = json::Write(settings, json::AppContract);
    // An edit returns to the list; a new configuration is opened right after it is stored.
    if (editing)
        co_await SaveConfigInternalAsync(std::move(target));
    else
        co_await SaveAndOpenConfigInternalAsync(std::move(target));
}

QCoro::Task<> StartupPageViewModel::CreateWebDavConfigAsync(WebDavConfig settings) {
    // WebDAV settings carry an id of their own. For a locked entry entered again it is set to the
    // entry's id, so the two agree; for a new one it becomes the entry's id, and if it is missing
    // one is generated.
    if (_reenterConfig) settings.Id = _reenterConfig->Id;
    co_await CreateOrUpdateAsync(settings, settings.Id);
}
QCoro::Task<> StartupPageViewModel::CreateSmbConfigAsync(SmbConnectorConfig settings) {
    co_await CreateOrUpdateAsync(settings, std::nullopt);
}
QCoro::Task<> StartupPageViewModel::CreateEmbyConfigAsync(EmbyConnectorConfig settings) {
    co_await CreateOrUpdateAsync(settings, std::nullopt);
}
QCoro::Task<> StartupPageViewModel::CreateJellyfinConfigAsync(JellyfinConnectorConfig settings) {
    co_await CreateOrUpdateAsync(settings, std::nullopt);
}

// Builds its entry here and does not go through CreateOrUpdateAsync, so an edit state that is
// still set cannot turn the new folder into a change of another entry.
QCoro::Task<> StartupPageViewModel::CreateLocalConfigAsync(QString folderPath) {
    const std::string path = LocalPath(folderPath);
    if (path.empty()) co_return;  // the picker was cancelled
    LocalConnectorConfig settings;
    settings.Path = path;
    ConnectorConfig config;
    config.Type = TypeOfSettings(ConnectorSettings(settings));
    config.Id = NewConfigId();
    // One reading of the clock serves the three times, so they are equal.
    config.CreatedTime = json::DateTimeOffset::Now();
    config.LastUpdateTime = config.CreatedTime;
    config.LastOpenTime = config.CreatedTime;
    config.DetailJson = json::Write(settings, json::AppContract);
    co_await SaveAndOpenConfigInternalAsync(std::move(config));
}

// If the write fails, the exception leaves before the entry is listed or LastOpenConfig is
// changed, so the page still shows what is stored.
QCoro::Task<> StartupPageViewModel::SaveAndOpenConfigInternalAsync(ConnectorConfig config) {
    auto store = _store;
    // Captures copies of the store pointer and the configuration, so the worker does not depend on
    // the page.
    auto save = [store, config] { store->AddOrUpdateConnectorConfigAsync(config); };
    QPointer<StartupPageViewModel> self(this);  // the page may go while the store writes
    co_await kit::background(save);
    if (!self) co_return;
    // Listed whatever the opening does: a restart that cannot start leaves the user on this page.
    ListStored(config);
    // Has to come before the command, which finds the configuration to open through this setting.
    SettingsToolkit::WriteLocalSetting<std::string>(SettingNames::LastOpenConfig, config.Id.value_or(""));
    co_await _showMainWindowCommand->ExecuteAsync();
}

QCoro::Task<> StartupPageViewModel::SaveConfigInternalAsync(ConnectorConfig config) {
    auto store = _store;
    auto save = [store, config] { store->AddOrUpdateConnectorConfigAsync(config); };
    QPointer<StartupPageViewModel> self(this);
    co_await kit::background(save);
    if (!self) co_return;
    ListStored(config);
    // Cleared only after the write succeeded: if it fails, the edit state is still there and
    // saving again renews the same entry. The panel closes last.
    clearModifyConfig();
    SetCurrentConnectorType(std::nullopt);
}

// Works in four steps: read the package in the background, ask about addresses that would change,
// apply it in the background, then report and reload. A failure in the first three ends in one
// error tip, without a reload.
QCoro::Task<> StartupPageViewModel::ImportConfigAsync(QString packagePath) {
    const std::filesystem::path path = packagePath.toStdString();
    // No path means that nothing was picked, so no tip appears either.
    if (path.empty()) co_return;
    auto tip = ShowTipAsync(ResourceToolkit::Text(StringNames::OperatingNeedTime), kit::InfoType::Loading);
    (void)tip;
    // The outcome is collected in these variables because a catch block cannot contain co_await;
    // the tips are shown after the try.
    bool imported = false;
    QString reason;
    bool lasting = false;
    std::vector<SettingNames> withheld;
    std::optional<std::string> leftOutMpvOption;
    QPointer<StartupPageViewModel> self(this);
    try {
        auto store = _store;
        auto shell = _kernel.GetRequiredService<IAppShell>();
        // Taken here and not in the worker, which gets a copy and so does not use the shell.
        const auto held = LiveCredentials(*shell);
        struct Read {
            std::shared_ptr<const ConfigPackage> Package;
            std::vector<ConfigPackageAddressChange> Moves;
        };
        // The package is read once and shared as const, so what is applied later is the same
        // content the user was asked about, even if the file changes meanwhile.
        auto read = [store, path, held] {
            auto package = std::make_shared<const ConfigPackage>(ConfigPackageImporter::Read(path));
            auto moves = ConfigPackageImporter::AddressChanges(*package, *store, held);
            return Read{package, std::move(moves)};
        };
        auto found = co_await kit::background(read);
        if (!self) co_return;
        // Stored credentials go to a new address only when the user says so; anything else keeps them.
        bool move = false;
        // Without such changes there is no question, and move stays false.
        if (!found.Moves.empty()) {
            auto ask = shell->ConfirmAsync(ResourceToolkit::Text(StringNames::ImportAddressChangeTitle),
                                           AddressChangeText(found.Moves));
            move = co_await ask;
            if (!self) co_return;
        }
        // True only if the user agreed and one of the changes belongs to the 115 address. After a
        // refusal the open sign-in is left alone.
        const bool driveMoves = move && std::any_of(found.Moves.begin(), found.Moves.end(), [](const auto& m) {
            return m.Address == SettingNames::OneOneFive_ApiAddress;
        });
        // The live 115 client lets go of its tokens before the address changes, and again once the
        // import is in (a refresh may have finished meanwhile).
        if (driveMoves) shell->ForgetOpenSignIn(ConnectorType::OneOneFive);
        auto package = found.Package;
        // Kept outside the try for the warning that follows a successful import.
        leftOutMpvOption = package->LeftOutMpvOption;
        // A refusal does not stop the import: it runs with an empty list, which tells Apply that
        // no move was agreed to.
        auto accepted = move ? found.Moves : std::vector<ConfigPackageAddressChange>{};
        auto import = [store, package, accepted, held] {
            ConfigPackageImporter::Apply(*package, *store, core::LocalFolder(), accepted, held);
            return package->Settings ? package->Settings->Withheld : std::vector<SettingNames>{};
        };
        withheld = co_await kit::background(import);
        // Stands before the check for the page, because it has to happen even if the page has
        // gone; the shell pointer is a local one.
        if (driveMoves) shell->ForgetOpenSignIn(ConnectorType::OneOneFive);
        if (!self) co_return;
        // The last step of the try, so an exception from any step before it leaves this false.
        imported = true;
    } catch (const ConfigPackageError& error) {
        core::LogException(spdlog::level::err, error, "Failed to import connector config.");
        reason = ImportProblemText(error);
        // Naming the entry and the setting, the sentence takes longer to read than a tip shows.
        lasting = error.Problem() == ConfigPackageProblem::SettingTooLong;
    } catch (const std::exception& error) {
        // Other errors are logged in full, but the user gets the general sentence without a
        // reason. This handler has to follow the one for package errors, or it would take those as
        // well and their reason would be lost.
        core::LogException(spdlog::level::err, error, "Failed to import connector config.");
    }
    if (!self) co_return;
    if (!imported) {
        auto text = ResourceToolkit::Text(StringNames::ImportConfigFailed);
        // The reason follows the general sentence as a second one; it is empty when the failure
        // was not the package's.
        if (!reason.isEmpty()) text += QLatin1Char(' ') + reason;
        if (lasting)
            co_await _kernel.GetRequiredService<IAppShell>()->ShowLastingTipAsync(text, kit::InfoType::Error);
        else
            co_await ShowTipAsync(text, kit::InfoType::Error);
        co_return;
    }
    co_await ShowTipAsync(ResourceToolkit::Text(StringNames::Imported), kit::InfoType::Success);
    if (!self) co_return;
    // The two warnings are started without being awaited, so the reload at the end does not wait
    // for them. The option comes from the package and is shortened for the tip.
    if (leftOutMpvOption) {
        auto warn = ShowTipAsync(
            ResourceToolkit::Format(StringNames::ImportMpvConfigLeftOutTemplate, {Elided(*leftOutMpvOption)}),
            kit::InfoType::Warning);
        (void)warn;
    }
    if (!withheld.empty()) {
        // The setting's title is the text of its own name.
        QStringList titles;
        for (auto key : withheld) {
            const auto name = SettingsToolkit::KeyName(key);
            // A setting and its title share one name, so the key's name is looked up among the
            // text names. If there is none, the bare name is shown.
            auto text = ParseStringName(name);
            titles.append(text ? ResourceToolkit::Text(*text) : QString::fromStdString(name));
        }
        auto warn = ShowTipAsync(ResourceToolkit::Format(StringNames::ImportSettingsMissingTemplate,
                                                         {titles.join(QStringLiteral(", "))}),
                                 kit::InfoType::Warning);
        (void)warn;
    }
    // The package may have added, changed or removed configurations, so the list is read from the
    // store again.
    co_await ReloadConfigsAsync();
}

// The text is taken by value, so it lives in the coroutine and not with the caller. Nothing of the
// page is used after the wait, which lets callers drop the task.
QCoro::Task<> StartupPageViewModel::ShowTipAsync(QString text, kit::InfoType type) {
    auto app = _kernel.GetRequiredService<IAppShell>();
    co_await app->ShowTipAsync(std::move(text), type);
}

std::string StartupPageViewModel::PackageVersion() const {
    return _kernel.GetRequiredService<kit::IAppToolkit>()->GetPackageVersion();
}

}  // namespace rz::app
