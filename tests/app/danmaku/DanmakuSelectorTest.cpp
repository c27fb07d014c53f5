/*
 * Drives the selector as a user would, from the search through choosing a result to confirming its
 * episodes, and checks the texts, the flags and the matches handed over. A test registers its
 * replies or replaces a searcher first, then calls Search, and Choose if it needs episodes; both
 * run the event loop until the work ends. Matches reach the test through a callback that appends
 * to one vector. Two table tests near the end skip the dialog: one turns exceptions into failure
 * texts, the other turns library items into subjects.
 */
#include "DanmakuMatchFixture.h"

#include <QLocale>

#include "app/danmaku/DanmakuSources.h"
#include "danmaku/sources/LocalDanmakuFile.h"

namespace rz::app::test {
namespace {

// Episode(5) is the item "ep-5" titled "Show", in single-episode mode, with index 5 and a count of
// 1.
DanmakuSubject Episode(std::int32_t index) { return {"ep-" + std::to_string(index), "Show", true, index, 1}; }

class DanmakuSelectorTest : public DanmakuMatchFixture {
protected:
    // The callback writes into the fixture, so the selector has to be destroyed first; as a local
    // of the test body it is.
    std::unique_ptr<DanmakuSelectorViewModel> Make(DanmakuSubject subject) {
        auto selector = std::make_unique<DanmakuSelectorViewModel>(std::move(subject), Searchers());
        selector->OnMatched([this](const DanmakuMatch& m) { matches.push_back(m); });
        return selector;
    }
    // Opens the search and waits for its end.
    void Search(DanmakuSelectorViewModel& s) {
        // IsSearching must already be true when open() returns, or the wait would end before the
        // search had begun. A failed ASSERT leaves just this helper, and the test body goes on.
        s.open();
        ASSERT_TRUE(WaitFor([&] { return !s.IsSearching(); }));
    }
    // Chooses the result of the title and waits for its episodes (or a failure).
    void Choose(DanmakuSelectorViewModel& s, const QString& title) {
        // Without a row of that title nothing is selected here, and the CanConfirm check below
        // reports it unless an earlier choice still stands.
        for (auto* row : s.Results())
            if (static_cast<DanmakuMediaItemViewModel*>(row)->Title() == title) s.select(row);
        ASSERT_TRUE(s.CanConfirm());
        s.ConfirmCommand()->execute();
        // The end of the fetch does not tell success from failure: the caller looks at Episodes()
        // or Failure() next.
        ASSERT_TRUE(WaitFor([&] { return !s.IsFetching(); }));
    }
    // Gives row positions counted from 0, not episode numbers. As the special is left out of the
    // list, row 4 is episode 5.
    static std::vector<int> Chosen(DanmakuEpisodeListViewModel& list) {
        std::vector<int> rows;
        for (int i = 0; i < list.Rows().size(); ++i)
            if (Row(list.Rows(), i)->IsSelected()) rows.push_back(i);
        return rows;
    }

