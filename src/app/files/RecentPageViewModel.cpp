#include "app/files/RecentPageViewModel.h"

namespace rz::app {

RecentPageViewModel::RecentPageViewModel(kit::Kernel& kernel, ConnectorType sourceType, std::string className)
    : MediaListPageViewModel(kernel, sourceType, FileList::Recent, std::move(className)) {}

QCoro::Task<> RecentPageViewModel::OpenAsync(QObject* object) {
    auto* item = static_cast<StorageItemViewModelBase*>(object);
    auto snapshot = NewSnapshot();
    Source().FillRequest(*snapshot, item);
    snapshot->Name = Source().PlayNameOf(item);
    auto list = Source().SiblingPlaylistAsync(item, Logger());
    auto playlist = co_await std::move(list);
    for (auto& element : playlist) snapshot->Playlist.push_back(std::move(element));
    co_await PlayAsync(std::move(snapshot));
}

}  // namespace rz::app
