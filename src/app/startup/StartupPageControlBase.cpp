/*
 * Holds what the startup page's configuration panels share: the address helpers, the four form
 * fields, the three commands and the bookkeeping of a running connection attempt. Two counters
 * guard late results: _formVersion moves when the address or credentials change, _session when an
 * attempt starts or is cancelled. A derived panel calls BeginConnecting, awaits its work, and
 * reports only if EndConnecting returns true.
 */
#include "app/startup/StartupPageControlBase.h"

#include <QDateTime>
#include <QUrl>

#include <spdlog/spdlog.h>

#include "app/common/FailureText.h"
#include "app/common/ResourceToolkit.h"
#include "app/startup/StartupPageViewModel.h"
#include "core/Logging.h"
#include "ui-kit/InfoType.h"

namespace rz::app {

QString WithSpacesEncoded(const QString& text) {
    return QString(text).replace(QLatin1Char(' '), QStringLiteral("%20"));
}

std::optional<HttpAddress> ParseHttpAddress(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    QUrl url(WithSpacesEncoded(text), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative()) return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return std::nullopt;
    QString host = url.host(QUrl::FullyEncoded).toLower();
    if (host.isEmpty()) return std::nullopt;
    // QUrl gives an IPv6 host without its brackets; "::1" has to become "[::1]" before a port can
    // follow it.
    if (host.contains(QLatin1Char(':'))) host = QLatin1Char('[') + host + QLatin1Char(']');
    HttpAddress address;
    address.Host = (scheme + QStringLiteral("://") + host).toStdString();
    address.Port = url.port(scheme == QLatin1String("https") ? 443 : 80);
    QString path = url.path(QUrl::FullyDecoded);
    address.Path = path.isEmpty() ? std::string("/") : path.toStdString();
    return address;
}

QString NormalizeHttpAddress(const QString& text) {
    QString address = text.trimmed();
    if (!address.isEmpty() && !address.contains(QStringLiteral("://"))) address.prepend(QStringLiteral("http://"));
    return address;
}

QString ComposeAddress(const json::Text& host, std::int32_t port, const json::Text& path) {
    const QString hostText = QString::fromStdString(host.value_or(""));
    QUrl url(hostText);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty()) return hostText;
    url.setPort(port);
    QString p = QString::fromStdString(path.value_or(""));
    if (!p.isEmpty() && !p.startsWith(QLatin1Char('/'))) p.prepend(QLatin1Char('/'));
    url.setPath(p.isEmpty() ? QStringLiteral("/") : p);
    return url.toString();
}

StartupPageControlBase::StartupPageControlBase(StartupPageViewModel& page, QObject* parent)
    : kit::ViewModelBase(parent), _page(page) {
    // The conditions read _isConnecting and _isCreated, so code that changes either flag must call
    // NotifyCanExecuteChanged afterwards.
    auto idle = [this](const QVariant&) { return !_isConnecting; };
    _testCommand = new kit::Command("TestConnectionCommand",
                                    kit::Command::AsyncBody([this](QVariant) { return TestAsync(); }), idle, this);
    _saveCommand = new kit::Command("SaveCommand", kit::Command::AsyncBody([this](QVariant) { return SaveAsync(); }),
                                    [this](const QVariant&) { return !_isConnecting && !_isCreated; }, this);
    _cancelCommand = new kit::Command("CancelCommand", kit::Command::SyncBody([this](QVariant) { CancelConnecting(); }),
                                      [this](const QVariant&) { return _isConnecting; }, this);
}

// The name plays no part in a sign-in, so changing it keeps the stored result.
void StartupPageControlBase::SetConfigName(const QString& value) {
    SetProperty(_configName, value, &StartupPageControlBase::configNameChanged);
}

void StartupPageControlBase::SetHost(const QString& value) {
    if (SetProperty(_host, value, &StartupPageControlBase::hostChanged)) FormChanged();
}

void StartupPageControlBase::SetUserName(const QString& value) {
    if (SetProperty(_userName, value, &StartupPageControlBase::userNameChanged)) FormChanged();
}