    // One entry for each handover, so its size also shows that a repeated confirm or a cancel
    // handed nothing over.
    std::vector<DanmakuMatch> matches;
};

TEST_F(DanmakuSelectorTest, BothSourcesAreListedByTitleAndTheChosenEpisodeIsHandedOver) {
    auto s = Make(Episode(5));
    Search(*s);
    // Two rows from dandanplay and one from Bilibili, merged into a single list by title instead
    // of being grouped by source.
    ASSERT_EQ(s->Results().size(), 3);
    EXPECT_EQ(Row(s->Results(), 0)->Title(), "Another Show");
    EXPECT_EQ(Row(s->Results(), 1)->Title(), "Show");
    EXPECT_EQ(Row(s->Results(), 2)->Title(), "Show S2");
    EXPECT_EQ(Row(s->Results(), 1)->From(), ResourceToolkit::Text(StringNames::DanDanPlay));
    EXPECT_EQ(Row(s->Results(), 2)->From(), ResourceToolkit::Text(StringNames::BiliBili));
    EXPECT_EQ(Row(s->Results(), 1)->Subtitle(), "TV");
    EXPECT_FALSE(s->IsResultEmpty());
    EXPECT_TRUE(s->Failure().isEmpty());
    EXPECT_FALSE(s->CanConfirm());  // nothing chosen yet

    // One chosen at a time.
    s->select(Row(s->Results(), 0));
    s->select(Row(s->Results(), 1));
    EXPECT_FALSE(Row(s->Results(), 0)->IsSelected());
    Choose(*s, "Show");
    auto* list = s->Episodes();
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(s->IsSearchOpen());
    EXPECT_TRUE(list->IsSingle());
    ASSERT_EQ(list->Rows().size(), 8);  // the special (index 0) is not offered
    EXPECT_EQ(Chosen(*list), (std::vector<int>{4}));  // the episode's own number
    EXPECT_EQ(list->SingleSelectedRow(), 4);

    // Another child: the offset maps it onto the library episode.
    list->click(2, false);
    list->confirm();
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_EQ(matches[0].SourceId, "ep-5");
    EXPECT_EQ(matches[0].Parent.Id, "1");
    ASSERT_EQ(matches[0].Episodes.size(), 1u);
    // Row 2 counted from 0 is episode 3.
    EXPECT_EQ(matches[0].Episodes[0].Index, 3);
    // The library episode is 5 and the chosen child is 3, so the offset is 5 - 3 = 2: adding it to
    // the child's index gives the library's number again.
    EXPECT_EQ(matches[0].Offset, 2);
    // Handing the match over closes the whole dialog, unlike cancel(), which goes back to the
    // results.
    EXPECT_EQ(s->Episodes(), nullptr);
    EXPECT_FALSE(s->IsDialogShowing());
}

TEST_F(DanmakuSelectorTest, ASeasonTicksAsManyEpisodesAsTheLibraryHasAndKeepsTheOffset) {
    // A season has no index of its own; its count of 3 decides how many rows start out ticked.
    auto s = Make({"season-1", "Show", false, std::nullopt, 3});
    Search(*s);
    Choose(*s, "Show");
    auto* list = s->Episodes();
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->IsSingle());
    EXPECT_EQ(Chosen(*list), (std::vector<int>{0, 1, 2}));
    // With true the ticks are extended to the clicked row: rows 3, 4 and 5 are filled in too. A
    // plain toggle would have given 0, 1, 2 and 6.
    list->click(6, true);
    EXPECT_EQ(Chosen(*list), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    // Seven of the eight rows are ticked at this point, and from such a partial state the toggle
    // ticks the rest instead of clearing them.
    list->toggleAll();
    EXPECT_TRUE(list->AreAllSelected());
    list->SetOffset(-2);
    list->confirm();
    list->confirm();  // a second click hands nothing over
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_EQ(matches[0].Episodes.size(), 8u);
    // The offset set by hand is handed over as it is, negative values included.
    EXPECT_EQ(matches[0].Offset, -2);
}

TEST_F(DanmakuSelectorTest, ASearchThatRunsOutOfTimeSaysSoAndCanBeRetried) {
    // The handler blocks on the server's side until the gate opens, so the search can end just by
    // its own time limit.
    dandan.On("GET", "/search/anime", [this](const httplib::Request&, httplib::Response& res) {
        gate.Wait();
        res.set_content(R"({"success":true,"animes":[{"animeId":1,"bangumiId":"b1","animeTitle":"Show"}]})",
                        "application/json");
    });
    auto s = Make(Episode(1));
    // Far below the 15 seconds WaitFor allows, so it is the selector that gives up and not the
    // test.
    s->SetLimit(std::chrono::milliseconds(200));
    Search(*s);
    EXPECT_TRUE(s->Results().isEmpty());  // not even what the other source found
    // The source that ran out of time is named (a loaded machine may hold up the other too).
    EXPECT_TRUE(s->Failure().contains(
        ResourceToolkit::Format(StringNames::DanmakuFailureTimedOut, {ResourceToolkit::Text(StringNames::DanDanPlay)})));
    // The list has no rows, yet the "nothing found" state stays off: it is kept for searches that
    // ended without a failure.
    EXPECT_FALSE(s->IsResultEmpty());

    gate.Open();
    // Raised before the retry, as 200 ms could run out again on a slow machine even with the gate
    // open.
    s->SetLimit(std::chrono::seconds(15));
    s->retry();
    ASSERT_TRUE(WaitFor([&] { return !s->IsSearching() && !s->Results().isEmpty(); }));
    // The reply above lists one anime instead of the default two, so with Bilibili's season there
    // are two rows.
    EXPECT_EQ(s->Results().size(), 2);
    EXPECT_TRUE(s->Failure().isEmpty());
}

// A dandanplay search that fails says what went wrong (never "no danmaku found") and keeps what
// Bilibili found; a retry after the server recovers lists both.
TEST_F(DanmakuSelectorTest, AFailedSearchSaysWhatWentWrongAndKeepsTheOtherResults) {
    const QString dandanplay = ResourceToolkit::Text(StringNames::DanDanPlay);
    // The two error statuses carry their number into the text. The two replies with status 200
    // hold no usable object, one being HTML and the other a bare JSON null, and both read as
    // unreadable.
    struct Case {
        const char* name;
        int status;
        std::string body;
        QString failure;
    } cases[] = {
        {"server error", 500, R"({"success":false})", ResourceToolkit::Format(StringNames::DanmakuFailureServerError, {dandanplay, "500"})},
        {"refused", 403, R"({"success":false,"errorCode":403})", ResourceToolkit::Format(StringNames::DanmakuFailureRefused, {dandanplay, "403"})},
        {"an HTML page", 200, "<html><body>maintenance</body></html>", ResourceToolkit::Format(StringNames::DanmakuFailureUnreadable, {dandanplay})},
        {"null", 200, "null", ResourceToolkit::Format(StringNames::DanmakuFailureUnreadable, {dandanplay})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dandan.OnJson("GET", "/search/anime", c.body, c.status);
        // A new selector for each case, so a failure text left by the case before cannot satisfy
        // the check.
        auto s = Make(Episode(1));
        Search(*s);
        EXPECT_EQ(s->Failure(), c.failure);
        EXPECT_FALSE(s->IsResultEmpty());
        ASSERT_EQ(s->Results().size(), 1);
        EXPECT_EQ(Row(s->Results(), 0)->Title(), "Show S2");
    }
    dandan.OnJson("GET", "/search/anime", R"({"success":true,"animes":[{"animeId":1,"bangumiId":"b1","animeTitle":"Show"}]})");
    auto s = Make(Episode(1));
    dandan.OnJson("GET", "/search/anime", "null");
    Search(*s);
    // Put in place between the two searches, so the first one meets the null and the retry meets a
    // good reply: one row from dandanplay and one from Bilibili.
    dandan.OnJson("GET", "/search/anime", R"({"success":true,"animes":[{"animeId":1,"bangumiId":"b1","animeTitle":"Show"}]})");
    s->retry();
    ASSERT_TRUE(WaitFor([&] { return !s->IsSearching() && s->Results().size() == 2; }));
    EXPECT_TRUE(s->Failure().isEmpty());
}

// Without the application credentials the signed endpoint is not asked: the search says so at once.
TEST_F(DanmakuSelectorTest, MissingCredentialsAreToldBeforeAnyRequest) {
    // Default settings in place of the fixture's, so the custom endpoint of the fake server is not
    // set either. The searcher is replaced before Make, and Searchers() hands out the new one.
    auto unsignedClient = std::make_shared<dandanplay::DanDanPlayClient>(core::HttpClient::Create(),
                                                                         [] { return dandanplay::DanDanPlaySettings{}; });
    dandanSearcher = std::make_shared<danmaku::DanDanPlaySearcher>(unsignedClient, nullptr);
    auto s = Make(Episode(1));
    Search(*s);
    EXPECT_EQ(s->Failure(), ResourceToolkit::Text(StringNames::DanDanPlayNotSigned));
    EXPECT_FALSE(s->IsResultEmpty());
    // The missing credentials stop one source; the other is still searched and its row is listed.
    EXPECT_EQ(s->Results().size(), 1);  // Bilibili's
}

// Results are ordered by the user's language, not by numbers inside titles.
TEST_F(DanmakuSelectorTest, ResultsAreOrderedByTheLanguagesCollation) {
    // The default locale belongs to the whole process, so it is kept here and put back at the end.
    // The checks in between are EXPECTs, which let the test run on to that line even when they
    // fail.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    dandan.OnJson("GET", "/search/anime", R"({"success":true,"animes":[
        {"animeId":1,"animeTitle":"ep 2"},{"animeId":2,"animeTitle":"Zeta"},{"animeId":3,"animeTitle":"Ep 10"},
        {"animeId":4,"animeTitle":"\u00c9clair"},{"animeId":5,"animeTitle":"alpha"}]})");
    auto s = Make(Episode(1));
    Search(*s);
    QStringList titles;
    for (int i = 0; i < s->Results().size(); ++i) titles << Row(s->Results(), i)->Title();
    // Case and accents matter less than the letters: "Éclair" precedes "Ep 10" because c comes
    // before p. "Ep 10" precedes "ep 2" because digits are compared one by one, 1 before 2, not as
    // the numbers 10 and 2. Sorting by character code would instead put "Zeta" before "alpha" and
    // "Éclair" last.
    EXPECT_EQ(titles, (QStringList{"alpha", "\u00c9clair", "Ep 10", "ep 2", "Show S2", "Zeta"}));
    QLocale::setDefault(before);
}

