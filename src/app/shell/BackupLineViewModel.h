#pragma once

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

#include "app/models/ConnectorConfig.h"
#include "ui-kit/Command.h"
#include "ui-kit/ViewModelBase.h"

namespace rz::app {

// One backup line of the current configuration, as the title bar and the switcher show it.
class BackupLineViewModel : public kit::ViewModelBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Backup lines are created by the application view model.")
    Q_PROPERTY(QString name READ Name CONSTANT)
    Q_PROPERTY(QString url READ Url CONSTANT)
    Q_PROPERTY(bool isSelected READ IsSelected WRITE SetIsSelected NOTIFY isSelectedChanged)
    Q_PROPERTY(rz::kit::Command* activeCommand READ ActiveCommand CONSTANT)
public:
    using ActiveAction = std::function<QCoro::Task<>(BackupLineViewModel*)>;

    BackupLineViewModel(BackupLine data, ActiveAction active, QObject* parent = nullptr);

    const BackupLine& Data() const { return _data; }
    QString Name() const { return QString::fromStdString(_data.Name.value_or("")); }
    QString Url() const { return _url; }
    bool IsSelected() const { return _isSelected; }
    void SetIsSelected(bool v) { SetProperty(_isSelected, v, &BackupLineViewModel::isSelectedChanged); }
    kit::Command* ActiveCommand() const { return _activeCommand; }

signals:
    void isSelectedChanged();

private:
    BackupLine _data;
    QString _url;
    bool _isSelected = false;
    kit::Command* _activeCommand;
};

}  // namespace rz::app
