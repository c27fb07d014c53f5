/*
 * Checks the static SettingsToolkit calls against a real settings container, comparing the typed
 * value a caller gets with the raw value stored under the same key. The fixture opens "v1", the
 * container the calls reach in every test but the last, which registers a toolkit of its own.
 * State passes between steps through that container, and a read can itself store a value, so the
 * order of statements inside a test matters.
 */
#include "app/common/SettingsToolkit.h"

#include <gtest/gtest.h>

#include "core/Text.h"
#include "platform/DataProtection.h"
#include "support/TempHome.h"
#include "ui-kit/ShareDependencies.h"

namespace rz::app::testing {
// Member names are part of the stored format: writing NVDEC puts the text "NVDEC" in the
// container, so renaming a member changes what the tests find there.
enum class DecodeType { Auto, Software, NVDEC };
enum class ElementTheme { Default, Light, Dark };
}  // namespace rz::app::testing
RZ_ENUM_NAMES(rz::app::testing::DecodeType, Auto, Software, NVDEC)
RZ_ENUM_NAMES(rz::app::testing::ElementTheme, Default, Light, Dark)

namespace rz::app {
namespace {
using testing::DecodeType;

class SettingsToolkitTest : public ::testing::Test {
protected:
    // Members are constructed in declaration order and destroyed in reverse, so the temporary home
    // exists before v1 is opened and outlives this handle. Swapping the two would open the
    // container first.
    rz::test::TempHome home;
    std::shared_ptr<platform::SettingsContainer> v1 = platform::SettingsContainer::Open("v1");
};

TEST_F(SettingsToolkitTest, FirstReadStoresTheDefault) {
    EXPECT_DOUBLE_EQ(SettingsToolkit::ReadLocalSetting<double>(SettingNames::MainWindowWidth), 1120);
    // Nothing has written this key explicitly; the read above stored the default as a side effect.
    EXPECT_DOUBLE_EQ(v1->Get<double>("MainWindowWidth"), 1120);
    EXPECT_TRUE(SettingsToolkit::ReadLocalSetting<bool>(SettingNames::LaunchWithLastConfig));
    EXPECT_TRUE(v1->Get<bool>("LaunchWithLastConfig"));
    EXPECT_EQ(SettingsToolkit::ReadLocalSetting<std::string>(SettingNames::EmbyFolderActiveFilter), "SortName");
}

TEST_F(SettingsToolkitTest, EnumByMemberNameAndCaseSensitive) {
    SettingsToolkit::WriteLocalSetting(SettingNames::PreferDecodeType, DecodeType::NVDEC);
    EXPECT_EQ(v1->Get<std::string>("PreferDecodeType"), "NVDEC");
    EXPECT_EQ(SettingsToolkit::ReadLocalSetting<DecodeType>(SettingNames::PreferDecodeType), DecodeType::NVDEC);

    // Setting the raw text through v1 bypasses the toolkit. "nvdec" differs from a member name
    // only in case, matches none and so reads as Auto. Unlike a missing key, an unmatched value
    // stays in the container.
    v1->Set("PreferDecodeType", std::string("nvdec"));
    EXPECT_EQ(SettingsToolkit::ReadLocalSetting<DecodeType>(SettingNames::PreferDecodeType), DecodeType::Auto);
    EXPECT_EQ(v1->Get<std::string>("PreferDecodeType"), "nvdec");  // not written back
}

TEST_F(SettingsToolkitTest, DeleteThenReadStoresTheEmptyDefault) {
    SettingsToolkit::WriteLocalSetting(SettingNames::LastOpenConfig, "abc");
    SettingsToolkit::DeleteLocalSetting(SettingNames::LastOpenConfig);
    EXPECT_FALSE(SettingsToolkit::IsSettingKeyExist(SettingNames::LastOpenConfig));
    // This read brings the key back, holding an empty string, so the check for its absence has to
    // come before it and the check for its presence after.
    EXPECT_EQ(SettingsToolkit::ReadLocalSetting<std::string>(SettingNames::LastOpenConfig), "");
    EXPECT_TRUE(SettingsToolkit::IsSettingKeyExist(SettingNames::LastOpenConfig));
    SettingsToolkit::DeleteLocalSetting(SettingNames::AppVersion);  // missing: nothing happens
}

TEST_F(SettingsToolkitTest, ApiLimitsComeFromTheirSettings) {
    struct Case {
        std::optional<std::int32_t> Seconds, Megabytes;  // none: not set
        std::chrono::milliseconds Timeout;
        std::size_t MaxBody;
    };
    // Seconds become milliseconds and megabytes become bytes: 30 gives 30,000 ms and 8 gives 8 *
    // 1024 * 1024 = 8,388,608. Unset, zero and negative inputs all end at 100 s and 67,108,864
    // bytes.
    const std::vector<Case> cases = {
        {std::nullopt, std::nullopt, std::chrono::seconds(100), 64u * 1024 * 1024},
        {30, 8, std::chrono::seconds(30), 8u * 1024 * 1024},
        {0, -5, std::chrono::seconds(100), 64u * 1024 * 1024},  // nonsense gives the defaults
    };
    for (const auto& c : cases) {
        // All rows share one container, so both keys are cleared first; otherwise a row that
        // leaves a value unset could inherit it from the row before.
        SettingsToolkit::DeleteLocalSetting(SettingNames::ApiRequestTimeoutSeconds);
        SettingsToolkit::DeleteLocalSetting(SettingNames::ApiMaxReplyMegabytes);
        if (c.Seconds) SettingsToolkit::WriteLocalSetting(SettingNames::ApiRequestTimeoutSeconds, *c.Seconds);
        if (c.Megabytes) SettingsToolkit::WriteLocalSetting(SettingNames::ApiMaxReplyMegabytes, *c.Megabytes);
        const auto limits = SettingsToolkit::ApiLimits();
        EXPECT_EQ(limits.TotalTimeout, c.Timeout);
        EXPECT_EQ(limits.MaxBodySize, c.MaxBody);
    }
}

TEST_F(SettingsToolkitTest, TraktTokensAreProtectedAtRest) {
    SettingsToolkit::WriteLocalSetting(SettingNames::TraktAccessToken, "secret-token");
    // Read through the container because the toolkit would hand back the plain token and hide the
    // stored form.
    auto stored = v1->Get<std::string>("TraktAccessToken");
    EXPECT_TRUE(platform::DataProtection::IsProtected(stored));
    // Searches the whole settings file, so a plain copy under any other key would fail too.
    EXPECT_EQ(rz::test::ReadFile(v1->FilePath()).find("secret-token"), std::string::npos);
    EXPECT_EQ(SettingsToolkit::ReadLocalSetting<std::string>(SettingNames::TraktAccessToken), "secret-token");

    // A plain value from before protection reads unchanged and is protected on its next write.
    v1->Set("TraktRefreshToken", std::string("old-plain"));
    EXPECT_EQ(SettingsToolkit::ReadLocalSetting<std::string>(SettingNames::TraktRefreshToken), "old-plain");
    SettingsToolkit::WriteLocalSetting(SettingNames::TraktRefreshToken, "new");
    EXPECT_TRUE(platform::DataProtection::IsProtected(v1->Get<std::string>("TraktRefreshToken")));
    EXPECT_EQ(SettingsToolkit::ReadLocalSetting<std::string>(SettingNames::TraktRefreshToken), "new");
}

TEST_F(SettingsToolkitTest, TheDanDanPlaySecretIsProtectedAtRest) {
    SettingsToolkit::WriteLocalSetting(SettingNames::DanDanAppSecret, "dandan-secret");
    EXPECT_TRUE(platform::DataProtection::IsProtected(v1->Get<std::string>("DanDanAppSecret")));
    EXPECT_EQ(rz::test::ReadFile(v1->FilePath()).find("dandan-secret"), std::string::npos);
    EXPECT_EQ(SettingsToolkit::ReadLocalSetting<std::string>(SettingNames::DanDanAppSecret), "dandan-secret");
}

TEST_F(SettingsToolkitTest, EveryDefaultFitsItsKind) {
    // Walks the enum itself, so a new setting gets its default checked without a new line here;
    // only the count below needs updating.
    for (const auto& [key, name] : core::EnumMembers<SettingNames>()) {
        const auto& spec = SettingSpecOf(key);
        switch (spec.Kind) {
            case SettingKind::Bool: EXPECT_TRUE(spec.Default == "true" || spec.Default == "false") << name; break;
            case SettingKind::Double: EXPECT_TRUE(core::ParseDouble(spec.Default)) << name; break;
            case SettingKind::Int32: EXPECT_TRUE(core::ParseInt32(spec.Default)) << name; break;
            case SettingKind::Int64: EXPECT_TRUE(core::ParseInt64(spec.Default)) << name; break;
            // Only non-empty text is required here, without matching it to a member of the
            // setting's enum type.
            case SettingKind::Enum: EXPECT_FALSE(spec.Default.empty()) << name; break;
            case SettingKind::String:
            case SettingKind::Unused: break;
        }
    }
    // Pins the size of the enum, so adding or removing a setting fails until this number is
    // changed.
    EXPECT_EQ(core::EnumMembers<SettingNames>().size(), 118u);
    EXPECT_EQ(core::EnumName(SettingNames::DanDanApiAddress), "DanDanApiAddress");
    EXPECT_EQ(core::EnumName(SettingNames::SignInAgainConfig), "SignInAgainConfig");
    // The numeric values are pinned as well as the names, so renumbering this member or MaxVolume
    // fails.
    EXPECT_EQ(static_cast<int>(SettingNames::DanDanAppSecret), 110);
    EXPECT_EQ(core::EnumName(SettingNames::MaxVolume), "MaxVolume");
    EXPECT_EQ(static_cast<int>(SettingNames::MaxVolume), 106);
    EXPECT_EQ(SettingsToolkit::DefaultOf<testing::ElementTheme>(SettingNames::AppTheme), testing::ElementTheme::Default);
    // The width's default is a number, and asking for it as bool throws instead of converting.
    EXPECT_THROW(SettingsToolkit::DefaultOf<bool>(SettingNames::MainWindowWidth), std::logic_error);
}

// The static helpers use the registered toolkit once the container is built.
class OtherToolkit : public kit::ISettingsToolkit {
public:
    // A name other than "v1" lets the test tell which container received the write.
    std::shared_ptr<platform::SettingsContainer> GetSettingContainer() override {
        return platform::SettingsContainer::Open("other");
    }
};

TEST_F(SettingsToolkitTest, UsesTheRegisteredToolkit) {
    kit::ShareDependencies::SetKernel(kit::KernelBuilder().AddSingleton<kit::ISettingsToolkit, OtherToolkit>().Build());
    SettingsToolkit::WriteLocalSetting(SettingNames::AppLanguage, "ja");
    // The kernel is static state that outlives the test, so it is cleared before later tests run.
    // The checks below open their containers directly and don't need it.
    kit::ShareDependencies::SetKernel(nullptr);
    EXPECT_EQ(platform::SettingsContainer::Open("other")->Get<std::string>("AppLanguage"), "ja");
    EXPECT_FALSE(v1->Contains("AppLanguage"));
}

}  // namespace
}  // namespace rz::app
