/*
 * Checks the startup page's view model through a fixture that gives the tests a store, recorded
 * windows and the recorded steps of a restart. A test of the list stores its rows first and then
 * calls InitializePage, which fills Configs from the store; a row locked or stored later would not
 * be in that first list. From there it runs an entry's commands or one of the page's Create
 * methods and compares the page, the stored rows, the windows and Events. Those operations are
 * asynchronous, so a test waits for the returned task, or for the command to stop running, before
 * it checks their outcome.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <map>
#include <ctime>

#include "StartupPageTestSupport.h"
#include "app/common/models/WebDavConfig.h"
#include "app/common/SettingsToolkit.h"
#include "app/startup/ConnectorConfigItemViewModel.h"
#include "support/LockedRows.h"
#include "support/DataStore.h"
#include "support/PoisonFreedMemory.h"

namespace rz::app::test {
namespace {

// Gives the stored settings text of an Emby entry. Tests that care about the list alone vary the
// name and host; the password and token have defaults so that every entry holds some.
std::string EmbyJson(const std::string& name, const std::string& host, const std::string& password = "pw",
                     const std::string& token = "tok") {
    EmbyConnectorConfig c;
    c.Name = name;
    c.UserName = "alice";
    c.Host = host;
    c.Port = 8096;
    c.Path = "/";
    c.Password = password;
    c.AccessToken = token;
    return json::Write(c, json::AppContract);
}

// The id is written into the settings as well as given to MakeConfig by the caller, so both places
// must get the same one.
std::string WebDavJson(const std::string& id, const std::string& name) {
    WebDavConfig c;
    c.Id = id;
    c.Name = name;
    c.Host = "https://dav.example.com";
    c.Port = 443;
    c.Path = "/";
    return json::Write(c, json::AppContract);
}

// Keeps the order of the list, so a comparison with the result checks order as well as membership.
// An entry without an id shows up as an empty string instead of being skipped.
std::vector<std::string> Ids(const QList<ConnectorConfigItemViewModel*>& items) {
    std::vector<std::string> ids;
    for (auto* item : items) ids.push_back(item->Data().Id.value_or(""));
    return ids;
}

TEST(StartupPageModel, EmptyStoreShowsTheEmptyListAndTheMenu) {
    StartupFixture f;
    f.InitializePage();
    auto& page = f.Page();
    EXPECT_TRUE(page.IsConfigsEmpty());
    EXPECT_FALSE(page.IsLotsOfConfigs());
    EXPECT_FALSE(page.IsLoading());
    EXPECT_TRUE(page.IsMainVisible());
    // The comparison is by position: a kind added to the menu, or moved within it, must be changed
    // here too.
    QList<ConnectorType> expected{ConnectorType::Local,    ConnectorType::WebDav,   ConnectorType::Smb,
                                  ConnectorType::Emby,     ConnectorType::Jellyfin, ConnectorType::BiliBili,
                                  ConnectorType::OneOneFive};
    EXPECT_EQ(page.MenuItems(), expected);
}

TEST(StartupPageModel, ManyConfigsTurnOnTheSearchBox) {
    // The two sides of the limit: 5 entries leave the search box off, 6 turn it on. Each count has
    // its own fixture, so the second round does not build on the rows of the first.
    for (int count : {5, 6}) {
        StartupFixture f;
        for (int i = 0; i < count; ++i)
            f.StoreConfig(MakeConfig("id" + std::to_string(i), ConnectorType::Emby, EmbyJson("S" + std::to_string(i), "http://h")));
        f.InitializePage();
        EXPECT_EQ(f.Page().Configs().size(), count);
        EXPECT_EQ(f.Page().IsLotsOfConfigs(), count > 5) << count;
        EXPECT_FALSE(f.Page().IsConfigsEmpty());
    }
}

TEST(StartupPageModel, ListsMostRecentlyOpenedFirstAndNeverOpenedLast) {
    StartupFixture f;
    auto never = MakeConfig("never", ConnectorType::Emby, EmbyJson("N", "http://h"));
    auto yesterday = MakeConfig("yesterday", ConnectorType::Emby, EmbyJson("Y", "http://h"));
    // One day is 86400 seconds, which puts this entry clearly behind the one opened now.
    yesterday.LastOpenTime = json::DateTimeOffset::FromUnixSeconds(std::time(nullptr) - 86400);
    auto today = MakeConfig("today", ConnectorType::Emby, EmbyJson("T", "http://h"));
    today.LastOpenTime = json::DateTimeOffset::Now();
    auto never2 = MakeConfig("never2", ConnectorType::Emby, EmbyJson("N2", "http://h"));
    // Stored in an order that differs from the expected one, so the list cannot pass by showing
    // the rows as they were added. The two entries without an open time go last and keep their
    // order between them.
    for (const auto& c : {never, yesterday, today, never2}) f.StoreConfig(c);
    f.InitializePage();
    EXPECT_EQ(Ids(f.Page().Configs()), (std::vector<std::string>{"today", "yesterday", "never", "never2"}));
}

TEST(StartupPageModel, SearchMatchesNamesSettingsAndKindButNeverSecrets) {
    StartupFixture f;
    f.StoreConfig(MakeConfig("e1", ConnectorType::Emby, EmbyJson("Living room", "http://nas")));
    f.StoreConfig(MakeConfig("w1", ConnectorType::WebDav, WebDavJson("w1", "my emby mirror")));
    f.StoreConfig(MakeConfig("w2", ConnectorType::WebDav, WebDavJson("w2", "Photos")));
    // Password and token hold the word; they must not make the entry match.
    f.StoreConfig(MakeConfig("j1", ConnectorType::Jellyfin, [] {
        JellyfinConnectorConfig c;
        c.Name = "Cinema";
        c.Host = "http://cinema";
        c.Password = "secret-emby";
        c.AccessToken = "EMBYTOKEN";
        return json::Write(c, json::AppContract);
    }()));
    f.InitializePage();
    auto& page = f.Page();

    // Blanks around the keyword and its case must not matter. The entry e1 has the word neither in
    // its name nor in its host, so it is found by its kind; w1 is a WebDAV entry and is found by
    // its name.
    page.SetSearchKeyword("  EMBY ");
    auto found = Ids(page.SearchResult());
    // Sorted because this check is about which entries match, not about their order.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"e1", "w1"}));
    EXPECT_FALSE(page.IsNoSearchResult());

    page.SetSearchKeyword("cinema");
    EXPECT_EQ(Ids(page.SearchResult()), std::vector<std::string>{"j1"});  // the host

    // The word stands in the password of j1 and nowhere else, so a hit here would mean that
    // passwords are searched.
    page.SetSearchKeyword("secret");
    EXPECT_TRUE(page.SearchResult().isEmpty());
    EXPECT_TRUE(page.IsNoSearchResult());
    // Without regard to case the word is part of j1's access token, EMBYTOKEN, so a hit would mean
    // that tokens are searched.
    page.SetSearchKeyword("token");
    EXPECT_TRUE(page.IsNoSearchResult());

    // An empty keyword means that no search is going on: the result is empty, yet the page must
    // not say that nothing was found. The flag therefore needs more than an empty result.
    page.SetSearchKeyword("");
    EXPECT_TRUE(page.SearchResult().isEmpty());
    EXPECT_FALSE(page.IsNoSearchResult());
}

// The page is not initialised here: the section flags depend on the current kind and not on the
// loaded list.
TEST(StartupPageModel, SectionFlagsFollowTheCurrentKind) {
    StartupFixture f;
    auto& page = f.Page();
    QSignalSpy spy(&page, &StartupPageViewModel::sectionVisibilityChanged);
    page.SetCurrentConnectorType(ConnectorType::Emby);
    EXPECT_TRUE(page.IsEmbyVisible());
    EXPECT_FALSE(page.IsMainVisible());
    EXPECT_FALSE(page.IsSmbVisible());
    page.SetCurrentConnectorType(ConnectorType::Local);  // no panel: the list stays
    EXPECT_TRUE(page.IsMainVisible());
    EXPECT_FALSE(page.IsEmbyVisible());
    // The plain number is the form of the setter that can clear the kind: -1 leaves the optional
    // without a value, which shows the list.
    page.SetCurrentConnectorTypeValue(-1);
    EXPECT_TRUE(page.IsMainVisible());
    EXPECT_FALSE(page.CurrentConnectorType().has_value());
    // One signal for each of the three changes: to Emby, to Local and to none. The step from Local
    // to none signals too, although the list is shown before and after it.
    EXPECT_EQ(spy.count(), 3);
}

TEST(StartupPageModel, EditingKeepsIdentityAndReturnsToTheList) {
    StartupFixture f;
    auto stored = MakeConfig("e1", ConnectorType::Emby, EmbyJson("Old", "http://h"));
    stored.LastOpenTime = json::DateTimeOffset::FromParts(2024, 1, 2, 3, 4, 5);
    stored.CreatedTime = json::DateTimeOffset::FromParts(2023, 1, 2, 3, 4, 5);
    f.StoreConfig(stored);
    f.InitializePage();
    auto* item = f.Page().Configs().front();
    // The command puts the entry into NeedModifyConfig and opens its panel. The save below goes
    // through the same method as a new source, so this state is what makes it update e1 instead of
    // adding a row.
    item->ModifyCommand()->execute();
    ASSERT_EQ(f.Page().CurrentConnectorType(), ConnectorType::Emby);
    ASSERT_TRUE(f.Page().NeedModifyConfig());

    EmbyConnectorConfig settings;
    settings.Name = "New name";
    settings.Host = "http://h";
    QCoro::waitFor(f.Page().CreateEmbyConfigAsync(settings));

    auto saved = f.Stored("e1");
    ASSERT_TRUE(saved);
    // The settings passed to the save hold no times, so both must be carried over from the stored
    // row. Losing LastOpenTime would move the entry to the end of the list.
    EXPECT_EQ(saved->CreatedTime, stored.CreatedTime);
    EXPECT_EQ(saved->LastOpenTime, stored.LastOpenTime);
    ASSERT_TRUE(saved->LastUpdateTime);
    EXPECT_GT(saved->LastUpdateTime->UtcTicks(), stored.CreatedTime->UtcTicks());
    EXPECT_EQ(json::Read<EmbyConnectorConfig>(*saved->DetailJson).Name, "New name");
    EXPECT_EQ(f.Page().Configs().front()->DisplayName(), "New name");
    EXPECT_FALSE(f.Page().CurrentConnectorType().has_value());
    EXPECT_TRUE(f.Events.empty());  // no restart
    EXPECT_TRUE(f.Windows().Created.empty());  // no main window
    EXPECT_EQ(f.Window().Closes, 0);
    // Still one row: the edit replaced the entry and did not add a second one.
    EXPECT_EQ(f.Store().GetConnectorConfigsAsync().size(), 1u);
}

// The main window opens in this process: no new process, no exit, the startup window closes.
void ExpectMainWindowOpenedInPlace(StartupFixture& f, const std::string& id) {
    // An ASSERT that fails here ends this helper and not the test that called it; it protects the
    // lines below from reading a missing configuration or window.
    ASSERT_TRUE(f.App().Config());
    EXPECT_EQ(f.App().Config()->Id, id);
    ASSERT_EQ(f.Windows().CountOf(WindowKind::Main), 1);
    EXPECT_EQ(f.Windows().Created.front()->Activations, 1);
    EXPECT_EQ(f.App().MainWindow(), f.Windows().Created.front().get());
    EXPECT_EQ(f.Window().Closes, 1);
    EXPECT_FALSE(f.App().Windows().contains(&f.Window()));
    EXPECT_TRUE(f.Events.empty());  // neither a restart nor an exit
    // The setting belongs to the way by restart. Left behind by an opening in place, it would tell
    // the next start of a switch that did not happen.
    EXPECT_FALSE(SettingsToolkit::IsSettingKeyExist(SettingNames::RestartBecauseSwitchConfig));
    EXPECT_EQ(SettingsToolkit::ReadLocalSetting<std::string>(SettingNames::LastOpenConfig, ""), id);
}

TEST(StartupPageModel, CreatingStoresAndOpensTheNewConfigurationInTheMainWindow) {
    StartupFixture f;
    f.InitializePage();
    WebDavConfig settings;
    // The id given in the settings becomes the id of the stored row, which is how the test finds
    // it again.
    settings.Id = "0123456789abcdef0123456789abcdef";
    settings.Name = "Dav";
    settings.Host = "https://dav";
    f.Page().SetCurrentConnectorType(ConnectorType::WebDav);  // the form it came from
    QCoro::waitFor(f.Page().CreateWebDavConfigAsync(settings));
    auto saved = f.Stored("0123456789abcdef0123456789abcdef");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->Type, ConnectorType::WebDav);
    EXPECT_TRUE(saved->CreatedTime && saved->LastOpenTime && saved->LastUpdateTime);
    ExpectMainWindowOpenedInPlace(f, *saved->Id);
    EXPECT_EQ(f.App().GetConnectorType(), ConnectorType::WebDav);
    // "Add another source" shows the list and the kinds again, not the form of the first source.
    EXPECT_TRUE(f.Page().IsMainVisible());
}

// Over the main window ("Add another source"), a new source of another kind opens by a restart. One
// that cannot start (the program's file removed meanwhile) leaves the user on the page: the source is
// stored and listed first, the page says that the program could not start again, the open source
// stays open.
TEST(StartupPageModel, ASourceSavedWhenTheRestartCannotStartStaysListed) {
    StartupFixture f;
    f.StoreConfig(MakeConfig("e1", ConnectorType::Emby, EmbyJson("One", "http://h")));
    SettingsToolkit::WriteLocalSetting<std::string>(SettingNames::LastOpenConfig, "e1");
    // Makes e1 the open source before the page is used. With a source open, saving one of another
    // kind takes the way by restart and not the opening in place.
    ASSERT_TRUE(QCoro::waitFor(f.App().ReloadConfigAsync("e1")));
    auto* main = f.Windows().Make(WindowKind::Main);
    f.InitializePage();
    f.App().SetActivatedWindow(&f.Window());  // the page shown over the main window
    f.StartSucceeds = false;
    WebDavConfig settings;
    settings.Id = "0123456789abcdef0123456789abcdef";
    settings.Name = "Dav";
    settings.Host = "https://dav";
    f.Page().SetCurrentConnectorType(ConnectorType::WebDav);
    QCoro::waitFor(f.Page().CreateWebDavConfigAsync(settings));
    // The order matters: the instance key is released before the new process is started, and taken
    // back when the start fails, so that this process goes on as the running instance. No exit may
    // follow.
    EXPECT_EQ(f.Events, (std::vector<std::string>{"release", "start", "reclaim"}));
    EXPECT_TRUE(f.Stored(*settings.Id));
    EXPECT_EQ(Ids(f.Page().Configs()), (std::vector<std::string>{*settings.Id, "e1"}));
    EXPECT_FALSE(f.Page().IsConfigsEmpty());
    EXPECT_FALSE(f.Page().CurrentConnectorType().has_value()) << "the list shows";
    EXPECT_EQ(f.Window().TipsOf(kit::InfoType::Error), std::vector<QString>{Text(StringNames::RestartFailed)});
    EXPECT_EQ(main->Registrations, 1);
    ASSERT_TRUE(f.App().Config());
    EXPECT_EQ(f.App().Config()->Id, "e1");
}

TEST(StartupPageModel, OpeningAnEntryTwiceOpensOneMainWindowWithItsConfiguration) {
    StartupFixture f;
    auto stored = MakeConfig("e1", ConnectorType::Emby, EmbyJson("Living room", "http://h"));
    stored.LastOpenTime = json::DateTimeOffset::FromParts(2024, 1, 2, 3, 4, 5);
    f.StoreConfig(stored);
    f.StoreConfig(MakeConfig("e2", ConnectorType::Emby, EmbyJson("Other", "http://o")));
    f.InitializePage();
    auto* item = f.Page().Configs().front();
    // The entry e1 has an open time and e2 has none, so e1 is first.
    ASSERT_EQ(item->Data().Id, "e1");
    item->ActivateCommand()->execute();
    // The first run is still under way, so this one must have no effect; a second main window
    // would fail the count of 1 in the helper.
    item->ActivateCommand()->execute();  // a double click
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.Page().ShowMainWindowCommand()->IsRunning(); }, 20000));
    ExpectMainWindowOpenedInPlace(f, "e1");
    EXPECT_EQ(f.App().ConfigName(), "Living room");
    // Opening records the time, so that the entry lists first next time.
    auto saved = f.Stored("e1");
    ASSERT_TRUE(saved && saved->LastOpenTime);
    EXPECT_GT(saved->LastOpenTime->UtcTicks(), stored.LastOpenTime->UtcTicks());
}

// A 115 entry without its refresh token (the drive refused it) opens the QR sign-in, never the main
// window; "Sign in again" hands its entry over a restart, once.
TEST(StartupPageModel, ADeadDriveSignInOpensTheQrSignInFromItsCardAndAfterSignInAgain) {
    // The last two cases share the access token and ExpiresTime and differ in the refresh token,
    // so that token decides the answer and the expiry does not.
    const struct {
        const char* Name;
        const char* Detail;
        bool Dead;
    } cases[] = {
        {"tokens forgotten", R"({"UserId":"1","ExpiresTime":0})", true},
        {"empty refresh token", R"({"UserId":"1","AccessToken":"a","RefreshToken":"","ExpiresTime":5})", true},
        {"signed in", R"({"UserId":"1","AccessToken":"a","RefreshToken":"r","ExpiresTime":5})", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(StartupPageViewModel::NeedsNewSignIn(MakeConfig("d", ConnectorType::OneOneFive, c.Detail)), c.Dead);
    }
    // Other kinds are not asked this question: the Emby settings hold no refresh token and still
    // need no new sign-in.
    EXPECT_FALSE(StartupPageViewModel::NeedsNewSignIn(MakeConfig("e", ConnectorType::Emby, EmbyJson("E", "http://h"))));

    StartupFixture f;
    f.StoreConfig(MakeConfig("dead", ConnectorType::OneOneFive, cases[0].Detail));
    f.InitializePage();
    ASSERT_EQ(f.Page().Configs().size(), 1);
    f.Page().Configs().front()->ActivateCommand()->execute();
    EXPECT_TRUE(f.Page().IsPanelShown(ConnectorType::OneOneFive));
    // The panel opens for a sign-in and not as an edit of the entry.
    EXPECT_FALSE(f.Page().NeedModifyConfig());
    EXPECT_EQ(f.Windows().CountOf(WindowKind::Main), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.Window().TipsOf(kit::InfoType::Warning).empty(); }, 5000));
    EXPECT_EQ(f.Window().TipsOf(kit::InfoType::Warning).back(), Text(StringNames::OneOneFiveSignInExpired));

    // After "Sign in again" (the setting and a restart) the page opens on the panel, and only once.
    f.Page().SetCurrentConnectorType(std::nullopt);
    SettingsToolkit::WriteLocalSetting<std::string>(SettingNames::SignInAgainConfig, "dead");
    // Running the initialisation again stands for the start after the restart: it reads the
    // setting, opens the panel and empties the setting. That is why the next run below shows the
    // list.
    f.InitializePage();
    EXPECT_TRUE(f.Page().IsPanelShown(ConnectorType::OneOneFive));
    EXPECT_EQ(SettingsToolkit::ReadLocalSetting<std::string>(SettingNames::SignInAgainConfig, ""), "");
    f.Page().SetCurrentConnectorType(std::nullopt);
    f.InitializePage();
    EXPECT_TRUE(f.Page().IsMainVisible());
    // An id no longer stored opens nothing.
    SettingsToolkit::WriteLocalSetting<std::string>(SettingNames::SignInAgainConfig, "gone");
    f.InitializePage();
    EXPECT_TRUE(f.Page().IsMainVisible());
}

// A configuration that cannot be opened leaves the page as it was, says so, and opens no window.
TEST(StartupPageModel, AConfigurationThatCannotOpenKeepsThePage) {
    struct Case {
        const char* Name;
        const char* Detail;  // the stored settings
        bool DeletedBeforeOpening;
    };
    for (const auto& c : {Case{"deleted meanwhile", nullptr, true}, Case{"unreadable settings", "not json", false}}) {
        SCOPED_TRACE(c.Name);
        int failures = 0;  // what the program shows as an error tip
        // The hook is shared by the whole program and holds a reference to the local counter, so
        // it is taken off again at the end of each round, before the counter goes.
        kit::SetCommandErrorTip([&](const std::exception&) { ++failures; });
        StartupFixture f;
        f.StoreConfig(MakeConfig("e1", ConnectorType::Emby, c.Detail ? c.Detail : EmbyJson("S", "http://h")));
        f.InitializePage();
        ASSERT_EQ(f.Page().Configs().size(), 1);
        // Deleted behind the page's back: the card is still listed when it is activated.
        if (c.DeletedBeforeOpening) f.Store().DeleteConnectorConfigAsync(*f.Stored("e1"));
        f.Page().Configs().front()->ActivateCommand()->execute();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !f.Page().ShowMainWindowCommand()->IsRunning(); }, 20000));
        EXPECT_FALSE(f.App().Config());
        EXPECT_TRUE(f.Windows().Created.empty());
        EXPECT_EQ(f.Window().Closes, 0);
        EXPECT_TRUE(f.App().Windows().contains(&f.Window()));
        EXPECT_TRUE(f.Events.empty());
        // The two failures are reported in different ways. A missing row makes the page show its
        // own tip on the window; unreadable settings throw out of the command and reach the hook,
        // which counts one.
        if (c.DeletedBeforeOpening)
            EXPECT_EQ(f.Window().TipsOf(kit::InfoType::Error), (std::vector<QString>{Text(StringNames::ConnectFailed)}));
        else
            EXPECT_EQ(failures, 1);
        kit::SetCommandErrorTip({});
    }
}

TEST(StartupPageModel, LocalFolderBecomesANewConfiguration) {
    StartupFixture f;
    f.InitializePage();
    QCoro::waitFor(f.Page().CreateLocalConfigAsync(""));  // picker cancelled
    EXPECT_TRUE(f.Store().GetConnectorConfigsAsync().empty());
    QCoro::waitFor(f.Page().CreateLocalConfigAsync("file:///srv/media/Movies"));
    auto all = f.Store().GetConnectorConfigsAsync();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].Type, ConnectorType::Local);
    // The same length as the ids from NewConfigId.
    EXPECT_EQ(all[0].Id->size(), 32u);
    // The picker gives a file URL; what is stored is the plain local path, without the scheme.
    EXPECT_EQ(json::Read<LocalConnectorConfig>(*all[0].DetailJson).Path, "/srv/media/Movies");
}

// The window (and with it the page) may close while a new configuration is written: the write's end
// finds the page gone and does nothing more. Freed memory is poisoned so that a use of the page fails.
// The home stays until the write has ended: the write protects the settings with the key of the
// current home, and a home removed under it sent the key into the user's real data folder.
TEST(StartupPageModel, APageGoneWhileItSavesDoesNothingWhenTheWriteEnds) {
    // Declared before the fixture, so it is destroyed after it and the poisoning covers the
    // fixture's teardown too.
    rz::test::PoisonFreedMemory poison;
    StartupFixture f;
    f.InitializePage();
    // The task is kept and not awaited yet: the write has been started, and the services go while
    // it is under way.
    auto open = f.Page().CreateLocalConfigAsync("file:///srv/media/Movies");
    f.DestroyServices();
    // The write ends on a worker; its end is delivered to this thread's loop after the page is gone.
    QCoro::waitFor(std::move(open));
    EXPECT_TRUE(std::filesystem::exists(f.Home() / "local" / "DataProtection.key"));
    // The fixture's own store went with its services, so a new one reads the same database file.
    auto store = rz::test::NewDataStore();
    store->InitializeAsync(AppViewModel::DatabasePath());
    EXPECT_EQ(store->GetConnectorConfigsAsync().size(), 1u);  // the write itself was whole
}

TEST(StartupPageModel, RemovedEntryLeavesTheLists) {
    StartupFixture f;
    f.StoreConfig(MakeConfig("e1", ConnectorType::Emby, EmbyJson("One", "http://h")));
    f.StoreConfig(MakeConfig("e2", ConnectorType::Emby, EmbyJson("Two", "http://h")));
    f.InitializePage();
    f.Page().SetSearchKeyword("one");
    ASSERT_EQ(f.Page().SearchResult().size(), 1);
    // Removed through the search result, yet the entry must leave the full list, the search result
    // and the store.
    QCoro::waitFor(f.Page().SearchResult().front()->RemoveAsync());
    EXPECT_EQ(Ids(f.Page().Configs()), std::vector<std::string>{"e2"});
    EXPECT_TRUE(f.Page().SearchResult().isEmpty());
    EXPECT_FALSE(f.Stored("e1"));
}

TEST(StartupPageModel, TheConfigurationInUseIsNotRemovedFromItsCard) {
    StartupFixture f;
    f.StoreConfig(MakeConfig("e1", ConnectorType::Emby, EmbyJson("One", "http://h")));
    SettingsToolkit::WriteLocalSetting<std::string>(SettingNames::LastOpenConfig, "e1");
    ASSERT_TRUE(QCoro::waitFor(f.App().ReloadConfigAsync("e1")));
    f.InitializePage();
    // The entry is the open source, so the removal is refused with an error tip, and both the row
    // and the card stay.
    QCoro::waitFor(f.Page().Configs().front()->RemoveAsync());
    EXPECT_TRUE(f.Stored("e1"));
    EXPECT_EQ(f.Page().Configs().size(), 1);
    EXPECT_FALSE(f.Window().TipsOf(kit::InfoType::Error).empty());
}

TEST(StartupPageModel, LockedEntriesAreListedWithTheOthersAndKeptUntilRemovedOrEnteredAgain) {
    StartupFixture f;
    auto created = json::DateTimeOffset::FromParts(2023, 1, 2, 3, 4, 5);
    auto locked = MakeConfig("e2", ConnectorType::Emby, EmbyJson("Locked", "http://h"));
    // The creation time and the icon are compared after the settings are entered again, so both
    // get values that a newly made entry would not have.
    locked.CreatedTime = created;
    locked.Icon = "https://icons.example/e2.png";
    f.StoreConfig(MakeConfig("e1", ConnectorType::Emby, EmbyJson("Readable", "http://h")));
    f.StoreConfig(locked);
    f.StoreConfig(MakeConfig("l1", ConnectorType::Local, R"({"Path":"/srv/media"})"));
    const auto db = AppViewModel::DatabasePath();
    // The text of the locked row is kept to prove later that neither listing nor opening the entry
    // changes it.
    const auto lockedText = rz::test::LockConfigRow(db, "e2");
    rz::test::LockConfigRow(db, "l1");

    f.InitializePage();
    auto& page = f.Page();
    ASSERT_EQ(page.Configs().size(), 3);
    EXPECT_FALSE(page.IsConfigsEmpty());
    std::map<std::string, ConnectorConfigItemViewModel*> items;
    for (auto* item : page.Configs()) items[item->Data().Id.value_or("")] = item;
    EXPECT_FALSE(items["e1"]->IsLocked());
    EXPECT_EQ(items["e1"]->DisplayName(), "Readable");
    for (const char* id : {"e2", "l1"}) {
        EXPECT_TRUE(items[id]->IsLocked()) << id;
        EXPECT_EQ(items[id]->ExtraTitle(), Text(StringNames::ConfigLocked)) << id;
    }
    // The name is part of the locked settings and cannot be read, so the card falls back to the
    // name of the kind.
    EXPECT_EQ(items["e2"]->DisplayName(), "Emby");
    EXPECT_TRUE(items["e2"]->IsModifyEnabled()) << "its settings can be entered again";
    EXPECT_FALSE(items["l1"]->IsModifyEnabled());
    EXPECT_EQ(f.Window().TipsOf(kit::InfoType::Warning), std::vector<QString>{Text(StringNames::ConfigsLocked)});
    EXPECT_EQ(rz::test::StoredDetail(db, "e2"), lockedText) << "listing never rewrites a locked row";

    // Opening a locked entry asks for its settings: an empty panel, and no restart.
    items["e2"]->ActivateCommand()->execute();
    EXPECT_EQ(page.CurrentConnectorType(), ConnectorType::Emby);
    EXPECT_FALSE(page.NeedModifyConfig().has_value()) << "the panel opens empty";
    EXPECT_TRUE(f.Events.empty());
    EXPECT_EQ(rz::test::StoredDetail(db, "e2"), lockedText);

    EmbyConnectorConfig settings;
    settings.Name = "Entered again";
    settings.Host = "http://h";
    settings.Password = "new";
    QCoro::waitFor(page.CreateEmbyConfigAsync(settings));
    auto saved = f.Stored("e2");
    ASSERT_TRUE(saved);
    EXPECT_EQ(json::Read<EmbyConnectorConfig>(*saved->DetailJson).Name, "Entered again");
    // The entered settings hold neither the creation time nor the icon; both come from the
    // existing row, which shows that the save went into the locked entry and did not replace it
    // with a new one.
    EXPECT_EQ(saved->CreatedTime, created);
    EXPECT_EQ(saved->Icon, locked.Icon);
    EXPECT_TRUE(f.Events.empty()) << "saved in place, no restart";
    EXPECT_FALSE(page.CurrentConnectorType().has_value());
    // Searched again in the current list, because the map above was filled before the save.
    ConnectorConfigItemViewModel* reentered = nullptr;
    for (auto* item : page.Configs())
        if (item->Data().Id == "e2") reentered = item;
    ASSERT_NE(reentered, nullptr);
    EXPECT_FALSE(reentered->IsLocked());
    EXPECT_EQ(reentered->DisplayName(), "Entered again");

    // A locked local folder can only be removed.
    for (auto* item : page.Configs())
        if (item->Data().Id == "l1") QCoro::waitFor(item->RemoveAsync());
    EXPECT_FALSE(f.Stored("l1"));
    // Three entries less the removed folder: e1 and the entry entered again remain, on the page
    // and in the store.
    EXPECT_EQ(page.Configs().size(), 2);
    EXPECT_EQ(f.Store().GetConnectorConfigsAsync().size(), 2u);
}

TEST(StartupPageModel, NewIdsAreLowerCaseHex) {
    auto id = StartupPageViewModel::NewConfigId();
    ASSERT_EQ(id.size(), 32u);
    for (char c : id) EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << id;
    // Two calls in a row must differ, since the id is the key under which an entry is stored and
    // an equal one would overwrite it.
    EXPECT_NE(id, StartupPageViewModel::NewConfigId());
}

}  // namespace
}  // namespace rz::app::test
