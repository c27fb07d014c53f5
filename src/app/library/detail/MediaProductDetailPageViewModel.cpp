/*
 * Fills the detail page of one media item and prepares what its play button starts.
 * InitializeAsync takes a new generation number, empties the page, loads the header first because
 * later steps depend on the item's kind, then the seasons or danmaku, then next up, similar items
 * and additional parts together. ResetPlayButtonContentAsync is where the season and episode
 * selection meets the play button: it picks the item to play, which PlayInternalAsync later puts
 * into a snapshot for the player. Coroutines that change the page after a wait check that the page
 * still exists, and the loading ones also that their generation is current, so a superseded load
 * stops without touching the newer item.
 */
#include "app/library/detail/MediaProductDetailPageViewModel.h"

#include <QPointer>
#include <QRegularExpression>
#include <QStringList>

#include <qcoro/qcorotimer.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "app/common/FailureText.h"
#include "app/common/ResourceToolkit.h"
#include "app/common/SettingNames.h"
#include "app/common/SettingsToolkit.h"
#include "app/library/items/AdditionalPartViewModel.h"
#include "app/library/items/CoverUrls.h"
#include "app/library/items/ExternalUrlItemViewModel.h"
#include "app/library/items/PeopleItemViewModel.h"
#include "app/library/items/ProductItemViewModel.h"
#include "core/EnumNames.h"
#include "core/Logging.h"
#include "core/Url.h"
#include "ui-kit/Background.h"

namespace rz::app {

using kit::Command;

namespace {

constexpr std::int32_t kSimilarLimit = 12;
// How long a refresh after playing waits before it asks whether a player window is still open.
constexpr std::chrono::milliseconds kRefreshSettleTime{500};
// One tick is 100 nanoseconds, so 27,000,000,000 ticks are 2,700 seconds, or 45 minutes.
constexpr std::int64_t kTicksPerSecond = 10'000'000;

// The header's image addresses, per server column (0 Emby, 1 Jellyfin): after "/Items/{id}".
struct HeaderImageSuffixes {
    const char* Primary;        // + tag
    const char* BackdropTail;   // after "/Images/Backdrop/{n}?tag={tag}"
    const char* Thumb;          // + tag
    // Carries no tag, unlike the other entries, so it is appended to the item's address as it
    // stands.
    const char* PrimaryBackdrop;
    const char* Logo;           // + tag
};
// Indexed directly by the server dialect's Column, so the order of the rows must match those
// column numbers, and a further column needs its own row here.
const HeaderImageSuffixes kHeaderImages[] = {
    {"/Images/Primary?maxWidth=600&quality=90&tag=", "&maxWidth=3000&quality=90",
     "/Images/Thumb?maxWidth=2800&quality=90&tag=", "/Images/Primary?maxWidth=1400&quality=90",
     "/Images/Logo?maxWidth=600&quality=90&tag="},
    {"/Images/Primary?fillWidth=600&quality=90&tag=", "&fillWidth=3000&quality=80",
     "/Images/Thumb?fillWidth=2860&quality=90&tag=", "/Images/Primary?fillWidth=1400&quality=90",
     "/Images/Logo?fillWidth=600&quality=90&tag="},
};

// Percent encoding yields plain ASCII, so the Latin-1 conversion loses nothing. Characters such as
// "/", "?" and "&" in an id or tag are escaped and cannot change the structure of the address
// built around them.
QString Encoded(const std::string& text) { return QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(text))); }

// The tag of the item's own image of a kind; empty when it has none or borrows it.
std::string OwnTag(const MediaItem& item, MediaImageKind kind) {
    // The image addresses are built from the item's own id. A tag belonging to another item would
    // be paired with the wrong id there, so an entry whose ItemId differs counts as no image.
    auto it = item.Images.find(kind);
    return it != item.Images.end() && it->second.ItemId == item.Id ? it->second.Tag : std::string();
}

// Compares identity, not content: two variants match only when they point to the same stored
// value. An invalid variant matches nothing, not even another invalid one.
bool SameValue(const QVariant& a, const QVariant& b) {
    // A MediaItem is held by a shared copy: copies of one QVariant share it, another item never does.
    return a.isValid() && a.metaType() == b.metaType() && a.constData() == b.constData();
}

// Gives hours, minutes and seconds with two digits each. For 37,250,000,000 ticks: 3,725 seconds,
// that is 3725 / 3600 = 1, 3725 / 60 % 60 = 2 and 3725 % 60 = 5, shown as "01:02:05".
QString PositionText(std::int64_t ticks) {
    auto seconds = ticks / kTicksPerSecond;
    auto two = [](std::int64_t value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    return two(seconds / 3600 % 24) + QLatin1Char(':') + two(seconds / 60 % 60) + QLatin1Char(':') + two(seconds % 60);
}

// A missing position counts as 0, so callers can test "> 0" to tell a started item from one that
// was not begun.
std::int64_t PositionOf(const MediaItem& item) { return item.UserData.PlaybackPositionTicks.value_or(0); }

}  // namespace

// The lists and helpers are QObject children of the page and are destroyed with it. The helpers
// get callbacks instead of copies of the item or season, so they see the current selection each
// time they ask.
MediaProductDetailPageViewModel::MediaProductDetailPageViewModel(LibraryContextPtr context, QObject* parent)
    : MediaBaseViewModel(std::move(context), {}, parent),
      _genres(new ItemListModel(this)),
      _links(new ItemListModel(this)),
      _seasons(new ItemListModel(this)),
      _similars(new ItemListModel(this)),
      _additionalParts(new ItemListModel(this)),
      _people(new ItemListModel(this)),
      _sources(new DetailSourceSelection(
          Context(),
          [this] {
              // Without a selected season the scope carries an empty season id, as for a movie.
              return DetailSourceScope{Data().Id, _currentSeason ? _currentSeason->Data().Id : std::string()};
          },
          this)),
      _danmaku(new DetailDanmaku(
          Context(),
          {[this]() -> const MediaItem& { return Data(); }, [this] { return _currentSeason; }},
          this)) {
    using Self = MediaProductDetailPageViewModel;
    // The helpers own these states; the page only passes their change signals on under its own
    // signal names, so bindings to the page's properties are updated.
    connect(_danmaku, &DetailDanmaku::selectorChanged, this, &Self::danmakuSelectorChanged);
    connect(_danmaku, &DetailDanmaku::matchTextChanged, this, &Self::matchDanmakuTextChanged);
    connect(_danmaku, &DetailDanmaku::canClearCacheChanged, this, &Self::canClearDanmakuCacheChanged);
    connect(_sources, &DetailSourceSelection::isPlayButtonEnabledChanged, this, &Self::isPlayButtonEnabledChanged);
    connect(_sources, &DetailSourceSelection::isSourceOrTrackSelectableChanged, this,
            &Self::isSourceOrTrackSelectableChanged);
    connect(_sources, &DetailSourceSelection::isMediaInformationEmptyChanged, this,
            &Self::isMediaInformationEmptyChanged);
    // The source selection can end a media reset by itself, so the button's loading state is also
    // ended here and not only at the end of ResetPlayButtonContentAsync.
    connect(_sources, &DetailSourceSelection::mediaResetEnded, this,
            [this] { SetProperty(_isPlayButtonLoading, false, &Self::isPlayButtonLoadingChanged); });
    _trakt = new DetailTraktSync(
        DetailTraktSync::ServiceSource([context = Context()] { return context->Trakt(); }), [this] { return TraktItem(); },
        this);
    // The slug kept in the settings of the page's library.
    _trakt->UserSlug = [context = Context()] {
        return context->Settings().ReadLocalSetting<std::string>(SettingsToolkit::KeyName(SettingNames::TraktUserSlug),
                                                                 std::string());
    };
    connect(_trakt, &DetailTraktSync::isTraktAvailableChanged, this, &Self::isTraktAvailableChanged);
}

