// The paged list pages against the fake Emby and Jellyfin servers: paging, the request of each page
// and filter, the remembered sort state, and what a reset does to a load in flight; the actor page's
// person, rows and favourite mark.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>

#include "LibraryTestSupport.h"
#include "app/library/items/EpisodeItemViewModel.h"
#include "app/library/items/PeopleItemViewModel.h"
#include "app/library/items/ProductItemViewModel.h"
#include "app/library/lists/LibraryListPageViewModel.h"
#include "app/library/lists/MediaActorPageViewModel.h"
#include "support/Gate.h"

namespace rz::app::test {
namespace {

using core::ConnectorType;

// A server list of `total` items, paged by the start index and limit the request asks for.
Answer PagedAnswer(const SeenRequest& request, int total, const char* startKey, const char* limitKey) {
    // A request without a start index counts as one from 0.
    int start = std::stoi(request.Value(startKey).empty() ? "0" : request.Value(startKey));
    // The limit has no such default: stoi throws on an empty string, so a request without a limit
    // does not get a page.
    int limit = std::stoi(request.Value(limitKey));
    // With 120 items, start 100 and limit 50 give 20; a start at or past the end gives 0 rather
    // than a negative count.
    int count = std::max(0, std::min(limit, total - start));
    return {200, ItemsPage(start, count)};
}

class ListPageTest : public ::testing::TestWithParam<ConnectorType> {
protected:
    // Tests that loop over cases replace this with a new library, so that requests, tips and
    // settings of one case do not leak into the next.
    std::shared_ptr<FakeLibrary> library = std::make_shared<FakeLibrary>(GetParam());
    bool IsEmby() const { return GetParam() == ConnectorType::Emby; }
    const char* StartKey() const { return IsEmby() ? "StartIndex" : "startIndex"; }
    const char* LimitKey() const { return IsEmby() ? "Limit" : "limit"; }

