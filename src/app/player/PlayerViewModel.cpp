#include "app/player/PlayerViewModel.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <regex>

#include <QFont>
#include <QFontInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QUrl>
#include <spdlog/spdlog.h>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotimer.h>

#include "app/sources/emby/EmbyMediaSourceResolver.h"
#include "app/sources/jellyfin/JellyfinMediaSourceResolver.h"
#include "app/sources/smb/SmbMediaSourceResolver.h"
#include "app/player/ChapterItemViewModel.h"
#include "app/player/IMediaControls.h"
#include "app/player/LoadFailureReason.h"
#include "app/common/PlayerEnums.h"
#include "app/player/SourceItemViewModel.h"
#include "app/player/TrackItemViewModel.h"
#include "app/common/AppToolkit.h"
#include "app/common/ResourceToolkit.h"
#include "app/common/SettingsToolkit.h"
#include "core/Text.h"
#include "ui-kit/Background.h"

namespace rz::app {

using mpv::MpvPlayerState;
using Settings = SettingsToolkit;

// Runs one blocking client call on the pool; the coroutine resumes on the UI thread.
#define RZ_MPV(call)                                                \
    do {                                                            \
        if (auto mpvClient_ = _client) {                            \
            auto mpvWork_ = [=] { return mpvClient_->call; }; \
            co_await kit::background(mpvWork_);                     \
        }                                                           \
    } while (0)

struct PlayerViewModel::Alive {};

namespace {

template <class T>
QCoro::Task<T> Await(QFuture<T> future) {
    co_await future;
    future.waitForFinished();  // rethrows the stored failure
    if constexpr (!std::is_void_v<T>) co_return future.result();
}

QString Q(const std::string& text) { return QString::fromStdString(text); }

std::optional<MpvPlayerState> StateOf(mpv::MpvPlayer* player) {
    if (!player) return std::nullopt;
    return player->PlaybackState();
}

std::string LanguageText(const std::optional<std::string>& language) {
    if (!language || language->empty() || *language == "und") return ResourceToolkit::GetLocalizedString(StringNames::Undefined);
    QLocale locale(Q(*language));
    if (locale.language() == QLocale::AnyLanguage || locale.language() == QLocale::C) return *language;
    // The culture's display name: the language, with the region when the tag names one.
    QString name = QLocale::languageToString(locale.language());
    if (name.isEmpty()) return *language;
    static const QRegularExpression separators("[-_]");
    auto parts = Q(*language).split(separators, Qt::SkipEmptyParts);
    bool hasRegion = std::any_of(parts.begin() + std::min<qsizetype>(1, parts.size()), parts.end(),
                                 [](const QString& part) { return part.size() == 2 || (part.size() == 3 && part[0].isDigit()); });
    if (hasRegion && locale.territory() != QLocale::AnyTerritory)
        name += " (" + QLocale::territoryToString(locale.territory()) + ")";
    return name.toStdString();
}

// A byte size with up to two decimals, written with the current locale's decimal separator.
std::string ByteSizeText(std::int64_t bytes) {
    auto text = core::FormatByteSize(bytes);
    auto point = QLocale().decimalPoint().toStdString();
    if (auto dot = text.find('.'); dot != std::string::npos) text.replace(dot, 1, point);
    return text;
}

std::optional<StringNames> ErrorText(mpv::MpvError error) {
    using E = mpv::MpvError;
    switch (error) {
        case E::BluRayInitFailed:
        case E::DvdInitFailed: return StringNames::MpvErrorDiscInitFailed;
        case E::Unsupported: return StringNames::MpvErrorUnsupported;
        case E::UnknownFormat: return StringNames::MpvErrorUnknownFormat;
        case E::NothingToPlay: return StringNames::MpvErrorNotingToPlay;
        case E::VoInitFailed: return StringNames::MpvErrorVideoFailed;
        case E::AoInitFailed: return StringNames::MpvErrorAudioFailed;
        case E::LoadingFailed: return StringNames::MpvErrorLoadingFailed;
        case E::Uninitialized: return StringNames::MpvErrorUninitialized;
        case E::Nomem: return StringNames::MpvErrorNoMemory;
        default: return std::nullopt;
    }
}

std::optional<PlayerTrackRules::LanguageMatch> LanguageRule(PlayerTrackLanguageKind kind) {
    if (kind == PlayerTrackLanguageKind::Unset) return std::nullopt;
    QLocale culture;
    if (kind == PlayerTrackLanguageKind::App) {
        // The interface language chosen in the settings, else the first of the system's list.
        auto chosen = Settings::ReadLocalSetting<std::string>(SettingNames::AppLanguage, std::string());
        auto languages = AppToolkit::SystemLanguages();
        if (!chosen.empty()) culture = QLocale(Q(chosen));
        else if (!languages.empty()) culture = QLocale(Q(languages.front()));
    }
    return PlayerTrackRules::LanguageMatch(
        [culture](const std::string& language) { return AppToolkit::IsTrackLanguageMeetSystemLanguage(language, culture); });
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// construction and commands

PlayerViewModel::PlayerViewModel(PlayerServices services, std::shared_ptr<spdlog::logger> logger, QObject* parent)
    : kit::ViewModelBase(parent), _services(std::move(services)), _log(std::move(logger)), _alive(std::make_shared<Alive>()) {
    if (!_log) _log = spdlog::default_logger();
}

PlayerViewModel::~PlayerViewModel() {
    if (_client && !_client->IsDisposed()) {
        if (_clientSubscriptions.size() > 0) _client->ErrorOccurred.Unsubscribe(_clientSubscriptions[0]);
        if (_clientSubscriptions.size() > 1) _client->CacheStateChanged.Unsubscribe(_clientSubscriptions[1]);
        _client->DisposeAsync();
    }
}

kit::Command* PlayerViewModel::MakeCommand(const char* name, std::function<QCoro::Task<>(QVariant)> body) {
    auto& slot = _commands[name];
    if (!slot) slot = new kit::Command(name, kit::Command::AsyncBody(std::move(body)), {}, this);
    return slot;
}

// Commands fed by sliders and settling timers: a value that comes while the previous one is being
// applied is kept, and the last one kept is applied next.
kit::Command* PlayerViewModel::MakeLatestValueCommand(const char* name, std::function<QCoro::Task<>(QVariant)> body) {
    auto* command = MakeCommand(name, std::move(body));
    command->SetKeepsLatest(true);
    return command;
}

kit::Command* PlayerViewModel::MakeSyncCommand(const char* name, std::function<void(QVariant)> body) {
    auto& slot = _commands[name];
    if (!slot) slot = new kit::Command(name, kit::Command::SyncBody(std::move(body)), {}, this);
    return slot;
}

#define RZ_COMMAND_MADE_BY(maker, Name, call) \
    kit::Command* PlayerViewModel::Name##Command() { \
        return maker(#Name "Command", [this](QVariant parameter) -> QCoro::Task<> { \
            Q_UNUSED(parameter); \
            co_await call; \
        }); \
    }
#define RZ_ASYNC_COMMAND(Name, call) RZ_COMMAND_MADE_BY(MakeCommand, Name, call)
#define RZ_LATEST_VALUE_COMMAND(Name, call) RZ_COMMAND_MADE_BY(MakeLatestValueCommand, Name, call)

RZ_ASYNC_COMMAND(Initialize, InitializeAsync(parameter.value<MediaSnapshotPtr>()))
RZ_ASYNC_COMMAND(PlayNext, PlayNextAsync())
RZ_ASYNC_COMMAND(PlayPrevious, PlayPreviousAsync())
RZ_ASYNC_COMMAND(ReloadCurrentSource, ReloadCurrentSourceAsync())
RZ_ASYNC_COMMAND(IncreaseVolume, IncreaseVolumeAsync())
RZ_ASYNC_COMMAND(DecreaseVolume, DecreaseVolumeAsync())
RZ_ASYNC_COMMAND(IncreaseSpeed, IncreaseSpeedAsync())
RZ_ASYNC_COMMAND(DecreaseSpeed, DecreaseSpeedAsync())
RZ_ASYNC_COMMAND(BackToDefaultMode, BackToDefaultModeAsync())
RZ_ASYNC_COMMAND(SkipBackward, SkipBackwardAsync())
RZ_ASYNC_COMMAND(SkipForward, SkipForwardAsync())
RZ_ASYNC_COMMAND(PlayPause, PlayPauseAsync())
RZ_ASYNC_COMMAND(ToggleFullScreen, ToggleFullScreenAsync())
RZ_ASYNC_COMMAND(ToggleCompactOverlay, ToggleCompactOverlayAsync())
RZ_ASYNC_COMMAND(TripleSpeed, TripleSpeedAsync())
RZ_ASYNC_COMMAND(RestoreSpeed, RestoreSpeedAsync())
RZ_ASYNC_COMMAND(ToggleStatsOverlay, ToggleStatsOverlayAsync())
RZ_ASYNC_COMMAND(ToggleSubtitleEnabled, ToggleSubtitleEnabledAsync())
RZ_ASYNC_COMMAND(VerifyAudioAndSubtitleTrack, VerifyAudioAndSubtitleTrackAsync())
RZ_ASYNC_COMMAND(ResetSubtitlePosition, ResetSubtitlePositionAsync())
RZ_LATEST_VALUE_COMMAND(ChangeSubtitlePosition, ChangeSubtitlePositionAsync(parameter.toDouble()))
RZ_ASYNC_COMMAND(ResetSecondarySubtitlePosition, ResetSecondarySubtitlePositionAsync())
RZ_LATEST_VALUE_COMMAND(ChangeSecondarySubtitlePosition, ChangeSecondarySubtitlePositionAsync(parameter.toDouble()))
RZ_LATEST_VALUE_COMMAND(ChangeSubtitleFontSize, ChangeSubtitleFontSizeAsync(parameter.toDouble()))
RZ_LATEST_VALUE_COMMAND(SetSubtitleDelaySeconds, SetSubtitleDelaySecondsAsync(parameter.toDouble()))
RZ_ASYNC_COMMAND(LoadLocalSubtitlePath, LoadLocalSubtitlePathAsync())
RZ_ASYNC_COMMAND(SwitchToPreviousChapter, SwitchToPreviousChapterAsync())
RZ_ASYNC_COMMAND(SwitchToNextChapter, SwitchToNextChapterAsync())
RZ_ASYNC_COMMAND(SkipOpening, SkipOpeningAsync())
RZ_ASYNC_COMMAND(SkipEnding, SkipEndingAsync())
RZ_ASYNC_COMMAND(CheckSkip, CheckSkipAsync())
RZ_LATEST_VALUE_COMMAND(ChangePosition, ChangePositionAsync(parameter.toDouble()))
RZ_LATEST_VALUE_COMMAND(ChangeVolume, ChangeVolumeAsync(parameter.toDouble()))
RZ_ASYNC_COMMAND(ReloadFonts, ReloadFontsAsync())

// Text parameters go through a named local: GCC 12 loses a temporary passed to a coroutine.
kit::Command* PlayerViewModel::ChangeSubtitleFontFamilyCommand() {
    return MakeLatestValueCommand("ChangeSubtitleFontFamilyCommand", [this](QVariant parameter) -> QCoro::Task<> {
        QString family = parameter.toString();
        co_await ChangeSubtitleFontFamilyAsync(family);
    });
}

kit::Command* PlayerViewModel::SendKeyCommand() {
    return MakeCommand("SendKeyCommand", [this](QVariant parameter) -> QCoro::Task<> {
        std::string key = parameter.toString().toStdString();
        co_await SendKeyAsync(key);
    });
}

kit::Command* PlayerViewModel::PickAndSetLocalSubtitleCommand() {
    return MakeCommand("PickAndSetLocalSubtitleCommand", [this](QVariant parameter) -> QCoro::Task<> {
        QString path = parameter.typeId() == QMetaType::QUrl ? parameter.toUrl().toLocalFile() : parameter.toString();
        co_await PickAndSetLocalSubtitleAsync(path);
    });
}
RZ_ASYNC_COMMAND(RemoveLocalSubtitlePath, RemoveLocalSubtitlePathAsync())
RZ_ASYNC_COMMAND(ShowOpeningEndingDialog, ShowOpeningEndingDialogAsync())
RZ_LATEST_VALUE_COMMAND(SetSpeed, SetSpeedAsync(parameter.toDouble()))
RZ_LATEST_VALUE_COMMAND(SetVolume, SetVolumeAsync(parameter.toDouble()))
RZ_LATEST_VALUE_COMMAND(Seek, SeekAsync(parameter.toDouble()))
RZ_ASYNC_COMMAND(Pause, PauseAsync())
RZ_ASYNC_COMMAND(Resume, ResumeAsync())
RZ_ASYNC_COMMAND(Replay, ReplayAsync())

kit::Command* PlayerViewModel::HideNextTipCommand() {
    return MakeSyncCommand("HideNextTipCommand", [this](QVariant) { HideNextTip(); });
}
kit::Command* PlayerViewModel::BackCommand() {
    return MakeSyncCommand("BackCommand", [this](QVariant) { Back(); });
}

// ---------------------------------------------------------------------------------------------
// custom setters

void PlayerViewModel::SetIsControlsVisible(bool value) {
    if (!SetProperty(_isControlsVisible, value, &PlayerViewModel::isControlsVisibleChanged)) return;
    if (_window) _window->SetCaptionButtonVisibility(value);
    CheckBottomProgressBarVisible();
    // The subtitles stay above the transport bar while it shows.
    SendSubtitlePositionAsync(false);
}

void PlayerViewModel::SetIsSubtitleEnabled(bool value) {
    if (!SetProperty(_isSubtitleEnabled, value, &PlayerViewModel::isSubtitleEnabledChanged)) return;
    ToggleSubtitleEnabledCommand()->execute();
}

void PlayerViewModel::SetIsOpeningSkipButtonVisible(bool value) {
    if (!value) _skip.HideOpeningButton();
    else _skip.IsOpeningButtonVisible = true;
    SetProperty(_isOpeningSkipButtonVisible, value, &PlayerViewModel::isOpeningSkipButtonVisibleChanged);
}

void PlayerViewModel::SetIsEndingSkipButtonVisible(bool value) {
    if (!value) _skip.HideEndingButton();
    else _skip.IsEndingButtonVisible = true;
    SetProperty(_isEndingSkipButtonVisible, value, &PlayerViewModel::isEndingSkipButtonVisibleChanged);
}

QObject* PlayerViewModel::SelectedSourceObject() const { return _selectedSource; }

template <class T>
static QList<QObject*> Objects(const std::vector<T*>& list) {
    QList<QObject*> result;
    for (auto* item : list) result.append(item);
    return result;
}
QList<QObject*> PlayerViewModel::SourceObjects() const { return Objects(_sources); }
QList<QObject*> PlayerViewModel::AudioObjects() const { return Objects(_audios); }
QList<QObject*> PlayerViewModel::SubtitleObjects() const { return Objects(_subtitles); }
QList<QObject*> PlayerViewModel::ChapterObjects() const { return Objects(_chapters); }

// ---------------------------------------------------------------------------------------------
// session

// Also true while the session is being disposed, so late work never brings the window back.
bool PlayerViewModel::IsWindowClosed() const { return _disposed || _disposing || !_window || _window->IsClosed(); }

QCoro::Task<> PlayerViewModel::InitializeAsync(MediaSnapshotPtr snapshot) {
    if (!snapshot) throw std::invalid_argument("snapshot");
    if (_disposed || _disposing || (_window && _window->IsClosed())) co_return;
    auto alive = std::weak_ptr<Alive>(_alive);
    _snapshot = snapshot;
    _isBlueRayFailed = _isDvdFailed = false;
    SetErrorMessage({});
    SetCacheSpeedText({});
    ShowPlayerWindow();
    SetIsConnecting(true);

    SetIsSourceSelectable(false);
    SetIsAudioSelectable(false);
    SetIsStatsOverlayShown(false);
    SetIsOpeningSkipButtonVisible(false);
    SetIsEndingSkipButtonVisible(false);
    SetIsHeaderSettingsVisible(false);
    SetLocalSubtitlePath({});
    SetIsEnd(false);
    _openingSkipSeconds.reset();
    _endingSkipSeconds.reset();
    _skipEnabled = Settings::ReadLocalSetting<bool>(SettingNames::EnableOpeningEndingSkip, true);
    SetIsSubtitleEmpty(true);
    _isFirstLoadTrackUpdated = true;
    IsNextTipShownInThisMedia = false;
    ClearChapters();

    SetTitle(Q(snapshot->Name));
    if (_window) _window->SetTitle(Q(snapshot->Name));
    SetIsChapterVisible(Settings::ReadLocalSetting<bool>(SettingNames::IsChapterVisible, true));
    SetUseIntegrationOperation(Settings::ReadLocalSetting<bool>(SettingNames::HideMainWindowOnPlay, false) &&
                               Settings::ReadLocalSetting<bool>(SettingNames::UseIntegrationWhenSinglePlayWindow, true));
    auto seconds = [](double s) { return Q(core::FormatNumber(s)); };
    SetBackwardTip(ResourceToolkit::Format(StringNames::BackwardTemplate,
                                           {seconds(Settings::ReadLocalSetting<double>(SettingNames::StepBackwardSecond, 10))}));
    SetForwardTip(ResourceToolkit::Format(StringNames::ForwardTemplate,
                                          {seconds(Settings::ReadLocalSetting<double>(SettingNames::StepForwardSecond, 30))}));
    RetrieveLocalSubtitle();
    emit requestHideNextTip();

    co_await InitializeInternalAsync();
    if (alive.expired() || IsWindowClosed()) co_return;

    // Resolvers: the request's own source resolver wins.
    std::shared_ptr<mpv::IMpvMediaSourceResolver> source = snapshot->SourceResolver;
    if (!source) {
        if (!_services.CreateSourceResolver)
            throw std::runtime_error("不支持的类型: " + std::string(core::EnumName(snapshot->Type)) + ".");
        source = _services.CreateSourceResolver(snapshot);
    }
    if (_historyResolver && _player) {
        auto previous = _historyResolver;
        co_await Await(previous->SaveHistoryAsync(_player->Position(), _player->Duration(), true));
        if (alive.expired()) co_return;
    }
    _sourceResolver = source;
    _historyResolver = _services.CreateHistoryResolver ? _services.CreateHistoryResolver(snapshot, source) : nullptr;
    if (IsWindowClosed()) co_return;

    if (_player) {
        _player->UpdateResolvers(_sourceResolver, _historyResolver, nullptr);
    } else {
        _player = new mpv::MpvPlayer(_client, _sourceResolver, _historyResolver, nullptr, _log,
                                     _services.PlayerTiming, this);
        auto* p = _player;
        connect(p, &mpv::MpvPlayer::positionChanged, this, &PlayerViewModel::OnPlayerPositionChanged);
        connect(p, &mpv::MpvPlayer::durationChanged, this, [this] {
            SetDurationText(Q(core::FormatTimeSpan(_player->Duration())));
            emit chapterInitialized();
        });
        connect(p, &mpv::MpvPlayer::isFullScreenChanged, this, &PlayerViewModel::CheckFullScreen);
        connect(p, &mpv::MpvPlayer::isCompactOverlayChanged, this, &PlayerViewModel::CheckCompactOverlay);
        connect(p, &mpv::MpvPlayer::titleChanged, this, [this] {
            if (_window) _window->SetTitle(_player->TitleText());
        });
        connect(p, &mpv::MpvPlayer::volumeChanged, this, [this] {
            if (!_player->IsPlaybackInitialized()) return;
            SetCurrentVolume(_player->Volume());
            SaveRemembered("_Volume", _player->Volume());
        });
        connect(p, &mpv::MpvPlayer::playbackRateChanged, this, [this] {
            if (_player->IsPlaybackInitialized()) SaveRemembered("_Speed", _player->PlaybackRate());
        });
        connect(p, &mpv::MpvPlayer::isPlaybackInitializedChanged, this, [this] {
            if (_player->IsPlaybackInitialized() && !IsWindowClosed()) OnPlaybackInitializedAsync();
        });
        connect(p, &mpv::MpvPlayer::cacheSpeedChanged, this, [this] {
            auto speed = _player->CacheSpeed();
            SetCacheSpeedText(speed <= 0 ? QString() : Q(ByteSizeText(speed) + "/s"));
        });
        connect(p, &mpv::MpvPlayer::playbackStateChanged, this, &PlayerViewModel::UpdateMediaControlsStatus);
        connect(p, &mpv::MpvPlayer::trackUpdated, this, &PlayerViewModel::OnPlayerTrackUpdated);
        emit playerChanged();
    }
    _player->DiscKind.clear();

    if (_failureReasons) _failureReasons->Clear();
    try {
        co_await Await(_player->InitializeAsync(true));
    } catch (const std::exception& error) {
        if (alive.expired()) co_return;
        // The details go to the log only.
        _log->error("Failed to open media: {}", error.what());
        SetErrorMessage(FailureText(StringNames::MpvErrorLoadingFailed));
        CheckBlackBackgroundVisible();
        co_return;
    }
    if (alive.expired() || IsWindowClosed()) co_return;
    co_await ResetPlayerPresenterModeAsync();
    if (alive.expired() || IsWindowClosed()) co_return;
    CheckFullScreen();
    CheckCompactOverlay();
    emit progressChanged(0);

    co_await LoadOnlineServicesAsync();
    if (alive.expired() || IsWindowClosed()) co_return;
    if (_connector) {
        co_await _connector->InitializeAsync(snapshot, _sourceResolver);
        if (alive.expired() || IsWindowClosed()) co_return;
    }
    SetHasOpEdContainer(GetOpEdContainerId().has_value());
    SetProperty(_canPickLocalSubtitle, GetLocalSubtitleSettingName().has_value(), &PlayerViewModel::canPickLocalSubtitleChanged);
    SetIsHeaderSettingsVisible(_connector && HasOpEdContainer());
    SetIsConnecting(false);
    if (snapshot->Type == ConnectorType::Emby || snapshot->Type == ConnectorType::Jellyfin) {
        if (_services.RefreshAfterPlay) _services.RefreshAfterPlay();
        if (snapshot->PlayCallback && GetSnapshotItemType() == "Episode") snapshot->PlayCallback(GetSnapshotItemId());
    }
}

QCoro::Task<> PlayerViewModel::InitializeInternalAsync() {
    if (!_connector && _services.CreateConnector) {
        _connector = _services.CreateConnector(_snapshot->Type, this);
        if (_connector) {
            connect(_connector, &IPlayerConnectorViewModel::playlistInitialized, this,
                    &PlayerViewModel::OnPlaylistInitialized);
            connect(_connector, &IPlayerConnectorViewModel::newMediaRequest, this,
                    [this](MediaSnapshotPtr next) { OnNewMediaRequestAsync(std::move(next)); });
            connect(_connector, &IPlayerConnectorViewModel::requestOpenExtraPanel, this, [this] {
                if (IsControlsVisible()) SetIsControlsVisible(false);
                SetIsExtraPanelVisible(true);
            });
            connect(_connector, &IPlayerConnectorViewModel::propertiesUpdated, this,
                    [this](const PlayerInformationUpdatedEventArgs& args) {
                        if (!_mediaControls) return;
                        QString art = args.Cover.typeId() == QMetaType::QString ? args.Cover.toString() : QString();
                        if (art.isEmpty() && args.Cover.typeId() == QMetaType::QUrl) art = args.Cover.toUrl().toString();
                        _mediaControls->SetMetadata(Q(_snapshot ? GetSnapshotItemId() : ""), Q(args.Title),
                                                    Q(args.Subtitle.value_or("")), art);
                    });
            emit connectorChanged();
        }
    }
    for (auto* item : _subtitles) item->deleteLater();
    for (auto* item : _audios) item->deleteLater();
    _subtitles.clear();
    _audios.clear();
    emit subtitlesChanged();
    emit audiosChanged();
    SetIsAudioSelectable(false);
    SetIsSubtitleEmpty(true);

    if (!_client || _client->IsDisposed()) {
        if (!_mediaControls && _services.CreateMediaControls) {
            _mediaControls = _services.CreateMediaControls();
            if (_mediaControls) {
                auto* controls = _mediaControls.get();
                connect(controls, &IMediaControls::playPauseRequested, this, [this] { PlayPauseCommand()->execute(); });
                connect(controls, &IMediaControls::playRequested, this, [this] {
                    if (_player && !_player->IsPlaying()) PlayPauseCommand()->execute();
                });
                connect(controls, &IMediaControls::pauseRequested, this, [this] {
                    if (_player && _player->IsPlaying()) PlayPauseCommand()->execute();
                });
                connect(controls, &IMediaControls::nextRequested, this, [this] {
                    if (IsNextButtonEnabled()) PlayNextCommand()->execute();
                });
                connect(controls, &IMediaControls::previousRequested, this, [this] {
                    if (IsPrevButtonEnabled()) PlayPreviousCommand()->execute();
                });
            }
        }
        auto options = _services.ClientOptions;
        options.Config = false;
        // The client's log lines also go to a sink that remembers why a load failed.
        if (!_failureReasons) _failureReasons = std::make_shared<LoadFailureReasonSink>();
        auto logger = std::make_shared<spdlog::logger>(_log->name(), _log->sinks().begin(), _log->sinks().end());
        logger->sinks().push_back(_failureReasons);
        logger->set_level(_log->level());
        logger->flush_on(_log->flush_level());
        auto create = [options, logger] { return mpv::MpvClient::CreateAsync(options, logger); };
        _client = co_await kit::background(create);
        _primaryPosition.Applied.reset();
        _secondaryPosition.Applied.reset();
        // SMB files that no desktop mount serves play through our own stream protocol.
        SmbMediaSourceResolver::RegisterStreamProtocol(*_client);
        auto alive = std::weak_ptr<Alive>(_alive);
        _clientSubscriptions.push_back(_client->ErrorOccurred.Subscribe([this, alive](mpv::MpvError error) {
            // Raised on the event thread (or the caller's): handled on the UI thread.
            QMetaObject::invokeMethod(
                this, [this, alive, error] { if (!alive.expired()) OnClientError(error); }, Qt::QueuedConnection);
        }));
        _clientSubscriptions.push_back(_client->CacheStateChanged.Subscribe(
            [this, alive](const mpv::MpvCacheStateEventArgs& args) {
                emit cacheStateChanged(args);
                QVariantList ranges;
                for (const auto& r : args.SeekableRanges) ranges.append(QVariantMap{{"start", r.Start}, {"end", r.End}});
                QMetaObject::invokeMethod(
                    this,
                    [this, alive, ranges] {
                        if (alive.expired()) return;
                        _cacheRanges = ranges;
                        emit cacheRangesChanged();
                    },
                    Qt::QueuedConnection);
            }));
        co_await ConfigureClientAsync();
        co_await SetSubtitleDelaySecondsAsync(SubtitleDelaySeconds());
        if (_window) co_await _window->AttachClientAsync(_client);
    }
    if (!_opedTimer) {
        _opedTimer = std::make_unique<QTimer>();
        _opedTimer->setInterval(_services.OpEdTimerInterval);
        connect(_opedTimer.get(), &QTimer::timeout, this, &PlayerViewModel::OnOpEdTimerTick);
        _opedTimer->start();
    }
}

QCoro::Task<> PlayerViewModel::ConfigureClientAsync() {
    auto decode = Settings::ReadLocalSetting<DecodeType>(SettingNames::PreferDecodeType, DecodeType::Auto);
    // Video always goes to the window's video item; a GPU context is the render API's business.
    auto output = _window ? _window->VideoOutput() : mpv::VideoOutputType::Null;
    RZ_MPV(SetVideoOutputAsync(output));
    std::optional<mpv::HardwareDecodeType> hwdec;
    switch (decode) {
        case DecodeType::Auto:
        case DecodeType::D3D11: hwdec = mpv::HardwareDecodeType::Auto; break;
        case DecodeType::NVDEC: hwdec = mpv::HardwareDecodeType::Nvdec; break;
        case DecodeType::Vulkan: hwdec = mpv::HardwareDecodeType::Vulkan; break;
        case DecodeType::Software: hwdec = mpv::HardwareDecodeType::No; break;
        case DecodeType::Custom: break;
    }
    if (hwdec) {
        auto type = *hwdec;
        RZ_MPV(SetHardwareDecodeAsync(type));
    }

    if (decode == DecodeType::Custom) {
        auto path = AppToolkit::EnsureMpvConfigExist();
        SetMaxVolume(130);
        std::ifstream in(path);
        std::string line;
        static const std::regex pattern(R"(=\s*(\d+(\.\d+)?))");
        while (std::getline(in, line)) {
            auto trimmed = std::string(core::Trim(line));
            if (!core::StartsWithIgnoreCaseAscii(trimmed, "volume-max")) continue;
            std::smatch match;
            if (std::regex_search(trimmed, match, pattern))
                if (auto value = core::ParseDouble(match[1].str())) SetMaxVolume(*value);
            break;
        }
        auto file = path.string();
        RZ_MPV(SetConfigFileAsync(file));
        // A "vo" line in the user's file would take the video out of the window.
        RZ_MPV(SetVideoOutputAsync(output));
    } else {
        auto layoutName = Settings::ReadLocalSetting<std::string>(SettingNames::PreferAudioChannelLayout, "Auto");
        std::optional<mpv::AudioChannelLayoutType> layout;
        if (layoutName == "Stereo") layout = mpv::AudioChannelLayoutType::Stereo;
        else if (layoutName == "Mono") layout = mpv::AudioChannelLayoutType::Mono;
        if (layout) {
            auto value = *layout;
            RZ_MPV(SetAudioChannelLayoutAsync(value));
        }
        bool stretch = Settings::ReadLocalSetting<bool>(SettingNames::StretchImageSubtitleToScreen, false);
        RZ_MPV(SetStretchImageSubtitleToScreenAsync(stretch));
        auto cache = std::to_string(core::RoundHalfEvenToInt(Settings::ReadLocalSetting<double>(SettingNames::MaxCacheSize, 300))) + "MiB";
        RZ_MPV(SetDemuxerMaxBytesAsync(cache));
        int readahead = core::RoundHalfEvenToInt(Settings::ReadLocalSetting<double>(SettingNames::MaxCacheSeconds, 360));
        RZ_MPV(SetDemuxerReadheadSecondsAsync(readahead));
        if (Settings::ReadLocalSetting<MpvProxyType>(SettingNames::MpvProxyType, MpvProxyType::System) == MpvProxyType::System) {
            auto proxy = AppToolkit::GetSystemProxy();
            if (!proxy.empty()) {
                std::optional<std::string> value = proxy;
                RZ_MPV(SetHttpProxyAsync(value));
            }
        }
        auto profile = Settings::ReadLocalSetting<MpvBuiltInProfile>(SettingNames::MpvBuiltInProfile, MpvBuiltInProfile::HighQuality);
        if (profile != MpvBuiltInProfile::HighQuality) {
            std::optional<bool> on = true;
            RZ_MPV(SetLoadAutoProfilesAsync(on));
            std::optional<std::string> name = core::ToLowerAscii(core::EnumName(profile));
            RZ_MPV(SetBuiltInProfileAsync(name));
        }
        auto hr = Settings::ReadLocalSetting<mpv::HrSeekType>(SettingNames::HrSeek, mpv::HrSeekType::Default);
        RZ_MPV(SetHrSeekAsync(hr));
        SetMaxVolume(Settings::ReadLocalSetting<double>(SettingNames::MaxVolume, 100));
        int maxVolume = core::RoundHalfEvenToInt(MaxVolume());
        RZ_MPV(SetMaxVolumeAsync(maxVolume));
    }
    auto level = Settings::ReadLocalSetting<mpv::MpvLogLevel>(SettingNames::MpvLogLevel, mpv::MpvLogLevel::Warn);
    RZ_MPV(SetLogLevelAsync(level));
    std::optional<bool> idle = true;
    RZ_MPV(UseIdleAsync(idle));
    RZ_MPV(UseKeepOpenAsync(true));
    RZ_MPV(SetTlsVerifyAsync(true));
    RZ_MPV(SetAutoCreatePlaylistAsync(mpv::AutoCreatePlaylistKind::No));
}

void PlayerViewModel::SaveRemembered(const char* suffix, double value) {
    if (!_snapshot) return;
    Settings::Shared()->WriteLocalSetting<double>(std::string(core::EnumName(_snapshot->Type)) + suffix, value);
}

void PlayerViewModel::OnPlayerPositionChanged() {
    if (!_player) return;
    double position = _player->Position();
    if (IsPreviewProgressChanging()) SetIsPreviewProgressChanging(false);
    SetPositionText(Q(core::FormatTimeSpan(position)));
    emit progressChanged(position);
    for (auto* chapter : _chapters) chapter->Follow(position);

    double duration = _player->Duration();
    if (duration > 5) {
        if (IsEnd()) SetIsEnd(false);
        bool tip = Settings::ReadLocalSetting<bool>(SettingNames::ShowTipWhenMediaEnd, false);
        double d = std::abs(position - duration);
        if ((tip && d < 2) || (!tip && d < 0.1)) {
            if (Settings::ReadLocalSetting<bool>(SettingNames::AutoPlayNext, true) && IsNextButtonEnabled()) {
                if (!tip) {
                    PlayNextCommand()->execute();
                } else if (!IsNextTipShown && !IsNextTipShownInThisMedia) {
                    IsNextTipShownInThisMedia = true;
                    emit requestShowNextTip();
                }
            } else {
                SetIsEnd(true);
                SetIsControlsVisible(true);
            }
        } else if (d > 2 && IsNextTipShown) {
            emit requestHideNextTip();
        }
    }
    if (duration >= 5) CheckSkipCommand()->execute();
}

QCoro::Task<> PlayerViewModel::OnPlaybackInitializedAsync() {
    auto alive = std::weak_ptr<Alive>(_alive);
    _skip.IsOpeningSkipped = _skip.IsEndingSkipped = false;
    CheckBlackBackgroundVisible();
    CheckBottomProgressBarVisible();
    SetCurrentVolume(_player->Volume());
    ResetSubtitlePositionCommand()->execute();
    ResetSecondarySubtitlePositionCommand()->execute();
    RetrieveLocalSubtitle();
    ReloadFontsCommand()->execute();
    ChangeSubtitleFontSizeCommand()->execute(
        std::max(1.0, Settings::ReadLocalSetting<double>(SettingNames::SubtitleFontSize, 32)));
    if (_continuePosition && *_continuePosition > 0) {
        double position = *_continuePosition;
        RZ_MPV(SetCurrentPositionAsync(position));
        if (alive.expired()) co_return;
        _continuePosition.reset();
    }
    if (_player && _player->PlaybackState() != MpvPlayerState::Playing) RZ_MPV(ResumeAsync());
    if (alive.expired() || IsWindowClosed()) co_return;
    bool serverTracks = std::dynamic_pointer_cast<EmbyMediaSourceResolver>(_sourceResolver) ||
                        std::dynamic_pointer_cast<JellyfinMediaSourceResolver>(_sourceResolver);
    if (!serverTracks) {
        co_await VerifyAudioAndSubtitleTrackAsync();
        if (alive.expired()) co_return;
        co_await VerifyChaptersAsync();
        if (alive.expired()) co_return;
    } else {
        if (!_subtitles.empty()) {
            auto it = std::find_if(_subtitles.begin(), _subtitles.end(), [](auto* s) { return s->IsSelected(); });
            if (it != _subtitles.end()) co_await SelectSubtitleAsync(*it, false);
            else if (_snapshot->PreferSubtitleIndex == -1) RZ_MPV(SetSubtitleTrackAsync(std::nullopt));
        }
        if (alive.expired()) co_return;
        if (!_audios.empty()) {
            auto it = std::find_if(_audios.begin(), _audios.end(), [](auto* s) { return s->IsSelected(); });
            std::optional<std::int32_t> id;
            if (it != _audios.end()) id = (*it)->Id();
            if (it != _audios.end() && (*it)->Entry().ExternalUrl) {
                auto url = *(*it)->Entry().ExternalUrl;
                RZ_MPV(SetExternalAudioTrackAsync(url));
            } else {
                RZ_MPV(SetAudioTrackAsync(id));
            }
        }
    }
    if (alive.expired()) co_return;
    if (!_subtitles.empty() && !IsHeaderSettingsVisible()) SetIsHeaderSettingsVisible(true);
    if (!LocalSubtitlePath().isEmpty()) {
        for (auto* s : _subtitles) s->SetIsSelected(false);
        LoadLocalSubtitlePathCommand()->execute();
    }
}

QString PlayerViewModel::FailureText(StringNames error) const {
    QString text = ResourceToolkit::Text(error);
    if (auto reason = _failureReasons ? _failureReasons->Last() : std::nullopt) text += " " + reason->Text();
    return text;
}

void PlayerViewModel::OnClientError(mpv::MpvError error) { HandleClientErrorAsync(error); }

QCoro::Task<> PlayerViewModel::HandleClientErrorAsync(mpv::MpvError error) {
    if (_disposed || _disposing || !_player) co_return;
    if (error == mpv::MpvError::BluRayInitFailed || error == mpv::MpvError::DvdInitFailed) {
        bool bluRay = error == mpv::MpvError::BluRayInitFailed;
        (bluRay ? _isBlueRayFailed : _isDvdFailed) = true;
        if (!(bluRay ? _isDvdFailed : _isBlueRayFailed)) {
            _player->DiscKind = bluRay ? "dvd" : "bd";
            try {
                co_await Await(_player->ReplayAsync());
            } catch (const std::exception& e) {
                _log->error("Failed to replay as another disc kind: {}", e.what());
            }
            co_return;
        }
    }
    // An Emby item whose primary source fails before anything played falls back to the next source once.
    if (auto emby = std::dynamic_pointer_cast<EmbyMediaSourceResolver>(_sourceResolver);
        emby && _player->Duration() < 1 && !emby->IsPrimaryPlaybackFailed()) {
        emby->MarkPrimaryPlaybackFailed();
        try {
            co_await Await(_player->ReplayAsync());
        } catch (const std::exception& e) {
            _log->error("Failed to replay with the next source: {}", e.what());
        }
        co_return;
    }
    auto text = ErrorText(error);
    if (text && _player->Duration() < 1) {
        SetErrorMessage(FailureText(*text));
    } else {
        emit warningOccurred(ResourceToolkit::Text(StringNames::MpvErrorGeneric));
    }
    CheckBlackBackgroundVisible();
}

void PlayerViewModel::OnPlaylistInitialized(const PlaylistInitializedEventArgs& args) {
    SetIsPrevButtonEnabled(args.HasPrevious);
    SetIsNextButtonEnabled(args.HasNext);
    SetPrevButtonToolTip(ResourceToolkit::Format(StringNames::PrevVideoTemplate, {Q(args.PreviousName.value_or(""))}));
    SetNextButtonToolTip(ResourceToolkit::Format(StringNames::NextVideoTemplate, {Q(args.NextName.value_or(""))}));
    SetIsVideoNavigationAvailable(args.HasPrevious || args.HasNext);
    if (_mediaControls) {
        _mediaControls->SetCanGoNext(IsNextButtonEnabled());
        _mediaControls->SetCanGoPrevious(IsPrevButtonEnabled());
    }
}

QCoro::Task<> PlayerViewModel::OnNewMediaRequestAsync(MediaSnapshotPtr snapshot) {
    if (!snapshot || snapshot == _snapshot || IsWindowClosed()) co_return;
    auto alive = std::weak_ptr<Alive>(_alive);
    RZ_MPV(PauseAsync());
    RZ_MPV(StopAsync());
    if (alive.expired() || IsWindowClosed()) co_return;
    try {
        co_await InitializeAsync(snapshot);
    } catch (const std::exception& e) {
        if (!alive.expired()) _log->error("Failed to open the next media: {}", e.what());
    }
}

QCoro::Task<> PlayerViewModel::PlayNextAsync() {
    RZ_MPV(PauseAsync());
    RZ_MPV(StopAsync());
    if (_connector && !_disposed) co_await _connector->PlayNextAsync();
}

QCoro::Task<> PlayerViewModel::PlayPreviousAsync() {
    RZ_MPV(PauseAsync());
    RZ_MPV(StopAsync());
    if (_connector && !_disposed) co_await _connector->PlayPreviousAsync();
}

QCoro::Task<> PlayerViewModel::ReloadCurrentSourceAsync() {
    if (!_snapshot || IsWindowClosed()) co_return;
    auto it = std::find_if(_sources.begin(), _sources.end(), [](auto* s) { return s->IsSelected(); });
    if (it == _sources.end()) {
        // Items without server sources (files, single-source items) open again as they were asked for.
        _log->info("Reloading the current item.");
        auto snapshot = _snapshot;
        co_await InitializeAsync(snapshot);
        co_return;
    }
    // The item may be replaced while the source opens again: keep its id.
    auto id = (*it)->Id();
    auto alive = std::weak_ptr<Alive>(_alive);
    _snapshot->PreferSourceId.reset();
    co_await SelectSourceAsync(*it);
    if (!alive.expired() && _snapshot) _snapshot->PreferSourceId = id;
}

void PlayerViewModel::Close() {
    if (_window) _window->Close();
}

QCoro::Task<> PlayerViewModel::DisposeAsync() {
    if (_disposed || _disposing) co_return;
    _disposing = true;
    auto alive = std::weak_ptr<Alive>(_alive);
    _mediaControls.reset();
    if (_opedTimer) {
        _opedTimer->stop();
        _opedTimer.reset();
    }
    if (_connector) disconnect(_connector, nullptr, this, nullptr);
    if (_client && !_client->IsDisposed()) {
        _client->ErrorOccurred.Unsubscribe(_clientSubscriptions.size() > 0 ? _clientSubscriptions[0] : 0);
        if (_clientSubscriptions.size() > 1) _client->CacheStateChanged.Unsubscribe(_clientSubscriptions[1]);
        _clientSubscriptions.clear();
        // Playback stops at once; the final history report below uses the player's last values.
        auto client = _client;
        auto dispose = [client] { client->DisposeAsync(); };
        co_await kit::background(dispose);
        if (alive.expired()) co_return;
    }
    if (_player) {
        disconnect(_player, nullptr, this, nullptr);
        try {
            co_await Await(_player->DisposeAsync());
        } catch (const std::exception& e) {
            _log->error("Failed to dispose the player: {}", e.what());
        }
        if (alive.expired()) co_return;
    }
    _disposed = true;
    if (_window) {
        disconnect(_window.get(), nullptr, this, nullptr);
        _window->deleteLater();
        (void)_window.release();
    }
    emit disposed();
    if (_services.Removed) _services.Removed(this);
}

std::string PlayerViewModel::GetSnapshotItemId() const {
    if (!_snapshot) return {};
    switch (_snapshot->Type) {
        case ConnectorType::Local:
        case ConnectorType::WebDav:
        case ConnectorType::Smb: return _snapshot->Name;
        case ConnectorType::Emby:
            if (auto* item = std::any_cast<emby::BaseItemDto>(&_snapshot->Data)) return item->Id.value_or("");
            throw std::logic_error("Snapshot data is not a BaseItemDto.");
        case ConnectorType::Jellyfin:
            if (auto* item = std::any_cast<jellyfin::BaseItemDto>(&_snapshot->Data))
                return item->Id ? item->Id->ToString() : std::string();
            throw std::logic_error("Snapshot data is not a BaseItemDto.");
        case ConnectorType::OneOneFive:
            if (auto* id = std::any_cast<std::string>(&_snapshot->Data)) return *id;
            throw std::logic_error("Snapshot data is not a StorageItem.");
        default: break;
    }
    throw std::runtime_error("不支持的类型: " + std::string(core::EnumName(_snapshot->Type)) + ".");
}

std::string PlayerViewModel::GetSnapshotItemType() const {
    if (!_snapshot) return {};
    switch (_snapshot->Type) {
        case ConnectorType::Local:
        case ConnectorType::WebDav:
        case ConnectorType::Smb:
        case ConnectorType::OneOneFive: return "Video";
        case ConnectorType::Emby:
            if (auto* item = std::any_cast<emby::BaseItemDto>(&_snapshot->Data)) return item->Type.value_or("");
            throw std::logic_error("Snapshot data is not a BaseItemDto.");
        case ConnectorType::Jellyfin:
            if (auto* item = std::any_cast<jellyfin::BaseItemDto>(&_snapshot->Data))
                return item->Type ? std::string(core::EnumName(*item->Type)) : std::string();
            throw std::logic_error("Snapshot data is not a BaseItemDto.");
        default: break;
    }
    throw std::runtime_error("不支持的类型: " + std::string(core::EnumName(_snapshot->Type)) + ".");
}

// The key part of the item's season (track choices) or series (source choice): for an episode its
// season or series id, else the item's own id; empty for items that are not server records.
std::string PlayerViewModel::ItemContainer(bool series) const {
    if (!_snapshot) return {};
    if (auto* item = std::any_cast<emby::BaseItemDto>(&_snapshot->Data)) {
        if (item->Type == "Episode") return (series ? item->SeriesId : item->SeasonId).value_or("");
        return item->Id.value_or("");
    }
    if (auto* item = std::any_cast<jellyfin::BaseItemDto>(&_snapshot->Data)) {
        const auto& id = item->Type == jellyfin::BaseItemKind::Episode ? (series ? item->SeriesId : item->SeasonId) : item->Id;
        return id ? id->ToString() : std::string();
    }
    return {};
}

QCoro::Task<> PlayerViewModel::LoadOnlineServicesAsync() {
    auto alive = std::weak_ptr<Alive>(_alive);
    auto preferSource = _snapshot ? _snapshot->PreferSourceId.value_or("") : std::string();
    if (auto emby = std::dynamic_pointer_cast<EmbyMediaSourceResolver>(_sourceResolver)) {
        for (auto* s : _sources) s->deleteLater();
        _sources.clear();
        _selectedSource = nullptr;
        emit sourcesChanged();
        emit selectedSourceChanged();
        auto sources = co_await emby->GetSourcesAsync();
        if (alive.expired()) co_return;
        for (const auto& source : sources.value_or(std::vector<emby::MediaSourceInfo>{})) {
            std::vector<std::string> parts;
            if (source.MediaStreams) {
                auto& streams = *source.MediaStreams;
                auto video = std::find_if(streams.begin(), streams.end(),
                                          [](const auto& m) { return m && m->Type == emby::MediaStreamType::Video; });
                if (video != streams.end() && (*video)->DisplayTitle && !(*video)->DisplayTitle->empty())
                    parts.push_back(*(*video)->DisplayTitle);
            }
            if (source.Bitrate && *source.Bitrate > 0)
                parts.push_back(QLocale().toString(core::RoundHalfEven(*source.Bitrate / 1048576.0, 1)).toStdString() +
                                " Mbps");
            if (source.Size && *source.Size > 0) parts.push_back(ByteSizeText(*source.Size));
            std::optional<std::string> subtitle;
            if (!parts.empty()) {
                std::string joined;
                for (const auto& part : parts) joined += (joined.empty() ? "" : " / ") + part;
                subtitle = joined;
            }
            auto* item = new SourceItemViewModel(
                source.Id.value_or(""), source.Name.value_or(""), subtitle, source.Bitrate.value_or(0),
                [this](SourceItemViewModel* s) { return SelectSourceAsync(s); }, this);
            item->SetIsSelected(source.Id.value_or("") == preferSource && !preferSource.empty());
            _sources.push_back(item);
        }
        if (!_sources.empty() && std::none_of(_sources.begin(), _sources.end(), [](auto* s) { return s->IsSelected(); })) {
            if (auto chosen = emby->GetSourceInfo())
                for (auto* s : _sources) s->SetIsSelected(s->Id() == chosen->Id.value_or(""));
            else
                _sources.front()->SetIsSelected(true);
        }
        auto selected = std::find_if(_sources.begin(), _sources.end(), [](auto* s) { return s->IsSelected(); });
        _selectedSource = selected == _sources.end() ? nullptr : *selected;
        emit sourcesChanged();
        emit selectedSourceChanged();
        SetIsSourceSelectable(_sources.size() > 1);

        auto audios = co_await emby->GetAudiosAsync();
        if (alive.expired()) co_return;
        std::vector<TrackEntry> entries;
        for (const auto& stream : audios.value_or(std::vector<emby::MediaStream>{}))
            entries.push_back({static_cast<std::int32_t>(entries.size() + 1), stream.DisplayTitle,
                               stream.Title.value_or(""), stream.Language, std::nullopt, stream.Index,
                               stream.IsDefault.value_or(false)});
        SetTracks(_audios, entries, true);
        auto subtitles = co_await emby->GetSubtitlesAsync();
        if (alive.expired()) co_return;
        entries.clear();
        for (const auto& stream : subtitles.value_or(std::vector<emby::MediaStream>{})) {
            std::optional<std::string> url;
            if (stream.IsExternal.value_or(false)) url = emby->GetSubtitleUrl(stream);
            entries.push_back({static_cast<std::int32_t>(entries.size() + 1), stream.DisplayTitle,
                               stream.Title.value_or(""), stream.Language, url, stream.Index,
                               stream.IsDefault.value_or(false)});
        }
        SetTracks(_subtitles, entries, false);
        std::vector<mpv::MpvChapterInfo> chapters;
        for (const auto& c : emby->GetChapters())
            chapters.push_back({c.Name.value_or(""), static_cast<double>(c.StartPositionTicks.value_or(0)) / 10000000.0});
        SetChapters(chapters);
    } else if (auto jellyfin = std::dynamic_pointer_cast<JellyfinMediaSourceResolver>(_sourceResolver)) {
        auto audios = co_await jellyfin->GetAudiosAsync();
        if (alive.expired()) co_return;
        if (!audios || audios->empty()) {
            SetTracks(_audios, {}, true);
            co_return;
        }
        std::vector<TrackEntry> entries;
        std::int32_t base = audios->front().Index.value_or(0);
        for (const auto& stream : *audios)
            entries.push_back({stream.Index.value_or(0) - (base - 1), stream.DisplayTitle.value_or("--"),
                               stream.Title.value_or(""), stream.Language, std::nullopt, stream.Index,
                               stream.IsDefault.value_or(false)});
        SetTracks(_audios, entries, true);
        auto subtitles = co_await jellyfin->GetSubtitlesAsync();
        if (alive.expired()) co_return;
        if (!subtitles || subtitles->empty()) {
            SetTracks(_subtitles, {}, false);
            co_return;
        }
        entries.clear();
        for (const auto& stream : *subtitles) {
            std::optional<std::string> url;
            if (stream.IsExternal.value_or(false)) url = jellyfin->GetSubtitleUrl(stream);
            entries.push_back({static_cast<std::int32_t>(entries.size() + 1), stream.DisplayTitle.value_or("--"),
                               stream.Title.value_or(""), stream.Language, url, stream.Index,
                               stream.IsDefault.value_or(false)});
        }
        SetTracks(_subtitles, entries, false);
        std::vector<mpv::MpvChapterInfo> chapters;
        for (const auto& c : jellyfin->GetChapters())
            chapters.push_back({c.Name.value_or("--"), static_cast<double>(c.StartPositionTicks.value_or(0)) / 10000000.0});
        SetChapters(chapters);
    }
    SetIsAudioSelectable(!_audios.empty());
    SetIsSubtitleEmpty(_subtitles.empty());
}

std::string PlayerViewModel::GetSnapshotItemKey() const {
    if (!_snapshot) return {};
    switch (_snapshot->Type) {
        case ConnectorType::Local:
        case ConnectorType::WebDav:
        case ConnectorType::Smb:
            return _snapshot->Config.Id.value_or("") + "_" + core::HashPath(_snapshot->Path.value_or(_snapshot->Name));
        default: return GetSnapshotItemId();
    }
}

// ---------------------------------------------------------------------------------------------
// window

void PlayerViewModel::ShowPlayerWindow() {
    if (!_window && _services.CreateWindow) {
        _window = _services.CreateWindow();
        if (_window) {
            connect(_window.get(), &IPlayerWindow::destroying, this, [this] { OnWindowDestroyingAsync(); });
            connect(_window.get(), &IPlayerWindow::sizeChanged, this, [this](QSize size) {
                bool vertical = size.height() > size.width();
                if (vertical == IsVerticalScreen()) return;
                SetIsVerticalScreen(vertical);
                ResetSubtitlePositionCommand()->execute();
                ResetSecondarySubtitlePositionCommand()->execute();
            });
            connect(_window.get(), &IPlayerWindow::keyReleased, this,
                    [this](int key, int modifiers) { OnWindowKeyUp(key, Qt::KeyboardModifiers(modifiers)); });
            connect(_window.get(), &IPlayerWindow::extraButtonReleased, this, [this] {
                if (UseIntegrationOperation()) BackCommand()->execute();
            });
        }
    }
    if (!_window || _window->IsClosed() || _disposing) return;
    bool hideMain = Settings::ReadLocalSetting<bool>(SettingNames::HideMainWindowOnPlay, false);
    if (hideMain && _services.HideMainWindow) {
        // The player takes the main window's place.
        if (auto geometry = _services.HideMainWindow()) _window->SetFrameGeometry(*geometry);
    }
    if (!_window->IsVisible()) _window->Show(!hideMain && !_player);
    if (!_uiElementSet) {
        _elementTheme = Settings::ReadLocalSetting<kit::ElementTheme>(SettingNames::AppTheme, kit::ElementTheme::Default);
        emit elementThemeChanged();
        _window->SetViewModel(this);
        _uiElementSet = true;
        auto mode = Settings::ReadLocalSetting<PlayerPresenterMode>(SettingNames::PlayerPresenterMode,
                                                                     PlayerPresenterMode::Default);
        if (mode == PlayerPresenterMode::FullScreen) _window->EnterFullScreen();
        else if (mode == PlayerPresenterMode::CompactOverlay) _window->EnterCompactOverlay();
    }
    auto size = _window->OuterSize();
    bool overlapped = _window->Presenter() == WindowPresenterKind::Overlapped;
    SetIsVerticalScreen(overlapped ? size.height() >= size.width() : size.height() > size.width());
    CheckBlackBackgroundVisible();
}

QCoro::Task<> PlayerViewModel::OnWindowDestroyingAsync() {
    bool integration = UseIntegrationOperation();
    if (Settings::ReadLocalSetting<bool>(SettingNames::HideMainWindowOnPlay, false) && !integration) ShowMainWindow();
    auto close = _services.CloseMainWindow;
    co_await DisposeAsync();
    // In integrated mode the player stood in for the main window: closing it closes both.
    if (integration && close) close();
}

void PlayerViewModel::ShowMainWindow() {
    if (!_services.ShowMainWindow) return;
    std::optional<QRect> geometry;
    if (_window && !_window->IsMaximized() && _window->Presenter() == WindowPresenterKind::Overlapped) {
        QRect frame = _window->FrameGeometry();
        if (!frame.isEmpty()) geometry = frame;
    }
    _services.ShowMainWindow(geometry);
}

void PlayerViewModel::CheckFullScreen() {
    if (!_window || !_client || _window->IsClosed() || !_player) return;
    bool windowFull = _window->Presenter() == WindowPresenterKind::FullScreen;
    if (_player->IsFullScreen() && !windowFull) _window->EnterFullScreen();
    else if (!_player->IsFullScreen() && windowFull) _window->ExitFullScreen();
}

void PlayerViewModel::CheckCompactOverlay() {
    if (!_window || _window->IsClosed() || !_player) return;
    bool windowCompact = _window->Presenter() == WindowPresenterKind::CompactOverlay;
    if (_player->IsCompactOverlay() && !windowCompact) _window->EnterCompactOverlay();
    else if (!_player->IsCompactOverlay() && windowCompact) _window->ExitCompactOverlay();
}

QCoro::Task<> PlayerViewModel::ResetPlayerPresenterModeAsync() {
    if (!_window || _window->IsClosed()) co_return;
    auto presenter = _window->Presenter();
    if (presenter == WindowPresenterKind::FullScreen) RZ_MPV(SetFullScreenStateAsync(true));
    else if (presenter == WindowPresenterKind::CompactOverlay) RZ_MPV(SetCompactOverlayStateAsync(true));
}

void PlayerViewModel::CheckBlackBackgroundVisible() {
    if (_player && _player->IsPlaybackInitialized()) SetIsBlackBackgroundVisible(!ErrorMessage().isEmpty());
    else SetIsBlackBackgroundVisible(true);
}

void PlayerViewModel::CheckBottomProgressBarVisible() {
    if (IsControlsVisible()) SetIsBottomProgressBarVisible(false);
    else SetIsBottomProgressBarVisible(Settings::ReadLocalSetting<bool>(SettingNames::IsBottomProgressBarVisible, true));
}

void PlayerViewModel::UpdateMediaControlsStatus() {
    if (_mediaControls && _player) _mediaControls->SetPlaybackState(_player->PlaybackState());
}

// ---------------------------------------------------------------------------------------------
// transport

QCoro::Task<> PlayerViewModel::IncreaseVolumeAsync() {
    if (!_player) co_return;
    double v = std::min(MaxVolume(), _player->Volume() + 5);
    if (std::abs(v - _player->Volume()) > 1) {
        markVolumeChanging();
        RZ_MPV(SetVolumeAsync(v));
    }
}

QCoro::Task<> PlayerViewModel::DecreaseVolumeAsync() {
    if (!_player) co_return;
    double v = std::max(0.0, _player->Volume() - 5);
    if (std::abs(v - _player->Volume()) > 1) {
        markVolumeChanging();
        RZ_MPV(SetVolumeAsync(v));
    }
}

QCoro::Task<> PlayerViewModel::ChangeVolumeAsync(double v) {
    if (!_player || v < 0 || std::abs(_player->Volume() - v) < 1) co_return;
    RZ_MPV(SetVolumeAsync(v));
}

QCoro::Task<> PlayerViewModel::IncreaseSpeedAsync() {
    if (!_player) co_return;
    double s = std::min(3.0, _player->PlaybackRate() + 0.25);
    if (std::abs(s - _player->PlaybackRate()) > 0.01) {
        LastSpeedChangingTime = std::chrono::steady_clock::now();
        SetIsSpeedChanging(true);
        RZ_MPV(SetSpeedAsync(s));
    }
}

QCoro::Task<> PlayerViewModel::DecreaseSpeedAsync() {
    if (!_player) co_return;
    double s = std::max(0.1, _player->PlaybackRate() - 0.25);
    if (std::abs(s - _player->PlaybackRate()) > 0.01) {
        LastSpeedChangingTime = std::chrono::steady_clock::now();
        SetIsSpeedChanging(true);
        RZ_MPV(SetSpeedAsync(s));
    }
}

QCoro::Task<> PlayerViewModel::TripleSpeedAsync() {
    if (!_player || !_player->IsPlaying()) co_return;
    _lastSpeed = _player->PlaybackRate();
    SetIsHoldingSpeedChanging(true);
    RZ_MPV(SetSpeedAsync(3));
}

QCoro::Task<> PlayerViewModel::RestoreSpeedAsync() {
    if (!_player || !IsHoldingSpeedChanging()) co_return;
    SetIsHoldingSpeedChanging(false);
    if (std::abs(_lastSpeed - _player->PlaybackRate()) > 0.01) {
        double speed = _lastSpeed;
        RZ_MPV(SetSpeedAsync(speed));
    }
}

QCoro::Task<> PlayerViewModel::ChangePositionAsync(double p) {
    if (!_player || p < 0 || p > _player->Duration() || std::abs(_player->Position() - p) < 2) co_return;
    RZ_MPV(SetCurrentPositionAsync(p));
}

QCoro::Task<> PlayerViewModel::SkipBackwardAsync() {
    if (!_player) co_return;
    double d = Settings::ReadLocalSetting<double>(SettingNames::StepBackwardSecond, 10);
    LastProgressChangingTime = std::chrono::steady_clock::now();
    SetIsProgressChanging(true);
    co_await ChangePositionAsync(std::max(0.0, _player->Position() - d));
}

QCoro::Task<> PlayerViewModel::SkipForwardAsync() {
    if (!_player) co_return;
    double d = Settings::ReadLocalSetting<double>(SettingNames::StepForwardSecond, 30);
    LastProgressChangingTime = std::chrono::steady_clock::now();
    SetIsProgressChanging(true);
    co_await ChangePositionAsync(std::min(_player->Position() + d, _player->Duration() - 1));
}

QCoro::Task<> PlayerViewModel::PlayPauseAsync() {
    if (!_player || _player->PlaybackState() == MpvPlayerState::Idle) co_return;
    if (_player->PlaybackState() == MpvPlayerState::Playing) {
        RZ_MPV(PauseAsync());
    } else if (_player->IsStopped()) {
        co_await Await(_player->ReplayAsync());
    } else {
        RZ_MPV(ResumeAsync());
    }
}

QCoro::Task<> PlayerViewModel::ToggleFullScreenAsync() {
    if (!_player) co_return;
    if (IsExtraPanelVisible()) SetIsExtraPanelVisible(false);
    bool value = !_player->IsFullScreen();
    RZ_MPV(SetFullScreenStateAsync(value));
}

QCoro::Task<> PlayerViewModel::ToggleCompactOverlayAsync() {
    if (!_player) co_return;
    if (IsExtraPanelVisible()) SetIsExtraPanelVisible(false);
    bool value = !_player->IsCompactOverlay();
    RZ_MPV(SetCompactOverlayStateAsync(value));
}

QCoro::Task<> PlayerViewModel::BackToDefaultModeAsync() {
    if (!_player) co_return;
    if ((IsConnecting() || _player->IsLoading()) && _window) {
        if (_window->Presenter() == WindowPresenterKind::FullScreen) _window->ExitFullScreen();
        else if (_window->Presenter() == WindowPresenterKind::CompactOverlay) _window->ExitCompactOverlay();
    }
    if (IsExtraPanelVisible()) SetIsExtraPanelVisible(false);
    else if (_player->IsFullScreen()) RZ_MPV(SetFullScreenStateAsync(false));
    else if (_player->IsCompactOverlay()) RZ_MPV(SetCompactOverlayStateAsync(false));
}

QCoro::Task<> PlayerViewModel::ToggleStatsOverlayAsync() {
    if (!_player || !_client) co_return;
    try {
        auto client = _client;
        auto work = [client] { return client->ToggleStatsOverlayAsync(); };
        co_await kit::background(work);
        SetIsStatsOverlayShown(!IsStatsOverlayShown());
    } catch (const std::exception& e) {
        _log->error("Failed to toggle stats overlay. {}", e.what());
    }
}

QCoro::Task<> PlayerViewModel::SendKeyAsync(std::string key) {
    if (!_player || !_client) co_return;
    try {
        auto client = _client;
        auto work = [client, key] { return client->SendKeyPressAsync(key); };
        co_await kit::background(work);
    } catch (const std::exception& e) {
        _log->error("Failed to send key: {} {}", key, e.what());
    }
}

void PlayerViewModel::Back() {
    if (UseIntegrationOperation()) SetUseIntegrationOperation(false);
    if (_window) _window->Close();
}

void PlayerViewModel::OnWindowKeyUp(int key, Qt::KeyboardModifiers modifiers) {
    if (key == Qt::Key_Escape) {
        BackToDefaultModeCommand()->execute();
        return;
    }
    auto state = StateOf(_player);
    if (!state || *state == MpvPlayerState::Idle || *state == MpvPlayerState::End) return;
    bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    bool shift = modifiers.testFlag(Qt::ShiftModifier);
    switch (key) {
        case Qt::Key_Space: PlayPauseCommand()->execute(); break;
        case Qt::Key_Right:
            if (ctrl) IncreaseSpeedCommand()->execute();
            else if (shift) {
                if (IsNextButtonEnabled()) PlayNextCommand()->execute();
            } else SkipForwardCommand()->execute();
            break;
        case Qt::Key_Left:
            if (ctrl) DecreaseSpeedCommand()->execute();
            else if (shift) {
                if (IsPrevButtonEnabled()) PlayPreviousCommand()->execute();
            } else SkipBackwardCommand()->execute();
            break;
        case Qt::Key_Up: (ctrl ? IncreaseSpeedCommand() : IncreaseVolumeCommand())->execute(); break;
        case Qt::Key_Down: (ctrl ? DecreaseSpeedCommand() : DecreaseVolumeCommand())->execute(); break;
        case Qt::Key_F11: ToggleFullScreenCommand()->execute(); break;
        case Qt::Key_M:
            if (ctrl) ToggleCompactOverlayCommand()->execute();
            break;
        case Qt::Key_PageUp: SwitchToPreviousChapterCommand()->execute(); break;
        case Qt::Key_PageDown: SwitchToNextChapterCommand()->execute(); break;
        case Qt::Key_I: ToggleStatsOverlayCommand()->execute(); break;
        default: break;
    }
}

// ---------------------------------------------------------------------------------------------
// sources and tracks

bool PlayerViewModel::IsOnlineService() const {
    return _snapshot && (_snapshot->Type == ConnectorType::Emby || _snapshot->Type == ConnectorType::Jellyfin);
}

std::optional<std::string> PlayerViewModel::GetOpEdContainerId() const {
    if (!_connector) return std::nullopt;
    return _connector->ContainerId();
}

std::string PlayerViewModel::TrackContainer() const { return ItemContainer(false); }

std::string PlayerViewModel::PerContainerKey(const std::string& container, const char* suffix) const {
    std::string config = _snapshot ? _snapshot->Config.Id.value_or("") : std::string();
    return config + "_" + container + suffix;
}

void PlayerViewModel::SetTracks(std::vector<TrackItemViewModel*>& list, const std::vector<TrackEntry>& entries,
                                bool audio) {
    for (auto* item : list) item->deleteLater();
    list.clear();
    for (const auto& entry : entries) {
        TrackItemViewModel* item;
        if (audio)
            item = new AudioItemViewModel(entry, [this](TrackItemViewModel* t) { return SelectAudioAsync(t); }, this);
        else
            item = new SubtitleItemViewModel(
                entry, [this](TrackItemViewModel* t) { return SelectSubtitleAsync(t, true); }, this);
        list.push_back(item);
    }
    if (audio) emit audiosChanged();
    else emit subtitlesChanged();
}

void PlayerViewModel::OnPlayerTrackUpdated(const mpv::MpvTrackUpdatedEventArgs& args) {
    _localSubtitleTracks.clear();
    for (const auto& t : args.Tracks)
        if (t.Type == mpv::MpvTrackType::Subtitle) _localSubtitleTracks.push_back(t);
    auto tracks = args.Tracks;
    QMetaObject::invokeMethod(
        this, [this, tracks] { UpdateTracksAsync(tracks); }, Qt::QueuedConnection);
}

QCoro::Task<> PlayerViewModel::UpdateTracksAsync(std::vector<mpv::MpvTrackInfo> tracks) {
    if (_disposed || !_snapshot) co_return;
    auto alive = std::weak_ptr<Alive>(_alive);
    bool subtitleChanged = false, audioChanged = false;
    try {
        auto entriesOf = [](const std::vector<TrackItemViewModel*>& list) {
            std::vector<TrackEntry> result;
            for (auto* item : list) {
                auto e = item->Entry();
                e.IsSelected = item->IsSelected();
                result.push_back(e);
            }
            return result;
        };
        auto count = [&](mpv::MpvTrackType type) {
            return std::count_if(tracks.begin(), tracks.end(), [type](auto& t) { return t.Type == type; });
        };
        auto subtitles = entriesOf(_subtitles);
        bool allExternal = std::all_of(subtitles.begin(), subtitles.end(),
                                       [](auto& e) { return e.ExternalUrl && !e.ExternalUrl->empty(); });
        size_t libmpvSubtitles = static_cast<size_t>(count(mpv::MpvTrackType::Subtitle));
        if ((!_snapshot->PreferSubtitleIndex || libmpvSubtitles > subtitles.size()) &&
            (allExternal || subtitles.empty() || !IsOnlineService())) {
            auto rule = LanguageRule(Settings::ReadLocalSetting<PlayerTrackLanguageKind>(
                SettingNames::PreferSubtitleLanguage, PlayerTrackLanguageKind::Unset));
            if (PlayerTrackRules::MergeSubtitles(subtitles, tracks, _isFirstLoadTrackUpdated, rule, LanguageText)) {
                subtitleChanged = true;
                SetTracks(_subtitles, subtitles, false);
            }
        }
        bool anyExternal = std::any_of(_subtitles.begin(), _subtitles.end(),
                                       [](auto* s) { return s->Entry().ExternalUrl.has_value(); });
        if (libmpvSubtitles == 0 && !_subtitles.empty() && !anyExternal) SetTracks(_subtitles, {}, false);

        if (!_snapshot->PreferAudioIndex && (_audios.empty() || !IsOnlineService())) {
            std::vector<TrackEntry> audios;
            auto rule = LanguageRule(Settings::ReadLocalSetting<PlayerTrackLanguageKind>(
                SettingNames::PreferAudioLanguage, PlayerTrackLanguageKind::Unset));
            audioChanged = PlayerTrackRules::BuildAudios(audios, tracks, _isFirstLoadTrackUpdated, rule, LanguageText);
            SetTracks(_audios, audios, true);
        }
    } catch (const std::exception& e) {
        // The lists stay as far as they were built; the update ends here.
        _log->error("Failed to update player tracks. {}", e.what());
        emit warningOccurred(Q(e.what()));
        co_return;
    }
    SetIsAudioSelectable(!_audios.empty());
    SetIsSubtitleEmpty(_subtitles.empty());
    _isFirstLoadTrackUpdated = false;
    if (audioChanged) {
        auto it = std::find_if(_audios.begin(), _audios.end(), [](auto* a) { return a->IsSelected(); });
        std::optional<std::int32_t> id;
        if (it != _audios.end()) id = (*it)->Id();
        RZ_MPV(SetAudioTrackAsync(id));
        if (alive.expired()) co_return;
    }
    auto selected = std::find_if(_subtitles.begin(), _subtitles.end(), [](auto* s) { return s->IsSelected(); });
    if (subtitleChanged && selected != _subtitles.end()) {
        co_await SelectSubtitleAsync(*selected, false);
    } else if (!subtitleChanged && !audioChanged && !IsWindowClosed()) {
        int size = std::max(1, core::RoundHalfEvenToInt(SubtitleFontSize()));
        RZ_MPV(SetSubtitleFontSizeAsync(size));
        if (alive.expired()) co_return;
        if (!SubtitleFontFamily().isEmpty() && !IsWindowClosed()) {
            auto family = SubtitleFontFamily().toStdString();
            RZ_MPV(SetSubtitleFontFamilyAsync(family));
        }
    }
}

QCoro::Task<> PlayerViewModel::SelectSubtitleAsync(TrackItemViewModel* item, bool toggle) {
    if (!item) co_return;
    auto found = std::find_if(_subtitles.begin(), _subtitles.end(), [item](auto* s) { return s->Id() == item->Id(); });
    if (found == _subtitles.end()) {
        SetIsSubtitleEmpty(true);
        co_return;
    }
    for (auto* s : _subtitles) {
        if (s == *found) s->SetIsSelected(toggle ? !s->IsSelected() : true);
        else s->SetIsSelected(false);
    }
    auto chosen = std::find_if(_subtitles.begin(), _subtitles.end(), [](auto* s) { return s->IsSelected(); });
    if (chosen == _subtitles.end()) {
        RZ_MPV(SetSubtitleTrackAsync(std::nullopt));
        co_return;
    }
    auto entry = (*chosen)->Entry();
    if (entry.ExternalUrl && !entry.ExternalUrl->empty()) {
        auto url = *entry.ExternalUrl;
        RZ_MPV(SetExternalSubtitleTrackAsync(url, "select"));
    } else {
        _log->info("选择字幕: {}, {}", entry.Subtitle, entry.Id);
        std::optional<std::int32_t> id = entry.Id;
        RZ_MPV(SetSubtitleTrackAsync(id));
    }
    auto container = TrackContainer();
    if (!container.empty() && _snapshot) {
        auto prefix = "1_" + _snapshot->Config.Id.value_or("") + "_" + container;
        Settings::Shared()->WriteLocalSetting<std::string>(prefix + "_SubtitleTitle", entry.Subtitle);
        Settings::Shared()->WriteLocalSetting<std::string>(prefix + "_SubtitleLanguage", entry.Language.value_or(""));
    }
}

QCoro::Task<> PlayerViewModel::SelectAudioAsync(TrackItemViewModel* item) {
    if (!item) co_return;
    for (auto* a : _audios) {
        if (a->Id() == item->Id()) a->SetIsSelected(!a->IsSelected());
        else a->SetIsSelected(false);
    }
    // A copy: the list may be rebuilt while the track changes.
    auto selected = std::find_if(_audios.begin(), _audios.end(), [](auto* a) { return a->IsSelected(); });
    std::optional<TrackEntry> chosen;
    if (selected != _audios.end()) chosen = (*selected)->Entry();
    std::optional<std::int32_t> id;
    if (chosen) id = (*selected)->Id();
    auto alive = std::weak_ptr<Alive>(_alive);
    RZ_MPV(SetAudioTrackAsync(id));
    if (alive.expired()) co_return;
    auto container = TrackContainer();
    if (!container.empty() && _snapshot && chosen) {
        auto prefix = "1_" + _snapshot->Config.Id.value_or("") + "_" + container;
        Settings::Shared()->WriteLocalSetting<std::string>(prefix + "_AudioLanguage", chosen->Language.value_or(""));
        Settings::Shared()->WriteLocalSetting<std::string>(prefix + "_AudioTitle", chosen->Subtitle);
    }
}

QCoro::Task<> PlayerViewModel::SelectSourceAsync(SourceItemViewModel* item) {
    if (!item || !_snapshot) co_return;
    for (auto* s : _sources) s->SetIsSelected(s->Id() == item->Id());
    auto it = std::find_if(_sources.begin(), _sources.end(), [](auto* s) { return s->IsSelected(); });
    _selectedSource = it == _sources.end() ? nullptr : *it;
    emit selectedSourceChanged();
    _continuePosition = _player ? std::optional(_player->Position()) : std::nullopt;
    if (_selectedSource && _selectedSource->Id() != _snapshot->PreferSourceId.value_or("")) {
        _snapshot->PreferSourceId = _selectedSource->Id();
        std::string prefix = _snapshot->Config.Id.value_or("") + "_" + ItemContainer(true);
        Settings::Shared()->WriteLocalSetting<std::string>(prefix + "_PreferSourceTitle", _selectedSource->Name());
        Settings::Shared()->WriteLocalSetting<double>(prefix + "_Bitrate", _selectedSource->Bitrate());
        co_await InitializeCommand()->ExecuteAsync(QVariant::fromValue(_snapshot));
    }
}

QCoro::Task<> PlayerViewModel::VerifyAudioAndSubtitleTrackAsync() {
    if (!_client || !_player || IsOnlineService()) co_return;
    auto client = _client;
    if (IsAudioSelectable()) {
        auto read = [client] { return client->GetCurrentAudioTrackAsync(); };
        auto result = co_await kit::background(read);
        if (result.IsSuccess())
            for (auto* a : _audios) a->SetIsSelected(a->Id() == result.Value().Id);
    }
    if (!IsSubtitleEmpty()) {
        auto read = [client] { return client->GetCurrentSubtitleTrackAsync(); };
        auto result = co_await kit::background(read);
        if (result.IsSuccess())
            for (auto* s : _subtitles) s->SetIsSelected(s->Id() == result.Value().Id);
    }
}

QCoro::Task<> PlayerViewModel::ToggleSubtitleEnabledAsync() {
    if (!_client) co_return;
    if (IsSubtitleEnabled()) {
        auto it = std::find_if(_subtitles.begin(), _subtitles.end(), [](auto* s) { return s->IsSelected(); });
        if (it == _subtitles.end()) co_return;
        std::optional<std::int32_t> id = (*it)->Id();
        RZ_MPV(SetSubtitleTrackAsync(id));
    } else {
        RZ_MPV(SetSubtitleTrackAsync(std::nullopt));
    }
}

// ---------------------------------------------------------------------------------------------
// chapters and skipping

void PlayerViewModel::ClearChapters() {
    for (auto* c : _chapters) c->deleteLater();
    _chapters.clear();
    emit chaptersChanged();
}

void PlayerViewModel::SetChapters(const std::vector<mpv::MpvChapterInfo>& chapters) {
    ClearChapters();
    if (chapters.size() > 1) {
        int index = 0;
        for (const auto& c : chapters) _chapters.push_back(new ChapterItemViewModel(index++, c.Title, c.Time, this));
        emit chaptersChanged();
    }
    emit chapterInitialized();
}

QCoro::Task<> PlayerViewModel::VerifyChaptersAsync() {
    if (!_client || !_player) co_return;
    auto client = _client;
    auto read = [client] { return client->GetChaptersAsync(); };
    auto result = co_await kit::background(read);
    if (result.IsSuccess() && _chapters.empty() && result.Value().size() > 1) SetChapters(result.Value());
}

QCoro::Task<> PlayerViewModel::SwitchToNextChapterAsync() {
    if (!_player || _player->PlaybackState() == MpvPlayerState::Idle) co_return;
    auto it = std::find_if(_chapters.begin(), _chapters.end(), [](auto* c) { return !c->IsPlayed() && !c->IsPlaying(); });
    if (it == _chapters.end()) co_return;
    double position = (*it)->Position();
    RZ_MPV(SetCurrentPositionAsync(position));
}

QCoro::Task<> PlayerViewModel::SwitchToPreviousChapterAsync() {
    if (!_player || _player->PlaybackState() == MpvPlayerState::Idle) co_return;
    auto it = std::find_if(_chapters.rbegin(), _chapters.rend(), [](auto* c) { return c->IsPlayed() && !c->IsPlaying(); });
    if (it == _chapters.rend()) co_return;
    double position = (*it)->Position();
    RZ_MPV(SetCurrentPositionAsync(position));
}

OpeningEndingSkip::SavedTimes PlayerViewModel::ReadSavedTimes() const {
    OpeningEndingSkip::SavedTimes saved;
    auto container = GetOpEdContainerId();
    if (!container) return saved;
    auto settings = Settings::Shared();
    saved.OpeningStart = settings->ReadLocalSetting<std::int32_t>(PerContainerKey(*container, "_OpeningStart"), 0);
    saved.OpeningEnd = settings->ReadLocalSetting<std::int32_t>(PerContainerKey(*container, "_OpeningEnd"), 0);
    saved.Ending = settings->ReadLocalSetting<std::int32_t>(PerContainerKey(*container, "_Ending"), 0);
    return saved;
}

std::optional<double> PlayerViewModel::TryGetSkipTarget() {
    if (!_player) return std::nullopt;
    std::vector<OpeningEndingSkip::Chapter> chapters;
    for (auto* c : _chapters) chapters.push_back({c->Index(), c->Title(), c->Position()});
    auto target = _skip.TryGetSkipTarget(_player->Position(), _player->Duration(), _skipEnabled,
                                         Settings::ReadLocalSetting<bool>(SettingNames::PreferOpEdSkip, true), chapters,
                                         ReadSavedTimes(), OpeningEndingSkip::Clock::now());
    // The rules may have hidden a button.
    SetProperty(_isOpeningSkipButtonVisible, _skip.IsOpeningButtonVisible, &PlayerViewModel::isOpeningSkipButtonVisibleChanged);
    SetProperty(_isEndingSkipButtonVisible, _skip.IsEndingButtonVisible, &PlayerViewModel::isEndingSkipButtonVisibleChanged);
    return target;
}

QCoro::Task<> PlayerViewModel::CheckSkipAsync() {
    if (!GetOpEdContainerId()) co_return;
    auto target = TryGetSkipTarget();
    if (!target || !_player) co_return;
    // One check at a time: a check that starts while another runs (an automatic skip) does nothing.
    if (_checkSkipRunning) co_return;
    _checkSkipRunning = true;
    auto alive = std::weak_ptr<Alive>(_alive);
    try {
        auto behavior = Settings::ReadLocalSetting<SkipBehavior>(SettingNames::OpeningEndingSkipBehavior,
                                                                 SkipBehavior::ShowButton);
        if (*target > _player->Duration() * 0.5) {
            _endingSkipSeconds = target;
            if (behavior == SkipBehavior::AutoSkip) {
                co_await SkipEndingAsync();
            } else {
                SetIsOpeningSkipButtonVisible(false);
                if (!_skip.LastEndingVisibleTime) _skip.LastEndingVisibleTime = OpeningEndingSkip::Clock::now();
                SetIsEndingSkipButtonVisible(true);
                _skip.IsEndingSkipped = true;
            }
        } else {
            _openingSkipSeconds = target;
            if (behavior == SkipBehavior::AutoSkip) {
                co_await SkipOpeningAsync();
            } else {
                SetIsOpeningSkipButtonVisible(true);
                _skip.LastOpeningVisibleTime = OpeningEndingSkip::Clock::now();
                SetIsEndingSkipButtonVisible(false);
                _skip.IsOpeningSkipped = true;
            }
        }
    } catch (const std::exception& e) {
        // A failed skip still ends the check, so later checks do not wait for it.
        if (!alive.expired()) {
            _log->error("Failed to skip the opening or ending: {}", e.what());
            emit warningOccurred(Q(e.what()));
        }
    }
    if (!alive.expired()) _checkSkipRunning = false;
}

QCoro::Task<> PlayerViewModel::SkipOpeningAsync() {
    if (!_openingSkipSeconds || *_openingSkipSeconds <= 0 || !_client) co_return;
    double target = *_openingSkipSeconds;
    auto client = _client;
    auto seek = [client, target] { return client->SetCurrentPositionAsync(target); };
    auto alive = std::weak_ptr<Alive>(_alive);
    auto result = co_await kit::background(seek);
    if (alive.expired()) co_return;
    // The outcome is not checked: a stream that cannot seek must not retry on every position change.
    if (result.IsFailed()) _log->warn("Seeking past the opening failed.");
    _openingSkipSeconds.reset();
    _skip.IsOpeningSkipped = true;
    SetIsOpeningSkipButtonVisible(false);
}

QCoro::Task<> PlayerViewModel::SkipEndingAsync() {
    if (!_endingSkipSeconds || *_endingSkipSeconds <= 0 || !_player || !_client) co_return;
    double target = *_endingSkipSeconds;
    if (std::abs(target - _player->Duration()) >= 1) {
        auto client = _client;
        auto seek = [client, target] { return client->SetCurrentPositionAsync(target); };
        auto alive = std::weak_ptr<Alive>(_alive);
        auto result = co_await kit::background(seek);
        if (alive.expired()) co_return;
        if (result.IsFailed()) _log->warn("Seeking past the ending failed.");
        _endingSkipSeconds.reset();
        _skip.IsEndingSkipped = true;
        SetIsEndingSkipButtonVisible(false);
    } else if (IsNextButtonEnabled()) {
        PlayNextCommand()->execute();
    }
}

void PlayerViewModel::OnOpEdTimerTick() {
    auto now = OpeningEndingSkip::Clock::now();
    auto old = [&](const std::optional<OpeningEndingSkip::Clock::time_point>& t) {
        return t && now - *t >= std::chrono::seconds(10);
    };
    if (IsOpeningSkipButtonVisible() && old(_skip.LastOpeningVisibleTime)) SetIsOpeningSkipButtonVisible(false);
    if (IsEndingSkipButtonVisible() && old(_skip.LastEndingVisibleTime)) SetIsEndingSkipButtonVisible(false);
}

// ---------------------------------------------------------------------------------------------
// subtitle style and the local subtitle file

QCoro::Task<> PlayerViewModel::ChangeSubtitlePositionAsync(double position) {
    if (!_client || !_player || std::abs(SubtitlePosition() - position) < 1) co_return;
    (IsVerticalScreen() ? _verticalSubtitlePosition : _horizontalSubtitlePosition) = position;
    SetSubtitlePosition(position);
    _primaryPosition.Applied.reset();
    // Not awaited: the calls to libmpv go one at a time, and the command is free for the next value.
    SendSubtitlePositionAsync(false);
}

QCoro::Task<> PlayerViewModel::ResetSubtitlePositionAsync() {
    if (!_client || !_player) co_return;
    double position = IsVerticalScreen() ? _verticalSubtitlePosition : _horizontalSubtitlePosition;
    SetSubtitlePosition(position);
    _primaryPosition.Applied.reset();
    // Not awaited: the calls to libmpv go one at a time, and the command is free for the next value.
    SendSubtitlePositionAsync(false);
}

void PlayerViewModel::SetControlsBottomInset(double value) {
    if (!std::isfinite(value)) value = 0;
    if (SetProperty(_controlsBottomInset, std::clamp(value, 0.0, 1.0), &PlayerViewModel::controlsBottomInsetChanged))
        SendSubtitlePositionAsync(false);
}

int PlayerViewModel::EffectiveSubtitlePosition() const {
    int position = std::clamp(core::RoundHalfEvenToInt(SubtitlePosition()), 0, 150);
    if (!IsControlsVisible() || _controlsBottomInset <= 0) return position;
    // 100 is the bottom line; each percent lifts it by a percent of the window's height.
    int aboveBar = std::max(0, static_cast<int>(std::floor(100 - _controlsBottomInset * 100)));
    return std::min(position, aboveBar);
}

QCoro::Task<> PlayerViewModel::SendSubtitlePositionAsync(bool secondary) {
    // One call at a time, so that libmpv gets the values in order; the running one reads the state
    // again when its call ends.
    auto& sender = secondary ? _secondaryPosition : _primaryPosition;
    if (sender.Sending) co_return;
    sender.Sending = true;
    auto alive = std::weak_ptr<Alive>(_alive);
    try {
        while (_client && _player && !_disposed) {
            int value = secondary ? std::clamp(core::RoundHalfEvenToInt(SecondarySubtitlePosition()), 0, 150)
                                  : EffectiveSubtitlePosition();
            if (sender.Applied == value) break;
            sender.Applied = value;
            if (secondary) RZ_MPV(SetSecondarySubtitlePositionAsync(value));
            else RZ_MPV(SetSubtitlePositionAsync(value));
            if (alive.expired()) co_return;
        }
    } catch (const std::exception& e) {
        if (alive.expired()) co_return;
        _log->error("Failed to set the subtitle position: {}", e.what());
    }
    sender.Sending = false;
}

QCoro::Task<> PlayerViewModel::ChangeSecondarySubtitlePositionAsync(double position) {
    if (!_client || !_player || std::abs(SecondarySubtitlePosition() - position) < 1) co_return;
    (IsVerticalScreen() ? _verticalSecondarySubtitlePosition : _horizontalSecondarySubtitlePosition) = position;
    SetSecondarySubtitlePosition(position);
    _secondaryPosition.Applied.reset();
    SendSubtitlePositionAsync(true);
}

QCoro::Task<> PlayerViewModel::ResetSecondarySubtitlePositionAsync() {
    if (!_client || !_player) co_return;
    double position = IsVerticalScreen() ? _verticalSecondarySubtitlePosition : _horizontalSecondarySubtitlePosition;
    SetSecondarySubtitlePosition(position);
    _secondaryPosition.Applied.reset();
    SendSubtitlePositionAsync(true);
}

QCoro::Task<> PlayerViewModel::ChangeSubtitleFontSizeAsync(double size) {
    if (!_client || !_player || std::abs(SubtitleFontSize() - size) < 1) co_return;
    SetSubtitleFontSize(size);
    Settings::WriteLocalSetting<double>(SettingNames::SubtitleFontSize, size);
    int value = core::RoundHalfEvenToInt(size);
    RZ_MPV(SetSubtitleFontSizeAsync(value));
}

QCoro::Task<> PlayerViewModel::ChangeSubtitleFontFamilyAsync(const QString& family) {
    if (!_client || !_player || family.isEmpty() || family == SubtitleFontFamily()) co_return;
    SetSubtitleFontFamily(family);
    auto name = family.toStdString();
    Settings::WriteLocalSetting<std::string>(SettingNames::SubtitleFontFamily, name);
    RZ_MPV(SetSubtitleFontFamilyAsync(name));
}

QString PlayerViewModel::DefaultSubtitleFontFamily() {
    // The family fontconfig resolves the generic sans-serif name to.
    QFont font(QStringLiteral("sans-serif"));
    font.setStyleHint(QFont::SansSerif);
    return QFontInfo(font).family();
}

QCoro::Task<> PlayerViewModel::ReloadFontsAsync() {
    if (!_fonts.isEmpty()) co_return;
    auto toolkit = _services.FontToolkit;
    if (!toolkit) {
        static auto shared = std::make_shared<kit::SharedFontToolkit>();
        toolkit = shared;
    }
    // Read on the UI thread: the font database is not safe to fill from the pool while the
    // window draws text.
    for (const auto& font : toolkit->GetFonts()) _fonts.append(Q(font));
    emit fontsChanged();
    // A saved family that is still installed stays; else the system's sans-serif family.
    auto stored = Q(Settings::ReadLocalSetting<std::string>(SettingNames::SubtitleFontFamily, ""));
    ChangeSubtitleFontFamilyCommand()->execute(_fonts.contains(stored) ? stored : DefaultSubtitleFontFamily());
}

QCoro::Task<> PlayerViewModel::SetSubtitleDelaySecondsAsync(double seconds) {
    if (!_player || !_client) co_return;
    auto client = _client;
    auto work = [client, seconds] { return client->SetSubtitleDelaySecondsAsync(seconds); };
    try {
        co_await kit::background(work);
        SetSubtitleDelaySeconds(seconds);
    } catch (const std::exception& e) {
        _log->error("Set subtitle delay failed: {}", e.what());
    }
}

std::optional<std::string> PlayerViewModel::GetLocalSubtitleSettingName() const {
    auto container = GetOpEdContainerId();
    if (!container || container->empty()) return std::nullopt;
    return PerContainerKey(*container, "_SubtitlePath");
}

void PlayerViewModel::RetrieveLocalSubtitle() {
    auto key = GetLocalSubtitleSettingName();
    SetProperty(_canPickLocalSubtitle, key.has_value(), &PlayerViewModel::canPickLocalSubtitleChanged);
    if (key)
        SetLocalSubtitlePath(Q(Settings::Shared()->ReadLocalSetting<std::string>(*key, "")));
}

QCoro::Task<> PlayerViewModel::PickAndSetLocalSubtitleAsync(const QString& path) {
    auto key = GetLocalSubtitleSettingName();
    if (!key || path.isEmpty()) co_return;
    Settings::Shared()->WriteLocalSetting<std::string>(*key, path.toStdString());
    SetLocalSubtitlePath(path);
    co_await LoadLocalSubtitlePathAsync();
}

QCoro::Task<> PlayerViewModel::LoadLocalSubtitlePathAsync() {
    auto path = LocalSubtitlePath().toStdString();
    if (path.empty() || !_player || !_player->IsPlaybackInitialized() || IsWindowClosed()) co_return;
    RZ_MPV(SetExternalSubtitleTrackAsync(path, "cached"));
}

QCoro::Task<> PlayerViewModel::RemoveLocalSubtitlePathAsync() {
    if (LocalSubtitlePath().isEmpty() || !_player || !_player->IsPlaybackInitialized() || IsWindowClosed()) co_return;
    try {
        if (auto key = GetLocalSubtitleSettingName()) Settings::Shared()->DeleteLocalSetting(*key);
        SetLocalSubtitlePath({});
        RZ_MPV(RemoveSubtitleAsync(std::nullopt));
    } catch (const std::exception& e) {
        _log->error("Failed to remove subtitle: {}", e.what());
    }
}

// ---------------------------------------------------------------------------------------------
// opening and ending settings

QCoro::Task<> PlayerViewModel::ShowOpeningEndingDialogAsync() {
    if (IsOpeningEndingDialogVisible()) co_return;
    _resumeAfterOpeningEndingDialog = _player && _player->PlaybackState() == MpvPlayerState::Playing;
    if (_resumeAfterOpeningEndingDialog) co_await PlayPauseAsync();
    SetProperty(_isOpeningEndingDialogVisible, true, &PlayerViewModel::isOpeningEndingDialogVisibleChanged);
}

void PlayerViewModel::SetIsOpeningEndingDialogVisible(bool value) {
    if (value) {
        if (!IsOpeningEndingDialogVisible()) ShowOpeningEndingDialogCommand()->execute();
        return;
    }
    if (!SetProperty(_isOpeningEndingDialogVisible, false, &PlayerViewModel::isOpeningEndingDialogVisibleChanged)) return;
    _skipEnabled = Settings::ReadLocalSetting<bool>(SettingNames::EnableOpeningEndingSkip, true);
    _skip.IsOpeningSkipped = _skip.IsEndingSkipped = false;
    if (_skipEnabled) {
        CheckSkipCommand()->execute();
    } else {
        SetIsOpeningSkipButtonVisible(false);
        SetIsEndingSkipButtonVisible(false);
    }
    if (_resumeAfterOpeningEndingDialog) {
        _resumeAfterOpeningEndingDialog = false;
        PlayPauseCommand()->execute();
    }
}

QVariantMap PlayerViewModel::openingEndingSettings() const {
    auto saved = ReadSavedTimes();
    return {
        {"enabled", Settings::ReadLocalSetting<bool>(SettingNames::EnableOpeningEndingSkip, true)},
        {"preferOpEd", Settings::ReadLocalSetting<bool>(SettingNames::PreferOpEdSkip, true)},
        {"openingStart", saved.OpeningStart},
        {"openingEnd", saved.OpeningEnd},
        {"ending", saved.Ending},
        {"behavior", static_cast<int>(Settings::ReadLocalSetting<SkipBehavior>(SettingNames::OpeningEndingSkipBehavior,
                                                                              SkipBehavior::ShowButton))},
    };
}

void PlayerViewModel::saveOpeningEndingSettings(bool enabled, bool preferOpEd, double openingStart, double openingEnd,
                                                double ending, int behavior) {
    Settings::WriteLocalSetting<bool>(SettingNames::EnableOpeningEndingSkip, enabled);
    Settings::WriteLocalSetting<bool>(SettingNames::PreferOpEdSkip, preferOpEd);
    if (auto container = GetOpEdContainerId()) {
        auto settings = Settings::Shared();
        settings->WriteLocalSetting<std::int32_t>(PerContainerKey(*container, "_OpeningStart"),
                                                  core::RoundHalfEvenToInt(openingStart));
        settings->WriteLocalSetting<std::int32_t>(PerContainerKey(*container, "_OpeningEnd"),
                                                  core::RoundHalfEvenToInt(openingEnd));
        settings->WriteLocalSetting<std::int32_t>(PerContainerKey(*container, "_Ending"), core::RoundHalfEvenToInt(ending));
    }
    Settings::WriteLocalSetting<SkipBehavior>(SettingNames::OpeningEndingSkipBehavior,
                                              behavior == static_cast<int>(SkipBehavior::AutoSkip) ? SkipBehavior::AutoSkip
                                                                                                  : SkipBehavior::ShowButton);
}

// ---------------------------------------------------------------------------------------------
// direct player operations and theme

QCoro::Task<> PlayerViewModel::SetSpeedAsync(double speed) {
    if (!_player || !_player->IsPlaybackInitialized()) co_return;
    RZ_MPV(SetSpeedAsync(speed));
}

QCoro::Task<> PlayerViewModel::SetVolumeAsync(double volume) {
    if (!_player) co_return;
    RZ_MPV(SetVolumeAsync(volume));
}

QCoro::Task<> PlayerViewModel::SeekAsync(double position) {
    if (!_player) co_return;
    if (IsNextTipShown) HideNextTipCommand()->execute();
    if (_player->PlaybackState() == MpvPlayerState::End) co_await Await(_player->ReplayAsync(position));
    else RZ_MPV(SetCurrentPositionAsync(position));
}

QCoro::Task<> PlayerViewModel::PauseAsync() {
    if (_player) RZ_MPV(PauseAsync());
}

QCoro::Task<> PlayerViewModel::ResumeAsync() {
    if (_player) RZ_MPV(ResumeAsync());
}

QCoro::Task<> PlayerViewModel::ReplayAsync() {
    if (_player) co_await Await(_player->ReplayAsync());
}

void PlayerViewModel::markVolumeChanging() {
    LastVolumeChangingTime = std::chrono::steady_clock::now();
    SetIsVolumeChanging(true);
}

void PlayerViewModel::seekAndResume(double position) { SeekAndResumeAsync(position); }

QCoro::Task<> PlayerViewModel::SeekAndResumeAsync(double position) {
    if (!_player) co_return;
    auto alive = std::weak_ptr<Alive>(_alive);
    RZ_MPV(SetCurrentPositionAsync(position));
    if (alive.expired()) co_return;
    RZ_MPV(ResumeAsync());
}

void PlayerViewModel::clearStaleIndicators() {
    auto now = std::chrono::steady_clock::now();
    auto stale = [now](const std::optional<std::chrono::steady_clock::time_point>& t) {
        return t && now - *t > std::chrono::seconds(2);
    };
    if (IsVolumeChanging() && stale(LastVolumeChangingTime)) SetIsVolumeChanging(false);
    if (IsProgressChanging() && stale(LastProgressChangingTime)) SetIsProgressChanging(false);
    if (IsSpeedChanging() && stale(LastSpeedChangingTime)) SetIsSpeedChanging(false);
}

void PlayerViewModel::UpdateTheme(kit::ElementTheme theme) {
    if (!_window) return;
    SetProperty(_elementTheme, theme, &PlayerViewModel::elementThemeChanged);
}

}  // namespace rz::app
