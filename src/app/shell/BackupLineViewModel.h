#pragma once

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

#include "app/common/models/ConnectorConfig.h"
#include "ui-kit/Command.h"
#include "ui-kit/ViewModelBase.h"

namespace rz::app {

// One backup line (an alternative address of an Emby or Jellyfin server) for a list. What activating,
// editing and deleting it mean is the owner's: the application shell activates lines, the settings
// page edits and deletes them. IsSelected is set by the owner only.
class BackupLineViewModel : public rz::kit::ViewModelBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Backup lines are created by the application view model.")
    Q_PROPERTY(QString name READ Name CONSTANT)
    Q_PROPERTY(QString url READ Url CONSTANT)
    Q_PROPERTY(bool isSelected READ IsSelected WRITE SetIsSelected NOTIFY isSelectedChanged)
    Q_PROPERTY(rz::kit::Command* activeCommand READ ActiveCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* editCommand READ EditCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* deleteCommand READ DeleteCommand CONSTANT)
public:
    using ActiveAction = std::function<QCoro::Task<>(BackupLineViewModel*)>;
    using LineAction = ActiveAction;

    BackupLineViewModel(BackupLine data, ActiveAction active, QObject* parent = nullptr);
    // Each action may be empty; its command then completes at once.
    BackupLineViewModel(BackupLine data, LineAction active, LineAction edit, LineAction remove,
                        QObject* parent = nullptr);

    const BackupLine& Data() const { return _data; }
    QString Name() const { return QString::fromStdString(_data.Name.value_or("")); }
    QString Url() const { return _url; }
    bool IsSelected() const { return _isSelected; }
    void SetIsSelected(bool v) { SetProperty(_isSelected, v, &BackupLineViewModel::isSelectedChanged); }
    kit::Command* ActiveCommand() const { return _activeCommand; }
    kit::Command* EditCommand() const { return _editCommand; }
    kit::Command* DeleteCommand() const { return _deleteCommand; }

    QCoro::Task<> ActiveAsync();
    QCoro::Task<> EditAsync();
    QCoro::Task<> DeleteAsync();

signals:
    void isSelectedChanged();

private:
    BackupLine _data;
    QString _url;
    bool _isSelected = false;
    LineAction _active, _edit, _delete;
    kit::Command* _activeCommand;
    kit::Command* _editCommand;
    kit::Command* _deleteCommand;
};

}  // namespace rz::app
