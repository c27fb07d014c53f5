/*
 * Plays a recent file: fills a snapshot from the source, adds the files of its folder, then starts
 * playback.
 */
#include "app/files/RecentPageViewModel.h"

#include <QPointer>

namespace rz::app {

RecentPageViewModel::RecentPageViewModel(kit::Kernel& kernel, ConnectorType sourceType, std::string className)
    : MediaListPageViewModel(kernel, sourceType, FileList::Recent, std::move(className)) {}

QCoro::Task<> RecentPageViewModel::OpenAsync(QObject* object) {
    auto* item = static_cast<StorageItemViewModelBase*>(object);
    auto snapshot = NewSnapshot();
    Source().FillRequest(*snapshot, item);
    snapshot->Name = Source().PlayNameOf(item);
    QPointer<RecentPageViewModel> self(this);
    auto list = AddFolderPlaylistAsync(snapshot, item);
    // The page can be destroyed during the wait, so self is checked before PlayAsync touches it; a
    // false result also ends the attempt.
    if (!co_await std::move(list) || !self) co_return;
    co_await PlayAsync(std::move(snapshot));
}

}  // namespace rz::app