    // Setting the route again replaces its earlier answer, which the failure tests use to let a
    // server recover. The handler reads the key names through the fixture, so it must not be
    // called after the fixture is gone.
    void ServeItems(int total) {
        library->Fake().Route("GET", library->Fake().ItemsPath(), [this, total](const SeenRequest& r) {
            return PagedAnswer(r, total, StartKey(), LimitKey());
        });
    }
    // Compares the whole path, so a request for a single item below the same path is left out. The
    // order is the one in which the server recorded them.
    std::vector<SeenRequest> ItemRequests() const {
        std::vector<SeenRequest> out;
        for (auto& r : library->Fake().Requests())
            if (r.Path == library->Fake().ItemsPath()) out.push_back(r);
        return out;
    }
    std::vector<std::string> StartIndexes() const {
        std::vector<std::string> out;
        for (auto& r : ItemRequests()) out.push_back(r.Value(StartKey()));
        return out;
    }
};

// Only a page shorter than 50 tells the loader that the list has ended. Once it has, further loads
// must send nothing.
TEST_P(ListPageTest, PagesOfFiftyUntilAShortPage) {
    struct Case {
        const char* Name;
        int Total;
        int Loads;
        std::vector<std::string> Starts;
        bool NoItems;
    };
    // Loads counts the initialization too. For 120 items the pages hold 50, 50 and 20, so loads
    // four and five send no request. For exactly 50 the second request, from 50, comes back empty
    // and ends the list.
    const Case cases[] = {
        {"120 items", 120, 5, {"0", "50", "100"}, false},
        {"exactly 50: one more request ends it", 50, 4, {"0", "50"}, false},
        {"no items", 0, 3, {"0"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        library = std::make_shared<FakeLibrary>(GetParam());
        ServeItems(c.Total);
        LibraryListPageViewModel page(library, MoviesPageKind());
        int updates = 0;
        // The connection ends with this object, which is destroyed before both the page and the
        // counter that the lambda refers to.
        QObject receiver;
        QObject::connect(&page, &LibraryListPageViewModel::itemsUpdated, &receiver, [&] { ++updates; });
        QCoro::waitFor(page.InitializeAsync());
        for (int i = 1; i < c.Loads; ++i) QCoro::waitFor(page.LoadItemsAsync());
        EXPECT_EQ(page.Items()->Count(), c.Total);
        EXPECT_EQ(StartIndexes(), c.Starts);
        EXPECT_EQ(page.IsNoItems(), c.NoItems);
        // The signal comes once for each page that brought items: (120 + 49) / 50 is 3, and 50
        // items give 1 although two requests were sent. An empty page sends no signal.
        EXPECT_EQ(updates, c.Total == 0 ? 0 : static_cast<int>((c.Total + 49) / 50));
        EXPECT_FALSE(page.IsLoading());
        EXPECT_FALSE(page.IsIncrementalLoading());
        for (auto& r : ItemRequests()) EXPECT_EQ(r.Value(LimitKey()), "50");
    }
}

// The request keys of each page under its default filter, per server.
struct PageCase {
    const char* Name;
    // A function rather than a finished kind, so each test run builds its own.
    ListPageKind (*Kind)();
    // Left invalid for pages that show a whole library and need no subject.
    QVariant Subject;
    Pairs Emby;
    Pairs Jellyfin;
    // Keys that must not be sent at all. A key named in neither list goes unchecked, so the
    // expected pairs may be a part of the request.
    std::vector<std::string> EmbyAbsent;
    std::vector<std::string> JellyfinAbsent;
};

// Fills in just the fields the pages are opened with: the id that ends up in the request, the name
// for the title, and the kind that decides whether and how a page takes it.
MediaItem Subject(MediaItemKind kind, int n, const char* name) {
    MediaItem item;
    item.Id = ItemId(n);
    item.Name = name;
    item.Kind = kind;
    return item;
}

const std::vector<PageCase>& PageCases() {
    // Both servers read the same table. Emby takes a list as one value joined by commas, while
    // Jellyfin repeats the key: the genre without types expects "Series,Movie,Video" once from the
    // one and three includeItemTypes from the other.
    static const std::vector<PageCase> cases = {
        {"movies", MoviesPageKind, {},
         {{"SortBy", "SortName"}, {"SortOrder", "Ascending"}, {"IncludeItemTypes", "Movie"}, {"Recursive", "True"},
          {"Fields", "ProductionYear,CommunityRating,PrimaryImageAspectRatio"}, {"StartIndex", "0"}, {"Limit", "50"}},
         {{"sortBy", "SortName"}, {"sortOrder", "Ascending"}, {"includeItemTypes", "Movie"}, {"recursive", "true"},
          {"startIndex", "0"}, {"limit", "50"}},
         {"ParentId", "GenreIds", "PersonIds", "IsFavorite"}, {"parentId", "genreIds", "personIds", "isFavorite"}},
        {"series", SeriesPageKind, {},
         {{"SortBy", "SortName"}, {"IncludeItemTypes", "Series"},
          {"Fields", "ChildCount,ProductionYear,CommunityRating,PrimaryImageAspectRatio"}},
         {{"sortBy", "SortName"}, {"includeItemTypes", "Series"}}, {}, {}},
        {"box sets", BoxSetsPageKind, {},
         {{"SortBy", "SortName"}, {"IncludeItemTypes", "BoxSet"}, {"Fields", "ChildCount,PrimaryImageAspectRatio"}},
         {{"sortBy", "SortName"}, {"includeItemTypes", "BoxSet"}}, {}, {}},
        {"playlists: no filter, Jellyfin sorts by name descending", PlaylistsPageKind, {},
         {{"IncludeItemTypes", "Playlist"}, {"Fields", "PrimaryImageAspectRatio"}},
         {{"includeItemTypes", "Playlist"}, {"sortBy", "SortName"}, {"sortOrder", "Descending"}},
         {"SortBy", "SortOrder"}, {}},
        {"genre with the types of its card", GenrePageKind,
         QVariant::fromValue(GenreParameter{Subject(MediaItemKind::Genre, 7, "Drama"), "Series"}),
         {{"GenreIds", ItemId(7)}, {"IncludeItemTypes", "Series"}, {"Fields", "ProductionYear,EndDate,PrimaryImageAspectRatio"}},
         {{"genreIds", ItemId(7)}, {"includeItemTypes", "Series"}}, {}, {}},
        {"genre without types", GenrePageKind, QVariant::fromValue(Subject(MediaItemKind::Genre, 7, "Drama")),
         {{"GenreIds", ItemId(7)}, {"IncludeItemTypes", "Series,Movie,Video"}},
         {{"includeItemTypes", "Series"}, {"includeItemTypes", "Movie"}, {"includeItemTypes", "Video"}}, {}, {}},
        {"a person's movies", PersonMoviesPageKind, QVariant::fromValue(Subject(MediaItemKind::Person, 8, "Ann")),
         {{"PersonIds", ItemId(8)}, {"IncludeItemTypes", "Movie"}}, {{"personIds", ItemId(8)}, {"includeItemTypes", "Movie"}},
         {}, {}},
        {"a playlist's entries: Emby in playlist order", PlaylistEntriesPageKind,
         QVariant::fromValue(Subject(MediaItemKind::Playlist, 9, "Mix")),
         {{"ParentId", ItemId(9)}, {"SortBy", "ListItemOrder"}, {"SortOrder", "Ascending"},
          {"Fields", "ChildCount,ProductionYear,PrimaryImageAspectRatio"}},
         {{"parentId", ItemId(9)}, {"sortBy", "SortName"}, {"sortOrder", "Ascending"}}, {"IncludeItemTypes"},
         {"includeItemTypes"}},
    };
    return cases;
}

TEST_P(ListPageTest, EachPageAsksForItsItems) {
    for (const auto& c : PageCases()) {
        SCOPED_TRACE(c.Name);
        library = std::make_shared<FakeLibrary>(GetParam());
        ServeItems(3);
        LibraryListPageViewModel page(library, c.Kind());
        // The subject has to be there before initialization, since the first request is built from
        // its id.
        if (c.Subject.isValid()) page.inject(c.Subject);
        QCoro::waitFor(page.InitializeAsync());
        auto requests = ItemRequests();
        // Three items are fewer than a page of 50, so one request must do. The check is an ASSERT
        // because the next line reads the first element.
        ASSERT_EQ(requests.size(), 1u);
        const auto& sent = requests[0];
        // Searches among all values of the key: Value would give just the first, and a repeated
        // includeItemTypes would hide the others.
        for (const auto& [key, value] : IsEmby() ? c.Emby : c.Jellyfin) {
            auto values = sent.Values(key);
            EXPECT_NE(std::find(values.begin(), values.end(), value), values.end()) << key << "=" << value;
        }
        for (const auto& key : IsEmby() ? c.EmbyAbsent : c.JellyfinAbsent) EXPECT_FALSE(sent.Has(key)) << key;
        EXPECT_EQ(page.Items()->Count(), 3);
    }
}

// Emby lists a tag's items by TagIds; the same id as a genre id matches nothing.
TEST(TagPageTest, ATagOpenedOnTheGenrePageAsksForItsTaggedItems) {
    auto library = std::make_shared<FakeLibrary>(ConnectorType::Emby);
    // A fixed answer: whatever start or limit is asked for, the same two items come back.
    library->Fake().Route("GET", library->Fake().ItemsPath(), Answer{200, ItemsPage(0, 2)});
    LibraryListPageViewModel page(library, GenrePageKind());
    // The same parameter type carries genres and tags; the item's kind decides which id key is
    // sent.
    page.inject(QVariant::fromValue(GenreParameter{Subject(MediaItemKind::Tag, 6, "Noir"), "Movie,Series,Video"}));
    QCoro::waitFor(page.InitializeAsync());
    auto requests = library->Fake().Requests();
    // Counts requests on any path, so a lookup of the tag itself would show up here as well.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Value("TagIds"), ItemId(6));
    EXPECT_FALSE(requests[0].Has("GenreIds"));
    EXPECT_EQ(requests[0].Value("IncludeItemTypes"), "Movie,Series,Video");
    EXPECT_EQ(page.Items()->Count(), 2);
}

TEST_P(ListPageTest, EachFilterSendsItsSortFields) {
    ServeItems(0);
    LibraryListPageViewModel page(library, MoviesPageKind());
    QCoro::waitFor(page.InitializeAsync());
    std::vector<std::string> names;
    for (auto* filter : page.Filters()) names.push_back(filter->Name().toStdString());
    // The comparison covers the order of the filters too. Emby has the file name, critic and IMDb
    // filters, which Jellyfin lacks; Jellyfin has the community rating instead.
    if (IsEmby())
        EXPECT_EQ(names, (std::vector<std::string>{"Condition_FileName", "Condition_Title", "Condition_PublishDate",
                                                   "Condition_Year", "Condition_DateCreated", "Condition_CriticRating",
                                                   "Condition_ImdbRating", "Condition_DatePlayed", "Condition_Runtime",
                                                   "Condition_PlayCount"}));
    else
        EXPECT_EQ(names, (std::vector<std::string>{"Condition_Title", "Condition_PublishDate", "Condition_Year",
                                                   "Condition_DateCreated", "Condition_CommunityRating",
                                                   "Condition_DatePlayed", "Condition_Runtime", "Condition_PlayCount"}));
    for (auto* filter : page.Filters()) {
        SCOPED_TRACE(filter->SortId());
        // Activating a filter reloads the list, and activating the one that is already active also
        // flips its direction. The direction is therefore compared with the filter's state after
        // this call, not with a fixed value.
        QCoro::waitFor(filter->ActivateAsync());
        // A copy, because the vector that ItemRequests returns is gone at the end of the
        // statement.
        const auto last = ItemRequests().back();
        // A new order makes the loaded pages useless, so the list must start over from 0.
        EXPECT_EQ(last.Value(StartKey()), "0");
        if (IsEmby()) {
            EXPECT_EQ(last.Value("SortBy"), filter->SortId());
            EXPECT_EQ(last.Value("SortOrder"), filter->IsAscending() ? "Ascending" : "Descending");
            // Emby returns the rating only if asked, so sorting by critics must swap the requested
            // field as well; the other filters keep CommunityRating.
            bool critic = filter->SortId().find("CriticRating") != std::string::npos;
            EXPECT_EQ(last.Value("Fields"), std::string("ProductionYear,") + (critic ? "CriticRating" : "CommunityRating") +
                                                ",PrimaryImageAspectRatio");
        } else {
            // Jellyfin gets a compound sort as repeated keys. Joined again, ProductionYear and
            // SortName give "ProductionYear,SortName", the form in which the filter holds its id.
            std::string joined;
            for (auto& v : last.Values("sortBy")) joined += (joined.empty() ? "" : ",") + v;
            EXPECT_EQ(joined, filter->SortId());
            EXPECT_EQ(last.Value("sortOrder"), filter->IsAscending() ? "Ascending" : "Descending");
        }
    }
}

TEST_P(ListPageTest, TheActiveFilterAndItsDirectionAreRemembered) {
    ServeItems(0);
    const std::string type = IsEmby() ? "Emby" : "Jellyfin";
    {
        // This page lives in its own scope and is gone before the second one is made, so the
        // second can know the choice only from the settings.
        LibraryListPageViewModel page(library, MoviesPageKind());
        QCoro::waitFor(page.InitializeAsync());
        // The year filter is one place later for Emby, whose list starts with the file name
        // filter. The id check on the next line catches a change in that order.
        auto* year = page.Filters()[IsEmby() ? 3 : 2];
        ASSERT_EQ(year->SortId(), "ProductionYear,SortName");
        EXPECT_FALSE(year->IsAscending());
        QCoro::waitFor(year->ActivateAsync());  // activates: keeps its direction
        EXPECT_TRUE(year->IsActivated());
        EXPECT_FALSE(year->IsAscending());
        QCoro::waitFor(year->ActivateAsync());  // the active one again: flips
        EXPECT_TRUE(year->IsAscending());
        EXPECT_EQ(ItemRequests().back().Value(IsEmby() ? "SortOrder" : "sortOrder"), "Ascending");
    }
    auto& settings = library->Settings();
    // The active filter is stored by server and kind of page, the direction by the sort id alone.
    EXPECT_EQ(settings.ReadLocalSetting(type + "_Movie_ActiveFilter", ""), "ProductionYear,SortName");
    // The default is false, so true proves that the flipped direction was really written.
    EXPECT_TRUE(settings.ReadLocalSetting<bool>("ProductionYear,SortName_IsAscending", false));
    // A person's movies share the movies page's filter; a new page starts with it, ascending.
    LibraryListPageViewModel person(library, PersonMoviesPageKind());
    person.inject(QVariant::fromValue(Subject(MediaItemKind::Person, 8, "Ann")));
    QCoro::waitFor(person.InitializeAsync());
    auto* active = ActiveFilter(person.Filters());
    ASSERT_TRUE(active);
    EXPECT_EQ(active->SortId(), "ProductionYear,SortName");
    EXPECT_TRUE(active->IsAscending());
}

// No route is set, because the key names are fixed without a load. Pages about the same kind of
// item share a key: a person's series use the one of the series page.
TEST_P(ListPageTest, SettingsKeysCarryTheConfigurationWhenOrderIsPerConfiguration) {
    const std::string type = IsEmby() ? "Emby" : "Jellyfin";
    struct Case {
        ListPageKind (*Kind)();
        bool PerConfig;
        std::string ActiveKey;
        std::string DirectionKey;  // of the title filter
    };
    const Case cases[] = {
        {MoviesPageKind, false, type + "_Movie_ActiveFilter", "SortName_IsAscending"},
        {MoviesPageKind, true, "cfg-1_" + type + "_Movie_ActiveFilter", "cfg-1_SortName_IsAscending"},
        {SeriesPageKind, false, type + "_Series_ActiveFilter", "SortName_IsAscending"},
        {PersonSeriesPageKind, true, "cfg-1_" + type + "_Series_ActiveFilter", "cfg-1_SortName_IsAscending"},
        {GenrePageKind, false, type + "_GenreDetail_ActiveFilter", "SortName_IsAscending"},
        {PlaylistEntriesPageKind, true, "cfg-1_" + type + "_PlaylistDetail_ActiveFilter", "cfg-1_SortName_IsAscending"},
        {BoxSetsPageKind, false, type + "_Boxset_ActiveFilter", "SortName_IsAscending"},
    };
    // The cases share one library, so the setting is written for false as well as for true;
    // otherwise a case would inherit the value of the one before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ActiveKey);
        library->Settings().WriteLocalSetting<bool>("MediaLibraryOrderIndependent", c.PerConfig);
        LibraryListPageViewModel page(library, c.Kind());
        EXPECT_EQ(page.ActiveFilterKey(), c.ActiveKey);
        // The direction key names neither server nor page, so two pages with the same sort also
        // share its direction.
        EXPECT_EQ(sort_keys::Direction(*library, "SortName"), c.DirectionKey);
    }
}

TEST_P(ListPageTest, AStoredFilterThePageLacksLeavesAllInactive) {
    ServeItems(0);
    // A valid string that matches no filter of the movies page, as a value written for another set
    // of filters would be.
    library->Settings().WriteLocalSetting<std::string>(std::string(IsEmby() ? "Emby" : "Jellyfin") + "_Movie_ActiveFilter",
                                                       "Album");
    LibraryListPageViewModel page(library, MoviesPageKind());
    QCoro::waitFor(page.InitializeAsync());
    // The page must not quietly fall back to its default filter; with none active, the request
    // takes the form of a page without filters, as for playlists.
    EXPECT_EQ(ActiveFilter(page.Filters()), nullptr);
    const auto sent = ItemRequests().back();
    if (IsEmby()) {
        EXPECT_FALSE(sent.Has("SortBy"));
        // The requested fields do not depend on an active filter: without one they are those of
        // the default.
        EXPECT_EQ(sent.Value("Fields"), "ProductionYear,CommunityRating,PrimaryImageAspectRatio");
    } else {
        EXPECT_EQ(sent.Value("sortBy"), "SortName");
        EXPECT_EQ(sent.Value("sortOrder"), "Descending");
    }
}

TEST_P(ListPageTest, AFailedLoadKeepsTheListAndClearsTheFlags) {
    // Sixty items make two pages, 50 and then 10, so that the failure can hit the second.
    ServeItems(60);
    LibraryListPageViewModel page(library, MoviesPageKind());
    QCoro::waitFor(page.InitializeAsync());
    ASSERT_EQ(page.Items()->Count(), 50);
    library->Fake().Route("GET", library->Fake().ItemsPath(), Answer{500, "{}"});
    QCoro::waitFor(page.LoadItemsAsync());
    // The failed page must neither remove what is already shown nor count as the end of the list.
    EXPECT_EQ(page.Items()->Count(), 50);
    EXPECT_FALSE(page.IsIncrementalLoading());
    // Items are still on show, so the page must not claim to be empty.
    EXPECT_FALSE(page.IsNoItems());
    ServeItems(60);  // the user tries again
    QCoro::waitFor(page.LoadItemsAsync());
    // Reaching 60 shows that the retry asked from 50 again. Had the failure moved the start on to
    // 100, the server would have sent nothing and the count would have stayed at 50.
    EXPECT_EQ(page.Items()->Count(), 60);
}

TEST_P(ListPageTest, AFailedFirstLoadSaysSoUntilARetryLoads) {
    // The very first page fails here, so there is nothing to keep on show.
    library->Fake().Route("GET", library->Fake().ItemsPath(), Answer{500, "{}"});
    LibraryListPageViewModel page(library, MoviesPageKind());
    QCoro::waitFor(page.InitializeAsync());
    EXPECT_FALSE(page.IsLoading());
    // Both flags are set: the list is empty, and IsFailed tells this from a library that really
    // has no items.
    EXPECT_TRUE(page.IsNoItems());
    EXPECT_TRUE(page.IsFailed());
    ServeItems(3);
    // A refresh starts from the beginning and must clear both flags again.
    QCoro::waitFor(page.RefreshAsync());
    EXPECT_FALSE(page.IsFailed());
    EXPECT_FALSE(page.IsNoItems());
    EXPECT_EQ(page.Items()->Count(), 3);
}

// The first subject's answer is held by the server until the page has moved on to a second subject.
TEST_P(ListPageTest, ANewSubjectDropsTheLoadInFlight) {
    rz::test::Gate gate;
    // Counted on the server's side while the test's thread polls it, hence atomic.
    std::atomic<int> held{0};
    const std::string first = ItemId(1), second = ItemId(2);
    library->Fake().Route("GET", library->Fake().ItemsPath(), [&](const SeenRequest& r) {
        auto genre = r.Value(IsEmby() ? "GenreIds" : "genreIds");
        if (genre == first) {
            ++held;
            gate.Wait();
            // Items from 100 mark the old subject's answer and items from 200 the new one's, so a
            // name shows which of them landed.
            return Answer{200, ItemsPage(100, 5)};
        }
        return Answer{200, ItemsPage(200, 2)};
    });
    LibraryListPageViewModel page(library, GenrePageKind());
    page.inject(QVariant::fromValue(Subject(MediaItemKind::Genre, 1, "Drama")));
    // Not waited for: the task runs until it first suspends, and its answer cannot come before the
    // gate opens. It is kept so that it can be waited for later.
    auto firstLoad = page.InitializeAsync();
    // Makes sure the request has reached the server before the subject changes; otherwise the page
    // might move on before anything was in flight.
    ASSERT_TRUE(WaitUntil([&] { return held == 1; }));
    EXPECT_TRUE(page.IsLoading());

    page.inject(QVariant::fromValue(Subject(MediaItemKind::Genre, 2, "Crime")));
    EXPECT_FALSE(page.IsLoading());  // cleared by the reset, not by the dropped load
    // Opened before any waiting, so the old answer may arrive before, during or after the new
    // load. The result must be the same in each order.
    gate.Open();
    QCoro::waitFor(page.InitializeAsync());
    // The dropped load still has to finish before the test ends, because its handler uses the gate
    // and the other locals.
    QCoro::waitFor(firstLoad);
    // Runs whatever the dropped load may have left queued, so that a late change to the list would
    // show in the checks below.
    QCoreApplication::processEvents();
    ASSERT_EQ(page.Items()->Count(), 2);
    EXPECT_EQ(page.Items()->ItemAt<ProductItemViewModel>(0)->Name(), "Item 200");
    EXPECT_EQ(page.Name(), "Crime");
    EXPECT_FALSE(page.IsLoading());
    EXPECT_FALSE(page.IsIncrementalLoading());
    EXPECT_FALSE(page.IsNoItems());
}

TEST_P(ListPageTest, ThePersonPagesTakePeopleOnly) {
    ServeItems(1);
    LibraryListPageViewModel page(library, PersonSeriesPageKind());
    // The person comes first, so the two wrong subjects after it have something to overwrite if
    // they were taken.
    page.inject(QVariant::fromValue(Subject(MediaItemKind::Person, 8, "Ann")));
    page.inject(QVariant::fromValue(Subject(MediaItemKind::Movie, 9, "Film")));  // ignored
    page.inject(QVariant(QStringLiteral("Bob")));                                  // ignored
    QCoro::waitFor(page.InitializeAsync());
    EXPECT_EQ(page.Name(), "Ann");
    // The id must be Ann's as well as the name: a movie that changed the id alone would show here.
    EXPECT_EQ(ItemRequests().back().Value(IsEmby() ? "PersonIds" : "personIds"), ItemId(8));
}

// A playlist holds movies and episodes: its episodes are episode entries with their series' name and
// open their detail page; other lists keep product cards for every item.
TEST_P(ListPageTest, APlaylistsEpisodesAreEpisodeEntries) {
    // Both items come in one answer, told apart by their Type. The episode alone has a series name
    // and numbers.
    const std::string items = R"({"Items":[{"Name":"Arrival","Id":")" + ItemId(1) + R"(","Type":"Movie"},)" +
                              R"({"Name":"Pilot","Id":")" + ItemId(2) +
                              R"(","Type":"Episode","SeriesName":"Severance","ParentIndexNumber":1,"IndexNumber":1}]})";
    library->Fake().Route("GET", library->Fake().ItemsPath(), Answer{200, items});
    LibraryListPageViewModel playlist(library, PlaylistEntriesPageKind());
    playlist.inject(QVariant::fromValue(Subject(MediaItemKind::Playlist, 9, "Mix")));
    QCoro::waitFor(playlist.InitializeAsync());
    ASSERT_EQ(playlist.Items()->Count(), 2);
    EXPECT_NE(qobject_cast<ProductItemViewModel*>(playlist.Items()->At(0)), nullptr);
    // The cast gives null for another class, so the ASSERT after it checks the kind of entry and
    // guards the reads that follow.
    auto* episode = qobject_cast<EpisodeItemViewModel*>(playlist.Items()->At(1));
    ASSERT_NE(episode, nullptr);
    EXPECT_EQ(episode->SeriesName(), "Severance");
    EXPECT_EQ(episode->Name(), "Pilot");
    episode->ActiveCommand()->execute();
    // The command hands back nothing to wait for, so the test runs the event loop until the
    // overlay has been recorded.
    ASSERT_TRUE(WaitUntil([&] { return !library->Opened.empty(); }));
    EXPECT_EQ(library->Opened.back().first, QStringLiteral("MediaProductDetailPage"));
    // The overlay gets the episode's own item, not that of its series.
    EXPECT_EQ(library->Opened.back().second.value<MediaItem>().Id, ItemId(2));

    // The fake sends the same two items here, the episode included. A product card for the second
    // one shows that the kind of page decides, not just the type of the item.
    LibraryListPageViewModel movies(library, MoviesPageKind());
    QCoro::waitFor(movies.InitializeAsync());
    ASSERT_EQ(movies.Items()->Count(), 2);
    EXPECT_NE(qobject_cast<ProductItemViewModel*>(movies.Items()->At(1)), nullptr);
}