void StartupPageControlBase::SetPassword(const QString& value) {
    if (SetProperty(_password, value, &StartupPageControlBase::passwordChanged)) FormChanged();
}

void StartupPageControlBase::FormChanged() {
    ++_formVersion;
    _authResult.reset();
}

void StartupPageControlBase::onShown() {
    CancelConnecting();
    _isCreated = false;
    _saveCommand->NotifyCanExecuteChanged();
    const auto& config = _page.NeedModifyConfig();
    SetProperty(_isEditing, config.has_value(), &StartupPageControlBase::isEditingChanged);
    if (config) {
        FillForm(*config);
    } else {
        SetConfigName({});
        SetHost({});
        SetUserName({});
        SetPassword({});
        ClearForm();
    }
    // Runs even when the fields came out the same as before, so a sign-in kept from the last
    // showing is dropped.
    FormChanged();
    // Taken last, so that what FillForm or ClearForm put into the fields does not count as typed.
    _shownFields = {_configName, _host, _userName, _password};
}

bool StartupPageControlBase::HasUnsavedInput() const {
    return !_isCreated && QStringList{_configName, _host, _userName, _password} != _shownFields;
}

QCoro::Task<> StartupPageControlBase::StoreAsync(QCoro::Task<> store) {
    // Decided before the wait, because a successful update clears NeedModifyConfig. Entering a
    // locked configuration again counts as creating here.
    const bool creating = !_page.NeedModifyConfig();
    if (creating) {
        _isCreated = true;
        _saveCommand->NotifyCanExecuteChanged();
    }
    try {
        co_await std::move(store);
    } catch (...) {
        if (creating) {
            _isCreated = false;
            _saveCommand->NotifyCanExecuteChanged();
        }
        throw;
    }
}

void StartupPageControlBase::onHidden() { CancelConnecting(); }

void StartupPageControlBase::CancelConnecting() {
    // The number moves before the token is cancelled, so an attempt that ends during Cancel is
    // already outdated.
    ++_session;
    if (_cancel) _cancel->Cancel();
    _cancel.reset();
    SetIsConnecting(false);
}

StartupPageControlBase::Attempt StartupPageControlBase::BeginConnecting() {
    if (_cancel) _cancel->Cancel();
    _cancel = std::make_shared<core::CancelSource>();
    SetIsConnecting(true);
    // If this attempt is number 5, a cancel raises _session to 6; EndConnecting then finds 5
    // outdated, returns false and leaves the state of a newer attempt alone.
    return {++_session, _cancel->Token()};
}

bool StartupPageControlBase::EndConnecting(const Attempt& attempt) {
    if (!IsCurrent(attempt)) return false;
    _cancel.reset();
    SetIsConnecting(false);
    return true;
}

void StartupPageControlBase::SetIsConnecting(bool value) {
    if (!SetProperty(_isConnecting, value, &StartupPageControlBase::isConnectingChanged)) return;
    _testCommand->NotifyCanExecuteChanged();
    _saveCommand->NotifyCanExecuteChanged();
    _cancelCommand->NotifyCanExecuteChanged();
}

QCoro::Task<> StartupPageControlBase::ShowErrorTipAsync(StringNames key) {
    return _page.ShowTipAsync(ResourceToolkit::Text(key), kit::InfoType::Error);
}

QCoro::Task<> StartupPageControlBase::ShowTipAsync(StringNames key, int infoType) {
    return _page.ShowTipAsync(ResourceToolkit::Text(key), static_cast<kit::InfoType>(infoType));
}

void StartupPageControlBase::ReportTestFailure(const std::exception& error, const char* logMessage) {
    core::LogException(spdlog::level::err, error, logMessage);
    emit errorDialogRequested(ResourceToolkit::Text(StringNames::TestConnectionFailed), FailureText(error));
}

// The name is exact to the second: two made within the same second are equal.
QString StartupPageControlBase::TimeStampName(const QString& prefix) {
    return prefix + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss"));
}

}  // namespace rz::app
