// The item entries: cover addresses, what a card shows, the orders, and the mark commands against
// the fake servers.
#include <gtest/gtest.h>

#include <optional>

#include "LibraryTestSupport.h"
#include "app/common/ResourceToolkit.h"
#include "app/library/items/AdditionalPartViewModel.h"
#include "app/library/items/CoverUrls.h"
#include "app/library/items/ItemOrder.h"
#include "app/library/items/ProductItemViewModel.h"

namespace rz::app::test {
namespace {

using core::ConnectorType;

// Nearly every test works on this one id. WithImages and Movie store it in their items, and
// MarkPath and ItemPath build the fake server's routes from it, so an item with another id would
// miss those routes.
const std::string I = ItemId(1);
const std::string P = ItemId(2);  // a parent that lends its backdrop

// Every image is filed under the item's own id together with its tag. A case that needs an image
// owned by another item must overwrite the entry afterwards, as the borrowed backdrop below does.
MediaItem WithImages(std::map<MediaImageKind, std::string> tags) {
    MediaItem item;
    item.Id = I;
    for (auto& [kind, tag] : tags) item.Images[kind] = {I, tag};
    return item;
}

TEST(CoverUrlTest, PreferredTypeThenTheDefaultOrder) {
    using K = MediaImageKind;
    struct Case {
        const char* Name;
        MediaItem Item;
        const char* Prefer;
        // The two columns differ only where the default order ends on something other than the
        // primary image: Emby then gets maxWidth and Jellyfin fillWidth. An empty string means
        // that no address is expected at all.
        std::string Emby;      // after the image root
        std::string Jellyfin;
    };
    // The primary image keeps the item's id while the backdrop carries the parent's, so the
    // expected path shows that the id comes from the image entry and not from the item.
    auto borrowed = WithImages({{K::Primary, "pt"}});
    borrowed.Images[K::Backdrop] = {P, "pb"};
    // The same image can give two forms of address. A backdrop that was asked for has only its
    // tag, but one reached through the default order is scaled to the width. A logo that was asked
    // for uses maxWidth on both servers, yet on Jellyfin it uses fillWidth when it is reached by
    // default.
    const Case cases[] = {
        {"primary first", WithImages({{K::Primary, "pt"}, {K::Backdrop, "bt"}}), "",
         "/Items/" + I + "/Images/Primary?maxWidth=600&quality=90&tag=pt",
         "/Items/" + I + "/Images/Primary?maxWidth=600&quality=90&tag=pt"},
        {"backdrop asked: bare tag", WithImages({{K::Primary, "pt"}, {K::Backdrop, "bt"}}), "Backdrop",
         "/Items/" + I + "/Images/Backdrop?tag=bt", "/Items/" + I + "/Images/Backdrop?tag=bt"},
        {"a borrowed backdrop is asked of its owner", borrowed, "Backdrop", "/Items/" + P + "/Images/Backdrop?tag=pb",
         "/Items/" + P + "/Images/Backdrop?tag=pb"},
        {"logo asked and held: scaled", WithImages({{K::Primary, "pt"}, {K::Logo, "lt"}}), "Logo",
         "/Items/" + I + "/Images/Logo?maxWidth=600&quality=90&tag=lt",
         "/Items/" + I + "/Images/Logo?maxWidth=600&quality=90&tag=lt"},
        {"logo asked but missing: default order", WithImages({{K::Primary, "pt"}}), "Logo",
         "/Items/" + I + "/Images/Primary?maxWidth=600&quality=90&tag=pt",
         "/Items/" + I + "/Images/Primary?maxWidth=600&quality=90&tag=pt"},
        {"only a thumb: Jellyfin fills", WithImages({{K::Thumb, "tt"}}), "",
         "/Items/" + I + "/Images/Thumb?maxWidth=600&quality=90&tag=tt",
         "/Items/" + I + "/Images/Thumb?fillWidth=600&quality=90&tag=tt"},
        {"backdrop before logo and thumb", WithImages({{K::Thumb, "tt"}, {K::Logo, "lt"}, {K::Backdrop, "bt"}}), "",
         "/Items/" + I + "/Images/Backdrop?maxWidth=600&quality=90&tag=bt",
         "/Items/" + I + "/Images/Backdrop?fillWidth=600&quality=90&tag=bt"},
        {"an unknown type asked: default order", WithImages({{K::Logo, "lt"}}), "Banner",
         "/Items/" + I + "/Images/Logo?maxWidth=600&quality=90&tag=lt",
         "/Items/" + I + "/Images/Logo?fillWidth=600&quality=90&tag=lt"},
        {"no picture", WithImages({}), "Backdrop", "", ""},
        {"a tag is escaped", WithImages({{K::Primary, "a&b c"}}), "",
         "/Items/" + I + "/Images/Primary?maxWidth=600&quality=90&tag=a%26b%20c",
         "/Items/" + I + "/Images/Primary?maxWidth=600&quality=90&tag=a%26b%20c"},
    };
    for (auto type : {ConnectorType::Emby, ConnectorType::Jellyfin}) {
        auto fake = FakeServer::Make(type);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.Name) + " on " + std::string(core::EnumName(type)));
            const auto& expected = type == ConnectorType::Emby ? c.Emby : c.Jellyfin;
            // A missing picture must give an empty string, so the image root is prepended only
            // when an address is expected. Otherwise the "no picture" case would compare against
            // the bare root.
            EXPECT_EQ(CoverUrl(*fake->Server(), c.Item, 600, c.Prefer), expected.empty() ? "" : fake->ImageRoot() + expected);
        }
    }
}