TEST_F(DanmakuSelectorTest, AFetchThatFailsSaysSoAndRetryOpensTheEpisodes) {
    int calls = 0;
    dandan.On("GET", "/bangumi/b1", [&calls](const httplib::Request&, httplib::Response& res) {
        // The first request fails and later ones succeed, so the same route serves both the
        // failure and the retry.
        if (++calls == 1) {
            res.status = 500;
            return;
        }
        res.set_content(R"({"success":true,"bangumi":{"episodes":[{"episodeId":101,"episodeTitle":"E","episodeNumber":"1"}]}})",
                        "application/json");
    });
    auto s = Make(Episode(1));
    Search(*s);
    Choose(*s, "Show");
    EXPECT_EQ(s->Failure(), ResourceToolkit::Format(StringNames::DanmakuFailureServerError,
                                                    {ResourceToolkit::Text(StringNames::DanDanPlay), "500"}));
    EXPECT_EQ(s->Episodes(), nullptr);
    // A failed fetch leaves the results open and the choice in place, so the user can try again
    // without searching anew.
    EXPECT_TRUE(s->IsSearchOpen());
    EXPECT_TRUE(s->CanConfirm());

    // After a failed fetch, retry leads to the episode list with no further select or Confirm;
    // after a failed search it brings the results.
    s->retry();
    ASSERT_TRUE(WaitFor([&] { return s->Episodes() != nullptr; }));
    EXPECT_TRUE(s->Failure().isEmpty());
    EXPECT_EQ(s->Episodes()->Rows().size(), 1);
}

