#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "app/library/detail/danmaku/DetailDanmaku.h"
#include "app/library/detail/sources/DetailSourceSelection.h"
#include "app/library/detail/trakt/DetailTraktSync.h"
#include "app/library/home/ItemListModel.h"
#include "app/library/items/MediaBaseViewModel.h"
#include "app/library/items/SeasonItemViewModel.h"

namespace rz::app {

// The detail page of a movie, series or episode (shown as its series) of the open Emby or Jellyfin
// server: header, seasons and episodes, next up, similar items, additional parts and the play
// button with what it prepares. One instance for the process keeps the last item; another item
// resets and loads it. A load overtaken by a newer one writes nothing more. UI thread.
class MediaProductDetailPageViewModel : public rz::app::MediaBaseViewModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The detail page's view model comes from the service container.")
    Q_PROPERTY(rz::app::ItemListModel* genres READ Genres CONSTANT)
    Q_PROPERTY(rz::app::ItemListModel* links READ Links CONSTANT)
    Q_PROPERTY(rz::app::ItemListModel* seasons READ Seasons CONSTANT)
    Q_PROPERTY(rz::app::ItemListModel* similars READ Similars CONSTANT)
    Q_PROPERTY(rz::app::ItemListModel* additionalParts READ AdditionalParts CONSTANT)
    Q_PROPERTY(rz::app::ItemListModel* people READ People CONSTANT)
    Q_PROPERTY(rz::app::DetailSourceSelection* sources READ Sources CONSTANT)
    Q_PROPERTY(rz::app::DetailTraktSync* trakt READ Trakt CONSTANT)
    Q_PROPERTY(bool isLoading READ IsLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isFailed READ IsFailed NOTIFY isFailedChanged)
    Q_PROPERTY(QString name READ Name NOTIFY nameChanged)
    Q_PROPERTY(QString description READ Description NOTIFY descriptionChanged)
    Q_PROPERTY(QString headerDescription READ HeaderDescription NOTIFY headerDescriptionChanged)
    Q_PROPERTY(QVariant rating READ RatingValue NOTIFY ratingChanged)
    Q_PROPERTY(QString subtitle READ Subtitle NOTIFY subtitleChanged)
    Q_PROPERTY(QString studios READ Studios NOTIFY studiosChanged)
    Q_PROPERTY(QString officialRating READ OfficialRating NOTIFY officialRatingChanged)
    Q_PROPERTY(QUrl primaryCover READ PrimaryCover NOTIFY primaryCoverChanged)
    Q_PROPERTY(QUrl titleImage READ TitleImage NOTIFY titleImageChanged)
    Q_PROPERTY(QUrl backdropImage READ BackdropImage NOTIFY backdropImageChanged)
    Q_PROPERTY(QString playPrimaryText READ PlayPrimaryText NOTIFY playPrimaryTextChanged)
    Q_PROPERTY(QString playSecondaryText READ PlaySecondaryText NOTIFY playSecondaryTextChanged)
    Q_PROPERTY(bool isPeopleEmpty READ IsPeopleEmpty NOTIFY isPeopleEmptyChanged)
    Q_PROPERTY(bool isSimilarEmpty READ IsSimilarEmpty NOTIFY isSimilarEmptyChanged)
    // The items like this one did not load: the section says so and offers retrySimilarCommand.
    Q_PROPERTY(bool isSimilarFailed READ IsSimilarFailed NOTIFY isSimilarFailedChanged)
    Q_PROPERTY(bool isLinksEmpty READ IsLinksEmpty NOTIFY isLinksEmptyChanged)
    Q_PROPERTY(bool isMovie READ IsMovie NOTIFY isMovieChanged)
    Q_PROPERTY(bool isPlayButtonEnabled READ IsPlayButtonEnabled NOTIFY isPlayButtonEnabledChanged)
    Q_PROPERTY(bool isPlayButtonLoading READ IsPlayButtonLoading NOTIFY isPlayButtonLoadingChanged)
    Q_PROPERTY(bool shouldContinuePlay READ ShouldContinuePlay NOTIFY shouldContinuePlayChanged)
    Q_PROPERTY(QString typeName READ TypeName NOTIFY typeNameChanged)
    Q_PROPERTY(bool isSourceOrTrackSelectable READ IsSourceOrTrackSelectable NOTIFY isSourceOrTrackSelectableChanged)
    Q_PROPERTY(bool isAdditionalPartsEmpty READ IsAdditionalPartsEmpty NOTIFY isAdditionalPartsEmptyChanged)
    Q_PROPERTY(rz::app::SeasonItemViewModel* currentSeason READ CurrentSeason NOTIFY currentSeasonChanged)
    Q_PROPERTY(bool isDanmakuEnabled READ IsDanmakuEnabled NOTIFY isDanmakuEnabledChanged)
    Q_PROPERTY(rz::app::DanmakuSelectorViewModel* danmakuSelector READ DanmakuSelector NOTIFY danmakuSelectorChanged)
    Q_PROPERTY(QString matchDanmakuText READ MatchDanmakuText NOTIFY matchDanmakuTextChanged)
    Q_PROPERTY(bool canClearDanmakuCache READ CanClearDanmakuCache NOTIFY canClearDanmakuCacheChanged)
    Q_PROPERTY(bool isMediaInformationEmpty READ IsMediaInformationEmpty NOTIFY isMediaInformationEmptyChanged)
    Q_PROPERTY(bool isMediaInformationExpanded READ IsMediaInformationExpanded WRITE SetIsMediaInformationExpanded
                   NOTIFY isMediaInformationExpandedChanged)
    Q_PROPERTY(double progressPercentage READ ProgressPercentage NOTIFY progressPercentageChanged)
    Q_PROPERTY(double playerButtonHeight READ PlayerButtonHeight WRITE SetPlayerButtonHeight NOTIFY playerButtonHeightChanged)
    Q_PROPERTY(bool isHeaderTrackSelectorVisible READ IsHeaderTrackSelectorVisible WRITE SetIsHeaderTrackSelectorVisible
                   NOTIFY isHeaderTrackSelectorVisibleChanged)
    Q_PROPERTY(bool isTraktAvailable READ IsTraktAvailable NOTIFY isTraktAvailableChanged)
    Q_PROPERTY(QString headerMarkPlayText READ HeaderMarkPlayText NOTIFY headerMarkPlayTextChanged)
    Q_PROPERTY(rz::kit::Command* initializeCommand READ InitializeCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* reloadCommand READ ReloadCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* refreshAfterPlayCommand READ RefreshAfterPlayCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* updateNextUpCommand READ UpdateNextUpCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* selectSeasonCommand READ SelectSeasonCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* playCommand READ PlayCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* playWithBeginCommand READ PlayWithBeginCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* matchProductDanmakuCommand READ MatchProductDanmakuCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* clearDanmakuCacheCommand READ ClearDanmakuCacheCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* checkDanmakuUpdatesCommand READ CheckDanmakuUpdatesCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* initializeTraktCommand READ InitializeTraktCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* retrySimilarCommand READ RetrySimilarCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* syncEpisodeOrMovieToTraktCommand READ SyncEpisodeOrMovieToTraktCommand CONSTANT)
public:
    explicit MediaProductDetailPageViewModel(LibraryContextPtr context, QObject* parent = nullptr);
    ~MediaProductDetailPageViewModel() override;

