// The entries of the home and favourites pages: episodes, people, continue-watching cards and library
// tiles, over items of the fake Emby and Jellyfin servers.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstdlib>

#include "HomeFixture.h"
#include "app/common/ResourceToolkit.h"
#include "app/library/items/FootImage.h"
#include "app/library/home/MediaCollectionViewModels.h"
#include "app/library/home/MediaRecordItemViewModel.h"
#include "app/library/items/EpisodeItemViewModel.h"
#include "app/library/items/PeopleItemViewModel.h"
#include "data-center/CoreDataService.h"
#include "support/DataStore.h"
#include "support/TempHome.h"

namespace rz::app::test {
namespace {

using core::ConnectorType;

// An episode with id 1 and no run time, pictures, series id or season id; a test adds the ones its
// case depends on.
MediaItem Episode(std::optional<int> season, std::optional<int> index, std::string name = "Reunion") {
    MediaItem item;
    item.Id = ItemId(1);
    item.Kind = MediaItemKind::Episode;
    item.Name = std::move(name);
    item.SeriesName = "Show";
    item.ParentIndexNumber = season;
    item.IndexNumber = index;
    return item;
}

TEST(EpisodeEntryTest, PrefixAndDurationAsTheListsShowThem) {
    struct Case {
        std::optional<int> Season, Index;
        std::optional<std::int64_t> Ticks;
        const char *Prefix, *Duration;
    };
    // Run times count in ticks of 100 ns, so a second is 10,000,000 and a minute sixty times that.
    const std::int64_t minute = 600'000'000;
    // A missing number drops its letter too, so no season with index 7 gives "E7". Hours appear
    // from one hour on: 95 minutes read "01:35:00" but 42 minutes "42:00". A run time of zero
    // reads as empty, the same as none.
    for (const auto& c : {Case{2, 7, 95 * minute, "S2E7", "01:35:00"}, Case{{}, 7, 42 * minute, "E7", "42:00"},
                          Case{1, {}, {}, "S1", ""}, Case{{}, {}, {}, "", ""}, Case{1, 5, 0, "S1E5", ""},
                          Case{1, 5, 65 * minute + 9 * 10'000'000, "S1E5", "01:05:09"}}) {
        auto item = Episode(c.Season, c.Index);
        item.RunTimeTicks = c.Ticks;
        EXPECT_EQ(EpisodeItemViewModel::PrefixOf(item), c.Prefix);
        EXPECT_EQ(EpisodeItemViewModel::DurationOf(item), c.Duration);
    }
}

// A library tile's picture keeps its top as it was and fades its foot into a blur: one-pixel stripes
// are kept above 40 % of the height and smoothed away below 70 %; its foot is tinted.
TEST(FootImageTest, TheFootIsBlurredAndTheTopKeptAsItWas) {
    QImage stripes(160, 100, QImage::Format_ARGB32_Premultiplied);
    // Neighbouring columns alternate between black and white, the sharpest detail a picture can
    // hold, so any blur shows as a loss of contrast along a row.
    for (int y = 0; y < stripes.height(); ++y)
        for (int x = 0; x < stripes.width(); ++x) stripes.setPixelColor(x, y, x % 2 ? Qt::white : Qt::black);
    auto drawn = FootImage::WithBlurredFoot(stripes);
    ASSERT_EQ(drawn.size(), stripes.size());
    // The largest grey difference between two neighbours in row y, over columns 40 to 120; the
    // sides of the picture are left out.
    auto contrast = [&](int y) {
        int most = 0;
        for (int x = 40; x < 120; ++x) most = std::max(most, std::abs(qGray(drawn.pixel(x, y)) - qGray(drawn.pixel(x + 1, y))));
        return most;
    };
    // 255 is the full step from black to white, so these rows are untouched. Row 39 is the last
    // one above 40 % of the 100 rows; the next loop starts at 75, past the 70 % where the fade
    // ends.
    for (int y : {0, 20, 39}) EXPECT_EQ(contrast(y), 255) << y;
    for (int y : {75, 90, 99}) EXPECT_LT(contrast(y), 40) << y;
    // A null picture comes back null instead of being painted on.
    EXPECT_TRUE(FootImage::WithBlurredFoot(QImage()).isNull());
    // Under the name a light tint: clear down to 55 % of the height, 45 % black at the foot.
    QImage grey(160, 101, QImage::Format_RGB32);
    // Blurring a flat colour leaves it as it was, so any change measured here is the tint alone.
    // With 101 rows, row y lies at exactly y percent of the height.
    grey.fill(QColor(200, 200, 200));
    const QImage tinted = FootImage::WithBlurredFoot(grey);
    for (int y : {0, 40, 55}) EXPECT_NEAR(qGray(tinted.pixel(80, y)), 200, 2) << y;
    // 45 % black leaves 55 % of the grey: 200 becomes 110.
    EXPECT_NEAR(qGray(tinted.pixel(80, 100)), 200 * 0.55, 3) << "45 % black at the foot";
}

// An immersive card's cover keeps its top half and darkens its lower half towards the foot (72 % black
// at 0.45 of the half, 85 % at the foot), in its own format: an opaque cover stays opaque, a
// translucent one keeps its alpha, any other is made one of the two.
TEST(FootImageTest, TheLowerHalfDarkensTowardsTheFootInThePicturesFormat) {
    // The format put in and the one expected out. The first two come back as they are; grey and
    // RGB888 are the ones that turn into RGB32.
    struct Case {
        const char* name;
        QImage::Format format, shaded;
    };
    for (const Case& c : {Case{"opaque", QImage::Format_RGB32, QImage::Format_RGB32},
                          Case{"premultiplied", QImage::Format_ARGB32_Premultiplied, QImage::Format_ARGB32_Premultiplied},
                          Case{"grey", QImage::Format_Grayscale8, QImage::Format_RGB32},
                          Case{"RGB888", QImage::Format_RGB888, QImage::Format_RGB32}}) {
        SCOPED_TRACE(c.name);
        // With 201 rows the lower half runs from row 100 to row 200, so a row's distance from 100
        // is its percentage of that half: row 145 lies at 0.45.
        QImage picture(100, 201, QImage::Format_RGB32);
        picture.fill(QColor(200, 200, 200));
        // Filled first and converted afterwards, so each format starts from the same grey of 200.
        picture = picture.convertToFormat(c.format);
        const QImage drawn = FootImage::WithShadedFoot(picture);
        ASSERT_EQ(drawn.size(), picture.size());
        EXPECT_EQ(drawn.format(), c.shaded);
        const auto grey = [&](int y) { return qGray(drawn.pixel(50, y)); };
        for (int y : {0, 60, 99}) EXPECT_EQ(grey(y), 200) << y;
        EXPECT_NEAR(grey(100), 200, 2) << "clear at the middle";
        // 72 % black leaves 28 % of 200, which is 56; at the foot 85 % black leaves 30. The
        // tolerance of 3 allows for rounding in the painting.
        EXPECT_NEAR(grey(100 + 45), 200 * 0.28, 3) << "72 % black";
        EXPECT_NEAR(grey(200), 200 * 0.15, 3) << "85 % at the foot";
        // Two rows between the measured points, so that the shade is seen to deepen on the way
        // down and not just at its stops.
        EXPECT_LT(grey(170), grey(130));
        EXPECT_EQ(qAlpha(drawn.pixel(50, 200)), 255);
    }
    EXPECT_TRUE(FootImage::WithShadedFoot(QImage()).isNull());
}

// A suggestion's backdrop keeps its top 30 % and darkens evenly below it to 85 % black at the foot, in
// its own format as the immersive shade.
TEST(FootImageTest, ABackdropDarkensEvenlyUnderItsCaptionInThePicturesFormat) {
    for (auto format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
        SCOPED_TRACE(format);
        QImage picture(100, 201, format);
        picture.fill(QColor(200, 200, 200));
        const QImage drawn = FootImage::WithCaptionShade(picture);
        ASSERT_EQ(drawn.size(), picture.size());
        EXPECT_EQ(drawn.format(), format);
        const auto grey = [&](int y) { return qGray(drawn.pixel(50, y)); };
        // 30 % of 201 rows is a little over 60, so row 59 is still clear of the shade.
        for (int y : {0, 30, 59}) EXPECT_EQ(grey(y), 200) << y;
        // The shade covers the last 141 rows, and row 130 lies 70 rows into them: 0.85 * 70 / 141
        // is about 0.42 black, which leaves about 116 of 200.
        EXPECT_NEAR(grey(130), 200 * (1 - 0.85 * 70 / 141.0), 3) << "half way: evenly darker";
        EXPECT_NEAR(grey(200), 200 * 0.15, 3) << "85 % at the foot";
        EXPECT_EQ(qAlpha(drawn.pixel(50, 200)), 255);
    }
    EXPECT_TRUE(FootImage::WithCaptionShade(QImage()).isNull());
}

TEST(RecordEntryTest, AnEpisodeShowsItsSeriesAndAnythingElseItsYears) {
    EXPECT_EQ(MediaRecordItemViewModel::SubtitleOf(Episode(2, 5)), "S2:E5 - Reunion");
    // Without a season the S stays and its number is left blank, unlike PrefixOf, which drops the
    // letter with the number.
    EXPECT_EQ(MediaRecordItemViewModel::SubtitleOf(Episode({}, 5)), "S:E5 - Reunion");
    struct Case {
        std::optional<int> Year, EndYear;
        const char* Text;
    };
    // A series that ended in the year it began shows that year once, and one with an end year
    // alone shows just that, without a dash.
    for (const auto& c : {Case{2019, 2019, "2019"}, Case{2019, 2021, "2019 - 2021"}, Case{{}, 2021, "2021"},
                          Case{{}, {}, ""}}) {
        MediaItem series;
        series.Kind = MediaItemKind::Series;
        series.ProductionYear = c.Year;
        // The end comes as a date, not a year. A day in the middle of the year stays in that year
        // whatever time zone it is read in.
        if (c.EndYear) series.EndDate = *json::DateTimeOffset::ParseIso(std::to_string(*c.EndYear) + "-06-01T00:00:00Z");
        EXPECT_EQ(MediaRecordItemViewModel::SubtitleOf(series), c.Text);
    }
}

// Runs each test once per server type, with a fake library and a client of its own for every run.
// The helpers hold what differs between the servers, so a test body can state one expectation for
// both.
class ServerEntryTest : public ::testing::TestWithParam<ConnectorType> {
protected:
    std::shared_ptr<FakeLibrary> library = std::make_shared<FakeLibrary>(GetParam());
    // The client is made from the library, so library has to be declared before it: members are
    // initialized in the order of their declaration.
    std::shared_ptr<IMediaServer> server = library->Fake().Server();
    std::string Width() const { return GetParam() == ConnectorType::Emby ? "maxWidth" : "fillWidth"; }
    bool IsEmby() const { return GetParam() == ConnectorType::Emby; }
    // The whole picture address as the view models should build it. It is compared as text, so the
    // order of the query keys counts too: on Emby a thumb of width 900 ends in
    // "/Images/Thumb?maxWidth=900&quality=90&tag=t50". The owner is the item that has the picture,
    // which need not be the item shown.
    std::string Address(const std::string& owner, const std::string& kind, int width, const std::string& tag,
                        int quality = 90) const {
        return library->Fake().ImageRoot() + "/Items/" + owner + "/Images/" + kind + "?" + Width() + "=" +
               std::to_string(width) + "&quality=" + std::to_string(quality) + "&tag=" + tag;
    }
};

TEST_P(ServerEntryTest, ARecordCardPrefersThePicturesItBorrowsAndBuildsNoneWithoutATag) {
    auto item = Episode(1, 3, "Pilot");
    item.ParentThumb = {ItemId(50), "t50"};
    // The thumb belongs to item 50, so the expected address names that item although the card
    // shows item 1. The episode's own primary picture, set next, has to lose against it.
    item.Images[MediaImageKind::Thumb] = {ItemId(50), "t50"};
    item.Images[MediaImageKind::Primary] = {item.Id, "p1"};
    item.HasImageTags = true;
    MediaRecordItemViewModel card(library, *server, item);
    // The borrowed thumb is asked for at quality 100 on Emby and 90 on Jellyfin; the card's own
    // picture further down uses 100 on both.
    EXPECT_EQ(card.Cover().toString().toStdString(), Address(ItemId(50), "Thumb", 900, "t50", IsEmby() ? 100 : 90));
    EXPECT_EQ(card.Name(), "Show");
    EXPECT_EQ(card.CanHide(), GetParam() == ConnectorType::Emby);

    // Only its own picture: kept while no borrowed one comes.
    auto own = Episode(1, 3);
    own.Images[MediaImageKind::Primary] = {own.Id, "p1"};
    own.HasImageTags = true;
    MediaRecordItemViewModel plain(library, *server, own);
    EXPECT_EQ(plain.Cover().toString().toStdString(), Address(own.Id, "Primary", 900, "p1", 100));
    own.Images.clear();
    own.HasImageTags = false;
    // An update whose item has no picture leaves the earlier address standing, so the card does
    // not go blank.
    plain.UpdateProperties(*server, own);
    EXPECT_EQ(plain.Cover().toString().toStdString(), Address(own.Id, "Primary", 900, "p1", 100));

    MediaRecordItemViewModel bare(library, *server, Episode(1, 3));
    EXPECT_TRUE(bare.Cover().isEmpty());
}

TEST_P(ServerEntryTest, AnEpisodeShowsItsOwnPictureElseTheBackdropItBorrows) {
    auto item = Episode(1, 2);
    item.RunTimeTicks = 42LL * 600'000'000;
    item.UserData.PlayedPercentage = 40;
    // The backdrop belongs to item 60, and the episode has no primary picture yet, so the entry
    // falls back to it.
    item.Images[MediaImageKind::Backdrop] = {ItemId(60), "b60"};
    int activated = 0;
    EpisodeItemViewModel::Actions actions;
    actions.Activate = [&](EpisodeItemViewModel*) { ++activated; };
    EpisodeItemViewModel entry(library, *server, item, actions);
    EXPECT_EQ(entry.Cover().toString().toStdString(), Address(ItemId(60), "Backdrop", 640, "b60"));
    EXPECT_EQ(entry.Duration(), "42:00");
    EXPECT_EQ(entry.Progress(), 40);
    // Active runs the owner's Activate action, here just a counter, so nothing has to be opened or
    // played.
    entry.Active();
    EXPECT_EQ(activated, 1);

    item.Images[MediaImageKind::Primary] = {item.Id, "p1"};
    // The same entry is updated in place: once a primary picture is there it wins over the
    // backdrop, which the item still has.
    entry.UpdateProperties(*server, item);
    EXPECT_EQ(entry.Cover().toString().toStdString(), Address(item.Id, "Primary", 640, "p1"));
    entry.MatchDanmaku();  // no action given: nothing
}

TEST_P(ServerEntryTest, APersonShowsTheRoleOfTheirCredit) {
    // Held to the end of the test: the expected texts and those of the view model both come from
    // the shared kernel, which is cleared when this goes.
    auto strings = UseStringTables();
    struct Case {
        const char *Type, *Role;
        QString Text;
    };
    auto text = [](StringNames key) { return ResourceToolkit::Text(key); };
    // With an empty role the text is the translated name of the credit's type; a type that is
    // unknown or empty gives "--".
    for (const auto& c : {Case{"Director", "", text(StringNames::Director)}, Case{"Actor", "", text(StringNames::Actor)},
                          Case{"Composer", "", text(StringNames::Composer)}, Case{"Unknown", "", "--"},
                          Case{"", "", "--"}}) {
        MediaPerson person{ItemId(7), "Ann", c.Role, c.Type, ""};
        EXPECT_EQ(PeopleItemViewModel::RoleText(person), c.Text) << c.Type;
    }
    MediaPerson narrator{ItemId(7), "Ann", "Narrator", "Actor", ""};
    // A named role appears in the text and changes it from the plain name of the type. The exact
    // wording depends on the string table, so it is not compared.
    EXPECT_TRUE(PeopleItemViewModel::RoleText(narrator).contains("Narrator"));
    EXPECT_NE(PeopleItemViewModel::RoleText(narrator), text(StringNames::Actor));

    PeopleItemViewModel bare(library, *server, narrator);
    EXPECT_TRUE(bare.Avatar().isEmpty());
    narrator.PrimaryImageTag = "a7";
    PeopleItemViewModel pictured(library, *server, narrator);
    // The picture is asked for under the person's own id at width 200, and the tag alone decides
    // between this address and the empty one above.
    EXPECT_EQ(pictured.Avatar().toString().toStdString(), Address(ItemId(7), "Primary", 200, "a7"));
    pictured.Active();
    ASSERT_EQ(library->Opened.size(), 1u);
    EXPECT_EQ(library->Opened[0].first, library_pages::kActor);
    // The actor page gets a MediaItem of kind Person as its argument, not the MediaPerson the
    // entry was made from.
    EXPECT_EQ(library->Opened[0].second.value<MediaItem>().Kind, MediaItemKind::Person);
}

TEST_P(ServerEntryTest, ALibraryTileNamesItsKindExactly) {
    struct Case {
        const char *Type, *Icon;
    };
    // The type is matched by exact case: "movies" has an icon of its own while "Movies" falls back
    // to the folder, as do types without an icon and the empty one.
    for (const auto& c : {Case{"movies", "MoviesAndTv"}, Case{"tvshows", "Tv"}, Case{"Movies", "Folder"},
                          Case{"boxsets", "Folder"}, Case{"homevideos", "Folder"}, Case{"", "Folder"},
                          Case{"books", "BookOpen"}})
        EXPECT_EQ(MediaCollectionItemViewModel::IconOf(c.Type), c.Icon) << c.Type;

    MediaItem library_;
    library_.Id = ItemId(900);
    MediaCollectionItemViewModel tile(library, *server, library_);
    // A library without a name shows "--", and one without a picture tag has no cover address.
    EXPECT_EQ(tile.Name(), "--");
    EXPECT_TRUE(tile.Cover().isEmpty());
    tile.Activate();
    ASSERT_EQ(library->Opened.size(), 1u);
    EXPECT_EQ(library->Opened[0].first, library_pages::kCollection);
}

// Cards are compared by pointer, which shows that an update keeps the objects already made,
// matched by their item's id, and makes new ones for new ids alone.
TEST_P(ServerEntryTest, ALibraryRowReordersItsCardsWithoutMakingNewOnes) {
    auto items = [](std::vector<int> ns) {
        std::vector<MediaItem> out;
        for (int n : ns) {
            MediaItem item;
            item.Id = ItemId(n);
            item.Name = "Item " + std::to_string(n);
            item.Kind = MediaItemKind::Movie;
            out.push_back(item);
        }
        return out;
    };
    MediaItem parent;
    parent.Id = ItemId(900);
    parent.Name = "Films";
    MediaCollectionSectionViewModel row(library, *server, parent, items({1, 2, 3}));
    auto before = row.Items()->Items();
    row.UpdateData(*server, parent, items({3, 2, 1}));
    // Items 3, 2, 1 now stand where 1, 2, 3 stood, so the old pointers come back in reverse.
    EXPECT_EQ(row.Items()->Items(), (std::vector<QObject*>{before[2], before[1], before[0]}));
    row.UpdateData(*server, parent, items({4, 3, 2, 1}));
    // Item 4 is new and takes place 0, which moves the card of item 3, the old before[2], to place
    // 1.
    EXPECT_EQ(row.Items()->At(1), before[2]);
    EXPECT_EQ(row.Items()->Count(), 4);
    auto kept = row.Items()->Items();
    // Two items with one id cannot be matched to cards. The update throws before it touches the
    // row, so the cards stay as they were.
    EXPECT_THROW(row.UpdateData(*server, parent, items({5, 5})), std::invalid_argument);
    EXPECT_EQ(row.Items()->Items(), kept);
    // An empty list is valid input and empties the row.
    row.UpdateData(*server, parent, {});
    EXPECT_TRUE(row.Items()->IsEmpty());
}

// The server's own record of an episode of season 8 of series 7, and that season's episodes.
class PlayingEntryTest : public ServerEntryTest {
protected:
    PlayingEntryTest() {
        ConnectorConfig config;
        config.Id = "cfg-1";
        config.Type = GetParam();
        library->OpenConfig = config;
        auto path = IsEmby() ? "/emby/Users/" + kUserId + "/Items/" + ItemId(1) : "/Items/" + ItemId(1);
        // Playing asks the server for the episode's full record first, and Emby keeps that under
        // the user's path.
        library->Fake().Route("GET", path, Answer{200, R"({"Name":"Reunion","Id":")" + ItemId(1) + R"(","Type":"Episode"})"});
        // The season's answer holds items 10 and 11 but not the played item 1, which lets the
        // tests tell the item played from the playlist added to it.
        library->Fake().Route("GET", (IsEmby() ? "/emby/Shows/" : "/Shows/") + ItemId(7) + "/Episodes",
                              Answer{200, ItemsPage(10, 2, "Episode")});
    }
    bool IsEmby() const { return GetParam() == ConnectorType::Emby; }
    // The series id leads to the episodes route served above, and the season id tells which of the
    // series' seasons the episode belongs to.
    static MediaItem SeasonEpisode() {
        auto item = Episode(1, 3);
        item.SeriesId = ItemId(7);
        item.SeasonId = ItemId(8);
        return item;
    }
};

TEST_P(PlayingEntryTest, ARecordCardOpensItsDetailsOrPlaysByTheSetting) {
    struct Case {
        std::optional<bool> GoToDetail;  // none: the setting never written
        bool Plays;
    };
    // The case without a setting has to come first: the library and its settings are shared by all
    // three, so a value once written stays for the cases after it.
    for (const auto& c : {Case{std::nullopt, false}, Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(c.GoToDetail ? (*c.GoToDetail ? "detail" : "play") : "default");
        library->Played.clear();
        library->Opened.clear();
        if (c.GoToDetail) library->Settings().WriteLocalSetting("ClickHistoryGoToDetail", *c.GoToDetail);
        MediaRecordItemViewModel card(library, *server, SeasonEpisode());
        EXPECT_EQ(card.ClickOpensDetail(), !c.Plays);
        // The command is a coroutine that may wait for the server; waitFor runs the event loop
        // until it is done, so the results can be read right after.
        QCoro::waitFor(card.ActiveCommand()->ExecuteAsync());
        if (c.Plays) {
            EXPECT_TRUE(library->Opened.empty());
            ASSERT_EQ(library->Played.size(), 1u);
            EXPECT_EQ(library->Played[0]->Type, GetParam());
            EXPECT_EQ(library->Played[0]->Name, "Reunion");
            // The played episode comes first, followed by the season's episodes in the order the
            // server listed them.
            EXPECT_EQ(PlayedIds(*library->Played[0]), (std::vector<std::string>{ItemId(1), ItemId(10), ItemId(11)}));
        } else {
            EXPECT_TRUE(library->Played.empty());
            ASSERT_EQ(library->Opened.size(), 1u);
            EXPECT_EQ(library->Opened[0].first, library_pages::kDetail);
            EXPECT_EQ(library->Opened[0].second.value<MediaItem>().Id, ItemId(1));
        }
    }
}

TEST_P(PlayingEntryTest, AnEpisodeEntryPlaysWithItsSeasonUnlessItsOwnerPlaysIt) {
    EpisodeItemViewModel entry(library, *server, SeasonEpisode());
    // Without an Activate action from its owner the entry cannot be activated, yet its play
    // command works on its own.
    EXPECT_FALSE(entry.CanActivate());
    QCoro::waitFor(entry.PlayCommand()->ExecuteAsync());
    ASSERT_EQ(library->Played.size(), 1u);
    EXPECT_EQ(PlayedIds(*library->Played[0]), (std::vector<std::string>{ItemId(1), ItemId(10), ItemId(11)}));
    entry.GoToProductPage();
    ASSERT_EQ(library->Opened.size(), 1u);
    EXPECT_EQ(library->Opened[0].first, library_pages::kDetail);

    std::vector<MediaItemViewModelBase*> asked;
    EpisodeItemViewModel::Actions actions;
    // A coroutine lambda's captures live in the lambda object and not in the coroutine, so that
    // object must outlast the task; waitFor below finishes it while actions still exists.
    actions.Play = [&](MediaItemViewModelBase* item) -> QCoro::Task<> {
        asked.push_back(item);
        co_return;
    };
    EpisodeItemViewModel owned(library, *server, SeasonEpisode(), actions);
    QCoro::waitFor(owned.PlayCommand()->ExecuteAsync());
    EXPECT_EQ(asked, std::vector<MediaItemViewModelBase*>{&owned});
    // The count is still the one from the first entry: the owner's Play action takes the place of
    // the entry's own playing and does not run beside it.
    EXPECT_EQ(library->Played.size(), 1u);
}

// Danmaku links and caches of the open configuration in a data store of its own.
class DanmakuEntryTest : public ServerEntryTest {
protected:
    // The store's file lies in dir, a member and therefore made before this body runs.
    DanmakuEntryTest() {
        library->Store = rz::test::NewDataStore();
        library->Store->InitializeAsync(dir.Path() / "store.db");
    }
    // The link of episode `index` of season 8 in the configuration, keeping the cache when given.
    void Link(const std::string& configId, int index, const std::string& cacheId) {
        data::DanmakuLink link;
        // The link's id is made of the configuration, the season and the episode's index, so the
        // same index in another configuration is a different link.
        link.Id = configId + "_" + ItemId(8) + "_" + std::to_string(index);
        link.ConnectorDataId = ItemId(8);
        link.Connector = GetParam();
        link.Target = data::DanmakuLinkTarget::Episode;
        // An empty cacheId gives a link that keeps no cache. Otherwise the cache is saved before
        // the link that names it.
        if (!cacheId.empty()) {
            link.CacheId = cacheId;
            data::DanmakuCache cache;
            cache.Id = cacheId;
            cache.ItemsJson = "[]";
            library->Store->SaveDanmakuCacheAsync(cache);
        }
        library->Store->SaveDanmakuLinkAsync(link);
    }
    rz::test::TempDir dir;
};

// A cache counts when the link of the open configuration, the season and the index names one.
TEST_P(DanmakuEntryTest, AnEpisodeTellsWhetherItsLinkKeepsACache) {
    Link("cfg-1", 1, "cache-1");
    Link("cfg-1", 2, "");
    Link("cfg-2", 3, "cache-3");  // another configuration's
    struct Case {
        int Index;
        std::string SeasonId;
        bool Cached;
    };
    // In turn: a link with a cache, a link without one, a link of cfg-2 alone, no link at all, and
    // an episode whose season is not known, so that its link cannot be looked up although it
    // exists.
    for (const auto& c : {Case{1, ItemId(8), true}, Case{2, ItemId(8), false}, Case{3, ItemId(8), false},
                          Case{4, ItemId(8), false}, Case{1, "", false}}) {
        SCOPED_TRACE(std::to_string(c.Index) + " " + c.SeasonId);
        auto item = Episode(1, c.Index);
        item.SeasonId = c.SeasonId;
        EpisodeItemViewModel entry(library, *server, item);
        QCoro::waitFor(entry.CheckHasDanmakuCacheCommand()->ExecuteAsync());
        EXPECT_EQ(entry.HasDanmakuCache(), c.Cached);
    }
}

TEST_P(DanmakuEntryTest, ClearingDeletesTheCacheAndKeepsTheLink) {
    auto strings = UseStringTables();
    Link("cfg-1", 1, "cache-1");
    Link("cfg-1", 2, "");
    auto item = Episode(1, 1);
    item.SeasonId = ItemId(8);
    EpisodeItemViewModel entry(library, *server, item);
    // The check is what fills the flag, so it runs before the flag is read.
    QCoro::waitFor(entry.CheckHasDanmakuCacheCommand()->ExecuteAsync());
    ASSERT_TRUE(entry.HasDanmakuCache());
    QCoro::waitFor(entry.ClearDanmakuCacheCommand()->ExecuteAsync());
    EXPECT_FALSE(library->Store->GetDanmakuCacheAsync("cache-1"));
    // The link itself survives without its cache, so the episode stays matched to its danmaku. A
    // missing cache id and an empty one both count as cleared.
    auto link = library->Store->GetEpisodeDanmakuAsync("cfg-1", ItemId(8), 1, GetParam());
    ASSERT_TRUE(link);
    EXPECT_EQ(link->CacheId.value_or(""), "");
    ASSERT_EQ(library->Tips.size(), 1u);
    EXPECT_EQ(library->Tips[0].first, ResourceToolkit::Text(StringNames::ClearDanmakuCacheSuccess));
    EXPECT_EQ(library->Tips[0].second, kit::InfoType::Success);
    // The flag waits for the next check.
    EXPECT_TRUE(entry.HasDanmakuCache());
    // The check reads the store again and now finds a link without a cache.
    QCoro::waitFor(entry.CheckHasDanmakuCacheCommand()->ExecuteAsync());
    EXPECT_FALSE(entry.HasDanmakuCache());

    // Nothing cached: nothing changes, no tip.
    auto uncached = Episode(1, 2);
    uncached.SeasonId = ItemId(8);
    EpisodeItemViewModel other(library, *server, uncached);
    QCoro::waitFor(other.ClearDanmakuCacheCommand()->ExecuteAsync());
    // The one tip is that of the first clearing, so the second command ended without a message,
    // and its link is still there.
    EXPECT_EQ(library->Tips.size(), 1u);
    EXPECT_TRUE(library->Store->GetEpisodeDanmakuAsync("cfg-1", ItemId(8), 2, GetParam()));
}

// A parameterized suite runs only where it is instantiated, so each derived fixture needs a line
// of its own; the tests of ServerEntryTest are not repeated for them. The enum's name becomes the
// end of the test's name, where GoogleTest accepts letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Servers, PlayingEntryTest, ::testing::Values(ConnectorType::Emby, ConnectorType::Jellyfin),
                         [](const auto& info) { return std::string(core::EnumName(info.param)); });
INSTANTIATE_TEST_SUITE_P(Servers, DanmakuEntryTest, ::testing::Values(ConnectorType::Emby, ConnectorType::Jellyfin),
                         [](const auto& info) { return std::string(core::EnumName(info.param)); });

INSTANTIATE_TEST_SUITE_P(Servers, ServerEntryTest, ::testing::Values(ConnectorType::Emby, ConnectorType::Jellyfin),
                         [](const auto& info) { return std::string(core::EnumName(info.param)); });

}  // namespace
}  // namespace rz::app::test
