/*
 * Builds a playback request from a list entry and hands it to the application's player. PlayAsync
 * fetches the item's record, then the season's episodes if there is a season, and fills in the
 * configuration, server type and name before opening. Failures to fetch the item or open the
 * player go through ShowPlayFailure, while a failed episode fetch is only logged. The detail page
 * command passes the entry's item to the overlay.
 */
#include "app/library/items/MediaItemViewModelBase.h"

#include <QPointer>

#include <spdlog/spdlog.h>

#include "app/common/FailureText.h"
#include "app/common/ResourceToolkit.h"
#include "core/CancelToken.h"
#include "core/EnumNames.h"
#include "core/Logging.h"
#include "ui-kit/Background.h"

namespace rz::app {

using kit::Command;

// The log gets the caller's message; the tip puts the failure's own text into the PlayStartFailed
// string. A cancellation is recognised by its type and leaves before both.
void ShowPlayFailure(LibraryContext& context, const std::exception& error, const std::string& logMessage) {
    if (dynamic_cast<const core::OperationCanceled*>(&error)) return;
    core::LogException(spdlog::level::err, error, logMessage);
    context.ShowTip(ResourceToolkit::Format(StringNames::PlayStartFailed, {FailureText(error)}), kit::InfoType::Error);
}

Command* MediaItemViewModelBase::PlayCommand() {
    return Command::Lazy(_playCommand, this, "PlayCommand", [this](QVariant) { return PlayAsync(); });
}

Command* MediaItemViewModelBase::GoToProductPageCommand() {
    // Built by hand because the body is synchronous; the entry is the command's parent and so
    // deletes it.
    if (!_goToProductPageCommand)
        _goToProductPageCommand = new Command("GoToProductPageCommand",
                                              Command::SyncBody([this](QVariant) { GoToProductPage(); }), {}, this);
    return _goToProductPageCommand;
}

QCoro::Task<> MediaItemViewModelBase::PlayAsync() {
    // A play action set by the creator replaces everything below, including the loading tip and
    // the error handling: what it throws passes on to the caller.
    if (_playFunc) {
        auto play = _playFunc(this);
        co_await play;
        co_return;
    }
    QPointer<MediaItemViewModelBase> self(this);
    // Context and item are copied before the first wait, so the later steps do not read them from
    // an entry that may be gone.
    auto context = Context();
    auto item = Data();
    context->ShowTip(ResourceToolkit::Text(StringNames::FillingPlaylist), kit::InfoType::Loading);
    std::shared_ptr<IMediaServer> server;
    auto snapshot = std::make_shared<MediaSnapshot>();
    try {
        server = co_await context->GetServerAsync();
        if (!self || !server) co_return;
        auto fetchItem = [server, id = item.Id] { return server->GetPlaybackItem(id); };
        // The player gets the record fetched now, not the list's copy, and IsDataFresh marks it
        // so.
        snapshot->Data = co_await kit::background(fetchItem);
        snapshot->IsDataFresh = true;
    } catch (const std::exception& error) {
        ShowPlayFailure(*context, error, "Failed to get the item to play.");
        co_return;
    }
    if (!self) co_return;
    // Only an item with a season id gets a playlist; for others Playlist stays as the snapshot was
    // created.
    if (!item.SeasonId.empty()) {
        try {
            auto fetchEpisodes = [server, seriesId = item.SeriesId, seasonId = item.SeasonId] {
                return server->GetSeasonPlaylist(seriesId, seasonId);
            };
            snapshot->Playlist = co_await kit::background(fetchEpisodes);
        } catch (const std::exception& error) {
            // No return here: the item itself is already fetched, so it still plays, just without
            // the episodes.
            core::LogException(spdlog::level::err, error,
                               "Failed to get " + std::string(core::EnumName(server->Type())) +
                                   " episodes for playlist.");
        }
        if (!self) co_return;
    }
    // Without an open configuration the request carries a default one.
    snapshot->Config = context->Config().value_or(ConnectorConfig{});
    snapshot->Type = server->Type();
    snapshot->Name = item.Name;
    try {
        auto open = context->OpenPlayerAsync(std::move(snapshot));
        co_await open;
    } catch (const std::exception& error) {
        ShowPlayFailure(*context, error, "Failed to open the player.");
    }
}

void MediaItemViewModelBase::GoToProductPage() {
    Context()->OpenOverlay(library_pages::kDetail, QVariant::fromValue(Data()));
}

}  // namespace rz::app
