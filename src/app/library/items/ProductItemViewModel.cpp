/*
 * Derives what a card shows from a server item and opens the page that fits the item's kind.
 * UpdateProperties does the deriving: the constructor runs it once, later calls refill the card,
 * and propertiesChanged then makes QML read the values again. The overrides OnUserDataChanged and
 * OnUnFavorited follow up on changes to the marks. A genre card instead takes its data once, in
 * its constructor.
 */
#include "app/library/items/ProductItemViewModel.h"

#include <QLocale>
#include <QPointer>

#include <cmath>
#include <string>

#include "app/common/ResourceToolkit.h"
#include "app/common/SettingNames.h"
#include "core/EnumNames.h"
#include "app/library/items/CoverUrls.h"

namespace rz::app {
namespace {

using kit::Command;

QUrl UrlOf(const std::string& address) { return address.empty() ? QUrl() : QUrl(QString::fromStdString(address)); }

QString SymbolOf(MediaItemKind kind) {
    switch (kind) {
    case MediaItemKind::Movie: return QStringLiteral("MoviesAndTv");
    case MediaItemKind::Series: return QStringLiteral("Tv");
    case MediaItemKind::Folder: return QStringLiteral("Folder");
    case MediaItemKind::Playlist: return QStringLiteral("AppsListDetail");
    default: return QStringLiteral("VideoClip");
    }
}

QString Trimmed(const std::string& text) { return QString::fromStdString(text).trimmed(); }

}  // namespace

// The base starts with an empty item, and UpdateProperties supplies the real one. Cover type and
// width are set before that call because the cover address is built from them.
ProductItemViewModel::ProductItemViewModel(LibraryContextPtr context, const IMediaServer& server, MediaItem data,
                                           UnfavoriteAction onUnfavorite, QString preferCoverType, int preferCoverWidth,
                                           QObject* parent)
    : MediaItemViewModelBase(std::move(context), {}, parent),
      _onUnfavorite(std::move(onUnfavorite)),
      _preferCoverType(std::move(preferCoverType)),
      _preferCoverWidth(preferCoverWidth) {
    UpdateProperties(server, std::move(data));
}

QString ProductItemViewModel::YearText(const MediaItem& item) {
    auto production = item.ProductionYear;
    std::optional<int> end;
    if (item.EndDate) end = std::stoi(item.EndDate->ToIso().substr(0, 4));  // the year at its own offset
    // Two different years give a range. Equal ones, such as 2019 and 2019, fall through to the end
    // year alone.
    if (production && end && *production != *end) return QStringLiteral("%1 - %2").arg(*production).arg(*end);
    if (end) return QString::number(*end);
    if (production) return QString::number(*production);
    return {};
}

std::optional<double> ProductItemViewModel::ScoreOf(const MediaItem& item) {
    auto rating = item.CommunityRating ? item.CommunityRating : item.CriticRating;
    if (!rating) return std::nullopt;
    double value = *rating;
    // A rating of 85 becomes 8.5, while exactly 10 is left as it is. 7.25 gives 72.5 below, which
    // nearbyint takes to the even 72, so the score is 7.2.
    if (value > 10) value /= 10;
    return std::nearbyint(value * 10) / 10;  // the default rounding mode: half to even
}

QUrl ProductItemViewModel::coverAt(int pixelWidth) const {
    return CoverUrlAtWidth(_cover, pixelWidth);
}

void ProductItemViewModel::UpdateProperties(const IMediaServer& server, MediaItem data) {
    _name = QString::fromStdString(data.Name);
    _overview = Trimmed(data.Overview);
    _isFolder = data.IsFolder;
    _cover = UrlOf(CoverUrl(server, data, _preferCoverWidth, _preferCoverType.toStdString()));
    _unplayCount = data.UserData.UnplayedItemCount;
    _score = ScoreOf(data);
    // The child count has to be known: a series whose count is absent does not pass as empty.
    _isEmpty = server.Dialect().TellsSeriesChildren && data.Kind == MediaItemKind::Series && data.ChildCount &&
               *data.ChildCount == 0;
    if (auto logo = LogoUrl(server, data); !logo.empty()) _titleImage = UrlOf(logo);
    _year = YearText(data);
    _symbol = SymbolOf(data.Kind);
    _useImmersiveCover = Context()->Settings().ReadLocalSetting<bool>(
        std::string(core::EnumName(SettingNames::UseImmersiveCover)), true);
    // The item is moved away here, so whatever is read from data has to be read above this line.
    // UpdateState comes after it to work on the new item, and an empty series loses its played
    // mark before QML is told.
    SetData(std::move(data));
    UpdateState();
    if (_isEmpty && IsPlayed()) SetIsPlayed(false);
    emit propertiesChanged();
}

bool ProductItemViewModel::CanPlay() const noexcept {
    switch (Data().Kind) {
    case MediaItemKind::Movie:
    case MediaItemKind::Episode:
    case MediaItemKind::Video:
    case MediaItemKind::MusicVideo:
    case MediaItemKind::Trailer: return true;
    default: return false;
    }
}

// Formats with the default locale, so 8.5 reads "8,5" where the comma is the decimal sign.
QString ProductItemViewModel::ScoreText() const {
    // A score of 0 is no rating: the card shows none.
    return _score && *_score > 0 ? QLocale().toString(*_score, 'f', 1) : QString();
}

void ProductItemViewModel::OnUserDataChanged() {
    // User data without a count keeps the number shown so far, whereas UpdateProperties takes over
    // a missing count too.
    if (auto unplayed = Data().UserData.UnplayedItemCount) _unplayCount = unplayed;
    if (_isEmpty && IsPlayed()) SetIsPlayed(false);
    emit propertiesChanged();
}

void ProductItemViewModel::OnUnFavorited() {
    if (_onUnfavorite) _onUnfavorite(this);
}

Command* ProductItemViewModel::ActivateCommand() {
    return Command::Lazy(_activateCommand, this, "ActivateCommand", [this](QVariant confirmed) { return ActivateAsync(confirmed.toBool()); });
}

QCoro::Task<> ProductItemViewModel::ActivateAsync(bool confirmed) {
    // The card can be destroyed while the question is open. self is null then, and the coroutine
    // has to end before it reads Data().
    QPointer<ProductItemViewModel> self(this);
    auto context = Context();
    if (_isEmpty && !confirmed) {
        auto ask = context->ConfirmAsync(ResourceToolkit::Text(StringNames::Tip),
                                         ResourceToolkit::Text(StringNames::ProductItemEmpty));
        bool yes = co_await ask;
        if (!yes || !self) co_return;
    }
    const auto& item = Data();
    switch (item.Kind) {
    case MediaItemKind::Folder:
    case MediaItemKind::BoxSet:
    case MediaItemKind::CollectionFolder:
    case MediaItemKind::UserView: context->OpenOverlay(library_pages::kCollection, QVariant::fromValue(item)); break;
    case MediaItemKind::Series:
    case MediaItemKind::Movie: context->OpenOverlay(library_pages::kDetail, QVariant::fromValue(item)); break;
    case MediaItemKind::Playlist: context->OpenOverlay(library_pages::kPlaylist, QVariant::fromValue(item)); break;
    case MediaItemKind::Person: context->OpenOverlay(library_pages::kActor, QVariant::fromValue(item)); break;
    default: break;
    }
}

QUrl GenreItemViewModel::coverAt(int pixelWidth) const {
    return CoverUrlAtWidth(_cover, pixelWidth);
}

// The cover is built from _data because the data argument has been moved from by then. This relies
// on _data being declared before _cover, as members are initialised in declaration order.
GenreItemViewModel::GenreItemViewModel(LibraryContextPtr context, const IMediaServer& server, MediaItem data,
                                       QString itemTypes, QObject* parent)
    : ViewModelBase(parent),
      _context(std::move(context)),
      _data(std::move(data)),
      _itemTypes(std::move(itemTypes)),
      _cover(UrlOf(CoverUrl(server, _data, ProductItemViewModel::kCardWidth))) {}

Command* GenreItemViewModel::ActiveCommand() {
    if (!_activeCommand)
        _activeCommand = new Command("ActiveCommand", Command::SyncBody([this](QVariant) { Active(); }), {}, this);
    return _activeCommand;
}

void GenreItemViewModel::Active() {
    // Genre and kinds are copied into the parameter, so the page does not depend on this card
    // staying alive.
    _context->OpenOverlay(library_pages::kGenre, QVariant::fromValue(GenreParameter{_data, _itemTypes}));
}

}  // namespace rz::app
