#pragma once

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include "ui-kit/Command.h"
#include "ui-kit/ViewModelBase.h"

namespace rz::app {

// One outside link of an item or person: the name shown and the address the system browser opens.
// Only http and https addresses open. Two links with the same name are equal. UI thread.
class ExternalUrlItemViewModel : public rz::kit::ViewModelBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Link entries are created by their pages.")
    Q_PROPERTY(QString name READ Name NOTIFY nameChanged)
    Q_PROPERTY(rz::kit::Command* activateCommand READ ActivateCommand CONSTANT)
public:
    ExternalUrlItemViewModel(QString name, QString url, QObject* parent = nullptr);

    QString Name() const { return _name; }
    const QString& Url() const noexcept { return _url; }

    kit::Command* ActivateCommand();
    // Opens the address in the browser; false when it is empty or not an http(s) address.
    bool Activate();

    // Whether the address may be handed to the browser.
    static bool IsOpenable(const QString& url);

    bool operator==(const ExternalUrlItemViewModel& other) const { return _name == other._name; }

signals:
    void nameChanged();

private:
    QString _name;
    QString _url;
    kit::Command* _activateCommand = nullptr;
};

}  // namespace rz::app
