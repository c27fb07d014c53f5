#pragma once

#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>

#include "app/common/models/OnlineIcon.h"
#include "ui-kit/Command.h"
#include "ui-kit/ViewModelBase.h"

namespace rz::app {

// One icon of the selected online source; activating it selects it (through its owner's action).
class OnlineIconViewModel : public kit::DataViewModelBase<OnlineIcon> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Icons are listed by the icon selector.")
    Q_PROPERTY(QUrl source READ Source CONSTANT)
    Q_PROPERTY(QString name READ Name CONSTANT)
    Q_PROPERTY(bool isSelected READ IsSelected NOTIFY isSelectedChanged)
    Q_PROPERTY(rz::kit::Command* activateCommand READ ActivateCommand CONSTANT)
public:
    using ActivateAction = std::function<void(OnlineIconViewModel*)>;

    OnlineIconViewModel(OnlineIcon data, ActivateAction activate, QObject* parent = nullptr);

    QUrl Source() const { return _source; }
    QString Name() const { return QString::fromStdString(Data().Name.value_or("")); }
    bool IsSelected() const { return _isSelected; }
    void SetIsSelected(bool v) { SetProperty(_isSelected, v, &OnlineIconViewModel::isSelectedChanged); }
    kit::Command* ActivateCommand() const { return _activateCommand; }

    // Nothing when already selected; otherwise the owner's action with this icon.
    void Activate();

signals:
    void isSelectedChanged();

private:
    ActivateAction _activate;
    QUrl _source;
    bool _isSelected = false;
    kit::Command* _activateCommand;
};

}  // namespace rz::app