    ItemListModel* Genres() const noexcept { return _genres; }
    ItemListModel* Links() const noexcept { return _links; }
    ItemListModel* Seasons() const noexcept { return _seasons; }
    ItemListModel* Similars() const noexcept { return _similars; }
    ItemListModel* AdditionalParts() const noexcept { return _additionalParts; }
    ItemListModel* People() const noexcept { return _people; }
    // The sources and tracks of the prepared item and the choice among them.
    DetailSourceSelection* Sources() const noexcept { return _sources; }
    // The Trakt sync of the page's movie or selected season.
    DetailTraktSync* Trakt() const noexcept { return _trakt; }

    bool IsLoading() const noexcept { return _isLoading; }
    bool IsFailed() const noexcept { return _isFailed; }
    QString Name() const { return _name; }
    QString Description() const { return _description; }
    QString HeaderDescription() const { return _headerDescription; }
    std::optional<double> Rating() const noexcept { return _rating; }
    QString Subtitle() const { return _subtitle; }
    QString Studios() const { return _studios; }
    QString OfficialRating() const { return _officialRating; }
    QUrl PrimaryCover() const { return _primaryCover; }
    QUrl TitleImage() const { return _titleImage; }
    QUrl BackdropImage() const { return _backdropImage; }
    QString PlayPrimaryText() const { return _playPrimaryText; }
    QString PlaySecondaryText() const { return _playSecondaryText; }
    bool IsPeopleEmpty() const noexcept { return _isPeopleEmpty; }
    bool IsSimilarEmpty() const noexcept { return _isSimilarEmpty; }
    bool IsSimilarFailed() const noexcept { return _isSimilarFailed; }
    bool IsLinksEmpty() const noexcept { return _isLinksEmpty; }
    bool IsMovie() const noexcept { return _isMovie; }
    bool IsPlayButtonEnabled() const { return _sources->IsPlayButtonEnabled(); }
    bool IsPlayButtonLoading() const noexcept { return _isPlayButtonLoading; }
    bool ShouldContinuePlay() const noexcept { return _shouldContinuePlay; }
    QString TypeName() const { return _typeName; }
    bool IsSourceOrTrackSelectable() const { return _sources->IsSourceOrTrackSelectable(); }
    bool IsAdditionalPartsEmpty() const noexcept { return _isAdditionalPartsEmpty; }
    SeasonItemViewModel* CurrentSeason() const noexcept { return _currentSeason; }
    bool IsDanmakuEnabled() const noexcept { return _isDanmakuEnabled; }
    // The danmaku matching and caching of the page.
    DetailDanmaku* Danmaku() const noexcept { return _danmaku; }
    DanmakuSelectorViewModel* DanmakuSelector() const noexcept { return _danmaku->Selector(); }
    QString MatchDanmakuText() const { return _danmaku->MatchText(); }
    bool CanClearDanmakuCache() const noexcept { return _danmaku->CanClearCache(); }
    bool IsMediaInformationEmpty() const { return _sources->IsMediaInformationEmpty(); }
    bool IsMediaInformationExpanded() const noexcept { return _isMediaInformationExpanded; }
    void SetIsMediaInformationExpanded(bool value) {
        SetProperty(_isMediaInformationExpanded, value, &MediaProductDetailPageViewModel::isMediaInformationExpandedChanged);
    }
    double ProgressPercentage() const noexcept { return _progressPercentage; }
    double PlayerButtonHeight() const noexcept { return _playerButtonHeight; }
    void SetPlayerButtonHeight(double value) {
        SetProperty(_playerButtonHeight, value, &MediaProductDetailPageViewModel::playerButtonHeightChanged);
    }
    bool IsHeaderTrackSelectorVisible() const noexcept { return _isHeaderTrackSelectorVisible; }
    void SetIsHeaderTrackSelectorVisible(bool value) {
        SetProperty(_isHeaderTrackSelectorVisible, value,
                    &MediaProductDetailPageViewModel::isHeaderTrackSelectorVisibleChanged);
    }
    bool IsTraktAvailable() const { return _trakt->IsTraktAvailable(); }
    QString HeaderMarkPlayText() const { return _headerMarkPlayText; }