TEST_P(ListPageTest, AClearedPageInitializesAgainWithItsFilters) {
    ServeItems(3);
    LibraryListPageViewModel page(library, SeriesPageKind());
    QCoro::waitFor(page.InitializeAsync());
    // The number is noted now because clearing empties the list of filters; the rebuilt list must
    // have as many.
    auto filters = page.Filters().size();
    QCoro::waitFor(page.InitializeAsync());  // initialized: nothing
    EXPECT_EQ(ItemRequests().size(), 1u);
    page.ClearState();
    EXPECT_EQ(page.Items()->Count(), 0);
    // Clearing drops the filters along with the items, so the next initialization has to build
    // them anew.
    EXPECT_TRUE(page.Filters().empty());
    QCoro::waitFor(page.InitializeAsync());
    EXPECT_EQ(page.Filters().size(), filters);
    EXPECT_EQ(page.Items()->Count(), 3);
    // One request for each real initialization; the repeated call in between sent none.
    EXPECT_EQ(ItemRequests().size(), 2u);
}

// The first answer is held by the server until the page was cleared (a configuration switch) or
// refreshed: its items never land, and the flags are those of the new state.
TEST_P(ListPageTest, AClearOrARefreshDropsTheLoadInFlight) {
    struct Case {
        const char* Name;
        bool Clear;
    };
    for (const auto& c : {Case{"configuration switched", true}, Case{"refreshed", false}}) {
        SCOPED_TRACE(c.Name);
        library = std::make_shared<FakeLibrary>(GetParam());
        rz::test::Gate gate;
        std::atomic<int> calls{0};
        library->Fake().Route("GET", library->Fake().ItemsPath(), [&](const SeenRequest&) {
            // Only the first call is held. Later ones are answered at once with items from 200, so
            // that a new load can finish while the old one is stuck.
            if (++calls == 1) {
                gate.Wait();
                return Answer{200, ItemsPage(100, 5)};
            }
            return Answer{200, ItemsPage(200, 2)};
        });
        LibraryListPageViewModel page(library, MoviesPageKind());
        auto firstLoad = page.InitializeAsync();
        ASSERT_TRUE(WaitUntil([&] { return calls == 1; }));
        ASSERT_TRUE(page.IsLoading());
        // Empty in the clear case, where no second load starts until the old one has ended.
        std::optional<QCoro::Task<>> refresh;
        if (c.Clear) {
            // The flags must be right at once, while the server still holds the answer.
            page.ClearState();
            EXPECT_FALSE(page.IsLoading());
            EXPECT_TRUE(page.Filters().empty());
        } else {
            // Starts a second load on top of the held one without waiting, so that two loads of
            // one page overlap.
            refresh.emplace(page.RefreshAsync());
        }
        // The first load cannot end while the gate is closed, so this has to come before the
        // waits.
        gate.Open();
        if (refresh) QCoro::waitFor(std::move(*refresh));
        QCoro::waitFor(std::move(firstLoad));
        QCoreApplication::processEvents();
        if (c.Clear) {
            EXPECT_EQ(page.Items()->Count(), 0);  // the held answer landed nowhere
            EXPECT_FALSE(page.IsLoading());
            // If the dropped load had marked the page as initialized, this call would do nothing
            // and the list would stay empty.
            QCoro::waitFor(page.InitializeAsync());  // not initialized by the dropped load
        }
        // Two items mean that the new answer landed alone; 5 would be the dropped one and 7 both.
        ASSERT_EQ(page.Items()->Count(), 2);
        EXPECT_EQ(page.Items()->ItemAt<ProductItemViewModel>(0)->Name(), "Item 200");
        EXPECT_FALSE(page.IsLoading());
        EXPECT_FALSE(page.IsIncrementalLoading());
        EXPECT_FALSE(page.IsNoItems());
    }
}

