#pragma once

#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <memory>

#include "ui-kit/Command.h"
#include "ui-kit/Kernel.h"
#include "ui-kit/ViewModelBase.h"

namespace rz::app {

struct BiliAccount;

// The settings page's Bilibili section: the signed-in account (reloaded by reloadBiliUserCommand),
// signing in through the sign-in window and out, and the connection settings that stand in for the
// service's constants (BiliAccount::SettingKeys; the secret shown as a password). A container
// singleton; UI thread.
class BiliAccountSectionViewModel : public rz::kit::ViewModelBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The Bilibili section comes from the service container.")
    // The account's one state, which the settings and a Bilibili source's main window show alike.
    Q_PROPERTY(bool isSignedIn READ IsSignedIn NOTIFY userChanged)
    // The stored account was read at least once.
    Q_PROPERTY(bool isLoaded READ IsLoaded NOTIFY userChanged)
    Q_PROPERTY(QString userName READ UserName NOTIFY userChanged)
    Q_PROPERTY(QString userId READ UserId NOTIFY userChanged)
    Q_PROPERTY(QString avatar READ Avatar NOTIFY userChanged)
    Q_PROPERTY(QString loadError READ LoadError NOTIFY userChanged)
    // A sign-in window was asked for since the page last loaded the account.
    Q_PROPERTY(bool isSigningIn READ IsSigningIn NOTIFY isSigningInChanged)
    // Maps with key, title, secret and value, in SettingKeys order.
    Q_PROPERTY(QVariantList fields READ Fields NOTIFY fieldsChanged)
    Q_PROPERTY(rz::kit::Command* reloadBiliUserCommand READ ReloadBiliUserCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* signOutCommand READ SignOutCommand CONSTANT)
public:
    explicit BiliAccountSectionViewModel(kit::Kernel& kernel);

    bool IsSignedIn() const { return _isSignedIn; }
    bool IsLoaded() const { return _isLoaded; }
    QString UserName() const { return _userName; }
    QString UserId() const { return _userId; }
    QString Avatar() const { return _avatar; }
    QString LoadError() const { return _loadError; }
    bool IsSigningIn() const { return _isSigningIn; }
    QVariantList Fields() const;
    kit::Command* ReloadBiliUserCommand() const { return _reloadCommand; }
    kit::Command* SignOutCommand() const { return _signOutCommand; }

    // Reads the stored account and, when there is a token, its profile; a failure says so in loadError.
    QCoro::Task<> ReloadBiliUserAsync();
    // Sets isSigningIn; the page then shows the sign-in window.
    Q_INVOKABLE void biliSignIn();
    // Stores a field; false (nothing stored) when the text does not fit the field.
    Q_INVOKABLE bool setField(const QString& key, const QString& value);

signals:
    void userChanged();
    void isSigningInChanged();
    void fieldsChanged();

private:
    void SetUser(bool signedIn, QString name, QString id, QString avatar, QString error);

    kit::Kernel& _kernel;
    std::uint64_t _generation = 0;
    bool _isSignedIn = false;
    bool _isLoaded = false;
    bool _isSigningIn = false;
    QString _userName, _userId, _avatar, _loadError;
    kit::Command* _reloadCommand;
    kit::Command* _signOutCommand;
};

}  // namespace rz::app
