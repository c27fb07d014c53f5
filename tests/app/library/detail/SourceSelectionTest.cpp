// The detail page's sources, tracks and stream descriptions against the fake Emby and Jellyfin
// servers: what the lists show, what a choice remembers and what reaches the playback request.
#include <gtest/gtest.h>

#include <QLocale>
#include <QPointer>
#include <future>
#include <map>
#include <variant>

#include "../LibraryTestSupport.h"
#include "app/library/detail/sources/DetailSourceSelection.h"
#include "support/EventDrain.h"

namespace rz::app::test {
namespace {

using core::ConnectorType;

// The ids come from the same helper that other library tests use; movie, series and both seasons
// differ, so a setting stored under the wrong one is noticed.
const std::string kMovieId = ItemId(1);
const std::string kOtherId = ItemId(2);
const std::string kSeriesId = ItemId(10);
const std::string kSeasonId = ItemId(11);
const std::string kSeason2Id = ItemId(12);

// The extra members are raw JSON without a leading comma. Stream("Audio", 1) gives
// {"Type":"Audio","Index":1}; the comma is added only when there is something to follow it, since
// a dangling one would break the JSON.
std::string Stream(const std::string& type, int index, const std::string& more = "") {
    return R"({"Type":")" + type + R"(","Index":)" + std::to_string(index) + (more.empty() ? "" : "," + more) + "}";
}

std::string Source(const std::string& id, const std::string& more, const std::vector<std::string>& streams) {
    std::string list;
    for (const auto& s : streams) list += (list.empty() ? "" : ",") + s;
    return R"({"Id":")" + id + R"(","Protocol":"Http","Path":"http://media/)" + id + R"(.mkv")" +
           (more.empty() ? "" : "," + more) + R"(,"MediaStreams":[)" + list + "]}";
}

// Two versions of a film: 1080p with two audio and two subtitle tracks, and 4K with one audio track.
const std::vector<std::string> kTwoSources = {
    Source("src-a", R"("Name":"1080p","Bitrate":8000000,"Size":1610612736)",
           {Stream("Video", 0, R"("DisplayTitle":"1080p H264")"),
            Stream("Audio", 1, R"("DisplayTitle":"English AAC","Title":"Stereo","Language":"eng","IsDefault":true)"),
            Stream("Audio", 2, R"("DisplayTitle":"Japanese AAC","Title":"Dub","Language":"jpn")"),
            Stream("Subtitle", 3,
                   R"("DisplayTitle":"English SRT","Title":"Full English","Language":"eng","IsDefault":true)"),
            Stream("Subtitle", 4, R"("DisplayTitle":"Chinese ASS","Title":"Simplified Chinese","Language":"chi")"),
            Stream("Data", 5, R"("Codec":"bin_data")")}),
    Source(
        "src-b", R"("Name":"4K","Bitrate":45500000)",
        {Stream("Video", 0, R"("DisplayTitle":"4K HEVC")"), Stream("Audio", 1, R"("DisplayTitle":"English TrueHD")")}),
};

// Each test registers an item's record and playback information on the fake server, resets the
// selection to that item and then checks three outcomes: the lists shown, the settings stored, and
// the values ApplyTo writes into a playback request. The scope is shared with the selection
// through a callback, so a test sets it before the reset it is meant for.
class SourceSelectionTest : public ::testing::TestWithParam<ConnectorType> {
protected:
    void SetUp() override {
        // The source lines contain decimal numbers such as "7.6 Mbps"; a fixed default locale
        // keeps the decimal point the same on every machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        library = std::make_shared<FakeLibrary>(GetParam());
        ConnectorConfig config;
        config.Id = "cfg-1";
        config.Type = GetParam();
        // The user id matters for Emby, whose item path contains it.
        config.DetailJson = R"({"UserId":")" + kUserId + R"(","Port":1})";
        library->OpenConfig = config;
        // The scope is read through the callback when needed, so assigning to the member changes
        // what an existing selection sees. The callback captures the fixture, which therefore has
        // to outlive the selection.
        selection = std::make_unique<DetailSourceSelection>(library, [this] { return scope; });
    }
    void TearDown() override {
        // Pending events are delivered while the selection still exists, and only then is it
        // destroyed. The default locale is global, so it is set back for tests that run
        // afterwards.
        rz::test::DrainEvents();
        selection.reset();
        QLocale::setDefault(QLocale::c());
    }

