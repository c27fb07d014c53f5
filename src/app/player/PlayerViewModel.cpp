/*
 * Runs one player session: it opens an item, keeps the window, mpv client, player and connector
 * together, and routes commands to the parts that do the work. InitializeAsync is the way in for a
 * first item, a next item and a reload; the client and player are made once and reused, while
 * resolvers, tracks and per-item flags are replaced. Playback then reports back through signals
 * and client events, which lead to OnPlaybackInitializedAsync, HandleClientErrorAsync or
 * OnStreamStatusChangedAsync. Coroutines can outlive the object or the window, so they check a
 * weak token and IsWindowClosed after waiting. DisposeAsync takes the session down in a fixed
 * order.
 */
#include "app/player/PlayerViewModel.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include <QFont>
#include <QFontInfo>
#include <QLocale>
#include <QPromise>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>
#include <spdlog/spdlog.h>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotimer.h>

#include "app/player/ChapterItemViewModel.h"
#include "app/player/IMediaControls.h"
#include "app/player/LoadFailureReason.h"
#include "app/player/PlayerPartSupport.h"
#include "app/common/PlayerEnums.h"
#include "app/common/SourceItemViewModel.h"
#include "app/common/TrackItemViewModel.h"
#include "app/common/AppToolkit.h"
#include "app/common/ResourceToolkit.h"
#include "app/common/SettingsToolkit.h"
#include "app/common/SourceKind.h"
#include "core/Text.h"
#include "mpv/MpvException.h"
#include "platform/ProcessMemory.h"
#include "ui-kit/Background.h"

namespace rz::app {

using namespace playersupport;
using mpv::MpvPlayerState;
using Settings = SettingsToolkit;

// The view model's own calls, in the order of the parts' (PlayerPartSupport.h).
#define RZ_MPV(call) RZ_MPV_IN_ORDER(_client, _mpvCalls, call)

// An empty token whose lifetime is all that matters. Coroutines and queued calls hold a weak_ptr
// to it, and once that has expired they must return without using a member.
struct PlayerViewModel::Alive {};

namespace {

// Gives nothing for codes without a text of their own. The callers then choose differently: a
// failed opening falls back to the loading message, a failed client creation to the generic one,
// and a later error becomes a passing warning.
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
        case E::LibraryUnavailable: return StringNames::MpvErrorLibraryUnavailable;
        case E::RefusedAddress: return StringNames::FailureRefusedAddress;
        case E::RefusedPlaylistEntry: return StringNames::MpvErrorPlaylistEntryRefused;
        case E::PlaylistNamesItself: return StringNames::MpvErrorPlaylistNamesItself;
        case E::PlaylistTooLong: return StringNames::MpvErrorPlaylistTooLong;
        case E::PlaylistTooDeep: return StringNames::MpvErrorPlaylistTooDeep;
        default: return std::nullopt;
    }
}

// The number after the first "=" that a number follows (blanks between) in an mpv configuration line
// such as "volume-max = 150", or nothing.
std::optional<double> MaxVolumeOf(std::string_view line) {
    // The bounds check comes first, so asking about the position just past the line's end is
    // answered with false.
    auto digit = [&](std::size_t i) { return i < line.size() && line[i] >= '0' && line[i] <= '9'; };
    for (std::size_t at = line.find('='); at != std::string_view::npos; at = line.find('=', at + 1)) {
        std::size_t start = line.find_first_not_of(" \t\n\v\f\r", at + 1);
        if (start == std::string_view::npos) break;
        std::size_t end = start;
        while (digit(end)) ++end;
        // No digit follows this "=", so the search goes on with the next one: "volume-max=a=80"
        // passes over the first and yields 80. A sign is not a digit either, so "=-5" yields
        // nothing.
        if (end == start) continue;
        // The point belongs to the number only if a digit follows it: "130.5" is read whole, while
        // "130." is read as 130.
        if (end < line.size() && line[end] == '.' && digit(end + 1)) {
            ++end;
            while (digit(end)) ++end;
        }
        return core::ParseDouble(line.substr(start, end - start));
    }
    return std::nullopt;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// construction and commands

PlayerViewModel::PlayerViewModel(PlayerServices services, std::shared_ptr<spdlog::logger> logger, QObject* parent)
    : kit::ViewModelBase(parent), _services(std::move(services)), _log(std::move(logger)), _alive(std::make_shared<Alive>()) {
    if (!_log) _log = spdlog::default_logger();
    // The raw pointer gives direct access to this part; the ownership moves to the list of added
    // parts, which keeps it as long as the view model.
    auto danmaku = std::make_unique<PlayerDanmaku>(*this, _services.Danmaku);
    _danmaku = danmaku.get();
    AddPart(std::move(danmaku));
    // Each new speed figure starts this timer again. If it runs out, no figure came for the whole
    // interval, and the timeout makes UpdateCacheSpeedText clear the text.
    _cacheSpeedFresh.setSingleShot(true);
    _cacheSpeedFresh.setInterval(kCacheSpeedStandsFor);
    connect(&_cacheSpeedFresh, &QTimer::timeout, this, &PlayerViewModel::UpdateCacheSpeedText);
}

// Takes ownership and ignores null. Added parts hear of an opening, the playback's start, position
// changes and the disposal in the order they were added, so a part added late misses what came
// before.
void PlayerViewModel::AddPart(std::unique_ptr<PlayerPart> part) {
    if (part) _addedParts.push_back(std::move(part));
}

// For an object that goes without DisposeAsync having finished with the client. The handlers
// capture this, so they are unsubscribed before the client is disposed. The indexes follow the
// order in which InitializeInternalAsync subscribes: errors, cache state, left-out picture. That
// order has to stay the same in all three places.
PlayerViewModel::~PlayerViewModel() {
    if (_client && !_client->IsDisposed()) {
        if (_clientSubscriptions.size() > 0) _client->ErrorOccurred.Unsubscribe(_clientSubscriptions[0]);
        if (_clientSubscriptions.size() > 1) _client->CacheStateChanged.Unsubscribe(_clientSubscriptions[1]);
        if (_clientSubscriptions.size() > 2) _client->PictureLeftOut.Unsubscribe(_clientSubscriptions[2]);
        _client->DisposeAsync();
    }
}

// Makes the command on first use and returns the same one afterwards, so bindings see a stable
// object. The body passed by later calls is dropped, which means one name must always stand for
// one body. The view model is the command's parent and deletes it.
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

// Shares the name table with the asynchronous commands, so a name must not be used for both kinds:
// the second caller would get the first one's command.
kit::Command* PlayerViewModel::MakeSyncCommand(const char* name, std::function<void(QVariant)> body) {
    auto& slot = _commands[name];
    if (!slot) slot = new kit::Command(name, kit::Command::SyncBody(std::move(body)), {}, this);
    return slot;
}

// Writes one accessor: Name "Pause" gives the method PauseCommand and the key "PauseCommand". The
// call is pasted into the lambda, so it may use "parameter" and the view model's members; it is
// evaluated when the command runs, not when it is made.
#define RZ_COMMAND_MADE_BY(maker, Name, call) \
    kit::Command* PlayerViewModel::Name##Command() { \
        return maker(#Name "Command", [this](QVariant parameter) -> QCoro::Task<> { \
            Q_UNUSED(parameter); \
            co_await call; \
        }); \
    }
#define RZ_ASYNC_COMMAND(Name, call) RZ_COMMAND_MADE_BY(MakeCommand, Name, call)
// For commands whose argument is a target value. An action such as play or pause must not use it,
// since values that arrive during a run replace one another.
#define RZ_LATEST_VALUE_COMMAND(Name, call) RZ_COMMAND_MADE_BY(MakeLatestValueCommand, Name, call)