TEST_F(DanmakuSelectorTest, ConfirmingTwiceFetchesOnceAndCancellingGoesBackToTheResults) {
    auto s = Make(Episode(1));
    Search(*s);
    for (auto* row : s->Results())
        if (static_cast<DanmakuMediaItemViewModel*>(row)->Title() == "Show") s->select(row);
    s->ConfirmCommand()->execute();
    // No events run between the two calls, so the second one surely meets the first fetch still in
    // progress.
    s->ConfirmCommand()->execute();
    EXPECT_EQ(s->PrimaryText(), ResourceToolkit::Text(StringNames::GettingDetail));
    EXPECT_FALSE(s->CanConfirm());
    ASSERT_TRUE(WaitFor([&] { return s->Episodes() != nullptr; }));
    // Counted at the server, which shows that the second Confirm sent no request of its own.
    EXPECT_EQ(dandan.RequestsTo("/bangumi/b1").size(), 1u);

    // Cancelling the episode list goes back one step and hands nothing over; close() further down
    // ends the dialog.
    s->Episodes()->cancel();
    EXPECT_TRUE(matches.empty());
    EXPECT_EQ(s->Episodes(), nullptr);
    EXPECT_TRUE(s->IsSearchOpen());
    EXPECT_TRUE(s->CanConfirm());  // the chosen result stays chosen
    EXPECT_EQ(s->PrimaryText(), ResourceToolkit::Text(StringNames::Confirm));

    s->close();
    EXPECT_FALSE(s->IsDialogShowing());
}

