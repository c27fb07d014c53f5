#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "app/common/models/ConnectorConfig.h"
#include "app/common/models/WebDavConfig.h"
#include "ui-kit/Command.h"
#include "ui-kit/InfoType.h"
#include "ui-kit/Kernel.h"
#include "ui-kit/ViewModelBase.h"

namespace rz::data {
class CoreDataService;
}

namespace rz::app {

class ConnectorConfigItemViewModel;
class EmbyConfigPanelViewModel;
class JellyfinConfigPanelViewModel;
class SmbConfigPanelViewModel;
class WebDavConfigPanelViewModel;

// The startup page: the stored configurations with their search, the kinds that can be created, the
// creation and editing of a configuration of each kind, the package import, and the hand-over to the
// main window (opened in this process with the chosen configuration). One instance per process.
class StartupPageViewModel : public rz::kit::ViewModelBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The startup page view model comes from the service container.")
    Q_PROPERTY(bool isConfigsEmpty READ IsConfigsEmpty NOTIFY isConfigsEmptyChanged)
    // A ConnectorType; -1 when no kind is chosen.
    Q_PROPERTY(int currentConnectorType READ CurrentConnectorTypeValue WRITE SetCurrentConnectorTypeValue NOTIFY
                   currentConnectorTypeChanged)
    Q_PROPERTY(bool isMainVisible READ IsMainVisible NOTIFY sectionVisibilityChanged)
    // The object name of the panel of the current kind; empty while the list shows.
    Q_PROPERTY(QString shownPanel READ ShownPanel NOTIFY sectionVisibilityChanged)
    Q_PROPERTY(bool isLotsOfConfigs READ IsLotsOfConfigs NOTIFY isLotsOfConfigsChanged)
    Q_PROPERTY(QString searchKeyword READ SearchKeyword WRITE SetSearchKeyword NOTIFY searchKeywordChanged)
    Q_PROPERTY(bool isNoSearchResult READ IsNoSearchResult NOTIFY isNoSearchResultChanged)
    Q_PROPERTY(bool isLoading READ IsLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(QVariantList menuItems READ MenuItemValues NOTIFY menuItemsChanged)
    Q_PROPERTY(QList<QObject*> configs READ ConfigObjects NOTIFY configsChanged)
    Q_PROPERTY(QList<QObject*> searchResult READ SearchResultObjects NOTIFY searchResultChanged)
    Q_PROPERTY(QObject* embyPanel READ EmbyPanelObject CONSTANT)
    Q_PROPERTY(QObject* jellyfinPanel READ JellyfinPanelObject CONSTANT)
    Q_PROPERTY(QObject* smbPanel READ SmbPanelObject CONSTANT)
    Q_PROPERTY(QObject* webDavPanel READ WebDavPanelObject CONSTANT)
    Q_PROPERTY(rz::kit::Command* initializeCommand READ InitializeCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* showMainWindowCommand READ ShowMainWindowCommand CONSTANT)
    // Parameter: the package file's URL (the view asks for confirmation and picks the file).
    Q_PROPERTY(rz::kit::Command* importConfigCommand READ ImportConfigCommand CONSTANT)
    // Parameter: the chosen folder's URL (the view shows the folder picker).
    Q_PROPERTY(rz::kit::Command* createLocalConfigCommand READ CreateLocalConfigCommand CONSTANT)
public:
    // More configurations than this turn the list header into a search box.
    static constexpr int LotsOfConfigs = 5;

    explicit StartupPageViewModel(kit::Kernel& kernel);
    ~StartupPageViewModel() override;

    bool IsConfigsEmpty() const { return _isConfigsEmpty; }
    std::optional<ConnectorType> CurrentConnectorType() const { return _currentConnectorType; }
    void SetCurrentConnectorType(std::optional<ConnectorType> type);
    int CurrentConnectorTypeValue() const { return _currentConnectorType ? static_cast<int>(*_currentConnectorType) : -1; }
    void SetCurrentConnectorTypeValue(int type);
    QString ShownPanel() const;
    bool IsMainVisible() const { return ShownPanel().isEmpty(); }
    // The panel of the kind is open.
    bool IsPanelShown(ConnectorType type) const { return _currentConnectorType == type && !IsMainVisible(); }
    // The panel of the name (the kind's PanelName) is open.
    bool IsPanelShown(const QString& panel) const { return !panel.isEmpty() && ShownPanel() == panel; }
    bool IsWebDavVisible() const { return IsPanelShown(QStringLiteral("webDavConfigPanel")); }
    bool IsSmbVisible() const { return IsPanelShown(QStringLiteral("smbConfigPanel")); }
    bool IsEmbyVisible() const { return IsPanelShown(QStringLiteral("embyConfigPanel")); }
    bool IsJellyfinVisible() const { return IsPanelShown(QStringLiteral("jellyfinConfigPanel")); }
    bool IsLotsOfConfigs() const { return _isLotsOfConfigs; }
    QString SearchKeyword() const { return _searchKeyword; }
    void SetSearchKeyword(const QString& keyword);
    bool IsNoSearchResult() const { return _isNoSearchResult; }
    bool IsLoading() const { return _isLoading; }

    // The stored configuration being edited; none while a new one is created.
    const std::optional<ConnectorConfig>& NeedModifyConfig() const { return _needModifyConfig; }
    void SetNeedModifyConfig(std::optional<ConnectorConfig> config) { _needModifyConfig = std::move(config); }
    // The connector menu creates a new configuration: no configuration is being edited.
    Q_INVOKABLE void clearModifyConfig();
    // Back from a panel to the list (Escape); a form with what the user typed and did not save asks
    // first whether to discard it.
    Q_INVOKABLE void leavePanel();
    QCoro::Task<> LeavePanelAsync();
    // The locked configuration whose settings are being entered again (its panel opens empty).
    const std::optional<ConnectorConfig>& ReenterConfig() const { return _reenterConfig; }

    const QList<ConnectorType>& MenuItems() const { return _menuItems; }
    QVariantList MenuItemValues() const;
    const QList<ConnectorConfigItemViewModel*>& Configs() const { return _configs; }
    const QList<ConnectorConfigItemViewModel*>& SearchResult() const { return _searchResult; }
    QList<QObject*> ConfigObjects() const;
    QList<QObject*> SearchResultObjects() const;

    EmbyConfigPanelViewModel& EmbyPanel() const { return *_embyPanel; }
    JellyfinConfigPanelViewModel& JellyfinPanel() const { return *_jellyfinPanel; }
    SmbConfigPanelViewModel& SmbPanel() const { return *_smbPanel; }
    WebDavConfigPanelViewModel& WebDavPanel() const { return *_webDavPanel; }
    QObject* EmbyPanelObject() const;
    QObject* JellyfinPanelObject() const;
    QObject* SmbPanelObject() const;
    QObject* WebDavPanelObject() const;

    kit::Command* InitializeCommand() const { return _initializeCommand; }
    kit::Command* ShowMainWindowCommand() const { return _showMainWindowCommand; }
    kit::Command* ImportConfigCommand() const { return _importConfigCommand; }
    kit::Command* CreateLocalConfigCommand() const { return _createLocalConfigCommand; }

    QCoro::Task<> InitializeAsync();
    QCoro::Task<> ReloadConfigsAsync();
    // Opens the configuration named by the LastOpenConfig setting as the current one, then the main
    // window, and closes the startup window; a configuration that is not stored shows an error tip.
    QCoro::Task<> ShowMainWindowAsync();
    // Opens the item's configuration; a 115 one whose sign-in the drive refused opens its QR sign-in.
    void ActiveConfig(ConnectorConfigItemViewModel* item);
    // The configuration's sign-in is dead (a 115 drive that refused its refresh token forgets it).
    static bool NeedsNewSignIn(const ConnectorConfig& config);
    // Opens the item's panel filled with its configuration.
    void ModifyConfig(ConnectorConfigItemViewModel* item);

    QCoro::Task<> CreateLocalConfigAsync(QString folderPath);
    QCoro::Task<> CreateWebDavConfigAsync(WebDavConfig settings);
    QCoro::Task<> CreateSmbConfigAsync(SmbConnectorConfig settings);
    QCoro::Task<> CreateEmbyConfigAsync(EmbyConnectorConfig settings);
    QCoro::Task<> CreateJellyfinConfigAsync(JellyfinConnectorConfig settings);
    QCoro::Task<> SaveAndOpenConfigInternalAsync(ConnectorConfig config);
    QCoro::Task<> SaveConfigInternalAsync(ConnectorConfig config);

    // Replaces the stored data with a package's (see ConfigPackageImporter); a failure changes
    // nothing and shows an error tip. Before the package changes the address or client id of a
    // service whose credentials are held (stored, or by the open 115 drive) the user is asked
    // (IAppShell::ConfirmAsync); anything but a yes keeps them. A yes drops those credentials from
    // the store and the live clients (IAppShell::ForgetOpenSignIn).
    QCoro::Task<> ImportConfigAsync(QString packagePath);

    void CheckSectionVisible();
    void ReloadSearchResult();

    // Shows an in-app tip in the startup window (through the application view model).
    QCoro::Task<> ShowTipAsync(QString text, kit::InfoType type);
    std::string PackageVersion() const;

    // A new configuration id: a GUID as 32 lower-case hexadecimal digits.
    static std::string NewConfigId();

signals:
    void isConfigsEmptyChanged();
    void currentConnectorTypeChanged();
    void sectionVisibilityChanged();
    void isLotsOfConfigsChanged();
    void searchKeywordChanged();
    void isNoSearchResultChanged();
    void isLoadingChanged();
    void menuItemsChanged();
    void configsChanged();
    void searchResultChanged();

private:
    // Stores the settings as a new configuration of the kind whose record they are, or into the one
    // being edited or re-entered.
    template <class T>
    QCoro::Task<> CreateOrUpdateAsync(const T& settings, std::optional<std::string> newId);
    ConnectorConfigItemViewModel* CreateItem(ConnectorConfig config);
    void RemoveItem(ConnectorConfigItemViewModel* item);
    // Lists a configuration just stored: a fresh entry in its entry's place (the old one would keep its
    // settings: entries compare equal by id), a new one first (it was opened last).
    void ListStored(const ConnectorConfig& config);
    void ClearConfigs();
    // Opens the sign-in panel of the item's kind with a tip that its sign-in has expired.
    void SignInAgain(ConnectorConfigItemViewModel* item);

    kit::Kernel& _kernel;
    std::shared_ptr<data::CoreDataService> _store;
    bool _isConfigsEmpty = true;
    std::optional<ConnectorType> _currentConnectorType;
    bool _isLotsOfConfigs = false;
    QString _searchKeyword;
    bool _isNoSearchResult = false;
    bool _isLoading = false;
    bool _isAskingToLeave = false;
    std::optional<ConnectorConfig> _needModifyConfig;
    std::optional<ConnectorConfig> _reenterConfig;
    QList<ConnectorType> _menuItems;
    QList<ConnectorConfigItemViewModel*> _configs;
    QList<ConnectorConfigItemViewModel*> _searchResult;
    std::uint64_t _reloadGeneration = 0;

    EmbyConfigPanelViewModel* _embyPanel;
    JellyfinConfigPanelViewModel* _jellyfinPanel;
    SmbConfigPanelViewModel* _smbPanel;
    WebDavConfigPanelViewModel* _webDavPanel;
    kit::Command* _initializeCommand;
    kit::Command* _showMainWindowCommand;
    kit::Command* _importConfigCommand;
    kit::Command* _createLocalConfigCommand;
};

}  // namespace rz::app
