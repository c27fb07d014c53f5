// The configuration icon selector and its online icon sources.
#include <gtest/gtest.h>

#include <atomic>
#include <map>

#include <QSignalSpy>

#include <SQLiteCpp/SQLiteCpp.h>

#include "FakeEmbyServer.h"
#include "SharedClientsTestSupport.h"
#include "app/startup/ConfigIconSelectorViewModel.h"

namespace rz::app::sharedtest {
namespace {

// Builds what a source would have sent. An icon given nullopt keeps its name unset, which is
// different from an empty name.
OnlineIconResponse Document(const std::string& name, std::vector<std::pair<std::optional<std::string>, std::string>> icons) {
    OnlineIconResponse doc;
    doc.Name = name;
    // The list is created even when no icons are given, so `Document("A", {})` has an empty list
    // rather than none, and the `push_back` below has something to add to.
    doc.Icons = std::vector<std::optional<OnlineIcon>>{};
    for (auto& [iconName, url] : icons) {
        OnlineIcon icon;
        if (iconName) icon.Name = *iconName;
        icon.Url = url;
        doc.Icons->push_back(icon);
    }
    return doc;
}

// The network is replaced by a map from address to document, read at the time of each fetch, so a
// test may add documents after the view model exists. `fetches` shows whether an answer came from
// the cache or from a new request.
class IconSelectorTest : public ::testing::Test {
protected:
    SharedClientsFixture fx;
    std::shared_ptr<ConfigIconSelectorViewModel> vm = fx.Get<ConfigIconSelectorViewModel>();
    std::map<std::string, OnlineIconResponse> documents;
    std::atomic<int> fetches = 0;

