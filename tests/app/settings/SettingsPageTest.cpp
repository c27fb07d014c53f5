/*
 * Checks the settings page end to end against a temporary home: values are set through the page's
 * view models, then read back with the typed readers of SettingsToolkit, from the raw container,
 * from the configuration store or from files on disk. Each test builds its own SettingsFixture,
 * and several call Restart() so that what the page shows next must have come from storage. The
 * helpers at the top pick a changed value for a control and read a key the way the program does,
 * which lets one loop cover the whole page. Later tests cover backup lines, keywords, the mpv
 * configuration file, the theme, and the clearing of the image and danmaku caches. Commands that
 * run asynchronously are waited for before their results are checked.
 */
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QSignalSpy>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "SettingsTestSupport.h"
#include "app/FakeWindows.h"
#include "app/common/PageFrames.h"
#include "app/common/models/PreferVideoKeyword.h"
#include "app/common/PlayerEnums.h"
#include "app/common/ResourceToolkit.h"
#include "app/common/SettingsToolkit.h"
#include "app/settings/PageSettings.h"
#include "app/settings/SettingsDependencies.h"
#include "app/sources/cloud115/OneOneFiveClientFactory.h"
#include "core/Paths.h"
#include "mpv/MpvEnums.h"
#include "ui-kit/SharedFontToolkit.h"
#include "platform/DataProtection.h"
#include "support/TempHome.h"
#include "ui-kit/ElementTheme.h"
#include "ui-kit/ImageCache.h"
#include "ui-kit/ViewModels.h"

