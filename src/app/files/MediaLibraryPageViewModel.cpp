/*
 * Opens an item of a media library: a folder redirects to the files page, while a file becomes a
 * play request whose playlist comes from the file's own folder or from the listed library, as the
 * source decides.
 */
#include "app/files/MediaLibraryPageViewModel.h"

#include <QPointer>

#include "app/files/FileSources.h"

namespace rz::app {

MediaLibraryPageViewModel::MediaLibraryPageViewModel(kit::Kernel& kernel, ConnectorType sourceType,
                                                     std::string className)
    : MediaListPageViewModel(kernel, sourceType, FileList::Library, std::move(className)) {}

QCoro::Task<> MediaLibraryPageViewModel::OpenAsync(QObject* object) {
    auto* item = static_cast<StorageItemViewModelBase*>(object);
    if (item->IsFolder()) {
        RedirectFilesPage(Kernel(), SourceType(), item->Key());
        co_return;
    }
    auto snapshot = NewSnapshot();
    Source().FillRequest(*snapshot, item);
    snapshot->Name = Source().PlayNameOf(item);
    if (Source().LibraryPlaysFolder()) {
        // The page can be destroyed while the folder is being listed, so it is checked before
        // PlayAsync touches its members.
        QPointer<MediaLibraryPageViewModel> self(this);
        auto list = AddFolderPlaylistAsync(snapshot, item);
        if (!co_await std::move(list) || !self) co_return;
    } else {
        for (auto* entry : Items().ItemsAs<StorageItemViewModelBase>())
            if (auto element = Source().PlaylistElementOf(entry)) snapshot->Playlist.push_back(std::move(*element));
    }
    co_await PlayAsync(std::move(snapshot));
}

}  // namespace rz::app