    bool IsEmby() const { return GetParam() == ConnectorType::Emby; }
    // Emby addresses an item through its user, Jellyfin by the item id alone.
    std::string ItemPath(const std::string& id) const {
        return IsEmby() ? "/emby/Users/" + kUserId + "/Items/" + id : "/Items/" + id;
    }
    // Here the two servers differ only in the /emby prefix.
    std::string PlaybackPath(const std::string& id) const {
        return (IsEmby() ? "/emby/Items/" : "/Items/") + id + "/PlaybackInfo";
    }
    // The server's record of an item and its playback information.
    void Serve(const MediaItem& item, const std::vector<std::string>& sources) {
        // Any kind other than Episode is written as a movie, which covers the two kinds the
        // helpers below make.
        std::string record = R"({"Id":")" + item.Id + R"(","Name":")" + item.Name + R"(","Type":")" +
                             (item.Kind == MediaItemKind::Episode ? "Episode" : "Movie") + R"(")";
        // The series is always kSeriesId, whatever the item's own SeriesId says; a movie has an
        // empty season and gets neither member.
        if (!item.SeasonId.empty())
            record += R"(,"SeasonId":")" + item.SeasonId + R"(","SeriesId":")" + kSeriesId + R"(")";
        record += "}";
        library->Fake().Route("GET", ItemPath(item.Id), Answer{200, record});
        std::string list;
        for (const auto& s : sources) list += (list.empty() ? "" : ",") + s;
        // An empty source list is valid and gives "MediaSources":[], an item that exists but
        // cannot be played.
        library->Fake().Route("POST", PlaybackPath(item.Id),
                              Answer{200, R"({"PlaySessionId":"ps","MediaSources":[)" + list + "]}"});
    }
    // Leaves the season empty, so Serve writes a plain record. Movies with different ids share the
    // name "Heat".
    static MediaItem Movie(const std::string& id = kMovieId) {
        MediaItem item;
        item.Id = id;
        item.Name = "Heat";
        item.Kind = MediaItemKind::Movie;
        return item;
    }
    static MediaItem Episode(const std::string& id, const std::string& season) {
        MediaItem item;
        item.Id = id;
        item.Name = "Pilot";
        item.Kind = MediaItemKind::Episode;
        item.SeriesId = kSeriesId;
        item.SeasonId = season;
        return item;
    }
    // Resets for the item and waits until its track lists have arrived.
    void Reset(const MediaItem& item) {
        // The track lists can arrive after the reset itself has ended, hence the second wait. An
        // item without sources never gets tracks, so it counts as done. A source without an audio
        // stream would let the wait run out; such tests call ResetMediaAsync directly. A failed
        // assertion here leaves only this helper, and the calling test goes on.
        QCoro::waitFor(selection->ResetMediaAsync(item));
        ASSERT_TRUE(WaitUntil([&] { return selection->HasAudios() || !selection->HasSources(); }));
    }
    // A stored text setting, without adding it ("<none>" when absent or empty: a resolver that reads a
    // key stores its empty default).
    std::string Setting(const std::string& key) {
        auto value = library->Settings().GetSettingContainer()->Find(key);
        auto* text = value ? std::get_if<std::string>(&*value) : nullptr;
        return text && !text->empty() ? *text : "<none>";
    }
    // Works for sources and tracks alike, in the order they are shown.
    template <class Entry>
    static std::vector<std::string> Names(const std::vector<Entry*>& entries) {
        std::vector<std::string> names;
        for (auto* entry : entries) names.push_back(entry->NameText().toStdString());
        return names;
    }
    // Returns null when no entry has the name, and the first one when several do.
    template <class Entry>
    static Entry* Named(const std::vector<Entry*>& entries, const std::string& name) {
        for (auto* entry : entries)
            if (entry->NameText().toStdString() == name) return entry;
        return nullptr;
    }

