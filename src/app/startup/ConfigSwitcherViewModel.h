#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include "app/startup/ConnectorConfigItemViewModel.h"
#include "ui-kit/Command.h"
#include "ui-kit/Kernel.h"
#include "ui-kit/ViewModelBase.h"

namespace rz::app {

// The main window's configuration switcher: the other stored configurations (most recently opened
// first) to open in place or by a restart, a search over them, the way to add another one, and the
// return from a backup line to the configuration's own address. A container singleton.
class ConfigSwitcherViewModel : public rz::kit::ViewModelBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The switcher's view model comes from the service container.")
    Q_PROPERTY(QList<QObject*> configs READ ConfigObjects NOTIFY configsChanged)
    Q_PROPERTY(QList<QObject*> searchResult READ SearchResultObjects NOTIFY searchResultChanged)
    Q_PROPERTY(QString searchKeyword READ SearchKeyword WRITE SetSearchKeyword NOTIFY searchKeywordChanged)
    Q_PROPERTY(bool isLotsOfConfigs READ IsLotsOfConfigs NOTIFY isLotsOfConfigsChanged)
    Q_PROPERTY(bool isNoSearchResult READ IsNoSearchResult NOTIFY isNoSearchResultChanged)
    Q_PROPERTY(bool isNoOtherConfigs READ IsNoOtherConfigs NOTIFY isNoOtherConfigsChanged)
    Q_PROPERTY(rz::kit::Command* initializeCommand READ InitializeCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* addAnotherConfigCommand READ AddAnotherConfigCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* reloadCurrentConfigCommand READ ReloadCurrentConfigCommand CONSTANT)
public:
    explicit ConfigSwitcherViewModel(kit::Kernel& kernel);

    const QList<ConnectorConfigItemViewModel*>& Configs() const { return _configs; }
    const QList<ConnectorConfigItemViewModel*>& SearchResult() const { return _searchResult; }
    QList<QObject*> ConfigObjects() const { return {_configs.begin(), _configs.end()}; }
    QList<QObject*> SearchResultObjects() const { return {_searchResult.begin(), _searchResult.end()}; }
    QString SearchKeyword() const { return _searchKeyword; }
    void SetSearchKeyword(const QString& value);
    bool IsLotsOfConfigs() const { return _isLotsOfConfigs; }
    bool IsNoSearchResult() const { return _isNoSearchResult; }
    bool IsNoOtherConfigs() const { return _isNoOtherConfigs; }

    kit::Command* InitializeCommand() const { return _initializeCommand; }
    kit::Command* AddAnotherConfigCommand() const { return _addAnotherConfigCommand; }
    kit::Command* ReloadCurrentConfigCommand() const { return _reloadCurrentConfigCommand; }

    // Appends the stored configurations other than the one in use (LastOpenConfig).
    QCoro::Task<> InitializeAsync();
    // Opens the item's configuration: in place when it is of the open kind (and restarting on reload
    // is off), else by a restart.
    void OpenConfig(ConnectorConfigItemViewModel* item);
    void AddAnotherConfig();
    void ReloadCurrentConfig();
    // Empties the list and lists the stored configurations again (another one is open now).
    void ReloadConfigs();
    void ReloadSearchResult();
    // What the main window's root layout runs when it loads: InitializeAsync, then, when other
    // configurations are listed and the switcher tip was never shown, switcherTipRequested (once:
    // the setting ConfigSwitcherTipShown is written).
    QCoro::Task<> InitializeForRootLayoutAsync();
    Q_INVOKABLE void initializeForRootLayout();

signals:
    void configsChanged();
    void searchResultChanged();
    void searchKeywordChanged();
    void isLotsOfConfigsChanged();
    void isNoSearchResultChanged();
    void isNoOtherConfigsChanged();
    // Asks the view to close the flyout.
    void requestCloseSwitcher();
    // Asks the view to show the switcher's tip.
    void switcherTipRequested();

private:
    void ClearConfigs();
    // Starts a fresh InitializeAsync (failures are reported like a command's).
    void StartInitialize();

    kit::Kernel& _kernel;
    QList<ConnectorConfigItemViewModel*> _configs;
    QList<ConnectorConfigItemViewModel*> _searchResult;
    QString _searchKeyword;
    bool _isLotsOfConfigs = false;
    bool _isNoSearchResult = false;
    bool _isNoOtherConfigs = true;
    // Bumped whenever the list is emptied: a load that started before appends nothing.
    int _generation = 0;
    kit::Command* _initializeCommand;
    kit::Command* _addAnotherConfigCommand;
    kit::Command* _reloadCurrentConfigCommand;
};

}  // namespace rz::app
