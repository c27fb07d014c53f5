#pragma once

#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <functional>
#include <string>
#include <string_view>

#include "app/common/ConnectorKinds.h"
#include "app/common/models/ConnectorConfig.h"
#include "ui-kit/Command.h"
#include "ui-kit/ViewModelBase.h"

namespace rz::app {

// One stored connector configuration as a card shows it (name, account, address, last opening,
// icon), with the commands to open, edit, remove it and reload its icon. The startup page, the
// configuration switcher and the settings page build it; what opening, editing and a completed
// removal mean is the owner's (the actions below).
//
// A configuration whose settings do not read as its kind's record still shows (with the kind's
// name as its display name and IsBroken set) and can be removed; it cannot be edited. A locked one
// (its settings could not be unlocked) shows the same way with IsLocked set; editing it means
// entering its settings again.
class ConnectorConfigItemViewModel : public kit::DataViewModelBase<ConnectorConfig> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Configuration items are created by their lists.")
    Q_PROPERTY(QString id READ Id NOTIFY dataChanged)
    Q_PROPERTY(rz::app::ConnectorKinds::Type connectorType READ ConnectorTypeValue NOTIFY dataChanged)
    Q_PROPERTY(QString displayName READ DisplayName NOTIFY displayNameChanged)
    Q_PROPERTY(QString lastOpenTime READ LastOpenTime NOTIFY lastOpenTimeChanged)
    Q_PROPERTY(QString extraTitle READ ExtraTitle NOTIFY extraTitleChanged)
    Q_PROPERTY(QString toolTip READ ToolTip NOTIFY toolTipChanged)
    Q_PROPERTY(bool isModifyEnabled READ IsModifyEnabled NOTIFY isModifyEnabledChanged)
    Q_PROPERTY(bool enableContextMenu READ EnableContextMenu CONSTANT)
    Q_PROPERTY(bool isBroken READ IsBroken NOTIFY isBrokenChanged)
    Q_PROPERTY(bool isLocked READ IsLocked NOTIFY isLockedChanged)
    Q_PROPERTY(bool isInUse READ IsInUse NOTIFY isInUseChanged)
    Q_PROPERTY(QUrl icon READ Icon NOTIFY iconChanged)
    // The icon is the kind's packaged picture (drawn as it is), not the configuration's own.
    Q_PROPERTY(bool isPackagedIcon READ IsPackagedIcon NOTIFY iconChanged)
    // The icon split by where it may be drawn, each empty unless the icon is of its kind: the
    // packaged picture (a plain Image may draw it) and the configuration's own (only the bounded
    // decoder may, whatever order QML reads them in).
    Q_PROPERTY(QUrl packagedIcon READ PackagedIcon NOTIFY iconChanged)
    Q_PROPERTY(QUrl ownIcon READ OwnIcon NOTIFY iconChanged)
    Q_PROPERTY(rz::kit::Command* activateCommand READ ActivateCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* modifyCommand READ ModifyCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* removeCommand READ RemoveCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* reloadIconCommand READ ReloadIconCommand CONSTANT)
public:
    using ItemAction = std::function<void(ConnectorConfigItemViewModel*)>;

    // Sets Data, updates the display fields, enables editing for every kind but Local and BiliBili,
    // and starts ReloadIconCommand. `activate` may be empty.
    ConnectorConfigItemViewModel(ConnectorConfig config, ItemAction activate, bool enableContextMenu,
                                 QObject* parent = nullptr);

    // What editing does (the startup page shows the kind's panel filled from Data); none: nothing.
    void SetModifyAction(ItemAction action) { _modifyAction = std::move(action); }
    // Called after the configuration was deleted from the store (the owner drops the item).
    void SetRemovedAction(ItemAction action) { _removedAction = std::move(action); }

    // The configuration shown. Unlike the base's value (equal by Id), it is replaced whole, so a
    // changed icon or settings of the same configuration reach the item; call UpdateProperties or
    // ReloadIconAsync afterwards.
    const ConnectorConfig& Data() const { return _config; }
    void SetData(ConnectorConfig config);

    QString Id() const { return QString::fromStdString(Data().Id.value_or("")); }
    ConnectorKinds::Type ConnectorTypeValue() const { return ConnectorKinds::From(Data().Type); }
    QString DisplayName() const { return _displayName; }
    // Whether a search for `keyword` (trimmed, not empty) finds this card: its name, its kind's name
    // or a non-secret setting contains it, ignoring case. Passwords, tokens and cookies never match.
    bool MatchesSearch(const QString& keyword) const;
    QString LastOpenTime() const { return _lastOpenTime; }
    QString ExtraTitle() const { return _extraTitle; }
    QString ToolTip() const { return _toolTip; }
    bool IsModifyEnabled() const { return _isModifyEnabled; }
    bool EnableContextMenu() const { return _enableContextMenu; }
    bool IsBroken() const { return _isBroken; }
    bool IsLocked() const { return _isLocked; }
    // Marks the configuration as one whose settings could not be unlocked; updates the display.
    void SetIsLocked(bool locked);
    // The configuration is the one the application has open: it cannot be removed from its card.
    bool IsInUse() const { return _isInUse; }
    QUrl Icon() const { return _icon; }
    bool IsPackagedIcon() const noexcept { return _isPackagedIcon; }
    QUrl PackagedIcon() const { return _isPackagedIcon ? _icon : QUrl(); }
    QUrl OwnIcon() const { return _isPackagedIcon ? QUrl() : _icon; }

    kit::Command* ActivateCommand() const { return _activateCommand; }
    kit::Command* ModifyCommand() const { return _modifyCommand; }
    kit::Command* RemoveCommand() const { return _removeCommand; }
    kit::Command* ReloadIconCommand() const { return _reloadIconCommand; }

    // Recomputes the display fields from Data (owners call it again after SetData).
    void UpdateProperties();
    void Activate();
    void Modify();
    // Deletes the configuration from the store and reports it to the owner. The card asks the user
    // first; the configuration in use is refused with an error tip and nothing is deleted.
    QCoro::Task<> RemoveAsync();
    // Icon: the configuration's own image address, else the kind's packaged picture.
    QCoro::Task<> ReloadIconAsync();

    // The part before the first '@', else the text unchanged.
    static std::string NormalizeUserName(std::string_view userName);
    // The packaged picture of a connector kind (a file under the assets' icons folder); fails
    // (std::logic_error) for an unknown kind.
    static QUrl DefaultIconOf(ConnectorType type);

signals:
    void displayNameChanged();
    void lastOpenTimeChanged();
    void extraTitleChanged();
    void toolTipChanged();
    void isModifyEnabledChanged();
    void isBrokenChanged();
    void isLockedChanged();
    void isInUseChanged();
    void iconChanged();

private:
    ConnectorConfig _config;
    ItemAction _activateAction;
    ItemAction _modifyAction;
    ItemAction _removedAction;
    QString _displayName;
    QString _lastOpenTime;
    QString _extraTitle;
    QString _toolTip;
    bool _isModifyEnabled = false;
    bool _enableContextMenu = false;
    bool _isBroken = false;
    bool _isLocked = false;
    bool _isInUse = false;
    QUrl _icon;
    bool _isPackagedIcon = false;
    kit::Command* _activateCommand;
    kit::Command* _modifyCommand;
    kit::Command* _removeCommand;
    kit::Command* _reloadIconCommand;
};

}  // namespace rz::app