    std::shared_ptr<FakeLibrary> library;
    // A film's page by default: the product is the film and no season is shown, so track choices
    // are stored under the film's id.
    DetailSourceScope scope{kMovieId, ""};
    // Last member, so it goes before the scope its callback reads, even when TearDown has not
    // reset it.
    std::unique_ptr<DetailSourceSelection> selection;
};

TEST_P(SourceSelectionTest, AMovieWithTwoSourcesCarriesTheChoiceIntoTheRequest) {
    Serve(Movie(), kTwoSources);
    int ended = 0;
    QObject receiver;
    // The receiver is the connection's context: it is destroyed before the counter, which ends the
    // connection while the captured reference is still valid.
    QObject::connect(selection.get(), &DetailSourceSelection::mediaResetEnded, &receiver, [&] { ++ended; });
    Reset(Movie());
    EXPECT_EQ(ended, 1);

    ASSERT_EQ(Names(selection->Sources()), (std::vector<std::string>{"1080p", "4K"}));
    // 8000000 / 1048576 is 7.63, shown as 7.6 Mbps, and 1610612736 / 1073741824 is 1.5 GB. The
    // second source has no size, so its line stops after 45500000 / 1048576 = 43.4 Mbps.
    EXPECT_EQ(selection->Sources()[0]->SubtitleText(), "1080p H264 / 7.6 Mbps / 1.5 GB");
    EXPECT_EQ(selection->Sources()[1]->SubtitleText(), "4K HEVC / 43.4 Mbps");
    EXPECT_EQ(selection->SelectedSource(), selection->Sources()[0]);  // the resolver's choice
    EXPECT_TRUE(selection->Sources()[0]->IsSelected());
    EXPECT_TRUE(selection->IsPlayButtonEnabled());
    EXPECT_TRUE(selection->IsSourceOrTrackSelectable());
    // Each track list starts with an entry that stands for no track, so server tracks begin at
    // position 1.
    EXPECT_EQ(Names(selection->Subtitles()), (std::vector<std::string>{"Unset", "English SRT", "Chinese ASS"}));
    EXPECT_EQ(Names(selection->Audios()), (std::vector<std::string>{"Unset", "English AAC", "Japanese AAC"}));
    EXPECT_EQ(selection->Subtitles()[0]->SubtitleText(), "NotShowSubtitle");
    EXPECT_EQ(selection->Audios()[0]->SubtitleText(), "NotLoadAudio");
    ASSERT_TRUE(selection->SelectedSubtitle());
    EXPECT_EQ(selection->SelectedSubtitle()->Id(), 3);  // Id is the stream index
    EXPECT_EQ(selection->SelectedAudio()->Id(), 1);
    // Video, audio, audio, subtitle, subtitle; the data stream is left out.
    std::vector<std::string> types;
    for (auto* media : selection->Medias()) types.push_back(media->TypeSymbol().toStdString());
    EXPECT_EQ(types,
              (std::vector<std::string>{"Video", "SoundWaveCircle", "SoundWaveCircle", "Subtitles", "Subtitles"}));
    EXPECT_FALSE(selection->IsMediaInformationEmpty());
    // Opening the item remembers the resolver's choice of source.
    EXPECT_EQ(Setting("cfg-1_" + kMovieId + "_PreferSourceTitle"), "1080p");

    // The user's choices: the second subtitle, then the other source with its own tracks.
    auto* chinese = Named(selection->Subtitles(), "Chinese ASS");
    ASSERT_TRUE(chinese);
    QCoro::waitFor(chinese->ActiveCommand()->ExecuteAsync());
    MediaSnapshot request;
    selection->ApplyTo(request);
    EXPECT_EQ(request.PreferSourceId, "src-a");
    EXPECT_EQ(request.PreferSubtitleIndex, 4);
    EXPECT_EQ(request.PreferAudioIndex, 1);
    EXPECT_FALSE(request.SourceResolver);  // the player makes its own, with its play history

    // Changing the source replaces both track lists and the stream descriptions, so entries taken
    // from the old lists must not be used after this.
    QCoro::waitFor(selection->Sources()[1]->ActiveCommand()->ExecuteAsync());
    EXPECT_EQ(selection->SelectedSource(), selection->Sources()[1]);
    EXPECT_FALSE(selection->Sources()[0]->IsSelected());
    EXPECT_EQ(Setting("cfg-1_" + kMovieId + "_PreferSourceTitle"), "4K");
    EXPECT_FALSE(selection->HasSubtitles());  // the 4K source has none
    EXPECT_EQ(Names(selection->Audios()), (std::vector<std::string>{"Unset", "English TrueHD"}));
    ASSERT_EQ(selection->Medias().size(), 2);
    EXPECT_EQ(selection->Medias()[0]->Title(), "4K HEVC");
    // A new request, so that values written for the first source cannot hide a field that is left
    // unset now.
    MediaSnapshot second;
    selection->ApplyTo(second);
    EXPECT_EQ(second.PreferSourceId, "src-b");
    EXPECT_EQ(second.PreferAudioIndex, 1);
    // No value at all, because this source has no subtitles to choose from. That differs from -1,
    // which says the user wants no track.
    EXPECT_FALSE(second.PreferSubtitleIndex);

    // The unset entry passes -1.
    QCoro::waitFor(selection->Audios()[0]->ActiveCommand()->ExecuteAsync());
    MediaSnapshot third;
    selection->ApplyTo(third);
    EXPECT_EQ(third.PreferAudioIndex, -1);
}

