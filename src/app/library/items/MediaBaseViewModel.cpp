/*
 * Sends played and favourite marks to the server and copies its answer into the entry. The four
 * commands all go through ChangeMarkAsync, which updates this entry, calls the hook and then
 * announces the new user data through the context's ItemMarks. Other entries with the same item id
 * pick it up in the handler connected by the constructor. Each coroutine checks after a wait that
 * the entry still exists, since a page may destroy it meanwhile.
 */
#include "app/library/items/MediaBaseViewModel.h"

#include <QPointer>

#include <spdlog/spdlog.h>

#include "app/common/FailureText.h"
#include "core/Logging.h"
#include "ui-kit/Background.h"

namespace rz::app {
namespace {

using kit::Command;

// Row by dialect.Column (0 Emby, 1 Jellyfin), entry by mark. The entries must keep the order of
// the Mark enum, whose value ChangeMarkAsync casts to the index: Played 0, Unplayed 1, Favorite 2,
// Unfavorite 3.
const char* FailureMessage(const MediaServerDialect& dialect, int mark) {
    static const char* const emby[] = {"Failed to mark Emby item as played.", "Failed to mark Emby item as unplay.",
                                       "Failed to mark Emby item as favorite.",
                                       "Failed to remove Emby item from favorites."};
    static const char* const jelly[] = {"Failed to mark Jellyfin item as played.", "Failed to mark Jellyfin item as unplay.",
                                        "Failed to mark Jellyfin item as favorite.",
                                        "Failed to unmark Jellyfin item as favorite."};
    const char* const* byServer[] = {emby, jelly};
    return byServer[dialect.Column][mark];
}

}  // namespace

// Gives callers outside this class the two favourite texts without the private Mark enum: with
// Column 0, false picks entry 3, "Failed to remove Emby item from favorites."
const char* FavoriteFailureMessage(const MediaServerDialect& dialect, bool favorite) {
    return FailureMessage(dialect, favorite ? 2 : 3);
}

MediaBaseViewModel::MediaBaseViewModel(LibraryContextPtr context, MediaItem data, QObject* parent)
    : ViewModelBase(parent), _context(std::move(context)), _data(std::move(data)) {
    // A mark another entry of the item made (on the detail page, in another list) shows here too.
    connect(&_context->Marks(), &ItemMarks::changed, this,
            [this](const std::string& itemId, const MediaUserData& data, const QObject* origin) {
                // The origin has already applied the answer itself. Empty ids are refused because
                // two entries without an id would otherwise match each other.
                if (origin == this || itemId.empty() || itemId != _data.Id) return;
                _data.UserData = data;
                UpdateState();
                OnUserDataChanged();
            });
}

Command* MediaBaseViewModel::MarkAsPlayedCommand() {
    // The command is created at first use and kept in the member, so the CONSTANT property keeps
    // giving the same object.
    return Command::Lazy(_markAsPlayedCommand, this, "MarkAsPlayedCommand", [this](QVariant) { return MarkAsPlayedAsync(); });
}
Command* MediaBaseViewModel::MarkAsUnplayCommand() {
    return Command::Lazy(_markAsUnplayCommand, this, "MarkAsUnplayCommand", [this](QVariant) { return MarkAsUnplayAsync(); });
}
Command* MediaBaseViewModel::MarkAsFavoriteCommand() {
    return Command::Lazy(_markAsFavoriteCommand, this, "MarkAsFavoriteCommand",
                         [this](QVariant) { return MarkAsFavoriteAsync(); });
}
Command* MediaBaseViewModel::RemoveFavoriteCommand() {
    return Command::Lazy(_removeFavoriteCommand, this, "RemoveFavoriteCommand",
                         [this](QVariant) { return RemoveFavoriteAsync(); });
}

void MediaBaseViewModel::UpdateState() {
    SetProperty(_isPlayed, _data.UserData.Played, &MediaBaseViewModel::isPlayedChanged);
    SetProperty(_isFavorited, _data.UserData.IsFavorite, &MediaBaseViewModel::isFavoritedChanged);
}

QCoro::Task<bool> MediaBaseViewModel::ChangeMarkAsync(Mark mark) {
    // The context and id are copied into the coroutine because the entry may be destroyed during a
    // wait, and the catch block still needs the context to show its tip.
    QPointer<MediaBaseViewModel> self(this);
    auto context = _context;
    auto id = _data.Id;
    const auto& dialect = context->Dialect();
    try {
        auto server = co_await context->GetServerAsync();
        // A null server ends here with no tip and no log entry; the marks stay as they were.
        if (!self || !server) co_return false;
        auto send = [server, id, mark] {
            switch (mark) {
            case Mark::Played: return server->SetPlayed(id, true);
            case Mark::Unplayed: return server->SetPlayed(id, false);
            case Mark::Favorite: return server->SetFavorite(id, true);
            case Mark::Unfavorite: break;
            }
            // Unfavorite breaks out of the switch to reach this call, so every mark returns the
            // server's user data.
            return server->SetFavorite(id, false);
        };
        auto userData = co_await kit::background(send);
        if (!self) co_return false;
        // The server's answer is stored, not the requested mark. This entry is complete before the
        // announcement, and passing itself as origin keeps its own handler from running
        // OnUserDataChanged a second time.
        _data.UserData = std::move(userData);
        UpdateState();
        OnUserDataChanged();
        context->Marks().Announce(id, _data.UserData, this);
        co_return true;
    } catch (const std::exception& error) {
        core::LogException(spdlog::level::err, error, FailureMessage(dialect, static_cast<int>(mark)));
        context->ShowTip(FailureText(error), kit::InfoType::Error);
    }
    co_return false;
}

QCoro::Task<> MediaBaseViewModel::MarkAsPlayedAsync() {
    QPointer<MediaBaseViewModel> self(this);
    bool accepted = co_await ChangeMarkAsync(Mark::Played);
    if (!self) co_return;
    // Stored before the hook runs, because OnMarkPlayed is called for a refused mark too and can
    // tell the two apart only through LastMarkAccepted.
    _lastMarkAccepted = accepted;
    OnMarkPlayed();
}

QCoro::Task<> MediaBaseViewModel::MarkAsUnplayAsync() {
    QPointer<MediaBaseViewModel> self(this);
    bool accepted = co_await ChangeMarkAsync(Mark::Unplayed);
    if (!self) co_return;
    _lastMarkAccepted = accepted;
    OnMarkUnplayed();
}

QCoro::Task<> MediaBaseViewModel::MarkAsFavoriteAsync() { co_await ChangeMarkAsync(Mark::Favorite); }

QCoro::Task<> MediaBaseViewModel::RemoveFavoriteAsync() {
    QPointer<MediaBaseViewModel> self(this);
    bool accepted = co_await ChangeMarkAsync(Mark::Unfavorite);
    // Unlike the played hooks, this one runs only after an accepted removal, so a refused one does
    // not reach derived entries.
    if (self && accepted) OnUnFavorited();
}

}  // namespace rz::app