namespace rz::app::test {
namespace {
using K = SettingNames;

// The keys a user changes on the page: those the page writes, and the danmaku display.
const std::set<K> kPageKeys = {
    K::AppTheme, K::HideWhenCloseWindow, K::PreferDecodeType, K::AppLanguage, K::LaunchWithLastConfig,
    K::PlayerPresenterMode, K::MpvLogLevel, K::AutoPlayNext, K::HideMainWindowOnPlay, K::UseSlimCollectionLayout,
    K::PreferSubtitleLanguage, K::PreferAudioLanguage, K::PreferAudioChannelLayout, K::UseExternalMpv,
    K::ExternalMpvPath, K::IsDanmakuEnabled, K::IsRecommendEnabled, K::MpvProxyType,
    K::AutoPassSystemProxyWhenUsingExternalMpv, K::StepBackwardSecond, K::StepForwardSecond,
    K::DanDanDanmakuLanguage, K::DanDanRelatedDanmakuEnabled, K::UseImmersiveCover,
    K::UseIntegrationWhenSinglePlayWindow, K::UsePreferVideoKeywords, K::MaxCacheSize, K::MaxCacheSeconds,
    K::ClickHistoryGoToDetail, K::StretchImageSubtitleToScreen, K::MpvBuiltInProfile, K::DanDanCustomEndpoint,
    K::UseStrmPlayDirectly, K::HrSeek, K::CustomMpvIpcServerName, K::DanmakuAutoTrack, K::IsBottomProgressBarVisible,
    K::IsChapterVisible, K::IsMediaCollectionTitleVisible, K::MediaLibraryOrderIndependent,
    K::RestartWhenReloadConfig, K::ShowTipWhenMediaEnd, K::IsMediaCollectionVisible, K::MaxVolume,
    // danmaku display
    K::IsDanmakuBold, K::DanmakuFontFamily, K::DanmakuSpeed, K::DanmakuArea, K::DanmakuFontSize, K::DanmakuOpacity,
    K::IsShowDanmaku, K::IsRollingDanmakuEnabled, K::IsTopDanmakuEnabled, K::IsBottomDanmakuEnabled,
    K::DanmakuOutlineSize,
    // dandanplay's signing and the address it signs
    K::DanDanAppId, K::DanDanAppSecret, K::DanDanApiAddress,
    // limits of server requests
    K::ApiRequestTimeoutSeconds, K::ApiMaxReplyMegabytes,
    // the 115 open API
    K::OneOneFive_ApiAddress, K::OneOneFive_ClientId};

// How the program's readers see an enumeration key: its member name, read with the real type.
template <class E>
std::function<std::string()> ReadAs(K key) {
    // The key is captured by value and the store is read when the function is called, so one
    // reader can be used again after each change.
    return [key] { return std::string(core::EnumName(SettingsToolkit::ReadLocalSetting<E>(key))); };
}
// A key listed here is read through its enumeration type by ReadBack and has its choices walked
// one by one in EveryOfferedChoiceIsAMemberTheProgramReads. An enumeration key left out would only
// be compared as text, and a stored name that is no member could then go unnoticed.
const std::map<K, std::function<std::string()>> kEnumReaders = {
    {K::AppTheme, ReadAs<kit::ElementTheme>(K::AppTheme)},
    {K::PreferDecodeType, ReadAs<DecodeType>(K::PreferDecodeType)},
    {K::MpvLogLevel, ReadAs<mpv::MpvLogLevel>(K::MpvLogLevel)},
    {K::PlayerPresenterMode, ReadAs<PlayerPresenterMode>(K::PlayerPresenterMode)},
    {K::PreferSubtitleLanguage, ReadAs<PlayerTrackLanguageKind>(K::PreferSubtitleLanguage)},
    {K::PreferAudioLanguage, ReadAs<PlayerTrackLanguageKind>(K::PreferAudioLanguage)},
    {K::MpvProxyType, ReadAs<MpvProxyType>(K::MpvProxyType)},
    {K::MpvBuiltInProfile, ReadAs<MpvBuiltInProfile>(K::MpvBuiltInProfile)},
    {K::HrSeek, ReadAs<mpv::HrSeekType>(K::HrSeek)},
};

// A value other than the key's default, in the page's form.
QVariant OtherValue(const SettingItemViewModel& item) {
    // The result is compared with the item's current value, so it differs from the default only
    // while the key is still untouched. Call it before SetValue.
    const auto& setting = item.Setting();
    const QVariant current = item.Value();
    if (!setting.Choices.empty()) {
        // Takes the last choice that differs from the current one: with choices A, B, C, a current
        // A gives C and a current C gives B. If no choice differs, the control's kind decides
        // below.
        for (auto it = setting.Choices.rbegin(); it != setting.Choices.rend(); ++it)
            if (QString::fromStdString(it->Stored) != current.toString()) return QString::fromStdString(it->Stored);
    }
    // A switch has just one other state.
    if (item.Control() == "toggle") return !current.toBool();
    // The far end of the range is used, or the near end when the value already sits at the
    // maximum. Both lie inside the range, so the page has no reason to alter the value and it can
    // be compared exactly.
    if (item.Control() == "number")
        return current.toDouble() == setting.Maximum ? setting.Minimum : setting.Maximum;
    // The key's own name makes each text different, so two text settings stored under each other's
    // key would show up as a mismatch.
    return QStringLiteral("value of ") + item.Key();
}

// The stored value as the rest of the program reads it, in the page's form.
QVariant ReadBack(const SettingItemViewModel& item) {
    // The enumeration readers come first because the switch below knows only the storage kinds: an
    // enumeration key would fall to the default branch and be read as plain text, without a check
    // that the text is a member.
    const auto key = item.Setting().Key;
    if (auto it = kEnumReaders.find(key); it != kEnumReaders.end()) return QString::fromStdString(it->second());
    switch (SettingSpecOf(key).Kind) {
    case SettingKind::Bool: return SettingsToolkit::ReadLocalSetting<bool>(key);
    case SettingKind::Int32: return SettingsToolkit::ReadLocalSetting<std::int32_t>(key);
    case SettingKind::Double: return SettingsToolkit::ReadLocalSetting<double>(key);
    default:  // a text, or an enumeration the program reads as its text
        // The default of the specification is passed along so that a key without a stored value
        // reads as its default and not as an empty text.
        return QString::fromStdString(
            SettingsToolkit::ReadLocalSetting<std::string>(key, std::string(SettingSpecOf(key).Default)));
    }
}

// A set folds duplicates together, so this shows which keys have a control but not how many
// controls a key has.
std::set<K> ItemKeys(SettingsPageViewModel& page) {
    std::set<K> keys;
    for (auto* group : page.Groups())
        for (auto* item : group->Items()) keys.insert(item->Setting().Key);
    return keys;
}

// Comparing the sets finds a key without a control as well as a control for a key not listed. A
// second control for AppTheme would leave the set unchanged, so the items are counted too: the
// count would then be one above kPageKeys.size(). A setting added to the page must also be added
// to kPageKeys.
TEST(SettingsPageTest, OffersOneControlForEveryStoredSettingTheUserChanges) {
    SettingsFixture f;
    EXPECT_EQ(ItemKeys(f.Page()), kPageKeys);
    std::size_t count = 0;
    for (auto* group : f.Page().Groups()) {
        EXPECT_FALSE(group->Title().isEmpty()) << group->Name().toStdString();
        for (auto* item : group->Items()) {
            ++count;
            EXPECT_FALSE(item->Title().isEmpty()) << item->Key().toStdString();
        }
    }
    EXPECT_EQ(count, kPageKeys.size()) << "each key has one control";
}

TEST(SettingsPageTest, TheDanDanPlaySecretIsAPasswordFieldKeptProtectedAtRest) {
    SettingsFixture f;
    // Walks the page again on each call, so the lookups after Restart() use the current page and
    // not an item found earlier.
    auto item = [&](K key) -> SettingItemViewModel* {
        for (auto* group : f.Page().Groups())
            for (auto* i : group->Items())
                if (i->Setting().Key == key) return i;
        return nullptr;
    };
    ASSERT_NE(item(K::DanDanAppId), nullptr);
    EXPECT_EQ(item(K::DanDanAppId)->Control(), "text");
    auto* secret = item(K::DanDanAppSecret);
    ASSERT_NE(secret, nullptr);
    EXPECT_EQ(secret->Control(), "secret");
    // A fresh home holds no secret, so the field starts out empty.
    EXPECT_EQ(secret->Value().toString(), "");

    secret->SetValue(QStringLiteral("s3cret"));
    // Read by its name through the shared instance, the setting comes back in its stored,
    // protected form. The read by key further down returns the plain text. Both are needed: the
    // first shows that the secret is not at rest in the clear, the second that the program can
    // still use it.
    const auto stored = SettingsToolkit::Shared()->ReadLocalSetting<std::string>("DanDanAppSecret", std::string());
    EXPECT_TRUE(platform::DataProtection::IsProtected(stored)) << stored;
    EXPECT_EQ(stored.find("s3cret"), std::string::npos);
    EXPECT_EQ(SettingsToolkit::ReadLocalSetting<std::string>(K::DanDanAppSecret), "s3cret");
    EXPECT_FALSE(secret->IsUnreadable());

    // After the restart the plain text can only come from the protected value in the store.
    f.Restart();
    ASSERT_NE(item(K::DanDanAppSecret), nullptr);
    EXPECT_EQ(item(K::DanDanAppSecret)->Value().toString(), "s3cret");
}

// The danmaku font of a fresh home is the family the system draws sans-serif text in (an installed
// one, never a name of another system's fonts); a stored choice stays.
TEST(SettingsPageTest, TheDanmakuFontDefaultsToTheSystemsSansSerifFamilyAndKeepsAStoredChoice) {
    SettingsFixture f;
    // Finds the item afresh for each use, as it is needed both before and after Restart().
    auto item = [&]() -> SettingItemViewModel* {
        for (auto* group : f.Page().Groups())
            for (auto* i : group->Items())
                if (i->Setting().Key == K::DanmakuFontFamily) return i;
        return nullptr;
    };
    ASSERT_NE(item(), nullptr);
    const QString family = item()->Value().toString();
    EXPECT_EQ(family.toStdString(), kit::DefaultFontFamily());
    EXPECT_FALSE(family.isEmpty());
    // Being equal to the toolkit's default is not enough: the family must also be among the
    // installed ones, or text would be drawn in a substitute.
    EXPECT_TRUE(QFontDatabase::families().contains(family)) << family.toStdString();
    EXPECT_NE(family, QStringLiteral("Segoe UI"));

    // This name need not be installed. A stored choice is shown as it is and is not replaced by
    // the system's family.
    item()->SetValue(QStringLiteral("My Chosen Font"));
    f.Restart();
    ASSERT_NE(item(), nullptr);
    EXPECT_EQ(item()->Value().toString(), QStringLiteral("My Chosen Font"));
}

TEST(SettingsPageTest, The115CardsFollowNetworkAndStoreWhatThe115ClientReads) {
    SettingsFixture f;
    QStringList names;
    for (auto* group : f.Page().Groups()) names.append(group->Name());
    // indexOf gives -1 when there is no such group, and the group may also be the last one. The
    // two assertions keep the access to network + 1 inside the list.
    const auto network = names.indexOf(QStringLiteral("network"));
    ASSERT_GE(network, 0);
    ASSERT_LT(network + 1, names.size());
    EXPECT_EQ(names[network + 1], QStringLiteral("oneOneFive"));

    auto* address = f.Page().Item(K::OneOneFive_ApiAddress);
    auto* clientId = f.Page().Item(K::OneOneFive_ClientId);
    ASSERT_TRUE(address && clientId);
    EXPECT_EQ(address->Control(), "text");
    address->SetValue(QStringLiteral("http://127.0.0.1:9/open"));
    clientId->SetValue(QStringLiteral("client-42"));
    // The values are read by the key names that the client factory declares, not by the page's
    // enumeration keys. If the two names ever drifted apart, the page would save a value the
    // client never sees, and these lines would fail.
    auto settings = SettingsToolkit::Shared();
    EXPECT_EQ(settings->ReadLocalSetting<std::string>(kOneOneFiveApiAddressKey, ""), "http://127.0.0.1:9/open");
    EXPECT_EQ(settings->ReadLocalSetting<std::string>(kOneOneFiveClientIdKey, ""), "client-42");
}

// Works in two passes: the first changes each item and remembers the value by key, the second
// compares after a restart. All changes are made before the restart, so a setting that overwrites
// another one is found as well.
TEST(SettingsPageTest, EverySettingRoundTripsThroughThePageIntoTheStoreAndBackAfterARestart) {
    SettingsFixture f;
    std::map<K, QVariant> chosen;
    for (auto* group : f.Page().Groups())
        for (auto* item : group->Items()) {
            SCOPED_TRACE(item->Key().toStdString());
            EXPECT_FALSE(item->IsUnreadable());
            auto value = OtherValue(*item);
            // Without this check a value equal to the default would pass the second pass even if
            // nothing had been stored.
            ASSERT_NE(value, item->Value()) << "a value other than the default";
            item->SetValue(value);
            EXPECT_EQ(item->Value(), value);
            chosen[item->Setting().Key] = value;
        }

    // From here on the page has to show what was stored, not what the first pass left in memory.
    f.Restart();
    for (auto* group : f.Page().Groups())
        for (auto* item : group->Items()) {
            const auto key = item->Setting().Key;
            SCOPED_TRACE(item->Key().toStdString());
            // Values are compared as text because their types may differ: a number can be held as
            // a double on the page and read back as a 32-bit integer, and both give "43".
            EXPECT_EQ(item->Value().toString(), chosen.at(key).toString()) << "the page shows the stored value";
            EXPECT_EQ(ReadBack(*item).toString(), chosen.at(key).toString()) << "the program reads what was stored";
            EXPECT_FALSE(item->IsUnreadable());
        }
}

// Selects each choice by its index and reads the key with its real type. EnumName returns the
// member's own name, so a choice whose stored text is misspelled or differs in letter case cannot
// match.
TEST(SettingsPageTest, EveryOfferedChoiceIsAMemberTheProgramReads) {
    SettingsFixture f;
    for (const auto& [key, read] : kEnumReaders) {
        auto* item = f.Page().Item(key);
        ASSERT_TRUE(item) << core::EnumName(key);
        for (int i = 0; i < item->Choices().size(); ++i) {
            item->SetCurrentIndex(i);
            EXPECT_EQ(QString::fromStdString(read()), item->Value().toString())
                << core::EnumName(key) << " choice " << i;
            // The index is found again from the stored value, so two choices with the same stored
            // text would fail here.
            EXPECT_EQ(item->CurrentIndex(), i);
        }
    }
}

TEST(SettingsPageTest, NumbersStayInTheirRangeAndValuesOfTheWrongFormAreIgnored) {
    SettingsFixture f;
    auto* volume = f.Page().Item(K::MaxVolume);
    auto* timeout = f.Page().Item(K::ApiRequestTimeoutSeconds);
    auto* autoPlay = f.Page().Item(K::AutoPlayNext);
    auto* decode = f.Page().Item(K::PreferDecodeType);
    ASSERT_TRUE(volume && timeout && autoPlay && decode);

    // Too large a number is stored as the range's maximum and not refused.
    volume->SetValue(5000);
    EXPECT_EQ(SettingsToolkit::ReadLocalSetting<double>(K::MaxVolume), volume->Setting().Maximum);
    // A text that is no number is dropped, so the maximum from the step before stays.
    volume->SetValue(QStringLiteral("loud"));
    EXPECT_EQ(volume->Value().toDouble(), volume->Setting().Maximum);
    // A fraction is rounded for an integer key and not cut off: 42.6 becomes 43, where cutting
    // would give 42.
    timeout->SetValue(42.6);
    EXPECT_EQ(SettingsToolkit::ReadLocalSetting<std::int32_t>(K::ApiRequestTimeoutSeconds), 43)
        << "a 32-bit key keeps its type";
    // Qt would convert the text "false" to the boolean false, so a plain conversion would switch
    // the setting off. The value must be refused by its type, which leaves the default of true.
    autoPlay->SetValue(QStringLiteral("false"));
    EXPECT_TRUE(SettingsToolkit::ReadLocalSetting<bool>(K::AutoPlayNext)) << "a text is no switch state";
    // The text is not among the members, so the key keeps its default.
    decode->SetValue(QStringLiteral("nvdec"));
    EXPECT_EQ(SettingsToolkit::ReadLocalSetting<DecodeType>(K::PreferDecodeType), DecodeType::Auto);
}

TEST(SettingsPageTest, AnUnreadableValueShowsItsDefaultSaysSoOnceAndNothingIsReset) {
    auto fixture = std::make_unique<SettingsFixture>();
    auto& f = *fixture;
    // Writing straight into the container goes around the page, which would have refused or
    // converted these values.
    auto container = SettingsToolkit::Shared()->GetSettingContainer();
    container->Set("AutoPlayNext", std::string("yes"));            // a text for a switch
    container->Set("PreferDecodeType", std::string("nvdec"));      // not a member (letter case)
    container->Set("MaxVolume", std::string("200"));               // a text for a number
    container->Set("StepForwardSecond", 45.0);                     // readable
    // The page must load the values above anew, as it would find them at the next start.
    f.Restart();

    auto& page = f.Page();
    for (auto [key, expected] : {std::pair{K::AutoPlayNext, QVariant(true)},
                                 std::pair{K::PreferDecodeType, QVariant(QStringLiteral("Auto"))},
                                 std::pair{K::MaxVolume, QVariant(100.0)}}) {
        auto* item = page.Item(key);
        ASSERT_TRUE(item);
        EXPECT_TRUE(item->IsUnreadable()) << core::EnumName(key);
        EXPECT_EQ(item->Value(), expected) << core::EnumName(key);
    }
    // The readable neighbour shows that one bad value does not make the others unreadable.
    EXPECT_FALSE(page.Item(K::StepForwardSecond)->IsUnreadable());
    EXPECT_EQ(page.Item(K::StepForwardSecond)->Value().toDouble(), 45.0);

    // The tip is given during initialisation, not when the values are loaded. It names each
    // unreadable setting by its title, and a second initialisation of the same page must not
    // repeat it.
    QCoro::waitFor(page.InitializeAsync());
    auto warnings = f.Window().TipsOf(kit::InfoType::Warning);
    ASSERT_EQ(warnings.size(), 1u) << "one tip for all of them";
    for (auto key : {K::AutoPlayNext, K::PreferDecodeType, K::MaxVolume})
        EXPECT_TRUE(warnings[0].contains(page.Item(key)->Title())) << core::EnumName(key);
    EXPECT_FALSE(warnings[0].contains(page.Item(K::StepForwardSecond)->Title()));
    QCoro::waitFor(page.InitializeAsync());
    EXPECT_EQ(f.Window().TipsOf(kit::InfoType::Warning).size(), 1u) << "said once";

    // Showing a default must not write it. std::get throws if the container holds another type, so
    // these lines check that the value is still a text as well as what it says.
    auto stored = SettingsToolkit::Shared()->GetSettingContainer();
    EXPECT_EQ(std::get<std::string>(*stored->Find("AutoPlayNext")), "yes") << "the stored value stays";
    EXPECT_EQ(std::get<std::string>(*stored->Find("PreferDecodeType")), "nvdec");
    EXPECT_EQ(std::get<std::string>(*stored->Find("MaxVolume")), "200");

    // A change from the page replaces it.
    page.Item(K::AutoPlayNext)->SetValue(false);
    // Once a good value is written, the item loses its mark and typed reads see the new value.
    EXPECT_FALSE(page.Item(K::AutoPlayNext)->IsUnreadable());
    EXPECT_FALSE(SettingsToolkit::ReadLocalSetting<bool>(K::AutoPlayNext));
}

TEST(SettingsPageTest, ClickingSettingsOpensThePage) {
    SettingsFixture f;
    // The page type goes into a registry shared by the process, from which the frame finds it by
    // its key.
    RegisterSettingsPage(f.Kernel());
    const auto* type = PageRegistry::Instance().Find(SettingsPageKey);
    ASSERT_TRUE(type);
    EXPECT_TRUE(type->Initializable);
    MainFrame frame;
    EXPECT_TRUE(frame.navigateTo(SettingsPageKey));
    EXPECT_EQ(frame.PageKeyAt(frame.CurrentRow()), SettingsPageKey);
    // The view model's registration outlives the fixture, so it is taken back here under the page
    // key followed by "ViewModel". Otherwise later tests in this process would still find it.
    kit::ViewModels::Unregister(SettingsPageKey + QStringLiteral("ViewModel"));
}

// "Reselect" shows the startup page in this process, over the main window; nothing restarts and the
// open configuration stays the last opened.
TEST(SettingsPageTest, ReselectingGoesBackToTheStartupPageWithOneConfiguration) {
    SettingsFixture f;
    FakeWindowFactory windows(f.App());
    f.App().SetWindowFactory(&windows);
    // Takes the factory away from the application on every way out, including the early return of
    // a failed ASSERT. It is declared after `windows` and so destroyed before it, which means the
    // application never points to a factory that is gone.
    struct Unset {
        AppViewModel& app;
        ~Unset() { app.SetWindowFactory(nullptr); }
    } unset{f.App()};
    // The hooks only write down that they were called, so the test process itself is neither
    // restarted nor ended. An empty list at the end proves that none of the three was used.
    std::vector<std::string> events;
    auto& hooks = f.App().Hooks();
    hooks.ReleaseInstanceKey = [&] { events.push_back("release"); };
    hooks.StartNewProcess = [&] {
        events.push_back("start");
        return true;
    };
    hooks.ExitApplication = [&](int) { events.push_back("exit"); };
    f.Open(MakeConfig("only", ConnectorType::Smb, R"({"Name":"nas","IP":"10.0.0.2"})"));
    // Stored before the command runs, so that the last line can tell whether reselecting changed
    // or cleared it.
    SettingsToolkit::WriteLocalSetting<std::string>(K::LastOpenConfig, "only");

    f.Page().ReselectConfigCommand()->execute();
    EXPECT_EQ(windows.CountOf(WindowKind::Startup), 1);
    EXPECT_TRUE(events.empty()) << "restarted";
    EXPECT_EQ(SettingsToolkit::ReadLocalSetting<std::string>(K::LastOpenConfig, ""), "only");
}

std::string EmbyDetail(const std::string& linesJson) {
    // An empty argument leaves the lines as a default json::Text, which is how a configuration
    // without backup lines is made here.
    json::Text lines = linesJson.empty() ? json::Text() : json::Text(linesJson);
    EmbyConnectorConfig emby;
    emby.Name = "home";
    emby.UserName = "ann";
    emby.Host = "http://media.lan";
    emby.Port = 8096;
    emby.AccessToken = "token";
    emby.BackupLinesJson = lines;
    return json::Write(emby, json::AppContract);
}

std::vector<BackupLine> StoredLines(SettingsFixture& f, const std::string& id) {
    // Reads the store directly, so the page's own list cannot hide a save that did not happen. An
    // unknown id gives an empty list, the same as a configuration without lines, so callers check
    // the size first.
    auto config = f.Store().GetConnectorConfigByIdAsync(id);
    if (!config) return {};
    auto emby = json::Read<EmbyConnectorConfig>(config->DetailJson.value_or(""), json::AppContract);
    return ReadBackupLines(emby.BackupLinesJson);
}

BackupLine Line(const std::string& id, const std::string& name, const std::string& host, int port) {
    BackupLine line;
    line.Id = id;
    line.Name = name;
    line.Host = host;
    line.Port = port;
    line.Path = "";
    return line;
}

TEST(SettingsPageTest, BackupLinesAreAddedEditedAndRemovedInTheStoreAndTheApplication) {
    SettingsFixture f;
    f.Open(MakeConfig("emby1", ConnectorType::Emby, EmbyDetail("")));
    auto& page = f.Page();
    QCoro::waitFor(page.InitializeAsync());
    ASSERT_TRUE(page.IsBackupLineSupported());
    ASSERT_TRUE(page.Config());
    EXPECT_TRUE(page.Lines().empty());

    // Saving goes by the line's id: an id not yet in the list is added at the end, a known one is
    // replaced where it stands. That is why saving "a" again below still leaves two lines, with
    // "a" first.
    QCoro::waitFor(page.SaveBackupLineAsync(Line("a", "office", "https://office.example", 443)));
    QCoro::waitFor(page.SaveBackupLineAsync(Line("b", "vpn", "http://10.8.0.1", 8096)));
    auto stored = StoredLines(f, "emby1");
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].Name, "office");
    EXPECT_EQ(stored[1].Host, "http://10.8.0.1");
    EXPECT_EQ(f.App().Lines().size(), 2) << "the switcher's lines follow";

