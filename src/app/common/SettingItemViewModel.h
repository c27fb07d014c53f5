#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include "app/common/PageSetting.h"
#include "platform/SettingsContainer.h"
#include "ui-kit/ViewModelBase.h"

namespace rz::app {

// One stored setting bound to a control of the settings page. It reads the stored value when made
// (a missing key is stored with its default, as every reader does); a value stored with another type,
// or an enumeration text that is not offered, shows the default and sets isUnreadable without
// touching the stored value. A change from the control is stored at once.
class SettingItemViewModel : public rz::kit::ViewModelBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Setting items are made by the settings page.")
    Q_PROPERTY(QString key READ Key CONSTANT)
    Q_PROPERTY(QString title READ Title CONSTANT)
    Q_PROPERTY(QString description READ Description CONSTANT)
    // "toggle", "choice", "number", "text" or "secret" (a text kept protected at rest).
    Q_PROPERTY(QString control READ Control CONSTANT)
    Q_PROPERTY(QVariant value READ Value WRITE SetValue NOTIFY valueChanged)
    Q_PROPERTY(QStringList choices READ Choices CONSTANT)
    Q_PROPERTY(int currentIndex READ CurrentIndex WRITE SetCurrentIndex NOTIFY valueChanged)
    Q_PROPERTY(double minimum READ Minimum CONSTANT)
    Q_PROPERTY(double maximum READ Maximum CONSTANT)
    Q_PROPERTY(double stepSize READ StepSize CONSTANT)
    Q_PROPERTY(int decimals READ Decimals CONSTANT)
    Q_PROPERTY(bool isUnreadable READ IsUnreadable NOTIFY isUnreadableChanged)
public:
    SettingItemViewModel(const PageSetting& setting, std::shared_ptr<platform::SettingsContainer> container,
                         QObject* parent = nullptr);

    const PageSetting& Setting() const { return _setting; }
    QString Key() const;
    QString Title() const;
    QString Description() const;
    QString Control() const;
    // A bool, a double (an int for a 32-bit key) or a string; for a choice, the stored text.
    QVariant Value() const { return _value; }
    // Stores the value: a choice takes one of its stored texts, a number is clamped to the range.
    // A value of the wrong form is ignored.
    void SetValue(const QVariant& value);
    QStringList Choices() const;
    int CurrentIndex() const;
    void SetCurrentIndex(int index);
    double Minimum() const { return _setting.Minimum; }
    double Maximum() const { return _setting.Maximum; }
    double StepSize() const { return _setting.Step; }
    int Decimals() const;
    bool IsUnreadable() const { return _isUnreadable; }

    // Reads the stored value again.
    void Reload();

signals:
    void valueChanged();
    void isUnreadableChanged();

private:
    QVariant DefaultValue() const;
    // The stored value in the page's form; none when it cannot be read as the key's kind.
    std::optional<QVariant> FromStored(const platform::SettingValue& stored) const;
    platform::SettingValue ToStored(const QVariant& value) const;

    PageSetting _setting;
    std::shared_ptr<platform::SettingsContainer> _container;
    QVariant _value;
    bool _isUnreadable = false;
};

}  // namespace rz::app