// The expected widths are all multiples of 40, reached by rounding up: 178 becomes 200, 200 stays,
// 201 becomes 240, 356 becomes 360 and 90 becomes 120. Only the number after the width key
// changes; the key's name, the quality, the tag and their order stay as they were.
TEST(CoverUrlTest, AnAddressAskedAtAnotherWidthRoundsItUp) {
    const std::string scaled = "http://h/emby/Items/i1/Images/Primary?maxWidth=600&quality=90&tag=p1";
    const struct {
        std::string url;
        int width;
        std::string expected;
    } cases[] = {
        {scaled, 178, "http://h/emby/Items/i1/Images/Primary?maxWidth=200&quality=90&tag=p1"},
        {scaled, 200, "http://h/emby/Items/i1/Images/Primary?maxWidth=200&quality=90&tag=p1"},
        {scaled, 201, "http://h/emby/Items/i1/Images/Primary?maxWidth=240&quality=90&tag=p1"},
        {"http://h/Items/i1/Images/Thumb?fillWidth=900&quality=100&tag=t", 356,
         "http://h/Items/i1/Images/Thumb?fillWidth=360&quality=100&tag=t"},
        // A width key later in the query, and a key that only ends like one.
        {"http://h/Items/i1/Images/Logo?quality=90&maxWidth=600", 90, "http://h/Items/i1/Images/Logo?quality=90&maxWidth=120"},
        {"http://h/Items/i1/Images/Logo?xmaxWidth=5&tag=t", 90, "http://h/Items/i1/Images/Logo?xmaxWidth=5&tag=t"},
        // A bare backdrop, no width, another address: unchanged.
        {"http://h/emby/Items/i1/Images/Backdrop?tag=b", 1200, "http://h/emby/Items/i1/Images/Backdrop?tag=b"},
        {scaled, 0, scaled},
        {"http://h/other?maxWidth=600", 100, "http://h/other?maxWidth=600"},
    };
    // The address and width are added to the failure message because the cases have no names of
    // their own.
    for (const auto& c : cases) EXPECT_EQ(CoverUrlAtWidth(c.url, c.width), c.expected) << c.url << " at " << c.width;
}

