/*
 * Checks the registry of source kinds and how the view model opens stored configurations. A table
 * of sample records drives the parameterised tests: each record goes through its kind's
 * ReadSettings, and the result is checked by variant index, by displayed name and by the way back
 * to the kind. The other tests cover repeated registration, opening, failed opening and switching
 * in place, and the numbers QML sees for the kinds.
 */
#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>

#include "ShellTestSupport.h"
#include "app/common/SettingsToolkit.h"
#include "app/common/SourceKind.h"
#include "app/shell/App.h"
#include "app/shell/NavigationViewModel.h"
#include "app/shell/SourceKindRegistration.h"
#include "app/startup/ConnectorConfigText.h"
#include "ui-kit/QmlEngine.h"

namespace rz::app::test {
namespace {

// One sample record with what its kind must make of it. Index 0 belongs to a default-constructed
// ConnectorSettings, which has no kind, so the rows start at 1.
struct KindCase {
    ConnectorType Type;
    std::string Detail;
    std::size_t SettingsIndex;  // the alternative of ConnectorSettings the kind reads
    std::string Name;
    bool Offered;
    QString Panel;
};

class SourceKindsTest : public ::testing::TestWithParam<KindCase> {};

// Each kind reads its own record: a kind wired to another kind's record would fail here.
TEST_P(SourceKindsTest, EveryKindReadsItsOwnSettingsAndNamesThem) {
    ShellFixture f;
    const auto& c = GetParam();
    const auto* kind = SourceKinds::Shared().Find(c.Type);
    ASSERT_TRUE(kind);
    // Asserted rather than expected, because the lines below call all three and an unset one must
    // end the test first.
    ASSERT_TRUE(kind->Title && kind->ReadSettings && kind->Summarize);
    EXPECT_FALSE(kind->Title().isEmpty());
    EXPECT_FALSE(kind->IconName.empty());
    auto settings = kind->ReadSettings(c.Detail);
    EXPECT_EQ(settings.index(), c.SettingsIndex);
    EXPECT_EQ(kind->Summarize(settings).Name, c.Name);
    EXPECT_EQ(kind->IsOffered, c.Offered);
    EXPECT_EQ(kind->PanelName, c.Panel);
    // Truncated JSON has to throw instead of giving a default record; the view model's test of an
    // unreadable configuration relies on this.
    EXPECT_THROW(kind->ReadSettings("{\"Name\":"), std::exception);
}

// A new configuration's kind is found from its settings record: a kind registered with another
// kind's index would store the settings under the wrong type.
TEST_P(SourceKindsTest, TheSettingsNameTheirKind) {
    ShellFixture f;
    const auto& c = GetParam();
    const auto* kind = SourceKinds::Shared().Find(c.Type);
    ASSERT_TRUE(kind);
    // Compares addresses, so both lookups must lead to the same registered record: the Smb row
    // reads into index 3, and index 3 must give back the record found by ConnectorType::Smb.
    EXPECT_EQ(SourceKinds::Shared().OfSettings(kind->ReadSettings(c.Detail)), kind);
    EXPECT_EQ(SourceKinds::Shared().OfSettings(ConnectorSettings()), nullptr);
}

// The names come from different fields. Local has none of its own and takes the last folder of its
// path, so "/srv/Films/" gives "Films" despite the trailing slash; BiliBili and OneOneFive take
// UserName. Local is also the one row with an empty panel name.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SourceKindsTest,
    ::testing::Values(
        KindCase{ConnectorType::Local, R"({"Path":"/srv/Films/"})", 1, "Films", true, ""},
        KindCase{ConnectorType::WebDav, R"({"Id":"w","Name":"Dav","Host":"https://dav.lan"})", 2, "Dav", true,
                 "webDavConfigPanel"},
        KindCase{ConnectorType::Smb, R"({"Name":"NAS","IP":"10.0.0.5"})", 3, "NAS", true, "smbConfigPanel"},
        KindCase{ConnectorType::Emby, R"({"Name":"Home","Host":"http://h","Port":8096})", 4, "Home", true,
                 "embyConfigPanel"},
        KindCase{ConnectorType::Jellyfin, R"({"Name":"JF","Host":"http://h","Port":8096})", 5, "JF", true,
                 "jellyfinConfigPanel"},
        KindCase{ConnectorType::BiliBili, R"({"UserName":"bili-user"})", 6, "bili-user", true,
                 "biliBiliConfigPanel"},
        KindCase{ConnectorType::OneOneFive, R"({"UserName":"drive-user","ExpiresTime":0})", 7, "drive-user", true,
                 "oneOneFiveConfigPanel"}));

// The configuration parts fill the record another area may have registered; they never replace it.
TEST(SourceKindsRegistry, RegisteringFillsTheRecordsInPlaceAndTwiceChangesNothing) {
    // A registry of its own, so that a record can exist before registration, which the shared one
    // could not promise.
    SourceKinds kinds;
    const SourceKind* smb = &kinds.Edit(ConnectorType::Smb);
    RegisterSourceKinds(kinds);
    RegisterSourceKinds(kinds);
    // Seven kinds, not fourteen after two registrations, nor eight because Smb was there
    // beforehand. The pointer taken before registering must still be the Smb record, now filled
    // in.
    EXPECT_EQ(kinds.All().size(), 7u);
    EXPECT_EQ(kinds.Find(ConnectorType::Smb), smb);
    EXPECT_EQ(smb->IconName, "smb");
    EXPECT_EQ(kinds.Get(ConnectorType::Emby).SearchPage, "EmbySearchPage");
    // For a type without a record, Find answers null while Get throws, so callers of Get need a
    // type known to be registered.
    EXPECT_FALSE(kinds.Find(static_cast<ConnectorType>(99)));
    EXPECT_THROW(kinds.Get(static_cast<ConnectorType>(99)), std::out_of_range);
}

// GoogleTest makes a new fixture object for each test, so no test sees the configuration another
// one opened.
class OpenConfigurationTest : public ::testing::Test {
protected:
    ShellFixture f;
};

TEST_F(OpenConfigurationTest, TheOpenConfigurationKeepsItsSettingsReadOnce) {
    f.StoreConfig(MakeConfig("dav", ConnectorType::WebDav,
                             R"({"Id":"dav","Name":"Dav","Host":"https://dav.lan","UserName":"u","Password":"p"})"));
    // Before anything is opened there is no kind, and the settings hold the empty alternative.
    EXPECT_FALSE(f.App().Kind());
    EXPECT_TRUE(std::holds_alternative<std::monostate>(f.App().Settings()));
    ASSERT_TRUE(QCoro::waitFor(f.App().ReloadConfigAsync("dav")));
    const auto* webDav = f.App().SettingsAs<WebDavConfig>();
    ASSERT_TRUE(webDav);
    EXPECT_EQ(webDav->Host, "https://dav.lan");
    EXPECT_EQ(webDav->Password, "p");
    // Asking for another kind's record gives null rather than a converted one, so callers must
    // check the pointer.
    EXPECT_FALSE(f.App().SettingsAs<EmbyConnectorConfig>());
    ASSERT_TRUE(f.App().Kind());
    EXPECT_EQ(f.App().Kind()->Type, ConnectorType::WebDav);
    EXPECT_EQ(f.App().ConfigName(), "Dav");
}

TEST_F(OpenConfigurationTest, AnUnreadableConfigurationChangesNothing) {
    f.StoreConfig(MakeConfig("l", ConnectorType::Local, R"({"Path":"/srv/Films"})"));
    // Storing succeeds because the detail is only text at this point; the failure comes when the
    // configuration is opened.
    f.StoreConfig(MakeConfig("bad", ConnectorType::Smb, R"({"Name":)"));
    ASSERT_TRUE(QCoro::waitFor(f.App().ReloadConfigAsync("l")));
    bool failed = false;
    // The exception is caught inside the coroutine, so waitFor returns normally and the test can
    // go on to look at the state. The references are passed as parameters because captures would
    // live in the lambda object, not in the coroutine's frame.
    QCoro::waitFor([](AppViewModel& app, bool& failed) -> QCoro::Task<> {
        try {
            co_await app.ReloadConfigAsync("bad");
        } catch (const std::exception&) {
            failed = true;
        }
    }(f.App(), failed));
    EXPECT_TRUE(failed);
    // The failed reload must leave both the configuration and its settings at "l", never the id of
    // one with the record of the other.
    EXPECT_EQ(f.App().Config()->Id, "l");
    ASSERT_TRUE(f.App().SettingsAs<LocalConnectorConfig>());
    EXPECT_EQ(f.App().SettingsAs<LocalConnectorConfig>()->Path, "/srv/Films");
    // An unknown id is reported by false, unlike an unreadable record, which throws; it too keeps
    // "l" open.
    EXPECT_FALSE(QCoro::waitFor(f.App().ReloadConfigAsync("missing")));
    EXPECT_EQ(f.App().Config()->Id, "l");
}

// The switch in place opens the configuration it is given, whatever the setting kept for the next start.
TEST_F(OpenConfigurationTest, TheSwitchInPlaceOpensTheIdItIsGiven) {
    f.StoreConfig(MakeConfig("a", ConnectorType::Local, R"({"Path":"/srv/A"})"));
    f.StoreConfig(MakeConfig("b", ConnectorType::Local, R"({"Path":"/srv/B"})"));
    // The setting names "a" while the command is given "b", so a command that followed the setting
    // would end on the wrong configuration.
    SettingsToolkit::WriteLocalSetting<std::string>(SettingNames::LastOpenConfig, "a");
    ASSERT_TRUE(QCoro::waitFor(f.App().ReloadConfigAsync("a")));
    auto* command = f.App().ClearCurrentAppStatesCommand();
    QCoro::waitFor(command->ExecuteAsync(QString("b")));
    EXPECT_EQ(f.App().Config()->Id, "b");
    EXPECT_EQ(f.App().ConfigName(), "B");
    ASSERT_TRUE(f.App().SettingsAs<LocalConnectorConfig>());
    EXPECT_EQ(f.App().SettingsAs<LocalConnectorConfig>()->Path, "/srv/B");
    // No id: the current configuration again.
    QCoro::waitFor(command->ExecuteAsync());
    EXPECT_EQ(f.App().Config()->Id, "b");
}

TEST(ConnectorTypeQmlTest, QmlNamesTheKindsWithTheStoredValues) {
    ShellFixture f;
    // Declared after the fixture, so the engine is destroyed before the container; the component
    // and its object, declared later still, go before the engine.
    kit::QmlEngine engine;
    InitializeAppModule(engine);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport RarezoRurozo.Common\nimport RarezoRurozo.Startup\n"
                      "QtObject { property var values: [ConnectorType.Local, ConnectorType.WebDav, ConnectorType.Smb,"
                      " ConnectorType.Emby, ConnectorType.Jellyfin, ConnectorType.BiliBili, ConnectorType.OneOneFive]"
                      "; property string title: Connectors.title(ConnectorType.Jellyfin) }",
                      QUrl());
    std::unique_ptr<QObject> object(component.create());
    // create() returns null when the QML does not compile or an import is missing, and the message
    // then carries the component's errors.
    ASSERT_TRUE(object) << component.errorString().toStdString();
    auto values = object->property("values").toList();
    ASSERT_EQ(values.size(), 7);
    // Each value must equal its place in the list, from Local at 0 to OneOneFive at 6. The size is
    // asserted first, since an empty list would pass this loop without a single check.
    for (int i = 0; i < values.size(); ++i) EXPECT_EQ(values[i].toInt(), i);
    EXPECT_EQ(object->property("title").toString(), "Jellyfin");
}

}  // namespace
}  // namespace rz::app::test
