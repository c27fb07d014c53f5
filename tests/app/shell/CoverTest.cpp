#include <gtest/gtest.h>

#include <cmath>

#include "ShellTestSupport.h"
#include "app/common/CoverEffects.h"
#include "app/shell/CoverImages.h"
#include "app/common/SettingsToolkit.h"

namespace rz::app::test {
namespace {

struct AuthCase {
    const char* Url;
    bool Sent;
};

class EmbyAuthorizationTest : public ::testing::TestWithParam<AuthCase> {};

TEST_P(EmbyAuthorizationTest, HeaderGoesOnlyToTheServersOwnImages) {
    std::vector<std::string> origins{"http://media.lan:8096", "https://backup.example:443"};
    EXPECT_EQ(CoverRequest::ShouldSendEmbyAuthorization(QUrl(GetParam().Url), origins), GetParam().Sent)
        << GetParam().Url;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EmbyAuthorizationTest,
    ::testing::Values(AuthCase{"http://media.lan:8096/emby/Items/1/Images/Primary", true},
                      AuthCase{"https://backup.example/emby/Items/1/Images/Primary", true},
                      AuthCase{"http://MEDIA.lan:8096/emby/Items/1", true},
                      AuthCase{"http://media.lan:8096/Emby/Items/1", false},
                      AuthCase{"http://media.lan:8096/embyx/Items/1", false},
                      AuthCase{"http://media.lan:8096/Items/1", false},
                      AuthCase{"http://media.lan:8096/x/emby", false},
                      AuthCase{"http://evil.example/emby/Items/1", false},
                      AuthCase{"http://evil.example/?u=http://media.lan:8096/emby/", false},
                      AuthCase{"https://media.lan:8096/emby/Items/1", false},
                      AuthCase{"http://media.lan:8097/emby/Items/1", false},
                      AuthCase{"http://media.lan.evil.example:8096/emby/Items/1", false}));

TEST(CoverRequestTest, CacheFolderOnlyForWellFormedIds) {
    struct Case { std::optional<std::string> Id; std::string Folder; };
    for (const auto& c : {Case{"3f2a-91_x", "3f2a-91_x"}, Case{"../../etc", ""}, Case{"a/b", ""}, Case{"", ""},
                          Case{std::nullopt, ""}}) {
        ConnectorConfig config;
        config.Id = c.Id;
        EXPECT_EQ(CoverRequest::CacheSubFolder(config), c.Folder);
    }
    EXPECT_EQ(CoverRequest::CacheSubFolder(std::nullopt), "");
}

TEST(CoverRequestTest, EmbyHeaderCarriesTheTokenAndIdentity) {
    EmbyConnectorConfig config;
    config.AccessToken = "tok";
    config.UserId = "u1";
    auto header = CoverRequest::EmbyAuthorizeHeader(config, "dev", "1.2.3.4");
    EXPECT_EQ(header.rfind("MediaBrowser Token=\"tok\", UserId=\"u1\", Client=\"RarezoRurozo\", Device=\"", 0), 0u);
    EXPECT_NE(header.find("DeviceId=\"dev\", Version=\"1.2.3.4\""), std::string::npos);
    config.AccessToken.reset();
    EXPECT_EQ(CoverRequest::EmbyAuthorizeHeader(config, "dev", "1"), "");
}

TEST(CoverRequestTest, HeadersOfTheOpenEmbyConfiguration) {
    ShellFixture f;
    f.StoreConfig(MakeConfig("e", ConnectorType::Emby,
                             R"({"Name":"E","UserName":"u","UserId":"9","Host":"http://media.lan","Port":8096,"Path":"","Password":"","AccessToken":"tok","BackupLinesJson":""})"));
    SettingsToolkit::WriteLocalSetting<std::string>(SettingNames::LastOpenConfig, "e");
    ASSERT_TRUE(QCoro::waitFor(f.App().ReloadConfigAsync("e")));
    auto own = CoverRequest::HeadersFor(QUrl("http://media.lan:8096/emby/Items/1/Images/Primary"));
    auto other = CoverRequest::HeadersFor(QUrl("http://cdn.example/emby/Items/1/Images/Primary"));
    ASSERT_EQ(own.size(), 2u);
    EXPECT_EQ(own[0].first, "User-Agent");
    EXPECT_EQ(own[1].first, "X-Emby-Authorization");
    ASSERT_EQ(other.size(), 1u);
    EXPECT_EQ(other[0].first, "User-Agent");
}

TEST(CoverEffectsTest, CrossFadeWeights) {
    struct Case { int Row; float Weight; };
    for (auto c : {Case{0, 0}, Case{100, 0}, Case{134, std::sin(0.5f * 1.57f)}, Case{168, std::sin(1.57f)},
                   Case{500, std::sin(1.57f)}})
        EXPECT_NEAR(CoverEffects::CrossFadeWeight(c.Row, 100, 68), c.Weight, 1e-6) << c.Row;
}

TEST(CoverEffectsTest, GrainIsStablePerPixelAndFollowsTheTheme) {
    EXPECT_EQ(CoverEffects::NoiseHash(10, 20), CoverEffects::NoiseHash(10, 20));
    EXPECT_NE(CoverEffects::NoiseHash(10, 20), CoverEffects::NoiseHash(11, 20));
    for (int i = 0; i < 100; ++i) {
        float v = CoverEffects::NoiseHash(i * 7, i * 13);
        EXPECT_GE(v, 0.0f);
        EXPECT_LT(v, 1.0f);
    }
    auto dark = CoverEffects::GrainOf(true), light = CoverEffects::GrainOf(false);
    EXPECT_NEAR(dark.Minimum, 0.188, 0.001);
    EXPECT_NEAR(dark.Alpha, 0.251, 0.001);
    EXPECT_NEAR(light.Maximum, 0.953, 0.001);
}

TEST(CoverEffectsTest, PosterGrowsByTheOffsetAndFadesNearItsBottom) {
    CoverEffects::BlurCrossFadeOptions options;
    EXPECT_EQ(CoverEffects::BlurCrossFadeHeight({1000, 1500}, options), 672);
    EXPECT_EQ(CoverEffects::FadeStart(672, 0.4), 403);
    options.AppendOffsetHeight = false;
    EXPECT_EQ(CoverEffects::BlurCrossFadeHeight({1000, 1500}, options), 480);
    options.Offset = 0;
    EXPECT_EQ(CoverEffects::FadeStart(480, 0), 480);
}

TEST(CoverEffectsTest, SharpAboveTheFadeAndMirroredBelowThePicture) {
    QImage poster(100, 150, QImage::Format_ARGB32);
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 100; ++x) poster.setPixel(x, y, qRgb(y, 255 - y, 40));
    CoverEffects::BlurCrossFadeOptions options;
    options.DestinationWidth = 100;
    auto out = CoverEffects::VerticalBlurCrossFade(poster, options);
    ASSERT_EQ(out.size(), QSize(100, 210));
    EXPECT_EQ(out.pixel(50, 10), poster.pixel(50, 10));
    EXPECT_EQ(CoverEffects::BasicScale(poster, 200).size(), QSize(200, 300));
    EXPECT_TRUE(CoverEffects::VerticalBlurCrossFade(QImage(), options).isNull());
}

}  // namespace
}  // namespace rz::app::test