MediaProductDetailPageViewModel::~MediaProductDetailPageViewModel() = default;

Command* MediaProductDetailPageViewModel::InitializeCommand() {
    return Command::Lazy(_initializeCommand, this, "InitializeCommand", [this](QVariant product) -> QCoro::Task<> {
        // Checked here as well as in InitializeAsync: an exception thrown here belongs to the
        // command's own task, while one thrown inside the load would end up in the task object
        // dropped below, where no one reads it.
        CheckProduct(product);
        // Not awaited, so that another item may start loading at once; the newer load wins.
        auto load = InitializeAsync(std::move(product));
        (void)load;
        // The command finishes while the load is still running; the page's isLoading state tells
        // when the load itself is over.
        co_return;
    });
}
Command* MediaProductDetailPageViewModel::ReloadCommand() {
    return Command::Lazy(_reloadCommand, this, "ReloadCommand", [this](QVariant) { return ReloadAsync(); });
}
Command* MediaProductDetailPageViewModel::RefreshAfterPlayCommand() {
    auto* command = Command::Lazy(_refreshAfterPlayCommand, this, "RefreshAfterPlayCommand",
                                  [this](QVariant) { return RefreshAfterPlayAsync(); });
    // A refresh asked for while one runs (a window closed meanwhile) reads the server again after it.
    command->SetKeepsLatest(true);
    return command;
}
Command* MediaProductDetailPageViewModel::UpdateNextUpCommand() {
    return Command::Lazy(_updateNextUpCommand, this, "UpdateNextUpCommand", [this](QVariant) { return UpdateNextUpAsync(); });
}
Command* MediaProductDetailPageViewModel::SelectSeasonCommand() {
    // A parameter that is not a season view model becomes null in the cast, and SelectSeasonAsync
    // leaves at once on null.
    return Command::Lazy(_selectSeasonCommand, this, "SelectSeasonCommand", [this](QVariant season) {
        return SelectSeasonAsync(qobject_cast<SeasonItemViewModel*>(season.value<QObject*>()));
    });
}
Command* MediaProductDetailPageViewModel::PlayCommand() {
    return Command::Lazy(_playCommand, this, "PlayCommand", [this](QVariant) { return PlayInternalAsync(false); });
}
Command* MediaProductDetailPageViewModel::PlayWithBeginCommand() {
    return Command::Lazy(_playWithBeginCommand, this, "PlayWithBeginCommand",
                         [this](QVariant) { return PlayInternalAsync(true); });
}

Command* MediaProductDetailPageViewModel::MatchProductDanmakuCommand() { return _danmaku->MatchProductCommand(); }
Command* MediaProductDetailPageViewModel::ClearDanmakuCacheCommand() { return _danmaku->ClearCacheCommand(); }
Command* MediaProductDetailPageViewModel::CheckDanmakuUpdatesCommand() { return _danmaku->CheckUpdatesCommand(); }
Command* MediaProductDetailPageViewModel::InitializeTraktCommand() {
    return Command::Lazy(_initializeTraktCommand, this, "InitializeTraktCommand",
                         [this](QVariant) { return _trakt->InitializeAsync(); });
}
Command* MediaProductDetailPageViewModel::RetrySimilarCommand() {
    return Command::Lazy(_retrySimilarCommand, this, "RetrySimilarCommand", [this](QVariant) -> QCoro::Task<> {
        // Works only after a failed load. LoadSimilarAsync clears the flag before its first wait,
        // so a repeated call while the retry runs ends here.
        if (!_isSimilarFailed) co_return;
        QPointer<MediaProductDetailPageViewModel> self(this);
        // The retry takes the current generation and does not raise it: it belongs to the page as
        // shown and is dropped if another item is opened meanwhile.
        const auto generation = _generation;
        std::shared_ptr<IMediaServer> server;
        try {
            server = co_await Context()->GetServerAsync();
        } catch (const std::exception& error) {
            core::LogException(spdlog::level::err, error, "Failed to get similar");
        }
        if (!self || !IsCurrent(generation)) co_return;
        if (!server) co_return;
        co_await LoadSimilarAsync(std::move(server), generation);
    });
}
Command* MediaProductDetailPageViewModel::SyncEpisodeOrMovieToTraktCommand() {
    return Command::Lazy(_syncEpisodeOrMovieToTraktCommand, this, "SyncEpisodeOrMovieToTraktCommand",
                         [this](QVariant) { return _trakt->SyncAsync(); });
}

// ---- state and loading

void MediaProductDetailPageViewModel::CheckProduct(const QVariant& product) {
    // Demands exactly a MediaItem. Convertible types are refused too, and an invalid variant also
    // throws because its meta type differs.
    if (product.metaType() != QMetaType::fromType<MediaItem>()) throw std::invalid_argument("Unsupported product type.");
}

// Returns the page to its empty state before another item is loaded. It must run after the
// generation was raised, so that loads still waiting for the former item cannot refill the lists
// cleared here. LoadHeaderAsync relies on it as well: it appends to the people, genre and link
// lists and sets the studios only when there are some.
void MediaProductDetailPageViewModel::Reset() {
    SetProperty(_name, QString(), &MediaProductDetailPageViewModel::nameChanged);
    SetProperty(_rating, std::optional<double>(0), &MediaProductDetailPageViewModel::ratingChanged);
    SetProperty(_headerDescription, QString(), &MediaProductDetailPageViewModel::headerDescriptionChanged);
    SetProperty(_description, QString(), &MediaProductDetailPageViewModel::descriptionChanged);
    SetProperty(_subtitle, QString(), &MediaProductDetailPageViewModel::subtitleChanged);
    SetProperty(_studios, QString(), &MediaProductDetailPageViewModel::studiosChanged);
    SetProperty(_officialRating, QString(), &MediaProductDetailPageViewModel::officialRatingChanged);
    SetProperty(_isPeopleEmpty, true, &MediaProductDetailPageViewModel::isPeopleEmptyChanged);
    SetProperty(_isSimilarEmpty, true, &MediaProductDetailPageViewModel::isSimilarEmptyChanged);
    SetProperty(_isSimilarFailed, false, &MediaProductDetailPageViewModel::isSimilarFailedChanged);
    SetProperty(_isAdditionalPartsEmpty, true, &MediaProductDetailPageViewModel::isAdditionalPartsEmptyChanged);
    SetProperty(_isLinksEmpty, true, &MediaProductDetailPageViewModel::isLinksEmptyChanged);
    SetProperty(_primaryCover, QUrl(), &MediaProductDetailPageViewModel::primaryCoverChanged);
    SetProperty(_backdropImage, QUrl(), &MediaProductDetailPageViewModel::backdropImageChanged);
    SetProperty(_titleImage, QUrl(), &MediaProductDetailPageViewModel::titleImageChanged);
    SetProperty(_isMovie, false, &MediaProductDetailPageViewModel::isMovieChanged);
    SetProperty(_isFailed, false, &MediaProductDetailPageViewModel::isFailedChanged);
    SetProperty(_isMediaInformationExpanded, false, &MediaProductDetailPageViewModel::isMediaInformationExpandedChanged);
    // The selection is dropped before the lists are cleared, so _currentSeason never names a
    // season the list has already let go.
    SetCurrentSeason(nullptr);
    for (auto* list : {_people, _genres, _seasons, _similars, _additionalParts, _links}) list->Clear();
    _sources->Reset();
    SetProperty(_playPrimaryText, QString(), &MediaProductDetailPageViewModel::playPrimaryTextChanged);
    SetProperty(_playSecondaryText, QString(), &MediaProductDetailPageViewModel::playSecondaryTextChanged);
    // No mark or progress of the item shown before stays on the next one.
    SetProperty(_shouldContinuePlay, false, &MediaProductDetailPageViewModel::shouldContinuePlayChanged);
    SetProperty(_progressPercentage, 0.0, &MediaProductDetailPageViewModel::progressPercentageChanged);
    SetIsPlayed(false);
    // A series without episodes may have disabled the button; the next item starts with it enabled
    // again.
    _sources->SetIsPlayButtonEnabled(true);
    _danmaku->Reset();
    // From here until ResetPlayButtonContentAsync picks a new item, a play command finds nothing
    // prepared and shows a tip instead of playing the former item.
    _preparePlayItem.reset();
    _trakt->Reset();
}