    kit::Command* InitializeCommand();
    kit::Command* ReloadCommand();
    kit::Command* RefreshAfterPlayCommand();
    kit::Command* UpdateNextUpCommand();
    kit::Command* SelectSeasonCommand();
    kit::Command* PlayCommand();
    kit::Command* PlayWithBeginCommand();
    kit::Command* MatchProductDanmakuCommand();
    kit::Command* ClearDanmakuCacheCommand();
    kit::Command* CheckDanmakuUpdatesCommand();
    kit::Command* InitializeTraktCommand();
    kit::Command* RetrySimilarCommand();
    kit::Command* SyncEpisodeOrMovieToTraktCommand();

    // The page item as QML and the commands pass it; InitializeAsync with this very value does nothing
    // once loaded.
    const QVariant& DataValue() const noexcept { return _dataValue; }

    // Loads the page for a MediaItem; another value fails with "Unsupported product type." before any
    // change.
    QCoro::Task<> InitializeAsync(QVariant product);
    QCoro::Task<> ReloadAsync();
    void Reset();
    QCoro::Task<> SelectSeasonAsync(SeasonItemViewModel* season);
    void SelectEpisode(EpisodeItemViewModel* episode);
    QCoro::Task<> UpdateNextUpAsync();
    // Selects the episode the player reports it has started.
    void ResetPreferSelectEpisodeId(const std::string& id);
    QCoro::Task<> PlayInternalAsync(bool fromBeginning);
    QCoro::Task<> RefreshAfterPlayAsync();