// A parameter that holds no snapshot converts to a null pointer, which InitializeAsync refuses
// with an exception.
RZ_ASYNC_COMMAND(Initialize, InitializeAsync(parameter.value<MediaSnapshotPtr>()))
RZ_ASYNC_COMMAND(PlayNext, PlayNextAsync())
RZ_ASYNC_COMMAND(PlayPrevious, PlayPreviousAsync())
RZ_ASYNC_COMMAND(ReloadCurrentSource, ReloadCurrentSourceAsync())
RZ_ASYNC_COMMAND(IncreaseVolume, _transport.IncreaseVolumeAsync())
RZ_ASYNC_COMMAND(DecreaseVolume, _transport.DecreaseVolumeAsync())
RZ_ASYNC_COMMAND(IncreaseSpeed, _transport.IncreaseSpeedAsync())
RZ_ASYNC_COMMAND(DecreaseSpeed, _transport.DecreaseSpeedAsync())
RZ_ASYNC_COMMAND(BackToDefaultMode, _presentation.BackToDefaultModeAsync())
RZ_ASYNC_COMMAND(SkipBackward, _transport.SkipBackwardAsync())
RZ_ASYNC_COMMAND(SkipForward, _transport.SkipForwardAsync())
RZ_ASYNC_COMMAND(PlayPause, _transport.PlayPauseAsync())
RZ_ASYNC_COMMAND(ToggleFullScreen, _presentation.ToggleFullScreenAsync())
RZ_ASYNC_COMMAND(ToggleCompactOverlay, _presentation.ToggleCompactOverlayAsync())
RZ_ASYNC_COMMAND(TripleSpeed, _transport.TripleSpeedAsync())
RZ_ASYNC_COMMAND(RestoreSpeed, _transport.RestoreSpeedAsync())
RZ_ASYNC_COMMAND(ToggleStatsOverlay, _transport.ToggleStatsOverlayAsync())
RZ_ASYNC_COMMAND(ToggleSubtitleEnabled, _tracks.ToggleSubtitleEnabledAsync())
RZ_ASYNC_COMMAND(VerifyAudioAndSubtitleTrack, _tracks.VerifyAudioAndSubtitleTrackAsync())
RZ_ASYNC_COMMAND(ResetSubtitlePosition, _subtitleStyle.ResetSubtitlePositionAsync())
RZ_LATEST_VALUE_COMMAND(ChangeSubtitlePosition, _subtitleStyle.ChangeSubtitlePositionAsync(parameter.toDouble()))
RZ_ASYNC_COMMAND(ResetSecondarySubtitlePosition, _subtitleStyle.ResetSecondarySubtitlePositionAsync())
RZ_LATEST_VALUE_COMMAND(ChangeSecondarySubtitlePosition, _subtitleStyle.ChangeSecondarySubtitlePositionAsync(parameter.toDouble()))
RZ_LATEST_VALUE_COMMAND(ChangeSubtitleFontSize, _subtitleStyle.ChangeSubtitleFontSizeAsync(parameter.toDouble()))
RZ_LATEST_VALUE_COMMAND(SetSubtitleDelaySeconds, _subtitleStyle.SetSubtitleDelaySecondsAsync(parameter.toDouble()))
RZ_ASYNC_COMMAND(LoadLocalSubtitlePath, _subtitleStyle.LoadLocalSubtitlePathAsync())
RZ_ASYNC_COMMAND(SwitchToPreviousChapter, _chapterSkip.SwitchToPreviousChapterAsync())
RZ_ASYNC_COMMAND(SwitchToNextChapter, _chapterSkip.SwitchToNextChapterAsync())
RZ_ASYNC_COMMAND(SkipOpening, _chapterSkip.SkipOpeningAsync())
RZ_ASYNC_COMMAND(SkipEnding, _chapterSkip.SkipEndingAsync())
RZ_ASYNC_COMMAND(CheckSkip, _chapterSkip.CheckSkipAsync())
RZ_LATEST_VALUE_COMMAND(ChangePosition, _transport.ChangePositionAsync(parameter.toDouble()))
RZ_LATEST_VALUE_COMMAND(ChangeVolume, _transport.ChangeVolumeAsync(parameter.toDouble()))
RZ_ASYNC_COMMAND(ReloadFonts, _subtitleStyle.ReloadFontsAsync())

// Text parameters go through a named local: GCC 12 loses a temporary passed to a coroutine.
kit::Command* PlayerViewModel::ChangeSubtitleFontFamilyCommand() {
    return MakeLatestValueCommand("ChangeSubtitleFontFamilyCommand", [this](QVariant parameter) -> QCoro::Task<> {
        QString family = parameter.toString();
        co_await _subtitleStyle.ChangeSubtitleFontFamilyAsync(family);
    });
}

kit::Command* PlayerViewModel::SendKeyCommand() {
    return MakeCommand("SendKeyCommand", [this](QVariant parameter) -> QCoro::Task<> {
        std::string key = parameter.toString().toStdString();
        co_await _transport.SendKeyAsync(key);
    });
}

kit::Command* PlayerViewModel::PickAndSetLocalSubtitleCommand() {
    return MakeCommand("PickAndSetLocalSubtitleCommand", [this](QVariant parameter) -> QCoro::Task<> {
        QString path = parameter.typeId() == QMetaType::QUrl ? parameter.toUrl().toLocalFile() : parameter.toString();
        co_await _subtitleStyle.PickAndSetLocalSubtitleAsync(path);
    });
}
RZ_ASYNC_COMMAND(RemoveLocalSubtitlePath, _subtitleStyle.RemoveLocalSubtitlePathAsync())
RZ_ASYNC_COMMAND(ShowOpeningEndingDialog, _chapterSkip.ShowOpeningEndingDialogAsync())
RZ_LATEST_VALUE_COMMAND(SetSpeed, _transport.SetSpeedAsync(parameter.toDouble()))
RZ_LATEST_VALUE_COMMAND(SetVolume, _transport.SetVolumeAsync(parameter.toDouble()))
RZ_LATEST_VALUE_COMMAND(Seek, _transport.SeekAsync(parameter.toDouble()))
RZ_ASYNC_COMMAND(Pause, _transport.PauseAsync())
RZ_ASYNC_COMMAND(Resume, _transport.ResumeAsync())
RZ_ASYNC_COMMAND(Replay, _transport.ReplayAsync())

kit::Command* PlayerViewModel::HideNextTipCommand() {
    return MakeSyncCommand("HideNextTipCommand", [this](QVariant) { HideNextTip(); });
}
kit::Command* PlayerViewModel::BackCommand() {
    return MakeSyncCommand("BackCommand", [this](QVariant) { _presentation.Back(); });
}

// ---------------------------------------------------------------------------------------------
// custom setters

void PlayerViewModel::SetIsControlsVisible(bool value) {
    // An unchanged value ends here, so the window buttons, the bottom progress bar and the
    // subtitle position are updated on real changes and not on repeated sets.
    if (!SetProperty(_isControlsVisible, value, &PlayerViewModel::isControlsVisibleChanged)) return;
    if (_window) _window->SetCaptionButtonVisibility(value);
    _presentation.CheckBottomProgressBarVisible();
    // The subtitles stay above the transport bar while it shows.
    _subtitleStyle.SendSubtitlePositionAsync(false);
}

void PlayerViewModel::SetIsSubtitleEnabled(bool value) {
    if (!SetProperty(_isSubtitleEnabled, value, &PlayerViewModel::isSubtitleEnabledChanged)) return;
    // The property already holds the new value when the command starts, and the tracks part
    // applies it. Leaving out the check above would send the command again for an unchanged value.
    ToggleSubtitleEnabledCommand()->execute();
}

void PlayerViewModel::SetIsOpeningSkipButtonVisible(bool value) {
    // The skip state is brought up to date before the property and even when the property doesn't
    // change, so that the two can't drift apart.
    if (!value) _chapterSkip._skip.HideOpeningButton();
    else _chapterSkip._skip.IsOpeningButtonVisible = true;
    SetProperty(_isOpeningSkipButtonVisible, value, &PlayerViewModel::isOpeningSkipButtonVisibleChanged);
}

void PlayerViewModel::SetIsEndingSkipButtonVisible(bool value) {
    if (!value) _chapterSkip._skip.HideEndingButton();
    else _chapterSkip._skip.IsEndingButtonVisible = true;
    SetProperty(_isEndingSkipButtonVisible, value, &PlayerViewModel::isEndingSkipButtonVisibleChanged);
}

// Copies the typed pointers into the list type the interface reads. The items stay owned elsewhere
// and the copy doesn't follow later changes, so whoever alters a source list must also raise its
// changed signal.
template <class T>
static QList<QObject*> Objects(const std::vector<T*>& list) {
    QList<QObject*> result;
    for (auto* item : list) result.append(item);
    return result;
}
QList<QObject*> PlayerViewModel::SourceObjects() const { return Objects(_tracks._sources); }
QList<QObject*> PlayerViewModel::AudioObjects() const { return Objects(_tracks._audios); }
QList<QObject*> PlayerViewModel::SubtitleObjects() const { return Objects(_tracks._subtitles); }
QList<QObject*> PlayerViewModel::ChapterObjects() const { return Objects(_chapterSkip._chapters); }

// ---------------------------------------------------------------------------------------------
// session