// ---- loading

QCoro::Task<> MediaProductDetailPageViewModel::InitializeAsync(QVariant product) {
    CheckProduct(product);
    auto item = product.value<MediaItem>();
    // Opening an episode shows the page of its series, because LoadHeaderAsync then fetches by
    // SeriesId. The episode itself is kept here so that InitializePreferEpisodeAsync can select
    // its season and entry once the seasons are loaded.
    _preferEpisode = item.Kind == MediaItemKind::Episode ? std::optional(item) : std::nullopt;
    // The item shown keeps its page, unless its load failed: opened again, it asks again.
    if (_isFirstInitialized && !_isFailed && SameValue(product, _dataValue)) co_return;
    // Each load keeps its own copy of this number. If load 4 is waiting for the server and another
    // item is opened, the number becomes 5, and load 4 leaves at its next check without writing to
    // the page.
    auto generation = ++_generation;
    Reset();
    auto context = Context();
    SetProperty(_isDanmakuEnabled,
                context->Settings().ReadLocalSetting<bool>(std::string(core::EnumName(SettingNames::IsDanmakuEnabled)), false),
                &MediaProductDetailPageViewModel::isDanmakuEnabledChanged);
    // The item given by the caller stands in until the header is loaded; LoadHeaderAsync reads its
    // id and kind, then replaces it with the server's full item.
    SetData(std::move(item));
    _dataValue = std::move(product);
    _needRefreshAfterPlay = false;
    _sources->ForgetLoadedItem();
    SetProperty(_isLoading, true, &MediaProductDetailPageViewModel::isLoadingChanged);
    SetProperty(_isPlayButtonLoading, true, &MediaProductDetailPageViewModel::isPlayButtonLoadingChanged);
    QPointer<MediaProductDetailPageViewModel> self(this);
    // The pointer is tested first because IsCurrent is a member call, which is valid only while
    // the page exists.
    auto current = [&] { return self && IsCurrent(generation); };
    try {
        auto server = co_await context->RequireServerAsync();
        if (!current()) co_return;
        // Must come before everything below: it sets _isMovie and replaces the item, so that an
        // opened episode has become its series when the kind is tested.
        co_await LoadHeaderAsync(server, generation);
        if (!current()) co_return;
        SetProperty(_headerMarkPlayText,
                    ResourceToolkit::Text(_isMovie ? StringNames::MarkAsPlayed : StringNames::EntireShowMarkAsPlayed),
                    &MediaProductDetailPageViewModel::headerMarkPlayTextChanged);
        // A series loads its danmaku later, when a season is selected. Other kinds have no season
        // to wait for, so theirs is set up at once for the item itself.
        if (Data().Kind == MediaItemKind::Series) {
            co_await LoadSeasonsAsync(server, generation);
            if (!current()) co_return;
        } else {
            _danmaku->SelectFor(Data());
            co_await _danmaku->InitializeAsync();
            if (!current()) co_return;
        }
        // Issued together: the load waits for the slowest, not for the sum.
        QCoro::Task<> loads[] = {UpdateNextUpAsync(), LoadSimilarAsync(server, generation),
                                 LoadAdditionalPartsAsync(server, generation)};
        // A QCoro task starts when it is called, so all three requests are already out when the
        // first wait begins. Each of these loads catches and reports its own std::exception
        // failures, so a failed similar list does not mark the whole page as failed.
        for (auto& load : loads) co_await load;
        if (!current()) co_return;
        // Has to follow the loads, since UpdateNextUpAsync may have just stored the episode to
        // prefer when the page was not opened by one.
        co_await InitializePreferEpisodeAsync(generation);
        if (!current()) co_return;
        // Reached without a season when there was no preferred episode or no season matched it.
        // The first season is taken then; with an empty list the call gets null and does nothing.
        if (!_isMovie && !_currentSeason) {
            co_await SelectSeasonAsync(_seasons->IsEmpty() ? nullptr : _seasons->ItemAt<SeasonItemViewModel>(0));
            if (!current()) co_return;
        }
        StartTrakt();
        // Covers the ways through the load that prepared no media information, for example a
        // series where no episode could be chosen earlier. SelectPreparedEpisode then marks the
        // entry that the button was set up for.
        if (_sources->IsMediaInformationEmpty()) {
            co_await ResetPlayButtonContentAsync(generation);
            if (!current()) co_return;
            SelectPreparedEpisode();
        }
    } catch (const std::exception& error) {
        if (!current()) co_return;
        SetProperty(_isFailed, true, &MediaProductDetailPageViewModel::isFailedChanged);
        core::LogException(spdlog::level::err, error, "Failed to initialize product detail page.");
    }
    // Only the newest load may end the loading state. An older one ending it here would show the
    // page as finished while the newer load is still running.
    if (!current()) co_return;
    SetProperty(_isLoading, false, &MediaProductDetailPageViewModel::isLoadingChanged);
    SetProperty(_isPlayButtonLoading, false, &MediaProductDetailPageViewModel::isPlayButtonLoadingChanged);
    SetProperty(_isPeopleEmpty, _people->IsEmpty(), &MediaProductDetailPageViewModel::isPeopleEmptyChanged);
    SetProperty(_isLinksEmpty, _links->IsEmpty(), &MediaProductDetailPageViewModel::isLinksEmptyChanged);
    _isFirstInitialized = true;
    if (_currentSeason) _currentSeason->RaiseItemActivate();
}

QCoro::Task<> MediaProductDetailPageViewModel::ReloadAsync() {
    if (!_dataValue.isValid()) co_return;
    // Without this, InitializeAsync would find the same stored item, regard it as already shown
    // and return without loading.
    _isFirstInitialized = false;
    // Copied because InitializeAsync assigns _dataValue anew while it still works with its
    // parameter.
    auto product = _dataValue;
    co_await InitializeAsync(std::move(product));
}

