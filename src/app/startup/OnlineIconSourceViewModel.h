/*
 * Presents one source record to QML. The source text is read from the record on each call, while
 * the name, description and selection are members of their own with change signals. The properties
 * have no WRITE accessor, so QML only reads them and C++ code changes them through the setters.
 */
#pragma once

#include <QString>
#include <QtQml/qqmlregistration.h>

#include "app/common/models/OnlineIcon.h"
#include "ui-kit/ViewModelBase.h"

namespace rz::app {

// One stored online icon source in the icon selector's list.
class OnlineIconSourceViewModel : public kit::DataViewModelBase<OnlineIconSource> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Icon sources are listed by the icon selector.")
    Q_PROPERTY(QString source READ Source CONSTANT)
    Q_PROPERTY(QString name READ Name NOTIFY nameChanged)
    Q_PROPERTY(QString description READ Description NOTIFY descriptionChanged)
    Q_PROPERTY(bool isSelected READ IsSelected NOTIFY isSelectedChanged)
public:
    explicit OnlineIconSourceViewModel(OnlineIconSource data, QObject* parent = nullptr);

    QString Source() const { return QString::fromStdString(Data().Source.value_or("")); }
    QString Name() const { return _name; }
    void SetName(const QString& v) { SetProperty(_name, v, &OnlineIconSourceViewModel::nameChanged); }
    // Null when the source has none.
    QString Description() const { return _description; }
    // Tells null from empty, so a change from "no description" to "" or back is announced too.
    void SetDescription(const QString& v);
    bool IsSelected() const { return _isSelected; }
    void SetIsSelected(bool v) { SetProperty(_isSelected, v, &OnlineIconSourceViewModel::isSelectedChanged); }

signals:
    void nameChanged();
    void descriptionChanged();
    void isSelectedChanged();

private:
    QString _name;
    QString _description;
    bool _isSelected = false;
};

}  // namespace rz::app
