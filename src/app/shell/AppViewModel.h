#pragma once

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <QList>
#include <QObject>
#include <QString>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/common/ConnectorKinds.h"
#include "app/common/IAppShell.h"
#include "app/common/IPlayerConnectorViewModel.h"  // the MediaSnapshotPtr meta type
#include "app/common/MediaSnapshot.h"
#include "app/common/PendingMarker.h"
#include "app/common/PlaybackSession.h"
#include "app/common/SourceKind.h"
#include "app/common/models/ConnectorConfig.h"
#include "app/common/models/ConnectorSettings.h"
#include "app/shell/BackupLineViewModel.h"
#include "app/shell/ShellWindow.h"
#include "ui-kit/Command.h"
#include "ui-kit/ElementTheme.h"
#include "ui-kit/InfoType.h"
#include "ui-kit/Kernel.h"
#include "ui-kit/ViewModelBase.h"

namespace rz::data {
class CoreDataService;
}

namespace rz::app {

class ExternalPlayerViewModel;
class PlayerViewModel;

// What the application view model asks of the process; the application fills it, tests replace parts.
struct ShellHooks {
    // Starts a new process of the program; false when it could not be started.
    std::function<bool()> StartNewProcess;
    // Gives the single-instance key up, and takes it back after a failed restart.
    std::function<void()> ReleaseInstanceKey;
    std::function<bool()> ReclaimInstanceKey;
    // Leaves the event loop with the exit code.
    std::function<void(int)> ExitApplication;
    // Shows an error when no window can (a failed launch); blocking is fine.
    std::function<void(const QString& message)> ShowFatalError;
    // Tests whether the configuration's server (or the backup line) answers: false or a failure
    // (the reason) when it does not.
    std::function<QCoro::Task<bool>(ConnectorConfig config, std::optional<BackupLine> line)> TestConnection;
    // Opens an address with the system's default handler.
    std::function<void(const QString& url)> OpenUrl;
    // Removes the tray icon (the main window's final close).
    std::function<void()> DisposeTray;
};

// The application-wide view model: launch, current configuration and backup lines, windows,
// restart, theme and in-app tips.
class AppViewModel : public rz::kit::ViewModelBase, public IAppShell {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application view model comes from the service container.")
    Q_PROPERTY(bool isTraySupported READ IsTraySupported NOTIFY isTraySupportedChanged)
    Q_PROPERTY(rz::app::ConnectorKinds::Type connectorType READ ConnectorTypeValue NOTIFY connectorTypeChanged)
    Q_PROPERTY(bool isOverallLoading READ IsOverallLoading NOTIFY isOverallLoadingChanged)
    Q_PROPERTY(bool isOnlineService READ IsOnlineService NOTIFY isOnlineServiceChanged)
    Q_PROPERTY(bool isSearchSupport READ IsSearchSupport NOTIFY isSearchSupportChanged)
    Q_PROPERTY(bool isAvatarShown READ IsAvatarShown NOTIFY isAvatarShownChanged)
    Q_PROPERTY(bool isTouchMode READ IsTouchMode NOTIFY isTouchModeChanged)
    Q_PROPERTY(bool isUpdateShown READ IsUpdateShown NOTIFY isUpdateShownChanged)
    Q_PROPERTY(QString configName READ ConfigName NOTIFY configNameChanged)
    Q_PROPERTY(bool isLinesEmpty READ IsLinesEmpty NOTIFY isLinesEmptyChanged)
    Q_PROPERTY(QList<QObject*> lines READ LineObjects NOTIFY linesChanged)
    Q_PROPERTY(QString selectedBackupLineName READ SelectedBackupLineName NOTIFY selectedBackupLineChanged)
    Q_PROPERTY(rz::kit::Command* launchCommand READ LaunchCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* reloadConfigCommand READ ReloadConfigCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* restartCommand READ RestartCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* hideAllWindowsCommand READ HideAllWindowsCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* changeThemeCommand READ ChangeThemeCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* showTipCommand READ ShowTipCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* checkUpdateCommand READ CheckUpdateCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* hideUpdateCommand READ HideUpdateCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* showUpdateCommand READ ShowUpdateCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* checkActivateArgumentsCommand READ CheckActivateArgumentsCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* clearCurrentAppStatesCommand READ ClearCurrentAppStatesCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* openPlayerCommand READ OpenPlayerCommand CONSTANT)
public:
    static constexpr const char* ReleasePage = "https://github.com/rarezorurozo/rarezorurozo/releases/tag/";