// Marks the prepared episode in the current season's list, but only when no entry is selected yet,
// so a choice already made stays. It sets the marks directly instead of going through
// SelectEpisode, which would rebuild the play button that was just set up for this same episode.
void MediaProductDetailPageViewModel::SelectPreparedEpisode() {
    if (!_currentSeason || !_preparePlayItem) return;
    const auto& items = _currentSeason->Items()->Items();
    if (items.empty()) return;
    auto selected = [](QObject* entry) { return static_cast<EpisodeItemViewModel*>(entry)->IsSelected(); };
    if (std::any_of(items.begin(), items.end(), selected)) return;
    for (auto* entry : items) {
        auto* episode = static_cast<EpisodeItemViewModel*>(entry);
        episode->SetIsSelected(episode->Data().Id == _preparePlayItem->Id);
    }
}

// ---- header

QString MediaProductDetailPageViewModel::NormalizeDescription(const QString& text) {
    // Text made only of white space is returned unchanged; the steps below would reduce it to an
    // empty string.
    if (text.trimmed().isEmpty()) return text;
    QString out;
    // Trims each line, drops empty ones and joins the rest with "\r\n". From " A \n\n  B\r\n" the
    // split gives " A " and "  B", and the result is "A\r\nB" once the trailing break is cut off.
    // A line holding only spaces is not empty to the split, so between two texts it stays as a
    // blank line.
    for (const auto& line : text.split(QRegularExpression(QStringLiteral("\r\n|\n")), Qt::SkipEmptyParts))
        out += line.trimmed() + QStringLiteral("\r\n");
    while (out.endsWith(QLatin1Char('\n')) || out.endsWith(QLatin1Char('\r'))) out.chop(1);
    return out;
}

// Shows one unit only, whole hours or else whole minutes, both rounded down. 57,000,000,000 ticks
// are 95 minutes and give the singular text with 1 hour; 45 minutes stay minutes; 45 seconds give
// 0 minutes and the "under a minute" text.
QString MediaProductDetailPageViewModel::RunTimeText(std::int64_t ticks) {
    auto minutes = ticks / kTicksPerSecond / 60;
    auto hours = minutes / 60;
    if (hours > 0)
        return ResourceToolkit::Format(hours == 1 ? StringNames::RunTimeHour : StringNames::RunTimeHours,
                                       {QString::number(hours)});
    if (minutes == 0) return ResourceToolkit::Text(StringNames::RunTimeUnderMinute);
    return ResourceToolkit::Format(minutes == 1 ? StringNames::RunTimeMinute : StringNames::RunTimeMinutes,
                                   {QString::number(minutes)});
}

// Collects the parts that exist and joins them at the end, so a missing part leaves no stray
// separator. The original title is left out when it equals the name shown, and the running time
// appears only for movies with a positive length.
QString MediaProductDetailPageViewModel::SubtitleOf(const MediaItem& item) {
    QStringList parts;
    if (!item.OriginalTitle.empty() && item.OriginalTitle != item.Name) parts << QString::fromStdString(item.OriginalTitle);
    if (item.Kind == MediaItemKind::Movie && item.RunTimeTicks && *item.RunTimeTicks > 0)
        parts << RunTimeText(*item.RunTimeTicks);
    if (auto years = ProductItemViewModel::YearText(item); !years.isEmpty()) parts << years;
    return parts.join(QStringLiteral(" · "));
}

// Rounds to one decimal: 7.86 becomes 78.6, then 79, then 7.9, while the exact tie 7.25 becomes
// 72.5, then 72, then 7.2. An item without a rating gives 0.
double MediaProductDetailPageViewModel::RatingOf(const MediaItem& item) {
    return std::nearbyint(double(item.CommunityRating.value_or(0)) * 10) / 10;  // half to even
}

QCoro::Task<> MediaProductDetailPageViewModel::LoadHeaderAsync(std::shared_ptr<IMediaServer> server,
                                                              std::uint64_t generation) {
    QPointer<MediaProductDetailPageViewModel> self(this);
    const auto& dialect = server->Dialect();
    auto id = Data().Kind == MediaItemKind::Episode ? Data().SeriesId : Data().Id;
    // The exceptions thrown in this method are not caught here. They reach the handler in
    // InitializeAsync, which marks the page as failed.
    if (id.empty()) throw std::runtime_error(std::string(dialect.Name) + " item not found");
    auto fetch = [server, id] { return server->GetItem(id); };
    auto fetched = co_await kit::background(fetch);
    if (!self || !IsCurrent(generation)) co_return;
    if (!fetched) throw std::runtime_error(std::string(dialect.Name) + " item not found");
    if (fetched->Name.empty()) throw std::runtime_error(std::string(dialect.Name) + " item name is empty");
    SetData(std::move(*fetched));
    // Kept in step with the item: ReloadAsync starts from this value, so after an episode was
    // opened a reload begins with the series shown.
    _dataValue = QVariant::fromValue(Data());
    const auto& item = Data();
    // The item's own marks; an empty series (which Emby calls played) is never shown as played.
    UpdateState();
    // Applies only when the server's dialect reports child counts and the count is known to be 0.
    // An absent count says nothing about the series, so its mark is left as it is.
    if (dialect.TellsSeriesChildren && item.Kind == MediaItemKind::Series && item.ChildCount && *item.ChildCount == 0)
        SetIsPlayed(false);
    auto context = Context();
    SetProperty(_name, QString::fromStdString(item.Name), &MediaProductDetailPageViewModel::nameChanged);
    SetProperty(_rating, std::optional(RatingOf(item)), &MediaProductDetailPageViewModel::ratingChanged);
    SetProperty(_description, NormalizeDescription(QString::fromStdString(item.Overview)),
                &MediaProductDetailPageViewModel::descriptionChanged);
    SetProperty(_isMovie, item.Kind == MediaItemKind::Movie, &MediaProductDetailPageViewModel::isMovieChanged);
    QString typeName = item.Kind == MediaItemKind::Movie    ? ResourceToolkit::Text(StringNames::Movie)
                       : item.Kind == MediaItemKind::Series ? ResourceToolkit::Text(StringNames::Series)
                                                            : QString::fromStdString(item.TypeName);
    SetProperty(_typeName, typeName, &MediaProductDetailPageViewModel::typeNameChanged);
    SetProperty(_subtitle, SubtitleOf(item), &MediaProductDetailPageViewModel::subtitleChanged);
    if (!item.Studios.empty()) {
        QStringList studios;
        for (const auto& studio : item.Studios) studios << QString::fromStdString(studio);
        SetProperty(_studios, studios.join(QStringLiteral(" / ")), &MediaProductDetailPageViewModel::studiosChanged);
    }
    SetProperty(_officialRating, QString::fromStdString(item.OfficialRating),
                &MediaProductDetailPageViewModel::officialRatingChanged);
    for (const auto& person : item.People) _people->Insert(_people->Count(), new PeopleItemViewModel(context, *server, person));
    for (const auto& genre : item.GenreItems) {
        // The genre is wrapped in a minimal MediaItem because its view model is built from one. A
        // genre without a name is shown as "--" so that its entry is not blank.
        MediaItem entry;
        entry.Id = genre.Id;
        entry.Name = genre.Name.empty() ? "--" : genre.Name;
        entry.Kind = MediaItemKind::Genre;
        entry.TypeName = "Genre";
        _genres->Insert(_genres->Count(), new GenreItemViewModel(context, *server, std::move(entry)));
    }
    for (const auto& link : item.ExternalUrls)
        _links->Insert(_links->Count(), new ExternalUrlItemViewModel(QString::fromStdString(link.Name),
                                                                     QString::fromStdString(link.Url)));
    auto images = HeaderImagesOf(*server, item);
    SetProperty(_primaryCover, images.Primary, &MediaProductDetailPageViewModel::primaryCoverChanged);
    SetProperty(_backdropImage, images.Backdrop, &MediaProductDetailPageViewModel::backdropImageChanged);
    SetProperty(_titleImage, images.Title, &MediaProductDetailPageViewModel::titleImageChanged);
}