// Runs the tests of the fixture once for each server. The enum's name becomes the end of the test
// name, so it must be unique and made of characters that gtest accepts there.
INSTANTIATE_TEST_SUITE_P(Servers, ListPageTest, ::testing::Values(ConnectorType::Emby, ConnectorType::Jellyfin),
                         [](const auto& info) { return std::string(core::EnumName(info.param)); });

class ActorPageTest : public ::testing::TestWithParam<ConnectorType> {
protected:
    std::shared_ptr<FakeLibrary> library = std::make_shared<FakeLibrary>(GetParam());
    bool IsEmby() const { return GetParam() == ConnectorType::Emby; }
    // Emby reaches an item below its user, Jellyfin directly by id. Both paths begin like
    // ItemsPath, which is why requests are matched by the whole path.
    std::string PersonPath(int n) const {
        return IsEmby() ? "/emby/Users/" + kUserId + "/Items/" + ItemId(n) : "/Items/" + ItemId(n);
    }
    std::string FavoritePath(int n) const {
        return IsEmby() ? "/emby/Users/" + kUserId + "/FavoriteItems/" + ItemId(n) : "/UserFavoriteItems/" + ItemId(n);
    }
    // The extra text goes in right after the type, so it must be empty or start with a comma, as
    // in ,"Overview":"Old".
    void ServePerson(int n, const std::string& extra) {
        library->Fake().Route("GET", PersonPath(n),
                              Answer{200, R"({"Name":"Ann","Id":")" + ItemId(n) + R"(","Type":"Person")" + extra + "}"});
    }
    std::vector<SeenRequest> ItemRequests() const {
        std::vector<SeenRequest> out;
        for (auto& r : library->Fake().Requests())
            if (r.Path == library->Fake().ItemsPath()) out.push_back(r);
        return out;
    }
};