    explicit AppViewModel(kit::Kernel& kernel);

    ShellHooks& Hooks() { return _hooks; }
    void SetWindowFactory(IWindowFactory* factory) { _windowFactory = factory; }
    IWindowFactory* WindowFactory() const { return _windowFactory; }

    // Windows
    const QList<IShellWindow*>& Windows() const { return _windows; }
    void AddWindow(IShellWindow* window);
    void RemoveWindow(IShellWindow* window);
    IShellWindow* MainWindow() const;
    IShellWindow* ActivatedWindow() const { return _activatedWindow; }
    void SetActivatedWindow(IShellWindow* window) { _activatedWindow = window; }

    // State
    const std::optional<ConnectorConfig>& Config() const { return _config; }
    // The open configuration's settings, read once as it opened (std::monostate while none is open).
    const ConnectorSettings& Settings() const { return _settings; }
    // The open configuration's settings as R; null when none is open or it is of another kind.
    template <class R>
    const R* SettingsAs() const {
        return std::get_if<R>(&_settings);
    }
    // The kind of the open configuration; null while none is open.
    const SourceKind* Kind() const { return _config ? SourceKinds::Shared().Find(_connectorType) : nullptr; }
    ConnectorType GetConnectorType() const { return _connectorType; }
    ConnectorKinds::Type ConnectorTypeValue() const { return ConnectorKinds::From(_connectorType); }
    const std::optional<BackupLine>& SelectedBackupLine() const { return _selectedBackupLine; }
    void SetSelectedBackupLine(std::optional<BackupLine> line);
    const QList<BackupLineViewModel*>& Lines() const { return _lines; }
    bool HasLines() const override { return !_lines.isEmpty(); }
    QList<QObject*> LineObjects() const { return {_lines.begin(), _lines.end()}; }
    bool IsClosed() const { return _isClosed; }
    // The main window's final close has begun: also disposes every external player.
    void SetIsClosed();
    bool ExitFromTray() const { return _exitFromTray; }
    void SetExitFromTray(bool v) { _exitFromTray = v; }

    bool IsTraySupported() const { return _isTraySupported; }
    void SetIsTraySupported(bool v) { SetProperty(_isTraySupported, v, &AppViewModel::isTraySupportedChanged); }
    bool IsOverallLoading() const { return _isOverallLoading; }
    void SetIsOverallLoading(bool v) { SetProperty(_isOverallLoading, v, &AppViewModel::isOverallLoadingChanged); }
    bool IsOnlineService() const { return _isOnlineService; }
    bool IsSearchSupport() const { return _isSearchSupport; }
    bool IsAvatarShown() const { return _isAvatarShown; }
    bool IsTouchMode() const { return false; }
    bool IsUpdateShown() const { return _isUpdateShown; }
    QString ConfigName() const { return _configName; }
    bool IsLinesEmpty() const { return _isLinesEmpty; }
    QString SelectedBackupLineName() const;