MediaProductDetailPageViewModel::HeaderImages MediaProductDetailPageViewModel::HeaderImagesOf(const IMediaServer& server,
                                                                                              const MediaItem& item) {
    HeaderImages images;
    // Without image tags, or with an id that cannot be used as an address segment, all three
    // addresses stay empty and the header shows no image.
    if (!item.HasImageTags || !core::TryEscapeUrlSegment(item.Id)) return images;
    const auto& suffixes = kHeaderImages[server.Dialect().Column];
    QString root = QString::fromStdString(server.ServerAddress()) + QStringLiteral("/Items/") + Encoded(item.Id);
    // The item's own primary image comes first. Failing that, the address is the cover that
    // CoverUrl finds for it at card width, and it stays empty when there is none.
    if (auto tag = OwnTag(item, MediaImageKind::Primary); !tag.empty())
        images.Primary = QUrl(root + QLatin1String(suffixes.Primary) + Encoded(tag));
    else if (auto cover = CoverUrl(server, item, ProductItemViewModel::kCardWidth); !cover.empty())
        images.Primary = QUrl(QString::fromStdString(cover));
    // Takes the last backdrop, and the index in the address must belong to the same entry as the
    // tag: with three tags the address names backdrop 2 together with the third tag. Without
    // backdrops the item's own thumb is used, then its primary image at backdrop width.
    if (!item.BackdropTags.empty())
        images.Backdrop = QUrl(root + QStringLiteral("/Images/Backdrop/%1?tag=").arg(item.BackdropTags.size() - 1) +
                               Encoded(item.BackdropTags.back()) + QLatin1String(suffixes.BackdropTail));
    else if (auto thumb = OwnTag(item, MediaImageKind::Thumb); !thumb.empty())
        images.Backdrop = QUrl(root + QLatin1String(suffixes.Thumb) + Encoded(thumb));
    else if (!images.Primary.isEmpty())
        images.Backdrop = QUrl(root + QLatin1String(suffixes.PrimaryBackdrop));
    if (auto logo = OwnTag(item, MediaImageKind::Logo); !logo.empty())
        images.Title = QUrl(root + QLatin1String(suffixes.Logo) + Encoded(logo));
    return images;
}

// ---- seasons, episodes and next up

EpisodeItemViewModel::Actions MediaProductDetailPageViewModel::EpisodeActions() {
    EpisodeItemViewModel::Actions actions;
    // The callbacks are held by episode view models and may be called late, so they hold a guarded
    // pointer and do nothing once the page is gone.
    QPointer<MediaProductDetailPageViewModel> self(this);
    actions.Activate = [self](EpisodeItemViewModel* episode) {
        if (self) self->SelectEpisode(episode);
    };
    actions.TraktSync = [self] {
        if (self) self->_trakt->TrySync();
    };
    actions.MatchDanmaku = [self](EpisodeItemViewModel* episode) {
        if (self) self->_danmaku->MatchEpisode(episode);
    };
    return actions;
}

QCoro::Task<> MediaProductDetailPageViewModel::LoadSeasonsAsync(std::shared_ptr<IMediaServer> server,
                                                               std::uint64_t generation) {
    QPointer<MediaProductDetailPageViewModel> self(this);
    // Read before the work is handed to the background, so the fetch uses its own copy and never
    // touches the page's data.
    auto seriesId = Data().Id;
    try {
        auto fetch = [server, seriesId] { return server->GetSeasons(seriesId); };
        auto seasons = co_await kit::background(fetch);
        if (!self || !IsCurrent(generation)) co_return;
        for (auto& season : seasons)
            _seasons->Insert(_seasons->Count(), new SeasonItemViewModel(Context(), std::move(season), Data(), EpisodeActions()));
    } catch (const std::exception& error) {
        core::LogException(spdlog::level::err, error, "Failed to get seasons.");
    }
}

// Chooses the first unplayed episode in list order. If all are played it takes the one played
// last, and among equal times the one with the lowest index: with episodes 1, 2 and 3 played at
// 20, 50 and 50, the result is episode 2. An empty season gives null.
EpisodeItemViewModel* MediaProductDetailPageViewModel::EpisodeToSelect(const SeasonItemViewModel& season) {
    EpisodeItemViewModel* latest = nullptr;
    for (int i = 0; i < season.Items()->Count(); ++i) {
        auto* episode = season.EpisodeAt(i);
        if (!episode->IsPlayed()) return episode;
        if (!latest) {
            latest = episode;
            continue;
        }
        auto time = episode->LastPlayedTime(), best = latest->LastPlayedTime();
        if (time > best || (time == best && episode->Index() < latest->Index())) latest = episode;
    }
    return latest;
}

QCoro::Task<> MediaProductDetailPageViewModel::SelectSeasonAsync(SeasonItemViewModel* season) {
    // Selecting the season already shown does nothing, so its episodes are not loaded again and
    // the selected episode stays.
    if (!_dataValue.isValid() || !season || season == _currentSeason) co_return;
    QPointer<MediaProductDetailPageViewModel> self(this);
    // The season is guarded separately from the page, because a new load clears the season list
    // while this method may still be waiting.
    QPointer<SeasonItemViewModel> guard(season);
    auto generation = _generation;
    // Set before the first wait, so a second call for the same season returns at once and the
    // helpers' callbacks already report the new season.
    SetCurrentSeason(season);
    _danmaku->SelectFor(season->Data());
    // The episodes stay with their season once loaded; coming back to a season shows them without
    // asking the server.
    if (season->Items()->IsEmpty()) {
        co_await season->LoadItemsAsync();
        if (!self || !guard || !IsCurrent(generation)) co_return;
    }
    co_await _danmaku->InitializeAsync();
    if (!self || !guard || !IsCurrent(generation)) co_return;
    if (Data().Kind != MediaItemKind::Series) co_return;
    const auto& items = season->Items()->Items();
    bool anySelected = std::any_of(items.begin(), items.end(),
                                   [](QObject* e) { return static_cast<EpisodeItemViewModel*>(e)->IsSelected(); });
    // An episode is chosen automatically only after a first load has finished, when nothing is
    // selected and no preferred episode is waiting to be applied. This happens before the play
    // button is reset, since the button follows the selected entry.
    if (_isFirstInitialized && !anySelected && !_preferEpisode)
        if (auto* episode = EpisodeToSelect(*season)) episode->SetIsSelected(true);
    co_await ResetPlayButtonContentAsync(generation);
    if (!self || !guard || !IsCurrent(generation)) co_return;
    season->RaiseItemActivate();
    StartTrakt();
}

