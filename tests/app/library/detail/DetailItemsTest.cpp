// The detail page's entries: a season with its episodes, and an outside link.
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QObject>
#include <QUrl>

#include "DetailTestSupport.h"
#include "app/library/items/ExternalUrlItemViewModel.h"
#include "app/library/items/SeasonItemViewModel.h"

namespace rz::app::test {
namespace {

using core::ConnectorType;


// Takes the addresses handed to the browser instead of opening them.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Filled by the slot below and emptied before each case, so its size is the number of
    // addresses opened by that case.
    std::vector<QUrl> Opened;
public slots:
    // QDesktopServices calls the handler by the name "open" with a QUrl, so this has to remain a
    // slot with this name and parameter.
    void open(const QUrl& url) { Opened.push_back(url); }
};

TEST(ExternalUrlItemTest, OnlyWebAddressesOpen) {
    UrlCatcher catcher;
    const char* const schemes[] = {"http", "https", "file", "ftp", "javascript", "smb"};
    // The schemes that must be refused are caught as well: an address let through by mistake is
    // then counted here and doesn't reach the desktop.
    for (const char* scheme : schemes) QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher, "open");
    struct Case {
        const char* Url;
        bool Opens;
    };
    const Case cases[] = {
        {"https://www.themoviedb.org/movie/1", true},
        {"http://example.org/a?b=c", true},
        {"HTTPS://EXAMPLE.ORG/", true},
        {"file:///etc/passwd", false},
        {"ftp://example.org/", false},
        {"javascript:alert(1)", false},
        {"smb://host/share", false},
        {"https://", false},
        {"www.example.org", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Url);
        catcher.Opened.clear();
        ExternalUrlItemViewModel link(QStringLiteral("Link"), QString::fromLatin1(c.Url));
        // The check, the result of Activate and the caught address have to agree, so a link can't
        // report success without opening anything, or open after being refused.
        EXPECT_EQ(ExternalUrlItemViewModel::IsOpenable(link.Url()), c.Opens);
        EXPECT_EQ(link.Activate(), c.Opens);
        EXPECT_EQ(catcher.Opened.size(), c.Opens ? 1u : 0u);
    }
    // Handlers are set for the whole process and point at the local catcher, so they have to be
    // removed before it is destroyed.
    for (const char* scheme : schemes) QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

TEST(ExternalUrlItemTest, LinksWithTheSameNameAreEqual) {
    ExternalUrlItemViewModel a(QStringLiteral("IMDb"), QStringLiteral("https://a.example/"));
    ExternalUrlItemViewModel b(QStringLiteral("IMDb"), QStringLiteral("https://b.example/"));
    ExternalUrlItemViewModel c(QStringLiteral("imdb"), QStringLiteral("https://a.example/"));
    // Only the name counts, and its case matters: a and b are equal despite different addresses,
    // while a and c differ despite the same one.
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == c);
}

// Supplies a season built in memory, so that the server is asked only for what the season itself
// requests. Tests set their routes first, then make the season and wait for its coroutines.
class SeasonItemTest : public ::testing::TestWithParam<ConnectorType> {
protected:
    std::shared_ptr<FakeLibrary> library = std::make_shared<FakeLibrary>(GetParam());
    DetailPaths paths{GetParam()};