// The comparison of scores is exact, with no tolerance, so the rounded result must be the very
// double that the literal 7.2 or 7.3 gives.
TEST(ProductCardTest, YearScoreAndKindAsACardShowsThem) {
    struct Case {
        const char* Name;
        std::optional<float> Community;
        std::optional<float> Critic;
        std::optional<double> Score;
    };
    // Critic ratings are divided by ten, so 85 gives 8.5. For 7.25 the tenths are 72.5, an exact
    // tie that goes to the even 72 and gives 7.2. As a float 7.35 is about 7.3499999, so it is no
    // tie and gives 7.3. Plain half-up rounding would fail the 7.25 case.
    const Case scores[] = {
        {"critic 85 on a scale of 100", std::nullopt, 85.0f, 8.5},
        {"community 7.25: half to even", 7.25f, std::nullopt, 7.2},
        {"community 7.35 held as float: below the half", 7.35f, std::nullopt, 7.3},
        {"community wins over critic", 6.0f, 90.0f, 6.0},
        {"none", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : scores) {
        SCOPED_TRACE(c.Name);
        MediaItem item;
        item.CommunityRating = c.Community;
        item.CriticRating = c.Critic;
        EXPECT_EQ(ProductItemViewModel::ScoreOf(item), c.Score);
    }
    // A null End leaves the item's end date unset, which is a different case from an end date in
    // the production year.
    struct YearCase {
        std::optional<int> Production;
        const char* End;
        const char* Text;
    };
    // A range appears only when both years are known and differ. An end in the production year
    // collapses to one year, and an end without a production year stands alone. In the last case
    // 00:30 at +01:00 is 23:30 UTC on 31 December 2023, so converting to UTC first would give
    // 2023.
    const YearCase years[] = {
        {2019, "2023-05-01T00:00:00Z", "2019 - 2023"},
        {2019, "2019-12-31T23:00:00Z", "2019"},
        {std::nullopt, "2021-01-01T00:00:00Z", "2021"},
        {2020, nullptr, "2020"},
        {std::nullopt, nullptr, ""},
        // The end date's year at its own offset, not in UTC.
        {2019, "2024-01-01T00:30:00+01:00", "2019 - 2024"},
    };
    for (const auto& c : years) {
        SCOPED_TRACE(c.Text);
        MediaItem item;
        item.ProductionYear = c.Production;
        if (c.End) item.EndDate = json::DateTimeOffset::ParseIso(c.End);
        EXPECT_EQ(ProductItemViewModel::YearText(item).toStdString(), c.Text);
    }
}

// Each TEST_P below runs once per server type. GoogleTest builds a fresh fixture for each run, so
// tips, opened pages and routes do not carry over between tests, though they do between the loop
// cases inside one test.
class CardTest : public ::testing::TestWithParam<ConnectorType> {
protected:
    // Cards receive this shared pointer, so a test and all its cards see the same fake: what a
    // card reports or opens can be read back from here.
    std::shared_ptr<FakeLibrary> library = std::make_shared<FakeLibrary>(GetParam());
    bool IsEmby() const { return GetParam() == ConnectorType::Emby; }

    // The item is taken by value and moved on, so a test can change its own copy and build another
    // card from it. Without a second argument the card has no action to run when a favorite is
    // removed.
    std::unique_ptr<ProductItemViewModel> Card(MediaItem item, ProductItemViewModel::UnfavoriteAction onUnfavorite = {}) {
        return std::make_unique<ProductItemViewModel>(library, *library->Fake().Server(), std::move(item),
                                                      std::move(onUnfavorite));
    }
    // Emby puts the user's id into the path, Jellyfin does not. The same path serves for setting
    // and clearing a mark, except that removing a favorite on Emby needs "/Delete" appended by the
    // caller.
    std::string MarkPath(bool favorite) const {
        if (IsEmby()) return "/emby/Users/" + kUserId + (favorite ? "/FavoriteItems/" : "/PlayedItems/") + I;
        return (favorite ? "/UserFavoriteItems/" : "/UserPlayedItems/") + I;
    }
};

// The spaces and line break around the overview are deliberate: the marks test expects the card to
// show "A film." trimmed. The item has no images, rating or user data, so each test adds just what
// it checks.
MediaItem Movie() {
    MediaItem item;
    item.Id = I;
    item.Name = "Film";
    item.Kind = MediaItemKind::Movie;
    item.Overview = "  A film.\n";
    return item;
}

// A rating of zero counts as no rating, so its card shows an empty score and not "0". The -1 in
// the trace only labels the case without a rating.
TEST_P(CardTest, OnlyARatingAboveZeroShowsAScore) {
    const std::pair<std::optional<float>, bool> cases[] = {{std::nullopt, false}, {0.0f, false}, {7.5f, true}};
    for (const auto& [rating, shown] : cases) {
        SCOPED_TRACE(rating ? *rating : -1);
        auto item = Movie();
        item.CommunityRating = rating;
        auto card = Card(item);
        EXPECT_EQ(card->ScoreText().isEmpty(), !shown);
    }
}

// The steps build on each other: the card is played after the first answer and must still be so at
// the end of the refusal that follows. Each accepted answer holds both marks, so later bodies
// repeat "Played":true.
TEST_P(CardTest, MarksFollowTheServersAnswerAndARefusalChangesNothing) {
    bool unfavorited = false;
    // The lambda writes to a local variable by reference, so that variable is declared before the
    // card and outlives it.
    auto card = Card(Movie(), [&](ProductItemViewModel*) { unfavorited = true; });
    EXPECT_EQ(card->Overview(), "A film.");
    EXPECT_FALSE(card->IsPlayed());

    library->Fake().Route("POST", MarkPath(false), Answer{200, R"({"Played":true,"IsFavorite":false})"});
    QCoro::waitFor(card->MarkAsPlayedAsync());
    EXPECT_TRUE(card->IsPlayed());
    EXPECT_TRUE(card->Data().UserData.Played);

    // The route differs from the accepted one by its method alone: DELETE on the same path clears
    // the played mark on both servers.
    library->Fake().Route("DELETE", MarkPath(false), Answer{500, "{}"});
    QCoro::waitFor(card->MarkAsUnplayAsync());
    EXPECT_TRUE(card->IsPlayed());  // refused: unchanged
    ASSERT_EQ(library->Tips.size(), 1u);
    EXPECT_EQ(library->Tips[0].second, kit::InfoType::Error);

    library->Fake().Route("POST", MarkPath(true), Answer{200, R"({"Played":true,"IsFavorite":true})"});
    QCoro::waitFor(card->MarkAsFavoriteAsync());
    EXPECT_TRUE(card->IsFavorited());

    // Removing: Emby posts to ".../Delete", Jellyfin deletes. Refused first, then accepted.
    const std::string method = IsEmby() ? "POST" : "DELETE";
    // With the suffix, Emby's removal has a path of its own. Setting and removing are both POST
    // there, so without it the route for adding the favorite would be hit instead.
    const std::string path = MarkPath(true) + (IsEmby() ? "/Delete" : "");
    library->Fake().Route(method, path, Answer{403, "{}"});
    QCoro::waitFor(card->RemoveFavoriteAsync());
    EXPECT_TRUE(card->IsFavorited());
    EXPECT_FALSE(unfavorited);
    // Routing the same method and path again replaces the earlier 403, which lets the same card
    // try once more and succeed.
    library->Fake().Route(method, path, Answer{200, R"({"Played":true,"IsFavorite":false})"});
    QCoro::waitFor(card->RemoveFavoriteAsync());
    EXPECT_FALSE(card->IsFavorited());
    EXPECT_TRUE(unfavorited);
    // Two refusals, the 500 and the 403, give two tips. The three accepted changes add none.
    EXPECT_EQ(library->Tips.size(), 2u);
}

// A 200 that holds no user data with the mark (no body, an error object) is no answer: the card keeps
// its marks and says the change failed, rather than showing the mark taken away.
TEST_P(CardTest, AnAnswerWithoutTheMarkChangesNothingAndSaysSo) {
    // The last body is valid user data but lacks Played, the mark that was asked for. A reader
    // that took a missing field as false would pass over it silently, so this case must fail like
    // the unreadable ones.
    const std::pair<const char*, std::string> answers[] = {
        {"no body", ""},
        {"null", "null"},
        {"an error object", R"({"error":"Database is locked"})"},
        {"the other mark only", R"({"IsFavorite":true})"},
    };
    for (const auto& [name, body] : answers) {
        SCOPED_TRACE(name);
        // The fake library is shared by all the cases, so the tips of the previous one must go
        // before the count of exactly one can hold.
        library->Tips.clear();
        auto item = Movie();
        // The favorite mark starts out set so that losing it would show: a card that overwrote all
        // its user data from a bad answer would fail here.
        item.UserData.IsFavorite = true;
        auto card = Card(item);
        library->Fake().Route("POST", MarkPath(false), Answer{200, body});
        QCoro::waitFor(card->MarkAsPlayedAsync());
        EXPECT_FALSE(card->IsPlayed());
        EXPECT_TRUE(card->IsFavorited()) << "the other mark stays";
        ASSERT_EQ(library->Tips.size(), 1u);
        EXPECT_EQ(library->Tips[0].second, kit::InfoType::Error);
        EXPECT_EQ(library->Tips[0].first, ResourceToolkit::Text(StringNames::FailureUnreadableReply));
    }
}

// Movies and series share one page, as do folders and box sets. Episodes and seasons open nothing
// on activation, although an episode can be played.
TEST_P(CardTest, ActivationOpensThePageOfTheKind) {
    struct Case {
        MediaItemKind Kind;
        const char* Page;  // null: nothing opens
    };
    const Case cases[] = {
        {MediaItemKind::Movie, "MediaProductDetailPage"},   {MediaItemKind::Series, "MediaProductDetailPage"},
        {MediaItemKind::Folder, "MediaCollectionDetailPage"}, {MediaItemKind::BoxSet, "MediaCollectionDetailPage"},
        {MediaItemKind::Playlist, "MediaPlaylistDetailPage"}, {MediaItemKind::Person, "MediaActorPage"},
        {MediaItemKind::Episode, nullptr},                  {MediaItemKind::Season, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(MediaItemKindName(c.Kind)));
        library->Opened.clear();
        auto item = Movie();
        item.Kind = c.Kind;
        auto card = Card(item);
        QCoro::waitFor(card->ActivateAsync());
        if (!c.Page) {
            EXPECT_TRUE(library->Opened.empty());
            continue;
        }
        ASSERT_EQ(library->Opened.size(), 1u);
        EXPECT_EQ(library->Opened[0].first.toStdString(), c.Page);
        // The page receives the whole item, not just its id. If the argument held some other type,
        // value<MediaItem>() would give a default item and the id would not match.
        EXPECT_EQ(library->Opened[0].second.value<MediaItem>().Id, I);
    }
}

// Counts of opened pages, Emby then Jellyfin: 0 and 1 after the declined question, 1 and 2 once it
// is confirmed, 2 and 3 when the caller says it was already answered. Jellyfin never asks, because
// a child count of zero does not make its series empty.
TEST_P(CardTest, AnEmptyEmbySeriesIsNeverPlayedAndAsksBeforeItOpens) {
    auto item = Movie();
    item.Kind = MediaItemKind::Series;
    item.ChildCount = 0;
    // The server claims the series is played, yet an empty one on Emby must show as not played.
    // Jellyfin shows the mark as given.
    item.UserData.Played = true;
    auto card = Card(item);
    EXPECT_EQ(card->IsEmpty(), IsEmby());
    EXPECT_EQ(card->IsPlayed(), !IsEmby());
    QCoro::waitFor(card->ActivateAsync());
    EXPECT_EQ(library->Questions.size(), IsEmby() ? 1u : 0u);
    EXPECT_EQ(library->Opened.size(), IsEmby() ? 0u : 1u);  // declined
    library->ConfirmAnswer = true;
    QCoro::waitFor(card->ActivateAsync());
    EXPECT_EQ(library->Opened.size(), IsEmby() ? 1u : 2u);
    // Answered already (the card's own dialog): no second question.
    library->ConfirmAnswer = false;
    // The count is remembered and not written as a number because it differs by server: Emby has
    // asked by now, Jellyfin has not.
    auto asked = library->Questions.size();
    QCoro::waitFor(card->ActivateAsync(true));
    EXPECT_EQ(library->Questions.size(), asked);
    EXPECT_EQ(library->Opened.size(), IsEmby() ? 2u : 3u);

    item.ChildCount.reset();  // unknown children: not empty
    EXPECT_FALSE(Card(item)->IsEmpty());
}

TEST_P(CardTest, ANewItemWithoutALogoKeepsTheTitleImage) {
    auto item = Movie();
    item.Images[MediaImageKind::Logo] = {I, "lt"};
    auto card = Card(item);
    auto logo = card->TitleImage();
    EXPECT_FALSE(logo.isEmpty());
    // Movie() carries no images, so the two pictures part ways here: the title image stays from
    // the first item, while the cover follows the new one and becomes empty.
    card->UpdateProperties(*library->Fake().Server(), Movie());
    EXPECT_EQ(card->TitleImage(), logo);
    EXPECT_TRUE(card->Cover().isEmpty());
}

// The answers of the fake server for playing: the item's record and its season's episodes.
class PlayTest : public CardTest {
protected:
    const std::string Series = ItemId(7);
    const std::string Season = ItemId(8);

    // Emby reads an item through its user's path, Jellyfin directly. Tests route this address
    // because playing fetches the record anew and does not rely on the card's item.
    std::string ItemPath() const { return IsEmby() ? "/emby/Users/" + kUserId + "/Items/" + I : "/Items/" + I; }
    std::string EpisodesPath() const { return (IsEmby() ? "/emby/Shows/" : "/Shows/") + Series + "/Episodes"; }
    // Id and name stay those of Movie(), so ItemPath() serves episodes too. Both the series and
    // the season are needed for the playlist: the first goes into the path, the second into the
    // query.
    MediaItem Episode() const {
        auto item = Movie();
        item.Kind = MediaItemKind::Episode;
        item.SeriesId = Series;
        item.SeasonId = Season;
        return item;
    }
    std::vector<std::string> Paths() const {
        std::vector<std::string> out;
        for (const auto& r : library->Fake().Requests()) out.push_back(r.Path);
        return out;
    }
    // An item without an identity gives an empty string, so a comparison fails with a readable
    // message where dereferencing the empty result would be undefined.
    static std::string IdOf(const SnapshotItem& item) {
        auto identity = ServerIdentityOf(item);
        return identity ? identity->Id : std::string();
    }
    // This checks the record's type for the server under test, so an Emby record in a Jellyfin
    // request counts as wrong even if its id matches.
    bool HoldsServerRecord(const SnapshotItem& item) const {
        return IsEmby() ? ItemAs<emby::BaseItemDto>(item) != nullptr : ItemAs<jellyfin::BaseItemDto>(item) != nullptr;
    }
};

TEST_P(PlayTest, TheRequestCarriesTheServersRecordAndTheSeasonAsPlaylist) {
    ConnectorConfig config;
    config.Id = "cfg-1";
    config.Type = GetParam();
    library->OpenConfig = config;
    // One record answers all four cases, since each item has the same id. That is why the request
    // is named "Film" for episodes as well.
    library->Fake().Route("GET", ItemPath(), Answer{200, R"({"Name":"Film","Id":")" + I + R"(","Type":"Movie"})"});
    library->Fake().Route("GET", EpisodesPath(), Answer{200, ItemsPage(10, 3, "Episode")});

    struct Case {
        const char* Name;
        MediaItem Item;
        int EpisodesStatus;
        std::vector<std::string> Playlist;
    };
    // The series id stays, so this case shows that a missing season alone is enough to skip the
    // query for episodes.
    auto noSeason = Episode();
    noSeason.SeasonId.clear();
    const Case cases[] = {
        {"a movie: no playlist, no episodes asked", Movie(), 200, {}},
        {"an episode without a season", noSeason, 200, {}},
        {"an episode: its season in the server's order", Episode(), 200, {ItemId(10), ItemId(11), ItemId(12)}},
        {"the episodes refused: plays alone", Episode(), 500, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        library->Played.clear();
        library->Tips.clear();
        library->Fake().Route("GET", EpisodesPath(), Answer{c.EpisodesStatus, ItemsPage(10, 3, "Episode")});
        // The fake's request log grows over all the cases. Remembering its size lets the check
        // below look only at what this case sent.
        auto before = library->Fake().Requests().size();
        auto card = Card(c.Item);
        EXPECT_TRUE(card->CanPlay());
        QCoro::waitFor(card->PlayAsync());

        // A single loading tip is expected even when the episodes are refused: losing the playlist
        // is no error to the user, and the item plays alone.
        ASSERT_EQ(library->Tips.size(), 1u);
        EXPECT_EQ(library->Tips[0].second, kit::InfoType::Loading);
        ASSERT_EQ(library->Played.size(), 1u);
        const auto& request = *library->Played[0];
        EXPECT_EQ(request.Type, GetParam());
        EXPECT_EQ(request.Name, "Film");
        EXPECT_EQ(request.Config.Id, config.Id);
        EXPECT_TRUE(HoldsServerRecord(request.Data));
        EXPECT_EQ(IdOf(request.Data), I);
        EXPECT_FALSE(request.SourceResolver);
        EXPECT_FALSE(request.StartPosition);
        std::vector<std::string> playlist;
        for (const auto& entry : request.Playlist) {
            EXPECT_TRUE(HoldsServerRecord(entry));
            playlist.push_back(IdOf(entry));
        }
        EXPECT_EQ(playlist, c.Playlist);

        auto requests = library->Fake().Requests();
        std::vector<SeenRequest> episodes;
        for (auto i = before; i < requests.size(); ++i)
            if (requests[i].Path == EpisodesPath()) episodes.push_back(requests[i]);
        // Without a season there must be no query, and so no parameters to check. The refused case
        // does go on: it must have asked exactly once, without a retry.
        if (c.Item.SeasonId.empty()) {
            EXPECT_TRUE(episodes.empty());
            continue;
        }
        ASSERT_EQ(episodes.size(), 1u);
        const auto& q = episodes[0];
        // The two servers spell the same parameters with different capitals, and the test looks
        // each up by its own server's spelling.
        EXPECT_EQ(q.Value(IsEmby() ? "SeasonId" : "seasonId"), Season);
        EXPECT_EQ(q.Value(IsEmby() ? "UserId" : "userId"), kUserId);
        // The high limit lets one request bring the season, which the check for exactly one
        // episodes request above relies on.
        EXPECT_EQ(q.Value(IsEmby() ? "Limit" : "limit"), "9999");
        EXPECT_FALSE(q.Has(IsEmby() ? "Fields" : "fields"));
    }
}

// An episode is the strictest choice here, as its normal play would fetch both the record and the
// season. With the play function set, the card hands itself over and does none of that: no tip, no
// player and no request.
TEST_P(PlayTest, ACreatorsPlayActionReplacesTheRequest) {
    auto card = Card(Episode());
    std::vector<MediaItemViewModelBase*> asked;
    card->SetPlayFunc([&](MediaItemViewModelBase* item) -> QCoro::Task<> {
        asked.push_back(item);
        co_return;
    });
    QCoro::waitFor(card->PlayAsync());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], card.get());
    EXPECT_TRUE(library->Tips.empty());
    EXPECT_TRUE(library->Played.empty());
    EXPECT_TRUE(library->Fake().Requests().empty());
}

