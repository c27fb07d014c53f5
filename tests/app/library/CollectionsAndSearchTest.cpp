// The collection and search pages against the fake Emby and Jellyfin servers.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "LibraryTestSupport.h"
#include "app/library/LibraryDependencies.h"
#include "app/library/collections/MediaCollectionPageViewModel.h"
#include "app/library/items/EpisodeItemViewModel.h"
#include "app/library/items/ProductItemViewModel.h"
#include "app/library/favourites/MediaFavoritesPageViewModel.h"
#include "app/library/home/MediaHomePageViewModel.h"
#include "app/library/lists/LibraryListPageViewModel.h"
#include "app/library/search/MediaSearchPageViewModel.h"
#include "support/Gate.h"

namespace rz::app::test {
namespace {

using core::ConnectorType;
using Kind = CollectionSubViewKind;

// Makes the item a user would click to open a library. ItemId turns the same n into the same id
// here, in the routes and in the served pages, so they can be compared.
MediaItem Collection(int n, MediaItemKind kind, const std::string& collectionType, bool folder = true) {
    MediaItem item;
    item.Id = ItemId(n);
    item.Name = "Library " + std::to_string(n);
    item.Kind = kind;
    item.CollectionType = collectionType;
    item.IsFolder = folder;
    return item;
}

// The entry is an episode entry whose activation opens the detail page of item n.
void ExpectEpisodeOpeningItsPage(FakeLibrary& library, QObject* entry, int n) {
    auto* episode = qobject_cast<EpisodeItemViewModel*>(entry);
    // qobject_cast gives null for an entry of another type. A failed ASSERT leaves only this
    // helper, not the test that called it.
    ASSERT_TRUE(episode);
    episode->Active();
    // Expects that nothing was opened through this library before, so it can be called once per
    // library.
    ASSERT_EQ(library.Opened.size(), 1u);
    EXPECT_EQ(library.Opened[0].first, QStringLiteral("MediaProductDetailPage"));
    EXPECT_EQ(library.Opened[0].second.value<MediaItem>().Id, ItemId(n));
}

class CollectionTest : public ::testing::TestWithParam<ConnectorType> {
protected:
    // Tests with a table of cases replace this with a new library per case, so that requests,
    // routes and stored settings of one case do not reach the next.
    std::shared_ptr<FakeLibrary> library = std::make_shared<FakeLibrary>(GetParam());
    bool IsEmby() const { return GetParam() == ConnectorType::Emby; }
    // Emby addresses an item under the user, Jellyfin by the item's id alone.
    std::string ItemPath(int n) const {
        return IsEmby() ? "/emby/Users/" + kUserId + "/Items/" + ItemId(n) : "/Items/" + ItemId(n);
    }
    // The collection's own record as the server answers it.
    void ServeCollection(int n, const std::string& extra) {
        // The extra text is put in just before the closing brace, so it must start with a comma or
        // be empty, for example ,"Subviews":["movies"].
        library->Fake().Route("GET", ItemPath(n),
                              Answer{200, R"({"Name":"Library","Id":")" + ItemId(n) + R"(","Type":"CollectionFolder")" + extra + "}"});
    }
    // Keeps only requests to the items path, so the collection's record and the genres path are
    // left out. The result can be empty, and callers that take back() need at least one such
    // request before.
    std::vector<SeenRequest> ItemRequests() const {
        std::vector<SeenRequest> out;
        for (auto& r : library->Fake().Requests())
            if (r.Path == library->Fake().ItemsPath()) out.push_back(r);
        return out;
    }
    std::vector<Kind> Kinds(const MediaCollectionPageViewModel& page) const {
        std::vector<Kind> out;
        for (auto* view : page.SubViews()) out.push_back(view->Kind());
        return out;
    }
};

// Emby takes the sub-views from the list in the server's record, Jellyfin from the collection
// type.
TEST_P(CollectionTest, SubViewsOfALibrary) {
    struct Case {
        const char* Name;
        std::string CollectionType;  // of the item opened
        std::string Reply;           // extra members of the server's record
        std::vector<Kind> Emby;
        std::vector<Kind> Jellyfin;
    };
    // In the first case "music" is listed but is no kind the page knows, so it is dropped. In the
    // second, Emby strikes movies, playlists and tags from a show library, while Jellyfin answers
    // with its fixed three. In the third, Emby falls back to three default views and Jellyfin has
    // none for music.
    const Case cases[] = {
        {"listed by the server", "movies", R"(,"CollectionType":"movies","Subviews":["movies","genres","music"])",
         {Kind::Movies, Kind::Genres}, {Kind::Movies, Kind::Genres}},
        {"shows offer no movies, playlists or tags", "tvshows",
         R"(,"CollectionType":"tvshows","Subviews":["movies","series","playlists","tags","genres","folders"])",
         {Kind::Series, Kind::Genres, Kind::Folders}, {Kind::Series, Kind::Genres, Kind::Episodes}},
        {"none listed", "music", R"(,"CollectionType":"music")", {Kind::Movies, Kind::Series, Kind::Folders}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        library = std::make_shared<FakeLibrary>(GetParam());
        ServeCollection(1, c.Reply);
        // Items and genres are both served, so whichever sub-view comes first has something to
        // load.
        library->Fake().Route("GET", library->Fake().ItemsPath(), Answer{200, ItemsPage(0, 3)});
        library->Fake().Route("GET", IsEmby() ? "/emby/Genres" : "/Genres", Answer{200, ItemsPage(0, 2, "Genre")});
        MediaCollectionPageViewModel page(library);
        QCoro::waitFor(page.InitializeAsync(
            QVariant::fromValue(Collection(1, MediaItemKind::CollectionFolder, c.CollectionType))));
        EXPECT_EQ(Kinds(page), IsEmby() ? c.Emby : c.Jellyfin);
        EXPECT_FALSE(page.IsInFolder());
        EXPECT_FALSE(page.IsLoading());
        // Without a sub-view there is no current list to look at; the page must say it has no
        // items instead of loading on.
        if (page.SubViews().empty()) {
            EXPECT_TRUE(page.IsNoItems());
            continue;
        }
        // Opening a library also selects its first sub-view and loads that list, with no further
        // call.
        EXPECT_EQ(page.CurrentSubView(), page.SubViews().front());
        EXPECT_TRUE(page.SubViews().front()->IsSelected());
        EXPECT_GT(page.CurrentItems()->Count(), 0);
    }
}

TEST_P(CollectionTest, EachListAsksForItsItemsAndSelectingALoadedOneSendsNothing) {
    // The item opened below has an empty collection type, so Jellyfin's sub-views have to come
    // from the type in the server's record.
    ServeCollection(1, IsEmby() ? R"(,"Subviews":["movies","tags","folders"])" : R"(,"CollectionType":"tvshows")");
    library->Fake().Route("GET", library->Fake().ItemsPath(), Answer{200, ItemsPage(0, 30)});
    library->Fake().Route("GET", IsEmby() ? "/emby/Genres" : "/Genres", Answer{200, ItemsPage(0, 2, "Genre")});
    MediaCollectionPageViewModel page(library);
    QCoro::waitFor(page.InitializeAsync(QVariant::fromValue(Collection(1, MediaItemKind::CollectionFolder, ""))));
    auto first = ItemRequests().back();
    if (IsEmby()) {
        // The two servers spell their parameters differently: Emby with a capital and "True",
        // Jellyfin with a small first letter.
        EXPECT_EQ(first.Value("IncludeItemTypes"), "Movie");
        EXPECT_EQ(first.Value("ParentId"), ItemId(1));
        EXPECT_EQ(first.Value("Limit"), "30");
        EXPECT_EQ(first.Value("SortBy"), "SortName");
        EXPECT_EQ(first.Value("Recursive"), "True");
        // The value is compared as one string, so order and repeats count: CommunityRating and
        // PrimaryImageAspectRatio do appear twice.
        EXPECT_EQ(first.Value("Fields"),
                  "BasicSyncInfo,CommunityRating,ProviderIds,ProductionYear,EndDate,PrimaryImageAspectRatio,Container,"
                  "ChildCount,UserData,CommunityRating,PrimaryImageAspectRatio");
        EXPECT_EQ(first.Value("EnableImageTypes"), "Primary,Backdrop,Thumb");
    } else {
        EXPECT_EQ(first.Value("includeItemTypes"), "Series");
        EXPECT_EQ(first.Value("parentId"), ItemId(1));
        EXPECT_EQ(first.Value("limit"), "30");
        // Written this way so that a missing parameter passes as well as "false".
        EXPECT_FALSE(first.Value("recursive") == "true");
        EXPECT_FALSE(first.Has("enableImageTypes"));
    }
    // A full page of 30 leaves the list open.
    EXPECT_FALSE(page.CurrentItems()->IsEnd());
    auto* second = page.SubViews()[1];  // Emby: tags; Jellyfin: genres
    QCoro::waitFor(second->ActiveAsync());
    EXPECT_TRUE(page.IsGenreList());
    if (IsEmby()) {
        // Emby's tags come from the items path like the movies, told apart only by
        // IncludeItemTypes.
        auto tags = ItemRequests().back();
        EXPECT_EQ(tags.Value("IncludeItemTypes"), "Tag");
        EXPECT_EQ(tags.Value("SortBy"), "SortName");
        EXPECT_EQ(tags.Value("SortOrder"), "Ascending");
        EXPECT_EQ(tags.Value("EnableImageTypes"), "Primary,Backdrop,Thumb");
    } else {
        // Jellyfin's genres have a path of their own, which ItemRequests leaves out, so the last
        // of all requests is taken.
        auto genres = library->Fake().Requests().back();
        EXPECT_EQ(genres.Path, "/Genres");
        EXPECT_FALSE(genres.Has("includeItemTypes"));  // the item opened names no collection type
        EXPECT_EQ(genres.Value("sortBy"), "SortName");
        EXPECT_EQ(genres.Value("sortOrder"), "Ascending");
        EXPECT_EQ(genres.Value("enableTotalRecordCount"), "false");
        EXPECT_EQ(genres.Value("fields"), "ChildCount");
        EXPECT_EQ(genres.Value("parentId"), ItemId(1));
    }
    // Counts requests of every kind, not only those for items, so that going back to the first
    // list is shown to send nothing at all.
    auto before = library->Fake().Requests().size();
    QCoro::waitFor(page.SubViews()[0]->ActiveAsync());  // loaded before: shown as it was
    EXPECT_EQ(library->Fake().Requests().size(), before);
    EXPECT_EQ(page.CurrentItems()->Count(), 30);
}

// Jellyfin is asked only for the genres of the library's own item kind; a type that maps to no
// kind would send no such parameter.
TEST_P(CollectionTest, TheGenresOfALibraryAreThoseOfItsKind) {
    const std::pair<const char*, const char*> cases[] = {{"movies", "Movie"}, {"tvshows", "Series"}, {"music", ""}};
    for (const auto& [collectionType, kinds] : cases) {
        SCOPED_TRACE(collectionType);
        library = std::make_shared<FakeLibrary>(GetParam());
        // Emby reads the Subviews part and Jellyfin the CollectionType part, so one record serves
        // both.
        ServeCollection(1, std::string(R"(,"CollectionType":")") + collectionType + R"(","Subviews":["genres"])");
        library->Fake().Route("GET", library->Fake().ItemsPath(), Answer{200, ItemsPage(0, 3)});
        library->Fake().Route("GET", IsEmby() ? "/emby/Genres" : "/Genres", Answer{200, ItemsPage(0, 2, "Genre")});
        MediaCollectionPageViewModel page(library);
        QCoro::waitFor(page.InitializeAsync(
            QVariant::fromValue(Collection(1, MediaItemKind::CollectionFolder, collectionType))));
        if (std::string(collectionType) == "music" && !IsEmby()) {
            EXPECT_TRUE(page.SubViews().empty());  // no genres sub-view to ask for
            continue;
        }
        // For Emby genres is the only sub-view and already loaded, so activating it sends nothing
        // new. Jellyfin shows movies or series first and loads the genres here. In both cases the
        // last request is the one for genres.
        for (auto* view : page.SubViews())
            if (view->Kind() == Kind::Genres) QCoro::waitFor(view->ActiveAsync());
        ASSERT_TRUE(page.IsGenreList());
        auto genres = library->Fake().Requests().back();
        ASSERT_EQ(genres.Path, IsEmby() ? "/emby/Genres" : "/Genres");
        // Emby lists every genre of the library.
        EXPECT_EQ(genres.Values(IsEmby() ? "IncludeItemTypes" : "includeItemTypes"),
                  IsEmby() || !*kinds ? std::vector<std::string>() : std::vector<std::string>{kinds});
    }
}

// A box set has no sub-views: the page lists its children directly, with filters of its own.
TEST_P(CollectionTest, FolderModeListsChildrenFoldersFirst) {
    library->Fake().Route("GET", ItemPath(5), Answer{200, R"({"Name":"Set","Id":")" + ItemId(5) + R"(","Type":"BoxSet"})"});
    // The same item on two pages.
    int calls = 0;
    library->Fake().Route("GET", library->Fake().ItemsPath(), [&](const SeenRequest&) {
        // The first page holds items 0 to 29 and the second 29 to 31, so item 29 comes twice.
        return ++calls == 1 ? Answer{200, ItemsPage(0, 30)} : Answer{200, ItemsPage(29, 3)};
    });
    MediaCollectionPageViewModel page(library);
    QCoro::waitFor(page.InitializeAsync(QVariant::fromValue(Collection(5, MediaItemKind::BoxSet, "boxsets"))));
    EXPECT_TRUE(page.IsInFolder());
    EXPECT_TRUE(page.SubViews().empty());
    // The lists differ between the servers in length and order, which is also why the year filter
    // below is looked up at different positions.
    EXPECT_EQ(page.FolderFilters().size(), IsEmby() ? 10u : 9u);
    auto sent = ItemRequests().back();
    if (IsEmby()) {
        // Emby joins the sort fields with a comma into one value, Jellyfin repeats the parameter
        // for each field.
        EXPECT_EQ(sent.Value("SortBy"), "IsFolder,SortName");
        EXPECT_EQ(sent.Value("Recursive"), "False");
    } else {
        EXPECT_EQ(sent.Values("sortBy"), (std::vector<std::string>{"IsFolder", "SortName"}));
    }
    // The second page has 3 items, fewer than the 30 asked for, and so ends the list. 30 + 3 makes
    // 33 entries, or 32 where the repeated item is left out.
    QCoro::waitFor(page.LoadItemsAsync());
    // Emby lists an item that came twice once; Jellyfin lists it again.
    EXPECT_EQ(page.CurrentItems()->Count(), IsEmby() ? 32 : 33);
    EXPECT_TRUE(page.CurrentItems()->IsEnd());
    // Picking a folder filter stores it and reloads from the start.
    auto* year = page.FolderFilters()[IsEmby() ? 3 : 2];
    QCoro::waitFor(year->ActivateAsync());
    EXPECT_EQ(library->Settings().ReadLocalSetting(IsEmby() ? "EmbyFolderActiveFilter" : "JellyfinFolderActiveFilter", ""),
              "ProductionYear,SortName");
    // After two pages the next start would lie further on; 0 shows that the new order starts a new
    // list.
    EXPECT_EQ(ItemRequests().back().Value(IsEmby() ? "StartIndex" : "startIndex"), "0");
}

// Emby lists a folder's item once however often it comes: a server that sends the same page
// whatever the start would bring pages that add nothing, and the grid would ask for the next one
// forever. A few such pages in a row end the list with what it holds; one among new ones does not.
TEST(CollectionPagingTest, PagesThatAddNothingEndTheFolderAfterAFew) {
    struct Case {
        const char* name;
        // Each pair is passed to ItemsPage, so {10, 30} stands for the items 10 to 39.
        std::vector<std::pair<int, int>> pages;  // start and count of each answer; the last repeats
        int count;
        int requests;
    };
    constexpr int barren = kit::PagedListModel::MaxBarrenPages;
    // First case: 30 new items, then MaxBarrenPages pages without a new one end the list. Second:
    // 30, none, 30 and 5 new items make 65, and the short page ends it after 4 requests. Third:
    // the page from 10 adds only 30 to 39, the next adds none, and the last page is short and ends
    // the list at 40.
    const Case cases[] = {
        {"the same page whatever the start", {{0, 30}}, 30, 1 + barren},
        {"a page of repeats between new ones", {{0, 30}, {0, 30}, {30, 30}, {60, 5}}, 65, 4},
        {"fewer repeated pages than the bound", {{0, 30}, {10, 30}, {0, 30}, {30, 2}}, 40, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto library = std::make_shared<FakeLibrary>(ConnectorType::Emby);
        library->Fake().Route("GET", "/emby/Users/" + kUserId + "/Items/" + ItemId(5),
                              Answer{200, R"({"Name":"Set","Id":")" + ItemId(5) + R"(","Type":"BoxSet"})"});
        // Atomic because the fake server answers on a thread of its own while the test thread
        // reads the count.
        std::atomic<int> calls{0};
        auto pages = c.pages;
        library->Fake().Route("GET", library->Fake().ItemsPath(), [&calls, pages](const SeenRequest&) {
            // The post-increment makes the first request take page 0. The index is held at the
            // last page, which then repeats for as long as the list asks.
            auto [start, count] = pages[std::min<std::size_t>(calls++, pages.size() - 1)];
            return Answer{200, ItemsPage(start, count)};
        });
        MediaCollectionPageViewModel page(library);
        QCoro::waitFor(page.InitializeAsync(QVariant::fromValue(Collection(5, MediaItemKind::BoxSet, "boxsets"))));
        ASSERT_TRUE(page.IsInFolder());
        // As the grid does while its end is in view: the next page, as long as the list goes on.
        for (int i = 0; i < 20 && !page.CurrentItems()->IsEnd(); ++i) QCoro::waitFor(page.LoadItemsAsync());
        EXPECT_TRUE(page.CurrentItems()->IsEnd());
        EXPECT_EQ(page.CurrentItems()->Count(), c.count);
        EXPECT_EQ(calls.load(), c.requests);
        // Giving up on repeated pages is a normal end, not an error to show.
        EXPECT_FALSE(page.IsFailed());
    }
}

// The first collection's sub-view discovery is held until the page has opened a second one.
TEST_P(CollectionTest, ANewCollectionWhileTheFirstLoadsDropsTheFirst) {
    rz::test::Gate gate;
    std::atomic<int> held{0};
    // The counter goes up before the wait, so the test can tell that the first opening is really
    // stuck inside the server.
    library->Fake().Route("GET", ItemPath(1), [&](const SeenRequest&) {
        ++held;
        gate.Wait();
        return Answer{200, R"({"Name":"A","Id":")" + ItemId(1) + R"(","CollectionType":"movies","Subviews":["movies"]})"};
    });
    ServeCollection(2, R"(,"CollectionType":"tvshows","Subviews":["series"])");
    library->Fake().Route("GET", library->Fake().ItemsPath(), [&](const SeenRequest& r) {
        // The two collections answer with different item numbers, from 100 and from 200, so an
        // entry's name tells which load it came from.
        bool first = r.Value(IsEmby() ? "ParentId" : "parentId") == ItemId(1);
        return Answer{200, ItemsPage(first ? 100 : 200, 2, first ? "Movie" : "Series")};
    });
    MediaCollectionPageViewModel page(library);
    // The task is kept and not awaited, because its answer cannot arrive before the gate is
    // opened.
    auto firstOpen = page.InitializeAsync(QVariant::fromValue(Collection(1, MediaItemKind::CollectionFolder, "movies")));
    ASSERT_TRUE(WaitUntil([&] { return held == 1; }));
    EXPECT_TRUE(page.IsLoading());
    auto secondOpen = page.InitializeAsync(QVariant::fromValue(Collection(2, MediaItemKind::CollectionFolder, "tvshows")));
    // Opened only after the second opening has started; the first one's answer therefore arrives
    // at a page that has moved on.
    gate.Open();
    QCoro::waitFor(secondOpen);
    // The dropped opening has to finish too, without an error and without touching what the second
    // one shows.
    QCoro::waitFor(firstOpen);
    // Lets queued signals and continuations run, so that a late change by the first load would
    // show in the checks below.
    QCoreApplication::processEvents();
    EXPECT_EQ(page.Name(), "Library 2");
    // Emby shows the one sub-view the record lists, Jellyfin its three for a show library.
    ASSERT_EQ(page.SubViews().size(), IsEmby() ? 1u : 3u);
    EXPECT_EQ(page.SubViews()[0]->Kind(), Kind::Series);
    ASSERT_EQ(page.CurrentItems()->Count(), 2);
    EXPECT_EQ(page.CurrentItems()->ItemAt<ProductItemViewModel>(0)->Name(), "Item 200");
    EXPECT_FALSE(page.IsLoading());
    EXPECT_FALSE(page.IsIncrementalLoading());
    // The first opening was dropped during sub-view discovery, so it must never have got as far as
    // asking for a list.
    for (auto& r : ItemRequests()) EXPECT_EQ(r.Value(IsEmby() ? "ParentId" : "parentId"), ItemId(2));
}

// A gate that holds the server's answers until it is opened.
struct Gate {
    std::mutex Mutex;
    std::condition_variable Opened;
    bool Open = false;
    // Counts the waits that have begun and does not go down again, so Held == 1 means that one
    // request has arrived, whether or not it was let go since.
    std::atomic<int> Held{0};
    void Wait() {
        // Raised before the lock is taken, so the arrival can be seen from outside at once.
        ++Held;
        std::unique_lock lock(Mutex);
        // The predicate covers false wake-ups and a Release that came before the wait. The ten
        // seconds keep a test that stops before Release from blocking the server's thread for
        // good.
        Opened.wait_for(lock, std::chrono::seconds(10), [&] { return Open; });
    }
    void Release() {
        {
            // Open is set under the mutex; otherwise a waiter that has just seen it false and is
            // about to sleep could miss the notification. The inner block gives the lock back
            // before the waiters are woken.
            std::lock_guard lock(Mutex);
            Open = true;
        }
        Opened.notify_all();
    }
};

// Two lists loading at once: the loading state is always that of the list shown, and showing a list
// again while its first page loads asks for nothing more.
TEST_P(CollectionTest, SwitchingListsWhileTheyLoadKeepsTheStateOfTheListShown) {
    ServeCollection(1, IsEmby() ? R"(,"Subviews":["movies","tags"])" : R"(,"CollectionType":"tvshows")");
    // One gate for each list lets the test choose which first page arrives when.
    Gate first, second;
    std::atomic<int> secondRequests{0};
    // Shared by two routes, since the second list is Emby's tags on the items path and Jellyfin's
    // genres on a path of their own.
    auto answerSecond = [&](const SeenRequest&) {
        ++secondRequests;
        second.Wait();
        return Answer{200, ItemsPage(200, 3, "Genre")};
    };
    library->Fake().Route("GET", library->Fake().ItemsPath(), [&](const SeenRequest& r) {
        // On Emby both lists use this route, so the tags are picked out by type. The Jellyfin
        // parameter has another spelling and does not match here.
        if (r.Value("IncludeItemTypes") == "Tag") return answerSecond(r);
        first.Wait();
        return Answer{200, ItemsPage(100, 2)};
    });
    library->Fake().Route("GET", "/Genres", answerSecond);
    MediaCollectionPageViewModel page(library);
    auto open = page.InitializeAsync(QVariant::fromValue(Collection(1, MediaItemKind::CollectionFolder, "")));
    // The second list is activated only once the first page of the first list is known to be on
    // its way, so that two loads really overlap.
    ASSERT_TRUE(WaitUntil([&] { return first.Held == 1; }));
    ASSERT_GE(page.SubViews().size(), 2u);
    auto* listA = page.SubViews()[0];
    auto* listB = page.SubViews()[1];  // Emby: tags; Jellyfin: genres
    auto showB = listB->ActiveAsync();
    ASSERT_TRUE(WaitUntil([&] { return second.Held == 1; }));
    EXPECT_TRUE(page.IsLoading());

    first.Release();
    // The list itself is asked, because the page's CurrentItems already belongs to the other list.
    ASSERT_TRUE(WaitUntil([&] { return listA->Items()->Count() == 2; }));
    QCoreApplication::processEvents();
    // The first list finishing in the background must not end the loading state of the second, nor
    // make the page claim that there are no items.
    EXPECT_TRUE(page.IsLoading());  // the list shown still loads
    EXPECT_FALSE(page.IsNoItems());

    QCoro::waitFor(listA->ActiveAsync());  // loaded meanwhile: shown as it is
    EXPECT_FALSE(page.IsLoading());
    EXPECT_FALSE(page.IsNoItems());
    EXPECT_EQ(page.CurrentItems()->Count(), 2);

    // This call has to return although the gate is still shut: it shows the list and leaves the
    // load already running to finish.
    QCoro::waitFor(listB->ActiveAsync());  // its first page still on its way
    EXPECT_TRUE(page.IsLoading());
    second.Release();
    QCoro::waitFor(std::move(showB));
    // Both kept tasks are awaited before the checks, so nothing is still running when the final
    // state is read.
    QCoro::waitFor(std::move(open));
    QCoreApplication::processEvents();
    // The list was activated twice while empty, yet its first page was asked for once.
    EXPECT_EQ(secondRequests, 1);
    EXPECT_EQ(listB->Items()->Count(), 3);
    EXPECT_FALSE(page.IsLoading());
    EXPECT_FALSE(page.IsIncrementalLoading());
    EXPECT_FALSE(page.IsNoItems());
}

TEST_P(CollectionTest, AFailedListSaysSoUntilARefreshLoadsIt) {
    ServeCollection(1, IsEmby() ? R"(,"Subviews":["movies"])" : R"(,"CollectionType":"movies")");
    // The collection's record is served as usual, so the sub-view exists and only its list fails.
    library->Fake().Route("GET", library->Fake().ItemsPath(), Answer{500, "{}"});
    MediaCollectionPageViewModel page(library);
    QCoro::waitFor(page.InitializeAsync(QVariant::fromValue(Collection(1, MediaItemKind::CollectionFolder, "movies"))));
    EXPECT_FALSE(page.IsLoading());
    // After a failed first load both flags are set: there is nothing to show, and IsFailed gives
    // the reason.
    EXPECT_TRUE(page.IsNoItems());
    EXPECT_TRUE(page.IsFailed());
    // A new route for the same path takes the place of the failing one, so the retry meets a
    // healthy server.
    library->Fake().Route("GET", library->Fake().ItemsPath(), Answer{200, ItemsPage(0, 3)});
    QCoro::waitFor(page.RefreshAsync());
    EXPECT_FALSE(page.IsFailed());
    EXPECT_FALSE(page.IsNoItems());
    EXPECT_EQ(page.CurrentItems()->Count(), 3);
}

// Two configurations of one server share the library's id: the second one's page is its own, whether
// it is opened after a switch of the configuration or after the switch cleared the pages.
TEST_P(CollectionTest, AnotherConfigurationOfTheSameLibraryGetsItsOwnList) {
    for (bool clearedBySwitch : {false, true}) {
        SCOPED_TRACE(clearedBySwitch ? "cleared by the switch" : "opened in another configuration");
        library = std::make_shared<FakeLibrary>(GetParam());
        ServeCollection(1, IsEmby() ? R"(,"Subviews":["movies"])" : R"(,"CollectionType":"movies")");
        library->Fake().Route("GET", library->Fake().ItemsPath(), Answer{200, ItemsPage(0, 3)});
        LibraryViewModels views(library);
        // The page belongs to views and stays the same object after ClearState, so this reference
        // can be used throughout the case.
        auto& page = *views.CollectionPage();
        auto open = [&] {
            QCoro::waitFor(page.InitializeAsync(QVariant::fromValue(Collection(1, MediaItemKind::CollectionFolder, "movies"))));
        };
        open();
        ASSERT_TRUE(page.CurrentItems());
        ASSERT_EQ(page.CurrentItems()->Count(), 3);
        // Number of list requests so far; the checks below measure against it.
        auto asked = ItemRequests().size();
        // The same configuration opening it again keeps the list and asks nothing.
        open();
        EXPECT_EQ(ItemRequests().size(), asked);
        // The new answer starts at item 10, so a list kept from the old configuration would be
        // known by its first id and its count.
        library->Fake().Route("GET", library->Fake().ItemsPath(), Answer{200, ItemsPage(10, 2)});
        if (clearedBySwitch) {
            views.ClearState();
            EXPECT_TRUE(page.SubViews().empty());
            EXPECT_FALSE(page.CurrentItems());
        } else {
            // Changing the configuration's id is the whole switch here. The page is not cleared,
            // so it has to notice the difference by itself when opened.
            library->ConfigIdValue = "cfg-2";
        }
        open();
        // Exactly one more: the list is loaded anew, but not twice.
        EXPECT_EQ(ItemRequests().size(), asked + 1);
        ASSERT_TRUE(page.CurrentItems());
        ASSERT_EQ(page.CurrentItems()->Count(), 2);
        auto* first = qobject_cast<ProductItemViewModel*>(page.CurrentItems()->Items().front());
        ASSERT_TRUE(first);
        EXPECT_EQ(first->Data().Id, ItemId(10));
    }
}

TEST_P(CollectionTest, SubViewFilterKeys) {
    // With this setting on, keys carry the configuration's id in front, as in
    // "cfg-1_EmbyFolderActiveFilter"; the folder test above sees the key without it. Emby's
    // sub-view keys are the exception and stay the same.
    library->Settings().WriteLocalSetting<bool>("MediaLibraryOrderIndependent", true);
    struct Case {
        Kind K;
        std::string Emby;
        std::string Jellyfin;
    };
    // These are the names under which chosen filters are stored, so changing one loses the user's
    // choice. Note "Movie" in the Emby key and "Movies" in the Jellyfin one.
    const Case cases[] = {
        {Kind::Movies, "EmbyCollectionMovieActiveFilter", "cfg-1_JellyfinCollectionMoviesActiveFilter"},
        {Kind::Series, "EmbyCollectionSeriesActiveFilter", "cfg-1_JellyfinCollectionSeriesActiveFilter"},
        {Kind::Genres, "", "cfg-1_JellyfinCollectionGenresActiveFilter"},
    };
    for (const auto& c : cases) {
        CollectionSubViewViewModel view(library, c.K, {}, {});
        EXPECT_EQ(view.ActiveFilterKey(), IsEmby() ? c.Emby : c.Jellyfin);
        // Genres offer no filter on either server, although Jellyfin has a key for them.
        EXPECT_EQ(view.IsFilterAvailable(), c.K != Kind::Genres);
    }
    EXPECT_EQ(FolderActiveFilterKey(*library), IsEmby() ? "cfg-1_EmbyFolderActiveFilter" : "cfg-1_JellyfinFolderActiveFilter");
    // The kinds a server's collections do not offer.
    EXPECT_THROW(CollectionSubViewViewModel(library, IsEmby() ? Kind::Episodes : Kind::Tags, {}, {}), std::out_of_range);
}

TEST_P(CollectionTest, EachSubViewTellsItsKindAndIconAndEpisodesComeAsEpisodes) {
    // For Jellyfin the type in the record decides: the item opened below says "movies", yet the
    // sub-views are those of a show library.
    ServeCollection(1, IsEmby() ? R"(,"Subviews":["movies","series","playlists","tags","genres","folders"])"
                                : R"(,"CollectionType":"tvshows")");
    library->Fake().Route("GET", library->Fake().ItemsPath(), Answer{200, ItemsPage(0, 3, "Episode")});
    library->Fake().Route("GET", IsEmby() ? "/emby/Genres" : "/Genres", Answer{200, ItemsPage(0, 2, "Genre")});
    MediaCollectionPageViewModel page(library);
    QCoro::waitFor(page.InitializeAsync(QVariant::fromValue(Collection(1, MediaItemKind::CollectionFolder, "movies"))));
    struct Shown {
        QString Kind, Icon;
        // Lets the whole vectors be compared at once, so number, order, name and icon all have to
        // match.
        bool operator==(const Shown&) const = default;
    };
    std::vector<Shown> shown;
    for (auto* view : page.SubViews()) shown.push_back({view->KindName(), view->Icon()});
    const std::vector<Shown> emby = {{"Movies", "MoviesAndTv"}, {"Series", "Tv"}, {"Playlists", "TextBulletListSquare"},
                                     {"Tags", "Tag"}, {"Genres", "Color"}, {"Folders", "Folder"}};
    const std::vector<Shown> jellyfin = {{"Series", "Tv"}, {"Genres", "Color"}, {"Episodes", "FilmstripPlay"}};
    ASSERT_EQ(shown, IsEmby() ? emby : jellyfin);
    if (IsEmby()) return;
    // Jellyfin's episodes are episode entries, which open their detail page.
    QCoro::waitFor(page.SelectSubViewAsync(page.SubViews().back()));
    ASSERT_EQ(page.CurrentItems()->Count(), 3);
    // The page served holds items 0 to 2, so the entry at index 1 is item 1.
    ExpectEpisodeOpeningItsPage(*library, page.CurrentItems()->Items()[1], 1);
    // Their first load sorts by series and name, the choice the sort menu marks.
    auto* active = ActiveFilter(page.SubViews().back()->Filters());
    ASSERT_TRUE(active);
    // The filter keeps its sort fields as one comma-joined text, while the request sends them as
    // two values. Checking both keeps the menu's mark and the real order together.
    EXPECT_EQ(active->SortId(), "SeriesSortName,SortName");
    auto first = ItemRequests().back();
    EXPECT_EQ(first.Values("sortBy"), (std::vector<std::string>{"SeriesSortName", "SortName"}));
    EXPECT_EQ(first.Value("sortOrder"), "Ascending");
}

// The generator names each run after its server, so a failure shows which one it was. GoogleTest
// needs these names to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Servers, CollectionTest, ::testing::Values(ConnectorType::Emby, ConnectorType::Jellyfin),
                         [](const auto& info) { return std::string(core::EnumName(info.param)); });

class SearchTest : public ::testing::TestWithParam<ConnectorType> {
protected:
    std::shared_ptr<FakeLibrary> library = std::make_shared<FakeLibrary>(GetParam());
    bool IsEmby() const { return GetParam() == ConnectorType::Emby; }
    // Sets what Emby says about the kinds that match a search. "Movie,Episode" becomes two entries
    // with those names, and an empty text an empty list. The path is Emby's, so the call makes no
    // difference to Jellyfin.
    void ServeTypes(const std::string& names) {
        std::string items;
        std::size_t start = 0;
        while (start < names.size()) {
            auto end = names.find(',', start);
            // The last name has no comma after it, so it runs to the end of the text; start then
            // moves past the end and the loop stops.
            if (end == std::string::npos) end = names.size();
            // The separating comma goes before each entry but the first, which keeps the JSON
            // array valid.
            items += (items.empty() ? "" : ",") + std::string(R"({"Name":")") + names.substr(start, end - start) + "\"}";
            start = end + 1;
        }
        library->Fake().Route("GET", "/emby/ItemTypes", Answer{200, R"({"Items":[)" + items + "]}"});
    }
    std::vector<SeenRequest> ItemRequests() const {
        std::vector<SeenRequest> out;
        for (auto& r : library->Fake().Requests())
            if (r.Path == library->Fake().ItemsPath()) out.push_back(r);
        return out;
    }
    // The partition last chosen, as stored under each server's own key; empty when none was
    // stored.
    std::string Stored() { return library->Settings().ReadLocalSetting<std::string>(
        IsEmby() ? "EmbyLastSearchPartition2" : "JellyfinLastSearchPartition2", ""); }
};

TEST_P(SearchTest, PartitionsFollowWhatMatchesOnEmbyAndTheStoredOneOnJellyfin) {
    using P = MediaSearchPageViewModel::Partition;
    struct Case {
        const char* Name;
        std::string Types;
        P Emby;
    };
    // Products win when both kinds match. A kind the page cannot show leaves no partition, but an
    // empty answer says nothing about the results, so the products are still searched.
    const Case cases[] = {
        {"episodes only", "Episode", P::Episode},
        {"movies and episodes", "Movie,Episode", P::Product},
        {"nothing to show", "Audio", P::None},
        {"no answer tells nothing", "", P::Product},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new library also means empty settings, so Jellyfin has no stored partition and starts
        // with the products.
        library = std::make_shared<FakeLibrary>(GetParam());
        ServeTypes(c.Types);
        library->Fake().Route("GET", library->Fake().ItemsPath(), Answer{200, ItemsPage(0, 4)});
        MediaSearchPageViewModel search(library);
        QCoro::waitFor(search.InitializeAsync(QStringLiteral("ann")));
        auto expected = IsEmby() ? c.Emby : P::Product;
        EXPECT_EQ(search.CurrentPartition(), expected);
        EXPECT_FALSE(search.IsLoading());
        // With nothing to show, the page must not send a search at all.
        if (expected == P::None) {
            EXPECT_TRUE(search.IsNoItems());
            EXPECT_TRUE(ItemRequests().empty());
            continue;
        }
        // Only the partition shown is searched; the other one waits until the user switches to it.
        ASSERT_EQ(ItemRequests().size(), 1u);
        auto sent = ItemRequests()[0];
        auto* list = expected == P::Product ? search.Products() : search.Episodes();
        EXPECT_EQ(list->Count(), 4);
        // 4 results are fewer than the 30 asked for, so there is no further page.
        EXPECT_TRUE(list->IsEnd());
        if (IsEmby()) {
            EXPECT_EQ(sent.Value("SearchTerm"), "ann");
            EXPECT_EQ(sent.Value("Limit"), "30");
            EXPECT_EQ(sent.Value("IncludeItemTypes"), expected == P::Product ? "Movie,Series" : "Episode");
        } else {
            EXPECT_EQ(sent.Value("searchTerm"), "ann");
            EXPECT_EQ(sent.Values("includeItemTypes"), (std::vector<std::string>{"Movie", "Series"}));
        }
    }
}

TEST_P(SearchTest, PartitionsPageOnTheirOwnAndSwitchingBackSendsNothing) {
    ServeTypes("Movie,Episode");
    // A first request may leave out the start, which counts as 0. Start 0 gives 30 items and start
    // 30 gives none, so the second page is what ends the list.
    library->Fake().Route("GET", library->Fake().ItemsPath(), [&](const SeenRequest& r) {
        auto start = r.Value(IsEmby() ? "StartIndex" : "startIndex");
        return Answer{200, ItemsPage(std::stoi(start.empty() ? "0" : start), start == "30" ? 0 : 30)};
    });
    MediaSearchPageViewModel search(library);
    QCoro::waitFor(search.InitializeAsync(QStringLiteral("ann")));
    EXPECT_EQ(search.Products()->Count(), 30);
    EXPECT_FALSE(search.Products()->IsEnd());  // exactly 30: open
    QCoro::waitFor(search.LoadItemsAsync());
    EXPECT_TRUE(search.Products()->IsEnd());
    // Counted after the list has ended; a grid that keeps asking must not cause more requests.
    auto before = ItemRequests().size();
    QCoro::waitFor(search.LoadItemsAsync());  // ended: nothing
    EXPECT_EQ(ItemRequests().size(), before);

    QCoro::waitFor(search.ChangePartitionAsync(MediaSearchPageViewModel::Partition::Episode));
    // The switch is stored by name, which is how a later search can start in the same partition.
    EXPECT_EQ(Stored(), "Episode");
    EXPECT_EQ(search.Episodes()->Count(), 30);
    auto sent = ItemRequests().back();
    if (IsEmby())
        EXPECT_EQ(sent.Value("IncludeItemTypes"), "Episode");
    else
        EXPECT_EQ(sent.Values("sortBy"), (std::vector<std::string>{"SeriesSortName", "SortName"}));
    before = ItemRequests().size();
    // The products are still held from before, so switching back shows them as they were.
    QCoro::waitFor(search.ChangePartitionAsync(MediaSearchPageViewModel::Partition::Product));
    EXPECT_EQ(ItemRequests().size(), before);
    EXPECT_FALSE(search.IsNoItems());
}

TEST_P(SearchTest, EpisodeResultsAreEpisodesThatOpenTheirPage) {
    ServeTypes("Episode");
    library->Fake().Route("GET", library->Fake().ItemsPath(), [](const SeenRequest& r) {
        // Covers both spellings: Emby sends one text, Jellyfin a list of values.
        bool episodes = r.Value("IncludeItemTypes") == "Episode" || r.Values("includeItemTypes") == std::vector<std::string>{"Episode"};
        return Answer{200, episodes ? ItemsPage(0, 2, "Episode") : ItemsPage(0, 2)};
    });
    MediaSearchPageViewModel search(library);
    QCoro::waitFor(search.InitializeAsync(QStringLiteral("ann")));
    // Emby starts with the episodes because only they match. Jellyfin starts with the products and
    // has to be switched.
    if (!search.IsEpisodePartition()) QCoro::waitFor(search.ChangePartitionAsync(MediaSearchPageViewModel::Partition::Episode));
    ASSERT_EQ(search.Episodes()->Count(), 2);
    ExpectEpisodeOpeningItsPage(*library, search.Episodes()->Items()[0], 0);
    // Movies and series stay product entries.
    QCoro::waitFor(search.ChangePartitionAsync(MediaSearchPageViewModel::Partition::Product));
    ASSERT_EQ(search.Products()->Count(), 2);
    EXPECT_TRUE(qobject_cast<ProductItemViewModel*>(search.Products()->Items()[0]));
}

// The first keyword's results are held by the server until a second keyword was searched.
TEST_P(SearchTest, ANewKeywordDropsTheLoadInFlight) {
    ServeTypes("Movie");
    Gate held;
    library->Fake().Route("GET", library->Fake().ItemsPath(), [&](const SeenRequest& r) {
        // Only the first keyword is held; the second gets its answer at once, with other item
        // numbers so that the results can be told apart.
        if (r.Value(IsEmby() ? "SearchTerm" : "searchTerm") == "ann") {
            held.Wait();
            return Answer{200, ItemsPage(100, 5)};
        }
        return Answer{200, ItemsPage(200, 2)};
    });
    MediaSearchPageViewModel search(library);
    auto first = search.InitializeAsync(QStringLiteral("ann"));
    // Makes sure the first search is waiting inside the server before the second begins.
    ASSERT_TRUE(WaitUntil([&] { return held.Held == 1; }));
    EXPECT_TRUE(search.IsLoading());
    auto second = search.InitializeAsync(QStringLiteral("bo"));
    // The old answer is let go only now that the second search has started, so it comes back to a
    // page with another keyword.
    held.Release();
    QCoro::waitFor(std::move(second));
    QCoro::waitFor(std::move(first));
    QCoreApplication::processEvents();
    EXPECT_EQ(search.Keyword(), "bo");
    ASSERT_EQ(search.Products()->Count(), 2);
    // Items 200 and 201 belong to "bo"; an "Item 100" here would mean that the old results got
    // through.
    EXPECT_EQ(search.Products()->ItemAt<ProductItemViewModel>(0)->Name(), "Item 200");
    EXPECT_FALSE(search.IsLoading());
    EXPECT_FALSE(search.IsIncrementalLoading());
    EXPECT_FALSE(search.IsNoItems());
    EXPECT_TRUE(library->Tips.empty());  // the dropped load is no failure to report
}

// A failed search must leave the page usable: not loading, marked as failed, and with a single
// error tip.
TEST_P(SearchTest, AFailedSearchClearsItsLoadingState) {
    ServeTypes("Movie");
    library->Fake().Route("GET", library->Fake().ItemsPath(), Answer{500, "{}"});
    MediaSearchPageViewModel search(library);
    QCoro::waitFor(search.InitializeAsync(QStringLiteral("ann")));
    EXPECT_FALSE(search.IsLoading());
    EXPECT_TRUE(search.IsNoItems());
    EXPECT_TRUE(search.IsFailed());
    ASSERT_EQ(library->Tips.size(), 1u);
    EXPECT_EQ(library->Tips[0].second, kit::InfoType::Error);
    // The retry loads and the failure is over.
    library->Fake().Route("GET", library->Fake().ItemsPath(), Answer{200, ItemsPage(0, 2)});
    QCoro::waitFor(search.RefreshAsync());
    EXPECT_FALSE(search.IsFailed());
    EXPECT_FALSE(search.IsNoItems());
    EXPECT_EQ(search.Products()->Count(), 2);
}

INSTANTIATE_TEST_SUITE_P(Servers, SearchTest, ::testing::Values(ConnectorType::Emby, ConnectorType::Jellyfin),
                         [](const auto& info) { return std::string(core::EnumName(info.param)); });

// No server can be had: the search still ends its loading state.
class NoServerLibrary : public FakeLibrary {
public:
    NoServerLibrary() : FakeLibrary(ConnectorType::Emby) {}
    QCoro::Task<std::shared_ptr<IMediaServer>> GetServerAsync() override {
        throw std::runtime_error("The Emby configuration cannot be read.");
        // Never reached, but the co_return makes this function a coroutine. The exception is
        // therefore kept in the task and appears where the task is awaited; without it the throw
        // would come straight out of the call.
        co_return std::shared_ptr<IMediaServer>();
    }
};

// Here the search fails before any request can be sent, which is another way out than a server
// that answers with an error.
TEST(SearchFailureTest, ASearchWithoutAServerEndsItsLoadingState) {
    auto library = std::make_shared<NoServerLibrary>();
    MediaSearchPageViewModel search(library);
    QCoro::waitFor(search.InitializeAsync(QStringLiteral("ann")));
    EXPECT_FALSE(search.IsLoading());
    EXPECT_FALSE(search.IsIncrementalLoading());
    EXPECT_TRUE(search.IsFailed());
    // One failure gives one tip, even though both the server lookup and the search depend on it.
    EXPECT_EQ(library->Tips.size(), 1u);
}

// A page opened while no client of the server can be made (the server was down when the program
// started): it says it failed, with its retry, never that the library is empty; the retry loads once
// the server can be had.
class NoServerTest : public ::testing::TestWithParam<ConnectorType> {};

TEST_P(NoServerTest, APageOpenedWithoutAServerFailsAndItsRetryLoads) {
    const bool emby = GetParam() == ConnectorType::Emby;
    const std::string collectionPath = emby ? "/emby/Users/" + kUserId + "/Items/" + ItemId(1) : "/Items/" + ItemId(1);
    // Each page, opened: its state, its retry and the items it shows (home and favourites: the state).
    struct Opened {
        // Holds the page for as long as the case needs it. The functions below capture the page as
        // well, so they stay usable after the opening function has returned.
        std::shared_ptr<QObject> Page;
        std::function<bool()> Failed, NoItems;
        std::function<QCoro::Task<>()> Retry;
        std::function<int()> Count;
    };
    struct Case {
        const char* Name;
        std::function<Opened(std::shared_ptr<FakeLibrary>)> Open;
    };
    // Each case builds its page and waits for the opening to finish, so the differing page types
    // can be checked by one loop.
    const Case cases[] = {
        {"movies", [](std::shared_ptr<FakeLibrary> library) {
             auto page = std::make_shared<LibraryListPageViewModel>(library, MoviesPageKind());
             QCoro::waitFor(page->InitializeAsync());
             return Opened{page, [page] { return page->IsFailed(); }, [page] { return page->IsNoItems(); },
                           [page] { return page->RefreshAsync(); }, [page] { return page->Items()->Count(); }};
         }},
        {"library view", [](std::shared_ptr<FakeLibrary> library) {
             auto page = std::make_shared<MediaCollectionPageViewModel>(library);
             MediaItem collection;
             collection.Id = ItemId(1);
             collection.Kind = MediaItemKind::CollectionFolder;
             collection.CollectionType = "movies";
             collection.IsFolder = true;
             QCoro::waitFor(page->InitializeAsync(QVariant::fromValue(collection)));
             return Opened{page, [page] { return page->IsFailed(); }, [page] { return page->IsNoItems(); },
                           [page] { return page->RefreshAsync(); },
                           [page] { return page->CurrentItems() ? page->CurrentItems()->Count() : 0; }};
         }},
        {"search", [](std::shared_ptr<FakeLibrary> library) {
             auto page = std::make_shared<MediaSearchPageViewModel>(library);
             QCoro::waitFor(page->InitializeAsync(QStringLiteral("ann")));
             return Opened{page, [page] { return page->IsFailed(); }, [page] { return page->IsNoItems(); },
                           [page] { return page->RefreshAsync(); }, [page] { return page->Products()->Count(); }};
         }},
        {"home", [](std::shared_ptr<FakeLibrary> library) {
             auto page = std::make_shared<MediaHomePageViewModel>(library);
             QCoro::waitFor(page->InitializeAsync());
             // The null functions tell the loop below that only the failed state is checked for
             // this page.
             return Opened{page, [page] { return page->IsFailed(); }, nullptr, nullptr, nullptr};
         }},
        {"favourites", [](std::shared_ptr<FakeLibrary> library) {
             auto page = std::make_shared<MediaFavoritesPageViewModel>(library);
             QCoro::waitFor(page->InitializeAsync());
             return Opened{page, [page] { return page->IsFailed(); }, nullptr, nullptr, nullptr};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto library = std::make_shared<FakeLibrary>(GetParam());
        // The answers are set up before the server is taken away, so the retry finds them without
        // any further change.
        library->Fake().Route("GET", collectionPath,
                              Answer{200, R"({"Name":"Library","Id":")" + ItemId(1) + R"(","Type":"CollectionFolder",)" +
                                              (emby ? R"("Subviews":["movies"]})" : R"("CollectionType":"movies"})")});
        library->Fake().Route("GET", library->Fake().ItemsPath(), Answer{200, ItemsPage(0, 3)});
        // Must be set before the page is opened, since the opening is what has to fail.
        library->NoServer = true;
        auto opened = c.Open(library);
        EXPECT_TRUE(opened.Failed());
        // An empty std::function converts to false, and calling it would throw; home and
        // favourites stop here.
        if (!opened.Retry) continue;
        // The page has no items and says so, but the failure checked above is what keeps it from
        // passing for an empty library.
        EXPECT_TRUE(opened.NoItems());
        library->NoServer = false;
        // The retry has to ask for a server again. A page that kept the failed lookup would go on
        // failing although one can now be had.
        QCoro::waitFor(opened.Retry());
        QCoreApplication::processEvents();
        EXPECT_FALSE(opened.Failed());
        EXPECT_FALSE(opened.NoItems());
        EXPECT_EQ(opened.Count(), 3);
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, NoServerTest, ::testing::Values(ConnectorType::Emby, ConnectorType::Jellyfin),
                         [](const auto& info) { return std::string(core::EnumName(info.param)); });

}  // namespace
}  // namespace rz::app::test