    void SetUp() override {
        vm->SetFetcher([this](const std::string& url) -> std::optional<OnlineIconResponse> {
            // Counted before the lookup, so a fetch that fails counts too.
            ++fetches;
            auto it = documents.find(url);
            if (it == documents.end()) throw std::runtime_error("404");
            return it->second;
        });
        auto config = MakeConfig("c", ConnectorType::Local, R"({"Path":"/v"})");
        // Differs from the address used in the tests only in the case of its scheme, which must
        // not keep the icon from being recognised.
        config.Icon = "HTTPS://icons.example/B.png";
        fx.Open(config);
    }
    // Writes straight to the store, past the view model: no fetch is made, and the source is
    // listed only if this runs before `InitializeAsync`.
    void AddSource(const std::string& url, const std::string& name) {
        OnlineIconSource source;
        source.Source = url;
        source.Name = name;
        fx.Store().AddOrUpdateOnlineIconSourceAsync(source);
    }
    // Names in the order shown. An icon without a name appears as an empty string, so it still
    // counts in the comparison.
    std::vector<std::string> Shown() {
        std::vector<std::string> names;
        for (auto* icon : vm->DisplayIcons()) names.push_back(icon->Name().toStdString());
        return names;
    }
};

// Of five icons three are shown: the file address and the text that is no address are dropped, and
// the nameless one is kept and sorts first. Natural order compares the numbers, 2 before 10; a
// plain text comparison would put icon10 first.
TEST_F(IconSelectorTest, IconsInNaturalOrderWithTheConfigurationsIconSelected) {
    documents["https://src.example/a.json"] = Document(
        "Set A", {{"icon10", "https://icons.example/10.png"},
                  {"icon2", "https://icons.example/B.png"},
                  {std::nullopt, "https://icons.example/none.png"},
                  {"local", "file:///etc/passwd"},
                  {"broken", "not an address"}});
    AddSource("https://src.example/a.json", "Old name");
    Await(vm->InitializeAsync());
    EXPECT_EQ(Shown(), (std::vector<std::string>{"", "icon2", "icon10"}));
    EXPECT_TRUE(vm->DisplayIcons()[1]->IsSelected());  // equal to the configuration's icon but for case
    EXPECT_TRUE(vm->IsIconSelected());
    EXPECT_FALSE(vm->IsIconsEmpty());
    EXPECT_EQ(vm->CurrentIconSourceName(), "Set A");
    // The stored name follows the document.
    EXPECT_EQ(fx.Store().GetOnlineIconSourcesAsync().at(0).Name, "Set A");
}

// The keyword may match any part of a name: "STAR" finds "blue star". The nameless icon is in the
// full list but drops out of this search.
TEST_F(IconSelectorTest, SearchIgnoresCaseAndNamelessIcons) {
    documents["https://src.example/a.json"] =
        Document("A", {{"blue star", "https://i/1.png"}, {std::nullopt, "https://i/2.png"}, {"Red", "https://i/3.png"}});
    AddSource("https://src.example/a.json", "A");
    Await(vm->InitializeAsync());
    vm->SetSearchText("STAR");
    EXPECT_EQ(Shown(), (std::vector<std::string>{"blue star"}));
    vm->SetSearchText("zzz");
    EXPECT_TRUE(Shown().empty());
    EXPECT_FALSE(vm->IsIconsEmpty());  // keeps its value: no placeholder for a search without hits
}

// The count tells the story: loading tries the missing source (1), selecting B fetches it (2), and
// going back to the missing one tries again (3), because a failure is not kept. B then comes from
// the cache, and the count stays at 3.
TEST_F(IconSelectorTest, FailedFetchIsNotCachedAndReselectingFetchesAgain) {
    AddSource("https://src.example/missing.json", "Missing");
    documents["https://src.example/b.json"] = Document("B", {{"x", "https://i/x.png"}});
    AddSource("https://src.example/b.json", "B");
    Await(vm->InitializeAsync());
    EXPECT_TRUE(vm->IsIconsEmpty());
    EXPECT_FALSE(vm->IsRequesting());
    EXPECT_EQ(fetches, 1);
    Await(vm->SelectIconSourceAsync(vm->Sources()[0]));  // already selected: nothing
    EXPECT_EQ(fetches, 1);
    Await(vm->SelectIconSourceAsync(vm->Sources()[1]));
    Await(vm->SelectIconSourceAsync(vm->Sources()[0]));
    EXPECT_EQ(fetches, 3);
    Await(vm->SelectIconSourceAsync(vm->Sources()[1]));  // cached
    EXPECT_EQ(fetches, 3);
}

// The fake map is case-sensitive, so a request for the address as typed would fail and still raise
// the count. Instead the stored source is found by ignoring case, selected, and the user is warned
// that it exists.
TEST_F(IconSelectorTest, AddingAStoredAddressInOtherCaseSelectsItWithoutARequest) {
    documents["https://src.example/a.json"] = Document("A", {});
    documents["https://src.example/b.json"] = Document("B", {});
    AddSource("https://src.example/a.json", "A");
    AddSource("https://src.example/b.json", "B");
    Await(vm->InitializeAsync());
    int before = fetches;
    Await(vm->AddIconSourceAsync("HTTPS://SRC.EXAMPLE/B.JSON"));
    EXPECT_EQ(fx.Window().TipsOf(kit::InfoType::Warning), std::vector<QString>{Text(StringNames::IconSourceExist)});
    EXPECT_EQ(vm->SelectedSource(), vm->Sources()[1]);
    EXPECT_EQ(fetches, before + 1);  // the selection's own fetch of B, none for the addition
    EXPECT_EQ(vm->Sources().size(), 2);
}

TEST_F(IconSelectorTest, AddingStoresTheSourceAndSelectsIt) {
    Await(vm->InitializeAsync());
    EXPECT_EQ(vm->CurrentIconSourceName(), Text(StringNames::NoIconSource));
    EXPECT_TRUE(vm->IsIconsEmpty());
    documents["https://new.example/s.json"] = Document("New", {{"a", "https://i/a.png"}});
    Await(vm->AddIconSourceAsync("https://new.example/s.json"));
    // The selection may still be running when the addition returns, so wait for both a selected
    // source and the end of its request.
    ASSERT_TRUE(WaitUntil([&] { return vm->SelectedSource() != nullptr && !vm->IsRequesting(); }));
    EXPECT_EQ(vm->CurrentIconSourceName(), "New");
    EXPECT_EQ(Shown(), (std::vector<std::string>{"a"}));
    EXPECT_EQ(fx.Store().GetOnlineIconSourcesAsync().size(), 1u);
    EXPECT_EQ(fetches, 1);  // the selection used the cached document

    Await(vm->AddIconSourceAsync("https://new.example/missing.json"));  // fails: nothing added, said in the dialog
    EXPECT_EQ(vm->Sources().size(), 1);
    EXPECT_FALSE(vm->IsRequesting());
    // Has to be checked before the next addition: that address is already stored, and such an
    // addition raises a warning tip.
    EXPECT_TRUE(fx.Window().Tips.empty());
    EXPECT_EQ(vm->AddFailure(), Text(StringNames::IconSourceAddFailed) + " " + Text(StringNames::FailureTryAgainDetailsInLog));
    Await(vm->AddIconSourceAsync("https://new.example/s.json"));  // a new attempt clears it
    EXPECT_TRUE(vm->AddFailure().isEmpty());
}

// A store that refuses the deletion: the source stays, and the tip is a sentence, not SQLite's text.
TEST_F(IconSelectorTest, ADeletionTheStoreRefusesIsSaidInASentence) {
    documents["https://src.example/a.json"] = Document("A", {{"a", "https://i/a.png"}});
    AddSource("https://src.example/a.json", "A");
    Await(vm->InitializeAsync());
    {
        // A second connection to the same file, closed at the end of this block. The trigger is
        // stored in the database, so it also stops the view model's own deletion, and RAISE(ABORT)
        // makes that statement fail with the row still there.
        SQLite::Database db(AppViewModel::DatabasePath().string(), SQLite::OPEN_READWRITE);
        db.exec("CREATE TRIGGER refuse BEFORE DELETE ON OnlineIconSource BEGIN SELECT RAISE(ABORT, 'refused by trigger'); END");
    }
    Await(vm->DeleteIconSourceAsync(vm->Sources()[0]));
    EXPECT_EQ(fx.Window().TipsOf(kit::InfoType::Error),
              std::vector<QString>{Text(StringNames::IconSourceDeleteFailed) + " " + Text(StringNames::FailureTryAgainDetailsInLog)});
    // The list and the store must agree after the failure: the source is gone from neither.
    EXPECT_EQ(vm->Sources().size(), 1);
    EXPECT_EQ(fx.Store().GetOnlineIconSourcesAsync().size(), 1u);
}

// The selected source is the one deleted each time. First B takes its place and has to load its
// icons; then nothing is left, and the page returns to its state without a source.
TEST_F(IconSelectorTest, DeletingSelectsTheFirstLeftOrNothing) {
    documents["https://src.example/a.json"] = Document("A", {{"a", "https://i/a.png"}});
    documents["https://src.example/b.json"] = Document("B", {{"b", "https://i/b.png"}});
    AddSource("https://src.example/a.json", "A");
    AddSource("https://src.example/b.json", "B");
    Await(vm->InitializeAsync());
    Await(vm->DeleteIconSourceAsync(vm->Sources()[0]));
    // The selection can be null for a moment between the two sources, so it is tested before its
    // name is read. Waiting for the request as well ensures that B's icons are in the list.
    ASSERT_TRUE(WaitUntil([&] { return vm->SelectedSource() && vm->SelectedSource()->Name() == "B" && !vm->IsRequesting(); }));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"b"}));
    Await(vm->DeleteIconSourceAsync(vm->Sources()[0]));
    EXPECT_EQ(vm->SelectedSource(), nullptr);
    EXPECT_EQ(vm->CurrentIconSourceName(), Text(StringNames::NoIconSource));
    EXPECT_TRUE(vm->IsIconsEmpty());
    EXPECT_TRUE(fx.Store().GetOnlineIconSourcesAsync().empty());
}