// A play that cannot start says why and opens no player; the card stays for another try.
TEST_P(PlayTest, AFailedPlaySaysWhyAndOpensNoPlayer) {
    struct Case {
        const char* Name;
        int ItemStatus;
        bool PlayerFails;
        StringNames Reason;
    };
    // The first two cases fail before a player is involved, the third after the request is
    // complete. An exception that is not a server failure is reported with the general reason; its
    // own text, "no window", does not reach the tip.
    const Case cases[] = {
        {"the server lacks the item", 404, false, StringNames::FailureNotFound},
        {"the server fails", 500, false, StringNames::FailureServerError},
        {"the player cannot open it", 200, true, StringNames::FailureUnknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        library->Tips.clear();
        library->Played.clear();
        library->Fake().Route("GET", ItemPath(), Answer{c.ItemStatus, R"({"Name":"Film","Id":")" + I + R"(","Type":"Movie"})"});
        // The exception is thrown inside a coroutine, so it is held in the task and appears when
        // the task is awaited, not at the call.
        library->OpenPlayer = [&](MediaSnapshotPtr) -> QCoro::Task<> {
            if (c.PlayerFails) throw std::runtime_error("no window");
            co_return;
        };
        auto card = Card(Movie());
        // Running the command and not PlayAsync also covers the command's state: it must be
        // executable again after the failure.
        QCoro::waitFor(card->PlayCommand()->ExecuteAsync());
        ASSERT_FALSE(library->Tips.empty());
        // The last tip is the one checked, because a loading tip may come before the error.
        EXPECT_EQ(library->Tips.back().second, kit::InfoType::Error);
        EXPECT_EQ(library->Tips.back().first,
                  ResourceToolkit::Format(StringNames::PlayStartFailed, {ResourceToolkit::Text(c.Reason)}));
        // The request is already recorded when the player throws, so that case counts one play. In
        // the other two no request was ever made.
        EXPECT_EQ(library->Played.size(), c.PlayerFails ? 1u : 0u);
        EXPECT_TRUE(card->PlayCommand()->CanExecute());
    }
}

TEST_P(PlayTest, OnlyVideosPlayAndTheDetailPageOpensWithTheItem) {
    struct Case {
        MediaItemKind Kind;
        bool Plays;
    };
    const Case cases[] = {{MediaItemKind::Movie, true},   {MediaItemKind::Episode, true}, {MediaItemKind::Video, true},
                          {MediaItemKind::Series, false}, {MediaItemKind::Folder, false}, {MediaItemKind::Person, false}};
    for (const auto& c : cases) {
        auto item = Movie();
        item.Kind = c.Kind;
        EXPECT_EQ(Card(item)->CanPlay(), c.Plays) << MediaItemKindName(c.Kind);
    }
    // The card is a temporary that is gone at the end of this statement, so the page has to be
    // opened before the call returns, as the next check requires.
    Card(Movie())->GoToProductPage();
    ASSERT_EQ(library->Opened.size(), 1u);
    EXPECT_EQ(library->Opened[0].first, QStringLiteral("MediaProductDetailPage"));
    EXPECT_EQ(library->Opened[0].second.value<MediaItem>().Id, I);
}

// PlayTest derives from CardTest but is a suite of its own, so each needs its own instantiation.
// The names come from the server type; GoogleTest requires them to be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Servers, PlayTest, ::testing::Values(ConnectorType::Emby, ConnectorType::Jellyfin),
                         [](const auto& info) { return std::string(core::EnumName(info.param)); });

