/*
 * Fills the file parts of a SourceKind for four kinds of file source and finds them again by
 * connector type. One template turns a source class and three page classes into closures, so
 * callers that hold only a FileSourceKind can create the source, register the pages and fetch them
 * as their base types. The lookups read SourceKinds::Shared() at every call, so they find a kind
 * only once it is registered there.
 */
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

// The container finds services by C++ type, so every kind needs page classes of its own; two kinds
// sharing one class would ask for the same singleton.
template <class Source, class FilesPage, class MediaPage, class RecentPage>
void AddFilePages(SourceKind& kind, const char* name) {
    auto files = std::make_shared<FileSourceKind>();
    // Copied out of kind, so that the closures hold the value and do not depend on the parameter
    // when they run later.
    const ConnectorType type = kind.Type;
    const QString prefix = QString::fromLatin1(name);
    files->Type = type;
    files->Name = prefix;
    files->CreateSource = [type](kit::Kernel& kernel) -> std::unique_ptr<IFileSource> {
        return std::make_unique<Source>(kernel, type);
    };
    files->AddFilesPage = [type](kit::KernelBuilder& builder) {
        builder.AddSingleton<FilesPage>([type](kit::Kernel& kernel) { return std::make_shared<FilesPage>(kernel, type); });
    };
    files->AddMediaRecentPages = [type, prefix](kit::KernelBuilder& builder) {
        // With the name "Smb" this gives "SmbMediaPageViewModel" and the next line
        // "SmbRecentPageViewModel".
        const std::string media = (prefix + QStringLiteral("MediaPageViewModel")).toStdString();
        const std::string recent = (prefix + QStringLiteral("RecentPageViewModel")).toStdString();
        builder.AddSingleton<MediaPage>([type, media](kit::Kernel& k) { return std::make_shared<MediaPage>(k, type, media); });
        builder.AddSingleton<RecentPage>(
            [type, recent](kit::Kernel& k) { return std::make_shared<RecentPage>(k, type, recent); });
    };
    files->FilesPage = [](kit::Kernel& kernel) -> std::shared_ptr<FilesPageViewModel> {
        return kernel.GetRequiredService<FilesPage>();
    };
    files->MediaPage = [](kit::Kernel& kernel) -> std::shared_ptr<MediaListPageViewModel> {
        return kernel.GetRequiredService<MediaPage>();
    };
    files->RecentPage = [](kit::Kernel& kernel) -> std::shared_ptr<MediaListPageViewModel> {
        return kernel.GetRequiredService<RecentPage>();
    };
    kind.Files = std::move(files);
    // The keys must match those used for navigation: RedirectFilesPage builds the same
    // "<Name>FilesPage" from the kind's Name.
    kind.Pages = {{prefix + "RecentPage", StringNames::RecentPlay, "History"},
                  {prefix + "FilesPage", StringNames::FileLibrary, "AppsListDetail"},
                  {prefix + "MediaPage", StringNames::Favorites, "StarLineHorizontal3"}};
}

}  // namespace

void AddLocalFiles(SourceKind& kind) {
    AddFilePages<LocalFileSource, LocalFilesPageViewModel, LocalMediaPageViewModel, LocalRecentPageViewModel>(kind,
                                                                                                            "Local");
}

void AddSmbFiles(SourceKind& kind) {
    AddFilePages<SmbFileSource, SmbFilesPageViewModel, SmbMediaPageViewModel, SmbRecentPageViewModel>(kind, "Smb");
}

void AddWebDavFiles(SourceKind& kind) {
    AddFilePages<WebDavFileSource, WebDavFilesPageViewModel, WebDavMediaPageViewModel, WebDavRecentPageViewModel>(
        kind, "WebDav");
}

void AddOneOneFiveFiles(SourceKind& kind) {
    AddFilePages<OneOneFiveFileSource, OneOneFiveFilesPageViewModel, OneOneFiveMediaPageViewModel,
                 OneOneFiveRecentPageViewModel>(kind, "OneOneFive");
}

std::vector<std::shared_ptr<const FileSourceKind>> FileSourceKinds() {
    std::vector<std::shared_ptr<const FileSourceKind>> kinds;
    // Kinds without a files part are left out. The shared pointers let callers keep a kind alive
    // inside closures of their own.
    for (const auto* kind : SourceKinds::Shared().All())
        if (kind->Files) kinds.push_back(kind->Files);
    return kinds;
}

// The pointer is borrowed from the registered kind. Null covers both an unregistered type and a
// registered one without files.
const FileSourceKind* FindFileSourceKind(ConnectorType type) {
    const auto* kind = SourceKinds::Shared().Find(type);
    return kind ? kind->Files.get() : nullptr;
}

std::unique_ptr<IFileSource> CreateFileSource(ConnectorType type, kit::Kernel& kernel) {
    const auto* kind = FindFileSourceKind(type);
    if (!kind) throw std::invalid_argument("The connector type has no file source.");
    return kind->CreateSource(kernel);
}

void RedirectFilesPage(kit::Kernel& kernel, ConnectorType type, const std::string& folder) {
    const auto* kind = FindFileSourceKind(type);
    if (!kind) throw std::invalid_argument("The connector type has no files page.");
    // Set before navigating, because the page's initialisation reads RedirectPath to choose the
    // folder it lists first.
    kind->FilesPage(kernel)->RedirectPath = folder;
    kernel.GetRequiredService<IPageNavigator>()->NavigateTo(kind->Name + QStringLiteral("FilesPage"));
}

}  // namespace rz::app