    // Operations
    QCoro::Task<> LaunchAsync();
    // Whether the launch opens a stored configuration (the last one, or the one a switch restarted
    // into) rather than the startup page, by the settings.
    static bool LaunchOpensStoredConfig();
    // Tells the user where each damaged settings file and database was kept (once per file).
    void ReportSetAsideFiles();
    QCoro::Task<> CheckCoreDbExistAsync();
    // Opens the stored configuration of the id as the current one: false when none is stored; fails,
    // changing nothing, when its settings do not read.
    QCoro::Task<bool> ReloadConfigAsync(std::string configId);
    void ReloadLines();
    QCoro::Task<> ActiveBackupLineAsync(BackupLineViewModel* line);
    // Opens the configuration of the id in place (empty: the current one again) and clears what the
    // previous one left. The command's parameter is the id.
    QCoro::Task<> ClearCurrentAppStatesAsync(std::string configId = {});
    // What the in-place switch clears for a connector type (page states, shared clients), run in the
    // order added.
    void AddStateClearer(ConnectorType type, std::function<void()> clear);
    // Fetches the playback session a player of a connector type opens with (for Emby and Jellyfin
    // the shared client of the open configuration); null when the server cannot be used now (the
    // preparer tells the user why).
    void SetConnectionPreparer(std::function<QCoro::Task<PlaybackSessionPtr>(ConnectorType)> prepare) {
        _connectionPreparer = std::move(prepare);
    }
    // The main window's connection test of the open configuration (and its backup-line fallback):
    // Begin marks it pending, End records its failure (none when the server answered) and releases
    // the waiters. Begin while one is pending and End while none is pending do nothing.
    void BeginConnectionTest();
    void EndConnectionTest(std::exception_ptr failure);
    bool IsConnectionTestPending() const { return _connectionTest && !_connectionTest->IsCompleted(); }
    // Completes once no connection test is pending.
    QCoro::Task<> WaitForConnectionTestAsync();
    // The failure of the last connection test, once: who takes it reports it instead of asking again.
    std::exception_ptr TakeConnectionFailure() { return std::exchange(_connectionFailure, nullptr); }
    // Saves the main window, gives the key up and starts a new process, then exits. When the new
    // process cannot be started the key is taken back, an error tip is shown and false returned.
    bool Restart();
    void ShowMainWindow() override;
    void ShowStartupWindow() override;
    bool HasMainWindow() const override { return MainWindow() != nullptr; }
    QCoro::Task<bool> OpenConfigOverMainWindowAsync(std::string configId) override;
    void HideAllWindows();
    void ChangeTheme(kit::ElementTheme theme);
    QCoro::Task<> ShowTipAsync(QString text, kit::InfoType type);
    QCoro::Task<> ShowLastingTipAsync(QString text, kit::InfoType type) override;
    // Emits confirmRequested for the main window's dialog, or startupConfirmRequested for the
    // startup window's, over the window that is shown (QuestionWindow); the dialog answers with
    // answerConfirm.
    QCoro::Task<bool> ConfirmAsync(QString title, QString text) override;
    void ForgetOpenSignIn(ConnectorType type) override;
    // The answer to the question of the id; answers to older or answered questions do nothing.
    Q_INVOKABLE void answerConfirm(int id, bool confirmed);
    // The window a question is asked over: the last active one while it is shown, else a shown main
    // window, else a shown startup window; with none shown, the main window, else the startup window.
    IShellWindow* QuestionWindow() const;
    // The window that shows tips: the active one when it does, else the first that does.
    IShellWindow* TipWindow() const;
    void CheckUpdate();
    void HideUpdate();
    void ShowUpdate();
    void CheckActivateArguments();

    // Players
    // Opens the request in a new external player when UseExternalMpv is on, else in a new built-in
    // player; the player is in its list before it initialises. Requests of sources whose clients
    // are not connected yet show an error tip and open nothing.
    QCoro::Task<> OpenPlayerAsync(MediaSnapshotPtr snapshot);
    const std::vector<std::shared_ptr<PlayerViewModel>>& Players() const { return _players; }
    bool HasOpenPlayers() const override { return !_players.empty(); }
    const std::vector<std::shared_ptr<ExternalPlayerViewModel>>& ExternalPlayers() const { return _externalPlayers; }
    // Called by a player once it has released everything (its window closed).
    void OnPlayerRemoved(PlayerViewModel* player);
    void OnExternalPlayerRemoved(ExternalPlayerViewModel* player);
    // Disposes the external players one after the other; each removes itself.
    void DisposeExternalPlayers();
    // The program's exit (a termination signal, or the main window closed with players open):
    // closes the built-in players and waits until each has released everything (its history saved),
    // at most PlayersCloseBound, then closes the windows as the tray's Exit does and leaves the event
    // loop with 0. Later calls while it runs do nothing.
    QCoro::Task<> QuitAsync();
    bool IsQuitting() const { return _quitting; }
    // The event loop has ended: what still resumes (the launch waiting for the store) stops there.
    void MarkEventLoopEnded() { _quitting = true; }
    // QuitAsync runs and waits for its players: the windows close after them.
    bool IsClosingPlayers() const { return _quitting && !_quitClosesWindows; }
    static constexpr std::chrono::milliseconds PlayersCloseBound{15000};