TEST_P(ActorPageTest, ThePersonAndTheFirstTwelveOfTheirMoviesAndSeries) {
    ServePerson(8, R"(,"Overview":"One.<br>Two.","ExternalUrls":[{"Name":"IMDb","Url":"https://example.org/ann"}],)"
                   R"("UserData":{"IsFavorite":true})");
    // Both rows ask the same path, so the handler tells them apart by the item type. It looks at
    // both spellings of the key and thus serves either server.
    library->Fake().Route("GET", library->Fake().ItemsPath(), [&](const SeenRequest& r) {
        bool series = r.Value("IncludeItemTypes") == "Series" || r.Values("includeItemTypes") == std::vector<std::string>{"Series"};
        // Twelve movies fill their row, three series do not; different counts show that the
        // answers were not swapped.
        return Answer{200, series ? ItemsPage(50, 3, "Series") : ItemsPage(0, 12)};
    });
    MediaActorPageViewModel actor(library);
    QCoro::waitFor(actor.InitializeAsync(QVariant::fromValue(Subject(MediaItemKind::Person, 8, "Ann"))));
    EXPECT_FALSE(actor.IsLoading());
    EXPECT_EQ(actor.Name(), "Ann");
    // The description is normalized on its way in: the br tag has become a Windows line break.
    EXPECT_EQ(actor.Description(), "One.\r\nTwo.");
    EXPECT_TRUE(actor.IsFavorited());
    EXPECT_EQ(actor.Movies()->Count(), 12);
    EXPECT_EQ(actor.Series()->Count(), 3);
    EXPECT_FALSE(actor.IsMoviesEmpty());
    EXPECT_FALSE(actor.IsLinksEmpty());
    EXPECT_FALSE(actor.IsNoData());
    // Two requests, one for each row; the person's own record has another path and is not counted.
    ASSERT_EQ(ItemRequests().size(), 2u);
    for (const auto& sent : ItemRequests()) {
        if (IsEmby()) {
            EXPECT_EQ(sent.Value("Limit"), "12");
            EXPECT_EQ(sent.Value("SortBy"), "SortName");
            EXPECT_EQ(sent.Value("SortOrder"), "Ascending");
            EXPECT_EQ(sent.Value("PersonIds"), ItemId(8));
            // The rows are no paged lists: they ask for the first twelve and send no start index.
            EXPECT_FALSE(sent.Has("StartIndex"));
        } else {
            EXPECT_EQ(sent.Value("limit"), "12");
            EXPECT_EQ(sent.Values("sortBy"), std::vector<std::string>{"SortName"});
            EXPECT_EQ(sent.Value("personIds"), ItemId(8));
            EXPECT_FALSE(sent.Has("startIndex"));
        }
    }
    if (IsEmby()) {
        // Relies on the movies being asked for first and the series second. The series add
        // ChildCount in front of the same fields.
        EXPECT_EQ(ItemRequests()[0].Value("Fields"), "Container,ProductionYear,EndDate,CommunityRating,PrimaryImageAspectRatio");
        EXPECT_EQ(ItemRequests()[1].Value("Fields"),
                  "ChildCount,Container,ProductionYear,EndDate,CommunityRating,PrimaryImageAspectRatio");
    }
}