// Also true while the session is being disposed, so late work never brings the window back.
bool PlayerViewModel::IsWindowClosed() const { return _disposed || _disposing || !_window || _window->IsClosed(); }

// Opens an item, the first one or the next in the same window. The steps are: reset what belongs
// to the previous item, have the window and client ready, save the old history, install the new
// resolvers, load the file, then fill in server tracks and the connector. Null throws; a closed
// window or a disposed session returns quietly. A failed load ends with an error message instead
// of an exception.
QCoro::Task<> PlayerViewModel::InitializeAsync(MediaSnapshotPtr snapshot) {
    if (!snapshot) throw std::invalid_argument("snapshot");
    // IsWindowClosed can't be used here: it also answers true while there is no window yet, which
    // is the normal case for the first item.
    if (_disposed || _disposing || (_window && _window->IsClosed())) co_return;
    auto alive = std::weak_ptr<Alive>(_alive);
    _snapshot = snapshot;
    // Queued error and picture events compare this count with the one at their raising, so an
    // event of the previous item that arrives late is dropped.
    ++*_openings;
    // The newest playlist entry before this load. Errors that name this entry or an earlier one
    // belong to earlier loads; without a live client there are none, hence 0.
    _entryBeforeOpening = _client && !_client->IsDisposed() ? _client->LatestEntry() : 0;
    _transport.PausedBeforeStart = false;
    _isBlueRayFailed = _isDvdFailed = false;
    SetErrorMessage({});
    SetCacheSpeedText({});
    // The client is made on the pool while the window builds its content.
    _presentation.CreateWindow();
    // Has to follow CreateWindow, because the client's configuration asks the window for its video
    // output. A window closed meanwhile needs no client.
    if (_window && !_window->IsClosed()) StartClientCreation();
    _presentation.ShowPlayerWindow();
    SetIsConnecting(true);

    // From here the state of the previous item is cleared before the first wait, so that its
    // buttons, skip times, messages and chapters don't show for the new one.
    SetIsSourceSelectable(false);
    SetIsAudioSelectable(false);
    SetIsStatsOverlayShown(false);
    SetIsOpeningSkipButtonVisible(false);
    SetIsEndingSkipButtonVisible(false);
    SetIsHeaderSettingsVisible(false);
    SetLocalSubtitlePath({});
    SetIsEnd(false);
    _chapterSkip._openingSkipSeconds.reset();
    _chapterSkip._endingSkipSeconds.reset();
    _chapterSkip._skipFailureShown = false;
    // Read again for each opening, so a changed setting takes effect with the next item.
    _chapterSkip._skipEnabled = Settings::ReadLocalSetting<bool>(SettingNames::EnableOpeningEndingSkip, true);
    SetIsSubtitleEmpty(true);
    // Tells the tracks part that the next track report is the first of a new file.
    _tracks._isFirstLoadTrackUpdated = true;
    IsNextTipShownInThisMedia = false;
    _chapterSkip.ClearChapters();

    SetTitle(Q(snapshot->Name));
    if (_window) _window->SetTitle(Q(snapshot->Name));
    for (auto& part : _addedParts) part->OnRequestOpening(snapshot);
    SetIsChapterVisible(Settings::ReadLocalSetting<bool>(SettingNames::IsChapterVisible, true));
    // Both settings have to be on: the integration applies when the main window is hidden during
    // playback.
    SetUseIntegrationOperation(Settings::ReadLocalSetting<bool>(SettingNames::HideMainWindowOnPlay, false) &&
                               Settings::ReadLocalSetting<bool>(SettingNames::UseIntegrationWhenSinglePlayWindow, true));
    auto seconds = [](double s) { return Q(core::FormatNumber(s)); };
    SetBackwardTip(ResourceToolkit::Format(StringNames::BackwardTemplate,
                                           {seconds(Settings::ReadLocalSetting<double>(SettingNames::StepBackwardSecond, 10))}));
    SetForwardTip(ResourceToolkit::Format(StringNames::ForwardTemplate,
                                          {seconds(Settings::ReadLocalSetting<double>(SettingNames::StepForwardSecond, 30))}));
    _subtitleStyle.RetrieveLocalSubtitle();
    emit requestHideNextTip();

    bool ready = co_await InitializeInternalAsync();
    // The wait can end with the client refused, the object gone or the window closed. The token is
    // tested before IsWindowClosed, since that one reads members.
    if (!ready || alive.expired() || IsWindowClosed()) co_return;

    // Resolvers: the request's own source resolver wins.
    std::shared_ptr<IPlayerSourceResolver> source = snapshot->SourceResolver;
    if (!source) {
        if (!_services.CreateSourceResolver)
            throw std::runtime_error("不支持的类型: " + std::string(core::EnumName(snapshot->Type)) + ".");
        source = _services.CreateSourceResolver(snapshot);
    }
    // The player still holds the previous item's position and duration here. Saving after
    // UpdateResolvers or after the load would file the new item's numbers under the old one.
    if (_historyResolver && _player) {
        auto previous = _historyResolver;
        co_await Await(previous->SaveHistoryAsync(_player->HistoryPosition(), _player->Duration(), true));
        if (alive.expired()) co_return;
    }
    _sourceResolver = source;
    // The source kind readies the client for its streams (a stream protocol of this process).
    if (_client && _sourceResolver) _sourceResolver->PrepareClient(*_client);
    _historyResolver = _services.CreateHistoryResolver ? _services.CreateHistoryResolver(snapshot, source) : nullptr;
    if (IsWindowClosed()) co_return;

    // A later item reuses the player and gets new resolvers. The signals are connected in the
    // other branch, once for each player; connecting them on each opening would run every handler
    // several times.
    if (_player) {
        _player->UpdateResolvers(_sourceResolver, _historyResolver, nullptr);
    } else {
        _player = new mpv::MpvPlayer(_client, _sourceResolver, _historyResolver, nullptr, _log,
                                     _services.PlayerTiming, this);
        auto* p = _player;
        connect(p, &mpv::MpvPlayer::positionChanged, this, [this] {
            // The transport goes first and the added parts follow, so parts that look at the view
            // model find the end state and position text already updated.
            _transport.OnPlayerPositionChanged();
            for (auto& part : _addedParts) part->OnPositionChanged(_player->Position());
            _systemControls.UpdateTimeline();
        });
        connect(p, &mpv::MpvPlayer::durationChanged, this, [this] {
            _systemControls.UpdateTimeline();
            SetDurationText(Q(core::FormatTimeSpan(_player->Duration())));
            emit chapterInitialized();
        });
        connect(p, &mpv::MpvPlayer::isFullScreenChanged, this, [this] { _presentation.CheckFullScreen(); });
        connect(p, &mpv::MpvPlayer::isCompactOverlayChanged, this, [this] { _presentation.CheckCompactOverlay(); });
        connect(p, &mpv::MpvPlayer::titleChanged, this, [this] {
            if (_window) _window->SetTitle(_player->TitleText());
        });
        connect(p, &mpv::MpvPlayer::volumeChanged, this, [this] {
            // Figures reported before playback is ready are neither shown nor remembered;
            // otherwise a value from the start-up could replace the one stored for this kind of
            // source.
            if (!_player->IsPlaybackInitialized()) return;
            SetCurrentVolume(_player->Volume());
            SaveRemembered("_Volume", _player->Volume());
        });
        connect(p, &mpv::MpvPlayer::playbackRateChanged, this, [this] {
            if (_player->IsPlaybackInitialized()) SaveRemembered("_Speed", _player->PlaybackRate());
        });
        connect(p, &mpv::MpvPlayer::isPlaybackInitializedChanged, this, [this] {
            // The signal comes for both directions, and the follow-up belongs to the change to
            // true. A window closed in the meantime gets none.
            if (_player->IsPlaybackInitialized() && !IsWindowClosed()) OnPlaybackInitializedAsync();
        });
        connect(p, &mpv::MpvPlayer::cacheSpeedChanged, this, [this] {
            // Started before the update, because UpdateCacheSpeedText shows a figure only while
            // this timer runs.
            _cacheSpeedFresh.start();
            UpdateCacheSpeedText();
        });
        connect(p, &mpv::MpvPlayer::isWaitingChanged, this, &PlayerViewModel::UpdateCacheSpeedText);
        connect(p, &mpv::MpvPlayer::playbackStateChanged, this, [this] {
            _systemControls.UpdateStatus();
            _systemControls.UpdateIdleInhibit();
        });
        connect(p, &mpv::MpvPlayer::streamStatusChanged, this, [this] {
            // The speed text is refreshed first, since a stream that waits or is lost has no
            // current speed; the second call logs the change and reports a loss.
            UpdateCacheSpeedText();
            OnStreamStatusChangedAsync();
        });
        connect(p, &mpv::MpvPlayer::trackUpdated, this,
                [this](const mpv::MpvTrackUpdatedEventArgs& args) { _tracks.OnPlayerTrackUpdated(args); });
        emit playerChanged();
    }
    // A disc that failed as one kind leaves the other kind set here, and the next item must not
    // inherit that.
    _player->DiscKind.clear();
    _player->Cache = DemuxerCacheFor(snapshot->Type);

    // Cleared before the load, so that the reason added to an error message comes from this item
    // and not from an earlier one.
    if (_failureReasons) _failureReasons->Clear();
    try {
        co_await Await(_player->InitializeAsync(true));
    } catch (const std::exception& error) {
        if (alive.expired()) co_return;
        // The details go to the log only.
        _log->error("Failed to open media: {}", error.what());
        auto* failure = dynamic_cast<const mpv::MpvException*>(&error);
        // An mpv exception carries a code that may have a text; other exceptions give none and
        // show the loading message.
        auto text = failure ? ErrorText(failure->ErrorCode()) : std::nullopt;
        SetErrorMessage(FailureText(text.value_or(StringNames::MpvErrorLoadingFailed)));
        _presentation.CheckBlackBackgroundVisible();
        co_return;
    }
    if (alive.expired() || IsWindowClosed()) co_return;
    // Further steps begin once the file was accepted. Each wait is followed by the same check,
    // because the user can close the window at any of them.
    co_await _presentation.ResetPlayerPresenterModeAsync();
    if (alive.expired() || IsWindowClosed()) co_return;
    _presentation.CheckFullScreen();
    _presentation.CheckCompactOverlay();
    emit progressChanged(0);

    co_await _tracks.LoadOnlineServicesAsync();
    if (alive.expired() || IsWindowClosed()) co_return;
    // The connector is started after the online services, with the new snapshot and the resolver
    // that this opening installed.
    if (_connector) {
        co_await _connector->InitializeAsync(snapshot, _sourceResolver);
        if (alive.expired() || IsWindowClosed()) co_return;
    }
    // Set before the header settings below, which read it back through HasOpEdContainer.
    SetHasOpEdContainer(_chapterSkip.GetOpEdContainerId().has_value());
    SetProperty(_canPickLocalSubtitle, _subtitleStyle.GetLocalSubtitleSettingName().has_value(), &PlayerViewModel::canPickLocalSubtitleChanged);
    SetIsHeaderSettingsVisible(_connector && HasOpEdContainer());
    SetIsConnecting(false);
    if (snapshot->IsServerRequest()) {
        if (_services.RefreshAfterPlay) _services.RefreshAfterPlay();
        // The callback is for episodes and gets the id of the item that has just been opened;
        // films and other kinds don't raise it.
        if (snapshot->PlayCallback && GetSnapshotItemType() == "Episode") snapshot->PlayCallback(GetSnapshotItemId());
    }
}

