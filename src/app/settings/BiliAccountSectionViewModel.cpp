#include "app/settings/BiliAccountSectionViewModel.h"

#include <QPointer>

#include <spdlog/spdlog.h>

#include "app/common/BiliAccount.h"
#include "app/common/BiliConnectionFields.h"
#include "app/common/ResourceToolkit.h"
#include "core/Logging.h"
#include "data-center/CoreDataService.h"
#include "ui-kit/Background.h"

namespace rz::app {

using kit::Command;

BiliAccountSectionViewModel::BiliAccountSectionViewModel(kit::Kernel& kernel) : _kernel(kernel) {
    _reloadCommand = new Command("ReloadBiliUserCommand",
                                 Command::AsyncBody([this](QVariant) { return ReloadBiliUserAsync(); }), {}, this);
    _signOutCommand = new Command(
        "SignOutCommand", Command::AsyncBody([this](QVariant) -> QCoro::Task<> {
            QPointer<BiliAccountSectionViewModel> self(this);
            BiliAccount::Of(_kernel)->SignOut();
            auto store = _kernel.GetRequiredService<data::CoreDataService>();
            auto forget = [store] { BiliAccount::ForgetConfigCopies(*store); };
            co_await kit::background(forget);
            if (!self) co_return;
            auto reload = ReloadBiliUserAsync();
            co_await reload;
        }),
        {}, this);
}

QVariantList BiliAccountSectionViewModel::Fields() const { return BiliConnectionFields(*BiliAccount::Of(_kernel)); }

bool BiliAccountSectionViewModel::setField(const QString& key, const QString& value) {
    if (!BiliAccount::Of(_kernel)->WriteSetting(key.toStdString(), value.toStdString())) return false;
    emit fieldsChanged();
    return true;
}

void BiliAccountSectionViewModel::biliSignIn() { SetProperty(_isSigningIn, true, &BiliAccountSectionViewModel::isSigningInChanged); }

void BiliAccountSectionViewModel::SetUser(bool signedIn, QString name, QString id, QString avatar, QString error) {
    _isSignedIn = signedIn;
    _isLoaded = true;
    _userName = std::move(name);
    _userId = std::move(id);
    _avatar = std::move(avatar);
    _loadError = std::move(error);
    emit userChanged();
}

QCoro::Task<> BiliAccountSectionViewModel::ReloadBiliUserAsync() {
    const auto generation = ++_generation;
    QPointer<BiliAccountSectionViewModel> self(this);
    SetProperty(_isSigningIn, false, &BiliAccountSectionViewModel::isSigningInChanged);
    auto account = BiliAccount::Of(_kernel);
    struct Loaded {
        bool SignedIn = false;
        bilibili::UserDetailProfile Profile;
        bool Failed = false;
        bool Ended = false;  // the service refused to renew the sign-in
    };
    auto load = [account] {
        Loaded loaded;
        if (!account->Tokens->GetToken()) return loaded;
        loaded.SignedIn = true;
        try {
            loaded.Profile = account->Profile->GetMyInformation({});
        } catch (const std::exception& error) {
            core::LogException(spdlog::level::err, error, "[Bili] The signed-in account could not be loaded.");
            loaded.Failed = true;
            loaded.Ended = dynamic_cast<const bilibili::BiliSignInEnded*>(&error) != nullptr;
        }
        return loaded;
    };
    auto loaded = co_await kit::background(load);
    if (!self || generation != _generation) co_return;
    if (!loaded.SignedIn) {
        SetUser(false, {}, {}, {}, {});
    } else if (loaded.Ended) {
        SetUser(true, {}, {}, {}, ResourceToolkit::Format(StringNames::BiliSignInEnded,
                                                          {ResourceToolkit::Text(StringNames::ReSignIn)}));
    } else if (loaded.Failed) {
        SetUser(true, {}, {}, {}, ResourceToolkit::Text(StringNames::BiliUserLoadFailed));
    } else {
        SetUser(true, QString::fromStdString(loaded.Profile.User.Name), QString::number(loaded.Profile.User.Id),
                QString::fromStdString(loaded.Profile.Avatar), {});
    }
}

}  // namespace rz::app
