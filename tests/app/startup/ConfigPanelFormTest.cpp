/*
 * Checks the rules of the connection forms without any server: how an address is split, which
 * input is refused with which tip, and what an edit loads and stores. The validation tests hand a
 * table to RunFormCases, which types each row into a panel and awaits its check. The editing tests
 * give the page a configuration, call onShown so that the panel reads it, and then save through
 * the panel. That order matters, since the form is filled or cleared when the panel is shown.
 */
#include <gtest/gtest.h>

#include "StartupPageTestSupport.h"
#include "app/common/models/WebDavConfig.h"
#include "app/startup/EmbyConfigPanelViewModel.h"
#include "app/startup/SmbConfigPanelViewModel.h"
#include "app/startup/WebDavConfigPanelViewModel.h"

namespace rz::app::test {
namespace {

TEST(ConfigPanelForm, ServerAddressesSplitIntoHostPortAndPath) {
    struct Case {
        const char* Text;
        std::optional<HttpAddress> Expected;
    };
    // Scheme and host come back in lower case and without the port, which falls back to 443 or 80.
    // A missing path becomes "/", and an existing one keeps its slashes. The path is decoded, so
    // "a %20b" holds two spaces: the typed one and the one from "%20". A space in the host is not
    // repaired but makes the address invalid.
    const Case cases[] = {
        {"HTTP://Media.EXAMPLE:8096/emby/", HttpAddress{"http://media.example", 8096, "/emby/"}},
        {"https://media.example", HttpAddress{"https://media.example", 443, "/"}},
        {"http://10.0.0.2/jf", HttpAddress{"http://10.0.0.2", 80, "/jf"}},
        {"http://[::1]:8920/", HttpAddress{"http://[::1]", 8920, "/"}},
        // A space is the "%20" it stands for, written either way and never encoded twice.
        {"https://nas/my films/", HttpAddress{"https://nas", 443, "/my films/"}},
        {"https://nas/my%20films/", HttpAddress{"https://nas", 443, "/my films/"}},
        {"https://nas/a %20b", HttpAddress{"https://nas", 443, "/a  b"}},
        {"https://my nas/", std::nullopt},
        {"media.example:8096", std::nullopt},  // the host name reads as the scheme
        {"ftp://media.example", std::nullopt},
        {"/relative/path", std::nullopt},
        {"", std::nullopt},
        {"http://", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        auto got = ParseHttpAddress(QString::fromUtf8(c.Text));
        // Presence is compared first, with ASSERT, because the lines below dereference both
        // values. Rows that expect no address are finished after the next line.
        ASSERT_EQ(got.has_value(), c.Expected.has_value());
        if (!got) continue;
        EXPECT_EQ(got->Host, c.Expected->Host);
        EXPECT_EQ(got->Port, c.Expected->Port);
        EXPECT_EQ(got->Path, c.Expected->Path);
    }
    // The port is written out even when it is the scheme's default, and the path is appended as it
    // stands.
    EXPECT_EQ(ComposeAddress(std::string("https://nas"), 443, std::string("/dav")), "https://nas:443/dav");
    EXPECT_EQ(ComposeAddress(std::string("http://nas"), 8096, std::string("/")), "http://nas:8096/");
}

// One row of a form table. Name labels the row in failure output, while ConfigName is what gets
// typed into the form.
struct FormCase {
    const char* Name;
    QString Host, ConfigName, User, Password;
    std::optional<StringNames> Tip;  // none: the form passes
};

void RunFormCases(StartupFixture& f, StartupPageControlBase& panel, const std::vector<FormCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // One panel and one window serve the whole table, so tips are cleared and all four fields
        // are set for each row. Otherwise a row could pass or fail on what the previous one left.
        f.Window().Tips.clear();
        panel.SetHost(c.Host);
        panel.SetConfigName(c.ConfigName);
        panel.SetUserName(c.User);
        panel.SetPassword(c.Password);
        // The check either passes without any tip or fails with exactly one error tip. Comparing
        // the whole list also catches a form that reports a second problem after the first.
        bool valid = QCoro::waitFor(panel.CheckConfigValidAsync());
        EXPECT_EQ(valid, !c.Tip.has_value());
        if (c.Tip)
            EXPECT_EQ(f.Window().TipsOf(kit::InfoType::Error), std::vector<QString>{Text(*c.Tip)});
        else
            EXPECT_TRUE(f.Window().Tips.empty());
    }
}

TEST(ConfigPanelForm, MediaServerFormNeedsAnHttpAddressAndAUserName) {
    StartupFixture f;
    // An address without a scheme is completed, so " nas:8096 " passes, whereas one with a scheme
    // other than http or https is refused. Only a truly empty user name is an error: three blanks
    // pass. Password and configuration name may stay empty.
    RunFormCases(f, f.Page().EmbyPanel(),
                 {
                     {"empty address", "", "", "u", "", StringNames::InvalidUrl},
                     {"no scheme: http is put in front", " nas:8096 ", "", "u", "", std::nullopt},
                     {"ftp", "ftp://nas", "", "u", "p", StringNames::InvalidUrl},
                     {"no user", "http://nas", "", "", "p", StringNames::EmptyUserName},
                     {"empty password and name are fine", "http://nas", "", "u", "", std::nullopt},
                     {"blank user name passes", "HTTPS://NAS:8920/emby/", "", "   ", "", std::nullopt},
                 });
}

TEST(ConfigPanelForm, SmbFormNeedsAnIpANameAndBothOrNoCredentials) {
    StartupFixture f;
    // Credentials are all or nothing: user and password both empty means anonymous, both filled is
    // fine, and one alone is refused. The address has to be an IP literal, and IPv6 such as "::1"
    // counts as one.
    RunFormCases(f, f.Page().SmbPanel(),
                 {
                     {"host name", "nas.local", "n", "", "", StringNames::InvalidIP},
                     {"empty", "", "n", "", "", StringNames::InvalidIP},
                     {"no name", "10.0.0.2", "", "", "", StringNames::InvalidConfigName},
                     {"user only", "10.0.0.2", "n", "u", "", StringNames::InvalidUserNameOrPassword},
                     {"password only", "10.0.0.2", "n", "", "p", StringNames::InvalidUserNameOrPassword},
                     {"anonymous", "10.0.0.2", "n", "", "", std::nullopt},
                     {"ipv6 with credentials", "::1", "n", "u", "p", std::nullopt},
                 });
}

TEST(ConfigPanelForm, WebDavFormNeedsAnHttpAddressANameAndBothOrNoCredentials) {
    StartupFixture f;
    // "dav" is refused here because this form does not put http in front, as the media server form
    // does with "nas:8096".
    RunFormCases(f, f.Page().WebDavPanel(),
                 {
                     {"not absolute", "dav", "n", "", "", StringNames::InvalidUrl},
                     {"no name", "https://dav", "", "", "", StringNames::InvalidConfigName},
                     {"user only", "https://dav", "n", "u", "", StringNames::InvalidUserNameOrPassword},
                     {"fine", "https://dav/files", "n", "u", "p", std::nullopt},
                 });
}

TEST(ConfigPanelForm, ShownPanelFillsFromTheEditedConfigurationOrClears) {
    StartupFixture f;
    auto& panel = f.Page().WebDavPanel();
    WebDavConfig stored;
    stored.Id = "dav1";
    stored.Name = "Files";
    stored.Host = "https://dav.example";
    stored.Path = "/remote.php/dav";
    stored.UserName = "bob";
    stored.Password = "pw";  // no port stored: the scheme's default is shown
    // The configuration is handed to the page before onShown, which is when the panel copies it
    // into the form.
    f.Page().SetNeedModifyConfig(MakeConfig("dav1", ConnectorType::WebDav, json::Write(stored, json::AppContract)));
    panel.onShown();
    EXPECT_TRUE(panel.IsEditing());
    EXPECT_EQ(panel.ConfigName(), "Files");
    EXPECT_EQ(panel.Host(), "https://dav.example:443/remote.php/dav");
    EXPECT_EQ(panel.UserName(), "bob");
    EXPECT_EQ(panel.Password(), "pw");

    // Saving the edit keeps the id and returns to the list.
    panel.SetConfigName("Renamed");
    // So far the page alone knew this configuration. It goes into the store now, so that the save
    // meets an existing row with the id "dav1".
    f.StoreConfig(*f.Page().NeedModifyConfig());
    QCoro::waitFor(panel.SaveAsync());
    auto saved = json::Read<WebDavConfig>(*f.Stored("dav1")->DetailJson);
    EXPECT_EQ(saved.Id, "dav1");
    EXPECT_EQ(saved.Name, "Renamed");
    // The original had no port. The form showed ":443", and saving splits that address again, so
    // the default is now stored explicitly.
    EXPECT_EQ(saved.Port, 443);
    EXPECT_EQ(saved.Path, "/remote.php/dav");

    // With no configuration to edit, showing the panel must empty all the fields. Otherwise the
    // address and password of the last edit would appear in a new form.
    f.Page().clearModifyConfig();
    panel.onShown();
    EXPECT_FALSE(panel.IsEditing());
    EXPECT_TRUE(panel.ConfigName().isEmpty() && panel.Host().isEmpty() && panel.UserName().isEmpty() &&
                panel.Password().isEmpty());
}

TEST(ConfigPanelForm, SmbSaveAlwaysWritesPort445) {
    StartupFixture f;
    SmbConnectorConfig stored;
    stored.Name = "NAS";
    stored.IP = "10.0.0.5";
    // A value other than 445 is stored on purpose. The save below must replace 4455, which it
    // would not do if it carried the old field over.
    stored.ProxyPort = 4455;
    f.StoreConfig(MakeConfig("smb1", ConnectorType::Smb, json::Write(stored, json::AppContract)));
    f.Page().SetNeedModifyConfig(f.Stored("smb1"));
    auto& panel = f.Page().SmbPanel();
    panel.onShown();
    EXPECT_EQ(panel.Host(), "10.0.0.5");
    // A new address pasted with blanks around it is stored without them.
    panel.SetHost(" 10.0.0.6\t ");
    QCoro::waitFor(panel.SaveAsync());
    const auto saved = json::Read<SmbConnectorConfig>(*f.Stored("smb1")->DetailJson);
    EXPECT_EQ(saved.ProxyPort, 445);
    EXPECT_EQ(saved.IP, "10.0.0.6");
    EXPECT_EQ(panel.Host(), "10.0.0.6");
}

}  // namespace
}  // namespace rz::app::test
