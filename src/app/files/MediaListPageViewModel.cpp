#include "app/files/MediaListPageViewModel.h"

#include <spdlog/spdlog.h>

#include <stdexcept>

#include "app/shell/AppViewModel.h"
#include "app/common/SettingsToolkit.h"
#include "data-center/CoreDataService.h"
#include "ui-kit/Background.h"

namespace rz::app {

namespace {
bool SameConfig(const ConnectorConfig& a, const ConnectorConfig& b) {
    return a.Id == b.Id && a.Type == b.Type && a.DetailJson == b.DetailJson;
}
}  // namespace

MediaListPageViewModel::MediaListPageViewModel(kit::Kernel& kernel, ConnectorType sourceType, std::string className)
    : _kernel(kernel),
      _sourceType(sourceType),
      _logger(spdlog::default_logger()->clone(std::move(className))),
      _items(new MediaItemList(this)) {}

MediaListPageViewModel::~MediaListPageViewModel() = default;

std::shared_ptr<data::CoreDataService> MediaListPageViewModel::Store() const {
    return _kernel.GetRequiredService<data::CoreDataService>();
}

AppViewModel& MediaListPageViewModel::App() const { return *_kernel.GetRequiredService<AppViewModel>(); }

kit::Command* MediaListPageViewModel::InitializeCommand() {
    return kit::Command::Lazy(_initializeCommand, this, "InitializeCommand",
                              [this](QVariant) { return InitializeAsync(); });
}

kit::Command* MediaListPageViewModel::RefreshCommand() {
    return kit::Command::Lazy(_refreshCommand, this, "RefreshCommand", [this](QVariant) { return RefreshAsync(); });
}

void MediaListPageViewModel::SetLayoutType(app::LayoutType value) {
    if (_layoutType == value) return;
    _layoutType = value;
    SettingsToolkit::WriteLocalSetting(SettingNames::LocalStorageLayoutType, value);
    CheckLayout();
    if (_isGridLayout) LoadThumbnails();
    emit layoutTypeChanged();
}

void MediaListPageViewModel::SetLayoutTypeValue(int value) {
    if (value != static_cast<int>(app::LayoutType::Grid) && value != static_cast<int>(app::LayoutType::List)) return;
    SetLayoutType(static_cast<app::LayoutType>(value));
}

void MediaListPageViewModel::CheckLayout() {
    SetProperty(_isListLayout, _layoutType == app::LayoutType::List, &MediaListPageViewModel::isListLayoutChanged);
    SetProperty(_isGridLayout, _layoutType == app::LayoutType::Grid, &MediaListPageViewModel::isGridLayoutChanged);
}

QCoro::Task<> MediaListPageViewModel::InitializeAsync() {
    if (HasLayout()) {
        SetLayoutType(SettingsToolkit::ReadLocalSetting<app::LayoutType>(SettingNames::LocalStorageLayoutType,
                                                                           app::LayoutType::Grid));
        CheckLayout();
    }
    const auto& current = App().Config();
    if (!current) co_return;
    // A page whose connection failed connects again: that is its retry.
    if (_isParsed && _sourceConfig && SameConfig(*_sourceConfig, *current) && !_isConnectFailed) {
        if (RefreshOnRevisit()) RefreshCommand()->execute();
        co_return;
    }
    ConnectorConfig config = *current;
    ForgetParsedConfig();
    _isParsed = false;
    _sourceConfig.reset();
    const std::uint64_t generation = ++_generation;
    ParseConfig(config);
    _sourceConfig = config;
    _isParsed = true;

    SetIsLoading(true);
    SetIsConnectFailed(false);
    const std::uint64_t token = ++_loadingToken;
    try {
        bool connected = co_await ConnectAsync();
        if (!IsCurrent(generation)) {
            FinishLoading(token);
            co_return;
        }
        if (!connected) {
            SetIsConnectFailed(true);
            FinishLoading(token);
            co_return;
        }
        co_await RefreshAsync();
    } catch (...) {
        FinishLoading(token);
        throw;
    }
    FinishLoading(token);
}

void MediaListPageViewModel::FinishLoading(std::uint64_t token) {
    // A newer initialisation owns the flag now.
    if (token == _loadingToken) SetIsLoading(false);
}

QCoro::Task<> MediaListPageViewModel::RefreshAsync() {
    if (!_sourceConfig || !_isParsed) co_return;
    const std::uint64_t generation = ++_generation;
    co_await LoadItemsAsync(_sourceConfig->Id.value_or(""), generation);
}

QCoro::Task<> MediaListPageViewModel::RemoveAsync(QObject* item) {
    if (!item || !_sourceConfig) co_return;
    QPointer<QObject> guarded(item);
    const std::string configId = _sourceConfig->Id.value_or("");
    const std::string key = KeyOf(item);
    try {
        auto store = Store();
        auto remove = [this, store, configId, key] { RemoveRecord(*store, configId, key); };
        co_await kit::background(remove);
        if (guarded) _items->Remove(guarded.data());
        SetIsItemsEmpty(_items->IsEmpty());
    } catch (const std::exception& error) {
        ShowTip(QString::fromUtf8(error.what()), kit::InfoType::Error);
        _logger->error("{} {}: {}", RemoveFailureMessage(), key, error.what());
    }
}

void MediaListPageViewModel::ForgetConfigAndItems() {
    ++_generation;
    ForgetParsedConfig();
    _isParsed = false;
    _sourceConfig.reset();
    _items->Clear();
}

void MediaListPageViewModel::ClearState() {
    ForgetConfigAndItems();
    ResetFlagsOnClear();
}

void MediaListPageViewModel::ShowTip(const QString& text, kit::InfoType type) const {
    auto tip = App().ShowTipAsync(text, type);
    (void)tip;
}

QCoro::Task<> MediaListPageViewModel::PlayAsync(MediaSnapshotPtr snapshot) {
    if (_openPlayer) {
        co_await _openPlayer(std::move(snapshot));
        co_return;
    }
    co_await App().OpenPlayerAsync(std::move(snapshot));
}

MediaSnapshotPtr MediaListPageViewModel::NewSnapshot() const {
    auto snapshot = std::make_shared<MediaSnapshot>();
    if (_sourceConfig) snapshot->Config = *_sourceConfig;
    snapshot->Type = _sourceType;
    return snapshot;
}

}  // namespace rz::app