// Makes the given episode the only selected one in the current season and lets the play button
// follow. An episode already selected is left alone, so activating it again does not restart the
// media load.
void MediaProductDetailPageViewModel::SelectEpisode(EpisodeItemViewModel* episode) {
    if (!_currentSeason || !episode || episode->IsSelected()) return;
    auto id = episode->Data().Id;
    for (auto* entry : _currentSeason->Items()->Items()) {
        auto* each = static_cast<EpisodeItemViewModel*>(entry);
        each->SetIsSelected(each->Data().Id == id);
    }
    // Not awaited, because this is a plain method called from a callback. The coroutine reports
    // its own std::exception failures, which would otherwise be lost with the dropped task.
    auto reset = ResetPlayButtonForEpisodeAsync();
    (void)reset;
}

QCoro::Task<> MediaProductDetailPageViewModel::ResetPlayButtonForEpisodeAsync() {
    QPointer<MediaProductDetailPageViewModel> self(this);
    auto context = Context();
    auto generation = _generation;
    try {
        co_await ResetPlayButtonContentAsync(generation);
    } catch (const std::exception& error) {
        // A failure for an item no longer shown is not reported, so no error tip appears over the
        // next item's page.
        if (!self || !IsCurrent(generation)) co_return;
        core::LogException(spdlog::level::err, error, "Failed to reset media information for episode.");
        context->ShowTip(FailureText(error), kit::InfoType::Error);
    }
}

QCoro::Task<> MediaProductDetailPageViewModel::InitializePreferEpisodeAsync(std::uint64_t generation) {
    if (_isMovie || !_preferEpisode) co_return;
    // Taken out and cleared at once, so the preference applies a single time. While it is set,
    // SelectSeasonAsync does not choose an episode by itself.
    auto episode = std::move(*_preferEpisode);
    _preferEpisode.reset();
    SeasonItemViewModel* season = nullptr;
    // The season is looked up by name first and by the episode's parent id only if no name
    // matches. When neither finds one, InitializeAsync falls back to the first season.
    for (auto* entry : _seasons->Items())
        if (static_cast<SeasonItemViewModel*>(entry)->Data().Name == episode.SeasonName) {
            season = static_cast<SeasonItemViewModel*>(entry);
            break;
        }
    if (!season)
        for (auto* entry : _seasons->Items())
            if (static_cast<SeasonItemViewModel*>(entry)->Data().Id == episode.ParentId) {
                season = static_cast<SeasonItemViewModel*>(entry);
                break;
            }
    if (!season) co_return;
    QPointer<MediaProductDetailPageViewModel> self(this);
    SetCurrentSeason(season);
    if (season->Items()->IsEmpty()) {
        co_await season->LoadItemsAsync();
        // Another season may have been selected during the wait. That newer choice is kept, and
        // the preferred episode is no longer applied.
        if (!self || !IsCurrent(generation) || season != _currentSeason) co_return;
    }
    _danmaku->SelectFor(season->Data());
    co_await _danmaku->InitializeAsync();
    if (!self || !IsCurrent(generation) || season != _currentSeason) co_return;
    // The entry is found by episode number, not by id; an episode without a number is looked up as
    // number 0. With number 3, the entry whose index is 3 is selected and the others are
    // deselected.
    int index = episode.IndexNumber.value_or(0);
    bool anySelected = false;
    for (auto* entry : season->Items()->Items()) {
        auto* each = static_cast<EpisodeItemViewModel*>(entry);
        each->SetIsSelected(each->Index() == index);
        if (!each->IsSelected()) continue;
        anySelected = true;
        each->UpdatePlayProperties(episode);
    }
    // With no matching entry the button is left as it is; InitializeAsync sets it up afterwards if
    // there is still no media information.
    if (anySelected) co_await ResetPlayButtonContentAsync(generation);
}

QCoro::Task<> MediaProductDetailPageViewModel::UpdateNextUpAsync() {
    if (!_dataValue.isValid()) co_return;
    QPointer<MediaProductDetailPageViewModel> self(this);
    auto context = Context();
    auto generation = _generation;
    SetProperty(_playPrimaryText, ResourceToolkit::Text(StringNames::StartPlay),
                &MediaProductDetailPageViewModel::playPrimaryTextChanged);
    SetProperty(_playSecondaryText, QString(), &MediaProductDetailPageViewModel::playSecondaryTextChanged);
    try {
        // A movie has no next episode, and an episode the page was opened with takes precedence
        // over the server's suggestion. In both cases the server is not asked and only the button
        // is refreshed.
        if (!_isMovie && !_preferEpisode) {
            auto server = co_await context->GetServerAsync();
            if (!self || !IsCurrent(generation) || !server) co_return;
            // The whole list: the episode played last is chosen from it, and the page does not page.
            auto fetch = [server, seriesId = Data().Id] { return server->GetNextUp(seriesId, std::nullopt); };
            auto page = co_await kit::background(fetch);
            if (!self || !IsCurrent(generation)) co_return;
            _preferEpisode = LatestPlayed(std::move(page.Items));
        }
        co_await ResetPlayButtonContentAsync(generation);
    } catch (const std::exception& error) {
        if (!self || !IsCurrent(generation)) co_return;
        core::LogException(spdlog::level::err, error, "Failed to update next up item.");
        context->ShowTip(FailureText(error), kit::InfoType::Warning);
    }
}

std::optional<MediaItem> MediaProductDetailPageViewModel::LatestPlayed(std::vector<MediaItem> items) {
    // Items without a date last; among equal dates the server's order.
    auto later = [](const MediaItem& a, const MediaItem& b) {
        const auto &x = a.UserData.LastPlayedDate, &y = b.UserData.LastPlayedDate;
        // An undated item never precedes another, and equal dates precede neither way, which gives
        // the strict order the sort requires. With A undated, B on day 2, and C and D on day 5,
        // the order becomes C, D, B, A, and C is returned.
        return x && (!y || *x > *y);
    };
    std::stable_sort(items.begin(), items.end(), later);
    if (items.empty()) return std::nullopt;
    return std::move(items.front());
}

void MediaProductDetailPageViewModel::ResetPreferSelectEpisodeId(const std::string& id) {
    // The id comes from the player when it moves on within the playlist. If the current season
    // does not hold it, for example because another season was selected meanwhile, nothing
    // changes.
    if (_isMovie || !_currentSeason) return;
    for (auto* entry : _currentSeason->Items()->Items()) {
        auto* episode = static_cast<EpisodeItemViewModel*>(entry);
        if (episode->Data().Id != id) continue;
        // Goes through SelectEpisode, so the play button and the source lists follow the player to
        // the new episode as well.
        SelectEpisode(episode);
        return;
    }
}

// ---- the play button and playing