TEST_F(DanmakuSelectorTest, ABlankTitleSearchesNothing) {
    // Two spaces, so a plain test for an empty string would not catch this title.
    auto s = Make({"m", "  ", true, std::nullopt, 1});
    s->open();
    EXPECT_TRUE(s->IsSearchOpen());
    EXPECT_FALSE(s->IsSearching());
    // No search has run, so there is no empty result to report: a blank title must not look like a
    // search that found nothing.
    EXPECT_FALSE(s->IsResultEmpty());
    // Gives a request that was wrongly queued some rounds of the loop to go out before the
    // servers' logs are checked.
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_TRUE(dandan.Requests().empty());
    EXPECT_TRUE(bili.Requests().empty());

    // Nothing found anywhere: the empty state, no failure.
    dandan.OnJson("GET", "/search/anime", R"({"success":true,"animes":[]})");
    // Replaces the season the fixture loaded; with both sources empty and neither failing, the
    // empty state can show.
    ServeNoBiliSearchResults(bili);
    s->SetSearchTitle("nothing");
    s->SearchCommand()->execute();
    ASSERT_TRUE(WaitFor([&] { return !s->IsSearching(); }));
    EXPECT_TRUE(s->IsResultEmpty());
    EXPECT_TRUE(s->Failure().isEmpty());
}

