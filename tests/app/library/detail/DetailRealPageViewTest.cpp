// The item detail page over its real view model against the fake Emby and Jellyfin servers: a
// series opens from its card, and its header, play button and the season's episodes show inside the
// window at two sizes.
#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>

#include <memory>

#include "../HomeFixture.h"
#include "DetailTestSupport.h"
#include "app/library/LibraryModule.h"
#include "app/library/detail/MediaProductDetailPageViewModel.h"
#include "ui-kit/ViewModels.h"

namespace rz::app::test {
namespace {

constexpr int kShow = 1000, kFirst = 1001, kSecond = 1002;

class DetailRealPageViewTest : public ::testing::TestWithParam<ConnectorType> {
protected:
    DetailRealPageViewTest() {
        if (QQuickStyle::name().isEmpty()) QQuickStyle::setStyle(QStringLiteral("Material"));
        InitializeLibraryModule(engine);
        kit::ViewModels::Register(QStringLiteral("MediaProductDetailPageViewModel"), [this] { return vm.get(); });
        DetailPaths paths{GetParam()};
        auto& fake = library->Fake();
        fake.Route("GET", paths.Item(kShow),
                   Answer{200, DetailItem(kShow, "Series", "The Long Show",
                                          R"("Overview":"A long show.","CommunityRating":8.25,"ProductionYear":2019)")});
        fake.Route("GET", paths.Seasons(kShow),
                   Answer{200, ItemList({DetailItem(kFirst, "Season", "Season 1", R"("IndexNumber":1)"),
                                         DetailItem(kSecond, "Season", "Season 2", R"("IndexNumber":2)")})});
        fake.Route("GET", paths.Episodes(kShow),
                   Answer{200, ItemList({DetailItem(1011, "Episode", "Pilot", R"("IndexNumber":1,"ParentIndexNumber":1)"),
                                         DetailItem(1012, "Episode", "Second", R"("IndexNumber":2,"ParentIndexNumber":1)")})});
        fake.Route("GET", paths.NextUp(), Answer{200, ItemList({})});
    }
    ~DetailRealPageViewTest() override {
        window.reset();
        kit::ViewModels::Unregister(QStringLiteral("MediaProductDetailPageViewModel"));
    }

    void Load(int width, int height) {
        QQmlComponent component(&engine);
        component.setData(QStringLiteral("import QtQuick\nimport QtQuick.Controls\nimport RarezoRurozo.Kit\n"
                                         "import RarezoRurozo.Library\n"
                                         "ApplicationWindow { width: %1; height: %2; visible: true; color: Theme.background\n"
                                         "  MediaProductDetailPage { anchors.fill: parent } }")
                              .arg(width)
                              .arg(height)
                              .toUtf8(),
                          QUrl(QStringLiteral("qrc:/test/DetailRealPage.qml")));
        window.reset(qobject_cast<QQuickWindow*>(component.create()));
        ASSERT_TRUE(window) << component.errorString().toStdString();
    }
    QQuickItem* Find(const char* name) const {
        auto all = ShownItems(*window, name);
        return all.empty() ? nullptr : all.front();
    }
    QString Text(const char* name) const {
        auto* item = Find(name);
        return item ? item->property("text").toString() : QString();
    }

    std::shared_ptr<kit::Kernel> strings = UseStringTables("en-US");
    std::shared_ptr<FakeLibrary> library = std::make_shared<FakeLibrary>(GetParam());
    std::unique_ptr<MediaProductDetailPageViewModel> vm = std::make_unique<MediaProductDetailPageViewModel>(library);
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
};

TEST_P(DetailRealPageViewTest, ASeriesFromItsCardShowsItsHeaderAndEpisodesInsideTheWindow) {
    Load(1120, 740);
    MediaItem card;
    card.Id = ItemId(kShow);
    card.Name = "The Long Show";
    card.Kind = MediaItemKind::Series;
    card.TypeName = "Series";
    vm->InitializeCommand()->execute(QVariant::fromValue(card));
    ASSERT_TRUE(WaitUntil([&] { return !vm->IsLoading() && ShownItems(*window, "episodeCard").size() == 2; }));
    EXPECT_FALSE(vm->IsFailed());
    EXPECT_EQ(Text("nameBlock"), QStringLiteral("The Long Show"));
    EXPECT_TRUE(Text("ratingBadge").contains(QStringLiteral("8.2")));

    for (auto [w, h] : {std::pair{640, 480}, {1600, 1000}}) {
        SCOPED_TRACE(w);
        window->resize(w, h);
        WaitUntil([&] { return window->contentItem()->width() == w; });
        WaitUntil([] { return false; }, 100);
        for (const char* name : {"nameBlock", "playMain", "episodeCard"}) {
            auto* item = Find(name);
            ASSERT_TRUE(item) << name;
            auto rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            EXPECT_GE(rect.left(), -0.5) << name;
            EXPECT_LE(rect.right(), w + 0.5) << name;
        }
    }

}

INSTANTIATE_TEST_SUITE_P(Servers, DetailRealPageViewTest, ::testing::Values(ConnectorType::Emby, ConnectorType::Jellyfin),
                         [](const auto& info) { return info.param == ConnectorType::Emby ? "Emby" : "Jellyfin"; });

}  // namespace
}  // namespace rz::app::test