TEST_P(ActorPageTest, TheBirthLineAndAPersonWithNothingListed) {
    struct Case {
        const char* Name;
        std::string Extra;
        bool Subtitle;
    };
    // Either part alone is enough for a birth line; it is empty only when both are missing.
    const Case cases[] = {
        {"neither date nor place", "", false},
        {"only a place", R"(,"ProductionLocations":["Oslo"])", true},
        {"only a date", R"(,"PremiereDate":"1980-04-02T00:00:00Z")", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        library = std::make_shared<FakeLibrary>(GetParam());
        ServePerson(8, c.Extra);
        library->Fake().Route("GET", library->Fake().ItemsPath(), Answer{200, R"({"Items":[]})"});
        MediaActorPageViewModel actor(library);
        QCoro::waitFor(actor.InitializeAsync(QVariant::fromValue(Subject(MediaItemKind::Person, 8, "Ann"))));
        EXPECT_EQ(actor.Subtitle().isEmpty(), !c.Subtitle);
        // Holds in the cases with a birth line too: a date or a place does not count as data while
        // there is nothing else to list.
        EXPECT_TRUE(actor.IsNoData());
        EXPECT_FALSE(actor.IsLoading());
    }
}

// A person page whose calls fail is failed, not a blank person without rows: the person's record or a
// row refused, unreadable or dropped. Its retry loads the same person once the server answers.
TEST_P(ActorPageTest, AFailedLoadFailsThePageAndItsRetryLoadsThePerson) {
    // The ways a call can fail: refused by status, answered with 200 but without the expected
    // object, or broken off in the body. The third shows that a good status alone is not enough.
    const std::pair<const char*, Answer> answers[] = {
        {"token revoked", Answer{401, R"({"error":"Access token is invalid or expired."})"}},
        {"server error", Answer{500, "{}"}},
        {"an error object", Answer{200, R"({"error":"Database is locked"})"}},
        {"dropped", Answer::Dropped()},
    };
    // Two places of failure and four kinds make eight cases, each with a new library so that the
    // tips can be counted from zero.
    for (bool personFails : {true, false}) {
        for (const auto& [name, answer] : answers) {
            SCOPED_TRACE(std::string(personFails ? "the person: " : "the rows: ") + name);
            library = std::make_shared<FakeLibrary>(GetParam());
            if (personFails)
                library->Fake().Route("GET", PersonPath(8), answer);
            else
                ServePerson(8, "");
            // The other side answers well, so the failure has one source. If the person's record
            // fails, the rows are fine, and the other way round.
            library->Fake().Route("GET", library->Fake().ItemsPath(), personFails ? Answer{200, ItemsPage(0, 2)} : answer);
            MediaActorPageViewModel actor(library);
            QCoro::waitFor(actor.InitializeAsync(QVariant::fromValue(Subject(MediaItemKind::Person, 8, "Ann"))));
            EXPECT_TRUE(actor.IsFailed());
            EXPECT_FALSE(actor.IsLoading());
            // One message for the page, even where both rows are refused.
            ASSERT_EQ(library->Tips.size(), 1u);
            EXPECT_EQ(library->Tips[0].second, kit::InfoType::Error);

            // Sets good answers for both sides, whichever had failed, before the retry.
            ServePerson(8, "");
            library->Fake().Route("GET", library->Fake().ItemsPath(), Answer{200, ItemsPage(0, 2)});
            // Takes no argument, so the page must have kept the person it was opened with through
            // the failure.
            QCoro::waitFor(actor.RetryAsync());
            EXPECT_FALSE(actor.IsFailed());
            EXPECT_EQ(actor.Name(), "Ann");
            EXPECT_EQ(actor.Movies()->Count(), 2);
        }
    }
}

TEST(ActorPageNormalizeTest, BiographyLines) {
    struct Case {
        const char* Name;
        QString Text;
        QString Lines;
    };
    // Empty pieces between breaks are dropped before trimming, so the double break before Third
    // counts as one. A piece of blanks is not empty yet; it survives, is trimmed to nothing and
    // leaves an empty line. Text of nothing but blanks comes back untouched.
    const Case cases[] = {
        {"breaks of every kind", QStringLiteral("First<br>Second\n\n   Third   "), QStringLiteral("First\r\nSecond\r\nThird")},
        {"windows breaks", QStringLiteral("A\r\nB\r\n"), QStringLiteral("A\r\nB")},
        {"a blank piece stays an empty line", QStringLiteral("A\n  \nB"), QStringLiteral("A\r\n\r\nB")},
        {"white space only is left", QStringLiteral("  "), QStringLiteral("  ")},
        {"empty", QString(), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(MediaActorPageViewModel::NormalizeDescription(c.Text), c.Lines);
    }
}

TEST_P(ActorPageTest, ARefusedFavouriteKeepsTheMarkAndSaysWhy) {
    ServePerson(8, "");
    library->Fake().Route("GET", library->Fake().ItemsPath(), Answer{200, R"({"Items":[]})"});
    library->Fake().Route("POST", FavoritePath(8), Answer{500, "{}"});
    MediaActorPageViewModel actor(library);
    QCoro::waitFor(actor.InitializeAsync(QVariant::fromValue(Subject(MediaItemKind::Person, 8, "Ann"))));
    // Made after the page has loaded, so it holds just the lines of the marking.
    LogLines log;
    QCoro::waitFor(actor.SetFavoriteAsync(true));
    // After the refusal the mark must be what the server still has, and the busy flag must be off
    // so that the user can try again.
    EXPECT_FALSE(actor.IsFavorited());
    EXPECT_FALSE(actor.IsFavoriting());
    // Exactly one also shows that loading the page gave no tip of its own.
    ASSERT_EQ(library->Tips.size(), 1u);
    EXPECT_EQ(library->Tips[0].second, kit::InfoType::Error);
    EXPECT_TRUE(log.Has(IsEmby() ? "Failed to mark Emby item as favorite." : "Failed to mark Jellyfin item as favorite."))
        << log.Text();
    // Accepted: marked, and said so.
    library->Fake().Route("POST", FavoritePath(8), Answer{200, R"({"IsFavorite":true})"});
    QCoro::waitFor(actor.SetFavoriteAsync(true));
    EXPECT_TRUE(actor.IsFavorited());
    ASSERT_EQ(library->Tips.size(), 2u);
    EXPECT_EQ(library->Tips[1].second, kit::InfoType::Success);
}

// The favourite marks of a person: a refusal of the server is logged as any item's mark; a failure
// before the request (no server to be had) as the actor's own.
TEST_P(ActorPageTest, FailedFavouriteMarksOfAPersonLogTheirLines) {
    // The person starts out as a favourite, so that unmarking has something to remove.
    ServePerson(8, R"(,"UserData":{"IsFavorite":true})");
    library->Fake().Route("GET", library->Fake().ItemsPath(), Answer{200, R"({"Items":[]})"});
    for (const auto& method : {"POST", "DELETE"}) {
        library->Fake().Route(method, FavoritePath(8), Answer{500, "{}"});
        // Removal can also go to a path of its own, so that one is refused too; whichever form a
        // client uses, it gets a 500.
        library->Fake().Route(method, FavoritePath(8) + "/Delete", Answer{500, "{}"});
    }
    // The entry below is given the server by reference; this pointer keeps it alive for the whole
    // test.
    auto server = library->Fake().Server();
    MediaItem item;
    item.Id = ItemId(8);
    item.Name = "Ann";
    item.Kind = MediaItemKind::Person;
    PeopleItemViewModel person(library, *server, item);
    MediaActorPageViewModel actor(library);
    QCoro::waitFor(actor.InitializeAsync(QVariant::fromValue(Subject(MediaItemKind::Person, 8, "Ann"))));
    // Guards the last case: without the mark, unmarking would not test a refusal.
    ASSERT_TRUE(actor.IsFavorited());
    const std::string name = IsEmby() ? "Emby" : "Jellyfin";
    // The two servers word the removal differently, while the marking line differs just in the
    // name.
    const std::string removed = IsEmby() ? "Failed to remove Emby item from favorites." : "Failed to unmark Jellyfin item as favorite.";
    struct Case {
        const char* Name;
        std::function<QCoro::Task<>()> Run;
        std::string Line;
    };
    const Case cases[] = {
        {"a person entry marked", [&] { return person.MarkAsFavoriteAsync(); }, "Failed to mark " + name + " item as favorite."},
        {"a person entry unmarked", [&] { return person.RemoveFavoriteAsync(); }, removed},
        {"the actor unmarked", [&] { return actor.SetFavoriteAsync(false); }, removed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new capture for each case, so a line logged by an earlier one cannot satisfy the
        // check.
        LogLines log;
        QCoro::waitFor(c.Run());
        EXPECT_TRUE(log.Has(c.Line)) << log.Text();
    }
    // Unlike the base's flag of the same name, which yields a null server, this one fails with an
    // exception before there is anything to send a request to.
    struct NoServer : FakeLibrary {
        NoServer() : FakeLibrary(ConnectorType::Emby) {}
        QCoro::Task<std::shared_ptr<IMediaServer>> GetServerAsync() override {
            throw std::runtime_error("The configuration cannot be read.");
            // Never reached, but it makes the function a coroutine. The exception thus ends up in
            // the task and is thrown where it is awaited, not at the call.
            co_return std::shared_ptr<IMediaServer>();
        }
    };
    auto none = std::make_shared<NoServer>();
    MediaActorPageViewModel stranded(none);
    // The load fails as well, but must not throw out of the task; the page still knows its person
    // afterwards.
    QCoro::waitFor(stranded.InitializeAsync(QVariant::fromValue(Subject(MediaItemKind::Person, 8, "Ann"))));
    for (bool favorite : {true, false}) {
        LogLines log;
        QCoro::waitFor(stranded.SetFavoriteAsync(favorite));
        // No server took part, so the line speaks of the actor and is the same for both test
        // parameters.
        EXPECT_TRUE(log.Has(favorite ? "Failed to mark actor as favorite." : "Failed to unmark actor as favorite.")) << log.Text();
    }
}

// The first person's record is held by the server until the page has moved on to a second person.
TEST_P(ActorPageTest, AnotherPersonWhileTheFirstLoadsDropsTheFirst) {
    rz::test::Gate gate;
    std::atomic<int> held{0};
    // Holds the record of the first person, the call a page makes before its rows.
    library->Fake().Route("GET", PersonPath(1), [&](const SeenRequest&) {
        ++held;
        gate.Wait();
        return Answer{200, R"({"Name":"First","Id":")" + ItemId(1) + R"(","Type":"Person","Overview":"Old"})"};
    });
    library->Fake().Route("GET", PersonPath(2),
                          Answer{200, R"({"Name":"Second","Id":")" + ItemId(2) + R"(","Type":"Person"})"});
    library->Fake().Route("GET", library->Fake().ItemsPath(), [&](const SeenRequest& r) {
        // Rows asked for the first person would start at 100, those for the second at 200, so a
        // mixed-up row shows in the item names.
        bool first = r.Value(IsEmby() ? "PersonIds" : "personIds") == ItemId(1);
        return Answer{200, ItemsPage(first ? 100 : 200, 2)};
    });
    MediaActorPageViewModel actor(library);
    auto firstLoad = actor.InitializeAsync(QVariant::fromValue(Subject(MediaItemKind::Person, 1, "First")));
    ASSERT_TRUE(WaitUntil([&] { return held == 1; }));
    // Started while the first record is still held, so the page has two loads at once and must go
    // by the later one.
    auto secondLoad = actor.InitializeAsync(QVariant::fromValue(Subject(MediaItemKind::Person, 2, "Second")));
    gate.Open();
    QCoro::waitFor(std::move(secondLoad));
    QCoro::waitFor(std::move(firstLoad));
    QCoreApplication::processEvents();
    EXPECT_EQ(actor.Name(), "Second");
    // The first record has the overview "Old" and the second has none; an empty description shows
    // that nothing was left behind or written late.
    EXPECT_TRUE(actor.Description().isEmpty());
    ASSERT_EQ(actor.Movies()->Count(), 2);
    EXPECT_EQ(actor.Movies()->ItemAt<ProductItemViewModel>(0)->Name(), "Item 200");
    EXPECT_FALSE(actor.IsLoading());
    // The dropped load must stop after its record: not even a request for the first person's rows
    // may have been sent.
    for (const auto& r : ItemRequests()) EXPECT_EQ(r.Value(IsEmby() ? "PersonIds" : "personIds"), ItemId(2));
}

// As above, one run of the actor page tests for each server, named after it.
INSTANTIATE_TEST_SUITE_P(Servers, ActorPageTest, ::testing::Values(ConnectorType::Emby, ConnectorType::Jellyfin),
                         [](const auto& info) { return std::string(core::EnumName(info.param)); });

}  // namespace
}  // namespace rz::app::test
