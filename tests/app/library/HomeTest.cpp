// The home page view model against the fake Emby and Jellyfin servers: what each block asks for, the
// merges by id, the throttle, and a configuration switch while answers are on their way.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>

#include "HomeFixture.h"
#include "app/library/home/MediaHomePageViewModel.h"
#include "support/Gate.h"

namespace rz::app::test {
namespace {

using core::ConnectorType;

class HomeTest : public ::testing::TestWithParam<ConnectorType> {
protected:
    std::shared_ptr<FakeLibrary> library = std::make_shared<FakeLibrary>(GetParam());
    HomePaths paths = HomePathsOf(GetParam());
    bool IsEmby() const { return GetParam() == ConnectorType::Emby; }

    // The answers the server gives: views, recommendations, latest items by library, resume, next up.
    std::vector<std::string> views;
    std::vector<std::string> recommended;
    std::map<std::string, std::vector<std::string>> latest;
    std::vector<std::string> resume;
    std::vector<std::string> nextUp;
    // The status of each answer, decided as the request comes (200 when unset).
    std::function<int(const SeenRequest&)> statusOf;
    // The requests answered with `failure` instead.
    std::function<bool(const SeenRequest&)> failing = [](const SeenRequest&) { return false; };
    Answer failure{500, "{}"};

