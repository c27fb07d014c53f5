/*
 * Lists the stored configurations other than the one opened last, filters them by a keyword and
 * switches the program to the one picked. InitializeAsync reads the store in the background and
 * builds one item per configuration, whose callback leads to OpenConfig. That records the id and
 * then either restarts the program or switches in place, which empties and refills the list.
 * _generation ties a load to the list it was started for: ClearConfigs raises it, and a load that
 * finds it changed drops its rows.
 */
#include "app/startup/ConfigSwitcherViewModel.h"

#include <QPointer>

#include <spdlog/spdlog.h>

#include <algorithm>

#include "app/common/IAppShell.h"
#include "app/common/SettingsToolkit.h"
#include "data-center/CoreDataService.h"
#include "ui-kit/Background.h"

namespace rz::app {
namespace {
using kit::Command;

// Callers discard the task they get back, so an exception leaving it would reach nobody; it is
// caught and reported here instead. The name is kept as a bare pointer across the wait, so pass a
// literal.
QCoro::Task<> Reported(QCoro::Task<> task, const char* name) {
    try {
        co_await std::move(task);
    } catch (const std::exception& error) {
        kit::ReportCommandError(error, name);
    }
}
}  // namespace

ConfigSwitcherViewModel::ConfigSwitcherViewModel(kit::Kernel& kernel) : _kernel(kernel) {
    _initializeCommand =
        new Command("InitializeCommand", Command::AsyncBody([this](QVariant) { return InitializeAsync(); }), {}, this);
    _addAnotherConfigCommand =
        new Command("AddAnotherConfigCommand", Command::SyncBody([this](QVariant) { AddAnotherConfig(); }), {}, this);
    _reloadCurrentConfigCommand = new Command(
        "ReloadCurrentConfigCommand", Command::SyncBody([this](QVariant) { ReloadCurrentConfig(); }), {}, this);
}

void ConfigSwitcherViewModel::SetSearchKeyword(const QString& value) {
    // A null and an empty keyword are the same to the view.
    if (_searchKeyword == value && _searchKeyword.isNull() == value.isNull()) return;
    _searchKeyword = value;
    emit searchKeywordChanged();
    ReloadSearchResult();
}

// Appends to _configs without clearing it, so a repeated load has to go through ReloadConfigs.
QCoro::Task<> ConfigSwitcherViewModel::InitializeAsync() {
    QPointer<ConfigSwitcherViewModel> self(this);  // it may go (the program closing) while the store reads
    int generation = _generation;
    auto store = _kernel.GetRequiredService<data::CoreDataService>();
    // Configurations that cannot be unlocked are entered again on the startup page, not opened here.
    auto load = [store] { return store->GetConnectorConfigRowsAsync().Readable; };
    auto configs = co_await kit::background(load);
    // self is tested first because _generation is a member and cannot be read once the object is
    // gone.
    if (!self || generation != _generation) co_return;  // emptied meanwhile: a newer load fills the list

    auto current = SettingsToolkit::ReadLocalSetting<std::string>(SettingNames::LastOpenConfig, "");
    std::vector<ConnectorConfig> others;
    for (auto& config : configs)
        if (config.Id.value_or("") != current) others.push_back(std::move(config));
    // Latest opened first, those never opened last; the stable sort keeps the store's order among
    // equals. Times 5, none, 9 become 9, 5, none.
    std::stable_sort(others.begin(), others.end(), [](const ConnectorConfig& a, const ConnectorConfig& b) {
        if (a.LastOpenTime && b.LastOpenTime) return *a.LastOpenTime > *b.LastOpenTime;
        return a.LastOpenTime.has_value() && !b.LastOpenTime.has_value();
    });
    for (auto& config : others) {
        auto* item = new ConnectorConfigItemViewModel(
            std::move(config), [this](ConnectorConfigItemViewModel* i) { OpenConfig(i); }, false, this);
        _configs.append(item);
    }
    emit configsChanged();
    // Counts the others only: five give false, six give true.
    SetProperty(_isLotsOfConfigs, _configs.size() > 5, &ConfigSwitcherViewModel::isLotsOfConfigsChanged);
    bool noOther = _configs.isEmpty() ? !_kernel.GetRequiredService<IAppShell>()->HasLines() : false;
    SetProperty(_isNoOtherConfigs, noOther, &ConfigSwitcherViewModel::isNoOtherConfigsChanged);
    // A keyword set during the load was matched against a list not yet filled, so it is matched
    // again.
    if (!_searchKeyword.isEmpty()) ReloadSearchResult();
}

void ConfigSwitcherViewModel::ReloadSearchResult() {
    _searchResult.clear();
    if (_searchKeyword.isEmpty()) {
        emit searchResultChanged();
        SetProperty(_isNoSearchResult, false, &ConfigSwitcherViewModel::isNoSearchResultChanged);
        return;
    }
    QString keyword = _searchKeyword.trimmed();
    for (auto* item : _configs)
        if (item->MatchesSearch(keyword)) _searchResult.append(item);
    emit searchResultChanged();
    SetProperty(_isNoSearchResult, _searchResult.isEmpty(), &ConfigSwitcherViewModel::isNoSearchResultChanged);
}

// Raising _generation comes first and makes any load still waiting on the store give up, so its
// rows cannot be added beside those of the next load.
void ConfigSwitcherViewModel::ClearConfigs() {
    ++_generation;
    auto old = _configs;
    _configs.clear();
    emit configsChanged();
    if (!_searchResult.isEmpty()) {
        _searchResult.clear();
        emit searchResultChanged();
    }
    // Deleted later, not at once: an item's own callback may be what led here through OpenConfig,
    // and it is still running.
    for (auto* item : old) item->deleteLater();
}

void ConfigSwitcherViewModel::ReloadConfigs() {
    ClearConfigs();
    StartInitialize();
}

void ConfigSwitcherViewModel::StartInitialize() {
    auto task = Reported(InitializeAsync(), "InitializeCommand");
    (void)task;
}

QCoro::Task<> ConfigSwitcherViewModel::InitializeForRootLayoutAsync() {
    co_await _initializeCommand->ExecuteAsync();
    // With no other configuration the tip stays unmarked, so it can still appear once there is
    // one.
    if (_configs.isEmpty() || SettingsToolkit::ReadLocalSetting<bool>(SettingNames::ConfigSwitcherTipShown, false))
        co_return;
    SettingsToolkit::WriteLocalSetting<bool>(SettingNames::ConfigSwitcherTipShown, true);
    emit switcherTipRequested();
}

void ConfigSwitcherViewModel::initializeForRootLayout() {
    auto task = Reported(InitializeForRootLayoutAsync(), "InitializeCommand");
    (void)task;
}

void ConfigSwitcherViewModel::OpenConfig(ConnectorConfigItemViewModel* item) {
    if (!item) return;
    auto app = _kernel.GetRequiredService<IAppShell>();
    const auto& config = item->Data();
    // Copied before ReloadConfigs retires the items, since the command below still needs it.
    const auto id = QString::fromStdString(config.Id.value_or(""));
    // Kept for the next start; the switch in place is told the id.
    SettingsToolkit::WriteLocalSetting<std::string>(SettingNames::LastOpenConfig, config.Id.value_or(""));
    if (app->SwitchRestarts(config.Type)) {
        SettingsToolkit::WriteLocalSetting<bool>(SettingNames::RestartBecauseSwitchConfig, true);
        // One that cannot start says so in the window: the switcher does not stand over it.
        if (!app->Restart()) emit requestCloseSwitcher();
        return;
    }
    emit requestCloseSwitcher();
    app->SetSelectedBackupLine(std::nullopt);
    // Has to follow the write of LastOpenConfig, which InitializeAsync reads to decide which
    // configuration to leave out.
    ReloadConfigs();
    app->ClearCurrentAppStatesCommand()->execute(id);
}

void ConfigSwitcherViewModel::AddAnotherConfig() {
    emit requestCloseSwitcher();
    _kernel.GetRequiredService<IAppShell>()->ShowStartupWindow();
}

void ConfigSwitcherViewModel::ReloadCurrentConfig() {
    auto app = _kernel.GetRequiredService<IAppShell>();
    if (!app->Config()) return;
    app->SetSelectedBackupLine(std::nullopt);
    SettingsToolkit::Shared()->DeleteLocalSetting(app->Config()->Id.value_or("") + "_LastSelectedLineId");
    // A temporary item takes the current configuration through the same path as a picked one. It
    // never enters _configs, so ClearConfigs does not delete it and this method must.
    auto* item = new ConnectorConfigItemViewModel(
        *app->Config(), [this](ConnectorConfigItemViewModel* i) { OpenConfig(i); }, false, this);
    OpenConfig(item);
    item->deleteLater();
}

}  // namespace rz::app