TEST_P(SourceSelectionTest, TheSameItemLoadsOnceUntilForgotten) {
    Serve(Movie(), kTwoSources);
    Reset(Movie());
    // Counts over the whole test, so only the difference to an earlier count means something.
    auto playbackRequests = [&] {
        int n = 0;
        for (const auto& r : library->Fake().Requests()) n += r.Path == PlaybackPath(kMovieId);
        return n;
    };
    auto before = playbackRequests();
    // Identity by a guarded pointer: a freed entry's block may be handed out again to the new one.
    QPointer<SourceItemViewModel> first = selection->Sources()[0];
    // The same item again, with nothing forgotten: no new request is made and the very same entry
    // objects stay in the list.
    QCoro::waitFor(selection->ResetMediaAsync(Movie()));
    EXPECT_EQ(playbackRequests(), before);
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(selection->Sources()[0], first.data());

    // Forgetting drops only the knowledge that the item is loaded; the reset that follows is what
    // asks the server and builds new entries.
    selection->ForgetLoadedItem();
    Reset(Movie());
    EXPECT_GT(playbackRequests(), before);
    EXPECT_NE(selection->Sources()[0], first.data()) << "the first entry is still shown";
}

// Choosing a track remembers it under the season shown (else the page's item), per configuration.
TEST_P(SourceSelectionTest, RememberedChoiceKeys) {
    // TrackScope is the id expected in the track keys: the season if one is shown, else the
    // product. The source's title is kept under the product in either case.
    struct Case {
        const char* Name;
        std::string ConfigId;
        DetailSourceScope Scope;
        std::string TrackScope;
        std::string Item;  // each its own, so no case inherits another's remembered tracks
    };
    const Case cases[] = {
        {"a movie", "cfg-1", {kMovieId, ""}, kMovieId, kMovieId},
        {"a series with a season shown", "cfg-1", {kSeriesId, kSeasonId}, kSeasonId, ItemId(31)},
        {"another configuration", "cfg-2", {kSeriesId, kSeasonId}, kSeasonId, ItemId(32)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        library->ConfigIdValue = c.ConfigId;
        // Has to be set before the reset, which already stores the source's title under the
        // scope's product.
        scope = c.Scope;
        Serve(Movie(c.Item), kTwoSources);
        Reset(Movie(c.Item));
        // For the second case the track keys start with "1_cfg-1_" and the season's id, while the
        // source key is "cfg-1_" and the series' id.
        const std::string prefix = "1_" + c.ConfigId + "_" + c.TrackScope;
        EXPECT_EQ(Setting(c.ConfigId + "_" + c.Scope.ProductId + "_PreferSourceTitle"), "1080p");
        // Opening writes no track choice.
        EXPECT_EQ(Setting(prefix + "_SubtitleTitle"), "<none>");
        EXPECT_EQ(Setting(prefix + "_AudioTitle"), "<none>");

        QCoro::waitFor(Named(selection->Subtitles(), "Chinese ASS")->ActiveCommand()->ExecuteAsync());
        QCoro::waitFor(Named(selection->Audios(), "Japanese AAC")->ActiveCommand()->ExecuteAsync());
        // What is stored is the track's Title and Language, not the display title it is picked by:
        // choosing "Chinese ASS" stores "Simplified Chinese" and "chi". Stream indexes are not
        // stored, as they may differ in the next file.
        const std::map<std::string, std::string> expected = {
            {prefix + "_SubtitleTitle", "Simplified Chinese"},
            {prefix + "_SubtitleLanguage", "chi"},
            {prefix + "_AudioTitle", "Dub"},
            {prefix + "_AudioLanguage", "jpn"},
        };
        for (const auto& [key, value] : expected) EXPECT_EQ(Setting(key), value) << key;

        // The unset entry stores its text as the title and no language.
        QCoro::waitFor(selection->Subtitles()[0]->ActiveCommand()->ExecuteAsync());
        EXPECT_EQ(Setting(prefix + "_SubtitleTitle"), "NotShowSubtitle");
        EXPECT_EQ(Setting(prefix + "_SubtitleLanguage"), "<none>");
    }
}

// A choice made for one episode is the default of the next episode of the same season only.
TEST_P(SourceSelectionTest, TrackDefaultsFollowTheChoiceRememberedForTheSeason) {
    // Three episodes with the same single source, two in one season and one in another. Since
    // their tracks are alike, a different default can come only from what was remembered.
    const auto first = Episode(ItemId(21), kSeasonId), next = Episode(ItemId(22), kSeasonId),
               elsewhere = Episode(ItemId(23), kSeason2Id);
    for (const auto& item : {first, next, elsewhere}) Serve(item, {kTwoSources[0]});

    // The page shows the series with its first season, so both choices below are stored under that
    // season.
    scope = {kSeriesId, kSeasonId};
    Reset(first);
    EXPECT_EQ(selection->SelectedSubtitle()->NameText(), "English SRT");  // the server's default
    EXPECT_EQ(selection->SelectedAudio()->NameText(), "English AAC");
    QCoro::waitFor(Named(selection->Subtitles(), "Chinese ASS")->ActiveCommand()->ExecuteAsync());
    QCoro::waitFor(Named(selection->Audios(), "Japanese AAC")->ActiveCommand()->ExecuteAsync());

    // Another item of the same season, for which nothing was chosen: the tracks are matched by the
    // title and language stored a moment ago.
    Reset(next);
    ASSERT_TRUE(selection->SelectedSubtitle());
    EXPECT_EQ(selection->SelectedSubtitle()->NameText(), "Chinese ASS");
    EXPECT_TRUE(selection->SelectedSubtitle()->IsSelected());
    EXPECT_EQ(selection->SelectedAudio()->NameText(), "Japanese AAC");
    MediaSnapshot request;
    selection->ApplyTo(request);
    // The remembered tracks reach the request as this item's stream indexes, 4 and 2, without the
    // user choosing anything.
    EXPECT_EQ(request.PreferSubtitleIndex, 4);
    EXPECT_EQ(request.PreferAudioIndex, 2);

    // Nothing is remembered for the second season, so the server's default tracks apply again.
    scope = {kSeriesId, kSeason2Id};
    Reset(elsewhere);
    EXPECT_EQ(selection->SelectedSubtitle()->NameText(), "English SRT");
    EXPECT_EQ(selection->SelectedAudio()->NameText(), "English AAC");
}

TEST_P(SourceSelectionTest, NamesOfUnnamedSourcesAndTracks) {
    // The raw string needs its own delimiter, because the display title ends in a bracket followed
    // by a quote, which would close a plain one.
    const std::string external =
        R"x("IsExternal":true,"DisplayTitle":"Chinese (External)","Path":"/media/Heat.chs.ass")x";
    // The source has no name, the first two streams have neither title nor language, and the last
    // is an external file.
    Serve(Movie(), {Source("only", "", {Stream("Audio", 1), Stream("Subtitle", 2), Stream("Subtitle", 3, external)})});
    Reset(Movie());
    ASSERT_EQ(selection->Sources().size(), 1u);
    // Emby leaves an unnamed source unnamed; Jellyfin shows "--". Nothing to add: no subtitle line.
    EXPECT_EQ(selection->Sources()[0]->NameText(), IsEmby() ? "" : "--");
    EXPECT_EQ(selection->Sources()[0]->SubtitleText(), "");
    EXPECT_EQ(Names(selection->Audios()), (std::vector<std::string>{"Unset", "--"}));
    // The external subtitle is named after its file without the last extension, so
    // /media/Heat.chs.ass becomes "Heat.chs", and its display title moves to the line below. An
    // unnamed embedded subtitle differs by server, while an unnamed audio track is "--" on both.
    EXPECT_EQ(Names(selection->Subtitles()), (std::vector<std::string>{"Unset", IsEmby() ? "" : "--", "Heat.chs"}));
    EXPECT_EQ(selection->Subtitles()[2]->SubtitleText(), "Chinese (External)");
    // One source, one audio track, subtitles: something to choose.
    EXPECT_TRUE(selection->IsSourceOrTrackSelectable());
}

// The item's record is read once: the source resolver takes the record just read instead of asking again.
TEST_P(SourceSelectionTest, TheItemIsReadOnceForItsSources) {
    Serve(Movie(), kTwoSources);
    Reset(Movie());
    ASSERT_EQ(selection->Sources().size(), 2u);
    // Counted by path over everything the fake server has seen since the fixture was built.
    int reads = 0, playbackInfos = 0;
    for (const auto& r : library->Fake().Requests()) {
        reads += r.Path == ItemPath(kMovieId);
        playbackInfos += r.Path == PlaybackPath(kMovieId);
    }
    EXPECT_EQ(reads, 1);
    // Only the item's record is limited to one read; the playback information may be asked for
    // more than once.
    EXPECT_GE(playbackInfos, 1);
}

TEST_P(SourceSelectionTest, SubtitleNamesSayTheFormatAsPeopleNameIt) {
    struct Case {
        const char* DisplayTitle;
        const char* Name;
    };
    // Format names are replaced in either letter case and with the brackets around them kept. The
    // last title checks that whole words are matched: "Subripper" begins with "Subrip" and must
    // stay as it is.
    const Case cases[] = {{"Chinese (SUBRIP)", "Chinese (SRT)"},
                          {"English - MOV_TEXT - Default", "English - Text - Default"},
                          {"Japanese PGSSUB", "Japanese PGS"},
                          {"French (hdmv_pgs_subtitle)", "French (PGS)"},
                          {"Subripper ASS", "Subripper ASS"}};
    // The audio stream is there for the Reset helper, which waits until audio tracks are shown.
    std::vector<std::string> streams = {Stream("Video", 0), Stream("Audio", 1)};
    // Indexes 0 and 1 are taken by the video and audio streams.
    int index = 2;
    for (const auto& c : cases)
        streams.push_back(Stream("Subtitle", index++, std::string(R"("DisplayTitle":")") + c.DisplayTitle + "\""));
    Serve(Movie(), {Source("only", "", streams)});
    Reset(Movie());
    auto names = Names(selection->Subtitles());
    std::vector<std::string> expected = {"Unset"};
    for (const auto& c : cases) expected.push_back(c.Name);
    // Both sides are sorted because the order of the tracks is not what this test is about.
    std::sort(names.begin(), names.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
}

TEST_P(SourceSelectionTest, AnItemWithoutSourcesClearsTheListsOfThePreviousOne) {
    Serve(Movie(), kTwoSources);
    Serve(Movie(kOtherId), {});
    Reset(Movie());
    // Without filled lists to begin with, the checks below would pass even if nothing were
    // cleared.
    ASSERT_TRUE(selection->HasAudios());

    int ended = 0;
    QObject receiver;
    QObject::connect(selection.get(), &DetailSourceSelection::mediaResetEnded, &receiver, [&] { ++ended; });
    QCoro::waitFor(selection->ResetMediaAsync(Movie(kOtherId)));
    // The end is signalled for an item without sources too, so whoever waits for the signal is not
    // left hanging.
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(selection->HasSources());
    EXPECT_FALSE(selection->HasAudios());
    EXPECT_FALSE(selection->HasSubtitles());
    EXPECT_FALSE(selection->SelectedSource());
    EXPECT_FALSE(selection->SelectedAudio());
    EXPECT_FALSE(selection->SelectedSubtitle());
    EXPECT_TRUE(selection->Medias().isEmpty());
    EXPECT_TRUE(selection->IsMediaInformationEmpty());
    // Nothing can be played, so the button is off. A detail reset clears the same lists but leaves
    // the button on.
    EXPECT_FALSE(selection->IsPlayButtonEnabled());
    EXPECT_FALSE(selection->IsSourceOrTrackSelectable());
    MediaSnapshot request;
    selection->ApplyTo(request);
    // A field without a value leaves the choice to the player; a leftover index would point into
    // another film's streams.
    EXPECT_FALSE(request.PreferSourceId);
    EXPECT_FALSE(request.PreferAudioIndex);  // not the previous film's track
    EXPECT_FALSE(request.PreferSubtitleIndex);
}

TEST_P(SourceSelectionTest, AResetSupersededByALaterOneLeavesOnlyTheLaterLists) {
    Serve(Movie(kOtherId), {kTwoSources[1]});
    // The first item's playback information waits until the test lets it go.
    Serve(Movie(), {});
    // The shared future lets the route's handler be copied. The handler blocks the thread that
    // answers, so the test's own thread must stay free to run the second reset. If an assertion
    // ends the test early, destroying the promise also wakes the handler.
    std::promise<void> release;
    auto gate = release.get_future().share();
    library->Fake().Route("POST", PlaybackPath(kMovieId), [gate](const SeenRequest&) {
        gate.wait();
        std::string list;
        for (const auto& s : kTwoSources) list += (list.empty() ? "" : ",") + s;
        return Answer{200, R"({"MediaSources":[)" + list + "]}"};
    });
    int ended = 0;
    QObject receiver;
    QObject::connect(selection.get(), &DetailSourceSelection::mediaResetEnded, &receiver, [&] { ++ended; });

    // The task is kept so that it can be awaited later; dropping it would leave no way to tell
    // when the earlier run has ended.
    auto earlier = selection->ResetMediaAsync(Movie());
    // The second reset may start only once the first request has reached the server. Otherwise the
    // first run might stop before asking, and its late answer would not be tested.
    ASSERT_TRUE(WaitUntil([&] {
        for (const auto& r : library->Fake().Requests())
            if (r.Path == PlaybackPath(kMovieId)) return true;
        return false;
    }));
    // Finishes completely while the first answer is still held, so the end is signalled once, for
    // this item.
    Reset(Movie(kOtherId));
    EXPECT_EQ(ended, 1);
    // Now the earlier run gets two valid sources for an item that is no longer shown. Awaiting it
    // and then processing queued events gives any late change to the lists time to show up before
    // they are checked.
    release.set_value();
    QCoro::waitFor(earlier);
    QCoreApplication::processEvents();

    EXPECT_EQ(ended, 1);  // the earlier run stops before its end
    EXPECT_EQ(Names(selection->Sources()), std::vector<std::string>{"4K"});
    EXPECT_EQ(Names(selection->Audios()), (std::vector<std::string>{"Unset", "English TrueHD"}));
    EXPECT_FALSE(selection->HasSubtitles());
    ASSERT_EQ(selection->Medias().size(), 2);
    EXPECT_EQ(selection->Medias()[0]->Title(), "4K HEVC");
}

TEST_P(SourceSelectionTest, TheDetailResetClearsTheListsButKeepsTheTrackChoices) {
    Serve(Movie(), kTwoSources);
    Reset(Movie());
    auto* audio = selection->SelectedAudio();
    // This is the selection's own Reset, without an item, not the fixture's helper that loads one.
    selection->Reset();
    EXPECT_FALSE(selection->HasSources());
    EXPECT_FALSE(selection->HasAudios());
    EXPECT_FALSE(selection->HasSubtitles());
    EXPECT_FALSE(selection->SelectedSource());
    // The list is empty but the selected track is the same object as before, so an entry must not
    // be destroyed merely because it has left the list.
    EXPECT_EQ(selection->SelectedAudio(), audio);
    EXPECT_TRUE(selection->Medias().isEmpty());
    EXPECT_TRUE(selection->IsPlayButtonEnabled());
    EXPECT_FALSE(selection->IsSourceOrTrackSelectable());
}

TEST_P(SourceSelectionTest, AFailedLoadIsLoggedAndEnds) {
    Serve(Movie(), {});
    // The item's record is still answered; only the request for its playback information fails.
    library->Fake().Route("POST", PlaybackPath(kMovieId), Answer{500, "{}"});
    int ended = 0;
    QObject receiver;
    QObject::connect(selection.get(), &DetailSourceSelection::mediaResetEnded, &receiver, [&] { ++ended; });
    // The failure stays inside the reset: an exception let out of the task would be thrown here
    // and fail the test.
    QCoro::waitFor(selection->ResetMediaAsync(Movie()));
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(selection->HasSources());
    EXPECT_FALSE(selection->IsSourceOrTrackSelectable());
}

// SourceLines below is covered as well, since GoogleTest pairs tests with their parameters when it
// starts and not in the order of the source.
INSTANTIATE_TEST_SUITE_P(Servers, SourceSelectionTest, ::testing::Values(ConnectorType::Emby, ConnectorType::Jellyfin),
                         [](const auto& info) { return std::string(core::EnumName(info.param)); });

// The source line: video title, bit rate in binary megabits and the size, each only when known.
TEST_P(SourceSelectionTest, SourceLines) {
    // More holds the source's extra JSON members; Line is the complete text expected, empty when
    // nothing is known.
    struct Case {
        const char* Name;
        std::string More;
        std::vector<std::string> Streams;
        const char* Line;
    };
    // The units are binary: 1048576 gives 1 Mbps, 5767168 / 1048576 is 5.5 MB and 1649267441664 /
    // 1099511627776 is 1.5 TB. In the last case the first video stream has an empty title, and the
    // line stays empty instead of moving on to the second one's.
    const Case cases[] = {
        {"all three",
         R"("Bitrate":8000000,"Size":1610612736)",
         {Stream("Video", 0, R"("DisplayTitle":"1080p H264")")},
         "1080p H264 / 7.6 Mbps / 1.5 GB"},
        {"bit rate only", R"("Bitrate":1048576)", {}, "1 Mbps"},
        {"size in megabytes", R"("Size":5767168)", {}, "5.5 MB"},
        {"size in terabytes", R"("Size":1649267441664)", {}, "1.5 TB"},
        {"zero bit rate and size left out",
         R"("Bitrate":0,"Size":0)",
         {Stream("Video", 0, R"("DisplayTitle":"SD")")},
         "SD"},
        {"the first video stream's title",
         "",
         {Stream("Audio", 0, R"("DisplayTitle":"AAC")"), Stream("Video", 1, R"("DisplayTitle":"")"),
          Stream("Video", 2, R"("DisplayTitle":"Second")")},
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Serve(Movie(), {Source("s", R"("Name":"n")" + (c.More.empty() ? "" : "," + c.More), c.Streams)});
        // All cases use the same movie id, so without this the second case would keep showing the
        // first one's source.
        selection->ForgetLoadedItem();
        // Called directly, because most cases have no audio stream and the Reset helper would wait
        // for one.
        QCoro::waitFor(selection->ResetMediaAsync(Movie()));
        ASSERT_EQ(selection->Sources().size(), 1u);
        EXPECT_EQ(selection->Sources()[0]->SubtitleText().toStdString(), c.Line);
    }
}

}  // namespace
}  // namespace rz::app::test