QCoro::Task<> MediaProductDetailPageViewModel::ResetPlayButtonContentAsync(std::uint64_t generation) {
    _preparePlayItem.reset();
    SetProperty(_isPlayButtonLoading, true, &MediaProductDetailPageViewModel::isPlayButtonLoadingChanged);
    _sources->SetIsPlayButtonEnabled(true);
    QString secondary;
    auto firstEpisode = [this]() -> EpisodeItemViewModel* {
        return !_currentSeason || _currentSeason->Items()->IsEmpty() ? nullptr : _currentSeason->EpisodeAt(0);
    };
    // For a series the selected episode is used, else the season's first. A series without a
    // selected season falls to the last branch, where firstEpisode gives null: nothing is
    // prepared, the second text is emptied and the loading state ends.
    if (Data().Kind == MediaItemKind::Series && _currentSeason) {
        EpisodeItemViewModel* episode = nullptr;
        for (auto* entry : _currentSeason->Items()->Items())
            if (static_cast<EpisodeItemViewModel*>(entry)->IsSelected()) {
                episode = static_cast<EpisodeItemViewModel*>(entry);
                break;
            }
        if (!episode) episode = firstEpisode();
        // The season has no episodes, so the button is disabled with an explanation. The loading
        // state has to be ended here because this way skips the end of the method.
        if (!episode) {
            _sources->SetIsPlayButtonEnabled(false);
            SetProperty(_isPlayButtonLoading, false, &MediaProductDetailPageViewModel::isPlayButtonLoadingChanged);
            SetProperty(_playPrimaryText, ResourceToolkit::Text(StringNames::CanNotPlay),
                        &MediaProductDetailPageViewModel::playPrimaryTextChanged);
            SetProperty(_playSecondaryText, ResourceToolkit::Text(StringNames::CanNotPlayDescription),
                        &MediaProductDetailPageViewModel::playSecondaryTextChanged);
            co_return;
        }
        _preparePlayItem = episode->Data();
        SetProperty(_playPrimaryText,
                    ResourceToolkit::Text(PositionOf(*_preparePlayItem) > 0 ? StringNames::ContinuePlay : StringNames::StartPlay),
                    &MediaProductDetailPageViewModel::playPrimaryTextChanged);
        secondary = QString::fromStdString(_preparePlayItem->Name);
    } else if (_isMovie) {
        // For a movie the page's own item is what is played, so its position must be up to date;
        // RefreshAfterPlayAsync therefore updates the item's user data before calling this method.
        _preparePlayItem = Data();
        auto position = PositionOf(*_preparePlayItem);
        SetProperty(_playPrimaryText, ResourceToolkit::Text(position > 0 ? StringNames::ContinuePlay : StringNames::StartPlay),
                    &MediaProductDetailPageViewModel::playPrimaryTextChanged);
        secondary = position > 0 ? ResourceToolkit::Format(StringNames::PlayProgressTemplate, {PositionText(position)})
                                 : ResourceToolkit::Text(StringNames::EnjoyWatchMovie);
    } else if (auto* episode = firstEpisode()) {
        _preparePlayItem = episode->Data();
        SetProperty(_playPrimaryText, ResourceToolkit::Text(StringNames::StartPlay),
                    &MediaProductDetailPageViewModel::playPrimaryTextChanged);
        secondary = ResourceToolkit::Text(StringNames::EnjoyWatchMovie);
    }
    SetProperty(_playSecondaryText, secondary, &MediaProductDetailPageViewModel::playSecondaryTextChanged);
    if (_preparePlayItem) {
        const auto& prepared = *_preparePlayItem;
        SetProperty(_shouldContinuePlay, PositionOf(prepared) > 0, &MediaProductDetailPageViewModel::shouldContinuePlayChanged);
        SetProperty(_progressPercentage, prepared.UserData.PlayedPercentage.value_or(0),
                    &MediaProductDetailPageViewModel::progressPercentageChanged);
        UpdateState();
        auto overview = QString::fromStdString(prepared.Overview);
        // An episode without its own text borrows the page's description, with its name in front:
        // "[Name] description". For this the header must already be loaded.
        if (overview.isEmpty())
            overview = QLatin1Char('[') + QString::fromStdString(prepared.Name) + QStringLiteral("] ") + _description;
        SetProperty(_headerDescription, overview, &MediaProductDetailPageViewModel::headerDescriptionChanged);
        QPointer<MediaProductDetailPageViewModel> self(this);
        // The item is passed by value, so the copy is made before the first wait. The reference
        // into _preparePlayItem may be invalid after it, since another call can reset that member,
        // and it is not used again below.
        co_await ResetMediaInformationAsync(prepared);
        if (!self || !IsCurrent(generation)) co_return;
    }
    SetProperty(_isPlayButtonLoading, false, &MediaProductDetailPageViewModel::isPlayButtonLoadingChanged);
}

QCoro::Task<> MediaProductDetailPageViewModel::PlayInternalAsync(bool fromBeginning) {
    auto context = Context();
    if (!_preparePlayItem) {
        context->ShowTip(ResourceToolkit::Text(StringNames::NoMediaPlay), kit::InfoType::Error);
        co_return;
    }
    QPointer<MediaProductDetailPageViewModel> self(this);
    // Set before the player is opened; RefreshAfterPlayAsync does nothing without it, so a page
    // that played nothing is not read again.
    _needRefreshAfterPlay = true;
    // A copy is needed because the selection may change and reset the prepared item while this
    // method waits for the server.
    auto prepared = *_preparePlayItem;
    try {
        auto server = co_await context->GetServerAsync();
        if (!self || !server) co_return;
        auto snapshot = std::make_shared<MediaSnapshot>();
        snapshot->Name = prepared.Name;
        snapshot->Config = context->Config().value_or(ConnectorConfig{});
        snapshot->Type = server->Type();
        // Set only when playing from the start is asked for. Otherwise the field keeps its default
        // and no position is forced.
        if (fromBeginning) snapshot->StartPosition = 0;
        ApplySelection(*snapshot);
        // The season's playlist is requested only for an episode, so a movie is opened without
        // playlist and without callback.
        bool withSeason = _currentSeason && prepared.Kind == MediaItemKind::Episode;
        auto seriesId = Data().Id;
        auto seasonId = withSeason ? _currentSeason->Data().Id : std::string();
        // Everything is captured by value and nothing of the page is read inside, because the
        // requests run in the background while the page may change or be destroyed.
        auto fetch = [server, id = prepared.Id, withSeason, seriesId, seasonId] {
            return std::make_pair(server->GetPlaybackItem(id),
                                  withSeason ? server->GetSeasonPlaylist(seriesId, seasonId) : std::vector<SnapshotItem>());
        };
        auto fetched = co_await kit::background(fetch);
        // Only the page's existence is checked here, not the generation: opening another item at
        // this point does not cancel a playback already asked for.
        if (!self) co_return;
        snapshot->Data = std::move(fetched.first);
        snapshot->IsDataFresh = true;
        if (withSeason) {
            snapshot->Playlist = std::move(fetched.second);
            // The player may outlive the page, so the callback holds a guarded pointer and is
            // ignored once the page is gone.
            snapshot->PlayCallback = [self](const std::string& id) {
                if (self) self->ResetPreferSelectEpisodeId(id);
            };
        }
        auto open = context->OpenPlayerAsync(std::move(snapshot));
        co_await open;
    } catch (const std::exception& error) {
        ShowPlayFailure(*context, error, "Failed to play the item of the detail page.");
    }
}