    // The series goes along because episodes are requested under the series' path, with the season
    // as a query value.
    std::unique_ptr<SeasonItemViewModel> Season(bool played = false) {
        MediaItem season;
        season.Id = ItemId(kSeason);
        season.Name = "Season 2";
        season.Kind = MediaItemKind::Season;
        season.IndexNumber = 2;
        season.UserData.Played = played;
        MediaItem series;
        series.Id = ItemId(kSeries);
        series.Kind = MediaItemKind::Series;
        return std::make_unique<SeasonItemViewModel>(library, std::move(season), std::move(series));
    }
    // An absent index leaves the IndexNumber field out of the JSON altogether. Episode(301, 7)
    // gives "ParentIndexNumber":2,"IndexNumber":7,"UserData":{"Played":false}.
    static std::string Episode(int n, std::optional<int> index, bool played = false) {
        return DetailItem(n, "Episode", "Episode " + std::to_string(n),
                          R"("ParentIndexNumber":2)" + (index ? R"(,"IndexNumber":)" + std::to_string(*index) : "") +
                              R"(,"UserData":{"Played":)" + (played ? "true" : "false") + "}");
    }
    std::size_t EpisodeRequests() const {
        std::size_t count = 0;
        // The comparison adds 1 for a match and 0 otherwise. It covers the requests recorded by
        // the fake up to this moment.
        for (const auto& r : library->Fake().Requests()) count += r.Path == paths.Episodes(kSeries);
        return count;
    }
};

TEST_P(SeasonItemTest, LoadsItsEpisodesOnceAndAsksForTheSeason) {
    // The indexes 7, none and 1 are out of order on purpose, so that any sorting by number would
    // show in the prefixes below.
    library->Fake().Route("GET", paths.Episodes(kSeries),
                          Answer{200, ItemList({Episode(301, 7), Episode(302, std::nullopt), Episode(303, 1)})});
    auto season = Season();
    EXPECT_EQ(season->Name(), "Season 2");
    EXPECT_EQ(season->Index(), 2);
    int updated = 0;
    QObject receiver;
    QObject::connect(season.get(), &SeasonItemViewModel::itemsUpdated, &receiver, [&] { ++updated; });
    QCoro::waitFor(season->LoadItemsAsync());
    // The second call has to find the episodes already loaded: one request and one itemsUpdated
    // for both calls together.
    QCoro::waitFor(season->LoadItemsAsync());
    EXPECT_EQ(EpisodeRequests(), 1u);
    EXPECT_EQ(updated, 1);
    EXPECT_EQ(season->TotalCount(), 3);
    EXPECT_FALSE(season->IsNoItems());
    EXPECT_FALSE(season->IsLoading());
    // In the server's order; the prefix as the cards show it.
    std::vector<std::string> prefixes;
    for (int i = 0; i < season->Items()->Count(); ++i) prefixes.push_back(season->EpisodeAt(i)->EpisodePrefix().toStdString());
    EXPECT_EQ(prefixes, (std::vector<std::string>{"S2E7", "S2", "S2E1"}));  // no number: no "E"
    for (const auto& r : library->Fake().Requests())
        if (r.Path == paths.Episodes(kSeries)) {
            // Emby takes the query name as SeasonId and Jellyfin as seasonId; the value is the
            // season's own id on both.
            EXPECT_EQ(r.Value(GetParam() == ConnectorType::Emby ? "SeasonId" : "seasonId"), ItemId(kSeason));
        }
}

TEST_P(SeasonItemTest, AnEmptyOrFailedAnswerLeavesNoItems) {
    // An empty list and a server error have to look alike to the page: no items, loading ended,
    // and no itemsUpdated.
    for (int status : {200, 500}) {
        SCOPED_TRACE(status);
        library->Fake().Route("GET", paths.Episodes(kSeries), Answer{status, ItemList({})});
        auto season = Season();
        int updated = 0;
        QObject receiver;
        QObject::connect(season.get(), &SeasonItemViewModel::itemsUpdated, &receiver, [&] { ++updated; });
        QCoro::waitFor(season->LoadItemsAsync());
        EXPECT_TRUE(season->IsNoItems());
        EXPECT_EQ(season->TotalCount(), 0);
        EXPECT_EQ(updated, 0);
        EXPECT_FALSE(season->IsLoading());
    }
}