    Answer Reply(const SeenRequest& r, std::string body) const {
        int status = statusOf ? statusOf(r) : 200;
        return status == 200 ? Answer{200, std::move(body)} : Answer{status, "{}"};
    }
    void Serve() {
        auto& fake = library->Fake();
        auto route = [this, &fake](const std::string& path, std::function<Answer(const SeenRequest&)> answer) {
            fake.Route("GET", path, [this, answer](const SeenRequest& r) { return failing(r) ? failure : answer(r); });
        };
        route(paths.Views, [this](const SeenRequest& r) { return Reply(r, ItemsReply(views)); });
        route(paths.Resume, [this](const SeenRequest& r) { return Reply(r, ItemsReply(resume)); });
        route(paths.NextUp, [this](const SeenRequest& r) { return Reply(r, ItemsReply(nextUp)); });
        auto latestOf = [this](const SeenRequest& r) {
            auto it = latest.find(r.Value(paths.ParentId));
            auto items = it == latest.end() ? std::vector<std::string>() : it->second;
            return Reply(r, IsEmby() ? ItemsReply(items) : BareList(items));
        };
        if (IsEmby()) {
            route(paths.Items, [this, latestOf](const SeenRequest& r) {
                if (r.Value("SortBy") == "Random") return Reply(r, ItemsReply(recommended));
                return latestOf(r);
            });
        } else {
            route(paths.Items, [this](const SeenRequest& r) { return Reply(r, ItemsReply(recommended)); });
            route(paths.Latest, latestOf);
        }
    }
    bool IsRecommendRequest(const SeenRequest& r) const {
        return r.Path == paths.Items && r.Value(paths.SortBy) == "Random";
    }
    std::vector<SeenRequest> RequestsTo(const std::string& path) const {
        std::vector<SeenRequest> out;
        for (auto& r : library->Fake().Requests())
            if (r.Path == path) out.push_back(r);
        return out;
    }
    static std::vector<QString> Ids(const ItemListModel& list) {
        std::vector<QString> out;
        for (auto* item : list.Items()) out.push_back(item->property("id").toString());
        return out;
    }
    static QString Id(int n) { return QString::fromStdString(ItemId(n)); }
    void Refresh(MediaHomePageViewModel& home) { QCoro::waitFor(home.RefreshAsync()); }
};

TEST_P(HomeTest, EachBlockAsksForItsShareWithTheHomeLimits) {
    views = {View(900, "Films", "movies")};
    latest[ItemId(900)] = {HomeItem(1)};
    recommended = {HomeItem(10), HomeItem(11), HomeItem(12), HomeItem(13), HomeItem(14)};
    Serve();
    MediaHomePageViewModel home(library);
    Refresh(home);

    struct Expected {
        std::string Path, Key, Value;
    };
    std::vector<Expected> expected =
        IsEmby() ? std::vector<Expected>{{paths.Resume, "Limit", "12"},
                                         {paths.Resume, "MediaTypes", "Video"},
                                         {paths.Views, "IncludeExternalContent", "False"}}
                 : std::vector<Expected>{{paths.Resume, "limit", "12"},
                                         {paths.Resume, "mediaTypes", "Video"},
                                         {paths.NextUp, "limit", "8"},
                                         {paths.Latest, "limit", "16"},
                                         {paths.Latest, "parentId", ItemId(900)},
                                         {paths.Latest, "includeItemTypes", "Movie,Series"},
                                         {paths.Items, "limit", "8"},
                                         {paths.Items, "sortBy", "Random"},
                                         {paths.Items, "filters", "IsUnplayed"},
                                         {paths.Views, "includeHidden", "false"}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.Path + " " + e.Key);
        auto seen = RequestsTo(e.Path);
        ASSERT_FALSE(seen.empty());
        bool found = false;
        for (const auto& r : seen) found = found || Joined(r, e.Key) == e.Value;
        EXPECT_TRUE(found) << "got " << Joined(seen.front(), e.Key);
    }
    if (IsEmby()) {
        // Both item queries go to the user's items: the suggestions and the library's newest.
        std::map<std::string, Pairs> byKind;
        for (const auto& r : RequestsTo(paths.Items)) byKind[r.Value("SortBy")] = r.Query;
        SeenRequest random{"GET", paths.Items, byKind["Random"], "", "", ""};
        EXPECT_EQ(random.Value("Limit"), "8");
        EXPECT_EQ(random.Value("IncludeItemTypes"), "Movie,Series");
        EXPECT_EQ(random.Value("Filters"), "IsUnplayed");
        SeenRequest newest{"GET", paths.Items, byKind["DateLastContentAdded,DateCreated,SortName"], "", "", ""};
        EXPECT_EQ(newest.Value("Limit"), "16");
        EXPECT_EQ(newest.Value("ParentId"), ItemId(900));
        EXPECT_EQ(newest.Value("SortOrder"), "Descending");
        EXPECT_TRUE(RequestsTo(paths.NextUp).empty());  // an Emby home shows no next up
    }
    EXPECT_TRUE(home.IsRecommendVisible());
    EXPECT_EQ(home.PrimaryProducts()->Count(), 2);
    ASSERT_NE(home.SecondaryTopItem(), nullptr);
    EXPECT_EQ(home.SecondaryTopItem()->Id(), Id(12));
    EXPECT_EQ(home.SecondaryLeftItem()->Id(), Id(13));
    EXPECT_EQ(home.SecondaryRightItem()->Id(), Id(14));
    EXPECT_FALSE(home.IsEmpty());
    EXPECT_FALSE(home.IsLoading());
}

// Each block whose request fails logs its server's own line and shows nothing.
TEST_P(HomeTest, EachFailedBlockLogsItsServersLine) {
    auto& fake = library->Fake();
    fake.Route("GET", paths.Views, Answer{200, ItemsReply({View(900, "Films", "movies")})});
    for (const auto& path : {paths.Resume, paths.NextUp, paths.Items, paths.Latest}) fake.Route("GET", path, Answer{500, "{}"});
    std::string server = IsEmby() ? "Emby" : "Jellyfin";
    {
        LogLines log;
        MediaHomePageViewModel home(library);
        Refresh(home);
        std::vector<std::string> expected = {"Failed to get " + server + " recommends.", "Failed to get " + server + " history.",
                                             IsEmby() ? "Failed to get Emby collection latest items."
                                                      : "Failed to get Jellyfin collection latest."};
        if (!IsEmby()) expected.push_back("Failed to get Jellyfin next up.");
        for (const auto& line : expected) EXPECT_TRUE(log.Has(line)) << line << "\n" << log.Text();
        EXPECT_FALSE(home.IsRecommendVisible());
        EXPECT_TRUE(home.History()->IsEmpty());
    }
    fake.Route("GET", paths.Views, Answer{500, "{}"});
    LogLines log;
    MediaHomePageViewModel home(library);
    Refresh(home);
    EXPECT_TRUE(log.Has("Failed to get " + server + " collections.")) << log.Text();
    EXPECT_TRUE(home.Collections()->IsEmpty());
}

// A server whose every answer fails leaves the page failed (with its retry), not "nothing here";
// an empty library is empty, and a failed block beside shown ones fails nothing. A refresh that
// gets answers ends the failure.
TEST_P(HomeTest, APageLeftEmptyByFailedCallsIsFailedNotEmpty) {
    struct Case {
        const char* Name;
        int ViewsStatus;
        std::vector<std::string> Views;
        int OthersStatus;
        bool Empty, Failed;
    };
    const Case cases[] = {
        {"every call fails", 500, {}, 500, true, true},
        {"the views fail, the rest is empty", 502, {}, 200, true, true},
        {"an empty server", 200, {}, 200, true, false},
        {"a library shown, the rest fails", 200, {View(900, "Films", "movies")}, 500, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto& fake = library->Fake();
        fake.Route("GET", paths.Views, Answer{c.ViewsStatus, ItemsReply(c.Views)});
        for (const auto& path : {paths.Resume, paths.NextUp, paths.Items, paths.Latest})
            fake.Route("GET", path, Answer{c.OthersStatus, c.OthersStatus == 200 ? ItemsReply({}) : "{}"});
        MediaHomePageViewModel home(library);
        Refresh(home);
        EXPECT_EQ(home.IsEmpty(), c.Empty);
        EXPECT_EQ(home.IsFailed(), c.Failed);
        EXPECT_FALSE(home.IsLoading());
        if (!c.Failed) continue;
        views = {View(900, "Films", "movies")};
        Serve();
        Refresh(home);
        EXPECT_FALSE(home.IsFailed());
        EXPECT_FALSE(home.IsEmpty());
        views.clear();
    }
}

// Whatever keeps the server's answers from being answers, the page that shows nothing is failed,
// never "nothing here", and its retry loads once the server answers again.
TEST_P(HomeTest, EveryAnswerThatIsNoneFailsThePageAndItsRetryLoads) {
    const std::pair<const char*, Answer> answers[] = {
        {"token revoked", Answer{401, R"({"error":"Access token is invalid or expired."})"}},
        {"forbidden", Answer{403, ""}},
        {"busy", Answer{503, "<html>busy</html>"}},
        {"no body", Answer{200, ""}},
        {"null", Answer{200, "null"}},
        {"an error object", Answer{200, R"({"error":"Database is locked"})"}},
        {"cut off", Answer{200, R"({"Items":[{"Name":"Films","Id":")" + ItemId(900) + R"(","Ty)"}},
        {"an object for the list", Answer{200, R"({"Items":{"Name":"Films"}})"}},
        {"a text for the count", Answer{200, R"({"Items":null,"TotalRecordCount":"5"})"}},
        {"dropped", Answer::Dropped()},
    };
    for (const auto& [name, answer] : answers) {
        SCOPED_TRACE(name);
        auto& fake = library->Fake();
        for (const auto& path : {paths.Views, paths.Resume, paths.NextUp, paths.Items, paths.Latest})
            fake.Route("GET", path, answer);
        MediaHomePageViewModel home(library);
        Refresh(home);
        EXPECT_TRUE(home.IsFailed());
        EXPECT_FALSE(home.IsLoading());
        views = {View(900, "Films", "movies")};
        Serve();
        Refresh(home);
        EXPECT_FALSE(home.IsFailed());
        EXPECT_FALSE(home.IsEmpty());
        views.clear();
    }
}

// Continue watching (and next up on Jellyfin) failing beside a shown library says so in its row and
// keeps its cards; a refresh that answers ends it.
TEST_P(HomeTest, ARowThatFailsAloneSaysSoAndKeepsItsCards) {
    views = {View(900, "Films", "movies")};
    latest[ItemId(900)] = {HomeItem(1)};
    resume = {HomeItem(20, "Episode")};
    nextUp = {HomeItem(30, "Episode")};
    Serve();
    MediaHomePageViewModel home(library);
    Refresh(home);
    EXPECT_FALSE(home.IsHistoryFailed());
    EXPECT_FALSE(home.IsNextUpFailed());
    ASSERT_EQ(home.History()->Count(), 1);

    auto& fake = library->Fake();
    fake.Route("GET", paths.Resume, Answer{500, "{}"});
    fake.Route("GET", paths.NextUp, Answer{500, "{}"});
    Refresh(home);
    EXPECT_TRUE(home.IsHistoryFailed());
    EXPECT_EQ(home.IsNextUpFailed(), !IsEmby());  // an Emby home asks for no next up
    EXPECT_EQ(Ids(*home.History()), (std::vector<QString>{Id(20)}));
    EXPECT_FALSE(home.IsFailed());
    EXPECT_FALSE(home.IsEmpty());

    Serve();
    Refresh(home);
    EXPECT_FALSE(home.IsHistoryFailed());
    EXPECT_FALSE(home.IsNextUpFailed());
}

// A library's newest items, the libraries themselves or the suggestions failing alone (a 500, a proxy's
// error page inside a 200, a dropped connection) say so in their place and keep what they listed; the page is not
// failed, and a refresh that gets answers ends each failure.
TEST_P(HomeTest, ALibraryRowTheTilesOrTheSuggestionsThatFailAloneSaySo) {
    const std::pair<const char*, Answer> failures[] = {
        {"500", Answer{500, "{}"}},
        {"an error page inside a 200", Answer{200, "<html><body>502 Bad Gateway</body></html>", "text/html"}},
        {"a dropped connection", Answer::Dropped()},
    };
    views = {View(900, "Films", "movies"), View(901, "Shows", "tvshows")};
    latest[ItemId(900)] = {HomeItem(1)};
    latest[ItemId(901)] = {HomeItem(2)};
    recommended = {HomeItem(10), HomeItem(11), HomeItem(12), HomeItem(13), HomeItem(14)};
    Serve();
    auto section = [](MediaHomePageViewModel& home, int i) {
        return home.Sections()->ItemAt<MediaCollectionSectionViewModel>(i);
    };
    for (const auto& [name, answer] : failures) {
        SCOPED_TRACE(name);
        failure = answer;
        failing = [](const SeenRequest&) { return false; };
        MediaHomePageViewModel home(library);
        Refresh(home);
        ASSERT_EQ(Ids(*home.Sections()), (std::vector<QString>{Id(900), Id(901)}));

        failing = [this](const SeenRequest& r) { return !IsRecommendRequest(r) && r.Value(paths.ParentId) == ItemId(901); };
        Refresh(home);
        ASSERT_EQ(Ids(*home.Sections()), (std::vector<QString>{Id(900), Id(901)}));
        EXPECT_FALSE(section(home, 0)->IsFailed());
        EXPECT_TRUE(section(home, 1)->IsFailed());
        EXPECT_EQ(Ids(*section(home, 1)->Items()), (std::vector<QString>{Id(2)}));
        EXPECT_FALSE(home.IsCollectionsFailed());
        EXPECT_FALSE(home.IsFailed());

        failing = [this](const SeenRequest& r) { return r.Path == paths.Views; };
        Refresh(home);
        EXPECT_TRUE(home.IsCollectionsFailed());
        EXPECT_EQ(Ids(*home.Collections()), (std::vector<QString>{Id(900), Id(901)}));
        EXPECT_EQ(home.Sections()->Count(), 2);
        EXPECT_FALSE(home.IsFailed());

        failing = [](const SeenRequest&) { return false; };
        Refresh(home);
        EXPECT_FALSE(home.IsCollectionsFailed());
        EXPECT_FALSE(section(home, 1)->IsFailed());

        // The suggestions are asked once per server: a fresh page whose suggestions fail.
        failing = [this](const SeenRequest& r) { return IsRecommendRequest(r); };
        MediaHomePageViewModel fresh(library);
        Refresh(fresh);
        EXPECT_TRUE(fresh.IsRecommendFailed());
        EXPECT_FALSE(fresh.IsRecommendVisible());
        EXPECT_FALSE(fresh.IsFailed());
        failing = [](const SeenRequest&) { return false; };
        Refresh(fresh);
        EXPECT_FALSE(fresh.IsRecommendFailed());
        EXPECT_TRUE(fresh.IsRecommendVisible());
    }
}

// A library whose newest items fail on the first load has a row that says so, without cards.
TEST_P(HomeTest, ALibraryRowThatFailsOnTheFirstLoadShowsItsFailure) {
    views = {View(900, "Films", "movies")};
    failing = [this](const SeenRequest& r) { return r.Value(paths.ParentId) == ItemId(900); };
    Serve();
    MediaHomePageViewModel home(library);
    Refresh(home);
    ASSERT_EQ(Ids(*home.Sections()), (std::vector<QString>{Id(900)}));
    auto* row = home.Sections()->ItemAt<MediaCollectionSectionViewModel>(0);
    EXPECT_TRUE(row->IsFailed());
    EXPECT_EQ(row->Name(), "Films");
    EXPECT_TRUE(row->Items()->IsEmpty());
}

TEST_P(HomeTest, EveryInitializationReadsTheLayoutSettings) {
    Serve();
    MediaHomePageViewModel home(library);
    QCoro::waitFor(home.InitializeAsync());
    EXPECT_FALSE(home.UseSlimCollectionLayout());
    EXPECT_TRUE(home.IsMediaCollectionVisible());
    EXPECT_TRUE(home.IsMediaCollectionTitleVisible());
    auto& settings = library->Settings();
    settings.WriteLocalSetting("UseSlimCollectionLayout", true);
    settings.WriteLocalSetting("IsMediaCollectionVisible", false);
    settings.WriteLocalSetting("IsMediaCollectionTitleVisible", false);
    auto requests = library->Fake().Requests().size();
    QCoro::waitFor(home.InitializeAsync());
    EXPECT_TRUE(home.UseSlimCollectionLayout());
    EXPECT_FALSE(home.IsMediaCollectionVisible());
    EXPECT_FALSE(home.IsMediaCollectionTitleVisible());
    EXPECT_EQ(library->Fake().Requests().size(), requests);  // initialised already: no refresh
}

TEST_P(HomeTest, ThreeSuggestionsOrFewerHideTheBlock) {
    recommended = {HomeItem(10), HomeItem(11), HomeItem(12)};
    Serve();
    MediaHomePageViewModel home(library);
    Refresh(home);
    EXPECT_FALSE(home.IsRecommendVisible());
    EXPECT_EQ(home.SecondaryTopItem(), nullptr);
    EXPECT_TRUE(home.PrimaryProducts()->IsEmpty());
    EXPECT_TRUE(home.IsEmpty());
    EXPECT_TRUE(home.IsNoHistory());
}

TEST_P(HomeTest, AReloadKeepsTheCardsThatStayAndFollowsTheNewOrder) {
    resume = {HomeItem(1), HomeItem(2), HomeItem(3)};
    Serve();
    MediaHomePageViewModel home(library);
    Refresh(home);
    ASSERT_EQ(home.History()->Count(), 3);
    auto* second = home.History()->At(1);
    auto* third = home.History()->At(2);

    resume = {HomeItem(3, "Movie", "Renamed"), HomeItem(4), HomeItem(2)};
    Refresh(home);
    EXPECT_EQ(Ids(*home.History()), (std::vector<QString>{Id(3), Id(4), Id(2)}));
    EXPECT_EQ(home.History()->At(0), third);
    EXPECT_EQ(home.History()->At(2), second);
    EXPECT_EQ(home.History()->ItemAt<MediaRecordItemViewModel>(0)->Name(), "Renamed");
}

// The cover of a continue-watching card, from the server's record: the parent's thumb first (Emby at
// quality 100), then Emby's parent backdrop, then the item's own thumb or primary, an address without a
// type when its own pictures are of other kinds, and on Jellyfin the default order last.
TEST_P(HomeTest, ARecordCardTakesItsCoverByTheServersRules) {
    struct Case {
        const char* name;
        std::string extra;
        std::string emby, jellyfin;  // path and query after the server's address; empty: no cover
    };
    const std::string self = ItemId(1), parent = ItemId(50);
    const std::vector<Case> cases = {
        {"parent thumb before own pictures",
         R"("ParentThumbItemId":")" + parent + R"(","ParentThumbImageTag":"pt","ParentBackdropItemId":")" + parent +
             R"(","ParentBackdropImageTags":["pb"],"ImageTags":{"Thumb":"ot","Primary":"op"})",
         "/Items/" + parent + "/Images/Thumb?maxWidth=900&quality=100&tag=pt",
         "/Items/" + parent + "/Images/Thumb?fillWidth=900&quality=90&tag=pt"},
        {"parent backdrop on Emby only",
         R"("ParentBackdropItemId":")" + parent + R"(","ParentBackdropImageTags":["pb","pc"],"ImageTags":{"Primary":"op"})",
         "/Items/" + parent + "/Images/Backdrop?maxWidth=900&quality=100&tag=pb",
         "/Items/" + self + "/Images/Primary?fillWidth=900&quality=100&tag=op"},
        {"own thumb before own primary", R"("ImageTags":{"Primary":"op","Thumb":"ot"})",
         "/Items/" + self + "/Images/Thumb?maxWidth=900&quality=100&tag=ot",
         "/Items/" + self + "/Images/Thumb?fillWidth=900&quality=100&tag=ot"},
        {"only a logo", R"("ImageTags":{"Logo":"ol"})", "/Items/" + self + "/Images/?maxWidth=900&quality=100&tag=",
         "/Items/" + self + "/Images/?fillWidth=900&quality=100&tag="},
        {"only an own backdrop", R"("BackdropImageTags":["ob"])", "",
         "/Items/" + self + "/Images/Backdrop?fillWidth=900&quality=90&tag=ob"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resume = {R"({"Name":"Pilot","Id":")" + self + R"(","Type":"Episode","SeriesName":"Show",)" + c.extra + "}"};
        Serve();
        MediaHomePageViewModel home(library);
        Refresh(home);
        ASSERT_EQ(home.History()->Count(), 1);
        const auto& expected = IsEmby() ? c.emby : c.jellyfin;
        EXPECT_EQ(home.History()->ItemAt<MediaRecordItemViewModel>(0)->Cover().toString().toStdString(),
                  expected.empty() ? "" : library->Fake().ImageRoot() + expected);
    }
}

TEST_P(HomeTest, ARepeatedIdLeavesTheRowAsItWas) {
    resume = {HomeItem(1), HomeItem(2)};
    Serve();
    MediaHomePageViewModel home(library);
    Refresh(home);
    auto before = home.History()->Items();
    resume = {HomeItem(5), HomeItem(5)};
    Refresh(home);
    EXPECT_EQ(home.History()->Items(), before);
    EXPECT_FALSE(home.IsLoading());
}

// The same number of libraries, but another set: tiles and rows follow the libraries by id.
TEST_P(HomeTest, LibraryTilesFollowTheLibrariesByIdNotByCount) {
    views = {View(900, "Films", "movies"), View(901, "Shows", "tvshows")};
    latest[ItemId(900)] = {HomeItem(1)};
    latest[ItemId(901)] = {HomeItem(2, "Series", "", R"("ChildCount":3)")};
    latest[ItemId(902)] = {HomeItem(3)};
    Serve();
    MediaHomePageViewModel home(library);
    Refresh(home);
    ASSERT_EQ(Ids(*home.Collections()), (std::vector<QString>{Id(900), Id(901)}));
    ASSERT_EQ(Ids(*home.Sections()), (std::vector<QString>{Id(900), Id(901)}));
    auto* films = home.Collections()->At(0);

    views = {View(902, "Docs", "homevideos"), View(900, "Films", "movies")};
    Refresh(home);
    EXPECT_EQ(Ids(*home.Collections()), (std::vector<QString>{Id(902), Id(900)}));
    EXPECT_EQ(home.Collections()->At(1), films);
    EXPECT_EQ(Ids(*home.Sections()), (std::vector<QString>{Id(902), Id(900)}));
    EXPECT_EQ(home.Collections()->ItemAt<MediaCollectionItemViewModel>(0)->Icon(), "Folder");
}

// Each library listed costs a row's call at every refresh: a server that lists more than the bound
// gets the calls of the first ones only, and the page says once that it left the others out.
TEST_P(HomeTest, LibrariesPastTheBoundAreLeftOutAndSaidOnce) {
    auto strings = UseStringTables();
    constexpr auto bound = MediaHomePageViewModel::kMaxLibraries;
    struct Case {
        const char* name;
        std::size_t listed;
        bool told;
    };
    const Case cases[] = {
        {"as many as the bound", bound, false},
        {"one more", bound + 1, true},
        {"ten times as many", 10 * bound, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        library = std::make_shared<FakeLibrary>(GetParam());
        views.clear();
        latest.clear();
        for (std::size_t i = 0; i < c.listed; ++i)
            views.push_back(View(1000 + static_cast<int>(i), "Library", "movies"));
        latest[ItemId(1000)] = {HomeItem(1)};
        Serve();
        MediaHomePageViewModel home(library);
        Refresh(home);
        Refresh(home);
        const auto shown = std::min(c.listed, bound);
        EXPECT_EQ(static_cast<std::size_t>(home.Collections()->Count()), shown);
        ASSERT_EQ(Ids(*home.Sections()), (std::vector<QString>{Id(1000)}));
        std::size_t rowCalls = 0;
        for (const auto& r : library->Fake().Requests())
            if (r.Path == (IsEmby() ? paths.Items : paths.Latest) && !r.Value(paths.ParentId).empty()) ++rowCalls;
        EXPECT_EQ(rowCalls, 2 * shown);
        std::vector<QString> tips;
        for (const auto& [text, type] : library->Tips)
            if (type == kit::InfoType::Warning) tips.push_back(text);
        if (c.told) {
            EXPECT_EQ(tips, (std::vector<QString>{"The server lists more than 200 libraries: the home page shows the first 200."}));
        } else {
            EXPECT_TRUE(tips.empty());
        }
    }
}

TEST_P(HomeTest, ALibraryRowKeepsOneCardPerTitleAndALibraryWithoutNewItemsHasNone) {
    views = {View(900, "Films", "movies"), View(901, "Empty", "movies")};
    latest[ItemId(900)] = {HomeItem(1, "Movie", "Dune"), HomeItem(2, "Movie", "Dune"), HomeItem(3, "Movie", "Her")};
    Serve();
    MediaHomePageViewModel home(library);
    Refresh(home);
    EXPECT_EQ(home.Collections()->Count(), 2);
    ASSERT_EQ(Ids(*home.Sections()), (std::vector<QString>{Id(900)}));
    auto* row = home.Sections()->ItemAt<MediaCollectionSectionViewModel>(0);
    EXPECT_EQ(Ids(*row->Items()), (std::vector<QString>{Id(1), Id(3)}));
    EXPECT_EQ(row->Name(), "Films");
}

// The resume answer is held until the configuration was switched: nothing of it may land.
TEST_P(HomeTest, ASwitchDuringASlowReplyDropsTheOldServersItems) {
    rz::test::Gate gate;
    std::atomic<int> held{0};
    Serve();
    library->Fake().Route("GET", paths.Resume, [&](const SeenRequest&) {
        ++held;
        gate.Wait();
        return Answer{200, ItemsReply({HomeItem(1), HomeItem(2)})};
    });
    MediaHomePageViewModel home(library);
    auto first = home.InitializeAsync();
    ASSERT_TRUE(WaitUntil([&] { return held == 1; }));
    EXPECT_TRUE(home.IsLoading());

    home.ClearState();
    EXPECT_FALSE(home.IsLoading());
    gate.Open();
    QCoro::waitFor(first);
    QCoreApplication::processEvents();
    EXPECT_TRUE(home.History()->IsEmpty());
    EXPECT_FALSE(home.IsInitialized());
    EXPECT_FALSE(home.IsLoading());

    // The next load belongs to the new configuration.
    library->Fake().Route("GET", paths.Resume, Answer{200, ItemsReply({HomeItem(7)})});
    QCoro::waitFor(home.InitializeAsync());
    EXPECT_EQ(Ids(*home.History()), (std::vector<QString>{Id(7)}));
    EXPECT_TRUE(home.IsInitialized());
}

// The first load shows the page once every block above a shown one has landed: a held library list
// holds back only the libraries and their rows (which then follow, or fail failing nothing), held
// suggestions hold the whole page, since they come first.
TEST_P(HomeTest, TheFirstLoadShowsThePageOnceItsTopHasLanded) {
    struct Case {
        const char* Name;
        bool HoldSuggestions;  // else the library list
        int Status;            // of the held answer
        bool ShownWhileHeld;
    };
    const Case cases[] = {
        {"the library list held, then answered", false, 200, true},
        {"the library list held, then failed", false, 500, true},
        {"the suggestions held", true, 200, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        views = {View(900, "Films", "movies")};
        latest[ItemId(900)] = {HomeItem(1)};
        recommended = {HomeItem(10), HomeItem(11), HomeItem(12), HomeItem(13), HomeItem(14)};
        resume = {HomeItem(20, "Episode")};
        rz::test::Gate gate;
        std::atomic<int> held{0};
        statusOf = [&](const SeenRequest& r) {
            bool suggestions = r.Path == paths.Items && Joined(r, paths.SortBy) == "Random";
            if (c.HoldSuggestions ? !suggestions : r.Path != paths.Views) return 200;
            ++held;
            gate.Wait();
            return c.Status;
        };
        Serve();
        MediaHomePageViewModel home(library);
        auto load = home.InitializeAsync();
        ASSERT_TRUE(WaitUntil(
            [&] { return held == 1 && home.History()->Count() == 1 && (!c.ShownWhileHeld || !home.IsLoading()); }));
        EXPECT_EQ(!home.IsLoading(), c.ShownWhileHeld);
        if (c.ShownWhileHeld) {
            EXPECT_TRUE(home.IsRecommendVisible());
            EXPECT_EQ(home.PrimaryProducts()->Count(), 2);
            EXPECT_FALSE(home.IsNoHistory());
            EXPECT_FALSE(home.IsEmpty());
            EXPECT_TRUE(home.Collections()->IsEmpty());
            EXPECT_TRUE(home.Sections()->IsEmpty());
        }
        EXPECT_FALSE(home.IsInitialized());

        gate.Open();
        QCoro::waitFor(load);
        EXPECT_TRUE(home.IsInitialized());
        EXPECT_FALSE(home.IsLoading());
        EXPECT_FALSE(home.IsFailed());
        EXPECT_FALSE(home.IsEmpty());
        EXPECT_EQ(Ids(*home.History()), (std::vector<QString>{Id(20)}));
        EXPECT_EQ(home.PrimaryProducts()->Count(), 2);
        EXPECT_EQ(home.Collections()->Count(), c.Status == 200 ? 1 : 0);
        EXPECT_EQ(home.Sections()->Count(), c.Status == 200 ? 1 : 0);
        statusOf = nullptr;
    }
}

TEST_P(HomeTest, UnforcedRefreshesWaitThirtySecondsForcedOnesDoNot) {
    Serve();
    MediaHomePageViewModel home(library);
    auto now = std::chrono::steady_clock::time_point{};
    home.Throttle().SetClock([&now] { return now; });
    home.pageRefresh(true);  // before the first load: nothing
    home.pageInitialize();
    ASSERT_TRUE(WaitUntil([&] { return home.IsInitialized(); }));
    auto resumes = [&] { return RequestsTo(paths.Resume).size(); };
    ASSERT_EQ(resumes(), 1u);

    struct Step {
        int Seconds;
        bool Force;
        std::size_t Requests;
    };
    for (auto step : {Step{29, false, 1}, Step{30, false, 2}, Step{45, false, 2}, Step{46, true, 3}, Step{75, false, 3},
                      Step{76, false, 4}}) {
        SCOPED_TRACE(step.Seconds);
        now = std::chrono::steady_clock::time_point{} + std::chrono::seconds(step.Seconds);
        home.pageRefresh(step.Force);
        ASSERT_TRUE(WaitUntil([&] { return !home.RefreshCommand()->IsRunning(); }));
        EXPECT_EQ(resumes(), step.Requests);
    }
}

// A refresh asked for while one runs follows it, one for all who asked meanwhile: a Try again pressed
// after the running load found continue watching failing loads the row once the server answers,
// whichever load runs (the first one, a refresh, or the calls the refresh command makes).
TEST_P(HomeTest, ARefreshAskedForDuringARefreshFollowsIt) {
    views = {View(900, "Films", "movies")};
    latest[ItemId(900)] = {HomeItem(2)};
    resume = {HomeItem(1)};
    std::atomic<bool> resumeFails{true};
    statusOf = [&](const SeenRequest& r) { return r.Path == paths.Resume && resumeFails ? 500 : 200; };
    Serve();
    enum class Running { FirstLoad, Refresh, RefreshCommand };
    // The calls to continue watching after the running load's: the first click's refresh follows the
    // running one; the command keeps a click that comes while it runs for after it (the second click
    // where the first one's refresh is the command's run, both where the command ran the load).
    const std::pair<Running, std::size_t> cases[] = {
        {Running::FirstLoad, 2}, {Running::Refresh, 2}, {Running::RefreshCommand, 1}};
    for (auto [running, followers] : cases) {
        SCOPED_TRACE(static_cast<int>(running));
        resumeFails = true;
        MediaHomePageViewModel home(library);
        if (running != Running::FirstLoad) QCoro::waitFor(home.InitializeAsync());
        // The libraries' newest items wait, so that the load runs on after continue watching failed.
        auto held = std::make_shared<rz::test::Gate>();
        failing = [this, held](const SeenRequest& r) {
            if (r.Value(paths.ParentId) == ItemId(900) && r.Value(paths.SortBy) != "Random") held->Wait();
            return false;
        };
        const auto resumes = RequestsTo(paths.Resume).size();
        std::optional<QCoro::Task<>> load;
        if (running == Running::FirstLoad) home.InitializeCommand()->execute();
        if (running == Running::Refresh) load.emplace(home.RefreshAsync());
        if (running == Running::RefreshCommand) home.RefreshCommand()->execute();
        // The row says so with its Try again: the page shows, the row failed.
        ASSERT_TRUE(WaitUntil([&] {
            return !home.IsLoading() && home.IsHistoryFailed() && RequestsTo(paths.Resume).size() == resumes + 1;
        }));
        resumeFails = false;
        // Try again, twice (a double click).
        home.RefreshCommand()->execute();
        home.RefreshCommand()->execute();
        held->Open();
        if (load) QCoro::waitFor(std::move(*load));
        ASSERT_TRUE(WaitUntil([&] {
            return !home.InitializeCommand()->IsRunning() && !home.RefreshCommand()->IsRunning();
        }));
        EXPECT_FALSE(home.IsHistoryFailed());
        EXPECT_EQ(Ids(*home.History()), std::vector<QString>{Id(1)});
        EXPECT_EQ(RequestsTo(paths.Resume).size(), resumes + 1 + followers);
        failing = [](const SeenRequest&) { return false; };
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, HomeTest, ::testing::Values(ConnectorType::Emby, ConnectorType::Jellyfin),
                         [](const auto& info) { return std::string(core::EnumName(info.param)); });

// A library whose server cannot be had until the test lets it.
class UnreachableLibrary : public FakeLibrary {
public:
    UnreachableLibrary() : FakeLibrary(ConnectorType::Emby) {}
    QCoro::Task<std::shared_ptr<IMediaServer>> GetServerAsync() override {
        if (Unreachable) throw std::runtime_error("Could not connect to the Emby server.");
        co_return co_await FakeLibrary::GetServerAsync();
    }
    bool Unreachable = true;
};

// A server that cannot be reached leaves the page failed (with its retry), not merely empty; a
// refresh that reaches it ends that state.
TEST(HomeFailureTest, AnUnreachableServerFailsThePageUntilARefreshReachesIt) {
    auto library = std::make_shared<UnreachableLibrary>();
    MediaHomePageViewModel home(library);
    QCoro::waitFor(home.RefreshAsync());
    EXPECT_TRUE(home.IsFailed());
    EXPECT_TRUE(home.IsEmpty());
    EXPECT_FALSE(home.IsLoading());
    library->Unreachable = false;
    // Reached, the server answers that it has nothing.
    auto paths = HomePathsOf(ConnectorType::Emby);
    for (const auto& path : {paths.Views, paths.Resume, paths.NextUp, paths.Items, paths.Latest})
        library->Fake().Route("GET", path, Answer{200, ItemsReply({})});
    QCoro::waitFor(home.RefreshAsync());
    EXPECT_FALSE(home.IsFailed());
    EXPECT_TRUE(home.IsEmpty());
    EXPECT_FALSE(home.IsLoading());
}

}  // namespace
}  // namespace rz::app::test