// Each kind of failure reads as its own sentence, naming the service; none reads as "no danmaku".
TEST_F(DanmakuSelectorTest, FailuresReadAsWhatWentWrong) {
    // Hides the fixture's server of the same name: within this test bili is the service's display
    // name.
    const QString bili = ResourceToolkit::Text(StringNames::BiliBili);
    struct Case {
        const char* name;
        // Held as a pointer to the exception, so one table can mix unrelated types and a derived
        // exception keeps its own type.
        std::exception_ptr failure;
        // The same failure can read differently per service: HTTP 401 is "refused" with its number
        // for dandanplay, but "signed out" for Bilibili. The two file errors and the unknown one
        // use texts without a service name, whichever service is passed.
        data::DanmakuServiceType service;
        QString text;
    } cases[] = {
        {"time-out", std::make_exception_ptr(core::HttpException("timed out", true)), data::DanmakuServiceType::BiliBili,
         ResourceToolkit::Format(StringNames::DanmakuFailureTimedOut, {bili})},
        {"no connection", std::make_exception_ptr(core::HttpException("refused")), data::DanmakuServiceType::BiliBili,
         ResourceToolkit::Format(StringNames::DanmakuFailureCannotReach, {bili})},
        {"unauthorised", std::make_exception_ptr(core::HttpException("401", false, 401)), data::DanmakuServiceType::DanDanPlay,
         ResourceToolkit::Format(StringNames::DanmakuFailureRefused, {ResourceToolkit::Text(StringNames::DanDanPlay), "401"})},
        // Bilibili's account refused: a new sign-in, and the way to it.
        {"Bilibili unauthorised", std::make_exception_ptr(core::HttpException("401", false, 401)),
         data::DanmakuServiceType::BiliBili, ResourceToolkit::Format(StringNames::DanmakuFailureSignedOut, {bili})},
        {"not signed in", std::make_exception_ptr(bilibili::BiliException("账号未登录", -101)),
         data::DanmakuServiceType::BiliBili, ResourceToolkit::Format(StringNames::DanmakuFailureSignedOut, {bili})},
        {"sign-in ended", std::make_exception_ptr(bilibili::BiliSignInEnded("refused")), data::DanmakuServiceType::BiliBili,
         ResourceToolkit::Format(StringNames::DanmakuFailureSignedOut, {bili})},
        {"gRPC unauthenticated", std::make_exception_ptr(bilibili::BiliException("x", 16)),
         data::DanmakuServiceType::BiliBili, ResourceToolkit::Format(StringNames::DanmakuFailureSignedOut, {bili})},
        {"gRPC over HTTP 401", std::make_exception_ptr(bilibili::BiliGrpcFormatError("x", 401)),
         data::DanmakuServiceType::BiliBili, ResourceToolkit::Format(StringNames::DanmakuFailureSignedOut, {bili})},
        {"gRPC unavailable", std::make_exception_ptr(bilibili::BiliException("x", 14)),
         data::DanmakuServiceType::BiliBili, ResourceToolkit::Format(StringNames::DanmakuFailureUnavailable, {bili})},
        {"gRPC deadline", std::make_exception_ptr(bilibili::BiliException("x", 4)), data::DanmakuServiceType::BiliBili,
         ResourceToolkit::Format(StringNames::DanmakuFailureTimedOut, {bili})},
        {"another code", std::make_exception_ptr(bilibili::BiliException("x", 62002)), data::DanmakuServiceType::BiliBili,
         ResourceToolkit::Format(StringNames::DanmakuFailureServiceCode, {bili, "62002"})},
        {"gRPC over HTTP 502", std::make_exception_ptr(bilibili::BiliGrpcFormatError("x", 502)),
         data::DanmakuServiceType::BiliBili, ResourceToolkit::Format(StringNames::DanmakuFailureServerError, {bili, "502"})},
        {"a bad frame", std::make_exception_ptr(bilibili::BiliGrpcFormatError("x")), data::DanmakuServiceType::BiliBili,
         ResourceToolkit::Format(StringNames::DanmakuFailureUnreadable, {bili})},
        // The wire library could not be opened: the program itself is damaged.
        {"no wire library", std::make_exception_ptr(bilibili::BiliWireUnavailable("x")), data::DanmakuServiceType::BiliBili,
         ResourceToolkit::Format(StringNames::DanmakuFailureMissingPart, {bili})},
        {"dandanplay success false", std::make_exception_ptr(danmaku::ServiceError("x", 1001)),
         data::DanmakuServiceType::DanDanPlay,
         ResourceToolkit::Format(StringNames::DanmakuFailureServiceCode, {ResourceToolkit::Text(StringNames::DanDanPlay), "1001"})},
        {"service unavailable", std::make_exception_ptr(core::HttpException("503", false, 503)),
         data::DanmakuServiceType::BiliBili, ResourceToolkit::Format(StringNames::DanmakuFailureServerError, {bili, "503"})},
        {"a file of another encoding", std::make_exception_ptr(danmaku::LocalDanmakuFile::EncodingError("x")),
         data::DanmakuServiceType::DanDanPlay, ResourceToolkit::Text(StringNames::DanmakuFileEncoding)},
        {"a file past its bounds", std::make_exception_ptr(danmaku::LocalDanmakuFile::TooLargeError("x")),
         data::DanmakuServiceType::DanDanPlay, ResourceToolkit::Text(StringNames::DanmakuFileTooLarge)},
        {"anything else", std::make_exception_ptr(std::runtime_error("raw text")), data::DanmakuServiceType::DanDanPlay,
         ResourceToolkit::Text(StringNames::FailureUnknown)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Codes with a known meaning become words: gRPC 16 reads as signed out, 14 as unavailable
        // and 4 as timed out. A code without one, such as 62002, is shown as a number. For the
        // plain runtime_error the message "raw text" does not reach the user; the general text
        // stands in.
        EXPECT_EQ(DanmakuFailureText(c.failure, c.service), c.text);
    }
}

// A dandanplay address where nothing listens: the search says the service cannot be reached.
TEST_F(DanmakuSelectorTest, AnUnreachableServiceIsSaidSo) {
    // A loopback port without a listener refuses the connection at once, so this reads as "cannot
    // reach" and not as a time-out.
    dandanplay::DanDanPlaySettings settings;
    settings.CustomEndpoint = "http://127.0.0.1:1";
    dandanSearcher = std::make_shared<danmaku::DanDanPlaySearcher>(
        std::make_shared<dandanplay::DanDanPlayClient>(core::HttpClient::Create(), [settings] { return settings; }), nullptr);
    auto s = Make(Episode(1));
    Search(*s);
    EXPECT_EQ(s->Failure(), ResourceToolkit::Format(StringNames::DanmakuFailureCannotReach,
                                                    {ResourceToolkit::Text(StringNames::DanDanPlay)}));
    // Bilibili still answers from its fake server, and a failed source rules out the "nothing
    // found" state anyway.
    EXPECT_FALSE(s->IsResultEmpty());
}

// A single-part video, the usual kind, found by its id: Confirm opens its one part, and the
// match hands it over.
TEST_F(DanmakuSelectorTest, ASinglePartVideoIsMatchedToItsPart) {
    ServeBiliVideo(bili, {170001, "A video", 2001, "The part", 300});
    auto s = Make({"m", "av170001", true, std::nullopt, 1});
    // Asks Bilibili alone, so the one row expected below must come from the look-up by id and not
    // from dandanplay's default list.
    s->SetServices({data::DanmakuServiceType::BiliBili});
    Search(*s);
    ASSERT_EQ(s->Results().size(), 1);
    Choose(*s, "A video");
    EXPECT_TRUE(s->Failure().isEmpty());
    auto* list = s->Episodes();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Rows().size(), 1);
    // The subject has no index to match by, yet the one part is ticked, so the user can confirm
    // straight away.
    EXPECT_EQ(Chosen(*list), (std::vector<int>{0}));
    list->confirm();
    ASSERT_EQ(matches.size(), 1u);
    ASSERT_EQ(matches[0].Episodes.size(), 1u);
    // The video's number and the part's number joined by an underscore: 170001 and 2001.
    EXPECT_EQ(matches[0].Episodes[0].Id, "170001_2001");
}

