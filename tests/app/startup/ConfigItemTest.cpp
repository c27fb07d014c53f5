// Configuration items, backup lines and the backup-line form.
#include <gtest/gtest.h>

#include "SharedClientsTestSupport.h"
#include "app/common/models/WebDavConfig.h"
#include "app/shell/BackupLineViewModel.h"
#include "app/startup/BackupLineEditor.h"
#include "app/startup/ConnectorConfigItemViewModel.h"

namespace rz::app::sharedtest {
namespace {

// Holds a new SharedClientsFixture for each test, as googletest builds the fixture object anew
// every time. Configurations stored, opened or tipped about in one test are therefore not there in
// the next.
class ConfigItemTest : public ::testing::Test {
protected:
    SharedClientsFixture fx;

    // Without an activate argument the item gets an empty action, which is enough for tests that
    // never activate it.
    std::unique_ptr<ConnectorConfigItemViewModel> Item(const ConnectorConfig& config,
                                                       ConnectorConfigItemViewModel::ItemAction activate = {}) {
        return std::make_unique<ConnectorConfigItemViewModel>(config, std::move(activate), true);
    }
};

TEST_F(ConfigItemTest, DisplayFieldsFollowTheKind) {
    struct Case {
        ConnectorType type;
        std::string detail;
        QString name, extra, tip;
        bool editable;
    };
    WebDavConfig webDav;
    webDav.Name = "NAS";
    webDav.Host = "https://dav.example";
    webDav.Port = 5006;
    // Both copies are taken while Port is 5006 and reset afterwards, so the first WebDAV row keeps
    // its explicit port. With no port the tip falls back to the scheme's default: 443 for https,
    // 80 for http.
    WebDavConfig httpsNoPort = webDav, httpNoPort = webDav;
    httpsNoPort.Port.reset();
    httpNoPort.Port.reset();
    httpNoPort.Host = "http://dav.example";
    const Case cases[] = {
        {ConnectorType::Local, R"({"Path":"/home/me/Videos/"})", "Videos", Text(StringNames::LocalFiles),
         "/home/me/Videos/", false},
        {ConnectorType::WebDav, json::Write(webDav), "NAS", "WebDAV", "https://dav.example:5006", true},
        {ConnectorType::WebDav, json::Write(httpsNoPort), "NAS", "WebDAV", "https://dav.example:443", true},
        {ConnectorType::WebDav, json::Write(httpNoPort), "NAS", "WebDAV", "http://dav.example:80", true},
        {ConnectorType::Smb, R"({"Name":"Box","IP":"10.0.0.2","UserName":""})", "Box", "SMB", "10.0.0.2", true},
        // One rule for the second line: the kind, then the account the first line does not show.
        {ConnectorType::Smb, R"({"Name":"Box","IP":"10.0.0.2","UserName":"joe@corp"})", "Box", "SMB \u00B7 joe",
         "10.0.0.2", true},
        {ConnectorType::WebDav, R"({"Name":"NAS","Host":"http://dav.lan","Port":80,"UserName":"bob"})", "NAS",
         "WebDAV \u00B7 bob", "http://dav.lan:80", true},
        {ConnectorType::Emby, EmbyDetail("http://emby.lan", 8096, "t", "ann@mail.example"), "Home Emby",
         "Emby \u00B7 ann", "http://emby.lan", true},
        {ConnectorType::BiliBili, R"({"Token":null,"Cookies":null,"UserName":"bili-user"})", "bili-user",
         Text(StringNames::BiliBili), "", false},
        {ConnectorType::OneOneFive, R"({"UserName":"drive-user","ExpiresTime":0})", "drive-user",
         Text(StringNames::OneOneFive), "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.detail);
        auto item = Item(MakeConfig("c", c.type, c.detail));
        EXPECT_EQ(item->DisplayName(), c.name);
        EXPECT_EQ(item->ExtraTitle(), c.extra);
        EXPECT_EQ(item->ToolTip(), c.tip);
        EXPECT_EQ(item->IsModifyEnabled(), c.editable);
        EXPECT_FALSE(item->IsBroken());
        // No row sets an open time, so each one must show the text for a configuration that was
        // not opened yet.
        EXPECT_EQ(item->LastOpenTime(), Text(StringNames::NeverOpen));
    }
}

TEST_F(ConfigItemTest, LastOpenTimeShowsTheStoredClockTime) {
    auto config = MakeConfig("c", ConnectorType::Local, R"({"Path":"/v"})");
    // The last argument is the offset from UTC in minutes, 8 * 60 = 480. The expected text repeats
    // 05:06:07 unchanged, so the item must print the stored clock time and not convert it to the
    // zone of the machine; the test then passes in any time zone.
    config.LastOpenTime = json::DateTimeOffset::FromParts(2026, 3, 4, 5, 6, 7, 0, 8 * 60);
    EXPECT_EQ(Item(config)->LastOpenTime(), "2026-03-04 05:06:07");
}

TEST_F(ConfigItemTest, UnreadableSettingsShowAFallbackAndCanBeRemoved) {
    // The JSON stops before its closing brace, so it cannot be parsed. The item must survive that:
    // it shows the kind's name, offers no editing, and can still be deleted from the store.
    auto config = MakeConfig("broken", ConnectorType::Emby, "{\"Name\": 12");
    fx.StoreConfig(config);
    auto item = Item(config);
    EXPECT_TRUE(item->IsBroken());
    EXPECT_EQ(item->DisplayName(), "Emby");
    EXPECT_FALSE(item->IsModifyEnabled());
    bool removed = false;
    // The flag shows that the owner is told about the removal; the store check after it shows that
    // the row is really gone. One without the other would leave the list and the store out of
    // step.
    item->SetRemovedAction([&](ConnectorConfigItemViewModel*) { removed = true; });
    Await(item->RemoveAsync());
    EXPECT_TRUE(removed);
    EXPECT_FALSE(fx.Stored("broken"));
}

TEST_F(ConfigItemTest, TheConfigurationInUseIsNotRemoved) {
    auto config = MakeConfig("open", ConnectorType::Local, R"({"Path":"/v"})");
    // Opening the configuration is what makes it count as in use. Removal then has to do three
    // things: leave the row, not call the removed action, and show exactly one error tip.
    fx.Open(config);
    auto item = Item(config);
    EXPECT_TRUE(item->IsInUse());
    bool removed = false;
    item->SetRemovedAction([&](ConnectorConfigItemViewModel*) { removed = true; });
    Await(item->RemoveAsync());
    EXPECT_FALSE(removed);
    EXPECT_TRUE(fx.Stored("open"));
    EXPECT_EQ(fx.Window().TipsOf(kit::InfoType::Error).size(), 1u);

    // "open" is still open here. A second configuration must nevertheless be removable, which
    // shows that the refusal depends on which configuration is open and not on whether one is open
    // at all.
    auto other = MakeConfig("other", ConnectorType::Local, R"({"Path":"/w"})");
    fx.StoreConfig(other);
    auto otherItem = Item(other);
    EXPECT_FALSE(otherItem->IsInUse());
    Await(otherItem->RemoveAsync());
    EXPECT_FALSE(fx.Stored("other"));
}

TEST_F(ConfigItemTest, IconIsTheOwnAddressElseTheKindsPicture) {
    auto config = MakeConfig("c", ConnectorType::Jellyfin, JellyfinDetail("http://j", 8096, "", std::nullopt));
    config.Icon = "https://icons.example/j.png";
    auto item = Item(config);
    // The icon arrives some time after construction, so the test waits for a non-empty address.
    // ASSERT stops here on a timeout, since the checks below would say nothing about an icon that
    // was not loaded.
    ASSERT_TRUE(WaitUntil([&] { return !item->Icon().isEmpty(); }));
    EXPECT_EQ(item->Icon(), QUrl("https://icons.example/j.png"));
    EXPECT_FALSE(item->IsPackagedIcon());
    config.Icon = "";
    item->SetData(config);
    // SetData hands over the configuration without an icon address, and the reload is awaited
    // before Icon is read. Reading earlier could still return the address from the first half of
    // the test.
    Await(item->ReloadIconAsync());
    EXPECT_EQ(item->Icon(), ConnectorConfigItemViewModel::DefaultIconOf(ConnectorType::Jellyfin));
    EXPECT_TRUE(item->Icon().isLocalFile());
    EXPECT_TRUE(item->IsPackagedIcon());
}

TEST_F(ConfigItemTest, ActivateAndModifyRunTheOwnersActions) {
    int activated = 0, modified = 0;
    auto emby = Item(MakeConfig("e", ConnectorType::Emby, EmbyDetail("http://e", 1, "")),
                     [&](ConnectorConfigItemViewModel*) { ++activated; });
    emby->SetModifyAction([&](ConnectorConfigItemViewModel*) { ++modified; });
    emby->ActivateCommand()->execute();
    emby->ModifyCommand()->execute();
    // The action is set on the local item as well, so modified would reach 2 if Modify ran it. The
    // expected 1 comes from the Emby item alone.
    auto local = Item(MakeConfig("l", ConnectorType::Local, R"({"Path":"/v"})"));
    local->SetModifyAction([&](ConnectorConfigItemViewModel*) { ++modified; });
    local->Modify();  // not offered for local folders
    EXPECT_EQ(activated, 1);
    EXPECT_EQ(modified, 1);
    // The name is cut at the first @: "a@b@c" gives "a" and not "a@b". A name without one comes
    // back whole.
    EXPECT_EQ(ConnectorConfigItemViewModel::NormalizeUserName("a@b@c"), "a");
    EXPECT_EQ(ConnectorConfigItemViewModel::NormalizeUserName("plain"), "plain");
}

TEST(BackupLineTest, CommandsRunTheOwnersFunctions) {
    // There is no fixture in this test, so it has to set up the application itself before it
    // awaits anything.
    rz::app::test::EnsureApplication();
    BackupLine data;
    data.Id = "l1";
    data.Name = "Office";
    data.Host = "https://office.example";
    data.Port = 8920;
    data.Path = "emby";
    std::vector<std::string> calls;
    // Makes a coroutine function that notes its name when run. The captures of a coroutine lambda
    // live in the lambda object and not in the coroutine, so that object must outlive the run;
    // here the coroutine ends without suspending. The list is captured by reference and is
    // declared before the line, so it outlives it.
    auto record = [&calls](std::string name) {
        return [&calls, name](BackupLineViewModel*) -> QCoro::Task<> {
            calls.push_back(name);
            co_return;
        };
    };
    BackupLineViewModel line(data, record("active"), record("edit"), record("delete"));
    EXPECT_EQ(line.Name(), "Office");
    // Path is stored without a leading slash, and the address puts one between port and path.
    EXPECT_EQ(line.Url(), "https://office.example:8920/emby");  // without the Emby rule
    EXPECT_FALSE(line.IsSelected());
    Await(line.ActiveAsync());
    Await(line.EditAsync());
    Await(line.DeleteAsync());
    // Comparing the whole list proves that each method ran its own function, once, in the order of
    // the calls.
    EXPECT_EQ(calls, (std::vector<std::string>{"active", "edit", "delete"}));
    BackupLineViewModel bare(data, {}, {}, {});
    Await(bare.EditAsync());  // nothing to run
}

TEST(BackupLineEditorTest, ChecksTheAddressFirstThenTheName) {
    struct Case {
        QString host, name;
        std::optional<StringNames> problem;
    };
    // The row with both fields empty fixes the order: the address problem is reported and the name
    // is not looked at. Blanks alone count as empty, but blanks around a valid address are
    // accepted. An address without a scheme is refused, while ftp passes here.
    const Case cases[] = {
        {"", "n", StringNames::InvalidUrl},
        {"   ", "n", StringNames::InvalidUrl},
        {"example.com/path", "n", StringNames::InvalidUrl},
        {"http://example.com", "  ", StringNames::InvalidConfigName},
        {"", "", StringNames::InvalidUrl},
        {"ftp://files.example:2121/x", "n", std::nullopt},
        {" https://example.com ", "Home", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host.toStdString());
        EXPECT_EQ(BackupLineEditor::Check(c.host, c.name), c.problem);
    }
}

TEST(BackupLineEditorTest, MakesLinesAndKeepsTheIdOfAnEditedOne) {
    // Without an existing id, MakeLine creates one of 32 characters. It also normalises what was
    // typed: the host becomes lower case, port 443 is derived from https, "/jelly/fin/" loses its
    // outer slashes and the name its blanks.
    auto fresh = BackupLineEditor::MakeLine("https://Media.Example/jelly/fin/", " Work ", std::nullopt);
    EXPECT_EQ(fresh.Id->size(), 32u);
    EXPECT_EQ(fresh.Host, "https://media.example");
    EXPECT_EQ(fresh.Port, 443);
    EXPECT_EQ(fresh.Path, "jelly/fin");
    EXPECT_EQ(fresh.Name, "Work");

    auto noPath = BackupLineEditor::MakeLine("http://10.0.0.5:8096", "LAN", std::nullopt);
    EXPECT_EQ(noPath.Port, 8096);
    // An address without a path gives an empty string, not "/".
    EXPECT_EQ(noPath.Path, "");

    // A space in the path is its %20, typed either way, encoded once.
    for (const char* typed : {"https://nas/my films/", "https://nas/my%20films/"}) {
        EXPECT_FALSE(BackupLineEditor::Check(QString::fromLatin1(typed), "NAS")) << typed;
        // The stored path stays percent-encoded. A typed "%20" must not become "%2520", so both
        // spellings have to end in the same "my%20films".
        EXPECT_EQ(BackupLineEditor::MakeLine(QString::fromLatin1(typed), "NAS", std::nullopt).Path, "my%20films") << typed;
    }

    rz::app::test::EnsureApplication();
    BackupLineEditor editor;
    // SetSource switches the editor to editing and fills the form. The address is put together
    // again with its port written out, so https without a port comes back with ":443".
    editor.SetSource(fresh);
    EXPECT_TRUE(editor.IsEditing());
    EXPECT_EQ(editor.Host(), "https://media.example:443/jelly/fin");
    EXPECT_EQ(editor.LineName(), "Work");
    editor.SetHost("http://other.example:81/");
    // The data is built from the form, but the id comes from the line set as source. Host, port
    // and path all change here while the id stays, so the result still stands for the same line.
    auto edited = editor.GetData();
    EXPECT_EQ(edited.Id, fresh.Id);
    EXPECT_EQ(edited.Host, "http://other.example");
    EXPECT_EQ(edited.Port, 81);
    EXPECT_EQ(edited.Path, "");
}

}  // namespace
}  // namespace rz::app::sharedtest