    QCoro::waitFor(page.SaveBackupLineAsync(Line("a", "office 2", "https://office2.example", 8443)));
    stored = StoredLines(f, "emby1");
    ASSERT_EQ(stored.size(), 2u) << "an edit keeps the line's place and id";
    EXPECT_EQ(stored[0].Id, "a");
    EXPECT_EQ(stored[0].Name, "office 2");
    EXPECT_EQ(stored[0].Port, 8443);
    EXPECT_EQ(page.BackupLines()[0].toMap()["Url"].toString(), QStringLiteral("https://office2.example:8443"));

    QCoro::waitFor(page.DeleteBackupLineAsync("b"));
    stored = StoredLines(f, "emby1");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].Id, "a");
    EXPECT_EQ(f.App().Lines().size(), 1);
    // The lines are kept inside the same detail text as the account, so each save rewrites all of
    // it. The token and host must come through the two additions, the edit and the removal
    // unchanged.
    auto emby = json::Read<EmbyConnectorConfig>(f.Store().GetConnectorConfigByIdAsync("emby1")->DetailJson.value_or(""),
                                                json::AppContract);
    EXPECT_EQ(emby.AccessToken, "token") << "the rest of the settings stay";
    EXPECT_EQ(emby.Host, "http://media.lan");
}