    kit::Command* LaunchCommand() const { return _launchCommand; }
    kit::Command* ReloadConfigCommand() const { return _reloadConfigCommand; }
    kit::Command* RestartCommand() const { return _restartCommand; }
    kit::Command* HideAllWindowsCommand() const { return _hideAllWindowsCommand; }
    kit::Command* ChangeThemeCommand() const { return _changeThemeCommand; }
    kit::Command* ShowTipCommand() const { return _showTipCommand; }
    kit::Command* CheckUpdateCommand() const { return _checkUpdateCommand; }
    kit::Command* HideUpdateCommand() const { return _hideUpdateCommand; }
    kit::Command* ShowUpdateCommand() const { return _showUpdateCommand; }
    kit::Command* CheckActivateArgumentsCommand() const { return _checkActivateArgumentsCommand; }
    kit::Command* ClearCurrentAppStatesCommand() const { return _clearCurrentAppStatesCommand; }
    // Argument: a MediaSnapshotPtr in the QVariant.
    kit::Command* OpenPlayerCommand() const { return _openPlayerCommand; }

    // The display name of a configuration of the kind: the folder name of a local one, the Name of
    // the others; none when the kind names only the account.
    static std::optional<std::string> ConfigDisplayName(const SourceKind& kind, const ConnectorSettings& settings);
    // The backup lines stored with the settings of a media server.
    static std::vector<BackupLine> BackupLinesOf(const SourceKind& kind, const ConnectorSettings& settings);
    // The origins (scheme, host, port) of the current server and its backup lines.
    std::vector<std::string> ServerOrigins() const;

    static std::filesystem::path DatabasePath();

signals:
    void isTraySupportedChanged();
    void connectorTypeChanged();
    void isOverallLoadingChanged();
    void isOnlineServiceChanged();
    void isSearchSupportChanged();
    void isAvatarShownChanged();
    void isTouchModeChanged();
    void isUpdateShownChanged();
    void configNameChanged();
    void isLinesEmptyChanged();
    void linesChanged();
    void selectedBackupLineChanged();
    void configReloaded();
    void confirmRequested(int id, const QString& title, const QString& text);
    void startupConfirmRequested(int id, const QString& title, const QString& text);

private:
    void FailLaunch(const std::exception& error);
    void OpenStartupWindow();
    template <class T>
    void Set(T& field, T value, void (AppViewModel::*notify)()) {
        SetProperty(field, std::move(value), notify);
    }

    kit::Kernel& _kernel;
    ShellHooks _hooks;
    IWindowFactory* _windowFactory = nullptr;
    QList<IShellWindow*> _windows;
    IShellWindow* _activatedWindow = nullptr;

    std::optional<ConnectorConfig> _config;
    ConnectorSettings _settings;
    ConnectorType _connectorType = ConnectorType::Local;
    std::optional<BackupLine> _selectedBackupLine;
    QList<BackupLineViewModel*> _lines;
    bool _isClosed = false;
    bool _exitFromTray = false;
    bool _isTraySupported = false;
    bool _isOverallLoading = false;
    bool _isOnlineService = false;
    bool _isSearchSupport = false;
    bool _isAvatarShown = false;
    bool _isUpdateShown = false;
    QString _configName;
    bool _isLinesEmpty = true;
    std::map<ConnectorType, std::vector<std::function<void()>>> _stateClearers;
    std::function<QCoro::Task<PlaybackSessionPtr>(ConnectorType)> _connectionPreparer;
    std::shared_ptr<PendingMarker> _connectionTest;
    std::exception_ptr _connectionFailure;
    std::shared_ptr<PendingMarker> _question;
    bool _quitting = false;
    bool _quitClosesWindows = false;                // QuitAsync is past its players
    std::shared_ptr<PendingMarker> _playersClosed;  // completed when the last player went
    int _questionId = 0;
    IShellWindow* _questionWindow = nullptr;  // the window the open question is shown over
    std::vector<std::shared_ptr<PlayerViewModel>> _players;
    std::vector<std::shared_ptr<ExternalPlayerViewModel>> _externalPlayers;

    kit::Command* _launchCommand;
    kit::Command* _reloadConfigCommand;
    kit::Command* _restartCommand;
    kit::Command* _hideAllWindowsCommand;
    kit::Command* _changeThemeCommand;
    kit::Command* _showTipCommand;
    kit::Command* _checkUpdateCommand;
    kit::Command* _hideUpdateCommand;
    kit::Command* _showUpdateCommand;
    kit::Command* _checkActivateArgumentsCommand;
    kit::Command* _clearCurrentAppStatesCommand;
    kit::Command* _openPlayerCommand;
};

}  // namespace rz::app
