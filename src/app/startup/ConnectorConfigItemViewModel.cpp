/*
 * Fills a card's display fields from its own copy of a configuration and carries out the card's
 * commands. UpdateProperties takes the texts from ReadConnectorConfigText and puts the kind's name
 * in their place when the settings are missing, locked or unreadable. Opening and editing go
 * straight to the owner's callbacks, while removal works on the store first and then tells the
 * owner. The application shell is looked up again at each check, so a configuration opened after
 * the card was built is noticed.
 */
#include "app/startup/ConnectorConfigItemViewModel.h"

#include <spdlog/spdlog.h>

#include <stdexcept>

#include "app/common/IAppShell.h"
#include "app/common/ResourceToolkit.h"
#include "app/common/SourceKind.h"
#include "app/startup/ConnectorConfigText.h"
#include "core/EnumNames.h"
#include "core/Logging.h"
#include "core/Paths.h"
#include "data-center/CoreDataService.h"
#include "ui-kit/Background.h"
#include "ui-kit/ShareDependencies.h"

namespace rz::app {
namespace {
using kit::Command;

// Null when no container is set or no shell is registered in it, so a card can be built without a
// running application; callers have to test the result.
std::shared_ptr<IAppShell> TryAppShell() {
    auto kernel = kit::ShareDependencies::GetKernel();
    if (!kernel || !kernel->IsRegistered<IAppShell>()) return nullptr;
    return kernel->GetRequiredService<IAppShell>();
}

bool IsOpenConfig(const ConnectorConfig& config) {
    auto app = TryAppShell();
    return app && app->Config() && app->Config()->Id == config.Id;
}
}  // namespace

// The base is initialised first and gets the parameter as it came in; only then is it moved into
// _config. From there on the body must read Data(), because the parameter has been moved from.
ConnectorConfigItemViewModel::ConnectorConfigItemViewModel(ConnectorConfig config, ItemAction activate,
                                                           bool enableContextMenu, QObject* parent)
    : kit::DataViewModelBase<ConnectorConfig>(config, parent),
      _config(std::move(config)),
      _activateAction(std::move(activate)),
      _enableContextMenu(enableContextMenu) {
    _activateCommand = new Command("ActivateCommand", Command::SyncBody([this](QVariant) { Activate(); }), {}, this);
    _modifyCommand = new Command("ModifyCommand", Command::SyncBody([this](QVariant) { Modify(); }), {}, this);
    _removeCommand = new Command("RemoveCommand", Command::AsyncBody([this](QVariant) { return RemoveAsync(); }), {}, this);
    _reloadIconCommand =
        new Command("ReloadIconCommand", Command::AsyncBody([this](QVariant) { return ReloadIconAsync(); }), {}, this);
    UpdateProperties();
    _reloadIconCommand->execute();
}

// Only id and connectorType follow dataChanged. The texts, flags and icon keep their old values
// until UpdateProperties and ReloadIconAsync run.
void ConnectorConfigItemViewModel::SetData(ConnectorConfig config) {
    _config = std::move(config);
    emit dataChanged();
}

void ConnectorConfigItemViewModel::UpdateProperties() {
    const ConnectorConfig& config = Data();
    auto lastOpen = config.LastOpenTime ? QString::fromStdString(FormatClockTime(*config.LastOpenTime))
                                        : ResourceToolkit::Text(StringNames::NeverOpen);
    SetProperty(_lastOpenTime, lastOpen, &ConnectorConfigItemViewModel::lastOpenTimeChanged);
    bool broken = false;
    if (_isLocked || !config.DetailJson) {
        // Nothing to read: the kind's name stands in, and the card says why.
        broken = true;
        SetProperty(_displayName, QString::fromStdString(ConnectorKindName(config.Type)),
                    &ConnectorConfigItemViewModel::displayNameChanged);
        SetProperty(_extraTitle, ResourceToolkit::Text(_isLocked ? StringNames::ConfigLocked : StringNames::Error),
                    &ConnectorConfigItemViewModel::extraTitleChanged);
        SetProperty(_toolTip, QString(), &ConnectorConfigItemViewModel::toolTipChanged);
    } else {
        try {
            // Everything is read before the first property is set, so settings that fail to read
            // never leave a new name beside an old second line.
            auto text = ReadConnectorConfigText(config);
            SetProperty(_displayName, QString::fromStdString(text.DisplayName),
                        &ConnectorConfigItemViewModel::displayNameChanged);
            SetProperty(_extraTitle, QString::fromStdString(text.ExtraTitle), &ConnectorConfigItemViewModel::extraTitleChanged);
            if (text.ToolTip)
                SetProperty(_toolTip, QString::fromStdString(*text.ToolTip), &ConnectorConfigItemViewModel::toolTipChanged);
        } catch (const std::exception& error) {
            // Still listed, so that it can be removed: the kind's name stands in for the unreadable one.
            broken = true;
            spdlog::warn("The settings of configuration {} do not read: {}", config.Id.value_or(""), error.what());
            SetProperty(_displayName, QString::fromStdString(ConnectorKindName(config.Type)),
                        &ConnectorConfigItemViewModel::displayNameChanged);
            SetProperty(_extraTitle, ResourceToolkit::Text(StringNames::Error),
                        &ConnectorConfigItemViewModel::extraTitleChanged);
            SetProperty(_toolTip, QString(), &ConnectorConfigItemViewModel::toolTipChanged);
        }
    }
    SetProperty(_isBroken, broken, &ConnectorConfigItemViewModel::isBrokenChanged);
    const auto* kind = SourceKinds::Shared().Find(config.Type);
    // A locked configuration counts as broken but stays editable, because editing is how its
    // settings are entered again. For an editable kind, locked gives (false || true) and so true,
    // while unreadable but not locked gives (false || false) and so false.
    bool editable = (!broken || _isLocked) && kind && kind->IsEditable;
    SetProperty(_isModifyEnabled, editable, &ConnectorConfigItemViewModel::isModifyEnabledChanged);
    SetProperty(_isInUse, IsOpenConfig(config), &ConnectorConfigItemViewModel::isInUseChanged);
}

void ConnectorConfigItemViewModel::SetIsLocked(bool locked) {
    // The texts depend on the lock, so they are recomputed, but only when the flag really changes.
    if (SetProperty(_isLocked, locked, &ConnectorConfigItemViewModel::isLockedChanged)) UpdateProperties();
}

void ConnectorConfigItemViewModel::Activate() {
    if (_activateAction) _activateAction(this);
}

void ConnectorConfigItemViewModel::Modify() {
    // The flag is tested here too, so a direct call on a card that cannot be edited does nothing,
    // as does a card without a modify action.
    if (_isModifyEnabled && _modifyAction) _modifyAction(this);
}

QCoro::Task<> ConnectorConfigItemViewModel::RemoveAsync() {
    // A copy, because Data() refers to a member that SetData may replace while this coroutine is
    // suspended.
    ConnectorConfig config = Data();
    auto app = TryAppShell();
    // Asked afresh instead of trusting _isInUse, which dates from the last UpdateProperties;
    // another configuration may have been opened since. The flag is then corrected, so the card
    // shows why the removal was refused.
    if (IsOpenConfig(config)) {
        SetProperty(_isInUse, true, &ConnectorConfigItemViewModel::isInUseChanged);
        if (app)
            co_await app->ShowTipAsync(ResourceToolkit::Text(StringNames::DeleteConfig) + QStringLiteral(": ") +
                                           ResourceToolkit::Text(StringNames::Error),
                                       kit::InfoType::Error);
        co_return;
    }
    auto kernel = kit::ShareDependencies::GetKernel();
    if (!kernel) throw std::logic_error("No service container is set.");
    auto store = kernel->GetRequiredService<data::CoreDataService>();
    // Holds the store and the configuration by value, so the background work does not depend on
    // this item.
    auto remove = [store, config] { store->DeleteConnectorConfigAsync(config); };
    co_await kit::background(remove);
    spdlog::info("Configuration {} removed.", config.Id.value_or(""));
    // Stays the last step: the owner drops the item in this callback, so no member may be used
    // after it.
    if (_removedAction) _removedAction(this);
}

QCoro::Task<> ConnectorConfigItemViewModel::ReloadIconAsync() {
    const auto& icon = Data().Icon;
    const bool packaged = !icon || icon->empty();
    QUrl url = packaged ? DefaultIconOf(Data().Type) : QUrl(QString::fromStdString(*icon));
    // The flag changes before any signal goes out, because packagedIcon and ownIcon are both
    // derived from it and from _icon. When only the flag changes and the address stays the same,
    // SetProperty sees no new value, so iconChanged is emitted by hand.
    if (_isPackagedIcon != packaged) {
        _isPackagedIcon = packaged;
        if (_icon == url) emit iconChanged();
    }
    SetProperty(_icon, url, &ConnectorConfigItemViewModel::iconChanged);
    co_return;
}

std::string ConnectorConfigItemViewModel::NormalizeUserName(std::string_view userName) {
    // "anna@home" gives "anna", and a name without '@' is returned whole.
    auto at = userName.find('@');
    return std::string(at == std::string_view::npos ? userName : userName.substr(0, at));
}

QUrl ConnectorConfigItemViewModel::DefaultIconOf(ConnectorType type) {
    const auto* kind = SourceKinds::Shared().Find(type);
    if (!kind || kind->IconName.empty())
        throw std::logic_error("No picture for connector type " + std::to_string(static_cast<int>(type)) + ".");
    auto path = core::AssetsFolder() / "icons" / "connectors" / (kind->IconName + ".svg");
    return QUrl::fromLocalFile(QString::fromStdString(path.string()));
}

bool ConnectorConfigItemViewModel::MatchesSearch(const QString& keyword) const {
    // An empty keyword is contained in every text and would match every card, hence the caller's
    // duty to pass a non-empty one. The last test uses the enumerator's name, not the localised
    // title.
    return DisplayName().contains(keyword, Qt::CaseInsensitive) ||
           QString::fromStdString(SearchableConfigDetails(Data())).contains(keyword, Qt::CaseInsensitive) ||
           QString::fromUtf8(core::EnumName(Data().Type)).contains(keyword, Qt::CaseInsensitive);
}

}  // namespace rz::app
