/*
 * Checks that local, SMB and WebDAV sources share one files page, one media page and one recent
 * page, each bound to the view model of the configuration that is open. A suite with parameters
 * runs the same two tests for each kind: it registers the view models in a fixture's container,
 * opens a configuration and compares what the registry of view models gives with what the
 * container holds. The last test covers the other side, connector types that are no file source.
 */
#include <gtest/gtest.h>

#include <QUrl>

#include <functional>
#include <stdexcept>
#include <vector>

#include "MediaTestSupport.h"
#include "app/files/FileSources.h"
#include "app/files/FilesDependencies.h"
#include "app/files/FilesPageViewModel.h"
#include "app/files/MediaLibraryPageViewModel.h"
#include "app/files/MediaRecentDependencies.h"
#include "app/files/RecentPageViewModel.h"
#include "app/common/SourceKind.h"
#include "ui-kit/ViewModels.h"

namespace rz::app::mediatest {
namespace {

// A kind of file source and the view models of its three pages in the fixture's container.
struct KindCase {
    const char* Name;
    ConnectorType Type;
    std::string Detail;
    // These take the fixture as an argument because the cases are built before a fixture exists.
    // They return QObject*, so the different view model classes fit one type and can be compared
    // by address.
    std::function<QObject*(MediaFixture&)> Files, Media, Recent;
};

class FileSourceKindTest : public ::testing::TestWithParam<KindCase> {
protected:
    FileSourceKindTest() {
        RegisterFilesViewModels(f.Kernel());
        RegisterMediaRecentViewModels(f.Kernel());
    }
    ~FileSourceKindTest() override {
        // The names are registered through static functions, beyond this fixture, so they are
        // taken back here. The body of the destructor runs before the member f is destroyed, so
        // the names go while the container still exists.
        for (auto name : {"FilesPageViewModel", "MediaPageViewModel", "RecentPageViewModel"})
            kit::ViewModels::Unregister(QString::fromLatin1(name));
    }
    MediaFixture f;
};

TEST_P(FileSourceKindTest, TheOnePageOfEachPageKindTakesTheViewModelOfTheConfigurationOpen) {
    const auto& c = GetParam();
    // Before a configuration is opened, the shared name has no view model to give; the same lookup
    // after Open must find one.
    EXPECT_EQ(kit::ViewModels::Get(QStringLiteral("FilesPageViewModel")), nullptr) << "no configuration is open";
    f.Open(MakeConfig("config-1", c.Type, c.Detail));
    // A comparison of addresses: the page has to get the container's own instance, not a second
    // one of the same class.
    EXPECT_EQ(kit::ViewModels::Get(QStringLiteral("FilesPageViewModel")), c.Files(f));
    EXPECT_EQ(kit::ViewModels::Get(QStringLiteral("MediaPageViewModel")), c.Media(f));
    EXPECT_EQ(kit::ViewModels::Get(QStringLiteral("RecentPageViewModel")), c.Recent(f));

    // The kind's page keys open the one page of their page kind, with the kind's view model by name.
    const QString kind = QString::fromLatin1(c.Name);
    for (auto [page, qml] : {std::pair{"FilesPage", "FilesPage.qml"}, std::pair{"MediaPage", "MediaPage.qml"},
                             std::pair{"RecentPage", "RecentPage.qml"}}) {
        // For the kind "Smb" and the page "FilesPage" the key is "SmbFilesPage", which must lead
        // to the shared FilesPage.qml.
        const QString key = kind + QString::fromLatin1(page);
        const auto* type = PageRegistry::Instance().Find(key);
        ASSERT_TRUE(type) << key.toStdString();
        EXPECT_EQ(type->Source.fileName(), QString::fromLatin1(qml)) << key.toStdString();
        EXPECT_TRUE(type->Initializable);
    }
    // The name with the kind in front, such as "SmbFilesPageViewModel", has to give the same
    // object as the shared name above.
    EXPECT_EQ(kit::ViewModels::Get(kind + QStringLiteral("FilesPageViewModel")), c.Files(f));
    EXPECT_EQ(kit::ViewModels::Get(kind + QStringLiteral("MediaPageViewModel")), c.Media(f));
    EXPECT_EQ(kit::ViewModels::Get(kind + QStringLiteral("RecentPageViewModel")), c.Recent(f));
}

// The main window's menu of the kind names the pages the files area registered for it: recently
// played, files, media library.
TEST_P(FileSourceKindTest, TheKindsMenuOpensItsRegisteredPages) {
    const auto& c = GetParam();
    const auto* kind = SourceKinds::Shared().Find(c.Type);
    ASSERT_TRUE(kind);
    std::vector<QString> shown;
    for (const auto& page : kind->Pages) {
        const auto* type = PageRegistry::Instance().Find(page.PageKey);
        ASSERT_TRUE(type) << page.PageKey.toStdString();
        EXPECT_TRUE(page.PageKey.startsWith(QString::fromLatin1(c.Name))) << page.PageKey.toStdString();
        shown.push_back(type->Source.fileName());
    }
    // The vector compares order as well as content, so a page registered at another place in the
    // menu fails too.
    EXPECT_EQ(shown, (std::vector<QString>{"RecentPage.qml", "FilesPage.qml", "MediaPage.qml"}));
}

// The name of a case serves twice: as the ending of the test's name, where GoogleTest takes only
// letters, digits and underscores, and as the prefix of page keys and view model names. Changing
// it breaks the lookups above.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FileSourceKindTest,
    ::testing::Values(
        KindCase{"Local", ConnectorType::Local, R"({"Path":"/srv/videos"})",
                 [](MediaFixture& f) -> QObject* { return &f.Get<LocalFilesPageViewModel>(); },
                 [](MediaFixture& f) -> QObject* { return &f.Get<LocalMediaPageViewModel>(); },
                 [](MediaFixture& f) -> QObject* { return &f.Get<LocalRecentPageViewModel>(); }},
        KindCase{"Smb", ConnectorType::Smb, R"({"Name":"nas","IP":"127.0.0.1"})",
                 [](MediaFixture& f) -> QObject* { return &f.Get<SmbFilesPageViewModel>(); },
                 [](MediaFixture& f) -> QObject* { return &f.Get<SmbMediaPageViewModel>(); },
                 [](MediaFixture& f) -> QObject* { return &f.Get<SmbRecentPageViewModel>(); }},
        KindCase{"WebDav", ConnectorType::WebDav, R"({"Host":"http://127.0.0.1","Port":8080,"Path":"/dav"})",
                 [](MediaFixture& f) -> QObject* { return &f.Get<WebDavFilesPageViewModel>(); },
                 [](MediaFixture& f) -> QObject* { return &f.Get<WebDavMediaPageViewModel>(); },
                 [](MediaFixture& f) -> QObject* { return &f.Get<WebDavRecentPageViewModel>(); }}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(FileSourcesTest, OnlyTheFileSourceKindsHaveASource) {
    MediaFixture f;
    for (auto type : {ConnectorType::Local, ConnectorType::Smb, ConnectorType::WebDav}) {
        ASSERT_TRUE(FindFileSourceKind(type));
        EXPECT_EQ(CreateFileSource(type, f.Kernel())->Type(), type);
    }
    for (auto type : {ConnectorType::Emby, ConnectorType::Jellyfin}) {
        // For a type without files the lookup gives an empty result, while creating a source or
        // redirecting a page throws.
        EXPECT_FALSE(FindFileSourceKind(type));
        EXPECT_THROW(CreateFileSource(type, f.Kernel()), std::invalid_argument);
        EXPECT_THROW(RedirectFilesPage(f.Kernel(), type, "/somewhere"), std::invalid_argument);
    }
}

}  // namespace
}  // namespace rz::app::mediatest