QCoro::Task<> MediaProductDetailPageViewModel::RefreshAfterPlayAsync() {
    // Stays set while a player is open, so each call in that time reads the server again; it is
    // cleared only at the end of a refresh that found no player.
    if (!_needRefreshAfterPlay) co_return;
    QPointer<MediaProductDetailPageViewModel> self(this);
    auto context = Context();
    auto generation = _generation;
    // What the server tells while a player is open may precede that player's last report.
    const bool playersOpenAtRead = context->HasOpenPlayers();
    try {
        if (_isMovie) {
            auto server = co_await context->GetServerAsync();
            if (!self || !IsCurrent(generation) || !server) co_return;
            auto fetch = [server, id = Data().Id] { return server->GetItem(id); };
            auto fresh = co_await kit::background(fetch);
            if (!self || !IsCurrent(generation)) co_return;
            if (!fresh) throw std::runtime_error(std::string(server->Dialect().Name) + " item not found");
            if (!fresh->Name.empty()) {
                // Only the user data is taken over, such as position and played mark; the rest of
                // the item stays as the header loaded it. An answer without a name is not taken
                // over at all.
                auto data = Data();
                data.UserData = fresh->UserData;
                SetData(std::move(data));
                _dataValue = QVariant::fromValue(Data());
            }
            co_await ResetPlayButtonContentAsync(generation);
        } else if (_currentSeason) {
            // For a series the progress belongs to the episodes, so the current season's entries
            // are refreshed and the series item is left alone.
            co_await _currentSeason->RefreshItemsAsync();
        }
        if (!self || !IsCurrent(generation)) co_return;
        _trakt->TrySync();
        co_await _danmaku->InitializeAsync();
        if (!self || !IsCurrent(generation)) co_return;
        // While a player window stays open each item it opens refreshes the page again; once none is
        // open, neither as the server was read nor a moment after (a window closing meanwhile counts
        // as open), the refresh is done.
        co_await QCoro::sleepFor(kRefreshSettleTime);
        if (!self || !IsCurrent(generation)) co_return;
        // Both readings must be free of players. If one was open at the start but has closed by
        // now, the data read may lack its last report, so the flag stays set and the next call
        // refreshes again.
        if (!playersOpenAtRead && !context->HasOpenPlayers()) _needRefreshAfterPlay = false;
    } catch (const std::exception& error) {
        core::LogException(spdlog::level::err, error, "Failed to refresh current product detail page");
    }
}

QCoro::Task<> MediaProductDetailPageViewModel::ResetMediaInformationAsync(MediaItem prepared) {
    // The name is copied out first because the item is moved away on the next line.
    auto name = prepared.Name;
    std::optional<MediaItem> item(std::move(prepared));
    auto reset = _sources->ResetMediaAsync(std::move(item), std::move(name));
    co_await reset;
}

void MediaProductDetailPageViewModel::ApplySelection(MediaSnapshot& snapshot) const { _sources->ApplyTo(snapshot); }

// ---- similar items and additional parts

QCoro::Task<> MediaProductDetailPageViewModel::LoadSimilarAsync(std::shared_ptr<IMediaServer> server,
                                                               std::uint64_t generation) {
    QPointer<MediaProductDetailPageViewModel> self(this);
    // A retry hides the failure from the click on: a second click finds no button.
    SetProperty(_isSimilarFailed, false, &MediaProductDetailPageViewModel::isSimilarFailedChanged);
    // The outcome is kept until after the generation check, so a failure of a superseded load does
    // not show up on the next item.
    bool failed = false;
    try {
        auto fetch = [server, id = Data().Id] { return server->GetSimilar(id, kSimilarLimit); };
        auto items = co_await kit::background(fetch);
        if (!self || !IsCurrent(generation)) co_return;
        // Cleared only once the answer has arrived, so a retry cannot add the items twice and a
        // failed one leaves the list as it was.
        _similars->Clear();
        for (auto& item : items)
            _similars->Insert(_similars->Count(), new ProductItemViewModel(Context(), *server, std::move(item)));
    } catch (const std::exception& error) {
        core::LogException(spdlog::level::err, error, "Failed to get similar");
        failed = true;
    }
    if (!self || !IsCurrent(generation)) co_return;
    // After a failed first load both flags are true: the list is empty and the failure is shown.
    // The failure flag is what lets RetrySimilarCommand run.
    SetProperty(_isSimilarEmpty, _similars->IsEmpty(), &MediaProductDetailPageViewModel::isSimilarEmptyChanged);
    SetProperty(_isSimilarFailed, failed, &MediaProductDetailPageViewModel::isSimilarFailedChanged);
}

QCoro::Task<> MediaProductDetailPageViewModel::LoadAdditionalPartsAsync(std::shared_ptr<IMediaServer> server,
                                                                       std::uint64_t generation) {
    QPointer<MediaProductDetailPageViewModel> self(this);
    try {
        // A server without additional parts answers none without asking.
        auto fetch = [server, id = Data().Id] { return server->GetAdditionalParts(id); };
        auto parts = co_await kit::background(fetch);
        if (!self || !IsCurrent(generation)) co_return;
        // Appends without clearing first, since this load is started by InitializeAsync, whose
        // Reset has emptied the list.
        for (auto& part : parts)
            _additionalParts->Insert(_additionalParts->Count(), new AdditionalPartViewModel(Context(), *server, std::move(part)));
    } catch (const std::exception& error) {
        core::LogException(spdlog::level::err, error, "Failed to get additional parts.");
    }
    if (!self || !IsCurrent(generation)) co_return;
    SetProperty(_isAdditionalPartsEmpty, _additionalParts->IsEmpty(),
                &MediaProductDetailPageViewModel::isAdditionalPartsEmptyChanged);
}

// ---- marks

void MediaProductDetailPageViewModel::SpreadPlayed(bool played) {
    // Passes the mark of the whole item on to each loaded season. A movie's page has no seasons,
    // so nothing happens there.
    for (auto* entry : _seasons->Items()) static_cast<SeasonItemViewModel*>(entry)->SetPlayedMark(played);
}

void MediaProductDetailPageViewModel::OnMarkPlayed() {
    // A mark the server refused is not spread to the seasons and episodes, nor to Trakt.
    if (!LastMarkAccepted()) return;
    SpreadPlayed(true);
    _trakt->TrySync();
}

void MediaProductDetailPageViewModel::OnMarkUnplayed() {
    // Taking a mark back changes the seasons only; unlike marking as played, it does not start a
    // Trakt sync.
    if (LastMarkAccepted()) SpreadPlayed(false);
}

// ---- Trakt

DetailTraktSync::Item MediaProductDetailPageViewModel::TraktItem() const {
    // Built anew on each request from the Trakt helper, so it reflects the marks and the season
    // selected at that moment. Only the current season's episodes are listed; without a selected
    // season that part stays unset.
    DetailTraktSync::Item item;
    item.IsMovie = _isMovie;
    item.ProviderIds = Data().ProviderIds;
    item.IsPlayed = IsPlayed();
    item.LastPlayed = Data().UserData.LastPlayedDate;
    if (_currentSeason) {
        DetailTraktSync::Season season{_currentSeason->Data().Id, _currentSeason->Index(), {}};
        for (auto* entry : _currentSeason->Items()->Items()) {
            const auto* episode = static_cast<EpisodeItemViewModel*>(entry);
            season.Episodes.push_back({episode->Data().Id, episode->Index(), episode->IsPlayed(), episode->LastPlayedTime()});
        }
        item.SelectedSeason = std::move(season);
    }
    return item;
}

void MediaProductDetailPageViewModel::StartTrakt() {
    // Dropping a QCoro task does not cancel it, so the Trakt lookup continues by itself and the
    // page load does not wait for it.
    auto initialize = _trakt->InitializeAsync();
    (void)initialize;
}

void MediaProductDetailPageViewModel::SetCurrentSeason(SeasonItemViewModel* season) {
    SetProperty(_currentSeason, season, &MediaProductDetailPageViewModel::currentSeasonChanged);
}

}  // namespace rz::app
