// The paged list pages against the fake Emby and Jellyfin servers: paging, the request of each page
// and filter, the remembered sort state, and what a reset does to a load in flight.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "LibraryTestSupport.h"
#include "app/library/items/ProductItemViewModel.h"
#include "app/library/lists/LibraryListPageViewModel.h"

namespace rz::app::test {
namespace {

using core::ConnectorType;

// A server list of `total` items, paged by the start index and limit the request asks for.
Answer PagedAnswer(const SeenRequest& request, int total, const char* startKey, const char* limitKey) {
    int start = std::stoi(request.Value(startKey).empty() ? "0" : request.Value(startKey));
    int limit = std::stoi(request.Value(limitKey));
    int count = std::max(0, std::min(limit, total - start));
    return {200, ItemsPage(start, count)};
}

class ListPageTest : public ::testing::TestWithParam<ConnectorType> {
protected:
    std::shared_ptr<FakeLibrary> library = std::make_shared<FakeLibrary>(GetParam());
    bool IsEmby() const { return GetParam() == ConnectorType::Emby; }
    const char* StartKey() const { return IsEmby() ? "StartIndex" : "startIndex"; }
    const char* LimitKey() const { return IsEmby() ? "Limit" : "limit"; }

    void ServeItems(int total) {
        library->Fake().Route("GET", library->Fake().ItemsPath(), [this, total](const SeenRequest& r) {
            return PagedAnswer(r, total, StartKey(), LimitKey());
        });
    }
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

TEST_P(ListPageTest, PagesOfFiftyUntilAShortPage) {
    struct Case {
        const char* Name;
        int Total;
        int Loads;
        std::vector<std::string> Starts;
        bool NoItems;
    };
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
        QObject::connect(&page, &LibraryListPageViewModel::itemsUpdated, [&] { ++updates; });
        QCoro::waitFor(page.InitializeAsync());
        for (int i = 1; i < c.Loads; ++i) QCoro::waitFor(page.LoadItemsAsync());
        EXPECT_EQ(page.Items()->Count(), c.Total);
        EXPECT_EQ(StartIndexes(), c.Starts);
        EXPECT_EQ(page.IsNoItems(), c.NoItems);
        EXPECT_EQ(updates, c.Total == 0 ? 0 : static_cast<int>((c.Total + 49) / 50));
        EXPECT_FALSE(page.IsLoading());
        EXPECT_FALSE(page.IsIncrementalLoading());
        for (auto& r : ItemRequests()) EXPECT_EQ(r.Value(LimitKey()), "50");
    }
}

// The request keys of each page under its default filter, per server.
struct PageCase {
    const char* Name;
    ListPageKind (*Kind)();
    QVariant Subject;
    Pairs Emby;
    Pairs Jellyfin;
    std::vector<std::string> EmbyAbsent;
    std::vector<std::string> JellyfinAbsent;
};

MediaItem Subject(MediaItemKind kind, int n, const char* name) {
    MediaItem item;
    item.Id = ItemId(n);
    item.Name = name;
    item.Kind = kind;
    return item;
}

const std::vector<PageCase>& PageCases() {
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
        if (c.Subject.isValid()) page.inject(c.Subject);
        QCoro::waitFor(page.InitializeAsync());
        auto requests = ItemRequests();
        ASSERT_EQ(requests.size(), 1u);
        const auto& sent = requests[0];
        for (const auto& [key, value] : IsEmby() ? c.Emby : c.Jellyfin) {
            auto values = sent.Values(key);
            EXPECT_NE(std::find(values.begin(), values.end(), value), values.end()) << key << "=" << value;
        }
        for (const auto& key : IsEmby() ? c.EmbyAbsent : c.JellyfinAbsent) EXPECT_FALSE(sent.Has(key)) << key;
        EXPECT_EQ(page.Items()->Count(), 3);
    }
}

TEST_P(ListPageTest, EachFilterSendsItsSortFields) {
    ServeItems(0);
    LibraryListPageViewModel page(library, MoviesPageKind());
    QCoro::waitFor(page.InitializeAsync());
    std::vector<std::string> names;
    for (auto* filter : page.Filters()) names.push_back(filter->Name().toStdString());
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
        QCoro::waitFor(filter->ActivateAsync());
        const auto last = ItemRequests().back();
        EXPECT_EQ(last.Value(StartKey()), "0");
        if (IsEmby()) {
            EXPECT_EQ(last.Value("SortBy"), filter->SortId());
            EXPECT_EQ(last.Value("SortOrder"), filter->IsAscending() ? "Ascending" : "Descending");
            bool critic = filter->SortId().find("CriticRating") != std::string::npos;
            EXPECT_EQ(last.Value("Fields"), std::string("ProductionYear,") + (critic ? "CriticRating" : "CommunityRating") +
                                                ",PrimaryImageAspectRatio");
        } else {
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
        LibraryListPageViewModel page(library, MoviesPageKind());
        QCoro::waitFor(page.InitializeAsync());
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
    EXPECT_EQ(settings.ReadLocalSetting(type + "_Movie_ActiveFilter", ""), "ProductionYear,SortName");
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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ActiveKey);
        library->Settings().WriteLocalSetting<bool>("MediaLibraryOrderIndependent", c.PerConfig);
        LibraryListPageViewModel page(library, c.Kind());
        EXPECT_EQ(page.ActiveFilterKey(), c.ActiveKey);
        EXPECT_EQ(sort_keys::Direction(*library, "SortName"), c.DirectionKey);
    }
}

