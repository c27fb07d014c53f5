#include "app/startup/ConfigIconSelectorViewModel.h"

#include <QUrl>

#include <spdlog/spdlog.h>

#include <algorithm>

#include "app/common/FailureText.h"
#include "app/common/IAppShell.h"
#include "app/common/ResourceToolkit.h"
#include "core/HttpClient.h"
#include "core/Logging.h"
#include "core/Text.h"
#include "core/json/JsonError.h"
#include "data-center/CoreDataService.h"
#include "ui-kit/Background.h"

namespace rz::app {
namespace {
using kit::Command;

// A source document larger than this is refused.
constexpr std::size_t MaxDocumentBytes = 16u * 1024u * 1024u;

class DocumentTooLarge : public std::runtime_error {
public:
    DocumentTooLarge() : std::runtime_error("The icon source document is too large.") {}
};

class NotAnIconDocument : public std::runtime_error {
public:
    NotAnIconDocument() : std::runtime_error("The reply is no icon source document (null or without icons).") {}
};

QString AddFailureText(const std::exception& error) {
    // The sizes and readings of an icon document have their own sentences; a server's failures
    // (unreachable, a status) the shared ones.
    if (dynamic_cast<const DocumentTooLarge*>(&error))
        return ResourceToolkit::Format(StringNames::IconSourceTooLargeTemplate,
                                       {QString::number(MaxDocumentBytes / (1024 * 1024))});
    if (dynamic_cast<const NotAnIconDocument*>(&error) || dynamic_cast<const json::JsonError*>(&error))
        return ResourceToolkit::Format(StringNames::ActionFailureTemplate,
                                       {ResourceToolkit::Text(StringNames::IconSourceAddFailed),
                                        ResourceToolkit::Text(StringNames::IconSourceNotADocument)});
    return ActionFailureText(StringNames::IconSourceAddFailed, error);
}

bool IsWebAddress(const QString& text) {
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty()) return false;
    auto scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

template <class T>
T* ParameterAs(const QVariant& parameter) {
    return qobject_cast<T*>(parameter.value<QObject*>());
}
}  // namespace

ConfigIconSelectorViewModel::ConfigIconSelectorViewModel(kit::Kernel& kernel)
    : _kernel(kernel), _fetcher(&ConfigIconSelectorViewModel::FetchDocument) {
    _initializeCommand =
        new Command("InitializeCommand", Command::AsyncBody([this](QVariant) { return InitializeAsync(); }), {}, this);
    _selectIconSourceCommand = new Command(
        "SelectIconSourceCommand",
        Command::AsyncBody([this](QVariant p) { return SelectIconSourceAsync(ParameterAs<OnlineIconSourceViewModel>(p)); }),
        {}, this);
    _updateConfigIconCommand = new Command(
        "UpdateConfigIconCommand", Command::AsyncBody([this](QVariant) { return UpdateConfigIconAsync(); }), {}, this);
    _addIconSourceCommand = new Command(
        "AddIconSourceCommand", Command::AsyncBody([this](QVariant p) { return AddIconSourceAsync(p.toString()); }), {},
        this);
    _deleteIconSourceCommand = new Command(
        "DeleteIconSourceCommand",
        Command::AsyncBody([this](QVariant p) { return DeleteIconSourceAsync(ParameterAs<OnlineIconSourceViewModel>(p)); }),
        {}, this);
    _useDefaultIconCommand = new Command(
        "UseDefaultIconCommand", Command::AsyncBody([this](QVariant) { return UseDefaultIconAsync(); }), {}, this);
}

bool ConfigIconSelectorViewModel::isValidSourceUrl(const QString& text) { return IsWebAddress(text.trimmed()); }

void ConfigIconSelectorViewModel::showInvalidUrlTip() {
    ShowTip(ResourceToolkit::Text(StringNames::InvalidUrl), static_cast<int>(kit::InfoType::Error));
}

void ConfigIconSelectorViewModel::retryAddSource() {
    if (!_failedAddress.isEmpty()) _addIconSourceCommand->execute(_failedAddress);
}

void ConfigIconSelectorViewModel::dismissAddFailure() {
    SetProperty(_addFailure, QString(), &ConfigIconSelectorViewModel::addFailureChanged);
}

void ConfigIconSelectorViewModel::ShowTip(const QString& text, int infoType) {
    auto tip = _kernel.GetRequiredService<IAppShell>()->ShowTipAsync(text, static_cast<kit::InfoType>(infoType));
    (void)tip;
}

std::optional<OnlineIconResponse> ConfigIconSelectorViewModel::FetchDocument(const std::string& url) {
    if (!IsWebAddress(QString::fromStdString(url)))
        throw std::invalid_argument("The icon source address is no absolute http or https address.");
    core::HttpClientOptions options;
    options.TotalTimeout = std::chrono::seconds(100);
    auto client = core::HttpClient::Create(options);
    auto request = core::HttpRequest::Get(url);
    request.FollowRedirects = false;
    std::string body;
    request.BodySink = [&body](std::string_view chunk) {
        if (body.size() + chunk.size() > MaxDocumentBytes) throw DocumentTooLarge();
        body.append(chunk);
    };
    auto response = client->Send(std::move(request));
    response.EnsureSuccess();
    return json::Read<std::optional<OnlineIconResponse>>(body, json::AppContract);
}

void ConfigIconSelectorViewModel::SetSearchText(const QString& value) {
    if (_searchText == value && _searchText.isNull() == value.isNull()) return;
    _searchText = value;
    emit searchTextChanged();
    ShowIcons();
}

void ConfigIconSelectorViewModel::SetSelectedSource(OnlineIconSourceViewModel* source) {
    bool same = (_selectedSource == nullptr && source == nullptr) ||
                (_selectedSource && source && *_selectedSource == *source);
    _selectedSource = source;
    if (!same) emit selectedSourceChanged();
}

void ConfigIconSelectorViewModel::ClearDisplayIcons() {
    auto old = _displayIcons;
    _displayIcons.clear();
    emit displayIconsChanged();
    for (auto* icon : old) icon->deleteLater();
}

QCoro::Task<> ConfigIconSelectorViewModel::InitializeAsync() {
    if (_isInitializing || !_sources.isEmpty()) co_return;
    SetProperty(_isInitializing, true, &ConfigIconSelectorViewModel::isInitializingChanged);
    std::vector<OnlineIconSource> stored;
    try {
        auto store = _kernel.GetRequiredService<data::CoreDataService>();
        auto load = [store] { return store->GetOnlineIconSourcesAsync(); };
        stored = co_await kit::background(load);
    } catch (...) {
        SetProperty(_isInitializing, false, &ConfigIconSelectorViewModel::isInitializingChanged);
        throw;
    }
    for (auto& source : stored) _sources.append(new OnlineIconSourceViewModel(std::move(source), this));
    emit sourcesChanged();
    SetProperty(_isInitializing, false, &ConfigIconSelectorViewModel::isInitializingChanged);
    if (_sources.isEmpty()) {
        CheckIconSelected();
        SetProperty(_isIconsEmpty, true, &ConfigIconSelectorViewModel::isIconsEmptyChanged);
        SetProperty(_currentIconSourceName, ResourceToolkit::Text(StringNames::NoIconSource),
                    &ConfigIconSelectorViewModel::currentIconSourceNameChanged);
        co_return;
    }
    co_await SelectIconSourceAsync(_sources.first());
}

QCoro::Task<> ConfigIconSelectorViewModel::SelectIconSourceAsync(OnlineIconSourceViewModel* source) {
    if (_isRequesting || !source || source->IsSelected()) co_return;
    QPointer<OnlineIconSourceViewModel> guard(source);
    SetProperty(_isRequesting, true, &ConfigIconSelectorViewModel::isRequestingChanged);
    ClearDisplayIcons();
    auto address = source->Data().Source.value_or("");
    for (auto* item : _sources) item->SetIsSelected(item->Data().Source.value_or("") == address);
    SetSelectedSource(source);
    SetProperty(_currentIconSourceName, source->Name(), &ConfigIconSelectorViewModel::currentIconSourceNameChanged);

    try {
        const OnlineIconResponse* document = nullptr;
        if (auto it = _cache.find(address); it != _cache.end()) {
            document = &it->second;
        } else {
            try {
                auto fetch = [fetcher = _fetcher, address] { return fetcher(address); };
                auto fetched = co_await kit::background(fetch);
                if (fetched) document = &(_cache[address] = std::move(*fetched));
            } catch (const std::exception& error) {
                core::LogException(spdlog::level::err, error, "Failed to fetch icon source: " + address);
            }
        }
        if (document && guard) {
            auto name = QString::fromStdString(document->Name.value_or(""));
            QString description = document->Description ? QString::fromStdString(*document->Description) : QString();
            if (name != guard->Name() || description != guard->Description() ||
                description.isNull() != guard->Description().isNull()) {
                guard->SetName(name);
                guard->SetDescription(description);
                OnlineIconSource updated = guard->Data();
                updated.Name = document->Name;
                updated.Description = document->Description;
                guard->SetData(updated);
                auto store = _kernel.GetRequiredService<data::CoreDataService>();
                auto save = [store, updated] { store->AddOrUpdateOnlineIconSourceAsync(updated); };
                co_await kit::background(save);
            }
            if (guard)
                SetProperty(_currentIconSourceName, guard->Name(),
                            &ConfigIconSelectorViewModel::currentIconSourceNameChanged);
            ShowIcons();
        }
    } catch (...) {
        SetProperty(_isRequesting, false, &ConfigIconSelectorViewModel::isRequestingChanged);
        throw;
    }
    CheckIconSelected();
    SetProperty(_isIconsEmpty, _displayIcons.isEmpty(), &ConfigIconSelectorViewModel::isIconsEmptyChanged);
    SetProperty(_isRequesting, false, &ConfigIconSelectorViewModel::isRequestingChanged);
}

void ConfigIconSelectorViewModel::ShowIcons() {
    if (!_selectedSource) return;
    std::vector<OnlineIcon> icons;
    if (auto it = _cache.find(_selectedSource->Data().Source.value_or("")); it != _cache.end() && it->second.Icons)
        for (const auto& icon : *it->second.Icons)
            if (icon) icons.push_back(*icon);
    if (!_searchText.isEmpty()) {
        std::erase_if(icons, [this](const OnlineIcon& icon) {
            return !icon.Name || !QString::fromStdString(*icon.Name).contains(_searchText, Qt::CaseInsensitive);
        });
    }
    ClearDisplayIcons();
    std::stable_sort(icons.begin(), icons.end(), [](const OnlineIcon& a, const OnlineIcon& b) {
        if (!a.Name || !b.Name) return !a.Name && b.Name.has_value();
        return core::NaturalCompare(*a.Name, *b.Name) < 0;
    });
    auto app = _kernel.GetRequiredService<IAppShell>();
    std::string current;
    if (app->Config()) {
        auto stored = _storedIcons.find(app->Config()->Id.value_or(""));
        current = stored != _storedIcons.end() ? stored->second : app->Config()->Icon.value_or("");
    }
    for (auto& icon : icons) {
        // Only web addresses: a source document never makes the program read local files.
        if (!icon.Url || icon.Url->empty() || !IsWebAddress(QString::fromStdString(*icon.Url))) continue;
        bool selected = !current.empty() && core::EqualsIgnoreCaseAscii(current, *icon.Url);
        auto* item = new OnlineIconViewModel(icon, [this](OnlineIconViewModel* i) { SelectIcon(i); }, this);
        item->SetIsSelected(selected);
        _displayIcons.append(item);
    }
    emit displayIconsChanged();
}

void ConfigIconSelectorViewModel::SelectIcon(OnlineIconViewModel* icon) {
    if (!icon || icon->IsSelected()) return;
    for (auto* other : _displayIcons) other->SetIsSelected(other == icon);
    CheckIconSelected();
}

void ConfigIconSelectorViewModel::CheckIconSelected() {
    bool any = std::any_of(_displayIcons.begin(), _displayIcons.end(), [](auto* i) { return i->IsSelected(); });
    SetProperty(_isIconSelected, any, &ConfigIconSelectorViewModel::isIconSelectedChanged);
}

QCoro::Task<> ConfigIconSelectorViewModel::AddIconSourceAsync(QString url) {
    if (url.isEmpty() || _isRequesting) co_return;
    dismissAddFailure();
    auto address = url.toStdString();
    for (auto* item : _sources) {
        if (core::EqualsIgnoreCaseAscii(item->Data().Source.value_or(""), address)) {
            ShowTip(ResourceToolkit::Text(StringNames::IconSourceExist), static_cast<int>(kit::InfoType::Warning));
            if (item != _selectedSource) co_await SelectIconSourceAsync(item);
            co_return;
        }
    }
    SetProperty(_isRequesting, true, &ConfigIconSelectorViewModel::isRequestingChanged);
    OnlineIconSourceViewModel* added = nullptr;
    QString failure;
    try {
        auto fetch = [fetcher = _fetcher, address] { return fetcher(address); };
        auto document = co_await kit::background(fetch);
        // A JSON reply without an icon list (null, an API's error object) names no icons.
        if (!document || !document->Icons) throw NotAnIconDocument();
        OnlineIconSource source;
        source.Source = address;
        source.Name = document->Name;
        source.Description = document->Description;
        _cache[address] = std::move(*document);
        auto store = _kernel.GetRequiredService<data::CoreDataService>();
        auto save = [store, source] { store->AddOrUpdateOnlineIconSourceAsync(source); };
        co_await kit::background(save);
        added = new OnlineIconSourceViewModel(source, this);
        _sources.append(added);
        emit sourcesChanged();
    } catch (const std::exception& error) {
        core::LogException(spdlog::level::err, error, "Failed to add icon source: " + address);
        failure = AddFailureText(error);
    }
    SetProperty(_isRequesting, false, &ConfigIconSelectorViewModel::isRequestingChanged);
    if (!failure.isEmpty()) {
        _failedAddress = url;
        SetProperty(_addFailure, failure, &ConfigIconSelectorViewModel::addFailureChanged);
    }
    if (added) _selectIconSourceCommand->execute(QVariant::fromValue<QObject*>(added));
}

QCoro::Task<> ConfigIconSelectorViewModel::DeleteIconSourceAsync(OnlineIconSourceViewModel* source) {
    if (!source || _isRequesting) co_return;
    auto address = source->Data().Source.value_or("");
    try {
        auto store = _kernel.GetRequiredService<data::CoreDataService>();
        auto remove = [store, address] { store->DeleteOnlineIconSourceAsync(address); };
        co_await kit::background(remove);
        ClearDisplayIcons();
        if (_sources.removeAll(source) > 0) {
            emit sourcesChanged();
            if (_selectedSource == source) _selectedSource = nullptr;
            source->deleteLater();
        }
        if (_sources.isEmpty()) {
            SetProperty(_isIconSelected, false, &ConfigIconSelectorViewModel::isIconSelectedChanged);
            SetProperty(_currentIconSourceName, ResourceToolkit::Text(StringNames::NoIconSource),
                        &ConfigIconSelectorViewModel::currentIconSourceNameChanged);
            _selectedSource = nullptr;
            emit selectedSourceChanged();
            SetProperty(_isIconsEmpty, true, &ConfigIconSelectorViewModel::isIconsEmptyChanged);
        } else {
            _selectIconSourceCommand->execute(QVariant::fromValue<QObject*>(_sources.first()));
        }
    } catch (const std::exception& error) {
        core::LogException(spdlog::level::err, error, "Failed to delete icon source: " + address);
        ShowTip(ActionFailureText(StringNames::IconSourceDeleteFailed, error), static_cast<int>(kit::InfoType::Error));
    }
}

QCoro::Task<> ConfigIconSelectorViewModel::StoreConfigIconAsync(std::string icon) {
    auto app = _kernel.GetRequiredService<IAppShell>();
    if (!app->Config()) throw std::logic_error("No configuration is open.");
    // The configuration open now is the one that gets the icon, even if another opens meanwhile.
    auto configId = app->Config()->Id.value_or("");
    auto store = _kernel.GetRequiredService<data::CoreDataService>();
    auto save = [store, configId, icon] {
        auto stored = store->GetConnectorConfigByIdAsync(configId);
        if (!stored) return false;
        stored->Icon = icon;
        store->AddOrUpdateConnectorConfigAsync(*stored);
        return true;
    };
    if (!co_await kit::background(save)) co_return;
    _storedIcons[configId] = icon;
    emit configIconChanged(QString::fromStdString(configId), QString::fromStdString(icon));
}

QCoro::Task<> ConfigIconSelectorViewModel::UpdateConfigIconAsync() {
    if (!_isIconSelected) co_return;
    auto it = std::find_if(_displayIcons.begin(), _displayIcons.end(), [](auto* i) { return i->IsSelected(); });
    if (it == _displayIcons.end()) co_return;
    co_await StoreConfigIconAsync((*it)->Data().Url.value_or(""));
}

QCoro::Task<> ConfigIconSelectorViewModel::UseDefaultIconAsync() {
    for (auto* icon : _displayIcons) icon->SetIsSelected(false);
    SetProperty(_isIconSelected, false, &ConfigIconSelectorViewModel::isIconSelectedChanged);
    co_await StoreConfigIconAsync(std::string());
}

}  // namespace rz::app
