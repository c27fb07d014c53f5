/*
 * Drives the program from launch to exit: it prepares the store, loads a configuration, chooses
 * between main and startup window, switches configurations and backup lines, and keeps the lists
 * of open windows and players. ReloadConfigAsync replaces the open configuration and its lines;
 * ClearCurrentAppStatesAsync wraps it for a switch and closes players, pages and states around it.
 * Questions, connection tests and the closing of players are awaited through markers that other
 * methods complete. The object may be destroyed during an await, so coroutines that go on to use
 * members check a QPointer first. The window factory must be set before a window is created.
 */
#include "app/shell/AppViewModel.h"

#include <spdlog/spdlog.h>

#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QVariantList>

#include "app/common/FailureText.h"
#include "app/common/ResourceToolkit.h"
#include "app/common/SettingsToolkit.h"
#include "app/player/ExternalPlayerViewModel.h"
#include "app/player/PlayerViewModel.h"
#include "app/shell/NavigationViewModel.h"
#include "app/shell/PlayerFactory.h"
#include "app/shell/SourceKindRegistration.h"
#include "app/startup/ConfigSwitcherViewModel.h"
#include "core/EnumNames.h"
#include "core/Logging.h"
#include "core/Paths.h"
#include "core/Url.h"
#include "data-center/CoreDataService.h"
#include "platform/SettingsContainer.h"
#include "ui-kit/Background.h"
#include "ui-kit/SharedAppToolkit.h"