    // The prepared item (what the play button plays), or none.
    const std::optional<MediaItem>& PreparePlayItem() const noexcept { return _preparePlayItem; }

    // What the header shows of an item.
    struct HeaderImages {
        QUrl Primary, Backdrop, Title;
    };
    static HeaderImages HeaderImagesOf(const IMediaServer& server, const MediaItem& item);
    // The community rating (0 without one) to one decimal, half to even.
    static double RatingOf(const MediaItem& item);
    // Original title, run time (movies) and years, joined by " · ".
    static QString SubtitleOf(const MediaItem& item);
    // The largest non-zero unit of hours and minutes: "2 hours", "45 minutes".
    static QString RunTimeText(std::int64_t ticks);
    // Each line trimmed, empty lines dropped, joined by "\r\n"; blank text stays as it is.
    static QString NormalizeDescription(const QString& text);
    // The episode a season change selects: the first unplayed one, else the one played last (ties:
    // the lower index); none in an empty season.
    static EpisodeItemViewModel* EpisodeToSelect(const SeasonItemViewModel& season);
    // The item played last (items without a date last; ties in the given order), or none.
    static std::optional<MediaItem> LatestPlayed(std::vector<MediaItem> items);

signals:
    void isLoadingChanged();
    void isFailedChanged();
    void nameChanged();
    void descriptionChanged();
    void headerDescriptionChanged();
    void ratingChanged();
    void subtitleChanged();
    void studiosChanged();
    void officialRatingChanged();
    void primaryCoverChanged();
    void titleImageChanged();
    void backdropImageChanged();
    void playPrimaryTextChanged();
    void playSecondaryTextChanged();
    void isPeopleEmptyChanged();
    void isSimilarEmptyChanged();
    void isSimilarFailedChanged();
    void isLinksEmptyChanged();
    void isMovieChanged();
    void isPlayButtonEnabledChanged();
    void isPlayButtonLoadingChanged();
    void shouldContinuePlayChanged();
    void typeNameChanged();
    void isSourceOrTrackSelectableChanged();
    void isAdditionalPartsEmptyChanged();
    void currentSeasonChanged();
    void isDanmakuEnabledChanged();
    void danmakuSelectorChanged();
    void matchDanmakuTextChanged();
    void canClearDanmakuCacheChanged();
    void isMediaInformationEmptyChanged();
    void isMediaInformationExpandedChanged();
    void progressPercentageChanged();
    void playerButtonHeightChanged();
    void isHeaderTrackSelectorVisibleChanged();
    void isTraktAvailableChanged();
    void headerMarkPlayTextChanged();

protected:
    void OnMarkPlayed() override;
    void OnMarkUnplayed() override;

private:
    QVariant RatingValue() const { return _rating ? QVariant(*_rating) : QVariant(); }
    static void CheckProduct(const QVariant& product);
    // Whether no newer load has started since the one of this generation.
    bool IsCurrent(std::uint64_t generation) const noexcept { return generation == _generation; }
    void SetCurrentSeason(SeasonItemViewModel* season);
    EpisodeItemViewModel::Actions EpisodeActions();