TEST(SettingsPageTest, ConfigurationChangeClearsTheCardAndLinesUntilTheNextInitialisation) {
    SettingsFixture f;
    f.Open(MakeConfig("emby1", ConnectorType::Emby,
                      EmbyDetail(json::Write(std::vector<BackupLine>{Line("a", "x", "http://x", 80)}, json::AppContract))));
    auto& page = f.Page();
    QCoro::waitFor(page.InitializeAsync());
    ASSERT_EQ(page.Lines().size(), 1u);
    // The order matters: another configuration is opened, ClearState() empties the card, and only
    // the next InitializeAsync() fills it from the new one. An SMB source has no backup lines, so
    // the list's support goes away too.
    f.Open(MakeConfig("smb1", ConnectorType::Smb, R"({"Name":"nas","IP":"10.0.0.2"})"));
    page.ClearState();
    EXPECT_FALSE(page.Config());
    EXPECT_TRUE(page.Lines().empty());
    QCoro::waitFor(page.InitializeAsync());
    ASSERT_TRUE(page.Config());
    EXPECT_EQ(page.Config()->Id(), QStringLiteral("smb1"));
    EXPECT_FALSE(page.IsBackupLineSupported());
}

TEST(SettingsPageTest, KeywordsAreStoredInOrderWithTheirPositions) {
    SettingsFixture f;
    auto& page = f.Page();
    QCoro::waitFor(page.InitializeAsync());
    EXPECT_TRUE(page.Keywords().isEmpty()) << "no file: no keywords";
    // Words are trimmed and a repeated one is ignored, which leaves remux, 2160p, hdr. Deleting 0
    // leaves 2160p, hdr; editing 1 turns hdr into HDR10; deleting 7 is out of range and does
    // nothing.
    for (auto word : {"remux", "  2160p ", "hdr", "remux"}) page.addKeyword(QString::fromLatin1(word));
    page.deleteKeyword(0);
    page.editKeyword(1, QStringLiteral("HDR10"));
    page.deleteKeyword(7);
    EXPECT_EQ(page.Keywords(), (QStringList{"2160p", "HDR10"}));
    // The file is read directly to see the stored positions. They are counted anew after a
    // deletion: the third word had position 2 and is now at 1.
    auto stored = json::Read<std::vector<PreferVideoKeyword>>(
        rz::test::ReadFile(core::LocalFolder() / "PreferVideoKeywords.json"), json::AppContract);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].Keyword, "2160p");
    EXPECT_EQ(stored[0].Index, 0);
    EXPECT_EQ(stored[1].Keyword, "HDR10");
    EXPECT_EQ(stored[1].Index, 1);

    f.Restart();
    QCoro::waitFor(f.Page().InitializeAsync());
    EXPECT_EQ(f.Page().Keywords(), (QStringList{"2160p", "HDR10"}));
}

