/*
 * Loads the page of one person from the media server, first the person, then the movie row, then
 * the series row, and sends changes of the favourite mark. A new initialisation cancels the one
 * before and raises the generation; after an await the older coroutine sees the different number,
 * or that the view model is gone, and stops before it changes anything. Server calls run through
 * kit::background with their own copies of the arguments, and the results are stored between those
 * calls and announced by signals. The favourite request is matched by person id instead of
 * generation.
 */
#include "app/library/lists/MediaActorPageViewModel.h"

#include <QDateTime>
#include <QPointer>
#include <QRegularExpression>

#include <spdlog/spdlog.h>

#include "app/common/FailureText.h"
#include "app/common/ResourceToolkit.h"
#include "app/library/items/CoverUrls.h"
#include "app/library/items/ProductItemViewModel.h"
#include "core/Logging.h"
#include "ui-kit/Background.h"

namespace rz::app {
namespace {

using kit::Command;

// The person's birth date in local time, "yyyy-MM-dd", or empty.
QString BirthDate(const MediaItem& person) {
    if (!person.PremiereDate) return {};
    auto utc = QDateTime::fromSecsSinceEpoch(person.PremiereDate->ToUnixSeconds(), Qt::UTC);
    // The local day can differ from the UTC day: 1980-05-01 20:00 UTC becomes 1980-05-02 at UTC+8.
    return utc.toLocalTime().toString(QStringLiteral("yyyy-MM-dd"));
}

// No start index is set: a row is a single request of at most kRowSize items. Series ask for
// ChildCount in addition to the fields of movies.
MediaItemQuery RowQuery(const std::string& personId, MediaItemKind kind) {
    MediaItemQuery q;
    q.Limit = MediaActorPageViewModel::kRowSize;
    q.Recursive = true;
    q.SortFields = "SortName";
    q.SortOrder = MediaSortOrder::Ascending;
    q.Types = {kind};
    q.PersonIds = {personId};
    q.Fields = kind == MediaItemKind::Series
                       ? "ChildCount,Container,ProductionYear,EndDate,CommunityRating,PrimaryImageAspectRatio"
                       : "Container,ProductionYear,EndDate,CommunityRating,PrimaryImageAspectRatio";
    return q;
}

}  // namespace

MediaActorPageViewModel::MediaActorPageViewModel(LibraryContextPtr context, QObject* parent)
    : ViewModelBase(parent),
      _context(std::move(context)),
      _movies(new kit::PagedListModel(kRowSize, this)),
      _series(new kit::PagedListModel(kRowSize, this)) {}

Command* MediaActorPageViewModel::InitializeCommand() {
    return Command::Lazy(_initializeCommand, this, "InitializeCommand",
                         [this](QVariant parameter) { return InitializeAsync(std::move(parameter)); });
}
Command* MediaActorPageViewModel::RetryCommand() {
    return Command::Lazy(_retryCommand, this, "RetryCommand", [this](QVariant) { return RetryAsync(); });
}
Command* MediaActorPageViewModel::MarkAsFavoriteCommand() {
    return Command::Lazy(_markAsFavoriteCommand, this, "MarkAsFavoriteCommand",
                         [this](QVariant) { return SetFavoriteAsync(true); });
}
Command* MediaActorPageViewModel::MarkAsUnfavoriteCommand() {
    return Command::Lazy(_markAsUnfavoriteCommand, this, "MarkAsUnfavoriteCommand",
                         [this](QVariant) { return SetFavoriteAsync(false); });
}

QCoro::Task<> MediaActorPageViewModel::RetryAsync() {
    // Nothing has been opened yet, so there is nothing to repeat.
    if (_opened.Id.empty()) co_return;
    // The variant holds a copy, so InitializeAsync can assign _opened again while it works from
    // its parameter.
    auto load = InitializeAsync(QVariant::fromValue(_opened));
    co_await load;
}

void MediaActorPageViewModel::openFullList(bool series) {
    _context->OpenOverlay(series ? library_pages::kPersonSeries : library_pages::kPersonMovies, QVariant::fromValue(_person));
}

void MediaActorPageViewModel::ClearLinks() {
    // The list is emptied and announced before the objects go, so bindings let go of them first;
    // deleteLater then waits for the event loop.
    auto links = std::move(_links);
    _links.clear();
    emit linksChanged();
    for (auto* link : links) link->deleteLater();
}

QString MediaActorPageViewModel::NormalizeDescription(const QString& text) {
    if (text.trimmed().isEmpty()) return text;
    // "\r\n" comes first in the pattern so that the pair counts as one break. "Born here.<br><br>
    // Actor." becomes "Born here.\r\nActor.".
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|<br>"));
    QStringList lines;
    for (const auto& piece : text.split(breaks, Qt::SkipEmptyParts)) lines << piece.trimmed();
    // A last piece of blanks passes the split and is empty once trimmed: "A\n " joins to "A\r\n",
    // and the loop below cuts that ending off.
    QString out = lines.join(QStringLiteral("\r\n"));
    while (out.endsWith(QLatin1Char('\n')) || out.endsWith(QLatin1Char('\r'))) out.chop(1);
    return out;
}

QCoro::Task<> MediaActorPageViewModel::InitializeAsync(QVariant parameter) {
    // Unsuitable values return here, before the load in flight is touched.
    if (!parameter.canConvert<MediaItem>()) co_return;
    auto person = parameter.value<MediaItem>();
    if (person.Kind != MediaItemKind::Person) co_return;
    // Another person while one loads: the older load is dropped.
    _cancel.Cancel();
    // This load needs a token from a source that has not been cancelled.
    _cancel = core::CancelSource();
    // Cancelling may come too late for a call that has already finished; the number still marks
    // its result as old.
    auto generation = ++_generation;
    auto cancel = _cancel.Token();
    // _person is replaced by the server's fuller item below, while _opened stays as given for
    // RetryAsync.
    _person = person;
    _opened = person;
    _isLoading = true;
    _isFailed = false;
    _movies->Reset();
    _series->Reset();
    ClearLinks();
    emit stateChanged();
    QPointer<MediaActorPageViewModel> self(this);
    auto context = _context;
    // self is tested first because _generation belongs to the view model and must not be read once
    // that is destroyed.
    auto current = [&] { return self && generation == _generation; };
    try {
        auto server = co_await context->RequireServerAsync();
        if (current()) {
            auto id = person.Id;
            auto loadPerson = [server, id, cancel] { return server->GetItem(id, cancel); };
            auto loaded = co_await kit::background(loadPerson);
            if (!current()) co_return;
            // Without an item the details stay as they are, but the rows are still requested by
            // the id.
            if (loaded) {
                _person = *loaded;
                _name = QString::fromStdString(loaded->Name);
                auto avatar = CoverUrl(*server, *loaded, ProductItemViewModel::kCardWidth);
                _avatar = avatar.empty() ? QUrl() : QUrl(QString::fromStdString(avatar));
                _description = QString::fromStdString(loaded->Overview);
                _isFavorited = loaded->UserData.IsFavorite;
                auto date = BirthDate(*loaded);
                auto place = loaded->ProductionLocations.empty() ? QString()
                                                                 : QString::fromStdString(loaded->ProductionLocations[0]);
                // Either part may be missing: the line keeps single spaces.
                _subtitle = date.isEmpty() && place.isEmpty()
                                ? QString()
                                : ResourceToolkit::Format(StringNames::ActorBrithTemplate, {date, place}).simplified();
                // The link items are children of this view model and live until ClearLinks removes
                // them.
                for (const auto& link : loaded->ExternalUrls)
                    _links.push_back(new ExternalUrlItemViewModel(QString::fromStdString(link.Name),
                                                                  QString::fromStdString(link.Url), this));
                emit linksChanged();
                // Announced now so that the details show while the rows are still loading.
                emit stateChanged();
            }
            // The rows load one after the other, so a failure with the movies also leaves the
            // series unloaded.
            for (auto* row : {_movies, _series}) {
                auto query = RowQuery(person.Id, row == _movies ? MediaItemKind::Movie : MediaItemKind::Series);
                auto loadRow = [server, query, cancel] { return server->GetItems(query, cancel); };
                // Taken before the await, so the page is handed over under the load it was
                // requested for.
                auto ticket = row->BeginLoad();
                auto page = co_await kit::background(loadRow);
                if (!current()) co_return;
                std::vector<QObject*> cards;
                // Cards are made after the check above, so a dropped load creates none.
                for (auto& item : page.Items) cards.push_back(new ProductItemViewModel(context, *server, std::move(item)));
                row->AppendPage(ticket, std::move(cards), true);
            }
            _description = NormalizeDescription(_description);
        }
    } catch (const core::OperationCanceled&) {
    } catch (const std::exception& error) {
        // The failure of a replaced load is neither logged nor shown; a cancellation ends in the
        // handler above without a message.
        if (current()) {
            core::LogException(spdlog::level::err, error, "Failed to load actor detail");
            context->ShowTip(FailureText(error), kit::InfoType::Error);
            _isFailed = true;
        }
    }
    // A replaced load must not clear _isLoading, which by now belongs to its successor.
    if (!current()) co_return;
    _isLoading = false;
    emit stateChanged();
}

QCoro::Task<> MediaActorPageViewModel::SetFavoriteAsync(bool favorite) {
    // One favourite request runs at a time, and none before a person is known.
    if (_isFavoriting || _person.Id.empty()) co_return;
    _isFavoriting = true;
    emit stateChanged();
    QPointer<MediaActorPageViewModel> self(this);
    auto context = _context;
    // Kept to tell, after the await, whether the page still shows the same person.
    auto id = _person.Id;
    const auto& dialect = context->Dialect();
    // The server's refusal is logged as any favourite mark; a failure before the request as the actor's.
    bool sent = false;
    try {
        auto server = co_await context->GetServerAsync();
        // A null server ends the request without a message; the flag is still cleared below.
        if (self && server) {
            auto send = [server, id, favorite] { return server->SetFavorite(id, favorite); };
            sent = true;
            auto data = co_await kit::background(send);
            // If another person was opened meanwhile, the answer must not be written onto them.
            if (self && id == _person.Id) {
                _person.UserData = data;
                // The server's answer decides the mark, not the value that was asked for.
                _isFavorited = data.IsFavorite;
                if (favorite) context->ShowTip(ResourceToolkit::Text(StringNames::Favorited), kit::InfoType::Success);
            }
        }
    } catch (const std::exception& error) {
        const char* message = sent       ? FavoriteFailureMessage(dialect, favorite)
                              : favorite ? "Failed to mark actor as favorite."
                                         : "Failed to unmark actor as favorite.";
        core::LogException(spdlog::level::err, error, message);
        context->ShowTip(FailureText(error), kit::InfoType::Error);
    }
    if (!self) co_return;
    // Cleared whichever person is shown now, since the flag guards the request and would otherwise
    // block later ones.
    _isFavoriting = false;
    emit stateChanged();
}

}  // namespace rz::app