namespace rz::app {
namespace {
using kit::Command;

// Throws for a type that is not registered or has no reader, so the caller may use ReadSettings
// without a check.
const SourceKind& KindOf(ConnectorType type) {
    const auto* kind = SourceKinds::Shared().Find(type);
    if (!kind || !kind->ReadSettings)
        throw std::logic_error("No source kind reads configurations of type " + std::to_string(static_cast<int>(type)) +
                               ".");
    return *kind;
}

// Each configuration remembers its own line: the id "abc" gives the key "abc_LastSelectedLineId".
std::string LastLineKey(const ConnectorConfig& config) {
    return config.Id.value_or("") + "_LastSelectedLineId";
}

// Reduces an address to scheme, host and port, so that two spellings of one server compare equal.
// Path and query are dropped and the default port is written out: https with host Media and no
// port ends in "media:443". An address without a host gives an empty string.
std::string Origin(const std::string& address) {
    QUrl url(QString::fromStdString(address));
    if (!url.isValid() || url.host().isEmpty()) return {};
    int port = url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
    return (url.scheme().toLower() + "://" + url.host().toLower() + ":" + QString::number(port)).toStdString();
}
}  // namespace

AppViewModel::AppViewModel(kit::Kernel& kernel) : _kernel(kernel) {
    RegisteredSourceKinds();
    _launchCommand =
        new Command("LaunchCommand", Command::AsyncBody([this](QVariant) { return LaunchAsync(); }), {}, this);
    _reloadConfigCommand = new Command("ReloadConfigCommand", Command::AsyncBody([this](QVariant id) -> QCoro::Task<> {
                                           co_await ReloadConfigAsync(id.toString().toStdString());
                                       }),
                                       {}, this);
    _restartCommand = new Command("RestartCommand", Command::SyncBody([this](QVariant) { Restart(); }), {}, this);
    _hideAllWindowsCommand =
        new Command("HideAllWindowsCommand", Command::SyncBody([this](QVariant) { HideAllWindows(); }), {}, this);
    _changeThemeCommand = new Command("ChangeThemeCommand", Command::SyncBody([this](QVariant theme) {
                                          ChangeTheme(static_cast<kit::ElementTheme>(theme.toInt()));
                                      }),
                                      {}, this);
    _showTipCommand =
        new Command("ShowTipCommand", Command::AsyncBody([this](QVariant parameter) -> QCoro::Task<> {
                        // The parameter is a list of the text and the number of the InfoType; a
                        // shorter list is ignored.
                        auto pair = parameter.toList();
                        if (pair.size() < 2) co_return;
                        co_await ShowTipAsync(pair[0].toString(), static_cast<kit::InfoType>(pair[1].toInt()));
                    }),
                    {}, this);
    _checkUpdateCommand =
        new Command("CheckUpdateCommand", Command::SyncBody([this](QVariant) { CheckUpdate(); }), {}, this);
    _hideUpdateCommand =
        new Command("HideUpdateCommand", Command::SyncBody([this](QVariant) { HideUpdate(); }), {}, this);
    _showUpdateCommand =
        new Command("ShowUpdateCommand", Command::SyncBody([this](QVariant) { ShowUpdate(); }), {}, this);
    _checkActivateArgumentsCommand = new Command(
        "CheckActivateArgumentsCommand", Command::SyncBody([this](QVariant) { CheckActivateArguments(); }), {}, this);
    _clearCurrentAppStatesCommand = new Command("ClearCurrentAppStatesCommand", Command::AsyncBody([this](QVariant id) {
                                                    return ClearCurrentAppStatesAsync(id.toString().toStdString());
                                                }),
                                                {}, this);
    _openPlayerCommand = new Command("OpenPlayerCommand", Command::AsyncBody([this](QVariant parameter) {
                                         // A variant of another type gives a null snapshot, which
                                         // OpenPlayerAsync refuses with an exception.
                                         return OpenPlayerAsync(parameter.value<MediaSnapshotPtr>());
                                     }),
                                     {}, this);
}

// Null and repeated windows are ignored. The order of adding counts, since MainWindow and
// TipWindow take the first match.
void AppViewModel::AddWindow(IShellWindow* window) {
    if (window && !_windows.contains(window)) _windows.append(window);
}

void AppViewModel::RemoveWindow(IShellWindow* window) {
    _windows.removeAll(window);
    if (_activatedWindow == window) _activatedWindow = nullptr;
    // Nothing shows the question any more.
    if (_question && window == _questionWindow) std::exchange(_question, nullptr)->Complete(false);
}

IShellWindow* AppViewModel::MainWindow() const {
    for (auto* w : _windows)
        if (w->Kind() == WindowKind::Main) return w;
    return nullptr;
}

void AppViewModel::SetSelectedBackupLine(std::optional<BackupLine> line) {
    // Compared before the old value is overwritten. The signal follows a change of presence, Id or
    // Name; a line that differs in anything else is stored without one.
    bool changed = _selectedBackupLine.has_value() != line.has_value() ||
                   (line && (_selectedBackupLine->Id != line->Id || _selectedBackupLine->Name != line->Name));
    _selectedBackupLine = std::move(line);
    if (changed) emit selectedBackupLineChanged();
}

QString AppViewModel::SelectedBackupLineName() const {
    return _selectedBackupLine ? QString::fromStdString(_selectedBackupLine->Name.value_or("")) : QString();
}

std::filesystem::path AppViewModel::DatabasePath() {
    return core::LocalFolder() / "core.sqlite";
}

QCoro::Task<> AppViewModel::CheckCoreDbExistAsync() {
    auto store = _kernel.GetRequiredService<data::CoreDataService>();
    // A named local keeps the lambda in the coroutine's frame until the await ends.
    auto path = DatabasePath();
    // The store creates a missing file (mode 0600) with every table it needs.
    auto init = [store, path] { store->InitializeAsync(path, false); };
    co_await kit::background(init);
}

// The mark of a switch outweighs the user's setting: with LaunchWithLastConfig off and the mark
// set the answer is true, and without the mark it is false.
bool AppViewModel::LaunchOpensStoredConfig() {
    auto last = SettingsToolkit::ReadLocalSetting<std::string>(SettingNames::LastOpenConfig, "");
    bool withLast = SettingsToolkit::ReadLocalSetting<bool>(SettingNames::LaunchWithLastConfig, true);
    // Only a restart for a switch leaves the mark: reading it would store its default on every start.
    bool switching = SettingsToolkit::IsSettingKeyExist(SettingNames::RestartBecauseSwitchConfig) &&
                     SettingsToolkit::ReadLocalSetting<bool>(SettingNames::RestartBecauseSwitchConfig, false);
    return switching || (withLast && !last.empty());
}

QCoro::Task<> AppViewModel::LaunchAsync() {
    try {
        // Must come first: the configurations below are read from this store.
        co_await CheckCoreDbExistAsync();
        // Ended during the start (a termination signal): nothing opens any more.
        if (_quitting) co_return;
        auto last = SettingsToolkit::ReadLocalSetting<std::string>(SettingNames::LastOpenConfig, "");
        if (LaunchOpensStoredConfig()) {
            // Removed before the load, so the mark counts for one launch even when the load fails.
            SettingsToolkit::DeleteLocalSetting(SettingNames::RestartBecauseSwitchConfig);
            bool loaded = false;
            bool unreadable = false;
            try {
                // Three outcomes are told apart below: true is opened, false is not found, and an
                // exception means stored but unreadable.
                loaded = co_await ReloadConfigAsync(last);
                // ReloadConfigAsync also returns false when the program is quitting. Without this
                // check that would pass for a missing configuration, and the last one would be
                // forgotten and a restart begun.
                if (_quitting) co_return;
            } catch (const std::exception& error) {
                // The configuration is stored but cannot be opened: the startup page can remove it.
                core::LogException(spdlog::level::err, error, "The last configuration could not be opened.");
                unreadable = true;
            }
            if (loaded) {
                if (!_windowFactory) throw std::logic_error("No window factory is set.");
                auto* window = _windowFactory->CreateMainWindow();
                window->Activate();
            } else if (unreadable) {
                // With the id forgotten, the next start goes to the startup window and does not
                // run into the same failure.
                SettingsToolkit::DeleteLocalSetting(SettingNames::LastOpenConfig);
                OpenStartupWindow();
                // The tip is started but not awaited, so the launch goes on while it is shown. The
                // window is opened first because a tip needs one to appear in.
                auto tip = ShowTipAsync(ResourceToolkit::Text(StringNames::LastConfigUnreadable), kit::InfoType::Error);
                (void)tip;
            } else {
                spdlog::warn("The last configuration could not be found; restarting into the startup window.");
                // Deleted before the restart: otherwise the new process would look for the same
                // missing configuration and restart again.
                SettingsToolkit::DeleteLocalSetting(SettingNames::LastOpenConfig);
                if (!Restart()) {
                    // No window was open to say why: the startup window says it.
                    OpenStartupWindow();
                    auto tip = ShowTipAsync(ResourceToolkit::Text(StringNames::RestartFailed), kit::InfoType::Error);
                    (void)tip;
                }
            }
        } else {
            OpenStartupWindow();
        }
        // Comes last, when a window that can show the tips may be open.
        ReportSetAsideFiles();
    } catch (const std::exception& error) {
        FailLaunch(error);
    }
}

void AppViewModel::ReportSetAsideFiles() {
    for (const auto& file : _kernel.GetRequiredService<data::CoreDataService>()->TakeSetAsideFiles()) {
        auto tip = ShowTipAsync(
            ResourceToolkit::Format(StringNames::DatabaseResetTemplate, {QString::fromStdString(file.string())}),
            kit::InfoType::Warning);
        (void)tip;
    }
    for (const auto& file : platform::SettingsContainer::TakeSetAsideFiles()) {
        auto tip = ShowTipAsync(
            ResourceToolkit::Format(StringNames::SettingsFileResetTemplate, {QString::fromStdString(file.string())}),
            kit::InfoType::Warning);
        (void)tip;
    }
}

void AppViewModel::OpenStartupWindow() {
    if (!_windowFactory) throw std::logic_error("No window factory is set.");
    _windowFactory->CreateStartupWindow()->Activate();
}

void AppViewModel::FailLaunch(const std::exception& error) {
    core::LogException(spdlog::level::err, error, "The launch failed.");
    QString message;
    // A store that cannot be used names its file, and the reason picks the text: in use or
    // unusable. Other failures get the general error text.
    if (const auto* store = dynamic_cast<const data::StoreUnavailable*>(&error)) {
        message = ResourceToolkit::Format(store->Why == data::StoreUnavailable::Reason::InUse
                                              ? StringNames::DatabaseInUseTemplate
                                              : StringNames::DatabaseUnusableTemplate,
                                          {QString::fromStdString(store->File.string())});
    } else {
        message = ResourceToolkit::Text(StringNames::Error) + QStringLiteral(": ") + FailureText(error);
    }
    // The message comes before the request to exit, whose code 1 marks the failed launch. Either
    // hook may be unset.
    if (_hooks.ShowFatalError) _hooks.ShowFatalError(message);
    if (_hooks.ExitApplication) _hooks.ExitApplication(1);
}

// Gives no name when the kind cannot summarize its settings or when the name is merely the
// account's; ReloadConfigAsync then keeps the name it already has.
std::optional<std::string> AppViewModel::ConfigDisplayName(const SourceKind& kind, const ConnectorSettings& settings) {
    if (!kind.Summarize) return std::nullopt;
    auto summary = kind.Summarize(settings);
    if (summary.NameIsAccount) return std::nullopt;
    return summary.Name;
}

std::vector<BackupLine> AppViewModel::BackupLinesOf(const SourceKind& kind, const ConnectorSettings& settings) {
    return kind.BackupLines ? kind.BackupLines(settings) : std::vector<BackupLine>{};
}

// Loads the configuration with this id and makes it the open one. Returns false when it is not
// found, the program is quitting or this object is gone; throws when its type or settings cannot
// be read. Callers such as LaunchAsync rely on that difference.
QCoro::Task<bool> AppViewModel::ReloadConfigAsync(std::string configId) {
    auto store = _kernel.GetRequiredService<data::CoreDataService>();
    auto find = [store, configId] { return store->GetConnectorConfigByIdAsync(configId); };
    QPointer<AppViewModel> self(this);
    auto found = co_await kit::background(find);
    if (!self || !found || _quitting) co_return false;

    // Read first, so an unreadable configuration changes nothing.
    const auto& kind = KindOf(found->Type);
    auto settings = kind.ReadSettings(found->DetailJson.value_or(""));
    // The name and the lines are worked out ahead of the assignments because either may throw. The
    // lines are discarded here and read again by ReloadLines, by which time the new configuration
    // is already in place.
    auto name = ConfigDisplayName(kind, settings);
    (void)BackupLinesOf(kind, settings);

    _config = *found;
    _settings = std::move(settings);
    _connectorType = found->Type;
    emit connectorTypeChanged();
    Set(_isSearchSupport, !kind.SearchPage.isEmpty(), &AppViewModel::isSearchSupportChanged);
    Set(_isOnlineService, kind.HasServerAccount, &AppViewModel::isOnlineServiceChanged);
    Set(_isAvatarShown, kind.ShowsAvatar, &AppViewModel::isAvatarShownChanged);
    if (name) Set(_configName, QString::fromStdString(*name), &AppViewModel::configNameChanged);

    // The new open time goes into a copy, and _config takes it once the store has saved it. During
    // that await _config is already the new configuration while the lines are still the old ones.
    ConnectorConfig updated = *found;
    updated.LastOpenTime = json::DateTimeOffset::Now();
    auto save = [store, updated] { store->AddOrUpdateConnectorConfigAsync(updated); };
    co_await kit::background(save);
    if (!self) co_return false;
    _config = updated;
    ReloadLines();
    emit configReloaded();
    co_return true;
}

void AppViewModel::ReloadLines() {
    // Deleted later, not at once: the call may come from one of these lines, through
    // ActiveBackupLineAsync, and that line's command is still running.
    for (auto* line : _lines) line->deleteLater();
    _lines.clear();
    if (_isOnlineService && _config) {
        auto remembered = SettingsToolkit::Shared()->ReadLocalSetting<std::string>(LastLineKey(*_config), "");
        for (auto& data : BackupLinesOf(*Kind(), _settings)) {
            // The current selection goes before the stored one: with "a" selected and "b"
            // remembered, "a" stays selected. The remembered id decides when nothing is selected,
            // as after a start or a switch of configuration.
            bool selected =
                _selectedBackupLine ? data.Id == _selectedBackupLine->Id : data.Id.value_or("") == remembered;
            auto* vm = new BackupLineViewModel(
                data, [this](BackupLineViewModel* l) { return ActiveBackupLineAsync(l); }, this);
            vm->SetIsSelected(selected);
            _lines.append(vm);
        }
    }
    emit linesChanged();
    Set(_isLinesEmpty, _lines.isEmpty(), &AppViewModel::isLinesEmptyChanged);
    // Taken from the new lines, so a selected line that the configuration no longer has ends as no
    // selection. If several match, the first counts.
    std::optional<BackupLine> selected;
    for (auto* line : _lines)
        if (line->IsSelected()) {
            selected = line->Data();
            break;
        }
    SetSelectedBackupLine(selected);
}

QCoro::Task<> AppViewModel::ActiveBackupLineAsync(BackupLineViewModel* vm) {
    if (!vm || !_config) co_return;
    auto line = vm->Data();
    for (auto* item : _lines) item->SetIsSelected(item->Data().Id == line.Id);
    // Set before the reload below, where ReloadLines looks for this Id among the new lines and
    // selects it again.
    SetSelectedBackupLine(line);
    SettingsToolkit::Shared()->WriteLocalSetting<std::string>(LastLineKey(*_config), line.Id.value_or(""));
    // The same configuration is loaded again, so that players, pages and states made with the
    // previous line are closed and emptied.
    co_await ClearCurrentAppStatesAsync(_config->Id.value_or(""));
}

void AppViewModel::BeginConnectionTest() {
    // A test already under way keeps its marker, so those who wait on it are not left with one
    // that nobody completes.
    if (IsConnectionTestPending()) return;
    _connectionTest = PendingMarker::Create();
    _connectionFailure = nullptr;
}

void AppViewModel::EndConnectionTest(std::exception_ptr failure) {
    // The first result counts. A later call does nothing, which lets ClearCurrentAppStatesAsync
    // end the test without erasing a failure already reported.
    if (!IsConnectionTestPending()) return;
    // Stored before the marker completes, so that a waiter that resumes finds the failure in
    // place.
    _connectionFailure = std::move(failure);
    _connectionTest->Complete(!_connectionFailure);
}

QCoro::Task<> AppViewModel::WaitForConnectionTestAsync() {
    // A loop, because a new test may have begun by the time the waiter resumes. The marker is
    // copied since BeginConnectionTest may replace the member during the await; a cancelled wait
    // is not an end, and the state is checked again.
    while (IsConnectionTestPending()) {
        auto marker = _connectionTest;
        try {
            co_await marker->Wait();
        } catch (const core::OperationCanceled&) {
        }
    }
}

// Clearers add up for a type and run in the order they were added.
void AppViewModel::AddStateClearer(ConnectorType type, std::function<void()> clear) {
    _stateClearers[type].push_back(std::move(clear));
}

// Reopens a configuration with everything built on the previous one taken down; an empty id means
// the one open now. The order is fixed: hold back connections, load, close players, close pages,
// empty states, let the main window load, then release the waiters and build the first page.
QCoro::Task<> AppViewModel::ClearCurrentAppStatesAsync(std::string configId) {
    if (configId.empty() && _config) configId = _config->Id.value_or("");
    // The shared clients wait for the new test: none is built against an address before it is tested.
    BeginConnectionTest();
    QPointer<AppViewModel> self(this);
    // The navigation service is asked for anew after each await, never held across one.
    auto navigation = [this] { return _kernel.GetRequiredService<NavigationViewModel>(); };
    try {
        navigation()->TryClearOverlayPages();
        co_await ReloadConfigAsync(configId);
        if (!self) co_return;
        // Players of the previous configuration close; copies, since a closing player leaves the list.
        auto players = _players;
        for (const auto& player : players) player->Close();
        auto externalPlayers = _externalPlayers;
        for (const auto& player : externalPlayers) player->Close();
        // The pages go before their states: nothing of theirs is laid out while their lists empty.
        navigation()->ClosePrimaryPages();
        // _config is the reloaded configuration here, so the clearers are those of its type.
        if (_config) {
            auto it = _stateClearers.find(_config->Type);
            if (it != _stateClearers.end())
                for (const auto& clear : it->second) clear();
        }
        if (auto* main = MainWindow()) co_await main->LoadLastOpenConfigAsync(false);
        if (!self) co_return;
    } catch (...) {
        if (self) {
            // The test must end on failure too, or WaitForConnectionTestAsync would go on waiting.
            // The exception then goes on to the caller.
            EndConnectionTest(nullptr);
            // A page closed above comes back.
            auto shell = navigation();
            if (shell->GetMainFrame()) shell->ReinitializePrimaryPage();
        }
        throw;
    }
    EndConnectionTest(nullptr);  // when no window tested
    navigation()->ReinitializePrimaryPage();
}

// Starts a new process and asks this one to exit. Returns false when the start failed and this
// program goes on; after true the exit has been requested and callers should open nothing more.
bool AppViewModel::Restart() {
    if (auto* main = MainWindow()) main->UnregisterAndSaveState();
    // Released before the start: the new process would otherwise find the key taken, hand over its
    // activation and end.
    if (_hooks.ReleaseInstanceKey) _hooks.ReleaseInstanceKey();
    bool started = false;
    try {
        // An unset hook, a false answer and an exception all count as a failed start.
        started = _hooks.StartNewProcess && _hooks.StartNewProcess();
    } catch (const std::exception& error) {
        core::LogException(spdlog::level::err, error, "Starting the new process failed.");
    }
    if (!started) {
        spdlog::error("The restart failed: the new process could not be started.");
        // Takes back what was released above, so this process is again the one that later launches
        // reach.
        if (_hooks.ReclaimInstanceKey) _hooks.ReclaimInstanceKey();
        // This program goes on: its window closes again, and the next start opens what the user set.
        if (auto* main = MainWindow()) main->RegisterAgain();
        SettingsToolkit::DeleteLocalSetting(SettingNames::RestartBecauseSwitchConfig);
        auto tip = ShowTipAsync(ResourceToolkit::Text(StringNames::RestartFailed), kit::InfoType::Error);
        (void)tip;
        return false;
    }
    spdlog::info("Restarting: the new process is started.");
    if (_hooks.ExitApplication) _hooks.ExitApplication(0);
    return true;
}

void AppViewModel::ShowMainWindow() {
    if (!_windowFactory) throw std::logic_error("No window factory is set.");
    auto* main = MainWindow();
    if (!main) main = _windowFactory->CreateMainWindow();
    main->Activate();
    for (auto* window : _windows)
        if (window->Kind() == WindowKind::Startup) {
            // The loop ends right after the close, because a closing window may leave _windows and
            // make the iterator invalid.
            window->Close();
            break;
        }
}

void AppViewModel::ShowStartupWindow() {
    if (!_windowFactory) throw std::logic_error("No window factory is set.");
    IShellWindow* startup = nullptr;
    for (auto* window : _windows)
        if (window->Kind() == WindowKind::Startup) startup = window;
    if (!startup) startup = _windowFactory->CreateStartupWindow();
    startup->Activate();
    // Hidden, not closed, so the main window is still there to come back to. This happens after
    // the startup window is active, so one window stays visible.
    if (auto* main = MainWindow()) main->Hide();
}

QCoro::Task<bool> AppViewModel::OpenConfigOverMainWindowAsync(std::string configId) {
    auto store = _kernel.GetRequiredService<data::CoreDataService>();
    auto find = [store, configId] { return store->GetConnectorConfigByIdAsync(configId); };
    QPointer<AppViewModel> self(this);
    auto found = co_await kit::background(find);
    if (!self || !found) co_return false;
    if (SwitchRestarts(found->Type)) {
        // Makes LaunchOpensStoredConfig answer true in the new process, even when the user has
        // turned off opening the last configuration.
        SettingsToolkit::WriteLocalSetting<bool>(SettingNames::RestartBecauseSwitchConfig, true);
        Restart();
        co_return true;
    }
    // Dropped before the reload: the old line belongs to the old configuration, and without a
    // selection ReloadLines uses the one remembered for the new one.
    SetSelectedBackupLine(std::nullopt);
    co_await ClearCurrentAppStatesAsync(configId);
    if (!self) co_return false;
    // The switcher lists the configurations other than the one open now: the replaced one among them.
    if (_kernel.IsRegistered<ConfigSwitcherViewModel>())
        _kernel.GetRequiredService<ConfigSwitcherViewModel>()->ReloadConfigs();
    // Shown after the reload, so the window comes up with the new configuration in place.
    ShowMainWindow();
    co_return true;
}

void AppViewModel::HideAllWindows() {
    for (auto* w : _windows) w->Hide();
}

void AppViewModel::ChangeTheme(kit::ElementTheme theme) {
    for (auto* w : _windows) w->ChangeTheme(theme);
    for (const auto& player : _players) player->UpdateTheme(theme);
}

QCoro::Task<> AppViewModel::ShowTipAsync(QString text, kit::InfoType type) {
    // Without a window that takes tips the text is dropped silently.
    if (auto* target = TipWindow()) co_await target->ShowTipAsync(std::move(text), type);
}

QCoro::Task<> AppViewModel::ShowLastingTipAsync(QString text, kit::InfoType type) {
    if (auto* target = TipWindow()) co_await target->ShowLastingTipAsync(std::move(text), type);
}

// Prefers the active window, else the first that takes tips, else null.
IShellWindow* AppViewModel::TipWindow() const {
    IShellWindow* target = nullptr;
    if (_activatedWindow && _activatedWindow->IsTipWindow() && _windows.contains(_activatedWindow))
        target = _activatedWindow;
    else
        for (auto* w : _windows)
            if (w->IsTipWindow()) {
                target = w;
                break;
            }
    return target;
}

IShellWindow* AppViewModel::QuestionWindow() const {
    auto asks = [this](IShellWindow* w) {
        // Membership is tested before Kind, so a pointer that is no longer in the list is not
        // followed.
        return w && _windows.contains(w) && (w->Kind() == WindowKind::Main || w->Kind() == WindowKind::Startup);
    };
    // The window the user sees: the last active one while it is shown, else a shown main window, else
    // a shown startup window (the startup page hides the main window it is shown over).
    if (asks(_activatedWindow) && _activatedWindow->IsShown()) return _activatedWindow;
    // Main goes first in both searches, but being shown counts more: with the main window hidden
    // and the startup window shown, the startup window is asked.
    for (auto kind : {WindowKind::Main, WindowKind::Startup})
        for (auto* w : _windows)
            if (w->Kind() == kind && w->IsShown()) return w;
    // None is shown (hidden to the tray): the main window, else the startup window.
    for (auto kind : {WindowKind::Main, WindowKind::Startup})
        for (auto* w : _windows)
            if (w->Kind() == kind) return w;
    return nullptr;
}

// Asks the user and waits for the answer. The signal carries an id, the page gives it back to
// answerConfirm, and that completes the marker. The answer is false without a window to ask in,
// when a newer question comes, or when the window is removed.
QCoro::Task<bool> AppViewModel::ConfirmAsync(QString title, QString text) {
    IShellWindow* window = QuestionWindow();
    if (!window) co_return false;
    // One question at a time: a newer one answers the older one false.
    if (_question) _question->Complete(false);
    // The local keeps the marker for this coroutine, since answerConfirm and RemoveWindow clear
    // the member before they complete it.
    auto question = PendingMarker::Create();
    _question = question;
    _questionWindow = window;
    // The id grows with each question, so a late answer cannot hit the wrong one: after question 5
    // is asked, an answer for 4 is ignored.
    if (window->Kind() == WindowKind::Main)
        emit confirmRequested(++_questionId, title, text);
    else
        emit startupConfirmRequested(++_questionId, title, text);
    auto answer = question->Wait();
    co_return co_await answer;
}

// Takes the sign-in out of the open configuration in memory, if it is of this type, and then
// clears the kind's server client even if another type is open. The store is not written here.
void AppViewModel::ForgetOpenSignIn(ConnectorType type) {
    const auto* kind = SourceKinds::Shared().Find(type);
    if (!kind) return;
    if (_config && _config->Type == type && kind->WithoutSignIn && kind->ReadSettings) {
        try {
            auto detail = kind->WithoutSignIn(_config->DetailJson.value_or(""));
            // Read before the new text is kept: if it throws, the handler drops the text
            // altogether and the old one with the sign-in does not remain.
            _settings = kind->ReadSettings(detail);
            _config->DetailJson = std::move(detail);
        } catch (const std::exception& error) {
            // Settings that do not read hold no sign-in a client could use.
            core::LogException(spdlog::level::warn, error, "The open configuration's sign-in could not be forgotten.");
            _config->DetailJson.reset();
        }
    }
    if (kind->ClearServerClient) kind->ClearServerClient(_kernel);
}

void AppViewModel::answerConfirm(int id, bool confirmed) {
    if (id != _questionId || !_question) return;
    // Cleared before completing, so a second answer with the same id finds no question.
    std::exchange(_question, nullptr)->Complete(confirmed);
}

void AppViewModel::CheckUpdate() {
    auto version = _kernel.GetRequiredService<kit::IAppToolkit>()->GetPackageVersion();
    // Shows the notice once per version: with "1.2" stored and "1.3" running it is shown and "1.3"
    // is stored, so the next start stays quiet. A first start has nothing stored and shows it too.
    if (SettingsToolkit::ReadLocalSetting<std::string>(SettingNames::AppVersion, "") != version) {
        SettingsToolkit::WriteLocalSetting<std::string>(SettingNames::AppVersion, version);
        Set(_isUpdateShown, true, &AppViewModel::isUpdateShownChanged);
    }
}

void AppViewModel::HideUpdate() {
    Set(_isUpdateShown, false, &AppViewModel::isUpdateShownChanged);
}

void AppViewModel::ShowUpdate() {
    auto version = _kernel.GetRequiredService<kit::IAppToolkit>()->GetPackageVersion();
    // The release page's address is followed by "v" and the version, so 1.3 ends in "v1.3".
    if (_hooks.OpenUrl) _hooks.OpenUrl(QString::fromStdString(std::string(ReleasePage) + "v" + version));
    HideUpdate();
}

void AppViewModel::CheckActivateArguments() {
    spdlog::info("A later launch handed its activation over.");
    // While the program is closing, a handed-over activation brings no window back.
    if (_isClosed) return;
    // The main window when there is one, else the startup window.
    if (auto* main = MainWindow()) {
        main->Activate();
        return;
    }
    for (auto* window : _windows)
        if (window->Kind() == WindowKind::Startup) {
            window->Activate();
            return;
        }
}

void AppViewModel::SetIsClosed() {
    _isClosed = true;
    DisposeExternalPlayers();
}

// Opens a snapshot in the built-in or the external player. A snapshot with its own SourceResolver,
// or of a kind that needs no connection, goes on with a null session; the others get theirs from
// the connection preparer first.
QCoro::Task<> AppViewModel::OpenPlayerAsync(MediaSnapshotPtr snapshot) {
    if (!snapshot) throw std::invalid_argument("snapshot");
    const auto* kind = snapshot->Kind();
    PlaybackSessionPtr session;
    if (!snapshot->SourceResolver && kind && kind->NeedsConnection && kind->OpenSessionAsync && _connectionPreparer) {
        auto prepare = _connectionPreparer(snapshot->Type);
        session = co_await prepare;
        // No session means the connection could not be had, and the opening ends here without a
        // tip of its own.
        if (!session) co_return;
    } else if (!snapshot->SourceResolver && kind && kind->NeedsConnection) {
        // The kind's client is not connected to the players yet (or nothing fetches the connection).
        std::string name(core::EnumName(snapshot->Type));
        spdlog::warn("No player connection for {} sources yet.", name);
        co_await ShowTipAsync(
            ResourceToolkit::Text(StringNames::PlayingNotAvailableYet).arg(QString::fromStdString(name)),
            kit::InfoType::Error);
        co_return;
    }
    auto players = _kernel.GetRequiredService<PlayerFactory>();
    if (SettingsToolkit::ReadLocalSetting<bool>(SettingNames::UseExternalMpv, false)) {
        auto player = players->CreateExternalPlayer(std::move(session));
        // Listed before the initialization, so that a shutdown during that await finds the player
        // and disposes of it.
        _externalPlayers.push_back(player);
        co_await player->InitializeAsync(std::move(snapshot));
    } else {
        auto player = players->CreatePlayer(std::move(session));
        // Listed first here as well: QuitAsync and a configuration switch close the players they
        // find in this list.
        _players.push_back(player);
        co_await player->InitializeAsync(std::move(snapshot));
    }
}

void AppViewModel::OnPlayerRemoved(PlayerViewModel* player) {
    std::erase_if(_players, [player](const auto& p) { return p.get() == player; });
    // The last player to leave ends the wait in QuitAsync. Outside a quit there is no marker and
    // nothing is completed.
    if (_players.empty() && _playersClosed) std::exchange(_playersClosed, nullptr)->Complete(true);
}

// Ends the program in order: players first, within a time limit, then the windows, then the exit.
// A second call returns at once, and the flag set here also stops a launch still under way.
QCoro::Task<> AppViewModel::QuitAsync() {
    if (_quitting) co_return;
    _quitting = true;
    QPointer<AppViewModel> self(this);
    if (!_players.empty()) {
        auto closed = PendingMarker::Create();
        // Set before the players are closed, since one that closes at once calls OnPlayerRemoved
        // during the loop.
        _playersClosed = closed;
        QTimer::singleShot(PlayersCloseBound, this, [closed] { closed->Complete(false); });
        // A copy is walked because closing players remove themselves from the list.
        for (const auto& player : std::vector(_players)) player->Close();
        auto wait = closed->Wait();
        if (!co_await wait) spdlog::warn("Not every player had closed in time; the program exits anyway.");
        if (!self) co_return;
    }
    // Both flags are set before the first Close, so that the windows' closing already finds them.
    _quitClosesWindows = true;
    SetExitFromTray(true);
    if (auto* main = MainWindow()) main->Close();
    // A copy again, since windows leave _windows as they close.
    for (auto* window : QList<IShellWindow*>(_windows)) window->Close();
    // A window that was still loading ignores its close; a main window that closed has asked for the exit.
    if (!_isClosed && _hooks.ExitApplication) _hooks.ExitApplication(0);
}

void AppViewModel::OnExternalPlayerRemoved(ExternalPlayerViewModel* player) {
    std::erase_if(_externalPlayers, [player](const auto& p) { return p.get() == player; });
}

void AppViewModel::DisposeExternalPlayers() {
    // Takes the front each time and does not iterate, because Dispose may lead to
    // OnExternalPlayerRemoved, which changes the list. The local copy keeps the player alive until
    // its turn is over.
    while (!_externalPlayers.empty()) {
        auto first = _externalPlayers.front();
        first->Dispose();
        // A player that did not remove itself must not stop the loop.
        if (!_externalPlayers.empty() && _externalPlayers.front() == first)
            _externalPlayers.erase(_externalPlayers.begin());
    }
}

// Lists the origins of the open configuration: the main server first, then the backup lines.
// Addresses without a host are left out, and duplicates stay in. If the settings fail to read
// midway, what was collected so far is returned.
std::vector<std::string> AppViewModel::ServerOrigins() const {
    std::vector<std::string> origins;
    if (!_config) return origins;
    auto add = [&](const std::string& address) {
        auto origin = Origin(address);
        if (!origin.empty()) origins.push_back(origin);
    };
    try {
        const auto* kind = Kind();
        if (!kind) return origins;
        if (kind->ServerAddress) add(kind->ServerAddress(_settings));
        for (const auto& line : BackupLinesOf(*kind, _settings)) add(line.GetServer(false));
    } catch (const std::exception&) {
    }
    return origins;
}

}  // namespace rz::app