TEST(SettingsPageTest, UnreadableKeywordsShowNoneSaySoAndStayUntilEdited) {
    SettingsFixture f;
    // The index is a text where a number belongs, so the list cannot be read. Reading the file
    // again at the end shows that initialising did not replace it with an empty list.
    rz::test::WriteFile(core::LocalFolder() / "PreferVideoKeywords.json", "[{\"Keyword\":\"a\",\"Index\":\"x\"}]");
    QCoro::waitFor(f.Page().InitializeAsync());
    EXPECT_TRUE(f.Page().Keywords().isEmpty());
    EXPECT_EQ(f.Window().TipsOf(kit::InfoType::Warning).size(), 1u);
    EXPECT_EQ(rz::test::ReadFile(core::LocalFolder() / "PreferVideoKeywords.json"),
              "[{\"Keyword\":\"a\",\"Index\":\"x\"}]");
}

TEST(SettingsPageTest, OpeningMpvConfigMakesTheFileAndExplainsItTheFirstTime) {
    SettingsFixture f;
    std::vector<std::filesystem::path> opened;
    // The opener stands in for the system's own, so no editor is started and the paths can be
    // checked.
    f.Page().SetFileOpener([&](const std::filesystem::path& file) {
        opened.push_back(file);
        return true;
    });
    f.Page().OpenMpvConfig();
    f.Page().OpenMpvConfig();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], core::LocalFolder() / "mpv.conf");
    EXPECT_TRUE(std::filesystem::exists(opened[0]));
    // Two openings but one explanation: it is given only when the file is first made.
    EXPECT_EQ(f.Window().TipsOf(kit::InfoType::Information).size(), 1u);

    // An opener that returns false means that nothing took the file, and the user is told with an
    // error tip.
    f.Page().SetFileOpener([](const std::filesystem::path&) { return false; });
    f.Page().OpenMpvConfig();
    EXPECT_EQ(f.Window().TipsOf(kit::InfoType::Error).size(), 1u) << "nothing could open it";
}

}  // namespace
}  // namespace rz::app::test