TEST_P(ListPageTest, AStoredFilterThePageLacksLeavesAllInactive) {
    ServeItems(0);
    library->Settings().WriteLocalSetting<std::string>(std::string(IsEmby() ? "Emby" : "Jellyfin") + "_Movie_ActiveFilter",
                                                       "Album");
    LibraryListPageViewModel page(library, MoviesPageKind());
    QCoro::waitFor(page.InitializeAsync());
    EXPECT_EQ(ActiveFilter(page.Filters()), nullptr);
    const auto sent = ItemRequests().back();
    if (IsEmby()) {
        EXPECT_FALSE(sent.Has("SortBy"));
        EXPECT_EQ(sent.Value("Fields"), "ProductionYear,CommunityRating,PrimaryImageAspectRatio");
    } else {
        EXPECT_EQ(sent.Value("sortBy"), "SortName");
        EXPECT_EQ(sent.Value("sortOrder"), "Descending");
    }
}

TEST_P(ListPageTest, AFailedLoadKeepsTheListAndClearsTheFlags) {
    ServeItems(60);
    LibraryListPageViewModel page(library, MoviesPageKind());
    QCoro::waitFor(page.InitializeAsync());
    ASSERT_EQ(page.Items()->Count(), 50);
    library->Fake().Route("GET", library->Fake().ItemsPath(), Answer{500, "{}"});
    QCoro::waitFor(page.LoadItemsAsync());
    EXPECT_EQ(page.Items()->Count(), 50);
    EXPECT_FALSE(page.IsIncrementalLoading());
    EXPECT_FALSE(page.IsNoItems());
    ServeItems(60);  // the user tries again
    QCoro::waitFor(page.LoadItemsAsync());
    EXPECT_EQ(page.Items()->Count(), 60);
}

// The first subject's answer is held by the server until the page has moved on to a second subject.
TEST_P(ListPageTest, ANewSubjectDropsTheLoadInFlight) {
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    std::atomic<int> held{0};
    const std::string first = ItemId(1), second = ItemId(2);
    library->Fake().Route("GET", library->Fake().ItemsPath(), [&](const SeenRequest& r) {
        auto genre = r.Value(IsEmby() ? "GenreIds" : "genreIds");
        if (genre == first) {
            ++held;
            std::unique_lock lock(mutex);
            released.wait_for(lock, std::chrono::seconds(10), [&] { return release; });
            return Answer{200, ItemsPage(100, 5)};
        }
        return Answer{200, ItemsPage(200, 2)};
    });
    LibraryListPageViewModel page(library, GenrePageKind());
    page.inject(QVariant::fromValue(Subject(MediaItemKind::Genre, 1, "Drama")));
    auto firstLoad = page.InitializeAsync();
    ASSERT_TRUE(WaitUntil([&] { return held == 1; }));
    EXPECT_TRUE(page.IsLoading());

    page.inject(QVariant::fromValue(Subject(MediaItemKind::Genre, 2, "Crime")));
    EXPECT_FALSE(page.IsLoading());  // cleared by the reset, not by the dropped load
    {
        std::lock_guard lock(mutex);
        release = true;
    }
    released.notify_all();
    QCoro::waitFor(page.InitializeAsync());
    QCoro::waitFor(firstLoad);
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
    page.inject(QVariant::fromValue(Subject(MediaItemKind::Person, 8, "Ann")));
    page.inject(QVariant::fromValue(Subject(MediaItemKind::Movie, 9, "Film")));  // ignored
    page.inject(QVariant(QStringLiteral("Bob")));                                  // ignored
    QCoro::waitFor(page.InitializeAsync());
    EXPECT_EQ(page.Name(), "Ann");
    EXPECT_EQ(ItemRequests().back().Value(IsEmby() ? "PersonIds" : "personIds"), ItemId(8));
}

TEST_P(ListPageTest, AClearedPageInitializesAgainWithItsFilters) {
    ServeItems(3);
    LibraryListPageViewModel page(library, SeriesPageKind());
    QCoro::waitFor(page.InitializeAsync());
    auto filters = page.Filters().size();
    QCoro::waitFor(page.InitializeAsync());  // initialized: nothing
    EXPECT_EQ(ItemRequests().size(), 1u);
    page.ClearState();
    EXPECT_EQ(page.Items()->Count(), 0);
    EXPECT_TRUE(page.Filters().empty());
    QCoro::waitFor(page.InitializeAsync());
    EXPECT_EQ(page.Filters().size(), filters);
    EXPECT_EQ(page.Items()->Count(), 3);
    EXPECT_EQ(ItemRequests().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Servers, ListPageTest, ::testing::Values(ConnectorType::Emby, ConnectorType::Jellyfin),
                         [](const auto& info) { return std::string(core::EnumName(info.param)); });

}  // namespace
}  // namespace rz::app::test
