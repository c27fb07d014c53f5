#include "app/files/FileSources.h"

#include <stdexcept>

#include "app/files/FilesPageViewModel.h"
#include "app/files/LocalFileSource.h"
#include "app/files/MediaLibraryPageViewModel.h"
#include "app/files/OneOneFiveFileSource.h"
#include "app/files/RecentPageViewModel.h"
#include "app/files/SmbFileSource.h"
#include "app/files/WebDavFileSource.h"
#include "app/common/IPageNavigator.h"

namespace rz::app {
namespace {

template <class Source, class FilesPage, class MediaPage, class RecentPage>
FileSourceKind MakeKind(ConnectorType type, const char* name) {
    FileSourceKind kind;
    kind.Type = type;
    kind.Name = QString::fromLatin1(name);
    kind.CreateSource = [](kit::Kernel& kernel) -> std::unique_ptr<IFileSource> {
        return std::make_unique<Source>(kernel);
    };
    kind.AddFilesPage = [](kit::KernelBuilder& builder) { builder.AddSingleton<FilesPage>(); };
    kind.AddMediaRecentPages = [](kit::KernelBuilder& builder) {
        builder.AddSingleton<MediaPage>().template AddSingleton<RecentPage>();
    };
    kind.FilesPage = [](kit::Kernel& kernel) -> std::shared_ptr<FilesPageViewModel> {
        return kernel.GetRequiredService<FilesPage>();
    };
    kind.MediaPage = [](kit::Kernel& kernel) -> std::shared_ptr<MediaListPageViewModel> {
        return kernel.GetRequiredService<MediaPage>();
    };
    kind.RecentPage = [](kit::Kernel& kernel) -> std::shared_ptr<MediaListPageViewModel> {
        return kernel.GetRequiredService<RecentPage>();
    };
    return kind;
}

}  // namespace

const std::vector<FileSourceKind>& FileSourceKinds() {
    static const std::vector<FileSourceKind> kinds{
        MakeKind<LocalFileSource, LocalFilesPageViewModel, LocalMediaPageViewModel, LocalRecentPageViewModel>(
            ConnectorType::Local, "Local"),
        MakeKind<SmbFileSource, SmbFilesPageViewModel, SmbMediaPageViewModel, SmbRecentPageViewModel>(
            ConnectorType::Smb, "Smb"),
        MakeKind<WebDavFileSource, WebDavFilesPageViewModel, WebDavMediaPageViewModel, WebDavRecentPageViewModel>(
            ConnectorType::WebDav, "WebDav"),
        MakeKind<OneOneFiveFileSource, OneOneFiveFilesPageViewModel, OneOneFiveMediaPageViewModel,
                 OneOneFiveRecentPageViewModel>(ConnectorType::OneOneFive, "OneOneFive"),
    };
    return kinds;
}

const FileSourceKind* FindFileSourceKind(ConnectorType type) {
    for (const auto& kind : FileSourceKinds())
        if (kind.Type == type) return &kind;
    return nullptr;
}

std::unique_ptr<IFileSource> CreateFileSource(ConnectorType type, kit::Kernel& kernel) {
    const auto* kind = FindFileSourceKind(type);
    if (!kind) throw std::invalid_argument("The connector type has no file source.");
    return kind->CreateSource(kernel);
}

void RedirectFilesPage(kit::Kernel& kernel, ConnectorType type, const std::string& folder) {
    const auto* kind = FindFileSourceKind(type);
    if (!kind) throw std::invalid_argument("The connector type has no files page.");
    kind->FilesPage(kernel)->RedirectPath = folder;
    kernel.GetRequiredService<IPageNavigator>()->NavigateTo(kind->Name + QStringLiteral("FilesPage"));
}

}  // namespace rz::app