namespace rz::app::test {
namespace {

class ThemeRecordingWindow : public TipRecordingWindow {
public:
    using TipRecordingWindow::TipRecordingWindow;
    // Keeps the calls in order, so a test can see a missing, repeated or swapped change and not
    // just the last theme.
    void ChangeTheme(kit::ElementTheme theme) override { Themes.push_back(theme); }
    std::vector<kit::ElementTheme> Themes;
};

TEST(SettingsPageTest, AChosenThemeAppliesToTheWindowsAtOnce) {
    SettingsFixture f;
    // The window is given the application, through which a theme chosen on the page reaches it. No
    // restart or initialisation lies between the choice and the call.
    ThemeRecordingWindow window(WindowKind::Main, &f.App());
    auto* theme = f.Page().Item(SettingNames::AppTheme);
    ASSERT_TRUE(theme);
    theme->SetValue(QStringLiteral("Light"));
    theme->SetValue(QStringLiteral("Dark"));
    EXPECT_EQ(window.Themes, (std::vector<kit::ElementTheme>{kit::ElementTheme::Light, kit::ElementTheme::Dark}));
}

// Writes a file of `size` bytes, making its folders.
void WriteBytes(const std::filesystem::path& file, std::size_t size) {
    // Folders that already exist are no error, so several files can be written into one folder.
    std::filesystem::create_directories(file.parent_path());
    // The stream is a temporary and closes at the end of the statement, so the bytes are in the
    // file before anything measures it. A size of 0 makes an empty file.
    std::ofstream(file, std::ios::binary) << std::string(size, 'x');
}

// The image cache of the page is the open configuration's folder of covers: its size counts the
// files directly in it, and clearing removes that folder alone.
TEST(SettingsPageCache, TheImageCacheIsTheOpenConfigurationsCovers) {
    SettingsFixture f;
    // The sizes are chosen so that a file counted by mistake shows in the sum: only 1000 + 500 =
    // 1500 is right, and adding the nested, foreign or root file would give a clearly larger
    // number.
    const auto root = core::CacheFolder() / "ImageExCache";
    WriteBytes(root / "c1" / "a", 1000);
    WriteBytes(root / "c1" / "b", 500);
    WriteBytes(root / "c1" / "nested" / "c", 70000);  // not a cache file of the folder
    WriteBytes(root / "c2" / "d", 9000);              // another configuration's
    WriteBytes(root / kit::ImageCache::LayoutMarkName, 0);  // a cache of the current layout
    WriteBytes(root / "e", 30000);                    // the root's own
    f.Open(MakeConfig("c1", ConnectorType::Smb, R"({"Name":"nas","IP":"10.0.0.2"})"));
    // The files must be in place and the configuration open before this, since the size is worked
    // out during initialisation.
    QCoro::waitFor(f.Page().InitializeAsync());
    EXPECT_EQ(f.Page().ImageCacheSize(), QLocale().formattedDataSize(1500));

    auto* clear = f.Page().ClearImageCacheCommand();
    clear->execute();
    clear->execute();  // a second click while it runs
    // Clearing goes on after execute() returns, so the disk and the tips are looked at only once
    // the command has ended. The second click is ignored while the first runs, which the single
    // tip below confirms.
    ASSERT_TRUE(WaitFor([&] { return !clear->IsRunning(); }));
    EXPECT_FALSE(std::filesystem::exists(root / "c1"));
    EXPECT_TRUE(std::filesystem::exists(root / "c2" / "d"));
    EXPECT_TRUE(std::filesystem::exists(root / "e"));
    EXPECT_EQ(f.Page().ImageCacheSize(), ResourceToolkit::Text(StringNames::NoCache));
    const auto tips = f.Window().TipsOf(kit::InfoType::Success);
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0], ResourceToolkit::Text(StringNames::ClearCacheTip));
}