TEST_F(IconSelectorTest, ConfirmingStoresThePickAndTheDefaultClearsIt) {
    documents["https://src.example/a.json"] = Document("A", {{"a", "https://i/a.png"}, {"b", "https://i/b.png"}});
    AddSource("https://src.example/a.json", "A");
    Await(vm->InitializeAsync());
    QSignalSpy changed(vm.get(), &ConfigIconSelectorViewModel::configIconChanged);
    // Picks "b", the second in natural order. The store is checked after `UpdateConfigIconAsync`,
    // which writes the pick and signals the change once.
    vm->DisplayIcons()[1]->Activate();
    EXPECT_TRUE(vm->IsIconSelected());
    Await(vm->UpdateConfigIconAsync());
    EXPECT_EQ(fx.Stored("c")->Icon, "https://i/b.png");
    EXPECT_EQ(changed.size(), 1);
    // Rebuilding the list marks the stored icon.
    vm->SetSearchText("b");
    EXPECT_TRUE(vm->DisplayIcons()[0]->IsSelected());
    Await(vm->UseDefaultIconAsync());
    // The default is stored as an empty address, not as the address of some picture.
    EXPECT_EQ(fx.Stored("c")->Icon, "");
    EXPECT_FALSE(vm->IsIconSelected());
}

// Uses the real fetch over HTTP, not the fetcher that the other tests replace. The outcomes
// differ: a document, an empty result for the JSON value null, and an exception for a redirect, a
// missing page or a scheme other than HTTP.
TEST(IconSourceFetchTest, FetchesOverHttpAndRefusesRedirectsAndOtherSchemes) {
    rz::emby::test::FakeEmbyServer server;
    // The null description and the unknown "extra" field must not make the document unreadable.
    server.OnJson("GET", "/icons.json",
                  R"({"name":"Web","description":null,"extra":1,"icons":[{"name":"n","url":"https://i/n.png"}]})");
    // The redirect leads to a document that exists, so following it would succeed; only refusing
    // it gives the exception expected below.
    server.On("GET", "/moved.json", [](const httplib::Request&, httplib::Response& res) {
        res.status = 302;
        res.set_header("Location", "/icons.json");
    });
    server.OnJson("GET", "/null.json", "null");
    auto doc = ConfigIconSelectorViewModel::FetchDocument(server.Url() + "/icons.json");
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->Name, "Web");
    ASSERT_TRUE(doc->Icons);
    EXPECT_EQ(doc->Icons->size(), 1u);
    EXPECT_FALSE(ConfigIconSelectorViewModel::FetchDocument(server.Url() + "/null.json"));
    EXPECT_ANY_THROW(ConfigIconSelectorViewModel::FetchDocument(server.Url() + "/moved.json"));
    EXPECT_ANY_THROW(ConfigIconSelectorViewModel::FetchDocument(server.Url() + "/absent.json"));
    EXPECT_ANY_THROW(ConfigIconSelectorViewModel::FetchDocument("file:///etc/hostname"));
    // The check on a typed address is separate from the fetch and makes no request, so these hosts
    // need not exist.
    EXPECT_FALSE(ConfigIconSelectorViewModel::isValidSourceUrl("ftp://x/y"));
    EXPECT_TRUE(ConfigIconSelectorViewModel::isValidSourceUrl("https://x/y.json"));
}

}  // namespace
}  // namespace rz::app::sharedtest