// Bilibili's failures name Bilibili and say what went wrong, beside what dandanplay found; the
// child list's failure too; a look-up that does not answer in time says so.
TEST_F(DanmakuSelectorTest, BilibiliFailuresSayWhatWentWrong) {
    const QString name = ResourceToolkit::Text(StringNames::BiliBili);
    // The id look-up: View unavailable, then the REST page "not signed in".
    bili.On("POST", std::string("/") + bilibili::paths::GrpcView,
            [](const httplib::Request&, httplib::Response& res) { res.set_header("grpc-status", "14"); });
    // The gRPC reply reports its error in the grpc-status header, and the look-up then turns to
    // this REST page. The page's code decides the text: -101 reads as signed out, although the
    // first answer was "unavailable".
    bili.OnJson("GET", bilibili::paths::VideoView, R"({"code":-101,"message":"账号未登录","ttl":1})");
    auto s = Make({"m", "av170001", true, std::nullopt, 1});
    Search(*s);
    EXPECT_EQ(s->Failure(), ResourceToolkit::Format(StringNames::DanmakuFailureSignedOut, {name}));
    EXPECT_FALSE(s->IsResultEmpty());

    // The season's episodes refused: the fetch says so and can be tried again.
    bili.OnJson("GET", bilibili::paths::PgcSeasonView, R"({"code":-404,"message":"啥都木有","ttl":1})");
    // The same selector is used again with a title in place of an id, so the sign-in failure from
    // the first search has to give way to the new outcome.
    s->SetSearchTitle("Show");
    s->SearchCommand()->execute();
    ASSERT_TRUE(WaitFor([&] { return !s->IsSearching(); }));
    Choose(*s, "Show S2");
    // The -404 is the code inside a reply that arrived normally, not an HTTP status, so it reads
    // as a service code and not as a server error.
    EXPECT_EQ(s->Failure(), ResourceToolkit::Format(StringNames::DanmakuFailureServiceCode, {name, "-404"}));
    EXPECT_EQ(s->Episodes(), nullptr);

    // A look-up that does not answer within the limit: named, not hidden behind the others.
    bili.On("POST", std::string("/") + bilibili::paths::GrpcView,
            [this](const httplib::Request&, httplib::Response& res) {
                // Holds the answer back past the 300 ms limit set below; the wait ends when the
                // test opens the gate.
                gate.Wait();
                res.set_header("grpc-status", "14");
            });
    auto slow = Make({"m", "av170001", true, std::nullopt, 1});
    slow->SetLimit(std::chrono::milliseconds(300));
    Search(*slow);
    // Looks for the sentence within the text, because dandanplay may run out of time as well on a
    // slow machine and be named beside it.
    EXPECT_TRUE(slow->Failure().contains(ResourceToolkit::Format(StringNames::DanmakuFailureTimedOut, {name})));
    gate.Open();
}