// A source whose id names no folder keeps its covers at the cache's root, among every source's
// folder: the card counts and clears the root's own files, never those folders.
TEST(SettingsPageCache, ASourceWithoutAFolderClearsNoOtherSourcesCovers) {
    // One id holds a path step and the other a space. Each gets a fixture of its own, so the files
    // cleared for the first do not affect the second.
    for (const char* id : {"../c2", "nas 1"}) {
        SCOPED_TRACE(id);
        SettingsFixture f;
        const auto root = core::CacheFolder() / "ImageExCache";
        WriteBytes(root / "c2" / "d", 9000);  // another configuration's
        // The mark lies at the root beside the covers but is empty, so it adds nothing to the 3000
        // bytes expected.
        WriteBytes(root / kit::ImageCache::LayoutMarkName, 0);
        WriteBytes(root / "e", 3000);  // this one's
        f.Open(MakeConfig(id, ConnectorType::Smb, R"({"Name":"nas","IP":"10.0.0.2"})"));
        QCoro::waitFor(f.Page().InitializeAsync());
        EXPECT_EQ(f.Page().ImageCacheSize(), QLocale().formattedDataSize(3000));

        auto* clear = f.Page().ClearImageCacheCommand();
        clear->execute();
        ASSERT_TRUE(WaitFor([&] { return !clear->IsRunning(); }));
        EXPECT_FALSE(std::filesystem::exists(root / "e"));
        EXPECT_TRUE(std::filesystem::exists(root / "c2" / "d"));
        EXPECT_EQ(f.Page().ImageCacheSize(), ResourceToolkit::Text(StringNames::NoCache));
        EXPECT_EQ(f.Window().TipsOf(kit::InfoType::Success),
                  std::vector<QString>({ResourceToolkit::Text(StringNames::ClearCacheTip)}));
    }
}