// Makes what the session needs once, the connector, client and timer, and clears the old track
// lists each time. It returns false if the client could not be made, with the message already
// shown, or if the view model went during a wait; the caller then has nothing more to do.
QCoro::Task<bool> PlayerViewModel::InitializeInternalAsync() {
    auto alive = std::weak_ptr<Alive>(_alive);
    // Made for the type of the first item and kept for the following ones, so its signals are
    // connected a single time.
    if (!_connector && _services.CreateConnector) {
        _connector = _services.CreateConnector(_snapshot->Type, this);
        if (_connector) {
            connect(_connector, &IPlayerConnectorViewModel::playlistInitialized, this,
                    &PlayerViewModel::OnPlaylistInitialized);
            connect(_connector, &IPlayerConnectorViewModel::newMediaRequest, this,
                    [this](MediaSnapshotPtr next) { OnNewMediaRequestAsync(std::move(next)); });
            connect(_connector, &IPlayerConnectorViewModel::requestOpenExtraPanel, this, [this] {
                // The extra panel takes the place of the controls.
                if (IsControlsVisible()) SetIsControlsVisible(false);
                SetIsExtraPanelVisible(true);
            });
            connect(_connector, &IPlayerConnectorViewModel::propertiesUpdated, this,
                    [this](const PlayerInformationUpdatedEventArgs& args) {
                        if (!_systemControls.Controls()) return;
                        _systemControls.UpdateMetadata(Q(_snapshot ? GetSnapshotItemId() : ""), args);
                    });
            emit connectorChanged();
        }
    }
    // Deleted later, not at once: the interface may still be showing these items until it has
    // handled the changed signals below.
    for (auto* item : _tracks._subtitles) item->deleteLater();
    for (auto* item : _tracks._audios) item->deleteLater();
    _tracks._subtitles.clear();
    _tracks._audios.clear();
    emit subtitlesChanged();
    emit audiosChanged();
    SetIsAudioSelectable(false);
    SetIsSubtitleEmpty(true);

    // A living client is kept from item to item. This block runs for the first item, or after the
    // client was disposed.
    if (!_client || _client->IsDisposed()) {
        _systemControls.Create();
        // Does nothing if InitializeAsync has already started the creation. Either way a creation
        // is pending after this line, so taking its value below can't meet an empty optional.
        StartClientCreation();
        // Taken out of the member, so that after a failure the next opening starts a fresh
        // creation and doesn't wait on the failed one.
        auto creation = *std::exchange(_clientCreation, std::nullopt);
        std::shared_ptr<mpv::MpvClient> created;
        try {
            created = co_await Await(creation);
        } catch (const mpv::MpvException& error) {
            // The token comes first here too: the log, the message and the presentation all belong
            // to the view model.
            if (alive.expired()) co_return false;
            // The details go to the log only.
            _log->error("Failed to create the player: {}", error.ToString());
            SetErrorMessage(ResourceToolkit::Text(ErrorText(error.ErrorCode()).value_or(StringNames::MpvErrorGeneric)));
            _presentation.CheckBlackBackgroundVisible();
            co_return false;
        }
        // The view model went while the client was being made. Nobody else holds the new client,
        // so it is disposed here.
        if (alive.expired()) {
            if (created) created->DisposeAsync();
            co_return false;
        }
        _client = created;
        // The number saved by InitializeAsync is meant for the client of that time. With 0, no
        // entry of the new client counts as old.
        _entryBeforeOpening = 0;
        // These hold what was last applied to the previous client. Emptied, they let the positions
        // be sent again to a client that has received none.
        _subtitleStyle._primaryPosition.Applied.reset();
        _subtitleStyle._secondaryPosition.Applied.reset();
        // The first of three subscriptions. The destructor and DisposeAsync find them by position,
        // so a new one belongs at the end and must be added there as well.
        _clientSubscriptions.push_back(_client->ErrorOccurred.Subscribe([this, alive, openings = _openings](mpv::MpvError error,
                                                                                                       std::int64_t entry) {
            // Raised on the event thread (or the caller's): handled on the UI thread, unless another
            // item opened meanwhile or the error is of a load from before the opening.
            const auto raisedAt = openings->load();
            // The count is read at the raising, outside the queued call; reading it inside would
            // compare the present value with itself. The handler holds the counter by its own
            // copy, not through the view model.
            QMetaObject::invokeMethod(
                this,
                [this, alive, error, entry, openings, raisedAt] {
                    if (alive.expired() || raisedAt != openings->load()) return;
                    // If the newest entry before the opening was 4, an error of entry 4 is dropped
                    // and one of entry 5 is handled. Entry 0 names no entry and is handled too.
                    if (entry != 0 && entry <= _entryBeforeOpening) {
                        _log->info("An error of playlist entry {} came after the item opened again; it was an earlier load's.",
                                   entry);
                        return;
                    }
                    OnClientError(error);
                },
                Qt::QueuedConnection);
        }));
        _clientSubscriptions.push_back(_client->CacheStateChanged.Subscribe(
            [this, alive](const mpv::MpvCacheStateEventArgs& args) {
                // This signal is raised on the thread that reports the cache state, unlike
                // cacheRangesChanged below, so a receiver must not take it for a call on the UI
                // thread.
                emit cacheStateChanged(args);
                QVariantList ranges;
                // The ranges are converted to plain values before the hand-over, so the queued
                // call owns its data and doesn't refer to the event's arguments.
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
        _clientSubscriptions.push_back(_client->PictureLeftOut.Subscribe([this, alive, openings = _openings] {
            // Guarded as the errors are: a warning about the previous item's picture must not
            // appear after another item opened.
            const auto raisedAt = openings->load();
            QMetaObject::invokeMethod(
                this,
                [this, alive, openings, raisedAt] {
                    if (alive.expired() || raisedAt != openings->load()) return;
                    emit warningOccurred(ResourceToolkit::Text(StringNames::MpvPictureTooLarge));
                },
                Qt::QueuedConnection);
        }));
        // A delay typed before the client came; none is libmpv's own, and the client goes on at once.
        if (SubtitleDelaySeconds() != 0) co_await _subtitleStyle.SetSubtitleDelaySecondsAsync(SubtitleDelaySeconds());
        if (alive.expired()) co_return false;
        // The window gets the client before the file is loaded, so the video has somewhere to go
        // when the first frame comes.
        if (_window) co_await _window->AttachClientAsync(_client);
        if (alive.expired()) co_return false;
    }
    // One timer serves all items of the session. It is started here and keeps ticking until
    // DisposeAsync stops it.
    if (!_chapterSkip._opedTimer) {
        _chapterSkip._opedTimer = std::make_unique<QTimer>();
        _chapterSkip._opedTimer->setInterval(_services.OpEdTimerInterval);
        connect(_chapterSkip._opedTimer.get(), &QTimer::timeout, this, [this] { _chapterSkip.OnOpEdTimerTick(); });
        _chapterSkip._opedTimer->start();
    }
    co_return true;
}

// Collects the client's settings as a list of calls, to be run in this order on a client that
// doesn't exist yet. Settings and window are read now, on the calling thread, while the calls run
// on a pool thread. It also sets the view model's maximum volume on the way.
std::vector<PlayerViewModel::ClientCall> PlayerViewModel::ClientConfiguration() {
    std::vector<ClientCall> calls;
// Captures by value, because the calls run after this function has returned. This is why the
// arguments are first put into locals: the closure then copies them and needs neither the view
// model nor the window.
#define RZ_CONFIGURE(call) calls.push_back([=](mpv::MpvClient& client) { (void)client.call; })
    auto decode = Settings::ReadLocalSetting<DecodeType>(SettingNames::PreferDecodeType, DecodeType::Auto);
    // Video always goes to the window's video item; a GPU context is the render API's business.
    auto output = _window ? _window->VideoOutput() : mpv::VideoOutputType::Null;
    RZ_CONFIGURE(SetVideoOutputAsync(output));
    std::optional<mpv::HardwareDecodeType> hwdec;
    // D3D11 is passed on as automatic decoding. Custom leaves hwdec empty, so no decoding call is
    // made and the user's file decides.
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
        RZ_CONFIGURE(SetHardwareDecodeAsync(type));
    }

    // An HTTP stream broken mid-file reconnects for about 26 s (0 + 1 + 3 + 7 + 15), within the
    // player's window of waiting; a user's own configuration may say otherwise.
    RZ_CONFIGURE(SetHttpReconnectAsync(15));

    if (decode == DecodeType::Custom) {
        auto path = AppToolkit::EnsureMpvConfigExist();
        // The limit that stands if the file has no usable "volume-max" line. The file is read here
        // as well as by libmpv, so that the volume control knows the limit.
        SetMaxVolume(130);
        std::ifstream in(path);
        std::string line;
        while (std::getline(in, line)) {
            auto trimmed = core::Trim(line);
            // The first line that begins with the name decides, whatever its case: "Volume-Max =
            // 150" gives 150. A commented line begins with "#" and doesn't match. The search ends
            // at this line even if it holds no number.
            if (!core::StartsWithIgnoreCaseAscii(trimmed, "volume-max")) continue;
            if (auto value = MaxVolumeOf(trimmed)) SetMaxVolume(*value);
            break;
        }
        auto file = path.string();
        RZ_CONFIGURE(SetConfigFileAsync(file));
        // A "vo" line in the user's file would take the video out of the window.
        RZ_CONFIGURE(SetVideoOutputAsync(output));
    } else {
        // "Auto" and unknown names leave the layout empty, and then no call is made and libmpv's
        // own choice stands.
        auto layoutName = Settings::ReadLocalSetting<std::string>(SettingNames::PreferAudioChannelLayout, "Auto");
        std::optional<mpv::AudioChannelLayoutType> layout;
        if (layoutName == "Stereo") layout = mpv::AudioChannelLayoutType::Stereo;
        else if (layoutName == "Mono") layout = mpv::AudioChannelLayoutType::Mono;
        if (layout) {
            auto value = *layout;
            RZ_CONFIGURE(SetAudioChannelLayoutAsync(value));
        }
        bool stretch = Settings::ReadLocalSetting<bool>(SettingNames::StretchImageSubtitleToScreen, false);
        RZ_CONFIGURE(SetStretchImageSubtitleToScreenAsync(stretch));
        // Applies when the proxy type is the system's and the system names one; an empty answer
        // sends nothing.
        if (Settings::ReadLocalSetting<MpvProxyType>(SettingNames::MpvProxyType, MpvProxyType::System) == MpvProxyType::System) {
            auto proxy = AppToolkit::GetSystemProxy();
            if (!proxy.empty()) {
                std::optional<std::string> value = proxy;
                RZ_CONFIGURE(SetHttpProxyAsync(value));
            }
        }
        auto profile = Settings::ReadLocalSetting<MpvBuiltInProfile>(SettingNames::MpvBuiltInProfile, MpvBuiltInProfile::HighQuality);
        // HighQuality is the case in which no profile is loaded. For the others the enumerator's
        // name in lower case is the profile's name, so renaming an enumerator changes what libmpv
        // is asked for.
        if (profile != MpvBuiltInProfile::HighQuality) {
            std::optional<bool> on = true;
            RZ_CONFIGURE(SetLoadAutoProfilesAsync(on));
            std::optional<std::string> name = core::ToLowerAscii(core::EnumName(profile));
            RZ_CONFIGURE(SetBuiltInProfileAsync(name));
        }
        auto hr = Settings::ReadLocalSetting<mpv::HrSeekType>(SettingNames::HrSeek, mpv::HrSeekType::Default);
        RZ_CONFIGURE(SetHrSeekAsync(hr));
        SetMaxVolume(Settings::ReadLocalSetting<double>(SettingNames::MaxVolume, 100));
        // The client takes a whole number, and halves go to the even neighbour: 100.5 gives 100
        // and 101.5 gives 102. The view model keeps the unrounded value.
        int maxVolume = core::RoundHalfEvenToInt(MaxVolume());
        RZ_CONFIGURE(SetMaxVolumeAsync(maxVolume));
    }
    // The remaining calls are for both branches. They come after the user's file, so that they are
    // applied on top of it.
    auto level = Settings::ReadLocalSetting<mpv::MpvLogLevel>(SettingNames::MpvLogLevel, mpv::MpvLogLevel::Warn);
    RZ_CONFIGURE(SetLogLevelAsync(level));
    std::optional<bool> idle = true;
    RZ_CONFIGURE(UseIdleAsync(idle));
    RZ_CONFIGURE(UseKeepOpenAsync(true));
    RZ_CONFIGURE(SetTlsVerifyAsync(true));
    RZ_CONFIGURE(SetAutoCreatePlaylistAsync(mpv::AutoCreatePlaylistKind::No));
#undef RZ_CONFIGURE
    return calls;
}

// Starts making the client on the pool and leaves its future in _clientCreation for
// InitializeInternalAsync to wait on. It does nothing while a living client exists or a creation
// is pending, so it can be called from both places.
void PlayerViewModel::StartClientCreation() {
    if ((_client && !_client->IsDisposed()) || _clientCreation) return;
    auto options = _services.ClientOptions;
    options.Config = false;
    // libmpv's console answers only its key bindings, which libmpv turns off and the player never
    // sends: without it the client starts one script thread fewer and plays in about 4 MB less.
    if (!options.OsdConsole) options.OsdConsole = false;
    // The client's log lines also go to a sink that remembers why a load failed.
    if (!_failureReasons) _failureReasons = std::make_shared<LoadFailureReasonSink>();
    // A separate logger with the same name and sinks, plus the one that remembers reasons. Adding
    // that sink to _log itself would let the view model's own lines count as reasons.
    auto logger = std::make_shared<spdlog::logger>(_log->name(), _log->sinks().begin(), _log->sinks().end());
    logger->sinks().push_back(_failureReasons);
    // A new logger starts with default levels, so both are copied to treat the client's lines as
    // the rest.
    logger->set_level(_log->level());
    logger->flush_on(_log->flush_level());
    // A QPromise can be moved but not copied; the shared pointer lets the pool's lambda hold it.
    auto promise = std::make_shared<QPromise<std::shared_ptr<mpv::MpvClient>>>();
    _clientCreation = promise->future();
    promise->start();
    // A client nobody takes (the player went first) goes with the future's last copy.
    kit::BackgroundPool().start([promise, options, logger, calls = ClientConfiguration()] {
        try {
            auto client = mpv::MpvClient::CreateAsync(options, logger);
            // Run before the client is handed over, so whoever receives it finds it configured.
            for (const auto& call : calls) call(*client);
            promise->addResult(std::move(client));
        } catch (...) {
            // Carries the failure to the waiting coroutine. InitializeInternalAsync turns an mpv
            // exception into a message, and other kinds travel on to its caller.
            promise->setException(std::current_exception());
        }
        // Needed after a result and after an exception alike: the future counts as finished from
        // here on.
        promise->finish();
    });
}

std::optional<mpv::MpvDemuxerCache> PlayerViewModel::DemuxerCacheFor(ConnectorType kind) {
    // A local file reads as fast as it plays: libmpv buffers a second of it, as its own player does.
    // A user's own libmpv configuration sizes every buffer itself.
    if (kind == ConnectorType::Local) return std::nullopt;
    if (Settings::ReadLocalSetting<DecodeType>(SettingNames::PreferDecodeType, DecodeType::Auto) == DecodeType::Custom)
        return std::nullopt;
    mpv::MpvDemuxerCache cache;
    // The setting is rounded to whole mebibytes and written as text with its unit: 300 becomes
    // "300MiB".
    cache.MaxBytes = std::to_string(core::RoundHalfEvenToInt(Settings::ReadLocalSetting<double>(SettingNames::MaxCacheSize, 300))) + "MiB";
    cache.ReadaheadSeconds = core::RoundHalfEvenToInt(Settings::ReadLocalSetting<double>(SettingNames::MaxCacheSeconds, 360));
    return cache;
}

// Shows the speed while four things hold: a player exists, a figure came recently, the player
// isn't waiting, and the stream is being read. Otherwise the speed counts as 0 and the text
// becomes empty, not "0/s".
void PlayerViewModel::UpdateCacheSpeedText() {
    // libmpv measures the speed as data comes: while nothing comes its figure is the last one, long
    // gone. While it reads it tells a new figure every second or so; a figure that stands longer is
    // of a cache that filled (paused, or read ahead to its bound) or of a read that waits.
    const bool flowing = _player && _cacheSpeedFresh.isActive() && !_player->IsWaiting() &&
                         _player->StreamStatus() == mpv::MpvStreamStatus::Reading;
    const auto speed = flowing ? _player->CacheSpeed() : 0;
    SetCacheSpeedText(speed <= 0 ? QString() : Q(LocalizedByteSizeText(speed) + "/s"));
}

// Kept for each kind of source, not for each file: the key is the type's name with the suffix,
// such as "Smb_Volume". Without a snapshot there is no kind, and nothing is written.
void PlayerViewModel::SaveRemembered(const char* suffix, double value) {
    if (!_snapshot) return;
    Settings::Shared()->WriteLocalSetting<double>(std::string(core::EnumName(_snapshot->Type)) + suffix, value);
}

// Runs each time a file becomes ready to play. It applies the stored subtitle settings, goes to
// the position kept from a source change, resumes, and then chooses tracks in one of two ways:
// from libmpv's own list, or from the media server's.
QCoro::Task<> PlayerViewModel::OnPlaybackInitializedAsync() {
    // What the window and libmpv freed while the file started (the overlay's QML, the decoder's
    // start-up) goes back to the system once playback has settled.
    QTimer::singleShot(3000, this, [] { platform::ProcessMemory::ReleaseFreedMemoryLater(); });
    for (auto& part : _addedParts) part->OnPlaybackStarted();
    auto alive = std::weak_ptr<Alive>(_alive);
    // Skips done in the previous file must not stop the opening and ending of this one from being
    // skipped.
    _chapterSkip._skip.IsOpeningSkipped = _chapterSkip._skip.IsEndingSkipped = false;
    _presentation.CheckBlackBackgroundVisible();
    _presentation.CheckBottomProgressBarVisible();
    SetCurrentVolume(_player->Volume());
    ResetSubtitlePositionCommand()->execute();
    ResetSecondarySubtitlePositionCommand()->execute();
    _subtitleStyle.RetrieveLocalSubtitle();
    // Remembers how many subtitle files have been loaded so far. If the number differs at the end,
    // the user picked one during the waits below and the stored file is not loaded.
    const int loads = _subtitleStyle._loads;
    ReloadFontsCommand()->execute();
    ChangeSubtitleFontSizeCommand()->execute(
        std::max(1.0, Settings::ReadLocalSetting<double>(SettingNames::SubtitleFontSize, 32)));
    // Set when another source of the same item was opened. It is cleared once the seek was made,
    // so a later file starts at its own position.
    if (_tracks._continuePosition && *_tracks._continuePosition > 0) {
        double position = *_tracks._continuePosition;
        RZ_MPV(SetCurrentPositionAsync(position));
        if (alive.expired()) co_return;
        _tracks._continuePosition.reset();
    }
    // Reading the flag also resets it. If the user paused before the start it is true, so no
    // resume is sent and the file stays paused; otherwise playback is started here.
    if (_player && _player->PlaybackState() != MpvPlayerState::Playing && !std::exchange(_transport.PausedBeforeStart, false))
        RZ_MPV(ResumeAsync());
    if (alive.expired() || IsWindowClosed()) co_return;
    // Decides who names the tracks. Without server media, the tracks and chapters come from the
    // file that libmpv has opened.
    bool serverTracks = _sourceResolver && _sourceResolver->ServerMedia();
    if (!serverTracks) {
        co_await _tracks.VerifyAudioAndSubtitleTrackAsync();
        if (alive.expired()) co_return;
        co_await _chapterSkip.VerifyChaptersAsync();
        if (alive.expired()) co_return;
    } else {
        if (!_tracks._subtitles.empty()) {
            // The server's choice was marked in the list before the file was ready; it is applied
            // to the player now. With nothing marked, a preferred index of -1 means subtitles off,
            // and other values leave libmpv's choice alone.
            auto it = std::find_if(_tracks._subtitles.begin(), _tracks._subtitles.end(), [](auto* s) { return s->IsSelected(); });
            if (it != _tracks._subtitles.end()) co_await _tracks.SelectSubtitleAsync(*it, false);
            else if (_snapshot->PreferSubtitleIndex == -1) RZ_MPV(SetSubtitleTrackAsync(std::nullopt));
        }
        if (alive.expired()) co_return;
        if (!_tracks._audios.empty()) {
            auto it = std::find_if(_tracks._audios.begin(), _tracks._audios.end(), [](auto* s) { return s->IsSelected(); });
            // Stays empty if no audio entry is selected, and the call below then names no track.
            std::optional<std::int32_t> id;
            if (it != _tracks._audios.end()) id = (*it)->Id();
            // An external track isn't part of the opened file and has no track to switch to yet,
            // so it is added by its address.
            if (it != _tracks._audios.end() && (*it)->Entry().ExternalUrl) {
                auto url = *(*it)->Entry().ExternalUrl;
                // Fetched by libmpv: outside the ordered calls, so that it holds up none of them.
                if (auto client = _client) {
                    auto add = [client, url] { return client->SetExternalAudioTrackAsync(url); };
                    co_await kit::background(add);
                }
            } else {
                RZ_MPV(SetAudioTrackAsync(id));
            }
        }
    }
    if (alive.expired()) co_return;
    if (!_tracks._subtitles.empty() && !IsHeaderSettingsVisible()) SetIsHeaderSettingsVisible(true);
    // The stored file, unless a file the user picked meanwhile was loaded (no second track of it).
    if (!LocalSubtitlePath().isEmpty() && _subtitleStyle._loads == loads) {
        // The stored local file takes the place of the marked subtitle, so that the list doesn't
        // show two choices at once.
        for (auto* s : _tracks._subtitles) s->SetIsSelected(false);
        LoadLocalSubtitlePathCommand()->execute();
    }
}

// Adds the last reason found in the client's log to the general text, separated by a blank.
// Without a logged reason, the general text stands alone.
QString PlayerViewModel::FailureText(StringNames error) const {
    QString text = ResourceToolkit::Text(error);
    if (auto reason = _failureReasons ? _failureReasons->Last() : std::nullopt) text += " " + reason->Text();
    return text;
}

void PlayerViewModel::OnClientError(mpv::MpvError error) { HandleClientErrorAsync(error); }

// Works through the explanations in order: an interrupted stream, a disc of the other kind, a
// server item with another source. What is left is shown, as an error if nothing has been opened
// and as a warning if playback had begun.
QCoro::Task<> PlayerViewModel::HandleClientErrorAsync(mpv::MpvError error) {
    if (_disposed || _disposing || !_player) co_return;
    auto alive = std::weak_ptr<Alive>(_alive);
    // The false end of a stream that waits or was lost, or a retry that could not reach the server yet.
    if (_player->StreamStatus() != mpv::MpvStreamStatus::Reading) {
        // A lost stream shows its message again, because a retry had cleared it. A stream that
        // still waits needs none.
        if (IsStreamLost()) ShowStreamLost();
        co_return;
    }
    if (error == mpv::MpvError::BluRayInitFailed || error == mpv::MpvError::DvdInitFailed) {
        bool bluRay = error == mpv::MpvError::BluRayInitFailed;
        (bluRay ? _isBlueRayFailed : _isDvdFailed) = true;
        // Both kinds are tried before giving up. If Blu-ray fails first, its flag is set and the
        // disc is replayed as "dvd"; if that fails too, both flags are set and the code goes on to
        // the error text. InitializeAsync resets the flags.
        if (!(bluRay ? _isDvdFailed : _isBlueRayFailed)) {
            _player->DiscKind = bluRay ? "dvd" : "bd";
            try {
                co_await Await(_player->ReplayAsync());
            } catch (const std::exception& e) {
                if (alive.expired()) co_return;
                _log->error("Failed to replay as another disc kind: {}", e.what());
            }
            co_return;
        }
    }
    // A server item whose primary source fails before anything played may fall back to the next source once.
    auto* server = _sourceResolver ? _sourceResolver->ServerMedia() : nullptr;
    // A duration below 1 s means that nothing of the item has been opened. If the server has no
    // further source to offer, the error is handled like any other.
    if (server && _player->Duration() < 1 && server->FallBackToNextSource()) {
        try {
            co_await Await(_player->ReplayAsync());
        } catch (const std::exception& e) {
            if (alive.expired()) co_return;
            _log->error("Failed to replay with the next source: {}", e.what());
        }
        co_return;
    }
    auto text = ErrorText(error);
    // A refused playlist is the whole reason: what libmpv said of an entry before is not.
    const bool playlist = error == mpv::MpvError::RefusedPlaylistEntry || error == mpv::MpvError::PlaylistNamesItself ||
                          error == mpv::MpvError::PlaylistTooLong || error == mpv::MpvError::PlaylistTooDeep;
    // An error during playback doesn't replace the picture with a message: with a duration of 1 s
    // or more, or without a text for the code, a general warning is raised instead.
    if (text && _player->Duration() < 1) {
        SetErrorMessage(playlist ? ResourceToolkit::Text(*text) : FailureText(*text));
    } else {
        emit warningOccurred(ResourceToolkit::Text(StringNames::MpvErrorGeneric));
    }
    _presentation.CheckBlackBackgroundVisible();
}

// Waiting is only logged, since the stream may come back by itself. A loss is logged, shown and
// followed by a pause; a return to reading needs no step here.
QCoro::Task<> PlayerViewModel::OnStreamStatusChangedAsync() {
    if (!_player || IsWindowClosed()) co_return;
    auto status = _player->StreamStatus();
    if (status == mpv::MpvStreamStatus::Waiting) {
        _log->warn("The stream's server went away at {:.2f} s; waiting for it.", _player->HistoryPosition());
    } else if (status == mpv::MpvStreamStatus::Lost) {
        if (_player->IsFileCutShort())
            _log->error("The file ends before its length; playback pauses at {:.2f} s.", _player->HistoryPosition());
        else
            _log->error("The stream's server did not come back; playback pauses at {:.2f} s.", _player->HistoryPosition());
        ShowStreamLost();
        // Goes through the ordered calls and may still be pending when the user retries, which is
        // why RetryLostStreamAsync waits for that queue.
        RZ_MPV(PauseAsync());
    }
}

void PlayerViewModel::ShowStreamLost() {
    // A file its server has no more of is cut short there: no connection was lost.
    SetErrorMessage(_player && _player->IsFileCutShort() ? ResourceToolkit::Text(StringNames::MpvFileCutShort)
                                                         : StreamLostText());
    _presentation.CheckBlackBackgroundVisible();
}

// Names the server if it can. The configuration's name comes first, then the title of the source's
// kind, and without either the text speaks of a lost connection in general.
QString PlayerViewModel::StreamLostText() const {
    if (!_snapshot || _snapshot->Type == ConnectorType::Smb)
        return ResourceToolkit::Text(StringNames::MpvStreamConnectionLost);
    // The configuration's own name, else the kind's (a drive signed in by account).
    QString name;
    if (const auto* kind = _snapshot->Kind()) {
        try {
            if (kind->ReadSettings && kind->Summarize) {
                auto summary = kind->Summarize(kind->ReadSettings(_snapshot->Config.DetailJson.value_or("")));
                // A name that is really the account's is left out, so the message doesn't show it;
                // the kind's title is used instead.
                if (!summary.NameIsAccount) name = Q(summary.Name);
            }
        } catch (const std::exception& e) {
            // Settings that can't be read cost the name but not the message.
            _log->warn("The source's settings do not read: {}", e.what());
        }
        if (name.isEmpty() && kind->Title) name = kind->Title();
    }
    if (name.isEmpty()) return ResourceToolkit::Text(StringNames::MpvFailureConnectionLost);
    return ResourceToolkit::Format(StringNames::MpvStreamServerLostTemplate, {name});
}

QCoro::Task<> PlayerViewModel::RetryLostStreamAsync(std::optional<double> at) {
    if (!_player || IsWindowClosed()) co_return;
    auto alive = std::weak_ptr<Alive>(_alive);
    // The given position is where the user sought to while the stream was lost; without one,
    // playback goes on from the last position kept for the history.
    double position = at.value_or(_player->HistoryPosition());
    _log->info("Opening the lost stream again at {:.2f} s.", position);
    // Cleared before the waits below, so the user sees at once that the retry has begun. A failure
    // puts the message back.
    SetErrorMessage({});
    _presentation.CheckBlackBackgroundVisible();
    // The pause the loss asked for goes through the client's lane; the replay resumes outside it, so
    // that pause must have run first (else the file opens again paused and waits for good).
    auto settled = [] { return true; };
    // An empty job at the end of the queue: when it has run, the calls queued before it have run
    // too.
    co_await kit::background(_mpvCalls, settled);
    if (alive.expired() || !_player || IsWindowClosed()) co_return;
    try {
        co_await Await(_player->ReplayAsync(position));
    } catch (const std::exception& e) {
        if (alive.expired()) co_return;
        _log->error("Opening the lost stream again failed: {}", e.what());
        ShowStreamLost();
    }
}

void PlayerViewModel::OnPlaylistInitialized(const PlaylistInitializedEventArgs& args) {
    SetIsPrevButtonEnabled(args.HasPrevious);
    SetIsNextButtonEnabled(args.HasNext);
    // At an end of the playlist the button's tip says there is nothing that way.
    SetPrevButtonToolTip(args.HasPrevious
                             ? ResourceToolkit::Format(StringNames::PrevVideoTemplate, {Q(args.PreviousName.value_or(""))})
                             : ResourceToolkit::Text(StringNames::NoPreviousVideo));
    SetNextButtonToolTip(args.HasNext
                             ? ResourceToolkit::Format(StringNames::NextVideoTemplate, {Q(args.NextName.value_or(""))})
                             : ResourceToolkit::Text(StringNames::NoNextVideo));
    SetIsVideoNavigationAvailable(args.HasPrevious || args.HasNext);
    // Comes after both buttons were set, as the system's media controls are given the values read
    // back from them.
    _systemControls.UpdateNavigation(IsNextButtonEnabled(), IsPrevButtonEnabled());
}

QCoro::Task<> PlayerViewModel::OnNewMediaRequestAsync(MediaSnapshotPtr snapshot) {
    // A request for the snapshot that is already open is ignored, so it doesn't start the item
    // again.
    if (!snapshot || snapshot == _snapshot || IsWindowClosed()) co_return;
    auto alive = std::weak_ptr<Alive>(_alive);
    RZ_MPV(PauseAsync());
    RZ_MPV(StopAsync());
    if (alive.expired() || IsWindowClosed()) co_return;
    // Started by a signal, with nobody waiting for the result, so exceptions end here in the log.
    try {
        co_await InitializeAsync(snapshot);
    } catch (const std::exception& e) {
        if (!alive.expired()) _log->error("Failed to open the next media: {}", e.what());
    }
}

// Playback stops before the connector is asked, so the old item doesn't go on while the next one
// is being looked up. The stop takes time, hence the check for disposal after it.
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

// Opens the current item again in one of three ways: a lost stream at its last position, an item
// without a selected source from its snapshot, and otherwise the selected server source.
QCoro::Task<> PlayerViewModel::ReloadCurrentSourceAsync() {
    if (!_snapshot || IsWindowClosed()) co_return;
    if (IsStreamLost()) {
        co_await RetryLostStreamAsync();
        co_return;
    }
    auto it = std::find_if(_tracks._sources.begin(), _tracks._sources.end(), [](auto* s) { return s->IsSelected(); });
    if (it == _tracks._sources.end()) {
        // Items without server sources (files, single-source items) open again as they were asked for.
        _log->info("Reloading the current item.");
        auto snapshot = _snapshot;
        co_await InitializeAsync(snapshot);
        co_return;
    }
    // The item may be replaced while the source opens again: keep its id.
    auto id = (*it)->Id();
    auto alive = std::weak_ptr<Alive>(_alive);
    // The preference is empty while the source is selected again and names this source afterwards,
    // so a later opening of the snapshot asks for it.
    _snapshot->PreferSourceId.reset();
    co_await _tracks.SelectSourceAsync(*it);
    if (!alive.expired() && _snapshot) _snapshot->PreferSourceId = id;
}

void PlayerViewModel::Close() {
    if (_window) _window->Close();
}

// Ends the session in order: outside controls and parts first, then the timer, the client, the
// player and last the window. A second call returns at once. The history's final report happens
// while the player is disposed, so the player must still exist after the client has stopped.
QCoro::Task<> PlayerViewModel::DisposeAsync() {
    if (_disposed || _disposing) co_return;
    // Makes IsWindowClosed true from now on, so coroutines that wake up during the waits below
    // return and don't open anything.
    _disposing = true;
    auto alive = std::weak_ptr<Alive>(_alive);
    _systemControls.Release();
    for (auto& part : _addedParts) part->OnDisposing();
    if (_chapterSkip._opedTimer) {
        _chapterSkip._opedTimer->stop();
        _chapterSkip._opedTimer.reset();
    }
    // A connector that answers late must not start another item in a session that is ending.
    if (_connector) disconnect(_connector, nullptr, this, nullptr);
    if (_client && !_client->IsDisposed()) {
        _client->ErrorOccurred.Unsubscribe(_clientSubscriptions.size() > 0 ? _clientSubscriptions[0] : 0);
        if (_clientSubscriptions.size() > 1) _client->CacheStateChanged.Unsubscribe(_clientSubscriptions[1]);
        if (_clientSubscriptions.size() > 2) _client->PictureLeftOut.Unsubscribe(_clientSubscriptions[2]);
        // Emptied, so that the destructor doesn't unsubscribe the same ids again.
        _clientSubscriptions.clear();
        // Playback stops at once; the final history report below uses the player's last values.
        auto client = _client;
        // Runs on the pool, so the UI thread stays responsive meanwhile. The copied pointer keeps
        // the client until the work is done.
        auto dispose = [client] { client->DisposeAsync(); };
        co_await kit::background(dispose);
        if (alive.expired()) co_return;
    }
    if (_player) {
        // The handlers connected in InitializeAsync would otherwise still react to the changes
        // that the disposal causes.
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
        // The window is deleted by the event loop, since this code may have been called from one
        // of its own handlers. The release that follows gives up the ownership, so it isn't
        // deleted a second time.
        _window->deleteLater();
        (void)_window.release();
    }
    emit disposed();
    // The last step: no member is used after this call.
    if (_services.Removed) _services.Removed(this);
}

// This and the following getters answer with an empty string while no item has been opened, so
// callers needn't check for a snapshot.
std::string PlayerViewModel::GetSnapshotItemId() const { return _snapshot ? _snapshot->ItemId() : std::string(); }

std::string PlayerViewModel::GetSnapshotItemType() const { return _snapshot ? _snapshot->ItemType() : std::string(); }

std::string PlayerViewModel::ItemContainer(bool series) const {
    return _snapshot ? _snapshot->ItemContainer(series) : std::string();
}

std::string PlayerViewModel::GetSnapshotItemKey() const { return _snapshot ? _snapshot->ItemKey() : std::string(); }

// ---------------------------------------------------------------------------------------------
// window







// ---------------------------------------------------------------------------------------------
// transport













// ---------------------------------------------------------------------------------------------
// sources and tracks

bool PlayerViewModel::IsOnlineService() const { return _snapshot && _snapshot->IsServerRequest(); }








// ---------------------------------------------------------------------------------------------
// chapters and skipping








// ---------------------------------------------------------------------------------------------
// subtitle style and the local subtitle file


void PlayerViewModel::SetControlsBottomInset(double value) {
    // Needed before the clamp: NaN fails both of its comparisons and would come out unchanged.
    if (!std::isfinite(value)) value = 0;
    // Keeps the inset between 0 and 1, so 1.4 becomes 1. The subtitles are moved if the stored
    // value changed, not for each report.
    if (SetProperty(_controlsBottomInset, std::clamp(value, 0.0, 1.0), &PlayerViewModel::controlsBottomInsetChanged))
        _subtitleStyle.SendSubtitlePositionAsync(false);
}










// ---------------------------------------------------------------------------------------------
// opening and ending settings

void PlayerViewModel::SetIsOpeningEndingDialogVisible(bool value) {
    if (value) {
        // Opening is left to the command, which prepares the dialog; the setter doesn't change the
        // property itself. A dialog that is already open is left alone.
        if (!IsOpeningEndingDialogVisible()) ShowOpeningEndingDialogCommand()->execute();
        return;
    }
    if (!SetProperty(_isOpeningEndingDialogVisible, false, &PlayerViewModel::isOpeningEndingDialogVisibleChanged)) return;
    // The dialog may have changed the setting and the times, so the setting is read again and both
    // parts count as not yet skipped.
    _chapterSkip._skipEnabled = Settings::ReadLocalSetting<bool>(SettingNames::EnableOpeningEndingSkip, true);
    _chapterSkip._skip.IsOpeningSkipped = _chapterSkip._skip.IsEndingSkipped = false;
    if (_chapterSkip._skipEnabled) {
        // Checks at once and doesn't wait for the next position report, which wouldn't come while
        // playback is paused.
        CheckSkipCommand()->execute();
    } else {
        SetIsOpeningSkipButtonVisible(false);
        SetIsEndingSkipButtonVisible(false);
    }
    if (_chapterSkip._resumeAfterOpeningEndingDialog) {
        // Cleared before the command runs, so that one pause made for the dialog leads to one
        // resume.
        _chapterSkip._resumeAfterOpeningEndingDialog = false;
        PlayPauseCommand()->execute();
    }
}


// ---------------------------------------------------------------------------------------------
// direct player operations and theme





void PlayerViewModel::markVolumeChanging() {
    // The time is renewed with each step, so the indicator stays during a series of changes and
    // clearStaleIndicators hides it after the last one.
    _transport.LastVolumeChangingTime = std::chrono::steady_clock::now();
    SetIsVolumeChanging(true);
}

void PlayerViewModel::seekAndResume(double position) {
    // Set before the seek starts, because the next position report after it ends the drag's
    // preview in OnPlayerPositionChanged.
    _previewEndsAtPosition = true;
    _transport.SeekAndResumeAsync(position);
}

void PlayerViewModel::clearStaleIndicators() {
    auto now = std::chrono::steady_clock::now();
    auto stale = [now](const std::optional<std::chrono::steady_clock::time_point>& t) {
        // More than 2 s must have passed: a change at 10.0 s is still shown at 12.0 and hidden at
        // the next check after that. An indicator without a recorded time is never stale.
        return t && now - *t > std::chrono::seconds(2);
    };
    if (IsVolumeChanging() && stale(_transport.LastVolumeChangingTime)) SetIsVolumeChanging(false);
    if (IsProgressChanging() && stale(_transport.LastProgressChangingTime)) SetIsProgressChanging(false);
    if (IsSpeedChanging() && stale(_transport.LastSpeedChangingTime)) SetIsSpeedChanging(false);
}

}  // namespace rz::app