// Needs neither kernel nor servers, so it is a plain test without the fixture.
TEST(DanmakuSubjectTest, TheKeywordIndexAndModeFollowTheItemKind) {
    struct Case {
        const char* type;
        // Episodes and seasons are searched by the name of their series, movies and series by
        // their own name. The item below has different values in the two fields, so a mix-up
        // shows.
        const char* title;
        bool episode;
        // The item has the index number 7 in all four cases, but just the episode passes it on; a
        // season's own number must not be taken for an episode's.
        std::optional<std::int32_t> index;
    } cases[] = {
        {"Episode", "Series", true, 7},
        {"Movie", "Name", true, std::nullopt},
        {"Season", "Series", false, std::nullopt},
        {"Series", "Name", false, std::nullopt},
    };
    for (const auto& c : cases) {
        emby::BaseItemDto item;
        item.Id = "id";
        item.Type = c.type;
        item.Name = "Name";
        item.SeriesName = "Series";
        item.IndexNumber = 7;
        // The 12 is the episode count offered from outside. It is kept for the season and the
        // series, while the episode and the movie stand for one episode whatever is passed.
        auto subject = DanmakuSubject::Of(SnapshotItem(item), 12);
        ASSERT_TRUE(subject) << c.type;
        EXPECT_EQ(subject->Id, "id");
        EXPECT_EQ(subject->Title, c.title) << c.type;
        EXPECT_EQ(subject->IsEpisode, c.episode) << c.type;
        EXPECT_EQ(subject->Index, c.index) << c.type;
        EXPECT_EQ(subject->EpisodeCount, c.episode ? 1 : 12) << c.type;
    }
    // A snapshot made from a bare file path gives no subject, so callers have to check the result
    // before using it.
    EXPECT_FALSE(DanmakuSubject::Of(SnapshotItem(std::string("/a/file.mkv"))));
}

}  // namespace
}  // namespace rz::app::test
