#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QFuture>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QTimer>
#include <spdlog/logger.h>

#include "app/common/IPlayerConnectorViewModel.h"
#include "app/player/IPlayerWindow.h"
#include "app/common/MediaSnapshot.h"
#include "app/player/PlayerChapters.h"
#include "app/player/PlayerDanmaku.h"
#include "app/player/PlayerKeys.h"
#include "app/player/PlayerPart.h"
#include "app/player/PlayerPresentation.h"
#include "app/player/PlayerSubtitleStyle.h"
#include "app/player/PlayerSystemControls.h"
#include "app/player/PlayerTracks.h"
#include "app/player/PlayerTransport.h"
#include "app/common/SourceItemViewModel.h"
#include "app/player/PlayerTrackRules.h"
#include "app/common/StringNames.h"
#include "mpv/MpvClient.h"
#include "mpv/MpvPlayer.h"
#include "ui-kit/Background.h"
#include "ui-kit/Command.h"
#include "ui-kit/ElementTheme.h"
#include "ui-kit/SharedFontToolkit.h"
#include "ui-kit/ViewModelBase.h"

namespace rz::app {

class ChapterItemViewModel;
class IMediaControls;
class LoadFailureReasonSink;
class TrackItemViewModel;

// What a player view model takes from the rest of the program. The application fills it with the
// real window, connectors and resolvers; tests with their own.
struct PlayerServices {
    std::function<std::unique_ptr<IPlayerWindow>()> CreateWindow;
    // The connector of a connector type; null for types without one.
    std::function<IPlayerConnectorViewModel*(ConnectorType type, QObject* parent)> CreateConnector;
    // A new source resolver for the request; throws for connector types without one.
    std::function<std::shared_ptr<IPlayerSourceResolver>(const MediaSnapshotPtr& snapshot)> CreateSourceResolver;
    // The history resolver of the request, or null.
    std::function<std::shared_ptr<mpv::IMpvMediaHistoryResolver>(
        const MediaSnapshotPtr& snapshot, const std::shared_ptr<mpv::IMpvMediaSourceResolver>& source)>
        CreateHistoryResolver;
    // System media controls (MPRIS); null runs without them.
    std::function<std::unique_ptr<IMediaControls>()> CreateMediaControls;
    // Holds the screen saver off while a video plays in the shown window; null runs without.
    std::function<std::unique_ptr<platform::IdleInhibitor>()> CreateIdleInhibitor;
    // Called at the end of the disposal: the application drops the view model from its list.
    std::function<void(class PlayerViewModel*)> Removed;
    // Options of every new client (Config false is always set).
    mpv::MpvInitializeOptions ClientOptions;
    mpv::MpvPlayerTiming PlayerTiming;
    std::chrono::milliseconds OpEdTimerInterval{1000};
    // The installed font families; null uses the shared font toolkit.
    std::shared_ptr<kit::IFontToolkit> FontToolkit;
    // The main window while a player plays (hide-main-window setting). HideMainWindow hides the
    // main window when it is visible and returns its frame geometry then; ShowMainWindow shows and
    // activates it, moved to the given geometry when there is one; CloseMainWindow closes it (as
    // the user would). Null: no main window to manage.
    std::function<std::optional<QRect>()> HideMainWindow;
    std::function<void(std::optional<QRect> geometry)> ShowMainWindow;
    std::function<void()> CloseMainWindow;
    // Emby and Jellyfin: after a request opened, the media item detail page refreshes.
    std::function<void()> RefreshAfterPlay;
    PlayerDanmakuServices Danmaku;
};

// The view model of one built-in player window: opens requests in its window, configures the
// libmpv client from the settings, follows the player and turns input into player actions. It holds
// the session (request, resolvers, client, player, window, connector) and the values the overlay
// binds to; each concern's state and logic is a part over that session (transport, tracks and
// sources, chapters and skipping, subtitle style, presentation, system media controls, keys).
class PlayerViewModel : public kit::ViewModelBase {
    Q_OBJECT
    Q_PROPERTY(QString title READ Title WRITE SetTitle NOTIFY titleChanged)
    Q_PROPERTY(QString positionText READ PositionText WRITE SetPositionText NOTIFY positionTextChanged)
    Q_PROPERTY(QString durationText READ DurationText WRITE SetDurationText NOTIFY durationTextChanged)
    Q_PROPERTY(QString cacheSpeedText READ CacheSpeedText WRITE SetCacheSpeedText NOTIFY cacheSpeedTextChanged)
    Q_PROPERTY(QString errorMessage READ ErrorMessage WRITE SetErrorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(QString backwardTip READ BackwardTip WRITE SetBackwardTip NOTIFY backwardTipChanged)
    Q_PROPERTY(QString forwardTip READ ForwardTip WRITE SetForwardTip NOTIFY forwardTipChanged)
    Q_PROPERTY(QString prevButtonToolTip READ PrevButtonToolTip WRITE SetPrevButtonToolTip NOTIFY prevButtonToolTipChanged)
    Q_PROPERTY(QString nextButtonToolTip READ NextButtonToolTip WRITE SetNextButtonToolTip NOTIFY nextButtonToolTipChanged)
    Q_PROPERTY(QString localSubtitlePath READ LocalSubtitlePath WRITE SetLocalSubtitlePath NOTIFY localSubtitlePathChanged)
    // True when the current item has a place to keep a local subtitle file (picking does nothing otherwise).
    Q_PROPERTY(bool canPickLocalSubtitle READ CanPickLocalSubtitle NOTIFY canPickLocalSubtitleChanged)
    Q_PROPERTY(QString subtitleFontFamily READ SubtitleFontFamily WRITE SetSubtitleFontFamily NOTIFY subtitleFontFamilyChanged)
    Q_PROPERTY(bool isPrevButtonEnabled READ IsPrevButtonEnabled WRITE SetIsPrevButtonEnabled NOTIFY isPrevButtonEnabledChanged)
    Q_PROPERTY(bool isNextButtonEnabled READ IsNextButtonEnabled WRITE SetIsNextButtonEnabled NOTIFY isNextButtonEnabledChanged)
    Q_PROPERTY(bool isVideoNavigationAvailable READ IsVideoNavigationAvailable WRITE SetIsVideoNavigationAvailable NOTIFY isVideoNavigationAvailableChanged)
    Q_PROPERTY(bool isExtraPanelVisible READ IsExtraPanelVisible WRITE SetIsExtraPanelVisible NOTIFY isExtraPanelVisibleChanged)
    Q_PROPERTY(bool isConnecting READ IsConnecting WRITE SetIsConnecting NOTIFY isConnectingChanged)
    Q_PROPERTY(bool hasOpEdContainer READ HasOpEdContainer WRITE SetHasOpEdContainer NOTIFY hasOpEdContainerChanged)
    Q_PROPERTY(bool isHeaderSettingsVisible READ IsHeaderSettingsVisible WRITE SetIsHeaderSettingsVisible NOTIFY isHeaderSettingsVisibleChanged)
    Q_PROPERTY(bool isChapterVisible READ IsChapterVisible WRITE SetIsChapterVisible NOTIFY isChapterVisibleChanged)
    Q_PROPERTY(bool isEnd READ IsEnd WRITE SetIsEnd NOTIFY isEndChanged)
    Q_PROPERTY(bool isBlackBackgroundVisible READ IsBlackBackgroundVisible WRITE SetIsBlackBackgroundVisible NOTIFY isBlackBackgroundVisibleChanged)
    Q_PROPERTY(bool isControlsVisible READ IsControlsVisible WRITE SetIsControlsVisible NOTIFY isControlsVisibleChanged)
    Q_PROPERTY(bool isProgressChanging READ IsProgressChanging WRITE SetIsProgressChanging NOTIFY isProgressChangingChanged)
    Q_PROPERTY(bool isPreviewProgressChanging READ IsPreviewProgressChanging WRITE SetIsPreviewProgressChanging NOTIFY isPreviewProgressChangingChanged)
    Q_PROPERTY(bool isVolumeChanging READ IsVolumeChanging WRITE SetIsVolumeChanging NOTIFY isVolumeChangingChanged)
    Q_PROPERTY(bool isSpeedChanging READ IsSpeedChanging WRITE SetIsSpeedChanging NOTIFY isSpeedChangingChanged)
    Q_PROPERTY(bool isHoldingSpeedChanging READ IsHoldingSpeedChanging WRITE SetIsHoldingSpeedChanging NOTIFY isHoldingSpeedChangingChanged)
    Q_PROPERTY(bool useIntegrationOperation READ UseIntegrationOperation WRITE SetUseIntegrationOperation NOTIFY useIntegrationOperationChanged)
    Q_PROPERTY(bool isVerticalScreen READ IsVerticalScreen WRITE SetIsVerticalScreen NOTIFY isVerticalScreenChanged)
    Q_PROPERTY(bool isStatsOverlayShown READ IsStatsOverlayShown WRITE SetIsStatsOverlayShown NOTIFY isStatsOverlayShownChanged)
    Q_PROPERTY(bool isBottomProgressBarVisible READ IsBottomProgressBarVisible WRITE SetIsBottomProgressBarVisible NOTIFY isBottomProgressBarVisibleChanged)
    Q_PROPERTY(bool isSourceSelectable READ IsSourceSelectable WRITE SetIsSourceSelectable NOTIFY isSourceSelectableChanged)
    Q_PROPERTY(bool isSubtitleEmpty READ IsSubtitleEmpty WRITE SetIsSubtitleEmpty NOTIFY isSubtitleEmptyChanged)
    Q_PROPERTY(bool isAudioSelectable READ IsAudioSelectable WRITE SetIsAudioSelectable NOTIFY isAudioSelectableChanged)
    Q_PROPERTY(bool isSubtitleEnabled READ IsSubtitleEnabled WRITE SetIsSubtitleEnabled NOTIFY isSubtitleEnabledChanged)
    Q_PROPERTY(bool isSubtitleSettingsVisible READ IsSubtitleSettingsVisible WRITE SetIsSubtitleSettingsVisible NOTIFY isSubtitleSettingsVisibleChanged)
    Q_PROPERTY(bool isOpeningSkipButtonVisible READ IsOpeningSkipButtonVisible WRITE SetIsOpeningSkipButtonVisible NOTIFY isOpeningSkipButtonVisibleChanged)
    Q_PROPERTY(bool isEndingSkipButtonVisible READ IsEndingSkipButtonVisible WRITE SetIsEndingSkipButtonVisible NOTIFY isEndingSkipButtonVisibleChanged)
    Q_PROPERTY(double currentVolume READ CurrentVolume WRITE SetCurrentVolume NOTIFY currentVolumeChanged)
    Q_PROPERTY(double previewPosition READ PreviewPosition WRITE SetPreviewPosition NOTIFY previewPositionChanged)
    Q_PROPERTY(double maxVolume READ MaxVolume WRITE SetMaxVolume NOTIFY maxVolumeChanged)
    Q_PROPERTY(double subtitlePosition READ SubtitlePosition WRITE SetSubtitlePosition NOTIFY subtitlePositionChanged)
    Q_PROPERTY(double secondarySubtitlePosition READ SecondarySubtitlePosition WRITE SetSecondarySubtitlePosition NOTIFY secondarySubtitlePositionChanged)
    // The share of the window's height that the transport bar covers while it shows (set by the overlay).
    Q_PROPERTY(double controlsBottomInset READ ControlsBottomInset WRITE SetControlsBottomInset NOTIFY controlsBottomInsetChanged)
    Q_PROPERTY(double subtitleFontSize READ SubtitleFontSize WRITE SetSubtitleFontSize NOTIFY subtitleFontSizeChanged)
    Q_PROPERTY(double subtitleDelaySeconds READ SubtitleDelaySeconds WRITE SetSubtitleDelaySeconds NOTIFY subtitleDelaySecondsChanged)
    Q_PROPERTY(rz::mpv::MpvPlayer* player READ Player NOTIFY playerChanged)
    Q_PROPERTY(rz::app::IPlayerConnectorViewModel* connector READ Connector NOTIFY connectorChanged)
    Q_PROPERTY(rz::app::SourceItemViewModel* selectedSource READ SelectedSourceObject NOTIFY selectedSourceChanged)
    Q_PROPERTY(QList<QObject*> sources READ SourceObjects NOTIFY sourcesChanged)
    Q_PROPERTY(QList<QObject*> audios READ AudioObjects NOTIFY audiosChanged)
    Q_PROPERTY(QList<QObject*> subtitles READ SubtitleObjects NOTIFY subtitlesChanged)
    Q_PROPERTY(QList<QObject*> chapters READ ChapterObjects NOTIFY chaptersChanged)
    Q_PROPERTY(QVariantList cacheRanges READ CacheRanges NOTIFY cacheRangesChanged)
    Q_PROPERTY(rz::kit::Command* initializeCommand READ InitializeCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* playNextCommand READ PlayNextCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* playPreviousCommand READ PlayPreviousCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* reloadCurrentSourceCommand READ ReloadCurrentSourceCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* hideNextTipCommand READ HideNextTipCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* backCommand READ BackCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* increaseVolumeCommand READ IncreaseVolumeCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* decreaseVolumeCommand READ DecreaseVolumeCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* increaseSpeedCommand READ IncreaseSpeedCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* decreaseSpeedCommand READ DecreaseSpeedCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* backToDefaultModeCommand READ BackToDefaultModeCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* skipBackwardCommand READ SkipBackwardCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* skipForwardCommand READ SkipForwardCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* playPauseCommand READ PlayPauseCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* toggleFullScreenCommand READ ToggleFullScreenCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* toggleCompactOverlayCommand READ ToggleCompactOverlayCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* tripleSpeedCommand READ TripleSpeedCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* restoreSpeedCommand READ RestoreSpeedCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* sendKeyCommand READ SendKeyCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* toggleStatsOverlayCommand READ ToggleStatsOverlayCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* toggleSubtitleEnabledCommand READ ToggleSubtitleEnabledCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* verifyAudioAndSubtitleTrackCommand READ VerifyAudioAndSubtitleTrackCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* resetSubtitlePositionCommand READ ResetSubtitlePositionCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* changeSubtitlePositionCommand READ ChangeSubtitlePositionCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* resetSecondarySubtitlePositionCommand READ ResetSecondarySubtitlePositionCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* changeSecondarySubtitlePositionCommand READ ChangeSecondarySubtitlePositionCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* changeSubtitleFontSizeCommand READ ChangeSubtitleFontSizeCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* setSubtitleDelaySecondsCommand READ SetSubtitleDelaySecondsCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* loadLocalSubtitlePathCommand READ LoadLocalSubtitlePathCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* removeLocalSubtitlePathCommand READ RemoveLocalSubtitlePathCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* switchToPreviousChapterCommand READ SwitchToPreviousChapterCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* switchToNextChapterCommand READ SwitchToNextChapterCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* skipOpeningCommand READ SkipOpeningCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* skipEndingCommand READ SkipEndingCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* checkSkipCommand READ CheckSkipCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* changePositionCommand READ ChangePositionCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* changeVolumeCommand READ ChangeVolumeCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* changeSubtitleFontFamilyCommand READ ChangeSubtitleFontFamilyCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* reloadFontsCommand READ ReloadFontsCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* pickAndSetLocalSubtitleCommand READ PickAndSetLocalSubtitleCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* showOpeningEndingDialogCommand READ ShowOpeningEndingDialogCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* setSpeedCommand READ SetSpeedCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* setVolumeCommand READ SetVolumeCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* seekCommand READ SeekCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* pauseCommand READ PauseCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* resumeCommand READ ResumeCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* replayCommand READ ReplayCommand CONSTANT)
    Q_PROPERTY(QStringList fonts READ Fonts NOTIFY fontsChanged)
    Q_PROPERTY(bool isOpeningEndingDialogVisible READ IsOpeningEndingDialogVisible WRITE SetIsOpeningEndingDialogVisible NOTIFY isOpeningEndingDialogVisibleChanged)
    Q_PROPERTY(int elementTheme READ ElementThemeValue NOTIFY elementThemeChanged)
    Q_PROPERTY(rz::app::PlayerDanmaku* danmaku READ Danmaku CONSTANT)

public:
    PlayerViewModel(PlayerServices services, std::shared_ptr<spdlog::logger> logger = nullptr,
                    QObject* parent = nullptr);
    ~PlayerViewModel() override;

    // ---- session
    QCoro::Task<> InitializeAsync(MediaSnapshotPtr snapshot);
    QCoro::Task<> PlayNextAsync();
    QCoro::Task<> PlayPreviousAsync();
    QCoro::Task<> ReloadCurrentSourceAsync();
    void HideNextTip() { emit requestHideNextTip(); }
    void Close();
    Q_INVOKABLE void closeWindow() { Close(); }
    QCoro::Task<> DisposeAsync();
    bool IsDisposed() const { return _disposed; }
    std::string GetSnapshotItemId() const;
    std::string GetSnapshotItemType() const;
    // Key of per-item settings: for file sources the configuration id and a hash of the full path.
    std::string GetSnapshotItemKey() const;
    bool IsOnlineService() const;

    // ---- the parts, one per concern; AddPart plugs in another (a danmaku layer), whose hooks are
    // called as the session goes on.
    PlayerTransport& Transport() { return _transport; }
    PlayerTracks& Tracks() { return _tracks; }
    PlayerChapters& ChapterSkip() { return _chapterSkip; }
    PlayerSubtitleStyle& SubtitleStyle() { return _subtitleStyle; }
    PlayerPresentation& Presentation() { return _presentation; }
    PlayerSystemControls& SystemControls() { return _systemControls; }
    void AddPart(std::unique_ptr<PlayerPart> part);
    PlayerDanmaku* Danmaku() const { return _danmaku; }

    // A key release in the window (Qt key and modifiers).
    void OnWindowKeyUp(int key, Qt::KeyboardModifiers modifiers) { _keys.OnKeyUp(key, modifiers); }

    // ---- opening and ending settings (the dialog is part of the overlay)
    bool IsOpeningEndingDialogVisible() const { return _isOpeningEndingDialogVisible; }
    // Closing the dialog (false) re-reads the settings, runs a new check and resumes playback.
    void SetIsOpeningEndingDialogVisible(bool value);
    // The stored settings the dialog shows: enabled, preferOpEd, openingStart, openingEnd, ending,
    // behavior (index of SkipBehavior).
    Q_INVOKABLE QVariantMap openingEndingSettings() const { return _chapterSkip.OpeningEndingSettings(); }
    // The dialog's save: times are rounded to whole seconds (ties to even).
    Q_INVOKABLE void saveOpeningEndingSettings(bool enabled, bool preferOpEd, double openingStart, double openingEnd,
                                               double ending, int behavior) {
        _chapterSkip.SaveOpeningEndingSettings(enabled, preferOpEd, openingStart, openingEnd, ending, behavior);
    }

    // The gesture panel: a volume drag step shows the volume indicator.
    Q_INVOKABLE void markVolumeChanging();
    // The gesture panel: the end of a seek drag seeks and resumes playback; its preview shows until
    // the player reports a position after that.
    Q_INVOKABLE void seekAndResume(double position);
    // Clears the volume, skip and speed indicators more than two seconds after their last change.
    Q_INVOKABLE void clearStaleIndicators();

    // ---- theme of the window's content
    void UpdateTheme(kit::ElementTheme theme) { _presentation.UpdateTheme(theme); }
    int ElementThemeValue() const { return static_cast<int>(_presentation.ElementTheme()); }

    std::shared_ptr<mpv::MpvClient> Client() const { return _client; }
    IPlayerWindow* Window() const { return _window.get(); }
    const MediaSnapshotPtr& Snapshot() const { return _snapshot; }
    mpv::MpvPlayer* Player() const { return _player; }
    IPlayerConnectorViewModel* Connector() const { return _connector; }
    SourceItemViewModel* SelectedSourceObject() const { return _tracks.SelectedSource(); }
    QList<QObject*> SourceObjects() const;
    QList<QObject*> AudioObjects() const;
    QList<QObject*> SubtitleObjects() const;
    QList<QObject*> ChapterObjects() const;
    const std::vector<TrackItemViewModel*>& Audios() const { return _tracks.Audios(); }
    const std::vector<TrackItemViewModel*>& Subtitles() const { return _tracks.Subtitles(); }
    const std::vector<ChapterItemViewModel*>& Chapters() const { return _chapterSkip.Chapters(); }
    const std::vector<SourceItemViewModel*>& Sources() const { return _tracks.Sources(); }
    const QStringList& Fonts() const { return _subtitleStyle.Fonts(); }
    IMediaControls* MediaControls() const { return _systemControls.Controls(); }

    // The seekable (cached) ranges as {start, end} maps in seconds, for the cache bar.
    QVariantList CacheRanges() const { return _cacheRanges; }
    Q_INVOKABLE void setNextTipShown(bool shown) { IsNextTipShown = shown; }

    bool IsNextTipShown = false;
    bool IsNextTipShownInThisMedia = false;

    QString Title() const { return _title; }
    void SetTitle(const QString& value) { SetProperty(_title, value, &PlayerViewModel::titleChanged); }
    QString PositionText() const { return _positionText; }
    void SetPositionText(const QString& value) { SetProperty(_positionText, value, &PlayerViewModel::positionTextChanged); }
    QString DurationText() const { return _durationText; }
    void SetDurationText(const QString& value) { SetProperty(_durationText, value, &PlayerViewModel::durationTextChanged); }
    QString CacheSpeedText() const { return _cacheSpeedText; }
    void SetCacheSpeedText(const QString& value) { SetProperty(_cacheSpeedText, value, &PlayerViewModel::cacheSpeedTextChanged); }
    QString ErrorMessage() const { return _errorMessage; }
    void SetErrorMessage(const QString& value) { SetProperty(_errorMessage, value, &PlayerViewModel::errorMessageChanged); }
    QString BackwardTip() const { return _backwardTip; }
    void SetBackwardTip(const QString& value) { SetProperty(_backwardTip, value, &PlayerViewModel::backwardTipChanged); }
    QString ForwardTip() const { return _forwardTip; }
    void SetForwardTip(const QString& value) { SetProperty(_forwardTip, value, &PlayerViewModel::forwardTipChanged); }
    QString PrevButtonToolTip() const { return _prevButtonToolTip; }
    void SetPrevButtonToolTip(const QString& value) { SetProperty(_prevButtonToolTip, value, &PlayerViewModel::prevButtonToolTipChanged); }
    QString NextButtonToolTip() const { return _nextButtonToolTip; }
    void SetNextButtonToolTip(const QString& value) { SetProperty(_nextButtonToolTip, value, &PlayerViewModel::nextButtonToolTipChanged); }
    QString LocalSubtitlePath() const { return _localSubtitlePath; }
    bool CanPickLocalSubtitle() const { return _canPickLocalSubtitle; }
    void SetLocalSubtitlePath(const QString& value) { SetProperty(_localSubtitlePath, value, &PlayerViewModel::localSubtitlePathChanged); }
    QString SubtitleFontFamily() const { return _subtitleFontFamily; }
    void SetSubtitleFontFamily(const QString& value) { SetProperty(_subtitleFontFamily, value, &PlayerViewModel::subtitleFontFamilyChanged); }
    bool IsPrevButtonEnabled() const { return _isPrevButtonEnabled; }
    void SetIsPrevButtonEnabled(bool value) { SetProperty(_isPrevButtonEnabled, value, &PlayerViewModel::isPrevButtonEnabledChanged); }
    bool IsNextButtonEnabled() const { return _isNextButtonEnabled; }
    void SetIsNextButtonEnabled(bool value) { SetProperty(_isNextButtonEnabled, value, &PlayerViewModel::isNextButtonEnabledChanged); }
    bool IsVideoNavigationAvailable() const { return _isVideoNavigationAvailable; }
    void SetIsVideoNavigationAvailable(bool value) { SetProperty(_isVideoNavigationAvailable, value, &PlayerViewModel::isVideoNavigationAvailableChanged); }
    bool IsExtraPanelVisible() const { return _isExtraPanelVisible; }
    void SetIsExtraPanelVisible(bool value) { SetProperty(_isExtraPanelVisible, value, &PlayerViewModel::isExtraPanelVisibleChanged); }
    bool IsConnecting() const { return _isConnecting; }
    void SetIsConnecting(bool value) { SetProperty(_isConnecting, value, &PlayerViewModel::isConnectingChanged); }
    bool HasOpEdContainer() const { return _hasOpEdContainer; }
    void SetHasOpEdContainer(bool value) { SetProperty(_hasOpEdContainer, value, &PlayerViewModel::hasOpEdContainerChanged); }
    bool IsHeaderSettingsVisible() const { return _isHeaderSettingsVisible; }
    void SetIsHeaderSettingsVisible(bool value) { SetProperty(_isHeaderSettingsVisible, value, &PlayerViewModel::isHeaderSettingsVisibleChanged); }
    bool IsChapterVisible() const { return _isChapterVisible; }
    void SetIsChapterVisible(bool value) { SetProperty(_isChapterVisible, value, &PlayerViewModel::isChapterVisibleChanged); }
    bool IsEnd() const { return _isEnd; }
    void SetIsEnd(bool value) { SetProperty(_isEnd, value, &PlayerViewModel::isEndChanged); }
    bool IsBlackBackgroundVisible() const { return _isBlackBackgroundVisible; }
    void SetIsBlackBackgroundVisible(bool value) { SetProperty(_isBlackBackgroundVisible, value, &PlayerViewModel::isBlackBackgroundVisibleChanged); }
    bool IsControlsVisible() const { return _isControlsVisible; }
    void SetIsControlsVisible(bool value);
    bool IsProgressChanging() const { return _isProgressChanging; }
    void SetIsProgressChanging(bool value) { SetProperty(_isProgressChanging, value, &PlayerViewModel::isProgressChangingChanged); }
    bool IsPreviewProgressChanging() const { return _isPreviewProgressChanging; }
    void SetIsPreviewProgressChanging(bool value) {
        if (value) _previewEndsAtPosition = false;
        SetProperty(_isPreviewProgressChanging, value, &PlayerViewModel::isPreviewProgressChangingChanged);
    }
    bool IsVolumeChanging() const { return _isVolumeChanging; }
    void SetIsVolumeChanging(bool value) { SetProperty(_isVolumeChanging, value, &PlayerViewModel::isVolumeChangingChanged); }
    bool IsSpeedChanging() const { return _isSpeedChanging; }
    void SetIsSpeedChanging(bool value) { SetProperty(_isSpeedChanging, value, &PlayerViewModel::isSpeedChangingChanged); }
    bool IsHoldingSpeedChanging() const { return _isHoldingSpeedChanging; }
    void SetIsHoldingSpeedChanging(bool value) { SetProperty(_isHoldingSpeedChanging, value, &PlayerViewModel::isHoldingSpeedChangingChanged); }
    bool UseIntegrationOperation() const { return _useIntegrationOperation; }
    void SetUseIntegrationOperation(bool value) { SetProperty(_useIntegrationOperation, value, &PlayerViewModel::useIntegrationOperationChanged); }
    bool IsVerticalScreen() const { return _isVerticalScreen; }
    void SetIsVerticalScreen(bool value) { SetProperty(_isVerticalScreen, value, &PlayerViewModel::isVerticalScreenChanged); }
    bool IsStatsOverlayShown() const { return _isStatsOverlayShown; }
    void SetIsStatsOverlayShown(bool value) { SetProperty(_isStatsOverlayShown, value, &PlayerViewModel::isStatsOverlayShownChanged); }
    bool IsBottomProgressBarVisible() const { return _isBottomProgressBarVisible; }
    void SetIsBottomProgressBarVisible(bool value) { SetProperty(_isBottomProgressBarVisible, value, &PlayerViewModel::isBottomProgressBarVisibleChanged); }
    bool IsSourceSelectable() const { return _isSourceSelectable; }
    void SetIsSourceSelectable(bool value) { SetProperty(_isSourceSelectable, value, &PlayerViewModel::isSourceSelectableChanged); }
    bool IsSubtitleEmpty() const { return _isSubtitleEmpty; }
    void SetIsSubtitleEmpty(bool value) { SetProperty(_isSubtitleEmpty, value, &PlayerViewModel::isSubtitleEmptyChanged); }
    bool IsAudioSelectable() const { return _isAudioSelectable; }
    void SetIsAudioSelectable(bool value) { SetProperty(_isAudioSelectable, value, &PlayerViewModel::isAudioSelectableChanged); }
    bool IsSubtitleEnabled() const { return _isSubtitleEnabled; }
    void SetIsSubtitleEnabled(bool value);
    bool IsSubtitleSettingsVisible() const { return _isSubtitleSettingsVisible; }
    void SetIsSubtitleSettingsVisible(bool value) { SetProperty(_isSubtitleSettingsVisible, value, &PlayerViewModel::isSubtitleSettingsVisibleChanged); }
    bool IsOpeningSkipButtonVisible() const { return _isOpeningSkipButtonVisible; }
    void SetIsOpeningSkipButtonVisible(bool value);
    bool IsEndingSkipButtonVisible() const { return _isEndingSkipButtonVisible; }
    void SetIsEndingSkipButtonVisible(bool value);
    double CurrentVolume() const { return _currentVolume; }
    void SetCurrentVolume(double value) { SetProperty(_currentVolume, value, &PlayerViewModel::currentVolumeChanged); }
    double PreviewPosition() const { return _previewPosition; }
    void SetPreviewPosition(double value) { SetProperty(_previewPosition, value, &PlayerViewModel::previewPositionChanged); }
    double MaxVolume() const { return _maxVolume; }
    void SetMaxVolume(double value) { SetProperty(_maxVolume, value, &PlayerViewModel::maxVolumeChanged); }
    double SubtitlePosition() const { return _subtitlePosition; }
    void SetSubtitlePosition(double value) { SetProperty(_subtitlePosition, value, &PlayerViewModel::subtitlePositionChanged); }
    double SecondarySubtitlePosition() const { return _secondarySubtitlePosition; }
    void SetSecondarySubtitlePosition(double value) { SetProperty(_secondarySubtitlePosition, value, &PlayerViewModel::secondarySubtitlePositionChanged); }
    double ControlsBottomInset() const { return _controlsBottomInset; }
    void SetControlsBottomInset(double value);
    double SubtitleFontSize() const { return _subtitleFontSize; }
    void SetSubtitleFontSize(double value) { SetProperty(_subtitleFontSize, value, &PlayerViewModel::subtitleFontSizeChanged); }
    double SubtitleDelaySeconds() const { return _subtitleDelaySeconds; }
    void SetSubtitleDelaySeconds(double value) { SetProperty(_subtitleDelaySeconds, value, &PlayerViewModel::subtitleDelaySecondsChanged); }
    kit::Command* InitializeCommand();
    kit::Command* PlayNextCommand();
    kit::Command* PlayPreviousCommand();
    kit::Command* ReloadCurrentSourceCommand();
    kit::Command* HideNextTipCommand();
    kit::Command* BackCommand();
    kit::Command* IncreaseVolumeCommand();
    kit::Command* DecreaseVolumeCommand();
    kit::Command* IncreaseSpeedCommand();
    kit::Command* DecreaseSpeedCommand();
    kit::Command* BackToDefaultModeCommand();
    kit::Command* SkipBackwardCommand();
    kit::Command* SkipForwardCommand();
    kit::Command* PlayPauseCommand();
    kit::Command* ToggleFullScreenCommand();
    kit::Command* ToggleCompactOverlayCommand();
    kit::Command* TripleSpeedCommand();
    kit::Command* RestoreSpeedCommand();
    kit::Command* SendKeyCommand();
    kit::Command* ToggleStatsOverlayCommand();
    kit::Command* ToggleSubtitleEnabledCommand();
    kit::Command* VerifyAudioAndSubtitleTrackCommand();
    kit::Command* ResetSubtitlePositionCommand();
    kit::Command* ChangeSubtitlePositionCommand();
    kit::Command* ResetSecondarySubtitlePositionCommand();
    kit::Command* ChangeSecondarySubtitlePositionCommand();
    kit::Command* ChangeSubtitleFontSizeCommand();
    kit::Command* SetSubtitleDelaySecondsCommand();
    kit::Command* LoadLocalSubtitlePathCommand();
    kit::Command* RemoveLocalSubtitlePathCommand();
    kit::Command* SwitchToPreviousChapterCommand();
    kit::Command* SwitchToNextChapterCommand();
    kit::Command* SkipOpeningCommand();
    kit::Command* SkipEndingCommand();
    kit::Command* CheckSkipCommand();
    kit::Command* ChangePositionCommand();
    kit::Command* ChangeVolumeCommand();
    kit::Command* ChangeSubtitleFontFamilyCommand();
    kit::Command* ReloadFontsCommand();
    kit::Command* PickAndSetLocalSubtitleCommand();
    kit::Command* ShowOpeningEndingDialogCommand();
    kit::Command* SetSpeedCommand();
    kit::Command* SetVolumeCommand();
    kit::Command* SeekCommand();
    kit::Command* PauseCommand();
    kit::Command* ResumeCommand();
    kit::Command* ReplayCommand();

signals:
    void titleChanged();
    void positionTextChanged();
    void durationTextChanged();
    void cacheSpeedTextChanged();
    void errorMessageChanged();
    void backwardTipChanged();
    void forwardTipChanged();
    void prevButtonToolTipChanged();
    void nextButtonToolTipChanged();
    void localSubtitlePathChanged();
    void canPickLocalSubtitleChanged();
    void subtitleFontFamilyChanged();
    void isPrevButtonEnabledChanged();
    void isNextButtonEnabledChanged();
    void isVideoNavigationAvailableChanged();
    void isExtraPanelVisibleChanged();
    void isConnectingChanged();
    void hasOpEdContainerChanged();
    void isHeaderSettingsVisibleChanged();
    void isChapterVisibleChanged();
    void isEndChanged();
    void isBlackBackgroundVisibleChanged();
    void isControlsVisibleChanged();
    void isProgressChangingChanged();
    void isPreviewProgressChangingChanged();
    void isVolumeChangingChanged();
    void isSpeedChangingChanged();
    void isHoldingSpeedChangingChanged();
    void useIntegrationOperationChanged();
    void isVerticalScreenChanged();
    void isStatsOverlayShownChanged();
    void isBottomProgressBarVisibleChanged();
    void isSourceSelectableChanged();
    void isSubtitleEmptyChanged();
    void isAudioSelectableChanged();
    void isSubtitleEnabledChanged();
    void isSubtitleSettingsVisibleChanged();
    void isOpeningSkipButtonVisibleChanged();
    void isEndingSkipButtonVisibleChanged();
    void currentVolumeChanged();
    void previewPositionChanged();
    void maxVolumeChanged();
    void subtitlePositionChanged();
    void secondarySubtitlePositionChanged();
    void controlsBottomInsetChanged();
    void subtitleFontSizeChanged();
    void subtitleDelaySecondsChanged();
    void playerChanged();
    void connectorChanged();
    void selectedSourceChanged();
    void sourcesChanged();
    void audiosChanged();
    void subtitlesChanged();
    void chaptersChanged();
    void cacheRangesChanged();
    void fontsChanged();
    void isOpeningEndingDialogVisibleChanged();
    void elementThemeChanged();
    void warningOccurred(const QString& message);
    // A tip that something the user asked for succeeded.
    void successOccurred(const QString& message);
    void chapterInitialized();
    void progressChanged(double position);
    // Raised on the client's event thread, unchanged.
    void cacheStateChanged(const rz::mpv::MpvCacheStateEventArgs& args);
    void requestShowNextTip();
    void requestHideNextTip();
    void disposed();

private:
    friend class PlayerChapters;
    friend class PlayerKeys;
    friend class PlayerPresentation;
    friend class PlayerSubtitleStyle;
    friend class PlayerSystemControls;
    friend class PlayerTracks;
    friend class PlayerTransport;
    struct Alive;
    kit::Command* MakeCommand(const char* name, std::function<QCoro::Task<>(QVariant)> body);
    kit::Command* MakeLatestValueCommand(const char* name, std::function<QCoro::Task<>(QVariant)> body);
    kit::Command* MakeSyncCommand(const char* name, std::function<void(QVariant)> body);
    // False when no client could be made (the error message says why).
    QCoro::Task<bool> InitializeInternalAsync();
    // Without a client, starts making one on the pool, configured from the settings, so that it is
    // made while the window builds its content; InitializeInternalAsync takes it.
    void StartClientCreation();
    using ClientCall = std::function<void(mpv::MpvClient&)>;
    // The calls that configure a new client from the settings, in their order (read on the UI thread).
    std::vector<ClientCall> ClientConfiguration();
    // The settings' buffer for a network source; none for local files.
    static std::optional<mpv::MpvDemuxerCache> DemuxerCacheFor(ConnectorType kind);
    bool IsWindowClosed() const;
    QCoro::Task<> OnPlaybackInitializedAsync();
    void OnClientError(mpv::MpvError error);
    // The error's text, with the reason the client's log gave for the failed load when it gave one.
    QString FailureText(StringNames error) const;
    QCoro::Task<> HandleClientErrorAsync(mpv::MpvError error);
    // The file's stream waits for its server, reads again, or gave up (then playback pauses and the
    // overlay offers to try again, where it played last).
    QCoro::Task<> OnStreamStatusChangedAsync();
    void ShowStreamLost();
    // "The connection to the share was lost." for a share; for other sources the server's sentence
    // with the source's name.
    QString StreamLostText() const;
    // Opens the lost stream's file again at the position (by default the last one that played).
    QCoro::Task<> RetryLostStreamAsync(std::optional<double> at = std::nullopt);
    bool IsStreamLost() const { return _player && _player->StreamStatus() == mpv::MpvStreamStatus::Lost; }
    void OnPlaylistInitialized(const PlaylistInitializedEventArgs& args);
    QCoro::Task<> OnNewMediaRequestAsync(MediaSnapshotPtr snapshot);
    std::string ItemContainer(bool series) const;
    void SaveRemembered(const char* suffix, double value);
    // The cache's download speed, none while playback waits for data or its stream was lost, nor
    // once libmpv's figure stood for kCacheSpeedStandsFor.
    void UpdateCacheSpeedText();
    static constexpr std::chrono::milliseconds kCacheSpeedStandsFor{2500};

    PlayerServices _services;
    std::shared_ptr<spdlog::logger> _log;
    std::shared_ptr<Alive> _alive;
    MediaSnapshotPtr _snapshot;
    std::shared_ptr<IPlayerSourceResolver> _sourceResolver;
    std::shared_ptr<mpv::IMpvMediaHistoryResolver> _historyResolver;
    std::shared_ptr<mpv::MpvClient> _client;
    std::optional<QFuture<std::shared_ptr<mpv::MpvClient>>> _clientCreation;  // started, not yet taken
    kit::Serial _mpvCalls;  // pause, resume, seek and the other settings reach libmpv in order
    std::shared_ptr<LoadFailureReasonSink> _failureReasons;
    mpv::MpvPlayer* _player = nullptr;
    IPlayerConnectorViewModel* _connector = nullptr;
    std::unique_ptr<IPlayerWindow> _window;
    std::vector<int> _clientSubscriptions;
    // Counts the items opened; a client error carries the count of its raising, and one raised
    // before the current item opened is the replaced item's (its file's end, a burst of log lines
    // handed over late): it must not stand over the item now loading.
    std::shared_ptr<std::atomic<std::uint64_t>> _openings = std::make_shared<std::atomic<std::uint64_t>>(0);
    // The client's latest playlist entry when the current item opened: an error of it or of an older
    // entry is an earlier load's, even when raised after the opening (a failed load's end comes a
    // moment after the log line the failure was shown from).
    std::int64_t _entryBeforeOpening = 0;
    std::map<std::string, kit::Command*> _commands;
    bool _isBlueRayFailed = false, _isDvdFailed = false;
    bool _disposed = false;
    bool _disposing = false;
    QVariantList _cacheRanges;
    QTimer _cacheSpeedFresh;  // runs while libmpv's last speed figure is recent

    QString _title;
    QString _positionText;
    QString _durationText;
    QString _cacheSpeedText;
    QString _errorMessage;
    QString _backwardTip;
    QString _forwardTip;
    QString _prevButtonToolTip;
    QString _nextButtonToolTip;
    QString _localSubtitlePath;
    bool _canPickLocalSubtitle = false;
    QString _subtitleFontFamily;
    bool _isPrevButtonEnabled = false;
    bool _isNextButtonEnabled = false;
    bool _isVideoNavigationAvailable = false;
    bool _isExtraPanelVisible = false;
    bool _isConnecting = false;
    bool _hasOpEdContainer = false;
    bool _isHeaderSettingsVisible = false;
    bool _isChapterVisible = false;
    bool _isEnd = false;
    bool _isBlackBackgroundVisible = true;
    bool _isControlsVisible = false;
    bool _isProgressChanging = false;
    bool _isPreviewProgressChanging = false;
    bool _previewEndsAtPosition = false;  // the drag's seek was asked for
    bool _isVolumeChanging = false;
    bool _isSpeedChanging = false;
    bool _isHoldingSpeedChanging = false;
    bool _useIntegrationOperation = false;
    bool _isVerticalScreen = false;
    bool _isStatsOverlayShown = false;
    bool _isBottomProgressBarVisible = false;
    bool _isSourceSelectable = false;
    bool _isSubtitleEmpty = true;
    bool _isAudioSelectable = false;
    bool _isSubtitleEnabled = true;
    bool _isSubtitleSettingsVisible = false;
    bool _isOpeningSkipButtonVisible = false;
    bool _isEndingSkipButtonVisible = false;
    double _currentVolume = 0;
    double _previewPosition = 0;
    double _maxVolume = 0;
    double _subtitlePosition = 0;
    double _secondarySubtitlePosition = 0;
    double _subtitleFontSize = 0;
    double _controlsBottomInset = 0;
    bool _isOpeningEndingDialogVisible = false;
    double _subtitleDelaySeconds = 0;

    // The parts; declared last, so that they go first, while the session they refer to still stands.
    PlayerTransport _transport{*this};
    PlayerTracks _tracks{*this};
    PlayerChapters _chapterSkip{*this};
    PlayerSubtitleStyle _subtitleStyle{*this};
    PlayerPresentation _presentation{*this};
    PlayerSystemControls _systemControls{*this};
    PlayerKeys _keys{*this};
    std::vector<std::unique_ptr<PlayerPart>> _addedParts;
    PlayerDanmaku* _danmaku = nullptr;  // one of the added parts
};

}  // namespace rz::app