INSTANTIATE_TEST_SUITE_P(Servers, CardTest, ::testing::Values(ConnectorType::Emby, ConnectorType::Jellyfin),
                         [](const auto& info) { return std::string(core::EnumName(info.param)); });

// Ticks are 100 nanoseconds, ten million to a second. Hours appear only from 3600 seconds on: 3599
// gives "59:59", 3600 gives "01:00:00", and 245 gives "04:05" with the minutes still padded. An
// unknown length and a zero one both show nothing.
TEST(AdditionalPartTest, DurationText) {
    const std::int64_t second = 10'000'000;
    const std::pair<std::optional<std::int64_t>, const char*> cases[] = {
        {std::nullopt, ""},          {0, ""},
        {(59 * 60 + 59) * second, "59:59"}, {3600 * second, "01:00:00"},
        {(3600 + 2 * 60 + 3) * second, "01:02:03"}, {(4 * 60 + 5) * second, "04:05"},
    };
    for (const auto& [ticks, text] : cases) EXPECT_EQ(AdditionalPartViewModel::DurationText(ticks), text);
}

TEST(AdditionalPartTest, EmbyPartsShowTheirPictureAndOnlyVideosPlay) {
    auto library = std::make_shared<FakeLibrary>(ConnectorType::Emby);
    const std::string parent = ItemId(9);
    // The parts cover three picture sources: the first has its own primary image, the second only
    // its parent's backdrops, of which the first tag is used, and the third none. 36000000000
    // ticks are 3600 seconds, hence "01:00:00" below.
    library->Fake().Route(
        "GET", "/emby/Videos/" + I + "/AdditionalParts",
        Answer{200, R"({"Items":[)"
                    R"({"Id":")" + ItemId(3) + R"(","Name":"Part 1","MediaType":"Video","ImageTags":{"Primary":"p3"},)"
                    R"("RunTimeTicks":36000000000,"UserData":{"PlayedPercentage":42.5}},)"
                    R"({"Id":")" + ItemId(4) + R"(","Name":"Part 2","MediaType":"Audio","ParentBackdropItemId":")" + parent +
                    R"(","ParentBackdropImageTags":["b1","b2"]},)"
                    R"({"Id":")" + ItemId(5) + R"(","Name":"Part 3"}]})"});
    auto server = library->Fake().Server();
    auto parts = server->GetAdditionalParts(I);
    ASSERT_EQ(parts.size(), 3u);
    auto requests = library->Fake().Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Value("UserId"), kUserId);
    EXPECT_EQ(requests[0].Value("EnableUserData"), "True");

    std::vector<std::unique_ptr<AdditionalPartViewModel>> entries;
    for (auto& part : parts) entries.push_back(std::make_unique<AdditionalPartViewModel>(library, *server, part));
    const auto root = library->Fake().ImageRoot();
    EXPECT_EQ(entries[0]->Cover().toString().toStdString(),
              root + "/Items/" + ItemId(3) + "/Images/Primary?maxWidth=640&quality=90&tag=p3");
    // The parent's id stands in the path because the parent owns the picture. The width is present
    // because the backdrop was reached by the default order and not asked for.
    EXPECT_EQ(entries[1]->Cover().toString().toStdString(),
              root + "/Items/" + parent + "/Images/Backdrop?maxWidth=640&quality=90&tag=b1");
    EXPECT_TRUE(entries[2]->Cover().isEmpty());
    EXPECT_EQ(entries[0]->Duration(), "01:00:00");
    EXPECT_DOUBLE_EQ(entries[0]->Progress(), 42.5);
    EXPECT_EQ(entries[1]->Duration(), "");
    EXPECT_DOUBLE_EQ(entries[1]->Progress(), 0);

    // Audio and a part without a media type are refused with a warning.
    for (int i : {1, 2}) QCoro::waitFor(entries[i]->PlayAsync());
    EXPECT_TRUE(library->Played.empty());
    ASSERT_EQ(library->Tips.size(), 2u);
    EXPECT_EQ(library->Tips[0].second, kit::InfoType::Warning);
    EXPECT_EQ(library->Tips[1].second, kit::InfoType::Warning);

    ConnectorConfig config;
    config.Id = "cfg-9";
    // The configuration is set only now: the refused plays above need none, while the request of
    // the playable part must carry this id.
    library->OpenConfig = config;
    QCoro::waitFor(entries[0]->PlayAsync());
    ASSERT_EQ(library->Played.size(), 1u);
    const auto& request = *library->Played[0];
    EXPECT_EQ(request.Type, ConnectorType::Emby);
    EXPECT_EQ(request.Name, "Part 1");
    EXPECT_EQ(request.Config.Id, config.Id);
    auto* record = ItemAs<emby::BaseItemDto>(request.Data);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->Id, std::optional<std::string>(ItemId(3)));
    EXPECT_TRUE(request.Playlist.empty());
    EXPECT_EQ(library->Fake().Requests().size(), 1u);  // the record came with the list
}

// Jellyfin's empty list comes without asking the server, so a caller need not check the server
// type first.
TEST(AdditionalPartTest, JellyfinHasNone) {
    auto library = std::make_shared<FakeLibrary>(ConnectorType::Jellyfin);
    EXPECT_TRUE(library->Fake().Server()->GetAdditionalParts(I).empty());
    EXPECT_TRUE(library->Fake().Requests().empty());
}

// Names are compared with their case: "Subtitle" takes its place after Audio, while "subtitle" is
// not recognised as the same type and lands at the end.
TEST(ItemOrderTest, MediaTypes) {
    std::vector<std::string> types{"subtitle", "Video", "Data", "Audio", "Subtitle"};
    // The comparison returns a signed number, and only a negative one means "before". Equal names
    // must give false here, since std::sort requires a strict ordering.
    std::sort(types.begin(), types.end(), [](auto& a, auto& b) { return CompareMediaTypes(a, b) < 0; });
    EXPECT_EQ(types, (std::vector<std::string>{"Video", "Audio", "Subtitle", "Data", "subtitle"}));
}

}  // namespace
}  // namespace rz::app::test