TEST_P(SeasonItemTest, ARefreshTakesTheNewMarksIntoTheSameEntries) {
    library->Fake().Route("GET", paths.Episodes(kSeries), Answer{200, ItemList({Episode(301, 1), Episode(302, 2)})});
    auto season = Season();
    QCoro::waitFor(season->LoadItemsAsync());
    // Kept to show that the refresh changes the existing entry and doesn't replace it, so whatever
    // holds the pointer stays valid.
    auto* first = season->EpisodeAt(0);
    // The second answer marks 301 as played and brings a new episode, 399. Only the marks are
    // taken over: the count stays at 2 and 399 is not added.
    library->Fake().Route("GET", paths.Episodes(kSeries),
                          Answer{200, ItemList({Episode(301, 1, true), Episode(302, 2), Episode(399, 3, true)})});
    QCoro::waitFor(season->RefreshItemsAsync());
    ASSERT_EQ(season->Items()->Count(), 2);
    EXPECT_EQ(season->EpisodeAt(0), first);
    EXPECT_TRUE(first->IsPlayed());
    EXPECT_FALSE(season->EpisodeAt(1)->IsPlayed());
}

TEST_P(SeasonItemTest, PlayingAnEpisodeOffersTheWholeSeason) {
    std::vector<std::string> list;
    for (int n = 1; n <= 10; ++n) list.push_back(Episode(300 + n, n));
    library->Fake().Route("GET", paths.Episodes(kSeries), Answer{200, ItemList(list)});
    library->Fake().Route("GET", paths.Item(303), Answer{200, Episode(303, 3)});
    auto season = Season();
    QCoro::waitFor(season->LoadItemsAsync());
    // Position 2 is the third episode, id 303, so there are episodes both before and after the one
    // played.
    QCoro::waitFor(season->PlayEpisodeAsync(season->EpisodeAt(2)));
    ASSERT_EQ(library->Played.size(), 1u);
    const auto& snapshot = *library->Played[0];
    EXPECT_EQ(ServerIdentityOf(snapshot.Data)->Id, ItemId(303));
    EXPECT_EQ(snapshot.Name, "Episode 303");
    ASSERT_EQ(snapshot.Playlist.size(), 10u);
    // The playlist starts at the season's first episode and not at the played one: n = 0 is 301
    // and n = 9 is 310.
    for (int n = 0; n < 10; ++n) EXPECT_EQ(ServerIdentityOf(snapshot.Playlist[n])->Id, ItemId(301 + n));
}

TEST_P(SeasonItemTest, OnlyAnAcceptedMarkReachesTheEpisodes) {
    struct Case {
        const char* Name;
        int Status;
        bool Played;
    };
    const Case cases[] = {{"accepted", 200, true}, {"refused", 500, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        library->Fake().Route("GET", paths.Episodes(kSeries), Answer{200, ItemList({Episode(301, 1), Episode(302, 2)})});
        // The body says Played in both cases, so the status alone decides whether the mark is
        // accepted.
        library->Fake().Route("POST", paths.Played(kSeason), Answer{c.Status, R"({"Played":true})"});
        // A new season for each case, so marks from the accepted one can't carry over into the
        // refused one.
        auto season = Season();
        QCoro::waitFor(season->LoadItemsAsync());
        QCoro::waitFor(season->MarkAsPlayedAsync());
        EXPECT_EQ(season->IsPlayed(), c.Played);
        // Only the season's own mark is posted, yet its loaded episodes have to follow it; after a
        // refusal they stay as they were.
        for (int i = 0; i < season->Items()->Count(); ++i) EXPECT_EQ(season->EpisodeAt(i)->IsPlayed(), c.Played);
    }
}

// Runs every season test once per server, named after it, since paths and query names differ
// between the two.
INSTANTIATE_TEST_SUITE_P(Servers, SeasonItemTest, ::testing::Values(ConnectorType::Emby, ConnectorType::Jellyfin),
                         [](const auto& info) { return std::string(core::EnumName(info.param)); });

}  // namespace
}  // namespace rz::app::test

#include "DetailItemsTest.moc"