TEST(SettingsPageCache, ClearingTheDanmakuCacheEmptiesItAndSaysSo) {
    SettingsFixture f;
    f.Open(MakeConfig("c1", ConnectorType::Smb, R"({"Name":"nas","IP":"10.0.0.2"})"));
    for (const auto* id : {"bili-1", "dandan-2"}) {
        data::DanmakuCache cache;
        cache.Id = id;
        cache.ItemsJson = "[]";
        f.Store().SaveDanmakuCacheAsync(cache);
    }
    // Makes sure there is something to clear, as the checks after the command would also pass if
    // nothing had been saved.
    ASSERT_TRUE(f.Store().GetDanmakuCacheAsync("bili-1"));
    auto* clear = f.Page().ClearDanmakuCacheCommand();
    clear->execute();
    ASSERT_TRUE(WaitFor([&] { return !clear->IsRunning(); }));
    // Both entries must be gone, whatever the prefix of their ids: the command empties the whole
    // cache and not one provider's part.
    EXPECT_FALSE(f.Store().GetDanmakuCacheAsync("bili-1"));
    EXPECT_FALSE(f.Store().GetDanmakuCacheAsync("dandan-2"));
    const auto tips = f.Window().TipsOf(kit::InfoType::Success);
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0], ResourceToolkit::Text(StringNames::ClearDanmakuCacheSuccess));
}

}  // namespace
}  // namespace rz::app::test