    QCoro::Task<> LoadHeaderAsync(std::shared_ptr<IMediaServer> server, std::uint64_t generation);
    QCoro::Task<> LoadSeasonsAsync(std::shared_ptr<IMediaServer> server, std::uint64_t generation);
    QCoro::Task<> LoadSimilarAsync(std::shared_ptr<IMediaServer> server, std::uint64_t generation);
    QCoro::Task<> LoadAdditionalPartsAsync(std::shared_ptr<IMediaServer> server, std::uint64_t generation);
    QCoro::Task<> InitializePreferEpisodeAsync(std::uint64_t generation);
    // Chooses the prepared item and sets the play button's texts and state.
    QCoro::Task<> ResetPlayButtonContentAsync(std::uint64_t generation);
    QCoro::Task<> ResetPlayButtonForEpisodeAsync();
    // The sources and tracks of the prepared item.
    QCoro::Task<> ResetMediaInformationAsync(MediaItem prepared);
    // The chosen source and tracks into a play request.
    void ApplySelection(MediaSnapshot& snapshot) const;
    // Selects the prepared episode when none of the current season's is.
    void SelectPreparedEpisode();
    void SpreadPlayed(bool played);

    // What the Trakt sync reads of the page: the item, its played state and the selected season.
    DetailTraktSync::Item TraktItem() const;
    // Starts the Trakt initialisation without waiting.
    void StartTrakt();
    DetailTraktSync* _trakt = nullptr;

    ItemListModel* _genres;
    ItemListModel* _links;
    ItemListModel* _seasons;
    ItemListModel* _similars;
    ItemListModel* _additionalParts;
    ItemListModel* _people;
    DetailSourceSelection* _sources;
    DetailDanmaku* _danmaku;
    QVariant _dataValue;
    std::optional<MediaItem> _preferEpisode;
    std::optional<MediaItem> _preparePlayItem;
    bool _isFirstInitialized = false;
    bool _needRefreshAfterPlay = false;
    std::uint64_t _generation = 0;

    bool _isLoading = false;
    bool _isFailed = false;
    QString _name;
    QString _description;
    QString _headerDescription;
    std::optional<double> _rating;
    QString _subtitle;
    QString _studios;
    QString _officialRating;
    QUrl _primaryCover;
    QUrl _titleImage;
    QUrl _backdropImage;
    QString _playPrimaryText;
    QString _playSecondaryText;
    bool _isPeopleEmpty = false;
    bool _isSimilarEmpty = false;
    bool _isSimilarFailed = false;
    bool _isLinksEmpty = false;
    bool _isMovie = false;
    bool _isPlayButtonLoading = false;
    bool _shouldContinuePlay = false;
    QString _typeName;
    bool _isAdditionalPartsEmpty = false;
    SeasonItemViewModel* _currentSeason = nullptr;
    bool _isDanmakuEnabled = false;
    bool _isMediaInformationExpanded = false;
    double _progressPercentage = 0;
    double _playerButtonHeight = 0;
    bool _isHeaderTrackSelectorVisible = false;
    QString _headerMarkPlayText;

    kit::Command* _initializeCommand = nullptr;
    kit::Command* _reloadCommand = nullptr;
    kit::Command* _refreshAfterPlayCommand = nullptr;
    kit::Command* _updateNextUpCommand = nullptr;
    kit::Command* _selectSeasonCommand = nullptr;
    kit::Command* _playCommand = nullptr;
    kit::Command* _playWithBeginCommand = nullptr;
    kit::Command* _initializeTraktCommand = nullptr;
    kit::Command* _retrySimilarCommand = nullptr;
    kit::Command* _syncEpisodeOrMovieToTraktCommand = nullptr;
};

}  // namespace rz::app
